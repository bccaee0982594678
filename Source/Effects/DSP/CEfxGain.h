// The built-in effect that multiplies each channel by a linear gain of its own ('Gain', "MultiChannels
// Gain"; no programs, no default bank). Never made by itself: the normalize-to effect derives from it.
//
// Initialize (channels) makes one gain per channel (at least 2, all 1.0) and work buffers of 8192 frames
// for as many channels; a failure leaves neither, and processing then answers 2401. The parameters are
// the gains by channel (two are reported whatever the count); a gain index at or beyond the count reads
// 0.0 and sets nothing; a gain that is not finite is refused with 2397. Commands: 104 / 105 output gains
// (beyond +144 dB 2397), the rest the effect base's.
//
// Processing (ProcessAudioBuffers): out-count 0; 0 frames -9380; then, each check over the earlier ones,
// 3290 when locked, -9379 for more channels than the buffers or the gains hold, 2401 without buffers or
// gains, -9382 when switched off. A call is clamped to the buffers' 8192 frames and the out-count says
// so: the input multiplied by the channels' gains (copied unchanged when bypassed), mixed with the dry
// input by the dry/wet balance into the output (added with the accumulate flag), the meters set from it.
// A failure leaves the output untouched and the meters 0.
//
// Threads: Initialize and the setters on the main thread (Initialize under the lock, whose first Lock
// waits for the render cycle), processing on the render thread; the gains are atomics.
#pragma once

#include <atomic>
#include <memory>

#include "Effects/DSP/CTphEffect.h"
#include "System/MacTypes.h"

class CEfxGain : public CTphEffect {
public:
  static constexpr UInt32 kGainFrames = 8192;

  CEfxGain();
  ~CEfxGain() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt32 GetNumOfParameters() override { return 2; }
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  Boolean HasCustomEditor() override { return true; }
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;

  // Gains for inChannels (raised to 2), all 1.0, and the work buffers; "nilP" for 0 channels, -108 or
  // 2395 when the buffers cannot be made (then there are no gains either).
  virtual SInt16 Initialize(UInt32 inChannels);
  UInt32 GetNumOfGains() const { return mNumOfGains; }

protected:
  explicit CEfxGain(ETphEffect inKind);
  // Every gain set to the value (main thread).
  void SetAllGains(float inGain);

private:
  void FreeGains();

  std::unique_ptr<std::atomic<float>[]> mGains;
  UInt32 mNumOfGains = 0;
};
