// The menu bar's behaviour: the status round before a menu opens, command keys matched by the layer, menu
// commands chosen, and the menu bar loaded from a nib.
#pragma once

#include <string>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Menus.h"
#include "Toolbox/TBRefs.h"

namespace platform::toolbox {

// Whether the menu is one of the root menu's menus or a submenu of one.
bool IsMenuBarMenu(MenuRef inMenu);
// Each item of the menu with a command hears 'cmds' update status (attributes: from a menu; the menu and
// the item) through the user focus chain of the window (null: the user focus window), which may set its
// enabling, mark and text. Nothing is sent in a menu that is not the menu bar's.
void UpdateMenuStatus(MenuRef inMenu, WindowRef inWindow);
// Whether an application-modal state is up (a window's), in which only the edit commands pass.
bool AppModalStateUp();
bool IsEditCommand(MenuCommand inCommand);
// A key typed with the command key: the menu bar's item with that command key (and the same Shift, Option
// and Control) gets its status first and, when enabled (an edit command, while an application-modal state
// is up), its command goes to the user focus. True when the command was sent.
bool MatchCommandKey(WindowRef inWindow, int inQtKey, UInt32 inModifiers);
// The item of the menu bar with the command chosen as the user would: its menu's status round, then the
// command to the user focus when the item is enabled. True when the command was sent; the found item
// (null menu when there is none).
bool ChooseMenuBarCommand(MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem);
// An item of a menu of the menu bar chosen in a window's band, by a click or by Return on the highlighted
// item: its status is asked again of the window, and its command goes to the window's focus (null window:
// the user focus) when the item can be chosen then. Nothing for an item of another menu. True when sent.
bool ChooseMenuBarItem(MenuRef inMenu, MenuItemIndex inItem, WindowRef inWindow);
// The first item of the menu bar with the command, after its menu's status round (false: none).
bool MenuBarItemStatus(MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem);

// The menu bar of a nib: -10962 without the file; -10961 when it cannot be read, holds no menu bar or
// another name.
OSStatus LoadNibMenuBar(const std::string& inNibFolder, CFStringRef inName);

}  // namespace platform::toolbox
