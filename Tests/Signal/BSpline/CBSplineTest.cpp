#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Signal/BSpline/CBSpline.h"

namespace {

double Binomial(int n, int k) {
  double c = 1.0;
  for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

}  // namespace

// The recurrence against the closed form C(n, i) t^i (1 - t)^(n - i), for low and high degrees.
TEST(CBSpline, BernsteinValuesMatchTheirClosedForm) {
  for (const SInt32 degree : {0, 1, 2, 5, 65}) {
    const CBSpline curve(degree);
    for (const double t : {0.0, 0.3, 0.5, 0.97, 1.0}) {
      const std::vector<double> b = curve.bp01(t);
      ASSERT_EQ(b.size(), size_t(degree) + 1);
      double sum = 0.0;
      for (SInt32 i = 0; i <= degree; ++i) {
        const double expected = Binomial(degree, i) * std::pow(t, i) * std::pow(1.0 - t, degree - i);
        EXPECT_NEAR(b[i], expected, 1e-12) << "degree " << degree << " t " << t << " i " << i;
        sum += b[i];
      }
      EXPECT_NEAR(sum, 1.0, 1e-12);
    }
  }
}

// The curve starts and ends on the polygon's end points, and evenly spaced points on a line give the
// line itself with t running evenly along it.
TEST(CBSpline, CurveOfAPolygon) {
  CBSpline curve(4);
  const std::vector<double> t = {0.0, 0.25, 0.5, 1.0};
  curve.basicpoly_eval(t.data(), SInt32(t.size()));
  ASSERT_EQ(curve.GetNumOfParameterValues(), 4);
  const double lineX[] = {0.0, 0.25, 0.5, 0.75, 1.0};
  const double lineY[] = {1.0, 0.75, 0.5, 0.25, 0.0};
  std::vector<double> x(4), y(4);
  curve.beziercurve_eval(lineX, lineY, x.data(), y.data());
  for (size_t k = 0; k < t.size(); ++k) {
    EXPECT_NEAR(x[k], t[k], 1e-12);
    EXPECT_NEAR(y[k], 1.0 - t[k], 1e-12);
  }
  const double bentX[] = {0.2, 0.9, 0.1, 0.8, 0.6};
  const double bentY[] = {0.3, 0.0, 1.0, 0.4, 0.7};
  curve.beziercurve_eval(bentX, bentY, x.data(), y.data());
  EXPECT_DOUBLE_EQ(x[0], 0.2);
  EXPECT_DOUBLE_EQ(y[0], 0.3);
  EXPECT_NEAR(x[3], 0.6, 1e-15);
  EXPECT_NEAR(y[3], 0.7, 1e-15);

  curve.free_internal_buffers();
  EXPECT_EQ(curve.GetNumOfParameterValues(), 0);
  curve.basicpoly_eval(nullptr, 3);
  EXPECT_EQ(curve.GetNumOfParameterValues(), 0);
}
