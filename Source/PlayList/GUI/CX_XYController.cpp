#include "PlayList/GUI/CX_XYController.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/CoreGraphics.h"

namespace {

constexpr double kTrackingTimeOut = 0.05;
constexpr CGFloat kRingGrey = 0xBB00 / 65535.0;
constexpr CGFloat kCoreGrey = 0x3300 / 65535.0;
constexpr CGFloat kCoreInset = 2;

}  // namespace

CX_XYController::CX_XYController(HIViewRef inView) : CXButton(inView) { SetMouseTrackingTimeOut(kTrackingTimeOut); }

CX_XYController::~CX_XYController() = default;

CFStringRef CX_XYController::GetClassID() {
  static const CFStringRef sID = MakeClassID("CX_XYController");
  return sID;
}

OSStatus CX_XYController::RegisterClass() { return RegisterViewClass<CX_XYController>(GetClassID()); }

SInt32 CX_XYController::Create(HIViewRef* outView, const HIRect& inFrame, HIViewRef inParent,
                               CX_XYController** outObject, HIViewRef inPlaceholder) {
  // The creator answers "nilP" for a view or object it could not have.
  return CXViewCreator<CX_XYController>::Create(outView, GetClassID(), nullptr, inFrame, inParent, outObject, inPlaceholder);
}

OSStatus CX_XYController::Initialize(TCarbonEvent& inEvent) { return CXButton::Initialize(inEvent); }

SInt32 CX_XYController::Initialize(UInt8 inXEnabled, UInt8 inYEnabled, UInt8 inVisible) {
  mXEnabled = inXEnabled != 0 ? 1 : 0;
  mYEnabled = inYEnabled != 0 ? 1 : 0;
  mInvisible = inVisible != 0 ? 0 : 1;
  Invalidate();
  return 0;
}

SInt32 CX_XYController::SetXEnabled(UInt8 inEnabled) {
  mXEnabled = inEnabled != 0 ? 1 : 0;
  return 0;
}

SInt32 CX_XYController::SetYEnabled(UInt8 inEnabled) {
  mYEnabled = inEnabled != 0 ? 1 : 0;
  return 0;
}

SInt32 CX_XYController::MakeItInvisible(UInt8 inInvisible) {
  mInvisible = inInvisible != 0 ? 1 : 0;
  Invalidate();
  return 0;
}

SInt32 CX_XYController::StartTracking(const HIPoint&, UInt32) {
  SetPressed(true);
  BroadcastFirstMessage();
  return 0;
}

ControlPartCode CX_XYController::TrackHotSpot(TCarbonEvent& inEvent, ControlPartCode inPart, UInt32& ioModifiers) {
  // In window coordinates, so that the owner moving the handle under the mouse does not change the
  // deltas; the part under the mouse is asked in the view's. A platform failure ends the tracking (the
  // release is still told by EndTracking).
  ControlPartCode tracked = inPart;
  try {
    HIPoint previous{0, 0};
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamWindowMouseLocation, &previous));
    if (inPart < 1) return inPart;
    ControlPartCode lastHit = inPart;
    MouseTrackingResult result = kMouseTrackingMouseDown;
    SInt32 action = 0;
    while (result != kMouseTrackingMouseUp && action == 0) {
      if (lastHit != tracked) {
        Invalidate();
        tracked = lastHit;
      }
      WindowRef window = GetOwner();
      ThrowIfNil_(window);
      Point port{0, 0};
      ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, GetMouseTrackingTimeOut(), &port,
                                                     &ioModifiers, &result));
      Rect widths{};
      GetWindowStructureWidths(window, &widths);
      const HIPoint current{CGFloat(port.h + widths.left), CGFloat(port.v + widths.top)};
      HIPoint local = current;
      ThrowIfOSStatus_(HIViewConvertPoint(&local, nullptr, GetViewRef()));
      lastHit = HitTest(local);
      action = HotSpotAction(current, previous, tracked == lastHit, ioModifiers);
      previous = current;
    }
  } catch (const LException& error) {
    DoErrorDebug("CX_XYController::TrackHotSpot", error.GetErrorCode());
  }
  return tracked;
}

SInt32 CX_XYController::HotSpotAction(const HIPoint& inPoint, const HIPoint& inPrevious, bool, UInt32) {
  return CXReportFailures("CX_XYController::HotSpotAction", [&]() -> SInt32 {
    float deltas[2] = {mXEnabled != 0 ? float(inPoint.x - inPrevious.x) : 0.0f,
                       mYEnabled != 0 ? float(inPrevious.y - inPoint.y) : 0.0f};
    if (GetValueMessage() == 0 || (deltas[0] == 0 && deltas[1] == 0)) return 0;
    return BroadcastMessageToReceiversWErr(GetValueMessage(), deltas);
  });
}

SInt32 CX_XYController::EndTracking(ControlPartCode, ControlPartCode, UInt32) {
  SetPressed(false);
  BroadcastLastMessage();
  return 0;
}

SInt32 CX_XYController::FinishCreate(ControlRef inPlaceholder) {
  if (SInt32 err = CXButton::FinishCreate(inPlaceholder); err != 0) return err;
  // Drawn again only when it changes: a handle moved with its region (a scroll) is given back from the image
  // of its last drawing instead of filling its two ellipses again.
  HIViewChangeFeatures(GetViewRef(), kHIViewFeatureKeepsDrawing, 0);
  if (SInt32 err = RegisterAdjustMouse(); err != 0) return err;
  // A handle's frame change needs nothing of it: its cursor area is its whole bounds, it draws the same
  // wherever it stands and does not paint its whole bounds. Its owner places ten of them per region at
  // every zoom: without a handler for the bounds change, no event is built for those moves.
  static constexpr EventTypeSpec kBoundsChanged[] = {{kEventClassControl, kEventControlBoundsChanged}};
  RemoveEventTypes(1, kBoundsChanged);
  return 0;
}

SInt32 CX_XYController::AdjustMouse(TCarbonEvent&) {
  if (mXEnabled == 0 && mYEnabled == 0) return 0;
  const OSStatus status = SetThemeCursor(kThemePointingHandCursor);
  if (status != noErr) DoErrorDebug("CX_XYController::AdjustMouse", status);
  return status;
}

void CX_XYController::Draw(RgnHandle inRegion, CGContextRef inContext) {
  if (mInvisible != 0 || inContext == nullptr) return;
  if (HasPressedImage() && HasNormalImage()) {
    CXButton::Draw(inRegion, inContext);
    return;
  }
  const CGRect bounds = Bounds();
  CGContextSaveGState(inContext);
  CGContextSetShouldAntialias(inContext, true);
  CGContextSetRGBFillColor(inContext, kRingGrey, kRingGrey, kRingGrey, 1.0);
  CGContextFillEllipseInRect(inContext, bounds);
  CGContextSetRGBFillColor(inContext, kCoreGrey, kCoreGrey, kCoreGrey, 1.0);
  CGContextFillEllipseInRect(inContext, CGRectInset(bounds, kCoreInset, kCoreInset));
  CGContextRestoreGState(inContext);
}
