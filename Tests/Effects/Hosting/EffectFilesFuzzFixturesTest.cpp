// The fuzzer's seeds and every input that once broke a reader, replayed through the fuzzer's entry.
#include <gtest/gtest.h>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzFixtures.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(EffectFilesFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  const size_t count = ReplayKeptFuzzInputs(SourceDir() + "/Tests/Effects/Hosting/Fixtures/Fuzz", "effectfiles",
                                            tph::fuzz::ReadEffectFile);
  EXPECT_GE(count, 7u);
}

}  // namespace
}  // namespace tph::test
