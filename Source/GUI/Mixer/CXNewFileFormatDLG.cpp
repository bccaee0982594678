/*
 * Asks for the format of a new audio file and remembers the last confirmed answer. GetNewFilePrms
 * picks the start values and converts file types to format IDs and back; ExecuteDialog builds the
 * dialog, runs its modal loop and, after OK, copies the controls' values to the caller and the
 * globals. FinishCreate wraps the controls, which Initialize then fills. Popup choices arrive as
 * commands or as wrapper messages, and both lead to FormatChosen and BitDepthChosen, which keep
 * Sound Designer II and 32-bit float apart.
 */
#include "GUI/Mixer/CXNewFileFormatDLG.h"

#include <new>

#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Mixer/CXQuietModal.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/HIView.h"
#include "Toolbox/MacWindows.h"

// Start values for the next dialog, as popup item IDs and a rate in hertz; ExecuteDialog
// overwrites them after OK.
SInt16 gXLastFileFormatID = kCXNewFileAIFF;
SInt16 gXLastBitSampleID = 2;
SInt16 gXLastStereoMonoID = 1;
UInt32 gXLastSampleRate = 44100;

namespace {

}  // namespace

CXNewFileFormatDLG::CXNewFileFormatDLG(CFStringRef inWindowName) : CXDialog(inWindowName, CFSTR("Main DLGs")) {}

CXNewFileFormatDLG::~CXNewFileFormatDLG() = default;

bool CXNewFileFormatDLG::GetNewFilePrms(UInt32* ioFileType, UInt32* ioSampleRate, UInt32* ioBitDepthID,
                                        UInt32* ioStereoMonoID, UInt8 inUseGiven, CFStringRef inWindowName) {
  bool confirmed = false;
  CXReportFailures("CXNewFileFormatDLG::GetNewFilePrms FAILED", [&]() -> SInt32 {
    // The dialog works on local copies, so the caller's values stay untouched unless OK was
    // chosen.
    SInt16 format = gXLastFileFormatID;
    SInt16 bitDepth = gXLastBitSampleID;
    SInt16 stereoMono = gXLastStereoMonoID;
    UInt32 rate = gXLastSampleRate;
    if (ioFileType == nullptr || ioSampleRate == nullptr || ioBitDepthID == nullptr || ioStereoMonoID == nullptr)
      Throw_(err_NilPointer);
    if (inUseGiven != 0) {
      format = CAudioFileFactory::AudioFileType2FormatID(*ioFileType);
      bitDepth = static_cast<SInt16>(*ioBitDepthID);
      stereoMono = static_cast<SInt16>(*ioStereoMonoID);
      rate = *ioSampleRate;
    }
    // Cancel is no failure: code 0 reports nothing, and confirmed stays false.
    if (ExecuteDialog(&format, &bitDepth, &stereoMono, &rate, inWindowName) != 1) return 0;
    *ioFileType = CAudioFileFactory::AudioFileFormatID2Type(format);
    *ioBitDepthID = static_cast<UInt32>(bitDepth);
    *ioStereoMonoID = static_cast<UInt32>(stereoMono);
    *ioSampleRate = rate;
    confirmed = true;
    return 0;
  });
  return confirmed;
}

UInt8 CXNewFileFormatDLG::ExecuteDialog(SInt16* ioFormatID, SInt16* ioBitDepthID, SInt16* ioStereoMonoID,
                                        UInt32* ioSampleRate, CFStringRef inWindowName) {
  return CXQuietModal([&]() -> UInt8 {
    // Nothrow lets one test cover both memory running short and a window that could not be made.
    // The unique_ptr deletes the dialog on every way out.
    std::unique_ptr<CXNewFileFormatDLG> dialog(new (std::nothrow) CXNewFileFormatDLG(inWindowName));
    if (dialog == nullptr || dialog->GetWindowRef() == nullptr) Throw_(err_NilPointer);
    if (ioFormatID == nullptr || ioBitDepthID == nullptr || ioStereoMonoID == nullptr || ioSampleRate == nullptr)
      Throw_(err_NilPointer);
    // The controls are filled before Show, so the dialog appears with its start values in place.
    ThrowIfOSErr_(dialog->Initialize(*ioFormatID, *ioBitDepthID, *ioStereoMonoID, *ioSampleRate));
    dialog->Show();
    const UInt8 result = RunAppModalLoopForWindow(dialog->GetWindowRef()) == noErr ? dialog->GetResult() : 0;
    // Each choice goes to the caller and to its global in one assignment; choosing WAVE, for
    // example, makes both 2. Any other result skips this, so neither changes.
    if (result == 1) {
      if (dialog->mFormat != nullptr)
        *ioFormatID = gXLastFileFormatID = static_cast<SInt16>(dialog->mFormat->GetValue());
      if (dialog->mBitDepth != nullptr)
        *ioBitDepthID = gXLastBitSampleID = static_cast<SInt16>(dialog->mBitDepth->GetValue());
      if (dialog->mStereoMono != nullptr)
        *ioStereoMonoID = gXLastStereoMonoID = static_cast<SInt16>(dialog->mStereoMono->GetValue());
      if (dialog->mRate != nullptr) *ioSampleRate = gXLastSampleRate = static_cast<UInt32>(dialog->mRate->GetValue());
    }
    dialog->Hide();
    return result;
  });
}

SInt16 CXNewFileFormatDLG::Initialize(SInt16 inFormatID, SInt16 inBitDepthID, SInt16 inStereoMonoID,
                                      UInt32 inSampleRate) {
  return Code16(CXReportFailures("CXNewFileFormatDLG::Initialize FAILED", [&]() -> SInt32 {
    // The wrappers and the rate field have to exist before values can be set; a failure here is
    // thrown and ends up as the 16-bit result.
    ThrowIfOSStatus_(FinishCreate());
    // The start values as they are: the exclusion waits for the user's first choice (or OK).
    if (mFormat != nullptr) mFormat->SetValue(inFormatID);
    if (mBitDepth != nullptr) mBitDepth->SetValue(inBitDepthID);
    if (mStereoMono != nullptr) mStereoMono->SetValue(inStereoMonoID);
    if (mRate != nullptr) mRate->SetValue(static_cast<double>(inSampleRate), 1);
    return 0;
  }));
}

OSStatus CXNewFileFormatDLG::FinishCreate() {
  // An LException is returned as its code and a bad_alloc as err_NilPointer; Initialize throws the
  // code again, so the failure is reported there.
  try {
    ThrowIfOSStatus_(CXDialog::FinishCreate());
    if (mFormat != nullptr) return noErr;  // once
    const auto wrap = [this](SInt32 inID) {
      std::unique_ptr<CXPopupMenuController> popup(
          new CXPopupMenuController(FindControlByID(kCXNewFileFormatSignature, inID)));
      popup->AddReceiver(this);
      return popup;
    };
    mFormat = wrap(kCXNewFileFormatPopup);
    mBitDepth = wrap(kCXNewFileBitDepthPopup);
    mStereoMono = wrap(kCXNewFileStereoMonoPopup);
    ControlRef placeholder = FindControlByID('TxCT', kCXNewFileRateField);
    SInt32 err = 0;
    CXEditNumCntrl* field = CXViewCreator<CXEditNumCntrl, CXEditNumCntrlPrms>::Create(placeholder, nullptr, 1, &err);
    if (field == nullptr) Throw_(err != 0 ? err : SInt32(err_NilPointer));
    // The field answers to the placeholder's ID; the placeholder, which stays behind it, to none.
    HIViewSetID(placeholder, HIViewID{0, 0});
    field->SetHIViewID(HIViewID{'TxCT', kCXNewFileRateField});
    field->SetMinMax(kCXNewFileLeastRate, kCXNewFileMostRate);
    mRate = field;
    if (ControlRef arrows = FindControlByID('larr', kCXNewFileRateField))
      ThrowIfOSStatus_(field->SetLittleArrowsControl(arrows));
    return noErr;
  } catch (const LException& error) {
    return error.GetErrorCode();
  } catch (const std::bad_alloc&) {
    return err_NilPointer;
  }
}

// Applies a format choice to the depth popup. With format 3 and depth 5, the depth first becomes 3
// and only then is item 5 greyed, so the popup does not show a disabled item. Any other format
// makes item 5 available again.
void CXNewFileFormatDLG::FormatChosen() {
  if (mFormat == nullptr || mBitDepth == nullptr) return;
  if (mFormat->GetValue() == kCXNewFileSD2) {
    if (mBitDepth->GetValue() == kCXNewFileFloat) mBitDepth->SetValue(kCXNewFile24Bit);
    mBitDepth->DisableMenuItem(kCXNewFileFloat);
  } else {
    mBitDepth->EnableMenuItem(kCXNewFileFloat);
  }
}

// The mirror case: with depth 5 and format 3, the format becomes 1 before item 3 is greyed. Each
// of the two methods re-enables only the item it greys itself, so a greyed float depth comes back
// through a new format choice, not through this method.
void CXNewFileFormatDLG::BitDepthChosen() {
  if (mFormat == nullptr || mBitDepth == nullptr) return;
  if (mBitDepth->GetValue() == kCXNewFileFloat) {
    if (mFormat->GetValue() == kCXNewFileSD2) mFormat->SetValue(kCXNewFileAIFF);
    mFormat->DisableMenuItem(kCXNewFileSD2);
  } else {
    mFormat->EnableMenuItem(kCXNewFileSD2);
  }
}

Boolean CXNewFileFormatDLG::HandleCommand(const HICommandExtended& inCommand) {
  switch (inCommand.commandID) {
    case kCXNewFileFormatPopup:
      FormatChosen();
      return true;
    case kCXNewFileBitDepthPopup:
      BitDepthChosen();
      return true;
    case kHICommandOK:
      // No Sound Designer II file of 32-bit float samples: the depth made 24-bit, shown before it counts.
      if (mFormat != nullptr && mBitDepth != nullptr && mFormat->GetValue() == kCXNewFileSD2 &&
          mBitDepth->GetValue() == kCXNewFileFloat) {
        FormatChosen();
        SysBeep(1);
        // Handled here, so the base class does not see this OK and the dialog stays open.
        return true;
      }
      break;
    default:
      break;
  }
  return CXDialog::HandleCommand(inCommand);
}

// The same choice may also arrive as a command. Both handlers work only from the popups' current
// values, so a second run changes nothing more.
SInt16 CXNewFileFormatDLG::ListenToMessageFromController(SInt32 inMessage, void* ioParam) {
  if (inMessage == kCXNewFileFormatPopup) {
    FormatChosen();
  } else if (inMessage == kCXNewFileBitDepthPopup) {
    BitDepthChosen();
  } else {
    return CReceiver::ListenToMessageFromController(inMessage, ioParam);
  }
  return 0;
}
