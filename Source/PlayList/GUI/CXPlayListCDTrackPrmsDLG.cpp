/*
 * Builds the sheet's controls, turns each edit into a PlayList command and fills the controls from
 * the PlayList again. FinishCreate makes the controls and then sets mMade; until that flag is set,
 * the listener and the closing notice do nothing. A message goes first to Step and, if that
 * doesn't take it, to the switch that sends the matching command. UpdateValues then reads the
 * whole CD track again, so the controls follow what the PlayList holds, not what was typed. Both
 * filling and building run under a CXReceivingPause, which keeps the sheet's own changes from
 * being taken for edits.
 */
#include "PlayList/GUI/CXPlayListCDTrackPrmsDLG.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "GUI/Toolkit/Fields/CXMultiEditNumCntrl.h"
#include "GUI/Toolkit/Text/CXTextControl.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"

namespace {

using Parts = CXPlayListSheetParts;

// A null control is passed over, so UpdateValues can call this for a control that was not made.
void EnableIf(CXView* inView, bool inOn) {
  if (inView != nullptr) inOn ? inView->Enable() : inView->Disable();
}

void EnableIf(CXControlWrapper* inControl, bool inOn) {
  if (inControl != nullptr) inOn ? inControl->Enable() : inControl->Disable();
}

}  // namespace

CXPlayListCDTrackPrmsDLG::CXPlayListCDTrackPrmsDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXPlayListItemSheet(CFSTR("CXPlayListCDTrackPrmsDLG"), inParent, inHandler) {}

CXPlayListCDTrackPrmsDLG::~CXPlayListCDTrackPrmsDLG() = default;

SInt32 CXPlayListCDTrackPrmsDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CPlayList* inPlayList) {
  return Execute<CXPlayListCDTrackPrmsDLG>("CXPlayListCDTrackPrmsDLG::ExecuteDialog failed", inParent, inHandler,
                                           inPlayList, [](CPlayList& inList) { return inList.GetCDTracksCount(); });
}

unsigned long CXPlayListCDTrackPrmsDLG::ItemCount() const {
  return mPlayList != nullptr ? mPlayList->GetCDTracksCount() : 0;
}

// Turns the place shown, mIndex counted from 1, into the CD track's ID; -1 stands for no PlayList.
SInt32 CXPlayListCDTrackPrmsDLG::ItemID() const {
  return mPlayList != nullptr ? mPlayList->CDIndexToCDTrackID(SInt32(mIndex)) : -1;
}

SInt32 CXPlayListCDTrackPrmsDLG::FinishCreate() {
  return CXReportFailures("CXPlayListCDTrackPrmsDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    ThrowIfNil_(mPlayList);
    // A second call stops here, so the controls are made and notice 209 is sent only once.
    if (mMade) return 0;
    CXReceivingPause quiet(*this);
    MakeStepControls();
    mTitle = Parts::MakeText(*this, kCXCDTrackTitleField, this);
    // The length gets nullptr where the editable fields get this, and the listener has no case for
    // it: it is shown, not edited.
    mLength = Parts::MakeTime(*this, kCXCDTrackLengthField, nullptr);
    mStart = Parts::MakeTime(*this, kCXCDTrackStartField, this);
    mPause = Parts::MakeTime(*this, kCXCDTrackPauseField, this);
    mComment = Parts::MakeText(*this, kCXCDTrackCommentField, this);
    mISRC = Parts::MakeText(*this, kCXCDTrackISRCField, this);
    mPauseAuto = Parts::Wrap(*this, kCXCDTrackPauseAutoBox, this);
    mCopy = Parts::Wrap(*this, kCXCDTrackCopyBox, this);
    mEmphasis = Parts::Wrap(*this, kCXCDTrackEmphasisBox, this);
    // Set ahead of the notice, so that DoClose sends 210 only for a sheet that has reached the
    // point of sending 209.
    mMade = true;
    mPlayList->DoCommand(kCXCDTrackSheetOpened, nullptr);
    ThrowIfOSStatus_(UpdateValues(1));
    return 0;
  });
}

SInt16 CXPlayListCDTrackPrmsDLG::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (mPlayList == nullptr || !mMade) return 0;
  const double rate = mPlayList->GetCurrentSampleRate();
  const auto frames = [rate](CXMultiEditNumCntrl* inField) {
    return Parts::FieldMSecToFrames(double(inField->GetValue()), rate);
  };
  // Any value other than 0 counts as on and is sent as 1.0, as the commands take their values as
  // numbers.
  const auto on = [](const std::unique_ptr<CXControlWrapper>& inBox) { return inBox->GetValue() != 0 ? 1.0 : 0.0; };
  if (Step(inMessage)) return 0;
  switch (inMessage) {
    case kCXCDTrackTitleField:
      SendText(kCXCDTrackSetTitle, mTitle);
      break;
    // Typing a start turns the automatic pause mode off first and sends the start second; the
    // pause field does the same. The refresh below then shows the mode box as the PlayList has it.
    case kCXCDTrackStartField:
      SendValues(kPlayListCmd_SetCDTrackPauseAutoMode, 0.0);
      SendValues(kPlayListCmd_SetCDTrackStart, frames(mStart));
      break;
    case kCXCDTrackPauseField:
      SendValues(kPlayListCmd_SetCDTrackPauseAutoMode, 0.0);
      SendValues(kPlayListCmd_SetCDTrackPause, frames(mPause));
      break;
    case kCXCDTrackCommentField:
      SendText(kPlayListCmd_SetCDTrackComment, mComment);
      break;
    case kCXCDTrackISRCField:
      SendText(kPlayListCmd_SetCDTrackISRC, mISRC);
      break;
    case kCXCDTrackCopyBox:
      SendValues(kPlayListCmd_SetCDTrackCopyProt, on(mCopy));
      break;
    case kCXCDTrackEmphasisBox:
      SendValues(kPlayListCmd_SetCDTrackEmphasis, on(mEmphasis));
      break;
    case kCXCDTrackPauseAutoBox:
      SendValues(kPlayListCmd_SetCDTrackPauseAutoMode, on(mPauseAuto));
      break;
    default:
      // A message that is no edit leaves without a refresh.
      return 0;
  }
  // One edit can change several controls, as a typed start also changes the pause mode, so all of
  // them are read again.
  UpdateValues(mIndex);
  return 0;
}

SInt32 CXPlayListCDTrackPrmsDLG::UpdateValues(unsigned long inIndex) {
  CXReceivingPause quiet(*this);
  return CXReportFailures("CXPlayListCDTrackPrmsDLG::UpdateValues failed", [&]() -> SInt32 {
    ThrowIfNil_(mPlayList);
    // An index outside 1 to the count is no failure: with 12 CD tracks, 0 or 13 returns 0 and
    // leaves the controls as they were.
    if (inIndex == 0 || inIndex > mPlayList->GetCDTracksCount()) return 0;
    const float currentRate = mPlayList->GetCurrentSampleRate();
    // The test for above 0 comes before the cast, because converting a negative float to an
    // unsigned integer is undefined. The fraction is cut off, so a rate below 1 becomes 0 and
    // throws.
    const UInt32 rate = currentRate > 0 ? UInt32(currentRate) : 0;
    if (rate == 0) Throw_(err_AssertFailed);
    CPlayListCDTrackPrms* track = nullptr;
    if (!mPlayList->GetCDTrackPrmsByCDIndex(SInt32(inIndex), &track)) Throw_(err_AssertFailed);
    ThrowIfNil_(track);
    const SInt32 id = track->GetCDTrackItemID();
    // Worked out at each refresh, so stepping from CD track 1 to 2 enables the three controls and
    // stepping back disables them.
    const bool later = inIndex > 1;
    const auto ms = [rate](UInt32 inFrames) { return Parts::FramesToFieldMSec(double(inFrames), double(rate)); };

    Parts::ShowIndex(mIndexText.get(), inIndex);
    {
      CXOwnedText title(track->GetCDTrackTitle());
      Parts::ShowText(mTitle, title.ref);
    }
    if (mLength) mLength->SetValue(ms(track->GetCDTrackLength()), 1);
    if (mStart) mStart->SetValue(ms(track->GetCDTrackStart()), 1);
    EnableIf(mStart, later);
    if (mPause) mPause->SetValue(ms(mPlayList->GetCDTrackPause(id)), 1);
    EnableIf(mPause, later);
    {
      CXOwnedText comment(track->GetCDTrackComment());
      Parts::ShowText(mComment, comment.ref);
    }
    {
      // The code is a Pascal string, its length in the first byte. The CFString created from it
      // belongs to this block, and the CXOwnedText holds it until the text has been shown.
      ConstStr255Param code = track->GetCDTrackISRCCode();
      CXOwnedText isrc(CFStringCreateWithPascalString(nullptr, code, kCFStringEncodingMacRoman));
      Parts::ShowText(mISRC, isrc.ref);
    }
    if (mPauseAuto) mPauseAuto->SetValue(track->GetPauseAutoModeOn() ? 1 : 0);
    EnableIf(mPauseAuto.get(), later);
    if (mCopy) mCopy->SetValue(track->IsCDTrackCopyProtected() ? 1 : 0);
    if (mEmphasis) mEmphasis->SetValue(track->HasCDTrackEmphasis() ? 1 : 0);
    return 0;
  });
}

SInt32 CXPlayListCDTrackPrmsDLG::DoClose() {
  // The notice has to go first: the base's DoClose deletes this object, so no member may be used
  // after it.
  if (mPlayList != nullptr && mMade) mPlayList->DoCommand(kCXCDTrackSheetClosed, nullptr);
  return CXSheetDLG::DoClose();  // hides, deletes the sheet
}
