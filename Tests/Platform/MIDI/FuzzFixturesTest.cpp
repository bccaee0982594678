// The MIDI layer fuzzers' seeds and every input that once broke a check, replayed through the same entries
// (Fuzz/FuzzEntries.h, Fuzz/FuzzSequencerEntries.h): every packet delivered or decoded is one whole message.
#include <gtest/gtest.h>

#include <string>

#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/MIDI/Fuzz/FuzzSequencerEntries.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

namespace tph::test {
namespace {

TEST(MIDIFuzzFixtures, EveryKeptInputIsFramedWithoutFault) {
  ReplayFuzzInputs(SourceDir() + "/Tests/Platform/MIDI/Fixtures/Fuzz",
                   {{"lists", tph::fuzz::ReframeList}, {"events", tph::fuzz::DecodeEventRecord}}, std::string());
}

}  // namespace
}  // namespace tph::test
