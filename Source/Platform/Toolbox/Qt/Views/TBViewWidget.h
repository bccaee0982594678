// The widget of a view the program creates (HIObjectCreate): no background of its own, its painting the
// view's 'cntl' draw event with a Core Graphics context over the widget's painter and the area to paint,
// its mouse input the layer's click handling (hit test, track, hit), moves, wheel and tracking areas.
// A view marked opaque (kHIViewFeatureIsOpaque) is painted without what lies under it. A view that keeps
// its drawing (kHIViewFeatureKeepsDrawing) draws into an image of its own the areas that became stale
// (asked for through NeedsDisplay, or all of it after a resize, a show or a change of palette, style,
// font or enabled state) and is painted from that image, so that a subview moving over it costs a copy
// of the pixels it uncovers and no drawing; while its draw events are recorded it draws every paint.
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

  // The kept drawing of the area (the whole view for null) is stale: drawn again at its next paint.
  void ForgetKeptDrawing(const QRect* inArea = nullptr);
  // A view that no longer keeps its drawing gives its image back.
  void ReleaseKeptDrawing();
  // The view painted into the painter over the area (the widget's coordinates, the painter's too), as the
  // widget's paint event paints it: a view that keeps its drawing draws the stale part of its image first.
  // False when the view has no record or memory was short for its draw event.
  bool PaintInto(QPainter& ioPainter, const QRegion& inArea);

protected:
  void paintEvent(QPaintEvent* inEvent) override;
  void resizeEvent(QResizeEvent* inEvent) override;
  void showEvent(QShowEvent* inEvent) override;
  void changeEvent(QEvent* inEvent) override;
  void mousePressEvent(QMouseEvent* inEvent) override;
  void mouseMoveEvent(QMouseEvent* inEvent) override;
  void mouseReleaseEvent(QMouseEvent* inEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* inEvent) override;
  void wheelEvent(QWheelEvent* inEvent) override;
  void leaveEvent(QEvent* inEvent) override;
  // A child come or gone may change whether the view holds a bound subview (NoteBindingsChange).
  void childEvent(QChildEvent* inEvent) override;

private:
  // The view's draw event over the painter for the area, the painter clipped to it; false when memory was
  // short for the event (nothing drawn).
  // inWhole: the painter draws on the view's own image and the area is all of it (no clip needed).
  bool DrawView(OpaqueControlRef* inView, QPainter& ioPainter, const QRegion& inArea, bool inWhole = false);

  QImage mKept;        // the view's last drawing, in device pixels
  QRegion mKeptValid;  // what of it is the view's drawing now (the widget's coordinates)
};

// The mouse input of a widget that hands it to the view tree (a program's view, a placeholder holding
// views): a press is the window's press at its point (hit test, track, hit), unless the widget has a child
// widget there (the press reached that child through the view tree already and the child left it); a
// move is the window's move or drag; a release ends the press in progress.
void PressIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent);
void MoveIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent);
void ReleaseIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent);

// The program asks for the widget to be painted again (the whole of it for null): a view's kept drawing
// of the area is forgotten first, and the area is marked on the widget's window. Every repaint the layer
// asks of a program's view goes through here.
void NeedsDisplay(QWidget* inWidget, const QRect* inArea = nullptr);

// A program's view painted straight into the painter over the area (the widget's coordinates), as its
// paint event paints it, without its subviews: its kept drawing brought up to date and given, or its draw
// event over the painter. Unlike QWidget::render, no pass over the widgets of its window comes first
// (Qt's render sends every widget of the window its pending moves and resizes). False for a widget that
// is not a program's view, or when nothing was painted.
bool PaintViewInto(QWidget* inWidget, QPainter& ioPainter, const QRegion& inArea);

// A widget that is not opaque shows the views under it: where it changes (moved, shown, hidden, asked to
// paint) those of them that keep their drawing and draw what shows through their subviews
// (kHIViewFeatureDrawsUnderSubviews) forget the area, up to the first opaque one. The area is in the
// widget's coordinates; an opaque widget, or one inside a hidden widget, changes nothing under it. A second
// area (a move's old and new places) is forgotten in the same pass.
void ForgetKeptDrawingUnder(QWidget* inWidget, const QRect& inArea, const QRect& inOtherArea = QRect());
// The same for a view's widget, its record given: each record above is found from the superview the record
// below keeps (ParentRecordOf) rather than looked up (a move or show at every zoom walks up its parents).
void ForgetKeptDrawingUnder(ControlRef inView, QWidget* inWidget, const QRect& inArea,
                            const QRect& inOtherArea = QRect());

// A new view of the program's (its widget among the detached views, hidden, no subviews allowed); null
// when memory is short. The widget holds the record's one reference.
ControlRef NewProgramView();

// While set, the view's draw events record their Core Graphics calls there (null: off).
void SetDrawingRecording(ControlRef inView, std::vector<TBDrawingCall>* inRecording);

}  // namespace platform::toolbox
