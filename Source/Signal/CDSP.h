// The root of every signal-processing algorithm: it holds the constants the filters and reverbs compute
// their coefficients from.
#pragma once

class CDSP {
public:
  CDSP() = default;
  virtual ~CDSP() = default;

protected:
  double mPi = 3.141592653589793;
  double mTwoPi = 6.283185307179586;
};
