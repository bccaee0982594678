/*
 * Runs the tempo calculator in a modal loop and hands back its bars and tempo. While
 * RunAppModalLoopForWindow runs, count messages reach ListenToMessageFromController, which
 * computes the tempo again. A unique_ptr owns the dialog for the whole call, so it is destroyed on
 * every way out.
 */
#include "Editor/Sheets/CXBpmDLG.h"

#include "Editor/Sheets/CXEditorSheet.h"
#include "Toolbox/MacWindows.h"

CXBpmDLG::CXBpmDLG() : CXDialog(CFSTR("CXBpmDLG"), kCXAudioEditorNib) {}

CXBpmDLG::~CXBpmDLG() = default;

Boolean CXBpmDLG::ExecuteDialog(UInt32* outBars, float* outTempo, UInt32 inSampleRate, UInt32 inFrames) {
  try {
    ThrowIfNil_(outBars);
    ThrowIfNil_(outTempo);
    std::unique_ptr<CXBpmDLG> dialog = CXEditorSheet::Make<CXBpmDLG>();
    ThrowIfOSStatus_(dialog->Initialize(inSampleRate, inFrames));
    // The starting counts were set before the dialog listened, so the first tempo is computed
    // here.
    dialog->DoDetectBpm();
    dialog->Show();
    ThrowIfOSStatus_(RunAppModalLoopForWindow(dialog->GetWindowRef()));
    dialog->Hide();
    // 1 is the result of OK; the out values are written only past this line.
    if (dialog->GetResult() != 1) return false;
    *outBars = dialog->GetCalculator().GetCounts().GetBars();
    *outTempo = static_cast<float>(dialog->GetCalculator().GetTempo());
    return true;
  } catch (...) {
    return false;
  }
}

SInt32 CXBpmDLG::Initialize(UInt32 inSampleRate, UInt32 inFrames) {
  return CXReportFailures("CXBpmDLG::Initialize failed", [&]() -> SInt32 {
    mCalculator.SetLength(inSampleRate, inFrames);
    return FinishCreate();
  });
}

OSStatus CXBpmDLG::FinishCreate() {
  return CXReportFailures("CXBpmDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    mCalculator.Make(*this, this);
    return 0;
  });
}

SInt16 CXBpmDLG::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (CXBpmCalculator::IsCountMessage(inMessage)) DoDetectBpm();
  return 0;
}
