#include "Editor/Sheets/CXResamplingDLG.h"

#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"

UInt32 gLastResampleSampleRate = 44100;
Boolean gUsePresetSampleRate = true;
SInt32 gPresetSampleRateID = 8;
SInt32 gLastResampleQuality = 3;

CXResamplingDLG::CXResamplingDLG(WindowRef inParent, CCommandHandler* inHandler, CFStringRef inWindowName)
    : CXSheetDLG(kCXAudioEditorNib, inWindowName, inParent, inHandler) {}

CXResamplingDLG::~CXResamplingDLG() = default;

SInt32 CXResamplingDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, CFStringRef inWindowName) {
  return CXReportFailures("CXResamplingDLG::ExecuteDialog failed", [&]() -> SInt32 {
    std::unique_ptr<CXResamplingDLG> sheet = CXEditorSheet::Make<CXResamplingDLG>(inParent, inHandler, inWindowName);
    ThrowIfOSStatus_(sheet->Initialize());
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXResamplingDLG::FinishCreate() {
  return CXReportFailures("ERROR into CXResamplingDLG::FinishCreate", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    if (mCustomField == nullptr) {
      CXEditNumCntrl* field = CXSheetFields::MakeInteger(*this, kCXResamplingCustomField);
      field->SetMinValue(kCXResamplingMinRate);
      field->SetMaxValue(kCXResamplingMaxRate);
      CXSheetFields::AttachArrows(*this, *field, kCXResamplingCustomField);
      mCustomField = field;
    }
    if (!mChoice) {
      mChoice = std::make_unique<CXControlWrapper>(
          CXSheetFields::Find(*this, kCXResamplingSignature, kCXResamplingChoice));
      mChoice->SetMinValue(0);
      mChoice->SetMaxValue(2);
    }
    if (!mPresetPopup) {
      mPresetPopup = std::make_unique<CXPopupMenuController>(
          CXSheetFields::Find(*this, kCXResamplingSignature, kCXResamplingPresetPopup));
    }
    if (!mQualityPopup) {
      mQualityPopup = std::make_unique<CXPopupMenuController>(
          CXSheetFields::Find(*this, kCXResamplingSignature, kCXResamplingQualityPopup));
    }
    return 0;
  });
}

SInt32 CXResamplingDLG::Initialize() {
  return CXReportFailures(" ERROR into CXResamplingDLG::Initialize", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    ThrowIfNil_(mCustomField);
    ThrowIfNil_(mChoice);
    ThrowIfNil_(mPresetPopup);
    ThrowIfNil_(mQualityPopup);
    mCustomField->SetValue(static_cast<SInt32>(gLastResampleSampleRate), 1);
    mChoice->SetValue(gUsePresetSampleRate ? 1 : 2);
    mPresetPopup->SetValue(gPresetSampleRateID);
    mQualityPopup->SetValue(gLastResampleQuality);
    return 0;
  });
}

UInt32 CXResamplingDLG::GetSampleRate() {
  const SInt32 result = CXReportFailures(" ERROR into CXResamplingDLG::GetSampleRate", [&]() -> SInt32 {
    ThrowIfNil_(mChoice);
    ThrowIfNil_(mPresetPopup);
    ThrowIfNil_(mCustomField);
    gUsePresetSampleRate = mChoice->GetValue() == 1;
    if (gUsePresetSampleRate) {
      gPresetSampleRateID = mPresetPopup->GetValue();
      gLastResampleSampleRate = CEditorSheetValues::PresetSampleRate(gPresetSampleRateID);
    } else {
      const SInt32 custom = mCustomField->GetValue();
      gLastResampleSampleRate = custom > 0 ? static_cast<UInt32>(custom) : 0;
    }
    return 0;
  });
  if (result != 0) gLastResampleSampleRate = 0;
  return gLastResampleSampleRate;
}

SInt32 CXResamplingDLG::GetQualityID() {
  if (mQualityPopup) gLastResampleQuality = mQualityPopup->GetValue();
  return gLastResampleQuality;
}

SInt32 CXResamplingDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXSheetDLG::DoClose FAILED", [&]() -> SInt32 {
    Hide();
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      ResampleMsg request;
      request.mSampleRate = GetSampleRate();
      request.mQuality = GetQualityID();
      GetCommandHandler()->ObeyCommand(kCXResampleCommand, &request);
    }
    return 0;
  });
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  return sent != 0 ? sent : closed;
}
