/*
 * Shows a position or a length of a file player in a main field, the bounds of a range in two
 * more, and a caption that says what is shown. Two pieces of state choose the content: mFocus
 * (marker, selection or region) and mShownMarker, on which a reference is held. Player messages
 * change that state or call the refresh methods, which read the values anew from the player and
 * convert them to the display unit. Field values are written with broadcasting stopped, so that
 * they are not taken for typed input. A number typed into the main field takes the opposite path,
 * back to frames and out as a go-to command.
 */
#include "Editor/Window/CXPlaybackPositionGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "AudioEngine/CAudioFilePlayer.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/Errors/CAppError.h"
#include "Core/Text/CNumericalUtilities.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"

namespace {

constexpr OSType kFieldSignature = 'cMec';
constexpr OSType kCaptionSignature = 'TxCT';
// The largest SInt32, because the fields take signed values while frames are counted unsigned.
constexpr SInt32 kFieldLimit = 2147483647;
constexpr double kUInt32Limit = 4294967295.0;
// A Pascal string: the first byte is the length in octal, so \020 is 16 characters. Changing the
// words means changing that byte as well.
constexpr unsigned char kSelectionLengthText[] = "\020Selection Length";
constexpr unsigned char kRegionLengthText[] = "\015Region Length";
constexpr unsigned char kEmptyText[] = "\000";

// Messages of the player this display follows beside its commands.
enum : SInt32 {
  kMsgDataRestored = 113,
  kMsgMouseSelectionBegins = 176,
  kMsgMouseSelectionEnds = 177
};

UInt32 HeldInUInt32(double inValue) {
  // NaN is tested by itself because every ordered comparison with it is false, and it would reach
  // the cast. Converting a double outside the range of UInt32 is undefined, so -3 gives 0, 12.9
  // gives 12 and 5e9 gives 4294967295.
  if (std::isnan(inValue) || inValue <= 0.0) return 0;
  return inValue >= kUInt32Limit ? UINT32_MAX : static_cast<UInt32>(inValue);
}

// The marker must not be null; callers test it first.
bool IsRegionBound(const CAudioMarker* inMarker) {
  const UInt32 type = inMarker->GetMarkerType();
  return type == kMarkerRegionStart || type == kMarkerRegionEnd;
}

// Stops the fields' broadcasting for the scope.
class QuietFields {
public:
  // Stop and start are tied to the scope, so an early return cannot leave the fields silent.
  // Copying is deleted so that each stop gets one start. Scopes can overlap: SetDisplayModeSelf
  // holds one while the refresh methods open their own.
  explicit QuietFields(CXPlaybackPositionGUI& ioDisplay) : mDisplay(ioDisplay) { mDisplay.StopDisplayBroadcasting(); }
  ~QuietFields() { mDisplay.StartDisplayBroadcasting(); }
  QuietFields(const QuietFields&) = delete;
  QuietFields& operator=(const QuietFields&) = delete;

private:
  CXPlaybackPositionGUI& mDisplay;
};

}  // namespace

CXPlaybackPositionGUI::CXPlaybackPositionGUI() = default;

// Gives back the reference that Show took on the marker.
CXPlaybackPositionGUI::~CXPlaybackPositionGUI() { Show(nullptr); }

CAudioFilePlayer* CXPlaybackPositionGUI::GetPlayer() const { return dynamic_cast<CAudioFilePlayer*>(mManager); }

SInt16 CXPlaybackPositionGUI::FieldModeOf(SInt16 inTimeMode) {
  switch (inTimeMode) {
    // Clock and seconds differ only in how the field draws the number; ToDisplay gives
    // milliseconds for both.
    case kTimeDisplayClock: return 2;
    case kTimeDisplaySeconds: return 1;
    default: return 0;
  }
}

UInt32 CXPlaybackPositionGUI::ToDisplay(UInt32 inFrames, Conversion inHow, const char* inReport) const {
  // Frames need no rate, so this mode works without a player.
  if (GetDisplayMode() == kTimeDisplayFrames) return inFrames;
  CAudioFilePlayer* player = GetPlayer();
  const float rate = player != nullptr ? player->GetSamplingFreq() : 0.0f;
  // Written as a negation so that a NaN rate is refused along with zero and negative ones. The
  // count then goes back unconverted after the trace.
  if (!(rate > 0.0f)) {
    DoErrorDebug(inReport, kResultBadValue);
    return inFrames;
  }
  switch (inHow) {
    case Conversion::kNearest: return HeldInUInt32(CNumericalUtilities::FramesToMSec(inFrames, rate, true));
    // Computed in double and cut: 1000 frames at 44100 Hz are 22.67 ms and give 22.
    case Conversion::kTruncated: return HeldInUInt32(std::trunc(double(inFrames) * 1000.0 / double(rate)));
    // Computed in float, which cannot hold every whole number above 16777216, so for long files
    // the result can differ from the one in double.
    case Conversion::kCycle: return HeldInUInt32(std::trunc(static_cast<float>(inFrames) * (1000.0f / rate)));
  }
  return inFrames;
}

UInt32 CXPlaybackPositionGUI::ToFrames(UInt32 inValue) const {
  // Must branch on the same mode as ToDisplay, or a typed number would be read in another unit
  // than the one on screen.
  if (GetDisplayMode() == kTimeDisplayFrames) return inValue;
  CAudioFilePlayer* player = GetPlayer();
  const float rate = player != nullptr ? player->GetSamplingFreq() : 0.0f;
  if (!(rate > 0.0f)) {
    DoErrorDebug("Invalide SamplingFreq in CXPlaybackPositionGUI::ListenToMessageFromController()", kResultBadValue);
    return inValue;
  }
  return HeldInUInt32(CNumericalUtilities::MSecToFrames(inValue, rate, true));
}

void CXPlaybackPositionGUI::SetFieldValue(CXMultiEditNumCntrl* inField, UInt32 inValue) {
  if (inField == nullptr) return;
  // Limited before the cast, since a larger value would turn negative: 3000000000 is shown as
  // 2147483647. Callers silence the field first.
  inField->SetValue(static_cast<SInt32>(std::min<UInt32>(inValue, kFieldLimit)), 0);
}

// Makes the file's length, in display units, the upper limit of the three fields. Null fields are
// skipped, so it may run before the fields are made.
void CXPlaybackPositionGUI::TakeLength(UInt32 inFrames) {
  const UInt32 length =
      ToDisplay(inFrames, Conversion::kTruncated, "Invalide SamplingFreq in CXPlaybackPositionGUI::ListenFromManager()");
  const SInt32 maximum = SInt32(std::min<UInt32>(length, kFieldLimit));
  const QuietFields quiet(*this);
  for (CXMultiEditNumCntrl* field : {mMainField, mCycleStartField, mCycleEndField}) {
    // A field that already has this maximum is left alone.
    if (field != nullptr && field->GetMaximum() != maximum) field->SetMaximum(maximum);
  }
}

void CXPlaybackPositionGUI::SetFieldModes() {
  const SInt16 mode = FieldModeOf(GetDisplayMode());
  for (CXMultiEditNumCntrl* field : {mMainField, mCycleStartField, mCycleEndField}) {
    if (field != nullptr) field->SetDisplayMode(mode);
  }
}

// Must be paired with StartDisplayBroadcasting; QuietFields does this for a scope.
void CXPlaybackPositionGUI::StopDisplayBroadcasting() {
  for (CXMultiEditNumCntrl* field : {mMainField, mCycleStartField, mCycleEndField}) {
    if (field != nullptr) field->StopBroadcasting();
  }
}

void CXPlaybackPositionGUI::StartDisplayBroadcasting() {
  for (CXMultiEditNumCntrl* field : {mMainField, mCycleStartField, mCycleEndField}) {
    if (field != nullptr) field->StartBroadcasting();
  }
}

SInt32 CXPlaybackPositionGUI::FinishCreate(HIViewRef inRoot) {
  return CXReportFailures(" CXPlaybackPositionGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    // All the controls are required: the first that cannot be made throws and ends the build, and
    // the fields already assigned stay set.
    const auto field = [&](SInt32 inID) {
      auto* made = CXCreateInPlaceOf<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(inRoot, kFieldSignature, inID);
      ThrowIfNil_(made);
      return made;
    };
    mMainField = field(kPositionMainFieldID);
    // Only the main field gets a message and a receiver, so the two cycle fields serve this
    // display as output.
    mMainField->SetValueMessage(kPositionEnteredMsg);
    mMainField->AddReceiver(this);
    mCycleStartField = field(kPositionCycleStartFieldID);
    mCycleEndField = field(kPositionCycleEndFieldID);
    mCaption = CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(inRoot, kCaptionSignature, kPositionCaptionID);
    ThrowIfNil_(mCaption);
    SetFieldModes();
    const QuietFields quiet(*this);
    for (CXMultiEditNumCntrl* each : {mMainField, mCycleStartField, mCycleEndField}) {
      // The range is opened before the value is set, because a field holds its value to its
      // maximum.
      each->SetMinMax(0, kFieldLimit);
      each->SetValue(kFieldLimit, 0);
    }
    return 0;
  });
}

void CXPlaybackPositionGUI::Show(CAudioMarker* inMarker) {
  if (inMarker == mShownMarker) return;
  // The new marker is retained before the old one is released, and the early return above keeps it
  // to one reference per shown marker. The display passes itself as the holder in both calls, so
  // they must match.
  if (inMarker != nullptr) inMarker->AddRef(this);
  if (mShownMarker != nullptr) mShownMarker->Release(this);
  mShownMarker = inMarker;
}

void CXPlaybackPositionGUI::SetCaption(const unsigned char* inText) {
  if (mCaption != nullptr) mCaption->SetDescriptor(inText != nullptr ? inText : kEmptyText);
}

void CXPlaybackPositionGUI::CaptionFromFocus() {
  if (mFocus == kPositionFocusSelection) {
    SetCaption(kSelectionLengthText);
  } else if (mFocus == kPositionFocusRegion) {
    SetCaption(kRegionLengthText);
  } else {
    // With marker focus the caption is the marker's name, and it is cleared when no marker is
    // shown. Callers therefore change mFocus and mShownMarker before they call this.
    SetCaption(mShownMarker != nullptr ? mShownMarker->GetMarkerName() : nullptr);
  }
}

SInt16 CXPlaybackPositionGUI::SetupSetManager(CManager*) {
  // Lets go of the marker of the player bound so far; SetManagerSelf then takes the playback
  // marker of the next one.
  Show(nullptr);
  return 0;
}

SInt16 CXPlaybackPositionGUI::SetManagerSelf() {
  CAudioFilePlayer* player = GetPlayer();
  if (player == nullptr) return 0;
  CAudioMarker* playback = player->GetPlaybackMarker();
  if (playback == nullptr) return kPositionNoPlaybackMarker;
  // Comes before the caption and the time, as both read mShownMarker.
  Show(playback);
  CaptionFromFocus();
  RefreshTimeDisplay();
  RefreshCyclePoints();
  return 0;
}

void CXPlaybackPositionGUI::RefreshTimeDisplay() {
  CAudioFilePlayer* player = GetPlayer();
  if (player == nullptr || mShownMarker == nullptr || mMainField == nullptr) return;
  // The marker's position is the fallback: with region focus but no selected region it stays in
  // the field. A shown marker is needed even when a length replaces it.
  UInt32 frames = mShownMarker->GetPosition();
  if (mFocus == kPositionFocusSelection) {
    frames = player->GetAudioSelectionLength();
  } else if (mFocus == kPositionFocusRegion) {
    if (CAudioRegion* region = player->GetSelectedAudioRegion()) frames = region->GetRegionLength();
  }
  const UInt32 shown =
      ToDisplay(frames, Conversion::kNearest, "Invalide SamplingFreq in CXPlaybackPositionGUI::RefreshTimeDisplay()");
  // Only the main field is written here, so only that one is silenced.
  mMainField->StopBroadcasting();
  SetFieldValue(mMainField, shown);
  mMainField->StartBroadcasting();
}

void CXPlaybackPositionGUI::RefreshCyclePoints() {
  CAudioFilePlayer* player = GetPlayer();
  if (player == nullptr || mCycleStartField == nullptr || mCycleEndField == nullptr) return;
  UInt32 start = 0;
  UInt32 end = 0;
  // Null when the focus is elsewhere or no region is selected; either way the last branch can show
  // the player's cycle.
  CAudioRegion* region = mFocus == kPositionFocusRegion ? player->GetSelectedAudioRegion() : nullptr;
  if (mFocus == kPositionFocusSelection) {
    start = player->GetAudioSelectionStart();
    end = player->GetAudioSelectionEnd();
  } else if (region != nullptr) {
    start = region->GetRegionStart();
    end = region->GetRegionEnd();
  } else {
    player->GetCycle(&start, &end);
  }
  const char* report = "Invalide SamplingFreq in CXPlaybackPositionGUI::RefreshCyclePoints()";
  const QuietFields quiet(*this);
  SetFieldValue(mCycleStartField, ToDisplay(start, Conversion::kCycle, report));
  SetFieldValue(mCycleEndField, ToDisplay(end, Conversion::kCycle, report));
}

// Switching on replaces whatever focus there was, but switching off works only for the focus that
// is current. If region focus has taken over from the selection, the late end of the selection
// leaves the region on show.
void CXPlaybackPositionGUI::SetRangeFocus(bool inOn, SInt16 inFocus) {
  const SInt16 before = mFocus;
  if (inOn) {
    mFocus = inFocus;
  } else if (mFocus == inFocus) {
    mFocus = kPositionFocusMarker;
  }
  // A repeated message changes nothing, so the fields are not written again.
  if (mFocus == before) return;
  CaptionFromFocus();
  RefreshTimeDisplay();
  RefreshCyclePoints();
}

void CXPlaybackPositionGUI::SetSelectionFocus(bool inOn) { SetRangeFocus(inOn, kPositionFocusSelection); }

void CXPlaybackPositionGUI::SetRegionFocus(bool inOn) { SetRangeFocus(inOn, kPositionFocusRegion); }

void CXPlaybackPositionGUI::SetFocusOnMarker(CAudioMarker* inMarker) {
  if (inMarker == nullptr) return;
  // Outside drags the playback marker is shown, so a drag of the playback marker keeps it.
  if (mShownMarker != nullptr && mShownMarker->GetMarkerType() == inMarker->GetMarkerType()) return;
  // The marker is exchanged even under a range focus, so that the right one is ready when the
  // focus returns to markers. The caption and field are renewed only if they show it now.
  Show(inMarker);
  if (mFocus != kPositionFocusMarker) return;
  CaptionFromFocus();
  RefreshTimeDisplay();
}

// The argument is not used: whichever marker was dragged, the display goes back to the playback
// marker, or to none without a player.
void CXPlaybackPositionGUI::SetFocusOffMarker(CAudioMarker*) {
  if (mShownMarker != nullptr && mShownMarker->GetMarkerType() == kMarkerPlayback) return;
  CAudioFilePlayer* player = GetPlayer();
  Show(player != nullptr ? player->GetPlaybackMarker() : nullptr);
  if (mFocus != kPositionFocusMarker) return;
  CaptionFromFocus();
  RefreshTimeDisplay();
}

SInt16 CXPlaybackPositionGUI::SetDisplayModeSelf() {
  CAudioFilePlayer* player = GetPlayer();
  if (mMainField == nullptr || mCycleStartField == nullptr || mCycleEndField == nullptr || player == nullptr) {
    return static_cast<SInt16>(err_NilPointer);
  }
  const char* report = "Invalide SamplingFreq in CXPlaybackPositionGUI::SetDisplayModeSelf()";
  const UInt32 position = ToDisplay(player->GetPlaybackPosition(), Conversion::kNearest, report);
  // The length is converted like the position, so that a position at the very end does not exceed
  // the maximum.
  const SInt32 length =
      SInt32(std::min<UInt32>(ToDisplay(player->GetNumOfFrames(), Conversion::kNearest, report), kFieldLimit));
  {
    const QuietFields quiet(*this);
    for (CXMultiEditNumCntrl* field : {mMainField, mCycleStartField, mCycleEndField}) {
      // The limits change before the values. Going from milliseconds to frames for a one-second
      // file at 44100 Hz, a position of 30000 would otherwise be held to the old maximum of 1000.
      if (field->GetMaximum() != length) field->SetMaximum(length);
    }
    // What the focus shows, in the new units (the playback position at rest).
    if (mShownMarker != nullptr) {
      RefreshTimeDisplay();
    } else {
      SetFieldValue(mMainField, position);
    }
    RefreshCyclePoints();
  }
  // The drawing mode follows once the values are in the new unit and the scope above has ended.
  SetFieldModes();
  return 0;
}

SInt16 CXPlaybackPositionGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage != kPositionEnteredMsg) return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  CAudioFilePlayer* player = GetPlayer();
  if (player == nullptr || ioParam == nullptr) return 0;
  const SInt32 typed = *static_cast<const SInt32*>(ioParam);
  // The typed number is in the display's unit. A negative one counts as 0, so -5 goes to the start
  // instead of wrapping to a huge unsigned value.
  UInt32 frame = ToFrames(typed > 0 ? UInt32(typed) : 0);
  player->DoCommand(mGUIID, kTransportCmd_GoTo, &frame, true, false);
  return 0;
}

SInt16 CXPlaybackPositionGUI::ListenFromManager(SInt32 inMessage, const void* inParam) {
  // The cast is made before the message is known, so the pointer means a marker only in the two
  // marker positioning cases; others cast the parameter to their own type.
  const auto* marker = static_cast<const CAudioMarker*>(inParam);
  // 0 stands for no shown marker.
  const UInt32 shownType = mShownMarker != nullptr ? mShownMarker->GetMarkerType() : 0;
  const bool atMarker = mFocus == kPositionFocusMarker;
  switch (inMessage) {
    case kMsgDataRestored:
      // An undo or redo may give the file another length without telling it (172): the fields take it
      // before they show the restored position, or they would hold it to the length before.
      if (CAudioFilePlayer* player = GetPlayer()) TakeLength(player->GetNumOfFrames());
      RefreshTimeDisplay();
      RefreshCyclePoints();
      break;
    case kTransportCmd_SetCycleOnOff:
      // With a range focus the two fields show the range's bounds, which this switch does not
      // affect.
      if (atMarker) RefreshCyclePoints();
      break;
    case kCmdUpdatePlaybackPosition:
      // The position is left alone while a length or another marker is on show.
      if (atMarker && shownType == kMarkerPlayback) RefreshTimeDisplay();
      break;
    case kTransportCmd_UpdateCycleMode:
      RefreshCyclePoints();
      break;
    case kPlayerCmd_SetSelection:
      if (mFocus == kPositionFocusSelection) RefreshTimeDisplay();
      break;
    case kPlayerMsg_NumOfFrames:
      // This changes only the limits; the values are not read again here.
      if (inParam != nullptr) TakeLength(*static_cast<const UInt32*>(inParam));
      break;
    case kPlayerCmd_StartMarkerPositioning:
      if (marker == nullptr) break;
      // Dragging either end of a region puts the region's length and bounds on show, while other
      // markers are shown by their own position.
      if (IsRegionBound(marker)) {
        SetRegionFocus(true);
      } else {
        SetFocusOnMarker(const_cast<CAudioMarker*>(marker));
      }
      break;
    case kPlayerCmd_EndMarkerPositioning:
    case kPlayerCmd_EndMarkerPositioningNoSnap:
      // A null marker takes the other branch, which ignores its argument, so the display still
      // returns to the playback marker.
      if (marker != nullptr && IsRegionBound(marker)) {
        SetRegionFocus(false);
      } else {
        SetFocusOffMarker(const_cast<CAudioMarker*>(marker));
      }
      break;
    case kMsgMouseSelectionBegins:
      SetSelectionFocus(true);
      break;
    case kMsgMouseSelectionEnds:
      SetSelectionFocus(false);
      break;
    case kCmdSetLoopStartMarker:
      // The commands for loop start, loop end and edit position follow one rule: the field is
      // renewed only if the shown marker is of the type that moved.
      if (atMarker && shownType == kMarkerLoopStart) RefreshTimeDisplay();
      break;
    case kCmdSetLoopEndMarker:
      if (atMarker && shownType == kMarkerLoopEnd) RefreshTimeDisplay();
      break;
    case kCmdSetEditPosition:
      if (atMarker && shownType == kMarkerEdit) RefreshTimeDisplay();
      break;
    case kCmdSetGenericMarkerPosition: {
      const auto* params = static_cast<const MarkerPositionParams*>(inParam);
      // Compared by pointer and not by type, so moving one generic marker does not refresh the
      // display of another.
      if (atMarker && params != nullptr && params->marker != nullptr && params->marker == mShownMarker) {
        RefreshTimeDisplay();
      }
      break;
    }
    case kCmdSetRegionPosition:
    case kCmdSetRegionStart:
    case kCmdSetRegionEnd:
      // Moving or resizing a region can change its length and its bounds, so both displays are
      // renewed.
      if (mFocus == kPositionFocusRegion) {
        RefreshTimeDisplay();
        RefreshCyclePoints();
      }
      break;
    // Unlisted messages are dropped here and not handed to the base class.
    default:
      break;
  }
  return 0;
}
