/*
 * Checks string lists at two levels: the parser alone, given text in memory, and the lookup
 * through GetIndString, given list files on disk. The lookup tests write their files, name the
 * folder or bundle root, and then call Item, whose first call triggers the load. ResError is read
 * straight after an Item call because it reports on the latest lookup. The last two tests run the
 * same parser and lookup over the repository's own lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Files/Resources/Resources.h"
#include "Files/Resources/StringListFile.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/TestEnvironment.h"
#include "System/Testing/SystemTesting.h"

namespace fs = std::filesystem;
using platform::resources::ParseStringLists;

namespace {

// Builds the result from the length byte and the bytes after it, so a zero byte inside an item
// would survive the conversion.
std::string Item(SInt16 list, SInt16 index) {
  Str255 text;
  text[0] = 99;  // whatever the caller had: GetIndString always writes the length
  GetIndString(text, list, index);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

// Gives a test its own folder on disk. The process ID and test name in the path keep test
// processes running side by side out of each other's files.
class StringListsTest : public ::testing::Test {
protected:
  void SetUp() override {
    mDir = fs::temp_directory_path() / ("tph-rsrc-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(mDir);
  }
  void TearDown() override { fs::remove_all(mDir); }
  // Binary mode keeps \r\n and non-ASCII bytes exactly as given. The temporary stream closes at
  // the end of the statement, so the file is complete before any lookup.
  void Write(const std::string& name, const std::string& text) { std::ofstream(mDir / name, std::ios::binary) << text; }

  fs::path mDir;
};

TEST_F(StringListsTest, ItemsComeFromTheListFiles) {
  Write("A.txt",
        "# comment\n"
        "STR# 6000 \"Dialogs\"\n"
        "  1 \"First\"   # trailing comment\n"
        "  3 \"Tab\\there \\\"quoted\\\" \\x41\\101 caf\xC3\xA9\"\n"
        "end\n");
  Write("B.txt", "STR# -4000 \"Negative\"\r\n1 \"Windows line ends\"\r\nend\r\n");
  // Shows that the extension decides: list 1 is well formed here, yet the lookup of list 1 below
  // must fail.
  Write("ignored.strings", "STR# 1 \"x\"\n1 \"not a list file\"\nend\n");
  ResourcesTesting::SetAppResourceDir(mDir.string());

  EXPECT_EQ(Item(6000, 1), "First");
  EXPECT_EQ(ResError(), noErr);
  // Hex \x41 and octal \101 both decode to A, hence "AA"; the two UTF-8 bytes of é pass through
  // unchanged.
  EXPECT_EQ(Item(6000, 3), "Tab\there \"quoted\" AA caf\xC3\xA9");
  EXPECT_EQ(Item(-4000, 1), "Windows line ends");
  EXPECT_EQ(CurResFile(), kApplicationResFileRefNum);

  // A missing item: empty, and the list exists.
  EXPECT_EQ(Item(6000, 2), "");
  EXPECT_EQ(ResError(), noErr);
  EXPECT_EQ(Item(6000, 0), "");
  EXPECT_EQ(Item(6000, -1), "");
  // A missing list: empty and resNotFound.
  EXPECT_EQ(Item(1, 1), "");
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Item(6001, 1), "");
  EXPECT_EQ(ResError(), resNotFound);
}

TEST_F(StringListsTest, ADamagedListIsLeftOutAndTheOthersLoad) {
  Write("A.txt",
        "STR# 100 \"Good\"\n1 \"good\"\nend\n"
        "STR# 101 \"Damaged\"\n1 \"fine\"\n2 \"no closing quote\nend\n"
        "STR# 102 \"After\"\n1 \"after\"\nend\n");
  // List 100 is already taken by A.txt, so this copy is refused while list 103 from the same file
  // still loads.
  Write("B.txt", "STR# 100 \"Duplicate of A\"\n1 \"second\"\nend\nSTR# 103 \"Last\"\n1 \"last\"\nend\n");
  // The explicit length 10 is needed: without it the string would stop at the zero byte and hold
  // only two bytes.
  Write("C.txt", std::string("\xFF\xFE\x00garbage", 10));
  ResourcesTesting::SetAppResourceDir(mDir.string());

  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Item(100, 1), "good");
  // Item 1 of list 101 is sound, but the fault in item 2 drops the whole list.
  EXPECT_EQ(Item(101, 1), "");
  EXPECT_EQ(ResError(), resNotFound);
  EXPECT_EQ(Item(102, 1), "after");
  EXPECT_EQ(Item(103, 1), "last");
  const std::string messages = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("A.txt:6: list 101"), std::string::npos) << messages;
  EXPECT_NE(messages.find("B.txt"), std::string::npos) << messages;
  EXPECT_NE(messages.find("C.txt"), std::string::npos) << messages;

  // Reported once, at the load, not at every call.
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Item(101, 1), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(StringListsTest, NoBundleOrNoFolderGivesNoListsAndNoCrash) {
  SystemTesting::SetMainBundleRoot("");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(Item(12000, 1), "");
  EXPECT_EQ(ResError(), resNotFound);
  // This folder is never created, so the lookup must end like one for a missing list instead of
  // failing on the directory.
  ResourcesTesting::SetAppResourceDir((mDir / "missing").string());
  EXPECT_EQ(Item(12000, 1), "");
  EXPECT_EQ(ResError(), resNotFound);
  ::testing::internal::GetCapturedStderr();
}

TEST_F(StringListsTest, TheMainBundleHoldsTheLists) {
  fs::create_directories(mDir / "Resources" / "Rsrc");
  // Numbering may start at 2; an item needs no predecessor.
  std::ofstream(mDir / "Resources" / "Rsrc" / "Lists.txt") << "STR# 7 \"Bundle\"\n2 \"from the bundle\"\nend\n";
  SystemTesting::SetMainBundleRoot(mDir.string());
  EXPECT_EQ(Item(7, 2), "from the bundle");
}

TEST(StringListParse, FaultsAreFoundAndLimitedToTheirList) {
  // 255 is the most a Str255 length byte can count. The limit applies after decoding: 255
  // characters plus \n written as an escape make 257 in the file but 256 decoded, one too many.
  const std::string limit(255, 'x');
  struct Case {
    const char* title;
    std::string text;
    // Number of lists that survive. A duplicate list leaves 1, the first; a list without its end
    // is dropped, but the one after it is kept.
    size_t lists;
    bool faulty;
  } cases[] = {
      {"sound", "STR# 1 \"a\"\n1 \"x\"\nend\n", 1, false},
      {"255 bytes", "STR# 1 \"a\"\n1 \"" + limit + "\"\nend\n", 1, false},
      {"256 bytes", "STR# 1 \"a\"\n1 \"" + limit + "y\"\nend\n", 0, true},
      {"256 after escapes", "STR# 1 \"a\"\n1 \"" + limit + "\\n\"\nend\n", 0, true},
      {"not UTF-8", "STR# 1 \"a\"\n1 \"caf\\xE9\"\nend\n", 0, true},
      {"duplicate item", "STR# 1 \"a\"\n1 \"x\"\n1 \"y\"\nend\n", 0, true},
      {"duplicate list", "STR# 1 \"a\"\nend\nSTR# 1 \"b\"\nend\n", 1, true},
      {"no end", "STR# 1 \"a\"\n1 \"x\"\n", 0, true},
      {"no end before the next list", "STR# 1 \"a\"\nSTR# 2 \"b\"\nend\n", 1, true},
      {"end alone", "end\n", 0, true},
      {"index 0", "STR# 1 \"a\"\n0 \"x\"\nend\n", 0, true},
      {"index too large", "STR# 1 \"a\"\n32768 \"x\"\nend\n", 0, true},
      {"ID too large", "STR# 40000 \"a\"\nend\n", 0, true},
      {"unknown escape", "STR# 1 \"a\"\n1 \"\\q\"\nend\n", 0, true},
      {"text after the quote", "STR# 1 \"a\"\n1 \"x\" y\nend\n", 0, true},
      {"no quote", "STR# 1 \"a\"\n1 x\nend\n", 0, true},
      {"stray line", "hello\nSTR# 1 \"a\"\nend\n", 1, true},
      {"empty file", "", 0, false},
  };
  for (const Case& c : cases) {
    const auto parsed = ParseStringLists(c.text, "test.txt");
    EXPECT_EQ(parsed.lists.size(), c.lists) << c.title;
    EXPECT_EQ(!parsed.errors.empty(), c.faulty) << c.title;
  }
}

// The repository's own string lists: every file parses, IDs are defined once.
TEST(RepositoryStringLists, EveryFileIsSound) {
  const fs::path folder = fs::path(tph::test::ResourcesDir()) / "Rsrc";
  ASSERT_TRUE(fs::is_directory(folder)) << folder;
  // Shared by all files, since the parser sees one text at a time and cannot notice an ID reused
  // in another file.
  std::set<SInt16> ids;
  int files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() != ".txt") continue;
    ++files;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument stop the line from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto parsed = ParseStringLists(text, entry.path().filename().string());
    for (const std::string& error : parsed.errors) ADD_FAILURE() << error;
    for (const auto& list : parsed.lists)
      EXPECT_TRUE(ids.insert(list.id).second) << "list " << list.id << " is defined twice (" << entry.path() << ")";
  }
  // Without this check a folder holding no .txt files would pass with nothing tested.
  EXPECT_GT(files, 0);
}

// Compares exact wording, so rewording items 1 or 3 of list 12000 means changing this test too.
TEST(RepositoryStringLists, TheErrorTextsAreThere) {
  ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc");
  EXPECT_EQ(Item(12000, 1), "An error occurred while performing the operation.");
  EXPECT_EQ(Item(12000, 3), "Sorry, memory is getting low. It is not possible to complete this operation.");
}

}  // namespace
