/*
 * Drives a stereo equaliser of four bands through commands, parameters and programs, checking both
 * its filters' tuning and the samples it gives. A band adds a resonator, scaled by the band's
 * gain, to the input, so the tests rebuild that sum with a separate resonator. A command tunes the
 * filters at once and records the value, while setting a parameter only records it in the current
 * program. Selecting a program then replays the record to the filters and the attached panes.
 * Parameters run frequency, Q, gain for bands 0 to 3, then the left and right gains at 12 and 13.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Effects/DSP/CEfxParametricFilter.h"

namespace tph::test {
namespace {

using Msg = CEfxParametricFilter::EQPrmMsg;
using Prms = CEfxParametricFilter::EQPrmsMsg;

// Gives back an effect already switched on and ready to process. The set-up is checked with EXPECT
// because ASSERT returns without a value, which does not compile in a function that returns one.
std::unique_ptr<CEfxParametricFilter> MakeParametric(UInt32 inRate = 44100) {
  auto effect = std::make_unique<CEfxParametricFilter>();
  EXPECT_EQ(effect->Initialize(inRate), 0);
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

// The band goes out unchecked, so a test can send band 4, one past the last, and see the effect
// refuse it.
SInt16 SendBand(CEfxParametricFilter& ioEffect, SInt32 inCommand, UInt32 inBand, float inValue) {
  Msg message{inBand, inValue};
  return ioEffect.DoCommand(inCommand, &message);
}

// What one resonator tuned as the effect tunes band b gives for the channel.
std::vector<float> Resonator(float inHz, float inQ, const std::vector<float>& inX) {
  CIIR2OrderFilter filter;
  EXPECT_EQ(filter.Initialize(), 0);
  // The effect's Q of 0 to 1 becomes a filter Q of 0.5 to 3.5: 0 gives 0.5, 0.5 gives 2.0 and 1
  // gives 3.5.
  filter.SetFilterQFactor(inQ * 3.0f + 0.5f);
  // The filter takes its frequency as a fraction of the sample rate: 1250 Hz at 44100 becomes
  // about 0.0283. The division runs in double and is narrowed once; another rounding could break
  // the exact comparison made with the result.
  filter.SetFilterFrequency(float(double(inHz) / 44100.0));
  std::vector<float> x = inX, y(inX.size());
  float* in[] = {x.data()};
  float* out[] = {y.data()};
  EXPECT_EQ(filter.Process(in, out, 1, UInt32(x.size()), 0, nullptr), 0);
  return y;
}

class CEfxParametricFilterTest : public BuiltInEffectTest {};

TEST_F(CEfxParametricFilterTest, ANewOneIsFlatWithItsBandsSpreadByFourOctaves) {
  const auto effect = MakeParametric();
  EXPECT_EQ(effect->GetEffUniqueID(), UInt32('prEQ'));
  EXPECT_EQ(effect->GetNumOfParameters(), 14);
  // Each centre is four times the one below: 78.125 * 4 = 312.5, then 1250, then 5000.
  const float frequencies[] = {78.125f, 312.5f, 1250.0f, 5000.0f};
  for (UInt32 b = 0; b < 4; ++b) {
    // Band b owns parameters 3b to 3b + 2, so band 2 has its frequency at 6, its Q at 7 and its
    // gain in dB at 8.
    EXPECT_EQ(effect->GetParameterValue(SInt32(3 * b)), frequencies[b]) << b;
    EXPECT_EQ(effect->GetParameterValue(SInt32(3 * b + 1)), 0.0f);
    EXPECT_EQ(effect->GetParameterValue(SInt32(3 * b + 2)), 0.0f);
    EXPECT_FLOAT_EQ(effect->GetBandFilter(1, b)->GetFilterCutOffFreq(), frequencies[b] / 44100.0f);
    EXPECT_EQ(effect->GetBandFilter(0, b)->GetFilterQFactor(), 0.5f);
  }
  EXPECT_EQ(effect->GetParameterValue(12), 1.0f);
  EXPECT_EQ(effect->GetParameterValue(14), 0.0f);
  Stereo x = StereoNoise(10000, 11), y(10000);
  ASSERT_EQ(Process(*effect, x, y), 0);
  // The match is exact because 0 dB makes a band's factor 1 - 1 = 0 and both channel gains are 1,
  // so nothing is added or scaled.
  EXPECT_EQ(y.left, x.left);
  EXPECT_EQ(y.right, x.right);
  EXPECT_EQ(effect->DoCommand(kAudioEffectCmd_SetProgram, nullptr), kResultBadValue);
  EXPECT_EQ(effect->DoSetCurrentProgram(16), kResultIndexOutOfRange);
}

TEST_F(CEfxParametricFilterTest, ABandAddsItsResonatorScaledByItsGain) {
  struct Case {
    float dB, factor;
  };
  // 6 dB is an amplitude of 1.99526; less the 1 the dry signal already carries, that leaves
  // 0.99526. -6 dB gives 0.50119 - 1 = -0.49881, so a cut subtracts the resonator.
  for (const Case& c : {Case{6.0f, 0.99526231f}, Case{-6.0f, -0.49881274f}}) {
    SCOPED_TRACE(c.dB);
    const auto effect = MakeParametric();
    const float factor = CNumericalUtilities::dBToAmp(c.dB) - 1.0f;
    EXPECT_NEAR(factor, c.factor, 1e-7f);
    ASSERT_EQ(SendBand(*effect, kEfxParametricCmd_SetGain, 2, c.dB), 0);
    EXPECT_EQ(effect->GetParameterValue(8), c.dB);
    Stereo x = StereoNoise(10000, 11), y(10000);
    ASSERT_EQ(Process(*effect, x, y), 0);
    const std::vector<float> left = Resonator(1250.0f, 0.0f, x.left), right = Resonator(1250.0f, 0.0f, x.right);
    for (size_t n = 0; n < x.Frames(); ++n) {
      // Exact equality holds only while the effect and the test round alike in float. The other
      // three bands are at 0 dB and add nothing.
      ASSERT_EQ(y.left[n], x.left[n] + factor * left[n]) << n;
      ASSERT_EQ(y.right[n], x.right[n] + factor * right[n]) << n;
    }
  }
}

TEST_F(CEfxParametricFilterTest, TheLoudestSettingsKeepABlockFinite) {
  const auto effect = MakeParametric();
  for (UInt32 band = 0; band < 4; ++band) {
    // The record runs band, gain, Q, frequency, so its three values stand in the reverse of the
    // parameters' order. 144 dB is still accepted, 144.5 is not.
    Prms loudest{band, 144.0f, 1.0f, 1000.0f * float(band + 1)};
    ASSERT_EQ(effect->DoCommand(kEfxParametricCmd_SetBand, &loudest), 0);
  }
  EXPECT_EQ(SendBand(*effect, kEfxParametricCmd_SetGain, 0, 144.5f), kResultBadValue);
  // Channel gains are linear: 15848932 is 10^(144/20), another 144 dB on top of the bands. One
  // band and the channel gain together multiply by about 2.5e14, far inside the float range of
  // about 3.4e38.
  ASSERT_EQ(SendGain(*effect, kAudioGenCmd_SetLeftGain, 15848932.0f), 0);
  EXPECT_EQ(effect->DoSetParameterValue(13, 1e30f), kResultBadValue);
  Stereo x = StereoNoise(20000, 3), y(20000);
  for (float& sample : x.left) sample *= 2.0f;  // full scale
  ASSERT_EQ(Process(*effect, x, y), 0);
  for (float sample : y.left) ASSERT_TRUE(std::isfinite(sample));
}

TEST_F(CEfxParametricFilterTest, CommandsTuneTheBandsAndRecordWhatWasAsked) {
  const auto effect = MakeParametric();
  ASSERT_EQ(SendBand(*effect, kEfxParametricCmd_SetFrequency, 1, 30000.0f), 0);
  // 30000 / 44100 is about 0.68, above half the sample rate, so the filters of both channels stop
  // at 0.5. The parameter still keeps the 30000 that was asked for.
  EXPECT_EQ(effect->GetBandFilter(0, 1)->GetFilterCutOffFreq(), 0.5f);
  EXPECT_EQ(effect->GetBandFilter(1, 1)->GetFilterCutOffFreq(), 0.5f);
  EXPECT_EQ(effect->GetParameterValue(3), 30000.0f);
  ASSERT_EQ(SendBand(*effect, kEfxParametricCmd_SetQ, 0, 1.0f), 0);
  EXPECT_EQ(effect->GetBandFilter(1, 0)->GetFilterQFactor(), 3.5f);
  EXPECT_EQ(effect->GetParameterValue(1), 1.0f);
  ASSERT_EQ(SendBand(*effect, kEfxParametricCmd_SetQ, 0, 0.0f), 0);
  EXPECT_EQ(effect->GetBandFilter(0, 0)->GetFilterQFactor(), 0.5f);
  Prms all{3, -3.0f, 0.5f, 4000.0f};
  ASSERT_EQ(effect->DoCommand(kEfxParametricCmd_SetBand, &all), 0);
  EXPECT_EQ(effect->GetParameterValue(9), 4000.0f);
  EXPECT_EQ(effect->GetParameterValue(10), 0.5f);
  EXPECT_EQ(effect->GetParameterValue(11), -3.0f);
  EXPECT_EQ(effect->GetBandFilter(0, 3)->GetFilterQFactor(), 2.0f);

  struct Refused {
    SInt32 command;
    UInt32 band;
    float value;
  };
  // Each row breaks one limit: the band must be below 4, the frequency finite and not negative, Q
  // within 0 to 1, and the gain a number within its limit. A refusal has to leave the values just
  // given to band 3 as they were.
  const Refused refused[] = {
      {kEfxParametricCmd_SetFrequency, 4, 100.0f}, {kEfxParametricCmd_SetQ, 4, 0.5f},
      {kEfxParametricCmd_SetGain, 4, 1.0f},        {kEfxParametricCmd_SetFrequency, 3, -1.0f},
      {kEfxParametricCmd_SetFrequency, 3, NAN},    {kEfxParametricCmd_SetQ, 3, 1.5f},
      {kEfxParametricCmd_SetQ, 3, -INFINITY},      {kEfxParametricCmd_SetGain, 3, 200.0f},
      {kEfxParametricCmd_SetGain, 3, NAN},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(SendBand(*effect, r.command, r.band, r.value), kResultBadValue) << r.command << " " << r.value;
    EXPECT_EQ(effect->GetParameterValue(9), 4000.0f);
    EXPECT_EQ(effect->GetParameterValue(10), 0.5f);
    EXPECT_EQ(effect->GetParameterValue(11), -3.0f);
  }
  EXPECT_EQ(effect->GetBandFilter(0, 3)->GetFilterQFactor(), 2.0f);
  // A null message gets three different answers: bad value for 142 to 144, missing object for 145,
  // and plain success for 104 and 105.
  for (SInt32 command : {142, 143, 144}) EXPECT_EQ(effect->DoCommand(command, nullptr), kResultBadValue) << command;
  EXPECT_EQ(effect->DoCommand(145, nullptr), kResultMissingObject);
  for (SInt32 command : {104, 105}) EXPECT_EQ(effect->DoCommand(command, nullptr), 0) << command;
  EXPECT_EQ(effect->DoSetParameterValue(14, 1.0f), kResultIndexOutOfRange);
  EXPECT_EQ(effect->DoSetParameterValue(12, INFINITY), kResultBadValue);
}

TEST_F(CEfxParametricFilterTest, AProgramIsReplayedToEveryPaneAndSettingAParameterOnlyRecords) {
  const auto effect = MakeParametric();
  FakePane pane;
  pane.SetManager(effect.get());
  ASSERT_EQ(effect->DoSetParameterValue(6, 2000.0f), 0);  // band 2's frequency
  ASSERT_EQ(effect->DoSetParameterValue(7, 1.0f), 0);
  ASSERT_EQ(effect->DoSetParameterValue(8, 6.0f), 0);
  ASSERT_EQ(effect->DoSetParameterValue(13, 0.5f), 0);
  EXPECT_FLOAT_EQ(effect->GetBandFilter(0, 2)->GetFilterCutOffFreq(), 1250.0f / 44100.0f) << "the sound waits";
  EXPECT_TRUE(pane.mHeard.empty());
  // Program 0 is already current, yet selecting it still applies what was recorded. The four bands
  // are sent as one 145 message each, though only band 2 changed, whereas an unchanged channel
  // gain is left out.
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  // the left gain stays 1.0: only the right one is told
  EXPECT_EQ(pane.Messages(), (std::vector<SInt32>{145, 145, 145, 145, 105}));
  EXPECT_FLOAT_EQ(effect->GetBandFilter(1, 2)->GetFilterCutOffFreq(), 2000.0f / 44100.0f);
  EXPECT_EQ(effect->GetBandFilter(1, 2)->GetFilterQFactor(), 3.5f);
  EXPECT_EQ(effect->GetChannelGain(1), 0.5f);
  EXPECT_EQ(effect->GetParameterValue(6), 2000.0f) << "the replay does not rewrite the program";

  // another program keeps its own values; resetting brings the defaults back to the current one
  UInt32 second = 1;
  ASSERT_EQ(effect->DoCommand(kAudioEffectCmd_SetProgram, &second), 0);
  EXPECT_EQ(effect->GetParameterValue(6), 1250.0f);
  ASSERT_EQ(effect->DoSetCurrentProgram(0), 0);
  // The reset restores the record of the current program, so program 0 has to be selected first.
  // It also retunes the filters straight away, with no further selection.
  ASSERT_EQ(effect->DoResetToDefaults(), 0);
  EXPECT_EQ(effect->GetParameterValue(6), 1250.0f);
  EXPECT_EQ(effect->GetParameterValue(13), 1.0f);
  EXPECT_FLOAT_EQ(effect->GetBandFilter(0, 2)->GetFilterCutOffFreq(), 1250.0f / 44100.0f);
  Str255 name;
  ASSERT_EQ(effect->GetProgramName(3, name), 0);
  // A Pascal string: byte 0 holds the length and the text starts at byte 1.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name + 1), name[0]), "Flat EQ");
}

}  // namespace
}  // namespace tph::test
