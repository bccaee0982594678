/*
 * Runs a sine through CDither and subtracts the original samples, so that the added noise can be
 * judged on its own. The bit level sets an amplitude of 2^-bits, the type sets how far the noise
 * may reach in units of that amplitude, and ProcessInPlace adds it to the caller's buffer. Refused
 * levels and the random values drawn by separate objects are covered as well.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CDither.h"
#include "Support/TestTraceRecorder.h"

namespace {
std::vector<float> Signal(UInt32 n) {
  std::vector<float> v(n);
  for (UInt32 i = 0; i < n; ++i) v[i] = 0.6f * std::sin(0.05f * float(i));
  return v;
}
}  // namespace

TEST(CDither, AddsNothingBeforeABitLevelIsSet) {
  CDither dither;
  EXPECT_EQ(dither.GetDitherType(), 1);
  EXPECT_EQ(dither.GetAmplitude(), 0.0);
  const std::vector<float> original = Signal(256);
  std::vector<float> samples = original;
  EXPECT_EQ(dither.ProcessInPlace(samples.data(), 256, nullptr), 0);
  EXPECT_EQ(samples, original);
}

// The level is 2^-bits for every bit count, 32 and above included.
TEST(CDither, LevelIsTwoToTheMinusBits) {
  struct Case {
    UInt32 bits;
    double amplitude;
  };
  // For 0xFFFFFFFF the exact power lies far below the smallest double, 2^-1074, so the expected
  // amplitude is 0, yet the call succeeds and the level reads back unchanged.
  const Case cases[] = {{1, 0.5},
                        {8, 1.0 / 256},
                        {16, 1.0 / 65536},
                        {24, 1.0 / 16777216},
                        {31, std::ldexp(1.0, -31)},
                        {32, std::ldexp(1.0, -32)},
                        {33, std::ldexp(1.0, -33)},
                        {64, std::ldexp(1.0, -64)},
                        {0xFFFFFFFFu, 0.0}};
  for (const Case& c : cases) {
    CDither dither;
    EXPECT_EQ(dither.SetDitherBitLevel(c.bits), 0) << c.bits;
    EXPECT_EQ(dither.GetAmplitude(), c.amplitude) << c.bits;
    EXPECT_EQ(dither.GetDitherBitLevel(), c.bits);
  }
}

TEST(CDither, ZeroBitsAreRefusedAndAddNothing) {
  CDither dither;
  // A working level comes first, so the zero amplitude below shows that the refused call wiped
  // 1/256 and not just that a new object starts at 0.
  ASSERT_EQ(dither.SetDitherBitLevel(8), 0);
  tph::test::TraceRecorder trace;
  EXPECT_EQ(dither.SetDitherBitLevel(0), kResultBadValue);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("CDither::SetDitherBitLevel FAILED", kResultBadValue));
  }
  EXPECT_EQ(dither.GetAmplitude(), 0.0);
  const std::vector<float> original = Signal(100);
  std::vector<float> samples = original;
  dither.ProcessInPlace(samples.data(), 100, nullptr);
  EXPECT_EQ(samples, original);
  // The level is refused but the type is still stored, so a failed Initialize does change the
  // object.
  EXPECT_EQ(dither.Initialize(2, 0), kResultBadValue);
  EXPECT_EQ(dither.GetDitherType(), 2);
}

TEST(CDither, NoiseStaysWithinItsPeak) {
  struct Case {
    SInt16 type;
    double peak;  // in units of the amplitude
  };
  for (const Case& c : {Case{1, 2.0}, Case{0, 1.0}, Case{7, 1.0}}) {
    CDither dither;
    ASSERT_EQ(dither.Initialize(c.type, 8), 0);
    const double amplitude = dither.GetAmplitude();
    const std::vector<float> original = Signal(20000);
    std::vector<float> samples = original;
    // In several calls: type 1 carries its previous value from one call to the next.
    for (UInt32 start = 0; start < 20000; start += 5000) dither.ProcessInPlace(samples.data() + start, 5000, nullptr);
    double sum = 0, largest = 0;
    UInt32 changed = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      const double noise = double(samples[i]) - double(original[i]);
      // At 8 bits the amplitude is 1/256, so type 1 may reach 2/256 = 0.0078125 and the others
      // half that. The factor 1.0001 absorbs the rounding of each sum to float.
      ASSERT_LE(std::fabs(noise), c.peak * amplitude * 1.0001) << i;
      sum += noise;
      largest = std::max(largest, std::fabs(noise));
      changed += noise != 0.0;
    }
    EXPECT_GT(changed, 19000u);
    EXPECT_NEAR(sum / 20000.0, 0.0, 0.05 * amplitude);
    EXPECT_GT(largest, 0.8 * c.peak * amplitude);  // the noise reaches towards its peak
  }
}

TEST(CDither, UniformValuesAndSeparateGenerators) {
  CDither a, b;
  std::vector<double> values;
  UInt32 differ = 0;
  int below = 0, above = 0;
  for (int i = 0; i < 10000; ++i) {
    const double va = a.GetNormRandomValue();
    const double vb = b.GetNormRandomValue();
    ASSERT_GE(va, -1.0);
    ASSERT_LE(va, 1.0);
    differ += va != vb;
    below += va < -0.9;
    above += va > 0.9;
  }
  EXPECT_GT(differ, 9900u);  // each object draws from its own generator
  // Uniform values over -1 to 1 fall below -0.9 with chance 0.1 / 2 = 5%, about 500 of 10000. The
  // standard deviation is near 22, so the margin of 150 leaves ample room for chance.
  EXPECT_NEAR(below, 500, 150);
  EXPECT_NEAR(above, 500, 150);
  EXPECT_EQ(a.SetDitherType(3), 0);
  EXPECT_EQ(a.GetDitherType(), 3);
}
