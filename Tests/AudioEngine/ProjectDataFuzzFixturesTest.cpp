// The fuzzers' seeds and every input that once broke a reader, replayed through the fuzzers' entries.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

TEST(ProjectDataFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  // The managers' mismatch alerts are answered as the user would, whatever the input.
  TBTest::SetStrict(false);
  ReplayFuzzInputs(SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz",
                   {{"projectdata", tph::fuzz::ReadEngineProjectData},
                    {"inputdata", tph::fuzz::ReadInputProjectData},
                    {"recorderdata", tph::fuzz::ReadRecorderProjectData}},
                   std::string());
}

TEST(ProjectDataFuzzFixtures, EveryKeptChainAndDeviceReplyIsReadWithoutFault) {
  // A slot whose effect cannot be made says so; the alerts are answered as the user would.
  TBTest::SetStrict(false);
  ReplayFuzzInputs(SourceDir() + "/Tests/AudioEngine/Fixtures/Fuzz",
                   {{"chaindata", tph::fuzz::ReadChainData}, {"devicereplies", tph::fuzz::ReadDeviceReplies}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
