// Menus and the popup and bevel controllers on a nib window: the current item kept on its entry, the
// range, literal and syntax texts, marks, icons and the codes of missing menus and items.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "ClassLib/LException.h"
#include "../Controls/ControlsFixture.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "GUI/Toolkit/Menus/CXMenuController.h"
#include "GUI/Toolkit/Views/CXFailures.h"

using namespace ControlsTest;

namespace {

// Turns the Pascal string GetMenuItemText writes, a length byte and then the text, into a
// std::string. The buffer is not cleared first, so the result depends on the call setting the
// length byte, also for a menu that is not there (see the empty CXMenu below, which must give "").
std::string ItemText(const CXMenu& inMenu, MenuItemIndex inItem) {
  Str255 text;
  inMenu.GetMenuItemText(inItem, text);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Puts the length in front as one byte, so "A;B" becomes 3, 'A', ';', 'B'. Texts must stay within
// 255 bytes: at 256 the cast would wrap the length to 0.
std::string Pascal(const std::string& inText) { return std::string(1, static_cast<char>(inText.size())) + inText; }
// The pointer leads into the string's own buffer, so it holds only while that string lives
// unchanged. That is why the tests keep their texts in named strings.
const unsigned char* P(const std::string& inPascal) { return reinterpret_cast<const unsigned char*>(inPascal.data()); }

// One change made to a menu of five items, A to E: current is the item chosen before it, expected
// and count are the current item and the number of items after it.
struct CurrentItemCase {
  const char* name;
  MenuItemIndex current;
  std::function<void(CXMenuController&)> change;
  MenuItemIndex expected;
  UInt16 count;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its raw
// bytes.
void PrintTo(const CurrentItemCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }


class CurrentItemTest : public ControlsWindowTest, public ::testing::WithParamInterface<CurrentItemCase> {};

// The setup steps are ASSERTs, so a row is judged only if the menu really started with five items
// and the wanted current item. The value range is checked with each change, since it has to follow
// the count: 1 to count, or 0 to 0 when nothing is left.
TEST_P(CurrentItemTest, TheCurrentItemStaysOnItsEntry) {
  const CurrentItemCase& row = GetParam();
  CXPopupMenuController popup(Control(kPopup));
  ASSERT_EQ(popup.DeleteAllMenuItems(), noErr);
  // Appended with literal false, so the semicolons split this one text into five items.
  const std::string items = Pascal("A;B;C;D;E");
  ASSERT_EQ(popup.AppendMenu(P(items), false), noErr);
  ASSERT_EQ(popup.CountMenuItems(), 5);
  popup.SetCurrentMenuItem(row.current);
  ASSERT_EQ(popup.GetCurrentMenuItem(), row.current);
  row.change(popup);
  EXPECT_EQ(popup.CountMenuItems(), row.count);
  EXPECT_EQ(popup.GetCurrentMenuItem(), row.expected);
  EXPECT_EQ(popup.GetMaxValue(), row.count);
  EXPECT_EQ(popup.GetMinValue(), row.count > 0 ? 1 : 0);
}

// At namespace scope, because the table's lambdas capture nothing and run long after the table is
// built; the bytes P points to must still be there then.
const std::string kNew = Pascal("New");
const std::string kTwoNew = Pascal("N1;N2");

// The current item follows its entry, not its number. With C (3) current, one item inserted after
// 1 makes it 4, and "N1;N2" inserted at 0 makes it 3 + 2 = 5 of 7. Deleting an earlier item takes
// it down to 2. Deleting C itself falls back to item 1, not to the neighbour that moves into place
// 3. An insert index past the end, 40 of 5, appends, and choosing item 6 of 5 is ignored.
INSTANTIATE_TEST_SUITE_P(
    Menus, CurrentItemTest,
    ::testing::Values(
        CurrentItemCase{"InsertAfterAnEarlierItem", 3, [](CXMenuController& m) { m.InsertMenuItem(P(kNew), 1, true); }, 4, 6},
        CurrentItemCase{"InsertTwoByTheSyntax", 3, [](CXMenuController& m) { m.InsertMenuItem(P(kTwoNew), 0, false); }, 5, 7},
        CurrentItemCase{"InsertAfterTheCurrentItem", 3, [](CXMenuController& m) { m.InsertMenuItem(P(kNew), 3, true); }, 3, 6},
        CurrentItemCase{"InsertPastTheEndAppends", 5, [](CXMenuController& m) { m.InsertMenuItem(P(kNew), 40, true); }, 5, 6},
        CurrentItemCase{"DeleteAnEarlierItem", 3, [](CXMenuController& m) { m.DeleteMenuItem(2); }, 2, 4},
        CurrentItemCase{"DeleteTheFirstItem", 3, [](CXMenuController& m) { m.DeleteMenuItem(1); }, 2, 4},
        CurrentItemCase{"DeleteTheCurrentItem", 3, [](CXMenuController& m) { m.DeleteMenuItem(3); }, 1, 4},
        CurrentItemCase{"DeleteALaterItem", 3, [](CXMenuController& m) { m.DeleteMenuItem(5); }, 3, 4},
        CurrentItemCase{"SetPastTheCountChangesNothing", 2, [](CXMenuController& m) { m.SetCurrentMenuItem(6); }, 2, 5},
        CurrentItemCase{"DeleteAllEmptiesTheRange", 2, [](CXMenuController& m) { m.DeleteAllMenuItems(); }, 0, 0}),
    [](const ::testing::TestParamInfo<CurrentItemCase>& info) { return std::string(info.param.name); });

// Checks by text what the table checks by number. New goes in after One, so Three moves from 3 to
// 4; deleting item 2 removes New and Three is 3 again; deleting Three makes One the current item.
TEST_F(ControlsWindowTest, ThePopupsItemsAfterInsertAndDeleteAreTheEntriesExpected) {
  CXPopupMenuController popup(Control(kPopup));  // One, Two, Three
  popup.SetCurrentMenuItem(3);
  popup.InsertMenuItem(P(kNew), 1, true);
  EXPECT_EQ(ItemText(popup, popup.GetCurrentMenuItem()), "Three");
  popup.DeleteMenuItem(2);
  EXPECT_EQ(ItemText(popup, popup.GetCurrentMenuItem()), "Three");
  popup.DeleteMenuItem(popup.GetCurrentMenuItem());
  EXPECT_EQ(popup.GetCurrentMenuItem(), 1);
  EXPECT_EQ(ItemText(popup, 1), "One");
  EXPECT_EQ(popup.GetMenuID(), 600);
}

// The lower bound has to move as well as the upper one: 0 to 0 while empty, then 1 to 1 with one
// item, never 1 to 0.
TEST_F(ControlsWindowTest, AnEmptiedMenuHasNoRangeAndTheFirstAppendGivesOneToOne) {
  CXPopupMenuController popup(Control(kPopup));
  popup.DeleteAllMenuItems();
  EXPECT_EQ(popup.GetMinValue(), 0);
  EXPECT_EQ(popup.GetMaxValue(), 0);
  const std::string first = Pascal("First");
  popup.AppendMenu(P(first), true);
  EXPECT_EQ(popup.GetMinValue(), 1);
  EXPECT_EQ(popup.GetMaxValue(), 1);
}

struct TextCase {
  const char* name;
  std::string text;  // as given (bytes)
  Boolean literal;
  std::vector<std::string> shown;  // the items added (UTF-8)
};
void PrintTo(const TextCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }


class MenuTextTest : public ControlsWindowTest, public ::testing::WithParamInterface<TextCase> {};

// The popup is emptied first, so the count and the item numbers come from the row's text alone.
TEST_P(MenuTextTest, AppendedTextsShowAsTheSyntaxOrLiterallyAsGiven) {
  const TextCase& row = GetParam();
  CXPopupMenuController popup(Control(kPopup));
  popup.DeleteAllMenuItems();
  const std::string text = Pascal(row.text);
  ASSERT_EQ(popup.AppendMenu(P(text), row.literal), noErr);
  ASSERT_EQ(popup.CountMenuItems(), row.shown.size());
  // Menu items count from 1, hence i + 1.
  for (size_t i = 0; i < row.shown.size(); ++i) {
    EXPECT_EQ(ItemText(popup, static_cast<MenuItemIndex>(i + 1)), row.shown[i]);
    MenuItemAttributes attributes = 0;
    // Read from the toolbox menu itself. In the Menu Manager's syntax "(" disables an item and "-"
    // makes a separator, so a literal text holding them must leave both attributes off. The syntax
    // rows may set them and are not checked.
    GetMenuItemAttributes(popup.GetMacMenuH(), static_cast<MenuItemIndex>(i + 1), &attributes);
    if (row.literal) {
      EXPECT_EQ(attributes & (kMenuItemAttrDisabled | kMenuItemAttrSeparator), 0u);
    }
  }
}

// The last row's byte 8E cannot stand alone in UTF-8, so the text is read as Mac Roman, where 8E
// is é, and comes back as the UTF-8 bytes C3 A9.
INSTANTIATE_TEST_SUITE_P(
    Menus, MenuTextTest,
    ::testing::Values(
        TextCase{"SemicolonSeparatesBySyntax", "A;B", false, {"A", "B"}},
        TextCase{"SemicolonShownLiterally", "A;B", true, {"A;B"}},
        TextCase{"MetacharactersShownLiterally", "(Disk/1 & -x!^", true, {"(Disk/1 & -x!^"}},
        TextCase{"NotUTF8IsMacRoman", "Caf\x8E", true, {"Caf\xC3\xA9"}}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

// With three items, 4 is the first number past the end. The second half shows that a CXMenu
// holding no menu answers with different codes by operation: a bad value for a mark, a nil pointer
// for an append, a missing object for a delete or a title.
TEST_F(ControlsWindowTest, ItemsPastTheEndAndMissingMenusAnswerTheirCodes) {
  CXPopupMenuController popup(Control(kPopup));  // three items
  EXPECT_EQ(popup.SetMenuItemMark(4, true), kResultBadValue);
  EXPECT_EQ(popup.EnableMenuItem(4), kResultBadValue);
  EXPECT_EQ(popup.DisableMenuItem(4), kResultBadValue);
  // Item 3 is still enabled after the refused call for item 4, so the number was not pulled back
  // to the last item.
  EXPECT_TRUE(IsMenuItemEnabled(popup.GetMacMenuH(), 3));
  EXPECT_EQ(popup.SetMenuItemMark(2, true), noErr);
  CharParameter mark = 0;
  GetItemMark(popup.GetMacMenuH(), 2, &mark);
  EXPECT_EQ(mark, kCheckCharCode);
  EXPECT_EQ(popup.DisableMenuItem(3), noErr);
  EXPECT_FALSE(IsMenuItemEnabled(popup.GetMacMenuH(), 3));

  CXMenu empty;
  EXPECT_EQ(empty.GetMenuID(), CXMenu::kNoMenuID);
  EXPECT_EQ(empty.CountMenuItems(), 0);
  EXPECT_EQ(empty.SetMenuItemMark(1, true), kResultBadValue);
  const std::string text = Pascal("A");
  EXPECT_EQ(empty.AppendMenu(P(text), true), err_NilPointer);
  EXPECT_EQ(empty.DeleteMenuItem(1), kResultMissingObject);
  EXPECT_EQ(empty.SetMenuTitleText(CFSTR("T")), kResultMissingObject);
  EXPECT_EQ(ItemText(empty, 1), "");
  // An unknown ID throws: the toolkit's boundary turns it into the code.
  EXPECT_EQ(CXReportFailures("SetMenuByID", [&]() -> SInt32 { return empty.SetMenuByID(4321); }), err_NilPointer);
  // Two wrappers now hold the same MenuRef, which the next line checks by comparing the refs.
  EXPECT_EQ(empty.SetMenuByID(600), noErr);  // the popup's menu
  EXPECT_EQ(empty.GetMacMenuH(), popup.GetMacMenuH());
  // kNoMenuID is not looked up like 4321 above: it lets the menu go and succeeds.
  EXPECT_EQ(empty.SetMenuByID(CXMenu::kNoMenuID), noErr);
  EXPECT_EQ(empty.GetMacMenuH(), nullptr);
}

// Two items carry the same command, so the index picks between them: 2 finds "More Devices", the
// one with a submenu. An item without a submenu and a command nobody has both give an empty CXMenu
// and no failure.
TEST(CXMenu, AMenuFromACommandAndAnIndexHoldsThatItemsSubmenu) {
  MenuRef bar = nullptr;
  MenuRef sub = nullptr;
  ASSERT_EQ(CreateNewMenu(700, 0, &bar), noErr);
  ASSERT_EQ(CreateNewMenu(701, 0, &sub), noErr);
  AppendMenuItemTextWithCFString(bar, CFSTR("Devices"), 0, 'devs', nullptr);
  AppendMenuItemTextWithCFString(bar, CFSTR("More Devices"), 0, 'devs', nullptr);
  SetMenuItemHierarchicalMenu(bar, 2, sub);
  // The constructors below are given a command and an index but no menu, so bar must be in the
  // menu list for its items to be found.
  InsertMenu(bar, 0);
  {
    // The inner block ends these wrappers before the menus they refer to are released.
    CXMenu second(MenuCommand{'devs'}, 2u);
    EXPECT_EQ(second.GetMacMenuH(), sub);
    EXPECT_EQ(second.GetMenuID(), 701);
    CXMenu first(MenuCommand{'devs'}, 1u);  // no submenu
    EXPECT_EQ(first.GetMacMenuH(), nullptr);
    CXMenu none(MenuCommand{'none'}, 1u);
    EXPECT_EQ(none.GetMacMenuH(), nullptr);
    // The MenuID and MenuAttributes types select the constructor that makes a new menu instead of
    // searching for one.
    CXMenu made(MenuID{702}, MenuAttributes{0});
    EXPECT_EQ(made.GetMenuID(), 702);
  }
  // DeleteMenu only takes bar out of the menu list; the two releases then give back the references
  // CreateNewMenu returned.
  DeleteMenu(700);
  ReleaseMenu(sub);
  ReleaseMenu(bar);
}

// The current item, the controller's value and the toolbox's menu value must be one number
// whichever side sets it: 2 is set as the item and read as the value, 3 the other way round.
TEST_F(ControlsWindowTest, ABevelsValueIsItsMenuValueAndIconsComeByResourceId) {
  CXBevelController bevel(Control(kBevel));  // Linear, Fast, Slow
  EXPECT_EQ(bevel.GetMenuID(), 601);
  EXPECT_EQ(bevel.CountMenuItems(), 3);
  EXPECT_EQ(bevel.SetCurrentMenuItem(2), noErr);
  EXPECT_EQ(bevel.GetValue(), 2);
  MenuItemIndex value = 0;
  GetBevelButtonMenuValue(bevel.GetControlRef(), &value);
  EXPECT_EQ(value, 2);
  bevel.SetValue(3);
  EXPECT_EQ(bevel.GetCurrentMenuItem(), 3);
  EXPECT_EQ(ItemText(bevel, 3), "Slow");

  EXPECT_EQ(bevel.SetMenuItemIconByResID(1, 300), noErr);
  UInt8 kind = 0;
  Handle icon = nullptr;
  // kind and icon start at zero and null, so the checks pass only if the item really got its icon.
  GetMenuItemIconHandle(bevel.GetMacMenuH(), 1, &kind, &icon);
  EXPECT_EQ(kind, kMenuColorIconType);
  EXPECT_NE(icon, nullptr);
  EXPECT_EQ(bevel.SetMenuItemIconByResID(2, 31999), err_NilPointer);

  CXMenu other(MenuID{703}, MenuAttributes{0});
  // From here the bevel works on the other menu: the ID it reports changes from 601 to 703, and
  // item calls go to a menu with no items.
  EXPECT_EQ(bevel.SetMacMenuH(other.GetMacMenuH()), noErr);
  EXPECT_EQ(bevel.GetMenuID(), 703);
  EXPECT_NE(bevel.SetMenuItemIconByResID(1, 300), noErr);  // the new menu has no item 1
}

}  // namespace
