// The view tree on widgets: adding and removing views, sibling order, features, float frames and their
// widgets, coordinate conversions, hit tests, size constraints and layout bindings.
#include <QPointer>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBPortRecord.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {

// The device pixels that cover a rectangle of the view's.
QRect OuterPixels(const HIRect& inRect) {
  const CGRect outer = CGRectIntegral(inRect);
  return QRect(static_cast<int>(outer.origin.x), static_cast<int>(outer.origin.y),
               static_cast<int>(outer.size.width), static_cast<int>(outer.size.height));
}

QPointer<QWidget>& DetachedHome() {
  static auto* sHome = new QPointer<QWidget>;
  return *sHome;
}
QPointer<QWidget>& DyingHome() {
  static auto* sHome = new QPointer<QWidget>;
  return *sHome;
}

QWidget* HiddenHome(QPointer<QWidget>& ioHome) {
  if (ioHome.isNull()) {
    ioHome = new QWidget;
    ioHome->setAttribute(Qt::WA_DontShowOnScreen);
    ioHome->hide();
  }
  return ioHome.data();
}

void CollectSubviews(QWidget* inWidget, std::vector<OpaqueControlRef*>& ioViews) {
  for (QObject* child : inWidget->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr || widget->isWindow() || IsStructureWidget(widget)) continue;  // another window's
    if (OpaqueControlRef* record = RecordOf(widget)) {
      ioViews.push_back(record);
    } else {
      CollectSubviews(widget, ioViews);  // a widget of Qt's own inside a control
    }
  }
}

// Where a view's subviews' frames start in the view's widget: the root view's coordinates begin at the
// structure's top-left, outside the structure widget by the structure widths.
void ChildOffset(ControlRef inView, double* outX, double* outY) {
  *outX = 0;
  *outY = 0;
  if (inView != nullptr && inView->mRoot && inView->mOwner != nullptr) {
    const Rect widths = StructureWidgetInsets(inView->mOwner);
    *outX = -widths.left;
    *outY = -widths.top;
  }
}

// std::lround's value (halves away from zero) without its library call: every frame set or read rounds four
// edges. The fraction of a value below 2^52 is exact; larger ones (and any not finite) go to std::lround.
long RoundHalfAway(double inValue) {
  if (!(std::fabs(inValue) < 4503599627370496.0)) return std::lround(inValue);
  long whole = static_cast<long>(inValue);
  const double fraction = inValue - static_cast<double>(whole);
  if (fraction >= 0.5) ++whole;
  if (fraction <= -0.5) --whole;
  return whole;
}

QRect RoundedRect(double inX, double inY, double inWidth, double inHeight) {
  const long left = RoundHalfAway(inX);
  const long top = RoundHalfAway(inY);
  const long right = RoundHalfAway(inX + inWidth);
  const long bottom = RoundHalfAway(inY + inHeight);
  return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(std::max(0L, right - left)),
               static_cast<int>(std::max(0L, bottom - top)));
}

bool IsAncestorOrSelf(ControlRef inView, ControlRef inOther) {
  for (ControlRef view = inOther; view != nullptr; view = HIViewGetSuperview(view)) {
    if (view == inView) return true;
  }
  return false;
}

void SendBoundsChanged(ControlRef inView, const HIRect& inPrevious, const HIRect& inCurrent) {
  // The view's standard handler leaves the event alone: without a handler of its own for it, nobody hears it.
  if (!HasHandlerFor(&inView->mTarget, kEventClassControl, kEventControlBoundsChanged)) return;
  UInt32 attributes = 0;
  if (inPrevious.size.width != inCurrent.size.width || inPrevious.size.height != inCurrent.size.height) {
    attributes |= kControlBoundsChangeSizeChanged;
  }
  if (inPrevious.origin.x != inCurrent.origin.x || inPrevious.origin.y != inCurrent.origin.y) {
    attributes |= kControlBoundsChangePositionChanged;
  }
  EventRef event = NewControlEvent(kEventControlBoundsChanged, inView);
  if (event == nullptr) return;
  SetEventParameter(event, kEventParamAttributes, typeUInt32, sizeof(attributes), &attributes);
  SetEventParameter(event, kEventParamOriginalBounds, typeHIRect, sizeof(HIRect), &inPrevious);
  SetEventParameter(event, kEventParamPreviousBounds, typeHIRect, sizeof(HIRect), &inPrevious);
  SetEventParameter(event, kEventParamCurrentBounds, typeHIRect, sizeof(HIRect), &inCurrent);
  SendToViewOnly(inView, event);
  ReleaseEvent(event);
}

// Where a view's frame starts in its parent widget (ChildOffset of its superview).
struct FrameOffset {
  double dx = 0;
  double dy = 0;
};

FrameOffset OffsetOf(ControlRef inView) {
  FrameOffset offset;
  ChildOffset(HIViewGetSuperview(inView), &offset.dx, &offset.dy);
  return offset;
}

// The widget placed where the view's frame says in its parent, its superview's offset given.
void PlaceWidget(ControlRef inView, const FrameOffset& inOffset) {
  const double dx = inOffset.dx, dy = inOffset.dy;
  const HIRect& f = inView->mFrame;
  QWidget* widget = WidgetOf(inView);
  const QRect before = widget->geometry();
  const QRect after = RoundedRect(f.origin.x + dx, f.origin.y + dy, f.size.width, f.size.height);
  if (after != before && !widget->isHidden()) {
    // Both places in the parent's coordinates, given as the widget's own.
    ForgetKeptDrawingUnder(inView, widget, before.translated(-before.topLeft()), after.translated(-before.topLeft()));
  }
  widget->setGeometry(after);
}

void PlaceWidget(ControlRef inView) { PlaceWidget(inView, OffsetOf(inView)); }

bool Visible(ControlRef inView) {
  QWidget* widget = WidgetOf(inView);
  return widget != nullptr && !widget->isHidden();
}

}  // namespace

QWidget* DetachedViews() { return HiddenHome(DetachedHome()); }

QWidget* DyingViews() { return HiddenHome(DyingHome()); }

namespace {

void DetachRetainedViews(QWidget* inWidget) {
  for (QObject* child : inWidget->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (widget == nullptr) continue;
    OpaqueControlRef* record = RecordOf(widget);
    if (record != nullptr && record->mProgramView && CFGetRetainCount(record) > 1 && !record->mRoot) {
      CFRetain(record);
      HIViewRemoveFromSuperview(record);
      DropTreeReference(record);
      CFRelease(record);
      continue;
    }
    DetachRetainedViews(widget);
  }
}

}  // namespace

void ReleaseViewsOfWidgets(QWidget* inTop, bool inItself) {
  DetachRetainedViews(inTop);
  QList<QWidget*> all = inTop->findChildren<QWidget*>();
  if (inItself) all.prepend(inTop);
  std::vector<OpaqueControlRef*> records;
  for (QWidget* widget : all) {
    if (OpaqueControlRef* record = RecordOf(widget)) records.push_back(record);
  }
  for (OpaqueControlRef* record : records) CFRetain(record);
  for (OpaqueControlRef* record : records) {
    record->mOwner = nullptr;
    RemoveAllHandlers(&record->mTarget);
    ReleaseFromWidget(record);
  }
  for (OpaqueControlRef* record : records) CFRelease(record);
}

void DestroyDetachedViews() {
  for (QPointer<QWidget>* home : {&DetachedHome(), &DyingHome()}) {
    delete home->data();
    *home = nullptr;
  }
}

std::vector<OpaqueControlRef*> Subviews(ControlRef inView) {
  std::vector<OpaqueControlRef*> views;
  if (QWidget* widget = WidgetOf(inView)) CollectSubviews(widget, views);
  return views;
}

void SetOwnerOfTree(ControlRef inView, WindowRef inWindow) {
  if (inView == nullptr) return;
  inView->mOwner = inWindow;
  for (OpaqueControlRef* sub : Subviews(inView)) SetOwnerOfTree(sub, inWindow);
}

namespace {

// FrameOf for a view that is not a root, its superview's offset given.
HIRect FrameAt(ControlRef inView, QWidget* inWidget, const FrameOffset& inOffset) {
  const double dx = inOffset.dx, dy = inOffset.dy;
  QWidget* widget = inWidget;
  const HIRect& f = inView->mFrame;
  // The frame is the record's as long as the widget shows it; a widget moved by other means (the window's
  // content resized, Qt itself) gives its own rectangle.
  if (RoundedRect(f.origin.x + dx, f.origin.y + dy, f.size.width, f.size.height) != widget->geometry()) {
    inView->mFrame = CGRectMake(static_cast<CGFloat>(widget->x() - dx), static_cast<CGFloat>(widget->y() - dy),
                                static_cast<CGFloat>(widget->width()), static_cast<CGFloat>(widget->height()));
  }
  return inView->mFrame;
}

}  // namespace

HIRect FrameOf(ControlRef inView) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr) return inView != nullptr ? inView->mFrame : CGRectZero;
  if (inView->mRoot) {
    const Rect widths = inView->mOwner != nullptr ? StructureWidgetInsets(inView->mOwner) : Rect{0, 0, 0, 0};
    return CGRectMake(0, 0, static_cast<CGFloat>(widget->width() + widths.left + widths.right),
                      static_cast<CGFloat>(widget->height() + widths.top + widths.bottom));
  }
  return FrameAt(inView, widget, OffsetOf(inView));
}

namespace {

// ApplyFrame with the view's current frame already read (FrameOf), and its superview's offset when the
// caller has it.
void ApplyFrameFrom(ControlRef inView, const HIRect& inPrevious, const HIRect& inFrame,
                    const FrameOffset* inOffset = nullptr) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr || inView->mRoot) return;
  const HIRect frame = CGRectStandardize(inFrame);
  if (CGRectEqualToRect(inPrevious, frame) && CGSizeEqualToSize(inPrevious.size, frame.size)) return;
  inView->mFrame = frame;
  PlaceWidget(inView, inOffset != nullptr ? *inOffset : OffsetOf(inView));
  CFRetain(inView);
  if (!CGSizeEqualToSize(inPrevious.size, frame.size)) ApplyBindingsOfSubviews(inView);
  SendBoundsChanged(inView, inPrevious, frame);
  CFRelease(inView);
}

}  // namespace

void ApplyFrame(ControlRef inView, const HIRect& inFrame) {
  if (WidgetOf(inView) == nullptr || inView->mRoot) return;
  ApplyFrameFrom(inView, FrameOf(inView), inFrame);
}

bool OriginInRoot(ControlRef inView, double* outX, double* outY) {
  double x = 0, y = 0;
  ControlRef view = inView;
  for (; view != nullptr && !view->mRoot; view = HIViewGetSuperview(view)) {
    const HIRect frame = FrameOf(view);
    x += frame.origin.x;
    y += frame.origin.y;
  }
  *outX = x;
  *outY = y;
  return view != nullptr;
}

namespace {

// What a binding, scale or position refers to, in the parent's coordinates: the parent's bounds (a null
// view or the parent itself) or a sibling's frame; false for any other view, which leaves that side or
// axis as it is.
bool ReferenceRect(ControlRef inView, ControlRef inParent, const std::vector<OpaqueControlRef*>& inSiblings,
                   HIViewRef inToView, HIRect* outRect) {
  if (inToView == nullptr || inToView == inParent) {
    const HIRect outer = FrameOf(inParent);
    *outRect = CGRectMake(0, 0, outer.size.width, outer.size.height);
    return true;
  }
  if (inToView == inView) return false;
  // Found among the current siblings by address alone: a view gone since is never touched.
  for (OpaqueControlRef* sibling : inSiblings) {
    if (sibling == inToView) {
      *outRect = FrameOf(sibling);
      return true;
    }
  }
  return false;
}

const HISideBinding& Side(const HIBinding& inBinding, int inSide) {
  const HISideBinding* sides[4] = {&inBinding.top, &inBinding.left, &inBinding.bottom, &inBinding.right};
  return *sides[inSide];
}

// A reference's edge for a side (0 top, 1 left, 2 bottom, 3 right) of that kind (1 min, 2 max).
CGFloat ReferenceEdge(const HIRect& inReference, int inSide, UInt16 inKind) {
  const bool vertical = inSide == 0 || inSide == 2;
  if (inKind == kHILayoutBindMin) return vertical ? CGRectGetMinY(inReference) : CGRectGetMinX(inReference);
  return vertical ? CGRectGetMaxY(inReference) : CGRectGetMaxX(inReference);
}

// Whether a view's layout refers to the other view (inOther null: to any view but its parent); the
// order in which a parent's subviews are laid out.
bool RefersTo(ControlRef inView, ControlRef inOther, ControlRef inParent = nullptr) {
  const HILayoutInfo& info = inView->mLayout.info;
  auto refers = [&](HIViewRef inTo) {
    return inOther != nullptr ? inTo == inOther : inTo != nullptr && inTo != inParent;
  };
  for (int side = 0; side < 4; ++side) {
    if (Side(info.binding, side).kind != kHILayoutBindNone && refers(Side(info.binding, side).toView)) return true;
  }
  return (info.scale.x.ratio > 0 && refers(info.scale.x.toView)) ||
         (info.scale.y.ratio > 0 && refers(info.scale.y.toView)) ||
         (info.position.x.kind != kHILayoutPositionNone && refers(info.position.x.toView)) ||
         (info.position.y.kind != kHILayoutPositionNone && refers(info.position.y.toView));
}

// A view's layout applied: its scale, then its position, then its bindings (each bound side at the
// distance taken when the bindings were set; a side left free keeps the size).
void ApplyLayout(ControlRef inView, ControlRef inParent, const std::vector<OpaqueControlRef*>& inSiblings) {
  const LayoutState& layout = inView->mLayout;
  const HILayoutInfo& info = layout.info;
  HIRect frame = FrameOf(inView);
  HIRect reference{};
  if (info.scale.x.ratio > 0 && ReferenceRect(inView, inParent, inSiblings, info.scale.x.toView, &reference)) {
    frame.size.width = info.scale.x.ratio * reference.size.width;
  }
  if (info.scale.y.ratio > 0 && ReferenceRect(inView, inParent, inSiblings, info.scale.y.toView, &reference)) {
    frame.size.height = info.scale.y.ratio * reference.size.height;
  }
  auto position = [&](const HIAxisPosition& inPosition, CGFloat& ioOrigin, CGFloat inSize, bool inVertical) {
    if (inPosition.kind == kHILayoutPositionNone ||
        !ReferenceRect(inView, inParent, inSiblings, inPosition.toView, &reference)) {
      return;
    }
    const CGFloat start = inVertical ? reference.origin.y : reference.origin.x;
    const CGFloat extent = inVertical ? reference.size.height : reference.size.width;
    switch (inPosition.kind) {
      case kHILayoutPositionCenter:
        ioOrigin = start + (extent - inSize) / 2 + inPosition.offset;
        break;
      case kHILayoutPositionMin:
        ioOrigin = start + inPosition.offset;
        break;
      case kHILayoutPositionMax:
        ioOrigin = start + extent - inSize + inPosition.offset;
        break;
      default:
        break;
    }
  };
  position(info.position.x, frame.origin.x, frame.size.width, false);
  position(info.position.y, frame.origin.y, frame.size.height, true);

  CGFloat edges[4] = {CGRectGetMinY(frame), CGRectGetMinX(frame), CGRectGetMaxY(frame), CGRectGetMaxX(frame)};
  bool bound[4] = {false, false, false, false};
  for (int side = 0; side < 4; ++side) {
    const HISideBinding& binding = Side(info.binding, side);
    if (!layout.bound[side] || !ReferenceRect(inView, inParent, inSiblings, binding.toView, &reference)) continue;
    const CGFloat edge = ReferenceEdge(reference, side, binding.kind);
    // The distance is kept inward from a max edge, as the parent's bottom and right.
    edges[side] = binding.kind == kHILayoutBindMin ? edge + layout.distance[side] : edge - layout.distance[side];
    bound[side] = true;
  }
  if (bound[0] && !bound[2]) edges[2] = edges[0] + frame.size.height;
  if (!bound[0] && bound[2]) edges[0] = edges[2] - frame.size.height;
  if (bound[1] && !bound[3]) edges[3] = edges[1] + frame.size.width;
  if (!bound[1] && bound[3]) edges[1] = edges[3] - frame.size.width;
  ApplyFrame(inView, CGRectMake(edges[1], edges[0], std::max<CGFloat>(0, edges[3] - edges[1]),
                                std::max<CGFloat>(0, edges[2] - edges[0])));
}

}  // namespace

void TakeBindingDistances(ControlRef inView) {
  NoteBindingsChange();
  LayoutState& layout = inView->mLayout;
  const HILayoutInfo& info = layout.info;
  for (bool& side : layout.bound) side = false;
  layout.active = info.scale.x.ratio > 0 || info.scale.y.ratio > 0 || info.position.x.kind != kHILayoutPositionNone ||
                  info.position.y.kind != kHILayoutPositionNone;
  bool anySide = false;
  for (int side = 0; side < 4; ++side) anySide = anySide || Side(info.binding, side).kind != kHILayoutBindNone;
  ControlRef parent = HIViewGetSuperview(inView);
  if (!anySide || parent == nullptr) {
    layout.active = layout.active || anySide;
    return;
  }
  const std::vector<OpaqueControlRef*> siblings = Subviews(parent);
  const HIRect frame = FrameOf(inView);
  const CGFloat edges[4] = {CGRectGetMinY(frame), CGRectGetMinX(frame), CGRectGetMaxY(frame), CGRectGetMaxX(frame)};
  for (int side = 0; side < 4; ++side) {
    const HISideBinding& binding = Side(info.binding, side);
    HIRect reference{};
    if (binding.kind == kHILayoutBindNone || !ReferenceRect(inView, parent, siblings, binding.toView, &reference)) {
      continue;
    }
    const CGFloat edge = ReferenceEdge(reference, side, binding.kind);
    layout.distance[side] = binding.kind == kHILayoutBindMin ? edges[side] - edge : edge - edges[side];
    layout.bound[side] = true;
    layout.active = true;
  }
}

namespace {

// Whether a subview of the widget (a program's view, or one inside a widget of Qt's own) keeps a layout.
bool HasBoundSubview(const QWidget* inWidget) {
  for (const QObject* child : inWidget->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    if (widget == nullptr || widget->isWindow()) continue;
    const OpaqueControlRef* record = RecordOf(widget);
    if (record == nullptr ? HasBoundSubview(widget) : !record->mRoot && record->mLayout.active) return true;
  }
  return false;
}

}  // namespace

void ApplyBindingsOfSubviews(ControlRef inView) {
  // Most views hold subviews without bindings (a region's handles): their resize lays nothing out. A
  // program view's answer is kept while nothing that could bind a subview has changed (its widget notes
  // its children's coming and going), since the walk reads every child's widget and record.
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr) return;
  const bool keeps = inView->mProgramView && dynamic_cast<TBViewWidget*>(widget) != nullptr;
  if (keeps && inView->mUnboundStamp == BindingsStamp()) return;
  if (!HasBoundSubview(widget)) {
    if (keeps) inView->mUnboundStamp = BindingsStamp();
    return;
  }
  const std::vector<OpaqueControlRef*> subviews = Subviews(inView);
  for (OpaqueControlRef* sub : subviews) CFRetain(sub);  // a handler of the bounds changes may release views
  std::vector<OpaqueControlRef*> direct;
  std::vector<OpaqueControlRef*> pending;
  for (OpaqueControlRef* sub : subviews) {
    if (sub->mLayout.active) (RefersTo(sub, nullptr, inView) ? pending : direct).push_back(sub);
  }
  auto layOut = [&](OpaqueControlRef* inSub) {
    if (WidgetOf(inSub) != nullptr && HIViewGetSuperview(inSub) == inView) ApplyLayout(inSub, inView, subviews);
  };
  // First the views laid out against the parent alone, then each view after the siblings its layout
  // refers to (in the subviews' order; a circle of references is broken at its first view).
  for (OpaqueControlRef* sub : direct) layOut(sub);
  while (!pending.empty()) {
    auto ready = std::find_if(pending.begin(), pending.end(), [&](OpaqueControlRef* inSub) {
      return std::none_of(pending.begin(), pending.end(),
                          [&](OpaqueControlRef* inOther) { return inOther != inSub && RefersTo(inSub, inOther); });
    });
    if (ready == pending.end()) ready = pending.begin();
    OpaqueControlRef* sub = *ready;
    pending.erase(ready);
    layOut(sub);
  }
  for (OpaqueControlRef* sub : subviews) CFRelease(sub);
}

namespace {
struct NibValues {
  const QObject* widget = nullptr;
  NibValueLookup lookup = nullptr;
  const void* context = nullptr;
};
NibValues sNibValues;
}  // namespace

NibValuesScope::NibValuesScope(const QObject* inWidget, NibValueLookup inLookup, const void* inContext) {
  sNibValues = NibValues{inWidget, inLookup, inContext};
}
NibValuesScope::~NibValuesScope() { sNibValues = NibValues{}; }

QVariant NibProperty(const QObject* inObject, const char* inName) {
  if (inObject == sNibValues.widget && sNibValues.lookup != nullptr) return sNibValues.lookup(sNibValues.context, inName);
  // A const list: walking the widget's shared one must not copy it.
  const QList<QByteArray> names = inObject->dynamicPropertyNames();
  for (const QByteArray& name : names) {
    if (name == inName) return inObject->property(inName);
  }
  return {};
}

void TakeNibLayout(ControlRef inRecord, const QString& inDigits) {
  if (inDigits.size() != 4) return;
  HILayoutInfo info{};
  HISideBinding* sides[4] = {&info.binding.top, &info.binding.left, &info.binding.bottom, &info.binding.right};
  for (int side = 0; side < 4; ++side) {
    const int digit = inDigits.at(side).digitValue();
    if (digit < 0 || digit > 2) return;
    sides[side]->kind = static_cast<UInt16>(digit);
  }
  inRecord->mLayout.info = info;
  TakeBindingDistances(inRecord);
}

namespace {

// The deepest visible view under the point (in inView's coordinates) among inView's subviews, frontmost
// first, with the point in its own coordinates; null for none. A placeholder takes no click itself, but
// the controls it holds (a port chooser's popup) do.
OpaqueControlRef* HitIn(OpaqueControlRef* inView, const HIPoint& inPoint, HIPoint* outLocalPoint) {
  const std::vector<OpaqueControlRef*> subviews = Subviews(inView);
  for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
    OpaqueControlRef* sub = *it;
    if (!Visible(sub) || (sub->mFeatures & kHIViewFeatureIgnoresClicks) != 0) continue;
    const HIRect frame = FrameOf(sub);
    if (!CGRectContainsPoint(frame, inPoint)) continue;
    const HIPoint local{inPoint.x - frame.origin.x, inPoint.y - frame.origin.y};
    if (OpaqueControlRef* deeper = HitIn(sub, local, outLocalPoint)) return deeper;
    if (sub->mPlaceholder) continue;
    *outLocalPoint = local;
    return sub;
  }
  return nullptr;
}

}  // namespace

OpaqueControlRef* ClickTarget(WindowRef inWindow, const HIPoint& inRootPoint, HIPoint* outLocalPoint) {
  OpaqueControlRef* root = RootRecord(inWindow);
  if (root == nullptr) return nullptr;
  HIPoint point = inRootPoint;
  OpaqueControlRef* hit = HitIn(root, inRootPoint, &point);
  if (hit == nullptr) point = inRootPoint;
  if (outLocalPoint != nullptr) *outLocalPoint = point;
  return hit != nullptr ? hit : root;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- The tree ---

OSStatus HIViewAddSubview(HIViewRef inParent, HIViewRef inNewChild) {
  QWidget* parent = WidgetOf(inParent);
  QWidget* child = WidgetOf(inNewChild);
  if (parent == nullptr || child == nullptr) return paramErr;
  if (inNewChild->mRoot) return errCantEmbedRoot;
  if (IsAncestorOrSelf(inNewChild, inParent)) return errCantEmbedIntoSelf;
  if ((inParent->mFeatures & kHIViewFeatureAllowsSubviews) == 0) return errControlIsNotEmbedder;
  CFRetain(inNewChild);
  const HIRect frame = FrameOf(inNewChild);
  const bool visible = !child->isHidden();
  if (child->parentWidget() != parent) child->setParent(parent);
  child->raise();
  TakeTreeReference(inNewChild);
  SetOwnerOfTree(inNewChild, inParent->mOwner);
  inNewChild->mFrame = frame;  // the same frame in the new parent
  PlaceWidget(inNewChild);
  child->setVisible(visible);
  if (visible) ForgetKeptDrawingUnder(child, child->rect());
  TakeBindingDistances(inNewChild);
  CFRelease(inNewChild);
  return noErr;
}

OSStatus HIViewRemoveFromSuperview(HIViewRef inView) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr || inView->mRoot) return paramErr;
  if (widget->parentWidget() == DetachedViews()) return noErr;
  const HIRect frame = FrameOf(inView);
  if (!widget->isHidden()) ForgetKeptDrawingUnder(widget, widget->rect());
  widget->hide();
  widget->setParent(DetachedViews());
  widget->setGeometry(RoundedRect(frame.origin.x, frame.origin.y, frame.size.width, frame.size.height));
  inView->mFrame = frame;
  SetOwnerOfTree(inView, nullptr);
  return noErr;
}

HIViewRef HIViewGetFirstSubview(HIViewRef inView) {
  const std::vector<OpaqueControlRef*> views = Subviews(inView);
  return views.empty() ? nullptr : views.back();
}

HIViewRef HIViewGetLastSubview(HIViewRef inView) {
  const std::vector<OpaqueControlRef*> views = Subviews(inView);
  return views.empty() ? nullptr : views.front();
}

namespace {

// The siblings of a view, back to front, and its place among them.
std::vector<OpaqueControlRef*> Siblings(HIViewRef inView, size_t* outIndex) {
  HIViewRef parent = HIViewGetSuperview(inView);
  std::vector<OpaqueControlRef*> views = parent != nullptr ? Subviews(parent) : std::vector<OpaqueControlRef*>{};
  auto found = std::find(views.begin(), views.end(), inView);
  *outIndex = static_cast<size_t>(found - views.begin());
  if (found == views.end()) views.clear();
  return views;
}

}  // namespace

HIViewRef HIViewGetNextView(HIViewRef inView) {
  size_t index = 0;
  const std::vector<OpaqueControlRef*> views = Siblings(inView, &index);
  return !views.empty() && index > 0 ? views[index - 1] : nullptr;
}

HIViewRef HIViewGetPreviousView(HIViewRef inView) {
  size_t index = 0;
  const std::vector<OpaqueControlRef*> views = Siblings(inView, &index);
  return !views.empty() && index + 1 < views.size() ? views[index + 1] : nullptr;
}

OSStatus HIViewSetZOrder(HIViewRef inView, HIViewZOrderOp inOp, HIViewRef inOther) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr || (inOp != kHIViewZOrderAbove && inOp != kHIViewZOrderBelow)) return paramErr;
  if (inOther == nullptr) {
    if (inOp == kHIViewZOrderAbove) {
      widget->raise();
    } else {
      widget->lower();
    }
    return noErr;
  }
  if (inOther == inView) return noErr;
  QWidget* other = WidgetOf(inOther);
  if (other == nullptr || other->parentWidget() != widget->parentWidget()) return paramErr;
  if (inOp == kHIViewZOrderBelow) {
    widget->stackUnder(other);
    return noErr;
  }
  // Above the other: under the sibling in front of it, or in front of all.
  HIViewRef inFront = HIViewGetPreviousView(inOther);
  if (inFront == nullptr) {
    widget->raise();
  } else if (inFront != inView) {
    widget->stackUnder(WidgetOf(inFront));
  }
  return noErr;
}

OSStatus HIViewChangeFeatures(HIViewRef inView, OptionBits inFeaturesToSet, OptionBits inFeaturesToClear) {
  if (inView == nullptr) return paramErr;
  const OptionBits before = inView->mFeatures;
  inView->mFeatures = (inView->mFeatures | inFeaturesToSet) & ~inFeaturesToClear;
  // Only a program's view knows that it paints all of itself; Qt's own controls keep their styles' way.
  if (auto* widget = dynamic_cast<TBViewWidget*>(WidgetOf(inView))) {
    const OptionBits changed = before ^ inView->mFeatures;
    if ((changed & kHIViewFeatureIsOpaque) != 0) {
      widget->setAttribute(Qt::WA_OpaquePaintEvent, (inView->mFeatures & kHIViewFeatureIsOpaque) != 0);
    }
    // A drawing kept under the other opacity (an opaque view's is never cleared to transparent) is stale.
    if ((changed & (kHIViewFeatureIsOpaque | kHIViewFeatureKeepsDrawing)) != 0) widget->ForgetKeptDrawing();
    if ((inView->mFeatures & kHIViewFeatureKeepsDrawing) == 0) widget->ReleaseKeptDrawing();
  }
  return noErr;
}

OSStatus HIViewGetFeatures(HIViewRef inView, OptionBits* outFeatures) {
  if (inView == nullptr || outFeatures == nullptr) return paramErr;
  *outFeatures = inView->mFeatures;
  return noErr;
}

void DisposeControl(ControlRef inControl) {
  if (inControl == nullptr || inControl->mRoot || WidgetOf(inControl) == nullptr) return;
  CFRetain(inControl);
  HIViewRemoveFromSuperview(inControl);
  DropTreeReference(inControl);
  CFRelease(inControl);
}

// --- Geometry ---

OSStatus HIViewGetFrame(HIViewRef inView, HIRect* outRect) {
  if (WidgetOf(inView) == nullptr || outRect == nullptr) return paramErr;
  *outRect = FrameOf(inView);
  return noErr;
}

namespace {

// HIViewSetFrame, given the view's current frame when the caller has just read it (null: read here) and
// the offset it was read with.
OSStatus SetFrame(HIViewRef inView, const HIRect* inRect, const HIRect* inCurrent,
                  const FrameOffset* inOffset = nullptr) {
  if (WidgetOf(inView) == nullptr || inRect == nullptr || inView->mRoot) return paramErr;
  if (!std::isfinite(inRect->origin.x) || !std::isfinite(inRect->origin.y) || !std::isfinite(inRect->size.width) ||
      !std::isfinite(inRect->size.height)) {
    return paramErr;
  }
  if (inView->mOwner != nullptr && inView == TBWindowContentRecord(inView->mOwner)) {
    // The content view is sized with its window and stays at the structure widths.
    SizeWindow(inView->mOwner, static_cast<SInt16>(std::lround(inRect->size.width)),
               static_cast<SInt16>(std::lround(inRect->size.height)), true);
    return noErr;
  }
  ApplyFrameFrom(inView, inCurrent != nullptr ? *inCurrent : FrameOf(inView), *inRect,
                 inCurrent != nullptr ? inOffset : nullptr);
  // Where the program puts a bound view is where its bindings keep it from then on (the distances to what
  // it is bound to taken again), so that the next layout moves it from there rather than back.
  if (inView->mLayout.active) TakeBindingDistances(inView);
  return noErr;
}

}  // namespace

OSStatus HIViewSetFrame(HIViewRef inView, const HIRect* inRect) { return SetFrame(inView, inRect, nullptr); }

OSStatus HIViewGetBounds(HIViewRef inView, HIRect* outRect) {
  if (WidgetOf(inView) == nullptr || outRect == nullptr) return paramErr;
  const HIRect frame = FrameOf(inView);
  *outRect = CGRectMake(0, 0, frame.size.width, frame.size.height);
  return noErr;
}

OSStatus HIViewPlaceInSuperviewAt(HIViewRef inView, CGFloat inX, CGFloat inY) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr) return paramErr;
  if (inView->mRoot) return SetFrame(inView, nullptr, nullptr);  // paramErr, as for any frame of a root
  // The superview's offset found once, for the frame read and the widget placed.
  const FrameOffset offset = OffsetOf(inView);
  const HIRect current = FrameAt(inView, widget, offset);
  HIRect frame = current;
  frame.origin = CGPointMake(inX, inY);
  if (inView->mLayout.active || (inView->mOwner != nullptr && inView == TBWindowContentRecord(inView->mOwner))) {
    return SetFrame(inView, &frame, &current, &offset);
  }
  // A move alone (handles, marker lines: many at every zoom) of a view without bindings, not the content
  // view: what SetFrame does for it, the widget and the frame it has already at hand.
  if (!std::isfinite(inX) || !std::isfinite(inY)) return paramErr;
  frame = CGRectStandardize(frame);
  if (frame.origin.x == current.origin.x && frame.origin.y == current.origin.y &&
      frame.size.width == current.size.width && frame.size.height == current.size.height) {
    return noErr;
  }
  inView->mFrame = frame;
  PlaceWidget(inView, offset);
  CFRetain(inView);
  if (!CGSizeEqualToSize(current.size, frame.size)) ApplyBindingsOfSubviews(inView);
  SendBoundsChanged(inView, current, frame);
  CFRelease(inView);
  return noErr;
}

OSStatus HIViewMoveBy(HIViewRef inView, CGFloat inDX, CGFloat inDY) {
  if (WidgetOf(inView) == nullptr) return paramErr;
  const HIRect current = FrameOf(inView);
  HIRect frame = current;
  frame.origin.x += inDX;
  frame.origin.y += inDY;
  return SetFrame(inView, &frame, &current);
}

namespace {

// The offset from the source view's coordinates to the destination's; -50 for views of two windows (or
// of two detached trees).
OSStatus ConversionOffset(HIViewRef inSource, HIViewRef inDest, double* outDX, double* outDY) {
  if (inSource == nullptr && inDest == nullptr) {
    *outDX = *outDY = 0;
    return noErr;
  }
  if (inSource == nullptr) inSource = inDest->mOwner != nullptr ? RootRecord(inDest->mOwner) : nullptr;
  if (inDest == nullptr) inDest = inSource != nullptr && inSource->mOwner != nullptr ? RootRecord(inSource->mOwner) : nullptr;
  if (WidgetOf(inSource) == nullptr || WidgetOf(inDest) == nullptr) return paramErr;
  // Both origins measured from the top of their trees.
  auto top = [](HIViewRef inView, double* outX, double* outY) {
    double x = 0, y = 0;
    HIViewRef view = inView;
    for (HIViewRef parent = HIViewGetSuperview(view); parent != nullptr && !view->mRoot;
         view = parent, parent = HIViewGetSuperview(view)) {
      const HIRect frame = FrameOf(view);
      x += frame.origin.x;
      y += frame.origin.y;
    }
    *outX = x;
    *outY = y;
    return view;
  };
  double sx = 0, sy = 0, dx = 0, dy = 0;
  if (top(inSource, &sx, &sy) != top(inDest, &dx, &dy)) return paramErr;
  *outDX = sx - dx;
  *outDY = sy - dy;
  return noErr;
}

}  // namespace

OSStatus HIViewConvertPoint(HIPoint* ioPoint, HIViewRef inSourceView, HIViewRef inDestView) {
  if (ioPoint == nullptr) return paramErr;
  double dx = 0, dy = 0;
  if (OSStatus err = ConversionOffset(inSourceView, inDestView, &dx, &dy); err != noErr) return err;
  ioPoint->x = static_cast<CGFloat>(ioPoint->x + dx);
  ioPoint->y = static_cast<CGFloat>(ioPoint->y + dy);
  return noErr;
}

OSStatus HIViewConvertRect(HIRect* ioRect, HIViewRef inSourceView, HIViewRef inDestView) {
  if (ioRect == nullptr) return paramErr;
  return HIViewConvertPoint(&ioRect->origin, inSourceView, inDestView);
}

OSStatus HIViewConvertRegion(RgnHandle ioRgn, HIViewRef inSourceView, HIViewRef inDestView) {
  if (ioRgn == nullptr) return paramErr;
  double dx = 0, dy = 0;
  if (OSStatus err = ConversionOffset(inSourceView, inDestView, &dx, &dy); err != noErr) return err;
  for (CGRect& rect : ioRgn->rects) rect = CGRectOffset(rect, static_cast<CGFloat>(dx), static_cast<CGFloat>(dy));
  return noErr;
}

OSStatus HIViewGetSubviewHit(HIViewRef inView, const HIPoint* inPoint, Boolean inDeep, HIViewRef* outView) {
  if (outView != nullptr) *outView = nullptr;
  if (WidgetOf(inView) == nullptr || inPoint == nullptr || outView == nullptr) return paramErr;
  HIViewRef view = inView;
  HIPoint point = *inPoint;
  for (;;) {
    HIViewRef hit = nullptr;
    const std::vector<OpaqueControlRef*> subviews = Subviews(view);
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
      if (Visible(*it) && CGRectContainsPoint(FrameOf(*it), point)) {
        hit = *it;
        break;
      }
    }
    if (hit == nullptr) break;
    *outView = hit;
    if (!inDeep) break;
    const HIRect frame = FrameOf(hit);
    point.x -= frame.origin.x;
    point.y -= frame.origin.y;
    view = hit;
  }
  return noErr;
}

OSStatus HIViewGetSizeConstraints(HIViewRef inView, HISize* outMinSize, HISize* outMaxSize) {
  if (WidgetOf(inView) == nullptr) return paramErr;
  const HIRect frame = FrameOf(inView);
  HISize minimum = frame.size;
  HISize maximum = frame.size;
  if (EventRef event = NewControlEvent(kEventControlGetSizeConstraints, inView)) {
    if (SendToViewOnly(inView, event) == noErr) {
      GetEventParameter(event, kEventParamMinimumSize, typeHISize, nullptr, sizeof(minimum), nullptr, &minimum);
      GetEventParameter(event, kEventParamMaximumSize, typeHISize, nullptr, sizeof(maximum), nullptr, &maximum);
    }
    ReleaseEvent(event);
  }
  if (outMinSize != nullptr) *outMinSize = minimum;
  if (outMaxSize != nullptr) *outMaxSize = maximum;
  return noErr;
}

OSStatus HIViewSetNeedsDisplayInRect(HIViewRef inView, const HIRect* inRect, Boolean inNeedsDisplay) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr || inRect == nullptr) return paramErr;
  if (!inNeedsDisplay || CGRectIsEmpty(*inRect)) return noErr;
  const QRect area = OuterPixels(*inRect);
  NeedsDisplay(widget, &area);
  return noErr;
}

OSStatus TBViewForgetKeptDrawing(HIViewRef inView, const HIRect* inRect) {
  QWidget* widget = WidgetOf(inView);
  if (widget == nullptr || inRect == nullptr) return paramErr;
  if (CGRectIsEmpty(*inRect)) return noErr;
  if (auto* view = dynamic_cast<TBViewWidget*>(widget)) {
    const QRect area = OuterPixels(*inRect);
    view->ForgetKeptDrawing(&area);
  }
  return noErr;
}

// --- Layout ---

OSStatus HIViewGetLayoutInfo(HIViewRef inView, HILayoutInfo* outLayoutInfo) {
  if (inView == nullptr || outLayoutInfo == nullptr) return paramErr;
  *outLayoutInfo = inView->mLayout.info;
  outLayoutInfo->version = kHILayoutInfoVersionZero;
  return noErr;
}

OSStatus HIViewSetLayoutInfo(HIViewRef inView, const HILayoutInfo* inLayoutInfo) {
  if (inView == nullptr || inLayoutInfo == nullptr) return paramErr;
  const HILayoutInfo& info = *inLayoutInfo;
  const HIBinding& b = info.binding;
  for (const HISideBinding* side : {&b.top, &b.left, &b.bottom, &b.right}) {
    if (side->kind > kHILayoutBindMax || !std::isfinite(side->offset)) return paramErr;
  }
  for (const HIAxisScale* scale : {&info.scale.x, &info.scale.y}) {
    if (scale->kind != kHILayoutScaleAbsolute || !std::isfinite(scale->ratio) || scale->ratio < 0) return paramErr;
  }
  for (const HIAxisPosition* position : {&info.position.x, &info.position.y}) {
    if (position->kind > kHILayoutPositionMax || !std::isfinite(position->offset)) return paramErr;
  }
  inView->mLayout.info = info;
  TakeBindingDistances(inView);
  return noErr;
}

// --- Windows ---

OSStatus GetWindowStructureWidths(WindowRef inWindow, Rect* outRect) {
  if (inWindow == nullptr || inWindow->mDisposed || outRect == nullptr) return paramErr;
  *outRect = Host().StructureWidths(inWindow);
  return noErr;
}
