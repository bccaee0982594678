// The effect-text fuzzer's seeds and every input that once broke it, replayed through its entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "GUI/Effects/Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(EffectTextFuzzSeeds, EveryKeptInputIsShownAsPlainText) {
  ReplayFuzzInputs(SourceDir() + "/Tests/GUI/Effects/Fixtures/Fuzz", {{"effecttext", tph::fuzz::ReadEffectText}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
