// The fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers' entries.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzFixtures.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

TEST(ProjectDataFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  // The managers' mismatch alerts are answered as the user would, whatever the input.
  TBTest::SetStrict(false);
  const size_t count = ReplayKeptFuzzInputs(SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz", "projectdata",
                                            tph::fuzz::ReadEngineProjectData);
  EXPECT_GE(count, 7u);
}

TEST(ProjectDataFuzzFixtures, EveryKeptChainIsReadWithoutFault) {
  const size_t count = ReplayKeptFuzzInputs(SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz", "chaindata",
                                            tph::fuzz::ReadChainData);
  EXPECT_GE(count, 5u);
}

}  // namespace
}  // namespace tph::test
