// The seeds of the generator documents' body fuzzer and every input that once broke the reader, replayed
// through the fuzzer's entry.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Application/Fuzz/GeneratorDocFuzzEntries.h"
#include "AudioEngine/RecorderTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

// Recording files in the sandbox.
using GeneratorDocBodyFuzzFixtures = RecordingSandbox;

TEST_F(GeneratorDocBodyFuzzFixtures, EveryKeptBodyIsReadWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Application/Fixtures/Fuzz",
                   {{"generatordocbody", tph::fuzz::ReadGeneratorDocBody}}, std::string());
}

}  // namespace
}  // namespace tph::test
