// What the sampler dialogs' tests share: a control of a window by its ID and a popup item's text.
#pragma once

#include <string>

#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"

namespace tph::test {

inline ControlRef Control(WindowRef inWindow, OSType inSignature, SInt32 inID) {
  HIViewRef found = nullptr;
  HIViewFindByID(HIViewGetRoot(inWindow), HIViewID{inSignature, inID}, &found);
  return found;
}

inline std::string ItemText(CXPopupMenuController& inPopup, MenuItemIndex inItem) {
  Str255 text{};
  inPopup.GetMenuItemText(inItem, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace tph::test
