// The widget of a view the program creates (HIObjectCreate): no background of its own, its painting the
// view's 'cntl' draw event with a Core Graphics context over the widget's painter and the area to paint,
// its mouse input the layer's click handling (hit test, track, hit), moves, wheel and tracking areas.
#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <vector>

#include "Toolbox/Core/TBDrawingCall.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

class TBViewWidget final : public QWidget {
public:
  explicit TBViewWidget(QWidget* inParent);

  // What the program asks to be drawn again (the whole view, or a rectangle of it): a view that keeps
  // its drawing (kHIViewFeatureKeepsDrawing) draws that part again into its kept image at the next paint.
  void NeedsDisplay();
  void NeedsDisplay(const QRect& inRect);

protected:
  void paintEvent(QPaintEvent* inEvent) override;
  void changeEvent(QEvent* inEvent) override;
  void mousePressEvent(QMouseEvent* inEvent) override;
  void mouseMoveEvent(QMouseEvent* inEvent) override;
  void mouseReleaseEvent(QMouseEvent* inEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* inEvent) override;
  void wheelEvent(QWheelEvent* inEvent) override;
  void leaveEvent(QEvent* inEvent) override;

private:
  // The view's draw event over the painter, for the region (one rectangle at a time).
  void DrawView(QPainter& inPainter, const QRegion& inRegion, ControlRef inView);
  // The kept image's stale part drawn again; false when there is no kept image to paint from.
  bool RefreshKeptDrawing(ControlRef inView);

  QImage mKept;         // the view's drawing, device pixels, when it keeps one
  QRegion mKeptStale;   // what the program asked to draw again since the kept image was drawn
};

// The program's request to draw a view again (the whole widget, or the rectangle): a program view's
// kept drawing hears of it, any other widget is updated.
void ViewNeedsDisplay(QWidget* inWidget);
void ViewNeedsDisplay(QWidget* inWidget, const QRect& inRect);

// A new view of the program's (its widget among the detached views, hidden, no subviews allowed); null
// when memory is short. The widget holds the record's one reference.
ControlRef NewProgramView();

// While set, the view's draw events record their Core Graphics calls there (null: off); a view that keeps
// its drawing is drawn again whole at the next paint, to be recorded.
void SetDrawingRecording(ControlRef inView, std::vector<TBDrawingCall>* inRecording);

}  // namespace platform::toolbox
