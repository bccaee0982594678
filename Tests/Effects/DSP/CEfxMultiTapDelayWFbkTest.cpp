// The multi-tap echo: where each tap's echo goes, the one-channel call, the tap commands' refusals and the
// 26 values of its programs.
#include <gtest/gtest.h>

#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/Hosting/CAudioEffectPrg.h"
#include "Signal/CDigitalDelay.h"
#include "Support/CaseName.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// Drives a multi-tap effect through its commands and checks what comes out of the buffers, the
// parameter table and the tap lines. Each test builds its own effect and sets one or two taps, so
// an echo or a stored value can be traced to a single command. Taps are numbered 0 to 3, and times
// sent in milliseconds are checked as frames at 44100 per second. The last test sends the state
// through a saved program and a pane that records the messages it hears.
class EfxMultiTapTest : public BuiltInEffectTest {};

// Tap 1 at level 1.0 and 100 ms, the others silent, balance 1.0: the mono sum 4410 frames late, sent by
// the position.
struct PositionCase {
  const char* name;
  float position;
  // Each is the share of the mono sum that its channel receives; 0 also means that the channel
  // must stay silent throughout.
  float left, right;
};
void PrintTo(const PositionCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class MultiTapPositions : public EfxMultiTapTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(MultiTapPositions, SendTheTapsEchoToTheChannels) {
  const PositionCase& c = GetParam();
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, 1.0f, 0), 0);
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 100.0f, 0), 0);
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapPanpot, c.position, 0), 0);
  ASSERT_EQ(Send(*multiTap, kEfxDelayCmd_SetBalance, 1.0f), 0);
  // The mono sum is (1.0 + 0.5) / 2 = 0.75. In blocks of 1000 the impulse enters in the first
  // block and its echo leaves in the fifth, so the tap line has to keep its contents between
  // calls.
  Stereo in = Impulse(9000, 1.0f, 0.5f), out(9000);
  ProcessInBlocks(*multiTap, in, out, 1000);
  // Listing all non-zero frames also proves that no dry impulse is left at frame 0 and that the
  // echo does not repeat.
  EXPECT_EQ(NonZero(out.left), c.left != 0.0f ? std::vector<size_t>{4410} : std::vector<size_t>{});
  EXPECT_EQ(NonZero(out.right), c.right != 0.0f ? std::vector<size_t>{4410} : std::vector<size_t>{});
  EXPECT_FLOAT_EQ(out.left[4410], c.left * 0.75f);
  EXPECT_FLOAT_EQ(out.right[4410], c.right * 0.75f);
}

// The centre gives each side half, 0.5 * 0.75 = 0.375, so the position law is linear and not
// equal-power.
INSTANTIATE_TEST_SUITE_P(Cases, MultiTapPositions,
                         ::testing::Values(PositionCase{"left", 0.0f, 1.0f, 0.0f},
                                           PositionCase{"centre", 0.5f, 0.5f, 0.5f},
                                           PositionCase{"right", 1.0f, 0.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<PositionCase>& info) { return CaseName(info.param.name); });

TEST_F(EfxMultiTapTest, ANewMultiTapGivesTheInputScaledByTheRestOfTheBalance) {
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  EXPECT_EQ(multiTap->GetDelayLine(0), nullptr) << "the bases' lines are not made";
  ASSERT_NE(multiTap->GetTapLine(3), nullptr);
  Stereo in(256, 0.8f, -0.4f), out(256);
  ASSERT_EQ(Process(*multiTap, in, out), 0);
  // With the taps silent only the dry part is left. The balance starts at 0.5, so 0.8 becomes 0.4
  // and -0.4 becomes -0.2.
  EXPECT_FLOAT_EQ(out.left[255], 0.4f);
  EXPECT_FLOAT_EQ(out.right[0], -0.2f);
}

TEST_F(EfxMultiTapTest, AOneChannelCallFeedsTheTapsWithItsChannelAndWritesItAlone) {
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, 0.5f, 1), 0);
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 1.0f, 1), 0);
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapPanpot, 1.0f, 1), 0) << "the position plays no part";
  ASSERT_EQ(Send(*multiTap, kEfxDelayCmd_SetBalance, 0.5f), 0);
  // one buffer only: a read or write of a second channel would pass the arrays' end
  std::vector<float> input(256, 0.0f), output(256, 0.0f);
  input[0] = 1.0f;
  float* in[] = {input.data()};
  float* out[] = {output.data()};
  UInt32 delivered = 0;
  ASSERT_EQ(multiTap->ProcessAudioBuffersASync(0, in, out, 1, 256, 256, &delivered, 0, 44100.0f), 0);
  EXPECT_EQ(delivered, 256u);
  // Frame 0 is the dry impulse. The 1 ms echo falls at 44.1 frames and is interpolated linearly,
  // 0.9 of it at frame 44 and 0.1 at frame 45.
  EXPECT_EQ(NonZero(output), (std::vector<size_t>{0, 44, 45}));  // 44.1 frames: between 44 and 45
  EXPECT_FLOAT_EQ(output[0], 0.5f);
  // Balance 0.5 times level 0.5 times 0.9 gives 0.225. The single channel is not halved as a
  // stereo pair's sum would be.
  EXPECT_NEAR(output[44], 0.5f * 0.5f * 0.9f, 1e-6);
  EXPECT_NEAR(output[45], 0.5f * 0.5f * 0.1f, 1e-6);
}

TEST_F(EfxMultiTapTest, TapCommandsRefuseATapBeyondTheFourthAndWhatTheyCannotHold) {
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  for (SInt32 command = 149; command <= 153; ++command) {
    EXPECT_EQ(SendTap(*multiTap, command, 0.5f, 4), kResultBadValue) << command;
    // NaN fails every ordered comparison, so a check that only looks for values below the minimum
    // or above the maximum would let it through.
    EXPECT_EQ(SendTap(*multiTap, command, NAN, 0), kResultBadValue) << command;
    EXPECT_EQ(multiTap->DoCommand(command, nullptr), 0) << command;
  }
  EXPECT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 2500.0f, 1), kResultBadValue);
  // Slot 15 holds tap 1's delay time. A refused command must change neither this table nor the
  // line, or a saved program would differ from what is heard.
  EXPECT_EQ(multiTap->GetParameterValue(15), 0.0f) << "recorded nowhere";
  EXPECT_EQ(multiTap->GetTapLine(1)->GetCurrentDelay(), 0.0);
  EXPECT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, 1.5f, 2), kResultBadValue);
  EXPECT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapPanpot, -0.1f, 2), kResultBadValue);
  // Unlike the level and the position, an excessive feedback depth is answered with 0, so the
  // result alone does not show that it was dropped.
  EXPECT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapFeedbackDepth, 2.0f, 2), 0) << "ignored";
  EXPECT_EQ(multiTap->GetTapLine(2)->GetDelayFeedback(), 0.0);
  EXPECT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapFeedbackCutoff, 30000.0f, 3), 0);
  // The line takes the cutoff as a fraction of the sampling rate: 30000 / 44100 is about 0.68 and
  // is held at 0.5, while the table keeps the 30000 as sent.
  EXPECT_FLOAT_EQ(multiTap->GetTapLine(3)->GetLPCutOff(), 0.5f);
  EXPECT_FLOAT_EQ(multiTap->GetParameterValue(13), 30000.0f);
  // the bases' delay and feedback commands find no lines
  EXPECT_EQ(Send(*multiTap, kEfxDelayCmd_SetDelayTime, 100.0f), 0);
  EXPECT_EQ(Send(*multiTap, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.5f), 0);
  UInt32 frames = 100;
  EXPECT_EQ(multiTap->DoCommand(kEfxDelayCmd_SetDelayTimeInSamples, &frames), 0);
  for (SInt32 unused : {0, 4, 5}) {
    EXPECT_EQ(multiTap->GetParameterValue(unused), 0.0f);
    EXPECT_EQ(multiTap->DoSetParameterValue(unused, 0.5f), kResultIndexOutOfRange);
  }
  // The delay commands above answered 0 as well; had one reached tap 0, its delay would no longer
  // be 0.
  EXPECT_EQ(multiTap->GetTapLine(0)->GetCurrentDelay(), 0.0);
}

TEST_F(EfxMultiTapTest, AProgramHoldsTwentySixValuesAndReplaysEveryTap) {
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, 0.25f, 3), 0);
  ASSERT_EQ(SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 12.5f, 2), 0);
  EXPECT_FLOAT_EQ(multiTap->GetParameterValue(25), 0.25f);
  EXPECT_FLOAT_EQ(multiTap->GetParameterValue(16), 12.5f);
  EXPECT_FLOAT_EQ(multiTap->GetParameterValue(10), 16000.0f);
  TestMemoryStream preset;
  ASSERT_EQ(multiTap->DoSavePreset(&preset), 0);
  // Saving leaves the marker behind the written data, so it goes back to the start before the
  // program is loaded.
  preset.SetMarker(0, streamFrom_Start);
  CAudioEffectPrg program;
  ASSERT_EQ(program.Load(&preset), 0);
  EXPECT_EQ(program.GetNumOfPrms(), 26);
  EXPECT_FLOAT_EQ(program.GetParameter(25), 0.25f);

  FakePane pane;
  pane.mTaps = true;
  pane.SetManager(multiTap.get());
  UInt32 current = 0;
  ASSERT_EQ(multiTap->DoCommand(kAudioEffectCmd_SetProgram, &current), 0);
  std::vector<SInt32> expected;
  // The order within a tap is part of what is checked: five messages for each of four taps, then
  // two for the whole effect, 22 in all.
  for (int tap = 0; tap < 4; ++tap) expected.insert(expected.end(), {152, 149, 153, 150, 151});
  expected.insert(expected.end(), {144, 129});
  EXPECT_EQ(pane.Messages(), expected);
  // Index 15 = 3 * 5 is the first message of tap 3, the one that carries its level.
  EXPECT_EQ(pane.mHeard[15].tap, 3u);
  EXPECT_FLOAT_EQ(pane.mHeard[15].value, 0.25f);
  EXPECT_DOUBLE_EQ(multiTap->GetTapLine(2)->GetCurrentDelay(), 12.5 * 44.1);
}

}  // namespace
}  // namespace tph::test
