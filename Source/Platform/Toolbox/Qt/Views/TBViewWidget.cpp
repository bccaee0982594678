#include "Toolbox/Qt/Views/TBViewWidget.h"

#include <QBackingStore>
#include <QChildEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QStyleHints>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <map>
#include <new>

#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Graphics/TBCGContext.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Qt/Host/TBUiDump.h"

namespace platform::toolbox {
namespace {

// A view's port origin from the window port's: the view's origin in the root, less the structure's widths.
Point ViewPortOffset(ControlRef inView) {
  double x = 0;
  double y = 0;
  if (inView->mOwner == nullptr || !OriginInRoot(inView, &x, &y)) return Point{0, 0};
  const Rect widths = Host().StructureWidths(inView->mOwner);
  return Point{static_cast<SInt16>(std::lround(y) - widths.top), static_cast<SInt16>(std::lround(x) - widths.left)};
}

std::map<ControlRef, std::vector<TBDrawingCall>*>& Recordings() {
  static auto* sRecordings = new std::map<ControlRef, std::vector<TBDrawingCall>*>;
  return *sRecordings;
}

UInt16 ButtonOf(Qt::MouseButton inButton) {
  switch (inButton) {
    case Qt::RightButton:
      return kEventMouseButtonSecondary;
    case Qt::MiddleButton:
      return kEventMouseButtonTertiary;
    default:
      return kEventMouseButtonPrimary;
  }
}

// Pixel deltas of touchpads are summed into lines.
double& PixelWheelRest(bool inVertical) {
  static double sRest[2] = {0, 0};
  return sRest[inVertical ? 1 : 0];
}

}  // namespace

TBViewWidget::TBViewWidget(QWidget* inParent) : QWidget(inParent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TBViewWidget::ForgetKeptDrawing(const QRect* inArea) {
  if (inArea == nullptr) {
    mKeptValid = QRegion();
  } else if (!mKeptValid.isEmpty()) {
    mKeptValid -= *inArea;
  }
}

void TBViewWidget::ReleaseKeptDrawing() {
  mKept = QImage();
  mKeptValid = QRegion();
}

void TBViewWidget::resizeEvent(QResizeEvent*) { ForgetKeptDrawing(); }

// Hidden, the view may change without asking for a paint (and a render of it meanwhile keeps what it drew
// then): shown again, it draws itself whole.
void TBViewWidget::showEvent(QShowEvent*) { ForgetKeptDrawing(); }

void TBViewWidget::childEvent(QChildEvent* inEvent) {
  if (inEvent->added() || inEvent->removed()) NoteBindingsChange();
  QWidget::childEvent(inEvent);
}

void TBViewWidget::changeEvent(QEvent* inEvent) {
  switch (inEvent->type()) {
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::EnabledChange:
    case QEvent::ActivationChange:
      ForgetKeptDrawing();
      break;
    default:
      break;
  }
  QWidget::changeEvent(inEvent);
}

namespace {
// A view that draws nothing of its own (what shows through it is drawn under it) gets no draw event and
// no painter, unless its drawing is recorded.
bool DrawsNothing(OpaqueControlRef* inView) {
  return (inView->mFeatures & kHIViewFeatureDoesNotDraw) != 0 && Recordings().count(inView) == 0;
}
}  // namespace

void TBViewWidget::paintEvent(QPaintEvent* inEvent) {
  OpaqueControlRef* view = RecordOf(this);
  if (view == nullptr || DrawsNothing(view)) return;
  QPainter painter(this);
  PaintInto(painter, inEvent->region());
}

bool TBViewWidget::PaintInto(QPainter& painter, const QRegion& region) {
  OpaqueControlRef* view = RecordOf(this);
  if (view == nullptr || DrawsNothing(view)) return false;
  // What is painted on: the window's backing store, or the image of a render. A render at another pixel
  // ratio (a screenshot at 2x) is drawn as it is asked for.
  const QPaintDevice* target = painter.paintEngine() != nullptr ? painter.paintEngine()->paintDevice() : nullptr;
  const qreal ratio = target != nullptr ? target->devicePixelRatioF() : 1.0;
  const bool keeps = (view->mFeatures & kHIViewFeatureKeepsDrawing) != 0 && Recordings().count(view) == 0 &&
                     ratio == devicePixelRatioF();
  if (!keeps) return DrawView(view, painter, region);
  const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
  // An opaque view's image has the pixels of the window's backing store, so that giving it back is a copy
  // of rows (the raster engine blends other formats span by span, and hands a tall column's spans to
  // threads). A render elsewhere (a screenshot) is given the image as it is.
  QImage::Format format = QImage::Format_ARGB32_Premultiplied;
  const bool onScreen = backingStore() != nullptr && target == backingStore()->paintDevice();
  if (opaque && target != nullptr && target->devType() == QInternal::Image) {
    format = static_cast<const QImage*>(target)->format();
  }
  const QSize pixels(static_cast<int>(std::ceil(width() * ratio)), static_cast<int>(std::ceil(height() * ratio)));
  if (mKept.size() != pixels || mKept.devicePixelRatio() != ratio || (onScreen && mKept.format() != format)) {
    mKept = QImage(pixels, format);
    mKept.setDevicePixelRatio(ratio);
    // Cleared: an opaque view at a fractional ratio leaves part of the last device column undrawn.
    if (!mKept.isNull()) mKept.fill(Qt::transparent);
    mKeptValid = QRegion();
  }
  if (mKept.isNull()) return DrawView(view, painter, region);  // no memory for the image: drawn as any view
  const QRegion stale = region - mKeptValid;
  if (!stale.isEmpty()) {
    // Valid before the view draws, so that what it forgets while drawing stays stale.
    mKeptValid += stale;
    QPainter kept(&mKept);
    if (!opaque) {
      kept.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& rect : stale) kept.fillRect(rect, Qt::transparent);
      kept.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!DrawView(view, kept, stale, stale == QRegion(rect()))) mKeptValid -= stale;
  }
  // One rectangle at a time, each its clip: against the paint's region of several rectangles (the view
  // around its opaque subviews) the raster engine would blend the image span by span.
  for (const QRect& rect : region) {
    if (region.rectCount() > 1) painter.setClipRect(rect);
    painter.drawImage(QPointF(rect.topLeft()), mKept,
                      QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
  }
  return true;
}

bool PaintViewInto(QWidget* inWidget, QPainter& ioPainter, const QRegion& inArea) {
  auto* view = dynamic_cast<TBViewWidget*>(inWidget);
  return view != nullptr && view->PaintInto(ioPainter, inArea & view->rect());
}

bool TBViewWidget::DrawView(OpaqueControlRef* inView, QPainter& ioPainter, const QRegion& inArea, bool inWhole) {
  // The view's whole image drawn again needs no clip: with one, the raster engine makes it again (and
  // allocates its data) at every change of smoothing, and a ruler's ticks, texts and bands change it often.
  if (inArea.rectCount() <= 1 && !inWhole) ioPainter.setClipRegion(inArea);
  const DrawnTextScope texts(this, inArea.boundingRect().contains(rect()));
  auto found = Recordings().find(inView);
  TBCGContextScope scope(ioPainter, found != Recordings().end() ? found->second : nullptr);
  if (inWhole) scope.SetAreaBox(QRectF(rect()));
  RgnHandle area = NewRgn();
  if (area == nullptr) return false;
  const QRect r = inArea.boundingRect();
  SetRegionToRect(area, CGRectMake(r.x(), r.y(), r.width(), r.height()));
  EventRef draw = NewControlEvent(kEventControlDraw, inView);
  const bool drawn = draw != nullptr;
  if (drawn) {
    CGContextRef context = scope.Context();
    SetEventParameter(draw, kEventParamCGContextRef, typeCGContextRef, sizeof(context), &context);
    SetEventParameter(draw, kEventParamRgnHandle, typeQDRgnHandle, sizeof(area), &area);
    // The QuickDraw port is the view's while it draws: its origin at the view, its text drawn here.
    OpaqueGrafPtr port;
    port.window = inView->mOwner;
    port.viewPort = true;
    port.viewWidth = static_cast<SInt16>(std::min(width(), 32767));
    port.viewHeight = static_cast<SInt16>(std::min(height(), 32767));
    port.drawing = context;
    port.offsetView = inView;
    port.findViewOffset = &ViewPortOffset;
    GrafPtr saved = nullptr;
    GetPort(&saved);
    SetPort(&port);
    CFRetain(inView);
    if (inArea.rectCount() <= 1) {
      SendToViewOnly(inView, draw);
    } else {
      // A region of several rectangles (a moved line's two columns) is drawn one rectangle at a time, as
      // its area and its clip: a view draws what each needs, not the gap between them, and the raster
      // engine clips to a rectangle at each fill's ends, to a region at every scan line of it.
      for (const QRect& rect : inArea) {
        ioPainter.setClipRect(rect);
        SetRegionToRect(area, CGRectMake(rect.x(), rect.y(), rect.width(), rect.height()));
        SendToViewOnly(inView, draw);
      }
    }
    CFRelease(inView);
    SetPort(saved);
    ReleaseEvent(draw);
  }
  DisposeRgn(area);
  return drawn;
}

void PressIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent) {
  // A press over one of its child widgets comes here only because the child ignored it (a check box
  // clicked beside its text): it belongs to the press that is on its way already, which reached the
  // child through the view tree; taking it would start that press again, and again.
  if (inWidget->childAt(inEvent->position().toPoint()) != nullptr) {
    inEvent->ignore();
    return;
  }
  WindowRef window = WindowOfWidget(inWidget);
  if (window == nullptr) return;
  MouseDown(window, RootPointOfWidget(inWidget, inEvent->position()), CarbonModifiers(inEvent->modifiers()),
            ButtonOf(inEvent->button()), GetCurrentEventTime());
}

void MoveIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent) {
  WindowRef window = WindowOfWidget(inWidget);
  if (window == nullptr) return;
  // With the button held, a move that reaches the widget is one no tracking loop took.
  const HIPoint root = RootPointOfWidget(inWidget, inEvent->position());
  if (MouseButtonDown()) {
    MouseDragged(window, root, CarbonModifiers(inEvent->modifiers()));
  } else {
    MouseMoved(window, root, CarbonModifiers(inEvent->modifiers()));
  }
}

void ReleaseIntoViewTree(QWidget* inWidget, QMouseEvent* inEvent) {
  WindowRef window = WindowOfWidget(inWidget);
  if (window == nullptr || !MouseButtonDown()) return;
  MouseUp(window, RootPointOfWidget(inWidget, inEvent->position()), CarbonModifiers(inEvent->modifiers()));
}

void TBViewWidget::mousePressEvent(QMouseEvent* inEvent) { PressIntoViewTree(this, inEvent); }

void TBViewWidget::mouseDoubleClickEvent(QMouseEvent* inEvent) { mousePressEvent(inEvent); }

void TBViewWidget::mouseMoveEvent(QMouseEvent* inEvent) { MoveIntoViewTree(this, inEvent); }

void TBViewWidget::mouseReleaseEvent(QMouseEvent* inEvent) { ReleaseIntoViewTree(this, inEvent); }

void TBViewWidget::wheelEvent(QWheelEvent* inEvent) {
  WindowRef window = WindowOfWidget(this);
  if (window == nullptr) return;
  const HIPoint root = RootPointOfWidget(this, inEvent->position());
  const UInt32 modifiers = CarbonModifiers(inEvent->modifiers());
  const int lines = QGuiApplication::styleHints()->wheelScrollLines();
  for (bool vertical : {true, false}) {
    double delta = 0;
    if (!inEvent->pixelDelta().isNull()) {
      // A line is the font's height, about 16 pixels.
      double& rest = PixelWheelRest(vertical);
      rest += (vertical ? inEvent->pixelDelta().y() : inEvent->pixelDelta().x()) / 16.0;
      delta = std::trunc(rest);
      rest -= delta;
    } else {
      delta = (vertical ? inEvent->angleDelta().y() : inEvent->angleDelta().x()) / 120.0 * lines;
    }
    const auto wheelLines = static_cast<SInt32>(std::lround(delta));
    if (wheelLines != 0) {
      MouseWheel(window, root, vertical ? kEventMouseWheelAxisY : kEventMouseWheelAxisX, wheelLines, modifiers);
    }
  }
  inEvent->accept();
}

// Moves over widgets of Qt's own are not seen: leaving a view, the mouse is placed where the window
// system says it is now.
void TBViewWidget::leaveEvent(QEvent*) {
  WindowRef window = WindowOfWidget(this);
  if (window == nullptr || MouseButtonDown()) return;
  const QPoint cursor = QCursor::pos();
  const QWidget* structure = StructureWidgetOf(this);
  if (structure == nullptr || !QRect(structure->mapToGlobal(QPoint()), structure->size()).contains(cursor)) {
    MouseLeftWindow(window);
    return;
  }
  MouseMoved(window, RootOfGlobal(window, HIPoint{static_cast<CGFloat>(cursor.x()), static_cast<CGFloat>(cursor.y())}),
             CarbonModifiers(QGuiApplication::queryKeyboardModifiers()));
}

namespace {

// The area of the widget (its whole rectangle for null) in its window's coordinates, cut to every
// ancestor's rectangle; false when the widget's area is not marked on its window: a widget that is its own
// window, with updates held, or under (or itself) a native, effect-drawn or opaque widget (an opaque view
// that kept its drawing was found not drawn again when asked through its window: opaque views and what
// they hold are marked themselves).
bool AreaInWindow(QWidget* inWidget, const QRect* inArea, QRect* outArea) {
  if (inWidget->isWindow() || !inWidget->updatesEnabled() || inWidget->graphicsEffect() != nullptr ||
      inWidget->testAttribute(Qt::WA_OpaquePaintEvent)) {
    return false;
  }
  QRect area = inArea != nullptr ? *inArea & inWidget->rect() : inWidget->rect();
  for (QWidget* widget = inWidget; !widget->isWindow(); widget = widget->parentWidget()) {
    if (widget->internalWinId() != 0 || widget->parentWidget() == nullptr) return false;
    area.translate(widget->pos());
    area &= widget->parentWidget()->rect();
    if (widget != inWidget && (widget->graphicsEffect() != nullptr || widget->testAttribute(Qt::WA_OpaquePaintEvent))) {
      return false;
    }
  }
  *outArea = area;
  return true;
}

}  // namespace

void ForgetKeptDrawingUnder(QWidget* inWidget, const QRect& inArea, const QRect& inOtherArea) {
  ForgetKeptDrawingUnder(nullptr, inWidget, inArea, inOtherArea);
}

void ForgetKeptDrawingUnder(ControlRef inView, QWidget* inWidget, const QRect& inArea, const QRect& inOtherArea) {
  if (inWidget == nullptr || inWidget->testAttribute(Qt::WA_OpaquePaintEvent)) return;
  if (inArea.isEmpty() && inOtherArea.isEmpty()) return;
  QRect area = inArea;
  QRect other = inOtherArea;
  ControlRef below = inView;  // the record of the widget of this step, when known
  for (QWidget* widget = inWidget; !widget->isWindow() && widget->parentWidget() != nullptr;
       widget = widget->parentWidget()) {
    QWidget* under = widget->parentWidget();
    // Inside a widget hidden by the program nothing shows: its show forgets what lies under it then (a
    // widget merely not shown yet with its window does not count).
    if (under->isHidden() && under->testAttribute(Qt::WA_WState_ExplicitShowHide)) return;
    area.translate(widget->pos());
    other.translate(widget->pos());
    // Only the program's views keep a drawing (the record tells, before the widget's class is asked).
    OpaqueControlRef* record = below != nullptr ? ParentRecordOf(below, under) : RecordOf(under);
    below = record;
    if (record != nullptr && record->mProgramView && (record->mFeatures & kHIViewFeatureDrawsUnderSubviews) != 0) {
      if (auto* view = dynamic_cast<TBViewWidget*>(under)) {
        if (!area.isEmpty()) view->ForgetKeptDrawing(&area);
        if (!other.isEmpty()) view->ForgetKeptDrawing(&other);
      }
    }
    if (under->testAttribute(Qt::WA_OpaquePaintEvent)) return;
  }
}

void NeedsDisplay(QWidget* inWidget, const QRect* inArea) {
  if (inWidget == nullptr) return;
  if (auto* view = dynamic_cast<TBViewWidget*>(inWidget)) view->ForgetKeptDrawing(inArea);
  ForgetKeptDrawingUnder(inWidget, inArea != nullptr ? *inArea & inWidget->rect() : inWidget->rect());
  if (!inWidget->isVisible()) return;
  // Marked on the window: the paint of the window's dirty area draws every widget in it as a widget's own
  // update would, without the repaint manager's work for each dirty widget (each cut by its opaque
  // siblings and ancestors), which a poll's hundreds of small changes made the larger part of their paint.
  QRect area;
  if (AreaInWindow(inWidget, inArea, &area)) {
    if (!area.isEmpty()) inWidget->window()->update(area);
  } else if (inArea == nullptr) {
    inWidget->update();
  } else {
    inWidget->update(*inArea);
  }
}

ControlRef NewProgramView() {
  auto* widget = new (std::nothrow) TBViewWidget(DetachedViews());
  if (widget == nullptr) return nullptr;
  widget->hide();
  widget->setGeometry(0, 0, 0, 0);
  OpaqueControlRef* record = AttachRecord(widget, nullptr);
  record->mProgramView = true;
  record->mFeatures = 0;
  record->mFrame = CGRectZero;
  return record;
}

void SetDrawingRecording(ControlRef inView, std::vector<TBDrawingCall>* inRecording) {
  if (inRecording == nullptr) {
    Recordings().erase(inView);
  } else {
    Recordings()[inView] = inRecording;
  }
}

}  // namespace platform::toolbox
