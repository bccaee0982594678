// A standard control with a menu (a popup button, a bevel button) wrapped for the program: the wrapper's
// commands and the menu operations of CXMenu on the control's own menu, whose current item is kept on the
// same entry while items are inserted and deleted. The subclasses answer the menu from their control.
#pragma once

#include "GUI/Toolkit/Controls/CXControlWrapper.h"
#include "GUI/Toolkit/Menus/CXMenu.h"

class CXMenuController : public CXControlWrapper, public CXMenu {
public:
  explicit CXMenuController(ControlRef inControl) : CXControlWrapper(inControl) {}

  OSStatus SetMacMenuH(MenuRef inMenu) override = 0;
  MenuRef GetMacMenuH() const override = 0;
  // Sets the item when it does not exceed the control's maximum; otherwise nothing. Returns 0.
  virtual OSStatus SetCurrentMenuItem(MenuItemIndex inItem);
  virtual MenuItemIndex GetCurrentMenuItem() const;
  OSStatus AppendMenu(ConstStr255Param inText, Boolean inLiteral) override;
  // After the item (clamped into 0 .. the count), with the item syntax or literally; "nilP" without a menu.
  virtual OSStatus InsertMenuItem(ConstStr255Param inText, MenuItemIndex inAfterItem, Boolean inLiteral);
  using CXMenu::InsertMenuItem;
  OSStatus DeleteMenuItem(MenuItemIndex inItem) override;
  OSStatus DeleteAllMenuItems() override;
  // The control's range: 1 .. the count with items, 0 .. 0 without.
  virtual OSStatus SetMenuMinMax();
  // The colour icon of that ID ("nilP" when there is none, or no menu) as the item's icon.
  virtual OSStatus SetMenuItemIconByResID(MenuItemIndex inItem, SInt16 inIconID);
  virtual OSStatus SetMenuItemIcon(MenuItemIndex inItem, UInt8 inIconType, Handle inIcon);
};

// A popup button: its menu handle and menu ID; the current item is the control's value.
class CXPopupMenuController : public CXMenuController {
public:
  explicit CXPopupMenuController(ControlRef inControl) : CXMenuController(inControl) {}

  OSStatus SetMacMenuH(MenuRef inMenu) override;
  MenuRef GetMacMenuH() const override;
  OSStatus SetMenuByID(MenuID inMenuID) override;
  MenuID GetMenuID() const override;
};

// A bevel button with a menu: its menu and the menu's value, which is also the controller's value.
class CXBevelController : public CXMenuController {
public:
  explicit CXBevelController(ControlRef inControl) : CXMenuController(inControl) {}

  // The menu by ID and its ID are CXMenu's, on this menu.
  OSStatus SetMacMenuH(MenuRef inMenu) override;
  MenuRef GetMacMenuH() const override;
  OSStatus SetCurrentMenuItem(MenuItemIndex inItem) override;
  MenuItemIndex GetCurrentMenuItem() const override;
  SInt32 GetValue() const override { return GetCurrentMenuItem(); }
  void SetValue(SInt32 inValue) override { SetCurrentMenuItem(static_cast<MenuItemIndex>(inValue)); }
};
