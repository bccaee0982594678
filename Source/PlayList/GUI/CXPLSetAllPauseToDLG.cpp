/*
 * Runs a sheet that outlives the call opening it. ExecuteDialog checks its arguments, makes the
 * sheet, has Initialize fill the controls and hands the sheet over to be shown; DoClose later
 * turns the controls into one record through GetPauseMsg, sends it and deletes the sheet. The
 * failing steps run inside CXReportFailures, which turns a thrown failure into a returned code,
 * and ThrowIfOSStatus_ carries a nested method's code outwards.
 */
#include "PlayList/GUI/CXPLSetAllPauseToDLG.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "GUI/Toolkit/Fields/CXTimeControl.h"
#include "PlayList/GUI/CXPlayListSheetParts.h"

CXPLSetAllPauseToDLG::CXPLSetAllPauseToDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXPlayListNib, CFSTR("CXPLSetAllPauseToDLG"), inParent, inHandler) {}

CXPLSetAllPauseToDLG::~CXPLSetAllPauseToDLG() = default;

SInt32 CXPLSetAllPauseToDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, float inSampleRate,
                                           unsigned long inPauseMSec, unsigned char inApplyOnFirstTrack,
                                           unsigned char inShiftTracks) {
  return CXReportFailures("CXPLSetAllPauseToDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    // Written as a negated test so that a NaN rate is refused along with zero and negative ones.
    if (!(inSampleRate > 0)) Throw_(err_AssertFailed);
    std::unique_ptr<CXPLSetAllPauseToDLG> sheet = CXEditorSheet::Make<CXPLSetAllPauseToDLG>(inParent, inHandler);
    ThrowIfOSStatus_(sheet->Initialize(inSampleRate, inPauseMSec, inApplyOnFirstTrack, inShiftTracks));
    // Ownership leaves this function here; a failure on an earlier line destroys the sheet before
    // it is shown.
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXPLSetAllPauseToDLG::Initialize(float inSampleRate, unsigned long inPauseMSec, unsigned char inApplyOnFirstTrack,
                                        unsigned char inShiftTracks) {
  return CXReportFailures("CXPLSetAllPauseToDLG::Initialize failed", [&]() -> SInt32 {
    if (!(inSampleRate > 0)) Throw_(err_AssertFailed);
    mSampleRate = inSampleRate;
    mPauseMSec = inPauseMSec;
    // The controls must exist before their values are set below; FinishCreate keeps those it has
    // already made.
    ThrowIfOSStatus_(FinishCreate());
    // The time control holds at most 2147483647 ms.
    mTime->SetValue(SInt32(std::min<unsigned long>(inPauseMSec, static_cast<unsigned long>(kCXPlayListSheetMaxMSec))));
    mFirstTrack->SetValue(inApplyOnFirstTrack != 0 ? 1 : 0);
    mShift->SetValue(inShiftTracks != 0 ? 1 : 0);
    return 0;
  });
}

SInt32 CXPLSetAllPauseToDLG::FinishCreate() {
  return CXReportFailures("CXPLSetAllPauseToDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    const auto find = [this](OSType inSignature, SInt32 inID) {
      ControlRef control = FindControlByID(inSignature, inID);
      ThrowIfNil_(control);
      return control;
    };
    if (!mTime) {
      mTime = std::make_unique<CXTimeControl>(
          find(kCXSetAllPausesTimeSignature, kCXSetAllPausesHours), find(kCXSetAllPausesTimeSignature, kCXSetAllPausesMinutes),
          find(kCXSetAllPausesTimeSignature, kCXSetAllPausesSeconds), find(kCXSetAllPausesTimeSignature, kCXSetAllPausesMSec));
      mTime->SetValue(0);
    }
    if (!mFirstTrack) mFirstTrack = std::make_unique<CXControlWrapper>(find(kCXSetAllPausesBoxSignature, kCXSetAllPausesFirstTrackBox));
    if (!mShift) mShift = std::make_unique<CXControlWrapper>(find(kCXSetAllPausesBoxSignature, kCXSetAllPausesShiftBox));
    return 0;
  });
}

CPlayList::PlayListSetAllPauseMsg CXPLSetAllPauseToDLG::GetPauseMsg() const {
  CPlayList::PlayListSetAllPauseMsg msg;
  if (mTime && mSampleRate > 0) {
    // Held to what the record carries: a pause past 2^32 - 1 frames would wrap around.
    const double frames = std::trunc(CXPlayListSheetParts::FieldMSecToFrames(double(mTime->GetValue()), mSampleRate));
    // NaN is tested first because clamp would let it through and converting it to UInt32 is
    // undefined. The upper limit can be reached: at 44100 Hz the time control's largest value,
    // 2147483647 ms, is about 94.7 billion frames.
    msg.pause = std::isnan(frames) ? 0
                                   : UInt32(std::clamp(frames, 0.0, double(std::numeric_limits<UInt32>::max())));
  }
  // A box that has not been made counts as off.
  msg.firstTrackToo = mFirstTrack && mFirstTrack->GetValue() != 0 ? 1 : 0;
  msg.moveRegions = mShift && mShift->GetValue() != 0 ? 1 : 0;
  return msg;
}

SInt32 CXPLSetAllPauseToDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXPLSetAllPauseToDLG::DoClose failed", [&]() -> SInt32 {
    Hide();
    if (GetResult() == 1 && GetCommandHandler() != nullptr && mTime && mFirstTrack && mShift && mSampleRate > 0) {
      CPlayList::PlayListSetAllPauseMsg msg = GetPauseMsg();
      // The record lives on the stack, so its pointer is good only for the duration of this call.
      GetCommandHandler()->ObeyCommand(kCXSetAllPausesCommand, &msg);
    }
    return 0;
  });
  // Runs even when sending failed, so the sheet still closes. The earlier result is kept in a
  // local because no member may be touched after this call, and a sending failure takes precedence
  // over the closing result.
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  return sent != 0 ? sent : closed;
}
