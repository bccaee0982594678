/*
 * Asks a yes-or-no style question and waits for the answer inside one call. ExecuteDialog presets
 * the radio group, runs a modal loop and converts the chosen button back to a code.
 */
#include "BatchProcessor/CXBPReplaceFileDLG.h"

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/MacWindows.h"

CXBPReplaceFileDLG::CXBPReplaceFileDLG() : CXDialog(CFSTR("CXBPReplaceFileDLG"), kCXBatchProcessorNib) {}

CXBPReplaceFileDLG::~CXBPReplaceFileDLG() = default;

Boolean CXBPReplaceFileDLG::ExecuteDialog(SInt32* ioCode) {
  try {
    ThrowIfNil_(ioCode);
    // Owned locally, as the modal loop ends before this function does; the dialog is destroyed on
    // each way out.
    auto dialog = std::make_unique<CXBPReplaceFileDLG>();
    ThrowIfNil_(dialog->GetWindowRef());
    ThrowIfOSStatus_(dialog->Initialize(*ioCode));
    dialog->Show();
    // Blocks until the modal loop is ended; the result is meaningful only after that.
    ThrowIfOSStatus_(RunAppModalLoopForWindow(dialog->GetWindowRef()));
    dialog->Hide();
    if (dialog->GetResult() != 1) {
      *ioCode = 3;
      return false;
    }
    *ioCode = dialog->GetReplaceCode();
    return true;
  } catch (...) {
    return false;
  }
}

SInt32 CXBPReplaceFileDLG::Initialize(SInt32 inCode) {
  return CXReportFailures("CXBPReplaceFileDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    ThrowIfNil_(mChoice);
    // Code 1 selects button 2; codes 0 and 3 both select button 1, so a code left by an earlier
    // Cancel presets "replace".
    mChoice->SetValue(inCode == 1 ? 2 : 1);
    return 0;
  });
}

SInt32 CXBPReplaceFileDLG::GetReplaceCode() {
  if (!mChoice) return static_cast<SInt32>(err_NilPointer);
  return mChoice->GetValue() == 1 ? 0 : 1;
}

OSStatus CXBPReplaceFileDLG::FinishCreate() {
  return CXReportFailures("CXBPReplaceFileDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    if (!mChoice) {
      ControlRef group = FindControlByID(kCXBPReplaceSignature, kCXBPReplaceChoice);
      ThrowIfNil_(group);
      mChoice = std::make_unique<CXControlWrapper>(group);
      mChoice->SetMinValue(0);
      mChoice->SetMaxValue(2);
    }
    return 0;
  });
}
