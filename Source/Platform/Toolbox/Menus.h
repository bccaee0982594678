// The Menu Manager: menus and their items, the menu list and the root menu (the menu bar's menus), pop-up
// menus.
//
// A MenuRef is a record of the layer (an object of the Core Foundation runtime: CFRetain and CFRelease
// work on it; a new menu holds one reference). Items are numbered from 1; item 0 stands for the whole
// menu where a call says so. A menu shows its texts literally: '&' is no mnemonic, every character shows
// as written (control characters as the replacement character).
//
// Item syntax (AppendMenu, InsertMenuItem: length-prefixed UTF-8 text, text that is not valid UTF-8 read
// as Mac OS Roman): ';' and return separate items; an item beginning with '-' is a separator; '(' anywhere
// disables the item; "!c" gives it the mark c ("!" and a zero byte: no mark); "/c" the command key c; "^c"
// and "<c" (icon and style) are read and left out. The literal forms (the CFString calls, AppendMenuItemText,
// InsertMenuItemText, SetMenuItemText) keep every character.
//
// Lookups by ID (GetMenuHandle) find the menus of the root menu and the menu list (InsertMenu), the menus
// of pop-up and bevel buttons with an ID, and the submenus of all of them.
//
// Errors: -50 a null menu or argument, -5622 an item outside the menu (or no item with the command),
// -5620 a menu ID that names no menu.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "System/MacErrors.h"
#include "Toolbox/TBRefs.h"

typedef UInt32 MenuAttributes;
typedef UInt32 MenuItemAttributes;
typedef SInt16 CharParameter;
typedef UInt16 MenuItemIndexCount;

enum : MenuAttributes { kMenuAttrExcludesMarkColumn = 1u << 0, kMenuAttrAutoDisable = 1u << 2 };

enum : MenuItemAttributes {
  kMenuItemAttrDisabled = 1u << 0,
  kMenuItemAttrIconDisabled = 1u << 1,
  kMenuItemAttrSubmenuParentChoosable = 1u << 2,
  kMenuItemAttrDynamic = 1u << 3,
  kMenuItemAttrNotPreviousAlternate = 1u << 4,
  kMenuItemAttrHidden = 1u << 5,
  kMenuItemAttrSeparator = 1u << 6,
  kMenuItemAttrSectionHeader = 1u << 7,
  kMenuItemAttrIgnoreMeta = 1u << 8,
  kMenuItemAttrAutoRepeat = 1u << 9,
};

// Marks (SetItemMark): the check mark shows as a check; every other mark shows as one too.
enum : CharParameter { noMark = 0, kCheckCharCode = 18, kDiamondCharCode = 19, kBulletCharCode = 165 };

// Command-key modifiers of an item (the command key itself is implied unless kMenuNoCommandModifier).
enum : UInt8 { kMenuNoModifiers = 0, kMenuShiftModifier = 1, kMenuOptionModifier = 2, kMenuControlModifier = 4,
               kMenuNoCommandModifier = 8 };

// Icon kinds of SetMenuItemIconHandle: a colour icon handle (GetCIcon) is the kind the layer draws.
enum : UInt8 { kMenuNoIcon = 0, kMenuColorIconType = 4 };

// InsertMenu: 0 appends to the root menu (the menu bar), -1 puts the menu in the menu list only.
enum : MenuID { kInsertHierarchicalMenu = -1 };

// --- Menus ---
OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef* outMenuRef);
MenuRef RetainMenu(MenuRef inMenu);
OSStatus ReleaseMenu(MenuRef inMenu);
ItemCount GetMenuRetainCount(MenuRef inMenu);
// Takes the menu out of the root menu and the menu list, then releases it.
void DisposeMenu(MenuRef inMenu);
MenuID GetMenuID(MenuRef inMenu);  // 0 for a null menu
void SetMenuID(MenuRef inMenu, MenuID inID);
MenuAttributes GetMenuAttributes(MenuRef inMenu);
OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inTitle);
OSStatus CopyMenuTitleAsCFString(MenuRef inMenu, CFStringRef* outTitle);

// --- The menu list and the root menu ---
MenuRef GetMenuHandle(MenuID inMenuID);  // null when no menu has the ID
MenuRef GetMenuRef(MenuID inMenuID);
// Before the root menu's menu with that ID (0, or an ID it does not hold: at the end), or into the menu
// list only (kInsertHierarchicalMenu). A menu inserted again moves. The menu is retained while inserted.
void InsertMenu(MenuRef inMenu, MenuID inBeforeID);
void DeleteMenu(MenuID inMenuID);  // out of the root menu and the menu list
// The root menu: its items' submenus are the menu bar's menus, in order.
MenuRef AcquireRootMenu();  // retained for the caller
MenuRef GetRootMenu();      // not retained
void DrawMenuBar();
void InvalMenuBar();

// --- Items ---
UInt16 CountMenuItems(MenuRef inMenu);  // 0 for a null menu
// The item syntax above.
void AppendMenu(MenuRef inMenu, ConstStr255Param inData);
void InsertMenuItem(MenuRef inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem);
// Literal texts.
OSStatus AppendMenuItemText(MenuRef inMenu, ConstStr255Param inString);
OSStatus InsertMenuItemText(MenuRef inMenu, ConstStr255Param inString, MenuItemIndex inAfterItem);
OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes inAttributes,
                                        MenuCommand inCommandID, MenuItemIndex* outNewItem);
// The layer's own: inCount literal texts appended at once, each as AppendMenuItemTextWithCFString would (a
// menu shown by a pop-up takes them in one change). -50 when they would not all fit; none is appended then.
OSStatus AppendMenuItemTextsWithCFStrings(MenuRef inMenu, const CFStringRef* inStrings, ItemCount inCount,
                                          MenuItemAttributes inAttributes, MenuCommand inCommandID);
// After the item (0: at the top; beyond the last: at the end). A null text is an empty item.
OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemIndex inAfterItem,
                                        MenuItemAttributes inAttributes, MenuCommand inCommandID);
void DeleteMenuItem(MenuRef inMenu, MenuItemIndex inItem);
OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems);

// Texts: Str255 texts are UTF-8, cut at a character boundary to 255 bytes.
void SetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, ConstStr255Param inString);
void GetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, Str255 outItemString);  // empty for no item
OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString);
OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString);

// Enabling: item 0 is the whole menu.
void EnableMenuItem(MenuRef inMenu, MenuItemIndex inItem);
void DisableMenuItem(MenuRef inMenu, MenuItemIndex inItem);
Boolean IsMenuItemEnabled(MenuRef inMenu, MenuItemIndex inItem);
// The first item with the command, in the menu and its submenus (a null menu: the root menu's).
void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID);
Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID);

// Marks
void CheckMenuItem(MenuRef inMenu, MenuItemIndex inItem, Boolean inChecked);
void SetItemMark(MenuRef inMenu, MenuItemIndex inItem, CharParameter inMarkChar);
void GetItemMark(MenuRef inMenu, MenuItemIndex inItem, CharParameter* outMarkChar);

// Commands and attributes
OSStatus SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID);
OSStatus GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID);
// The inItemIndex-th item (from 1) with the command, depth first through the menu and its submenus (a
// null menu: the root menu's menus); -5622 when there is none.
OSStatus GetIndMenuItemWithCommandID(MenuRef inMenu, MenuCommand inCommandID, UInt32 inItemIndex, MenuRef* outMenu,
                                     MenuItemIndex* outIndex);
OSStatus ChangeMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inSetTheseAttributes,
                                  MenuItemAttributes inClearTheseAttributes);
OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes);
// Command keys: the character (upper case for a letter) and the modifiers besides the command key.
OSStatus SetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inSetVirtualKey, UInt16 inKey);
OSStatus GetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inGetVirtualKey, UInt16* outKey);
OSStatus SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers);
OSStatus GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers);

// Submenus: the item's submenu is retained by it. A menu ID is looked up when asked for (-5620 for an ID
// that names no menu when set).
OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu);
OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu);
OSStatus SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID);
OSStatus GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID* outHierID);

// Icons: a colour icon handle (GetCIcon), kept alive by the item (DisposeCIcon of the caller's handle
// leaves the item's); kMenuNoIcon and a null handle remove it.
OSStatus SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inIconType, Handle inIconHandle);
OSStatus GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outIconType, Handle* outIconHandle);

// A pop-up menu at a global point with the item inPopUpItem under it: the menu ID of the chosen item's menu
// in the high word, the item in the low word; 0 when nothing was chosen. The host shows it (the headless
// host answers from the test's script).
SInt32 PopUpMenuSelect(MenuRef inMenu, SInt16 inTop, SInt16 inLeft, MenuItemIndex inPopUpItem);
