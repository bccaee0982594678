/*
 * Runs a sheet whose single value travels from the caller into a slider and back out as a command.
 * ExecuteDialog builds the sheet, and Initialize creates the slider through FinishCreate before
 * setting it. Slider messages and the final reading pass through the same limits. The sheet
 * outlives ExecuteDialog, so the answer arrives later, from DoClose.
 */
#include "BatchProcessor/CXBPNormalizeToDLG.h"

#include <algorithm>
#include <cmath>

#include "BatchProcessor/CXBPReplaceFileDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "GUI/Effects/CXPaneSliders.h"
#include "GUI/Toolkit/Sliders/CXSlider.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/HIView.h"

namespace {

enum : SInt32 { kCXBPNormalizeCommand = 171 };
constexpr double kLowestLevel = -96.0, kHighestLevel = 6.0;

// The separate test is needed because std::clamp hands a NaN back unchanged. -120 gives -96, 9
// gives 6 and NaN gives 0.
double HeldLevel(double inLevel) { return std::isnan(inLevel) ? 0.0 : std::clamp(inLevel, kLowestLevel, kHighestLevel); }

}  // namespace

CXBPNormalizeToDLG::CXBPNormalizeToDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXBatchProcessorNib, CFSTR("CXBPNormalizeToDLG"), inParent, inHandler) {}

CXBPNormalizeToDLG::~CXBPNormalizeToDLG() = default;

SInt32 CXBPNormalizeToDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, double inLevel) {
  return CXReportFailures("CXBPNormalizeToDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXBPNormalizeToDLG> sheet = CXEditorSheet::Make<CXBPNormalizeToDLG>(inParent, inHandler);
    ThrowIfOSStatus_(sheet->Initialize(inLevel));
    // Ownership leaves this function here; the sheet later deletes itself in DoClose.
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXBPNormalizeToDLG::FinishCreate() {
  return CXReportFailures("CXBPNormalizeToDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    // Initialize calls FinishCreate too, so the test keeps a repeated call from making a second
    // slider.
    if (mSlider == nullptr) {
      mSlider = CXMakeDecibelSlider(HIViewGetRoot(GetWindowRef()), kCXBPNormalizeSlider, kCXBPNormalizeField, this);
      ThrowIfNil_(mSlider);
    }
    return 0;
  });
}

SInt32 CXBPNormalizeToDLG::Initialize(double inLevel) {
  return CXReportFailures("CXBPNormalizeToDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    mSlider->SetSliderTableValue(HeldLevel(inLevel), nullptr);
    return 0;
  });
}

SInt16 CXBPNormalizeToDLG::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXBPNormalizeSlider && ioParam != nullptr && mSlider != nullptr)
    mSlider->SetSliderTableValue(HeldLevel(static_cast<const SliderValueMsg*>(ioParam)->mTableValue), nullptr);
  return 0;
}

float CXBPNormalizeToDLG::GetLevel() { return mSlider != nullptr ? float(HeldLevel(mSlider->GetSliderTableValue())) : 0.0f; }

SInt32 CXBPNormalizeToDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXBPNormalizeToDLG::DoClose failed", [&]() -> SInt32 {
    Hide();
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      // The handler receives the address of a local float, valid only during the call.
      float level = GetLevel();
      GetCommandHandler()->ObeyCommand(kCXBPNormalizeCommand, &level);
    }
    return 0;
  });
  // Runs outside the guarded block, so a failed send still closes the sheet. No member may be
  // touched afterwards.
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  return sent != 0 ? sent : closed;
}
