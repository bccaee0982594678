/*
 * Holds the settings of a loop cross-fade and keeps two envelopes laid out to match them.
 * Initialize makes the envelopes and then uses the effect's own commands, so the first loop and a
 * later one both go through DoSetLoopPoints. Length and curve are stored as well as sent, because
 * new loop points rebuild the envelopes' stages and both have to be applied again.
 * ProcessAudioBuffers leaves the audio to the shared routine.
 */
#include "Effects/DSP/CEfxXFadeLoop.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

using tph::dsp::EnvelopeRef;

CEfxXFadeLoop::CEfxXFadeLoop() : CTphEffect(ETphEffect::kXFadeLoop) {}

// The envelopes are destroyed after this body, so the lock is taken here to keep a render cycle
// off them.
CEfxXFadeLoop::~CEfxXFadeLoop() { Lock(); }

SInt16 CEfxXFadeLoop::Initialize(UInt32 inSampleRate, UInt32 inLoopStart, UInt32 inLoopEnd) {
  const LockGuard lock(*this);
  for (EnvelopeRef& envelope : mEnvelopes) envelope.reset();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    mEnvelopes[0] = tph::dsp::MakeEnvelope();
    mEnvelopes[1] = tph::dsp::MakeEnvelope();
    ThrowIfOSErr_(InitializePrgNamesArray(1));
    ThrowIfOSErr_(InitializePrgBank());
    // Stored before the loop points are set, because DoSetLoopPoints reads the rate from here.
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    CAudioLoop loop(inLoopStart, inLoopEnd, 0);
    ThrowIfOSErr_(DoCommand(kXFadeLoopCmd_SetLoopPoints, &loop));
    float curve = kInitialXFadeCurve;
    DoCommand(kXFadeLoopCmd_SetXFadeCurve, &curve);
    return 0;
  });
  if (result != 0) {
    for (EnvelopeRef& envelope : mEnvelopes) envelope.reset();
    DoErrorDebug("CEfxXFadeLoop::Initialize failed", result);
  }
  return result;
}

// A loop from 1000 to 5000 allows 1000, the frames before its start; one from 3000 to 3800 allows
// 800, its length. The subtraction relies on DoSetLoopPoints refusing an end before the start.
UInt32 CEfxXFadeLoop::GetMaxXFadeLength() const {
  const UInt32 start = mLoopStart.load(std::memory_order_relaxed), end = mLoopEnd.load(std::memory_order_relaxed);
  return std::min(start, end - start);
}

SInt16 CEfxXFadeLoop::GetLoopPoints(UInt32* outStart, UInt32* outEnd) const {
  if (outStart == nullptr || outEnd == nullptr) {
    DoErrorDebug("CEfxXFadeLoop::GetLoopPoints: nothing to fill", kResultMissingObject);
    return kResultMissingObject;
  }
  *outStart = mLoopStart.load(std::memory_order_relaxed);
  *outEnd = mLoopEnd.load(std::memory_order_relaxed);
  return 0;
}

// For a loop from 1000 to 5000, a request for 2500 is stored and written back as 1000 and answered
// with kResultDoneNotifyGUIs.
SInt16 CEfxXFadeLoop::DoSetXFadeLength(UInt32* ioLength) {
  if (ioLength == nullptr) return kResultMissingObject;
  const UInt32 maximum = GetMaxXFadeLength();
  SInt16 result = 0;
  if (*ioLength > maximum) {
    *ioLength = maximum;
    result = kResultDoneNotifyGUIs;
  }
  mXFadeLength.store(*ioLength, std::memory_order_relaxed);
  for (const EnvelopeRef& envelope : mEnvelopes) tph::dsp::SendFade(envelope.get(), kFadeCmd_SetFadeOut, *ioLength);
  return result;
}

SInt16 CEfxXFadeLoop::DoSetXFadeCurve(float inExponent) {
  if (!std::isfinite(inExponent)) return kResultBadValue;
  // Stored before the envelopes are tested, so that DoSetLoopPoints can apply it to them later.
  mXFadeCurve.store(inExponent, std::memory_order_relaxed);
  if (mEnvelopes[0] == nullptr || mEnvelopes[1] == nullptr) return kResultMissingObject;
  for (const EnvelopeRef& envelope : mEnvelopes)
    tph::dsp::SendFadeCurve(envelope.get(), kFadeCmd_SetFadeOutCurveByExp, inExponent);
  return 0;
}

SInt16 CEfxXFadeLoop::DoSetLoopPoints(UInt32 inStart, UInt32 inEnd) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (inEnd < inStart) Throw_(err_AssertFailed);
    mLoopStart.store(inStart, std::memory_order_relaxed);
    mLoopEnd.store(inEnd, std::memory_order_relaxed);
    // Needs the new points already stored, since GetMaxXFadeLength reads them. Moving the start
    // from 1000 to 400 cuts a fade of 1000 to 400, and moving it back does not lengthen it again.
    const UInt32 length = std::min(GetXFadeLength(), GetMaxXFadeLength());
    mXFadeLength.store(length, std::memory_order_relaxed);
    const CAudioSelection loop(2, inStart, inEnd);
    const float rate = mSampleRate.load(std::memory_order_relaxed);
    // Converting a negative float to an unsigned integer is undefined, so such a rate becomes 0.
    const UInt32 sampleRate = rate > 0.0f ? UInt32(rate) : 0;
    // For a loop from 1000 to 5000 with a fade of 500, envelope 1 falls between frames 4500 and
    // 5000 while envelope 2 raises the audio from 500 to 1000, which reaches the loop start just
    // as the loop jumps back there.
    const tph::dsp::EnvelopeLevels levels[] = {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (UInt32 k = 0; k < 2; ++k) {
      CEfxInOutGain* envelope = mEnvelopes[k].get();
      if (envelope == nullptr) continue;
      // Switched off here and on again only once stages, fade and curve are all in place.
      tph::dsp::TurnEnvelope(*envelope, 0);
      ThrowIfOSErr_(envelope->Initialize(sampleRate, &loop, levels[k].before, levels[k].main, levels[k].after));
      tph::dsp::SendFade(envelope, kFadeCmd_SetFadeOut, length);
      // the envelope's new stages have the default shape: the curve in force is laid on again
      tph::dsp::SendFadeCurve(envelope, kFadeCmd_SetFadeOutCurveByExp, GetXFadeCoefficient());
      tph::dsp::TurnEnvelope(*envelope, 1);
    }
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxXFadeLoop::DoSetLoopPoints failed", result);
  return result;
}

SInt16 CEfxXFadeLoop::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kXFadeLoopCmd_SetXFadeLength:
      return ioParam != nullptr ? DoSetXFadeLength(static_cast<UInt32*>(ioParam)) : 0;
    case kXFadeLoopCmd_SetXFadeCurve:
      return ioParam != nullptr ? DoSetXFadeCurve(*static_cast<const float*>(ioParam)) : 0;
    case kXFadeLoopCmd_SetLoopPoints: {
      if (ioParam == nullptr) return 0;
      const auto* loop = static_cast<const CAudioLoop*>(ioParam);
      return DoSetLoopPoints(loop->GetLoopStart(), loop->GetLoopEnd());
    }
    case kXFadeLoopCmd_SetNumOfCycles:
      if (ioParam != nullptr) mNumOfCycles.store(*static_cast<const UInt32*>(ioParam), std::memory_order_relaxed);
      return 0;
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxXFadeLoop::DoClearProcessorHistorySelf() { return tph::dsp::ClearEnvelopes(mEnvelopes, 2); }

SInt16 CEfxXFadeLoop::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers,
                                          UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix,
                                          float inSampleRate, UInt8) {
  // Source 1 goes with envelope 1 and source 2 with envelope 2, so the input buffers must come in
  // that order.
  return tph::dsp::ProcessEnvelopedSources(*this, mEnvelopes, 2, inPosition, inBuffers, outBuffers, inChannels,
                                           inFrames, outFramesDelivered, inMix, inSampleRate);
}
