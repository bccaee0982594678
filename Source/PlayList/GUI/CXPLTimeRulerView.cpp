/*
 * Turns presses on a ruler into a cycle range and a playback position, and paints the pause and
 * cycle bands. Track picks a handler by click count; DoSingleClick runs its own tracking loop and
 * pushes each new range to the PlayList, from which DrawBackPlane reads it back, so no second copy
 * is kept in the view. FrameAtX and XOfFrame convert between mouse or drawing coordinates and
 * frames. With the control key down, presses and cursor changes go to the base class instead.
 * Initialize must supply the PlayList before clicks can work.
 */
#include "PlayList/GUI/CXPLTimeRulerView.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine/CTransportUser.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/Events.h"

namespace {

// In seconds: a tracking call returns after this long without movement, and the loop then finds x
// unchanged and waits again.
constexpr double kTrackingTimeOut = 0.1;
constexpr SInt16 kCycleRangeMode = 3;

void FillBand(CGContextRef inContext, const RGBColor& inColor, CGFloat inAlpha, SInt32 inX1, SInt32 inX2, SInt16 inTop,
              SInt16 inHeight) {
  // RGBColor components run from 0 to 65535 and CoreGraphics takes 0 to 1, so 32768 becomes about
  // 0.5.
  CGContextSetRGBFillColor(inContext, inColor.red / 65535.0, inColor.green / 65535.0, inColor.blue / 65535.0, inAlpha);
  CGContextFillRect(inContext, CGRectMake(inX1, inTop, inX2 - inX1, inHeight));
}

}  // namespace

CXPLTimeRulerView::CXPLTimeRulerView(HIViewRef inView) : CXTimeRulerView(inView) {}

CXPLTimeRulerView::~CXPLTimeRulerView() = default;

CFStringRef CXPLTimeRulerView::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPLTimeRulerView");
  return sID;
}

OSStatus CXPLTimeRulerView::RegisterClass() { return RegisterViewClass<CXPLTimeRulerView>(GetClassID()); }

SInt32 CXPLTimeRulerView::Create(HIViewRef* outView, CXRulerViewPrms* inPrms, const CGRect* inFrame, HIViewRef inParent,
                                 CXPLTimeRulerView** outObject, HIViewRef inPlaceholder) {
  // Tested here because the frame is dereferenced in the call below.
  if (inFrame == nullptr) return err_NilPointer;
  return CXViewCreator<CXPLTimeRulerView, CXRulerViewPrms>::Create(outView, GetClassID(), inPrms, *inFrame, inParent,
                                                                   outObject, inPlaceholder);
}

SInt32 CXPLTimeRulerView::Initialize(CXWaveformGUI* inTimeline, CPlayList* inPlayList) {
  if (SInt32 err = CXTimeRulerView::Initialize(inTimeline); err != 0) return err;
  // Stored only once the base has succeeded, and not owned, so the PlayList must outlive its use
  // here. While it is null, single and double clicks fail and the back plane shows the base's
  // drawing alone.
  mPlayList = inPlayList;
  return 0;
}

UInt32 CXPLTimeRulerView::FrameAtX(float inX) {
  const double frame = XCoordToSampleFrame(inX);
  // Catches NaN as well as zero and negative frames. The next line limits large ones, since an
  // out-of-range conversion to UInt32 is undefined: 12.9 gives 12 and 5000000000 gives 4294967295.
  if (!(frame > 0)) return 0;
  return UInt32(std::min(std::trunc(frame), 4294967295.0));
}

SInt32 CXPLTimeRulerView::XOfFrame(UInt32 inFrame) {
  const double x = std::trunc(SampleFrameToXCoord(float(inFrame)));
  // A frame far outside the visible part can have an x beyond SInt32, so it is limited before the
  // conversion.
  return SInt32(std::clamp(x, -2147483648.0, 2147483647.0));
}

OSStatus CXPLTimeRulerView::Track(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  UInt32 modifiers = 0;
  inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  if ((modifiers & controlKey) != 0) return CXTimeRulerView::Track(inEvent, outPart);
  // A double click arrives as two presses with counts 1 and 2, so DoSingleClick has already run
  // when DoDoubleClick is called.
  switch (GetClickCount(inEvent)) {
    case 1: return DoSingleClick(inEvent, outPart);
    case 2: return DoDoubleClick(inEvent, outPart);
    case 3: return DoTripleClick(inEvent, outPart);
    default: return 0;
  }
}

SInt32 CXPLTimeRulerView::DoSingleClick(TCarbonEvent& inEvent, ControlPartCode*) {
  return CXReportFailures("CXPLTimeRulerView::DoSingleClick", [&]() -> SInt32 {
    ThrowIfNil_(mPlayList);
    ThrowIfNil_(GetWaveformView());
    WindowRef window = GetOwner();
    ThrowIfNil_(window);
    HIPoint where{0, 0};
    UInt32 modifiers = 0;
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    const UInt32 click = FrameAtX(float(where.x));
    // Position and range are read before SetCycleMode changes the range, because the release rule
    // needs them as they were at the press.
    const UInt32 position = mPlayList->GetPlaybackPosition();
    CXPLCycleRange range;
    mPlayList->GetCycle(&range.start, &range.end);
    const bool hadRange = range.Exists();
    const UInt32 anchor = CXPLCycleAnchor(click, position, range, (modifiers & shiftKey) != 0);
    UInt32 s = std::min(anchor, click), e = std::max(anchor, click);
    // Without shift the anchor is the click itself, so a press at frame 1000 sets the empty pair
    // (1000, 1000) and clears an existing range.
    ThrowIfOSStatus_(mPlayList->SetCycleMode(kCycleRangeMode, s, e));
    // The drag: the pair follows the mouse as (anchor, frame), the PlayList ordering it.
    UInt32 last = click;
    CGFloat lastX = where.x;
    const CGFloat left = Bounds().MinX();
    MouseTrackingResult result = kMouseTrackingMouseDown;
    // The pass that reports the mouse-up still goes through the body, so a last movement is taken
    // into the range before the loop ends.
    while (result != kMouseTrackingMouseUp) {
      Point port{0, 0};
      UInt32 keys = 0;
      ThrowIfOSStatus_(TrackMouseLocationWithOptions(GetWindowPort(window), 0, kTrackingTimeOut, &port, &keys, &result));
      // Tracking reports a point relative to the window's content, while converting from a null
      // view expects one relative to the whole window, so the left and top frame widths are added.
      Rect widths{};
      GetWindowStructureWidths(window, &widths);
      HIPoint point{CGFloat(port.h + widths.left), CGFloat(port.v + widths.top)};
      ThrowIfOSStatus_(HIViewConvertPoint(&point, nullptr, GetViewRef()));
      // A timeout or a purely vertical move needs no new range; continue still goes through the
      // loop's mouse-up test.
      if (point.x == lastX) continue;
      lastX = point.x;
      // A mouse left of the view counts as being at its left edge.
      last = FrameAtX(float(std::max(point.x, left)));
      s = anchor;
      e = last;
      ThrowIfOSStatus_(mPlayList->SetCycleMode(kCycleRangeMode, s, e));
      Invalidate();
    }
    ThrowIfOSStatus_(mPlayList->SetCycleMode(kCycleRangeMode, s, e));
    // After a movement s and e are in drag order, with e possibly the smaller, and the release
    // rule relies on that order. A shift-click that did not move passes them sorted.
    const CXPLReleaseMove move = CXPLMoveAtRelease(anchor, last, hadRange, position, s, e);
    if (move.move) {
      UInt32 frame = move.frame;
      mPlayList->DoCommand(kTransportCmd_GoTo, &frame);
      // This command carries no frame, so the GoTo has to come first.
      if (move.storeStart) mPlayList->DoCommand(kTransportCmd_StoreStartPosition, nullptr);
    }
    Invalidate();
    return 0;
  });
}

SInt32 CXPLTimeRulerView::DoDoubleClick(TCarbonEvent& inEvent, ControlPartCode*) {
  return CXReportFailures("CXPLTimeRulerView::DoDoubleClick", [&]() -> SInt32 {
    ThrowIfNil_(mPlayList);
    HIPoint where{0, 0};
    ThrowIfOSStatus_(inEvent.GetParameter(kEventParamMouseLocation, &where));
    UInt32 frame = FrameAtX(float(where.x));
    // The cycle range becomes the CD track under the frame, when there is one.
    mPlayList->SetCycleModeOnCDTrackAt(frame, 0);
    mPlayList->DoCommand(kTransportCmd_GoTo, &frame);
    mPlayList->DoCommand(kTransportCmd_StoreStartPosition, nullptr);
    return 0;
  });
}

SInt32 CXPLTimeRulerView::DoTripleClick(TCarbonEvent&, ControlPartCode*) { return 0; }

SInt32 CXPLTimeRulerView::AdjustMouse(TCarbonEvent& inEvent) {
  UInt32 modifiers = 0;
  // An event without the modifiers parameter falls back on the keyboard's current state.
  if (inEvent.GetParameter(kEventParamKeyModifiers, &modifiers) != noErr) modifiers = GetCurrentKeyModifiers();
  if ((modifiers & controlKey) != 0) return CXTimeRulerView::AdjustMouse(inEvent);
  return CResourceUtilities::SetCursor(kPLTimeRulerCursorID);
}

void CXPLTimeRulerView::DrawBackPlane(CGContextRef inContext, const Rect& inArea) {
  // The base draws first so that the bands lie on top of its back plane.
  CXTimeRulerView::DrawBackPlane(inContext, inArea);
  if (inContext == nullptr || GetWaveformView() == nullptr || mPlayList == nullptr) return;
  CGContextSaveGState(inContext);
  CXPLForEachPauseBand(
      inArea.left, inArea.right, mPlayList->GetTotalLength(), [this](SInt32 inX) { return FrameAtX(float(inX)); },
      [this](UInt32 inFrame) { return XOfFrame(inFrame); },
      [this](UInt32 inFrame, UInt32* outNext) { return mPlayList->IsItOnCDTrackPause(inFrame, outNext) != 0; },
      [&](SInt32 inX1, SInt32 inX2) {
        // At a quarter opacity the back plane still shows through a pause band, unlike the opaque
        // cycle band.
        FillBand(inContext, kPauseBandColor, 0.25, inX1, inX2, kPauseBandTop, kPauseBandHeight);
      });
  CXPLCycleRange range;
  const SInt16 mode = mPlayList->GetCycle(&range.start, &range.end);
  SInt32 x1 = 0, x2 = 0;
  // A stored range is drawn only while the mode is non-zero. If columns 0 to 400 show frames 0 to
  // 4000 and the range is 1000 to 6000, the band runs from the x of frame 1000 to column 400.
  if (mode != 0 &&
      CXPLCycleBand(range, inArea.left, inArea.right, FrameAtX(inArea.left), FrameAtX(inArea.right),
                    [this](UInt32 inFrame) { return XOfFrame(inFrame); }, &x1, &x2)) {
    FillBand(inContext, kCycleBandColor, 1.0, x1, x2, kCycleBandTop, kCycleBandHeight);
  }
  CGContextRestoreGState(inContext);
}
