// The fuzzer's seeds and every input that once broke a reader, replayed through the fuzzer's entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Fuzz/FuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(EffectFilesFuzzFixtures, EveryKeptInputIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Effects/Hosting/Fixtures/Fuzz", {{"effectfiles", tph::fuzz::ReadEffectFile}},
                   std::string());
}

}  // namespace
}  // namespace tph::test
