/*
 * Keeps a length of silence in two linked fields, frames and milliseconds, and sends it with the
 * position on OK. mLength, in frames, is what counts: an edit in either field updates it, and the
 * other field is then set from it. ListenToMessageFromController does this under the mSetting
 * flag, and DoClose sends mLength without reading the fields again.
 */
#include "Editor/Sheets/CXInsertSilenceDLG.h"

#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CEditorSheetValues.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"

CXInsertSilenceDLG::CXInsertSilenceDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXAudioEditorNib, CFSTR("CXInsertSilenceDLG"), inParent, inHandler) {}

CXInsertSilenceDLG::~CXInsertSilenceDLG() = default;

SInt32 CXInsertSilenceDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler, UInt32 inSampleRate,
                                         UInt32 inPosition) {
  return CXReportFailures("CXInsertSilenceDLG::ExecuteDialog failed", [&]() -> SInt32 {
    if (inSampleRate == 0) Throw_(err_AssertFailed);
    std::unique_ptr<CXInsertSilenceDLG> sheet = CXEditorSheet::Make<CXInsertSilenceDLG>(inParent, inHandler);
    sheet->Initialize(inSampleRate, inPosition);
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXInsertSilenceDLG::FinishCreate() {
  return CXReportFailures("CXInsertSilenceDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    if (mFramesField == nullptr) {
      CXEditNumCntrl* frames = CXSheetFields::MakeInteger(*this, kCXSilenceFramesField);
      frames->SetMinValue(0);
      frames->SetValue(0, 1);
      frames->SetValueMessage(kCXSilenceFramesField);
      CXSheetFields::AttachArrows(*this, *frames, kCXSilenceFramesField);
      // Added after the starting value and the message are set, so making the field starts no
      // conversion.
      frames->AddReceiver(this);
      mFramesField = frames;
    }
    if (mTimeField == nullptr) {
      CXMultiEditNumCntrl* time = CXSheetFields::MakeMilliseconds(*this, kCXSilenceTimeField);
      time->SetMinValue(0);
      time->SetValue(0, 1);
      time->SetValueMessage(kCXSilenceTimeField);
      time->AddReceiver(this);
      mTimeField = time;
    }
    return 0;
  });
}

SInt32 CXInsertSilenceDLG::Initialize(UInt32 inSampleRate, UInt32 inPosition) {
  return CXReportFailures("CXInsertSilenceDLG::Initialize failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(FinishCreate());
    // Set only after the fields are made; until then the rate is 0 and the listener converts
    // nothing.
    mSampleRate = inSampleRate;
    mPosition = inPosition;
    // Both fields are there: a failure to make one has already thrown above.
    CXSheetFields::SetText(*mFramesField, "0");
    CXSheetFields::SetText(*mTimeField, CEditorSheetValues::Clock(0));
    return 0;
  });
}

SInt16 CXInsertSilenceDLG::ListenToMessageFromController(SInt32 inMessage, void*) {
  // Setting one field can broadcast in turn, and the way back would lose frames: at 44100 Hz, 100
  // frames give 2 ms, and 2 ms give 88 frames. The flag ends that echo, so the typed 100 stays.
  if (mSetting) return 0;
  mSetting = true;
  if (inMessage == kCXSilenceFramesField) {
    if (mFramesField != nullptr) {
      const SInt32 frames = mFramesField->GetValue();
      mLength = frames > 0 ? static_cast<UInt32>(frames) : 0;
    }
    if (mTimeField != nullptr && mSampleRate != 0) {
      mTimeField->SetValue(CEditorSheetValues::FramesToFieldMSec(mLength, mSampleRate), 1);
    }
  } else if (inMessage == kCXSilenceTimeField) {
    if (mTimeField != nullptr && mSampleRate != 0) {
      // The conversion gives 0 to 2^31 - 1, so the casts here and below lose nothing: 1500 ms at
      // 44100 Hz are 66150 frames.
      mLength = static_cast<UInt32>(CEditorSheetValues::FieldMSecToFrames(mTimeField->GetValue(), mSampleRate));
    }
    if (mFramesField != nullptr) mFramesField->SetValue(static_cast<SInt32>(mLength), 1);
  }
  mSetting = false;
  return 0;
}

SInt32 CXInsertSilenceDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXSheetDLG::DoClose FAILED", [&]() -> SInt32 {
    Hide();
    // Any result but OK sends nothing; on OK a length of 0 is sent too.
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      InsertMsg request;
      request.mPosition = mPosition;
      request.mLength = mLength;
      GetCommandHandler()->ObeyCommand(kCXInsertSilenceCommand, &request);
    }
    return 0;
  });
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  // The sheet no longer exists, so only the two locals are used, the failure to send first.
  return sent != 0 ? sent : closed;
}
