// The Schroeder all-pass of the reverbs' diffusers, on a delay line of its own: w = x + g h, out = h - g w,
// and h becomes the line's read after w is written. The history is h, the value last read from the line.
// The block and the single-sample forms give the same output for a whole delay.
//
// The gain and the delay may be set on the main thread while the render thread filters.
#pragma once

#include <atomic>
#include <memory>

#include "Signal/CDigitalDelay.h"
#include "Signal/CIIR_Filter.h"
#include "System/MacTypes.h"

class CAllPassFilter final : public CIIR_Filter {
public:
  CAllPassFilter();
  ~CAllPassFilter() override;

  using CAlgorithmInPlace::Process;

  // The first channel of the lists only: 0; -10245 for a null buffer or before Initialize.
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void* inParameter) override;
  // Clears the delay line and h.
  void ClearHistory() override;

  // The history, a delay line of inMaxDelay (truncated) with the delay, feedback 0.0 and cut-off 0.5, and
  // the gain. 0, or the first error: 2397 for a gain that is not finite, "asrt" for a maximum delay below
  // 1, the line's refusal of the delay, "nilP" when memory is short. A failure changes nothing.
  virtual SInt16 Initialize(float inGain, float inDelay, float inMaxDelay);
  // Stores the gain; 0; 2397 for a value that is not finite.
  virtual SInt16 SetAllPassFilterGain(float inGain);
  // -10245 before Initialize, else the line's SetCurrentDelay.
  virtual SInt16 SetAllPassFilterDelay(double inDelay);
  // 0.0 before Initialize.
  virtual double GetAllPassFilterDelay();
  // The line's length (maximum delay + 2); 0.0 before Initialize.
  virtual double GetAllPassFilterMaxDelay();
  // One sample: the line is read at the whole current delay. 0.0 before Initialize.
  virtual float Process(float inSample);
  // The same step with the gain, the whole delay and the history a block loop holds (GetAllPassFilterGain,
  // GetWholeDelay, GetFilterHist; SetFilterHist gives the history back); after Initialize only.
  float Step(float inSample, double inGain, SInt32 inDelay, float& ioHistory) {
    const double previous = ioHistory;
    const double w = double(inSample) + inGain * previous;
    ioHistory = mDelayLine->Delay(inDelay, float(w));
    return float(previous - inGain * w);
  }
  float GetFilterHist() const { return mHistory[0]; }
  void SetFilterHist(float inHistory) { mHistory[0] = inHistory; }
  double GetAllPassFilterGain() const { return mGain.load(std::memory_order_relaxed); }
  SInt32 GetWholeDelay() const { return mDelayLine ? mDelayLine->GetWholeDelay() : 0; }

private:
  std::atomic<double> mGain{1.0};
  std::unique_ptr<CDigitalDelay> mDelayLine;
};
