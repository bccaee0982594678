/*
 * Filters audio through a delay line whose input and output are cross-fed with the same gain.
 * Initialize builds the line; before that the processing calls give an error or silence. The block
 * and single-sample forms share the line and mHistory[0], so each continues where the other
 * stopped.
 */
#include "Signal/CAllPassFilter.h"

#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

CAllPassFilter::CAllPassFilter() = default;
CAllPassFilter::~CAllPassFilter() = default;

SInt16 CAllPassFilter::Initialize(float inGain, float inDelay, float inMaxDelay) {
  if (!std::isfinite(inGain)) return kResultBadValue;
  // Truncated as the line takes it; a value that does not fit in 32 bits is refused as 0 is.
  if (!(inMaxDelay >= 1.0f && inMaxDelay < 2147483520.0f)) {
    // NaN also ends here, since the range test is negated. The upper bound is the largest float
    // below 2^31, so the cast to SInt32 further down stays in range.
    DoErrorDebug("CAllPassFilter::Initialize: bad maximum delay", err_AssertFailed);
    return static_cast<SInt16>(err_AssertFailed);
  }
  // Built in a local and moved into the member only after the last step that can fail, so an error
  // leaves the previous line and gain in use.
  std::unique_ptr<CDigitalDelay> line;
  try {
    line = std::make_unique<CDigitalDelay>();
  } catch (...) {
    return static_cast<SInt16>(err_NilPointer);
  }
  if (const SInt16 error = line->Initialize(inDelay, SInt32(inMaxDelay), 0.0, 0.5); error != 0) return error;
  if (mHistoryLength < 1) {
    if (const SInt16 error = InitializeFilterHist(1); error != 0) return error;
  }
  mHistory[0] = 0.0f;
  mDelayLine = std::move(line);
  mGain.store(inGain, std::memory_order_relaxed);
  return 0;
}

SInt16 CAllPassFilter::SetAllPassFilterGain(float inGain) {
  if (!std::isfinite(inGain)) return kResultBadValue;
  mGain.store(inGain, std::memory_order_relaxed);
  return 0;
}

SInt16 CAllPassFilter::SetAllPassFilterDelay(double inDelay) {
  return mDelayLine ? mDelayLine->SetCurrentDelay(inDelay) : SInt16(kResultMissingObject);
}

double CAllPassFilter::GetAllPassFilterDelay() { return mDelayLine ? mDelayLine->GetCurrentDelay() : 0.0; }

double CAllPassFilter::GetAllPassFilterMaxDelay() { return mDelayLine ? double(mDelayLine->GetMaxDelay()) : 0.0; }

SInt32 CAllPassFilter::Process(float** inBuffers, float** outBuffers, UInt16 /*inChannels*/, UInt32 inFrames,
                               UInt8 inAdd, void* /*inParameter*/) {
  if (inBuffers == nullptr || outBuffers == nullptr || inBuffers[0] == nullptr || outBuffers[0] == nullptr ||
      !mDelayLine)
    return kResultMissingObject;
  const float* in = inBuffers[0];
  float* out = outBuffers[0];
  // Gain and delay are read once, so a change made during the block is heard from the next block
  // on.
  const double g = mGain.load(std::memory_order_relaxed);
  const double delay = mDelayLine->GetCurrentDelay();
  float h = mHistory[0];
  for (UInt32 i = 0; i < inFrames; ++i) {
    // Both lines need the old h, so the line is read last. With g = 0.5 and h = 0, an input of 1
    // gives w = 1 and y = -0.5; when the line returns that 1 against an input of 0, w = 0.5 and y
    // = 0.75.
    const float w = float(double(in[i]) + g * double(h));
    const float y = float(double(h) - g * double(w));
    // in[i] has been read by now, so input and output may be the same buffer.
    out[i] = inAdd ? out[i] + y : y;
    h = mDelayLine->InterpolatedDelay(delay, w, 1);
  }
  mHistory[0] = h;
  return 0;
}


void CAllPassFilter::ClearHistory() {
  if (mDelayLine) mDelayLine->ClearHistory();
  if (mHistoryLength > 0) mHistory[0] = 0.0f;
}

float CAllPassFilter::Process(float inSample) {
  if (!mDelayLine) return 0.0f;
  // Step advances mHistory[0] through the reference, so no store is needed afterwards.
  return Step(inSample, mGain.load(std::memory_order_relaxed), mDelayLine->GetWholeDelay(), mHistory[0]);
}
