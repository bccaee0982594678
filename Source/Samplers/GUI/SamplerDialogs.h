// What the sampler exchange's dialogs share: the application-modal run (shown, the loop, hidden; true for
// OK) and the close box as Cancel. Main thread only.
#pragma once

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "Toolbox/MacWindows.h"

namespace samplers {

inline bool RunAppModal(CXDialog& ioDialog) {
  ioDialog.Show();
  const OSStatus ran = RunAppModalLoopForWindow(ioDialog.GetWindowRef());
  ioDialog.Hide();
  ThrowIfOSStatus_(ran);
  return ioDialog.GetResult() == 1;
}

// Whether the command was the close box's, which then ended the dialog as a Cancel.
inline bool CloseCancels(CXDialog& ioDialog, const HICommandExtended& inCommand) {
  if (inCommand.commandID != kHICommandClose) return false;
  ioDialog.EndModal(0);
  return true;
}

}  // namespace samplers
