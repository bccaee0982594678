/*
 * Shows one region of the PlayList and sends each edit to it as a command. A control's message
 * number is its ID, so ListenToMessageFromController picks the command by field, turns
 * milliseconds into frames or decibels into linear gain, and UpdateValues then reads the region
 * back, so the sheet shows what the PlayList kept. mIndex, the play order counted from 1, selects
 * the region. FinishCreate has to come first: until it sets mMade, control messages are ignored.
 */
#include "PlayList/GUI/CXPlayListRegionPrmsDLG.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"

namespace {

using Parts = CXPlayListSheetParts;

// The range is set before the start value, and the receiver is added last, so filling in the start
// value tells the sheet nothing. The message equals the control's ID, which the switch in
// ListenToMessageFromController relies on.
CXFloatEditCntrl* MakeDecimal(const CXWindow& inWindow, SInt32 inID, double inMinimum, double inMaximum, double inStart,
                              UInt32 inIntegerDigits, UInt32 inDecimals, CReceiver* inReceiver) {
  CXFloatEditCntrl* field = CXSheetFields::MakeFloat(inWindow, kCXSheetFieldSignature, inID);
  field->Initialize(inIntegerDigits, inDecimals, 0, 0, 200, 1, 0.02);
  field->SetMinMax(inMinimum, inMaximum);
  field->SetValue(inStart, 1);
  field->SetValueMessage(inID);
  CXSheetFields::AttachArrows(inWindow, *field, inID);
  field->AddReceiver(inReceiver);
  return field;
}

}  // namespace

CXPlayListRegionPrmsDLG::CXPlayListRegionPrmsDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXPlayListItemSheet(CFSTR("CXPlayListRegionPrmsDLG"), inParent, inHandler) {}

CXPlayListRegionPrmsDLG::~CXPlayListRegionPrmsDLG() {
  // A waiting timer holds a bare pointer to this sheet and would call Refresh on a deleted object.
  if (mRefresh != nullptr) RemoveEventLoopTimer(mRefresh);
}

void CXPlayListRegionPrmsDLG::RefreshLater() {
  // Delay and interval 0 make a timer that fires once, after the present message is done. A timer
  // already waiting serves later edits too, so they share one refresh.
  if (mRefresh == nullptr) InstallEventLoopTimer(GetMainEventLoop(), 0, 0, &Refresh, this, &mRefresh);
}

void CXPlayListRegionPrmsDLG::Refresh(EventLoopTimerRef inTimer, void* inSheet) {
  auto* sheet = static_cast<CXPlayListRegionPrmsDLG*>(inSheet);
  RemoveEventLoopTimer(inTimer);
  // Cleared before the update, so that the next edit can install a new timer and the destructor
  // does not remove this one again.
  sheet->mRefresh = nullptr;
  sheet->UpdateValues(sheet->mIndex);
}

SInt32 CXPlayListRegionPrmsDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CPlayList* inPlayList) {
  return Execute<CXPlayListRegionPrmsDLG>("CXPlayListRegionPrmsDLG::ExecuteDialog failed", inParent, inHandler, inPlayList,
                                          [](CPlayList& inList) { return inList.GetTracksCount(); });
}

unsigned long CXPlayListRegionPrmsDLG::ItemCount() const { return mPlayList != nullptr ? mPlayList->GetTracksCount() : 0; }

SInt32 CXPlayListRegionPrmsDLG::ItemID() const {
  return mPlayList != nullptr ? mPlayList->PlayOrderToTrackID(UInt32(mIndex)) : -1;
}

SInt32 CXPlayListRegionPrmsDLG::FinishCreate() {
  return CXReportFailures("CXPlayListRegionPrmsDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    ThrowIfNil_(mPlayList);
    // A second call stops here; making the controls again would replace pointers and wrappers
    // already in use.
    if (mMade) return 0;
    CXReceivingPause quiet(*this);
    MakeStepControls();
    mName = Parts::MakeText(*this, kCXRegionNameField, this);
    // No receiver: the length is only shown, and its changes reach no command.
    mLength = Parts::MakeTime(*this, kCXRegionLengthField, nullptr);
    mStart = Parts::MakeTime(*this, kCXRegionStartField, this);
    mGain = MakeDecimal(*this, kCXRegionGainField, -128.0, 24.0, 0.0, 1, 2, this);
    mComment = Parts::MakeText(*this, kCXRegionCommentField, this);
    mPath = Parts::MakeText(*this, kCXRegionPathField, this);
    mFadeInLength = Parts::MakeTime(*this, kCXRegionFadeInLength, this);
    mFadeInX = MakeDecimal(*this, kCXRegionFadeInPointX, 0.0, 1.0, 0.5, 1, 3, this);
    mFadeInY = MakeDecimal(*this, kCXRegionFadeInPointY, 0.0, 1.0, 0.5, 1, 3, this);
    mFadeInAuto = Parts::Wrap(*this, kCXRegionFadeInAuto, this);
    mFadeInReset = Parts::Wrap(*this, kCXRegionFadeInReset, this);
    mFadeOutLength = Parts::MakeTime(*this, kCXRegionFadeOutLength, this);
    mFadeOutX = MakeDecimal(*this, kCXRegionFadeOutPointX, 0.0, 1.0, 0.5, 1, 3, this);
    mFadeOutY = MakeDecimal(*this, kCXRegionFadeOutPointY, 0.0, 1.0, 0.5, 1, 3, this);
    mFadeOutAuto = Parts::Wrap(*this, kCXRegionFadeOutAuto, this);
    mFadeOutReset = Parts::Wrap(*this, kCXRegionFadeOutReset, this);
    // Set before command 207, so that DoClose sends 208 even if showing the first region fails; a
    // failure while making the controls leaves both unsent.
    mMade = true;
    mPlayList->DoCommand(kPlayListCmd_OpenRegionSheet, nullptr);
    ThrowIfOSStatus_(UpdateValues(1));
    return 0;
  });
}

SInt16 CXPlayListRegionPrmsDLG::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (mPlayList == nullptr || !mMade) return 0;
  const double rate = mPlayList->GetCurrentSampleRate();
  const auto frames = [rate](CXMultiEditNumCntrl* inField) {
    return Parts::FieldMSecToFrames(double(inField->GetValue()), rate);
  };
  // A message that Step takes ends here, without a command or refresh from the code below.
  if (Step(inMessage)) return 0;
  switch (inMessage) {
    case kCXRegionNameField:
      SendText(kPlayListCmd_SetRegionName, mName);
      break;
    case kCXRegionStartField:
      SendValues(kPlayListCmd_MoveRegionTo, frames(mStart), 1.0);
      break;
    case kCXRegionGainField:
      // The field is in decibels, the command takes linear amplitude: 0 dB is sent as 1.0, -20 dB
      // as 0.1. The UpdateValues below cannot refill the field that is telling of its change,
      // hence the later refresh.
      SendValues(kPlayListCmd_SetRegionGain, double(CNumericalUtilities::dBToAmp(float(mGain->GetDoubleValue()))));
      RefreshLater();
      break;
    case kCXRegionCommentField:
      SendText(kPlayListCmd_SetRegionComment, mComment);
      break;
    case kCXRegionFadeInLength:
      // Manual mode goes first, so the typed length meets a fade that is no longer automatic.
      SendValues(kPlayListCmd_SetRegionFadeInManual, 1.0);
      SendValues(kPlayListCmd_SetRegionFadeInLength, frames(mFadeInLength));
      break;
    case kCXRegionFadeInPointX:
    case kCXRegionFadeInPointY:
      // The command takes the whole point, so the coordinate not edited is sent along with its
      // present value.
      SendValues(kPlayListCmd_SetRegionFadeInPoint, mFadeInX->GetDoubleValue(), mFadeInY->GetDoubleValue());
      RefreshLater();
      break;
    case kCXRegionFadeInAuto:
      // The box says automatic, the command manual, so the value is turned round: a cleared box
      // (0) sends 1.0.
      SendValues(kPlayListCmd_SetRegionFadeInManual, mFadeInAuto->GetValue() == 0 ? 1.0 : 0.0);
      break;
    case kCXRegionFadeInReset:
      SendValues(kPlayListCmd_ResetRegionFadeInCurve, 0.0);
      break;
    case kCXRegionFadeOutLength:
      SendValues(kPlayListCmd_SetRegionFadeOutManual, 1.0);
      SendValues(kPlayListCmd_SetRegionFadeOutLength, frames(mFadeOutLength));
      break;
    case kCXRegionFadeOutPointX:
    case kCXRegionFadeOutPointY:
      SendValues(kPlayListCmd_SetRegionFadeOutPoint, mFadeOutX->GetDoubleValue(), mFadeOutY->GetDoubleValue());
      RefreshLater();
      break;
    case kCXRegionFadeOutAuto:
      SendValues(kPlayListCmd_SetRegionFadeOutManual, mFadeOutAuto->GetValue() == 0 ? 1.0 : 0.0);
      break;
    case kCXRegionFadeOutReset:
      SendValues(kPlayListCmd_ResetRegionFadeOutCurve, 0.0);
      break;
    default:
      return 0;  // the path field among them: its edits change nothing
  }
  UpdateValues(mIndex);
  return 0;
}

SInt32 CXPlayListRegionPrmsDLG::UpdateValues(unsigned long inIndex) {
  CXReceivingPause quiet(*this);
  return CXReportFailures("CXPlayListRegionPrmsDLG::UpdateValues failed", [&]() -> SInt32 {
    ThrowIfNil_(mPlayList);
    // With 3 regions, the indexes 0 and 4 leave the fields as they are and count as success.
    if (inIndex == 0 || inIndex > mPlayList->GetTracksCount()) return 0;
    const float currentRate = mPlayList->GetCurrentSampleRate();
    // A rate below 1 becomes 0 and is thrown, so no conversion to milliseconds runs without a
    // rate. At 44100, 22050 frames show as 500.
    const UInt32 rate = currentRate > 0 ? UInt32(currentRate) : 0;
    if (rate == 0) Throw_(err_AssertFailed);
    CPlayListTrackPrms* entry = nullptr;
    if (!mPlayList->GetTrackPrmsByPlayOrder(UInt32(inIndex), &entry)) Throw_(err_AssertFailed);
    ThrowIfNil_(entry);
    CPlayListTrack* region = entry->GetPlayListTrackRef();
    ThrowIfNil_(region);
    const auto ms = [rate](UInt32 inFrames) { return Parts::FramesToFieldMSec(double(inFrames), double(rate)); };
    const auto point = [region](UInt32 inFade) {
      CEnvelopeStage::EnvFadeControlPoint p{0, 0.5, 0.5};
      ThrowIfOSStatus_(region->GetItemFadeCntrlPoint(inFade, &p));
      return p;
    };

    Parts::ShowIndex(mIndexText.get(), inIndex);
    {
      CXOwnedText name(region->GetAudioTrackItemName());
      Parts::ShowText(mName, name.ref);
    }
    if (mLength) mLength->SetValue(ms(entry->GetTrackLength()), 1);
    if (mStart) mStart->SetValue(ms(entry->GetTrackStart()), 1);
    if (mGain) mGain->SetValue(double(CNumericalUtilities::AmpTodB(region->GetPlayListItemGain())), 1);
    {
      CXOwnedText path(region->GetFullPathName());
      Parts::ShowText(mPath, path.ref);
    }
    // Both points are read before any of the four fields is set, so a failed query changes none of
    // them.
    const CEnvelopeStage::EnvFadeControlPoint in = point(kRegionFadeIn);
    const CEnvelopeStage::EnvFadeControlPoint out = point(kRegionFadeOut);
    if (mFadeInX) mFadeInX->SetValue(in.x, 1);
    if (mFadeInY) mFadeInY->SetValue(in.y, 1);
    if (mFadeOutX) mFadeOutX->SetValue(out.x, 1);
    if (mFadeOutY) mFadeOutY->SetValue(out.y, 1);
    {
      CXOwnedText comment(region->GetAudioTrackItemComment());
      Parts::ShowText(mComment, comment.ref);
    }
    if (mFadeInLength) mFadeInLength->SetValue(ms(region->GetItemFadeInLength()), 1);
    if (mFadeInAuto) mFadeInAuto->SetValue(entry->GetFadeInLengthManualModeOn() == 0 ? 1 : 0);
    if (mFadeOutLength) mFadeOutLength->SetValue(ms(region->GetItemFadeOutLength()), 1);
    if (mFadeOutAuto) mFadeOutAuto->SetValue(entry->GetFadeOutLengthManualModeOn() == 0 ? 1 : 0);
    return 0;
  });
}

SInt32 CXPlayListRegionPrmsDLG::DoClose() {
  // Sent only if FinishCreate got as far as 207, to end the undo step it opened. It must precede
  // the base's close, which deletes this sheet; no member may be touched afterwards.
  if (mPlayList != nullptr && mMade) mPlayList->DoCommand(kPlayListCmd_CloseRegionSheet, nullptr);
  return CXSheetDLG::DoClose();  // hides, deletes the sheet
}
