// The fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers' entries.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(ProjectDataFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz",
                   {{"projectdata", tph::fuzz::ReadEngineProjectData}, {"chaindata", tph::fuzz::ReadChainData}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
