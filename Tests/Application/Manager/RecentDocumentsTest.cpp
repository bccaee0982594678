// The recent documents: the lists (ten at most, a reopened file to the top), the file "Tessaphon
// RecentFiles" byte for byte, files that are read, refused or damaged, and the submenu of the bundle's
// menu bar (the placeholder, files that vanished, projects after a separator).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Application/ManagerDoubles.h"
#include "Application/Shell/CXAppMenuWindow.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "Files/Resources/Resources.h"
#include "GUI/Toolkit/Menus/CXMenu.h"
#include "Support/ByteStrings.h"
#include "Toolbox/Menus.h"
#include "Toolbox/Testing/TBTest.h"

using apptest::Log;

namespace {

using Strings = std::vector<std::string>;

using apptest::BE32;

// The length goes in front as four big-endian bytes and counts bytes, not characters; no
// terminator or pad byte follows. "/a" becomes 00 00 00 02 2F 61.
std::string Record(const std::string& inPath) { return BE32(static_cast<UInt32>(inPath.size())) + inPath; }

// The file's bytes for these lists.
std::string RecentFile(const Strings& inAudio, const Strings& inProjects, UInt32 inVersionBits = 0x40000000) {
  // The fixed head is 12 bytes: tag, version and audio count. The default version bits are the
  // 32-bit float 2.0, and 0x3F800000 is 1.0. With both lists empty the whole file is 16 bytes, as
  // the project count is still written.
  std::string bytes = "RfID" + BE32(inVersionBits) + BE32(static_cast<UInt32>(inAudio.size()));
  for (const std::string& path : inAudio) bytes += Record(path);
  // The project count stands after the last audio record, so its position depends on every length
  // before it. A reader that stops early in the audio list cannot find the projects.
  bytes += BE32(static_cast<UInt32>(inProjects.size()));
  for (const std::string& path : inProjects) bytes += Record(path);
  return bytes;
}

// One item of the submenu: its text, its command, enabled or not, a separator as "-".
struct Item {
  std::string text;
  MenuCommand command = 0;
  bool enabled = true;
  // Comparing whole items lets a test check the submenu as one vector, so an extra, missing or
  // misplaced item fails as well as a wrong text.
  bool operator==(const Item&) const = default;
};
// Found by argument-dependent lookup when an EXPECT_EQ fails, so that the items are printed
// readably.
std::ostream& operator<<(std::ostream& os, const Item& i) {
  return os << '{' << i.text << ' ' << i.command << (i.enabled ? "" : " disabled") << '}';
}

// Adds an application with its menu bar to the manager from the base fixture. The manager starts
// without its recent list: each test calls InitRecentDocList itself, after first putting a file at
// mRecentPath where it needs one.
class RecentDocumentsTest : public apptest::ManagerFixture {
protected:
  void SetUp() override {
    // The base must run first: it makes the sandboxed home, the factory asked for its support
    // folder below, and the manager.
    apptest::ManagerFixture::SetUp();
    TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Resources/Nibs");
    mApplication.emplace();
    ASSERT_EQ(mApplication->ShowMenuBarWindow(), noErr);
    FSRef folder;
    ASSERT_EQ(CAudioFileFactory::GetSuppFolderFSRef(&folder), 0);
    mRecentPath = tph::test::PathOf(folder) + "/Tessaphon RecentFiles";
  }
  void TearDown() override {
    // The manager goes while the application and its menu bar still exist. The base TearDown calls
    // the same dispose again, so it must accept that no manager is left.
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
    mApplication.reset();
    apptest::ManagerFixture::TearDown();
  }

  // Reads the submenu back through the Menu Manager instead of asking the manager, so the tests
  // see what was really put in the menu.
  static std::vector<Item> Submenu() {
    std::vector<Item> items;
    CXMenu menu(static_cast<MenuCommand>(kRecentDocMenuCmd), 1);
    // Menu items are numbered from 1, so the loop includes the count itself.
    for (MenuItemIndex i = 1; i <= menu.CountMenuItems(); ++i) {
      Item item;
      MenuItemAttributes attributes = 0;
      GetMenuItemAttributes(menu.GetMacMenuH(), i, &attributes);
      CFStringRef text = nullptr;
      CopyMenuItemTextAsCFString(menu.GetMacMenuH(), i, &text);
      item.text = (attributes & kMenuItemAttrSeparator) ? "-" : apptest::Text(text);
      // The copied text is owned here. On the separator branch it is never passed to Text, so it
      // is released on the spot; CFRelease must not be given null.
      if ((attributes & kMenuItemAttrSeparator) && text != nullptr) CFRelease(text);
      GetMenuItemCommandID(menu.GetMacMenuH(), i, &item.command);
      item.enabled = IsMenuItemEnabled(menu.GetMacMenuH(), i);
      items.push_back(item);
    }
    return items;
  }
  FSRef Audio(const std::string& inName) { return MakeFile(inName); }
  // Adding a name a second time rewrites the file at the same path, which is how a test reopens a
  // document. An ASSERT that fails here leaves only this helper, not the test that called it.
  void Add(const std::string& inName, SInt32 inKind = kRecentAudioFiles) {
    FSRef file = MakeFile(inName);
    ASSERT_EQ(manager->UpdateRecentDocList(&file, inKind), 0);
  }
  // The manager ends (its list saved) and a new one starts on the same file.
  void Restart() {
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
    ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
    // The old pointer dangles once the instance is disposed, so the fixture's pointer must be
    // fetched again before use.
    manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    manager->InitRecentDocList();
  }
  // The empty list's item says so in its own words, not in the audio driver's name.
  std::string Placeholder() const { return "No Recent Files"; }

  // Held as an optional so that it is built after the base SetUp and destroyed before the base
  // TearDown.
  std::optional<apptest::TestApplication> mApplication;
  std::string mRecentPath;
};

TEST_F(RecentDocumentsTest, AFirstRunMakesTheFileAndShowsThePlaceholder) {
  ASSERT_FALSE(std::filesystem::exists(mRecentPath));
  ASSERT_EQ(manager->InitRecentDocList(), 0);
  EXPECT_TRUE(std::filesystem::exists(mRecentPath));
  UInt32 type = 0;
  FSRef file = tph::test::RefOf(mRecentPath);
  ASSERT_EQ(CXFileUtilities::FSRefGetFileType(&file, &type), 0);
  EXPECT_EQ(type, UInt32('Tph+'));
  EXPECT_EQ(Submenu(), (std::vector<Item>{{Placeholder(), 0, false}}));
  Restart();
  // Two empty lists are still saved in full: tag, version and two zero counts.
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(mRecentPath), RecentFile({}, {}));
}

TEST_F(RecentDocumentsTest, TheListsKeepTenMostRecentFirstAndTheFileHoldsThemByteForByte) {
  manager->InitRecentDocList();
  Strings paths;
  // Expected order is built alongside, newest in front: after eleven files it runs take11 down to
  // take1, and the limit of ten removes take1.
  for (int i = 1; i <= 11; ++i) {
    Add("take" + std::to_string(i) + ".aif");
    paths.insert(paths.begin(), Path("take" + std::to_string(i) + ".aif"));
  }
  paths.pop_back();  // the first one opened dropped off
  ASSERT_EQ(manager->GetRecentAudioFiles().size(), 10u);
  Add("take7.aif");  // the fifth moves to the top, the others keep their order
  // The order is take11, 10, 9, 8, 7 and so on, so take7 has index 4. Moved to the front it gives
  // take7, take11, take10, take9, take8, take6 down to take2, still ten.
  paths.erase(paths.begin() + 4);
  paths.insert(paths.begin(), Path("take7.aif"));
  Add("song.prj", kRecentProjects);
  // Audio commands run from 1261 to 1270 here. Projects begin at 1281 however many audio files
  // there are, and the separator is a disabled item with command 0.
  std::vector<Item> expected;
  for (size_t i = 0; i < paths.size(); ++i)
    expected.push_back({std::filesystem::path(paths[i]).filename().string(), MenuCommand(1261 + i), true});
  expected.push_back({"-", 0, false});
  expected.push_back({"song.prj", 1281, true});
  EXPECT_EQ(Submenu(), expected);
  Restart();
  EXPECT_EQ(tph::test::SandboxHome::ReadFile(mRecentPath), RecentFile(paths, {Path("song.prj")}));
  ASSERT_EQ(manager->GetRecentAudioFiles().size(), 10u);
  EXPECT_EQ(tph::test::PathOf(manager->GetRecentAudioFiles()[0]), Path("take7.aif"));

  // a file deleted leaves the submenu at the next rebuild; the commands after it shift down
  std::filesystem::remove(paths[1]);
  // The deleted file is take11, second in the list with command 1262. After the rebuild take10
  // takes over that place and number, and the stored list shrinks to nine too, so commands and
  // list positions stay in step.
  manager->UpdateRecentDocListMenu();
  const std::vector<Item> rebuilt = Submenu();
  EXPECT_EQ(rebuilt[1].text, std::filesystem::path(paths[2]).filename().string());
  EXPECT_EQ(rebuilt[1].command, MenuCommand(1262));
  EXPECT_EQ(manager->GetRecentAudioFiles().size(), 9u);
}

TEST_F(RecentDocumentsTest, ProjectsAloneStartWithTheSeparator) {
  manager->InitRecentDocList();
  Add("a.prj", kRecentProjects);
  Add("b.prj", kRecentProjects);
  EXPECT_EQ(Submenu(), (std::vector<Item>{{"-", 0, false}, {"b.prj", 1281, true}, {"a.prj", 1282, true}}));
  // The reference is taken while the file exists; once the file is removed below, the same
  // reference must be refused.
  FSRef none = MakeFile("x.aif");
  EXPECT_EQ(manager->UpdateRecentDocList(nullptr, kRecentAudioFiles), SInt16(err_NilPointer));
  EXPECT_EQ(manager->UpdateRecentDocList(&none, 3), kResultBadValue);
  std::filesystem::remove(Path("x.aif"));
  EXPECT_EQ(manager->UpdateRecentDocList(&none, kRecentAudioFiles), kResultBadValue);
  // Starting at 9 shows that both calls write the index: the position counted from 1 when found, 0
  // when not. The newest project is therefore 1, and the same file is not found among the audio
  // files.
  UInt32 index = 9;
  FSRef b = tph::test::RefOf(Path("b.prj"));
  EXPECT_TRUE(manager->IsAlreadyInRecentDocList(&b, kRecentProjects, &index));
  EXPECT_EQ(index, 1u);
  EXPECT_FALSE(manager->IsAlreadyInRecentDocList(&b, kRecentAudioFiles, &index));
  EXPECT_EQ(index, 0u);
}

TEST_F(RecentDocumentsTest, StoredFilesAreReadRefusedOrReadAsFarAsTheyGo) {
  const std::string a = Path("a.aif"), b = Path("b.aif"), p = Path("p.prj");
  for (const std::string& path : {a, b, p}) tph::test::SandboxHome::WriteFile(path, "data");
  // 300 bytes in all: a long folder and a long name, each within the name limit
  const std::string longFolder = Path(std::string(150, 'd'));
  std::filesystem::create_directory(longFolder);
  // The name fills what the folder and the slash leave of 300 bytes. That is above 255, so the
  // length would not fit in a single byte.
  const std::string longPath = longFolder + "/" + std::string(300 - longFolder.size() - 1, 'n');
  ASSERT_EQ(longPath.size(), 300u);
  tph::test::SandboxHome::WriteFile(longPath, "data");
  std::filesystem::create_directory(Path("folder.aif"));
  tph::test::MakeNonRegular(Path("fifo.aif"), tph::test::NonRegular::Fifo);
  Strings twelve;
  // The entries alternate between two files, so the expected ten contain repeats: reading keeps
  // stored duplicates, unlike opening a file again.
  for (int i = 0; i < 12; ++i) twelve.push_back(i % 2 == 0 ? a : b);
  // The count promises over four billion records but two follow, so reading must end with the data
  // and not rely on the count. No project count follows either, which leaves the projects empty.
  std::string huge = "RfID" + BE32(0x40000000) + BE32(0xFFFFFFFF) + Record(a) + Record(b);
  struct Case {
    const char* what;
    std::string bytes;
    Strings audio, projects;
    bool rewritten;  // as version 2.0 of what was read, at the end
  };
  // The cut case keeps the 12-byte head, the whole record of a, then 6 bytes: the length of b and
  // two bytes of its path. Only a survives. In the case after it, a record claims 5000 bytes but
  // holds just a short path, and nothing is taken from it.
  const Case cases[] = {
      {"version 1.0", RecentFile({a}, {p}, 0x3F800000), {}, {}, true},
      {"another tag", "RfIX" + RecentFile({a}, {p}).substr(4), {}, {}, true},
      {"count 12: the surplus read and dropped", RecentFile(twelve, {p}), Strings(twelve.begin(), twelve.begin() + 10), {p}, true},
      {"count 2^32-1", huge, {a, b}, {}, true},
      {"a path of 300 bytes", RecentFile({longPath}, {}), {longPath}, {}, true},
      {"a folder and a FIFO skipped", RecentFile({Path("folder.aif"), Path("fifo.aif"), a}, {p}), {a}, {p}, true},
      {"cut inside a record", RecentFile({a, b}, {}).substr(0, 12 + 4 + a.size() + 6), {a}, {}, true},
      {"a length past the end", "RfID" + BE32(0x40000000) + BE32(1) + BE32(5000) + a, {}, {}, true},
      {"empty", "", {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tph::test::SandboxHome::WriteFile(mRecentPath, c.bytes);
    // The same manager may already hold the previous case's lists, so initialising must replace
    // them and not append. The huge count, for example, follows a case that left ten audio files
    // and a project.
    manager->InitRecentDocList();
    Strings audio, projects;
    for (const FSRef& file : manager->GetRecentAudioFiles()) audio.push_back(tph::test::PathOf(file));
    for (const FSRef& file : manager->GetRecentProjects()) projects.push_back(tph::test::PathOf(file));
    EXPECT_EQ(audio, c.audio);
    EXPECT_EQ(projects, c.projects);
    // Ending the manager saves what it read, so a damaged or refused file is replaced by a
    // well-formed one with the default version bits.
    Restart();
    EXPECT_EQ(tph::test::SandboxHome::ReadFile(mRecentPath), RecentFile(c.audio, c.projects));
  }
}

TEST_F(RecentDocumentsTest, ARecentFileThatIsNoFileIsNeitherReadNorReplaced) {
  const std::string a = Path("a.aif");
  tph::test::SandboxHome::WriteFile(a, "data");
  for (tph::test::NonRegular kind :
       {tph::test::NonRegular::Fifo, tph::test::NonRegular::Socket, tph::test::NonRegular::Device}) {
    SCOPED_TRACE(tph::test::NameOf(kind));
    // Clears the previous kind; on the first pass nothing is there, which remove accepts.
    std::filesystem::remove(mRecentPath);
    ASSERT_TRUE(tph::test::MakeNonRegular(mRecentPath, kind));
    manager->InitRecentDocList();  // returns: a FIFO is never waited on
    EXPECT_TRUE(manager->GetRecentAudioFiles().empty());
    FSRef file = tph::test::RefOf(a);
    // The list still works in memory although it cannot be stored at that path.
    ASSERT_EQ(manager->UpdateRecentDocList(&file, kRecentAudioFiles), 0);
    Restart();
    EXPECT_FALSE(std::filesystem::is_regular_file(mRecentPath)) << "what stands at the path stays";
  }
  std::filesystem::remove(mRecentPath);
  std::filesystem::create_directory(mRecentPath);
  manager->InitRecentDocList();
  EXPECT_TRUE(manager->GetRecentAudioFiles().empty());
  Restart();
  EXPECT_TRUE(std::filesystem::is_directory(mRecentPath));
}

TEST_F(RecentDocumentsTest, ScreenshotsOfTheSubmenu) {
  const std::string folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/";
  manager->InitRecentDocList();
  for (const char* name : {"Drums.aif", "Bass take 2.wav", "Vocals.aif"}) Add(name);
  Add("Album.prj", kRecentProjects);
  Add("Single.prj", kRecentProjects);
  WindowRef window = mApplication->GetMenuBarWindow()->GetWindowRef();
  CXMenu submenu(static_cast<MenuCommand>(kRecentDocMenuCmd), 1);
  ASSERT_NE(submenu.GetMacMenuH(), nullptr);
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::SetColorScheme(scheme);
    // The window without an open menu is the measure for the size checks below.
    const TBTest::Image plain = TBTest::Render(window);
    const TBTest::Image open = TBTest::Render(window, submenu.GetMacMenuH());
    EXPECT_TRUE(open.Save(folder + "RecentDocumentsSubmenu-" + name + ".png"));
    EXPECT_GT(open.width, plain.width / 2) << name;
    EXPECT_GT(open.height, plain.height) << name << ": the File menu and the submenu hang below the band";
  }
  // The loop ends in the dark scheme, which is set by a static call and not tied to this test's
  // objects, so light is put back.
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

}  // namespace
