/*
 * Turns a frequency and Q into resonator coefficients and runs one channel of samples through
 * them. Initialize must come first: it makes both arrays, then goes through SetFilterQFactor into
 * SetFilterFrequency, which computes the coefficients. Process works on local copies of the
 * coefficients and the last two history values, then writes the history back, so that consecutive
 * blocks join up.
 */
#include "Signal/CIIR2OrderFilter.h"

#include <atomic>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

float LoadCoefficient(float& inValue) { return std::atomic_ref<float>(inValue).load(std::memory_order_relaxed); }
void StoreCoefficient(float& outValue, float inValue) {
  std::atomic_ref<float>(outValue).store(inValue, std::memory_order_relaxed);
}

}  // namespace

CIIR2OrderFilter::CIIR2OrderFilter() = default;
CIIR2OrderFilter::~CIIR2OrderFilter() = default;

SInt16 CIIR2OrderFilter::Initialize() {
  if (const SInt16 error = InitializeFilterHist(3); error != 0) return error;
  if (const SInt16 error = InitializeFilterCoeff(6); error != 0) return error;
  // The cut-off goes in before Q because SetFilterQFactor recomputes at the stored frequency: f =
  // 0.5 and Q = 1 give r = exp(-pi / 4), about 0.456, and c[0] about 0.544.
  CDigitalFilter::SetFilterCutOffFreq(0.5f);
  return SetFilterQFactor(1.0f);
}

SInt16 CIIR2OrderFilter::SetFilterQFactor(float inQ) {
  // NaN fails inQ > 0.5f, so without this test it would be stored as a Q of 0.5.
  if (std::isnan(inQ)) return kResultBadValue;
  CDigitalFilter::SetFilterQFactor(inQ > 0.5f ? inQ : 0.5f);
  return SetFilterFrequency(GetFilterCutOffFreq());
}

SInt16 CIIR2OrderFilter::SetFilterFrequency(float inFrequency) {
  const double q = GetFilterQFactor();
  if (q <= -1.0 || mCoefficientsLength < 6) {
    DoErrorDebug("CIIR2OrderFilter::SetFilterFrequency FAILED", err_AssertFailed);
    return static_cast<SInt16>(err_AssertFailed);
  }
  if (!(inFrequency >= 0.0f) || !std::isfinite(inFrequency)) {
    DoErrorDebug("CIIR2OrderFilter::SetFilterFrequency FAILED", kResultBadValue);
    return kResultBadValue;
  }
  const double f = inFrequency;
  const double r = std::exp(-mPi * (f / (q + 1.0)));
  float* c = mCoefficients.get();
  StoreCoefficient(c[0], float(1.0 - r));
  StoreCoefficient(c[1], float(2.0 * r * std::cos(mTwoPi * f)));
  StoreCoefficient(c[2], float(-(r * r)));
  StoreCoefficient(c[3], 1.0f);
  StoreCoefficient(c[4], 0.0f);
  StoreCoefficient(c[5], float(-r));
  CDigitalFilter::SetFilterCutOffFreq(inFrequency);
  return 0;
}

void CIIR2OrderFilter::SetAmpFactorByRatio(float indB) {
  if (!std::isfinite(indB)) return;
  // Calls accumulate, each multiplying the factor already held; a NaN let in would survive every
  // later call.
  mAmpFactor.store(GetAmpFactor() * CNumericalUtilities::dBToAmp(indB), std::memory_order_relaxed);
}

SInt32 CIIR2OrderFilter::Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                 UInt8 inAdd, void* /*inParameter*/) {
  if (inChannels > 1) return kResultBadValue;
  if (mCoefficientsLength < 6 || mHistoryLength < 3) return kResultBuffersNotAllocated;
  if (inBuffers == nullptr || outBuffers == nullptr || inBuffers[0] == nullptr || outBuffers[0] == nullptr)
    return kResultMissingObject;
  const SInt16 type = GetFilterType();
  if (type < 0 || type > 4) return kResultBadFilterType;
  if (type != 2 || inChannels == 0) return 0;
  float* c = mCoefficients.get();
  const float c0 = LoadCoefficient(c[0]), c1 = LoadCoefficient(c[1]), c2 = LoadCoefficient(c[2]);
  const float c3 = LoadCoefficient(c[3]), c5 = LoadCoefficient(c[5]);
  const float* in = inBuffers[0];
  float* out = outBuffers[0];
  float h1 = mHistory[1], h2 = mHistory[2];
  for (UInt32 i = 0; i < inFrames; ++i) {
    // The feedback signs are already in c1 and c2, so both terms are added. in[i] is read before
    // out[i] is written, which lets ProcessInPlace pass one buffer as both.
    const float h0 = c0 * in[i] + c1 * h1 + c2 * h2;
    const float y = c3 * h0 + c5 * h2;
    out[i] = inAdd ? out[i] + y : y;
    h2 = h1;
    h1 = h0;
  }
  // Slot 0 only repeats the newest value; the next block resumes from slots 1 and 2.
  mHistory[0] = h1;
  mHistory[1] = h1;
  mHistory[2] = h2;
  return 0;
}


void CIIR2OrderFilter::ClearHistory() {
  for (UInt32 i = 0; i < mHistoryLength; ++i) mHistory[i] = 0.0f;
}
