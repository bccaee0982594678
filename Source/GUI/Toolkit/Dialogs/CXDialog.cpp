/*
 * Titles the two standard buttons of a nib window and turns the OK and Cancel commands into a
 * stored result and the end of the modal loop. Other commands go on to the window class.
 */
#include "GUI/Toolkit/Dialogs/CXDialog.h"

#include "CoreFoundation/CFString.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Toolbox/Controls.h"

CXDialog::CXDialog(CFStringRef inWindowName, CFStringRef inNibName) : CXWindow(inNibName, inWindowName) {}

OSStatus CXDialog::FinishCreate() {
  if (mButtonsTitled) return noErr;
  // Set before the buttons are looked up, so the single pass is used up even if there is no window
  // yet. Call this once the window exists.
  mButtonsTitled = true;
  // Both buttons found in one walk of the window's views.
  const HIViewID ids[] = {{kCXDialogSignature, kCXDialogOKButtonID}, {kCXDialogSignature, kCXDialogCancelButtonID}};
  HIViewRef buttons[2] = {nullptr, nullptr};
  if (HIViewRef root = GetWindowRef() != nullptr ? HIViewGetRoot(GetWindowRef()) : nullptr)
    HIViewFindManyByID(root, ids, 2, buttons);
  TitleButtonFromList(buttons[0], kCXDialogOKTitleItem);
  TitleButtonFromList(buttons[1], kCXDialogCancelTitleItem);
  return noErr;
}

void CXDialog::TitleButtonFromList(ControlRef inButton, SInt16 inItem) {
  if (inButton == nullptr) return;
  Str255 title = {0};
  if (CResourceUtilities::GetStringByID(kCXDialogStringList, inItem, title) != noErr) return;
  if (CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, title, kCFStringEncodingUTF8)) {
    SetControlTitleWithCFString(inButton, text);
    CFRelease(text);
  }
}

void CXDialog::EndModal(UInt8 inResult) {
  // Stored before the loop is told to quit, so code that resumes after the modal loop reads the
  // final result.
  mResult = inResult;
  QuitAppModalLoopForWindow(GetWindowRef());
}

Boolean CXDialog::HandleCommand(const HICommandExtended& inCommand) {
  switch (inCommand.commandID) {
    case kHICommandOK:
      EndModal(1);
      return true;
    case kHICommandCancel:
      EndModal(0);
      return true;
    default:
      return CXWindow::HandleCommand(inCommand);
  }
}
