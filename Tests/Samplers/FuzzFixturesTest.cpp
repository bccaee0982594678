// The sampler exchange's fuzzers' seeds, replayed through the same entries (Fuzz/FuzzEntries.h): every
// reader's promise holds for each.
#include <gtest/gtest.h>

// Defined ahead of the entry headers, whose inline bodies use it: a promise broken here is a test
// failure that prints the condition, and the replay goes on to the next check.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Samplers/Fuzz/FuzzAkaiReplies.h"
#include "Samplers/Fuzz/FuzzEntries.h"
#include "Samplers/Fuzz/FuzzRolandTransfer.h"
#include "Samplers/Fuzz/FuzzS760Headers.h"
#include "Samplers/Fuzz/FuzzSDSTransfer.h"
#include "Samplers/Fuzz/FuzzSMDIAnswers.h"
#include "Support/FuzzInputs.h"

namespace tph::test {
namespace {

TEST(SamplersFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  // Each name is paired with the entry that runs its inputs. An entry takes part in the replay
  // only through its row here, so a new fuzz entry needs one as well.
  ReplayFuzzInputs(std::string(TPH_SOURCE_DIR) + "/Tests/Samplers/Fixtures/Fuzz",
                   {{"sds", tph::fuzz::SDSMessages}, {"read-hook", tph::fuzz::ReadHookLists},
                    {"sds-transfer", tph::fuzz::SDSTransfer},
                    {"smdi-answers", tph::fuzz::SMDIAnswers},
                    {"akai-replies", tph::fuzz::AkaiReplies},

                    {"roland-transfer", tph::fuzz::RolandTransfer},
                    {"s760-headers", tph::fuzz::S760Headers}, {"sample-names", tph::fuzz::SampleNames}}, testing::TempDir());
}

}  // namespace
}  // namespace tph::test
