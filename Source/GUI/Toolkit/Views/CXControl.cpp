/*
 * Runs a click on a control from press to release and keeps the control's value within its range.
 * Track hit-tests the press, calls the double-click and start hooks, lets TrackHotSpot loop until
 * the mouse comes up or HotSpotAction answers non-zero, then calls EndTracking. A hook may take
 * the view out of its window; CheckStillPlaced then throws, and Track turns the exception into a
 * trace and still answers a part.
 */
#include "GUI/Toolkit/Views/CXControl.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Toolbox/QuickDraw.h"

CXControl::CXControl(HIViewRef inView) : CXScrollableView(inView) {}

CXControl::~CXControl() = default;

void CXControl::SetValue(SInt32 inValue, UInt8 inForce) {
  if (StoreValue(inValue, inForce)) Invalidate();
}

bool CXControl::StoreValue(SInt32 inValue, UInt8 inForce) {
  // std::clamp is undefined when the upper bound is below the lower, hence the inner max: with
  // minimum 5 and maximum 3 the value becomes 5. With 0..1, a request for 7 becomes 1, and counts
  // as no change if the control already holds 1.
  const SInt32 value = std::clamp(inValue, TView::GetMinimum(), std::max(TView::GetMinimum(), TView::GetMaximum()));
  if (value == TView::GetValue() && inForce == 0) return false;
  TView::SetValue(value);
  return true;
}

SInt32 CXControl::StartTracking(const HIPoint& inPoint, UInt32 inModifiers) {
  return HotSpotAction(inPoint, inPoint, true, inModifiers);
}

SInt32 CXControl::HotSpotAction(const HIPoint&, const HIPoint&, bool, UInt32) { return 0; }

SInt32 CXControl::EndTracking(ControlPartCode, ControlPartCode, UInt32) { return 0; }

SInt32 CXControl::DoDoubleClick(TCarbonEvent&, ControlPartCode) {
  if (mDoubleClickMessage != 0) BroadcastMessageToReceivers(mDoubleClickMessage, nullptr);
  return 0;
}

void CXControl::CheckStillPlaced() {
  if (GetOwner() == nullptr) {
    DoErrorDebug("CXControl::Track() the view left its window while tracking", kResultMissingObject);
    Throw_(kResultMissingObject);
  }
}

OSStatus CXControl::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // Kept alive for the click, whatever a hook does to it.
  HIViewRef self = GetViewRef();
  CFRetain(self);
  ControlPartCode part = kControlNoPart;
  try {
    HIPoint where{0, 0};
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamKeyModifiers, &modifiers));
    part = HitTest(where);
    if (part > 0) {
      if (GetClickCount(inEvent) == 2) {
        const SInt32 aborted = DoDoubleClick(inEvent, part);
        if (aborted != 0) Throw_(aborted);
        CheckStillPlaced();
      }
      StartTracking(where, modifiers);
      CheckStillPlaced();
      const ControlPartCode endPart = TrackHotSpot(inEvent, part, modifiers);
      EndTracking(part, endPart, modifiers);
      // Taken over only after EndTracking; when something throws earlier, the answer stays the
      // part that was pressed.
      part = endPart;
    }
  } catch (const LException& error) {
    DoErrorDebug("Error into CXControl::Track", error.GetErrorCode());
  } catch (const std::bad_alloc&) {
    DoErrorDebug("Error into CXControl::Track", err_NilPointer);
  }
  if (outPart != nullptr) *outPart = part;
  const OSStatus status = inEvent.SetParameter(kEventParamControlPart, part);
  CFRelease(self);  // the object may go with it: nothing of it is touched after
  return status;
}

ControlPartCode CXControl::TrackHotSpot(TCarbonEvent& inEvent, ControlPartCode inPart, UInt32& ioModifiers) {
  HIPoint where{0, 0};
  ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
  if (inPart <= 0) return inPart;
  ControlPartCode tracked = inPart;
  ControlPartCode lastHit = inPart;
  MouseTrackingResult result = kMouseTrackingMouseDown;
  HIPoint previous = where;
  SInt32 action = 0;
  while (result != kMouseTrackingMouseUp && action == 0) {
    // A changed hit is adopted one pass later, which is how HotSpotAction gets inInside false on
    // the pass that crosses a border.
    if (lastHit != tracked) {
      Invalidate();
      tracked = lastHit;
    }
    WindowRef window = GetOwner();
    Point port{0, 0};
    // Waits for a mouse event or the time-out. ioModifiers is the caller's variable, so
    // EndTracking gets the keys as they were on the last pass.
    ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, mTrackingTimeOut, &port, &ioModifiers,
                                                   &result));
    CheckStillPlaced();
    // From the port (the content) to the structure, the root's coordinates, then to this view's.
    Rect widths{};
    GetWindowStructureWidths(window, &widths);
    HIPoint point{static_cast<CGFloat>(port.h + widths.left), static_cast<CGFloat>(port.v + widths.top)};
    ThrowIfOSStatus_(HIViewConvertPoint(&point, nullptr, GetViewRef()));
    lastHit = HitTest(point);
    action = HotSpotAction(point, previous, tracked == lastHit, ioModifiers);
    CheckStillPlaced();
    previous = point;
  }
  return tracked;
}
