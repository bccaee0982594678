/*
 * Checks a pitch changer that works by resampling: a ratio r turns a block of input into about 1/r
 * times as many frames, and a strong lowering is also filtered. The expected sound comes from a
 * lone resampler run over the same input, so an unfiltered result must equal it and a filtered one
 * must differ. Resampler and filters keep state between calls, so a test clears the history before
 * it compares a second run with a fresh one. Refused ratios, the dry/wet mix, long inputs and the
 * neutral answers are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "GrainStreams.h"

namespace tph::test {
namespace {

class PitchChangerTest : public BuiltInEffectTest {
protected:
  void SetUp() override {
    BuiltInEffectTest::SetUp();
    // A failed ASSERT in SetUp keeps the test body from running on an effect that was not set up.
    ASSERT_EQ(effect.Initialize(), 0);
    UInt8 on = 1;
    effect.DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  // I frames of the input (no more are there) asked for O; the answer, the frames given in produced.
  SInt16 Run(StereoSignal& inIn, UInt32 inOut, StereoSignal& outOut, UInt32& outProduced, UInt16 inChannels = 2) {
    // The output is made afresh before its pointers are taken, since replacing it later would
    // leave them dangling.
    outOut = StereoSignal(inOut);
    float* out[3] = {outOut.channel[0].data(), outOut.channel[1].data(), nullptr};
    float* in[3] = {inIn.channel[0].data(), inIn.channel[1].data(), nullptr};
    // The arrays always carry a third channel, so a call with three channels has real memory
    // behind each pointer. The 7.0 marks the output: a write to it would show.
    std::vector<float> third(inIn.Frames(), 0.25f), thirdOut(inOut, 7.0f);
    in[2] = third.data();
    out[2] = thirdOut.data();
    const SInt16 result = effect.ProcessAudioBuffersSync(0, in, out, inChannels, UInt32(inIn.Frames()), inOut,
                                                         &outProduced, 0, 44100.0f);
    for (float v : thirdOut) EXPECT_EQ(v, 7.0f) << "a third channel stays untouched";
    return result;
  }
  // What a lone resampler makes of the whole input.
  static std::vector<float> Resampled(const std::vector<float>& inX, UInt32 inOut) {
    // The resampler is new on each call and so starts without history; the effect matches it only
    // from a cleared state.
    CLinearResampler resampler;
    std::vector<float> y(inOut, 0.0f), x = inX;
    float* in[1] = {x.data()};
    float* out[1] = {y.data()};
    // Process answers how many frames it made, which can be fewer than asked; the resize drops the
    // unused tail so that the size can be compared with the effect's count.
    y.resize(resampler.Process(in, 1, UInt32(x.size()), out, inOut, 0));
    return y;
  }

  CEfxPitchChanger effect;
};

// Left and right get different waves, so channels that were swapped or mixed would show in the
// comparisons.
const auto kSine = Sine(440.0, 44100.0);
const auto kSlowSine = Sine(170.0, 44100.0, 0.3f);

}  // namespace

TEST_F(PitchChangerTest, TheRatioSetsTheBlockSizesAndFiltersOnlyAStrongLowering) {
  struct Case {
    const char* what;
    double ratio;
    double ioRatio;
    UInt32 in, out;
    float cutOff;  // 0: no filtering, the output is the resampled input
  };
  for (const Case& c : {Case{"an octave up", 2.0, 0.5, 4096, 2048, 0.0f},
                        Case{"an octave down", 0.5, 2.0, 2048, 4096, 0.125f},
                        Case{"two octaves down", 0.25, 4.0, 1024, 4096, 0.03125f},
                        Case{"a tenth", 0.1, 10.0, 400, 4000, 0.005f},
                        Case{"a twentieth: the lowest cut-off", 0.05, 20.0, 200, 4000, 0.005f},
                        Case{"slightly down: not filtered", 0.8, 1.25, 3200, 4000, 0.0f}}) {
    ASSERT_EQ(effect.DoSetPitchChangeRatio(c.ratio), 0) << c.what;
    EXPECT_DOUBLE_EQ(effect.GetIORatio(), c.ioRatio) << c.what;
    // The case before leaves its position and filter memory behind, which would shift the start of
    // this block away from the fresh resampler's.
    effect.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
    StereoSignal in(c.in, kSine, kSlowSine), out;
    UInt32 produced = 0;
    ASSERT_EQ(Run(in, c.out, out, produced), 0) << c.what;
    // The resampler may stop up to about one input step short, and a step is out / in output
    // frames: 200 in and 4000 out allow 20 + 1 frames either way.
    EXPECT_NEAR(double(produced), double(c.out), double(c.out) / double(c.in) + 1.0) << c.what;
    for (UInt16 ch = 0; ch < 2; ++ch) {
      const std::vector<float> plain = Resampled(in.channel[ch], c.out);
      ASSERT_EQ(plain.size(), produced) << c.what;
      if (c.cutOff == 0.0f) {
        for (UInt32 n = 0; n < produced; ++n) ASSERT_EQ(out.channel[ch][n], plain[n]) << c.what << " frame " << n;
      } else {
        // fc from the frames made (one fewer than asked when the position ends between two frames), about
        // the table's; the filter holds F = 2 sin(pi fc)
        const float q = float(c.in) / float(produced);
        // Half the square of in / out, with a floor: 2048 / 4096 = 0.5 gives 0.125, while 200 /
        // 4000 = 0.05 gives 0.00125 and is raised to 0.005.
        const float fc = std::max(q * q * 0.5f, CEfxPitchChanger::kMinFilterCutOff);
        EXPECT_NEAR(fc, c.cutOff, 1e-4f) << c.what;
        EXPECT_NEAR(effect.GetFilter(ch)->GetFilterCutOffFreq(), 2.0 * std::sin(std::numbers::pi * fc), 1e-6)
            << c.what << " channel " << ch;
        double difference = 0.0;
        for (UInt32 n = 0; n < produced; ++n) difference += std::fabs(out.channel[ch][n] - plain[n]);
        EXPECT_GT(difference, 0.0) << c.what;
      }
    }
  }
  // Zero is accepted, unlike a negative ratio, and the in/out ratio then answers 1 instead of
  // dividing by zero.
  ASSERT_EQ(effect.DoSetPitchChangeRatio(0.0), 0);
  EXPECT_EQ(effect.GetIORatio(), 1.0);
}

TEST_F(PitchChangerTest, RatiosThatAreNegativeOrNotFiniteAreRefusedEveryWay) {
  ASSERT_EQ(effect.DoSetPitchChangeRatio(1.5), 0);
  for (double bad : {-1.0, -0.0001, double(NAN), double(INFINITY)}) {
    EXPECT_EQ(effect.DoSetPitchChangeRatio(bad), kResultBadValue) << bad;
    EXPECT_EQ(effect.DoSetParameterValue(0, float(bad)), kResultBadValue) << bad;
    CEfxPitchChanger::SetPitchChangeMsg message{bad, 0.0};
    // The command does not hand back the error. It writes the ratio in force, 1.5 or about 7.02
    // semitones, into the caller's message and answers that the panes need telling.
    EXPECT_EQ(effect.DoCommand(kPitchChangerCmd_SetRatio, &message), kResultDoneNotifyGUIs) << bad;
    EXPECT_EQ(message.ratio, 1.5);
    EXPECT_DOUBLE_EQ(message.semitones, CNumericalUtilities::RatioToSemitones(1.5));
  }
  EXPECT_EQ(effect.GetPitchChangeRatio(), 1.5);
  EXPECT_EQ(effect.GetParameterValue(0), 1.5f);
  EXPECT_EQ(effect.DoSetParameterValue(1, 2.0f), kResultIndexOutOfRange);
  EXPECT_EQ(effect.DoCommand(kPitchChangerCmd_SetRatio, nullptr), 0);
  CEfxPitchChanger::SetPitchChangeMsg accepted{0.75, 0.0};
  EXPECT_EQ(effect.DoCommand(kPitchChangerCmd_SetRatio, &accepted), 0);
  EXPECT_EQ(effect.GetPitchChangeRatio(), 0.75);
}

TEST_F(PitchChangerTest, AnOutputLongerThanTheInputMixesOnlyTheInputThereIs) {
  ASSERT_EQ(effect.DoSetPitchChangeRatio(0.5), 0);
  StereoSignal in(2048, kSine, kSlowSine), wetOnly, mixed;
  UInt32 produced = 0;
  ASSERT_EQ(Run(in, 4096, wetOnly, produced), 0);
  effect.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  ASSERT_EQ(SetDryWet(effect, 0.5), 0);
  // The filters' own histories are cleared too, so the second run starts where the first did and
  // the two differ only by the mix.
  for (UInt16 ch = 0; ch < 2; ++ch) effect.GetFilter(ch)->ClearHistory();
  ASSERT_EQ(Run(in, 4096, mixed, produced), 0);  // the input holds 2048 frames: none is read beyond
  for (UInt32 n = 0; n < produced; ++n) {
    // The output is twice as long as the input, so from frame 2048 on the dry half is silence:
    // frame 3000 is half the wet sample alone.
    const float dry = n < 2048 ? in.channel[0][n] : 0.0f;
    ASSERT_NEAR(mixed.channel[0][n], 0.5f * wetOnly.channel[0][n] + 0.5f * dry, 1e-6f) << n;
  }
}

TEST_F(PitchChangerTest, AnInputLongerThanTheWorkBuffersGoesThroughInPieces) {
  ASSERT_EQ(effect.DoSetPitchChangeRatio(4.0), 0);
  StereoSignal in(20000, kSine, kSlowSine), out;
  UInt32 produced = 0;
  ASSERT_EQ(Run(in, 5000, out, produced), 0);
  // The lone resampler takes all 20000 frames in one pass, so a frame lost or repeated where the
  // effect joins two pieces would shift what follows and fail.
  const std::vector<float> plain = Resampled(in.channel[1], 5000);
  ASSERT_EQ(produced, plain.size());
  for (UInt32 n = 0; n < produced; ++n) ASSERT_NEAR(out.channel[1][n], plain[n], 1e-6f) << n;
}

TEST_F(PitchChangerTest, TheFramesAnswers) {
  StereoSignal in(1024, kSine, kSine), out;
  UInt32 produced = 9;
  ASSERT_EQ(Run(in, 0, out, produced), 0);
  EXPECT_EQ(produced, 0u);
  UInt8 bypass = 1;
  effect.DoCommand(kAudioProcCmd_SetBypass, &bypass);
  // Under bypass the call succeeds but gives no frames, so a caller has to look at the count and
  // not just at the result.
  ASSERT_EQ(Run(in, 1024, out, produced), 0);
  EXPECT_EQ(produced, 0u);
  bypass = 0;
  effect.DoCommand(kAudioProcCmd_SetBypass, &bypass);
  // Three channels are accepted, but just the first two are processed; Run checks that the third
  // output keeps its marker.
  ASSERT_EQ(Run(in, 1024, out, produced, 3), 0);
  EXPECT_EQ(produced, 1024u);
  EXPECT_EQ(out.channel[1][100], in.channel[1][100]);

  // Never initialised, so processing is refused, while the in/out ratio still has a neutral answer
  // of 1.
  CEfxPitchChanger fresh;
  EXPECT_EQ(fresh.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, 1024, 1024, &produced, 0, 44100.0f),
            kResultMissingObject);
  EXPECT_EQ(fresh.GetIORatio(), 1.0);
}

}  // namespace tph::test
