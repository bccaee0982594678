#include "GUI/Toolkit/Dialogs/CXDialog.h"

#include "CoreFoundation/CFString.h"
#include "Core/Utilities/CResourceUtilities.h"

CXDialog::CXDialog(CFStringRef inWindowName, CFStringRef inNibName) : CXWindow(inNibName, inWindowName) {}

OSStatus CXDialog::FinishCreate() {
  if (mButtonsTitled) return noErr;
  mButtonsTitled = true;
  const SInt32 buttons[2] = {kCXDialogOKButtonID, kCXDialogCancelButtonID};
  for (SInt16 item = 1; item <= 2; ++item) {
    ControlRef button = FindControlByID(kCXDialogSignature, buttons[item - 1]);
    if (button == nullptr) continue;
    Str255 title = {0};
    if (CResourceUtilities::GetStringByID(kCXDialogStringList, item, title) != noErr) continue;
    if (CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, title, kCFStringEncodingUTF8)) {
      SetControlTitleWithCFString(button, text);
      CFRelease(text);
    }
  }
  return noErr;
}

void CXDialog::EndModal(UInt8 inResult) {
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
