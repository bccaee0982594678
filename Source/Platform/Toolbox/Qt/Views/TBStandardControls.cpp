// The standard controls' behaviour on their widgets.
#include "Toolbox/Qt/Views/TBStandardControls.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <algorithm>
#include <cstring>
#include <limits>
#include <typeinfo>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBWindowRecord.h"
#include "Toolbox/Qt/Graphics/TBFonts.h"
#include "Toolbox/Qt/Graphics/TBIcons.h"
#include "Toolbox/Qt/Host/TBQtHost.h"
#include "Toolbox/Qt/Input/TBInput.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/TBQtText.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/UTextTraits.h"

namespace platform::toolbox {
namespace {

// Written by CreateLayerWidget and read by LayerWidgetKind. It tells a bevel button, for instance,
// from any other QToolButton.
constexpr const char* kKindProperty = "tbLayerKind";
// Holds the alignment a label or field had before its first font style, so that a later style
// without a justification can return to it.
constexpr const char* kNibAlignmentProperty = "tbNibAlignment";

// Keeps a control's record alive while the program's code runs from inside one of its widget's events.
class Hold {
public:
  explicit Hold(ControlRef inControl) : mControl(inControl) { CFRetain(mControl); }
  ~Hold() { CFRelease(mControl); }
  // A copy would release the record a second time without having retained it.
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;

private:
  ControlRef mControl;
};

// Tells whether the control still has its widget. It reads the record, so after the program's code
// has run the record itself must have been kept by a Hold.
bool Alive(ControlRef inControl) { return inControl != nullptr && !inControl->mWidget.isNull(); }

// Runs the control's action procedure, if it has one. The procedure may close the window, so the
// record is held until it returns.
void CallAction(ControlRef inControl, ControlPartCode inPart) {
  if (inControl->mAction == nullptr || !Alive(inControl)) return;
  Hold hold(inControl);
  inControl->mAction(inControl, inPart);
}

UInt32 Modifiers() { return GetCurrentKeyModifiers(); }

// --- Radio groups ---

class TBRadioGroup final : public QGroupBox {
public:
  explicit TBRadioGroup(QWidget* inParent) : QGroupBox(inParent) {}

protected:
  void paintEvent(QPaintEvent* inEvent) override {
    // A group without a title draws nothing at all, its frame included.
    if (!title().isEmpty()) QGroupBox::paintEvent(inEvent);
  }
};

// The order of the group's direct children gives the radios their numbers: the first one is value
// 1, the second value 2. Adding or reordering children therefore changes what a stored value
// means.
std::vector<QRadioButton*> RadiosOf(QWidget* inGroup) {
  std::vector<QRadioButton*> radios;
  for (QObject* child : inGroup->children()) {
    if (auto* radio = qobject_cast<QRadioButton*>(child)) radios.push_back(radio);
  }
  return radios;
}

// The radio group a radio belongs to (null: none).
ControlRef GroupOf(QWidget* inRadio) {
  OpaqueControlRef* parent = RecordOf(inRadio->parentWidget());
  return parent != nullptr && parent->mKind == 'rgrp' ? parent : nullptr;
}

// Brings the radios and their records into line with the group's value. With three radios and a
// value of 2 only the second is on; a value of 0, or one past the last radio, turns them all off.
void ShowGroupValue(ControlRef inGroup) {
  const std::vector<QRadioButton*> radios = RadiosOf(inGroup->mWidget.data());
  for (size_t i = 0; i < radios.size(); ++i) {
    QRadioButton* radio = radios[i];
    const bool on = static_cast<SInt32>(i + 1) == inGroup->mValue;
    // Signals are blocked so that a change made by the program is not taken for the user's.
    const QSignalBlocker block(radio);
    const bool exclusive = radio->autoExclusive();
    radio->setAutoExclusive(false);  // so that none may be on
    radio->setChecked(on);
    radio->setAutoExclusive(exclusive);
    if (OpaqueControlRef* record = RecordOf(radio)) record->mValue = on ? 1 : 0;
  }
}

// --- Little arrows ---

class TBLittleArrows final : public QWidget {
public:
  // A press steps once and starts a timer that goes on stepping while the pointer stays on the
  // pressed arrow; the release stops the timer and sends the hit. The widget takes no focus, so a
  // field beside it keeps the keys.
  explicit TBLittleArrows(QWidget* inParent) : QWidget(inParent) { setFocusPolicy(Qt::NoFocus); }
  // The timer carries a bare pointer to this widget, so it has to be removed before the widget
  // goes.
  ~TBLittleArrows() override { StopRepeat(); }
  TBLittleArrows(const TBLittleArrows&) = delete;
  TBLittleArrows& operator=(const TBLittleArrows&) = delete;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (ControlPartCode part : {kControlUpButtonPart, kControlDownButtonPart}) {
      const QRect r = PartRect(part);
      QStyleOptionButton button;
      button.initFrom(this);
      button.rect = r;
      // The arrow looks pressed only while the pointer is on it, so dragging off shows that a
      // release there sends no hit.
      button.state |= mPressed == part && mInside ? QStyle::State_Sunken : QStyle::State_Raised;
      style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &button, &painter, this);
      QStyleOption arrow;
      arrow.initFrom(this);
      arrow.rect = r.adjusted(3, 2, -3, -2);
      style()->drawPrimitive(part == kControlUpButtonPart ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                             &arrow, &painter, this);
    }
  }

  void mousePressEvent(QMouseEvent* inEvent) override {
    OpaqueControlRef* record = RecordOf(this);
    if (record == nullptr || inEvent->button() != Qt::LeftButton || !isEnabled()) return;
    mPressed = PartAt(inEvent->position());
    if (mPressed == kControlNoPart) return;
    mInside = true;
    // The record names the tracked part until the release, so the program's code can ask for it
    // during a step.
    record->mTrackedPart = mPressed;
    update();
    // The step runs the program's code, which may delete this widget or run events of its own in
    // which the button is released. In both cases the timer must not be started.
    QPointer<TBLittleArrows> self(this);
    Step(record, mPressed);
    if (self.isNull() || mPressed == kControlNoPart) return;
    // The first repeat comes after 0.3 seconds and the next ones every 0.1 seconds.
    InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0.1, &Repeat, this, &mTimer);
  }

  void mouseMoveEvent(QMouseEvent* inEvent) override {
    if (mPressed == kControlNoPart) return;
    // Leaving the pressed arrow only pauses the stepping: the timer runs on, and Repeat does
    // nothing until the pointer returns. Moving onto the other arrow counts as leaving.
    const bool inside = PartAt(inEvent->position()) == mPressed;
    if (inside != mInside) {
      mInside = inside;
      update();
    }
  }

  void mouseReleaseEvent(QMouseEvent* inEvent) override {
    if (mPressed == kControlNoPart) return;
    // The part is copied and the tracking state cleared before the hit is sent, since the hit may
    // destroy the widget and nothing here may be touched after it.
    const ControlPartCode part = mPressed;
    const bool inside = PartAt(inEvent->position()) == part;
    StopRepeat();
    mPressed = kControlNoPart;
    mInside = false;
    update();
    OpaqueControlRef* record = RecordOf(this);
    if (record == nullptr) return;
    record->mTrackedPart = kControlNoPart;
    if (inside) {
      Hold hold(record);
      SendControlHit(record, part, CarbonModifiers(inEvent->modifiers()));
    }
  }

private:
  QRect PartRect(ControlPartCode inPart) const {
    // With an odd height the lower arrow gets the extra pixel: a height of 25 gives 12 above and
    // 13 below.
    const int half = height() / 2;
    return inPart == kControlUpButtonPart ? QRect(0, 0, width(), half) : QRect(0, half, width(), height() - half);
  }

  ControlPartCode PartAt(const QPointF& inPoint) const {
    // A point outside the widget has no part, which ends a press at once and makes a release there
    // send no hit.
    if (!rect().contains(inPoint.toPoint())) return kControlNoPart;
    return inPoint.y() < height() / 2.0 ? ControlPartCode{kControlUpButtonPart} : ControlPartCode{kControlDownButtonPart};
  }

  // One step: the action procedure's, else the increment.
  static void Step(ControlRef inControl, ControlPartCode inPart) {
    // An action procedure replaces the built-in step: it is expected to change the value itself,
    // so the increment is not added as well.
    if (inControl->mAction != nullptr) {
      CallAction(inControl, inPart);
      return;
    }
    // Worked out in 64 bits, so neither the negation nor the sum can overflow: a value of
    // 2147483647 with an increment of 1 stays where it is. The record's own range is not applied
    // here, as these arrows are given 0 to 0 when they are attached.
    const SInt64 step = inPart == kControlUpButtonPart ? inControl->mIncrement : -SInt64{inControl->mIncrement};
    const SInt64 value = std::clamp<SInt64>(inControl->mValue + step, std::numeric_limits<SInt32>::min(),
                                            std::numeric_limits<SInt32>::max());
    SetControl32BitValue(inControl, static_cast<SInt32>(value));
  }

  static void Repeat(EventLoopTimerRef, void* inArrows) {
    auto* self = static_cast<TBLittleArrows*>(inArrows);
    OpaqueControlRef* record = RecordOf(self);
    // The timer may fire after the tracking has ended or the record has gone; it then removes
    // itself.
    if (record == nullptr || self->mPressed == kControlNoPart) {
      self->StopRepeat();
      return;
    }
    // The step comes last because it may destroy this object.
    if (self->mInside) Step(record, self->mPressed);
  }

  // Clearing the pointer lets this be called any number of times, as the release, Repeat and the
  // destructor may each do so.
  void StopRepeat() {
    if (mTimer != nullptr) RemoveEventLoopTimer(mTimer);
    mTimer = nullptr;
  }

  ControlPartCode mPressed = kControlNoPart;
  bool mInside = false;
  EventLoopTimerRef mTimer = nullptr;
};

// --- Tab control ---

class TBTabControl final : public QWidget {
public:
  explicit TBTabControl(QWidget* inParent) : QWidget(inParent), mBar(new QTabBar(this)) {
    // The bar only draws the tabs. The mouse passes through it to this widget and it takes no
    // focus, so the user's choices all go through Choose, which keeps the record and the hit in
    // step.
    mBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    mBar->setFocusPolicy(Qt::NoFocus);
    mBar->setExpanding(false);
    mBar->setDrawBase(false);
  }

  QTabBar* Bar() const { return mBar; }

protected:
  void resizeEvent(QResizeEvent*) override { mBar->setGeometry(rect()); }

  void mousePressEvent(QMouseEvent* inEvent) override {
    if (inEvent->button() != Qt::LeftButton) return;
    // A click beside the tabs gives index -1, which Choose ignores.
    Choose(mBar->tabAt(mBar->mapFrom(this, inEvent->position().toPoint())), CarbonModifiers(inEvent->modifiers()));
  }

  void keyPressEvent(QKeyEvent* inEvent) override {
    const int step = inEvent->key() == Qt::Key_Left ? -1 : inEvent->key() == Qt::Key_Right ? 1 : 0;
    // Keys other than the left and right arrows go on to the default handling, as do the arrows
    // when there are no tabs.
    if (step == 0 || mBar->count() == 0) {
      QWidget::keyPressEvent(inEvent);
      return;
    }
    // The index stops at the first and last tab without wrapping round. At an end the same tab
    // comes out again, and Choose sends no hit for it.
    Choose(std::clamp(mBar->currentIndex() + step, 0, mBar->count() - 1), CarbonModifiers(inEvent->modifiers()));
  }

private:
  void Choose(int inIndex, UInt32 inModifiers) {
    OpaqueControlRef* record = RecordOf(this);
    if (record == nullptr || inIndex < 0 || inIndex >= mBar->count() || !isEnabled()) return;
    // Values count from 1 while tab indexes count from 0. Choosing the tab already shown is no
    // change and sends nothing.
    if (record->mValue == inIndex + 1) return;
    // The value and the bar are both up to date before the hit goes out, so a handler that reads
    // the control sees the new tab.
    record->mValue = inIndex + 1;
    {
      const QSignalBlocker block(mBar);
      mBar->setCurrentIndex(inIndex);
    }
    Hold hold(record);
    // The part of the hit is the tab's number, capped at 32767, the largest value a 16-bit part
    // code holds: the third tab reports part 3.
    SendControlHit(record, static_cast<ControlPartCode>(std::min(inIndex + 1, 32767)), inModifiers);
  }

  QTabBar* mBar;
};

// The class is final: its exact type says it (asked of every widget a record is made for).
TBTabControl* TabControlOf(QWidget* inWidget) {
  // The class declares no Q_OBJECT, so qobject_cast cannot pick it out; the exact type is compared
  // instead.
  return inWidget != nullptr && typeid(*inWidget) == typeid(TBTabControl) ? static_cast<TBTabControl*>(inWidget)
                                                                          : nullptr;
}

// --- Menus of pop-up and bevel buttons ---

void SetControlMenu(ControlRef inControl, MenuRef inMenu) {
  // Giving the control the menu it already has changes nothing, which avoids rebuilding the rows.
  if (inControl->mMenu == inMenu) return;
  if (inMenu != nullptr) CFRetain(inMenu);
  MenuRef old = inControl->mMenu;
  // The record must hold the new menu before ShownMenuChanged is called below, as that function
  // ignores any menu other than the control's own.
  inControl->mMenu = inMenu;
  if (auto* tool = qobject_cast<QToolButton*>(inControl->mWidget.data())) {
    // The button's own menu shows the arrow only; the layer opens the menu through the host.
    tool->setMenu(inMenu != nullptr ? QMenuOf(inMenu) : nullptr);
    tool->setPopupMode(QToolButton::InstantPopup);
  }
  AttachMenu(inMenu, inControl);
  DetachMenu(old, inControl);
  if (auto* combo = qobject_cast<QComboBox*>(inControl->mWidget.data())) {
    // Reported as one change that removes every row and inserts every item, so the combo box is
    // rebuilt through the same path as a later edit of the menu.
    ShownMenuChanged(inControl, inMenu, 0, combo->count(), inMenu != nullptr ? static_cast<int>(inMenu->mItems.size()) : 0);
  }
  // The old menu is released last, since DetachMenu still needs it.
  if (old != nullptr) CFRelease(old);
}

// The state of a new row, which is enabled and shown: only a disabled or hidden item changes it (each change
// costs the model a signal, and asking for the list view makes the combo box keep one that lays out every
// insertion).
void ShowComboItemState(QComboBox* inCombo, int inIndex, MenuRef inMenu, const MenuItemRecord& inItem) {
  // A disabled menu disables all its items, whatever their own state.
  const bool enabled = inItem.Enabled() && inMenu->mEnabled;
  if (!enabled || inItem.Separator()) {
    if (auto* model = qobject_cast<QStandardItemModel*>(inCombo->model())) {
      if (QStandardItem* item = model->item(inIndex); item != nullptr && item->isEnabled() != enabled) {
        item->setEnabled(enabled);
      }
    }
  }
  if ((inItem.attributes & kMenuItemAttrHidden) != 0) {
    // A hidden item keeps its row, out of sight, so that row numbers and item numbers stay in
    // step: row 4 is item 5 whether or not an item before it is hidden.
    if (auto* view = qobject_cast<QListView*>(inCombo->view())) view->setRowHidden(inIndex, true);
  }
}

void InsertComboItem(QComboBox* inCombo, int inIndex, MenuRef inMenu, const MenuItemRecord& inItem) {
  // A separator takes up a row like any other item, which the numbering of the items depends on.
  if (inItem.Separator()) {
    inCombo->insertSeparator(inIndex);
  } else {
    const QImage icon = inItem.icon != nullptr ? IconImage(inItem.icon) : QImage();
    inCombo->insertItem(inIndex, icon.isNull() ? QIcon() : QIcon(QPixmap::fromImage(icon)), ShownMenuText(inItem.text));
  }
  ShowComboItemState(inCombo, inIndex, inMenu, inItem);
}

// Items inserted together: each run of plain texts (no separator, no icon) in one insertion, which costs the
// model and the combo box one change for the run in place of one an item.
void InsertComboItems(QComboBox* inCombo, int inIndex, MenuRef inMenu, size_t inFirst, size_t inCount) {
  // Items with an icon or a separator need a call of their own; the others can share one.
  const auto plain = [&](size_t inAt) {
    const MenuItemRecord& item = inMenu->mItems[inAt];
    return !item.Separator() && item.icon == nullptr;
  };
  size_t done = 0;
  while (done < inCount) {
    size_t run = 0;
    while (done + run < inCount && plain(inFirst + done + run)) ++run;
    const int at = inIndex + static_cast<int>(done);
    // A run of 0 means that the item here is a separator or has an icon, and a run of 1 gains
    // nothing from a list. For A, B, separator, C the first pass inserts A and B together, the
    // second the separator and the third C.
    if (run < 2) {
      InsertComboItem(inCombo, at, inMenu, inMenu->mItems[inFirst + done]);
      ++done;
      continue;
    }
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(run));
    for (size_t i = 0; i < run; ++i) texts.append(ShownMenuText(inMenu->mItems[inFirst + done + i].text));
    inCombo->insertItems(at, texts);
    // The states are set once the rows exist, and one by one, since an item's state does not
    // travel with its text.
    for (size_t i = 0; i < run; ++i) {
      ShowComboItemState(inCombo, at + static_cast<int>(i), inMenu, inMenu->mItems[inFirst + done + i]);
    }
    done += run;
  }
}

// Opens the control's menu through the host, under or over the button: the item chosen (0: none) and
// its menu.
MenuItemIndex OpenMenu(ControlRef inControl, bool inOverButton, MenuItemIndex inCurrent, MenuRef* outMenu) {
  *outMenu = nullptr;
  QWidget* widget = inControl->mWidget.data();
  // A control without a menu, without a widget or with a disabled widget opens nothing, which
  // reads as no choice.
  if (inControl->mMenu == nullptr || widget == nullptr || !widget->isEnabled()) return 0;
  const QPoint at = widget->mapToGlobal(inOverButton ? QPoint(0, 0) : QPoint(0, widget->height()));
  Hold hold(inControl);
  // The program's code may give the control another menu while this one is open, so the menu
  // opened is kept in a local variable with its own reference.
  MenuRef menu = inControl->mMenu;
  CFRetain(menu);
  const MenuItemIndex chosen =
      Host().PopUpMenu(menu, Point{static_cast<SInt16>(std::clamp(at.y(), -32768, 32767)),
                                   static_cast<SInt16>(std::clamp(at.x(), -32768, 32767))},
                       inCurrent, outMenu);
  // Much can change while the menu is open, so the choice counts only if the item and its menu are
  // still enabled and the control still has its widget.
  const bool valid = chosen != 0 && *outMenu != nullptr && IsMenuItemEnabled(*outMenu, chosen) &&
                     (*outMenu)->mEnabled && Alive(inControl);
  CFRelease(menu);
  // The menu and the item are given together or not at all, so callers need to test just one of
  // them.
  if (!valid) *outMenu = nullptr;
  return valid ? chosen : MenuItemIndex{0};
}

// The user chose a pop-up's item: its value, then the hit and the command.
void PopupChosen(ControlRef inControl, SInt32 inItem, UInt32 inModifiers) {
  // The range keeps out a row that is not an item, such as the 0 that a combo box index of -1
  // turns into.
  if (inItem < 1 || inItem > inControl->mMaximum) return;
  inControl->mValue = inItem;
  // The record and the widget both show the new item before the hit is sent, so a handler reads
  // the new value.
  PushStandardValue(inControl);
  Hold hold(inControl);
  SendControlHit(inControl, kControlMenuPart, inModifiers);
}

void OpenPopup(ControlRef inControl, UInt32 inModifiers) {
  MenuRef menu = nullptr;
  // The current value is passed as the item to start from, so the menu can open with it over the
  // button.
  const MenuItemIndex chosen = OpenMenu(inControl, true, static_cast<MenuItemIndex>(inControl->mValue), &menu);
  // An item chosen from a submenu comes with another menu and is ignored here, because the
  // control's value can only number the items of its own menu.
  if (chosen != 0 && menu == inControl->mMenu) PopupChosen(inControl, chosen, inModifiers);
}

// A bevel button's menu: the menu value, then the menu's command to the control's target, then the hit.
void OpenBevelMenu(ControlRef inControl, UInt32 inModifiers) {
  MenuRef menu = nullptr;
  const MenuItemIndex chosen = OpenMenu(inControl, false, inControl->mMenuValue, &menu);
  if (chosen == 0) return;
  Hold hold(inControl);
  // Unlike a pop-up's, this choice goes into the menu value; the button's own value stays as it
  // was.
  inControl->mMenuValue = chosen;
  const MenuItemRecord* item = MenuItemOf(menu, chosen);
  EventRef event = nullptr;
  if (CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event) == noErr) {
    HICommandExtended command{};
    command.attributes = kHICommandFromMenu;
    // An item without a command of its own sends the button's command.
    command.commandID = item != nullptr && item->command != 0 ? item->command : inControl->mCommand;
    command.source.menu.menuRef = menu;
    command.source.menu.menuItemIndex = chosen;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
    SetEventParameter(event, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
    // The command refers to the menu by pointer, so the menu is kept until the handlers have
    // returned, even if one of them gives the button another.
    CFRetain(menu);
    SendEventToEventTarget(event, &inControl->mTarget);
    CFRelease(menu);
    ReleaseEvent(event);
  }
  // The command may have closed the window, in which case there is no control left to report a hit
  // for.
  if (!Alive(inControl)) return;
  // The hit is built here and sent straight to the control's target, as the command for this
  // choice has already gone out.
  if (EventRef hit = NewControlEvent(kEventControlHit, inControl)) {
    const ControlPartCode part = kControlMenuPart;
    SetEventParameter(hit, kEventParamControlPart, typeControlPartCode, sizeof(part), &part);
    SetEventParameter(hit, kEventParamKeyModifiers, typeUInt32, sizeof(inModifiers), &inModifiers);
    SendEventToEventTarget(hit, &inControl->mTarget);
    ReleaseEvent(hit);
  }
}

// --- Edit texts ---

bool FilterKey(ControlRef inControl, QKeyEvent* inKey) {
  // Returns true when the key has been dealt with and the field must not see it. A field without a
  // filter takes its keys as usual.
  if (inControl->mKeyFilter == nullptr) return false;
  const KeyCodes codes = KeyCodesOf(inKey->key(), inKey->text(), (inKey->modifiers() & Qt::KeypadModifier) != 0);
  if (codes.charCode == 0) return false;  // a key without codes (a modifier alone)
  SInt16 keyCode = static_cast<SInt16>(codes.keyCode);
  SInt16 charCode = static_cast<SInt16>(codes.charCode);
  EventModifiers modifiers = static_cast<EventModifiers>(CarbonModifiers(inKey->modifiers()));
  ControlKeyFilterResult result = kControlKeyFilterPassKey;
  {
    // The filter may close the window, so the record is held while it runs and is examined before
    // the hold ends.
    Hold hold(inControl);
    result = inControl->mKeyFilter(inControl, &keyCode, &charCode, &modifiers);
    // A filter that took the field away leaves the key to nobody.
    if (!Alive(inControl) || inControl->mOwner == nullptr) return true;
  }
  if (result == kControlKeyFilterBlockKey) return true;
  // Only a new printable character counts; changes the filter makes to the key code or the
  // modifiers are not used. If the filter turns "a" (0x61) into "A" (0x41), the "A" is inserted
  // and the original key stops here. A change to a control character falls through, and the
  // original key goes on to the field.
  if (charCode != codes.charCode && charCode >= 0x20 && charCode != 0x7F) {
    // The filter changed the character: that one is typed instead.
    if (auto* edit = qobject_cast<QLineEdit*>(inControl->mWidget.data())) {
      edit->insert(QString(QChar(platform::cf::MacRomanToUnicode(static_cast<UInt8>(charCode)))));
      return true;
    }
  }
  return false;
}

// Called after each edit the user makes, with the new text already in the field, so the procedure
// can read it and put it right.
void Validate(ControlRef inControl) {
  if (inControl->mValidation == nullptr || !Alive(inControl)) return;
  Hold hold(inControl);
  inControl->mValidation(inControl);
}

// --- The events of the standard controls' widgets the layer takes first ---

class ControlFilter final : public QObject {
public:
  // The filter installs itself and is the widget's child, so callers create it and forget it, and
  // it goes when the widget does.
  ControlFilter(QWidget* inWidget, OpaqueControlRef* inRecord) : QObject(inWidget), mRecord(inRecord) {
    inWidget->installEventFilter(this);
  }

  bool eventFilter(QObject*, QEvent* inEvent) override {
    // Only the mouse and keys are taken: every other event (shows, paints, polish...) passes without the
    // record's lookup.
    const QEvent::Type type = inEvent->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::KeyPress)
      return false;
    OpaqueControlRef* record = RecordOf(static_cast<QWidget*>(parent()));
    // If the widget's current record is no longer the one this filter was made for, the filter
    // stands aside.
    if (record != mRecord) return false;
    switch (type) {
      case QEvent::MouseButtonPress:
      // The second press of a quick pair arrives as a double click; taking it like a press lets it
      // open the menu too.
      case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(inEvent);
        if (mouse->button() != Qt::LeftButton) return false;
        // The event is consumed, so the combo box does not open its own list in place of the
        // layer's menu.
        if (record->mKind == 'popb') {
          OpenPopup(record, CarbonModifiers(mouse->modifiers()));
          return true;
        }
        // A bevel button without a menu lets the press through and works as a plain button,
        // reporting its hit from the clicked signal.
        if (record->mKind == 'bevl' && record->mMenu != nullptr) {
          OpenBevelMenu(record, CarbonModifiers(mouse->modifiers()));
          return true;
        }
        return false;
      }
      case QEvent::MouseButtonRelease:
        // The part was noted when the scroll bar reported its action. The hit belongs to the end
        // of the tracking, so it is sent here, and the part is cleared first so that the handler
        // finds the tracking over.
        if (record->mKind == 'sbar' && record->mTrackedPart != kControlNoPart) {
          const ControlPartCode part = record->mTrackedPart;
          record->mTrackedPart = kControlNoPart;
          Hold hold(record);
          SendControlHit(record, part, CarbonModifiers(static_cast<QMouseEvent*>(inEvent)->modifiers()));
        }
        // The release still goes on to the scroll bar, which has to end its own tracking.
        return false;
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(inEvent);
        // Each key press of a field passes the program's filter before the field may act on it.
        if (record->mKind == 'eutx') return FilterKey(record, key);
        // Space, F4 and Alt with the up or down arrow open a pop-up. Other keys reach the combo
        // box, which changes its item itself and reports that through its activated signal.
        const bool opens = key->key() == Qt::Key_Space || key->key() == Qt::Key_F4 ||
                           ((key->modifiers() & Qt::AltModifier) && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Up));
        if (record->mKind == 'popb' && opens) {
          OpenPopup(record, CarbonModifiers(key->modifiers()));
          return true;
        }
        if (record->mKind == 'bevl' && record->mMenu != nullptr && key->key() == Qt::Key_Space) {
          OpenBevelMenu(record, CarbonModifiers(key->modifiers()));
          return true;
        }
        return false;
      }
      default:
        return false;
    }
  }

private:
  OpaqueControlRef* mRecord;
};

// The part of a scroll bar's action.
ControlPartCode PartOfAction(int inAction) {
  // Steps back and up count as the up parts, steps forward and down as the down parts. Every other
  // action, such as dragging the thumb or jumping to an end, belongs to the indicator.
  switch (inAction) {
    case QAbstractSlider::SliderSingleStepSub:
      return kControlUpButtonPart;
    case QAbstractSlider::SliderSingleStepAdd:
      return kControlDownButtonPart;
    case QAbstractSlider::SliderPageStepSub:
      return kControlPageUpPart;
    case QAbstractSlider::SliderPageStepAdd:
      return kControlPageDownPart;
    default:
      return kControlIndicatorPart;
  }
}

QStringList StringList(const QVariant& inValue) {
  // A property holding one text and one holding a list are read alike: a single text gives a list
  // of one.
  return inValue.typeId() == QMetaType::QStringList ? inValue.toStringList() : QStringList{inValue.toString()};
}


// Both sides use 16 bits a channel, so no colour precision is lost.
QColor QtColour(const RGBColor& inColour) { return QColor::fromRgba64(inColour.red, inColour.green, inColour.blue); }

// Buttons, pop-ups, sliders and tabs take the keyboard focus from Tab only: a click on one leaves the keys
// where they were, so that a document window's keys (Space plays) still reach the document. Fields take
// it from a click as well (Qt's own policy); scroll bars never.
void SetStandardFocusPolicy(QWidget* inWidget, OSType inKind) {
  switch (inKind) {
    case 'push':
    case 'cbox':
    case 'rdio':
    case 'bevl':
    case 'popb':
    case 'sldr':
    case 'tabs':
      inWidget->setFocusPolicy(Qt::TabFocus);
      break;
    // Kinds not named here keep the policy Qt gave them.
    default:
      break;
  }
}

}  // namespace

// --- Creation and wiring ---

QWidget* CreateLayerWidget(const QString& inClassName, QWidget* inParent, const QString& inName) {
  // Makes the widgets Qt has no class of its own for. An unknown name gives null, which leaves the
  // widget for the caller to make another way.
  QWidget* widget = nullptr;
  OSType kind = 0;
  if (inClassName == QLatin1String("TBRadioGroup")) {
    widget = new TBRadioGroup(inParent);
    kind = 'rgrp';
  } else if (inClassName == QLatin1String("TBLittleArrows")) {
    widget = new TBLittleArrows(inParent);
    kind = 'larr';
  } else if (inClassName == QLatin1String("TBTabControl")) {
    widget = new TBTabControl(inParent);
    kind = 'tabs';
  } else if (inClassName == QLatin1String("TBBevelButton")) {
    widget = new QToolButton(inParent);
    kind = 'bevl';
  } else {
    return nullptr;
  }
  widget->setObjectName(inName);
  // The kind is stored on the widget because its C++ type may not tell it: a bevel button is an
  // ordinary QToolButton.
  widget->setProperty(kKindProperty, static_cast<qlonglong>(kind));
  return widget;
}

// Gives 0 for a widget that CreateLayerWidget did not make.
OSType LayerWidgetKind(const QWidget* inWidget) {
  if (inWidget == nullptr) return 0;
  // The kind is a dynamic property: its few names are looked through (a lookup by name goes through every
  // property of the widget's classes first), as every widget of a window is asked when its record is made.
  // A const list: walking the widget's shared one must not copy it.
  const QList<QByteArray> names = inWidget->dynamicPropertyNames();
  for (const QByteArray& name : names) {
    if (name == kKindProperty) return static_cast<OSType>(inWidget->property(kKindProperty).toLongLong());
  }
  return 0;
}

// Gives a new record its range and value from the widget and connects the widget's signals to it.
// The widget is the context of each connection and the parent of each filter, so these end with
// it. Calling this twice for a widget with connections would report each event twice.
void AttachStandardControl(QWidget* inWidget, OpaqueControlRef* inRecord) {
  OpaqueControlRef* record = inRecord;
  SetStandardFocusPolicy(inWidget, record->mKind);
  // A radio group makes no connections of its own, so this part can run again once its radios
  // exist; ApplyNibControlProperties relies on that.
  if (record->mKind == 'rgrp') {
    const std::vector<QRadioButton*> radios = RadiosOf(inWidget);
    record->mMinimum = 0;
    record->mMaximum = static_cast<SInt32>(radios.size());
    for (size_t i = 0; i < radios.size(); ++i) {
      if (radios[i]->isChecked()) record->mValue = static_cast<SInt32>(i + 1);
    }
    record->mFeatures |= kHIViewFeatureAllowsSubviews;
    return;
  }
  if (TBTabControl* tabs = TabControlOf(inWidget)) {
    record->mMinimum = tabs->Bar()->count() > 0 ? 1 : 0;
    record->mMaximum = tabs->Bar()->count();
    // An empty bar has a current index of -1, which gives the value 0 and so fits the range 0 to
    // 0.
    record->mValue = tabs->Bar()->currentIndex() + 1;
    return;
  }
  if (record->mKind == 'larr') {
    record->mMinimum = 0;
    record->mMaximum = 0;
    return;
  }
  if (auto* combo = qobject_cast<QComboBox*>(inWidget)) {
    // The items of the nib are the pop-up's menu.
    MenuRef menu = NewMenuRecord(0, 0);
    if (menu != nullptr) {
      for (int i = 0; i < combo->count(); ++i) {
        MenuItemRecord item;
        item.text = combo->itemText(i);
        menu->mItems.push_back(item);
      }
      record->mMenu = menu;  // takes the creation's reference
      AttachMenu(menu, record);
    }
    record->mMinimum = combo->count() > 0 ? 1 : 0;
    record->mMaximum = combo->count();
    // Rows count from 0 and values from 1: row 2 of 4 gives value 3. A combo box with items but no
    // current row counts as showing the first.
    record->mValue = combo->count() > 0 ? std::max(combo->currentIndex(), 0) + 1 : 0;
    new ControlFilter(inWidget, record);
    // The activated signal comes from the user's choices and not from setCurrentIndex, so putting
    // a value back into the widget does not lead here again.
    QObject::connect(combo, &QComboBox::activated, combo, [record](int inIndex) {
      PopupChosen(record, inIndex + 1, Modifiers());  // chosen with the keys or the wheel
    });
    return;
  }
  if (auto* edit = qobject_cast<QLineEdit*>(inWidget)) {
    new ControlFilter(inWidget, record);
    // textEdited is sent for edits and not for setText, so a text set by the program is not
    // validated.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [record](const QString&) { Validate(record); });
    return;
  }
  if (auto* button = qobject_cast<QAbstractButton*>(inWidget)) {
    // Among the buttons only the bevel button can have a menu to open on the press; the others
    // need nothing but the clicked signal.
    if (record->mKind == 'bevl') new ControlFilter(inWidget, record);
    QObject::connect(button, &QAbstractButton::clicked, button, [record](bool inChecked) {
      QWidget* widget = record->mWidget.data();
      ControlPartCode part = kControlButtonPart;
      ControlRef reporter = record;
      // The record's value decides the new state, not the one Qt has already stepped to: 0 becomes
      // 1, 1 becomes 0, and a mixed box at 2 becomes 1. The widget is then set to match.
      if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        // A click toggles between off and on; a mixed box turns on.
        record->mValue = record->mValue == 1 ? 0 : 1;
        const QSignalBlocker block(check);
        // Without this, the next click could bring the box to its mixed state by itself.
        check->setTristate(false);
        check->setCheckState(record->mValue == 1 ? Qt::Checked : Qt::Unchecked);
        part = kControlCheckBoxPart;
      } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        record->mValue = inChecked ? 1 : 0;
        part = kControlRadioButtonPart;
        // A radio in a group does not report for itself. The group takes the radio's position as
        // its value and sends the hit with that number as the part: a click on the third radio
        // gives value 3 and part 3.
        if (ControlRef group = GroupOf(radio)) {
          const std::vector<QRadioButton*> radios = RadiosOf(group->mWidget.data());
          const auto found = std::find(radios.begin(), radios.end(), radio);
          group->mValue = static_cast<SInt32>(found - radios.begin() + 1);
          ShowGroupValue(group);
          reporter = group;
          part = static_cast<ControlPartCode>(std::min<SInt32>(group->mValue, 32767));
        }
      }
      // The hold is on the control that reports, which for a grouped radio is the group.
      Hold hold(reporter);
      SendControlHit(reporter, part, Modifiers());
    });
    return;
  }
  if (auto* scrollBar = qobject_cast<QScrollBar*>(inWidget)) {
    record->mViewSize = scrollBar->pageStep();
    new ControlFilter(inWidget, record);
    // The arrows and page areas call the action procedure and leave the value to it; the thumb moves it.
    QObject::connect(scrollBar, &QAbstractSlider::actionTriggered, scrollBar, [record, scrollBar](int inAction) {
      const ControlPartCode part = PartOfAction(inAction);
      if (QApplication::mouseButtons() != Qt::NoButton || MouseButtonDown() || part != kControlIndicatorPart) {
        record->mTrackedPart = part;
      }
      if (part == kControlIndicatorPart) return;
      // Qt sends this signal after moving the slider position but before taking it over as the
      // value. Setting the position back to the value cancels Qt's own step, so that the action
      // procedure alone decides how far to scroll.
      scrollBar->setSliderPosition(scrollBar->value());
      CallAction(record, part);
    });
    QObject::connect(scrollBar, &QAbstractSlider::valueChanged, scrollBar, [record](int inValue) {
      // The value is stored before the action runs, as the procedure reads it to know where the
      // thumb is.
      record->mValue = inValue;
      CallAction(record, kControlIndicatorPart);
    });
    return;
  }
  if (auto* slider = qobject_cast<QSlider*>(inWidget)) {
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [record, slider](int inValue) {
      record->mValue = inValue;
      // With live tracking the action follows each change while the thumb is dragged; without it
      // the action waits for the release and runs once with the final value.
      if (record->mLiveTracking) CallAction(record, kControlIndicatorPart);
      // While the thumb is held down no hit is sent here, because sliderReleased sends it. The
      // control is tested again since the action may have closed its window.
      if (!slider->isSliderDown() && Alive(record)) {  // a change with the keys or the track: done at once
        Hold hold(record);
        SendControlHit(record, kControlIndicatorPart, Modifiers());
      }
    });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [record] {
      if (!record->mLiveTracking) CallAction(record, kControlIndicatorPart);
      Hold hold(record);
      SendControlHit(record, kControlIndicatorPart, Modifiers());
    });
    return;
  }
}

void ApplyNibControlProperties(QWidget* inWidget, OpaqueControlRef* inRecord) {
  // Applies to bevel buttons only; a pop-up's menu was made from the combo box's own items when it
  // was attached.
  if (const QVariant items = NibProperty(inWidget, "tbMenuItems"); items.isValid() && inRecord->mKind == 'bevl') {
    MenuRef menu = NewMenuRecord(0, 0);
    if (menu != nullptr) {
      for (const QString& text : StringList(items)) {
        MenuItemRecord item;
        if (text == QLatin1String("-")) {
          item.attributes = kMenuItemAttrSeparator | kMenuItemAttrDisabled;  // a line, as in a nib's menu
        } else {
          item.text = text;
        }
        menu->mItems.push_back(item);
      }
      SetControlMenu(inRecord, menu);
      // SetControlMenu has taken a reference of its own, so the creation's is given back.
      CFRelease(menu);
    }
  }
  // Comes after the items, which may have just created the menu that takes the number.
  if (const QVariant id = NibProperty(inWidget, "tbMenuID"); id.isValid() && inRecord->mMenu != nullptr) {
    SetMenuID(inRecord->mMenu, static_cast<MenuID>(id.toInt()));
  }
  if (const QVariant tabs = NibProperty(inWidget, "tbTabs"); tabs.isValid()) {
    if (TBTabControl* control = TabControlOf(inWidget)) {
      // Removing and adding tabs moves the bar's current tab, so its signals are blocked until the
      // new set is complete.
      const QSignalBlocker block(control->Bar());
      while (control->Bar()->count() > 0) control->Bar()->removeTab(0);
      for (const QString& title : StringList(tabs)) control->Bar()->addTab(ShownMenuText(title));
      inRecord->mMinimum = control->Bar()->count() > 0 ? 1 : 0;
      inRecord->mMaximum = control->Bar()->count();
      // At least the first tab is chosen if there is one: with three tabs a value of 0 becomes 1
      // and 5 becomes 3, while without tabs the value is 0.
      inRecord->mValue = std::clamp(std::max(inRecord->mValue, 1), inRecord->mMinimum, inRecord->mMaximum);
      PushStandardValue(inRecord);
    }
  }
  if (const QVariant increment = NibProperty(inWidget, "tbIncrement"); increment.isValid()) {
    inRecord->mIncrement = increment.toInt();
  }
  if (inRecord->mKind == 'rgrp') {
    // The radios made after the group: its range and value now.
    AttachStandardControl(inWidget, inRecord);
  }
  if (const QVariant traits = NibProperty(inWidget, "tbTextTraits"); traits.isValid()) {
    const TextTraitsH handle = UTextTraits::LoadTextTraits(static_cast<ResIDT>(traits.toInt()));
    // Missing text traits are noted in the trace, and the control keeps the font it has.
    if (handle == nullptr) {
      std::string note = "\"";
      note += inWidget->objectName().toStdString();
      note += "\" names the text traits ";
      note += std::to_string(traits.toInt());
      note += ", which the bundle lacks";
      Trace(note);
    } else {
      ControlFontStyleRec style{};
      UTextTraits::ControlFontStyleOf(**handle, style);
      SetControlFontStyle(inRecord, &style);
    }
  }
}

// Undoes what SetControlMenu or the attaching set up. The button lets go of the menu before the
// reference is released, and clearing the field makes a second call harmless.
void ReleaseStandardControl(OpaqueControlRef* inRecord) {
  if (inRecord->mMenu != nullptr) {
    if (auto* tool = qobject_cast<QToolButton*>(inRecord->mWidget.data())) tool->setMenu(nullptr);
    DetachMenu(inRecord->mMenu, inRecord);
    CFRelease(inRecord->mMenu);
    inRecord->mMenu = nullptr;
  }
}

// Shows the record's value in the widget with its signals blocked, so nothing is reported as the
// user's doing. Returns false for a kind it does not deal with.
bool PushStandardValue(ControlRef inControl) {
  QWidget* widget = inControl->mWidget.data();
  if (widget == nullptr) return false;
  if (inControl->mKind == 'rgrp') {
    ShowGroupValue(inControl);
    return true;
  }
  if (TBTabControl* tabs = TabControlOf(widget)) {
    const QSignalBlocker block(tabs->Bar());
    tabs->Bar()->setCurrentIndex(inControl->mValue - 1);
    return true;
  }
  if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    const QSignalBlocker block(combo);
    // A value without a matching row, such as 0 in an empty pop-up, shows no item.
    combo->setCurrentIndex(inControl->mValue >= 1 && inControl->mValue <= combo->count() ? inControl->mValue - 1 : -1);
    return true;
  }
  if (auto* scrollBar = qobject_cast<QScrollBar*>(widget)) {
    const QSignalBlocker block(scrollBar);
    // The range is set before the value, because Qt limits a value to the range in force. A
    // maximum below the minimum is raised to it, so the bar then simply cannot move.
    scrollBar->setRange(inControl->mMinimum, std::max(inControl->mMinimum, inControl->mMaximum));
    scrollBar->setValue(inControl->mValue);
    if (inControl->mViewSize > 0) scrollBar->setPageStep(inControl->mViewSize);
    return true;
  }
  // Little arrows have no value to show, so for them the work counts as done.
  return inControl->mKind == 'larr';
}

void ShownMenuChanged(ControlRef inControl, MenuRef inMenu, int inFirst, int inRemoved, int inInserted) {
  // Keeps the rows and the value in step with the menu's items. inFirst counts from 0, and the
  // menu must already hold its new items when this is called. A change to a menu the control no
  // longer shows is ignored.
  if (inControl->mMenu != inMenu) return;
  if (auto* combo = qobject_cast<QComboBox*>(inControl->mWidget.data())) {
    const QSignalBlocker block(combo);
    if (inRemoved > 0) {
      if (inFirst == 0 && inRemoved >= combo->count()) {
        combo->clear();  // all at once: item by item costs each removal a pass over the rest
      } else {
        // The rows after a removed one move up, so the same index is removed each time: removing 3
        // rows from row 2 takes out the old rows 2, 3 and 4.
        for (int i = 0; i < inRemoved && inFirst < combo->count(); ++i) combo->removeItem(inFirst);
      }
    }
    if (inMenu != nullptr && inInserted > 0 && static_cast<size_t>(inFirst) < inMenu->mItems.size()) {
      const size_t first = static_cast<size_t>(inFirst);
      // The count is cut to the items the menu has from that position on, so no item past its end
      // is read.
      InsertComboItems(combo, inFirst, inMenu, first,
                       std::min(static_cast<size_t>(inInserted), inMenu->mItems.size() - first));
    }
    // The range follows the items: 1..items (0..0 for none).
    const int items = inMenu != nullptr ? static_cast<int>(inMenu->mItems.size()) : 0;
    inControl->mMinimum = items > 0 ? 1 : 0;
    inControl->mMaximum = items;
    // The value keeps its number and does not follow its item. With value 5 of 5 items, taking out
    // two leaves value 3, whichever two they were.
    inControl->mValue = std::clamp(inControl->mValue, inControl->mMinimum, inControl->mMaximum);
    const int shown = inControl->mValue >= 1 && inControl->mValue <= combo->count() ? inControl->mValue - 1 : -1;
    if (combo->currentIndex() != shown) combo->setCurrentIndex(shown);
  }
  // A bevel button's QMenu (the arrow's) is the menu's own: it rebuilds itself when it is shown.
}

// --- Data tags ---

OSStatus SetStandardControlData(ControlRef inControl, ResType inTag, Size inSize, const void* inData) {
  QWidget* widget = inControl->mWidget.data();
  auto take = [&](auto* outValue) -> OSStatus {
    // The size has to match exactly, and on a mismatch the target is left untouched, which lets
    // the cases below pass a field of the record directly.
    if (inSize != sizeof(*outValue)) return errDataSizeMismatch;
    std::memcpy(outValue, inData, sizeof(*outValue));
    return noErr;
  };
  switch (inTag) {
    case kControlFontStyleTag: {
      ControlFontStyleRec style{};
      if (OSStatus err = take(&style); err != noErr) return err;
      return SetControlFontStyle(inControl, &style);
    }
    case kControlEditTextKeyFilterTag:
      // A tag that does not belong to the control's kind leaves the switch and ends as unsupported
      // data.
      if (inControl->mKind != 'eutx') break;
      return take(&inControl->mKeyFilter);
    case kControlEditTextValidationProcTag:
      if (inControl->mKind != 'eutx') break;
      return take(&inControl->mValidation);
    case kControlEditTextSelectionTag: {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      if (edit == nullptr) break;
      ControlEditTextSelectionRec selection{};
      if (OSStatus err = take(&selection); err != noErr) return err;
      const int length = static_cast<int>(edit->text().size());
      // Both ends are brought into the text and the end is kept from coming before the start. In a
      // text of 5 characters, 2 to 32767 selects from 2 to the end, while 4 to 1 just puts the
      // caret at 4.
      const int start = std::clamp<int>(selection.selStart, 0, length);
      const int end = std::clamp<int>(selection.selEnd, start, length);
      edit->setSelection(start, end - start);
      // An empty selection shows no position of its own, so the caret is placed explicitly.
      if (end == start) edit->setCursorPosition(start);
      return noErr;
    }
    case kControlLittleArrowsIncrementValueTag:
      if (inControl->mKind != 'larr') break;
      return take(&inControl->mIncrement);
    case kControlPopupButtonMenuRefTag: {
      if (inControl->mKind != 'popb' && inControl->mKind != 'bevl') break;
      MenuRef menu = nullptr;
      if (OSStatus err = take(&menu); err != noErr) return err;
      // A null menu is allowed and takes the control's menu away. The control keeps its own
      // reference, so the caller's stays the caller's.
      SetControlMenu(inControl, menu);
      return noErr;
    }
    case kControlPopupButtonMenuIDTag: {
      if (inControl->mKind != 'popb' && inControl->mKind != 'bevl') break;
      SInt16 id = 0;
      if (OSStatus err = take(&id); err != noErr) return err;
      // The number is looked up among the known menus; if there is none the control keeps its
      // present menu.
      MenuRef menu = GetMenuHandle(id);
      if (menu == nullptr) return menuNotFoundErr;
      SetControlMenu(inControl, menu);
      return noErr;
    }
    case kControlBevelButtonMenuValueTag: {
      if (inControl->mKind != 'bevl') break;
      SInt16 value = 0;
      if (OSStatus err = take(&value); err != noErr) return err;
      // A negative value is taken as 0, no item; one past the last item is refused by the call.
      return SetBevelButtonMenuValue(inControl, static_cast<MenuItemIndex>(std::max<SInt16>(value, 0)));
    }
    default:
      break;
  }
  return errDataNotSupported;
}

OSStatus GetStandardControlData(ControlRef inControl, ResType inTag, Size inBufferSize, void* outBuffer,
                                Size* outActualSize) {
  QWidget* widget = inControl->mWidget.data();
  auto answer = [&](const auto& inValue) -> OSStatus {
    // The size is reported before the buffer is looked at, so a caller can pass a null buffer to
    // learn how much room it needs, and it also gets the size when its buffer has the wrong one.
    if (outActualSize != nullptr) *outActualSize = sizeof(inValue);
    if (outBuffer == nullptr) return noErr;
    if (inBufferSize != sizeof(inValue)) return errDataSizeMismatch;
    std::memcpy(outBuffer, &inValue, sizeof(inValue));
    return noErr;
  };
  switch (inTag) {
    case kControlFontStyleTag:
      return answer(inControl->mFontStyle);
    case kControlEditTextKeyFilterTag:
      if (inControl->mKind != 'eutx') break;
      return answer(inControl->mKeyFilter);
    case kControlEditTextValidationProcTag:
      if (inControl->mKind != 'eutx') break;
      return answer(inControl->mValidation);
    case kControlEditTextSelectionTag: {
      auto* edit = qobject_cast<QLineEdit*>(widget);
      if (edit == nullptr) break;
      ControlEditTextSelectionRec selection{};
      if (edit->hasSelectedText()) {
        // The record holds 16-bit positions, so those past 32767 are reported as 32767.
        selection.selStart = static_cast<SInt16>(std::min<qsizetype>(edit->selectionStart(), 32767));
        selection.selEnd = static_cast<SInt16>(std::min<qsizetype>(edit->selectionEnd(), 32767));
      } else {
        // Without a selection both ends give the caret's position, the same form the setter
        // accepts.
        selection.selStart = selection.selEnd = static_cast<SInt16>(std::min(edit->cursorPosition(), 32767));
      }
      return answer(selection);
    }
    case kControlLittleArrowsIncrementValueTag:
      if (inControl->mKind != 'larr') break;
      return answer(inControl->mIncrement);
    case kControlPopupButtonMenuRefTag:
      if (inControl->mKind != 'popb' && inControl->mKind != 'bevl') break;
      // The pointer is handed out without an added reference, so a caller that keeps the menu must
      // retain it.
      return answer(inControl->mMenu);
    case kControlPopupButtonMenuIDTag:
      if (inControl->mKind != 'popb' && inControl->mKind != 'bevl') break;
      return answer(static_cast<SInt16>(GetMenuID(inControl->mMenu)));
    case kControlBevelButtonMenuValueTag:
      if (inControl->mKind != 'bevl') break;
      return answer(static_cast<SInt16>(inControl->mMenuValue));
    default:
      break;
  }
  return errDataNotSupported;
}

// --- Edit commands, keys and focus ---

bool HandleEditCommand(ControlRef inControl, UInt32 inCommand) {
  // Returns true when the command was meant for this field, even if it had nothing to do, such as
  // a copy without a selection. A control that is not a field, or is disabled, leaves the command
  // to others.
  auto* edit = qobject_cast<QLineEdit*>(inControl->mWidget.data());
  if (edit == nullptr || !edit->isEnabled()) return false;
  switch (inCommand) {
    case kHICommandCut:
      edit->cut();
      break;
    case kHICommandCopy:
      edit->copy();
      return true;
    case kHICommandPaste:
      edit->paste();
      break;
    case kHICommandClear:
      // Without a selection del would remove the character after the caret, so Clear does nothing
      // then.
      if (edit->hasSelectedText()) edit->del();
      break;
    case kHICommandSelectAll:
      edit->selectAll();
      return true;
    case kHICommandUndo:
      edit->undo();
      break;
    default:
      return false;
  }
  // The field reports the command's change as the user's (textEdited): validated as typing is.
  return true;
}

namespace {

// Gives null for no window and for one already disposed of; the callers stop on that.
QWidget* StructureOf(WindowRef inWindow) {
  return inWindow != nullptr && !inWindow->mDisposed ? TBWindowStructure(inWindow) : nullptr;
}

bool Usable(QWidget* inWidget, QWidget* inStructure) {
  // Visibility is asked relative to the structure, so a control counts as visible before its
  // window has come onto the screen. The initial focus needs this if it is given before the window
  // is shown.
  return inWidget->isVisibleTo(inStructure) && inWidget->isEnabled() && RecordOf(inWidget) != nullptr;
}

}  // namespace

// Return and Enter press the default button, Escape the button whose command is Cancel. Returns
// false for other keys, and also when no usable button fits, so the key can still be used
// elsewhere.
bool HandleDialogKey(WindowRef inWindow, int inQtKey) {
  QWidget* structure = StructureOf(inWindow);
  if (structure == nullptr) return false;
  const bool isReturn = inQtKey == Qt::Key_Return || inQtKey == Qt::Key_Enter;
  if (!isReturn && inQtKey != Qt::Key_Escape) return false;
  for (QPushButton* button : structure->findChildren<QPushButton*>()) {
    OpaqueControlRef* record = RecordOf(button);
    if (record == nullptr || !Usable(button, structure)) continue;
    if (isReturn ? button->isDefault() : record->mCommand == kHICommandCancel) {
      // The click takes the same path as one with the mouse, so the hit and its effects are the
      // same. It may close the window, so the function returns without touching anything more.
      button->click();
      return true;
    }
  }
  return false;
}

void GiveInitialFocus(WindowRef inWindow) {
  QWidget* structure = StructureOf(inWindow);
  TBWindowWidgets* widgets = WidgetsOf(inWindow);
  // A window that already has a focus, the program's or Qt's, keeps it.
  if (structure == nullptr || widgets == nullptr || widgets->focus != nullptr || structure->focusWidget() != nullptr) {
    return;
  }
  // Without a field only a dialog gives its first control the focus. Other windows keep the keys
  // themselves (a document's Space would press or open its first button), the structure widget holding
  // Qt's focus so that Qt does not give it to the first control when the window is activated.
  const WindowClass kind = inWindow->mClass;
  const bool dialog = kind == kAlertWindowClass || kind == kMovableAlertWindowClass || kind == kModalWindowClass ||
                      kind == kMovableModalWindowClass || kind == kSheetWindowClass || kind == kSheetAlertWindowClass;
  QWidget* first = nullptr;
  // The focus chain is a ring, so the walk ends when it is back at the structure. The first usable
  // field wins even when buttons come before it, and its text is selected so that typing replaces
  // it.
  for (QWidget* w = structure->nextInFocusChain(); w != nullptr && w != structure; w = w->nextInFocusChain()) {
    if ((w->focusPolicy() & Qt::TabFocus) == 0 || !Usable(w, structure)) continue;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      edit->setFocus(Qt::OtherFocusReason);
      edit->selectAll();
      return;
    }
    // Remembered for a dialog without fields, but the walk goes on, as a field may still follow.
    if (first == nullptr) first = w;
  }
  if (dialog) {
    if (first != nullptr) first->setFocus(Qt::OtherFocusReason);
  } else {
    KeepKeysInWindow(structure);
  }
}

void KeepKeysInWindow(QWidget* inStructure) {
  if (inStructure->isWindow()) {
    inStructure->setFocus(Qt::OtherFocusReason);
  } else if (QWidget* focused = inStructure->focusWidget()) {
    focused->clearFocus();  // a docked drawer's: the parent window's focus is not taken
  }
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

// --- Action procedures, references, view sizes ---

ControlActionUPP NewControlActionUPP(ControlActionProcPtr inProc) { return inProc; }
// A UPP here is the procedure's own pointer, so there is nothing to free; the same holds for the
// other two pairs.
void DisposeControlActionUPP(ControlActionUPP) {}
ControlKeyFilterUPP NewControlKeyFilterUPP(ControlKeyFilterProcPtr inProc) { return inProc; }
void DisposeControlKeyFilterUPP(ControlKeyFilterUPP) {}
ControlEditTextValidationUPP NewControlEditTextValidationUPP(ControlEditTextValidationProcPtr inProc) { return inProc; }
void DisposeControlEditTextValidationUPP(ControlEditTextValidationUPP) {}

void SetControlAction(ControlRef inControl, ControlActionUPP inAction) {
  if (inControl != nullptr) inControl->mAction = inAction;
}

ControlActionUPP GetControlAction(ControlRef inControl) { return inControl != nullptr ? inControl->mAction : nullptr; }

void SetControlReference(ControlRef inControl, SRefCon inData) {
  if (inControl != nullptr) inControl->mReference = inData;
}

SRefCon GetControlReference(ControlRef inControl) { return inControl != nullptr ? inControl->mReference : nullptr; }

void SetControlViewSize(ControlRef inControl, SInt32 inViewSize) {
  if (inControl == nullptr) return;
  // A negative size is stored as 0. Only a positive one reaches the scroll bar, so 0 leaves the
  // bar's present page step as it was.
  inControl->mViewSize = std::max<SInt32>(inViewSize, 0);
  if (auto* bar = qobject_cast<QScrollBar*>(inControl->mWidget.data()); bar != nullptr && inViewSize > 0) {
    const QSignalBlocker block(bar);
    bar->setPageStep(inViewSize);
  }
}

SInt32 GetControlViewSize(ControlRef inControl) { return inControl != nullptr ? inControl->mViewSize : 0; }

// --- Font styles ---

OSErr SetControlFontStyle(ControlRef inControl, const ControlFontStyleRec* inStyle) {
  // Builds the font, colours and alignment afresh from the style on each call, so nothing of an
  // earlier style remains: an attribute whose flag is not set goes back to its default.
  QWidget* widget = WidgetOf(inControl);
  if (widget == nullptr || inStyle == nullptr) return paramErr;
  inControl->mFontStyle = *inStyle;
  if (inControl->mProgramView) {
    NeedsDisplay(widget);  // the program's views draw with it themselves
    return noErr;
  }
  auto* label = qobject_cast<QLabel*>(widget);
  auto* edit = qobject_cast<QLineEdit*>(widget);
  // The alignment is recorded once, before the first style can change it. Later calls find the
  // property there and leave it, so it goes on meaning the control's original alignment.
  if ((label != nullptr || edit != nullptr) && !widget->property(kNibAlignmentProperty).isValid()) {
    const Qt::Alignment alignment = label != nullptr ? label->alignment() : edit->alignment();
    widget->setProperty(kNibAlignmentProperty, static_cast<int>(alignment));
  }
  const SInt16 flags = inStyle->flags;
  // Flags 0: the control's own font, colours and justification again.
  QFont font;
  QPalette palette;
  if (flags != 0) {
    // Starting from the parent's font means that attributes without a flag look like those of the
    // surroundings.
    font = widget->parentWidget() != nullptr ? widget->parentWidget()->font() : QApplication::font();
    if (flags & kControlUseFontMask) {
      if (flags & kControlUseThemeFontIDMask) {
        font = QtThemeFont(static_cast<ThemeFontID>(inStyle->font));
      } else {
        const QString family = FamilyOfNumber(inStyle->font);
        // A font number without a known family gets the system's family.
        font.setFamily(family.isEmpty() ? SystemFamily() : family);
      }
    }
    if (flags & kControlUseSizeMask) {
      // With the add flag the size is a difference: 2 on a font of 12 pixels gives 14, and without
      // the flag it gives 2. A result of 0 or less leaves the size alone, and 255 is the upper
      // limit.
      const int size = (flags & kControlAddFontSizeMask) ? font.pixelSize() + inStyle->size : inStyle->size;
      if (size > 0) font.setPixelSize(std::min(size, 255));
    }
    if (flags & kControlUseFaceMask) {
      font.setBold((inStyle->style & bold) != 0);
      font.setItalic((inStyle->style & italic) != 0);
      font.setUnderline((inStyle->style & underline) != 0);
    }
    if (flags & kControlUseForeColorMask) {
      // The disabled colours are not set, so a disabled control still looks dimmed.
      for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, QtColour(inStyle->foreColor));
        palette.setColor(QPalette::Inactive, role, QtColour(inStyle->foreColor));
      }
    }
    if (flags & kControlUseBackColorMask) {
      palette.setColor(QPalette::Window, QtColour(inStyle->backColor));
      palette.setColor(QPalette::Base, QtColour(inStyle->backColor));
      // A label does not paint a background of its own and has to be told to fill it; a field
      // draws its base colour itself.
      widget->setAutoFillBackground(label != nullptr);
    }
  }
  widget->setFont(font);
  widget->setPalette(palette);
  Qt::Alignment alignment = static_cast<Qt::Alignment>(widget->property(kNibAlignmentProperty).toInt());
  if (flags & kControlUseJustMask) {
    // Only the horizontal part is replaced. A label aligned left and top that is given a centred
    // justification becomes centred and stays at the top.
    alignment = (alignment & ~Qt::AlignHorizontal_Mask) | AlignmentOfJustification(inStyle->just);
  }
  if (label != nullptr) label->setAlignment(alignment);
  if (edit != nullptr) edit->setAlignment(alignment);
  widget->update();
  return noErr;
}

// --- Pop-up and bevel menus ---

MenuRef GetControlPopupMenuHandle(ControlRef inControl) {
  // Answers for pop-ups only. A bevel button's menu comes from GetBevelButtonMenuHandle.
  return inControl != nullptr && inControl->mKind == 'popb' ? inControl->mMenu : nullptr;
}

void SetControlPopupMenuHandle(ControlRef inControl, MenuRef inMenu) {
  if (inControl == nullptr || inControl->mKind != 'popb' || WidgetOf(inControl) == nullptr) return;
  SetControlMenu(inControl, inMenu);
}

SInt16 GetControlPopupMenuID(ControlRef inControl) { return GetMenuID(GetControlPopupMenuHandle(inControl)); }

void SetControlPopupMenuID(ControlRef inControl, SInt16 inMenuID) {
  if (inControl == nullptr || inControl->mKind != 'popb') return;
  // An unknown menu number leaves the pop-up with the menu it has.
  if (MenuRef menu = GetMenuHandle(inMenuID)) SetControlPopupMenuHandle(inControl, menu);
}

OSErr GetBevelButtonMenuValue(ControlRef inButton, MenuItemIndex* outValue) {
  // The output is cleared before the checks, so a caller that ignores the error reads 0 and not an
  // old value.
  if (outValue != nullptr) *outValue = 0;
  if (inButton == nullptr || outValue == nullptr || inButton->mKind != 'bevl') return paramErr;
  *outValue = inButton->mMenuValue;
  return noErr;
}

OSErr SetBevelButtonMenuValue(ControlRef inButton, MenuItemIndex inValue) {
  if (inButton == nullptr || inButton->mKind != 'bevl') return paramErr;
  // Items count from 1, and 0 is accepted as no item. The limit is the number of items now in the
  // menu.
  if (inValue > CountMenuItems(inButton->mMenu)) return paramErr;
  inButton->mMenuValue = inValue;
  return noErr;
}

OSErr GetBevelButtonMenuHandle(ControlRef inButton, MenuRef* outHandle) {
  if (outHandle != nullptr) *outHandle = nullptr;
  if (inButton == nullptr || outHandle == nullptr || inButton->mKind != 'bevl') return paramErr;
  *outHandle = inButton->mMenu;
  return noErr;
}

// --- Controls made in code ---

namespace {

// Places a finished widget in the window and gives it its record. It takes over the widget: it
// deletes it when the window cannot be used, so the caller must not touch the widget after an
// error. The callers have already checked the bounds and the output pointer.
OSStatus MakeControl(WindowRef inWindow, const Rect* inBounds, QWidget* inWidget, ControlRef* outControl) {
  *outControl = nullptr;
  QWidget* content = nullptr;
  if (inWindow != nullptr) {
    TBWindowWidgets* widgets = WidgetsOf(inWindow);
    if (widgets == nullptr || inWindow->mDisposed) {
      delete inWidget;
      return paramErr;
    }
    content = widgets->content.data();
  }
  // Without a window, or without its content view, the widget is kept under a common parent,
  // hidden and with no window in its record, until it is put somewhere.
  inWidget->setParent(content != nullptr ? content : DetachedViews());
  const QRect rect(inBounds->left, inBounds->top, inBounds->right - inBounds->left, inBounds->bottom - inBounds->top);
  inWidget->setGeometry(rect);
  OpaqueControlRef* record = AttachRecord(inWidget, content != nullptr ? inWindow : nullptr);
  if (content == nullptr) {
    inWidget->hide();
  } else {
    inWidget->show();
    // Comes after the parent and the geometry are set, since the distances depend on both.
    TakeBindingDistances(record);
  }
  *outControl = record;
  return noErr;
}

bool ValidBounds(const Rect* inBounds) {
  // An empty rectangle is accepted; only one whose sides are reversed is refused.
  return inBounds != nullptr && inBounds->right >= inBounds->left && inBounds->bottom >= inBounds->top;
}

}  // namespace

OSStatus CreateSliderControl(WindowRef inWindow, const Rect* inBounds, SInt32 inValue, SInt32 inMinimum,
                             SInt32 inMaximum, ControlSliderOrientation inOrientation, UInt16 inNumTickMarks,
                             Boolean inLiveTracking, ControlActionUPP inLiveTrackingProc, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  if (!ValidBounds(inBounds)) return paramErr;
  // The longer side decides the direction, and a square gives a vertical slider.
  const bool horizontal = inBounds->right - inBounds->left > inBounds->bottom - inBounds->top;
  auto* slider = new QSlider(horizontal ? Qt::Horizontal : Qt::Vertical);
  if (inNumTickMarks > 0) {
    slider->setTickPosition(inOrientation == kControlSliderPointsUpOrLeft ? QSlider::TicksAbove
                            : inOrientation == kControlSliderDoesNotPoint ? QSlider::TicksBothSides
                                                                          : QSlider::TicksBelow);
    // The span is worked out in 64 bits, as a range from the lowest to the highest 32-bit value
    // would overflow.
    const SInt64 span = SInt64{inMaximum} - inMinimum;
    // The marks include both ends, so there is one interval fewer than marks: 11 marks over 0 to
    // 100 are 10 apart. The interval is at least 1, and a single mark passes 0, which leaves the
    // spacing to Qt.
    slider->setTickInterval(inNumTickMarks > 1 ? static_cast<int>(std::max<SInt64>(span / (inNumTickMarks - 1), 1)) : 0);
  }
  // The range and value are set before the widget has a record, so these first changes call no
  // action and send no hit. The range goes first because Qt limits the value to it.
  slider->setRange(inMinimum, std::max(inMinimum, inMaximum));
  slider->setValue(inValue);
  if (OSStatus err = MakeControl(inWindow, inBounds, slider, outControl); err != noErr) return err;
  (*outControl)->mLiveTracking = inLiveTracking != 0;
  (*outControl)->mAction = inLiveTrackingProc;
  return noErr;
}

OSStatus CreatePushButtonControl(WindowRef inWindow, const Rect* inBounds, CFStringRef inTitle, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  if (!ValidBounds(inBounds)) return paramErr;
  auto* button = new QPushButton(QtString(inTitle));
  return MakeControl(inWindow, inBounds, button, outControl);
}

OSStatus CreateStaticTextControl(WindowRef inWindow, const Rect* inBounds, CFStringRef inText,
                                 const ControlFontStyleRec* inStyle, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  if (!ValidBounds(inBounds)) return paramErr;
  auto* label = new QLabel(QtString(inText));
  // Plain text keeps Qt from reading a text with tags in it as markup.
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (OSStatus err = MakeControl(inWindow, inBounds, label, outControl); err != noErr) return err;
  // The style needs the record, so it follows MakeControl. With the label's alignment set above, a
  // style without a justification keeps the text at the top left.
  if (inStyle != nullptr) SetControlFontStyle(*outControl, inStyle);
  return noErr;
}

OSStatus CreateUserPaneControl(WindowRef inWindow, const Rect* inBounds, UInt32 inFeatures, ControlRef* outControl) {
  if (outControl == nullptr) return paramErr;
  *outControl = nullptr;
  if (!ValidBounds(inBounds)) return paramErr;
  auto* pane = new QWidget;
  // Qt does not erase the pane's area before drawing, so a pane that draws nothing lets what lies
  // behind it show.
  pane->setAttribute(Qt::WA_NoSystemBackground);
  if (OSStatus err = MakeControl(inWindow, inBounds, pane, outControl); err != noErr) return err;
  (*outControl)->mFeatures = inFeatures;
  return noErr;
}

// --- Keyboard focus through the tab order ---

namespace {

// Walks the tab order from the control with the focus, or from the window's structure when there
// is none, and gives the focus to the next usable control that Tab may reach.
OSStatus MoveFocus(WindowRef inWindow, bool inNext) {
  QWidget* structure = StructureOf(inWindow);
  if (structure == nullptr) return paramErr;
  ControlRef current = nullptr;
  GetKeyboardFocus(inWindow, &current);
  QWidget* start = current != nullptr && WidgetOf(current) != nullptr ? WidgetOf(current) : structure;
  QWidget* w = start;
  for (;;) {
    w = inNext ? w->nextInFocusChain() : w->previousInFocusChain();
    // The chain is a ring: coming back to the start means that no other control can take the
    // focus. The result is then an error and the focus stays where it is.
    if (w == nullptr || w == start) break;
    // The structure is part of the chain and may hold Qt's focus for the window, but it is not a
    // control to stop at.
    if (w == structure || !Usable(w, structure) || (w->focusPolicy() & Qt::TabFocus) == 0) continue;
    return SetKeyboardFocus(inWindow, RecordOf(w), kControlEditTextPart);
  }
  return paramErr;
}

}  // namespace

OSStatus AdvanceKeyboardFocus(WindowRef inWindow) { return MoveFocus(inWindow, true); }
OSStatus ReverseKeyboardFocus(WindowRef inWindow) { return MoveFocus(inWindow, false); }
