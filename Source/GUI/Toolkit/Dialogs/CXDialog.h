// The application-modal dialog window: OK and Cancel buttons (signature "cxDL", IDs 1000 and 1001) titled
// from string list 1002, items 1 and 2; "ok  " ends the window's modal loop with 1, "not!" with 0.
#pragma once

#include "GUI/Toolkit/Windows/CXWindow.h"

enum : OSType { kCXDialogSignature = 'cxDL' };
enum : SInt32 { kCXDialogOKButtonID = 1000, kCXDialogCancelButtonID = 1001 };
enum : SInt16 { kCXDialogStringList = 1002, kCXDialogOKTitleItem = 1, kCXDialogCancelTitleItem = 2 };

class CXDialog : public CXWindow {
public:
  CXDialog(CFStringRef inWindowName, CFStringRef inNibName);

  // Titles the OK and Cancel buttons (once; missing buttons are skipped).
  virtual OSStatus FinishCreate();
  // Titles a button from string list 1002's item (UTF-8); a missing button or item leaves it as it is.
  static void TitleButtonFromList(ControlRef inButton, SInt16 inItem);
  Boolean HandleCommand(const HICommandExtended& inCommand) override;
  // 1 confirmed, 0 cancelled.
  virtual UInt8 GetResult() const { return mResult; }
  // Ends the window's application-modal loop with the result.
  virtual void EndModal(UInt8 inResult);

private:
  UInt8 mResult = 0;
  bool mButtonsTitled = false;
};
