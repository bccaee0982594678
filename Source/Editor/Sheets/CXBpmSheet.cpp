/*
 * Puts the tempo calculator on the editor window as a sheet that works its result out for display
 * only. ExecuteDialog computes the first tempo before the sheet is shown; after that each count
 * message does. Once shown, the sheet owns itself until DoClose.
 */
#include "Editor/Sheets/CXBpmSheet.h"

#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXEditorSheet.h"

CXBpmSheet::CXBpmSheet(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CXBpmSheet"), inParent, inHandler) {}

CXBpmSheet::~CXBpmSheet() = default;

SInt32 CXBpmSheet::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate, UInt32 inFrames) {
  return CXReportFailures("CXBpmSheet::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXBpmSheet> sheet = CXEditorSheet::Make<CXBpmSheet>(inParent, inHandler);
    // A float holds every whole number up to 16777216 exactly, so 44100 or 192000 comes back from
    // WholeHertz unchanged. A failure here throws while the unique_ptr still owns the sheet, which
    // is then deleted unshown.
    ThrowIfOSStatus_(sheet->Initialize(static_cast<float>(inSampleRate), inFrames));
    sheet->DoDetectBpm();
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXBpmSheet::Initialize(float inSampleRate, UInt32 inFrames) {
  return CXReportFailures("CXBpmSheet::Initialize failed", [&]() -> SInt32 {
    mCalculator.SetLength(CEditorSheetValues::WholeHertz(inSampleRate), inFrames);
    return FinishCreate();
  });
}

SInt32 CXBpmSheet::FinishCreate() {
  return CXReportFailures("CXBpmSheet::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    // The sheet is passed twice: as the window that holds the placeholders and as the receiver of
    // the counts.
    mCalculator.Make(*this, this);
    return 0;
  });
}

SInt16 CXBpmSheet::ListenToMessageFromController(SInt32 inMessage, void*) {
  if (CXBpmCalculator::IsCountMessage(inMessage)) DoDetectBpm();
  return 0;
}

SInt32 CXBpmSheet::DoClose() {
  Hide();
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  if (closed != 0) DoErrorDebug("CXBpmSheet::DoClose FAILED", closed);
  return closed;
}
