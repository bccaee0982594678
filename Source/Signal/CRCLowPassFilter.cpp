/*
 * Smooths a buffer in place through a single value of state and turns a cut-off into the two
 * weights used for it. Process reads both weights once, ahead of its loop, so a cut-off set during
 * a block takes effect in a later call.
 */
#include "Signal/CRCLowPassFilter.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

CRCLowPassFilter::CRCLowPassFilter() {
  // Process reads mHistory[0] unchecked, so this one-value state has to exist first.
  if (InitializeFilterHist(1) != 0) Throw_(err_NilPointer);
  SetFilterCutOffFreq(0.5f);
}

void CRCLowPassFilter::SetFilterCutOffFreq(float inCutOff) {
  if (!std::isfinite(inCutOff)) return;
  const double cutOff = inCutOff < 0.0f ? 0.0 : double(inCutOff);
  // The default cut-off 0.5 gives a = 1 - exp(-pi), about 0.957.
  const float a = float(1.0 - std::exp(-2.0 * mPi * cutOff));
  mA.store(a, std::memory_order_relaxed);
  mB.store(1.0f - a, std::memory_order_relaxed);
}

void CRCLowPassFilter::ClearHistory() { ResetFilterHist(); }

SInt32 CRCLowPassFilter::Process(float* ioBuffer, UInt32 inFrames, void* /*inParameter*/) {
  if (ioBuffer == nullptr) return kResultMissingObject;
  if (inFrames == 0) return 0;
  float s = mHistory[0];
  const float resolution = mMinResolution.load(std::memory_order_relaxed);
  const float first = ioBuffer[0];
  if (!(s > first + resolution) && !(first - resolution > s)) return 0;
  const float a = mA.load(std::memory_order_relaxed);
  const float b = mB.load(std::memory_order_relaxed);
  for (UInt32 i = 0; i < inFrames; ++i) {
    const float x = ioBuffer[i];
    ioBuffer[i] = s;
    s = a * x + b * s;
  }
  mHistory[0] = s;
  return 0;
}
