// Tracking areas of views: 'cntl' tracking area entered (23) and exited (24) as the mouse moves.
#include <algorithm>
#include <new>
#include <unordered_set>

#include "System/MacErrors.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"

namespace platform::toolbox {
namespace {

// Holds each area from HIViewNewTrackingArea until it is disposed. The functions that take an area
// handle look its address up here before reading through it, so a stale handle gives paramErr. The
// set is never deleted, so it outlasts static destruction.
std::unordered_set<OpaqueHIViewTrackingAreaRef*>& LiveAreas() {
  static auto* sAreas = new std::unordered_set<OpaqueHIViewTrackingAreaRef*>;
  return *sAreas;
}

// A hidden view or one without a widget contains no point, so an area that was inside gets its
// exit at the next update. The shape is tested in the view's own coordinates.
bool Contains(const OpaqueHIViewTrackingAreaRef* inArea, const HIPoint& inLocal) {
  ControlRef view = inArea->view;
  QWidget* widget = WidgetOf(view);
  if (widget == nullptr || !HIViewIsVisible(view)) return false;
  if (inArea->shape != nullptr) return HIShapeContainsPoint(inArea->shape, &inLocal);
  HIRect bounds{};
  HIViewGetBounds(view, &bounds);
  return CGRectContainsPoint(bounds, inLocal);
}

void Send(OpaqueHIViewTrackingAreaRef* inArea, UInt32 inKind, const HIPoint& inLocal) {
  ControlRef view = inArea->view;
  EventRef event = NewControlEvent(inKind, view);
  if (event == nullptr) return;
  HIViewTrackingAreaRef area = inArea;
  SetEventParameter(event, kEventParamHIViewTrackingArea, typeHIViewTrackingAreaRef, sizeof(area), &area);
  SetEventParameter(event, kEventParamMouseLocation, typeHIPoint, sizeof(HIPoint), &inLocal);
  const UInt32 modifiers = GetCurrentKeyModifiers();
  SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
  SendToViewOnly(view, event);
  ReleaseEvent(event);
}

}  // namespace

void UpdateTrackingAreas(WindowRef inWindow, const HIPoint& inRootPoint) {
  // The areas of the window's views, taken first: handlers may add or dispose areas.
  std::vector<OpaqueHIViewTrackingAreaRef*> areas;
  for (OpaqueHIViewTrackingAreaRef* area : LiveAreas()) {
    if (area->view != nullptr && area->view->mOwner == inWindow) areas.push_back(area);
  }
  std::vector<OpaqueControlRef*> views;
  for (OpaqueHIViewTrackingAreaRef* area : areas) views.push_back(area->view);
  // Retained once per area, so a view with two areas is retained and released twice; a handler may
  // drop a view's last other reference during the loop.
  for (OpaqueControlRef* view : views) CFRetain(view);
  for (OpaqueHIViewTrackingAreaRef* area : areas) {
    // An earlier handler may have disposed this area, so the set is asked before the pointer is
    // read.
    if (LiveAreas().count(area) == 0 || area->view == nullptr) continue;
    double x = 0, y = 0;
    // This far-off point stays when the view no longer reaches a root view, which makes the area
    // count as left. Otherwise a root point of (120, 80) and a view origin of (100, 50) give (20,
    // 30).
    HIPoint local{-1e9f, -1e9f};
    if (OriginInRoot(area->view, &x, &y)) {
      local = HIPoint{static_cast<CGFloat>(inRootPoint.x - x), static_cast<CGFloat>(inRootPoint.y - y)};
    }
    const bool inside = Contains(area, local);
    if (inside == area->inside) continue;
    // Stored before sending: a nested update from the handler then does not repeat the event, and
    // the handler may dispose the area, which is not read after Send.
    area->inside = inside;
    Send(area, inside ? kEventControlTrackingAreaEntered : kEventControlTrackingAreaExited, local);
  }
  for (OpaqueControlRef* view : views) CFRelease(view);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OSStatus HIViewNewTrackingArea(HIViewRef inView, HIShapeRef inShape, HIViewTrackingAreaID inID,
                               HIViewTrackingAreaRef* outRef) {
  if (outRef != nullptr) *outRef = nullptr;
  if (WidgetOf(inView) == nullptr) return paramErr;
  auto* area = new (std::nothrow) OpaqueHIViewTrackingAreaRef;
  if (area == nullptr) return memFullErr;
  area->view = inView;
  area->shape = inShape != nullptr ? HIShapeCreateCopy(inShape) : nullptr;
  area->id = inID;
  try {
    inView->mTrackingAreas.push_back(area);
    LiveAreas().insert(area);
  } catch (const std::bad_alloc&) {
    // Erasing by value does nothing if push_back itself threw, and undoes it if the insert did.
    std::erase(inView->mTrackingAreas, area);
    if (area->shape != nullptr) CFRelease(area->shape);
    delete area;
    return memFullErr;
  }
  // Without this Qt reports moves to the widget only while a button is down.
  WidgetOf(inView)->setMouseTracking(true);
  if (outRef != nullptr) *outRef = area;
  return noErr;
}

// The inside flag is kept, so a crossing caused by the new shape is reported at the next update,
// not here.
OSStatus HIViewChangeTrackingArea(HIViewTrackingAreaRef inArea, HIShapeRef inShape) {
  if (inArea == nullptr || LiveAreas().count(inArea) == 0) return paramErr;
  if (inArea->shape != nullptr) CFRelease(inArea->shape);
  inArea->shape = inShape != nullptr ? HIShapeCreateCopy(inShape) : nullptr;
  return noErr;
}

OSStatus HIViewGetTrackingAreaID(HIViewTrackingAreaRef inArea, HIViewTrackingAreaID* outID) {
  if (inArea == nullptr || outID == nullptr || LiveAreas().count(inArea) == 0) return paramErr;
  *outID = inArea->id;
  return noErr;
}

// No exit event is sent, even when the mouse is inside the area.
OSStatus HIViewDisposeTrackingArea(HIViewTrackingAreaRef inArea) {
  if (inArea == nullptr || LiveAreas().count(inArea) == 0) return paramErr;
  LiveAreas().erase(inArea);
  if (inArea->view != nullptr) std::erase(inArea->view->mTrackingAreas, inArea);
  if (inArea->shape != nullptr) CFRelease(inArea->shape);
  delete inArea;
  return noErr;
}
