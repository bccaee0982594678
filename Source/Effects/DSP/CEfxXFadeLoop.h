// The loop cross-fader ('xfdL', "X-Fader"): over the last frames of a loop it fades the audio at the
// loop's end out while it fades in the audio one loop length earlier, so that the jump from the loop end
// back to its start continues what was already fading in. The editor's "X-Fade Loop" and "Repeat"
// commands make it for the file's loop or the selection; the loop previewer plays it and the loop
// operation of the offline engine renders it, taking the fade length and the repeat count from it.
//
// Two Fade envelopes over the loop (EnvelopedSources.h): envelope 1 (levels 1, 1, 0) on the audio at the
// processed frames, envelope 2 (0, 0, 1) on the audio one loop length earlier, both with a fade-out of
// the fade length ending at the loop end: 1 and 0 until the last fade frames of the loop, where one falls
// while the other rises, 0 and 1 after the loop. A fade of 0 frames passes the loop unchanged. The fade
// length is at most min(loop start, loop length): a fade of F frames reads the F frames before the loop
// start and lies inside the loop.
//
// Initialize (rate, loop start, loop end): under the lock, both envelopes made anew over the loop, the
// fade curve set to the exponent 0.75 (the shape the pane shows for a new effect), one cycle. Commands:
//   142  UInt32*: fade length; one above the maximum is set to it, written back and answered 2398
//   143  float*: the fade curve exponent (not finite: 2397, nothing changes)
//   144  CAudioLoop*: the loop points; an end before the start answers "asrt" and keeps the loop; the
//        envelopes are laid out again with the fade length (held to the new maximum) and the curve
//   145  UInt32*: the number of cycles (the Repeat pane keeps it within 1 to 999)
// (a null parameter does nothing and answers 0); the rest go to the effect base.
//
// Processing: the input holds the audio at the processed frames, then the audio one loop length earlier
// (the caller reads both from the file); the output is their shaped sum (EnvelopedSources.h).
//
// Threads: processing on the render thread (previewing) or the main thread (offline); Initialize holds
// the lock (the render cycle skips the effect with 3290); the commands come from the main thread and
// change each envelope under its own lock (its blocks pass the audio through meanwhile). The settings are
// atomics, read from any thread.
#pragma once

#include <atomic>

#include "Effects/DSP/CTphEffect.h"
#include "Effects/DSP/EnvelopedSources.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kXFadeLoopCmd_SetXFadeLength = 142,
  kXFadeLoopCmd_SetXFadeCurve = 143,
  kXFadeLoopCmd_SetLoopPoints = 144,
  kXFadeLoopCmd_SetNumOfCycles = 145
};

class CEfxXFadeLoop : public CTphEffect {
public:
  // The curve exponent of a new effect.
  static constexpr float kInitialXFadeCurve = 0.75f;

  CEfxXFadeLoop();
  ~CEfxXFadeLoop() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                             UInt8 inAsync) override;
  // Message 123 to both envelopes: 0, or -10245 when one is missing.
  SInt16 DoClearProcessorHistorySelf() override;
  Boolean NeedsSampleAccurateCycling() override { return true; }

  // "nilP" when an envelope cannot be made, "asrt" for an end before the start; a failure leaves no
  // envelopes (the effect then passes the audio through).
  virtual SInt16 Initialize(UInt32 inSampleRate, UInt32 inLoopStart, UInt32 inLoopEnd);
  // min(loop start, loop end - loop start).
  virtual UInt32 GetMaxXFadeLength() const;
  virtual UInt32 GetXFadeLength() const { return mXFadeLength.load(std::memory_order_relaxed); }
  virtual float GetXFadeCoefficient() const { return mXFadeCurve.load(std::memory_order_relaxed); }
  // Both pointers must be given, else -10245.
  virtual SInt16 GetLoopPoints(UInt32* outStart, UInt32* outEnd) const;
  virtual UInt32 GetNumOfCycles() const { return mNumOfCycles.load(std::memory_order_relaxed); }
  // 0, or 2398 with the maximum written back when the length had to be held to it.
  virtual SInt16 DoSetXFadeLength(UInt32* ioLength);
  // 0; 2397 for an exponent that is not finite; -10245 without envelopes (the exponent is kept).
  virtual SInt16 DoSetXFadeCurve(float inExponent);
  virtual SInt16 DoSetLoopPoints(UInt32 inStart, UInt32 inEnd);

  CEfxInOutGain* GetEnvelope1() const { return mEnvelopes[0].get(); }
  CEfxInOutGain* GetEnvelope2() const { return mEnvelopes[1].get(); }

private:
  std::atomic<UInt32> mXFadeLength{0};
  std::atomic<float> mXFadeCurve{kInitialXFadeCurve};
  std::atomic<UInt32> mLoopStart{0};
  std::atomic<UInt32> mLoopEnd{0};
  std::atomic<UInt32> mNumOfCycles{1};
  tph::dsp::EnvelopeRef mEnvelopes[2];
};
