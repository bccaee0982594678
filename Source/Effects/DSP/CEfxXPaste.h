// The cross-fade paste ('xpsE', "X-Paste"): the clipboard audio inserted at a paste point with a
// cross-fade at each end of the inserted region, through three Fade envelopes over the region (on the
// output's time axis, from the paste point for the pasted audio's length):
//   source 1, the audio after the paste point: levels 1, 0, 0 (it fades out over the region's start);
//   source 2, the pasted audio: 0, 1, 0 (in at the start, out at the end);
//   source 3, the audio before the paste point: 0, 0, 1 (it fades in over the region's end, so that the
//   region ends where the existing audio resumes).
// Both fades lie inside the region; with fades of 0 frames it is a cut at both ends. The cross-fade
// paste operation of the offline engine reads the three sources and drives it.
//
// Initialize (rate, region, maximum fade-in, maximum fade-out): under the lock, the three envelopes made
// anew, switched on; the maxima (the audio after and before the paste point) lowered to the region's
// length. "nilP" for a null region or an envelope that cannot be made; a failure leaves no envelopes and
// maxima of 0. Commands (the Fade effect's records, their channel code taken as 2):
//   142  SetEfxInOutFadeMsg*: the fade-in, to envelopes 1 and 2 (155)
//   143  SetEfxInOutFadeMsg*: the fade-out, to envelopes 2 and 3 (156)
//   144 / 145  SetEfxInOutFadeCurveByExpMsg*: the fade-in / fade-out shape (157 / 158), to the same pairs
// -10245 without envelope 1 or 2, "nilP" for a null record, else 0 whatever the envelopes answer (envelope 2
// refuses a fade that does not fit beside the other one); the rest go to the effect base.
//
// Processing: three groups of channels (EnvelopedSources.h); bypassed or without the three envelopes,
// source 1 is copied to the output.
//
// Threads: as the mix's (CEfxMix.h).
#pragma once

#include "Effects/DSP/CTphEffect.h"
#include "Effects/DSP/EnvelopedSources.h"
#include "System/MacTypes.h"

class CAudioSelection;

enum : SInt32 {
  kXPasteCmd_SetFadeIn = 142,
  kXPasteCmd_SetFadeOut = 143,
  kXPasteCmd_SetFadeInCurveByExp = 144,
  kXPasteCmd_SetFadeOutCurveByExp = 145
};

class CEfxXPaste : public CTphEffect {
public:
  CEfxXPaste();
  ~CEfxXPaste() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // -10245 without envelope 1 or 2; else message 123 to the three and 0.
  SInt16 DoClearProcessorHistorySelf() override;
  Boolean NeedsSampleAccurateCycling() override { return true; }
  Boolean ItIsLoopCompatible() override { return false; }

  virtual SInt16 Initialize(UInt32 inSampleRate, CAudioSelection* inRegion, UInt32 inMaxFadeIn, UInt32 inMaxFadeOut);
  virtual UInt32 GetMaxFadeInLength() const { return mMaxFadeIn; }
  virtual UInt32 GetMaxFadeOutLength() const { return mMaxFadeOut; }
  // Envelope 1's fade-in and envelope 2's fade-out on the left channel; 0 without them.
  virtual UInt32 GetFadeInLength() const;
  virtual UInt32 GetFadeOutLength() const;

  CEfxInOutGain* GetEnvelope(UInt32 inIndex) const { return inIndex < 3 ? mEnvelopes[inIndex].get() : nullptr; }

private:
  tph::dsp::EnvelopeRef mEnvelopes[3];
  UInt32 mMaxFadeIn = 0;
  UInt32 mMaxFadeOut = 0;
};
