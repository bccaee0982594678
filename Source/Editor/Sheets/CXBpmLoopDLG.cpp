/*
 * Collects counts, a tempo and a placement and sends them as one request when the sheet closes
 * with OK. ExecuteDialog picks the starting tempo, Initialize keeps it before FinishCreate builds
 * the tempo field from it, and DoClose reads the controls back. The tempo is entered and not
 * derived from the counts, so no receiver is added to them.
 */
#include "Editor/Sheets/CXBpmLoopDLG.h"

#include <cmath>

#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"

float gCXBpmLoopDLG_LastBPM = 120.0f;

namespace {
// Lower than the field's own minimum: a tempo of 0.5 is kept as 0.5 in mTempo, though the field's
// range starts at 1.
constexpr float kLowestKeptTempo = 0.1f;
constexpr double kTempoMinimum = 1.0;
constexpr double kTempoMaximum = 9999.99;
}  // namespace

CXBpmLoopDLG::CXBpmLoopDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CXBpmLoopDLG"), inParent, inHandler) {}

CXBpmLoopDLG::~CXBpmLoopDLG() = default;

SInt32 CXBpmLoopDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate,
                                   float inTempo) {
  return CXReportFailures("CXBpmLoopDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXBpmLoopDLG> sheet = CXEditorSheet::Make<CXBpmLoopDLG>(inParent, inHandler);
    // A tempo of 0, below 0 or not a number fails the comparison and gives way to the default.
    sheet->Initialize(inSampleRate, inTempo > 0.0f ? inTempo : gCXBpmLoopDLG_LastBPM);
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXBpmLoopDLG::Initialize(UInt32 inSampleRate, float inTempo) {
  return CXReportFailures("CXBpmLoopDLG::Initialize failed", [&]() -> SInt32 {
    if (inSampleRate == 0) Throw_(err_AssertFailed);
    mSampleRate = inSampleRate;
    // Not a number is taken as the lowest tempo too (the comparison fails for it).
    mTempo = inTempo >= kLowestKeptTempo ? inTempo : kLowestKeptTempo;
    return FinishCreate();
  });
}

SInt32 CXBpmLoopDLG::FinishCreate() {
  return CXReportFailures("CXBpmLoopDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    mCounts.Make(*this);
    if (mTempoField == nullptr) {
      CXFloatEditCntrl* field = CXSheetFields::MakeFloat(*this, kCXBpmLoopTempoSignature, kCXBpmLoopTempoField);
      field->Initialize(1, 2, 0, 0, 200, 1, 0.02);
      field->SetMinValue(kTempoMinimum);
      field->SetMaxValue(kTempoMaximum);
      field->SetValue(double{mTempo}, 1);
      field->SetValueMessage(kCXBpmLoopTempoField);
      CXSheetFields::AttachArrows(*this, *field, kCXBpmLoopTempoField);
      // Stored last: if a step above throws, the pointer stays null and DoClose sends nothing.
      mTempoField = field;
    }
    if (!mPlacement) {
      mPlacement = std::make_unique<CXControlWrapper>(
          CXSheetFields::Find(*this, kCXBpmLoopPlacementSignature, kCXBpmLoopPlacement));
      mPlacement->SetMinValue(0);
      mPlacement->SetMaxValue(4);
      mPlacement->SetValue(1);
    }
    return 0;
  });
}

SInt32 CXBpmLoopDLG::DoClose() {
  // The sending has its own failure guard, so that a command that throws cannot keep the base's
  // DoClose from deleting the sheet.
  const SInt32 sent = CXReportFailures("CXSheetDLG::DoClose FAILED", [&]() -> SInt32 {
    Hide();
    if (GetCommandHandler() != nullptr && GetResult() == 1 && mCounts.Exist() && mTempoField != nullptr &&
        mPlacement) {
      // The request lives on the stack and is valid only while ObeyCommand runs.
      LoopMsg request;
      request.mBeatsPerBar = mCounts.GetBeatsPerBar();
      request.mBars = mCounts.GetBars();
      request.mBeats = mCounts.GetBeats();
      request.mTempo = static_cast<float>(mTempoField->GetDoubleValue());
      const SInt32 placement = mPlacement->GetValue();
      // A cast alone would make 65535 of -1.
      request.mPlacement = static_cast<UInt16>(placement < 0 ? 0 : placement);
      GetCommandHandler()->ObeyCommand(kCXBpmLoopCommand, &request);
    }
    return 0;
  });
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  // Only locals are read once the sheet is gone; a failure to send wins over one to close.
  return sent != 0 ? sent : closed;
}
