/*
 * Checks an all-pass filter by its impulse response, its settings and its refusals. The per-sample
 * and block forms run on separate filters with equal settings, because each call advances the
 * delay line and one filter could not serve both. Initialize has to succeed before processing or
 * setting the delay; until then the calls return an error or zero.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CAllPassFilter.h"

namespace {

std::vector<float> Impulse(UInt32 n) {
  std::vector<float> v(n, 0.0f);
  v[0] = 1.0f;
  return v;
}

}  // namespace

// For a whole delay d the two forms are the same all-pass, h read d + 1 samples after w was written.
TEST(CAllPassFilter, BlockAndSampleFormsAgree) {
  for (float delay : {0.0f, 1.0f, 3.0f, 9.0f}) {
    CAllPassFilter block, single;
    ASSERT_EQ(block.Initialize(0.5f, delay, 10.0f), 0);
    ASSERT_EQ(single.Initialize(0.5f, delay, 10.0f), 0);
    std::vector<float> viaBlock = Impulse(400), viaSamples;
    // The per-sample pass has to come first, since ProcessInPlace then overwrites the impulse it
    // reads.
    for (float x : viaBlock) viaSamples.push_back(single.Process(x));
    ASSERT_EQ(block.ProcessInPlace(viaBlock.data(), 400, nullptr), 0);
    EXPECT_EQ(viaBlock, viaSamples) << delay;
    // y = -g x + (1 - g^2) x[n - d - 1] + ...: an all-pass keeps the energy of the impulse
    EXPECT_EQ(viaBlock[0], -0.5f) << delay;
    // With g = 0.5 the first echo is 1 - 0.25 = 0.75.
    EXPECT_EQ(viaBlock[size_t(delay) + 1], 0.75f) << delay;
    double energy = 0;
    for (float v : viaBlock) energy += double(v) * v;
    // The echoes halve each time, so the energy is 0.25 + 0.5625 x (1 + 1/4 + 1/16 + ...) = 0.25 +
    // 0.75 = 1. At delay 9 they lie 10 frames apart, and 400 frames leave a negligible tail.
    EXPECT_NEAR(energy, 1.0, 1e-6) << delay;
  }
}

TEST(CAllPassFilter, AddsToTheOutputWhenAsked) {
  CAllPassFilter filter;
  ASSERT_EQ(filter.Initialize(0.5f, 2.0f, 4.0f), 0);
  std::vector<float> in = Impulse(8), out(8, 1.0f);
  float* ins[] = {in.data()};
  float* outs[] = {out.data()};
  ASSERT_EQ(filter.Process(ins, outs, 1, 8, 1, nullptr), 0);
  // The output held 1.0, so -0.5 at frame 0 gives 0.5, and the echo of 0.75 at frame 2 + 1 gives
  // 1.75.
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(out[3], 1.75f);
}

TEST(CAllPassFilter, SettingsAndBadCalls) {
  CAllPassFilter filter;
  float sample = 1.0f;
  float* buffers[] = {&sample};
  EXPECT_EQ(filter.Process(buffers, buffers, 1, 1, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(filter.Process(1.0f), 0.0f);
  EXPECT_EQ(filter.SetAllPassFilterDelay(1.0), kResultMissingObject);
  EXPECT_EQ(filter.GetAllPassFilterDelay(), 0.0);
  EXPECT_EQ(filter.GetAllPassFilterMaxDelay(), 0.0);
  EXPECT_EQ(filter.Initialize(0.5f, 0.0f, 0.5f), static_cast<SInt16>(err_AssertFailed));  // truncated to 0
  // A maximum of 10 gives a line that accepts delays up to 12, so 12.5 is the refused side of the
  // limit.
  EXPECT_EQ(filter.Initialize(0.5f, 12.5f, 10.0f), kResultBadValue);
  EXPECT_EQ(filter.Initialize(NAN, 1.0f, 10.0f), kResultBadValue);
  ASSERT_EQ(filter.Initialize(0.7f, 3.0f, 10.9f), 0);
  // 10.9 is truncated to 10 and two frames are added.
  EXPECT_EQ(filter.GetAllPassFilterMaxDelay(), 12.0);
  EXPECT_EQ(filter.GetAllPassFilterDelay(), 3.0);
  EXPECT_EQ(filter.SetAllPassFilterDelay(12.5), kResultBadValue);
  EXPECT_EQ(filter.SetAllPassFilterDelay(5.0), 0);
  EXPECT_EQ(filter.GetAllPassFilterDelay(), 5.0);
  EXPECT_EQ(filter.SetAllPassFilterGain(NAN), kResultBadValue);
  EXPECT_EQ(filter.SetAllPassFilterGain(0.5f), 0);
  EXPECT_EQ(filter.Process(nullptr, buffers, 1, 1, 0, nullptr), kResultMissingObject);
  // after ClearHistory silence answers silence
  for (int i = 0; i < 20; ++i) filter.Process(1.0f);
  // Twenty ones have filled the line by now; without the clearing their echoes would appear in the
  // silent block.
  filter.ClearHistory();
  std::vector<float> zeros(32, 0.0f);
  ASSERT_EQ(filter.ProcessInPlace(zeros.data(), 32, nullptr), 0);
  EXPECT_EQ(zeros, std::vector<float>(32, 0.0f));
}
