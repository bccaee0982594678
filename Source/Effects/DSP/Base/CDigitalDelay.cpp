/*
 * Runs a float delay line whose last output is fed back into its input, either directly or through
 * a low-pass filter. Initialize builds the buffer and the filter; the setters then check a value's
 * range before storing it, and the processing methods read it back. The stored settings are
 * relaxed atomics, each independent of the others, whereas the buffer, the filter and the last
 * output are plain state.
 */
#include "Effects/DSP/Base/CDigitalDelay.h"

#include <algorithm>
#include <limits>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// A NaN fails both comparisons here and in the two checks below, so it is refused like any value
// out of range.
bool DelayFits(double inDelay, SInt32 inLength) { return inDelay >= 0.0 && inDelay <= double(inLength); }
bool FeedbackFits(double inFeedback) { return inFeedback >= 0.0 && inFeedback <= 1.0; }
bool CutOffFits(float inCutOff) { return inCutOff >= 0.0f && inCutOff <= 0.5f; }

}  // namespace

CDigitalDelay::CDigitalDelay() = default;
CDigitalDelay::~CDigitalDelay() = default;

// Everything is checked and allocated before the first member changes, so a failed call leaves an
// earlier buffer, filter and settings in place.
SInt16 CDigitalDelay::Initialize(double inDelay, SInt32 inMaxDelay, double inFeedback, double inCutOff) {
  // The upper limit keeps the sum inMaxDelay + 2 below within SInt32.
  if (inMaxDelay <= 0 || inMaxDelay > std::numeric_limits<SInt32>::max() - 2) {
    DoErrorDebug("CDigitalDelay::Initialize: bad maximum delay", err_AssertFailed);
    return static_cast<SInt16>(err_AssertFailed);
  }
  const SInt32 length = inMaxDelay + 2;
  const float cutOff = float(inCutOff);
  if (!DelayFits(inDelay, length) || !FeedbackFits(inFeedback) || !CutOffFits(cutOff)) {
    DoErrorDebug("CDigitalDelay::Initialize FAILED", kResultBadValue);
    return kResultBadValue;
  }
  std::unique_ptr<float[]> buffer(new (std::nothrow) float[size_t(length)]());
  std::unique_ptr<CRCLowPassFilter> filter;
  // A throw while the filter is made leaves the pointer empty, so it ends in the same
  // err_NilPointer as a failed buffer allocation.
  try {
    if (buffer) filter = std::make_unique<CRCLowPassFilter>();
  } catch (...) {
  }
  if (!buffer || !filter) {
    DoErrorDebug("CDigitalDelay::Initialize FAILED", err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  mBuffer = std::move(buffer);
  mData = mBuffer.get();
  mLength = length;
  mWrite = 0;
  mLastOutput = 0.0f;
  mFilter = std::move(filter);
  mFilter->SetFilterCutOffFreq(cutOff);
  mDelay.store(inDelay, std::memory_order_relaxed);
  mFeedback.store(inFeedback, std::memory_order_relaxed);
  mCutOff.store(cutOff, std::memory_order_relaxed);
  return 0;
}

SInt16 CDigitalDelay::SetCurrentDelay(double inDelay) {
  if (!DelayFits(inDelay, mLength)) {
    DoErrorDebug("CDigitalDelay::SetCurrentDelay FAILED", kResultBadValue);
    return kResultBadValue;
  }
  mDelay.store(inDelay, std::memory_order_relaxed);
  return 0;
}

SInt16 CDigitalDelay::SetDelayFeedback(double inFeedback) {
  if (!FeedbackFits(inFeedback)) {
    DoErrorDebug("CDigitalDelay::SetDelayFeedback FAILED", kResultBadValue);
    return kResultBadValue;
  }
  mFeedback.store(inFeedback, std::memory_order_relaxed);
  return 0;
}

// Unlike the other setters this one needs the filter and throws without it, since the new value
// goes both to the stored setting and to the filter itself.
SInt16 CDigitalDelay::SetLPCutOff(float inCutOff) {
  ThrowIfNil_(mFilter);
  if (!CutOffFits(inCutOff)) {
    DoErrorDebug("CDigitalDelay::SetLPCutOff FAILED", kResultBadValue);
    return kResultBadValue;
  }
  mCutOff.store(inCutOff, std::memory_order_relaxed);
  mFilter->SetFilterCutOffFreq(inCutOff);
  return 0;
}

// Silences the line but keeps delay, feedback and cut-off. The last output must be zeroed too, or
// the next sample would still carry old feedback.
void CDigitalDelay::ClearHistory() {
  if (mData) std::fill_n(mData, mLength, 0.0f);
  if (mFilter) mFilter->ResetFilterHist();
  mLastOutput = 0.0f;
  mWrite = 0;
}

float CDigitalDelay::InterpolatedDelayWFeedback(float inSample) {
  if (!mData) return 0.0f;
  const float y = InterpolatedDelay(float(double(inSample) + double(mLastOutput) * GetDelayFeedback()), 1);
  mLastOutput = y;
  return y;
}

// Only the recirculated signal passes the filter, so the first repeat is unfiltered and each later
// pass is filtered once more.
float CDigitalDelay::InterpolatedDelayWFeedback2(float inSample) {
  if (!mData) return 0.0f;
  const float fed = mFilter->Process(float(double(mLastOutput) * GetDelayFeedback()));
  const float y = InterpolatedDelay(float(double(inSample) + double(fed)), 1);
  mLastOutput = y;
  return y;
}

template <bool kFiltered>
SInt32 CDigitalDelay::FeedbackBlock(float* ioBuffer, UInt32 inFrames) {
  if (ioBuffer == nullptr) return kResultMissingObject;
  // Delay and feedback are read once per block, so a setter called meanwhile takes effect at the
  // next block; the single-sample methods above read the feedback at each call.
  const SInt32 delay = CurrentWholeDelay();
  const double feedback = GetDelayFeedback();
  for (UInt32 i = 0; i < inFrames; ++i)
    ioBuffer[i] = kFiltered ? FilteredFeedbackStep(ioBuffer[i], delay, feedback) : FeedbackStep(ioBuffer[i], delay, feedback);
  return 0;
}

SInt32 CDigitalDelay::DelayWFeedback(float* ioBuffer, UInt32 inFrames) { return FeedbackBlock<false>(ioBuffer, inFrames); }

SInt32 CDigitalDelay::DelayWFeedback2(float* ioBuffer, UInt32 inFrames) { return FeedbackBlock<true>(ioBuffer, inFrames); }
