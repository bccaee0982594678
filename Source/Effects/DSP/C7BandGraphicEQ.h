// The seven-band graphic equaliser of one channel: the dry signal plus seven band-pass filters, each
// scaled by its band gain g (linear, added: 0 leaves the band flat and switches its filter off). Each
// band is one second-order section (overall gain, a1, a2, b1 = 0, b2 = -1; unity gain at its peak) run
// through CIIR_Filter::IIR_Filter.
//
// The sections are designed for the sample rate given to Initialize: at 44100 Hz they are the program's
// fixed table, bit for bit; at any other rate each band keeps its centre and its bandwidth in Hz (the
// band labelled 1000 Hz acts at 1000 Hz at every rate). A band whose centre lies at or above 0.49 of the
// rate passes nothing. The centres read 60, 150, 400, 1000, 2400, 6000 and 15000 Hz at every rate.
//
// Threads: gains are set on the main thread and read by the render thread (atomics); Initialize replaces
// the sections and must not run while Process does (the effect calls it under its lock). Process and a
// band switched off clear a band's history on the render thread.
#pragma once

#include <array>
#include <atomic>

#include "Signal/CAlgorithmInPlace.h"
#include "System/MacTypes.h"

struct C7BandGraphicEQPrms {
  float gains[7];
};

class C7BandGraphicEQ : public CAlgorithmInPlace {
public:
  static constexpr UInt32 kNumOfBands = 7;

  C7BandGraphicEQ();
  ~C7BandGraphicEQ() override = default;

  void ClearHistory() override;
  // The rate stored and the sections designed for it; 2397 for a rate that is not finite and above 0
  // (nothing changes).
  virtual SInt16 Initialize(float inSampleRate);
  // In place; a non-null parameter points to a C7BandGraphicEQPrms used instead of the stored gains for
  // this call. -10245 for a null buffer, else 0.
  SInt32 ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* inParameter) override;
  // -10245 for null. With the flag set each value is a gain in dB, stored as dBToAmp(value) - 1 (0 dB
  // gives 0). A value that is not finite, or whose factor is not, refuses the whole record with 2397.
  virtual SInt16 Set7BandGains(const C7BandGraphicEQPrms* inGains, Boolean indB);
  virtual SInt16 Get7BandGains(C7BandGraphicEQPrms* outGains) const;
  // 2397 for a band of 7 or above or a value refused as above (nothing changes).
  virtual SInt16 SetBandGain(UInt32 inBand, float inValue, Boolean indB);
  // The stored (linear, added) gain; 0.0 for a band above 6.
  virtual float GetBandGain(UInt32 inBand) const;
  virtual UInt32 GetNumOfEQBands() const { return kNumOfBands; }
  // The band's centre in Hz; 0.0 for a band above 6.
  virtual float GetBandCenterFrequency(UInt32 inBand) const;
  // The histories cleared, every gain 0.
  virtual void Reset();

  float GetSampleRate() const { return mSampleRate; }
  // The section of a band as the cascade reads it: overall gain, a1, a2, b1, b2.
  const float* GetBandCoefficients(UInt32 inBand) const { return mCoefficients[inBand].data(); }

private:
  float mSampleRate = 44100.0f;
  std::array<std::array<float, 2>, kNumOfBands> mHistory{};
  std::array<std::atomic<float>, kNumOfBands> mGains{};
  std::array<std::array<float, 5>, kNumOfBands> mCoefficients{};
};
