// The two-pole resonator of the parametric filter bank: centre frequency f (normalised), Q, and
//   H(z) = (1 - r)(1 - r z^-2) / (1 - 2 r cos(2 pi f) z^-1 + r^2 z^-2),  r = exp(-pi f / (Q + 1)).
// Coefficients c0 ... c5 and a history of three values live in the base's arrays (Initialize makes them).
// Only type 2 filters; the other types 0 ... 4 leave the output alone.
//
// The frequency, Q, type and amplitude factor may be set on the main thread while the render thread
// filters: every coefficient is stored and read atomically (relaxed), a block reads them once.
#pragma once

#include <atomic>

#include "Signal/CIIR_Filter.h"
#include "System/MacTypes.h"

class CIIR2OrderFilter final : public CIIR_Filter {
public:
  CIIR2OrderFilter();
  ~CIIR2OrderFilter() override;

  using CAlgorithmInPlace::Process;

  // One channel: 0; 2397 for more channels, 2401 before Initialize, -10245 for a null buffer, -3892 for a
  // type outside 0 ... 4.
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void* inParameter) override;
  // Zeroes the three history values.
  void ClearHistory() override;
  // Stores the larger of Q and 0.5, then recomputes at the stored frequency; that result. 2397 for NaN.
  SInt16 SetFilterQFactor(float inQ) override;

  // History of 3 and 6 coefficients, cut-off 0.5, Q 1.0. The first error.
  virtual SInt16 Initialize();
  virtual SInt16 GetFilterType() { return mType.load(std::memory_order_relaxed); }
  // Stores any value; 0.
  virtual SInt16 SetFilterType(SInt16 inType) {
    mType.store(inType, std::memory_order_relaxed);
    return 0;
  }
  // Computes the coefficients and stores f as the cut-off. 0; "asrt" for a Q of -1 or less or before
  // Initialize; 2397 for a negative frequency or one that is not finite (there the poles would leave the
  // unit circle), nothing changed.
  virtual SInt16 SetFilterFrequency(float inFrequency);
  // Scales the amplitude factor by dB (the resonator's output does not use it). Non-finite dB are ignored.
  virtual void SetAmpFactorByRatio(float indB);
  float GetAmpFactor() const { return mAmpFactor.load(std::memory_order_relaxed); }

private:
  std::atomic<SInt16> mType{2};
  std::atomic<float> mAmpFactor{1.0f};
};
