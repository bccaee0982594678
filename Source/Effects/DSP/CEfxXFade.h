// The cross-fade replace ('xrlE', "X-Replace"): on the mix's two sources, the selection replaced by the
// second source with the same fade at each end for both envelopes (envelope 1 levels 1, 0, 1, envelope 2
// 0, 1, 0), so that one falls while the other rises. CEfxXFade is the base of the two below and never
// made by itself; CEfxXReplace is the editor's replace with cross-fades (the same ID and name);
// CEfxXCopyChannel ('xccE', "X-Copy") cross-fades one channel of a stereo selection onto the other.
// A new one replaces the selection completely with fades of 0 frames.
//
// Commands 155 to 158 (fade-in and fade-out lengths and curve exponents, Fade records) go to both
// envelopes through their command entries (their panes hear them) and are answered 0 whatever the
// envelopes answer (a fade that does not fit leaves them unchanged); the rest go to the effect base.
//
// X-Copy takes the two channels of the selection: the source channel passes unchanged, the other becomes
// its own audio through envelope 1 plus the source channel through envelope 2; one channel, bypass, or
// no envelopes pass the input through. It works in pieces of its 8192-frame work buffers, so a block of
// any length is processed whole.
//
// Threads: as the mix's (CEfxMix.h); the commands reach the envelopes without the effect's lock, each
// envelope's change under its own.
#pragma once

#include "Effects/DSP/CEfxMix.h"
#include "System/MacTypes.h"

class CEfxXFade : public CEfxMix {
public:
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // Envelope 1's curve exponent of a stage (2 the fade-in, 4 the fade-out); -10245 without it.
  virtual SInt16 GetEnvStageCurveExpAtIndex(UInt32 inChannel, UInt32 inIndex, float* outExponent) const;
  // Envelope 1's room for fades (the selection's length) and channel code; 0 without it.
  virtual UInt32 GetMaxInOutLength() const;
  virtual SInt16 GetInitChannelID() const;
  // The record to both envelopes (a missing one skipped); 0.
  virtual SInt16 DoSetFadeIn(CEfxInOutGain::SetEfxInOutFadeMsg* inMessage);
  virtual SInt16 DoSetFadeOut(CEfxInOutGain::SetEfxInOutFadeMsg* inMessage);
  virtual SInt16 DoSetFadeInCurveByExp(CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg* inMessage);
  virtual SInt16 DoSetFadeOutCurveByExp(CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg* inMessage);

protected:
  explicit CEfxXFade(ETphEffect inKind);
  tph::dsp::EnvelopeLevels GetLevels(UInt32 inEnvelope) const override;

private:
  SInt16 ToBoth(SInt32 inCommand, void* ioParam);
};

class CEfxXReplace : public CEfxXFade {
public:
  CEfxXReplace();
};

class CEfxXCopyChannel : public CEfxXFade {
public:
  CEfxXCopyChannel();

  using CEfxXFade::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // The selection must name one channel, the source (else 2397, the envelopes as they were); both
  // envelopes over it; the work buffers (8192 frames, 2 channels) when there are none. The second
  // selection is not used.
  SInt16 Initialize(UInt32 inSampleRate, CAudioSelection* inFirst, CAudioSelection* inSecond) override;
  UInt32 GetSourceChannel() const { return mSourceChannel; }

private:
  UInt32 mSourceChannel = 0;
};
