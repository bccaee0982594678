// The built-in "Pitch Change" effect ('ptcC'): pitch and length change together, as a tape run faster or
// slower. The audio is resampled linearly by the ratio (output pitch over input pitch: 2.0 is an octave up
// at half the length); when the output is more than a third longer than the input, two state-variable
// low-pass filters (one a channel) take away the images the interpolation leaves above the new band
// limit. The offline effect run sizes its blocks by GetIORatio (1 / ratio; 1.0 for a ratio of 0). One
// program, no default bank; the sheet shows neither the balance nor the program control.
//
// Ratio: 0 or more and finite, else 2397 and the ratio in force stays, through DoSetPitchChangeRatio and
// the parameter 0 alike (a stored negative ratio would make the effect's block sizes wrap). Message 142
// (SetPitchChangeMsg*): accepted 0; refused 2398 with the record rewritten to the ratio in force and its
// semitones, so that every pane shows what applies; null does nothing and answers 0.
//
// Processing (ProcessAudioBuffers with I input frames offered and O output frames expected): out-count 0;
// O = 0 answers 0. Then, each over the earlier: 3290 locked, -10245 without the resampler or the work
// buffers, -9379 for more channels (at most 2) than they hold, -9382 off. O is held to the work buffers'
// 8192 frames; an input longer than they hold is resampled in pieces. Bypassed: nothing produced (the
// resampler starts afresh). Otherwise the D frames made are filtered when I / D < 0.75 (cut-off
// (I / D)^2 x 0.5, at least 0.005), take the output gains and mix with the input by the dry/wet balance:
// where the output runs beyond the I input frames the dry part is silence. A failure sets the meters to 0.
//
// Threads: Initialize and the setters on the main thread (Initialize under the effect's lock, whose
// first Lock waits for the render cycle); the ratio is atomic; processing on the render thread.
#pragma once

#include <atomic>
#include <cmath>
#include <memory>

#include "Effects/DSP/CTphEffect.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"
#include "System/MacTypes.h"

enum : SInt32 { kPitchChangerCmd_SetRatio = 142 };

class CEfxPitchChanger : public CTphEffect {
public:
  struct SetPitchChangeMsg {
    double ratio;
    double semitones;  // 12 x log2(ratio)
  };
  // Below this ratio of input to output frames the output is low-pass filtered.
  static constexpr float kFilterBelow = 0.75f;
  static constexpr float kMinFilterCutOff = 0.005f;

  CEfxPitchChanger();
  ~CEfxPitchChanger() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix,
                             float inSampleRate, UInt8 inAsync) override;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 DoClearProcessorHistorySelf() override;
  double GetIORatio() override;
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  Boolean HasCustomEditor() override { return true; }

  // The resampler, the two filters, one program name and the work buffers (8192 frames, 2 channels), the
  // meters on the time poll. 0, or the first failure's code (then without a resampler).
  virtual SInt16 Initialize();
  virtual double GetPitchChangeRatio();
  virtual SInt16 DoSetPitchChangeRatio(double inRatio);

  // The filter of channel 0 or 1 (null before Initialize).
  CStateVariableFilter* GetFilter(UInt16 inChannel) const { return inChannel == 0 ? mFilter1.get() : mFilter2.get(); }
  CLinearResampler* GetResampler() const { return mResampler.get(); }

protected:
  explicit CEfxPitchChanger(ETphEffect inKind);
  // A ratio the effect can take: finite and 0 or more.
  static bool IsRatio(double inRatio) { return std::isfinite(inRatio) && inRatio >= 0.0; }

private:
  std::atomic<double> mRatio{1.0};
  std::unique_ptr<CLinearResampler> mResampler;
  std::unique_ptr<CStateVariableFilter> mFilter1;
  std::unique_ptr<CStateVariableFilter> mFilter2;
};
