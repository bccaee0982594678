/*
 * Checks a filter by its recorded parameters, by the settings of its stages and by its measured
 * gain on sines. MakeFilter gives a filter of a chosen type, initialised and turned on; SendU and
 * the shared Send then set it by command. The value asked for and the value applied can differ, so
 * the tests read both the parameters and the stages. Gain clears the history itself, so
 * measurements can follow one another on the same filter.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Signal/SineFit.h"

namespace tph::test {
namespace {

std::unique_ptr<CEfxSVFilter> MakeFilter(UInt32 inType, UInt32 inRate = 44100) {
  auto filter = std::make_unique<CEfxSVFilter>();
  EXPECT_EQ(filter->Initialize(inType, inRate), 0);
  UInt8 on = 1;
  filter->DoCommand(kAudioGenCmd_TurnOn, &on);
  return filter;
}

// Slope and type are read as UInt32 through the pointer; the bits of a float there would be a
// different number.
SInt16 SendU(CEfxSVFilter& ioFilter, SInt32 inCommand, UInt32 inValue) { return ioFilter.DoCommand(inCommand, &inValue); }

std::string Name(CEfxSVFilter& ioFilter) {
  Str255 name = {};
  ioFilter.GetEffectName(name);
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The left channel's gain at a frequency, from a sine once the stages have settled.
double Gain(CEfxSVFilter& ioFilter, double inFrequency) {
  const double omega = 2.0 * 3.141592653589793 * inFrequency / 44100.0;
  Stereo x(8192), y(8192);
  for (size_t n = 0; n < x.Frames(); ++n) x.left[n] = x.right[n] = float(std::sin(omega * double(n)));
  // The stages still carry the state of the last sound, which would otherwise blend into this
  // measurement.
  ioFilter.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  EXPECT_EQ(Process(ioFilter, x, y), 0);
  // The fit uses frames 4096 to 8191, the second half, once the start-up has died away. The input
  // sine has amplitude 1.
  return std::abs(FitSine(y.left.data(), 4096, 8192, omega).Gain());
}

class CEfxSVFilterTest : public BuiltInEffectTest {};

TEST_F(CEfxSVFilterTest, ANewLowPassCutsAtItsMaximumAndTheRecordKeepsWhatWasAsked) {
  const auto filter = MakeFilter(0);
  EXPECT_EQ(filter->GetParameterValue(0), 8820.0f);
  EXPECT_EQ(filter->GetParameterValue(1), 0.0f);
  EXPECT_EQ(filter->GetParameterValue(2), 1.0f);
  EXPECT_EQ(filter->GetEffUniqueID(), UInt32('lpf1'));
  // Read before the change as the yardstick. 20000 is held to the maximum of 8820, a fifth of the
  // sample rate, so the stages keep this value while the parameter records 20000.
  const float f8820 = filter->GetStage(0, 0)->GetFilterCutOffFreq();
  ASSERT_EQ(Send(*filter, kEfxSVFilterCmd_SetCutOff, 20000.0f), 0);
  EXPECT_EQ(filter->GetStage(1, 3)->GetFilterCutOffFreq(), f8820);
  EXPECT_EQ(filter->GetParameterValue(0), 20000.0f);
  EXPECT_EQ(Send(*filter, kEfxSVFilterCmd_SetCutOff, NAN), kResultBadValue);
  EXPECT_EQ(filter->GetParameterValue(0), 20000.0f);
  for (SInt32 command : {104, 105, 142, 143, 144, 145}) EXPECT_EQ(filter->DoCommand(command, nullptr), 0) << command;
}

TEST_F(CEfxSVFilterTest, TheLowPassLevelFollowsSlopeAndResonanceInAnyOrder) {
  const auto filter = MakeFilter(0);
  const float flat = filter->GetStage(0, 0)->GetAmpFactor();
  ASSERT_EQ(SendU(*filter, kEfxSVFilterCmd_SetSlope, 3), 0);
  // Slope 3 lowers the level by 2 dB, a factor of 10^(-2/20) = 0.794 on the level at slope 1.
  EXPECT_NEAR(filter->GetStage(0, 2)->GetAmpFactor(), flat * std::pow(10.0f, -2.0f / 20.0f), 1e-6f);
  ASSERT_EQ(Send(*filter, kEfxSVFilterCmd_SetResonance, 0.5f), 0);  // after the slope: the slope's part stays
  // Resonance 0.5 halves the level and the slope's 0.794 stays as a second factor, about 0.397
  // together. Setting one must not overwrite the other's part.
  const float both = std::pow(2.0f, -1.0f) * std::pow(10.0f, -2.0f / 20.0f);
  EXPECT_NEAR(filter->GetStage(1, 0)->GetAmpFactor(), both, 1e-6f);
  // Back at slope 1 the 2 dB return, while the resonance's half remains.
  ASSERT_EQ(SendU(*filter, kEfxSVFilterCmd_SetSlope, 1), 0);
  EXPECT_NEAR(filter->GetStage(0, 0)->GetAmpFactor(), 0.5f, 1e-6f);

  EXPECT_EQ(SendU(*filter, kEfxSVFilterCmd_SetSlope, 5), kResultBadValue);
  EXPECT_EQ(filter->GetSlope(), 1u);
  EXPECT_EQ(filter->GetParameterValue(2), 5.0f) << "a refused slope is still recorded";
  // A refused resonance leaves the record at 0.5, unlike the refused slope above.
  EXPECT_EQ(Send(*filter, kEfxSVFilterCmd_SetResonance, 1.5f), kResultBadValue);
  EXPECT_EQ(filter->GetParameterValue(1), 0.5f);

  // a program replays the resonance after the slope and gets the same level
  const auto other = MakeFilter(0);
  // Setting a parameter records it; the stages get the value when the program is selected below.
  other->DoSetParameterValue(1, 0.5f);
  other->DoSetParameterValue(2, 3.0f);
  ASSERT_EQ(other->DoSetCurrentProgram(0), 0);
  EXPECT_NEAR(other->GetStage(0, 0)->GetAmpFactor(), both, 1e-6f);
  EXPECT_EQ(other->DoSetCurrentProgram(16), kResultIndexOutOfRange);
}

TEST_F(CEfxSVFilterTest, EachTypeSoundsAsItsNameSays) {
  struct Case {
    UInt32 type;
    const char* name;
    float defaultCutOff;
    double low, centre, high;  // gains at 100 Hz, 1000 Hz and 8000 Hz
  };
  // cut-off 1000 Hz, resonance 0 (damping 1), one stage
  const Case cases[] = {
      {1, "ResHighPass Filter", 20.0f, 0.0, 1.0, 1.0},
      {2, "ResBandPass Filter", 1000.0f, 0.0, 1.0, 0.0},
      {3, "Band Reject Filter", 1000.0f, 1.0, 0.0, 1.0},
      {4, "ResBandPass2 Filter", 1000.0f, 0.0, 1.0, 0.0},
  };
  // At its cut-off a second-order stage with damping 1 has a gain of 1 / 1 = 1, which is why the
  // high-pass row expects 1.0 at 1000 Hz and not a value part of the way down.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto filter = MakeFilter(c.type);
    EXPECT_EQ(Name(*filter), c.name);
    EXPECT_EQ(filter->GetParameterValue(0), c.defaultCutOff);
    Send(*filter, kEfxSVFilterCmd_SetCutOff, 1000.0f);
    // The tolerances leave room for the gentle band-pass slopes: one stage centred on 1000 Hz
    // still passes about 0.1 at 100 Hz and 0.13 at 8000 Hz.
    EXPECT_NEAR(Gain(*filter, 100.0), c.low, 0.15);
    EXPECT_NEAR(Gain(*filter, 1000.0), c.centre, 0.15);
    EXPECT_NEAR(Gain(*filter, 8000.0), c.high, 0.25);
  }
  const auto low = MakeFilter(0);
  Send(*low, kEfxSVFilterCmd_SetCutOff, 1000.0f);
  EXPECT_NEAR(Gain(*low, 100.0), 1.0, 0.1);
  EXPECT_LT(Gain(*low, 8000.0), 0.1);
  EXPECT_EQ(SendU(*low, kEfxSVFilterCmd_SetType, 5), kResultBadValue);
  EXPECT_EQ(Name(*low), "ResLowPass Filter");
  ASSERT_EQ(SendU(*low, kEfxSVFilterCmd_SetSlope, 0), 0);
  Stereo x = Impulse(64), y(64);
  ASSERT_EQ(Process(*low, x, y), 0);
  EXPECT_EQ(y.left, x.left) << "slope 0 passes the input";
}

TEST_F(CEfxSVFilterTest, EachSlotIndexMakesTheFilterOfItsName) {
  // Listed in slot order, which is not type order: slot 14 makes type 4 and slot 15 makes type 3.
  const char* const names[] = {"ResLowPass Filter", "ResHighPass Filter", "ResBandPass Filter", "ResBandPass2 Filter",
                               "Band Reject Filter"};
  for (SInt16 index = 11; index <= 15; ++index) {
    ASSERT_EQ(FindTphEffectBySlotIndex(index)->kind, ETphEffect::kSVFilter);
    const auto filter = MakeFilter(GetTphEffectVariantBySlotIndex(index));
    EXPECT_EQ(Name(*filter), names[index - 11]) << index;
  }
  EXPECT_EQ(GetTphEffectVariantBySlotIndex(14), 4u);
  EXPECT_EQ(GetTphEffectVariantBySlotIndex(15), 3u);
  // 0 is also the low-pass type that slot 11 gives, so the variant alone does not tell whether a
  // slot holds a filter; the kind has to be looked at first.
  for (SInt16 index : {6, 10, 16, 20}) EXPECT_EQ(GetTphEffectVariantBySlotIndex(index), 0u) << index;
}

}  // namespace
}  // namespace tph::test
