/*
 * Turns zoom, scroll and playback events into two numbers, the frames per pixel and the image x at
 * the left edge, and brings everything drawn from them back into line. Zoom requests end in
 * ApplyFramesPerPix, which rebuilds the image width, selection, markers and frame window, and the
 * zoom then scrolls in units of the new scale. Scrolls pass through Scrolling, which marks the
 * view busy so that playback following cannot scroll it again meanwhile. The flag mShowsWholeFile
 * outlives the call that set it: later changes of width or length fit the file again until
 * SetAudioFramesPerPix stores a different scale.
 */
#include "Editor/Views/CXAudioSampleScrollingGUI.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Editor/Document/CSelectionCopy.h"
#include "Editor/Views/CXAudioSampleFrameWindowView.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"

UInt16 gXDefaultPlaybackMarkerMode = CXAudioSampleScrollingGUI::kPagedMarker;

namespace {

constexpr SInt64 kMaxFramesPerPix = CXAudioSampleWaveformGUI::kMostFramesPerPix;

// The frames-per-pixel rule of the scrolling view for a value of at least 1.
SInt32 NormalisedFramesPerPix(SInt64 inValue) {
  // Rounding only ever goes up below the cap, so a range that fitted the view at the asked value
  // still fits: 5 gives 6, 129 gives 256, 300 gives 384. The 64-bit argument keeps the added 127
  // from overflowing.
  if (inValue <= 1) return 1;
  if (inValue <= 128) return SInt32(inValue % 2 != 0 ? inValue + 1 : inValue);
  const SInt64 rounded = (inValue + 127) / 128 * 128;
  return SInt32(std::min(rounded, kMaxFramesPerPix));
}

// Traces the failure and hands the code back, so that a caller can report and return in one
// statement.
SInt32 Failed(const char* inOperation, SInt32 inCode) {
  DoErrorDebug(inOperation, inCode);
  return inCode;
}


}  // namespace

CXAudioSampleScrollingGUI::CXAudioSampleScrollingGUI(HIViewRef inView)
    : CXAudioSampleWaveformGUI(inView), mPlaybackMarkerMode(gXDefaultPlaybackMarkerMode) {
  ActivateInterface('mouW');
}

CXAudioSampleScrollingGUI::~CXAudioSampleScrollingGUI() = default;

CFStringRef CXAudioSampleScrollingGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioSampleScrollingGUI");
  return sID;
}

OSStatus CXAudioSampleScrollingGUI::RegisterClass() { return RegisterViewClass<CXAudioSampleScrollingGUI>(GetClassID()); }

SInt32 CXAudioSampleScrollingGUI::Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const CGRect* inFrame,
                                         HIViewRef inParent, CXAudioSampleScrollingGUI** outObject,
                                         HIViewRef inPlaceholder) {
  if (inFrame == nullptr) return Failed(" ERROR into CXAudioSampleScrollingGUI::Create()", err_NilPointer);
  return CXViewCreator<CXAudioSampleScrollingGUI, CXAudioSampleWaveformGUIPrms>::Create(
      outView, GetClassID(), inPrms, *inFrame, inParent, outObject, inPlaceholder);
}

// ---------------------------------------------------------------------------------------------------
// Modes

void CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode(UInt16 inMode) {
  if (inMode > kPagedMarker) {
    DoErrorDebug("Warning: unknown playback marker mode in CXAudioSampleScrollingGUI::SetDefaultPlaybackMarkerMode()",
                 kResultRefused);
    return;
  }
  gXDefaultPlaybackMarkerMode = inMode;
}

UInt16 CXAudioSampleScrollingGUI::GetDefaultPlaybackMarkerMode() { return gXDefaultPlaybackMarkerMode; }

SInt32 CXAudioSampleScrollingGUI::SetPlaybackMarkerMode(UInt32 inMode) {
  if (inMode > kPagedMarker)
    return Failed("Warning: unknown playback marker mode in CXAudioSampleScrollingGUI::SetPlaybackMarkerMode()",
                  kResultBadValue);
  mPlaybackMarkerMode = inMode;
  return 0;
}

UInt32 CXAudioSampleScrollingGUI::GetPlaybackMarkerMode() { return mPlaybackMarkerMode; }

// Any value but 0 stops the following. Calls are not counted, the last value wins, so a caller
// that sets the flag for a while has to put it back itself.
SInt32 CXAudioSampleScrollingGUI::SetForceFreeMarker(UInt32 inFlag) {
  mForceFreeMarker = inFlag;
  return 0;
}

UInt32 CXAudioSampleScrollingGUI::GetForceFreeMarker() { return mForceFreeMarker; }

SInt32 CXAudioSampleScrollingGUI::SetZoomPosMode(UInt32 inMode) {
  if (inMode > 2) return Failed("Warning: unknown zoom position mode in CXAudioSampleScrollingGUI::SetZoomPosMode()",
                                kResultBadValue);
  mZoomPosMode = inMode;
  return 0;
}

UInt32 CXAudioSampleScrollingGUI::GetZoomPosMode() { return mZoomPosMode; }

UInt32 CXAudioSampleScrollingGUI::GetMouseMode() { return mMouseMode; }

// The mode number is checked before the player, so a bad mode is refused even in a view without
// one. Going back to normal mode leaves the scale at whatever it is.
SInt32 CXAudioSampleScrollingGUI::DoSetMouseMode(UInt32 inMode) {
  if (inMode != kNormalMouseMode && inMode != kDrawMouseMode) return kResultBadValue;
  if (GetAudioSample() == nullptr) return 0;
  if (inMode == kDrawMouseMode) {
    DoZoomToPlayback();
    mMouseMode = kDrawMouseMode;
    BroadcastMessage(kMsgDrawMouseMode, nullptr);
  } else {
    mMouseMode = kNormalMouseMode;
    BroadcastMessage(kMsgNormalMouseMode, nullptr);
  }
  return 0;
}

void CXAudioSampleScrollingGUI::SetFrameWindowView(CXAudioSampleFrameWindowView* inView) {
  mFrameWindowView = inView;
  if (mFrameWindowView == nullptr) return;
  mFrameWindowView->SetScrollingGUI(this);
  CAudioSample* sample = GetAudioSample();
  // The range is in sample frames; without a player it is empty, 0 to 0.
  mFrameWindowView->ChangeFrameWindow(0, sample != nullptr ? float(sample->GetNumOfFrames()) : 0.0f, false);
}

// Image columns are converted to sample frames: at 256 frames per pixel, scrolled to column 100 in
// a view 800 wide, the range is 25600 to 230400. The right end can lie past the end of the file
// when the image is narrower than the view.
void CXAudioSampleScrollingGUI::UpdateFrameWindowView(bool inRedraw) {
  if (mFrameWindowView == nullptr) return;
  const double fpp = GetAudioFramesPerPix();
  const double left = ScrollX();
  mFrameWindowView->ChangeFrameWindow(float(left * fpp), float((left + ViewSize().width) * fpp), inRedraw);
}

// ---------------------------------------------------------------------------------------------------
// Commands and messages

void CXAudioSampleScrollingGUI::SendViewCommand(SInt32 inCommand) {
  if (CAudioSample* sample = GetAudioSample()) sample->DoCommand(GetGUIID(), inCommand, nullptr, true, true);
}

// Zooms to the selection, the loop and the edit position act on this view alone, as does 1118. The
// others go out as view commands and come back through ListenFromManager, so other views of the
// file see them too. The zoom cases answer 0 whatever the zoom itself returned.
SInt16 CXAudioSampleScrollingGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kMsgZoomIn: SendViewCommand(kCmdHZoomIn); return 0;
    case kMsgZoomOut: SendViewCommand(kCmdHZoomOut); return 0;
    case kMsgZoomToSelection:
    case kMsgZoomToSelection2: DoZoomToSelection(); return 0;
    case kMsgVZoomIn: SendViewCommand(kCmdVZoomIn); return 0;
    case kMsgVZoomOut: SendViewCommand(kCmdVZoomOut); return 0;
    case kMsgZoomToPlaybackCmd: SendViewCommand(kCmdZoomToPlayback); return 0;
    case kMsgFullZoomOut: SendViewCommand(kCmdHFullZoomOut); return 0;
    case kMsgVFullZoomOut: SendViewCommand(kCmdVFullZoomOut); return 0;
    case kMsgHVFullZoomOut: SendViewCommand(kCmdHVFullZoomOut); return 0;
    case kMsgZoomToLoop: DoZoomToLoop(); return 0;
    case kMsgZoomToPlayback: DoZoomToPlayback(); return 0;
    case kMsgZoomToEdit: DoZoomToEdit(); return 0;
    case kMsgNormalMouseMode: return SInt16(DoSetMouseMode(kNormalMouseMode));
    case kMsgDrawMouseMode: return SInt16(DoSetMouseMode(kDrawMouseMode));
    default: return CTimePollReceiver::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXAudioSampleScrollingGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  switch (inMessage) {
    case kCmdHZoomIn: return SInt16(CXWaveformGUI::DoHZoomIn(2));
    case kCmdHZoomOut: return SInt16(DoHZoomOut(2));
    case kCmdZoomToPlayback: return SInt16(DoZoomToPlayback());
    case kCmdHFullZoomOut: return SInt16(DoHFullZoomOut());
    case kCmdZoomToSelection: {
      if (inParam == nullptr) return 0;
      const auto* selection = static_cast<const CAudioSelection*>(inParam);
      return SInt16(DoZoomFromTo(selection->GetStart(), selection->GetEnd()));
    }
    case kCmdVZoomIn: return SInt16(DoVZoomIn(2));
    case kCmdVZoomOut: return SInt16(DoVZoomOut(2));
    case kCmdVFullZoomOut: return SInt16(DoVFullZoomOut());
    case kCmdHVFullZoomOut: return SInt16(DoHVFullZoomOut());
    case kCmdScrollToFrame:
      if (inParam != nullptr) ScrollToByAudioFrame(float(*static_cast<const UInt32*>(inParam)), true);
      return 0;
    default: return CXAudioSampleWaveformGUI::ListenFromManager(inMessage, inParam);
  }
}

SInt16 CXAudioSampleScrollingGUI::SetManagerSelf() {
  if (SInt16 err = CXAudioSampleWaveformGUI::SetManagerSelf(); err != 0) return err;
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return SInt16(err_NilPointer);
  StoreAudioFramesPerPix(0);  // so that the fit below is taken whatever the binding chose
  // While the view has no width yet, no fit can be made and the scale stays 0. ShowWholeFile has
  // set its flag by then, so BoundsChangedSelf or RefreshWaveformLength makes the first fit later.
  return SInt16(ShowWholeFile());
}

// ---------------------------------------------------------------------------------------------------
// Zoom

void CXAudioSampleScrollingGUI::ResizeImageToFrames(bool inRedraw) {
  CAudioSample* sample = GetAudioSample();
  const SInt32 fpp = GetAudioFramesPerPix();
  const UInt64 frames = sample != nullptr ? sample->GetNumOfFrames() : 0;
  // Rounded up so that a last, partly filled column is kept: 1000 frames at 256 per pixel need 4
  // columns. A scale of 0 gives width 0 rather than a division by zero.
  const double width = fpp > 0 ? double((frames + UInt64(fpp) - 1) / UInt64(fpp)) : 0.0;
  ResizeImageToD(CXImageSize{width, ImageSizeD().height}, inRedraw);
}

void CXAudioSampleScrollingGUI::RecomputeSelectionCache() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return;
  CSelectionCopy selection(sample->GetAudioSelection());
  // A failed copy throws here, unlike in RefreshWaveformLength, which skips it. The one caller,
  // ApplyFramesPerPix, runs this inside CXReportFailures.
  ThrowIfNil_(selection.get());
  UpdateAudioSelection(selection.get());
}

// The redraw argument is ignored, as ApplyFramesPerPix always redraws. The comparison uses the
// normalised value, so asking for 5 while the scale is 6 does nothing and does not end the
// whole-file state either.
SInt32 CXAudioSampleScrollingGUI::SetAudioFramesPerPix(SInt32 inFramesPerPixel, bool) {
  static const char* const kName = "CXAudioSampleScrollingGUI::SetAudioFramesPerPix()";
  if (GetAudioSample() == nullptr) return Failed(kName, err_NilPointer);
  if (inFramesPerPixel < 1) return Failed(kName, kResultBadValue);
  const SInt32 fpp = NormalisedFramesPerPix(inFramesPerPixel);
  if (fpp == GetAudioFramesPerPix()) return 0;
  mShowsWholeFile = false;
  return ApplyFramesPerPix(fpp);
}

// Takes the value without rounding, which ShowWholeFile relies on: 4500 frames across 900 pixels
// need exactly 5, and the 6 of the normal rule would fill only 750 of them.
SInt32 CXAudioSampleScrollingGUI::ApplyFramesPerPix(SInt32 inFramesPerPixel) {
  return CXReportFailures("CXAudioSampleScrollingGUI::SetAudioFramesPerPix()", [&]() -> SInt32 {
    // The scale has to be stored first, since the image width, the selection, the markers and the
    // frame window range are all worked out from it.
    StoreAudioFramesPerPix(inFramesPerPixel);
    ResizeImageToFrames(true);
    RecomputeSelectionCache();
    UpdateAllMarkersPosition(1);
    UpdateFrameWindowView(true);
    if (GetTimeRuler() != nullptr) GetTimeRuler()->Invalidate();
    Invalidate();
    return 0;
  });
}

// The wheel handler raises the force-free flag around its command, so a wheel zoom keeps its frame
// even in centred or paged mode.
bool CXAudioSampleScrollingGUI::FollowsOnZoom() const {
  return gXDefaultPlaybackMarkerMode != kFreeMarker && mForceFreeMarker == 0;
}

void CXAudioSampleScrollingGUI::CentrePlaybackPosition() {
  CAudioSample* sample = GetAudioSample();
  const SInt32 fpp = GetAudioFramesPerPix();
  if (sample == nullptr || fpp <= 0) return;
  // With the position at frame 256000, 256 frames per pixel and a view 800 wide, x is 1000 and the
  // view scrolls to 600. A position in the first half view cannot be centred and gives 0.
  const double x = std::trunc(double(sample->GetSamplePosition()) / fpp);
  const double half = ViewSize().width / 2.0;
  ScrollToImageX(x < half ? 0.0 : x - half, true);
}

SInt32 CXAudioSampleScrollingGUI::FramesPerPixToFitView() {
  CAudioSample* sample = GetAudioSample();
  const double width = ViewSize().width;
  return sample != nullptr && width >= 1 ? FramesPerPixToFit(sample->GetNumOfFrames(), UInt64(width)) : 0;
}

SInt32 CXAudioSampleScrollingGUI::ShowWholeFile() {
  if (GetAudioSample() == nullptr) return 0;
  // Kept while no other zoom is asked for: the length and the width the view takes later are fitted too.
  mShowsWholeFile = true;
  const SInt32 fpp = FramesPerPixToFitView();
  // A fit of 0 has two causes. Without frames, the scale and the image width are cleared; without
  // a view width, everything is left as it is and the flag set above lets a later resize do the
  // fit.
  if (fpp == 0) {
    if (GetAudioSample()->GetNumOfFrames() == 0) {
      StoreAudioFramesPerPix(0);
      ResizeImageToFrames(true);
    }
    return 0;
  }
  // An unchanged scale needs no rebuilding, but the view may still be scrolled away from the
  // start, so the scroll below runs in both cases.
  if (fpp != GetAudioFramesPerPix()) {
    if (SInt32 err = ApplyFramesPerPix(fpp); err != 0) return err;
  }
  ScrollToImageX(0, true);
  return 0;
}

// Without following, inFrame ends up at the left edge of the view as far as the scroll range
// allows; with following, it is not used and the playback position is centred instead.
SInt32 CXAudioSampleScrollingGUI::DoHZoomIn(UInt32 inFactor, UInt32 inFrame) {
  static const char* const kName = "CXAudioSampleScrollingGUI::DoHZoomIn()";
  if (inFactor == 0) return Failed(kName, err_AssertFailed);
  if (GetAudioSample() == nullptr) return Failed(kName, err_NilPointer);
  // An empty file has scale 0, which is treated as 1 here. The quotient is rounded by the normal
  // rule afterwards, so zooming in by 2 from 384 gives 192 and then 256. At scale 1 the quotient
  // is held at 1 and only the scroll takes place.
  const UInt32 current = UInt32(std::max<SInt32>(GetAudioFramesPerPix(), 1));
  if (SInt32 err = SetAudioFramesPerPix(SInt32(std::max<UInt32>(current / inFactor, 1)), true); err != 0) return err;
  if (FollowsOnZoom()) {
    CentrePlaybackPosition();
  } else {
    ScrollToImageX(std::trunc(double(inFrame) / GetAudioFramesPerPix()), true);
  }
  return 0;
}

SInt32 CXAudioSampleScrollingGUI::DoHZoomOut(UInt32 inFactor) {
  static const char* const kName = "CXAudioSampleScrollingGUI::DoHZoomOut()";
  if (inFactor == 0) return Failed(kName, err_AssertFailed);
  if (GetAudioSample() == nullptr) return Failed(kName, err_NilPointer);
  // Drawing works only at 1 frame per pixel, so zooming out ends draw mode, even if the image
  // turns out to fit already and the scale stays.
  if (mMouseMode == kDrawMouseMode) DoSetMouseMode(kNormalMouseMode);
  if (ImageSizeD().width <= double(ViewSize().width)) return 0;
  // The frame at the left edge is taken before the scale changes, because the scroll position
  // means something else afterwards: column 100 at 384 is frame 38400, which is column 50 at 768.
  const double frame = ScrollX() * GetAudioFramesPerPix();
  // Multiplied in 64 bits and capped before narrowing, so that a large factor cannot overflow.
  const SInt64 zoomed = std::min<SInt64>(SInt64(inFactor) * GetAudioFramesPerPix(), kMaxFramesPerPix);
  // The step that would let the whole file fit lands on the zoom that fills the view with it.
  const SInt32 fit = FramesPerPixToFitView();
  // With 1,000,000 frames in 800 pixels the fit is 1280. Zooming out from 384 gives 768, an
  // ordinary step; the next would give 1536, so the whole file is shown at 1280 instead.
  if (fit > 0 && NormalisedFramesPerPix(zoomed) >= fit) return ShowWholeFile();
  if (SInt32 err = SetAudioFramesPerPix(SInt32(zoomed), true); err != 0) return err;
  if (FollowsOnZoom()) {
    CentrePlaybackPosition();
  } else {
    ScrollToImageX(std::trunc(frame / GetAudioFramesPerPix()), true);
  }
  return 0;
}

// An empty or reversed range is refused before anything changes, draw mode included. A view
// without width accepts the call and does nothing more than leave draw mode.
SInt32 CXAudioSampleScrollingGUI::DoZoomFromTo(UInt32 inFrom, UInt32 inTo) {
  if (inTo <= inFrom) return Failed("CXAudioSampleScrollingGUI::DoZoomFromTo()", err_AssertFailed);
  if (mMouseMode == kDrawMouseMode) DoSetMouseMode(kNormalMouseMode);
  const SInt64 width = SInt64(ViewSize().width);
  if (width <= 0) return 0;
  // The whole file fills the view at whatever whole frames a pixel that takes.
  if (CAudioSample* sample = GetAudioSample(); sample != nullptr && inFrom == 0 && inTo >= sample->GetNumOfFrames())
    return ShowWholeFile();
  const SInt64 range = SInt64(inTo) - SInt64(inFrom);
  // Rounded up so that the range is not wider than the view, unless the cap cuts the value down.
  const SInt64 wanted = std::min((range + width - 1) / width, kMaxFramesPerPix);
  // If the scale cannot be set, the view goes to the start and the call still returns 0;
  // SetAudioFramesPerPix has traced the failure.
  if (SetAudioFramesPerPix(SInt32(wanted), true) != 0) {
    ScrollToImageX(0, true);
    return 0;
  }
  const double fpp = GetAudioFramesPerPix();
  // Centres the range in the space that rounding leaves over. Frames 100000 to 300000 in 800
  // pixels want 250, which becomes 256; the range then takes 781 columns, the margin is 9, the
  // start is column 390 and the view scrolls to 381.
  const double margin = std::trunc((double(width) - std::trunc(double(range) / fpp)) / 2.0);
  const double from = std::trunc(double(inFrom) / fpp);
  ScrollToImageX(from < margin ? 0.0 : from - margin, true);
  return 0;
}

SInt32 CXAudioSampleScrollingGUI::DoHFullZoomOut() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return 0;
  const UInt32 frames = sample->GetNumOfFrames();
  // An empty file is caught here because DoZoomFromTo would refuse the range 0 to 0 as a failure.
  return frames > 0 ? DoZoomFromTo(0, frames) : 0;
}

SInt32 CXAudioSampleScrollingGUI::DoHFullZoomIn(UInt32 inFrame) {
  if (GetAudioSample() == nullptr) return 0;
  // Dividing the scale by itself gives 1 frame per pixel from any starting zoom.
  return DoHZoomIn(UInt32(std::max<SInt32>(GetAudioFramesPerPix(), 1)), inFrame);
}

SInt32 CXAudioSampleScrollingGUI::DoZoomToPlayback() {
  CAudioSample* sample = GetAudioSample();
  return sample != nullptr ? DoHFullZoomIn(sample->GetSamplePosition()) : 0;
}

SInt32 CXAudioSampleScrollingGUI::DoZoomToEdit() {
  CAudioSample* sample = GetAudioSample();
  return sample != nullptr ? DoHFullZoomIn(sample->GetEditPosition()) : 0;
}

// A side without a marker falls back to the start or the end of the file, so a file with no
// markers is shown whole.
SInt32 CXAudioSampleScrollingGUI::DoZoomToNearestMarkers(UInt32 inFrame) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return 0;
  const CAudioMarker* previous = sample->GetPreviousMarker(inFrame);
  const CAudioMarker* next = sample->GetNextMarker(inFrame);
  return DoZoomFromTo(previous != nullptr ? previous->GetPosition() : 0,
                      next != nullptr ? next->GetPosition() : sample->GetNumOfFrames());
}

SInt32 CXAudioSampleScrollingGUI::DoZoomToSelection() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return err_NilPointer;
  if (!sample->IsThereAudioSelection()) return 0;
  // The copy is a local that lives until the zoom has returned, so both ends come from the same
  // selection.
  CSelectionCopy selection(sample->GetAudioSelection());
  if (selection.get() == nullptr) return err_NilPointer;
  return DoZoomFromTo(selection.get()->GetStart(), selection.get()->GetEnd());
}

// Loop points that are equal or reversed are refused by DoZoomFromTo with an error code, unlike a
// loop that is off.
SInt32 CXAudioSampleScrollingGUI::DoZoomToLoop() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr || !sample->IsAudioLoopOn()) return 0;
  return DoZoomFromTo(sample->GetAudioLoopStart(), sample->GetAudioLoopEnd());
}

SInt32 CXAudioSampleScrollingGUI::DoSingleClickToDrawWaveform(TCarbonEvent&, ControlPartCode* outPart) {
  // Reports that no control part was hit; the caller may pass null if it does not want the part.
  if (outPart != nullptr) *outPart = kControlNoPart;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Scrolling, length and layout

template <class Scroll>
Boolean CXAudioSampleScrollingGUI::Scrolling(Scroll&& inScroll) {
  // The old value is put back rather than 0, so a scroll made inside another one does not clear
  // the busy mark of the outer one. UpdatePlaybackPosition reads the mark and does not scroll
  // while it is set. The frame window is told only when the view really moved.
  const UInt32 busy = mBusy;
  mBusy = 1;
  const Boolean moved = inScroll();
  if (moved) UpdateFrameWindowView(true);
  mBusy = busy;
  return moved;
}

Boolean CXAudioSampleScrollingGUI::ScrollBy(const CGPoint& inDelta, bool inRedraw) {
  return Scrolling([&] { return CXAudioSampleWaveformGUI::ScrollBy(inDelta, inRedraw); });
}

Boolean CXAudioSampleScrollingGUI::ScrollTo(const CGPoint& inPosition, bool inRedraw) {
  return Scrolling([&] { return CXAudioSampleWaveformGUI::ScrollTo(inPosition, inRedraw); });
}

// Only the left end is limited here; a position beyond the right end is passed to the base as it
// is.
Boolean CXAudioSampleScrollingGUI::ScrollToImageX(double inImageX, bool inRedraw) {
  return Scrolling([&] { return CXAudioSampleWaveformGUI::ScrollToImageX(std::max(0.0, inImageX), inRedraw); });
}

void CXAudioSampleScrollingGUI::ResizeImageBy(CGSize& inDelta, bool inRedraw) {
  CXAudioSampleWaveformGUI::ResizeImageBy(inDelta, inRedraw);
  UpdateFrameWindowView(true);
}

void CXAudioSampleScrollingGUI::BoundsChangedSelf(UInt32 inAttributes, const CGRect& inPrevious, const CGRect& inCurrent) {
  CXAudioSampleWaveformGUI::BoundsChangedSelf(inAttributes, inPrevious, inCurrent);
  // A view showing the whole file goes on showing it across its new width.
  if (mShowsWholeFile && inCurrent.size.width != inPrevious.size.width) ShowWholeFile();
  // Needed even when no fit was made, as the right end of the visible range depends on the width
  // of the view. A change of height alone does not fit the file again.
  UpdateFrameWindowView(true);
}

SInt16 CXAudioSampleScrollingGUI::RefreshWaveformLength(UInt8 inUpdateSelection, UInt8 inUpdateMarkers, UInt8 inRedraw) {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return SInt16(err_NilPointer);
  const UInt32 frames = sample->GetNumOfFrames();
  // The first frames, and a new length of a file shown whole, are shown whole.
  if ((GetAudioFramesPerPix() == 0 || mShowsWholeFile) && frames > 0 && FramesPerPixToFitView() > 0) {
    const SInt32 fit = FramesPerPixToFitView();
    mShowsWholeFile = true;
    // Stored directly and not through ApplyFramesPerPix, since the steps below do the resizing and
    // updating once for both the new scale and the new length.
    if (fit != GetAudioFramesPerPix()) StoreAudioFramesPerPix(fit);
    // A new scale moves the selection and the markers, so the caller's wish to skip them no longer
    // holds.
    inUpdateSelection = inUpdateMarkers = inRedraw = 1;
    ScrollToImageX(0, false);
  }
  // Scale 0 marks the file as empty, which makes the first frames to arrive later take the
  // whole-file branch above.
  if (frames == 0) StoreAudioFramesPerPix(0);
  ResizeImageToFrames(false);
  if (GetTimeRuler() != nullptr) GetTimeRuler()->Invalidate();
  // Positions cannot be computed at scale 0, so an empty file skips the selection.
  if (inUpdateSelection != 0 && GetAudioFramesPerPix() > 0) {
    CSelectionCopy selection(sample->GetAudioSelection());
    if (selection.get() != nullptr) UpdateAudioSelection(selection.get());
  }
  if (inUpdateMarkers != 0) UpdateAllMarkersPosition(1);
  UpdateFrameWindowView(true);
  if (inRedraw != 0) Invalidate();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Following the playback position

SInt16 CXAudioSampleScrollingGUI::UpdatePlaybackPosition(UInt32 inFrame) {
  CXMarkerPane* pane = GetPlaybackPane();
  if (pane == nullptr) return 0;
  const SInt32 fpp = GetAudioFramesPerPix();
  const UInt16 mode = gXDefaultPlaybackMarkerMode;
  if (mBusy == 0 && mode != kFreeMarker && mForceFreeMarker == 0 && IsTracking() == 0 && fpp > 0) {
    const double x = std::trunc(double(inFrame) / fpp);
    const double v = x - ScrollX();
    const double w = ViewSize().width;
    const double p = FrameToImageXD(pane->GetXPosition());  // where the line stands now
    const bool forward = x > p, backward = x < p;
    const bool outside = v < 0 || v > w;
    // The value -1 means no scroll; targets left of the image are raised to 0 further down.
    double target = -1;
    if (mode == kCentredMarker) {
      // The line runs freely until it reaches the middle and is then held there: in a view 1000
      // wide scrolled to 0, column 300 moving forward changes nothing, while column 501 scrolls to
      // 1.
      if (outside || (forward && v > w / 2) || (backward && v < w / 2)) target = x - w / 2;
    } else {
      // 1 % of the width, as exact as the fraction is stored (10 px of 1000, not a hair more).
      const double margin = float(w * GetPageMarginFraction());
      // Turns the page so that the line reappears just inside the opposite edge. With a width of
      // 1000 and a margin of 10, a line reaching column 995 scrolls the view to 985 and stands 10
      // pixels from the left.
      if (forward && (outside || w - v < margin)) target = x - margin;
      // The mirror case: scrolled to 2000 and moving back to column 2005, the view goes to 1015
      // and the line stands 990 pixels from the left.
      if (backward && (outside || v < margin)) target = x - (w - margin);
    }
    if (target != -1) ScrollToImageX(std::max(0.0, target), true);
  }
  // Runs whether or not the view scrolled, so the base gets the new position in free mode and
  // during a drag as well.
  return CXAudioSampleWaveformGUI::UpdatePlaybackPosition(inFrame);
}

// ---------------------------------------------------------------------------------------------------
// Mouse

SInt32 CXAudioSampleScrollingGUI::HandleMouseWheelMoved(EventHandlerCallRef, TCarbonEvent& inEvent) {
  UInt16 axis = 0;
  SInt32 delta = 0;
  UInt32 modifiers = 0;
  OSStatus err = inEvent.GetParameter(kEventParamMouseWheelAxis, typeMouseWheelAxis, &axis);
  if (err == noErr) err = inEvent.GetParameter(kEventParamMouseWheelDelta, typeSInt32, &delta);
  if (err == noErr) err = inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
  if (err != noErr) {
    DoErrorDebug("CXAudioSampleScrollingGUI::HandleMouseWheelMoved()", err);
    return eventNotHandledErr;
  }
  if (axis == kEventMouseWheelAxisX) {
    // Exact for any delta: ten pixels a unit, the image moved.
    const double x = ImageOriginD().x + 10.0 * double(delta);
    Scrolling([&] { return CXAudioSampleWaveformGUI::ScrollToImageX(std::max(0.0, -x), true); });
  } else if (axis == kEventMouseWheelAxisY && delta != 0) {
    // The zoom happens inside SendViewCommand, when the player broadcasts the command back, so the
    // flag must stay up for the whole call. The former value is restored, as a frame window drag
    // may already have set it.
    const UInt32 force = mForceFreeMarker;
    mForceFreeMarker = 1;
    // The directions are opposite: a negative delta zooms in vertically, a positive one
    // horizontally. Each event sends one command, however large its delta.
    if ((modifiers & cmdKey) != 0) {
      SendViewCommand(delta < 0 ? kCmdVZoomIn : kCmdVZoomOut);
    } else {
      SendViewCommand(delta > 0 ? kCmdHZoomIn : kCmdHZoomOut);
    }
    mForceFreeMarker = force;
  }
  return eventNotHandledErr;
}

SInt32 CXAudioSampleScrollingGUI::AdjustMouse(TCarbonEvent& inEvent) {
  // Draw mode alone is not enough, because SetAudioFramesPerPix can change the scale without
  // leaving the mode.
  if (mMouseMode == kDrawMouseMode && GetAudioFramesPerPix() == 1) {
    CResourceUtilities::SetCursor(kDrawCursorID);
    return 0;
  }
  return CXAudioSampleWaveformGUI::AdjustMouse(inEvent);
}

SInt32 CXAudioSampleScrollingGUI::DoSingleClick(TCarbonEvent& inEvent, ControlPartCode* outPart) {
  // The same condition as in AdjustMouse, so the draw cursor shows exactly where a click goes to
  // the draw handler.
  if (mMouseMode == kDrawMouseMode && GetAudioFramesPerPix() == 1) return DoSingleClickToDrawWaveform(inEvent, outPart);
  return CXAudioSampleWaveformGUI::DoSingleClick(inEvent, outPart);
}
