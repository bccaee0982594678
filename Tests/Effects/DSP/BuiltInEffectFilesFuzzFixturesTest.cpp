// The built-in effects' fuzzer's seeds and every input that once broke it, replayed through its entry.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzFixtures.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(BuiltInEffectFilesFuzzFixtures, EveryKeptInputLoadsIntoEveryDelayWithoutFault) {
  const size_t count = ReplayKeptFuzzInputs(SourceDir() + "/Tests/Effects/DSP/Fixtures/Fuzz", "builtinfiles",
                                            tph::fuzz::LoadIntoBuiltInEffects);
  EXPECT_GE(count, 8u);
}

}  // namespace
}  // namespace tph::test
