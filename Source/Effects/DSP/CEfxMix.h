// The mix ('mixE', "Mix"): a second file (the audio clipboard) mixed into the selection, each source
// shaped by a Fade envelope of its own (EnvelopedSources.h): envelope 1 the selection (levels 1, 1, 1),
// envelope 2 the second file (0, 0, 0 until the user raises its gain), each with its own fades through
// its own pane. It does not normalise: the output is the plain sum of the shaped sources. Made afresh for
// one run of the offline-effect sheet: no parameters, one program, no default bank. The base of the
// cross-fade replace and copy (CEfxXFade.h).
//
// Initialize (rate, first selection, second selection or null for the first): under the lock, both
// envelopes made anew over the two selections (the second on the first's time axis) with their levels,
// and switched on. "nilP" for a null first selection or an envelope that cannot be made; any failure
// leaves no envelopes (the effect then passes its first source through).
//
// Processing: the input holds the first source's channels, then the second's (EnvelopedSources.h); the
// caller reads the second file's frame 0 at the selection's start. Commands: the effect base's.
//
// Threads: processing on the render thread (previewing) or the main thread (offline); Initialize holds
// the lock (the render cycle skips the effect with 3290); the commands reach the envelopes without it,
// each envelope's change under its own lock.
#pragma once

#include "Effects/DSP/CTphEffect.h"
#include "Effects/DSP/EnvelopedSources.h"
#include "System/MacTypes.h"

class CAudioSelection;

class CEfxMix : public CTphEffect {
public:
  CEfxMix();
  ~CEfxMix() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // Message 123 to both envelopes: 0, or -10245 when one is missing.
  SInt16 DoClearProcessorHistorySelf() override;
  Boolean NeedsSampleAccurateCycling() override { return true; }
  Boolean ItIsLoopCompatible() override { return false; }

  virtual SInt16 Initialize(UInt32 inSampleRate, CAudioSelection* inFirst, CAudioSelection* inSecond);
  // The two envelopes (null before Initialize): the Mix pane shows one Fade pane for each.
  virtual CEfxInOutGain* GetEnvelope1() const { return mEnvelopes[0].get(); }
  virtual CEfxInOutGain* GetEnvelope2() const { return mEnvelopes[1].get(); }

protected:
  explicit CEfxMix(ETphEffect inKind);
  // The levels of envelope 1 (the first source) and envelope 2 (the second).
  virtual tph::dsp::EnvelopeLevels GetLevels(UInt32 inEnvelope) const;

private:
  tph::dsp::EnvelopeRef mEnvelopes[2];
};
