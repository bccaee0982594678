/*
 * Shows a sample's waveform at one audio frame per pixel and moves its loop start or loop end.
 * mAlignment selects which of the two a view works on: the marker, the command sent and the edge
 * the scroll is tied to. Button presses and ruler drags keep one order: select the marker, start
 * positioning, move, end positioning. Moves go to the manager as commands rather than straight to
 * the marker. As one pixel is one frame, image positions and drag distances serve as frame numbers
 * without conversion.
 */
#include "Editor/LoopWindow/CXAudioSampleLoopGUI.h"

#include <algorithm>
#include <cmath>

#include "AudioEngine/CAudioGenerator.h"
#include "AudioEngine/CAudioSample.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Editor/Views/CXTimeRulerView.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"

CXAudioSampleLoopGUI::CXAudioSampleLoopGUI(HIViewRef inView) : CXAudioSampleWaveformGUI(inView) {}

CXAudioSampleLoopGUI::~CXAudioSampleLoopGUI() = default;

CFStringRef CXAudioSampleLoopGUI::GetClassID() {
  static const CFStringRef sID = MakeClassID("CXAudioSampleLoopGUI");
  return sID;
}

OSStatus CXAudioSampleLoopGUI::RegisterClass() { return RegisterViewClass<CXAudioSampleLoopGUI>(GetClassID()); }

SInt32 CXAudioSampleLoopGUI::Create(HIViewRef* outView, CXAudioSampleWaveformGUIPrms* inPrms, const HIRect& inFrame,
                                    HIViewRef inParent, CXAudioSampleLoopGUI** outObject, HIViewRef inPlaceholder) {
  return CXViewCreator<CXAudioSampleLoopGUI, CXAudioSampleWaveformGUIPrms>::Create(outView, GetClassID(), inPrms, inFrame,
                                                                                 inParent, outObject, inPlaceholder);
}

// ---------------------------------------------------------------------------------------------------
// Binding and alignment

SInt16 CXAudioSampleLoopGUI::SetManagerSelf() {
  if (const SInt16 err = CXAudioSampleWaveformGUI::SetManagerSelf(); err != 0) return err;
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) {
    DoErrorDebug(" CXAudioSampleLoopGUI::SetManagerSelf FAILED", err_NilPointer);
    return SInt16(err_NilPointer);
  }
  // The steps below serve only to change the scale, so they are skipped when it is already one
  // frame per pixel.
  if (GetAudioFramesPerPix() == 1) return 0;
  StoreAudioFramesPerPix(1);
  // At this scale the image is as wide as the sample has frames: 44100 frames make 44100 pixels.
  // The height is kept.
  ResizeImageToD(CXImageSize{double(sample->GetNumOfFrames()), ImageSizeD().height}, true);
  CAudioSelection* selection = sample->GetAudioSelection();
  if (selection == nullptr) {
    DoErrorDebug(" CXAudioSampleLoopGUI::SetManagerSelf FAILED", err_NilPointer);
    return SInt16(err_NilPointer);
  }
  UpdateAudioSelection(selection);
  // Gives back the reference obtained above; selection must not be used after this.
  selection->Release(nullptr);
  UpdateAllMarkersPosition(1);
  Invalidate();
  if (CXTimeRulerView* ruler = GetTimeRuler()) ruler->Invalidate();
  return 0;
}

SInt16 CXAudioSampleLoopGUI::InitMarkers() {
  if (GetAudioSample() == nullptr) {
    DoErrorDebug("Error: Invalid manager reference in CXAudioSampleLoopGUI::InitMarkers()", kNoManager);
    return kNoManager;
  }
  return MakeMarkerPanes(false);
}

void CXAudioSampleLoopGUI::SetLoopPointAlignment(UInt16 inAlignment, UInt8 inRefresh) {
  // Setting the same alignment again does not scroll, so a view the user has moved stays where it
  // is.
  if (inAlignment == mAlignment) return;
  mAlignment = inAlignment;
  RefreshLoopScroll(inRefresh);
}

void CXAudioSampleLoopGUI::RefreshLoopScroll(UInt8) {
  if (mAlignment == kAlignEnd) {
    UpdateLoopEndPosition();
  } else {
    UpdateLoopStartPosition();
  }
}

SInt16 CXAudioSampleLoopGUI::UpdateLoopStartPosition() {
  CAudioSample* sample = GetAudioSample();
  // Acts only in a start-aligned view, as its counterpart does only in an end-aligned one.
  // ListenFromManager can therefore call both and have at most one scroll.
  if (sample == nullptr || mAlignment != kAlignStart) return 0;
  ScrollToImageX(double(sample->GetLoopStartPosition()), true);
  return 0;
}

// With the loop end at 5000 and a view 400 wide, the scroll goes to 4600 and the view shows frames
// 4600 to 4999. An end at 300 would give -100, which is raised to 0.
SInt16 CXAudioSampleLoopGUI::UpdateLoopEndPosition() {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr || mAlignment != kAlignEnd) return 0;
  // The last visible pixel shows the frame just before the loop end; the scroll is clamped at 0.
  ScrollToImageX(std::max(0.0, double(sample->GetLoopEndPosition()) - Bounds().Width()), true);
  return 0;
}

CAudioMarker* CXAudioSampleLoopGUI::GetLoopMarker() const {
  CAudioSample* sample = GetAudioSample();
  if (sample == nullptr) return nullptr;
  // An alignment other than kAlignEnd gives the start marker. The result can be null, and the
  // moving methods check for that.
  return mAlignment == kAlignEnd ? sample->GetLoopEndMarker() : sample->GetLoopStartMarker();
}

// ---------------------------------------------------------------------------------------------------
// Moving the loop point

SInt32 CXAudioSampleLoopGUI::SendCommand(SInt32 inCommand, void* ioParam, bool inToAll) {
  CManager* manager = GetManager();
  // Answers for a missing manager here, so callers need not test for one.
  if (manager == nullptr) return kResultMissingObject;
  return manager->DoCommand(GetGUIID(), inCommand, ioParam, true, inToAll);
}

SInt32 CXAudioSampleLoopGUI::SelectLoopMarker() {
  if (GetAudioSample() == nullptr) return kResultMissingObject;
  MarkerStatusParams params{UInt32(mAlignment == kAlignEnd ? kMarkerLoopEnd : kMarkerLoopStart), 0, 1, nullptr};
  return SendCommand(kCmdSelectMarker, &params, true);
}

SInt32 CXAudioSampleLoopGUI::StartMoveLoopBy() {
  CAudioMarker* marker = GetLoopMarker();
  if (marker == nullptr) return err_NilPointer;
  const SInt32 result = SendCommand(kPlayerCmd_StartMarkerPositioning, marker, false);
  // Set whatever the command answered, so that StartStep will send an end before it begins another
  // positioning.
  mPositioning = true;
  return result;
}

SInt32 CXAudioSampleLoopGUI::EndMoveLoopBy() {
  CAudioMarker* marker = GetLoopMarker();
  if (marker == nullptr) return err_NilPointer;
  // Cleared before the command goes out, so a refused end does not leave the flag set. With no
  // marker the method has already returned and the flag keeps its value.
  mPositioning = false;
  return SendCommand(kPlayerCmd_EndMarkerPositioningNoSnap, marker, false);
}

// Turns a relative move into the absolute frame the command takes. From frame 5, a move of -10
// gives -5 and is raised to 0; from 100, a move of 2.7 gives 102.
SInt32 CXAudioSampleLoopGUI::MoveLoopBy(float inFrames) {
  CAudioMarker* marker = GetLoopMarker();
  if (marker == nullptr) return kResultMissingObject;
  // Not below 0, truncated to a whole frame, and within what a frame number can name.
  const double target = std::trunc(double(marker->GetPosition()) + double(inFrames));
  // The clamp has to come before the cast, because converting a double outside the UInt32 range is
  // undefined. A target that is not finite falls back to the marker's present frame.
  UInt32 frame = std::isfinite(target) ? UInt32(std::clamp(target, 0.0, 4294967295.0)) : marker->GetPosition();
  return SendCommand(mAlignment == kAlignEnd ? kCmdSetLoopEndMarker : kCmdSetLoopStartMarker, &frame, true);
}

SInt32 CXAudioSampleLoopGUI::DoScrollToNextRightZero() {
  CAudioSample* sample = GetAudioSample();
  CAudioMarker* marker = GetLoopMarker();
  if (sample == nullptr || marker == nullptr) return kResultMissingObject;
  UInt32 found = 0;
  const UInt32 from = marker->GetPosition();
  // A crossing at the marker itself would be a move of nothing, so only one further right counts;
  // otherwise no command is sent.
  if (!sample->GetNextZeroCrossing(from, &found, mZeroCrossingRange) || found <= from) return kResultUnchanged;
  return MoveLoopBy(float(double(found) - double(from)));
}

SInt32 CXAudioSampleLoopGUI::DoScrollToNextLeftZero() {
  CAudioSample* sample = GetAudioSample();
  CAudioMarker* marker = GetLoopMarker();
  if (sample == nullptr || marker == nullptr) return kResultMissingObject;
  UInt32 found = 0;
  const UInt32 from = marker->GetPosition();
  if (!sample->GetPrevZeroCrossing(from, &found, mZeroCrossingRange) || found >= from) return kResultUnchanged;
  // Subtracting in doubles keeps the distance positive until it is negated: from 500 to a crossing
  // at 480 the move is -20.
  return MoveLoopBy(-float(double(from) - double(found)));
}

SInt32 CXAudioSampleLoopGUI::StartStep(SInt32 inFirst) {
  // A press whose release was not heard ends before the next one starts, so that each keeps its step.
  if (mPositioning) EndMoveLoopBy();
  // kResultDoneNotifyGUIs counts as selected too. Another non-zero code ends the press here,
  // before positioning starts.
  if (const SInt32 selected = SelectLoopMarker(); selected != 0 && selected != kResultDoneNotifyGUIs) return selected;
  StartMoveLoopBy();
  // The press itself makes the first move, so a short press without repeats still gives one step.
  return Step(inFirst);
}

// First and repeat messages of a button move by the same amount; they differ only in that
// StartStep prepares the first. Negative moves go towards the start of the sample.
SInt32 CXAudioSampleLoopGUI::Step(SInt32 inMessage) {
  switch (inMessage) {
    case kOneBackFirst:
    case kOneBackRepeat: return MoveLoopBy(-1);
    case kOneForwardFirst:
    case kOneForwardRepeat: return MoveLoopBy(1);
    case kTenBackFirst:
    case kTenBackRepeat: return MoveLoopBy(-10);
    case kTenForwardFirst:
    case kTenForwardRepeat: return MoveLoopBy(10);
    case kPrevZeroFirst:
    case kPrevZeroRepeat: return DoScrollToNextLeftZero();
    case kNextZeroFirst:
    case kNextZeroRepeat: return DoScrollToNextRightZero();
    default: return 0;
  }
}

SInt16 CXAudioSampleLoopGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  switch (inMessage) {
    case kOneBackRepeat:
    case kOneForwardRepeat:
    case kTenBackRepeat:
    case kTenForwardRepeat:
    case kPrevZeroRepeat:
    case kNextZeroRepeat:
      // Repeats only move, relying on the positioning that the first message opened. The move's
      // result is dropped, and the message counts as handled.
      Step(inMessage);
      return 0;
    case kOneBackFirst:
    case kOneForwardFirst:
    case kTenBackFirst:
    case kTenForwardFirst:
    case kPrevZeroFirst:
    case kNextZeroFirst:
      StartStep(inMessage);
      return 0;
    case kOneBackRelease:
    case kOneForwardRelease:
    case kTenBackRelease:
    case kTenForwardRelease:
    case kPrevZeroRelease:
    case kNextZeroRelease:
      // Closes the positioning opened by the press; the release itself moves nothing.
      EndMoveLoopBy();
      return 0;
    case kVZoomInMessage:
      DoVZoomIn(2);
      return 0;
    case kVZoomOutMessage:
      DoVZoomOut(2);
      return 0;
    default:
      return CXAudioSampleWaveformGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXAudioSampleLoopGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // The base class handles the message first, and its result is returned even when the scroll is
  // set again afterwards.
  const SInt16 result = CXAudioSampleWaveformGUI::ListenFromManager(inMessage, inParam);
  if (inMessage == kAudioGenMsg_UndoRestored) {
    // The restored loop: both points re-aligned (each view acts on its own).
    UpdateLoopStartPosition();
    UpdateLoopEndPosition();
  }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// The time ruler's drag moves the loop point

Boolean CXAudioSampleLoopGUI::StartTimeRulerDrag() {
  if (SelectLoopMarker() != 0) return false;
  StartMoveLoopBy();
  return true;
}

// Pixels are passed as frames. MoveLoopBy drops fractions, so from frame 100 a drag of 0.4 pixels
// aims at frame 100 again.
Boolean CXAudioSampleLoopGUI::DragTimeRulerBy(float inPixels) { return MoveLoopBy(inPixels) == 0; }

// Closes the positioning that StartTimeRulerDrag opened.
void CXAudioSampleLoopGUI::EndTimeRulerDrag() { EndMoveLoopBy(); }
