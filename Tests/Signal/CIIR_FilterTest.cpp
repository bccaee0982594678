/*
 * Feeds impulses through the static cascade of second-order sections, whose state lives in the
 * caller's array, and checks that the object's own history survives a refused call and is replaced
 * by a successful one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CIIR_Filter.h"

namespace {

// Opens the inherited history array and its length to the tests.
class CBareIIR : public CIIR_Filter {
public:
  UInt32 HistoryLength() const { return mHistoryLength; }
  float* History() { return mHistory.get(); }
};

std::vector<float> Response(const std::vector<float>& inCoefficients, int inSections, const std::vector<float>& inX) {
  // Two history values per section, zeroed so that the response starts from rest; IIR_Filter
  // carries them from sample to sample.
  std::vector<float> history(size_t(2 * inSections), 0.0f), y;
  for (float x : inX) y.push_back(CIIR_Filter::IIR_Filter(x, inCoefficients.data(), inSections, history.data()));
  return y;
}

}  // namespace

// Coefficients: gain, then a1, a2, b1, b2 per section (direct form II, b0 = 1).
TEST(CIIR_Filter, CascadedSections) {
  const std::vector<float> impulse = {1, 0, 0, 0};
  struct Case {
    const char* name;
    std::vector<float> coefficients;
    int sections;
    std::vector<float> response;
  };
  const Case cases[] = {
      {"a pass-through section", {1, 0, 0, 0, 0}, 1, {1, 0, 0, 0}},
      {"two pass-through sections", {1, 0, 0, 0, 0, 0, 0, 0, 0}, 2, {1, 0, 0, 0}},
      {"gain only", {0.5f, 0, 0, 0, 0}, 1, {0.5f, 0, 0, 0}},
      {"one pole at 0.5", {1, -0.5f, 0, 0, 0}, 1, {1, 0.5f, 0.25f, 0.125f}},
      {"zeros only", {1, 0, 0, 0.5f, 0.25f}, 1, {1, 0.5f, 0.25f, 0}},
      {"pole then zero", {2, -0.5f, 0, 1, 0, 0, 0, 0, 0}, 2, {2, 3, 1.5f, 0.75f}},
  };
  // The last case by hand: gain 2 and the pole turn the impulse into 2, 1, 0.5, 0.25, then b1 = 1
  // adds the previous value, giving 2, 3, 1.5, 0.75. These numbers are exact in binary, so they
  // can be compared for equality.
  for (const Case& c : cases) EXPECT_EQ(Response(c.coefficients, c.sections, impulse), c.response) << c.name;
  const std::vector<float> signal = {0.3f, -0.7f, 0.25f, 1.0f};
  EXPECT_EQ(Response({1, 0, 0, 0, 0, 0, 0, 0, 0}, 2, signal), signal);
}

TEST(CIIR_Filter, ArraysAreReplacedOnlyBySuccess) {
  CBareIIR filter;
  EXPECT_EQ(filter.InitializeFilterHist(0), kResultBadValue);
  EXPECT_EQ(filter.HistoryLength(), 0u);
  ASSERT_EQ(filter.InitializeFilterHist(3), 0);
  // A marker: it must survive the refused call and read 0 after the successful one, which shows
  // that the new history starts zeroed.
  filter.History()[2] = 5.0f;
  EXPECT_EQ(filter.InitializeFilterHist(0), kResultBadValue);
  ASSERT_EQ(filter.HistoryLength(), 3u);
  EXPECT_EQ(filter.History()[2], 5.0f);
  ASSERT_EQ(filter.InitializeFilterHist(4), 0);
  EXPECT_EQ(filter.History()[2], 0.0f);
  EXPECT_EQ(filter.InitializeFilterCoeff(0), kResultBadValue);
  EXPECT_EQ(filter.InitializeFilterCoeff(6), 0);
  EXPECT_EQ(filter.GetFilterCutOffFreq(), 0.5f);
  EXPECT_EQ(filter.GetFilterQFactor(), 1.0f);
  EXPECT_EQ(filter.SetFilterQFactor(2.0f), 0);
  EXPECT_EQ(filter.GetFilterQFactor(), 2.0f);
}
