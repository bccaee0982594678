// The gain and normalize-to effects: the gains an initialised effect has, the normalize gain from the
// peak and the target level, the parameters' bounds, and the processing frame's answers (locked, off,
// clamped, failed set-up).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxNormalizeTo.h"

namespace tph::test {
namespace {

std::string Text(const unsigned char* inName) { return std::string(reinterpret_cast<const char*>(inName + 1), inName[0]); }

class NormalizeToTest : public BuiltInEffectTest {
protected:
  // A normalize-to effect of the channels for a selection peaking at the value, switched on.
  void Make(UInt32 inChannels, double inPeak) {
    CEfxNormalizeTo::NormalizeToPrms prms;
    prms.mPeakValue = inPeak;
    ASSERT_EQ(mEffect.Initialize(inChannels, &prms), 0);
    UInt8 on = 1;
    mEffect.DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  // Processes frames of the value on the channels through the entry; the result.
  SInt16 Process(UInt16 inChannels, UInt32 inFrames, float inValue, UInt32* outFrames) {
    mIn.assign(2, std::vector<float>(inFrames, inValue));
    mOut.assign(2, std::vector<float>(inFrames, 9.0f));
    float* in[] = {mIn[0].data(), mIn[1].data()};
    float* out[] = {mOut[0].data(), mOut[1].data()};
    return mEffect.ProcessAudioBuffers(0, in, out, inChannels, inFrames, outFrames, 0, 44100.0f, 0);
  }

  // The meters as the time poll publishes them.
  const VMeterMsg& Levels() {
    mEffect.DoTimePoll(nullptr);
    return mEffect.GetVMeterMsg();
  }

  CEfxNormalizeTo mEffect;
  std::vector<std::vector<float>> mIn, mOut;
};

TEST_F(NormalizeToTest, AMonoFileGetsTwoGainsAndOneChannelUsesTheFirst) {
  Make(1, 0.5);
  EXPECT_EQ(mEffect.GetNumOfGains(), 2u);
  EXPECT_EQ(mEffect.GetNumOfParameters(), 2);
  EXPECT_EQ(mEffect.DoSetParameterValue(0, 2.0f), 0);
  EXPECT_EQ(mEffect.DoSetParameterValue(1, 3.0f), 0);
  UInt32 frames = 0;
  ASSERT_EQ(Process(1, 16, 0.25f, &frames), 0);
  EXPECT_EQ(frames, 16u);
  EXPECT_EQ(mOut[0], std::vector<float>(16, 0.5f));
  EXPECT_EQ(mOut[1], std::vector<float>(16, 9.0f)) << "a second channel is not written";
  EXPECT_FLOAT_EQ(Levels().leftLevel, 0.5f);
}

TEST_F(NormalizeToTest, TheGainBringsThePeakToTheTargetByItsMagnitude) {
  struct Row {
    const char* name;
    double peak;
    float target;
    float gain;
  };
  const float peakLevel = CNumericalUtilities::AmpTodB(0.5f);
  for (const Row& row : {Row{"0 dB on a peak at -6.02 dB", 0.5, 0.0f, 2.0f},
                         Row{"the peak's own level", 0.5, peakLevel, 1.0f},
                         Row{"a negative peak by its magnitude", -0.5, 0.0f, 2.0f},
                         Row{"-6.02 dB on a full-scale peak", 1.0, peakLevel, 0.5f},
                         Row{"a silent selection keeps unity", 0.0, 0.0f, 1.0f},
                         Row{"a target that is no number keeps unity", 0.5, std::numeric_limits<float>::quiet_NaN(),
                             1.0f}}) {
    SCOPED_TRACE(row.name);
    Make(2, row.peak);
    float target = row.target;
    EXPECT_EQ(mEffect.DoCommand(kEfxNormalizeToCmd_SetTargetLevel, &target), 0);
    EXPECT_NEAR(mEffect.GetParameterValue(0), row.gain, 1e-4f);
    EXPECT_NEAR(mEffect.GetParameterValue(1), row.gain, 1e-4f);
  }
  Make(2, 0.0);
  EXPECT_EQ(mEffect.DoSetNormalizeToGain(0.0f), kResultBadValue);
}

TEST_F(NormalizeToTest, GainIndicesAndValuesOutsideTheGainsChangeNothing) {
  Make(2, 0.5);
  EXPECT_EQ(mEffect.GetParameterValue(2), 0.0f);
  EXPECT_EQ(mEffect.GetParameterValue(-1), 0.0f);
  EXPECT_EQ(mEffect.DoSetParameterValue(2, 5.0f), 0);
  EXPECT_EQ(mEffect.DoSetParameterValue(0, std::numeric_limits<float>::infinity()), kResultBadValue);
  EXPECT_EQ(mEffect.DoSetParameterValue(1, std::numeric_limits<float>::quiet_NaN()), kResultBadValue);
  EXPECT_EQ(mEffect.GetParameterValue(0), 1.0f);
  EXPECT_EQ(mEffect.GetParameterValue(1), 1.0f);
  // the record in and out, and the option flag from the command's low byte
  CEfxNormalizeTo::NormalizeToPrms prms;
  prms.mPeakValue = 0.25;
  prms.mPeakTimeMSec = 17;
  EXPECT_EQ(mEffect.DoCommand(kEfxNormalizeToCmd_SetPrms, &prms), 0);
  SInt32 flag = 0x1203;
  mEffect.DoCommand(kEfxNormalizeToCmd_SetOptionFlag, &flag);
  CEfxNormalizeTo::NormalizeToPrms back;
  EXPECT_EQ(mEffect.GetNormalizeToPrms(&back), 0);
  EXPECT_EQ(back.mPeakValue, 0.25);
  EXPECT_EQ(back.mPeakTimeMSec, 17u);
  EXPECT_EQ(back.mOptionFlag, 0x03);
  EXPECT_EQ(mEffect.Initialize(2, nullptr), SInt16(err_NilPointer));
}

TEST_F(NormalizeToTest, TheProcessingFramesAnswers) {
  Make(2, 0.5);
  mEffect.DoSetNormalizeToGain(0.0f);
  UInt32 frames = 7;
  // more frames than the buffers hold: clamped, and the count says so
  ASSERT_EQ(Process(2, 10000, 0.25f, &frames), 0);
  EXPECT_EQ(frames, 8192u);
  EXPECT_EQ(mOut[1][8191], 0.5f);
  EXPECT_EQ(mOut[1][8192], 9.0f);
  EXPECT_FLOAT_EQ(Levels().rightLevel, 0.5f);
  // locked: the output untouched
  mEffect.Lock();
  EXPECT_EQ(Process(2, 64, 0.25f, &frames), kResultLockedSkipped);
  mEffect.Unlock();
  EXPECT_EQ(frames, 0u);
  EXPECT_EQ(mOut[0], std::vector<float>(64, 9.0f));
  // switched off: the meters 0
  UInt8 off = 0;
  mEffect.DoCommand(kAudioGenCmd_TurnOn, &off);
  EXPECT_EQ(Process(2, 64, 0.25f, &frames), kResultEffectSwitchedOff);
  EXPECT_EQ(Levels().leftLevel, 0.0f);
  EXPECT_EQ(mOut[0], std::vector<float>(64, 9.0f));
  UInt8 on = 1;
  mEffect.DoCommand(kAudioGenCmd_TurnOn, &on);
  EXPECT_EQ(Process(2, 0, 0.25f, &frames), kAudioGeneratorNoFrames);
  EXPECT_EQ(Process(3, 64, 0.25f, &frames), kResultEffectTooManyChannels);
  // a failed set-up leaves neither gains nor buffers
  EXPECT_EQ(mEffect.Initialize(0), SInt16(err_NilPointer));
  EXPECT_EQ(mEffect.GetNumOfGains(), 0u);
  EXPECT_EQ(Process(2, 64, 0.25f, &frames), kResultBuffersNotAllocated);
  EXPECT_EQ(mEffect.GetParameterValue(0), 0.0f);
}

TEST_F(NormalizeToTest, TheNameAndIdentity) {
  Str255 name{};
  ASSERT_EQ(mEffect.GetEffectName(name), 0);
  EXPECT_EQ(Text(name), "NormalizeTo");
  EXPECT_EQ(mEffect.GetEffUniqueID(), UInt32('Gain'));
  EXPECT_EQ(mEffect.GetNumOfPrograms(), 0);
  CEfxGain gain;
  ASSERT_EQ(gain.GetEffectName(name), 0);
  EXPECT_EQ(Text(name), "MultiChannels Gain");
  EXPECT_TRUE(gain.HasCustomEditor());
}

}  // namespace
}  // namespace tph::test
