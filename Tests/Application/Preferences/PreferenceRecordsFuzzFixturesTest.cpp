// The preference records' fuzzer's seeds and every input that once broke a reader, replayed through the
// fuzzer's entry in a sandboxed home.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Application/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/ProjectTestSupport.h"

namespace tph::test {
namespace {

class PreferenceRecordsFuzzFixtures : public ProjectSandboxTest {};

TEST_F(PreferenceRecordsFuzzFixtures, EveryKeptInputStartsOnAFileKeptOrRebuilt) {
  TBTest::SetStrict(false);  // the alerts of a file that cannot be read, answered as the user would
  ReplayFuzzInputs(SourceDir() + "/Tests/Application/Fixtures/Fuzz",
                   {{"preferencerecords", tph::fuzz::ReadPreferenceRecords}}, Path(""));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

}  // namespace
}  // namespace tph::test
