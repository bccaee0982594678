/*
 * Joins three sources around a paste, using three envelopes laid over one region. Initialize makes
 * and switches on all three or leaves none. After that, each fade command goes to the two
 * envelopes that meet at that end of the region, and ProcessAudioBuffers leaves the shaping and
 * summing to the shared routine. Fade lengths are kept in the envelopes alone, so the getters ask
 * them.
 */
#include "Effects/DSP/CEfxXPaste.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

using tph::dsp::EnvelopeRef;

CEfxXPaste::CEfxXPaste() : CTphEffect(ETphEffect::kXPaste) {}

CEfxXPaste::~CEfxXPaste() { Lock(); }

SInt16 CEfxXPaste::Initialize(UInt32 inSampleRate, CAudioSelection* inRegion, UInt32 inMaxFadeIn,
                              UInt32 inMaxFadeOut) {
  const LockGuard lock(*this);
  const auto clear = [&] {
    for (EnvelopeRef& envelope : mEnvelopes) envelope.reset();
    mMaxFadeIn = mMaxFadeOut = 0;
  };
  clear();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inRegion);
    for (EnvelopeRef& envelope : mEnvelopes) envelope = tph::dsp::MakeEnvelope();
    ThrowIfOSErr_(InitializePrgNamesArray(1));
    ThrowIfOSErr_(InitializePrgBank());
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    // The levels stand for before, inside and after the region, and in each place the three add up
    // to 1. At each end just two envelopes change level, which is why the fade commands go out in
    // pairs.
    const tph::dsp::EnvelopeLevels levels[] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    for (UInt32 k = 0; k < 3; ++k)
      ThrowIfOSErr_(mEnvelopes[k]->Initialize(inSampleRate, inRegion, levels[k].before, levels[k].main, levels[k].after));
    const UInt32 length = inRegion->GetEnd() > inRegion->GetStart() ? inRegion->GetSelectionLength() : 0;
    // A region of 3000 frames turns maxima of 5000 and 1200 into 3000 and 1200; an empty one makes
    // both 0. The getters report these limits, but DoCommandSelf does not hold a fade to them.
    mMaxFadeIn = std::min(inMaxFadeIn, length);
    mMaxFadeOut = std::min(inMaxFadeOut, length);
    for (EnvelopeRef& envelope : mEnvelopes) tph::dsp::TurnEnvelope(*envelope, 1);
    return 0;
  });
  if (result != 0) {
    clear();
    DoErrorDebug("CEfxXPaste::Initialize failed", result);
  }
  return result;
}

UInt32 CEfxXPaste::GetFadeInLength() const {
  // Held at 0 before the cast, since -1 would turn into 4294967295.
  return mEnvelopes[0] != nullptr ? UInt32(std::max<SInt64>(mEnvelopes[0]->GetFadeInLength(0), 0)) : 0;
}

UInt32 CEfxXPaste::GetFadeOutLength() const {
  return mEnvelopes[1] != nullptr ? UInt32(std::max<SInt64>(mEnvelopes[1]->GetFadeOutLength(0), 0)) : 0;
}

SInt16 CEfxXPaste::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  struct Route {
    SInt32 forwarded;
    UInt32 first, second;  // the envelopes, 0 to 2
  };
  Route route{};
  switch (inCommand) {
    case kXPasteCmd_SetFadeIn:
      route = {kFadeCmd_SetFadeIn, 0, 1};
      break;
    case kXPasteCmd_SetFadeOut:
      route = {kFadeCmd_SetFadeOut, 1, 2};
      break;
    case kXPasteCmd_SetFadeInCurveByExp:
      route = {kFadeCmd_SetFadeInCurveByExp, 0, 1};
      break;
    case kXPasteCmd_SetFadeOutCurveByExp:
      route = {kFadeCmd_SetFadeOutCurveByExp, 1, 2};
      break;
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
  if (mEnvelopes[0] == nullptr || mEnvelopes[1] == nullptr) return kResultMissingObject;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // Has to come before the channel code is written, a write that changes the caller's own
    // record.
    ThrowIfNil_(ioParam);
    // both records open with the channel code
    *static_cast<SInt16*>(ioParam) = 2;
    // The test above covers only the first two envelopes, so a missing third is skipped here.
    for (const UInt32 k : {route.first, route.second})
      if (mEnvelopes[k] != nullptr) mEnvelopes[k]->DoCommand(route.forwarded, ioParam);
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxXPaste::DoCommandSelf failed", result);
  return result;
}

SInt16 CEfxXPaste::DoClearProcessorHistorySelf() {
  if (mEnvelopes[0] == nullptr || mEnvelopes[1] == nullptr) return kResultMissingObject;
  // The answer is not passed on: with the first two envelopes present the result is 0.
  tph::dsp::ClearEnvelopes(mEnvelopes, 3);
  return 0;
}

SInt16 CEfxXPaste::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                       UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate,
                                       UInt8) {
  return tph::dsp::ProcessEnvelopedSources(*this, mEnvelopes, 3, inPosition, inBuffers, outBuffers, inChannels,
                                           inFrames, outFramesDelivered, inMix, inSampleRate);
}
