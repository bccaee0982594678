/*
 * Fades two sources against each other by sending the same fade records to two envelopes whose
 * levels mirror each other. CEfxXFade adds the levels and the commands to CEfxMix, and its getters
 * ask envelope 1 alone, since both are sent the same records. CEfxXCopyChannel does its own
 * processing: Initialize has to name the source channel and provide envelopes and work buffers
 * first, then each block is cut into pieces, shaped in those buffers and summed. Without them, or
 * when bypassed, a block passes through.
 */
#include "Effects/DSP/CEfxXFade.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

// ---------------------------------------------------------------------------------------------------
// The cross-fade replace

CEfxXFade::CEfxXFade(ETphEffect inKind) : CEfxMix(inKind) {}

// The levels stand for before, inside and after the selection, and in each place the two envelopes
// add up to 1: 1 + 0, 0 + 1, 1 + 0. A number other than 1 gets the second set.
tph::dsp::EnvelopeLevels CEfxXFade::GetLevels(UInt32 inEnvelope) const {
  return inEnvelope == 1 ? tph::dsp::EnvelopeLevels{1.0f, 0.0f, 1.0f} : tph::dsp::EnvelopeLevels{0.0f, 1.0f, 0.0f};
}

// The envelopes' answers are dropped, and the second envelope gets the same record after the first
// has had it.
SInt16 CEfxXFade::ToBoth(SInt32 inCommand, void* ioParam) {
  for (CEfxInOutGain* envelope : {GetEnvelope1(), GetEnvelope2()})
    if (envelope != nullptr) envelope->DoCommand(inCommand, ioParam);
  return 0;
}

SInt16 CEfxXFade::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kFadeCmd_SetFadeIn:
      return DoSetFadeIn(static_cast<CEfxInOutGain::SetEfxInOutFadeMsg*>(ioParam));
    case kFadeCmd_SetFadeOut:
      return DoSetFadeOut(static_cast<CEfxInOutGain::SetEfxInOutFadeMsg*>(ioParam));
    case kFadeCmd_SetFadeInCurveByExp:
      return DoSetFadeInCurveByExp(static_cast<CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg*>(ioParam));
    case kFadeCmd_SetFadeOutCurveByExp:
      return DoSetFadeOutCurveByExp(static_cast<CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg*>(ioParam));
    default:
      return CEfxMix::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxXFade::DoSetFadeIn(CEfxInOutGain::SetEfxInOutFadeMsg* inMessage) {
  return ToBoth(kFadeCmd_SetFadeIn, inMessage);
}

SInt16 CEfxXFade::DoSetFadeOut(CEfxInOutGain::SetEfxInOutFadeMsg* inMessage) {
  return ToBoth(kFadeCmd_SetFadeOut, inMessage);
}

SInt16 CEfxXFade::DoSetFadeInCurveByExp(CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg* inMessage) {
  return ToBoth(kFadeCmd_SetFadeInCurveByExp, inMessage);
}

SInt16 CEfxXFade::DoSetFadeOutCurveByExp(CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg* inMessage) {
  return ToBoth(kFadeCmd_SetFadeOutCurveByExp, inMessage);
}

SInt16 CEfxXFade::GetEnvStageCurveExpAtIndex(UInt32 inChannel, UInt32 inIndex, float* outExponent) const {
  const CEfxInOutGain* envelope = GetEnvelope1();
  // outExponent is left unwritten in this case.
  if (envelope == nullptr) return kResultMissingObject;
  return envelope->GetEnvStageCurveExpAtIndex(inChannel, inIndex, outExponent);
}

UInt32 CEfxXFade::GetMaxInOutLength() const {
  const CEfxInOutGain* envelope = GetEnvelope1();
  return envelope != nullptr ? envelope->GetMaxInOutLength() : 0;
}

SInt16 CEfxXFade::GetInitChannelID() const {
  const CEfxInOutGain* envelope = GetEnvelope1();
  return envelope != nullptr ? envelope->GetInitChannelID() : 0;
}

CEfxXReplace::CEfxXReplace() : CEfxXFade(ETphEffect::kXReplace) {}

// ---------------------------------------------------------------------------------------------------
// The channel copy

CEfxXCopyChannel::CEfxXCopyChannel() : CEfxXFade(ETphEffect::kXCopyChannel) {}

SInt16 CEfxXCopyChannel::Initialize(UInt32 inSampleRate, CAudioSelection* inFirst, CAudioSelection*) {
  // the render cycle reads the source channel
  const LockGuard lock(*this);
  SInt16 result = 0;
  // Tested before anything is stored: codes 0 and 1 each name one channel, while 2, both channels,
  // is refused and leaves the earlier source channel and envelopes in place.
  if (inFirst == nullptr)
    result = SInt16(err_NilPointer);
  else if (inFirst->GetChannel() > 1)
    result = kResultBadValue;
  if (result == 0) {
    mSourceChannel = inFirst->GetChannel();
    result = CEfxXFade::Initialize(inSampleRate, inFirst, nullptr);
  }
  if (result == 0 && GetOutputBuffers() == nullptr) result = AllocateAudioBuffers(kProcessFrames, kProcessChannels);
  if (result != 0) DoErrorDebug("CEfxXCopyChannel::Initialize failed", result);
  return result;
}

SInt16 CEfxXCopyChannel::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                             UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                             UInt8 inMix, float inSampleRate, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  // An empty block is answered before the render cycle is entered, with 0 frames delivered.
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  const SInt16 result = tph::dsp::BlockStatus(*this, cycle.Entered(), inBuffers, channels, outBuffers, channels);
  if (result == 0 && inBuffers != nullptr) {
    CEfxInOutGain* const copyOver = GetEnvelope1();
    CEfxInOutGain* const source = GetEnvelope2();
    float** const work = GetOutputBuffers();
    // If one of these is missing, the loop below runs once over the whole block and takes the
    // pass-through branch.
    const bool shaped = channels == 2 && !IsEffectBypassON() && copyOver != nullptr && source != nullptr &&
                        work != nullptr && GetIOChannels() >= 2;
    // With source channel 1, from is 1 and to is 0: output 0 becomes input 0 through envelope 1
    // plus input 1 through envelope 2.
    const UInt32 from = mSourceChannel == 1 ? 1 : 0, to = 1 - from;
    UInt32 delivered = 0;
    for (UInt32 done = 0; done < inFrames;) {
      // With 8192-frame work buffers, a block of 20000 frames goes in pieces of 8192, 8192 and
      // 3616.
      const UInt32 frames = shaped ? std::min(inFrames - done, GetIOFrames()) : inFrames - done;
      UInt32 covered = 0;
      if (shaped) {
        float* d = work[to];
        float* s = work[from];
        // The envelopes shape these copies in place, so the input stays unshaped; the source
        // channel is still to be passed on from it below.
        std::copy_n(inBuffers[to] + done, frames, d);
        std::copy_n(inBuffers[from] + done, frames, s);
        UInt32 coveredD = 0, coveredS = 0;
        // The position moves on with done, so that a fade continues across pieces instead of
        // starting again in each.
        copyOver->ProcessAudioBuffersASync(inPosition + done, &d, &d, 1, frames, frames, &coveredD, 0, inSampleRate);
        source->ProcessAudioBuffersASync(inPosition + done, &s, &s, 1, frames, frames, &coveredS, 0, inSampleRate);
        // A sum needs both parts, so it goes only as far as the shorter of the two envelopes'
        // results.
        covered = std::min(coveredD, coveredS);
        float* outTo = outBuffers[to] + done;
        float* outFrom = outBuffers[from] + done;
        const float* in = inBuffers[from] + done;
        for (UInt32 i = 0; i < covered; ++i) {
          const float sum = d[i] + s[i];
          outTo[i] = inMix != 0 ? outTo[i] + sum : sum;
        }
        if (inMix != 0) {
          for (UInt32 i = 0; i < covered; ++i) outFrom[i] += in[i];
        } else if (outFrom != in) {
          // Skipped when output and input are the same buffer, because std::copy_n does not allow
          // a destination that starts inside its source range.
          std::copy_n(in, covered, outFrom);
        }
      }
      if (covered == 0) {
        // passed through, replacing the output
        for (UInt16 c = 0; c < channels; ++c)
          if (outBuffers[c] != inBuffers[c]) std::copy_n(inBuffers[c] + done, frames, outBuffers[c] + done);
        covered = frames;
      }
      delivered += covered;
      done += frames;
    }
    if (outFramesDelivered != nullptr) *outFramesDelivered = delivered;
    SetLastVMeterLevels(inBuffers, channels, delivered);
  }
  // A refused block is reported to the meter with no buffers, channels or frames.
  if (result != 0) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}
