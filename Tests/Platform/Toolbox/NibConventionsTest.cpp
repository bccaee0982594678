// Every object of the bundle's nibs follows the layer's conventions; the check itself catches each kind
// of fault in a nib made against them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Support/TestEnvironment.h"
#include "Toolbox/Qt/Nib/TBUiLoader.h"

namespace {

using platform::toolbox::CheckNibFile;

TEST(NibConventions, EveryNibOfTheBundleFollowsThem) {
  const std::filesystem::path root = std::filesystem::path(tph::test::ResourcesDir()) / "Nibs";
  ASSERT_TRUE(std::filesystem::is_directory(root));
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".ui") continue;
    // Menu nibs are counted as well, since the walk takes in each .ui file at any depth.
    ++files;
    const platform::toolbox::NibCheck check = CheckNibFile(entry.path().string());
    for (const std::string& problem : check.problems) ADD_FAILURE() << entry.path().string() << ": " << problem;
    // A ControlID held twice is only printed as a note; unlike a problem, it does not fail the
    // test.
    for (const std::string& id : check.duplicateIDs) {
      std::printf("note: %s holds the ControlID %s more than once\n", entry.path().string().c_str(), id.c_str());
    }
  }
  // A folder with no .ui file would otherwise pass, because the loop would have nothing to check.
  EXPECT_GT(files, 0);
}

TEST(NibConventions, TheCheckReportsEachKindOfFault) {
  const std::string folder = tph::test::SourceDir() + "/Tests/Platform/Toolbox/Nibs/TestNibs/";
  const platform::toolbox::NibCheck bad = CheckNibFile(folder + "Against_Conventions.ui");
  // Looks for part of a message, so the object names and values around it may change; one match
  // among the problems is enough.
  auto reported = [&](const std::string& inText) {
    for (const std::string& problem : bad.problems) {
      if (problem.find(inText) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(reported("does not map to the file name"));
  EXPECT_TRUE(reported("unknown tbWindowClass"));
  EXPECT_TRUE(reported("has a layout"));
  EXPECT_TRUE(reported("tbSignature is not 4 bytes"));
  EXPECT_TRUE(reported("malformed tbCommand"));
  EXPECT_TRUE(reported("malformed tbLayout"));
  EXPECT_TRUE(reported("malformed creation property name"));
  EXPECT_TRUE(reported("neither the layer's"));
  EXPECT_EQ(bad.duplicateIDs.size(), 1u);
  EXPECT_FALSE(CheckNibFile(folder + "Broken.ui").problems.empty());
  EXPECT_TRUE(CheckNibFile(folder + "Sample_Window.ui").problems.empty());
  // Compared with an empty list, not asked whether it is empty, so a failure prints the problems
  // themselves.
  EXPECT_EQ(CheckNibFile(folder + "Controls_Dialog.ui").problems, std::vector<std::string>{});
  // dialog-item lists number their items 1 to n
  const std::string lists = std::string(TPH_SOURCE_DIR) + "/Tests/Platform/Toolbox/Nibs/DITL/";
  EXPECT_TRUE(CheckNibFile(lists + "12345.ui").problems.empty());
  // An exact match: the wrong numbering has to be the one problem reported.
  EXPECT_EQ(CheckNibFile(lists + "12346.ui").problems,
            std::vector<std::string>{"the items of the dialog-item list are not numbered 1 to n"});
}

TEST(NibConventions, CreationPropertyNames) {
  UInt32 creator = 0;
  UInt32 tag = 0;
  EXPECT_TRUE(platform::toolbox::ParseCreationPropertyName("cp_cBtn_C001", &creator, &tag));
  EXPECT_EQ(creator, static_cast<UInt32>('cBtn'));
  EXPECT_EQ(tag, static_cast<UInt32>('C001'));
  // A character that cannot stand in a name is written as an underscore and two hex digits: _2B is
  // 0x2B, the plus sign, so Tph_2B reads as the four characters Tph+.
  EXPECT_TRUE(platform::toolbox::ParseCreationPropertyName("cp_Tph_2B_ctrT", &creator, &tag));
  EXPECT_EQ(creator, static_cast<UInt32>('Tph+'));
  // In turn: no tag, no underscore between the codes, a tag of three characters, a tag of five, a
  // raw hyphen in place of its escape, and an escape with one hex digit.
  for (const char* bad : {"cp_cBtn", "cp_cBtnC001", "cp_cBtn_C00", "cp_cBtn_C0011", "cp_c-tn_C001", "cp_cBt_2_C001"}) {
    EXPECT_FALSE(platform::toolbox::ParseCreationPropertyName(bad, &creator, &tag)) << bad;
  }
}

}  // namespace
