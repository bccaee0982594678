/*
 * Allocates the history and coefficient arrays for derived filters, routes in-place calls to their
 * Process, and offers a cascade that works only on the caller's arrays.
 */
#include "Signal/CIIR_Filter.h"

#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

SInt16 AllocateZeroed(std::unique_ptr<float[]>& ioArray, UInt32& ioLength, UInt32 inCount, const char* inWhat) {
  if (inCount == 0) {
    DoErrorDebug(inWhat, kResultBadValue);
    return kResultBadValue;
  }
  float* array = new (std::nothrow) float[inCount]();
  if (array == nullptr) {
    DoErrorDebug(inWhat, err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  // The old array is freed only once the new one exists, and the length changes with it; no
  // Process may be using the array at that moment.
  ioArray.reset(array);
  ioLength = inCount;
  return 0;
}

}  // namespace

SInt16 CIIR_Filter::InitializeFilterHist(UInt32 inCount) {
  return AllocateZeroed(mHistory, mHistoryLength, inCount, "CIIR_Filter::InitializeFilterHist FAILED");
}

SInt16 CIIR_Filter::InitializeFilterCoeff(UInt32 inCount) {
  return AllocateZeroed(mCoefficients, mCoefficientsLength, inCount, "CIIR_Filter::InitializeFilterCoeff FAILED");
}

SInt32 CIIR_Filter::ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* /*inParameter*/) {
  float* buffers[] = {ioBuffer};
  return Process(buffers, buffers, 1, inFrames, 0, nullptr);
}

float CIIR_Filter::IIR_Filter(float inSample, const float* inCoefficients, int inSections, float* ioHistory) {
  float y = inSample * inCoefficients[0];
  const float* c = inCoefficients + 1;
  for (int section = 0; section < inSections; ++section, c += 4, ioHistory += 2) {
    const float h1 = ioHistory[0], h2 = ioHistory[1];
    // a1 and a2 are subtracted here, unlike the feedback terms in CIIR2OrderFilter. With gain 1,
    // a1 = -0.5 and the rest 0, an input of 1 then 0 gives 1 then 0.5.
    const float w = y - c[0] * h1 - c[1] * h2;
    y = w + c[2] * h1 + c[3] * h2;
    ioHistory[1] = h1;
    ioHistory[0] = w;
  }
  return y;
}
