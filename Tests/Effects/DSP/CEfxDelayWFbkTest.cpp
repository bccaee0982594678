// The delays with feedback: their echoes, the feedback loop through the low-pass (which never grows),
// the cut-off held to half the rate, the dual delay's own channels, and the banks the two share.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Signal/CDigitalDelay.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

class EfxDelayWFbkTest : public BuiltInEffectTest {};

// The sum of a channel over the frames of an echo (a window around each multiple of the delay).
double EchoArea(const std::vector<float>& inChannel, size_t inAt) {
  // The low-pass spreads an echo over several frames, so its peak falls while its sum still shows
  // the gain it came back with. Adding up the window makes echoes comparable whatever the filter
  // did to their shape.
  double sum = 0.0;
  // The index is unsigned, so inAt must be at least 8. With 4 the start would wrap to a huge
  // number, the loop would not run and the area would read 0.
  for (size_t n = inAt - 8; n < inAt + 64 && n < inChannel.size(); ++n) sum += inChannel[n];
  return sum;
}

TEST_F(EfxDelayWFbkTest, ANewFeedbackDelayGivesOneEchoHalfAgainstTheInput) {
  const auto delay = MakeEffect<CEfxDelayWFbk>();
  EXPECT_EQ(delay->GetNumOfParameters(), 6);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(0), 500.0f);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(5), 8000.0f);
  // 70000 frames leave room for repeats at 44100 and 66150, so finding only frames 0 and 22050
  // (500 ms at 44100 Hz) shows that a new delay feeds nothing back.
  Stereo in = Impulse(70000), out(70000);
  ProcessInBlocks(*delay, in, out, 512);
  EXPECT_EQ(NonZero(out.left), (std::vector<size_t>{0, 22050}));
  EXPECT_FLOAT_EQ(out.left[0], 0.5f);
  EXPECT_FLOAT_EQ(out.left[22050], 0.5f);
  EXPECT_EQ(NonZero(out.right), (std::vector<size_t>{0, 22050}));
}

TEST_F(EfxDelayWFbkTest, HalfFeedbackAtFullCutOffHalvesEachFurtherEcho) {
  const auto delay = MakeEffect<CEfxDelayWFbk>();
  ASSERT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.5f), 0);
  ASSERT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, 22050.0f), 0);
  ASSERT_EQ(Send(*delay, kEfxDelayCmd_SetDelayTime, 100.0f), 0);  // 4410 frames
  // At balance 1 the output holds the delayed signal alone, so the first echo comes out at 1.0 and
  // not at the 0.5 of a new delay.
  ASSERT_EQ(Send(*delay, kEfxDelayCmd_SetBalance, 1.0f), 0);
  // The fifth echo lies at 22050 and its window ends at 22114; the 100 spare frames keep it whole.
  Stereo in = Impulse(5 * 4410 + 100), out(5 * 4410 + 100);
  ProcessInBlocks(*delay, in, out, 256);
  EXPECT_NEAR(EchoArea(out.left, 4410), 1.0, 1e-4);
  // The first echo has not been through the feedback gain yet, so the areas run 1, 0.5, 0.25,
  // 0.125, 0.0625. Each is compared with the one before it.
  for (size_t k = 2; k <= 5; ++k)
    EXPECT_NEAR(EchoArea(out.left, k * 4410) / EchoArea(out.left, (k - 1) * 4410), 0.5, 1e-3) << k;
}

TEST_F(EfxDelayWFbkTest, NoiseAtFullFeedbackGrowsNoFasterThanTheRootOfTheRoundTrips) {
  // A delay between two frames, where a read beyond the stored frames would raise the loop's gain above 1.
  const auto delay = MakeEffect<CEfxDelayWFbk>();
  ASSERT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackDepth, 1.0f), 0);
  ASSERT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, 22050.0f), 0);
  // 100.01 ms is 4410.441 frames, so the read position falls between two stored frames.
  ASSERT_EQ(Send(*delay, kEfxDelayCmd_SetDelayTime, 100.01f), 0);
  ASSERT_EQ(Send(*delay, kEfxDelayCmd_SetBalance, 1.0f), 0);
  // 60 seconds give about 600 round trips, enough for a small excess of gain to show: 1.01 a trip
  // would grow to about 390 times.
  const size_t frames = 60 * 44100;
  Stereo in(frames), out(frames);
  std::mt19937 random(65);
  std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
  for (size_t n = 0; n < frames; ++n) in.left[n] = in.right[n] = noise(random);
  ProcessInBlocks(*delay, in, out, 512);
  auto rms = [&](size_t inStart, size_t inCount) {
    double sum = 0.0;
    for (size_t n = inStart; n < inStart + inCount; ++n) sum += double(out.left[n]) * double(out.left[n]);
    return std::sqrt(sum / double(inCount));
  };
  const double roundTrip = 100.01 * 44.1;
  // Before frame 4411 the output is silent, and the second pass starts near 8821. Frames 4411 to
  // 8810 therefore hold a single pass, the yardstick for the growth.
  const double first = rms(4411, 4400);  // one echo of the noise
  const double last = rms(frames - 44100, 44100);
  const double roundTrips = double(frames) / roundTrip;
  EXPECT_TRUE(std::isfinite(last));
  // Passes of unrelated noise add in power, so the level grows with the square root of their
  // number: about 24.5 for 600 trips, or 36.7 with the margin of 1.5.
  EXPECT_LT(last, first * std::sqrt(roundTrips) * 1.5) << "round trips " << roundTrips;
  EXPECT_GT(last, first * 2.0) << "the echoes do build up";
}

TEST_F(EfxDelayWFbkTest, TheCutOffIsHeldToHalfTheRateAndRecordedAsGiven) {
  const auto delay = MakeEffect<CEfxDelayWFbk>();
  // 30000 / 44100 is about 0.68 of the rate; both lines take 0.5, while the parameter still reads
  // 30000.
  EXPECT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, 30000.0f), 0);
  EXPECT_FLOAT_EQ(delay->GetDelayLine(0)->GetLPCutOff(), 0.5f);
  EXPECT_FLOAT_EQ(delay->GetDelayLine(1)->GetLPCutOff(), 0.5f);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(5), 30000.0f);
  EXPECT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, -10.0f), 0) << "the lines keep theirs";
  EXPECT_FLOAT_EQ(delay->GetDelayLine(0)->GetLPCutOff(), 0.5f);
  // Finite values out of range are answered with 0, but a value that is not a number or is
  // infinite gets kResultBadValue.
  EXPECT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackCutoff, NAN), kResultBadValue);
  EXPECT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackDepth, 1.5f), 0) << "ignored";
  EXPECT_EQ(delay->GetDelayLine(0)->GetDelayFeedback(), 0.0);
  EXPECT_FLOAT_EQ(delay->GetParameterValue(4), 0.0f);
  EXPECT_EQ(Send(*delay, kEfxDelayWFbkCmd_SetFeedbackDepth, INFINITY), kResultBadValue);
  // The same 1.5 that the command passes over with 0 is refused with an error when set as a
  // parameter.
  EXPECT_EQ(delay->DoSetParameterValue(4, 1.5f), kResultBadValue) << "nor through the record";
}

TEST_F(EfxDelayWFbkTest, TheDualDelaySetsEachLineOnItsOwnAndBothTogether) {
  const auto dual = MakeEffect<CEfxDualDelayWFbk>();
  FakePane pane;
  pane.SetManager(dual.get());
  EXPECT_EQ(Send(*dual, kEfxDualDelayCmd_SetLeftDelayTime, 250.0f), 0);
  EXPECT_DOUBLE_EQ(dual->GetDelayLine(0)->GetCurrentDelay(), 11025.0);
  EXPECT_DOUBLE_EQ(dual->GetDelayLine(1)->GetCurrentDelay(), 22050.0);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(8), 250.0f);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(11), 500.0f);
  EXPECT_EQ(dual->GetParameterValue(0), 0.0f);
  // A refused time must leave the line, the parameter and the panes as they were; the message list
  // further down depends on it.
  EXPECT_EQ(Send(*dual, kEfxDualDelayCmd_SetRightDelayTime, 2000.5f), kResultBadValue);
  EXPECT_DOUBLE_EQ(dual->GetDelayLine(1)->GetCurrentDelay(), 22050.0);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(11), 500.0f) << "recorded nowhere";
  EXPECT_EQ(Send(*dual, kEfxDelayCmd_SetDelayTime, 100.0f), 0);
  EXPECT_DOUBLE_EQ(dual->GetDelayLine(0)->GetCurrentDelay(), 4410.0);
  EXPECT_DOUBLE_EQ(dual->GetDelayLine(1)->GetCurrentDelay(), 4410.0);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(8), 100.0f);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(11), 100.0f);
  EXPECT_EQ(Send(*dual, kEfxDualDelayCmd_SetRightFeedbackDepth, 0.25f), 0);
  EXPECT_EQ(Send(*dual, kEfxDualDelayCmd_SetLeftFeedbackCutoff, 1000.0f), 0);
  EXPECT_EQ(dual->GetDelayLine(0)->GetDelayFeedback(), 0.0);
  EXPECT_EQ(dual->GetDelayLine(1)->GetDelayFeedback(), 0.25);
  EXPECT_FLOAT_EQ(dual->GetDelayLine(0)->GetLPCutOff(), 1000.0f / 44100.0f);
  EXPECT_FLOAT_EQ(dual->GetDelayLine(1)->GetLPCutOff(), 8000.0f / 44100.0f);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(9), 0.25f);
  EXPECT_FLOAT_EQ(dual->GetParameterValue(7), 1000.0f);
  // Messages come in the order of the accepted commands: left time, both times, right feedback,
  // left cut-off.
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{149, 142, 153, 151})) << "the refused 152 is not told";
  for (SInt32 command = 149; command <= 154; ++command) EXPECT_EQ(dual->DoCommand(command, nullptr), 0);

  // the program keeps each channel's own values through a replay
  pane.mHeard.clear();
  UInt32 current = 0;
  ASSERT_EQ(dual->DoCommand(kAudioEffectCmd_SetProgram, &current), 0);
  // The replay sends the six single-channel commands and not 142, which would give both lines one
  // time.
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{149, 150, 151, 152, 153, 154, 144, 129}));
  EXPECT_EQ(dual->GetDelayLine(1)->GetDelayFeedback(), 0.25);
}

TEST_F(EfxDelayWFbkTest, AOneChannelCallOfTheDualDelayUsesTheLeftSettings) {
  const auto dual = MakeEffect<CEfxDualDelayWFbk>();
  ASSERT_EQ(Send(*dual, kEfxDualDelayCmd_SetLeftDelayTime, 10.0f), 0);
  ASSERT_EQ(Send(*dual, kEfxDualDelayCmd_SetRightDelayTime, 20.0f), 0);
  ASSERT_EQ(Send(*dual, kEfxDualDelayCmd_SetRightFeedbackDepth, 0.9f), 0);
  ASSERT_EQ(Send(*dual, kEfxDelayCmd_SetBalance, 1.0f), 0);
  // The output starts at 3.0, so a frame the effect does not write stands out.
  Stereo in = Impulse(4096), out(4096, 3.0f, 3.0f);
  ASSERT_EQ(Process(*dual, in, out, 1), 0);
  // 10 ms is 441 frames. An echo at 882 would betray the right time, or a repeat from the right
  // feedback of 0.9.
  EXPECT_EQ(NonZero(out.left), std::vector<size_t>{441});
  EXPECT_EQ(out.right[441], 3.0f);
}

TEST_F(EfxDelayWFbkTest, TheTwoDelaysLoadEachOthersBanksByIndexAndRefuseThePlainDelays) {
  const auto dual = MakeEffect<CEfxDualDelayWFbk>();
  ASSERT_EQ(Send(*dual, kEfxDualDelayCmd_SetLeftDelayTime, 250.0f), 0);
  ASSERT_EQ(Send(*dual, kEfxDualDelayCmd_SetLeftFeedbackDepth, 0.5f), 0);
  ASSERT_EQ(Send(*dual, kEfxDelayCmd_SetBalance, 0.75f), 0);
  TestMemoryStream dualBank;
  ASSERT_EQ(dual->DoSaveBank(&dualBank), 0);

  const auto feedback = MakeEffect<CEfxDelayWFbk>();
  // Saving leaves the marker behind the bank, so each load has to start from a rewound stream.
  dualBank.SetMarker(0, streamFrom_Start);
  ASSERT_EQ(feedback->DoLoadBank(&dualBank), 0);
  EXPECT_EQ(feedback->GetParameterValue(0), 0.0f) << "the dual delay's both-channel time reads 0";
  EXPECT_FLOAT_EQ(feedback->GetParameterValue(1), 0.75f);
  // The left feedback of 0.5 was saved under index 6, which this effect lacks; index 4 of the dual
  // delay's bank holds 0.
  EXPECT_EQ(feedback->GetParameterValue(4), 0.0f);
  EXPECT_EQ(feedback->GetParameterValue(5), 0.0f);
  EXPECT_EQ(feedback->GetDelayLine(0)->GetCurrentDelay(), 0.0);
  // Loading still answered 0 above, so values at indices this effect does not have do not fail the
  // load.
  EXPECT_EQ(feedback->DoSetParameterValue(6, 0.5f), kResultIndexOutOfRange) << "what it does with 6 to 11";

  // the other way: the feedback delay's values set both channels of the dual delay
  ASSERT_EQ(Send(*feedback, kEfxDelayCmd_SetDelayTime, 300.0f), 0);
  ASSERT_EQ(Send(*feedback, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.4f), 0);
  TestMemoryStream feedbackBank;
  ASSERT_EQ(feedback->DoSaveBank(&feedbackBank), 0);
  // A fresh dual delay, so that the values read below can only come from the bank or its own
  // defaults.
  const auto other = MakeEffect<CEfxDualDelayWFbk>();
  feedbackBank.SetMarker(0, streamFrom_Start);
  ASSERT_EQ(other->DoLoadBank(&feedbackBank), 0);
  EXPECT_FLOAT_EQ(other->GetParameterValue(8), 300.0f);
  EXPECT_FLOAT_EQ(other->GetParameterValue(11), 300.0f);
  EXPECT_FLOAT_EQ(other->GetParameterValue(6), 0.4f);
  EXPECT_FLOAT_EQ(other->GetParameterValue(9), 0.4f);
  // 300 ms is 13230 frames; the right line shows that the single time reached both.
  EXPECT_DOUBLE_EQ(other->GetDelayLine(1)->GetCurrentDelay(), 13230.0);

  const auto plain = MakeEffect<CEfxDelay>();
  TestMemoryStream plainBank;
  ASSERT_EQ(plain->DoSaveBank(&plainBank), 0);
  plainBank.SetMarker(0, streamFrom_Start);
  // Sharing banks by index stops at the plain delay, which is refused in both directions.
  EXPECT_EQ(feedback->DoLoadBank(&plainBank), kResultOtherEffect);
  feedbackBank.SetMarker(0, streamFrom_Start);
  EXPECT_EQ(plain->DoLoadBank(&feedbackBank), kResultOtherEffect);
}

}  // namespace
}  // namespace tph::test
