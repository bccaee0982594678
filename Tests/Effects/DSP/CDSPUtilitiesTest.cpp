#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Effects/DSP/Base/CDSPUtilities.h"

namespace {

std::vector<float> Ramp(UInt32 n, float inStart, float inStep) {
  std::vector<float> v(n);
  for (UInt32 i = 0; i < n; ++i) v[i] = inStart + inStep * float(i);
  return v;
}

double PlainSum(const float* a, const float* b, UInt32 n) {
  double sum = 0;
  for (UInt32 i = 0; i < n; ++i) sum += double(a[i]) * double(b[i]);
  return sum;
}

}  // namespace

// Every element counts, whole groups of eight or not.
TEST(CDSPUtilities, DotProductSumsEveryElement) {
  for (UInt32 n : {0u, 1u, 3u, 7u, 8u, 9u, 16u, 504u, 1001u}) {
    const std::vector<float> a = Ramp(n + 1, 0.5f, 0.01f), b = Ramp(n + 1, -1.0f, 0.003f);
    float result = 123.0f;
    CDSPUtilities::DotProduct(a.data(), b.data(), &result, n);
    EXPECT_NEAR(result, PlainSum(a.data(), b.data(), n), 1e-5 * (1.0 + n)) << n;
  }
}

// Only the whole groups of four count: n = 6 sums the first four elements.
TEST(CDSPUtilities, DotProduct2SumsWholeGroupsOfFour) {
  struct Case {
    UInt32 n;
    UInt32 counted;
  };
  const std::vector<float> x = Ramp(16, 1.0f, 1.0f);  // 1, 2, 3 ...
  const std::vector<float> a(16, 1.0f), b = Ramp(16, 0.0f, 1.0f);
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 4}, Case{6, 4}, Case{8, 8}, Case{15, 12}, Case{16, 16}}) {
    float ra = -1.0f, rb = -1.0f;
    CDSPUtilities::DotProduct2(x.data(), a.data(), b.data(), &ra, &rb, c.n);
    EXPECT_EQ(ra, float(PlainSum(x.data(), a.data(), c.counted))) << c.n;
    EXPECT_EQ(rb, float(PlainSum(x.data(), b.data(), c.counted))) << c.n;
  }
}

// The partial sums are lanes j of the groups, combined as ((s0 + s1) + s2) + s3.
TEST(CDSPUtilities, DotProduct2KeepsItsSummationOrder) {
  const float x[8] = {1e8f, 1.0f, -1e8f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  const float ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
  float ra = 0, rb = 0;
  CDSPUtilities::DotProduct2Scalar(x, ones, ones, &ra, &rb, 8);
  // lanes: s0 = 1e8 + 1 (rounds to 1e8), s1 = 1, s2 = -1e8, s3 = 1: ((1e8 + 1) - 1e8) + 1 = 1 in floats
  const float s0 = 1e8f + 1.0f;
  EXPECT_EQ(ra, ((s0 + 1.0f) + -1e8f) + 1.0f);
  EXPECT_EQ(ra, rb);
}
