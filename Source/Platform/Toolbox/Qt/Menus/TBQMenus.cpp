// Menus on Qt: the QMenu that shows a menu record, the buttons that follow its changes, and menu records
// made from a nib's QMenu.
#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Graphics/TBIcons.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuBar.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"
#include "Toolbox/Qt/Views/TBStandardControls.h"
#include "Toolbox/QuickDraw.h"

namespace platform::toolbox {
namespace {

constexpr const char* kMenuProperty = "tbMenuRecord";
constexpr const char* kItemProperty = "tbMenuItem";

// The menus being built now (a submenu that leads back to one of them is left out).
std::vector<MenuRef>& Building() {
  static auto* sBuilding = new std::vector<MenuRef>;
  return *sBuilding;
}

// The command key as a QMenu shows it beside the item (the layer matches command keys itself).
QString CommandKeyText(const MenuItemRecord& inItem) {
  if (inItem.commandKey == 0) return {};
  Qt::KeyboardModifiers modifiers;
  if ((inItem.modifiers & kMenuNoCommandModifier) == 0) modifiers |= Qt::ControlModifier;
  if (inItem.modifiers & kMenuShiftModifier) modifiers |= Qt::ShiftModifier;
  if (inItem.modifiers & kMenuOptionModifier) modifiers |= Qt::AltModifier;
  if (inItem.modifiers & kMenuControlModifier) modifiers |= Qt::MetaModifier;
  const QKeySequence sequence(QKeyCombination(modifiers, static_cast<Qt::Key>(QChar(inItem.commandKey).toUpper().unicode())));
  return sequence.toString(QKeySequence::NativeText);
}

// The window whose band opened the menus open now (null: none known), and the pop-ups running.
WindowRef sMenuWindow = nullptr;
int sPopUpsRunning = 0;

// The window whose band shows the menu as its open title (null: none: a folded menu, a submenu).
WindowRef BandWindowOf(const QMenu* inMenu) {
  for (WindowRef window : TBWindows()) {
    QMenuBar* bar = MenuBandOf(window);
    if (bar != nullptr && bar->activeAction() != nullptr && bar->activeAction()->menu() == inMenu) return window;
  }
  return nullptr;
}

// A menu about to open: opened from a band, that band's window; a submenu of a menu open now keeps the
// window of its menu; any other takes the active window.
void NoteMenuOpening(const QMenu* inMenu) {
  if (WindowRef band = BandWindowOf(inMenu)) {
    sMenuWindow = band;
  } else if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) == nullptr) {
    sMenuWindow = WindowOfWidget(QApplication::activeWindow());
  }
}

// A band's menu closed with nothing open after it (Escape, a click elsewhere): the band lets the keyboard
// go back to its window, as menus end on this system. Qt would keep the band's title highlighted and take
// the next keys itself, so that Space after an Escape reopened the menu instead of reaching the window.
void LeaveBandsKeyboardMode() {
  if (QApplication::activePopupWidget() != nullptr) return;  // another menu of the band opened meanwhile
  for (WindowRef window : TBWindows()) {
    QMenuBar* bar = MenuBandOf(window);
    if (bar == nullptr || !bar->hasFocus()) continue;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &escape);
  }
}

WindowRef MenuWindow() {
  if (sMenuWindow == nullptr) return nullptr;
  const std::vector<WindowRef> windows = TBWindows();
  if (std::find(windows.begin(), windows.end(), sMenuWindow) == windows.end() || sMenuWindow->mDisposed) {
    sMenuWindow = nullptr;
  }
  return sMenuWindow;
}

void Build(MenuRef inMenu) {
  QMenu* qmenu = inMenu->mQMenu.get();
  Building().push_back(inMenu);
  qmenu->clear();
  qmenu->setTitle(ActionText(inMenu->mTitle));
  for (size_t i = 0; i < inMenu->mItems.size(); ++i) {
    const MenuItemRecord& item = inMenu->mItems[i];
    QAction* action = nullptr;
    if (item.Separator()) {
      action = qmenu->addSeparator();
    } else {
      QString text = ActionText(item.text);
      if (const QString key = CommandKeyText(item); !key.isEmpty()) text += QLatin1Char('\t') + key;
      action = qmenu->addAction(text);
      if (item.mark != noMark) {
        action->setCheckable(true);
        action->setChecked(true);
      }
      if (const QImage icon = IconImage(item.icon); !icon.isNull()) action->setIcon(QIcon(QPixmap::fromImage(icon)));
      MenuRef submenu = item.submenu != nullptr ? item.submenu
                        : item.submenuID != 0   ? GetMenuHandle(item.submenuID)
                                                : nullptr;
      if (submenu != nullptr && std::find(Building().begin(), Building().end(), submenu) == Building().end()) {
        action->setMenu(QMenuOf(submenu));
      }
      // The item chosen (a click, or Return on it highlighted) sends its command once, from the menu bar's
      // menus only; a pop-up's choice is its caller's.
      const auto index = static_cast<MenuItemIndex>(i + 1);
      QObject::connect(action, &QAction::triggered, action, [inMenu, index] {
        if (!PopUpMenuRunning()) ChooseMenuBarItem(inMenu, index, MenuWindow());
      });
    }
    action->setEnabled(item.Enabled() && inMenu->mEnabled);
    action->setVisible((item.attributes & kMenuItemAttrHidden) == 0);
    action->setProperty(kMenuProperty, QVariant::fromValue(reinterpret_cast<quintptr>(inMenu)));
    action->setProperty(kItemProperty, static_cast<int>(i + 1));
  }
  inMenu->mQMenuStale = false;
  Building().pop_back();
}


bool IsControl(char16_t inUnit) { return inUnit < 0x20 || inUnit == 0x7F; }

// Whether a text holds a control character, four units at a time: a lane below 0x20 borrows into its top
// bit, a lane equal to 0x7F is zero after the exclusive or (as a whole the test is exact; menus of a
// thousand device names pass here once per item).
bool HasControlCharacter(const QString& inText) {
  constexpr std::uint64_t kOnes = 0x0001000100010001ULL;
  constexpr std::uint64_t kTops = 0x8000800080008000ULL;
  const QChar* units = inText.constData();
  const qsizetype length = inText.size();
  qsizetype i = 0;
  for (; i + 4 <= length; i += 4) {
    std::uint64_t lanes = 0;
    std::memcpy(&lanes, units + i, sizeof(lanes));
    const std::uint64_t below = (lanes - kOnes * 0x20) & ~lanes & kTops;
    const std::uint64_t rubout = lanes ^ (kOnes * 0x7F);
    const std::uint64_t equal = (rubout - kOnes) & ~rubout & kTops;
    if ((below | equal) != 0) return true;
  }
  for (; i < length; ++i) {
    if (IsControl(units[i].unicode())) return true;
  }
  return false;
}

}  // namespace

bool PopUpMenuRunning() { return sPopUpsRunning > 0; }
PopUpMenuScope::PopUpMenuScope() { ++sPopUpsRunning; }
PopUpMenuScope::~PopUpMenuScope() { --sPopUpsRunning; }

QString ShownMenuText(const QString& inText) {
  if (!HasControlCharacter(inText)) return inText;  // shared, not copied
  QString text = inText;
  for (QChar& c : text) {
    if (IsControl(c.unicode())) c = QChar::ReplacementCharacter;
  }
  return text;
}

QString ActionText(const QString& inText) {
  QString text = ShownMenuText(inText);
  text.replace(QLatin1Char('&'), QStringLiteral("&&"));
  return text;
}

QMenu* QMenuOf(MenuRef inMenu) {
  if (inMenu == nullptr) return nullptr;
  if (!inMenu->mQMenu) {
    inMenu->mQMenu = std::make_unique<QMenu>();
    inMenu->mQMenuStale = true;
    QMenu* qmenu = inMenu->mQMenu.get();
    // A submenu changed since its parent was built brings itself up to date as it opens.
    // A menu of the menu bar first hears its items' status through the user focus chain of the window
    // whose band it opens from.
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [inMenu, qmenu] {
      NoteMenuOpening(qmenu);
      UpdateMenuStatus(inMenu, MenuWindow());
      if (inMenu->mQMenuStale) Build(inMenu);
    });
    QObject::connect(qmenu, &QMenu::aboutToHide, qmenu, [] { QTimer::singleShot(0, &LeaveBandsKeyboardMode); });
  }
  if (inMenu->mQMenuStale) Build(inMenu);
  return inMenu->mQMenu.get();
}

bool MenuItemOfAction(const QAction* inAction, MenuRef* outMenu, MenuItemIndex* outItem) {
  if (inAction == nullptr) return false;
  const QVariant menu = inAction->property(kMenuProperty);
  if (!menu.isValid()) return false;
  *outMenu = reinterpret_cast<MenuRef>(menu.value<quintptr>());
  *outItem = static_cast<MenuItemIndex>(inAction->property(kItemProperty).toInt());
  return true;
}

void MenuItemsChanged(MenuRef inMenu, int inFirst, int inRemoved, int inInserted) {
  if (inMenu == nullptr) return;
  inMenu->mQMenuStale = true;
  if (inMenu->mRoot) UpdateMenuBands();
  // By index: a control that lets go of the menu meanwhile is not reached through a stale copy.
  for (size_t i = 0; i < inMenu->mControls.size(); ++i) {
    ShownMenuChanged(inMenu->mControls[i], inMenu, inFirst, inRemoved, inInserted);
  }
}

MenuRef MenuFromQMenu(const QMenu* inMenu) {
  if (inMenu == nullptr) return nullptr;
  bool hasID = false;
  const int id = inMenu->property("tbMenuID").toInt(&hasID);
  MenuRef menu = NewMenuRecord(hasID ? static_cast<MenuID>(id) : MenuID{0}, 0);
  if (menu == nullptr) return nullptr;
  menu->mTitle = inMenu->title();
  for (const QAction* action : inMenu->actions()) {
    MenuItemRecord item;
    const std::string where = "the menu item \"" + action->text().toStdString() + "\" of \"" +
                              inMenu->title().toStdString() + "\"";
    if (action->isSeparator()) {
      item.attributes = kMenuItemAttrSeparator | kMenuItemAttrDisabled;
      menu->mItems.push_back(item);
      continue;
    }
    item.text = action->text();
    if (const QVariant command = action->property("tbCommand"); command.isValid()) {
      if (!ParseNibCommand(command.toString(), &item.command)) Trace(where + " has a malformed tbCommand");
    }
    if (!action->isEnabled()) item.attributes |= kMenuItemAttrDisabled;
    if (const QVariant attributes = action->property("tbAttributes"); attributes.isValid()) {
      for (const QString& name : attributes.toString().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString n = name.trimmed();
        if (n == QLatin1String("disabled")) {
          item.attributes |= kMenuItemAttrDisabled;
        } else if (n == QLatin1String("hidden")) {
          item.attributes |= kMenuItemAttrHidden;
        } else if (n == QLatin1String("dynamic")) {
          item.attributes |= kMenuItemAttrDynamic;
        } else {
          Trace(where + " has the unknown attribute \"" + n.toStdString() + "\"");
        }
      }
    }
    if (!action->shortcut().isEmpty()) {
      const QKeyCombination key = action->shortcut()[0];
      const int code = static_cast<int>(key.key());
      if (code >= 0x20 && code < 0x7F) {
        item.commandKey = QChar(code).toUpper().unicode();
        const Qt::KeyboardModifiers mods = key.keyboardModifiers();
        if (!(mods & Qt::ControlModifier)) item.modifiers |= kMenuNoCommandModifier;
        if (mods & Qt::ShiftModifier) item.modifiers |= kMenuShiftModifier;
        if (mods & Qt::AltModifier) item.modifiers |= kMenuOptionModifier;
        if (mods & Qt::MetaModifier) item.modifiers |= kMenuControlModifier;
      } else {
        Trace(where + " has a shortcut that is no character key: left out");
      }
    }
    if (const QVariant icon = action->property("tbIconID"); icon.isValid()) {
      if (CIconHandle handle = GetCIcon(static_cast<SInt16>(icon.toInt()))) {
        item.icon = reinterpret_cast<Handle>(handle);  // the item holds GetCIcon's hold
        item.iconType = kMenuColorIconType;
      } else {
        Trace(where + " names the colour icon " + std::to_string(icon.toInt()) + ", which the bundle lacks");
      }
    }
    if (action->menu() != nullptr) {
      // a submenu's item carries the command its menu names (the item that the submenu hangs on)
      if (const QVariant command = action->menu()->property("tbCommand"); command.isValid()) {
        if (!ParseNibCommand(command.toString(), &item.command)) Trace(where + " has a malformed tbCommand");
      }
      item.submenu = MenuFromQMenu(action->menu());
    }
    menu->mItems.push_back(item);
  }
  return menu;
}

}  // namespace platform::toolbox
