/*
 * Checks the filter's five types against a transfer function worked out by hand, by feeding sines
 * and fitting the settled output. The setters take a cut-off and a Q, but the getters return the
 * coefficients derived from them, and the expected responses are built from those. Further tests
 * pin the mapping from settings to coefficients, the handling of NaN and refused values, clearing,
 * adding to the output, and series processing that must equal running the stages one after
 * another.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CStateVariableFilter.h"
#include "SineFit.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The transfer of the two integrators at normalised frequency nu, from L' = F B + L, H = x - L' - D B,
// B' = B + F H: with z1 = z^-1 and den = (1 - z1)^2 + F^2 z1 + F D z1 (1 - z1),
// band-pass F (1 - z1) / den, low-pass F^2 z1 / den (x A), high-pass (1 - z1)^2 / den.
std::complex<double> Transfer(SInt16 type, double f, double d, double a, double nu) {
  // A delay of one sample at frequency nu, so at 0.1 it turns the phase back by 36 degrees. At nu
  // 0 it is 1, den shrinks to F^2 and the low-pass passes its input times A.
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * nu);
  const std::complex<double> den = (1.0 - z1) * (1.0 - z1) + f * f * z1 + f * d * z1 * (1.0 - z1);
  const std::complex<double> band = f * (1.0 - z1) / den, low = f * f * z1 / den,
                             high = (1.0 - z1) * (1.0 - z1) / den;
  // Only the low-pass is scaled by A. The sum of low and high equals 1 - D z1 band, so the last
  // type is that sum less the input.
  switch (type) {
    case 0: return low * a;
    case 1: return high;
    case 2: return band;
    case 3: return low + high;
    default: return -d * z1 * band;
  }
}

// A failed assertion here leaves only this helper; the calling test carries on with whatever was
// set.
void Configure(CStateVariableFilter& ioFilter, SInt16 inType, float inCutOff, float inQ) {
  ASSERT_EQ(ioFilter.SetFilterType(inType), 0);
  ioFilter.SetFilterCutOffFreq(inCutOff);
  ASSERT_EQ(ioFilter.SetFilterQFactor(inQ), 0);
}

}  // namespace

TEST(CStateVariableFilter, MeasuredResponsesMatchTheTransfer) {
  for (SInt16 type = 0; type <= 4; ++type) {
    CStateVariableFilter filter;
    Configure(filter, type, 0.1f, 0.3f);
    // These are coefficients, not the values just set: cut-off 0.1 reads back as 2 sin(0.1 pi),
    // about 0.618, and Q 0.3 as a damping of 2^-3 = 0.125.
    const double f = filter.GetFilterCutOffFreq(), d = filter.GetFilterQFactor(), a = filter.GetAmpFactor();
    for (double nu : {0.01, 0.07, 0.1, 0.2, 0.4}) {
      const UInt32 n = 8000;
      std::vector<float> in(n), out(n, 0.0f);
      for (UInt32 i = 0; i < n; ++i) in[i] = float(std::sin(2.0 * kPi * nu * i));
      float* ins[] = {in.data()};
      float* outs[] = {out.data()};
      // Removes the ringing of the previous frequency, so each measurement starts from rest.
      filter.ClearHistory();
      ASSERT_EQ(filter.Process(ins, outs, 1, n, 0, nullptr), 0);
      // The first 3000 samples are left out while the start-up transient dies away. With F 0.618
      // and D 0.125 it shrinks by about 4 percent a sample, so nothing of it is left by then.
      const std::complex<double> measured = tph::test::FitSine(out.data(), 3000, n, 2.0 * kPi * nu).Gain();
      const std::complex<double> expected = Transfer(type, f, d, a, nu);
      // The complex difference is measured, so a wrong phase fails as well as a wrong level.
      EXPECT_NEAR(std::abs(measured - expected), 0.0, 2e-4 * (1.0 + std::abs(expected)))
          << "type " << type << " at " << nu;
    }
  }
}

TEST(CStateVariableFilter, DampingAndLowPassLevelFromQ) {
  struct Case {
    const char* name;
    float q;
    float d, a;
  };
  // The rows follow D = 2^(-10 q) and A = 2^(-4 q): q 0.5 gives 1/32 and 1/4. More resonance thus
  // comes with a quieter low-pass.
  const Case cases[] = {{"0", 0.0f, 1.0f, 1.0f},
                        {"0.5", 0.5f, 1.0f / 32.0f, 0.25f},
                        {"0.1", 0.1f, float(1.0 / std::pow(2.0, 1.0)), float(1.0 / std::pow(2.0, 0.4))},
                        {"negative, as 0", -1.0f, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    CStateVariableFilter filter;
    EXPECT_EQ(filter.SetFilterQFactor(c.q), 0) << c.name;
    EXPECT_FLOAT_EQ(filter.GetFilterQFactor(), c.d) << c.name;
    EXPECT_FLOAT_EQ(filter.GetAmpFactor(), c.a) << c.name;
  }
  CStateVariableFilter filter;
  ASSERT_EQ(filter.SetFilterQFactor(0.5f), 0);
  // NaN is refused and the damping from 0.5 stays in place.
  EXPECT_EQ(filter.SetFilterQFactor(NAN), kResultBadValue);
  EXPECT_EQ(filter.GetFilterQFactor(), 1.0f / 32.0f);
  // The ratio is in decibels and multiplies the present level: 6 dB is 10^(6/20) = 1.995, taking
  // 0.25 to about 0.499.
  filter.SetAmpFactorByRatio(6.0f);
  EXPECT_NEAR(filter.GetAmpFactor(), 0.25f * 1.995262f, 1e-6f);
}

TEST(CStateVariableFilter, CutOffIsHeldToOneFifth) {
  struct Case {
    const char* name;
    float cutOff;
    double fc;
  };
  // The first two rows widen the float that was set, since 0.1f is not exactly 0.1. The held row
  // uses the double 0.2, the limit itself; the results are compared exactly.
  const Case cases[] = {{"0.1", 0.1f, double(0.1f)}, {"0.2", 0.2f, double(0.2f)}, {"0.3 as 0.2", 0.3f, 0.2},
                        {"negative as 0", -0.1f, 0.0}};
  for (const Case& c : cases) {
    CStateVariableFilter filter;
    filter.SetFilterCutOffFreq(c.cutOff);
    EXPECT_EQ(filter.GetFilterCutOffFreq(), float(2.0 * std::sin(kPi * c.fc))) << c.name;
  }
  CStateVariableFilter filter;
  EXPECT_NEAR(filter.GetFilterCutOffFreq(), 1.17557, 1e-5);  // the constructor's 0.25, held
  filter.SetFilterCutOffFreq(0.1f);
  // NaN leaves the earlier 0.1 in force, unlike an out-of-range number, which is held to the
  // nearest limit.
  filter.SetFilterCutOffFreq(NAN);
  EXPECT_EQ(filter.GetFilterCutOffFreq(), float(2.0 * std::sin(kPi * double(0.1f))));
}

TEST(CStateVariableFilter, TypesAndRefusals) {
  CStateVariableFilter filter;
  EXPECT_EQ(filter.GetFilterType(), 0);
  ASSERT_EQ(filter.SetFilterType(2), 0);
  // A refused type does not keep the previous one but falls back to 0. Setting 2, and later 3,
  // beforehand is what makes that visible.
  EXPECT_EQ(filter.SetFilterType(7), kResultBadFilterType);
  EXPECT_EQ(filter.GetFilterType(), 0);
  ASSERT_EQ(filter.SetFilterType(3), 0);
  EXPECT_EQ(filter.SetFilterType(-1), kResultBadFilterType);
  EXPECT_EQ(filter.GetFilterType(), 0);
  std::vector<float> left(8, 0.5f), right(8, 0.25f);
  float* buffers[] = {left.data(), right.data()};
  // One filter holds the state of a single channel stream, so two channels are refused, and the
  // buffers must come back untouched.
  EXPECT_EQ(filter.Process(buffers, buffers, 2, 8, 0, nullptr), kResultBadValue);
  EXPECT_EQ(left, std::vector<float>(8, 0.5f));
  EXPECT_EQ(right, std::vector<float>(8, 0.25f));
  float* none[] = {nullptr};
  EXPECT_EQ(filter.Process(none, buffers, 1, 8, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(filter.Process(buffers, nullptr, 1, 8, 0, nullptr), kResultMissingObject);
}

TEST(CStateVariableFilter, AfterClearHistorySilenceGivesSilence) {
  for (SInt16 type = 0; type <= 4; ++type) {
    CStateVariableFilter filter;
    Configure(filter, type, 0.15f, 0.5f);
    std::vector<float> loud(100, 1.0f), zeros(100, 0.0f);
    // A block of ones at high resonance leaves the integrators well away from zero, which gives
    // ClearHistory something to remove.
    ASSERT_EQ(filter.ProcessInPlace(loud.data(), 100, nullptr), 0);
    filter.ClearHistory();
    ASSERT_EQ(filter.ProcessInPlace(zeros.data(), 100, nullptr), 0);
    EXPECT_EQ(zeros, std::vector<float>(100, 0.0f)) << type;
  }
}

TEST(CStateVariableFilter, AddsToTheOutputWhenAsked) {
  // Two filters with equal settings, because running one filter twice would start the second pass
  // from the state the first left.
  CStateVariableFilter a, b;
  a.SetFilterCutOffFreq(0.05f);
  b.SetFilterCutOffFreq(0.05f);
  std::vector<float> in(32), plain(32, 0.0f), added(32, 1.0f);
  for (size_t i = 0; i < in.size(); ++i) in[i] = float(i % 5) - 2.0f;
  float* ins[] = {in.data()};
  float* plains[] = {plain.data()};
  float* addeds[] = {added.data()};
  ASSERT_EQ(a.Process(ins, plains, 1, 32, 0, nullptr), 0);
  // The fifth argument 1 adds to what is in the output, where 0 replaces it.
  ASSERT_EQ(b.Process(ins, addeds, 1, 32, 1, nullptr), 0);
  for (size_t i = 0; i < in.size(); ++i) EXPECT_EQ(added[i], 1.0f + plain[i]) << i;
}

namespace {

// Stages of a type with cut-offs and Qs of their own, the states left by a first block.
std::vector<CStateVariableFilter> MakeStages(SInt16 inType, size_t inCount) {
  std::vector<CStateVariableFilter> stages(inCount);
  for (size_t k = 0; k < inCount; ++k) {
    // For type -1 the third stage becomes a high-pass and the others low-passes, so the cascade is
    // mixed only from three stages up.
    stages[k].SetFilterType(k == 2 && inType < 0 ? 1 : SInt16(std::max<SInt16>(inType, 0)));
    stages[k].SetFilterCutOffFreq(0.02f + 0.03f * float(k));
    stages[k].SetFilterQFactor(0.2f * float(k));
  }
  return stages;
}

TEST(CStateVariableFilter, StagesInSeriesGiveWhatEachStageInTurnGives) {
  std::vector<float> x(3000);
  for (size_t n = 0; n < x.size(); ++n) x[n] = float(std::sin(0.01 * double(n * n % 9973))) * 0.5f;
  // type -1: a low-pass cascade with a high-pass third stage (run stage by stage)
  for (SInt16 type = -1; type <= 4; ++type)
    for (size_t count = 0; count <= 5; ++count) {
      // Two sets built alike, one for each way of running, so that neither disturbs the other's
      // states.
      std::vector<CStateVariableFilter> series = MakeStages(type, count), turns = MakeStages(type, count);
      std::vector<CStateVariableFilter*> pointers;
      for (CStateVariableFilter& stage : series) pointers.push_back(&stage);
      std::vector<float> a = x, b = x;
      for (size_t start = 0; start < x.size(); start += 1000) {  // the states carry from block to block
        ASSERT_EQ(CStateVariableFilter::ProcessInPlaceInSeries(pointers.data(), UInt32(count), a.data() + start, 1000),
                  0);
        for (CStateVariableFilter& stage : turns) {
          float* buffer[] = {b.data() + start};
          ASSERT_EQ(stage.Process(buffer, buffer, 1, 1000, 0, nullptr), 0);
        }
      }
      // Exact equality, not a tolerance: the series form must do the same arithmetic in the same
      // order. With no stages both sides are simply the input.
      ASSERT_EQ(a, b) << "type " << type << ", " << count << " stages";
    }
  CStateVariableFilter* none[] = {nullptr};
  EXPECT_EQ(CStateVariableFilter::ProcessInPlaceInSeries(none, 1, x.data(), 10), kResultMissingObject);
  // A null buffer is refused even when there are no stages to run on it.
  EXPECT_EQ(CStateVariableFilter::ProcessInPlaceInSeries(none, 0, nullptr, 10), kResultMissingObject);
}

}  // namespace
