/*
 * Runs the start-up window, a single instance held in gSplashDLG, with its texts, progress bar and
 * Cancel button. CreateSplashDLGStaticInstance makes it and FinishCreateSelf finds its controls;
 * the update methods then move the bar and change the text. Cancelling works by polling:
 * IsCancelRequested gives the event loop a turn, in which a click can reach HandleCommand and set
 * the flag.
 */
#include "Application/StartUp/CXSplashDLG.h"

#include <new>

#include "ClassLib/LException.h"
#include "ClassLib/LStr255.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Decor/CXImage.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "GUI/Toolkit/Views/CXViewCreator.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

CXSplashDLG* gSplashDLG = nullptr;

// A window without the placeholder is no error and gives 0, so the image is optional.
SInt32 CXReplaceBackgroundImage(CXWindow& inWindow, SInt32 inID) {
  ControlRef placeholder = inWindow.FindControlByID(kCXImageKind, inID);
  if (placeholder == nullptr) return 0;
  SInt32 error = 0;
  CXImage* image = CXViewCreator<CXImage, CXImagePrms>::Create(placeholder, nullptr, 1, &error);
  if (image == nullptr) return error != 0 ? error : SInt32(err_NilPointer);
  // With no other view named, this puts the image behind all its siblings, so that it does not
  // cover the texts and controls.
  return HIViewSetZOrder(image->GetViewRef(), kHIViewZOrderBelow, nullptr);
}

CXSplashDLG::CXSplashDLG() : CXWindow(CFSTR("ApplicationDLGs"), CFSTR("Splash DLG")) {}

CXSplashDLG::~CXSplashDLG() = default;

SInt32 CXSplashDLG::CreateSplashDLGStaticInstance() {
  // Removes an earlier instance first, so a second call does not leak it.
  DisposeSplashDLGStaticInstance();
  SInt32 result = 0;
  gSplashDLG = new (std::nothrow) CXSplashDLG;
  if (gSplashDLG == nullptr) {
    result = err_NilPointer;
  } else {
    result = gSplashDLG->FinishCreateSelf();
  }
  if (result != 0) DoError(LStr255("CXSplashDLG::CreateSplashDLGStaticInstance FAILED!!"), result, false);
  return result;
}

void CXSplashDLG::DisposeSplashDLGStaticInstance() {
  CXSplashDLG* splash = gSplashDLG;
  // The global is cleared before the delete, so code that runs during destruction does not find a
  // half-destroyed window through it.
  gSplashDLG = nullptr;
  delete splash;
}

OSStatus CXSplashDLG::FinishCreateSelf() {
  return CXReportFailures(" CXSplashDLG::FinishCreateSelf() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(GetWindowRef());
    if (ControlRef status = FindControlByID(kSplashSignature, kSplashStatusID))
      mText = std::make_unique<CXStaticTextWrapper>(status);
    if (ControlRef build = FindControlByID(kSplashSignature, kSplashBuildIDID))
      mBuildIDText = std::make_unique<CXStaticTextWrapper>(build);
    mProgressBar = FindControlByID(kSplashSignature, kSplashProgressBarID);
    // The progress bar is required, unlike the two texts and the Cancel button, whose absence is
    // tolerated.
    ThrowIfNil_(mProgressBar);
    ThrowIfOSStatus_(CXReplaceBackgroundImage(*this, kSplashImageID));
    mCancelButton = FindControlByID(kSplashSignature, kSplashCancelID);
    if (mCancelButton != nullptr) {
      CXDialog::TitleButtonFromList(mCancelButton, kCXDialogCancelTitleItem);
      HideControl(mCancelButton);
    }
    return 0;
  });
}

void CXSplashDLG::ShowScanCancel(Boolean inShown) {
  if (mCancelButton == nullptr) return;
  if (inShown) {
    // An old request is cleared only when the button goes from hidden to shown. A repeated call
    // while it is visible keeps a click that has already been made.
    if (!IsControlVisible(mCancelButton)) mCancelRequested = false;
    ShowControl(mCancelButton);
  } else {
    HideControl(mCancelButton);
  }
}

Boolean CXSplashDLG::IsCancelRequested() {
  // A nested loop's turn: the queued clicks and keys are handled, Apple events from outside wait.
  RunCurrentEventLoop(kEventDurationNoWait);
  // A quit signal stops the work as the Cancel button does: the quit comes once start-up is through.
  return mCancelRequested || TBQuitSignalPending();
}

Boolean CXSplashDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kHICommandCancel) {
    mCancelRequested = true;
    return true;
  }
  return CXWindow::HandleCommand(inCommand);
}

void CXSplashDLG::SetBuildIDText(const unsigned char* inText) {
  if (mBuildIDText != nullptr && inText != nullptr) mBuildIDText->SetText(inText);
}

void CXSplashDLG::SetText(const unsigned char* inText) {
  if (mText != nullptr && inText != nullptr) mText->SetText(inText);
}

void CXSplashDLG::SetProgressBarMaxValue(SInt32 inMaximum) {
  if (mProgressBar == nullptr) return;
  SetControl32BitMaximum(mProgressBar, inMaximum);
  // The bar starts again from 0 for each new maximum and is redrawn at once.
  SetControl32BitValue(mProgressBar, 0);
  UpdateNow();
}

void CXSplashDLG::SetProgressBarValue(SInt32 inValue) {
  if (mProgressBar != nullptr) SetControl32BitValue(mProgressBar, inValue);
}

void CXSplashDLG::UpdateSplashByID(SInt16, SInt16 inItem, SInt32 inValue) {
  SetProgressBarValue(inValue);
  Str255 text = {0};
  // The item number picks the step's text from the string list, counting from 1.
  GetIndString(text, kSplashStepsStringList, inItem);
  SetText(text);
  FlushPortBuffer();
}

void CXSplashDLG::UpdateSplash(const unsigned char* inText) {
  // Moves the bar on by one, from 3 to 4 for example. A null text leaves the former text standing
  // while the bar still advances.
  if (mProgressBar != nullptr) SetControl32BitValue(mProgressBar, GetControl32BitValue(mProgressBar) + 1);
  SetText(inText);
  UpdateNow();
  // Pushes the drawing to the screen now, without waiting for the event loop to do it.
  FlushPortBuffer();
}
