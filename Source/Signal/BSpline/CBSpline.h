// A Bezier curve of degree n evaluated through the Bernstein polynomials: the n + 1 basis values are
// computed once for a set of m parameter values t (basicpoly_eval), after which any control polygon of
// n + 1 points is evaluated at those t as the sums of the control points weighted by the basis values
// (beziercurve_eval). The envelope stages shape their gain tables with it.
//
// The basis values come from the recurrence b[i] = t b[i - 1] + (1 - t) b[i], which stays within 0 .. 1
// for every t in 0 .. 1 and every degree (no binomial coefficients, so no overflow at high degrees).
#pragma once

#include <vector>

#include "System/MacTypes.h"

class CBSpline {
public:
  // A negative degree is taken as 0.
  explicit CBSpline(SInt32 inDegree);
  virtual ~CBSpline();
  CBSpline(const CBSpline&) = default;
  CBSpline& operator=(const CBSpline&) = default;

  SInt32 GetDegree() const { return mDegree; }
  SInt32 GetNumOfParameterValues() const { return mNumOfValues; }
  const std::vector<double>& GetParameterValues() const { return mValues; }
  // The n + 1 basis values at the index-th parameter value (index below the count).
  const std::vector<double>& GetBernsteinValues(SInt32 inIndex) const { return mBernstein[inIndex]; }

  // Frees what was evaluated before and keeps a copy of the m parameter values with the basis values at
  // each (a null array or a count below 1 keeps none).
  virtual void basicpoly_eval(const double* inValues, SInt32 inCount);
  // The n + 1 Bernstein values at t: degree 0 gives [1].
  virtual std::vector<double> bp01(double inT) const;
  // The curve at every stored parameter value: out x and y (m values each) from the n + 1 control
  // points in x and y. Nothing is written for null arrays.
  virtual void beziercurve_eval(const double* inControlX, const double* inControlY, double* outX,
                                double* outY) const;
  virtual void free_internal_buffers();

private:
  SInt32 mDegree;
  SInt32 mNumOfValues = 0;
  std::vector<double> mValues;
  std::vector<std::vector<double>> mBernstein;
};
