#include "Effects/DSP/CEfxMix.h"

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

using tph::dsp::EnvelopeRef;

CEfxMix::CEfxMix() : CEfxMix(ETphEffect::kMix) {}

CEfxMix::CEfxMix(ETphEffect inKind) : CTphEffect(inKind) {}

CEfxMix::~CEfxMix() { Lock(); }

tph::dsp::EnvelopeLevels CEfxMix::GetLevels(UInt32 inEnvelope) const {
  return inEnvelope == 1 ? tph::dsp::EnvelopeLevels{1.0f, 1.0f, 1.0f} : tph::dsp::EnvelopeLevels{0.0f, 0.0f, 0.0f};
}

SInt16 CEfxMix::Initialize(UInt32 inSampleRate, CAudioSelection* inFirst, CAudioSelection* inSecond) {
  const LockGuard lock(*this);
  for (EnvelopeRef& envelope : mEnvelopes) envelope.reset();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inFirst);
    EnvelopeRef first = tph::dsp::MakeEnvelope(), second = tph::dsp::MakeEnvelope();
    ThrowIfOSErr_(InitializePrgNamesArray(1));
    ThrowIfOSErr_(InitializePrgBank());
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    const tph::dsp::EnvelopeLevels one = GetLevels(1), two = GetLevels(2);
    ThrowIfOSErr_(first->Initialize(inSampleRate, inFirst, one.before, one.main, one.after));
    ThrowIfOSErr_(second->Initialize(inSampleRate, inSecond != nullptr ? inSecond : inFirst, two.before, two.main,
                                     two.after));
    tph::dsp::TurnEnvelope(*first, 1);
    tph::dsp::TurnEnvelope(*second, 1);
    mEnvelopes[0] = std::move(first);
    mEnvelopes[1] = std::move(second);
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxMix::Initialize failed", result);
  return result;
}

SInt16 CEfxMix::DoClearProcessorHistorySelf() {
  return tph::dsp::ClearEnvelopes(mEnvelopes, 2);
}

SInt16 CEfxMix::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                    UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                                    UInt8) {
  return tph::dsp::ProcessEnvelopedSources(*this, mEnvelopes, 2, inPosition, inBuffers, outBuffers, inChannels,
                                           inFrames, outFramesDelivered, inMix, inSampleRate);
}
