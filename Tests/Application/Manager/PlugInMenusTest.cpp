// The plug-in menus over the bundle's menu bar with test catalogues: the folder trees as submenus with
// their commands and IDs, the placeholders, names as they show, failures, the command table, the road
// from an instrument's command to a new document, and screenshots of the two menus open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Application/Documents/CXDocWindow.h"
#include "Application/Manager/CAudioGeneratorManager.h"
#include "Application/Manager/CPlugInCmdsTable.h"
#include "Application/ManagerDoubles.h"
#include "Application/PlugInCatalogueDouble.h"
#include "Application/Shell/CAppSeams.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using Strings = std::vector<std::string>;

using apptest::TestCatalogue;

// One item of a menu: its text, command, enabled or not, its submenu's ID (0 none); a separator as "-".
struct Item {
  std::string text;
  MenuCommand command = 0;
  bool enabled = true;
  MenuID submenu = 0;
  // Compares all four fields, so a single EXPECT_EQ on two lists checks text, command, state and
  // submenu of the items together with their order.
  bool operator==(const Item&) const = default;
};
// Lets GoogleTest print an item readably when two lists differ; a disabled item is marked, an
// enabled one is not.
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << '{' << i.text << ' ' << i.command << (i.enabled ? "" : " disabled") << ' ' << i.submenu << '}';
}

// Menu items are numbered from 1, so the loop runs up to and including the count. The toolbox
// calls' results are not checked: a call that sets nothing leaves the default from Item, such as
// command 0 or submenu 0.
std::vector<Item> Items(MenuRef inMenu) {
  std::vector<Item> items;
  for (MenuItemIndex i = 1; i <= CountMenuItems(inMenu); ++i) {
    Item item;
    MenuItemAttributes attributes = 0;
    GetMenuItemAttributes(inMenu, i, &attributes);
    CFStringRef text = nullptr;
    CopyMenuItemTextAsCFString(inMenu, i, &text);
    // A separator is listed as "-" whatever text the menu holds for it, and the copied string, if
    // there is one, is released here.
    if (attributes & kMenuItemAttrSeparator) {
      item.text.assign(1, '-');
      if (text != nullptr) CFRelease(text);
    } else {
      item.text = apptest::Text(text);
    }
    GetMenuItemCommandID(inMenu, i, &item.command);
    item.enabled = IsMenuItemEnabled(inMenu, i);
    GetMenuItemHierarchicalID(inMenu, i, &item.submenu);
    items.push_back(item);
  }
  return items;
}

// The submenu of the menu bar's item of the command.
MenuRef BarMenu(MenuCommand inCommand) {
  // The wrapper ends with this function while the callers go on using the menu reference, which
  // belongs to the menu bar.
  CXMenu menu(inCommand, 1);
  return menu.GetMacMenuH();
}

std::string ScreenshotFolder() { return std::string(TPH_BUNDLE_DIR) + "/../Screenshots/"; }

class PlugInMenusTest : public apptest::ManagerFixture {
protected:
  void SetUp() override {
    apptest::ManagerFixture::SetUp();
    // The empty root must be set before the application is made and shows its menu bar, because
    // the menus are read from the nib at that point.
    TBTest::SetNibRoot("");  // the bundle's menu bar
    mApplication.emplace();
    ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
    // The table is global, so it is emptied before and after each test; the exact counts below
    // depend on it.
    gPlugInCmdsTable.ClearTable();
    // The number beside a name is the plug-in's place in the whole catalogue, not in its folder:
    // Chorus is 1 although it is alone in "Zed". An effect's command is 6000 plus that number and
    // an Audio Unit instrument's is 7000 plus it. The synths carry no number and count by position
    // from 2600.
    au.effects = {{"Acme (Labs)", {{0, "Delay (Stereo)"}, {2, "Verb & Hall"}}}, {"Zed", {{1, "Chorus"}}}};
    au.instruments = {{"Acme (Labs)", {{0, "Bells"}}}};
    vst.synths = {"Synth One", "Pads"};
  }
  void TearDown() override {
    gPlugInCmdsTable.ClearTable();
    mApplication.reset();
    apptest::ManagerFixture::TearDown();
  }
  // The finders hand out the addresses of the fixture's catalogues, so a test may change au or vst
  // afterwards and the next build sees the change. A kind that is switched off gets no finder at
  // all, which means "absent"; a finder that returns null means a failure.
  void InstallCatalogues(bool inAU = true, bool inVST = true) {
    if (inAU) CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::AudioUnit, [this] { return &au; });
    if (inVST) CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::VST, [this] { return &vst; });
  }
  // Remembers the length of the alert log, so that Alerts() returns only what came later.
  void MarkAlerts() { mAlertsBefore = TBTest::AlertLog().size(); }
  std::vector<TBTest::AlertEntry> Alerts() const {
    const auto& log = TBTest::AlertLog();
    // The min keeps the start within the log if it was cleared after the mark; the result is then
    // empty instead of a range that begins past the end.
    return std::vector<TBTest::AlertEntry>(log.begin() + static_cast<std::ptrdiff_t>(std::min(mAlertsBefore, log.size())),
                                           log.end());
  }
  // Str255 is a Pascal string: byte 0 holds the length and the characters start at byte 1, without
  // a closing zero.
  static std::string Placeholder() {
    Str255 text;
    GetIndString(text, 1002, 15);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
  }

  TestCatalogue au;
  TestCatalogue vst;
  // Optional, so that the screenshot test can drop the application and make it again under another
  // colour scheme.
  std::optional<apptest::TestApplication> mApplication;
  size_t mAlertsBefore = 0;
};

TEST_F(PlugInMenusTest, TheMenuBarListsEachFolderAsASubmenuWithItsPlugInsDisabled) {
  InstallCatalogues();
  MarkAlerts();
  gCurrentPlugInMenuID = 23456;  // a rebuild of the menu bar starts again from 21000
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  EXPECT_TRUE(Alerts().empty());
  // Submenu IDs are dealt out in the order of building: the two effect folders take 21000 and
  // 21001, the instrument folder 21002, and the counter stops at 21003. Both parentheses of "Acme
  // (Labs)" become spaces, so the shown name ends with one.
  EXPECT_EQ(Items(BarMenu(kAUEffectsMenuCmd)),
            (std::vector<Item>{{"Acme  Labs ", 1105, true, 21000}, {"Zed", 1105, true, 21001}}));
  EXPECT_EQ(Items(GetMenuHandle(21000)),
            (std::vector<Item>{{"Delay  Stereo ", 6000, false, 0}, {"Verb & Hall", 6002, false, 0}}));
  EXPECT_EQ(Items(GetMenuHandle(21001)), (std::vector<Item>{{"Chorus", 6001, false, 0}}));
  // Audio Unit folders come first, then a separator, then the VST synths directly in the menu
  // without a submenu.
  EXPECT_EQ(Items(BarMenu(kAUInstrumentsMenuCmd)),
            (std::vector<Item>{{"Acme  Labs ", 1105, true, 21002},
                               {"-", 0, false, 0},
                               {"Synth One", 2600, false, 0},
                               {"Pads", 2601, false, 0}}));
  EXPECT_EQ(Items(GetMenuHandle(21002)), (std::vector<Item>{{"Bells", 7000, false, 0}}));
  CFStringRef title = nullptr;
  ASSERT_EQ(CopyMenuTitleAsCFString(GetMenuHandle(21000), &title), noErr);
  EXPECT_EQ(apptest::Text(title), "Acme  Labs ");
  EXPECT_EQ(gCurrentPlugInMenuID, 21003);
  // Each Audio Unit command once in the table, standing for itself.
  EXPECT_EQ(gPlugInCmdsTable.GetCount(), 4u);
  SInt32 id = 0;
  SInt32 index = 0;
  EXPECT_TRUE(gPlugInCmdsTable.FetchPlugInIDByCmd(6002, &id, &index));
  EXPECT_EQ(id, 6002);
  // The index is the entry's place in the table, counted from 1. The folders are walked in order,
  // so 6000 is first and 6002 second, ahead of 6001 in the next folder.
  EXPECT_EQ(index, 2);

  // A slot's popup: its items enabled, its submenus' IDs going on from the last; no command twice in the
  // table however often the popup is rebuilt, and the submenus of the popup's last build leave the menu
  // list with its items.
  CXMenu popup(static_cast<MenuID>(300), 0);
  // The last argument makes the plug-in items enabled, while the same items in the menu bar are
  // disabled. The counter is not set back for a popup, so its folders get IDs that do not clash
  // with the menu bar's.
  ASSERT_EQ(CAudioGeneratorManager::BuildAUPlugInMenus(&popup, nullptr, true), 0);
  EXPECT_EQ(Items(popup.GetMacMenuH()),
            (std::vector<Item>{{"Acme  Labs ", 1105, true, 21003}, {"Zed", 1105, true, 21004}}));
  EXPECT_EQ(Items(GetMenuHandle(21003)),
            (std::vector<Item>{{"Delay  Stereo ", 6000, true, 0}, {"Verb & Hall", 6002, true, 0}}));
  ASSERT_EQ(CAudioGeneratorManager::BuildAUPlugInMenus(&popup, nullptr, true), 0);
  // The first build used 21003 and 21004, so the second goes on at 21005, and the old 21003 can no
  // longer be found.
  EXPECT_EQ(Items(popup.GetMacMenuH()).front().submenu, 21005);
  EXPECT_EQ(GetMenuHandle(21003), nullptr);
  EXPECT_EQ(gPlugInCmdsTable.GetCount(), 4u);
  // the menu bar untouched by the popup's builds
  EXPECT_EQ(Items(BarMenu(kAUInstrumentsMenuCmd)).size(), 4u);
  EXPECT_EQ(Items(GetMenuHandle(21000)).size(), 2u);
}

TEST_F(PlugInMenusTest, TheVSTEffectsMenuListsTheNthEffectAsCommand2299PlusN) {
  // Numbers are list positions - 1: the first effect 2300, the 300th 2599, one past it left out.
  vst.effects = {{"Tessaphon", {{0, "tvst_gain"}, {299, "Last"}, {300, "Beyond"}}}};
  // Only the VST finder is set, so that the effects menu is tested apart from the Audio Units.
  InstallCatalogues(false, true);
  MarkAlerts();
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  EXPECT_TRUE(Alerts().empty());
  const std::vector<Item> bar = Items(BarMenu(kVSTEffectsMenuCmd));
  ASSERT_EQ(bar.size(), 1u);
  EXPECT_EQ(bar[0].text, "Tessaphon");
  // A command is 2300 plus the number: 0 gives 2300 and 299 gives 2599. Number 300 would give
  // 2600, which is already the command of the first synth, so that item has to be left out.
  EXPECT_EQ(Items(GetMenuHandle(bar[0].submenu)),
            (std::vector<Item>{{"tvst_gain", 2300, false, 0}, {"Last", 2599, false, 0}}));

  // Effects filed in a plug-in folder itself (no sub-folder) follow the folders' items in the menu.
  vst.rootEffects = {{1, "ZamDelay-vst"}, {300, "Beyond"}};
  // The catalogue was changed in place, so a second build is enough. The root effect number 1 gets
  // 2300 + 1 = 2301, and number 300 is dropped here by the same limit as inside a folder.
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  const std::vector<Item> withRoot = Items(BarMenu(kVSTEffectsMenuCmd));
  ASSERT_EQ(withRoot.size(), 2u);
  EXPECT_EQ(withRoot[0].text, "Tessaphon");
  EXPECT_EQ(withRoot[1].text, "ZamDelay-vst");
  EXPECT_EQ(withRoot[1].command, 2301u);

  vst.effects.clear();
  vst.rootEffects.clear();
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  // With neither folders nor root effects, the menu holds one placeholder item, enabled but with
  // command 0, so it stands for no plug-in.
  EXPECT_EQ(Items(BarMenu(kVSTEffectsMenuCmd)), (std::vector<Item>{{Placeholder(), 0, true, 0}}));
}

TEST_F(PlugInMenusTest, KindsWithoutPlugInsShowThePlaceholder) {
  const std::string placeholder = Placeholder();
  ASSERT_FALSE(placeholder.empty());
  Str255 driver;
  GetIndString(driver, 1002, 3);
  // The two texts come from the same string list, so a wrong index would still give a plausible
  // text; this comparison catches that.
  EXPECT_NE(placeholder, std::string(reinterpret_cast<const char*>(driver + 1), driver[0]))
      << "an empty kind has its own text, not the audio driver's name";
  const Item none{placeholder, 0, true, 0};
  struct Case {
    const char* what;
    bool au;
    bool vst;
    bool effects;
    std::vector<Item> effectsMenu;
    std::vector<Item> instrumentsMenu;
  };
  // In the last row the placeholder stands in for the missing Audio Unit instruments and the
  // synths still follow after the separator. In the first row there are no synths, so there is no
  // separator either. In the second row the instrument folder gets 21000, because the empty
  // effects menu used up no ID.
  const Case cases[] = {
      {"no catalogue at all", false, false, true, {none}, {none}},
      {"no Audio Unit effects", true, false, false, {none}, {{"Acme  Labs ", 1105, true, 21000}}},
      {"VST instruments without Audio Units", false, true, true, {none},
       {none, {"-", 0, false, 0}, {"Synth One", 2600, false, 0}, {"Pads", 2601, false, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the previous row's finders, without which a row could not have an absent catalogue.
    CAppSeams::Reset();
    // The effects are not put back for later rows. The last row can do without them, since it
    // installs no Audio Unit catalogue.
    if (!c.effects) au.effects.clear();
    InstallCatalogues(c.au, c.vst);
    MarkAlerts();
    EXPECT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
    EXPECT_TRUE(Alerts().empty()) << "an absent catalogue is not a failed one";
    EXPECT_EQ(Items(BarMenu(kAUEffectsMenuCmd)), c.effectsMenu);
    EXPECT_EQ(Items(BarMenu(kAUInstrumentsMenuCmd)), c.instrumentsMenu);
  }
}

TEST_F(PlugInMenusTest, NamesShowAsTheyAreWithParenthesesAsSpaces) {
  // Longer than the 255 characters that a Pascal string can hold, so the shown name has to be cut.
  const std::string longName(300, 'x');
  struct Case {
    const char* what;
    std::string name;
    std::string shown;
  };
  // "Tape (Warm) Echo" shows two spaces on each side of "Warm": the one that was there and the one
  // that replaces a parenthesis. The lone byte 8E is not valid UTF-8, so it is read as Mac Roman,
  // where it is an e with an acute accent, and comes back as the two bytes C3 A9.
  const Case cases[] = {
      {"parentheses", "Tape (Warm) Echo", "Tape  Warm  Echo"},
      {"an ampersand and menu syntax", "R&D; -Comp/Q", "R&D; -Comp/Q"},
      {"UTF-8", "Hall \xC3\xA9t\xC3\xA9", "Hall \xC3\xA9t\xC3\xA9"},
      {"not UTF-8: Mac Roman", "Caf\x8E", "Caf\xC3\xA9"},
      {"over 255 bytes", longName, longName.substr(0, 255)},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The same name is used for the folder and its plug-in, so one row checks both the submenu's
    // item and the item inside it.
    au.effects = {{c.name, {{0, c.name}}}};
    InstallCatalogues(true, false);
    ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
    const std::vector<Item> folders = Items(BarMenu(kAUEffectsMenuCmd));
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].text, c.shown);
    EXPECT_EQ(Items(GetMenuHandle(folders[0].submenu)), (std::vector<Item>{{c.shown, 6000, false, 0}}));
  }

  // Control characters and empty folders: every item made, nothing else.
  au.effects = {{"Tab\tNew\nline", {{0, "Bell\x07"}}}, {"Empty", {}}};
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  const std::vector<Item> folders = Items(BarMenu(kAUEffectsMenuCmd));
  // A folder without plug-ins still gets its item and an empty submenu.
  ASSERT_EQ(folders.size(), 2u);
  // Only the number of items is checked, so how a control character is shown is left open.
  EXPECT_EQ(Items(GetMenuHandle(folders[0].submenu)).size(), 1u);
  EXPECT_TRUE(Items(GetMenuHandle(folders[1].submenu)).empty());
  // numbers past a command range are left out rather than read as another kind's command
  au.effects = {{"Many", {{999, "Last"}, {1000, "Past"}, {-1, "Before"}}}};
  ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
  // 6000 + 999 is 6999, the last effect command. 1000 would give 7000, the first Audio Unit
  // instrument's command, and -1 would give 5999, below the range.
  EXPECT_EQ(Items(GetMenuHandle(Items(BarMenu(kAUEffectsMenuCmd))[0].submenu)),
            (std::vector<Item>{{"Last", 6999, false, 0}}));
}

TEST_F(PlugInMenusTest, AFailureIsShownAndKeepsWhatWasBuilt) {
  const std::string failed = " CAudioGeneratorManager::BuildPlugInMenus() FAILED";
  // A catalogue whose manager did not start: nothing is touched, the nib's items stay.
  CAppSeams::SetPlugInCatalogueFinder(EAppPlugInHost::AudioUnit, [] { return nullptr; });
  // Read before the failing build, to prove afterwards that the menu was not emptied first.
  const std::vector<Item> nibEffects = Items(BarMenu(kAUEffectsMenuCmd));
  ASSERT_EQ(nibEffects.size(), 1u);
  MarkAlerts();
  TBTest::Alert(1);
  // The constant is narrowed to 16 bits so that both sides of the comparison have the same width.
  EXPECT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), SInt16(err_NilPointer));
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].message.find(failed), std::string::npos) << Alerts()[0].message;
  EXPECT_EQ(Items(BarMenu(kAUEffectsMenuCmd)), nibEffects);

  // The second folder's first plug-in fails: the first folder whole, the second's item with its empty
  // submenu; the instruments' menu not rebuilt.
  InstallCatalogues(true, false);
  // Folder and plug-in are counted from 1 here: the second folder is "Zed" and its first plug-in
  // is "Chorus". The build therefore stops after "Acme (Labs)" is complete and the item for "Zed"
  // is made.
  au.failFolder = 2;
  au.failPlugIn = 1;
  au.failCode = -50;
  const std::vector<Item> nibInstruments = Items(BarMenu(kAUInstrumentsMenuCmd));
  MarkAlerts();
  TBTest::Alert(1);
  EXPECT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), -50);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_NE(Alerts()[0].message.find(failed), std::string::npos) << Alerts()[0].message;
  // The message names the step that failed and the explanation carries the code, so both parts of
  // the alert are checked.
  EXPECT_NE(Alerts()[0].explanation.find("-50"), std::string::npos) << Alerts()[0].explanation;
  const std::vector<Item> built = Items(BarMenu(kAUEffectsMenuCmd));
  ASSERT_EQ(built.size(), 2u);
  EXPECT_EQ(Items(GetMenuHandle(built[0].submenu)).size(), 2u);
  EXPECT_TRUE(Items(GetMenuHandle(built[1].submenu)).empty());
  // The instruments are built after the effects, so an error in the effects leaves their menu as
  // it was in the nib.
  EXPECT_EQ(Items(BarMenu(kAUInstrumentsMenuCmd)), nibInstruments);
}

TEST_F(PlugInMenusTest, TheDocumentManagersStartUpBuildsTheMenus) {
  InstallCatalogues();
  // No direct call of BuildPlugInMenus here: the menus must come out filled from Initialize alone,
  // so the finders have to be set before it.
  ASSERT_EQ(manager->Initialize(), 0);
  EXPECT_EQ(Items(BarMenu(kAUEffectsMenuCmd)).size(), 2u);
  EXPECT_EQ(Items(BarMenu(kAUInstrumentsMenuCmd)).size(), 4u);
  // in the menu bar nobody has enabled them yet
  EXPECT_FALSE(TBTest::MenuState(6000).enabled);
}

TEST_F(PlugInMenusTest, TheCommandTableFindsTheFirstOfACommand) {
  CPlugInCmdsTable table;
  // Command 6001 is added twice with different IDs, so that the ID shows which of the two copies a
  // search returns.
  for (const auto& [command, id] : {std::pair{6001, 1}, std::pair{6002, 2}, std::pair{6001, 3}})
    table.AddItem({command, id});
  EXPECT_EQ(table.GetCount(), 3u) << "the table keeps every copy it is given";
  struct Case {
    SInt32 command;
    bool found;
    SInt32 id;
    SInt32 index;
  };
  // The last row starts and ends with -7: a search that finds nothing must leave both outputs as
  // they were.
  const Case cases[] = {{6001, true, 1, 1}, {6002, true, 2, 2}, {7000, false, -7, -7}};
  for (const Case& c : cases) {
    SInt32 id = -7;
    SInt32 index = -7;
    EXPECT_EQ(table.FetchPlugInIDByCmd(c.command, &id, &index), c.found) << c.command;
    EXPECT_EQ(id, c.id) << c.command;
    EXPECT_EQ(index, c.index) << c.command;
  }
  SInt32 id = 0;
  // The index may be left out by passing null, but the ID may not: the next call answers false
  // although 6001 is in the table.
  EXPECT_TRUE(table.FetchPlugInIDByCmd(6002, &id, nullptr));
  EXPECT_FALSE(table.FetchPlugInIDByCmd(6001, nullptr, nullptr));
  // Removing takes the first; the second copy is then the one found.
  EXPECT_TRUE(table.RemoveCmd(6001));
  SInt32 index = 0;
  EXPECT_TRUE(table.FetchPlugInIDByCmd(6001, &id, &index));
  EXPECT_EQ(id, 3);
  // With the first copy removed, the table holds 6002 and then the second 6001, so the index found
  // is 2; later entries move up by one.
  EXPECT_EQ(index, 2);
  EXPECT_FALSE(table.RemoveCmd(7000));
  table.ClearTable();
  EXPECT_EQ(table.GetCount(), 0u);
  EXPECT_FALSE(table.FetchPlugInIDByCmd(6002, &id, nullptr));
}

TEST_F(PlugInMenusTest, AnInstrumentsCommandBecomesANewDocumentOfItsNumber) {
  struct Case {
    SInt32 menuCommand;
    bool instrument;
    SInt32 command;
    SInt32 number;
  };
  // The number is the command less the start of its range, plus 1: 2999 - 2600 + 1 = 400 and 7999
  // - 7000 + 1 = 1000. The rows with 2599, 3000, 6999 and 8000 lie just outside the two ranges and
  // must be refused with both outputs at 0.
  const Case cases[] = {
      {2599, false, 0, 0},    {2600, true, kAGMCmd_NewVSTi, 1}, {2999, true, kAGMCmd_NewVSTi, 400},
      {3000, false, 0, 0},    {6999, false, 0, 0},              {7000, true, kAGMCmd_NewAUi, 1},
      {7999, true, kAGMCmd_NewAUi, 1000}, {8000, false, 0, 0},  {kPlugInFolderCmd, false, 0, 0},
  };
  for (const Case& c : cases) {
    SInt32 command = 0;
    SInt32 number = 0;
    EXPECT_EQ(CAudioGeneratorManager::GetInstrumentDocCommand(c.menuCommand, &command, &number), c.instrument)
        << c.menuCommand;
    EXPECT_EQ(command, c.command) << c.menuCommand;
    EXPECT_EQ(number, c.number) << c.menuCommand;
  }

  Strings made;
  for (auto [kind, name] : {std::pair{EAppGeneratorDoc::VSTInstrument, "vst"}, std::pair{EAppGeneratorDoc::AUInstrument, "au"}}) {
    // The name is captured by value because the loop variable ends with each turn, while the list
    // lives until the end of the test. The makers note the number they are asked for, which shows
    // that the right kind was chosen.
    CAppSeams::SetGeneratorDocMaker(kind, [&made, name](const AppGeneratorDocRequest* inRequest,
                                                        CAudioGeneratorDoc** outDocument) {
      made.push_back(std::string(name) + " " + std::to_string(inRequest->number));
      *outDocument = new apptest::ManagedDoc(name, 6);
      return SInt32{noErr};
    });
  }
  for (SInt32 menuCommand : {7000, 2600, 2601}) {
    OpenDocumentParams params;
    EXPECT_EQ(manager->NewInstrumentByMenuCommand(menuCommand, &params), 0) << menuCommand;
    EXPECT_NE(params.mDocument, nullptr) << menuCommand;
  }
  // 7000 is the first Audio Unit instrument, 2600 and 2601 are the first and second synth; the
  // numbers start at 1 while the offsets in the command ranges start at 0.
  EXPECT_EQ(made, (Strings{"au 1", "vst 1", "vst 2"}));
  OpenDocumentParams params;
  // 6000 is an effect's command, so it has no document to make. The next line uses a valid command
  // but null parameters. Neither may reach a maker, which the unchanged count of three confirms.
  EXPECT_EQ(manager->NewInstrumentByMenuCommand(6000, &params), kResultBadValue);
  EXPECT_EQ(manager->NewInstrumentByMenuCommand(7000, nullptr), SInt16(err_NilPointer));
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(PlugInMenusTest, ScreenshotsOfTheInstrumentsAndEffectsMenus) {
  au.instruments = {{"Acme (Labs)", {{0, "Bells"}, {1, "Strings"}}}, {"Tessa Audio", {{2, "Organ"}}}};
  vst.synths = {"Synth One", "Pads", "Mono Lead"};
  InstallCatalogues();
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    // The old application goes before the scheme changes and the new one is made after it, so that
    // the menu bar is built under the new colours. Its menus are fresh from the nib and have to be
    // filled again.
    mApplication.reset();
    TBTest::SetColorScheme(scheme);
    mApplication.emplace();
    ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
    ASSERT_EQ(CAudioGeneratorManager::BuildPlugInMenus(), 0);
    WindowRef window = mApplication->GetMenuBarWindow()->GetWindowRef();
    const TBTest::Image instruments = TBTest::Render(window, BarMenu(kAUInstrumentsMenuCmd));
    EXPECT_TRUE(instruments.Save(ScreenshotFolder() + "PlugInInstrumentsMenu-" + name + ".png"));
    // A lower limit on the height catches an empty or closed menu without tying the test to exact
    // pixels.
    EXPECT_GT(instruments.height, 100) << name;
    const TBTest::Image effects = TBTest::Render(window, BarMenu(kAUEffectsMenuCmd));
    EXPECT_TRUE(effects.Save(ScreenshotFolder() + "PlugInEffectsMenu-" + name + ".png"));
    EXPECT_GT(effects.height, 60) << name;
  }
}

// An effect slot's popup as the slot strips build it: a bevel button of a test window whose first item
// carries the effects submenu the builder fills with its items enabled; a command from it answers its
// plug-in through the table. Screenshots with the popup followed into a maker's folder.
TEST_F(PlugInMenusTest, AnEffectSlotsPopupCarriesTheEffectsEnabledUnderItsFirstItem) {
  InstallCatalogues();
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    SCOPED_TRACE(name);
    TBTest::SetColorScheme(scheme);
    // The tests' own nibs are needed only while the slot's window is made; afterwards the root
    // goes back to the bundle's.
    TBTest::SetNibRoot(apptest::Nibs());
    CXDocWindow slot(CFSTR("Effect Slot"), CFSTR("TestDocument"), nullptr);
    TBTest::SetNibRoot("");
    CXMenu effects(apptest::kSlotEffectsMenuID, 0);
    ControlRef popup = apptest::AttachSlotEffectsMenu(slot.GetWindowRef(), effects);
    ASSERT_NE(popup, nullptr);
    MenuRef popupMenu = nullptr;
    GetBevelButtonMenuHandle(popup, &popupMenu);
    // Set by hand because a popup's build goes on from the last ID; with it both schemes get 21000
    // and 21001, which the checks below expect.
    gCurrentPlugInMenuID = 21000;
    ASSERT_EQ(CAudioGeneratorManager::BuildAUPlugInMenus(&effects, nullptr, true), 0);
    // The builder fills only the submenu, numbered 320; the popup's own two items stay as they
    // were.
    EXPECT_EQ(Items(popupMenu), (std::vector<Item>{{"Audio Unit Effects", 0, true, 320}, {"None", 0, true, 0}}));
    EXPECT_EQ(Items(effects.GetMacMenuH()),
              (std::vector<Item>{{"Acme  Labs ", 1105, true, 21000}, {"Zed", 1105, true, 21001}}));
    EXPECT_EQ(Items(GetMenuHandle(21000)),
              (std::vector<Item>{{"Delay  Stereo ", 6000, true, 0}, {"Verb & Hall", 6002, true, 0}}));
    SInt32 plugIn = 0;
    EXPECT_TRUE(gPlugInCmdsTable.FetchPlugInIDByCmd(6002, &plugIn, nullptr));
    EXPECT_EQ(plugIn, 6002);
    // No plug-in has number 3, so the table must not answer for the command next to a valid one.
    EXPECT_FALSE(gPlugInCmdsTable.FetchPlugInIDByCmd(6003, &plugIn, nullptr));

    slot.Show();
    // The list is the path of menus to open from the popup: first the effects menu, then the
    // folder inside it.
    const TBTest::Image shot = TBTest::Render(slot.GetWindowRef(), popup, {effects.GetMacMenuH(), GetMenuHandle(21000)});
    EXPECT_GT(shot.width, 200);
    EXPECT_TRUE(shot.Save(ScreenshotFolder() + "PlugInSlotPopupMenu-" + name + ".png"));
    // The folder's menu hangs from the effects menu and not from the popup itself, so a path that
    // skips a step must give an image of width 0.
    EXPECT_EQ(TBTest::Render(slot.GetWindowRef(), popup, {GetMenuHandle(21000)}).width, 0) << "not the popup's submenu";
    for (MenuID made : {21000, 21001, 320}) DeleteMenu(made);  // the next scheme's build takes the same IDs
  }
  // The scheme outlasts this test's windows, so the light one is set again after the dark round.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
