// The base of the recursive filters: an owned history array and an owned coefficient array, and the
// cascade of second-order sections in direct form II.
#pragma once

#include <memory>

#include "Signal/CDigitalFilter.h"
#include "System/MacTypes.h"

// The answer of a filter asked for a filter type it does not have.
enum : SInt16 { kResultBadFilterType = -3892 };

class CIIR_Filter : public CDigitalFilter {
public:
  ~CIIR_Filter() override = default;

  // The plain Process on the one buffer as input and output: 1 channel, nothing added, no parameter.
  SInt32 ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* inParameter) override;

  // Replace the array by count zeroed floats; 0, 2397 for a count of 0, "nilP" when memory is short. A
  // refused count or a failed allocation keeps the old array.
  virtual SInt16 InitializeFilterHist(UInt32 inCount);
  virtual SInt16 InitializeFilterCoeff(UInt32 inCount);

  // One sample through inSections cascaded sections. The coefficients are the overall gain, then a1, a2,
  // b1, b2 for each section (b0 is 1); the history holds h1, h2 for each section. In 32-bit floats.
  static float IIR_Filter(float inSample, const float* inCoefficients, int inSections, float* ioHistory);

protected:
  std::unique_ptr<float[]> mHistory;
  UInt32 mHistoryLength = 0;
  std::unique_ptr<float[]> mCoefficients;
  UInt32 mCoefficientsLength = 0;
};
