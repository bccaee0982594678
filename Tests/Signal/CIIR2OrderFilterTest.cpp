/*
 * Checks a two-pole resonator against its closed-form gain and pins down what its setters and
 * Process accept. Initialize has to come first: before it, both Process and SetFilterFrequency
 * fail. Frequency and Q are judged as they are set, and a refused value leaves the stored one in
 * place. History carries over between calls until ClearHistory empties it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CIIR2OrderFilter.h"
#include "SineFit.h"

namespace {

constexpr double kPi = 3.141592653589793;

// The gain of the resonator at normalised frequency nu: (1 - r)(1 - r z^-2) / (1 - 2 r cos(2 pi f) z^-1 +
// r^2 z^-2).
std::complex<double> Transfer(double f, double q, double nu) {
  // The pole radius. For f = 0.1 and q = 4 it is exp(-0.0628) = 0.939. At nu = f the numerator and
  // denominator become equal, so the gain there is exactly 1.
  const double r = std::exp(-kPi * f / (q + 1.0));
  const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * nu);
  return (1.0 - r) * (1.0 - r * z1 * z1) / (1.0 - 2.0 * r * std::cos(2.0 * kPi * f) * z1 + r * r * z1 * z1);
}

}  // namespace

TEST(CIIR2OrderFilter, MeasuredResponseMatchesItsTransfer) {
  CIIR2OrderFilter filter;
  ASSERT_EQ(filter.Initialize(), 0);
  EXPECT_EQ(filter.GetFilterType(), 2);
  ASSERT_EQ(filter.SetFilterQFactor(4.0f), 0);
  ASSERT_EQ(filter.SetFilterFrequency(0.1f), 0);
  EXPECT_EQ(filter.GetFilterCutOffFreq(), 0.1f);
  for (double nu : {0.02, 0.1, 0.13, 0.3}) {
    const UInt32 n = 6000;
    std::vector<float> y(n);
    for (UInt32 i = 0; i < n; ++i) y[i] = float(std::sin(2.0 * kPi * nu * i));
    filter.ClearHistory();
    ASSERT_EQ(filter.ProcessInPlace(y.data(), n, nullptr), 0);
    // The fit starts at sample 2000, when the start-up transient has died away: 0.939^2000 is
    // below 1e-54, so only the steady response is measured.
    const std::complex<double> measured = tph::test::FitSine(y.data(), 2000, n, 2.0 * kPi * nu).Gain();
    const std::complex<double> expected = Transfer(0.1, 4.0, nu);
    EXPECT_NEAR(std::abs(measured - expected), 0.0, 1e-4 * (1.0 + std::abs(expected))) << nu;
  }
}

TEST(CIIR2OrderFilter, QIsAtLeastOneHalf) {
  CIIR2OrderFilter filter;
  ASSERT_EQ(filter.Initialize(), 0);
  EXPECT_EQ(filter.GetFilterQFactor(), 1.0f);
  struct Case {
    float q, stored;
  };
  // Low values are raised to 0.5 and still return 0. In the formula of Transfer, q = -3 would make
  // q + 1 negative and push the pole radius above 1.
  for (const Case c : {Case{0.1f, 0.5f}, Case{-3.0f, 0.5f}, Case{0.5f, 0.5f}, Case{7.0f, 7.0f}}) {
    EXPECT_EQ(filter.SetFilterQFactor(c.q), 0) << c.q;
    EXPECT_EQ(filter.GetFilterQFactor(), c.stored) << c.q;
  }
  // NaN is refused, not raised to 0.5, and the 7 stored by the last case stays.
  EXPECT_EQ(filter.SetFilterQFactor(NAN), kResultBadValue);
  EXPECT_EQ(filter.GetFilterQFactor(), 7.0f);
}

TEST(CIIR2OrderFilter, OtherTypesLeaveTheOutput) {
  CIIR2OrderFilter filter;
  ASSERT_EQ(filter.Initialize(), 0);
  std::vector<float> in(16, 0.5f), out(16, 3.0f);
  float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  for (SInt16 type : {0, 1, 3, 4}) {
    EXPECT_EQ(filter.SetFilterType(type), 0);
    EXPECT_EQ(filter.Process(ins, outs, 1, 16, 0, nullptr), 0) << type;
    EXPECT_EQ(out, std::vector<float>(16, 3.0f)) << type;
  }
  EXPECT_EQ(filter.SetFilterType(7), 0);  // stored as it is, refused when processing
  EXPECT_EQ(filter.Process(ins, outs, 1, 16, 0, nullptr), kResultBadFilterType);
  EXPECT_EQ(out, std::vector<float>(16, 3.0f));
}

TEST(CIIR2OrderFilter, ClearHistoryForgetsThePast) {
  CIIR2OrderFilter filter;
  ASSERT_EQ(filter.Initialize(), 0);
  ASSERT_EQ(filter.SetFilterFrequency(0.05f), 0);
  std::vector<float> noise(64);
  // 7919 leaves 2 modulo 13, so this repeats every 13 samples within -1 to 1: i = 0 gives -1 and i
  // = 1 gives 2/6 - 1 = -0.667.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = float((i * 7919) % 13) / 6.0f - 1.0f;
  ASSERT_EQ(filter.ProcessInPlace(noise.data(), 64, nullptr), 0);
  filter.ClearHistory();
  std::vector<float> zeros(64, 0.0f);
  ASSERT_EQ(filter.ProcessInPlace(zeros.data(), 64, nullptr), 0);
  // A value left in the history would ring on through the silent input, so exact zeros show that
  // it was emptied.
  EXPECT_EQ(zeros, std::vector<float>(64, 0.0f));
}

TEST(CIIR2OrderFilter, Refusals) {
  CIIR2OrderFilter filter;
  float sample = 0.5f;
  float* buffers[] = {&sample, &sample};
  EXPECT_EQ(filter.Process(buffers, buffers, 1, 1, 0, nullptr), kResultBuffersNotAllocated);
  EXPECT_EQ(filter.SetFilterFrequency(0.1f), static_cast<SInt16>(err_AssertFailed));
  ASSERT_EQ(filter.Initialize(), 0);
  // Both entries are valid pointers, so the channel count of 2 is what gets refused.
  EXPECT_EQ(filter.Process(buffers, buffers, 2, 1, 0, nullptr), kResultBadValue);
  EXPECT_EQ(filter.Process(nullptr, buffers, 1, 1, 0, nullptr), kResultMissingObject);
  float* none[] = {nullptr};
  EXPECT_EQ(filter.Process(buffers, none, 1, 1, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(sample, 0.5f);
  // a negative or non-finite frequency would put the poles outside the unit circle
  ASSERT_EQ(filter.SetFilterFrequency(0.2f), 0);
  for (float bad : {-0.1f, NAN, INFINITY}) {
    EXPECT_EQ(filter.SetFilterFrequency(bad), kResultBadValue) << bad;
    EXPECT_EQ(filter.GetFilterCutOffFreq(), 0.2f) << bad;
  }
  // The ratio is in decibels: 10^(-6/20) = 0.501187. The infinite ratio below leaves that factor
  // in place.
  filter.SetAmpFactorByRatio(-6.0f);
  EXPECT_NEAR(filter.GetAmpFactor(), 0.501187f, 1e-5f);
  filter.SetAmpFactorByRatio(INFINITY);
  EXPECT_NEAR(filter.GetAmpFactor(), 0.501187f, 1e-5f);
}
