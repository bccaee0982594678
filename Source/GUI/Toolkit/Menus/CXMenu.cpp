/*
 * Holds one reference to a Menu Manager menu and forwards item operations to the Toolbox. The
 * constructors, SetMacMenuH and the destructor handle the reference in mMenu. The item operations
 * ask the virtual GetMacMenuH instead, so a subclass can supply a menu kept elsewhere. Calls
 * written with :: reach the Toolbox functions that the methods of the same name hide.
 */
#include "GUI/Toolkit/Menus/CXMenu.h"

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/CXFailures.h"

CXMenu::CXMenu(MenuRef inMenu) : mMenu(inMenu) {
  if (mMenu != nullptr) RetainMenu(mMenu);
}

CXMenu::CXMenu(MenuID inMenuID, MenuAttributes inAttributes) {
  MenuRef menu = nullptr;
  // CreateNewMenu hands over a menu that already carries the creator's reference, so a RetainMenu
  // here would leak it.
  if (CreateNewMenu(inMenuID, inAttributes, &menu) == noErr) mMenu = menu;
}

CXMenu::CXMenu(MenuCommand inCommandID, UInt32 inIndex) {
  MenuRef parent = nullptr;
  MenuItemIndex item = 0;
  // A null menu makes the search start at the root menu. Indexes count from 1 among the items with
  // this command.
  if (GetIndMenuItemWithCommandID(nullptr, inCommandID, inIndex, &parent, &item) != noErr) return;
  MenuRef submenu = nullptr;
  if (GetMenuItemHierarchicalMenu(parent, item, &submenu) != noErr || submenu == nullptr) return;
  // The submenu still belongs to its parent item, so it needs a reference of its own to balance
  // the ReleaseMenu in the destructor.
  mMenu = RetainMenu(submenu);
}

CXMenu::~CXMenu() {
  if (mMenu != nullptr) ReleaseMenu(mMenu);
}

OSStatus CXMenu::SetMacMenuH(MenuRef inMenu) {
  // Retaining before releasing matters when the same menu is set again: released first, its last
  // reference could go before it is taken anew.
  if (inMenu != nullptr) RetainMenu(inMenu);
  if (mMenu != nullptr) ReleaseMenu(mMenu);
  mMenu = inMenu;
  return noErr;
}

OSStatus CXMenu::SetMenuByID(MenuID inMenuID) {
  if (inMenuID == kNoMenuID) return SetMacMenuH(nullptr);
  MenuRef menu = GetMenuHandle(inMenuID);
  // An unknown ID throws before SetMacMenuH runs, so the menu held until then stays in place.
  ThrowIfNil_(menu);
  return SetMacMenuH(menu);
}

MenuID CXMenu::GetMenuID() const {
  MenuRef menu = GetMacMenuH();
  return menu != nullptr ? ::GetMenuID(menu) : kNoMenuID;
}

UInt16 CXMenu::CountMenuItems() const { return ::CountMenuItems(GetMacMenuH()); }

OSStatus CXMenu::CheckItem(MenuItemIndex inItem) const {
  // The null test comes first so that items are counted only on a real menu. Item 0 passes: in a
  // menu of 5 items, 0 to 5 are accepted and 6 gives kResultBadValue. For enabling and disabling,
  // the Menu Manager takes 0 as the whole menu.
  if (GetMacMenuH() == nullptr || inItem > CountMenuItems()) return kResultBadValue;
  return noErr;
}

OSStatus CXMenu::EnableMenuItem(MenuItemIndex inItem) {
  if (OSStatus err = CheckItem(inItem); err != noErr) return err;
  ::EnableMenuItem(GetMacMenuH(), inItem);
  return noErr;
}

OSStatus CXMenu::DisableMenuItem(MenuItemIndex inItem) {
  if (OSStatus err = CheckItem(inItem); err != noErr) return err;
  ::DisableMenuItem(GetMacMenuH(), inItem);
  return noErr;
}

OSStatus CXMenu::SetMenuItemMark(MenuItemIndex inItem, Boolean inMarked) {
  if (OSStatus err = CheckItem(inItem); err != noErr) return err;
  SetItemMark(GetMacMenuH(), inItem, inMarked ? CharParameter{kCheckCharCode} : CharParameter{noMark});
  return noErr;
}

OSStatus CXMenu::SetMenuItemText(MenuItemIndex inItem, ConstStr255Param inText) {
  // A missing menu or text is skipped and still answered with noErr, while the CFString overload
  // reports a missing menu.
  if (MenuRef menu = GetMacMenuH(); menu != nullptr && inText != nullptr) ::SetMenuItemText(menu, inItem, inText);
  return noErr;
}

unsigned char* CXMenu::GetMenuItemText(MenuItemIndex inItem, Str255 outText) const {
  if (outText == nullptr) return outText;
  // Clearing the length byte first makes the answer an empty Pascal string when there is no menu.
  outText[0] = 0;
  if (MenuRef menu = GetMacMenuH()) ::GetMenuItemText(menu, inItem, outText);
  return outText;
}

OSStatus CXMenu::SetMenuTitleText(CFStringRef inText) {
  MenuRef menu = GetMacMenuH();
  return menu != nullptr ? SetMenuTitleWithCFString(menu, inText) : kResultMissingObject;
}

OSStatus CXMenu::SetMenuItemText(MenuItemIndex inItem, CFStringRef inText) {
  MenuRef menu = GetMacMenuH();
  return menu != nullptr ? SetMenuItemTextWithCFString(menu, inItem, inText) : kResultMissingObject;
}

void CXMenu::PutItems(MenuRef inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem, Boolean inLiteral) {
  // With 4 items, a position of 4 or 9 appends, while 0 inserts above the first item.
  const bool atEnd = inAfterItem >= ::CountMenuItems(inMenu);
  if (inLiteral) {
    // One item showing every character as given: no metacharacter is read.
    if (atEnd) {
      AppendMenuItemText(inMenu, inText);
    } else {
      InsertMenuItemText(inMenu, inText, inAfterItem);
    }
  } else if (atEnd) {
    ::AppendMenu(inMenu, inText);
  } else {
    ::InsertMenuItem(inMenu, inText, inAfterItem);
  }
}

OSStatus CXMenu::AppendMenu(ConstStr255Param inText, Boolean inLiteral) {
  return CXReportFailures("CXMenu::AppendMenu", [&]() -> SInt32 {
    MenuRef menu = GetMacMenuH();
    ThrowIfNil_(menu);
    ThrowIfNil_(inText);
    // Passing the count itself as the position selects the append branch of PutItems.
    PutItems(menu, inText, ::CountMenuItems(menu), inLiteral);
    return noErr;
  });
}

OSStatus CXMenu::InsertMenuItem(CFStringRef inText, MenuItemIndex inAfterItem, MenuCommand inCommandID,
                                MenuItemAttributes inAttributes) {
  MenuRef menu = GetMacMenuH();
  if (menu == nullptr) return kResultMissingObject;
  // The Toolbox takes the attributes before the command ID, the reverse of this method's own
  // parameters.
  return InsertMenuItemTextWithCFString(menu, inText, inAfterItem, inAttributes, inCommandID);
}

OSStatus CXMenu::DeleteMenuItem(MenuItemIndex inItem) {
  MenuRef menu = GetMacMenuH();
  if (menu == nullptr) return kResultMissingObject;
  ::DeleteMenuItem(menu, inItem);
  return noErr;
}

OSStatus CXMenu::DeleteAllMenuItems() {
  MenuRef menu = GetMacMenuH();
  if (menu == nullptr) return kResultMissingObject;
  // Deletes from the last item up because each deletion renumbers the items below it. Counting
  // upwards over A, B, C would remove A, then C, and leave B.
  for (UInt16 item = ::CountMenuItems(menu); item > 0; --item) ::DeleteMenuItem(menu, item);
  return noErr;
}
