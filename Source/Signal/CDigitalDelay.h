// The circular delay line of the delay, chorus, stereoizer and multi-tap effects, of the reverbs' all-pass
// sections and of the engine's latency compensation: integer and fractional reads relative to the sample
// last written, and writes with feedback, plain or through a one-pole low-pass in the feedback path.
//
// The line holds the maximum delay given to Initialize plus 2 samples. A read at delay 0 gives the sample
// just written; reads never reach past the oldest sample held (a longer delay reads that one). Fractional
// reads interpolate linearly between the samples floor(d) and floor(d) + 1 back, so that a whole delay
// reads what the integer read gives.
//
// The delay, the feedback and the cut-off may be set on the main thread while the render thread runs the
// line (they are atomic; a block form reads them once). Initialize and ClearHistory are not: the owner
// keeps the render thread out while it calls them.
#pragma once

#include <atomic>
#include <memory>

#include "Signal/CAlgorithmInPlace.h"
#include "Signal/CRCLowPassFilter.h"
#include "System/MacTypes.h"

class CDigitalDelay final : public CAlgorithmInPlace {
public:
  CDigitalDelay();
  ~CDigitalDelay() override;

  // Zeroes the line and the feedback filter's state; the last output becomes 0.
  void ClearHistory() override;

  // A line of inMaxDelay + 2 zeroed samples with a feedback filter, then the delay, the feedback and the
  // cut-off (as a float), checked in this order. 0; "asrt" for a maximum delay of 0 or less; the first
  // setter's refusal (2397); "nilP" when memory is short. A failure changes nothing: a line already
  // initialised keeps its samples and settings; a second success releases the old line.
  virtual SInt16 Initialize(double inDelay, SInt32 inMaxDelay, double inFeedback, double inCutOff);
  virtual double GetCurrentDelay() { return mDelay.load(std::memory_order_relaxed); }
  // The current delay truncated, as the reads at the current delay take it (a block loop reads it once).
  SInt32 GetWholeDelay() const { return CurrentWholeDelay(); }
  // The length of the line: the maximum delay plus 2 (0 before Initialize).
  virtual SInt32 GetMaxDelay() { return mLength; }
  virtual double GetDelayFeedback() { return mFeedback.load(std::memory_order_relaxed); }
  virtual float GetLPCutOff() { return mCutOff.load(std::memory_order_relaxed); }
  // 2397 for a delay outside 0 ... the length of the line (NaN included).
  virtual SInt16 SetCurrentDelay(double inDelay);
  // 2397 outside 0.0 ... 1.0 (NaN included).
  virtual SInt16 SetDelayFeedback(double inFeedback);
  // Throws "nilP" before Initialize (no feedback filter); 2397 outside 0.0 ... 0.5 (NaN included);
  // else stores it and sets the feedback filter's cut-off.
  virtual SInt16 SetLPCutOff(float inCutOff);

  // Before Initialize writes do nothing and reads give 0.0.
  virtual void FillDelayBuffer(float inSample) {
    if (mData) Write(inSample);
  }
  // Writes the sample, then reads at the delay.
  virtual float Delay(SInt32 inDelay, float inSample) {
    if (!mData) return 0.0f;
    Write(inSample);
    return Read(inDelay);
  }
  virtual float Delay(SInt32 inDelay) { return mData ? Read(inDelay) : 0.0f; }
  // At the current delay, truncated.
  virtual float Delay(float inSample) { return Delay(CurrentWholeDelay(), inSample); }
  virtual float Delay() { return Delay(CurrentWholeDelay()); }
  virtual float InterpolatedDelay(double inDelay) { return mData ? ReadInterpolated(inDelay) : 0.0f; }
  // Writes the sample first when inWrite is set.
  virtual float InterpolatedDelay(double inDelay, float inSample, UInt8 inWrite) {
    if (!mData) return 0.0f;
    if (inWrite) Write(inSample);
    return ReadInterpolated(inDelay);
  }
  virtual float InterpolatedDelay(float inSample, UInt8 inWrite) {
    return InterpolatedDelay(mDelay.load(std::memory_order_relaxed), inSample, inWrite);
  }

  // y = the read at the current delay after writing sample + feedback x the last output; y becomes the
  // last output. The block forms run it over the buffer in place: 0, or -10245 for a null buffer.
  virtual SInt32 DelayWFeedback(float* ioBuffer, UInt32 inFrames);
  virtual float DelayWFeedback(float inSample) {
    return FeedbackStep(inSample, CurrentWholeDelay(), mFeedback.load(std::memory_order_relaxed));
  }
  virtual float InterpolatedDelayWFeedback(float inSample) {
    if (!mData) return 0.0f;
    const float y = InterpolatedDelay(float(double(inSample) + double(mLastOutput) * GetDelayFeedback()), 1);
    mLastOutput = y;
    return y;
  }
  // The same with the feedback passed through the low-pass filter.
  virtual SInt32 DelayWFeedback2(float* ioBuffer, UInt32 inFrames);
  virtual float DelayWFeedback2(float inSample) {
    return FilteredFeedbackStep(inSample, CurrentWholeDelay(), mFeedback.load(std::memory_order_relaxed));
  }
  // The per-sample form over a buffer (input and output may be the same), the delay and the feedback
  // read once: 0, or -10245 for a null buffer; zeros before Initialize.
  virtual SInt32 InterpolatedDelayWFeedback2(const float* inInput, float* outOutput, UInt32 inFrames);
  // Two lines side by side over two channels (the stereo effects' loop: the two run interleaved).
  static SInt32 InterpolatedDelayWFeedback2(CDigitalDelay& ioLeft, CDigitalDelay& ioRight, const float* const* inInput,
                                            float* const* outOutput, UInt32 inFrames);
  virtual float InterpolatedDelayWFeedback2(float inSample) {
    if (!mData) return 0.0f;
    const float fed = mFilter->Process(float(double(mLastOutput) * GetDelayFeedback()));
    const float y = InterpolatedDelay(float(double(inSample) + double(fed)), 1);
    mLastOutput = y;
    return y;
  }

private:
  SInt32 CurrentWholeDelay() const {
    const double delay = mDelay.load(std::memory_order_relaxed);
    return delay < double(mLength) ? SInt32(delay) : mLength;  // the read clamps it
  }
  void Write(float inSample) {
    if (++mWrite >= mLength) mWrite = 0;
    mData[mWrite] = inSample;
  }
  float Read(SInt32 inDelay) const {
    const SInt32 delay = inDelay <= 0 ? 0 : inDelay < mLength ? inDelay : mLength - 1;
    const SInt32 index = mWrite - delay;
    return mData[index < 0 ? index + mLength : index];
  }
  float ReadInterpolated(double inDelay) const {
    if (!(inDelay > 0.0)) return mData[mWrite];
    if (!(inDelay < double(mLength - 1))) return Read(mLength - 1);
    const SInt32 whole = SInt32(inDelay);
    const double fraction = inDelay - double(whole);
    const double nearer = Read(whole);
    return float(nearer + fraction * (double(Read(whole + 1)) - nearer));
  }
  float FeedbackStep(float inSample, SInt32 inDelay, double inFeedback) {
    if (!mData) return 0.0f;
    const float y = Delay(inDelay, float(double(inSample) + double(mLastOutput) * inFeedback));
    mLastOutput = y;
    return y;
  }
  // The block forms, the feedback read once.
  template <bool kFiltered>
  SInt32 FeedbackBlock(float* ioBuffer, UInt32 inFrames);
  float FilteredFeedbackStep(float inSample, SInt32 inDelay, double inFeedback) {
    if (!mData) return 0.0f;
    const float fed = mFilter->Process(float(double(mLastOutput) * inFeedback));
    const float y = Delay(inDelay, float(double(inSample) + double(fed)));
    mLastOutput = y;
    return y;
  }

  struct FeedbackRun;

  std::atomic<double> mDelay{0.0};
  std::atomic<double> mFeedback{0.0};
  std::atomic<float> mCutOff{0.5f};
  float mLastOutput = 0.0f;
  SInt32 mLength = 0;
  std::unique_ptr<float[]> mBuffer;
  float* mData = nullptr;  // mBuffer's samples, null before Initialize
  SInt32 mWrite = 0;
  std::unique_ptr<CRCLowPassFilter> mFilter;
};
