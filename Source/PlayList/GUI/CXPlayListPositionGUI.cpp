/*
 * Shows the PlayList's playback position, with its sign, beside the start, end and name of the
 * current region or CD track, and sends typed positions and toggle clicks back as commands. Two
 * settings steer it: the display mode picks the unit (frames, or milliseconds for the other
 * modes), and the PlayList's time reference picks what the position is measured from. FinishCreate
 * must come before binding to show anything. RefreshTrackData rereads everything and ends in
 * RefreshTimeDisplay, which handles the moving part alone. mQuiet marks updates made here, so that
 * they are not taken for user input.
 */
#include "PlayList/GUI/CXPlayListPositionGUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "GUI/Toolkit/Views/CXButton.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXPlaceholder.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"

namespace {

constexpr OSType kFieldSignature = 'cMec';
constexpr OSType kTextSignature = 'TxCT';
constexpr SInt32 kFieldLimit = 2147483647;
// Pascal strings: the leading octal byte is the length and must match the text, here 4 for the two
// dashes and the spaces around them.
constexpr unsigned char kNoNameText[] = "\004 -- ";
constexpr unsigned char kMinusText[] = "\001-";
constexpr unsigned char kEmptyText[] = "\000";

// Clamps before narrowing, so a 64-bit value cannot wrap: -5 becomes 0 and 3000000000 becomes
// 2147483647.
SInt32 InField(SInt64 inValue) { return SInt32(std::clamp<SInt64>(inValue, 0, kFieldLimit)); }

// Sets the control without redraw and without its broadcast.
template <class TControl>
void SetQuietly(TControl* inControl, SInt32 inValue) {
  if (inControl == nullptr) return;
  const Boolean wasBroadcasting = inControl->StopBroadcasting();
  inControl->SetValue(inValue, 0);
  // Broadcasting resumes only if it was on before, so a control already silenced by a caller stays
  // silent.
  if (wasBroadcasting) inControl->StartBroadcasting();
}

}  // namespace

CXPlayListPositionGUI::CXPlayListPositionGUI() = default;

CXPlayListPositionGUI::~CXPlayListPositionGUI() = default;

// Null both when nothing is bound and when the manager is not a CPlayList; callers test for it.
CPlayList* CXPlayListPositionGUI::GetPlayList() const { return dynamic_cast<CPlayList*>(mManager); }

float CXPlayListPositionGUI::Rate() const {
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? playList->GetCurrentSampleRate() : 0.0f;
}

SInt16 CXPlayListPositionGUI::FieldModeOf(SInt16 inTimeMode) {
  switch (inTimeMode) {
    case kTimeDisplayClock: return 2;
    case kTimeDisplaySeconds: return 1;
    default: return 0;
  }
}

SInt64 CXPlayListPositionGUI::ToDisplayUnits(SInt64 inFrames, SInt16 inTimeMode, float inRate) {
  if (inTimeMode == kTimeDisplayFrames || !(inRate > 0.0f) || !std::isfinite(inRate)) return inFrames;
  return SInt64(std::trunc(double(inFrames) * (1000.0 / double(inRate))));
}

// The way back from the field: 3 ms at 44100 is 132.3 frames and gives 132. Zero and negative
// entries give frame 0.
UInt32 CXPlayListPositionGUI::TypedToFrames(SInt32 inValue, SInt16 inTimeMode, float inRate) {
  double frames = double(inValue);
  if (inTimeMode != kTimeDisplayFrames && inRate > 0.0f && std::isfinite(inRate)) {
    frames = double(inRate) / 1000.0 * double(inValue);
  }
  if (!(frames > 0.0)) return 0;
  // Converting a double beyond the range of UInt32 is undefined in C++, so large values are capped
  // before the cast.
  if (frames >= 4294967295.0) return UINT32_MAX;
  return UInt32(std::trunc(frames));
}

// The reference, not the unit: 0 measures from the region, 1 from the CD track. Without a PlayList
// it is 0.
SInt32 CXPlayListPositionGUI::GetTimeDisplayMode() const {
  CPlayList* playList = GetPlayList();
  return playList != nullptr ? playList->GetTransportTimeDisplayMode() : 0;
}

void CXPlayListPositionGUI::SetFieldModes() {
  const SInt16 mode = FieldModeOf(GetDisplayMode());
  for (CXMultiEditNumCntrl* field : {mPosition, mStart, mEnd}) {
    if (field != nullptr) field->SetDisplayMode(mode);
  }
}

SInt32 CXPlayListPositionGUI::FinishCreate(HIViewRef inRoot) {
  return CXReportFailures(" CXPlayListPositionGUI::FinishCreate() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(inRoot);
    const auto field = [&](SInt32 inID) {
      // Position, start, end, sign and both toggles are required and throw when they cannot be
      // made. The name text further down is not checked, so later code tests mName for null.
      auto* made = CXCreateInPlaceOf<CXMultiEditNumCntrl, CXMultiEditNumCntrlPrms>(inRoot, kFieldSignature, inID);
      ThrowIfNil_(made);
      return made;
    };
    const auto toggle = [&](SInt32 inID) {
      auto* made = CXCreateInPlaceOf<CXToggleButton, CXToggleButtonPrms>(inRoot, kCXToggleButtonKind, inID);
      ThrowIfNil_(made);
      return made;
    };
    mPosition = field(kPositionID);
    mPosition->SetValueMessage(kPositionEnteredMsg);
    // Of the three number fields, only the position reports what is typed; start and end have no
    // receiver here.
    mPosition->AddReceiver(this);
    mStart = field(kStartID);
    mEnd = field(kEndID);
    mSign = CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(inRoot, kTextSignature, kSignID);
    ThrowIfNil_(mSign);
    // -1 matches neither sign state (0 or 1), so the first refresh sets the sign's text whatever
    // the value is.
    mShownSign = -1;
    mName = CXCreateInPlaceOf<CXTextControl, CXTextControlPrms>(inRoot, kTextSignature, kNameID);
    mRegionToggle = toggle(kRegionToggleID);
    mCDTrackToggle = toggle(kCDTrackToggleID);
    // Raised until the controls hold their first values, so that a message caused by the set-up is
    // dropped in ListenToMessageFromController.
    mQuiet = true;
    SetQuietly(mRegionToggle, 1);
    SetQuietly(mCDTrackToggle, 0);
    mRegionToggle->SetValueMessage(kRegionToggleID);
    mCDTrackToggle->SetValueMessage(kCDTrackToggleID);
    mRegionToggle->AddReceiver(this);
    mCDTrackToggle->AddReceiver(this);
    SetFieldModes();
    for (CXMultiEditNumCntrl* each : {mPosition, mStart, mEnd}) {
      const Boolean wasBroadcasting = each->StopBroadcasting();
      each->SetMinMax(0, kFieldLimit);
      each->SetValue(SInt32(0), 1);
      if (wasBroadcasting) each->StartBroadcasting();
    }
    mQuiet = false;
    // With no PlayList bound yet this shows zeros and the " -- " name.
    RefreshTrackData();
    return 0;
  });
}

// Start and end stay 0 and the name stays empty without a PlayList, without a current region or CD
// track, or for a reference other than 0 and 1.
void CXPlayListPositionGUI::RefreshTrackData() {
  mQuiet = true;
  CPlayList* playList = GetPlayList();
  SInt64 start = 0;
  SInt64 end = 0;
  CFStringRef name = nullptr;  // a copy, released below
  if (playList != nullptr) {
    const SInt32 reference = playList->GetTransportTimeDisplayMode();
    if (reference == 0) {
      CPlayListTrackPrms* region = nullptr;
      // Called for the region it hands out; the position it returns is read again in
      // RefreshTimeDisplay.
      playList->GetPlaybackPositionRelativeToRegion(&region);
      if (region != nullptr) {
        start = region->GetTrackStart();
        end = region->GetTrackEnd();
        if (CPlayListTrack* track = region->GetPlayListTrackRef()) name = track->GetAudioTrackItemName();
      }
    } else if (reference == 1) {
      CPlayListCDTrackPrms* cdTrack = nullptr;
      playList->GetPlaybackPositionRelativeToCDTrack(&cdTrack);
      if (cdTrack != nullptr) {
        start = cdTrack->GetCDTrackStart();
        end = cdTrack->GetCDTrackTo();
        name = cdTrack->GetCDTrackTitle();
      }
    }
  }
  const SInt16 mode = GetDisplayMode();
  const float rate = Rate();
  if (mStart != nullptr && mEnd != nullptr) {
    SetQuietly(mStart, InField(ToDisplayUnits(start, mode, rate)));
    SetQuietly(mEnd, InField(ToDisplayUnits(end, mode, rate)));
  }
  if (mName != nullptr) {
    if (name != nullptr && CFStringGetLength(name) > 0) {
      mName->SetDescriptor(name);
    } else {
      mName->SetDescriptor(kNoNameText);
    }
  }
  // Both branches above may have produced the name, so it is released once here. The test is
  // needed because CFRelease does not accept null.
  if (name != nullptr) CFRelease(name);
  // mQuiet is a plain flag, not a counter: RefreshTimeDisplay raises and clears it itself, so it
  // is called after this update is complete.
  mQuiet = false;
  RefreshTimeDisplay();
}

void CXPlayListPositionGUI::RefreshTimeDisplay() {
  mQuiet = true;
  CPlayList* playList = GetPlayList();
  SInt64 value = 0;
  if (playList != nullptr) {
    // The absolute position stands only for a reference other than 0 and 1, and the toggles then
    // keep their state. Otherwise the relative value replaces it and the two toggles are set as an
    // exclusive pair.
    value = playList->GetPlaybackPosition();
    const SInt32 reference = playList->GetTransportTimeDisplayMode();
    if (reference == 0) {
      CPlayListTrackPrms* region = nullptr;
      value = playList->GetPlaybackPositionRelativeToRegion(&region);
      SetQuietly(mRegionToggle, 1);
      SetQuietly(mCDTrackToggle, 0);
    } else if (reference == 1) {
      CPlayListCDTrackPrms* cdTrack = nullptr;
      value = playList->GetPlaybackPositionRelativeToCDTrack(&cdTrack);
      SetQuietly(mRegionToggle, 0);
      SetQuietly(mCDTrackToggle, 1);
    }
    // Converted before the sign is taken, so the minus matches the number shown: -20 frames at
    // 48000 are -0.42 ms, which becomes 0 and shows no minus.
    value = ToDisplayUnits(value, GetDisplayMode(), Rate());
  }
  // The sign's text is set again only when it changes: each setting repaints it and what lies under it.
  const SInt8 sign = value < 0 ? 1 : 0;
  if (mSign != nullptr && sign != mShownSign) {
    mSign->SetDescriptor(sign != 0 ? kMinusText : kEmptyText);
    mShownSign = sign;
  }
  // The field holds only the size, as its minimum is 0; a value of -2 appears as 2 with the minus
  // in its own control.
  const SInt32 shown = InField(std::llabs(value));
  // An unchanged number is not set again, which spares the field work on frequent position
  // updates.
  if (mPosition != nullptr && mPosition->GetValue() != shown) SetQuietly(mPosition, shown);
  mQuiet = false;
}

SInt16 CXPlayListPositionGUI::SetManagerSelf() {
  RefreshTrackData();
  return 0;
}

// Position updates take the short path. Any other message may have changed the track, its name or
// the reference, so everything is read again.
SInt16 CXPlayListPositionGUI::ListenFromManager(SInt32 inMessage, const void*) {
  if (inMessage == kCmdUpdatePlaybackPosition) {
    RefreshTimeDisplay();
  } else {
    RefreshTrackData();
  }
  return 0;
}

SInt16 CXPlayListPositionGUI::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  CPlayList* playList = GetPlayList();
  // Drops messages that arrive while a refresh or the set-up is changing the controls; otherwise a
  // displayed value could return as a command.
  if (mQuiet) return 0;
  switch (inMessage) {
    case kRegionToggleID:
    case kCDTrackToggleID: {
      if (playList == nullptr) return 0;
      // Only the PlayList's reference is changed here; RefreshTimeDisplay sets both toggles from
      // it.
      SInt32 reference = inMessage == kRegionToggleID ? 0 : 1;
      playList->DoCommand(kPlayListCmd_SetTimeDisplayMode, &reference);
      return 0;
    }
    case kPositionEnteredMsg: {
      if (playList == nullptr || ioParam == nullptr) return 0;
      const SInt16 mode = GetDisplayMode();
      const float rate = Rate();
      if (mode != kTimeDisplayFrames && !(rate > 0.0f)) {
        DoErrorDebug("Invalid sample rate in CXPlayListPositionGUI::ListenToMessageFromController()", kResultBadValue);
      }
      // The parameter is read as the field's SInt32, in the unit currently displayed, and GoTo
      // receives whole frames.
      UInt32 frame = TypedToFrames(*static_cast<const SInt32*>(ioParam), mode, rate);
      playList->DoCommand(mGUIID, kTransportCmd_GoTo, &frame, true, false);
      return 0;
    }
    default:
      return CManagerGUI::ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CXPlayListPositionGUI::SetDisplayModeSelf() {
  // Before the fields exist or a PlayList is bound there is nothing to convert; a later
  // SetManagerSelf refreshes the numbers.
  if (mPosition == nullptr || GetPlayList() == nullptr) return 0;
  if (GetDisplayMode() != kTimeDisplayFrames && !(Rate() > 0.0f)) {
    DoErrorDebug("Invalid sample rate in CXPlayListPositionGUI::SetDisplayModeSelf()", kResultBadValue);
  }
  // The numbers are converted to the new unit and then the fields get the matching format. Both
  // steps are needed, since the fields store milliseconds or frames, not a neutral time.
  RefreshTrackData();
  SetFieldModes();
  return 0;
}
