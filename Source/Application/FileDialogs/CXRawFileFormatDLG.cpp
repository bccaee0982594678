/*
 * Asks for the format of a headerless audio file in an application-modal window, using the
 * settings controls shared with the file dialogs. AskRawFileFormat works on a copy of the caller's
 * parameters and blocks in the modal loop until a key, a command or closing ends it with a result.
 * Result 1 copies the settings back; other results leave the caller's parameters unchanged. The
 * last confirmed rate is kept in a global for the next call.
 */
#include "Application/FileDialogs/CXRawFileFormatDLG.h"

#include <cmath>
#include <memory>
#include <new>

#include "Application/FileDialogs/CXAudioFileFactoryUtilities.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CMacKeyboardUtilities.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"

float gLastRawFileSampleRate = 44100.0f;

namespace {

constexpr UInt16 kEnterChar = 3;

}  // namespace

CXRawFileFormatDLG::CXRawFileFormatDLG() : CXDialog(CFSTR("CXRawFileFormatDLG"), CFSTR("ApplicationDLGs")) {}

SInt16 CXRawFileFormatDLG::SetRawFileSampleRate(float inRate) {
  // Written as a negated comparison so that NaN is refused along with zero and negative rates; the
  // remembered rate then stays as it was.
  if (!(inRate > 0.0f) || !std::isfinite(inRate)) return kResultBadValue;
  gLastRawFileSampleRate = inRate;
  return 0;
}

SInt32 CXRawFileFormatDLG::AskRawFileFormat(CAudioFilePrms* ioPrms) {
  if (ioPrms == nullptr) return err_NilPointer;
  std::unique_ptr<CXRawFileFormatDLG> dialog(new (std::nothrow) CXRawFileFormatDLG);
  if (dialog == nullptr || dialog->GetWindowRef() == nullptr) return err_NilPointer;
  dialog->FinishCreate();
  const CXAudioFileFactoryUtilities::ControlFinder find = [&dialog](SInt32 inID) {
    return dialog->FindControlByID(kAudioFileDialogSignature, inID);
  };
  CAudioFilePrms proposed(*ioPrms);
  // The remembered rate replaces the caller's: parameters at 48000 Hz are first shown as 44100 if
  // that was the last rate.
  proposed.SetSamplingFreq(gLastRawFileSampleRate);
  CXAudioFileFactoryUtilities::ShowRawSettings(proposed, find);
  for (SInt32 id : {kAudioFileDialogRateID, kAudioFileDialogOffsetID}) {
    if (ControlRef field = find(id)) {
      ControlKeyFilterUPP filter = FieldKeyFilter;
      SetControlData(field, kControlEntireControl, kControlEditTextKeyFilterTag, sizeof filter, &filter);
    }
  }
  dialog->Show();
  const OSStatus err = RunAppModalLoopForWindow(dialog->GetWindowRef());
  // Hidden before the error test, so the window leaves the screen on failure too.
  dialog->Hide();
  if (err != noErr) {
    DoErrorDebug("CXRawFileFormatDLG::AskRawFileFormat failed", err);
    return err;
  }
  if (dialog->GetResult() != 1) return userCanceledErr;
  CXAudioFileFactoryUtilities::ReadRawSettings(proposed, find);
  SetRawFileSampleRate(proposed.GetSamplingFreq());
  *ioPrms = proposed;
  return 0;
}

ControlKeyFilterResult CXRawFileFormatDLG::FieldKeyFilter(ControlRef inField, SInt16* ioKeyCode, SInt16* ioCharCode,
                                                          EventModifiers* ioModifiers) {
  // A field in a window of another class gives null here, and its keys go straight to the shared
  // filter.
  auto* dialog = inField != nullptr
                     ? dynamic_cast<CXRawFileFormatDLG*>(CXWindow::GetCXWindowFromWindowRef(GetControlOwner(inField)))
                     : nullptr;
  if (dialog != nullptr && ioCharCode != nullptr) {
    // Only the low byte counts: 0x0103 becomes 3 and matches kEnterChar.
    const auto character = static_cast<UInt16>(*ioCharCode & 0xFF);
    const auto key = static_cast<UInt16>(ioKeyCode != nullptr ? *ioKeyCode : 0);
    if (CMacKeyboardUtilities::IsCarriageReturnChar(character) || character == kEnterChar) {
      dialog->EndModal(1);
      return kControlKeyFilterBlockKey;
    }
    if (CMacKeyboardUtilities::IsEscapeKey(character, key)) {
      dialog->EndModal(0);
      return kControlKeyFilterBlockKey;
    }
  }
  return CXAudioFileFactoryUtilities::KeyFilter(inField, ioKeyCode, ioCharCode, ioModifiers);
}

Boolean CXRawFileFormatDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandClose) {
    EndModal(0);
    return true;
  }
  return CXDialog::HandleCommand(inCommand);
}

// Closing only ends the modal run as a cancel; the dialog must outlive it, because
// AskRawFileFormat still hides it, reads its result and then deletes it.
void CXRawFileFormatDLG::Close() { EndModal(0); }
