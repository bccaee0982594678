// The simulated instruments the program attaches on request (TESSAPHON_MIDI_SIM): the Sample Dump sampler
// as a source and destination of the MIDI services, an unknown name refused with the others attached.
#include <gtest/gtest.h>

#include <cstdlib>

#include "MIDI/MIDIServices.h"
#include "MIDI/Sim/SimInstruments.h"
#include "MIDI/Sim/SimSDSSampler.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"

namespace {

using SimInstrumentsTest = tph::test::MIDIClientFixture;

TEST_F(SimInstrumentsTest, TheVariableAttachesTheSamplerForTheRun) {
  ::unsetenv("TESSAPHON_MIDI_SIM");
  EXPECT_TRUE(MIDISim::AttachFromEnvironment());
  EXPECT_EQ(MIDISim::AttachedSDSSampler(), nullptr);
  EXPECT_EQ(MIDIGetNumberOfSources(), 0u);

  ::setenv("TESSAPHON_MIDI_SIM", "sds,drum", 1);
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

}  // namespace
