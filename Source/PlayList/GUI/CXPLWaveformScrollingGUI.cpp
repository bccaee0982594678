/*
 * Zooms and scrolls the timeline and makes it follow playback. The zoom buttons and the wheel send
 * commands, and ListenFromManager carries out the zoom when the message comes back. A zoom stores
 * the frames per pixel first, then resizes the image to the PlayList and scrolls, while
 * LaidOutOnce merges the region layouts asked for on the way. mScrolling keeps a playback update
 * from scrolling again inside a scroll, and mForceFreeMarker keeps the view from being drawn to
 * the playback position. Scrolls that moved the image, and resizes, pass the visible frames on to
 * the frame window.
 */
#include "PlayList/GUI/CXPLWaveformScrollingGUI.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Views/CXAudioSampleScrollingGUI.h"
#include "GUI/Toolkit/Meters/CXFrameWindowView.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "Toolbox/Events.h"

namespace {

// The command key's bit in the Carbon modifiers; with it the wheel zooms vertically.
constexpr SInt32 kCommandKey = 0x0100;

// The buttons' messages and the PlayList commands they send.
constexpr SInt32 kButtonCommands[][2] = {{kPLZoomMsg_HZoomIn, kPLZoomCmd_HZoomIn},       {kPLZoomMsg_HZoomOut, kPLZoomCmd_HZoomOut},
                                         {kPLZoomMsg_VZoomIn, kPLZoomCmd_VZoomIn},       {kPLZoomMsg_VZoomOut, kPLZoomCmd_VZoomOut},
                                         {kPLZoomMsg_HFullZoomIn, kPLZoomCmd_HFullZoomIn}, {kPLZoomMsg_HFullZoomOut, kPLZoomCmd_HFullZoomOut},
                                         {kPLZoomMsg_VFullZoomOut, kPLZoomCmd_VFullZoomOut}, {kPLZoomMsg_HVFullZoomOut, kPLZoomCmd_HVFullZoomOut}};

// The image width of a length at a zoom, rounded up.
double WidthOf(UInt32 inFrames, SInt32 inFramesPerPixel) {
  // Rounding up keeps a column for the last frames: 1001 frames at 100 per pixel need 11 pixels.
  return inFramesPerPixel > 0 ? std::ceil(double(inFrames) / inFramesPerPixel) : 0.0;
}

// The image x of a frame in doubles (exact for every 32-bit frame), 0 without a zoom.
double ImageXOf(UInt32 inFrame, SInt32 inFramesPerPixel) {
  return inFramesPerPixel > 0 ? double(inFrame) / inFramesPerPixel : 0.0;
}

// Restores a value when the scope ends.
struct Hold {
  // A reference, so the held field must outlive the Hold. Nested holds of one field unwind in
  // reverse order, each putting back the value it found.
  UInt32& field;
  UInt32 saved;
  Hold(UInt32& ioField, UInt32 inValue) : field(ioField), saved(ioField) { field = inValue; }
  ~Hold() { field = saved; }
};

}  // namespace

CXPLWaveformScrollingGUI::CXPLWaveformScrollingGUI(HIViewRef inView)
    : CXPlayListWaveformGUI(inView), mPlaybackMarkerMode(CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode()) {
  mFrameWindowView = nullptr;
  ActivateInterface('mouW');
}

CXPLWaveformScrollingGUI::~CXPLWaveformScrollingGUI() = default;

CFStringRef CXPLWaveformScrollingGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXPLWaveformScrollingGUI");
  return sID;
}

OSStatus CXPLWaveformScrollingGUI::RegisterClass() { return RegisterViewClass<CXPLWaveformScrollingGUI>(GetClassID()); }

SInt32 CXPLWaveformScrollingGUI::Create(HIViewRef* outView, const CXPlayListWaveformGUIPrms* inPrms, const HIRect& inFrame,
                                        HIViewRef inParent, CXPLWaveformScrollingGUI** outObject, HIViewRef inPlaceholder) {
  CXPLWaveformScrollingGUI* view = nullptr;
  const SInt32 err =
      CXViewCreator<CXPLWaveformScrollingGUI>::Create(outView, GetClassID(), nullptr, inFrame, inParent, &view, inPlaceholder);
  if (err == 0 && view != nullptr && inPrms != nullptr && inPrms->mSplitterName[0] > 0) {
    view->SetTrackSplitterGraphics(inPrms->mSplitterName, inPrms->mSplitterKind);
  }
  // The caller's pointer is written on failure too, and is then whatever the creator left in view,
  // null at first.
  if (outObject != nullptr) *outObject = view;
  return err;
}

SInt32 CXPLWaveformScrollingGUI::FinishCreate(ControlRef inPlaceholder) {
  return CXPlayListWaveformGUI::FinishCreate(inPlaceholder);
}

SInt32 CXPLWaveformScrollingGUI::SetPlaybackMarkerMode(UInt32 inMode) {
  // A mode above 2 is refused and the stored one stays.
  if (inMode > 2) return kResultBadValue;
  mPlaybackMarkerMode = inMode;
  return 0;
}

// Any value but 0 stops the view from following playback. The value 2 lasts for one position
// update, as UpdatePlaybackPosition then clears it; 1 stays until it is set again.
SInt32 CXPLWaveformScrollingGUI::SetForceFreeMarker(UInt32 inFlag) {
  mForceFreeMarker = inFlag;
  return 0;
}

SInt32 CXPLWaveformScrollingGUI::SetZoomPosMode(UInt32 inMode) {
  if (inMode > 2) return kResultBadValue;
  mZoomPosMode = inMode;
  return 0;
}

// --- Frame window ---

SInt32 CXPLWaveformScrollingGUI::SetFrameWindowView(CXFrameWindowView* inFrameView) {
  // Null detaches the frame window, and UpdateFrameWindowView then does nothing.
  mFrameWindowView = inFrameView;
  if (inFrameView != nullptr) {
    inFrameView->SetScrollingGUI(this);
    CPlayList* playList = GetPlayList();
    // The window starts over the whole PlayList, without a redraw; the next scroll, resize or zoom
    // sets it to the visible frames.
    inFrameView->ChangeFrameWindow(0, playList != nullptr ? float(playList->GetTotalLength()) : 0.0f, false);
  }
  return 0;
}

// The image origin is negative once the view is scrolled to the right. With origin -200, width 500
// and 100 frames per pixel the window runs from frame 20000 to 70000. The end is not limited to
// the PlayList's length.
void CXPLWaveformScrollingGUI::UpdateFrameWindowView(bool inRedraw) {
  if (mFrameWindowView == nullptr) return;
  const double originX = ImageOriginD().x;
  const double fpp = GetAudioFramesPerPix();
  const float start = float(-originX * fpp);
  const float end = float((GetWidth() - originX) * fpp);
  mFrameWindowView->ChangeFrameWindow(start, end, inRedraw);
}

// --- Scrolling ---

Boolean CXPLWaveformScrollingGUI::ScrollBy(const CGPoint& inDelta, bool inRedraw) {
  // Set for the whole call, so that a playback update arriving during the scroll does not start
  // another one.
  const Hold scrolling(mScrolling, 1);
  const Boolean moved = CXPlayListWaveformGUI::ScrollBy(inDelta, inRedraw);
  if (moved) UpdateFrameWindowView(true);
  return moved;
}

Boolean CXPLWaveformScrollingGUI::ScrollTo(const CGPoint& inPosition, bool inRedraw) {
  const Hold scrolling(mScrolling, 1);
  const Boolean moved = CXPlayListWaveformGUI::ScrollTo(inPosition, inRedraw);
  if (moved) UpdateFrameWindowView(true);
  return moved;
}

// The position stays a double here: a CGFloat is a float in 32-bit programs and holds whole pixels
// exactly only up to 16777216.
Boolean CXPLWaveformScrollingGUI::ScrollToImageX(double inImageX, bool inRedraw) {
  const Hold scrolling(mScrolling, 1);
  const Boolean moved = CXPlayListWaveformGUI::ScrollToImageX(inImageX, inRedraw);
  if (moved) UpdateFrameWindowView(true);
  return moved;
}

void CXPLWaveformScrollingGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  CXPlayListWaveformGUI::ResizeImageBy(inDelta, inRedraw);
  UpdateFrameWindowView(true);
}

// A new width moves the last visible frame even when nothing scrolls, so the frame window is told
// here as well.
void CXPLWaveformScrollingGUI::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXPlayListWaveformGUI::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  UpdateFrameWindowView(true);
}

// --- Zoom ---

void CXPLWaveformScrollingGUI::ResizeToPlayList() {
  CPlayList* playList = GetPlayList();
  // Uses the stored frames per pixel, so a new zoom must be stored before this method runs.
  // Without a PlayList or a zoom the width is 0; the height is kept in either case.
  const double width = playList != nullptr ? WidthOf(playList->GetTotalLength(), GetAudioFramesPerPix()) : 0.0;
  ResizeImageToD(CXImageSize{width, ImageSizeD().height}, true);
  UpdateAllMarkersPosition(1);
  UpdateTrackWaveformGUIList();
  UpdateFrameWindowView(true);
}

// Refuses values below 1; the 0 of an empty PlayList is stored by RefreshWaveformLength through
// StoreAudioFramesPerPix instead. A value equal to the current one returns before any layout or
// repaint.
SInt32 CXPLWaveformScrollingGUI::SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool inRedraw) {
  return CXReportFailures("CXPLWaveformScrollingGUI::SetAudioFramesPerPix", [&]() -> SInt32 {
    ThrowIfNil_(GetPlayList());
    if (inFramesPerPixel < 1) Throw_(kResultBadValue);
    if (inFramesPerPixel == GetAudioFramesPerPix()) return 0;
    // Calls CXWaveformGUI's version directly, passing over the one of CXPlayListWaveformGUI; the
    // layout for the new zoom is done by ResizeToPlayList below.
    ThrowIfOSStatus_(CXWaveformGUI::SetAudioFramesPerPix(inFramesPerPixel, inRedraw));
    ResizeToPlayList();
    Invalidate();
    return 0;
  });
}

// Runs the steps while region layouts are only noted, then makes one layout if any was asked for.
// A zoom followed by a scroll would otherwise lay out the regions several times. The value
// returned is that of the steps, not of the layout.
template <typename Steps>
SInt32 CXPLWaveformScrollingGUI::LaidOutOnce(Steps&& inSteps) {
  SInt32 result = 0;
  {
    // A count rather than a flag: a call inside another, as when DoHFullZoomOut's zoom runs within
    // held steps, leaves the layout to the outermost one. The inner block ends the hold before the
    // count is tested below.
    const Hold holding(mLayoutHeld, mLayoutHeld + 1);
    result = inSteps();
  }
  if (mLayoutHeld == 0 && mHeldLayout) {
    const bool zoomed = mHeldZoom;
    // Both notes are cleared before the layout runs, so a nested LaidOutOnce started by it does
    // not repeat the same work.
    mHeldLayout = false;
    mHeldZoom = false;
    // One noted list update is enough to choose the list update; positions alone are updated only
    // when nothing else was asked for.
    zoomed ? UpdateTrackWaveformGUIList() : UpdateAllTrackWaveformGUIPosition();
  }
  return result;
}

// While held, this also sets mHeldZoom, which a later request for positions does not clear, so the
// order of the requests does not matter.
SInt32 CXPLWaveformScrollingGUI::UpdateTrackWaveformGUIList() {
  if (mLayoutHeld != 0) {
    mHeldLayout = true;
    mHeldZoom = true;
    return 0;
  }
  return CXPlayListWaveformGUI::UpdateTrackWaveformGUIList();
}

SInt32 CXPLWaveformScrollingGUI::UpdateAllTrackWaveformGUIPosition() {
  if (mLayoutHeld != 0) {
    mHeldLayout = true;
    return 0;
  }
  return CXPlayListWaveformGUI::UpdateAllTrackWaveformGUIPosition();
}

// The image x to scroll to after a zoom; the new frames per pixel must be stored already and there
// must be a PlayList. With a free marker the given frame goes to the left edge. Otherwise the
// frame is ignored and the playback position is centred: at x 1000 in a view 600 wide the target
// is 700, at x 200 it is 0.
double CXPLWaveformScrollingGUI::ZoomTarget(UInt32 inFrame) {
  if (CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode() == 0 || mForceFreeMarker != 0) {
    return ImageXOf(inFrame, GetAudioFramesPerPix());
  }
  const double half = GetWidth() / 2;
  const double x = ImageXOf(GetPlayList()->GetPlaybackPosition(), GetAudioFramesPerPix());
  return x < half ? 0.0 : x - half;
}

SInt32 CXPLWaveformScrollingGUI::DoHZoomIn(UInt32 inFactor, UInt32 inFrame) {
  return LaidOutOnce([&] { return CXReportFailures("CXPLWaveformScrollingGUI::DoHZoomIn", [&]() -> SInt32 {
    if (inFactor == 0) Throw_(err_AssertFailed);
    ThrowIfNil_(GetPlayList());
    // The factor is limited before the cast, as a larger one would turn negative. The division
    // truncates and stops at 1: 256 by 2 gives 128, 3 by 2 gives 1, and 1 stays 1.
    const SInt32 fpp = std::max<SInt32>(1, GetAudioFramesPerPix() / SInt32(std::min<UInt32>(inFactor, 0x7FFFFFFF)));
    ThrowIfOSStatus_(SetAudioFramesPerPix(fpp, true));
    ScrollToImageX(ZoomTarget(inFrame), true);
    return 0;
  }); });
}

SInt32 CXPLWaveformScrollingGUI::DoHZoomOut(UInt32 inFactor) {
  return LaidOutOnce([&] { return CXReportFailures("CXPLWaveformScrollingGUI::DoHZoomOut", [&]() -> SInt32 {
    if (inFactor == 0) Throw_(err_AssertFailed);
    ThrowIfNil_(GetPlayList());
    if (GetWidth() >= ImageSizeD().width) return 0;  // the whole PlayList is in view
    // Taken before the zoom changes, since the origin is in pixels of the old zoom. Origin -500 at
    // 100 frames per pixel is frame 50000, which lies at x 250 once the zoom is 200. The clamp
    // keeps the cast within a UInt32.
    const UInt32 leftFrame = UInt32(std::clamp(-ImageOriginD().x * GetAudioFramesPerPix(), 0.0, 4294967295.0));
    // Multiplied as doubles, so a large factor reaches the cap instead of overflowing an SInt32.
    const double fpp = std::min(double(inFactor) * GetAudioFramesPerPix(), 2147483520.0);
    ThrowIfOSStatus_(SetAudioFramesPerPix(SInt32(fpp), true));
    ScrollToImageX(ZoomTarget(leftFrame), true);
    return 0;
  }); });
}

SInt32 CXPLWaveformScrollingGUI::DoZoomFromTo(UInt32 inFrom, UInt32 inTo) {
  return LaidOutOnce([&] { return CXPlayListWaveformGUI::DoZoomFromTo(inFrom, inTo); });
}

SInt32 CXPLWaveformScrollingGUI::DoZoomToNearestMarkers(UInt32 /*inFrame*/) { return 0; }

SInt32 CXPLWaveformScrollingGUI::DoHFullZoomOut() {
  CPlayList* playList = GetPlayList();
  // Nothing to fit is no failure here: the call returns 0 and leaves the zoom alone.
  if (playList == nullptr || playList->GetTotalLength() == 0) return 0;
  return DoZoomFromTo(0, playList->GetTotalLength());
}

SInt32 CXPLWaveformScrollingGUI::DoHFullZoomIn(UInt32 inFrame) {
  const SInt32 fpp = GetAudioFramesPerPix();
  // Dividing the frames per pixel by themselves gives 1. The minimum of 1 matters when there is no
  // zoom yet, as DoHZoomIn fails for a factor of 0.
  return DoHZoomIn(UInt32(std::max<SInt32>(1, fpp)), inFrame);
}

SInt32 CXPLWaveformScrollingGUI::DoZoomToPlayback() {
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? DoHFullZoomIn(playList->GetPlaybackPosition()) : 0;
}

SInt32 CXPLWaveformScrollingGUI::DoZoomToSelectedRegions() {
  return CXReportFailures("CXPLWaveformScrollingGUI::DoZoomToSelectedRegions", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    UInt32 from = 0;
    // The end used when no region is selected; the whole PlayList is then shown.
    UInt32 to = playList->GetNumOfFrames();
    bool any = false;
    for (UInt32 order = 1; order <= playList->GetTracksCount(); ++order) {
      CPlayListTrack* track = playList->GetTrackByPlayOrder(order);
      if (track == nullptr || !track->IsItemSelected()) continue;
      // The start comes from the first selected region in play order and the end from the last, so
      // unselected ones between them are shown too: with 2 and 4 selected, the zoom runs from the
      // start of 2 to the end of 4.
      if (!any) from = playList->GetTrackStart(SInt32(order));
      to = playList->GetTrackEnd(SInt32(order));
      any = true;
    }
    if (!any) from = 0;
    if (to <= from) return 0;  // nothing to show
    ThrowIfOSStatus_(DoZoomFromTo(from, to));
    return 0;
  });
}

SInt32 CXPLWaveformScrollingGUI::RefreshWaveformLength(UInt8 inRedraw) {
  return CXReportFailures("CXPLWaveformScrollingGUI::RefreshWaveformLength", [&]() -> SInt32 {
    CPlayList* playList = GetPlayList();
    ThrowIfNil_(playList);
    const UInt32 total = playList->GetTotalLength();
    if (total == 0) {
      // Storing 0 marks the view as having no zoom, so the first refresh after regions arrive fits
      // the whole PlayList.
      StoreAudioFramesPerPix(0);
      ResizeToPlayList();
    } else if (GetAudioFramesPerPix() == 0) {
      // A view without width cannot be fitted; the zoom stays 0 and a later refresh tries again.
      if (GetWidth() >= 1) {
        ThrowIfOSStatus_(DoZoomFromTo(0, total));
        ScrollToImageX(0, true);
      }
    } else {
      // An existing zoom is kept when the PlayList's length changes; only the image width follows.
      ResizeToPlayList();
    }
    if (inRedraw != 0) Invalidate();
    return 0;
  });
}

// --- Following playback ---

SInt32 CXPLWaveformScrollingGUI::UpdatePlaybackPosition(UInt32 inFrame) {
  // The last position is read before it is replaced, because comparing the two gives the direction
  // of movement. An unchanged position counts as moving left.
  const UInt32 previous = mShownPosition;
  mShownPosition = inFrame;
  const UInt16 mode = CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode();
  // The view stays put during a scroll or a drag, in mode 0 and while the marker is free.
  const bool held = mScrolling != 0 || mode == 0 || mForceFreeMarker != 0 || mDragInProgress != 0;
  if (!held && GetAudioFramesPerPix() > 0) {
    const double width = GetWidth();
    const double x = ImageXOf(inFrame, GetAudioFramesPerPix());
    // The marker's x in the view: image x 1000 with origin -600 is 400.
    const double xf = x + ImageOriginD().x;
    const bool movingRight = ImageXOf(previous, GetAudioFramesPerPix()) < x;
    const bool inside = xf >= 0 && xf <= width;
    bool scroll = false;
    double target = 0;
    if (mode == 1) {
      // Mode 1 centres the marker, but lets it travel to the middle first. Moving right in a view
      // 600 wide, a marker at 200 does not scroll; one at 400, with image x 1000, scrolls to 700.
      scroll = !inside || (movingRight ? xf > width / 2 : xf < width / 2);
      target = x - width / 2;
    } else if (mode == 2) {
      // Mode 2 turns pages. With width 600 and a margin of 60, a marker moving right past 540 is
      // put 60 pixels from the left edge; one moving left below 60 is put at 540.
      const double margin = width * mPageMargin;
      if (movingRight && (!inside || xf > width - margin)) {
        scroll = true;
        target = x - margin;
      } else if (!movingRight && (!inside || xf < margin)) {
        scroll = true;
        target = x - width + margin;
      }
    }
    // Near the start the target can be negative, and the scroll then stops at the image's left
    // edge.
    if (scroll) ScrollToImageX(std::max(0.0, target), true);
  }
  if (mForceFreeMarker == 2) mForceFreeMarker = 0;
  return CXPlayListWaveformGUI::UpdatePlaybackPosition(inFrame);
}

// --- Commands, notifications, wheel ---

SInt16 CXPLWaveformScrollingGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // Messages handled here do not reach the base class. The parameter's type follows from the
  // message and is not checked: a CAudioSelection for a zoom to a range, a UInt32 frame for a
  // scroll.
  switch (inMessage) {
    case kPLZoomCmd_HZoomIn: CXWaveformGUI::DoHZoomIn(2); return 0;
    case kPLZoomCmd_HZoomOut: DoHZoomOut(2); return 0;
    case kPLZoomCmd_HFullZoomIn: DoHFullZoomIn(0); return 0;
    case kPLZoomCmd_HFullZoomOut: DoHFullZoomOut(); return 0;
    case kPLZoomCmd_ZoomFromTo:
      if (inParam != nullptr) {
        const auto* selection = static_cast<const CAudioSelection*>(inParam);
        DoZoomFromTo(selection->GetStart(), selection->GetEnd());
      }
      return 0;
    case kPLZoomCmd_VZoomIn: DoVZoomIn(2); return 0;
    case kPLZoomCmd_VZoomOut: DoVZoomOut(2); return 0;
    case kPLZoomCmd_VFullZoomOut: DoVFullZoomOut(); return 0;
    case kPLZoomCmd_HVFullZoomOut: DoHVFullZoomOut(); return 0;
    case kPLZoomCmd_ScrollToFrame:
      if (inParam != nullptr) ScrollToByAudioFrame(float(*static_cast<const UInt32*>(inParam)), true);
      return 0;
    default: return CXPlayListWaveformGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXPLWaveformScrollingGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  for (const auto& pair : kButtonCommands) {
    if (pair[0] == inMessage) {
      // The button does not zoom by itself: the request goes out as a command. Without a PlayList
      // the message is used up with no effect.
      if (GetPlayList() != nullptr) SendCommand(pair[1], nullptr);
      return 0;
    }
  }
  // The zooms to the selected regions and to playback are done by the view directly, with no
  // command sent.
  if (inMessage == kPLZoomMsg_ZoomToSelectedRegions) {
    DoZoomToSelectedRegions();
    return 0;
  }
  if (inMessage == kPLZoomMsg_ZoomToPlayback) {
    DoZoomToPlayback();
    return 0;
  }
  return CXPlayListWaveformGUI::ListenToMessageFromController(inMessage, ioParam);
}

SInt32 CXPLWaveformScrollingGUI::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent& inEvent) {
  UInt16 axis = 0;
  SInt32 delta = 0;
  UInt32 modifiers = 0;
  OSStatus err = inEvent.GetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis);
  if (err == noErr) err = inEvent.GetParameter(kEventParamMouseWheelDelta, typeSInt32, &delta);
  // A failure here is not checked: without the parameter the modifiers stay 0, which means no key
  // is down.
  if (err == noErr) inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  if (err != noErr) {
    DoErrorDebug("CXPLWaveformScrollingGUI::HandleMouseWheelMoved()", err);
    return eventNotHandledErr;
  }
  if (axis == kEventMouseWheelAxisX) {
    // One wheel step scrolls ten pixels.
    ScrollBy(CGPoint{CGFloat(double(delta) * 10.0), 0}, true);
  } else if (axis == kEventMouseWheelAxisY && delta != 0 && GetPlayList() != nullptr) {
    // The marker is free while the command is sent, so a zoom made during that time does not
    // centre the playback position. The earlier value comes back at the end of this block.
    const Hold free(mForceFreeMarker, 1);
    SInt32 command = 0;
    if ((modifiers & kCommandKey) != 0) {
      command = delta < 0 ? kPLZoomCmd_VZoomIn : kPLZoomCmd_VZoomOut;
    } else {
      command = delta > 0 ? kPLZoomCmd_HZoomIn : kPLZoomCmd_HZoomOut;
    }
    SendCommandAsSender(command, nullptr);
  }
  // Returned after a scroll or zoom as well, so the Carbon event goes on to the next handler.
  return eventNotHandledErr;
}
