// The standard controls of a nib dialog laid out by the look ("Controls Dialog" of the tests' nib): values
// set by code, the commands and hits of the user's changes, pop-up and bevel menus, edit texts with key
// filters, validation and edit commands, the action procedures of sliders, scroll bars and little arrows,
// controls made in code, and Return, Escape, Tab and the initial focus.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QListView>
#include <QScrollBar>
#include <QSlider>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/PascalString.h"
#include "System/MacErrors.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/Testing/TBTest.h"
#include "Platform/Toolbox/SliderPoints.h"

namespace {

// What the controls told: hits (with their part) and commands (attributes, ID, menu item), in order.
struct Heard {
  char kind;  // 'h' hit, 'c' command at the control, 'w' command at the window
  // Null for a command that came from a menu, where menu and item are set instead.
  ControlRef control = nullptr;
  SInt32 part = 0;
  UInt32 attributes = 0;
  UInt32 command = 0;
  MenuRef menu = nullptr;
  MenuItemIndex item = 0;
};

// Shared by the window's and the control's handlers, which differ only in the letter they log.
// Answering eventNotHandledErr lets the same command go on from the control to the window, so one
// user action can be logged as 'c' and then as 'w'.
OSStatus HearCommand(EventHandlerCallRef, EventRef inEvent, void* inLog, char inKind) {
  HICommandExtended command{};
  GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
  Heard heard{inKind};
  heard.attributes = command.attributes;
  heard.command = command.commandID;
  // The source is a union, and the attributes tell which half is valid. Reading the control of a
  // menu command would take menu data for a control reference.
  if (command.attributes & kHICommandFromMenu) {
    heard.menu = command.source.menu.menuRef;
    heard.item = command.source.menu.menuItemIndex;
  } else {
    heard.control = command.source.control;
  }
  static_cast<std::vector<Heard>*>(inLog)->push_back(heard);
  return eventNotHandledErr;
}

OSStatus HearAtWindow(EventHandlerCallRef inCall, EventRef inEvent, void* inLog) {
  if (GetEventClass(inEvent) == kEventClassCommand) return HearCommand(inCall, inEvent, inLog, 'w');
  return eventNotHandledErr;
}

// Takes hits as well as commands, since Listen installs it for both. A hit carries the control as
// its direct object and the part as a separate parameter.
OSStatus HearAtControl(EventHandlerCallRef inCall, EventRef inEvent, void* inLog) {
  if (GetEventClass(inEvent) == kEventClassCommand) return HearCommand(inCall, inEvent, inLog, 'c');
  Heard heard{'h'};
  GetEventParameter(inEvent, kEventParamDirectObject, typeControlRef, nullptr, sizeof(heard.control), nullptr,
                    &heard.control);
  // Read into a variable of its own type first: ControlPartCode is 16 bits wide and Heard's part
  // 32, so reading straight into the field would fill only half of it.
  ControlPartCode part = 0;
  GetEventParameter(inEvent, kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr, &part);
  heard.part = part;
  static_cast<std::vector<Heard>*>(inLog)->push_back(heard);
  return eventNotHandledErr;
}

// The parts an action procedure was called with, and the value each time.
struct ActionCall {
  ControlPartCode part;
  // Read while the procedure runs, so it shows whether the control had already moved its value
  // when it made the call.
  SInt32 value;
};
// An action procedure gets no user data, so its log has to be reachable without a pointer. It
// outlives a single test, which is why SetUp empties it.
std::vector<ActionCall>& ActionCalls() {
  static std::vector<ActionCall> sCalls;
  return sCalls;
}
void RecordAction(ControlRef inControl, ControlPartCode inPart) {
  ActionCalls().push_back({inPart, GetControl32BitValue(inControl)});
}

// The controls' IDs in the nib; together with the signature in Find they locate a control. The
// numbers must match the nib, and 9 is not used here.
enum Control : SInt32 {
  kName = 1, kGain = 2, kGainArrows = 3, kRate = 4, kLevel = 5, kDither = 6, kChannels = 7, kTabs = 8,
  kFade = 10, kProgress = 11, kStatus = 12, kScroller = 13, kCancel = 14, kOK = 15,
};

class StandardControlTest : public ::testing::Test {
protected:
  // A failed ASSERT in here ends the set-up, and the test body is then not run. The window's
  // handler is installed before the window is shown, and it hears commands only; hits are logged
  // just for controls passed to Listen.
  void SetUp() override {
    ActionCalls().clear();
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
    ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Controls Dialog"), &mWindow), noErr);
    // The window stands on its own once it is made, so the nib reference is not kept.
    DisposeNibReference(nib);
    static const EventTypeSpec kCommand[] = {{kEventClassCommand, kEventCommandProcess}};
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(&HearAtWindow), 1, kCommand, &mHeard, nullptr);
    ShowWindow(mWindow);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  // A missing control is reported with its ID but does not stop the test; the caller then gets
  // null.
  ControlRef Find(SInt32 inID) {
    ControlRef control = nullptr;
    const ControlID id{'ctlD', inID};
    EXPECT_EQ(GetControlByID(mWindow, &id, &control), noErr) << inID;
    return control;
  }
  // Hits and commands at the control too.
  void Listen(ControlRef inControl) {
    static const EventTypeSpec kEvents[] = {{kEventClassControl, kEventControlHit},
                                            {kEventClassCommand, kEventCommandProcess}};
    // Logs into the same list as the window's handler, so the order of entries is the order of
    // arrival across both targets.
    InstallEventHandler(GetControlEventTarget(inControl), NewEventHandlerUPP(&HearAtControl), 2, kEvents, &mHeard, nullptr);
  }
  // Keeps the window's entries only. A control under Listen logs the same command too, and
  // counting both would double it.
  std::vector<UInt32> WindowCommands() const {
    std::vector<UInt32> commands;
    for (const Heard& h : mHeard) {
      if (h.kind == 'w') commands.push_back(h.command);
    }
    return commands;
  }
  std::string Text(ControlRef inControl) { return TBTest::ControlText(inControl); }
  void SetText(ControlRef inControl, const char* inText) {
    CFStringRef text = CFStringCreateWithCString(nullptr, inText, kCFStringEncodingUTF8);
    // The data is the string reference itself, not its characters, hence the address of text and
    // the size of a pointer.
    SetControlData(inControl, kControlEntireControl, kControlEditTextCFStringTag, sizeof(text), &text);
    CFRelease(text);
  }

  WindowRef mWindow = nullptr;
  std::vector<Heard> mHeard;
};


// The middle of a tab control's second tab.
HIPoint SecondTab(ControlRef inTabs) {
  // Tab 1 is the second, as Qt counts from 0. The rectangle is in the tab bar's own coordinates,
  // and it is used as a point of the control. Without a tab bar the point is the control's origin.
  const QTabBar* bar = platform::toolbox::WidgetOf(inTabs)->findChild<QTabBar*>();
  const QPoint middle = bar != nullptr ? bar->tabRect(1).center() : QPoint();
  return CGPointMake(middle.x(), middle.y());
}

// Every out-of-range number ends at the nearer limit: 140 on the 0 to 100 level reads back 100,
// and -4 on the scroller reads 0. Controls that count items or tabs start at 1, so 0 on the rate
// reads 1. The radio group starts at 0, which leaves room for no choice.
TEST_F(StandardControlTest, ValuesSetByCodeClampToTheRangeAndSendNothing) {
  struct Case {
    SInt32 id;
    SInt32 set;
    SInt32 value;  // as read back
    SInt32 minimum;
    SInt32 maximum;
  };
  const Case cases[] = {
      {kDither, 2, 2, 0, 2},      // mixed
      {kDither, 7, 2, 0, 2},
      {kChannels, 1, 1, 0, 2},    // 1-based radio
      {kChannels, 9, 2, 0, 2},
      {kRate, 0, 1, 1, 3},        // 1-based item
      {kRate, 3, 3, 1, 3},
      {kTabs, 5, 3, 1, 3},        // 1-based tab
      {kLevel, 140, 100, 0, 100},
      {kScroller, -4, 0, 0, 100},
  };
  for (const Case& c : cases) {
    ControlRef control = Find(c.id);
    SetControl32BitValue(control, c.set);
    EXPECT_EQ(GetControl32BitValue(control), c.value) << c.id << " set to " << c.set;
    EXPECT_EQ(GetControl32BitMinimum(control), c.minimum) << c.id;
    EXPECT_EQ(GetControl32BitMaximum(control), c.maximum) << c.id;
  }
  // Gives anything queued the chance to arrive; without it an empty log would prove nothing.
  TBTest::RunUntilIdle();
  EXPECT_TRUE(mHeard.empty());
  // Each kind as the nib gives it.
  struct Kind {
    SInt32 id;
    OSType kind;
  };
  for (const Kind& k : {Kind{kChannels, 'rgrp'}, Kind{kGainArrows, 'larr'}, Kind{kTabs, 'tabs'}, Kind{kFade, 'bevl'},
                        Kind{kRate, 'popb'}, Kind{kName, 'eutx'}}) {
    // The kind is compared by its four-character code, so a nib entry built as another control
    // type fails here even if its values behave alike.
    ControlKind kind{};
    GetControlKind(Find(k.id), &kind);
    EXPECT_EQ(kind.kind, k.kind) << k.id;
  }
}

// Each click must be logged in one order: the hit at the control, the command at the control, then
// the same command at the window. The command names the control as its source. For the check box
// that reads 'h', 'c', 'w', with 'dith' in the last two.
TEST_F(StandardControlTest, AUserChangeSendsTheHitThenTheNibsCommandFromTheControl) {
  struct Case {
    SInt32 id;
    HIPoint at;        // where the click lands (a pop-up's choice comes from the script)
    MenuItemIndex popup;
    SInt32 value;      // afterwards
    SInt32 part;       // of the hit
    UInt32 command;
  };
  const Case cases[] = {
      {kDither, CGPointMake(10, 11), 0, 1, kControlCheckBoxPart, 'dith'},
      {kChannels, CGPointMake(10, 11), 0, 1, 1, 'chan'},  // the mono radio: the group's value and part
      {kRate, CGPointMake(60, 14), 2, 2, kControlMenuPart, 'rate'},
      {kTabs, SecondTab(Find(kTabs)), 0, 2, 2, 'tabs'},
  };
  for (const Case& c : cases) {
    // The window's entries from the round before would otherwise shift the positions checked
    // below.
    mHeard.clear();
    ControlRef control = Find(c.id);
    Listen(control);
    // The choice is laid down before the click, because the click opens the menu and the script
    // must already know the answer. A popup of 0 in the table means that the control opens no
    // menu.
    if (c.popup != 0) TBTest::Popup(c.popup);
    TBTest::ClickAt(control, c.at);
    TBTest::RunInput();
    EXPECT_EQ(GetControl32BitValue(control), c.value) << c.id;
    // Stops the test here, since the entries are indexed next.
    ASSERT_GE(mHeard.size(), 3u) << c.id;
    EXPECT_EQ(mHeard[0].kind, 'h') << c.id;
    EXPECT_EQ(mHeard[0].part, c.part) << c.id;
    EXPECT_EQ(mHeard[1].kind, 'c') << c.id;
    EXPECT_EQ(mHeard.back().kind, 'w') << c.id;
    // The whole field is compared, so any additional attribute would fail too, not just a missing
    // one.
    EXPECT_EQ(mHeard.back().attributes, static_cast<UInt32>(kHICommandFromControl)) << c.id;
    EXPECT_EQ(mHeard.back().command, c.command) << c.id;
    EXPECT_EQ(mHeard.back().control, control) << c.id;
  }
  // A pop-up chosen away from changes nothing.
  mHeard.clear();
  // Item 0 stands for a menu dismissed without a choice. The rate is still listened to from the
  // loop above, so even a stray hit would be logged.
  TBTest::Popup(0);
  TBTest::ClickAt(Find(kRate), CGPointMake(60, 14));
  TBTest::RunInput();
  EXPECT_EQ(GetControl32BitValue(Find(kRate)), 2);
  EXPECT_TRUE(mHeard.empty());
  ASSERT_FALSE(TBTest::PopupLog().empty());
  EXPECT_EQ(TBTest::PopupLog().back().items, (std::vector<std::string>{"44100 Hz", "48000 Hz", "96000 Hz"}));
  // The menu opened at the item in force: 2, left by the loop's choice.
  EXPECT_EQ(TBTest::PopupLog().back().current, 2);
}

// The pop-up has no item list of its own to keep up: its range, value and rows come from the menu,
// and edits made through the menu calls show at once. The menu can be had directly, by tag or by
// ID.
TEST_F(StandardControlTest, APopUpsMenuEditsItsItemsAndIsFoundByItsID) {
  ControlRef rate = Find(kRate);
  MenuRef menu = GetControlPopupMenuHandle(rate);
  ASSERT_NE(menu, nullptr);
  // Being used by the control is enough for the menu to be found by its ID; the test does not
  // insert it anywhere.
  EXPECT_EQ(GetMenuHandle(500), menu);
  EXPECT_EQ(GetControlPopupMenuID(rate), 500);
  MenuRef tagged = nullptr;
  SInt16 taggedID = 0;
  EXPECT_EQ(GetControlData(rate, 0, kControlPopupButtonMenuRefTag, sizeof(tagged), &tagged, nullptr), noErr);
  EXPECT_EQ(GetControlData(rate, 0, kControlPopupButtonMenuIDTag, sizeof(taggedID), &taggedID, nullptr), noErr);
  EXPECT_EQ(tagged, menu);
  EXPECT_EQ(taggedID, 500);
  AppendMenuItemTextWithCFString(menu, CFSTR("192000 Hz"), 0, 0, nullptr);
  // The nib's three items and the new one.
  EXPECT_EQ(GetControl32BitMaximum(rate), 4);
  SetControl32BitValue(rate, 4);
  EXPECT_EQ(GetControl32BitValue(rate), 4);
  // Removes items 1 to 3, so only "192000 Hz" remains. The value was 4, which no longer exists,
  // and comes down to the new maximum of 1.
  DeleteMenuItems(menu, 1, 3);
  EXPECT_EQ(GetControl32BitMaximum(rate), 1);
  EXPECT_EQ(GetControl32BitValue(rate), 1);
  // Another menu, by handle: the range follows it.
  MenuRef other = nullptr;
  CreateNewMenu(510, 0, &other);
  AppendMenu(other, tph::test::PascalString("A;B;C"));
  SetControlPopupMenuHandle(rate, other);
  ReleaseMenu(other);  // the control holds it
  EXPECT_EQ(GetControl32BitMaximum(rate), 3);
  EXPECT_EQ(GetMenuHandle(510), other);
  EXPECT_EQ(GetMenuHandle(500), nullptr);  // let go of

  // Its rows follow the items: a disabled item's row disabled, a hidden one's hidden, the others enabled
  // and shown; byte texts read as UTF-8 (a leading byte-order mark kept), else as Mac OS Roman, control
  // characters shown as the replacement character.
  AppendMenuItemTextWithCFString(other, CFSTR("D"), kMenuItemAttrDisabled, 0, nullptr);
  AppendMenuItemTextWithCFString(other, CFSTR("E"), kMenuItemAttrHidden, 0, nullptr);
  // C3 A4 is a well-formed UTF-8 pair, so this text is read as UTF-8 and shows one letter, ä.
  AppendMenuItemText(other, tph::test::PascalString("Ch\xC3\xA4nnel"));
  // A lone 8A byte is not valid UTF-8, so the whole text falls back to Mac OS Roman, where 8A is ä
  // as well. The 01 at the end is the control character that gets replaced.
  AppendMenuItemText(other, tph::test::PascalString("Ch\x8Annel\x01"));
  AppendMenuItemText(other, tph::test::PascalString("\xEF\xBB\xBFG"));
  auto* combo = qobject_cast<QComboBox*>(platform::toolbox::WidgetOf(rate));
  ASSERT_NE(combo, nullptr);
  // A, B and C, then D and E, then the three byte texts.
  ASSERT_EQ(combo->count(), 8);
  auto* rows = qobject_cast<QStandardItemModel*>(combo->model());
  auto* list = qobject_cast<QListView*>(combo->view());
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(list, nullptr);
  for (int row = 0; row < 8; ++row) {
    // Rows count from 0 and items from 1, so D, item 4, is row 3. The hidden E still takes up row
    // 4; were it left out, the later rows would no longer match their item numbers.
    EXPECT_EQ(rows->item(row)->isEnabled(), row != 3) << row;
    EXPECT_EQ(list->isRowHidden(row), row == 4) << row;
  }
  EXPECT_EQ(combo->itemText(5), QString::fromUtf8("Ch\u00E4nnel"));
  EXPECT_EQ(combo->itemText(6), QString::fromUtf8("Ch\u00E4nnel\uFFFD"));
  EXPECT_EQ(combo->itemText(7), QString(QChar(0xFEFF)) + QLatin1Char('G'));
}

// Items inserted together go into the pop-up's rows in runs: every row still shows its item (text, separator,
// enabled, hidden) in the menu's order, and the value keeps its item number.
TEST_F(StandardControlTest, APopUpsRowsFollowItemsInsertedTogether) {
  ControlRef rate = Find(kRate);
  MenuRef menu = GetControlPopupMenuHandle(rate);
  ASSERT_NE(menu, nullptr);
  auto* combo = qobject_cast<QComboBox*>(platform::toolbox::WidgetOf(rate));
  ASSERT_NE(combo, nullptr);
  SetControl32BitValue(rate, 2);
  // Runs of plain items around a separator, a disabled item inside a run, after the first item.
  InsertMenuItem(menu, tph::test::PascalString("X;(Y;-;Z;W"), 1);
  const CFStringRef hidden[] = {CFSTR("H1"), CFSTR("H2")};
  ASSERT_EQ(AppendMenuItemTextsWithCFStrings(menu, hidden, 2, kMenuItemAttrHidden, 0), noErr);
  const CFStringRef plain[] = {CFSTR("P1"), CFSTR("P2"), CFSTR("P3")};
  ASSERT_EQ(AppendMenuItemTextsWithCFStrings(menu, plain, 3, 0, 0), noErr);
  // The count is 13: the nib's 3, the 5 inserted after the first, 2 hidden and 3 plain.
  const int items = CountMenuItems(menu);
  ASSERT_EQ(combo->count(), items);
  EXPECT_EQ(GetControl32BitMaximum(rate), items);
  auto* rows = qobject_cast<QStandardItemModel*>(combo->model());
  auto* list = qobject_cast<QListView*>(combo->view());
  ASSERT_NE(rows, nullptr);
  ASSERT_NE(list, nullptr);
  // Compares each row with what the menu itself says about the item, so the loop holds for any mix
  // of items. The fixed checks after it pin down a few known places.
  for (int row = 0; row < items; ++row) {
    const auto item = static_cast<MenuItemIndex>(row + 1);
    Str255 text;
    GetMenuItemText(menu, item, text);
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(menu, item, &attributes);
    const bool separator = (attributes & kMenuItemAttrSeparator) != 0;
    // A separator row has no text to compare; it is recognised by its role below.
    if (!separator) {
      // A Str255 keeps its length in byte 0 and its characters from byte 1, with no terminating
      // zero to rely on.
      EXPECT_EQ(combo->itemText(row).toStdString(), std::string(reinterpret_cast<const char*>(text + 1), text[0])) << row;
    }
    // Qt's combo box marks a separator row by this text in the accessible description role, and
    // its list goes by it when drawing the row.
    EXPECT_EQ(combo->itemData(row, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator"), separator)
        << row;
    EXPECT_EQ(rows->item(row)->isEnabled(), IsMenuItemEnabled(menu, item) != 0) << row;
    EXPECT_EQ(list->isRowHidden(row), (attributes & kMenuItemAttrHidden) != 0) << row;
  }
  EXPECT_EQ(combo->itemText(1).toStdString(), "X");
  // Row 2 is Y, whose leading parenthesis in the inserted text means disabled and is not part of
  // the title.
  EXPECT_FALSE(rows->item(2)->isEnabled());
  // With 13 items this is row 9, or item 10: H2, the last hidden one, just before P1 to P3.
  EXPECT_TRUE(list->isRowHidden(items - 4));
  // The value is an item number: it stays 2, and the pop-up shows the item now second.
  EXPECT_EQ(GetControl32BitValue(rate), 2);
  // Value 2 is row 1. The item that was second has moved down to item 7, and the pop-up does not
  // follow it.
  EXPECT_EQ(combo->currentIndex(), 1);
  EXPECT_EQ(combo->currentText().toStdString(), "X");
}

// Unlike the pop-up button, a bevel button's menu sends the command first and the hit last. The
// command's source is the menu and its item, not the control.
TEST_F(StandardControlTest, ABevelChoiceSetsTheMenuValueAndSendsItsCommandToTheControlFirst) {
  ControlRef fade = Find(kFade);
  Listen(fade);
  MenuRef menu = nullptr;
  ASSERT_EQ(GetBevelButtonMenuHandle(fade, &menu), noErr);
  ASSERT_EQ(CountMenuItems(menu), 3);
  EXPECT_EQ(GetMenuHandle(501), menu);
  // Only item 3 gets a command of its own. Choosing item 2 therefore falls back on the button's
  // 'fade', while item 3 sends 'slow'.
  SetMenuItemCommandID(menu, 3, 'slow');
  struct Case {
    MenuItemIndex item;
    UInt32 command;  // the item's, else the control's
  };
  for (const Case& c : {Case{2, 'fade'}, Case{3, 'slow'}}) {
    mHeard.clear();
    TBTest::Popup(c.item);
    TBTest::ClickAt(fade, CGPointMake(30, 12));
    TBTest::RunInput();
    MenuItemIndex value = 0;
    GetBevelButtonMenuValue(fade, &value);
    EXPECT_EQ(value, c.item);
    SInt16 tagged = 0;
    // The tag gives the same value as a 16-bit number, so the buffer must be an SInt16 and not the
    // MenuItemIndex above.
    GetControlData(fade, 0, kControlBevelButtonMenuValueTag, sizeof(tagged), &tagged, nullptr);
    EXPECT_EQ(tagged, c.item);
    ASSERT_GE(mHeard.size(), 3u);
    EXPECT_EQ(mHeard[0].kind, 'c');  // the control's target first
    EXPECT_EQ(mHeard[1].kind, 'w');
    // Both entries are one command seen at two targets, so everything but their kind must agree.
    for (int i : {0, 1}) {
      EXPECT_EQ(mHeard[i].attributes, static_cast<UInt32>(kHICommandFromMenu));
      EXPECT_EQ(mHeard[i].command, c.command);
      EXPECT_EQ(mHeard[i].menu, menu);
      EXPECT_EQ(mHeard[i].item, c.item);
    }
    EXPECT_EQ(mHeard[2].kind, 'h');
    EXPECT_EQ(mHeard[2].part, kControlMenuPart);
  }
  // The menu has three items. A number past the end is refused here, not clamped as a control's
  // value is.
  EXPECT_EQ(SetBevelButtonMenuValue(fade, 4), paramErr);
}

// The key filter's log and answer.
struct FilterLog {
  // Every key offered to the filter is logged, the blocked ones included.
  std::vector<SInt16> characters;
  int validations = 0;
  // Makes the filter dispose its own field in the middle of a key, to check that the layer does
  // not go on using it afterwards.
  bool dispose = false;
};
// The filter and the validation procedure get no user data, so they share this one record. It
// lasts from test to test and has to be reset before use.
FilterLog& Filtered() {
  static FilterLog sLog;
  return sLog;
}
ControlKeyFilterResult DigitsOnly(ControlRef inControl, SInt16*, SInt16* ioCharCode, EventModifiers*) {
  Filtered().characters.push_back(*ioCharCode);
  if (Filtered().dispose) {
    DisposeControl(inControl);
    return kControlKeyFilterPassKey;
  }
  // Codes below 0x20 pass along with the digits, so that Tab, Return and Backspace still work; 'a'
  // fails both conditions and is blocked.
  return (*ioCharCode >= '0' && *ioCharCode <= '9') || *ioCharCode < 0x20 ? kControlKeyFilterPassKey
                                                                          : kControlKeyFilterBlockKey;
}
void CountValidation(ControlRef) { ++Filtered().validations; }

TEST_F(StandardControlTest, TheKeyFilterSeesEveryKeyFirstAndValidationFollowsOnlyTheUsersChanges) {
  Filtered() = FilterLog{};
  ControlRef gain = Find(kGain);
  ControlKeyFilterUPP filter = NewControlKeyFilterUPP(&DigitsOnly);
  ControlEditTextValidationUPP validation = NewControlEditTextValidationUPP(&CountValidation);
  ASSERT_EQ(SetControlData(gain, 0, kControlEditTextKeyFilterTag, sizeof(filter), &filter), noErr);
  ASSERT_EQ(SetControlData(gain, 0, kControlEditTextValidationProcTag, sizeof(validation), &validation), noErr);
  // The size must be that of a procedure pointer. The refused call leaves the filter set above in
  // place, as the typing below shows.
  EXPECT_EQ(SetControlData(gain, 0, kControlEditTextKeyFilterTag, 1, &filter), errDataSizeMismatch);
  // Typed keys go to the window's focus, so the field needs it before the script types.
  ASSERT_EQ(SetKeyboardFocus(mWindow, gain, kControlEditTextPart), noErr);
  SetText(gain, "");  // by code: no validation
  EXPECT_EQ(Filtered().validations, 0);
  TBTest::Type("1a2");
  TBTest::RunInput();
  EXPECT_EQ(Text(gain), "12");
  EXPECT_EQ(Filtered().characters, (std::vector<SInt16>{'1', 'a', '2'}));
  // One validation each for '1' and '2'.
  EXPECT_EQ(Filtered().validations, 2);  // the blocked key changed nothing
  // The selection, then the edit commands of the focused field: cut and paste are the user's changes.
  ControlEditTextSelectionRec selection{0, 1};
  ASSERT_EQ(SetControlData(gain, 0, kControlEditTextSelectionTag, sizeof(selection), &selection), noErr);
  ControlEditTextSelectionRec read{};
  GetControlData(gain, 0, kControlEditTextSelectionTag, sizeof(read), &read, nullptr);
  EXPECT_EQ(read.selStart, 0);
  EXPECT_EQ(read.selEnd, 1);
  // With "12" and the first character selected, Cut leaves "2" and puts "1" on the clipboard. The
  // two pastes then give "12" and "112", with the insertion point after each pasted character.
  // Each command is one change, which takes the validations from 2 to 5.
  for (UInt32 command : {UInt32{kHICommandCut}, UInt32{kHICommandPaste}, UInt32{kHICommandPaste}}) {
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
    HICommandExtended hi{};
    hi.commandID = command;
    SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(hi), &hi);
    // Sent straight to the field's target. Here noErr also says that the field handled the command
    // itself.
    EXPECT_EQ(SendEventToEventTarget(event, GetControlEventTarget(gain)), noErr);
    ReleaseEvent(event);
  }
  EXPECT_EQ(Text(gain), "112");
  EXPECT_EQ(Filtered().validations, 5);
  // A filter that disposes its field: the key goes nowhere, nothing breaks.
  Filtered().dispose = true;
  TBTest::Type("3");
  TBTest::RunInput();
  // The filter did see the key; since the field was gone afterwards, neither the text nor the
  // validation count could follow. The gain reference is dead from here on and must not be used.
  EXPECT_EQ(Filtered().characters.back(), '3');
  EXPECT_EQ(Filtered().validations, 5);
}

// The action runs during the drag and the command only at its end. Three moves therefore make
// three action calls, but the window hears 'levl' once.
TEST_F(StandardControlTest, ASliderDragCallsTheActionWithTheIndicatorOnEveryMove) {
  ControlRef level = Find(kLevel);
  Listen(level);
  SetControlAction(level, NewControlActionUPP(&RecordAction));
  // The middle of the handle as the style draws it at the current value. It is taken once, since
  // the moves are measured from where the press landed.
  const HIPoint handle = PointOf(level, QStyle::SC_SliderHandle);
  TBTest::Press(level, handle);
  for (int dx : {10, 20, 30}) TBTest::MoveTo(CGPointMake(handle.x + dx, handle.y), 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  ASSERT_EQ(ActionCalls().size(), 3u);
  SInt32 before = 40;
  for (const ActionCall& call : ActionCalls()) {
    EXPECT_EQ(call.part, kControlIndicatorPart);
    // Each call has to find the value already moved on: above 40 at the first and above the
    // previous one after that.
    EXPECT_GT(call.value, before);
    before = call.value;
  }
  // One hit and one command, at the release.
  ASSERT_EQ(WindowCommands(), (std::vector<UInt32>{'levl'}));
  // The first entry is the hit, so it came ahead of the command at either target.
  EXPECT_EQ(mHeard[0].kind, 'h');
  EXPECT_EQ(mHeard[0].part, kControlIndicatorPart);
}

// For arrows and page areas the control only reports the part, and moving the value is up to the
// action. RecordAction does not move it, so it must stay at 30 throughout. The thumb is the
// exception: it sets the value itself and then calls the action.
TEST_F(StandardControlTest, ScrollBarArrowsAndPagesCallTheActionAndLeaveTheValueToIt) {
  ControlRef scroller = Find(kScroller);
  SetControlAction(scroller, NewControlActionUPP(&RecordAction));
  EXPECT_EQ(GetControlViewSize(scroller), 20);
  struct Case {
    QStyle::SubControl area;
    ControlPartCode part;
  };
  for (const Case& c : {Case{QStyle::SC_ScrollBarSubLine, kControlUpButtonPart},
                        Case{QStyle::SC_ScrollBarAddLine, kControlDownButtonPart},
                        Case{QStyle::SC_ScrollBarSubPage, kControlPageUpPart},
                        Case{QStyle::SC_ScrollBarAddPage, kControlPageDownPart}}) {
    ActionCalls().clear();
    // The point is worked out from the scroll bar's present state, so each click meets the area as
    // it is laid out then.
    TBTest::ClickAt(scroller, PointOf(scroller, c.area));
    TBTest::RunInput();
    ASSERT_EQ(ActionCalls().size(), 1u) << c.part;
    EXPECT_EQ(ActionCalls()[0].part, c.part);
    EXPECT_EQ(GetControl32BitValue(scroller), 30) << c.part;
  }
  // The thumb moves the value and calls the action with the indicator.
  ActionCalls().clear();
  const HIPoint thumb = PointOf(scroller, QStyle::SC_ScrollBarSlider);
  TBTest::Press(scroller, thumb);
  // Moves sideways only, as the scroll bar lies flat.
  TBTest::MoveTo(CGPointMake(thumb.x + 40, thumb.y), 0.05);
  TBTest::Release(0.05);
  TBTest::RunInput();
  ASSERT_FALSE(ActionCalls().empty());
  EXPECT_EQ(ActionCalls().back().part, kControlIndicatorPart);
  EXPECT_GT(GetControl32BitValue(scroller), 30);
  // The view size is the page.
  SetControlViewSize(scroller, 50);
  EXPECT_EQ(GetControlViewSize(scroller), 50);
  // Qt's page step is what sizes the thumb and the page jump, so the view size has to arrive there
  // as well.
  EXPECT_EQ(qobject_cast<QScrollBar*>(platform::toolbox::WidgetOf(scroller))->pageStep(), 50);
}

// The whole timing runs on the test's clock, which the script moves forward, so the steps can be
// counted exactly.
TEST_F(StandardControlTest, LittleArrowsHeldStepAtOnceAfterAThirdOfASecondThenEveryTenth) {
  ControlRef arrows = Find(kGainArrows);
  SInt32 increment = 0;
  GetControlData(arrows, 0, kControlLittleArrowsIncrementValueTag, sizeof(increment), &increment, nullptr);
  EXPECT_EQ(increment, 2);
  // Leaves room for the steps, so that clamping at the nib's maximum cannot hide one too many.
  SetControl32BitMaximum(arrows, 1000);
  // Without a procedure: the increment, at the press, 0.3 s, then each 0.1 s up to 1 s.
  const double start = TBTest::Now();
  TBTest::Press(arrows, CGPointMake(8, 6));
  // The hold ends midway between two steps, at 1.0 and 1.1 s, so rounding cannot add or lose one.
  TBTest::Hold(1.05);
  TBTest::Release();
  TBTest::RunInput();
  // The steps come at 0, 0.3, 0.4 and so on up to 1.0 s: one at the press and eight more, each
  // adding the increment of 2, which makes 18.
  EXPECT_EQ(GetControl32BitValue(arrows), 2 * 9);
  EXPECT_NEAR(TBTest::Now() - start, 1.05, 1e-6);
  // With one: the part each time, the value left to it.
  SetControlAction(arrows, NewControlActionUPP(&RecordAction));
  // The lower half is the down arrow; the press at height 6 above hit the up arrow.
  TBTest::Press(arrows, CGPointMake(8, 22));
  TBTest::Hold(0.45);
  TBTest::Release();
  TBTest::RunInput();
  ASSERT_EQ(ActionCalls().size(), 3u);  // at 0, 0.3 and 0.4 s
  for (const ActionCall& call : ActionCalls()) {
    EXPECT_EQ(call.part, kControlDownButtonPart);
    // The value is still the 18 of the first hold, since with a procedure installed the arrows no
    // longer change it themselves.
    EXPECT_EQ(call.value, 18);
  }
  EXPECT_EQ(TBTest::InstalledTimers(), 0u);  // the repeat ends with the release
}

TEST_F(StandardControlTest, ReturnEscapeAndTabWorkTheDialogFromTheFirstFieldSelected) {
  ControlRef focus = nullptr;
  // Nothing in the test has set the focus, so this is what the window gave itself when it was
  // created and shown.
  GetKeyboardFocus(mWindow, &focus);
  EXPECT_EQ(focus, Find(kName));
  ControlEditTextSelectionRec selection{};
  GetControlData(focus, 0, kControlEditTextSelectionTag, sizeof(selection), &selection, nullptr);
  EXPECT_EQ(selection.selStart, 0);
  EXPECT_EQ(selection.selEnd, 6);  // "Take 1"
  // Tab follows the nib's tab stops, back-tab goes back.
  const SInt32 order[] = {kGain, kRate, kLevel, kDither};
  // Starts from the name field. The little arrows between gain and rate are passed over, so the
  // order is not simply that of the IDs.
  for (SInt32 id : order) {
    TBTest::PressKey(TBTest::Key::kTab);
    TBTest::RunInput();
    GetKeyboardFocus(mWindow, &focus);
    EXPECT_EQ(focus, Find(id)) << id;
  }
  ASSERT_EQ(ReverseKeyboardFocus(mWindow), noErr);
  GetKeyboardFocus(mWindow, &focus);
  EXPECT_EQ(focus, Find(kLevel));
  struct Case {
    TBTest::Key key;
    UInt32 command;
  };
  // Return and Enter press the default button and Escape the cancel button, although the focus is
  // on the slider. Command codes have four characters, so 'ok  ' ends in two spaces.
  for (const Case& c : {Case{TBTest::Key::kReturn, 'ok  '}, Case{TBTest::Key::kEnter, 'ok  '},
                        Case{TBTest::Key::kEscape, 'not!'}}) {
    mHeard.clear();
    TBTest::PressKey(c.key);
    TBTest::RunInput();
    EXPECT_EQ(WindowCommands(), (std::vector<UInt32>{c.command}));
  }
  // A disabled default button takes no Return.
  DisableControl(Find(kOK));
  mHeard.clear();
  TBTest::PressKey(TBTest::Key::kReturn);
  TBTest::RunInput();
  EXPECT_TRUE(WindowCommands().empty());
}

// A click on such a control must not take the keyboard from the field or the document. Only text
// fields take the focus both ways, which is StrongFocus; the others take it from Tab alone, and
// the scroll bar never takes it.
TEST_F(StandardControlTest, ButtonsPopUpsSlidersAndTabsTakeTheFocusFromTabOnly) {
  struct Case {
    SInt32 id;
    Qt::FocusPolicy policy;
  };
  const Case cases[] = {
      {kName, Qt::StrongFocus}, {kGain, Qt::StrongFocus}, {kRate, Qt::TabFocus},   {kLevel, Qt::TabFocus},
      {kDither, Qt::TabFocus},  {kTabs, Qt::TabFocus},    {kFade, Qt::TabFocus},   {kScroller, Qt::NoFocus},
      {kCancel, Qt::TabFocus},  {kOK, Qt::TabFocus},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::toolbox::WidgetOf(Find(c.id))->focusPolicy(), c.policy) << c.id;
  for (QObject* radio : platform::toolbox::WidgetOf(Find(kChannels))->children()) {
    // A radio group's children can include plain objects such as a layout, so the type is checked
    // before the cast to a widget.
    if (radio->isWidgetType()) {
      EXPECT_EQ(static_cast<QWidget*>(radio)->focusPolicy(), Qt::TabFocus);
    }
  }
  // So are those made in code.
  const Rect bounds{300, 12, 322, 212};
  ControlRef slider = nullptr;
  ControlRef button = nullptr;
  ASSERT_EQ(CreateSliderControl(mWindow, &bounds, 0, 0, 10, 0, 0, false, nullptr, &slider), noErr);
  ASSERT_EQ(CreatePushButtonControl(mWindow, &bounds, CFSTR("Help"), &button), noErr);
  EXPECT_EQ(platform::toolbox::WidgetOf(slider)->focusPolicy(), Qt::TabFocus);
  EXPECT_EQ(platform::toolbox::WidgetOf(button)->focusPolicy(), Qt::TabFocus);
}

TEST_F(StandardControlTest, ControlsMadeInCodeTakeTheirBoundsValuesAndAction) {
  const Rect wide{300, 12, 322, 212};
  ControlRef slider = nullptr;
  // The bounds are 200 wide and 22 high. Which way a slider lies is taken from the longer side; no
  // argument asks for it.
  ASSERT_EQ(CreateSliderControl(mWindow, &wide, 5, 0, 10, kControlSliderDoesNotPoint, 0, true,
                                NewControlActionUPP(&RecordAction), &slider),
            noErr);
  EXPECT_EQ(GetControl32BitValue(slider), 5);
  EXPECT_EQ(GetControl32BitMaximum(slider), 10);
  EXPECT_EQ(GetControlAction(slider), &RecordAction);
  EXPECT_EQ(qobject_cast<QSlider*>(platform::toolbox::WidgetOf(slider))->orientation(), Qt::Horizontal);
  HIRect frame{};
  HIViewGetFrame(slider, &frame);
  EXPECT_EQ(frame.size.width, 200);
  // The same measures turned round, 22 wide and 200 high, give an upright slider.
  const Rect tall{12, 400, 212, 422};
  ControlRef upright = nullptr;
  ASSERT_EQ(CreateSliderControl(mWindow, &tall, 0, 0, 10, 0, 5, false, nullptr, &upright), noErr);
  EXPECT_EQ(qobject_cast<QSlider*>(platform::toolbox::WidgetOf(upright))->orientation(), Qt::Vertical);
  // Bottom and right lie before top and left, which is an invalid rectangle.
  const Rect backwards{10, 10, 0, 0};
  EXPECT_EQ(CreateSliderControl(mWindow, &backwards, 0, 0, 1, 0, 0, false, nullptr, &upright), paramErr);
  // It held the upright slider until now: a failed creation clears the result, so the caller
  // cannot go on with an old control by mistake.
  EXPECT_EQ(upright, nullptr);
  ControlRef button = nullptr;
  const Rect buttonBounds{390, 12, 418, 96};
  ASSERT_EQ(CreatePushButtonControl(mWindow, &buttonBounds, CFSTR("Help"), &button), noErr);
  EXPECT_EQ(TBTest::ControlText(button), "Help");
  // The reference is a plain value to the control; the log's address serves only as something
  // recognisable to read back.
  SetControlReference(button, &mHeard);
  EXPECT_EQ(GetControlReference(button), &mHeard);
  // 'size' sets a standard control's font to the platform's sizes.
  struct Size {
    ControlSize size;
    int pixels;
  };
  for (const Size& s : {Size{kControlSizeSmall, 11}, Size{kControlSizeMini, 9}, Size{kControlSizeNormal, 13}}) {
    ASSERT_EQ(SetControlData(button, 0, kControlSizeTag, sizeof(s.size), &s.size), noErr);
    EXPECT_EQ(platform::toolbox::WidgetOf(button)->font().pixelSize(), s.pixels) << s.size;
  }
  // An unknown tag is refused by its name alone; no data is passed that could be at fault.
  EXPECT_EQ(SetControlData(button, 0, 'zzzz', 0, nullptr), errDataNotSupported);
}

TEST_F(StandardControlTest, AFontStyleSetsTheTextsFontColourAndJustificationAndFlagsZeroRestoreThem) {
  ControlRef status = Find(kStatus);
  auto* label = qobject_cast<QLabel*>(platform::toolbox::WidgetOf(status));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font().pixelSize(), 11);  // the nib's text traits 129
  // Kept to check at the end that flags of 0 bring back the nib's own alignment and not a general
  // default.
  const Qt::Alignment nib = label->alignment();
  ControlFontStyleRec style{};
  // Only fields whose flag is set count. The others are zero in the record and must not be taken
  // for a font or a colour.
  style.flags = kControlUseSizeMask | kControlUseFaceMask | kControlUseForeColorMask | kControlUseJustMask;
  style.size = 10;
  style.style = bold;
  style.just = teFlushRight;
  style.foreColor = RGBColor{0xFFFF, 0, 0};
  ASSERT_EQ(SetControlData(status, 0, kControlFontStyleTag, sizeof(style), &style), noErr);
  EXPECT_EQ(label->font().pixelSize(), 10);
  EXPECT_TRUE(label->font().bold());
  // Qt keeps the vertical alignment in the same value, so it is masked out before comparing.
  EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // The record has 16 bits for each colour channel and Qt's red() style values 8, so 0xFFFF
  // arrives as 255.
  EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(255, 0, 0));
  ControlFontStyleRec read{};
  GetControlData(status, 0, kControlFontStyleTag, sizeof(read), &read, nullptr);
  EXPECT_EQ(read.size, 10);
  // A theme font by ID, then the control's own again.
  style.flags = kControlUseFontMask | kControlUseThemeFontIDMask;
  // The theme font brings its own size and weight: 11 pixels and bold, replacing the 10 set
  // before.
  style.font = kThemeSmallEmphasizedSystemFont;
  ASSERT_EQ(SetControlFontStyle(status, &style), noErr);
  EXPECT_EQ(label->font().pixelSize(), 11);
  EXPECT_TRUE(label->font().bold());
  style.flags = 0;
  ASSERT_EQ(SetControlFontStyle(status, &style), noErr);
  EXPECT_FALSE(label->font().bold());
  EXPECT_EQ(label->alignment(), nib);
  EXPECT_EQ(SetControlFontStyle(status, nullptr), paramErr);
}

// A document window with a bevel pop-up, a push button, a slider and a view of the program's, and no field.
class DocumentKeysTest : public ::testing::Test {
protected:
  // Listens for raw key presses beside commands, so that the tests can tell a Space left to the
  // document from one that a control used.
  void SetUp() override {
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
    IBNibRef nib = nullptr;
    ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
    ASSERT_EQ(CreateWindowFromNib(nib, CFSTR("Transport Window"), &mWindow), noErr);
    DisposeNibReference(nib);
    static const EventTypeSpec kEvents[] = {{kEventClassKeyboard, kEventRawKeyDown},
                                            {kEventClassCommand, kEventCommandProcess}};
    InstallWindowEventHandler(mWindow, NewEventHandlerUPP(&Hear), 2, kEvents, &mHeard, nullptr);
    ShowWindow(mWindow);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  // Keys and commands go into one list. A key is a single byte, such as 32 for Space, and the
  // commands used here are four-character codes, so the two cannot be confused.
  static OSStatus Hear(EventHandlerCallRef, EventRef inEvent, void* inHeard) {
    auto* heard = static_cast<std::vector<UInt32>*>(inHeard);
    if (GetEventClass(inEvent) == kEventClassCommand) {
      HICommandExtended command{};
      GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr, &command);
      heard->push_back(command.commandID);
    } else {
      char character = 0;
      GetEventParameter(inEvent, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
      // Goes through UInt8 because a plain char may be signed: 0x8A would otherwise be widened to
      // 0xFFFFFF8A.
      heard->push_back(static_cast<UInt8>(character));
    }
    // Leaves every key and command unhandled, so that recording does not change what happens to it
    // next.
    return eventNotHandledErr;
  }

  ControlRef Find(SInt32 inID) {
    ControlRef control = nullptr;
    const ControlID id{'trnW', inID};
    EXPECT_EQ(GetControlByID(mWindow, &id, &control), noErr) << inID;
    return control;
  }

  // Space as the window system gives it: to Qt's focus widget of the window, else to the window; what the
  // widget leaves goes on to the window.
  void DesktopSpace() {
    QWidget* structure = platform::toolbox::TBWindowStructure(mWindow);
    QWidget* target = structure->focusWidget() != nullptr ? structure->focusWidget() : structure;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // sendEvent delivers at once and does not take ownership, so the event can live on the stack.
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Needed as well as the press, since a Qt button held down by Space clicks only when the key
    // comes up.
    QApplication::sendEvent(target, &release);
    TBTest::RunInput();
  }

  WindowRef mWindow = nullptr;
  std::vector<UInt32> mHeard;
};

// A click on a control must leave the keyboard with the document, while Tab deliberately hands it
// over. The same Space is sent in three situations and has three results: it reaches the window,
// opens the pop-up's menu, or presses the button.
TEST_F(DocumentKeysTest, SpaceReachesTheDocumentAfterClicksOnItsControlsAndPressesTheOneTabbedTo) {
  ControlRef focus = nullptr;
  GetKeyboardFocus(mWindow, &focus);
  EXPECT_EQ(focus, nullptr);  // no field: the keys are the window's
  // The log may already hold earlier pop-ups, so only the growth from here is compared.
  const size_t popups = TBTest::PopupLog().size();
  TBTest::Popup(0);
  TBTest::Click(Find(1));  // the pop-up's menu, dismissed
  TBTest::Click(Find(2));
  TBTest::Click(Find(3));
  TBTest::RunInput();
  // Only the first of the three clicks opens a menu.
  EXPECT_EQ(TBTest::PopupLog().size(), popups + 1);
  mHeard.clear();
  DesktopSpace();
  EXPECT_EQ(mHeard, (std::vector<UInt32>{' '}));
  // The Space did not reopen the menu either, although that control was clicked before.
  EXPECT_EQ(TBTest::PopupLog().size(), popups + 1);
  // Tab reaches the controls: Space opens the pop-up's menu, then presses the button.
  TBTest::PressKey(TBTest::Key::kTab);
  TBTest::RunInput();
  GetKeyboardFocus(mWindow, &focus);
  EXPECT_EQ(focus, Find(1));
  TBTest::Popup(0);
  mHeard.clear();
  DesktopSpace();
  EXPECT_EQ(TBTest::PopupLog().size(), popups + 2);
  // The pop-up used the key, so the document must not get it too, and the dismissed menu sends no
  // command.
  EXPECT_TRUE(mHeard.empty());
  TBTest::PressKey(TBTest::Key::kTab);
  TBTest::RunInput();
  mHeard.clear();
  DesktopSpace();
  // The button's command is all that arrives; the Space itself would show up as a further entry.
  EXPECT_EQ(mHeard, (std::vector<UInt32>{'loop'}));
}

// A separator is a full item in the menu. Dropping it, or leaving it out of Qt's menu, would shift
// the number of every item after it.
TEST_F(DocumentKeysTest, ANibsBevelMenuShowsItsDashItemsAsSeparatorsAndKeepsTheirPlaces) {
  MenuRef menu = nullptr;
  ASSERT_EQ(GetBevelButtonMenuHandle(Find(1), &menu), noErr);
  ASSERT_EQ(CountMenuItems(menu), 5);
  const QList<QAction*> actions = platform::toolbox::QMenuOf(menu)->actions();
  ASSERT_EQ(actions.size(), 5);
  for (int i = 0; i < 5; ++i) {
    // Indexes 1 and 3 are items 2 and 4 in the menu's own numbering, hence the i + 1 below.
    const bool separator = i == 1 || i == 3;
    EXPECT_EQ(actions[i]->isSeparator(), separator) << i;
    EXPECT_EQ(IsMenuItemEnabled(menu, static_cast<MenuItemIndex>(i + 1)), !separator) << i;
  }
  // Index 2 is item 3, between the two separators, so its title shows that both lists still count
  // alike.
  EXPECT_EQ(actions[2]->text(), QStringLiteral("Full Height"));
}

}  // namespace
