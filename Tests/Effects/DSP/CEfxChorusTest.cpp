// The chorus: the sweep of its two reads, the mono sum it writes, its balance, and its LFO commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxChorus.h"

namespace tph::test {
namespace {

class EfxChorusTest : public BuiltInEffectTest {};

TEST_F(EfxChorusTest, TheLeftReadSweepsAroundTheBaseDelayOverTenSecondsAndTheRightTheOtherWay) {
  const auto chorus = MakeEffect<CEfxChorus>();
  ASSERT_EQ(Send(*chorus, kEfxDelayCmd_SetBalance, 1.0f), 0);  // the reads alone
  EXPECT_DOUBLE_EQ(chorus->GetCurrentDelay(), 220.5);
  EXPECT_DOUBLE_EQ(chorus->GetLFODepth(), double(0.3f));
  const size_t frames = 10 * 44100;
  Stereo in = Ramp(frames), out(frames);
  ProcessInBlocks(*chorus, in, out, 512);
  // a ramp read back by linear interpolation: the read's delay is the input's position less the output
  auto leftRead = [&](size_t n) { return (double(in.left[n]) - double(out.left[n])) * 1000.0; };
  double lowest = 1e9, highest = 0.0;
  for (size_t n = 400; n < frames; ++n) {
    const double right = (double(in.right[n]) - double(out.right[n])) * 1000.0;
    ASSERT_NEAR(leftRead(n) + right, 2.0 * 220.5, 0.2) << n;  // the opposite sweep
    lowest = std::min(lowest, leftRead(n));
    highest = std::max(highest, leftRead(n));
  }
  EXPECT_NEAR(lowest, 154.35, 0.1);
  EXPECT_NEAR(highest, 286.65, 0.1);
  // a quarter of the 10-second cycle up, three quarters down, the whole cycle back at the base delay
  EXPECT_NEAR(leftRead(110250), 286.65, 0.1);
  EXPECT_NEAR(leftRead(220500), 220.5, 0.1);
  EXPECT_NEAR(leftRead(330750), 154.35, 0.1);
}

TEST_F(EfxChorusTest, AnOppositeRightChannelLeavesTheInputScaledByTheRestOfTheBalance) {
  const auto chorus = MakeEffect<CEfxChorus>();
  Stereo in(2048), out(2048);
  for (size_t n = 0; n < 2048; ++n) {
    in.left[n] = std::sin(0.01f * float(n));
    in.right[n] = -in.left[n];
  }
  ASSERT_EQ(Process(*chorus, in, out), 0);
  for (size_t n = 0; n < 2048; n += 101) {
    EXPECT_FLOAT_EQ(out.left[n], 0.5f * in.left[n]);
    EXPECT_FLOAT_EQ(out.right[n], 0.5f * in.right[n]);
  }
}

TEST_F(EfxChorusTest, WithoutDepthAOneChannelCallReadsItsOwnChannelAtTheBaseDelay) {
  const auto chorus = MakeEffect<CEfxChorus>();
  ASSERT_EQ(Send(*chorus, kEfxChorusCmd_SetLFODepth, 0.0f), 0);
  ASSERT_EQ(Send(*chorus, kEfxDelayCmd_SetBalance, 1.0f), 0);
  Stereo in = Impulse(512, 1.0f, 7.0f), out(512, 9.0f, 9.0f);
  ASSERT_EQ(Process(*chorus, in, out, 1), 0);
  EXPECT_EQ(NonZero(out.left), (std::vector<size_t>{220, 221}));  // 220.5 frames between two samples
  EXPECT_FLOAT_EQ(out.left[220], 0.5f);
  EXPECT_EQ(out.right[0], 9.0f) << "the second channel is not touched";
}

TEST_F(EfxChorusTest, DepthAndRateCommandsRefuseWhatTheyCannotUse) {
  const auto chorus = MakeEffect<CEfxChorus>();
  const double increment = chorus->GetLFOPhaseIncrement();
  EXPECT_NEAR(increment, 2.0 * M_PI * 0.1 / 44100.0, 1e-12);
  EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFODepth, 1.2f), 0);
  EXPECT_DOUBLE_EQ(chorus->GetLFODepth(), double(0.3f));
  EXPECT_FLOAT_EQ(chorus->GetParameterValue(4), 0.3f);
  EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFORate, -1.0f), kResultBadValue);
  EXPECT_EQ(chorus->GetLFOPhaseIncrement(), increment);
  for (float bad : {NAN, INFINITY}) {
    EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFODepth, bad), kResultBadValue);
    EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFORate, bad), kResultBadValue);
  }
  for (SInt32 command : {144, 146, 147}) EXPECT_EQ(chorus->DoCommand(command, nullptr), 0);
  EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFORate, 2.0f), 0);
  EXPECT_FLOAT_EQ(chorus->GetParameterValue(5), 2.0f);
  EXPECT_EQ(Send(*chorus, kEfxChorusCmd_SetLFODepth, 1.0f), 0);
  EXPECT_FLOAT_EQ(chorus->GetParameterValue(4), 1.0f);
  // a program replays the six values in the chorus's order
  FakePane pane;
  pane.SetManager(chorus.get());
  UInt32 second = 1;
  ASSERT_EQ(chorus->DoCommand(kAudioEffectCmd_SetProgram, &second), 0);
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{142, 146, 147, 144, 129}));
  EXPECT_DOUBLE_EQ(chorus->GetLFODepth(), double(0.3f));
}

}  // namespace
}  // namespace tph::test
