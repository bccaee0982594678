// The built-in effects' fuzzer's seeds and every input that once broke it, replayed through its entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(BuiltInEffectFilesFuzzFixtures, EveryKeptInputLoadsIntoEveryBuiltInWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Effects/DSP/Fixtures/Fuzz",
                   {{"builtinfiles", tph::fuzz::LoadIntoBuiltInEffects}}, std::string());
}

}  // namespace
}  // namespace tph::test
