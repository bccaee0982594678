/*
 * Carries the burner's requests to its dialogs. InstallAsBurnerDialogs registers a maker that
 * builds this object, whose constructor creates the burn dialog and binds it to the burner; the
 * display calls then pass straight to that dialog. The device and disc-information dialogs are
 * instead made for one question each, and their answer is copied back only on a result of 1. Two
 * flags link RunModalLoop and StopModalLoop, so a stop that arrives while the window is being
 * shown prevents the loop.
 */
#include "PlayList/GUI/CXCDROMBurnerDialogs.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CXCDROMBurnerProgressDLG.h"
#include "PlayList/GUI/CXAudioCDROMBurnerDLG.h"
#include "PlayList/GUI/CXCDROMBurnerDeviceDLG.h"
#include "PlayList/GUI/CXCDROMDiscInfoDLG.h"
#include "Toolbox/MacWindows.h"

CXCDROMBurnerDialogs::CXCDROMBurnerDialogs(CAudioCDROMBurner& inBurner)
    : mBurner(inBurner), mDialog(std::make_unique<CXAudioCDROMBurnerDLG>()) {
  // The window is checked first, then the controls are made, and only then is the burner bound, so
  // it is not tied to a dialog that lacks its controls.
  ThrowIfNil_(mDialog->GetWindowRef());
  ThrowIfOSStatus_(mDialog->FinishCreate());
  ThrowIfOSStatus_(mDialog->SetManager(&mBurner));
}

CXCDROMBurnerDialogs::~CXCDROMBurnerDialogs() = default;

void CXCDROMBurnerDialogs::InstallAsBurnerDialogs() {
  CAudioCDROMBurner::SetDialogsMaker([](CAudioCDROMBurner& inBurner) -> std::unique_ptr<CAudioCDROMBurnerDialogs> {
    std::unique_ptr<CAudioCDROMBurnerDialogs> dialogs;
    // A failure while making the dialog is reported here, and the burner gets a null pointer
    // instead of an exception.
    CXReportFailures("CXCDROMBurnerDialogs: the burn dialog could not be made", [&]() -> SInt32 {
      dialogs = std::make_unique<CXCDROMBurnerDialogs>(inBurner);
      return 0;
    });
    return dialogs;
  });
}

void CXCDROMBurnerDialogs::SetDeviceName(CFStringRef inName) { mDialog->SetDeviceName(inName); }

void CXCDROMBurnerDialogs::SetButtons(CFStringRef inStartTitle, Boolean inStartEnabled, Boolean inCancelEnabled) {
  mDialog->SetButtons(inStartEnabled, inStartTitle, inCancelEnabled);
}

void CXCDROMBurnerDialogs::SetTexts(CFStringRef inStatus, CFStringRef inProgress) { mDialog->SetTexts(inStatus, inProgress); }

void CXCDROMBurnerDialogs::TurnOnOffSpeedMenu(Boolean inOn) { mDialog->TurnOnOffSpeedMenu(inOn); }

void CXCDROMBurnerDialogs::SetProgressText(CFStringRef inText) { mDialog->SetProgressText(inText); }

void CXCDROMBurnerDialogs::SetProgress(float inFraction) { mDialog->ProgressUpdate(inFraction); }

void CXCDROMBurnerDialogs::Show() {
  if (!mDialog->IsVisible()) mDialog->Show();
  mDialog->BringToFront();
}

void CXCDROMBurnerDialogs::Hide() {
  if (mDialog->IsVisible()) mDialog->Hide();
}

void CXCDROMBurnerDialogs::RunModalLoop() {
  // Cleared before Show, so that a StopModalLoop called during Show still counts and the loop
  // below is skipped.
  mStopped = false;
  if (!mDialog->IsVisible()) Show();
  mInLoop = true;
  if (!mStopped) RunAppModalLoopForWindow(mDialog->GetWindowRef());
  mInLoop = false;
}

void CXCDROMBurnerDialogs::StopModalLoop() {
  mStopped = true;
  // Quits only a loop that has been entered; before that the flag alone does the work.
  if (mInLoop) QuitAppModalLoopForWindow(mDialog->GetWindowRef());
}

UInt8 CXCDROMBurnerDialogs::ChooseDevice(SInt32& ioIndex) {
  // A negative index such as -1 starts as 0, since the cast to unsigned would turn it into a huge
  // number.
  unsigned long index = static_cast<unsigned long>(std::max<SInt32>(ioIndex, 0));
  UInt8 chosen = 0;
  CXReportFailures("CXCDROMBurnerDeviceDLG::ExecuteDialog failed", [&]() -> SInt32 {
    chosen = CXCDROMBurnerDeviceDLG::ExecuteDialog(&index, &mBurner);
    return 0;
  });
  if (chosen == 1) ioIndex = static_cast<SInt32>(index);
  return chosen;
}

UInt8 CXCDROMBurnerDialogs::EditDiscInfo(std::string& ioCode) {
  // A Str255 has room for the length byte and the 32 bytes that may come back, even when the code
  // going in is shorter.
  Str255 code{};
  const size_t length = std::min(ioCode.size(), kCXDiscInfoMaxCode);
  code[0] = static_cast<unsigned char>(length);
  std::memcpy(code + 1, ioCode.data(), length);
  UInt8 confirmed = 0;
  CXReportFailures("CXCDROMDiscInfoDLG::ExecuteDialog failed", [&]() -> SInt32 {
    confirmed = CXCDROMDiscInfoDLG::ExecuteDialog(code);
    return 0;
  });
  // After Cancel or a failure confirmed is 0 and the caller's code stays as it was.
  if (confirmed == 1) ioCode.assign(reinterpret_cast<const char*>(code + 1), code[0]);
  return confirmed;
}

UInt8 CXCDROMBurnerDialogs::AskImageDestination(const std::string& inDefaultName, std::string& outBase) {
  return CXCDROMBurnerProgressDLG::AskImageDestinationInPutFile(inDefaultName, outBase);
}
