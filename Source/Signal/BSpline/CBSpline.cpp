/*
 * Evaluates Bezier curves in two phases. basicpoly_eval stores the parameter values with one row
 * of basis values for each, and beziercurve_eval combines those rows with any control points, so
 * several curves can share one preparation. Until values are stored the count is 0 and the curve
 * call writes nothing.
 */
#include "Signal/BSpline/CBSpline.h"

#include <algorithm>

CBSpline::CBSpline(SInt32 inDegree) : mDegree(std::max<SInt32>(inDegree, 0)) {}

CBSpline::~CBSpline() = default;

void CBSpline::free_internal_buffers() {
  mValues.clear();
  mBernstein.clear();
  mNumOfValues = 0;
}

void CBSpline::basicpoly_eval(const double* inValues, SInt32 inCount) {
  free_internal_buffers();
  if (inValues == nullptr || inCount < 1) return;
  mValues.assign(inValues, inValues + inCount);
  mBernstein.reserve(static_cast<size_t>(inCount));
  for (SInt32 k = 0; k < inCount; ++k) mBernstein.push_back(bp01(inValues[k]));
  mNumOfValues = inCount;
}

std::vector<double> CBSpline::bp01(double inT) const {
  // Leaves early because the degree 1 start below needs b[1].
  if (mDegree == 0) return {1.0};
  const double u = 1.0 - inT;
  std::vector<double> b(static_cast<size_t>(mDegree) + 1, 0.0);
  b[0] = u;
  b[1] = inT;
  for (SInt32 k = 2; k <= mDegree; ++k) {
    b[k] = inT * b[k - 1];
    // Runs downwards so that b[i - 1] still holds the previous degree's value. At t = 0.5, [0.5,
    // 0.5] becomes [0.25, 0.5, 0.25].
    for (SInt32 i = k - 1; i >= 1; --i) b[i] = inT * b[i - 1] + u * b[i];
    b[0] *= u;
  }
  return b;
}

void CBSpline::beziercurve_eval(const double* inControlX, const double* inControlY, double* outX,
                                double* outY) const {
  if (inControlX == nullptr || inControlY == nullptr || outX == nullptr || outY == nullptr) return;
  for (SInt32 k = 0; k < mNumOfValues; ++k) {
    const std::vector<double>& b = mBernstein[k];
    double x = 0.0;
    double y = 0.0;
    for (SInt32 i = 0; i <= mDegree; ++i) {
      x += inControlX[i] * b[i];
      y += inControlY[i] * b[i];
    }
    outX[k] = x;
    outY[k] = y;
  }
}
