// The widget of a view the program creates (HIObjectCreate): no background of its own, its painting the
// view's 'cntl' draw event with a Core Graphics context over the widget's painter and the area to paint,
// its mouse input the layer's click handling (hit test, track, hit), moves, wheel and tracking areas.
#pragma once

#include <QWidget>
#include <vector>

#include "Toolbox/Core/TBDrawingCall.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

class TBViewWidget final : public QWidget {
public:
  explicit TBViewWidget(QWidget* inParent);

protected:
  void paintEvent(QPaintEvent* inEvent) override;
  void mousePressEvent(QMouseEvent* inEvent) override;
  void mouseMoveEvent(QMouseEvent* inEvent) override;
  void mouseReleaseEvent(QMouseEvent* inEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* inEvent) override;
  void wheelEvent(QWheelEvent* inEvent) override;
  void leaveEvent(QEvent* inEvent) override;
};

// A new view of the program's (its widget among the detached views, hidden, no subviews allowed); null
// when memory is short. The widget holds the record's one reference.
ControlRef NewProgramView();

// While set, the view's draw events record their Core Graphics calls there (null: off).
void SetDrawingRecording(ControlRef inView, std::vector<TBDrawingCall>* inRecording);

}  // namespace platform::toolbox
