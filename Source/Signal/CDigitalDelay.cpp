/*
 * Runs a circular delay line with feedback: set-up, settings, reset, and the loops that process
 * whole buffers. Initialize builds the line and its feedback filter, and the processing calls then
 * advance one write position, reading back from it. The interpolating loops work on a FeedbackRun,
 * which borrows the line's state for one call and returns it when it is destroyed. The whole-delay
 * loops go through the per-sample steps in the header and update the line directly.
 */
#include "Signal/CDigitalDelay.h"

#include <algorithm>
#include <limits>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// NaN fails both comparisons, so it is refused. A delay equal to the length passes although the
// oldest sample is length - 1 back; the reads clamp it.
bool DelayFits(double inDelay, SInt32 inLength) { return inDelay >= 0.0 && inDelay <= double(inLength); }
bool FeedbackFits(double inFeedback) { return inFeedback >= 0.0 && inFeedback <= 1.0; }
bool CutOffFits(float inCutOff) { return inCutOff >= 0.0f && inCutOff <= 0.5f; }

}  // namespace

CDigitalDelay::CDigitalDelay() = default;
CDigitalDelay::~CDigitalDelay() = default;

SInt16 CDigitalDelay::Initialize(double inDelay, SInt32 inMaxDelay, double inFeedback, double inCutOff) {
  // The upper bound keeps inMaxDelay + 2 from overflowing, so it must be tested before the
  // addition.
  if (inMaxDelay <= 0 || inMaxDelay > std::numeric_limits<SInt32>::max() - 2) {
    DoErrorDebug("CDigitalDelay::Initialize: bad maximum delay", err_AssertFailed);
    return static_cast<SInt16>(err_AssertFailed);
  }
  const SInt32 length = inMaxDelay + 2;
  // Narrowed before the range check, so the value tested is the one stored: a double a hair above
  // 0.5 that rounds to 0.5f is accepted.
  const float cutOff = float(inCutOff);
  if (!DelayFits(inDelay, length) || !FeedbackFits(inFeedback) || !CutOffFits(cutOff)) {
    DoErrorDebug("CDigitalDelay::Initialize FAILED", kResultBadValue);
    return kResultBadValue;
  }
  // Both allocations go into locals, so a failure leaves the existing line untouched. This one
  // yields null when memory is short; the filter's may throw, and the empty catch turns that into
  // a null filter for the shared test below.
  std::unique_ptr<float[]> buffer(new (std::nothrow) float[size_t(length)]());
  std::unique_ptr<CRCLowPassFilter> filter;
  try {
    if (buffer) filter = std::make_unique<CRCLowPassFilter>();
  } catch (...) {
  }
  if (!buffer || !filter) {
    DoErrorDebug("CDigitalDelay::Initialize FAILED", err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  // This assignment frees the old samples, so mData has to be taken again from the new buffer.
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

// Before Initialize the length is 0, so 0.0 is the one delay accepted.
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

SInt16 CDigitalDelay::SetLPCutOff(float inCutOff) {
  // Comes before the range check: without a filter even an out-of-range cut-off throws instead of
  // returning an error.
  ThrowIfNil_(mFilter);
  if (!CutOffFits(inCutOff)) {
    DoErrorDebug("CDigitalDelay::SetLPCutOff FAILED", kResultBadValue);
    return kResultBadValue;
  }
  mCutOff.store(inCutOff, std::memory_order_relaxed);
  mFilter->SetFilterCutOffFreq(inCutOff);
  return 0;
}

// The delay, feedback and cut-off stay as set. Both guards let it run before Initialize.
void CDigitalDelay::ClearHistory() {
  if (mData) std::fill_n(mData, mLength, 0.0f);
  if (mFilter) mFilter->ResetFilterHist();
  mLastOutput = 0.0f;
  mWrite = 0;
}

// The steps of InterpolatedDelayWFeedback2 (float) over a run of samples, with the line's position, last
// output, filter state and settings in locals, taken from the line at the start and given back at the end.
struct CDigitalDelay::FeedbackRun {
  // Needs an initialised line, since it dereferences the filter; callers test mData first.
  explicit FeedbackRun(CDigitalDelay& ioLine)
      : line(ioLine),
        data(ioLine.mData),
        length(ioLine.mLength),
        feedback(ioLine.mFeedback.load(std::memory_order_relaxed)),
        filter(ioLine.mFilter->GetStepSettings()),
        state(ioLine.mFilter->GetFilterHist()),
        last(ioLine.mLastOutput),
        write(ioLine.mWrite) {
    const double delay = ioLine.mDelay.load(std::memory_order_relaxed);
    // The negated comparisons follow ReadInterpolated. With length 102, a delay of 2.25 gives
    // whole 2, farther 3 and fraction 0.25; a delay of 101.5 gives 101 for both taps and fraction
    // 0.
    const bool atWrite = !(delay > 0.0);
    const bool atOldest = !atWrite && !(delay < double(length - 1));
    whole = atWrite ? 0 : atOldest ? length - 1 : SInt32(delay);
    fraction = atWrite || atOldest ? 0.0 : delay - double(whole);
    farther = whole + 1 < length ? whole + 1 : length - 1;
  }
  // Until this runs, the line still holds its old position, last output and filter state, although
  // its samples have already changed.
  ~FeedbackRun() {
    line.mWrite = write;
    line.mLastOutput = last;
    line.mFilter->SetFilterHist(&state);
  }
  FeedbackRun(const FeedbackRun&) = delete;
  FeedbackRun& operator=(const FeedbackRun&) = delete;

  // The order matters: the previous output is filtered, the position advances, the sum is written,
  // then the taps are read, so delay 0 returns the sample just written.
  float Step(float inSample) {
    const float fed = CRCLowPassFilter::Step(float(double(last) * feedback), state, filter);
    if (++write >= length) write = 0;
    data[write] = inSample + fed;  // what the per-sample form's sum in double rounds to, exactly
    // Both taps are at most length - 1 back, so adding the length once is enough. With length 102,
    // write 1 and whole 2, n is -1 and index 101 is read.
    const SInt32 n = write - whole;
    const double nearer = data[n < 0 ? n + length : n];
    const SInt32 f = write - farther;
    const double far = data[f < 0 ? f + length : f];
    last = float(nearer + fraction * (far - nearer));
    return last;
  }

  CDigitalDelay& line;
  float* const data;
  const SInt32 length;
  const double feedback;
  const CRCLowPassFilter::StepSettings filter;
  float state;
  float last;
  SInt32 write;
  SInt32 whole = 0, farther = 0;
  double fraction = 0.0;
};

SInt32 CDigitalDelay::InterpolatedDelayWFeedback2(const float* inInput, float* outOutput, UInt32 inFrames) {
  if (inInput == nullptr || outOutput == nullptr) return kResultMissingObject;
  if (!mData) {
    std::fill_n(outOutput, inFrames, 0.0f);
    return 0;
  }
  FeedbackRun run(*this);
  for (UInt32 i = 0; i < inFrames; ++i) outOutput[i] = run.Step(inInput[i]);
  return 0;
}

SInt32 CDigitalDelay::InterpolatedDelayWFeedback2(CDigitalDelay& ioLeft, CDigitalDelay& ioRight,
                                                  const float* const* inInput, float* const* outOutput,
                                                  UInt32 inFrames) {
  if (inInput == nullptr || outOutput == nullptr || inInput[0] == nullptr || inInput[1] == nullptr ||
      outOutput[0] == nullptr || outOutput[1] == nullptr)
    return kResultMissingObject;
  // Two runs on one line would each keep their own write position, and the last destroyed would
  // overwrite the other's; a shared line therefore takes the channels in turn.
  if (!ioLeft.mData || !ioRight.mData || &ioLeft == &ioRight) {
    ioLeft.InterpolatedDelayWFeedback2(inInput[0], outOutput[0], inFrames);
    return ioRight.InterpolatedDelayWFeedback2(inInput[1], outOutput[1], inFrames);
  }
  FeedbackRun left(ioLeft), right(ioRight);
  const float* in0 = inInput[0];
  const float* in1 = inInput[1];
  float* out0 = outOutput[0];
  float* out1 = outOutput[1];
  for (UInt32 i = 0; i < inFrames; ++i) {
    // Both inputs of a frame are read before either output is stored, so the output buffers may be
    // the input buffers, even with the channels swapped.
    const float l = left.Step(in0[i]);
    const float r = right.Step(in1[i]);
    out0[i] = l;
    out1[i] = r;
  }
  return 0;
}

// The delay is truncated, so 2.75 reads 2 samples back. Before Initialize the steps return 0,
// which silences the buffer.
template <bool kFiltered>
SInt32 CDigitalDelay::FeedbackBlock(float* ioBuffer, UInt32 inFrames) {
  if (ioBuffer == nullptr) return kResultMissingObject;
  const SInt32 delay = CurrentWholeDelay();
  const double feedback = GetDelayFeedback();
  for (UInt32 i = 0; i < inFrames; ++i)
    ioBuffer[i] = kFiltered ? FilteredFeedbackStep(ioBuffer[i], delay, feedback) : FeedbackStep(ioBuffer[i], delay, feedback);
  return 0;
}

SInt32 CDigitalDelay::DelayWFeedback(float* ioBuffer, UInt32 inFrames) { return FeedbackBlock<false>(ioBuffer, inFrames); }

SInt32 CDigitalDelay::DelayWFeedback2(float* ioBuffer, UInt32 inFrames) { return FeedbackBlock<true>(ioBuffer, inFrames); }
