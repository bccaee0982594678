// The core fuzzers' seeds and every input that once broke a reader, replayed through the same entries
// (Fuzz/FuzzEntries.h): each is read, refused with a code or skipped, and no reader's promise breaks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Core/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

class CoreFuzzFixtures : public ProjectSandboxTest {
protected:
  void SetUp() override {
    ProjectSandboxTest::SetUp();
    TBTest::SetStrict(false);  // damaged files are reported in alerts nobody answers
  }
};

TEST_F(CoreFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Core/Fixtures/Fuzz",
                   {{"chunkstream", tph::fuzz::ReadChunkStream},
                    {"editrecords", tph::fuzz::ReadEditRecords},
                    {"storedpath", tph::fuzz::ReadStoredPath},
                    {"projectfile", tph::fuzz::ReadProjectFile},
                    {"preferencesfile", tph::fuzz::ReadPreferencesFile},
                    {"undosteps", tph::fuzz::ReadUndoSteps}},
                   Path(""));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(CoreFuzzFixtures, TheSeedsAreFilesOfTheirFormat) {
  // The seeds reach the readers' deeper steps only when they are what they stand for.
  const std::string fixtures = SourceDir() + "/Tests/Core/Fixtures/Fuzz";
  {
    const std::string path = Path("seed.prj");
    SandboxHome::WriteFile(path, SandboxHome::ReadFile(fixtures + "/projectfile/three-clients.prj"));
    FakeProject project;
    TextProjectClient documents('TPdc', ""), windows('TPwn', ""), devices('TPdv', "", 0.5f);
    project.AddProjectClient(&documents);
    project.AddProjectClient(&windows);
    project.AddProjectClient(&devices);
    FSRef ref = RefOf(path);
    ASSERT_EQ(project.DoLoad(&ref), 0);
    EXPECT_EQ(documents.mText + " " + windows.mText + " " + devices.mText, "documents windows devices");
    project.RemoveAllProjectClients();
  }
  for (const std::string& path : FilesIn({fixtures + "/editrecords"})) {
    const auto bytes = BytesOf(path);
    EXPECT_GE(tph::fuzz::CountEditRecords(bytes.data(), bytes.size()), 1u) << path;
  }
  {
    // The current version is kept as it is.
    const std::string folder = FolderPath(kPreferencesFolderType);
    SandboxHome::WriteFile(folder + "/Seed Preferences",
                           SandboxHome::ReadFile(fixtures + "/preferencesfile/current-version.pref"));
    CPrefManager manager;
    ASSERT_EQ(manager.Initialize(CFSTR("Seed Preferences"), 'TPpf', NumVersion{3, 0, 0x80, 0}), 0);
    EXPECT_FALSE(manager.GetPreferencesFile()->IsItNewFile());
  }
}

}  // namespace
}  // namespace tph::test
