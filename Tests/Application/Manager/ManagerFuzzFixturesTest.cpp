// The shell fuzzers' seeds and every input that once broke a reader, replayed through the same entries
// (Fuzz/ManagerFuzzEntries.h): the recent-documents file and the project loader keep their promises; the seeds
// are files of their format that reach the readers' deeper steps.
#include <gtest/gtest.h>

#include <optional>
#include <string>

// Has to stand before the include of the fuzz entries, so that the checks written there use this
// meaning. A broken promise then becomes a test failure that shows the condition's text, and the
// replay goes on with the next check.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Application/Fuzz/ManagerFuzzEntries.h"
#include "Support/FilesTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace {

class ManagerFuzzFixtures : public ::testing::Test {
protected:
  // The sandbox home is made before the resets run and is removed only after they have run again
  // in TearDown, so the resets on both sides happen while it exists.
  void SetUp() override {
    mHome.emplace();
    for (auto& reset : tph::test::PlatformSandbox::SandboxResets()) reset();
  }
  void TearDown() override {
    for (auto& reset : tph::test::PlatformSandbox::SandboxResets()) reset();
    mHome.reset();
  }
  std::string Fixtures() const { return tph::test::SourceDir() + "/Tests/Application/Fixtures/Fuzz"; }
  // Optional, so that SetUp and TearDown decide when the home appears and vanishes, not the
  // fixture's own construction.
  std::optional<tph::test::SandboxHome> mHome;
};

TEST_F(ManagerFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  // Pairs the name of an input folder with the entry that reads its files; the seeds used in the
  // next test lie in the same two folders.
  tph::test::ReplayFuzzInputs(Fixtures(),
                              {{"recentdocuments", tph::fuzz::ReadRecentDocuments},
                               {"projectload", tph::fuzz::LoadProject}},
                              mHome->Path(""));
}

TEST_F(ManagerFuzzFixtures, TheSeedsAreFilesOfTheirFormat) {
  {
    // The inner block ends this scope before the second one below is built, so the two never
    // overlap.
    tph::fuzz::ShellFuzzScope scope;
    ASSERT_TRUE(scope.Ready());
    FSRef folder;
    ASSERT_EQ(CAudioFileFactory::GetSuppFolderFSRef(&folder), 0);
    // The seed must be in the support folder before InitRecentDocList, which reads the lists from
    // there.
    tph::test::SandboxHome::WriteFile(tph::test::PathOf(folder) + "/Tessaphon RecentFiles",
                                      tph::test::SandboxHome::ReadFile(Fixtures() + "/recentdocuments/two-lists.rf"));
    ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
    CAudioGeneratorManager* manager = CAudioGeneratorManager::GetAudioGeneratorManager();
    ASSERT_EQ(manager->InitRecentDocList(), 0);
    EXPECT_EQ(manager->GetRecentAudioFiles().size(), 2u);
    EXPECT_EQ(manager->GetRecentProjects().size(), 1u);
    CAudioGeneratorManager::DisposeAGMgrStaticInstance();
  }
  // the project seeds hold audio inputs that load
  tph::fuzz::ShellFuzzScope scope;
  tph::fuzz::FuzzApplication application;
  CAudioManager bus;
  ASSERT_EQ(bus.Initialize(512, 0, nullptr), 0);
  // The global points at a bus on this test's stack, so it must be set to null again before the
  // function returns.
  gAudioManager = &bus;
  ASSERT_EQ(CAudioGeneratorManager::CreateAGMgrStaticInstance(), 0);
  ASSERT_EQ(CTessaphonProject::CreateProjectManagerStaticInstance(), 0);
  for (const char* seed : {"audio-input.prj", "two-inputs.prj"}) {
    SCOPED_TRACE(seed);
    const std::string bytes = tph::test::SandboxHome::ReadFile(Fixtures() + "/projectload/" + seed);
    // The seed's first byte is not part of the project, so only the rest is written as the file.
    // On an empty seed substr(1) throws, which ends the test with an error rather than loading
    // nothing.
    tph::test::SandboxHome::WriteFile(mHome->Path("seed.prj"), bytes.substr(1));
    FSRef file = tph::test::RefOf(mHome->Path("seed.prj"));
    EXPECT_EQ(CProjectManager::GetProjectManager()->DoCommand(kProjectCmd_OpenFile, &file), 0);
    // The second project brings the count to 2, not 3: the document of the first project is gone
    // once the next is opened.
    EXPECT_EQ(tph::fuzz::GeneratorDocsNow().size(), std::string(seed) == "audio-input.prj" ? 1u : 2u);
  }
  // The documents go first, while the project manager, the bus and the document manager they may
  // use are still there.
  for (CAudioGeneratorDoc* document : tph::fuzz::GeneratorDocsNow()) delete document;
  CProjectManager::DisposeProjectManagerStaticInstance();
  gAudioManager = nullptr;  // the bus is this test's, not the manager's
  CAudioGeneratorManager::DisposeAGMgrStaticInstance();
}

}  // namespace
