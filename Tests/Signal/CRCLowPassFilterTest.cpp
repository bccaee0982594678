#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CRCLowPassFilter.h"

TEST(CRCLowPassFilter, ASettledStateLeavesTheBlockAlone) {
  CRCLowPassFilter filter;
  const float state = 0.3f;
  filter.SetFilterHist(&state);
  std::vector<float> samples = {0.30005f, 0.9f, -0.4f, 0.1f};  // the first within 0.0001 of the state
  const std::vector<float> original = samples;
  EXPECT_EQ(filter.Process(samples.data(), 4, nullptr), 0);
  EXPECT_EQ(samples, original);
  EXPECT_EQ(filter.Process(0.3f), 0.3f);  // the state did not move either
}

// Cut-off 0.5: a = 1 - exp(-pi). The block puts out the state before each update: one sample late.
TEST(CRCLowPassFilter, OutputLagsOneSample) {
  CRCLowPassFilter filter;
  EXPECT_EQ(filter.GetFilterCutOffFreq(), 0.5f);
  EXPECT_EQ(filter.GetFilterMinResolution(), 0.0001f);
  const float a = float(1.0 - std::exp(-3.141592653589793));
  EXPECT_NEAR(a, 0.956786, 1e-6);
  std::vector<float> samples = {1, 0, 0, 0};
  ASSERT_EQ(filter.Process(samples.data(), 4, nullptr), 0);
  const float b = 1.0f - a;
  EXPECT_EQ(samples, (std::vector<float>{0.0f, a, b * a, b * (b * a)}));
  // and so does the single-sample form, until the state is within the resolution of the input
  filter.ClearHistory();
  EXPECT_EQ(filter.Process(1.0f), 0.0f);
  EXPECT_EQ(filter.Process(1.0f), a);
  float last = 0.0f;
  for (int i = 0; i < 8; ++i) last = filter.Process(1.0f);
  EXPECT_EQ(last, 1.0f);
}

TEST(CRCLowPassFilter, CutOffs) {
  struct Case {
    const char* name;
    float cutOff;
    float a;  // the step response's first output after the lag
  };
  const Case cases[] = {
      {"0.01", 0.01f, float(1.0 - std::exp(-2.0 * 3.141592653589793 * double(0.01f)))},
      {"0: the state holds", 0.0f, 0.0f},
      {"negative: held at 0", -0.2f, 0.0f},
      {"NaN: ignored", std::numeric_limits<float>::quiet_NaN(), float(1.0 - std::exp(-3.141592653589793))},
  };
  for (const Case& c : cases) {
    CRCLowPassFilter filter;
    filter.SetFilterCutOffFreq(c.cutOff);
    EXPECT_EQ(filter.GetFilterCutOffFreq(), 0.5f) << c.name;  // the base's field keeps its value
    std::vector<float> ones(2000, 1.0f);
    ASSERT_EQ(filter.Process(ones.data(), 2000, nullptr), 0);
    EXPECT_EQ(ones[1], c.a) << c.name;
    for (float v : ones) ASSERT_LE(std::fabs(v), 1.0f) << c.name;
  }
}

TEST(CRCLowPassFilter, BadCalls) {
  CRCLowPassFilter filter;
  EXPECT_EQ(filter.Process(nullptr, 4, nullptr), kResultMissingObject);
  float sample = 1.0f;
  EXPECT_EQ(filter.Process(&sample, 0, nullptr), 0);
  EXPECT_EQ(sample, 1.0f);
  float* buffers[] = {&sample};
  EXPECT_EQ(filter.Process(buffers, buffers, 1, 1, 0, nullptr), kResultNotImplemented);
}
