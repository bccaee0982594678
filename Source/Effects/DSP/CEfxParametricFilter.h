// The built-in four-band parametric equaliser. Each band is a resonator (CIIR2OrderFilter) per channel with
// a centre frequency, a Q and a gain in dB; the bands work in parallel on the dry signal:
//   wet = x + sum over the bands of (10^(gain / 20) - 1) x resonator_b(x),
// so a band at 0 dB leaves the signal alone. The resonators run whatever their gain, so a band brought in
// starts settled.
//
// Program record (14 floats): band b keeps (gain dB, Q 0 to 1, frequency Hz) at 3b, 3b + 1, 3b + 2; 12 and
// 13 the left and right output gains. The parameters order each band as (frequency, Q, gain): parameter
// 3b is the frequency, 3b + 1 the Q, 3b + 2 the gain. Defaults: 0 dB, Q 0, 78.125, 312.5, 1250 and 5000 Hz,
// gains 1.0. The record keeps the frequency asked for (the resonators are tuned to at most half the
// rate). A value that is not finite or out of its range (a negative frequency, a Q outside 0 to 1, a gain
// outside -144 to +144 dB) is refused with 2397 and nothing changes.
//
// Commands: 104 / 105 SetGainMsg* output gains (a null parameter does nothing and answers 0); 142 / 143 /
// 144 EQPrmMsg* a band's frequency (Hz), Q (0 to 1, the resonator's Q 0.5 to 3.5) and gain (dB), 2397
// for a null message or a band of 4 or more; 145 EQPrmsMsg* all three of a band (-10245 for null). A
// program is applied by sending 145 for each band, then 104 and 105, with the write-through flag clear.
//
// Threads: commands on the main thread set the resonators (atomic coefficients) and the record (atomics)
// while the render thread filters; Initialize replaces the resonators under the lock.
#pragma once

#include <array>
#include <memory>

#include "Effects/DSP/CTphEffect.h"
#include "Signal/CIIR2OrderFilter.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kEfxParametricCmd_SetFrequency = 142,
  kEfxParametricCmd_SetQ = 143,
  kEfxParametricCmd_SetGain = 144,
  kEfxParametricCmd_SetBand = 145
};

class CEfxParametricFilter : public CTphEffect {
public:
  static constexpr UInt32 kNumOfPrograms = 16;
  static constexpr UInt32 kNumOfBands = 4;
  static constexpr UInt32 kRecordValues = 14;

  struct EQPrmMsg {
    UInt32 band;
    float value;
  };
  struct EQPrmsMsg {
    UInt32 band;
    float gain;  // dB
    float q;     // 0 to 1
    float frequency;  // Hz
  };

  CEfxParametricFilter();
  ~CEfxParametricFilter() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  Boolean HasCustomEditor() override { return true; }
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  // The current record the defaults, the program applied, then the generator's defaults.
  SInt16 DoResetToDefaults() override;
  SInt16 DoClearProcessorHistorySelf() override;

  // New resonators at the rate ("nilP" for 0), 16 flat programs with program 0 applied, work buffers,
  // the meters on the time poll. 0 or the failure's code.
  virtual SInt16 Initialize(UInt32 inSampleRate);
  SInt16 InitializePrgBank() override;
  SInt16 DisposeFilterStages();

  SInt16 DoSetEQ_Freq(const EQPrmMsg* inMessage);
  SInt16 DoSetEQ_Q(const EQPrmMsg* inMessage);
  SInt16 DoSetEQ_Gain(const EQPrmMsg* inMessage);
  // Frequency, Q and gain in this order: 0 or the first refusal (the others still set).
  SInt16 DoSetEQ_Prms(const EQPrmsMsg* inMessage);

  // Band b's resonator of channel 0 (left) or 1; null before Initialize.
  CIIR2OrderFilter* GetBandFilter(UInt32 inChannel, UInt32 inBand) const;

protected:
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  SInt16 ProcessingObjectsResult() const override;

private:
  // 2397 without such a band; else 0.
  static SInt16 CheckBand(const EQPrmMsg* inMessage);

  std::array<std::array<std::unique_ptr<CIIR2OrderFilter>, kNumOfBands>, 2> mBands;
  std::unique_ptr<float[]> mBandBuffer;  // one band's output of one channel, kProcessFrames
  Boolean mWriteThrough = true;
};
