/*
 * Builds the about box, runs it as a modal window and answers its commands. ExecuteDialog makes
 * the box, completes it through FinishCreateSelf and then waits in the modal loop until
 * HandleCommand ends that loop. Commands it does not know go on to CXWindow.
 */
#include "Application/StartUp/CXAboutDLG.h"

#include <new>

#include "Application/StartUp/CXSplashDLG.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Utilities/CInternetUtilities.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Controls/CXStaticTextWrapper.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/MacWindows.h"

CXAboutDLG::CXAboutDLG() : CXWindow(CFSTR("ApplicationDLGs"), CFSTR("About DLG")) {}

CXAboutDLG::~CXAboutDLG() = default;

SInt32 CXAboutDLG::ExecuteDialog(const unsigned char* inText) {
  std::unique_ptr<CXAboutDLG> about(new (std::nothrow) CXAboutDLG);
  if (about == nullptr || about->GetWindowRef() == nullptr || about->FinishCreateSelf() != 0) return 0;
  if (inText != nullptr && about->mText != nullptr) about->mText->SetText(inText);
  about->Show();
  RunAppModalLoopForWindow(about->GetWindowRef());
  about->Hide();
  return 0;
}

OSStatus CXAboutDLG::FinishCreateSelf() {
  return CXReportFailures(" CXAboutDLG::FinishCreateSelf() FAILED", [&]() -> SInt32 {
    ThrowIfNil_(GetWindowRef());
    // The text control is optional: without it mText stays null, and ExecuteDialog tests for that
    // before setting the text.
    if (ControlRef text = FindControlByID(kAboutSignature, kAboutTextID))
      mText = std::make_unique<CXStaticTextWrapper>(text);
    ThrowIfOSStatus_(CXReplaceBackgroundImage(*this, kAboutImageID));
    return 0;
  });
}

Boolean CXAboutDLG::HandleCommand(const HICommandExtended& inCommand) {
  if (inCommand.commandID == kAboutWebCommand) {
    Str255 address = {0};
    GetIndString(address, kAboutStringList, 1);
    if (const OSStatus err = CInternetUtilities::LaunchURL(address); err != noErr)
      DoErrorDebug("CXAboutDLG: the web address could not be opened", err);
    return true;
  }
  if (inCommand.commandID == kHICommandOK) {
    // This only ends the loop. ExecuteDialog then continues, hides the window and destroys it
    // through its unique_ptr, so nothing must be deleted here.
    QuitAppModalLoopForWindow(GetWindowRef());
    return true;
  }
  return CXWindow::HandleCommand(inCommand);
}
