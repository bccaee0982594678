// A thin owner of a Menu Manager menu: retained while held, released when replaced and by the destructor.
// The menu ID -12345 stands for no menu; operations that need a menu answer kResultMissingObject
// without one, kResultBadValue for an item past its end. The operations reach the menu through GetMacMenuH, so that a menu
// controller (which answers it from its control) shares them.
#pragma once

#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFBase.h"
#include "Toolbox/Menus.h"

class CXMenu {
public:
  static constexpr MenuID kNoMenuID = -12345;

  CXMenu() = default;
  explicit CXMenu(MenuRef inMenu);
  CXMenu(MenuID inMenuID, MenuAttributes inAttributes);  // a new menu; a failure leaves it empty
  // The submenu of the index-th item of the menu bar carrying the command (empty when there is none).
  CXMenu(MenuCommand inCommandID, UInt32 inIndex);
  virtual ~CXMenu();
  CXMenu(const CXMenu&) = delete;
  CXMenu& operator=(const CXMenu&) = delete;

  virtual OSStatus SetMacMenuH(MenuRef inMenu);
  virtual MenuRef GetMacMenuH() const { return mMenu; }
  // -12345 sets no menu; an ID the Menu Manager does not know throws "nilP".
  virtual OSStatus SetMenuByID(MenuID inMenuID);
  virtual MenuID GetMenuID() const;
  virtual UInt16 CountMenuItems() const;
  virtual OSStatus EnableMenuItem(MenuItemIndex inItem);
  virtual OSStatus DisableMenuItem(MenuItemIndex inItem);
  virtual OSStatus SetMenuItemText(MenuItemIndex inItem, ConstStr255Param inText);
  virtual unsigned char* GetMenuItemText(MenuItemIndex inItem, Str255 outText) const;
  virtual OSStatus SetMenuTitleText(CFStringRef inText);
  virtual OSStatus SetMenuItemText(MenuItemIndex inItem, CFStringRef inText);
  virtual OSStatus SetMenuItemMark(MenuItemIndex inItem, Boolean inMarked);
  // The item syntax when not literal (';' separates items, the metacharacters apply); literal: one item
  // showing every character as given. "nilP" without a menu.
  virtual OSStatus AppendMenu(ConstStr255Param inText, Boolean inLiteral);
  virtual OSStatus InsertMenuItem(CFStringRef inText, MenuItemIndex inAfterItem, MenuCommand inCommandID,
                                  MenuItemAttributes inAttributes);
  virtual OSStatus DeleteMenuItem(MenuItemIndex inItem);
  virtual OSStatus DeleteAllMenuItems();

protected:
  // An item of the menu, 2397 when there is no menu or the item lies past its end.
  OSStatus CheckItem(MenuItemIndex inItem) const;
  // Appends or inserts the text after the item, with the item syntax or literally.
  static void PutItems(MenuRef inMenu, ConstStr255Param inText, MenuItemIndex inAfterItem, Boolean inLiteral);

private:
  MenuRef mMenu = nullptr;
};
