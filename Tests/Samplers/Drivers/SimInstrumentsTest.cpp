// The simulated instruments the program attaches on request (TESSAPHON_MIDI_SIM): the Sample Dump sampler
// as a source and destination of the MIDI services, an unknown name refused with the others attached.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MIDI/MIDIServices.h"
#include "MIDI/Sim/SimInstruments.h"
#include "MIDI/Sim/SimRolandSampler.h"
#include "MIDI/Sim/SimSDSSampler.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"

namespace {

using SimInstrumentsTest = tph::test::MIDIClientFixture;

// The simulated instruments and the environment variable both outlive a single call, so the test
// begins by unsetting the variable and ends by detaching and unsetting it again.
TEST_F(SimInstrumentsTest, TheVariableAttachesTheSamplerForTheRun) {
  ::unsetenv("TESSAPHON_MIDI_SIM");
  // With no variable there is nothing to attach, and that counts as success: true, a null sampler
  // and no source.
  EXPECT_TRUE(MIDISim::AttachFromEnvironment());
  EXPECT_EQ(MIDISim::AttachedSDSSampler(), nullptr);
  EXPECT_EQ(MIDIGetNumberOfSources(), 0u);

  ::setenv("TESSAPHON_MIDI_SIM", "sds,drum", 1);
  // "sds" is known and "drum" is not. The answer is false although the sampler is attached, so a
  // false result does not mean that nothing was.
  EXPECT_FALSE(MIDISim::AttachFromEnvironment());
  ASSERT_NE(MIDISim::AttachedSDSSampler(), nullptr);
  EXPECT_EQ(MIDIGetNumberOfSources(), 1u);
  EXPECT_EQ(MIDIGetNumberOfDestinations(), 1u);
  EXPECT_FALSE(MIDISim::AttachFromEnvironment());  // the same sampler kept
  EXPECT_EQ(MIDIGetNumberOfSources(), 1u);
  MIDISim::DetachAll();
  EXPECT_EQ(MIDISim::AttachedSDSSampler(), nullptr);
  ::unsetenv("TESSAPHON_MIDI_SIM");
}

TEST_F(SimInstrumentsTest, TheRolandSamplerHoldsARampInRecordZero) {
  ::setenv("TESSAPHON_MIDI_SIM", "roland,sds", 1);
  EXPECT_TRUE(MIDISim::AttachFromEnvironment());
  ASSERT_NE(MIDISim::AttachedRolandSampler(), nullptr);
  EXPECT_NE(MIDISim::AttachedSDSSampler(), nullptr);
  EXPECT_EQ(MIDIGetNumberOfSources(), 2u);
  const auto record = MIDISim::AttachedRolandSampler()->GetRecord(0, 0);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 8), "RAMP    ");
  EXPECT_EQ(record[15], 1);
  // The ramp climbs 16 a frame from -32768, so frame 1 is -32752. After 4096 frames it has climbed
  // 65536, a full 16-bit turn, and frame 4096 is -32768 again; 4097 frames are asked for to reach
  // that index.
  const auto wave = MIDISim::AttachedRolandSampler()->GetWave(0, 0, 4097);
  EXPECT_EQ(wave[1], -32768 + 16);
  EXPECT_EQ(wave[4096], -32768);
  MIDISim::DetachAll();
  EXPECT_EQ(MIDISim::AttachedRolandSampler(), nullptr);
  ::unsetenv("TESSAPHON_MIDI_SIM");
}

}  // namespace
