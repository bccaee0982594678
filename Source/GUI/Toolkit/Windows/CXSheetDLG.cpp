/*
 * Runs a sheet from its opening to its own deletion. Show takes the handler's command lock and
 * Hide gives it back. HandleCommand turns OK or Cancel into a result and calls DoClose, which
 * hides, sends and deletes. A static list of live sheets lets ForgetCommandHandler cut a handler
 * loose; mClosing tells it that DoClose is still running and will do the deleting.
 */
#include "GUI/Toolkit/Windows/CXSheetDLG.h"

#include <algorithm>
#include <vector>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "ClassLib/LException.h"

namespace {

// Every sheet alive, so that a handler that goes can be forgotten.
std::vector<CXSheetDLG*>& Sheets() {
  static std::vector<CXSheetDLG*> sSheets;
  return sSheets;
}

}  // namespace

CXSheetDLG::CXSheetDLG(CFStringRef inNibName, CFStringRef inWindowName, WindowRef inParent,
                       CCommandHandler* inHandler)
    : CXWindow(inNibName, inWindowName), mHandler(inHandler) {
  Hold(GetWindowRef());
  // Kept only when the retain succeeded, so the release in the destructor has a retain to match.
  if (inParent != nullptr && RetainWindow(inParent) == noErr) mParent = inParent;
  Sheets().push_back(this);
}

CXSheetDLG::~CXSheetDLG() {
  auto& sheets = Sheets();
  sheets.erase(std::remove(sheets.begin(), sheets.end(), this), sheets.end());
  // Must run while mParent is still set: without a parent Hide returns at once and the lock would
  // stay taken.
  Hide();
  if (mParent != nullptr) ReleaseWindow(mParent);
  mParent = nullptr;
}

void CXSheetDLG::ForgetCommandHandler(CCommandHandler* inHandler) {
  if (inHandler == nullptr) return;
  // Collected first, since each delete erases from Sheets() in the destructor and would upset a
  // loop over it.
  std::vector<CXSheetDLG*> going;
  for (CXSheetDLG* sheet : Sheets()) {
    if (sheet->mHandler == inHandler) going.push_back(sheet);
  }
  for (CXSheetDLG* sheet : going) {
    sheet->mHandler = nullptr;  // its lock went with it
    sheet->mLocked = false;
    // A closing sheet is still inside DoClose, whose last step deletes it; a delete here would be
    // a second one.
    if (!sheet->mClosing) delete sheet;
  }
}

void CXSheetDLG::Show() {
  if (mParent == nullptr || GetWindowRef() == nullptr) return;
  if (ShowSheetWindow(GetWindowRef(), mParent) != noErr) return;  // shown already, or the parent has one
  if (mHandler != nullptr && !mLocked) {
    mHandler->LockCmds();
    mLocked = true;
  }
}

void CXSheetDLG::Hide() {
  if (mParent == nullptr) return;
  if (GetWindowRef() != nullptr) HideSheetWindow(GetWindowRef());
  if (mHandler != nullptr && mLocked) mHandler->UnlockCmds();
  mLocked = false;
}

Boolean CXSheetDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandOK || inCommand.commandID == kHICommandCancel) {
    mResult = inCommand.commandID == kHICommandOK ? 1 : 0;
    DoClose();
    return true;
  }
  return CXWindow::HandleCommand(inCommand);
}

WindowRef CXSheetDLG::GetSheetParent() { return mParent; }

SInt32 CXSheetDLG::SetSheetParent(WindowRef inParent) {
  if (IsVisible()) Hide();
  // Retained before the old one is released, so passing the current parent again cannot drop its
  // last reference.
  if (inParent != nullptr) RetainWindow(inParent);
  if (mParent != nullptr) ReleaseWindow(mParent);
  mParent = inParent;
  return 0;
}

SInt32 CXSheetDLG::FinishCreate() { return 0; }

UInt8 CXSheetDLG::GetResult() { return mResult; }

SInt32 CXSheetDLG::SetOKCmd(const ObeyCommandStruct* inCommand) {
  return CopyCommand(inCommand, mOKCommand, "CXSheetDLG::SetOKCmd FAILED");
}

SInt32 CXSheetDLG::SetCancelCmd(const ObeyCommandStruct* inCommand) {
  return CopyCommand(inCommand, mCancelCommand, "CXSheetDLG::SetCancelCmd FAILED");
}

SInt32 CXSheetDLG::CopyCommand(const ObeyCommandStruct* inCommand, ObeyCommandStruct& outStored,
                               const char* inFailure) {
  if (inCommand == nullptr) {
    DoErrorDebug(inFailure, err_NilPointer);
    return err_NilPointer;
  }
  outStored = *inCommand;
  return 0;
}

SInt32 CXSheetDLG::DoClose() {
  Hide();
  const ObeyCommandStruct command = mResult == 1 ? mOKCommand : mCancelCommand;
  if (mHandler != nullptr && command.mCommand != 0) {
    // A document that goes from its own command forgets this sheet without deleting it: that is done here.
    mClosing = true;
    mHandler->ObeyCommand(command.mCommand, command.mParam);
  }
  // No member may be read after this; HandleCommand only answers a constant once DoClose is back.
  delete this;
  return 0;
}
