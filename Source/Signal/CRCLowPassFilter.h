// The one-pole low-pass: the gain smoothing of the amplifier, the feedback damping of the delay line and of
// the reverbs. The state is the one history value; the output lags the input by one sample. A state
// within the minimum resolution of the input counts as settled.
#pragma once

#include <atomic>

#include "Signal/CIIR_Filter.h"
#include "System/MacTypes.h"

class CRCLowPassFilter final : public CIIR_Filter {
public:
  // Allocates the state (a failed allocation is thrown) and sets the cut-off 0.5 and the resolution 0.0001.
  CRCLowPassFilter();
  ~CRCLowPassFilter() override = default;

  using CAlgorithmInPlace::Process;

  // a = 1 - exp(-2 pi fc), b = 1 - a; the base's cut-off field keeps its value. A negative cut-off counts
  // as 0 (the state holds; below 0 the filter would grow without bound); a non-finite one is ignored.
  void SetFilterCutOffFreq(float inCutOff) override;
  // The state becomes 0.
  void ClearHistory() override;

  virtual void SetFilterMinResolution(float inResolution) {
    mMinResolution.store(inResolution, std::memory_order_relaxed);
  }
  virtual float GetFilterMinResolution() { return mMinResolution.load(std::memory_order_relaxed); }
  // Every sample is replaced by the state before the update, and the state becomes a x sample + b x state.
  // When the state is within the resolution of the first sample nothing changes. 0, -10245 for a null
  // buffer.
  virtual SInt32 Process(float* ioBuffer, UInt32 inFrames, void* inParameter);
  // A state within the resolution of x becomes x and x is returned; otherwise the state is updated and
  // its previous value returned.
  virtual float Process(float inSample) { return Step(inSample, mHistory[0], GetStepSettings()); }
  // The same step on a state the caller holds with the settings it read (a block loop keeps both in
  // locals).
  struct StepSettings {
    float a, b, resolution;
  };
  StepSettings GetStepSettings() const {
    return {mA.load(std::memory_order_relaxed), mB.load(std::memory_order_relaxed),
            mMinResolution.load(std::memory_order_relaxed)};
  }
  static float Step(float inSample, float& ioState, const StepSettings& inSettings) {
    if (!(ioState > inSample + inSettings.resolution) && !(inSample - inSettings.resolution > ioState)) {
      ioState = inSample;
      return inSample;
    }
    const float previous = ioState;
    ioState = inSample * inSettings.a + ioState * inSettings.b;
    return previous;
  }

  // Copies *inValue into the state; the state.
  void SetFilterHist(const float* inValue) { mHistory[0] = *inValue; }
  float GetFilterHist() const { return mHistory[0]; }
  void ResetFilterHist() { mHistory[0] = 0.0f; }

private:
  std::atomic<float> mA{0.0f};
  std::atomic<float> mB{1.0f};
  std::atomic<float> mMinResolution{0.0001f};
};
