/*
 * Asks the user for the format of a headerless audio file in a modal dialog, working on a copy of
 * the caller's parameters. The sample rate last accepted is kept in a global and proposed the next
 * time, starting at 44100 Hz. The caller's record changes only when the dialog is confirmed.
 */
#include "Application/CXRawFileFormatDLG.h"

#include <cmath>
#include <memory>
#include <new>

#include "Application/CXAudioFileFactoryUtilities.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"

float gLastRawFileSampleRate = 44100.0f;

CXRawFileFormatDLG::CXRawFileFormatDLG() : CXDialog(CFSTR("CXRawFileFormatDLG"), CFSTR("ApplicationDLGs")) {}

SInt16 CXRawFileFormatDLG::SetRawFileSampleRate(float inRate) {
  // The negated comparison also catches NaN, for which every ordering test is false; isfinite then
  // rejects infinity. A refused rate leaves the remembered one as it was.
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
  // The remembered rate replaces the one the caller passed in; the other proposed values come from
  // the caller.
  proposed.SetSamplingFreq(gLastRawFileSampleRate);
  CXAudioFileFactoryUtilities::ShowRawSettings(proposed, find);
  dialog->Show();
  const OSStatus err = RunAppModalLoopForWindow(dialog->GetWindowRef());
  dialog->Hide();
  if (err != noErr) {
    DoErrorDebug("CXRawFileFormatDLG::AskRawFileFormat failed", err);
    return err;
  }
  // Any result other than 1 counts as a cancel, and the controls are not read.
  if (dialog->GetResult() != 1) return userCanceledErr;
  CXAudioFileFactoryUtilities::ReadRawSettings(proposed, find);
  SetRawFileSampleRate(proposed.GetSamplingFreq());
  *ioPrms = proposed;
  return 0;
}
