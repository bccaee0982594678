/*
 * Drives the time stretcher with commands, parameters and audio blocks and checks what it answers.
 * A test builds an effect, hands it to Start and then sends it ratios, grain sizes or sound. Start
 * has to come before audio, because Initialize sets up the stretcher, and Initialize needs the
 * driver that the fixture opens first. The second fixture opens no driver, to reach the answers of
 * an effect without a stretcher.
 */
#include <gtest/gtest.h>

#include <vector>

#include "AudioEngine/CAudioDriverRouter.h"
#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverBlock.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "GrainStreams.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

constexpr UInt32 kBlock = 512;

// Keeps a 512-frame driver alive around a test. It is made after the base set-up and dropped
// before the base tear-down, so it does not outlive what the base fixture provides.
class TimeStretcherEffectTest : public BuiltInEffectTest {
protected:
  void SetUp() override {
    BuiltInEffectTest::SetUp();
    driver = std::make_unique<DriverBlock>(kBlock);
  }
  void TearDown() override {
    driver.reset();
    BuiltInEffectTest::TearDown();
  }
  // Initialised for a selection of that many frames at 44100 Hz, on.
  void Start(CEfxRTTimeStretcher& ioEffect, UInt32 inFrames = 441000) {
    // A failed ASSERT in a helper leaves the helper alone: the effect is then not turned on, yet
    // the calling test runs on.
    ASSERT_EQ(ioEffect.Initialize(inFrames, 44100, 120.0f), 0);
    UInt8 on = 1;
    ioEffect.DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  // The command reads its value through an untyped pointer, so what it points to must be a double;
  // the parameter converts floats and integers first.
  static SInt16 Send(CEfxRTTimeStretcher& ioEffect, SInt32 inCommand, double inValue) {
    return ioEffect.DoCommand(inCommand, &inValue);
  }

  std::unique_ptr<DriverBlock> driver;
};

}  // namespace

TEST_F(TimeStretcherEffectTest, TheGrainsFollowTheSelectionAndTheRate) {
  struct Case {
    const char* what;
    UInt32 frames, maxGrain, grain;
  };
  for (const Case& c : {Case{"ten seconds", 441000, 17, 8}, Case{"3000 frames", 3000, 5, 5},
                        Case{"one block", kBlock, 1, 1}}) {
    CEfxRTTimeStretcher effect;
    Start(effect, c.frames);
    // 3000 frames hold five whole blocks (5 * 512 = 2560), so the maximum is 5 and the grain
    // equals it. Ten seconds hold 861 blocks, yet the maximum stays at 17.
    EXPECT_EQ(effect.GetMaxGrainSize(), c.maxGrain) << c.what;
    EXPECT_EQ(effect.GetGrainSize(), c.grain) << c.what;
    // A grain of 8 blocks holds the sound back by 7 * 512 = 3584 frames; a grain of 1 gives no
    // latency.
    EXPECT_EQ(effect.GetIOLatency(), (c.grain - 1) * kBlock) << c.what;
    EXPECT_EQ(effect.GetNumOfFrames(), c.frames) << c.what;
  }
  CEfxRTTimeStretcher effect;
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  // One frame short of a block is refused, and the null getters below show that the failed set-up
  // leaves no stretcher or buffers behind.
  EXPECT_EQ(effect.Initialize(kBlock - 1, 44100, 0.0f), kTimeStretcherTooShortErr);
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1) << "the user hears why";
  EXPECT_NE(TBTest::AlertLog().back().message.find("too short"), std::string::npos);
  EXPECT_EQ(effect.GetStretcher(), nullptr);
  EXPECT_EQ(effect.GetInputBuffers(), nullptr);
  EXPECT_EQ(effect.Initialize(0, 44100, 0.0f), SInt16(err_AssertFailed));
  EXPECT_EQ(effect.Initialize(1000, 0, 0.0f), SInt16(err_AssertFailed));
}

TEST_F(TimeStretcherEffectTest, TheRatioAndTheGrainAreHeldToTheStretchersRange) {
  CEfxRTTimeStretcher effect;
  Start(effect);
  EXPECT_EQ(effect.GetMaxTStretchingRatio(), 2.0);
  struct Case {
    const char* what;
    double ratio;
    double next;
  };
  for (const Case& c : {Case{"faster", 1.5, 1.5}, Case{"zero: refused", 0.0, 1.5},
                        Case{"negative: refused", -1.0, 1.5}, Case{"above the maximum", 3.0, 2.0},
                        Case{"slower", 0.5, 0.5}}) {
    // The command answers 0 even for a ratio it does not take. The cases share one effect, so a
    // refused value shows as the 1.5 left by the first case, while 3.0 is cut to the maximum of
    // 2.0.
    EXPECT_EQ(Send(effect, kTimeStretcherCmd_SetRatio, c.ratio), 0) << c.what;
    EXPECT_EQ(effect.GetTimeStretchingRatio(), c.next) << c.what;
  }
  ASSERT_EQ(effect.DoSetTimeStretchingRatio(1.5), 0);
  EXPECT_EQ(effect.GetIORatio(), 1.0);  // until the stream starts again
  effect.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  // The I/O ratio is the inverse of the stretching ratio: 1 / 1.5 = 0.6667.
  EXPECT_NEAR(effect.GetIORatio(), 0.6667, 1e-4);
  EXPECT_EQ(effect.GetParameterValue(0), 1.5f);
  EXPECT_EQ(effect.DoSetParameterValue(0, -4.0f), 0);
  EXPECT_EQ(effect.GetParameterValue(0), 1.5f);
  EXPECT_EQ(effect.DoSetParameterValue(1, 1.0f), kResultIndexOutOfRange);

  // 100 is cut to the maximum of 17. The 0 sent next changes nothing, and the command still
  // answers 0, whereas the direct setter reports the bad value.
  EXPECT_EQ(Send(effect, kTimeStretcherCmd_SetGrainSize, 100.0), 0);
  EXPECT_EQ(effect.GetGrainSize(), 17u);
  EXPECT_EQ(Send(effect, kTimeStretcherCmd_SetGrainSize, 0.0), 0);
  EXPECT_EQ(effect.GetGrainSize(), 17u);
  EXPECT_EQ(effect.DoSetGrainSize(0), kResultBadValue);
}

TEST_F(TimeStretcherEffectTest, TheStretchedFramesAreTheOutputAndBypassGivesNone) {
  CEfxRTTimeStretcher effect;
  Start(effect);
  StereoSignal in(20 * kBlock, Sine(300.0, 44100.0), Sine(300.0, 44100.0, 0.2f));
  StereoSignal out(kBlock);
  // Starts at 5, so the 0 expected below must have been written by the call.
  UInt32 produced = 5;
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, kBlock, 0, &produced, 0, 44100.0f), 0);
  EXPECT_EQ(produced, 0u);
  StereoSignal streamed;
  for (UInt32 at = 0; at + kBlock <= in.Frames(); at += kBlock) {
    ASSERT_EQ(effect.ProcessAudioBuffersSync(0, in.At(at), out.At(0), 2, kBlock, kBlock, &produced, 0, 44100.0f), 0);
    streamed.Append(out.At(0), produced);
  }
  ASSERT_EQ(streamed.Frames(), in.Frames());
  // At ratio 1 and grain 8 the output is the input seven blocks later, sample for sample: output
  // frame 3584 carries input frame 0. The frames before it are not compared.
  for (UInt32 n = 7 * kBlock; n < streamed.Frames(); ++n)
    ASSERT_EQ(streamed.channel[1][n], in.channel[1][n - 7 * kBlock]) << n;
  // four calls into the third cycle: three blocks of the last output are still to come, and four of input
  EXPECT_EQ(effect.GetNumOfFramesOnBufferOut(), 3 * kBlock + 4 * kBlock);

  UInt8 bypass = 1;
  effect.DoCommand(kAudioProcCmd_SetBypass, &bypass);
  // The 3.0 is a marker: finding it again in the first frame shows that bypass neither copied the
  // input there nor cleared it.
  std::fill(out.channel[0].begin(), out.channel[0].end(), 3.0f);
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, kBlock, kBlock, &produced, 0, 44100.0f), 0);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(out.channel[0][0], 3.0f);
}

using TimeStretcherEffectAloneTest = BuiltInEffectTest;

TEST_F(TimeStretcherEffectAloneTest, WithoutItsStretcherItAnswersNeutrallyAndWithoutADriverItDoesNotStart) {
  CEfxRTTimeStretcher effect;
  EXPECT_EQ(effect.GetIORatio(), 1.0);
  EXPECT_EQ(effect.GetTimeStretchingRatio(), 1.0);
  EXPECT_EQ(effect.GetMaxTStretchingRatio(), 1.0);
  EXPECT_EQ(effect.GetGrainSize(), 0u);
  EXPECT_EQ(effect.GetMaxGrainSize(), 1u);
  // A grain of 0 must not go through (grain - 1) * 512, which would wrap around in unsigned
  // arithmetic.
  EXPECT_EQ(effect.GetIOLatency(), 0u);
  EXPECT_EQ(effect.DoCommand(kAudioProcCmd_ClearHistory, nullptr), kResultMissingObject);
  StereoSignal block(kBlock);
  UInt32 given = 1;
  EXPECT_EQ(effect.ProcessAudioBuffersSync(0, block.At(0), block.At(0), 2, kBlock, kBlock, &given, 0, 44100.0f),
            kResultMissingObject);
  // A driver left open by another test would let the set-up below go ahead, so its absence is
  // checked first.
  ASSERT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
  TBTest::Alert(1);  // the router's own alert: no driver
  EXPECT_EQ(effect.Initialize(44100, 44100, 0.0f), kResultDriverNotOpen);
  EXPECT_EQ(effect.GetStretcher(), nullptr);
}

}  // namespace tph::test
