// The Menu Manager: the item syntax and the literal forms, marks, enabling, commands and their lookups,
// texts as Str255, submenus, the menu list and the root menu, icons, menus from nibs and pop-up menus
// answered from the script.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "Support/CaseName.h"
#include "Support/PascalString.h"
#include "System/MacErrors.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Qt/Menus/TBMenuRecord.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PascalString;

// Checks the Menu Manager calls on a fresh menu with ID 128 that SetUp makes for each test. The
// tests fill it through the append and insert calls, read it back through the getters, and in
// several cases compare it with the QMenu that QMenuOf gives for it. TearDown releases the
// fixture's own reference, while the tests release the further menus they make. The null check
// there covers a SetUp whose create call failed, because GoogleTest still runs TearDown then.
class MenuTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(CreateNewMenu(128, 0, &mMenu), noErr); }
  void TearDown() override {
    if (mMenu != nullptr) ReleaseMenu(mMenu);
  }

  // A Str255 keeps its length in byte 0 and has no terminator, so the string is built from the
  // byte count: "Open" arrives as 4 followed by four characters. An item with no text gives an
  // empty string.
  std::string Text(MenuRef inMenu, MenuItemIndex inItem) {
    Str255 text;
    GetMenuItemText(inMenu, inItem, text);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }
  std::string Text(MenuItemIndex inItem) { return Text(mMenu, inItem); }

  MenuRef mMenu = nullptr;
};

// One row of the syntax table: the text for AppendMenu and the items it must give, in menu order.
// The number of entries in items is itself an expectation, so an empty list means that nothing may
// be appended. The text is a std::string because one row holds a zero byte, where a C string would
// end.
struct SyntaxCase {
  const char* name;
  std::string text;  // given to AppendMenu
  struct Item {
    const char* text;
    bool enabled;
    bool separator;
    CharParameter mark;
    UInt16 key;
  };
  std::vector<Item> items;
};

// GoogleTest calls this when it describes a parameter, so a failing row is reported by its name
// instead of a dump of the struct's bytes.
void PrintTo(const SyntaxCase& inRow, std::ostream* os) { *os << inRow.name; }

// WithParamInterface adds the parameter to the existing fixture, so each row starts with its own
// empty menu and can use Text().
class MenuSyntaxTest : public MenuTest, public ::testing::WithParamInterface<SyntaxCase> {};

TEST_P(MenuSyntaxTest, AppendMenuReadsTheItemSyntax) {
  const SyntaxCase& c = GetParam();
  AppendMenu(mMenu, PascalString(c.text));
  // This has to stop the test on a mismatch, since the loop below pairs menu items and expected
  // items by position. For the row with no items it is the whole check.
  ASSERT_EQ(CountMenuItems(mMenu), c.items.size());
  for (size_t i = 0; i < c.items.size(); ++i) {
    // Menu items count from 1 and the expected items from 0; item 0 would address the whole menu.
    const auto item = static_cast<MenuItemIndex>(i + 1);
    SCOPED_TRACE("item " + std::to_string(item));
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(mMenu, item, &attributes);
    // No row expects -1, so a getter that left the mark unwritten would show up here instead of
    // passing as "no mark".
    CharParameter mark = -1;
    GetItemMark(mMenu, item, &mark);
    UInt16 key = 0;
    GetMenuItemCommandKey(mMenu, item, false, &key);
    EXPECT_EQ(Text(item), c.items[i].text);
    EXPECT_EQ(IsMenuItemEnabled(mMenu, item) != 0, c.items[i].enabled);
    EXPECT_EQ((attributes & kMenuItemAttrSeparator) != 0, c.items[i].separator);
    EXPECT_EQ(mark, c.items[i].mark);
    EXPECT_EQ(key, c.items[i].key);
  }
}

// The rows show which characters are taken out of the text. In "Bold<B^1 text" both '<' and '^' go
// together with the one character after them, which leaves "Bold" and " text". "Save/s" loses the
// slash and the letter, and the key comes back as a capital 'S'. "Mono!\0" is built with the
// length 6, so the zero byte after the '!' reaches AppendMenu. CaseName makes the row names fit
// for test names, which may not hold spaces.
INSTANTIATE_TEST_SUITE_P(
    Texts, MenuSyntaxTest,
    ::testing::Values(
        SyntaxCase{"semicolons separate items", "Open;Close", {{"Open", true, false, 0, 0}, {"Close", true, false, 0, 0}}},
        SyntaxCase{"returns separate items", "One\rTwo", {{"One", true, false, 0, 0}, {"Two", true, false, 0, 0}}},
        SyntaxCase{"a hyphen is a separator", "A;-;B",
                   {{"A", true, false, 0, 0}, {"", false, true, 0, 0}, {"B", true, false, 0, 0}}},
        SyntaxCase{"a disabled hyphen is a separator", "(-", {{"", false, true, 0, 0}}},
        SyntaxCase{"a parenthesis disables", "(Revert", {{"Revert", false, false, 0, 0}}},
        SyntaxCase{"a parenthesis inside disables too", "Re(vert", {{"Revert", false, false, 0, 0}}},
        SyntaxCase{"an exclamation mark gives the mark", "Mono!\x12", {{"Mono", true, false, kCheckCharCode, 0}}},
        SyntaxCase{"an exclamation mark and zero clear it", std::string("Mono!\0", 6), {{"Mono", true, false, 0, 0}}},
        SyntaxCase{"a slash gives the command key", "Save/s", {{"Save", true, false, 0, 'S'}}},
        SyntaxCase{"icons and styles are left out", "Bold<B^1 text", {{"Bold text", true, false, 0, 0}}},
        SyntaxCase{"a hyphen later in the text is text", "Fade-In", {{"Fade-In", true, false, 0, 0}}},
        SyntaxCase{"an empty text adds nothing", "", {}}),
    [](const ::testing::TestParamInfo<SyntaxCase>& inInfo) { return tph::test::CaseName(inInfo.param.name); });

// Each text here would be split, disabled or marked if it went through the AppendMenu syntax. The
// count of 3 shows that no semicolon split an item, and the enabled third item shows that its
// parenthesis was kept as text.
TEST_F(MenuTest, TheLiteralFormsKeepEveryCharacter) {
  MenuItemIndex item = 0;
  ASSERT_EQ(AppendMenuItemTextWithCFString(mMenu, CFSTR("A;B(-"), 0, 'abcd', &item), noErr);
  EXPECT_EQ(item, 1);
  ASSERT_EQ(AppendMenuItemText(mMenu, PascalString("C/D!x")), noErr);
  // Inserting after item 0 means at the top, so the two earlier items move down: "A;B(-" from 1 to
  // 2 and "C/D!x" from 2 to 3, where the next call replaces its text.
  ASSERT_EQ(InsertMenuItemTextWithCFString(mMenu, CFSTR("Save & Quit"), 0, 0, 'sq  '), noErr);
  SetMenuItemText(mMenu, 3, PascalString("-;("));
  ASSERT_EQ(CountMenuItems(mMenu), 3);
  EXPECT_EQ(Text(1), "Save & Quit");
  EXPECT_EQ(Text(2), "A;B(-");
  EXPECT_EQ(Text(3), "-;(");
  EXPECT_TRUE(IsMenuItemEnabled(mMenu, 3));
  MenuCommand command = 0;
  // The command was given when this item was number 1; it has to move along with the item.
  EXPECT_EQ(GetMenuItemCommandID(mMenu, 2, &command), noErr);
  EXPECT_EQ(command, static_cast<MenuCommand>('abcd'));
  // Shown literally: '&' is no mnemonic, a control character no tab.
  ASSERT_EQ(SetMenuItemTextWithCFString(mMenu, 3, CFSTR("Tab\there")), noErr);
  // In a QAction text a single '&' marks a mnemonic and a tab starts the shortcut column. The
  // shown texts therefore double the ampersand and put U+FFFD in place of the tab.
  QMenu* shown = platform::toolbox::QMenuOf(mMenu);
  ASSERT_EQ(shown->actions().size(), 3);
  EXPECT_EQ(shown->actions()[0]->text().toStdString(), "Save && Quit");
  EXPECT_EQ(shown->actions()[1]->text().toStdString(), "A;B(-");
  EXPECT_EQ(shown->actions()[2]->text(), QStringLiteral("Tab\uFFFDhere"));
  EXPECT_EQ(Text(3), "Tab\there");  // the menu keeps the text as given
}

TEST_F(MenuTest, TextsAppendedTogetherAreLiteralItemsWithTheirAttributesAndCommandAndAllOrNone) {
  AppendMenu(mMenu, PascalString("First"));
  const CFStringRef texts[] = {CFSTR("A;B(-"), CFSTR("Save & Quit"), nullptr};
  // The count of 3 includes the null entry, so null is an item of its own and does not end the
  // array. The attributes and the command go to all three new items, 2 to 4, while "First" is left
  // alone.
  ASSERT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, texts, 3, kMenuItemAttrDisabled, 'abcd'), noErr);
  ASSERT_EQ(CountMenuItems(mMenu), 4);
  EXPECT_EQ(Text(1), "First");
  EXPECT_EQ(Text(2), "A;B(-");
  EXPECT_EQ(Text(3), "Save & Quit");
  EXPECT_EQ(Text(4), "");  // a null text: an empty item
  for (MenuItemIndex item = 2; item <= 4; ++item) {
    EXPECT_FALSE(IsMenuItemEnabled(mMenu, item)) << item;
    MenuCommand command = 0;
    EXPECT_EQ(GetMenuItemCommandID(mMenu, item, &command), noErr);
    EXPECT_EQ(command, static_cast<MenuCommand>('abcd')) << item;
  }
  // A separator is disabled, as one appended alone.
  ASSERT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, texts, 1, kMenuItemAttrSeparator, 0), noErr);
  EXPECT_FALSE(IsMenuItemEnabled(mMenu, 5));
  // A count of zero succeeds and adds nothing; the later count of 5 would show an item added here
  // or by the two refused calls.
  EXPECT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, texts, 0, 0, 0), noErr);
  EXPECT_EQ(AppendMenuItemTextsWithCFStrings(nullptr, texts, 1, 0, 0), paramErr);
  EXPECT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, nullptr, 1, 0, 0), paramErr);
  // Texts that would take the menu past 65535 items: none appended.
  const std::vector<CFStringRef> many(0xFFFF - 5 + 1, CFSTR("x"));
  // Five items are in the menu, so 65535 - 5 = 65530 more fit. The vector holds 65531, one too
  // many, and the count must stay at 5. With one text fewer the same call fills the menu exactly
  // to 65535.
  EXPECT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, many.data(), many.size(), 0, 0), paramErr);
  EXPECT_EQ(CountMenuItems(mMenu), 5);
  EXPECT_EQ(AppendMenuItemTextsWithCFStrings(mMenu, many.data(), many.size() - 1, 0, 0), noErr);
  EXPECT_EQ(CountMenuItems(mMenu), 0xFFFF);
}

TEST_F(MenuTest, ItemZeroIsTheWholeMenuAndMarksShowAsChecks) {
  AppendMenu(mMenu, PascalString("One;Two"));
  // Disabling item 0 switches the menu as a whole and leaves each item's own flag as it was. Item
  // 1 still reports enabled, yet its action is shown disabled, because the shown state combines
  // both.
  DisableMenuItem(mMenu, 0);
  EXPECT_FALSE(IsMenuItemEnabled(mMenu, 0));
  EXPECT_TRUE(IsMenuItemEnabled(mMenu, 1));  // the item's own state
  QMenu* shown = platform::toolbox::QMenuOf(mMenu);
  EXPECT_FALSE(shown->actions()[0]->isEnabled());
  EnableMenuItem(mMenu, 0);
  DisableMenuItem(mMenu, 2);
  SetItemMark(mMenu, 1, kCheckCharCode);
  // The shown menu is asked for again after the changes, so the checks don't depend on the earlier
  // pointer following them.
  shown = platform::toolbox::QMenuOf(mMenu);
  EXPECT_TRUE(shown->actions()[0]->isEnabled());
  EXPECT_FALSE(shown->actions()[1]->isEnabled());
  EXPECT_TRUE(shown->actions()[0]->isChecked());
  CheckMenuItem(mMenu, 1, false);
  CharParameter mark = -1;
  GetItemMark(mMenu, 1, &mark);
  EXPECT_EQ(mark, noMark);
  EXPECT_FALSE(platform::toolbox::QMenuOf(mMenu)->actions()[0]->isChecked());
}

// The menu reads First, More with the submenu's Inner, Last, and three of these items share one
// command. The search goes into a submenu before it moves to the next item, so the matches come as
// First, Inner, Last. The index counts from 1, and 4 is past the last match.
TEST_F(MenuTest, CommandsAreFoundDepthFirstThroughSubmenusAndTheRootMenu) {
  MenuRef sub = nullptr;
  ASSERT_EQ(CreateNewMenu(129, 0, &sub), noErr);
  AppendMenuItemTextWithCFString(mMenu, CFSTR("First"), 0, 'cmd1', nullptr);
  AppendMenuItemTextWithCFString(mMenu, CFSTR("More"), 0, 0, nullptr);
  AppendMenuItemTextWithCFString(mMenu, CFSTR("Last"), 0, 'cmd1', nullptr);
  AppendMenuItemTextWithCFString(sub, CFSTR("Inner"), 0, 'cmd1', nullptr);
  ASSERT_EQ(SetMenuItemHierarchicalMenu(mMenu, 2, sub), noErr);
  ReleaseMenu(sub);  // the item holds it
  struct Case {
    UInt32 index;
    MenuRef menu;
    MenuItemIndex item;
  };
  for (const Case& c : {Case{1, mMenu, 1}, Case{2, sub, 1}, Case{3, mMenu, 3}}) {
    MenuRef found = nullptr;
    MenuItemIndex item = 0;
    EXPECT_EQ(GetIndMenuItemWithCommandID(mMenu, 'cmd1', c.index, &found, &item), noErr) << c.index;
    EXPECT_EQ(found, c.menu) << c.index;
    EXPECT_EQ(item, c.item) << c.index;
  }
  MenuRef found = nullptr;
  MenuItemIndex item = 0;
  EXPECT_EQ(GetIndMenuItemWithCommandID(mMenu, 'cmd1', 4, &found, &item), menuItemNotFoundErr);
  EXPECT_EQ(GetIndMenuItemWithCommandID(mMenu, 'none', 1, &found, &item), menuItemNotFoundErr);
  // A null menu is the root menu's: only the inserted menus count.
  EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, 'cmd1', 1, &found, &item), menuItemNotFoundErr);
  // Until this call a null menu finds nothing, although mMenu exists. Afterwards the same search
  // runs from the root menu and reaches the submenu as its second match.
  InsertMenu(mMenu, 0);
  EXPECT_EQ(GetIndMenuItemWithCommandID(nullptr, 'cmd1', 2, &found, &item), noErr);
  EXPECT_EQ(found, sub);
  // The command is switched off through the root menu and on again through mMenu itself, so both
  // ways of naming the starting menu are covered.
  DisableMenuCommand(nullptr, 'cmd1');
  EXPECT_FALSE(IsMenuItemEnabled(mMenu, 1));
  EXPECT_FALSE(IsMenuCommandEnabled(nullptr, 'cmd1'));
  EnableMenuCommand(mMenu, 'cmd1');
  EXPECT_TRUE(IsMenuCommandEnabled(nullptr, 'cmd1'));
  // A submenu that leads back to its parent is refused.
  EXPECT_EQ(SetMenuItemHierarchicalMenu(sub, 1, mMenu), paramErr);
}

TEST_F(MenuTest, ItemsOutsideTheMenuAndUnknownIDsAnswerTheirCodes) {
  AppendMenu(mMenu, PascalString("Only"));
  // Starting from 7 shows that a failed lookup writes 0 and doesn't leave the old value standing.
  // The non-null start value of sub further down does the same for the submenu lookup.
  MenuCommand command = 7;
  EXPECT_EQ(SetMenuItemCommandID(mMenu, 2, 'x   '), menuItemNotFoundErr);
  EXPECT_EQ(GetMenuItemCommandID(mMenu, 0, &command), menuItemNotFoundErr);
  EXPECT_EQ(command, 0u);
  EXPECT_EQ(ChangeMenuItemAttributes(mMenu, 5, kMenuItemAttrDisabled, 0), menuItemNotFoundErr);
  EXPECT_EQ(SetMenuItemTextWithCFString(mMenu, 2, CFSTR("x")), menuItemNotFoundErr);
  EXPECT_EQ(DeleteMenuItems(mMenu, 3, 1), menuItemNotFoundErr);
  EXPECT_EQ(SetMenuItemCommandID(nullptr, 1, 'x   '), paramErr);
  // A submenu by ID: looked up when asked for.
  EXPECT_EQ(SetMenuItemHierarchicalID(mMenu, 1, 4000), noErr);
  MenuRef sub = reinterpret_cast<MenuRef>(1);
  EXPECT_EQ(GetMenuItemHierarchicalMenu(mMenu, 1, &sub), menuNotFoundErr);
  EXPECT_EQ(sub, nullptr);
  MenuRef later = nullptr;
  ASSERT_EQ(CreateNewMenu(4000, 0, &later), noErr);
  InsertMenu(later, kInsertHierarchicalMenu);
  EXPECT_EQ(GetMenuItemHierarchicalMenu(mMenu, 1, &sub), noErr);
  EXPECT_EQ(sub, later);
  ReleaseMenu(later);  // the menu list holds it
  Str255 text;
  GetMenuItemText(mMenu, 9, text);
  EXPECT_EQ(text[0], 0);
}

TEST_F(MenuTest, TextsAreUTF8CutAtACharacterBoundaryAndForeignBytesAreMacRoman) {
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";  // é, two bytes each
  CFStringRef longText = CFStringCreateWithCString(nullptr, accents.c_str(), kCFStringEncodingUTF8);
  AppendMenuItemTextWithCFString(mMenu, longText, 0, 0, nullptr);
  CFRelease(longText);
  const std::string cut = Text(1);
  // The text is 200 * 2 = 400 bytes and a Str255 holds at most 255. Byte 255 would be the first
  // half of the 128th character, so the cut falls back to 127 * 2 = 254.
  EXPECT_EQ(cut.size(), 254u);  // 127 whole characters
  EXPECT_EQ(cut, accents.substr(0, 254));
  CFStringRef whole = nullptr;
  ASSERT_EQ(CopyMenuItemTextAsCFString(mMenu, 1, &whole), noErr);
  EXPECT_EQ(CFStringGetLength(whole), 200);  // the menu keeps all of it
  CFRelease(whole);
  // Bytes that are not UTF-8 are Mac OS Roman: 0x8E is é.
  AppendMenu(mMenu, PascalString("Caf\x8E"));
  // A lone 0x8E can't begin a UTF-8 character, so the bytes are read as Mac OS Roman and come back
  // as UTF-8, one byte longer.
  EXPECT_EQ(Text(2), "Caf\xC3\xA9");
}

TEST_F(MenuTest, TheMenuListAndTheRootMenuFindMenusByID) {
  EXPECT_EQ(GetMenuHandle(128), nullptr);  // made, not inserted
  // Inserted as a hierarchical menu it can be found by ID without taking a place in the root menu,
  // which is why the root menu below counts 2 items and not 3.
  InsertMenu(mMenu, kInsertHierarchicalMenu);
  EXPECT_EQ(GetMenuHandle(128), mMenu);
  MenuRef bar = nullptr;
  MenuRef first = nullptr;
  ASSERT_EQ(CreateNewMenu(200, 0, &bar), noErr);
  ASSERT_EQ(CreateNewMenu(100, 0, &first), noErr);
  SetMenuTitleWithCFString(bar, CFSTR("Edit"));
  InsertMenu(bar, 0);
  InsertMenu(first, 200);  // before the menu 200
  MenuRef root = GetRootMenu();
  ASSERT_EQ(CountMenuItems(root), 2);
  MenuRef held = nullptr;
  GetMenuItemHierarchicalMenu(root, 1, &held);
  EXPECT_EQ(held, first);
  GetMenuItemHierarchicalMenu(root, 2, &held);
  EXPECT_EQ(held, bar);
  EXPECT_EQ(GetMenuRef(200), bar);
  // A submenu of a bar menu is found too.
  MenuRef sub = nullptr;
  ASSERT_EQ(CreateNewMenu(201, 0, &sub), noErr);
  AppendMenu(bar, PascalString("Fades"));
  SetMenuItemHierarchicalMenu(bar, 1, sub);
  EXPECT_EQ(GetMenuHandle(201), sub);
  ReleaseMenu(sub);
  // Menu 201 was reachable only through an item of menu 200, so it can no longer be found either.
  // Both menus still exist here, because the test has yet to release bar.
  DeleteMenu(200);
  EXPECT_EQ(GetMenuHandle(200), nullptr);
  EXPECT_EQ(GetMenuHandle(201), nullptr);
  EXPECT_EQ(CountMenuItems(root), 1);
  ReleaseMenu(bar);
  DisposeMenu(first);  // out of the root menu, and released
  EXPECT_EQ(CountMenuItems(root), 0);
  DeleteMenu(128);
  EXPECT_EQ(GetMenuHandle(128), nullptr);
}

TEST_F(MenuTest, AnItemKeepsItsIconAfterTheCallerDisposesIt) {
  AppendMenu(mMenu, PascalString("Processing"));
  CIconHandle icon = GetCIcon(500);
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ((*icon)->iconBounds.right, 16);
  EXPECT_EQ(SetMenuItemIconHandle(mMenu, 1, kMenuColorIconType, reinterpret_cast<Handle>(icon)), noErr);
  // The item must keep the icon alive by itself. The getter still returns the same handle after
  // the caller's dispose, and the shown action still has an image.
  DisposeCIcon(icon);
  UInt8 type = 0;
  Handle handle = nullptr;
  EXPECT_EQ(GetMenuItemIconHandle(mMenu, 1, &type, &handle), noErr);
  EXPECT_EQ(type, kMenuColorIconType);
  EXPECT_EQ(handle, reinterpret_cast<Handle>(icon));
  EXPECT_FALSE(platform::toolbox::QMenuOf(mMenu)->actions()[0]->icon().isNull());
  EXPECT_EQ(SetMenuItemIconHandle(mMenu, 1, kMenuNoIcon, nullptr), noErr);
  EXPECT_EQ(GetCIcon(4242), nullptr);  // the bundle has no such icon
  // The address of a local variable is no icon handle, and it has to be refused instead of being
  // read as one.
  EXPECT_EQ(SetMenuItemIconHandle(mMenu, 1, kMenuColorIconType, reinterpret_cast<Handle>(&handle)), paramErr);
}

TEST_F(MenuTest, AMenuNibGivesItsItemsCommandsKeysAttributesIconsAndSubmenus) {
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs");
  IBNibRef nib = nullptr;
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  MenuRef menu = nullptr;
  ASSERT_EQ(CreateMenuFromNib(nib, CFSTR("Effect Menu"), &menu), noErr);
  ReleaseMenu(menu);
  // The variable still holds the menu released above, so the null check after this call shows that
  // a failure clears it. The next name exists in the nib but is no menu, which gives a different
  // error.
  EXPECT_EQ(CreateMenuFromNib(nib, CFSTR("No Such Menu"), &menu), kIBCarbonRuntimeCantFindObject);
  EXPECT_EQ(menu, nullptr);
  EXPECT_EQ(CreateMenuFromNib(nib, CFSTR("View Host"), &menu), kIBCarbonRuntimeObjectNotOfRequestedType);
  DisposeNibReference(nib);
  ASSERT_EQ(CreateNibReference(CFSTR("TestNibs"), &nib), noErr);
  ASSERT_EQ(CreateMenuFromNib(nib, CFSTR("Effect Menu"), &menu), noErr);
  // The nib reference goes before the menu is looked at, so everything checked below must belong
  // to the menu itself.
  DisposeNibReference(nib);
  EXPECT_EQ(GetMenuID(menu), 300);
  CFStringRef title = nullptr;
  CopyMenuTitleAsCFString(menu, &title);
  char buffer[64] = {};
  CFStringGetCString(title, buffer, sizeof(buffer), kCFStringEncodingUTF8);
  EXPECT_STREQ(buffer, "Effects & Tools");
  CFRelease(title);
  ASSERT_EQ(CountMenuItems(menu), 4);
  EXPECT_EQ(Text(menu, 1), "Normalize\xE2\x80\xA6");
  MenuCommand command = 0;
  GetMenuItemCommandID(menu, 1, &command);
  EXPECT_EQ(command, static_cast<MenuCommand>('norm'));
  UInt16 key = 0;
  UInt8 modifiers = 0;
  GetMenuItemCommandKey(menu, 1, false, &key);
  GetMenuItemModifiers(menu, 1, &modifiers);
  EXPECT_EQ(key, 'N');
  EXPECT_EQ(modifiers, kMenuShiftModifier);
  UInt8 iconType = 0;
  GetMenuItemIconHandle(menu, 1, &iconType, nullptr);
  EXPECT_EQ(iconType, kMenuColorIconType);
  MenuItemAttributes attributes = 0;
  GetMenuItemAttributes(menu, 2, &attributes);
  EXPECT_NE(attributes & kMenuItemAttrSeparator, 0u);
  GetMenuItemAttributes(menu, 4, &attributes);
  EXPECT_NE(attributes & kMenuItemAttrHidden, 0u);
  MenuRef fades = nullptr;
  ASSERT_EQ(GetMenuItemHierarchicalMenu(menu, 3, &fades), noErr);
  ASSERT_NE(fades, nullptr);
  EXPECT_EQ(GetMenuID(fades), 301);
  EXPECT_EQ(CountMenuItems(fades), 2);
  GetMenuItemCommandID(fades, 2, &command);
  EXPECT_EQ(command, 1202u);
  GetMenuItemAttributes(fades, 2, &attributes);
  // Both bits have to be set; comparing the masked value with the full mask rejects an item that
  // has just one of them.
  EXPECT_EQ(attributes & (kMenuItemAttrDisabled | kMenuItemAttrDynamic), kMenuItemAttrDisabled | kMenuItemAttrDynamic);
  InsertMenu(menu, kInsertHierarchicalMenu);
  // Inserting the outer menu is enough for its nested menu 301 to be found by ID.
  EXPECT_EQ(GetMenuHandle(301), fades);
  ReleaseMenu(menu);
}

TEST_F(MenuTest, APopUpMenuAnswersFromTheScript) {
  AppendMenu(mMenu, PascalString("44100;48000;(96000"));
  TBTest::Popup(2);
  // The answer has the menu ID in the high 16 bits and the item in the low 16: 128 * 65536 + 2 =
  // 8388610. Dismissing the menu gives 0. The position is passed as top, then left, which is why
  // the log shows 200 as h.
  EXPECT_EQ(PopUpMenuSelect(mMenu, 100, 200, 1), (128 << 16) | 2);
  ASSERT_EQ(TBTest::PopupLog().size(), 1u);
  EXPECT_EQ(TBTest::PopupLog()[0].items, (std::vector<std::string>{"44100", "48000", "96000"}));
  EXPECT_EQ(TBTest::PopupLog()[0].current, 1);
  EXPECT_EQ(TBTest::PopupLog()[0].where.h, 200);
  TBTest::Popup(0);
  EXPECT_EQ(PopUpMenuSelect(mMenu, 100, 200, 1), 0);
  TBTest::Popup(3);  // disabled: nothing chosen
  EXPECT_EQ(PopUpMenuSelect(mMenu, 100, 200, 1), 0);
  // The script has no answer left, which fails a test by itself. The inner comparison must hold,
  // because EXPECT_NONFATAL_FAILURE accepts exactly one failure, the one with this text.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(PopUpMenuSelect(mMenu, 100, 200, 1), 0), "Unanswered pop-up menu");
  TBTest::Popup(9);
  EXPECT_NONFATAL_FAILURE(PopUpMenuSelect(mMenu, 100, 200, 1), "names no item");
}

}  // namespace
