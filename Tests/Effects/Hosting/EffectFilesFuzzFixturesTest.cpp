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

TEST(EffectFilesFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  TBTest::SetStrict(false);  // a record that holds nothing the effect can use shows its alert
  ReplayFuzzInputs(SourceDir() + "/Tests/Effects/Hosting/Fixtures/Fuzz",
                   {{"effectfiles", tph::fuzz::ReadEffectFile},
                    {"effectprojectdata", tph::fuzz::ReadEffectProjectData},
                    {"aupreset", tph::fuzz::ReadAUPreset},
                   {"vstdatabase", tph::fuzz::ReadVSTDatabase},
                   {"slotrecords", tph::fuzz::ReadEffectSlotRecord}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
