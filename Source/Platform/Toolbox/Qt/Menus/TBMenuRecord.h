// The record behind a MenuRef: its items (the truth of the menu), the pop-up and bevel buttons that show
// it, and the QMenu that shows it as a menu (built when it is about to show, again after a change).
#pragma once

#include <QMenu>
#include <QString>
#include <memory>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/Menus.h"

namespace platform::toolbox {

struct MenuItemRecord {
  QString text;
  MenuCommand command = 0;
  MenuItemAttributes attributes = 0;  // kMenuItemAttrDisabled, ...Separator, ...Hidden and the others
  CharParameter mark = 0;
  UInt16 commandKey = 0;
  UInt8 modifiers = kMenuNoModifiers;
  MenuRef submenu = nullptr;  // retained
  MenuID submenuID = 0;       // looked up when asked for (0: none)
  UInt8 iconType = kMenuNoIcon;
  Handle icon = nullptr;      // a colour icon, retained through the icon records

  bool Enabled() const { return (attributes & kMenuItemAttrDisabled) == 0; }
  bool Separator() const { return (attributes & kMenuItemAttrSeparator) != 0; }
};

}  // namespace platform::toolbox

struct OpaqueMenuRef : CFRuntimeBase {
  MenuID mID = 0;
  MenuAttributes mAttributes = 0;
  QString mTitle;
  bool mEnabled = true;  // item 0
  std::vector<platform::toolbox::MenuItemRecord> mItems;
  std::vector<ControlRef> mControls;  // the pop-up and bevel buttons showing it (not retained)
  std::unique_ptr<QMenu> mQMenu;
  bool mQMenuStale = true;
  bool mRoot = false;  // the root menu (the menu bar's menus)
};

namespace platform::toolbox {

// A new menu (one reference); null when memory is short.
MenuRef NewMenuRecord(MenuID inID, MenuAttributes inAttributes);
// The item record (null for a null menu or an item outside it).
MenuItemRecord* MenuItemOf(MenuRef inMenu, MenuItemIndex inItem);
// A menu text as a Qt widget shows it literally: control characters as the replacement character; for
// actions also '&' doubled (no mnemonic).
QString ShownMenuText(const QString& inText);
QString ActionText(const QString& inText);

// The menu as a QMenu (built now when stale); its actions carry the menu and item they stand for.
QMenu* QMenuOf(MenuRef inMenu);
// The menu and item an action of QMenuOf stands for (false for another action).
bool MenuItemOfAction(const QAction* inAction, MenuRef* outMenu, MenuItemIndex* outItem);
// While a pop-up menu runs (its caller takes the choice), an item chosen in it sends no menu command.
bool PopUpMenuRunning();
struct PopUpMenuScope {
  PopUpMenuScope();
  ~PopUpMenuScope();
  PopUpMenuScope(const PopUpMenuScope&) = delete;
  PopUpMenuScope& operator=(const PopUpMenuScope&) = delete;
};
// Items [inFirst, inFirst + inRemoved) replaced by inInserted items (0-based): the QMenu goes stale and the
// buttons showing the menu follow.
void MenuItemsChanged(MenuRef inMenu, int inFirst, int inRemoved, int inInserted);

// Empties the root menu and the menu list (a test host's reset).
void ResetMenuList();

// The buttons that show a menu: their menus are found by ID while they show them.
void AttachMenu(MenuRef inMenu, ControlRef inControl);
void DetachMenu(MenuRef inMenu, ControlRef inControl);

// A menu made from a QMenu of a nib: its title, tbMenuID, and for each action its text (literal),
// tbCommand, shortcut (command key and modifiers), tbAttributes (disabled, hidden, dynamic), tbIconID,
// separators and submenus. Null when memory is short; problems go to the trace.
MenuRef MenuFromQMenu(const QMenu* inMenu);

}  // namespace platform::toolbox
