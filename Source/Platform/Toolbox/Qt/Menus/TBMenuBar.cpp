// The menu bar: the status round, command keys, menu commands chosen, ProcessHICommand, and the menu bar
// of a nib (a QMainWindow's QMenuBar).
#include "Toolbox/Qt/Menus/TBMenuBar.h"

#include <QApplication>
#include <QChar>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <memory>
#include <vector>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Events.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Nib/TBMenuNib.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"

namespace platform::toolbox {
namespace {

// The menu bar's menus and their submenus, each once, in order (depth first).
std::vector<MenuRef> MenuBarMenus() {
  // Lists follow the order on screen: items are pushed in reverse so that the first is popped
  // first. With File and Edit in the root, Edit is pushed, then File, and File's submenus come out
  // before Edit.
  std::vector<MenuRef> menus;
  std::vector<MenuRef> stack;
  MenuRef root = GetRootMenu();
  if (root == nullptr) return menus;
  for (auto it = root->mItems.rbegin(); it != root->mItems.rend(); ++it) {
    if (it->submenu != nullptr) stack.push_back(it->submenu);
  }
  while (!stack.empty()) {
    MenuRef menu = stack.back();
    stack.pop_back();
    // A menu can be reached twice, and submenus named by ID can even form a loop; dropping repeats
    // ends the walk.
    if (std::find(menus.begin(), menus.end(), menu) != menus.end()) continue;
    menus.push_back(menu);
    for (auto it = menu->mItems.rbegin(); it != menu->mItems.rend(); ++it) {
      // A held submenu wins over an ID. The ID is looked up at each walk, so it finds whichever
      // menu carries it now.
      MenuRef sub = it->submenu != nullptr ? it->submenu : it->submenuID != 0 ? GetMenuHandle(it->submenuID) : nullptr;
      if (sub != nullptr) stack.push_back(sub);
    }
  }
  return menus;
}

// A null or disposed window falls back to the user focus; otherwise the window's focused control
// is the target, or the window itself when nothing in it has the focus.
EventTargetRef FocusTargetOf(WindowRef inWindow) {
  if (inWindow == nullptr || inWindow->mDisposed) return GetUserFocusEventTarget();
  ControlRef focus = nullptr;
  GetKeyboardFocus(inWindow, &focus);
  return focus != nullptr ? GetControlEventTarget(focus) : GetWindowEventTarget(inWindow);
}

// Sends one command event for an item, either a status request or the command itself. paramErr
// means that the item or target is missing, which callers read as "not sent".
OSStatus SendMenuCommand(UInt32 inKind, MenuRef inMenu, MenuItemIndex inItem, EventTargetRef inTarget) {
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr || inTarget == nullptr) return paramErr;
  HICommandExtended command{};
  command.attributes = kHICommandFromMenu;
  command.commandID = item->command;
  command.source.menu.menuRef = inMenu;
  command.source.menu.menuItemIndex = inItem;
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassCommand, inKind, 0, kEventAttributeUserEvent, &event);
  if (status != noErr) return status;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  SetEventParameter(event, kEventParamMenuRef, typeMenuRef, sizeof(MenuRef), &inMenu);
  // Handlers may release the menu while the event runs, so it is held until they return.
  CFRetain(inMenu);
  status = SendEventToEventTarget(event, inTarget);
  CFRelease(inMenu);
  ReleaseEvent(event);
  return status;
}

// One item's status, then whether it can be chosen now.
bool ItemChoosable(MenuRef inMenu, MenuItemIndex inItem, WindowRef inWindow) {
  SendMenuCommand(kEventCommandUpdateStatus, inMenu, inItem, FocusTargetOf(inWindow));
  // The item is fetched only after the status event, because its handlers may insert or delete
  // items, which moves the records or removes this one.
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr || !item->Enabled() || !inMenu->mEnabled || (item->attributes & kMenuItemAttrHidden) != 0) {
    return false;
  }
  return !AppModalStateUp() || IsEditCommand(item->command);
}

// The first match in menu bar order wins. The outputs are written only on success, and the item
// number is 1-based.
bool FindCommand(MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem) {
  for (MenuRef menu : MenuBarMenus()) {
    for (size_t i = 0; i < menu->mItems.size(); ++i) {
      if (menu->mItems[i].command == inCommand && !menu->mItems[i].Separator()) {
        *outMenu = menu;
        *outItem = static_cast<MenuItemIndex>(i + 1);
        return true;
      }
    }
  }
  return false;
}

// Shift, Option and Control must match exactly, so Shift-Command-S does not choose an item set for
// Command-S. The command key is left to the caller, which has tested it already.
bool ModifiersMatch(const MenuItemRecord& inItem, UInt32 inModifiers) {
  const UInt8 m = inItem.modifiers;
  if ((m & kMenuNoCommandModifier) != 0) return false;
  return ((inModifiers & shiftKey) != 0) == ((m & kMenuShiftModifier) != 0) &&
         ((inModifiers & optionKey) != 0) == ((m & kMenuOptionModifier) != 0) &&
         ((inModifiers & controlKey) != 0) == ((m & kMenuControlModifier) != 0);
}

}  // namespace

bool IsMenuBarMenu(MenuRef inMenu) {
  if (inMenu == nullptr) return false;
  const std::vector<MenuRef> menus = MenuBarMenus();
  return std::find(menus.begin(), menus.end(), inMenu) != menus.end();
}

// Sends the status request for each item that has a command and is not a separator. Menus outside
// the menu bar are left alone.
void UpdateMenuStatus(MenuRef inMenu, WindowRef inWindow) {
  if (!IsMenuBarMenu(inMenu)) return;
  const EventTargetRef target = FocusTargetOf(inWindow);
  // One event for the round, its command replaced for each item (a menu of many items opens at once).
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandUpdateStatus, 0, kEventAttributeUserEvent, &event) !=
      noErr) {
    return;
  }
  SetEventParameter(event, kEventParamMenuRef, typeMenuRef, sizeof(MenuRef), &inMenu);
  CFRetain(inMenu);
  // Handlers may change the menu during the round, so the size is read again at each pass and the
  // item reference is not used once the event is sent.
  for (size_t i = 0; i < inMenu->mItems.size(); ++i) {
    const MenuItemRecord& item = inMenu->mItems[i];
    if (item.command == 0 || item.Separator()) continue;
    HICommandExtended command{};
    command.attributes = kHICommandFromMenu;
    command.commandID = item.command;
    command.source.menu.menuRef = inMenu;
    command.source.menu.menuItemIndex = static_cast<MenuItemIndex>(i + 1);
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    SendEventToEventTarget(event, target);
  }
  CFRelease(inMenu);
  ReleaseEvent(event);
}

// One application-modal window is enough; ItemChoosable and ChooseMenuBarCommand then let only the
// edit commands through.
bool AppModalStateUp() {
  for (WindowRef window : TBWindows()) {
    if (TBIsWindowAppModal(window)) return true;
  }
  return false;
}

bool IsEditCommand(MenuCommand inCommand) {
  switch (inCommand) {
    case kHICommandUndo:
    case kHICommandRedo:
    case kHICommandCut:
    case kHICommandCopy:
    case kHICommandPaste:
    case kHICommandClear:
    case kHICommandSelectAll:
      return true;
    default:
      return false;
  }
}

// Only printable ASCII keys can match. The key is put in upper case because the item setters store
// command keys that way; an item without one holds 0 and can't match.
bool MatchCommandKey(WindowRef, int inQtKey, UInt32 inModifiers) {
  if ((inModifiers & cmdKey) == 0 || inQtKey < 0x20 || inQtKey >= 0x7F) return false;
  const UInt16 key = QChar(inQtKey).toUpper().unicode();
  for (MenuRef menu : MenuBarMenus()) {
    for (size_t i = 0; i < menu->mItems.size(); ++i) {
      const MenuItemRecord& item = menu->mItems[i];
      if (item.commandKey != key || item.Separator() || !ModifiersMatch(item, inModifiers)) continue;
      const auto index = static_cast<MenuItemIndex>(i + 1);
      CFRetain(menu);
      bool sent = false;
      // The status is asked of the window with the user focus (a floating window's key acts on it).
      if (ItemChoosable(menu, index, nullptr)) {
        // Any status but paramErr counts as sent, including that of a command no handler took.
        sent = SendMenuCommand(kEventCommandProcess, menu, index, GetUserFocusEventTarget()) != paramErr;
      }
      CFRelease(menu);
      // The first item with this key decides: if it is disabled the search stops, and a later item
      // with the same key is not tried.
      return sent;
    }
  }
  return false;
}

// The status round runs again here because the item's state may have changed since the menu was
// shown. The menu is held meanwhile, as handlers may release it.
bool ChooseMenuBarItem(MenuRef inMenu, MenuItemIndex inItem, WindowRef inWindow) {
  if (!IsMenuBarMenu(inMenu)) return false;
  if (inWindow != nullptr && inWindow->mDisposed) inWindow = nullptr;
  CFRetain(inMenu);
  bool sent = false;
  if (ItemChoosable(inMenu, inItem, inWindow)) {
    sent = SendMenuCommand(kEventCommandProcess, inMenu, inItem, FocusTargetOf(inWindow)) != paramErr;
  }
  CFRelease(inMenu);
  return sent;
}

// The outputs start as null and 0, and FindCommand leaves them so when nothing matches.
bool MenuBarItemStatus(MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem) {
  *outMenu = nullptr;
  *outItem = 0;
  if (!FindCommand(inCommand, outMenu, outItem)) return false;
  UpdateMenuStatus(*outMenu, nullptr);
  return true;
}

// The outputs stay set when the item was found but could not be chosen, so a caller can tell a
// disabled command from an absent one.
bool ChooseMenuBarCommand(MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem) {
  if (!MenuBarItemStatus(inCommand, outMenu, outItem)) return false;
  // Looked up again by number, since the status round may have changed the menu's items.
  const MenuItemRecord* item = MenuItemOf(*outMenu, *outItem);
  if (item == nullptr || !item->Enabled() || !(*outMenu)->mEnabled || (item->attributes & kMenuItemAttrHidden) != 0 ||
      (AppModalStateUp() && !IsEditCommand(inCommand))) {
    return false;
  }
  return SendMenuCommand(kEventCommandProcess, *outMenu, *outItem, GetUserFocusEventTarget()) != paramErr;
}

OSStatus LoadNibMenuBar(const std::string& inNibFolder, CFStringRef inName) {
  OSStatus status = noErr;
  std::unique_ptr<QWidget> top = LoadNibTopWidget(inNibFolder, inName, "menu bar", &status);
  if (top == nullptr) return status;
  auto* window = qobject_cast<QMainWindow*>(top.get());
  QMenuBar* bar = window != nullptr ? window->findChild<QMenuBar*>() : nullptr;
  if (bar == nullptr) {
    Trace("the nib object \"" + UTF8(inName) + "\" holds no menu bar");
    return kIBCarbonRuntimeObjectNotOfRequestedType;
  }
  std::vector<MenuRef> menus;
  for (const QAction* action : bar->actions()) {
    if (action->menu() == nullptr) continue;
    MenuRef menu = MenuFromQMenu(action->menu());
    if (menu == nullptr) {
      // Gives back the menus made so far. The root menu is not touched until every menu has been
      // converted, so a failure here leaves the old menu bar in place.
      for (MenuRef made : menus) CFRelease(made);
      return memFullErr;
    }
    menus.push_back(menu);
  }
  // The new menus replace the root menu's.
  if (MenuRef root = GetRootMenu(); root != nullptr && !root->mItems.empty()) {
    DeleteMenuItems(root, 1, root->mItems.size());
  }
  for (MenuRef menu : menus) {
    // An ID of 0 appends, which keeps the nib's order. InsertMenu takes a reference of its own, so
    // the one from MenuFromQMenu is then given up.
    InsertMenu(menu, 0);
    CFRelease(menu);
  }
  return noErr;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// Sends the caller's command straight to the user focus. Unlike a menu choice, it runs no status
// round and checks neither enabling nor a modal state.
OSStatus ProcessHICommand(const HICommand* inCommand) {
  if (inCommand == nullptr) return paramErr;
  HICommandExtended command{};
  command.attributes = inCommand->attributes;
  command.commandID = inCommand->commandID;
  command.source.menu.menuRef = inCommand->menu.menuRef;
  command.source.menu.menuItemIndex = inCommand->menu.menuItemIndex;
  EventRef event = nullptr;
  OSStatus status = CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeUserEvent, &event);
  if (status != noErr) return status;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  status = SendEventToEventTarget(event, GetUserFocusEventTarget());
  ReleaseEvent(event);
  return status;
}
