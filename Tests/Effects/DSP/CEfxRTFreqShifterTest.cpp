/*
 * Checks a real-time pitch shifter that gives as many frames as it takes in and pays for it with a
 * delay. Its grain size is counted in blocks of the audio driver, so a driver has to exist before
 * the effect is initialised, and the fixture builds them in that order. Values out of range are
 * limited or ignored, often with a result of 0, so the tests read back what is in force. The last
 * test leaves out first the set-up and then the driver.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "DriverBlock.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "GrainStreams.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kBlock = 512;

class FreqShifterEffectTest : public BuiltInEffectTest {
protected:
  void SetUp() override {
    BuiltInEffectTest::SetUp();
    // The driver comes before Initialize, which answers kResultDriverNotOpen without one.
    driver = std::make_unique<DriverBlock>(kBlock);
    ASSERT_EQ(effect.Initialize(44100.0f), 0);
    UInt8 on = 1;
    effect.DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  void TearDown() override {
    driver.reset();
    BuiltInEffectTest::TearDown();
  }
  // The command takes the address of a double; the parameter is this call's own copy.
  SInt16 Grain(double inBlocks) { return effect.DoCommand(kFreqShifterCmd_SetGrainSize, &inBlocks); }

  std::unique_ptr<DriverBlock> driver;
  CEfxRTFreqShifter effect;
};

}  // namespace

TEST_F(FreqShifterEffectTest, GrainsCountInDriverBlocksOfATenthOfASecond) {
  EXPECT_EQ(effect.GetMaxGrainSize(), 17.0);
  EXPECT_EQ(effect.GetGrainSize(), 8.0);
  EXPECT_EQ(effect.GetNumOfParameters(), 1);
  // Index 1 is the grain size in blocks; index 0 is the pitch ratio.
  EXPECT_EQ(effect.GetParameterValue(1), 8.0f);
  EXPECT_EQ(effect.GetIORatio(), 1.0);
  // One block less than the grain: (8 - 1) * 512 = 3584 frames, about 81 ms at 44100.
  EXPECT_EQ(effect.GetIOLatency(), 7 * kBlock);

  struct Case {
    const char* what;
    double blocks;
    double grain;
  };
  // The order of the rows matters, as a refused size leaves the one before in force: 100 is cut to
  // 17, and 0 then leaves 17. Each row answers 0, so the size alone tells what happened.
  for (const Case& c : {Case{"above the maximum", 100.0, 17.0}, Case{"zero: refused", 0.0, 17.0},
                        Case{"within", 5.0, 5.0}, Case{"negative: refused", -3.0, 5.0},
                        Case{"not a number: refused", double(NAN), 5.0}}) {
    EXPECT_EQ(Grain(c.blocks), 0) << c.what;
    EXPECT_EQ(effect.GetGrainSize(), c.grain) << c.what;
  }
  EXPECT_EQ(effect.DoSetParameterValue(1, -3.0f), 0);
  EXPECT_EQ(effect.GetGrainSize(), 5.0);
  EXPECT_EQ(effect.DoSetParameterValue(1, 9.0f), 0);
  EXPECT_EQ(effect.GetParameterValue(1), 9.0f);
  EXPECT_EQ(effect.DoSetParameterValue(2, 1.0f), kResultIndexOutOfRange);
}

TEST_F(FreqShifterEffectTest, AShiftTheShifterLimitsReachesThePanesAsTheShiftInForce) {
  // 0.4 lies below the lowest ratio, so 0.5 is used, and 12 * log2(0.5) = -12 semitones. The
  // message comes back rewritten, with a result that asks for the panes to be told; 1.5 is taken
  // as it is and answers 0.
  CEfxPitchChanger::SetPitchChangeMsg message{0.4, 0.0};
  EXPECT_EQ(effect.DoCommand(kPitchChangerCmd_SetRatio, &message), kResultDoneNotifyGUIs);
  EXPECT_DOUBLE_EQ(message.ratio, 0.5);
  EXPECT_DOUBLE_EQ(message.semitones, -12.0);
  message = {1.5, 0.0};
  EXPECT_EQ(effect.DoCommand(kPitchChangerCmd_SetRatio, &message), 0);
  EXPECT_DOUBLE_EQ(effect.GetPitchChangeRatio(), 1.5);
  EXPECT_EQ(effect.DoSetParameterValue(0, -2.0f), 0);  // refused inside
  EXPECT_DOUBLE_EQ(effect.GetParameterValue(0), 1.5f);
}

TEST_F(FreqShifterEffectTest, TheOutputIsTheShiftersAndTheCountTheFramesWritten) {
  StereoSignal in(20000, Sine(440.0, 44100.0), Sine(440.0, 44100.0, 0.25f));
  StereoSignal out(kBlock);
  // Starts at 99 so that the 0 expected below proves the count was written.
  UInt32 produced = 99;
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, kBlock, 0, &produced, 0, 44100.0f),
            kAudioGeneratorNoFrames);
  EXPECT_EQ(produced, 0u);

  // ratio 1: the input delayed by the latency, block by block
  StereoSignal streamed;
  for (UInt32 at = 0; at + kBlock <= 16 * kBlock; at += kBlock) {
    ASSERT_EQ(effect.ProcessAudioBuffersSync(0, in.At(at), out.At(0), 2, kBlock, kBlock, &produced, 0, 44100.0f), 0);
    ASSERT_EQ(produced, kBlock);
    streamed.Append(out.At(0), produced);
  }
  // The first 3584 frames come before the delayed input arrives and are skipped. From there frame
  // n equals input frame n - 3584 exactly, since ratio 1 must not alter a sample.
  for (UInt32 n = 7 * kBlock; n < streamed.Frames(); ++n)
    ASSERT_EQ(streamed.channel[0][n], in.channel[0][n - 7 * kBlock]) << n;

  // no more out than in
  ASSERT_EQ(effect.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, 256, kBlock, &produced, 0, 44100.0f), 0);
  // 512 frames were asked for but 256 went in, and the smaller number wins.
  EXPECT_EQ(produced, 256u);
  // a block longer than the shifter holds fails: nothing written, nothing counted
  std::fill(out.channel[0].begin(), out.channel[0].end(), 3.0f);
  // It is the 20000 input frames that are too many; the 512 asked for would fit.
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, 20000, kBlock, &produced, 0, 44100.0f),
            kResultFewerFrames);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(out.channel[0][0], 3.0f);

  UInt8 bypass = 1;
  effect.DoCommand(kAudioProcCmd_SetBypass, &bypass);
  // The input starts at frame 100 to show that bypass passes on the current block with no delay:
  // output frame 0 is input frame 100.
  ASSERT_EQ(effect.ProcessAudioBuffersSync(0, in.At(100), out.At(0), 2, kBlock, kBlock, &produced, 0, 44100.0f), 0);
  EXPECT_EQ(produced, kBlock);
  for (UInt32 n = 0; n < kBlock; ++n) ASSERT_EQ(out.channel[1][n], in.channel[1][100 + n]) << n;
}

using FreqShifterEffectAloneTest = BuiltInEffectTest;

TEST_F(FreqShifterEffectAloneTest, WithoutItsShifterItAnswersNeutrallyAndWithoutADriverItDoesNotStart) {
  CEfxRTFreqShifter effect;
  // Before Initialize there is no shifter to ask, so the getters give values that change nothing:
  // ratio 1, a grain of one block, no latency.
  EXPECT_EQ(effect.GetPitchChangeRatio(), 1.0);
  EXPECT_EQ(effect.GetGrainSize(), 1.0);
  EXPECT_EQ(effect.GetMaxGrainSize(), 1.0);
  EXPECT_EQ(effect.GetIOLatency(), 0u);
  EXPECT_EQ(effect.DoSetGrainSize(4), kResultBadValue);
  StereoSignal block(kBlock);
  UInt32 given = 1;
  EXPECT_EQ(effect.GetAudioBufferOut(block.At(0), 2, kBlock, 0, &given), kResultMissingObject);
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, block.At(0), block.At(0), 2, kBlock, kBlock, &given, 0, 44100.0f),
            kResultMissingObject);
  // This fixture builds no driver block; a router left by another test would let Initialize
  // succeed and defeat the check.
  ASSERT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
  TBTest::Alert(1);  // the router's own alert: no driver
  EXPECT_EQ(effect.Initialize(44100.0f), kResultDriverNotOpen);
  // A failed start leaves no shifter behind, so the effect stays in the neutral state tested
  // above.
  EXPECT_EQ(effect.GetShifter(), nullptr);
}

}  // namespace tph::test
