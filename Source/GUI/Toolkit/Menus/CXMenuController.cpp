/*
 * Keeps a control's range and current item in step with the menu attached to it. An insertion or
 * single deletion notes the current item and the count, changes the menu, has SetMenuMinMax refit
 * the range, and only then sets the current item again. The popup and bevel classes fetch the menu
 * from their control each time, so the mMenu of CXMenu stays null in them. The bevel class also
 * replaces the current item's storage with the button's menu value.
 */
#include "GUI/Toolkit/Menus/CXMenuController.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "GUI/Toolkit/Views/CXFailures.h"
#include "Toolbox/QuickDraw.h"

OSStatus CXMenuController::SetCurrentMenuItem(MenuItemIndex inItem) {
  // The maximum must already match the menu, or a valid new item is silently ignored. The
  // qualified call bypasses overrides of SetValue, such as the bevel's, which leads back to
  // SetCurrentMenuItem.
  if (static_cast<SInt32>(inItem) <= GetMaxValue()) CXControlWrapper::SetValue(inItem);
  return noErr;
}

MenuItemIndex CXMenuController::GetCurrentMenuItem() const {
  return static_cast<MenuItemIndex>(CXControlWrapper::GetValue());
}

OSStatus CXMenuController::SetMenuMinMax() {
  // Going from an empty menu to 4 items sets the maximum to 4, then the minimum to 1. Going from 4
  // items to none skips the first step, sets the minimum to 0, then the maximum to 0.
  const UInt16 count = CountMenuItems();
  const SInt32 minimum = count > 0 ? 1 : 0;
  // The maximum first when it grows, the minimum first when it shrinks, so that min <= max throughout;
  // limits already in place are not set again.
  if (GetMaxValue() != count && count > 0) SetMaxValue(count);
  if (GetMinValue() != minimum) SetMinValue(minimum);
  if (GetMaxValue() != count) SetMaxValue(count);
  return noErr;
}

OSStatus CXMenuController::AppendMenu(ConstStr255Param inText, Boolean inLiteral) {
  // Items at the end never move the current one.
  const OSStatus err = CXMenu::AppendMenu(inText, inLiteral);
  // Runs whatever the append returned, since the range follows the actual count. Text in the item
  // syntax may have added several items.
  SetMenuMinMax();
  return err;
}

OSStatus CXMenuController::InsertMenuItem(ConstStr255Param inText, MenuItemIndex inAfterItem, Boolean inLiteral) {
  return CXReportFailures("CXMenuController::InsertMenuItem", [&]() -> SInt32 {
    MenuRef menu = GetMacMenuH();
    ThrowIfNil_(menu);
    ThrowIfNil_(inText);
    const UInt16 before = CountMenuItems();
    const MenuItemIndex current = GetCurrentMenuItem();
    // The clamped position is the one the text really goes to, so the comparison with the current
    // item below holds for oversized arguments too.
    const MenuItemIndex after = std::min<MenuItemIndex>(inAfterItem, before);
    PutItems(menu, inText, after, inLiteral);
    SetMenuMinMax();
    // Measured rather than assumed to be 1, because one text in the item syntax can hold several
    // items. With item 3 current, two items inserted after item 1 make it 5; inserted after item 3
    // they leave it at 3. SetMenuMinMax has to come first, or a value above the old maximum would
    // be refused.
    const UInt16 inserted = static_cast<UInt16>(CountMenuItems() - before);
    // The same entry stays current (the value is set from the one read before: the control may have moved
    // its own).
    if (current > 0) SetCurrentMenuItem(after < current ? static_cast<MenuItemIndex>(current + inserted) : current);
    return noErr;
  });
}

OSStatus CXMenuController::DeleteMenuItem(MenuItemIndex inItem) {
  MenuRef menu = GetMacMenuH();
  if (menu == nullptr) return kResultMissingObject;
  const MenuItemIndex current = GetCurrentMenuItem();
  const UInt16 before = CountMenuItems();
  ::DeleteMenuItem(menu, inItem);
  SetMenuMinMax();
  // Nothing was deleted, or nothing is left to be current.
  if (inItem == 0 || inItem > before || CountMenuItems() == 0) return noErr;
  // With item 4 of 5 current, deleting item 2 makes it 3, deleting item 4 selects item 1, and
  // deleting item 5 sets 4 again.
  if (inItem == current) {
    SetCurrentMenuItem(1);
  } else if (inItem < current) {
    // An item above the current one: the same entry is one up now.
    SetCurrentMenuItem(static_cast<MenuItemIndex>(current - 1));
  } else if (current > 0) {
    SetCurrentMenuItem(current);
  }
  return noErr;
}

OSStatus CXMenuController::DeleteAllMenuItems() {
  return CXReportFailures("CXMenuController::DeleteAllMenuItems", [&]() -> SInt32 {
    MenuRef menu = GetMacMenuH();
    ThrowIfNil_(menu);
    OSStatus err = noErr;
    // The error is kept until the range has been refitted to whatever items remain.
    if (const UInt16 count = CountMenuItems(); count > 0) err = DeleteMenuItems(menu, 1, count);
    SetMenuMinMax();
    return err;
  });
}

OSStatus CXMenuController::SetMenuItemIconByResID(MenuItemIndex inItem, SInt16 inIconID) {
  return CXReportFailures("CXMenuController::SetMenuItemIconByResID", [&]() -> SInt32 {
    MenuRef menu = GetMacMenuH();
    ThrowIfNil_(menu);
    CIconHandle icon = GetCIcon(inIconID);
    // A missing icon resource throws here, before the item is touched.
    ThrowIfNil_(icon);
    const OSStatus err = SetMenuItemIconHandle(menu, inItem, kMenuColorIconType, reinterpret_cast<Handle>(icon));
    DisposeCIcon(icon);  // the item keeps its own hold
    return err;
  });
}

OSStatus CXMenuController::SetMenuItemIcon(MenuItemIndex inItem, UInt8 inIconType, Handle inIcon) {
  MenuRef menu = GetMacMenuH();
  if (menu == nullptr) return kResultMissingObject;
  return SetMenuItemIconHandle(menu, inItem, inIconType, inIcon);
}

// --- Popup buttons ---

OSStatus CXPopupMenuController::SetMacMenuH(MenuRef inMenu) {
  // Takes no reference of its own, unlike CXMenu::SetMacMenuH.
  SetControlPopupMenuHandle(mControlRef, inMenu);
  return noErr;
}

MenuRef CXPopupMenuController::GetMacMenuH() const { return GetControlPopupMenuHandle(mControlRef); }

OSStatus CXPopupMenuController::SetMenuByID(MenuID inMenuID) {
  // The control receives the ID directly, so neither the kNoMenuID case nor the throw of
  // CXMenu::SetMenuByID applies.
  SetControlPopupMenuID(mControlRef, inMenuID);
  return noErr;
}

MenuID CXPopupMenuController::GetMenuID() const {
  return GetMacMenuH() != nullptr ? GetControlPopupMenuID(mControlRef) : kNoMenuID;
}

// --- Bevel buttons ---

OSStatus CXBevelController::SetMacMenuH(MenuRef inMenu) {
  // The data for this tag is the MenuRef itself, hence its address and size. A null menu from
  // SetMenuByID(kNoMenuID) takes the same path.
  SetControlData(mControlRef, kControlEntireControl, kControlBevelButtonMenuRefTag, sizeof(inMenu), &inMenu);
  return noErr;
}

MenuRef CXBevelController::GetMacMenuH() const {
  MenuRef menu = nullptr;
  // A failed query counts as no menu, which the shared operations already handle.
  if (GetBevelButtonMenuHandle(mControlRef, &menu) != noErr) return nullptr;
  return menu;
}

OSStatus CXBevelController::SetCurrentMenuItem(MenuItemIndex inItem) {
  return SetBevelButtonMenuValue(mControlRef, inItem);
}

MenuItemIndex CXBevelController::GetCurrentMenuItem() const {
  MenuItemIndex value = 0;
  // 0 means no current item, a state that insertion and deletion leave alone.
  if (GetBevelButtonMenuValue(mControlRef, &value) != noErr) return 0;
  return value;
}
