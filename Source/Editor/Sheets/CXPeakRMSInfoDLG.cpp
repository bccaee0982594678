#include "Editor/Sheets/CXPeakRMSInfoDLG.h"

#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"

Boolean gCXPeakRMSInfoDLGAddMarker = true;

CXPeakRMSInfoDLG::CXPeakRMSInfoDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CXPeakRMSInfoDLG"), inParent, inHandler) {}

CXPeakRMSInfoDLG::~CXPeakRMSInfoDLG() = default;

SInt32 CXPeakRMSInfoDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inPeakFrame,
                                       UInt32 inPeakMSec, float inPeak, float inRMS, UInt32 inClipped,
                                       float inClippedRatio) {
  return CXReportFailures("CXPeakRMSInfoDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXPeakRMSInfoDLG> sheet = CXEditorSheet::Make<CXPeakRMSInfoDLG>(inParent, inHandler);
    sheet->Initialize(inPeakFrame, inPeakMSec, inPeak, inRMS, inClipped, inClippedRatio);
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXPeakRMSInfoDLG::FinishCreate() {
  return CXReportFailures("ERROR into CXPeakRMSInfoDLG::FinishCreate", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    if (!mAddMarker) {
      mAddMarker = std::make_unique<CXControlWrapper>(
          CXSheetFields::Find(*this, kCXPeakRMSCheckBoxSignature, kCXPeakRMSCheckBox));
    }
    mAddMarker->SetValue(gCXPeakRMSInfoDLGAddMarker ? 1 : 0);
    return 0;
  });
}

SInt32 CXPeakRMSInfoDLG::Initialize(UInt32 inPeakFrame, UInt32 inPeakMSec, float inPeak, float inRMS,
                                    UInt32 inClipped, float inClippedRatio) {
  return CXReportFailures("CXPeakRMSInfoDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    mPeakFrame = inPeakFrame;
    using V = CEditorSheetValues;
    const std::pair<SInt32, std::string> fields[] = {
        {kCXPeakRMSFrameField, std::to_string(inPeakFrame)},
        {kCXPeakRMSTimeField, V::Clock(inPeakMSec)},
        {kCXPeakRMSPeakField, V::Fixed(inPeak, 2)},
        {kCXPeakRMSPeakdBField, V::Decibels(inPeak)},
        {kCXPeakRMSRMSPercentField, V::Percent(inRMS)},
        {kCXPeakRMSRMSdBField, V::Decibels(inRMS)},
        {kCXPeakRMSClippedField, std::to_string(inClipped)},
        {kCXPeakRMSClippedRatioField, V::Fixed(inClippedRatio, 6)},
    };
    for (const auto& [number, text] : fields) CXSheetFields::SetText(*CXSheetFields::MakeText(*this, number), text);
    return 0;
  });
}

SInt32 CXPeakRMSInfoDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXSheetDLG::DoClose FAILED", [&]() -> SInt32 {
    Hide();
    const bool on = mAddMarker && mAddMarker->GetValue() > 0;
    if (GetCommandHandler() != nullptr && GetResult() == 1 && on) {
      UInt32 frame = mPeakFrame;
      GetCommandHandler()->ObeyCommand(kCXPeakRMSAddMarkerCommand, &frame);
    }
    if (mAddMarker) gCXPeakRMSInfoDLGAddMarker = on;
    return 0;
  });
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  return sent != 0 ? sent : closed;
}
