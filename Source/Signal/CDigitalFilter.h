// The base of the filters: a cut-off (normalised to the sample rate, Nyquist 0.5) and a Q factor. A
// subclass may keep values of its own in these two fields (the state-variable filter keeps its frequency
// coefficient and its damping there).
//
// The fields are set on the main thread while the render thread filters: they are atomic (relaxed), and a
// processing call reads each once.
#pragma once

#include <atomic>

#include "Signal/CAlgorithmInPlace.h"
#include "System/MacTypes.h"

class CDigitalFilter : public CAlgorithmInPlace {
public:
  ~CDigitalFilter() override = default;

  virtual void SetFilterCutOffFreq(float inCutOff) { mCutOff.store(inCutOff, std::memory_order_relaxed); }
  virtual float GetFilterCutOffFreq() { return mCutOff.load(std::memory_order_relaxed); }
  // Stores the Q; 0.
  virtual SInt16 SetFilterQFactor(float inQ) {
    mQ.store(inQ, std::memory_order_relaxed);
    return 0;
  }
  virtual float GetFilterQFactor() { return mQ.load(std::memory_order_relaxed); }

protected:
  std::atomic<float> mCutOff{0.5f};
  std::atomic<float> mQ{1.0f};
};
