// What the sampler exchange's dialogs share: the application-modal run (shown, the loop, hidden; true for
// OK), the close box as Cancel, and a sampler's sample as a popup item. Main thread only.
#pragma once

#include <algorithm>
#include <string>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Dialogs/CXDialog.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Samplers/Transfer/CSCSISamplerKinds.h"
#include "Samplers/Transfer/CSampleFileName.h"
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

// "number name" as a popup item, the name shown as its file would be named, an empty one "(empty)".
inline void AppendSampleItem(CXPopupMenuController& ioPopup, const SamplerSampleEntry& inSample) {
  std::string text = std::to_string(inSample.number) + "  ";
  text += inSample.empty ? std::string("(empty)") : CSampleFileName::Stem(inSample.name, inSample.number);
  Str255 item{};
  const size_t length = std::min<size_t>(text.size(), 255);
  item[0] = UInt8(length);
  std::copy_n(text.begin(), length, item + 1);
  ioPopup.AppendMenu(item, true);
}

}  // namespace samplers
