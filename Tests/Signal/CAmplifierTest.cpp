/*
 * Checks how an amplifier moves from its current gain to a target passed with each buffer. Type 0
 * jumps to the target, type 1 ramps linearly over the buffer, and type 2 glides through a low-pass
 * filter that Initialize sets up. The gain reached at the end of one Process call is the starting
 * point of the next, so the tests check both the samples and GetGain afterwards. Refused calls
 * must leave samples, gain and type as they were.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CAmplifier.h"

namespace {

// The offset keeps frame 0 away from zero, where a wrong gain would go unnoticed.
std::vector<float> Signal(UInt32 n) {
  std::vector<float> v(n);
  for (UInt32 i = 0; i < n; ++i) v[i] = 0.7f * std::sin(0.37f * float(i)) + 0.1f;
  return v;
}

// Compares the bytes, which is stricter than ==: 0.0 and -0.0 count as different.
bool BitIdentical(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

TEST(CAmplifier, StartsAsALinearRampAtUnityGain) {
  CAmplifier amplifier;
  EXPECT_EQ(amplifier.GetInterpolationType(), 1);
  EXPECT_EQ(amplifier.GetGain(), 1.0f);
}

// Type 1 and type 0 multiply by the gain; at 1.0 the buffer stays bit-identical.
TEST(CAmplifier, GainsOfTheRampAndTheJump) {
  // A ramp gives frame i the gain + (target - gain) x i / 4. From 0 to 1 that is 0, 0.25, 0.5,
  // 0.75: the target itself is not reached inside the buffer but is the gain afterwards, so the
  // next buffer joins without a step.
  struct Case {
    const char* name;
    SInt16 type;
    float gain, target;
    std::vector<float> factors;  // per frame of a 4-frame buffer
    float after;
  };
  const Case cases[] = {
      {"ramp at unity", 1, 1.0f, 1.0f, {1, 1, 1, 1}, 1.0f},
      {"ramp up from silence", 1, 0.0f, 1.0f, {0.0f, 0.25f, 0.5f, 0.75f}, 1.0f},
      {"ramp down", 1, 1.0f, 0.0f, {1.0f, 0.75f, 0.5f, 0.25f}, 0.0f},
      {"steady gain", 1, 0.5f, 0.5f, {0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
      {"jump", 0, 0.25f, 2.0f, {2, 2, 2, 2}, 2.0f},
      {"jump to unity", 0, 0.25f, 1.0f, {1, 1, 1, 1}, 1.0f},
  };
  for (const Case& c : cases) {
    CAmplifier amplifier;
    ASSERT_EQ(amplifier.SetInterpolationType(c.type), 0);
    amplifier.SetGain(c.gain);
    const std::vector<float> original = Signal(4);
    std::vector<float> samples = original;
    float target = c.target;
    EXPECT_EQ(amplifier.Process(samples.data(), 4, &target), 0) << c.name;
    // Exact comparison works because these factors are exact binary fractions.
    for (UInt32 i = 0; i < 4; ++i) EXPECT_EQ(samples[i], original[i] * c.factors[i]) << c.name << " frame " << i;
    EXPECT_EQ(amplifier.GetGain(), c.after) << c.name;
    if (c.gain == 1.0f && c.target == 1.0f) {
      EXPECT_TRUE(BitIdentical(samples, original)) << c.name;
    }
  }
}

// Choosing type 2 without Initialize is accepted, but Process then succeeds without touching the
// samples or moving the gain towards the target.
TEST(CAmplifier, SmoothingNeedsItsFilter) {
  CAmplifier amplifier;
  ASSERT_EQ(amplifier.SetInterpolationType(2), 0);  // no filter is made
  const std::vector<float> original = Signal(64);
  std::vector<float> samples = original;
  float target = 0.25f;
  EXPECT_EQ(amplifier.Process(samples.data(), 64, &target), 0);
  EXPECT_TRUE(BitIdentical(samples, original));
  EXPECT_EQ(amplifier.GetGain(), 1.0f);
}

// The engine's set-up: type 2 at cut-off 0.01. The gain glides from 1.0 to the target, never overshooting,
// and lands on it once the filter is within its resolution.
TEST(CAmplifier, SmoothingGlidesToTheTarget) {
  CAmplifier amplifier;
  ASSERT_EQ(amplifier.Initialize(2, 0.01f), 0);
  const UInt32 frames = 2048;
  // A buffer of ones turns the output into the gain curve itself.
  std::vector<float> ones(frames, 1.0f);
  float target = 0.5f;
  ASSERT_EQ(amplifier.Process(ones.data(), 256, &target), 0);
  EXPECT_EQ(ones[0], 1.0f);  // the first sample takes the filter's state, the old gain
  for (UInt32 i = 1; i < 256; ++i) {
    ASSERT_LE(ones[i], ones[i - 1]) << i;
    ASSERT_GE(ones[i], 0.5f) << i;
  }
  // The second call continues the glide where the first 256 frames left it, so the filter's state
  // has to survive between buffers.
  ASSERT_EQ(amplifier.Process(ones.data() + 256, frames - 256, &target), 0);
  EXPECT_NEAR(ones[frames - 1], 0.5f, 0.0001f);
  EXPECT_NEAR(amplifier.GetGain(), 0.5f, 0.0001f);
  // settled: a steady target leaves a steady gain
  std::vector<float> more(16, 1.0f);
  ASSERT_EQ(amplifier.Process(more.data(), 16, &target), 0);
  // Exact equality: once settled, the gain may not creep even in its last bit.
  for (float v : more) EXPECT_EQ(v, amplifier.GetGain());
}

TEST(CAmplifier, RefusedTypesChangeNothing) {
  CAmplifier amplifier;
  for (SInt16 type : {SInt16(3), SInt16(-1), SInt16(0x7FFF)}) {
    EXPECT_EQ(amplifier.SetInterpolationType(type), kResultBadValue) << type;
    EXPECT_EQ(amplifier.Initialize(type, 0.01f), kResultBadValue) << type;
    EXPECT_EQ(amplifier.GetInterpolationType(), 1) << type;
  }
  // A refusal must also keep a type set earlier, not fall back to the default of 1.
  ASSERT_EQ(amplifier.Initialize(2, 0.01f), 0);
  EXPECT_EQ(amplifier.Initialize(9, 0.01f), kResultBadValue);
  EXPECT_EQ(amplifier.GetInterpolationType(), 2);
}

TEST(CAmplifier, BadCallsChangeNothing) {
  CAmplifier amplifier;
  amplifier.SetGain(0.5f);
  const std::vector<float> original = Signal(8);
  std::vector<float> samples = original;
  float target = 0.25f;
  EXPECT_EQ(amplifier.Process(nullptr, 8, &target), kResultMissingObject);
  EXPECT_EQ(amplifier.Process(samples.data(), 8, nullptr), kResultMissingObject);
  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    EXPECT_EQ(amplifier.Process(samples.data(), 8, &bad), kResultBadValue);
    // SetGain returns nothing to check here; that the bad value was ignored shows in the gain of
    // 0.5 below.
    amplifier.SetGain(bad);
  }
  // Zero frames is a success that does nothing: the gain does not move to 0.25.
  EXPECT_EQ(amplifier.Process(samples.data(), 0, &target), 0);
  EXPECT_TRUE(BitIdentical(samples, original));
  EXPECT_EQ(amplifier.GetGain(), 0.5f);
  // ClearHistory returns the gain to unity, not to the value last set.
  amplifier.ClearHistory();
  EXPECT_EQ(amplifier.GetGain(), 1.0f);
}
