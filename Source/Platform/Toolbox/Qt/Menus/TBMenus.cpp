// The Menu Manager's calls on the menu records: items, the item syntax, marks, commands, attributes,
// submenus, icons, the menu list and the root menu, and pop-up menus through the host.
#include <QChar>
#include <algorithm>
#include <functional>
#include <iterator>
#include <new>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Graphics/TBIcons.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/TBQtText.h"

namespace platform::toolbox {
namespace {

// Gives up the references a record owns and clears the fields, so a second call does nothing.
// Records have no destructor that does this: whoever removes one must call it once.
void ReleaseItem(MenuItemRecord& ioItem) {
  if (ioItem.submenu != nullptr) CFRelease(ioItem.submenu);
  ioItem.submenu = nullptr;
  if (ioItem.icon != nullptr) ReleaseIconHandle(ioItem.icon);
  ioItem.icon = nullptr;
  ioItem.iconType = kMenuNoIcon;
}

// The finalizer registered in MenuTypeID. It gives up the submenus and icons of the items, then
// deletes the record that NewMenuRecord allocated.
void FinalizeMenu(CFTypeRef inMenu) {
  auto* menu = static_cast<OpaqueMenuRef*>(const_cast<void*>(inMenu));
  menu->mRC = 1 << 28;  // releases made while it is taken down do not finalize it again
  for (MenuItemRecord& item : menu->mItems) ReleaseItem(item);
  menu->mItems.clear();
  menu->mQMenu.reset();
  delete menu;
}

// The class is registered on first use and the same ID is returned from then on.
CFTypeID MenuTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "MenuRef";
    spec.finalize = &FinalizeMenu;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

// The menu list (InsertMenu with kInsertHierarchicalMenu), retained.
std::vector<MenuRef>& MenuList() {
  // Allocated once and not deleted, so the list can still be used while other static objects are
  // destroyed at exit.
  static auto* sList = new std::vector<MenuRef>;
  return *sList;
}

// The menus buttons show (not retained: a button retains its menu and detaches it when it lets go).
std::vector<MenuRef>& AttachedMenus() {
  static auto* sMenus = new std::vector<MenuRef>;
  return *sMenus;
}

// Made on first use and kept. If memory was short then, it stays null, which is why callers test
// it. The mRoot flag is what makes the public calls refuse to release it or insert it elsewhere.
MenuRef RootMenu() {
  static MenuRef sRoot = [] {
    MenuRef root = NewMenuRecord(0, 0);
    if (root != nullptr) root->mRoot = true;
    return root;
  }();
  return sRoot;
}

// The menus held below a menu through its items' submenus (IDs not followed), the menu first; each once.
std::vector<MenuRef> HeldMenus(MenuRef inTop) {
  std::vector<MenuRef> seen;
  std::vector<MenuRef> stack{inTop};
  while (!stack.empty()) {
    MenuRef m = stack.back();
    stack.pop_back();
    // A menu held by several items is listed once, at its first place; this also ends the walk
    // should the menus form a loop.
    if (m == nullptr || std::find(seen.begin(), seen.end(), m) != seen.end()) continue;
    seen.push_back(m);
    for (auto it = m->mItems.rbegin(); it != m->mItems.rend(); ++it) {
      if (it->submenu != nullptr) stack.push_back(it->submenu);
    }
  }
  return seen;
}

// Whether inTarget is inMenu or one of the menus it holds.
bool Reaches(MenuRef inMenu, MenuRef inTarget) {
  const std::vector<MenuRef> held = HeldMenus(inMenu);
  return std::find(held.begin(), held.end(), inTarget) != held.end();
}

// The menus found by ID: the root menu's, the menu list's and the buttons' first, then the menus they hold.
MenuRef FindByID(MenuID inID) {
  std::vector<MenuRef> tops;
  if (MenuRef root = RootMenu()) {
    for (const MenuItemRecord& item : root->mItems) {
      if (item.submenu != nullptr) tops.push_back(item.submenu);
    }
  }
  tops.insert(tops.end(), MenuList().begin(), MenuList().end());
  tops.insert(tops.end(), AttachedMenus().begin(), AttachedMenus().end());
  for (MenuRef m : tops) {
    if (m->mID == inID) return m;
  }
  // Reached only when no top menu has the ID, so a top menu hides a submenu with the same ID.
  // HeldMenus does not follow submenu IDs, which keeps this lookup from calling itself.
  for (MenuRef top : tops) {
    for (MenuRef m : HeldMenus(top)) {
      if (m->mID == inID) return m;
    }
  }
  return nullptr;
}

// Items are numbered from 1. Item 0, which some calls use for the menu as a whole, is not valid
// here, so callers may index with inItem - 1.
bool ValidItem(MenuRef inMenu, MenuItemIndex inItem) {
  return inMenu != nullptr && inItem >= 1 && inItem <= inMenu->mItems.size();
}

// The item syntax: the items of one text.
std::vector<MenuItemRecord> ParseItems(const QString& inText) {
  // Semicolons and returns separate items. "Cut/X;(-;Paste/V" gives three: Cut with the command
  // key X, a disabled separator, and Paste with the key V.
  std::vector<MenuItemRecord> items;
  MenuItemRecord item;
  // Tells an item that has started from none at all: "Cut;" gives one item and not an empty second
  // one, while "Cut;;Copy" does give an empty item in the middle.
  bool begun = false;
  auto finish = [&] {
    items.push_back(item);
    item = MenuItemRecord{};
    begun = false;
  };
  for (qsizetype i = 0; i < inText.size(); ++i) {
    const QChar c = inText.at(i);
    if (c == QLatin1Char(';') || c == QLatin1Char('\r')) {
      finish();
      continue;
    }
    // A hyphen makes a separator only before any text, so "Re-do" keeps its hyphen. In "(-" the
    // parenthesis adds no text, and the hyphen still counts as the first.
    if (item.text.isEmpty() && c == QLatin1Char('-') && !item.Separator()) {
      item.attributes |= kMenuItemAttrSeparator | kMenuItemAttrDisabled;
      begun = true;
      continue;
    }
    begun = true;
    if (item.Separator()) continue;  // the rest of a separator's text is not shown
    const bool hasNext = i + 1 < inText.size();
    switch (c.unicode()) {
      case '(':
        item.attributes |= kMenuItemAttrDisabled;
        break;
      case '!':
        // The next character is taken as it is, even a semicolon: "!;" sets the mark to ';' and
        // does not end the item. A '!' at the very end is dropped.
        if (hasNext) item.mark = static_cast<CharParameter>(inText.at(++i).unicode());
        break;
      case '/':
        // Stored in upper case, the form in which MatchCommandKey compares it.
        if (hasNext) item.commandKey = inText.at(++i).toUpper().unicode();
        break;
      case '^':
      case '<':
        if (hasNext) ++i;  // icon number and style: read, left out
        break;
      default:
        item.text.append(c);
        break;
    }
  }
  // The last item has no semicolon after it, so it is added here.
  if (begun || !item.text.isEmpty()) finish();
  return items;
}

// Inserts the items after inAfter (clamped to the menu), taking them over.
// One item after the item inAfter (0: first), as InsertItems without a list of one.
void InsertItem(MenuRef inMenu, MenuItemRecord&& inItem, size_t inAfter) {
  // The number of the item to follow equals the 0-based position of the new one: after item 2, the
  // new record goes to index 2 and becomes item 3. Numbers past the end append.
  const size_t at = std::min(inAfter, inMenu->mItems.size());
  inMenu->mItems.insert(inMenu->mItems.begin() + static_cast<std::ptrdiff_t>(at), std::move(inItem));
  MenuItemsChanged(inMenu, static_cast<int>(at), 0, 1);
}

// Inserts the whole list with a single change notice. An empty list changes nothing and gives no
// notice.
void InsertItems(MenuRef inMenu, std::vector<MenuItemRecord> inItems, size_t inAfter) {
  if (inItems.empty()) return;
  const size_t at = std::min(inAfter, inMenu->mItems.size());
  inMenu->mItems.insert(inMenu->mItems.begin() + static_cast<std::ptrdiff_t>(at),
                        std::make_move_iterator(inItems.begin()), std::make_move_iterator(inItems.end()));
  // The records have been moved out, but the vector itself has not, so its size still gives the
  // number inserted.
  MenuItemsChanged(inMenu, static_cast<int>(at), 0, static_cast<int>(inItems.size()));
}

// Reports the item as one removed and one inserted at its 0-based position, which is how a change
// in place is expressed.
void ItemChanged(MenuRef inMenu, MenuItemIndex inItem) { MenuItemsChanged(inMenu, inItem - 1, 1, 1); }

// A read of an item's field: -50 for a null menu or out pointer, -5622 for an item outside the menu.
template <typename T, typename Read>
OSStatus ReadItem(MenuRef inMenu, MenuItemIndex inItem, T* outValue, Read inRead) {
  // Cleared before any check, so a failed read leaves zero or null in the caller's variable.
  if (outValue != nullptr) *outValue = T{};
  if (inMenu == nullptr || outValue == nullptr) return paramErr;
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  *outValue = inRead(*item);
  return noErr;
}

// A change of an item: the same codes; the menu's widgets follow when inChange answers true.
template <typename Change>
OSStatus ChangeItem(MenuRef inMenu, MenuItemIndex inItem, Change inChange) {
  if (inMenu == nullptr) return paramErr;
  MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  // The callback decides whether to give notice, so a setter can skip it when the field is not
  // shown or its value stayed the same.
  if (inChange(*item)) ItemChanged(inMenu, inItem);
  return noErr;
}

// The first item with the command (depth first), as GetIndMenuItemWithCommandID's first.
bool FirstWithCommand(MenuRef inMenu, MenuCommand inCommand, MenuRef* outMenu, MenuItemIndex* outItem) {
  return GetIndMenuItemWithCommandID(inMenu, inCommand, 1, outMenu, outItem) == noErr;
}

}  // namespace

// The caller owns the one reference. The allocation does not throw; a shortage of memory shows as
// null.
MenuRef NewMenuRecord(MenuID inID, MenuAttributes inAttributes) {
  auto* menu = new (std::nothrow) OpaqueMenuRef;
  if (menu == nullptr) return nullptr;
  platform::cf::InitRuntimeBase(menu, MenuTypeID());
  menu->mID = inID;
  menu->mAttributes = inAttributes;
  return menu;
}

// The pointer leads into the menu's vector. Inserting or deleting items makes it invalid, so look
// it up again after such a change or after sending an event.
MenuItemRecord* MenuItemOf(MenuRef inMenu, MenuItemIndex inItem) {
  return ValidItem(inMenu, inItem) ? &inMenu->mItems[inItem - 1] : nullptr;
}

void ResetMenuList() {
  // With no items the count is 0, which DeleteMenuItems accepts before it checks the item number,
  // so resetting an empty root is fine.
  if (MenuRef root = RootMenu()) DeleteMenuItems(root, 1, root->mItems.size());
  std::vector<MenuRef> list;
  // The list is emptied before its menus are released, so nothing that runs during a release finds
  // a menu that is already gone.
  list.swap(MenuList());
  for (MenuRef menu : list) CFRelease(menu);
}

// Attaching the same button twice has no further effect, and one DetachMenu undoes it. No
// reference is taken, so the button must detach before it lets go of the menu.
void AttachMenu(MenuRef inMenu, ControlRef inControl) {
  if (inMenu == nullptr) return;
  if (std::find(inMenu->mControls.begin(), inMenu->mControls.end(), inControl) == inMenu->mControls.end()) {
    inMenu->mControls.push_back(inControl);
  }
  auto& attached = AttachedMenus();
  if (std::find(attached.begin(), attached.end(), inMenu) == attached.end()) attached.push_back(inMenu);
}

void DetachMenu(MenuRef inMenu, ControlRef inControl) {
  if (inMenu == nullptr) return;
  std::erase(inMenu->mControls, inControl);
  // The menu can be found by ID through this list until its last button has gone.
  if (inMenu->mControls.empty()) std::erase(AttachedMenus(), inMenu);
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- Menus ---

OSStatus CreateNewMenu(MenuID inMenuID, MenuAttributes inMenuAttributes, MenuRef* outMenuRef) {
  if (outMenuRef == nullptr) return paramErr;
  *outMenuRef = NewMenuRecord(inMenuID, inMenuAttributes);
  return *outMenuRef != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

MenuRef RetainMenu(MenuRef inMenu) {
  if (inMenu != nullptr) CFRetain(inMenu);
  return inMenu;
}

// The root menu is refused, because RootMenu keeps handing out the same record.
OSStatus ReleaseMenu(MenuRef inMenu) {
  if (inMenu == nullptr || inMenu->mRoot) return paramErr;
  CFRelease(inMenu);
  return noErr;
}

ItemCount GetMenuRetainCount(MenuRef inMenu) {
  return inMenu != nullptr ? static_cast<ItemCount>(CFGetRetainCount(inMenu)) : 0;
}

// Takes the menu out of the root menu and the menu list, then gives up the caller's reference.
// Items elsewhere that hold it as a submenu keep it alive.
void DisposeMenu(MenuRef inMenu) {
  if (inMenu == nullptr || inMenu->mRoot) return;
  // Without this the removals below could free the menu while it is still in use.
  CFRetain(inMenu);
  if (MenuRef root = RootMenu()) {
    // Runs backwards so that a deletion does not shift the items still to be visited.
    for (size_t i = root->mItems.size(); i-- > 0;) {
      if (root->mItems[i].submenu == inMenu) DeleteMenuItem(root, static_cast<MenuItemIndex>(i + 1));
    }
  }
  auto& list = MenuList();
  if (auto found = std::find(list.begin(), list.end(), inMenu); found != list.end()) {
    list.erase(found);
    CFRelease(inMenu);
  }
  // Two releases: one for the reference taken at the start, one for the caller's own.
  CFRelease(inMenu);
  CFRelease(inMenu);
}

MenuID GetMenuID(MenuRef inMenu) { return inMenu != nullptr ? inMenu->mID : MenuID{0}; }

void SetMenuID(MenuRef inMenu, MenuID inID) {
  if (inMenu != nullptr && !inMenu->mRoot) inMenu->mID = inID;
}

MenuAttributes GetMenuAttributes(MenuRef inMenu) { return inMenu != nullptr ? inMenu->mAttributes : 0; }

OSStatus SetMenuTitleWithCFString(MenuRef inMenu, CFStringRef inTitle) {
  if (inMenu == nullptr || inTitle == nullptr) return paramErr;
  inMenu->mTitle = QtString(inTitle);
  // No item of this menu changed, so there is no MenuItemsChanged to mark its QMenu stale.
  inMenu->mQMenuStale = true;
  // The root menu's item that holds it shows its title.
  if (MenuRef root = RootMenu()) {
    for (size_t i = 0; i < root->mItems.size(); ++i) {
      if (root->mItems[i].submenu == inMenu) ItemChanged(root, static_cast<MenuItemIndex>(i + 1));
    }
  }
  return noErr;
}

// The caller owns the string and must release it.
OSStatus CopyMenuTitleAsCFString(MenuRef inMenu, CFStringRef* outTitle) {
  if (outTitle != nullptr) *outTitle = nullptr;
  if (inMenu == nullptr || outTitle == nullptr) return paramErr;
  *outTitle = NewCFString(inMenu->mTitle);
  return *outTitle != nullptr ? OSStatus{noErr} : OSStatus{memFullErr};
}

// --- The menu list and the root menu ---

MenuRef GetMenuHandle(MenuID inMenuID) { return FindByID(inMenuID); }
MenuRef GetMenuRef(MenuID inMenuID) { return FindByID(inMenuID); }

// Puts the menu into the root menu, before the menu with the given ID, or into the menu list. It
// is in one of the two at most, since any earlier place is given up first.
void InsertMenu(MenuRef inMenu, MenuID inBeforeID) {
  MenuRef root = RootMenu();
  if (inMenu == nullptr || inMenu->mRoot || root == nullptr) return;
  // Taken before the removal, whose release might otherwise be the last. This same reference then
  // goes to the new place.
  CFRetain(inMenu);
  // A menu inserted again moves.
  for (size_t i = root->mItems.size(); i-- > 0;) {
    if (root->mItems[i].submenu == inMenu) DeleteMenuItem(root, static_cast<MenuItemIndex>(i + 1));
  }
  auto& list = MenuList();
  if (auto found = std::find(list.begin(), list.end(), inMenu); found != list.end()) {
    list.erase(found);
    CFRelease(inMenu);
  }
  if (inBeforeID == kInsertHierarchicalMenu) {
    list.push_back(inMenu);  // takes the reference
    return;
  }
  // The position is worked out after the removal, so it fits the list as it now stands. An ID of
  // 0, or one that no root item holds, means the end.
  size_t at = root->mItems.size();
  if (inBeforeID != 0) {
    for (size_t i = 0; i < root->mItems.size(); ++i) {
      if (root->mItems[i].submenu != nullptr && root->mItems[i].submenu->mID == inBeforeID) {
        at = i;
        break;
      }
    }
  }
  MenuItemRecord item;
  item.submenu = inMenu;  // takes the reference
  InsertItems(root, {item}, at);
}

// Removes all the menus with this ID from both places. Only the references of the root menu and
// the list are given up; one the program holds stays valid.
void DeleteMenu(MenuID inMenuID) {
  MenuRef root = RootMenu();
  if (root != nullptr) {
    for (size_t i = root->mItems.size(); i-- > 0;) {
      if (root->mItems[i].submenu != nullptr && root->mItems[i].submenu->mID == inMenuID) {
        DeleteMenuItem(root, static_cast<MenuItemIndex>(i + 1));
      }
    }
  }
  auto& list = MenuList();
  for (size_t i = list.size(); i-- > 0;) {
    if (list[i]->mID != inMenuID) continue;
    MenuRef menu = list[i];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    CFRelease(menu);
  }
}

// The caller gets a reference and must give it back with CFRelease, since ReleaseMenu refuses the
// root. GetRootMenu lends the same menu without one.
MenuRef AcquireRootMenu() { return RetainMenu(RootMenu()); }
MenuRef GetRootMenu() { return RootMenu(); }

// The menu bar's band follows the root menu as it changes.
void DrawMenuBar() {}
void InvalMenuBar() {}

// --- Items ---

UInt16 CountMenuItems(MenuRef inMenu) {
  // Capped because the result has 16 bits: 65536 items would otherwise count as 0.
  return inMenu != nullptr ? static_cast<UInt16>(std::min<size_t>(inMenu->mItems.size(), 0xFFFF)) : 0;
}

// The text uses the item syntax of ParseItems, so one call may add several items. There is no
// status to return, so a shortage of memory goes to the trace.
void AppendMenu(MenuRef inMenu, ConstStr255Param inData) {
  if (inMenu == nullptr || inData == nullptr) return;
  try {
    InsertItems(inMenu, ParseItems(TextOfPascal(inData)), inMenu->mItems.size());
  } catch (const std::bad_alloc&) {
    Trace("AppendMenu: out of memory");
  }
}

// When the text holds several items, they go in together after inAfterItem, in the order of the
// text.
void InsertMenuItem(MenuRef inMenu, ConstStr255Param inItemString, MenuItemIndex inAfterItem) {
  if (inMenu == nullptr || inItemString == nullptr) return;
  try {
    InsertItems(inMenu, ParseItems(TextOfPascal(inItemString)), inAfterItem);
  } catch (const std::bad_alloc&) {
    Trace("InsertMenuItem: out of memory");
  }
}

OSStatus AppendMenuItemText(MenuRef inMenu, ConstStr255Param inString) {
  if (inMenu == nullptr || inString == nullptr) return paramErr;
  return InsertMenuItemText(inMenu, inString, static_cast<MenuItemIndex>(inMenu->mItems.size()));
}

OSStatus InsertMenuItemText(MenuRef inMenu, ConstStr255Param inString, MenuItemIndex inAfterItem) {
  if (inMenu == nullptr || inString == nullptr) return paramErr;
  try {
    MenuItemRecord item;
    // The text is taken literally, not parsed as AppendMenu does: "Cut/X" shows the slash and sets
    // no command key.
    item.text = TextOfPascal(inString);
    InsertItem(inMenu, std::move(item), inAfterItem);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus AppendMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemAttributes inAttributes,
                                        MenuCommand inCommandID, MenuItemIndex* outNewItem) {
  if (outNewItem != nullptr) *outNewItem = 0;
  // A full menu is refused, since the next item's number would not fit 16 bits.
  if (inMenu == nullptr || inMenu->mItems.size() >= 0xFFFF) return paramErr;
  const OSStatus status = InsertMenuItemTextWithCFString(
      inMenu, inString, static_cast<MenuItemIndex>(inMenu->mItems.size()), inAttributes, inCommandID);
  // The new item is last, so its number is the new count.
  if (status == noErr && outNewItem != nullptr) *outNewItem = static_cast<MenuItemIndex>(inMenu->mItems.size());
  return status;
}

OSStatus AppendMenuItemTextsWithCFStrings(MenuRef inMenu, const CFStringRef* inStrings, ItemCount inCount,
                                          MenuItemAttributes inAttributes, MenuCommand inCommandID) {
  // Compares with the room left instead of adding, so a huge count can't overflow. A menu of 65530
  // items has room for 5, and a count of 6 is refused. The root menu takes only menus, through
  // InsertMenu.
  if (inMenu == nullptr || inMenu->mRoot || (inStrings == nullptr && inCount > 0) ||
      inCount > 0xFFFFu - std::min<size_t>(inMenu->mItems.size(), 0xFFFFu))
    return paramErr;
  try {
    // The records are complete before the menu is touched, so running out of memory while they are
    // built leaves it as it was. Adding them together also gives one change notice instead of one
    // for each.
    std::vector<MenuItemRecord> items(inCount);
    for (ItemCount i = 0; i < inCount; ++i) {
      items[i].text = QtString(inStrings[i]);
      items[i].command = inCommandID;
      items[i].attributes = inAttributes;
      // A separator can't be chosen, so it is disabled as well, as ParseItems does.
      if (items[i].Separator()) items[i].attributes |= kMenuItemAttrDisabled;
    }
    InsertItems(inMenu, std::move(items), inMenu->mItems.size());
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus InsertMenuItemTextWithCFString(MenuRef inMenu, CFStringRef inString, MenuItemIndex inAfterItem,
                                        MenuItemAttributes inAttributes, MenuCommand inCommandID) {
  if (inMenu == nullptr || inMenu->mRoot || inMenu->mItems.size() >= 0xFFFF) return paramErr;
  try {
    MenuItemRecord item;
    item.text = QtString(inString);
    item.command = inCommandID;
    item.attributes = inAttributes;
    if (item.Separator()) item.attributes |= kMenuItemAttrDisabled;
    InsertItem(inMenu, std::move(item), inAfterItem);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

void DeleteMenuItem(MenuRef inMenu, MenuItemIndex inItem) {
  if (!ValidItem(inMenu, inItem)) return;
  // Copies the pointers without retaining them. Erasing the original releases nothing, so the
  // references pass to this copy and are given up once, below.
  MenuItemRecord item = inMenu->mItems[inItem - 1];
  inMenu->mItems.erase(inMenu->mItems.begin() + (inItem - 1));
  MenuItemsChanged(inMenu, inItem - 1, 1, 0);
  ReleaseItem(item);  // after the widgets let go of it
}

OSStatus DeleteMenuItems(MenuRef inMenu, MenuItemIndex inFirstItem, ItemCount inNumItems) {
  if (inMenu == nullptr) return paramErr;
  // Checked before the item number, so that deleting nothing from an empty menu succeeds.
  if (inNumItems == 0) return noErr;
  if (!ValidItem(inMenu, inFirstItem)) return menuItemNotFoundErr;
  const size_t first = inFirstItem - 1u;
  // Cut to the items that exist: with 5 items, asking for 10 from item 4 gives first 3 and count
  // 2.
  const size_t count = std::min<size_t>(inNumItems, inMenu->mItems.size() - first);
  const auto begin = inMenu->mItems.begin() + static_cast<std::ptrdiff_t>(first);
  const auto end = begin + static_cast<std::ptrdiff_t>(count);
  // Items holding a submenu or an icon let go of them after the widgets have (plain items hold nothing).
  std::vector<MenuItemRecord> gone;
  const auto holds = [](const MenuItemRecord& inItem) { return inItem.submenu != nullptr || inItem.icon != nullptr; };
  if (std::any_of(begin, end, holds)) {
    gone.assign(std::make_move_iterator(begin), std::make_move_iterator(end));
  }
  inMenu->mItems.erase(begin, end);
  MenuItemsChanged(inMenu, static_cast<int>(first), static_cast<int>(count), 0);
  for (MenuItemRecord& item : gone) ReleaseItem(item);
  return noErr;
}

// --- Texts ---

void SetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, ConstStr255Param inString) {
  if (!ValidItem(inMenu, inItem) || inString == nullptr) return;
  inMenu->mItems[inItem - 1].text = TextOfPascal(inString);
  ItemChanged(inMenu, inItem);
}

void GetMenuItemText(MenuRef inMenu, MenuItemIndex inItem, Str255 outItemString) {
  if (outItemString == nullptr) return;
  // Emptied first, so an invalid item gives an empty string.
  outItemString[0] = 0;
  if (ValidItem(inMenu, inItem)) PascalOfText(inMenu->mItems[inItem - 1].text, outItemString);
}

OSStatus SetMenuItemTextWithCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef inString) {
  if (inString == nullptr) return paramErr;
  return ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    ioItem.text = QtString(inString);
    return true;
  });
}

OSStatus CopyMenuItemTextAsCFString(MenuRef inMenu, MenuItemIndex inItem, CFStringRef* outString) {
  const OSStatus status =
      ReadItem(inMenu, inItem, outString, [](const MenuItemRecord& inRecord) { return NewCFString(inRecord.text); });
  // The status is tested first, so outString is known not to be null when it is read. A null
  // string after a good read means that it could not be made.
  return status == noErr && *outString == nullptr ? OSStatus{memFullErr} : status;
}

// --- Enabling ---

namespace {

// Item 0 stands for the whole menu. Setting a state that already holds gives no notice, so a
// status round that changes nothing does not make the QMenu stale.
void SetItemEnabled(MenuRef inMenu, MenuItemIndex inItem, bool inEnabled) {
  if (inMenu == nullptr) return;
  if (inItem == 0) {
    if (inMenu->mEnabled == inEnabled) return;
    inMenu->mEnabled = inEnabled;
    // Each item is reported as changed because the menu's state affects how all of them show.
    // Their own disabled bits stay, so enabling the menu again restores what each had.
    MenuItemsChanged(inMenu, 0, static_cast<int>(inMenu->mItems.size()), static_cast<int>(inMenu->mItems.size()));
    return;
  }
  MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr || item->Enabled() == inEnabled) return;
  if (inEnabled) {
    item->attributes &= ~MenuItemAttributes{kMenuItemAttrDisabled};
  } else {
    item->attributes |= kMenuItemAttrDisabled;
  }
  ItemChanged(inMenu, inItem);
}

void SetCommandEnabled(MenuRef inMenu, MenuCommand inCommand, bool inEnabled) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  // Acts on the first item with the command, which may lie in a submenu. A null menu searches from
  // the root menu; a command that is not found changes nothing.
  if (FirstWithCommand(inMenu, inCommand, &menu, &item)) SetItemEnabled(menu, item, inEnabled);
}

}  // namespace

void EnableMenuItem(MenuRef inMenu, MenuItemIndex inItem) { SetItemEnabled(inMenu, inItem, true); }
void DisableMenuItem(MenuRef inMenu, MenuItemIndex inItem) { SetItemEnabled(inMenu, inItem, false); }

// For an item this tells its own flag only. A disabled menu can still hold items that answer true,
// so IsMenuCommandEnabled tests the menu as well.
Boolean IsMenuItemEnabled(MenuRef inMenu, MenuItemIndex inItem) {
  if (inMenu == nullptr) return false;
  if (inItem == 0) return inMenu->mEnabled;
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  return item != nullptr && item->Enabled();
}

void EnableMenuCommand(MenuRef inMenu, MenuCommand inCommandID) { SetCommandEnabled(inMenu, inCommandID, true); }
void DisableMenuCommand(MenuRef inMenu, MenuCommand inCommandID) { SetCommandEnabled(inMenu, inCommandID, false); }

Boolean IsMenuCommandEnabled(MenuRef inMenu, MenuCommand inCommandID) {
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
  return FirstWithCommand(inMenu, inCommandID, &menu, &item) && IsMenuItemEnabled(menu, item) && menu->mEnabled;
}

// --- Marks ---

void CheckMenuItem(MenuRef inMenu, MenuItemIndex inItem, Boolean inChecked) {
  SetItemMark(inMenu, inItem, inChecked ? CharParameter{kCheckCharCode} : CharParameter{noMark});
}

void SetItemMark(MenuRef inMenu, MenuItemIndex inItem, CharParameter inMarkChar) {
  MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  // Handlers may set marks at each status round; an unchanged mark must not make the QMenu stale.
  if (item == nullptr || item->mark == inMarkChar) return;
  item->mark = inMarkChar;
  ItemChanged(inMenu, inItem);
}

void GetItemMark(MenuRef inMenu, MenuItemIndex inItem, CharParameter* outMarkChar) {
  if (outMarkChar == nullptr) return;
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  *outMarkChar = item != nullptr ? item->mark : CharParameter{noMark};
}

// --- Commands and attributes ---

OSStatus SetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand inCommandID) {
  return ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    ioItem.command = inCommandID;
    // The command is not shown, so the widgets have nothing to follow.
    return false;
  });
}

OSStatus GetMenuItemCommandID(MenuRef inMenu, MenuItemIndex inItem, MenuCommand* outCommandID) {
  return ReadItem(inMenu, inItem, outCommandID, [](const MenuItemRecord& inRecord) { return inRecord.command; });
}

OSStatus GetIndMenuItemWithCommandID(MenuRef inMenu, MenuCommand inCommandID, UInt32 inItemIndex, MenuRef* outMenu,
                                     MenuItemIndex* outIndex) {
  if (outMenu != nullptr) *outMenu = nullptr;
  if (outIndex != nullptr) *outIndex = 0;
  // Matches are counted from 1, so there is no match number 0.
  if (inItemIndex == 0) return menuItemNotFoundErr;
  MenuRef start = inMenu != nullptr ? inMenu : RootMenu();
  // Counts down the matches still to pass: for the second match, the first one takes it from 2 to
  // 1 and the next to 0, which ends the search.
  UInt32 left = inItemIndex;
  MenuRef foundMenu = nullptr;
  MenuItemIndex foundItem = 0;
  std::vector<MenuRef> seen;
  // Depth first: each item in order, then the submenu it holds.
  std::function<bool(MenuRef)> visit = [&](MenuRef inNode) -> bool {
    // Each menu is searched once, which also stops a loop made through submenu IDs. A match in a
    // menu reached twice is counted once.
    if (std::find(seen.begin(), seen.end(), inNode) != seen.end()) return false;
    seen.push_back(inNode);
    for (size_t i = 0; i < inNode->mItems.size(); ++i) {
      const MenuItemRecord& item = inNode->mItems[i];
      // Items of the root menu only hold the menus and don't count as matches. The order of the
      // tests matters: left goes down only for a real match.
      if (!inNode->mRoot && item.command == inCommandID && --left == 0) {
        foundMenu = inNode;
        foundItem = static_cast<MenuItemIndex>(i + 1);
        return true;
      }
      MenuRef submenu = item.submenu != nullptr ? item.submenu
                        : item.submenuID != 0   ? GetMenuHandle(item.submenuID)
                                                : nullptr;
      if (submenu != nullptr && visit(submenu)) return true;
    }
    return false;
  };
  if (!visit(start)) return menuItemNotFoundErr;
  if (outMenu != nullptr) *outMenu = foundMenu;
  if (outIndex != nullptr) *outIndex = foundItem;
  return noErr;
}

OSStatus ChangeMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes inSetTheseAttributes,
                                  MenuItemAttributes inClearTheseAttributes) {
  return ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    const MenuItemAttributes before = ioItem.attributes;
    // Clearing comes last, so an attribute given in both sets ends up clear. Notice is given only
    // if the result differs from before.
    ioItem.attributes = (ioItem.attributes | inSetTheseAttributes) & ~inClearTheseAttributes;
    return ioItem.attributes != before;
  });
}

OSStatus GetMenuItemAttributes(MenuRef inMenu, MenuItemIndex inItem, MenuItemAttributes* outAttributes) {
  return ReadItem(inMenu, inItem, outAttributes, [](const MenuItemRecord& inRecord) { return inRecord.attributes; });
}

OSStatus SetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inSetVirtualKey, UInt16 inKey) {
  if (inSetVirtualKey) return paramErr;  // characters only
  return ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    // Upper case is what MatchCommandKey compares with, so 'z' and 'Z' set the same command key.
    ioItem.commandKey = QChar(inKey).toUpper().unicode();
    return true;
  });
}

OSStatus GetMenuItemCommandKey(MenuRef inMenu, MenuItemIndex inItem, Boolean inGetVirtualKey, UInt16* outKey) {
  if (inGetVirtualKey) return paramErr;
  return ReadItem(inMenu, inItem, outKey, [](const MenuItemRecord& inRecord) { return inRecord.commandKey; });
}

OSStatus SetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8 inModifiers) {
  return ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    ioItem.modifiers = inModifiers;
    return true;
  });
}

OSStatus GetMenuItemModifiers(MenuRef inMenu, MenuItemIndex inItem, UInt8* outModifiers) {
  return ReadItem(inMenu, inItem, outModifiers, [](const MenuItemRecord& inRecord) { return inRecord.modifiers; });
}

// --- Submenus ---

OSStatus SetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef inHierMenu) {
  if (inMenu == nullptr) return paramErr;
  MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  // If A holds B, giving an item of B the submenu A is refused: A reaches B, and the two would
  // keep each other alive through their references. A menu can't hold itself either.
  if (inHierMenu != nullptr && (inHierMenu->mRoot || Reaches(inHierMenu, inMenu))) return paramErr;  // no loops
  // Retained before the old one is released, so setting the same submenu again does not free it.
  if (inHierMenu != nullptr) CFRetain(inHierMenu);
  MenuRef old = item->submenu;
  item->submenu = inHierMenu;
  // An item has either a held submenu or an ID. The old ID is dropped so that it does not come
  // back into use when the submenu is removed.
  item->submenuID = 0;
  ItemChanged(inMenu, inItem);
  // Comes after the change notice, so the widgets can let go of the old submenu while it still
  // exists.
  if (old != nullptr) CFRelease(old);
  return noErr;
}

OSStatus GetMenuItemHierarchicalMenu(MenuRef inMenu, MenuItemIndex inItem, MenuRef* outHierMenu) {
  if (outHierMenu != nullptr) *outHierMenu = nullptr;
  if (inMenu == nullptr || outHierMenu == nullptr) return paramErr;
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  if (item->submenu != nullptr) {
    *outHierMenu = item->submenu;
  } else if (item->submenuID != 0) {
    *outHierMenu = GetMenuHandle(item->submenuID);
    // An ID that no menu carries is an error, while an item without any submenu gives noErr and
    // null.
    if (*outHierMenu == nullptr) return menuNotFoundErr;
  }
  return noErr;
}

OSStatus SetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID inHierID) {
  // Carries the replaced submenu out of the callback, so that it is released only after the change
  // notice. It stays null when the item does not exist.
  MenuRef old = nullptr;
  const OSStatus status = ChangeItem(inMenu, inItem, [&](MenuItemRecord& ioItem) {
    old = ioItem.submenu;
    ioItem.submenu = nullptr;
    // Only the number is kept, without checking that such a menu exists; it may be inserted later.
    // No reference is taken.
    ioItem.submenuID = inHierID;
    return true;
  });
  if (old != nullptr) CFRelease(old);
  return status;
}

OSStatus GetMenuItemHierarchicalID(MenuRef inMenu, MenuItemIndex inItem, MenuID* outHierID) {
  return ReadItem(inMenu, inItem, outHierID, [](const MenuItemRecord& inRecord) {
    // A held submenu answers with its present ID, even if SetMenuID changed it after it was
    // attached.
    return inRecord.submenu != nullptr ? inRecord.submenu->mID : inRecord.submenuID;
  });
}

// --- Icons ---

OSStatus SetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8 inIconType, Handle inIconHandle) {
  if (inMenu == nullptr) return paramErr;
  MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  if (inIconType != kMenuNoIcon && inIconType != kMenuColorIconType) return paramErr;
  // A null handle passes this test and takes the icon away, just as kMenuNoIcon does.
  if (inIconType == kMenuColorIconType && inIconHandle != nullptr && !IsIconHandle(inIconHandle)) return paramErr;
  Handle old = item->icon;
  item->icon = inIconType == kMenuNoIcon ? nullptr : inIconHandle;
  // The type follows from what was stored, so a colour type is not left beside a null icon.
  item->iconType = item->icon != nullptr ? UInt8{kMenuColorIconType} : UInt8{kMenuNoIcon};
  // The new icon is retained before the old one is released at the end; setting the same icon
  // again would otherwise risk freeing it.
  if (item->icon != nullptr) RetainIconHandle(item->icon);
  ItemChanged(inMenu, inItem);
  if (old != nullptr) ReleaseIconHandle(old);
  return noErr;
}

// Either output may be null. The handle is lent: no reference is added for the caller.
OSStatus GetMenuItemIconHandle(MenuRef inMenu, MenuItemIndex inItem, UInt8* outIconType, Handle* outIconHandle) {
  if (outIconType != nullptr) *outIconType = kMenuNoIcon;
  if (outIconHandle != nullptr) *outIconHandle = nullptr;
  if (inMenu == nullptr) return paramErr;
  const MenuItemRecord* item = MenuItemOf(inMenu, inItem);
  if (item == nullptr) return menuItemNotFoundErr;
  if (outIconType != nullptr) *outIconType = item->iconType;
  if (outIconHandle != nullptr) *outIconHandle = item->icon;
  return noErr;
}

// --- Pop-up menus ---

SInt32 PopUpMenuSelect(MenuRef inMenu, SInt16 inTop, SInt16 inLeft, MenuItemIndex inPopUpItem) {
  if (inMenu == nullptr || inMenu->mRoot) return 0;
  // The program's code may run while the pop-up is open and release the menu, so it is held until
  // the choice is in.
  CFRetain(inMenu);
  MenuRef chosenMenu = nullptr;
  const MenuItemIndex chosen = Host().PopUpMenu(inMenu, Point{inTop, inLeft}, inPopUpItem, &chosenMenu);
  SInt32 result = 0;
  // The choice may lie in a submenu, so its own menu is asked. Nothing chosen, or a disabled item,
  // gives 0.
  if (chosen != 0 && chosenMenu != nullptr && IsMenuItemEnabled(chosenMenu, chosen)) {
    // The menu ID goes in the high 16 bits and the item in the low ones: item 3 of menu 128 gives
    // 0x00800003. The cast to UInt16 keeps a negative ID to its own half.
    result = static_cast<SInt32>((static_cast<UInt32>(static_cast<UInt16>(chosenMenu->mID)) << 16) | chosen);
  }
  CFRelease(inMenu);
  return result;
}
