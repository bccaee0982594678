/*
 * Shapes several sources by Fade envelopes and sums them into one output, with helpers that make,
 * switch and command those envelopes. A block first passes the status check under the render cycle
 * guard, then the envelopes overwrite the input groups in place, and the sum reads those shaped
 * groups. A caller must therefore not expect its input back unchanged.
 */
#include "Effects/DSP/EnvelopedSources.h"

#include <algorithm>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CTphEffect.h"

namespace tph::dsp {

void EnvelopeRelease::operator()(CEfxInOutGain* inEnvelope) const { inEnvelope->Release(nullptr); }

EnvelopeRef MakeEnvelope() {
  // The nothrow form gives null on a failed allocation, which the next line turns into the thrown
  // code in place of std::bad_alloc.
  EnvelopeRef envelope(new (std::nothrow) CEfxInOutGain);
  ThrowIfNil_(envelope.get());
  return envelope;
}

void TurnEnvelope(CEfxInOutGain& ioEnvelope, UInt8 inOn) { ioEnvelope.DoCommand(kAudioGenCmd_TurnOn, &inOn); }

SInt16 SendFade(CEfxInOutGain* ioEnvelope, SInt32 inCommand, UInt32 inLength) {
  if (ioEnvelope == nullptr) return 0;
  CEfxInOutGain::SetEfxInOutFadeMsg message{2, 0, inLength};
  return ioEnvelope->DoCommand(inCommand, &message);
}

SInt16 SendFadeCurve(CEfxInOutGain* ioEnvelope, SInt32 inCommand, float inExponent) {
  if (ioEnvelope == nullptr) return 0;
  CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg message{2, 0, inExponent};
  return ioEnvelope->DoCommand(inCommand, &message);
}

SInt16 ClearEnvelopes(const EnvelopeRef* inEnvelopes, UInt32 inCount) {
  SInt16 result = 0;
  for (UInt32 k = 0; k < inCount; ++k) {
    // A missing envelope only marks the answer; the loop goes on, so the ones after it are still
    // cleared.
    if (inEnvelopes[k] == nullptr)
      result = kResultMissingObject;
    else
      inEnvelopes[k]->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
  }
  return result;
}

SInt16 BlockStatus(const CTphEffect& inEffect, bool inEntered, float* const* inBuffers, UInt32 inInputBuffers,
                   float* const* outBuffers, UInt16 inChannels) {
  SInt16 result = inEntered ? 0 : kResultLockedSkipped;
  if (!inEffect.IsAudioGeneratorOn()) result = kResultEffectSwitchedOff;
  // Without input there is nothing to shape, so the status alone is the answer and the output is
  // not checked.
  if (result != 0 || inBuffers == nullptr) return result;
  if (outBuffers == nullptr) return kResultMissingObject;
  for (UInt32 b = 0; b < inInputBuffers; ++b)
    if (inBuffers[b] == nullptr) return kResultMissingObject;
  for (UInt16 c = 0; c < inChannels; ++c)
    if (outBuffers[c] == nullptr) return kResultMissingObject;
  return 0;
}

SInt16 ProcessEnvelopedSources(CTphEffect& ioEffect, const EnvelopeRef* inEnvelopes, UInt32 inSources,
                               UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                               UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const CTphEffect::RenderCycleGuard cycle(ioEffect);
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  // With 2 sources in stereo this checks 4 input and 2 output buffers.
  const SInt16 result = BlockStatus(ioEffect, cycle.Entered(), inBuffers, inSources * channels, outBuffers, channels);
  if (result == 0 && inBuffers != nullptr) {
    bool shaped = !ioEffect.IsEffectBypassON();
    // One missing envelope stops the shaping of every source, and this is settled before any
    // envelope has written to its group.
    for (UInt32 k = 0; shaped && k < inSources; ++k) shaped = inEnvelopes[k] != nullptr;
    UInt32 delivered = 0;
    if (shaped) {
      delivered = inFrames;
      for (UInt32 k = 0; k < inSources; ++k) {
        float** group = inBuffers + k * channels;
        UInt32 covered = 0;
        inEnvelopes[k]->ProcessAudioBuffersASync(inPosition, group, group, channels, inFrames, inFrames, &covered, 0,
                                                 inSampleRate);
        // Envelopes covering 512 and 300 frames give 300; a single one covering 0 leads to the
        // plain copy below.
        delivered = std::min(delivered, covered);
      }
    }
    if (delivered == 0) {
      for (UInt16 c = 0; c < channels; ++c)
        if (outBuffers[c] != inBuffers[c]) std::copy_n(inBuffers[c], inFrames, outBuffers[c]);
      delivered = inFrames;
    } else {
      for (UInt16 c = 0; c < channels; ++c) {
        float* out = outBuffers[c];
        if (inMix == 0) {
          if (out != inBuffers[c]) std::copy_n(inBuffers[c], delivered, out);
        } else {
          const float* first = inBuffers[c];
          for (UInt32 i = 0; i < delivered; ++i) out[i] += first[i];
        }
        // Source 1 of a stereo block lies in buffers 2 and 3, so the right output gets buffer 1
        // plus buffer 3.
        for (UInt32 k = 1; k < inSources; ++k) {
          const float* source = inBuffers[k * channels + c];
          for (UInt32 i = 0; i < delivered; ++i) out[i] += source[i];
        }
      }
    }
    if (outFramesDelivered != nullptr) *outFramesDelivered = delivered;
    ioEffect.SetLastVMeterLevels(inBuffers, channels, delivered);
  }
  // A call with no input and result 0 reaches neither meter call, so the levels stay as they were.
  if (result != 0) ioEffect.SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}

}  // namespace tph::dsp
