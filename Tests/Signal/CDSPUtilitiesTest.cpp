#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Signal/CDSPUtilities.h"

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

// Every element counts, whole groups of sixteen or not.
TEST(CDSPUtilities, DotProductSumsEveryElement) {
  for (UInt32 n : {0u, 1u, 3u, 7u, 8u, 15u, 16u, 17u, 504u, 1001u}) {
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
  const std::vector<float> x = Ramp(32, 1.0f, 1.0f);  // 1, 2, 3 ...
  const std::vector<float> a(32, 1.0f), b = Ramp(32, 0.0f, 1.0f);
  for (const Case c : {Case{0, 0}, Case{3, 0}, Case{4, 4}, Case{6, 4}, Case{8, 8}, Case{15, 12}, Case{16, 16},
                       Case{19, 16}, Case{31, 28}}) {
    float ra = -1.0f, rb = -1.0f;
    CDSPUtilities::DotProduct2(x.data(), a.data(), b.data(), &ra, &rb, c.n);
    EXPECT_EQ(ra, float(PlainSum(x.data(), a.data(), c.counted))) << c.n;
    EXPECT_EQ(rb, float(PlainSum(x.data(), b.data(), c.counted))) << c.n;
  }
}

// Sixteen partial sums: lane j takes the elements 16k + j; lanes j, j + 4, j + 8, j + 12 are added first.
TEST(CDSPUtilities, PartialSumsKeepSmallTermsBesideLargeOnes) {
  std::vector<float> x(32, 0.0f);
  const std::vector<float> ones(32, 1.0f);
  x[0] = 1e8f;
  x[16] = -1e8f;  // the same lane as x[0]: they cancel before anything is added to them
  x[1] = 1.0f;
  x[31] = 2.0f;
  float ra = 0, rb = 0, r = 0;
  CDSPUtilities::DotProduct2(x.data(), ones.data(), ones.data(), &ra, &rb, 32);
  CDSPUtilities::DotProduct(x.data(), ones.data(), &r, 32);
  EXPECT_EQ(ra, 3.0f);
  EXPECT_EQ(rb, 3.0f);
  EXPECT_EQ(r, 3.0f);
}
