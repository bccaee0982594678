// A dialog that shows one toolkit toggle button: window "CXTestDLG" of the nib "Main DLGs", its OK and
// Cancel, and the toggle made in place of ("tBtn" 10001). Main thread only.
#pragma once

#include "GUI/Toolkit/Dialogs/CXDialog.h"

enum : SInt32 { kTestDialogToggleID = 10001 };

class CXTestDLG : public CXDialog {
public:
  CXTestDLG();

  // Shows the dialog application-modal until OK (true) or Cancel (false); false as well when it cannot be
  // made.
  static bool ExecuteDialog();

  // FinishCreate; its code.
  virtual OSStatus Initialize();
  // The dialog's buttons, a root view that takes subviews and the toggle in place of its placeholder; a
  // failure's code (a missing placeholder 2397).
  OSStatus FinishCreate() override;
};
