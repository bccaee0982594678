// The drop targets' fuzzer's seeds and every input that once broke them, replayed through its entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Application/Fuzz/DropTokenFuzzEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/PlatformSandbox.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(AppDropTokensFuzz, EveryKeptInputIsReadWithoutFault) {
  const SandboxHome home;
  ReplayFuzzInputs(SourceDir() + "/Tests/Application/Fixtures/Fuzz", {{"droptokens", tph::fuzz::ReadDropTokens}},
                   home.Root());
}

}  // namespace
}  // namespace tph::test
