// Saves killed at random moments: the save driver (SaveDriver/) saves a project or the preferences file
// again and again and is killed with SIGKILL at a random moment of its saves, fifty times for each. After
// every kill the file holds one complete save, the last one that answered success or the one after it;
// what a kill leaves beside it is only the program's own hidden temporary files, and one more save
// removes them all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Files/CSaveFile.h"
#include "Core/Files/SaveDriver/SaveTrial.h"
#include "Support/FilesTestSupport.h"
#include "Support/KilledRun.h"

namespace tph::savetrial {
inline void PrintTo(Kind inKind, std::ostream* outStream) {
  *outStream << (inKind == Kind::Project ? "Project" : "Preferences");
}
}  // namespace tph::savetrial

namespace tph::test {
namespace {

using savetrial::Kind;

constexpr int kTrials = 50;

class SaveKillTest : public FilesSandbox, public ::testing::WithParamInterface<Kind> {
protected:
  std::string Folder() {
    return GetParam() == Kind::Project ? Path("projects") : Path("home/.config/Tessaphon");
  }
  std::string Target() {
    return GetParam() == Kind::Project ? Folder() + "/Trial.prj" : Folder() + "/" + savetrial::kPreferencesName;
  }
  std::vector<std::string> Arguments(UInt32 inFirst, UInt32 inSaves) {
    std::vector<std::string> words;
    if (GetParam() == Kind::Project) words = {"project", Target()};
    else words = {"preferences"};
    words.push_back(std::to_string(inFirst));
    if (inSaves != 0) words.push_back(std::to_string(inSaves));
    return words;
  }
  // What lies beside the file: the names that are not its own, each checked to be a leftover's.
  std::vector<std::string> Others() {
    std::vector<std::string> others;
    const std::string target = std::filesystem::path(Target()).filename();
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      const std::string name = entry.path().filename();
      if (name != target) others.push_back(name);
    }
    return others;
  }
  static bool IsLeftoverName(const std::string& inName) {
    const std::string prefix = CSaveFile::kNamePrefix;
    if (inName.size() != prefix.size() + 12 || inName.compare(0, prefix.size(), prefix) != 0) return false;
    return inName.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
  }
};

TEST_P(SaveKillTest, EveryKillLeavesOneCompleteSaveAndALastSaveNoLeftovers) {
  Sandbox().Make("projects");
  if (GetParam() == Kind::Project) MakeFile("projects/Trial.prj");
  {
    DriverRun first(TPH_SAVE_DRIVER, Arguments(1, 1));
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Wait(), 0);
  }
  std::string why;
  ASSERT_EQ(savetrial::CheckSave(Target(), GetParam(), &why), 1u) << why;

  const UInt32 known = RunKillTrials(
      TPH_SAVE_DRIVER, kTrials, 1, [&](UInt32 inFirst) { return Arguments(inFirst, 0); },
      [&](std::string* outWhy) { return savetrial::CheckSave(Target(), GetParam(), outWhy); },
      [&] {
        for (const std::string& name : Others()) EXPECT_TRUE(IsLeftoverName(name)) << name;
      });
  ASSERT_FALSE(HasFailure());

  DriverRun last(TPH_SAVE_DRIVER, Arguments(known + 1, 1));
  ASSERT_EQ(last.Wait(), 0);
  EXPECT_EQ(savetrial::CheckSave(Target(), GetParam(), &why), known + 1) << why;
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, SaveKillTest, ::testing::Values(Kind::Project, Kind::Preferences),
                         [](const auto& inInfo) {
                           return std::string(inInfo.param == Kind::Project ? "Project" : "Preferences");
                         });

}  // namespace
}  // namespace tph::test
