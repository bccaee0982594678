// The Files layer fuzzers' seeds and every input that once broke a reader, replayed through the same
// entries (Fuzz/FuzzEntries.h): each is read or refused with a code, and no promise of the layer breaks.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/Files/Fuzz/FuzzEntries.h"
#include "Support/FilesTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

class FilesFuzzFixtures : public FilesSandbox {};

TEST_F(FilesFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Platform/Files/Fixtures/Fuzz",
                   {{"appledouble", tph::fuzz::ReadAppleDouble},
                    {"finderinfo", tph::fuzz::ReadFinderInfo},
                    {"fileids", tph::fuzz::ReadFileIDs},
                    {"userdirs", tph::fuzz::ReadUserDirs}},
                   Path(""));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(FilesFuzzFixtures, TheSidecarSeedsAreAppleDouble) {
  // A seed reaches the sidecar's deeper steps only when it parses, with the entries of each kind.
  const std::string seeds = SourceDir() + "/Tests/Platform/Files/Fixtures/Fuzz/appledouble";
  platform::files::AppleDouble sidecar;
  ASSERT_EQ(platform::files::AppleDouble::Parse(SandboxHome::ReadFile(seeds + "/long-finder-info-and-name.ad"), &sidecar),
            noErr);
  ASSERT_EQ(sidecar.entries.size(), 3u);
  EXPECT_GT(sidecar.Find(platform::files::kADEntryFinderInfo)->data.size(), 32u);
  EXPECT_NE(sidecar.Find(platform::files::kADEntryResourceFork), nullptr);
  EXPECT_EQ(platform::files::AppleDouble::Parse(SandboxHome::ReadFile(seeds + "/entry-past-end.ad"), &sidecar), eofErr);
}

}  // namespace
}  // namespace tph::test
