/*
 * Translates an output format record into menu items, a radio choice and a number field, and back
 * again. Initialize keeps a copy of the record and sets the controls; GetOutFilePrms reverses each
 * mapping over that copy when the sheet closes with OK. The two mappings must change together, or
 * a record would come back altered from an untouched sheet. In the record -1 means "as in the
 * source", while each menu has its own item number for it.
 */
#include "BatchProcessor/CXBPOutFilePrmsDLG.h"

#include "BatchProcessor/CXBPReplaceFileDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Editor/Sheets/CXEditorSheet.h"
#include "Editor/Sheets/CXSheetFields.h"
#include "GUI/Toolkit/Views/CXFailures.h"

namespace {

enum : SInt32 { kCXBPOutCommand = 173, kAsSourceRateItem = 13, kAsSourceFormatItem = 5, kAsSourceBitsItem = 7,
                kAsSourceChannelsItem = 6 };

}  // namespace

CXBPOutFilePrmsDLG::CXBPOutFilePrmsDLG(WindowRef inParent, CCommandHandler* inHandler)
    : CXSheetDLG(kCXBatchProcessorNib, CFSTR("CXBPOutFilePrmsDLG"), inParent, inHandler) {}

CXBPOutFilePrmsDLG::~CXBPOutFilePrmsDLG() = default;

SInt32 CXBPOutFilePrmsDLG::ExecuteDialog(WindowRef inParent, CCommandHandler* inHandler,
                                         CBatchProcessor::OutFilePrms* inPrms) {
  return CXReportFailures("CXBPOutFilePrmsDLG::ExecuteDialog failed", [&]() -> SInt32 {
    ThrowIfNil_(inParent);
    ThrowIfNil_(inHandler);
    std::unique_ptr<CXBPOutFilePrmsDLG> sheet = CXEditorSheet::Make<CXBPOutFilePrmsDLG>(inParent, inHandler);
    // Initialize copies the record, so the caller's may go away while the sheet is still open.
    ThrowIfOSStatus_(sheet->Initialize(inPrms));
    CXEditorSheet::Show(std::move(sheet));
    return 0;
  });
}

SInt32 CXBPOutFilePrmsDLG::FinishCreate() {
  return CXReportFailures("CXBPOutFilePrmsDLG::FinishCreate failed", [&]() -> SInt32 {
    ThrowIfOSStatus_(CXSheetDLG::FinishCreate());
    // Each control is made only while its member is empty, so FinishCreate may run more than once
    // on the same sheet.
    if (mRateField == nullptr) {
      CXEditNumCntrl* field = CXSheetFields::MakeInteger(*this, kCXBPOutRateField);
      field->SetMinValue(kCXBPOutMinRate);
      field->SetMaxValue(kCXBPOutMaxRate);
      CXSheetFields::AttachArrows(*this, *field, kCXBPOutRateField);
      mRateField = field;
    }
    if (!mRateChoice) {
      mRateChoice = std::make_unique<CXControlWrapper>(CXSheetFields::Find(*this, kCXBPOutSignature, kCXBPOutRateChoice));
      mRateChoice->SetMinValue(0);
      mRateChoice->SetMaxValue(2);
    }
    const auto menu = [&](std::unique_ptr<CXPopupMenuController>& ioMenu, SInt32 inID) {
      if (!ioMenu)
        ioMenu = std::make_unique<CXPopupMenuController>(CXSheetFields::Find(*this, kCXBPOutPopupSignature, inID));
    };
    menu(mRateMenu, kCXBPOutRateMenu);
    menu(mQualityMenu, kCXBPOutQualityMenu);
    menu(mFormatMenu, kCXBPOutFormatMenu);
    menu(mBitsMenu, kCXBPOutBitsMenu);
    menu(mChannelsMenu, kCXBPOutChannelsMenu);
    return 0;
  });
}

SInt32 CXBPOutFilePrmsDLG::Initialize(const CBatchProcessor::OutFilePrms* inPrms) {
  return CXReportFailures("CXBPOutFilePrmsDLG::Initialize failed", [&]() -> SInt32 {
    // Tested before FinishCreate, so a null record creates no controls.
    ThrowIfNil_(inPrms);
    ThrowIfOSStatus_(FinishCreate());
    ThrowIfNil_(mRateField);
    ThrowIfNil_(mRateChoice);
    ThrowIfNil_(mRateMenu);
    ThrowIfNil_(mQualityMenu);
    ThrowIfNil_(mFormatMenu);
    ThrowIfNil_(mBitsMenu);
    ThrowIfNil_(mChannelsMenu);
    mOpened = *inPrms;
    const CBatchProcessor::OutFilePrms& prms = *inPrms;
    // For "as in the source" the radio group selects the menu, and 44100 is just a starting number
    // in the unused field. A fixed rate goes into the field instead: 48000 sets radio 2, and
    // GetSampleRate reads 48000 back from there.
    if (prms.mSampleRate == -1) {
      mRateField->SetValue(SInt32(44100), 1);
      mRateChoice->SetValue(1);
    } else {
      mRateField->SetValue(prms.mSampleRate, 1);
      mRateChoice->SetValue(2);
    }
    // The menu stands at "as the source" even for a fixed rate, since radio 2 makes GetSampleRate
    // ignore it.
    mRateMenu->SetValue(kAsSourceRateItem);
    // Quality IDs and menu item numbers are the same, so no mapping is needed in either direction.
    mQualityMenu->SetValue(prms.mSRCQuality);
    mFormatMenu->SetValue(prms.mFileFormat == -1 ? kAsSourceFormatItem : prms.mFileFormat);
    switch (prms.mBitsPerSample) {
      case -1: mBitsMenu->SetValue(kAsSourceBitsItem); break;
      case 8: mBitsMenu->SetValue(1); break;
      case 16: mBitsMenu->SetValue(2); break;
      case 24: mBitsMenu->SetValue(3); break;
      // Two items share the depth 32, and mFloat tells them apart: nonzero selects item 5, zero
      // item 4.
      case 32: mBitsMenu->SetValue(prms.mFloat != 0 ? 5 : 4); break;
      default: break;
    }
    if (prms.mChannels == -1) {
      mChannelsMenu->SetValue(kAsSourceChannelsItem);
    } else if (prms.mChannels == 2) {
      mChannelsMenu->SetValue(1);
    } else if (prms.mMonoSource >= 1 && prms.mMonoSource <= 3) {
      // Mono sources 1 to 3 are items 2 to 4, because item 1 is stereo. Source 3 selects item 4,
      // and GetOutFilePrms subtracts the 1 again.
      mChannelsMenu->SetValue(prms.mMonoSource + 1);
    }
    return 0;
  });
}

SInt32 CXBPOutFilePrmsDLG::MenuItemRate(SInt32 inItem) {
  static const SInt32 kRates[] = {8000, 11025, 15000, 16000, 22050, 30000, 32000, 44100, 48000, 96000, 192000};
  if (inItem == kAsSourceRateItem) return 0;
  // Items count from 1 and the table from 0: item 8 reads kRates[7], which is 44100. The table's
  // order must follow the menu's.
  if (inItem >= 1 && inItem <= 11) return kRates[inItem - 1];
  return 44100;
}

SInt32 CXBPOutFilePrmsDLG::GetSampleRate() {
  // A missing control gives the same 0 as item 13, which GetOutFilePrms turns into -1.
  if (!mRateChoice || !mRateMenu || mRateField == nullptr) return 0;
  if (mRateChoice->GetValue() == 2) {
    // The field holds its range; a value typed past it is held to it.
    const SInt32 rate = mRateField->GetValue();
    return rate < kCXBPOutMinRate ? kCXBPOutMinRate : rate > kCXBPOutMaxRate ? kCXBPOutMaxRate : rate;
  }
  return MenuItemRate(mRateMenu->GetValue());
}

SInt32 CXBPOutFilePrmsDLG::GetQualityID() { return mQualityMenu ? mQualityMenu->GetValue() : 0; }

SInt32 CXBPOutFilePrmsDLG::GetOutFilePrms(CBatchProcessor::OutFilePrms* outPrms) {
  return CXReportFailures("CXBPOutFilePrmsDLG::GetOutFilePrms failed", [&]() -> SInt32 {
    ThrowIfNil_(outPrms);
    ThrowIfNil_(mFormatMenu);
    ThrowIfNil_(mBitsMenu);
    ThrowIfNil_(mChannelsMenu);
    ThrowIfNil_(mQualityMenu);
    CBatchProcessor::OutFilePrms& prms = *outPrms;
    const SInt32 rate = GetSampleRate();
    prms.mSampleRate = rate == 0 ? -1 : rate;
    prms.mSRCQuality = GetQualityID();
    const SInt32 format = mFormatMenu->GetValue();
    prms.mFileFormat = format == kAsSourceFormatItem ? -1 : format;
    // Cleared first, so a record opened as 32-bit float and changed to 16 bits does not keep the
    // float flag; item 5 alone sets it again.
    prms.mFloat = 0;
    switch (mBitsMenu->GetValue()) {
      case 1: prms.mBitsPerSample = 8; break;
      case 2: prms.mBitsPerSample = 16; break;
      case 3: prms.mBitsPerSample = 24; break;
      case 4: prms.mBitsPerSample = 32; break;
      case 5:
        prms.mBitsPerSample = 32;
        prms.mFloat = 1;
        break;
      case kAsSourceBitsItem: prms.mBitsPerSample = -1; break;
      default: break;
    }
    // Item 3 gives one channel with mono source 2. Stereo and "as the source" leave mMonoSource as
    // it was in the record passed in.
    switch (const SInt32 item = mChannelsMenu->GetValue()) {
      case 1: prms.mChannels = 2; break;
      case 2:
      case 3:
      case 4:
        prms.mChannels = 1;
        prms.mMonoSource = item - 1;
        break;
      case kAsSourceChannelsItem: prms.mChannels = -1; break;
      default: break;
    }
    return 0;
  });
}

SInt32 CXBPOutFilePrmsDLG::DoClose() {
  const SInt32 sent = CXReportFailures("CXBPOutFilePrmsDLG::DoClose failed", [&]() -> SInt32 {
    Hide();
    if (GetCommandHandler() != nullptr && GetResult() == 1) {
      // Starting from the opened record preserves the fields that no control writes.
      CBatchProcessor::OutFilePrms prms = mOpened;
      // The record is sent only if it could be read from the controls, and the pointer is to a
      // local, valid only during the call.
      if (GetOutFilePrms(&prms) == 0) GetCommandHandler()->ObeyCommand(kCXBPOutCommand, &prms);
    }
    return 0;
  });
  // Closing comes last and outside the guarded block: it happens even after a failed send, and the
  // result to return is already in a local.
  const SInt32 closed = CXSheetDLG::DoClose();  // deletes the sheet
  return sent != 0 ? sent : closed;
}
