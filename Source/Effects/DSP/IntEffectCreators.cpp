/*
 * Registers the creators of the built-in effects, each under its own number. No effect is built at
 * registration: a creator is a closure that, when called, makes the object, initializes it at the
 * requested rate and hands the raw pointer to its caller. The mix and the loop cross-fader are the
 * exception: they are handed out uninitialized and registered without a pane.
 */
#include "Effects/DSP/IntEffectCreators.h"

#include <memory>

#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/Hosting/CAudioEffectCreators.h"

namespace {

constexpr UInt32 kDefaultRate = 44100;

// An effect of the class, initialized by the step; the caller's reference on success.
template <class Effect, class Step>
CAudioEffectCreators::Creator MakeWith(Step inStep) {
  // The step is captured by value because the closure outlives this call; a reference would
  // dangle.
  return [inStep](UInt32 inRate, CAudioEffect** outEffect) -> SInt16 {
    // Before the audio driver knows its rate (0) the effects' own 44100 Hz.
    const UInt32 rate = inRate != 0 ? inRate : kDefaultRate;
    // The unique_ptr owns the effect until release, so a failing step or rate change destroys it
    // and leaves outEffect untouched.
    auto effect = std::make_unique<Effect>();
    SInt16 result = inStep(*effect, rate);
    // the equaliser's initialization takes no rate: its sections are designed again for this one
    if (result == 0) result = effect->DoSetSampleRate(rate);
    if (result != 0) return result;
    *outEffect = effect.release();
    return 0;
  };
}

template <class Effect>
CAudioEffectCreators::Creator AtRate() {
  return MakeWith<Effect>([](Effect& ioEffect, UInt32 inRate) { return ioEffect.Initialize(inRate); });
}

template <class Effect>
CAudioEffectCreators::Creator AtRateAnyDelay() {
  // Differs from AtRate only by the second argument, -1, for classes whose Initialize takes two.
  return MakeWith<Effect>([](Effect& ioEffect, UInt32 inRate) { return ioEffect.Initialize(inRate, -1); });
}

// An effect of the class made, not initialized: its maker gives it its selections or loop.
template <class Effect>
CAudioEffectCreators::Creator Uninitialized() {
  // The rate goes unused and 0 is the only answer: a failed allocation leaves by exception, not by
  // code.
  return [](UInt32, CAudioEffect** outEffect) -> SInt16 {
    *outEffect = new Effect;
    return 0;
  };
}

// The type is fixed in the closure, so one class serves five numbers; the rate still comes with
// each creation.
CAudioEffectCreators::Creator Filter(UInt32 inType) {
  return MakeWith<CEfxSVFilter>(
      [inType](CEfxSVFilter& ioEffect, UInt32 inRate) { return ioEffect.Initialize(inType, inRate); });
}

}  // namespace

void RegisterIntEffectCreators() {
  using Pane = CAudioEffectCreators::Pane;
  // One pane description serves the numbers 11 to 15, and the next one both reverbs, 8 and 20,
  // though their classes differ.
  const Pane filter{'eLPf', 6102, "CXEfxSVFilter2GUI", "CXEfxSVFilterGUI"};
  const Pane reverb{'eRVx', 6116, "CXEfxReverb2GUI", "CXEfxReverbGUI"};
  CAudioEffectCreators::RegisterIntEffect(
      6, AtRate<CEfxParametricFilter>(), Pane{'ePRf', 6104, "CXEfxParametricFilter2GUI", "CXEfxParametricFilterGUI"});
  CAudioEffectCreators::RegisterIntEffect(
      7, MakeWith<CEfx7BandsEQ>([](CEfx7BandsEQ& ioEffect, UInt32) { return ioEffect.Initialize(); }),
      Pane{'e7eq', 6100, "CXEfx7BandsEQ2GUI", "CXEfx7BandsEQGUI"});
  CAudioEffectCreators::RegisterIntEffect(8, AtRate<CEfxReverbFDN>(), reverb);
  CAudioEffectCreators::RegisterIntEffect(9, AtRateAnyDelay<CEfxChorus>(),
                                          Pane{'efxC', 6106, "CXEfxChorus2GUI", "CXEfxChorusGUI"});
  // Up to 13 the type is the number less 11; 14 and 15 are crossed, so deriving the type from the
  // number would exchange those two filters.
  CAudioEffectCreators::RegisterIntEffect(11, Filter(0), filter);
  CAudioEffectCreators::RegisterIntEffect(12, Filter(1), filter);
  CAudioEffectCreators::RegisterIntEffect(13, Filter(2), filter);
  CAudioEffectCreators::RegisterIntEffect(14, Filter(4), filter);  // the order of the menu: 14 is type 4
  CAudioEffectCreators::RegisterIntEffect(15, Filter(3), filter);
  CAudioEffectCreators::RegisterIntEffect(16, AtRateAnyDelay<CEfxStereoizer>(),
                                          Pane{'eStz', 6108, "CXEfxStereoizer2GUI", "CXEfxStereoizerGUI"});
  CAudioEffectCreators::RegisterIntEffect(17, AtRateAnyDelay<CEfxDelayWFbk>(),
                                          Pane{'eDFx', 6110, "CXEfxDelayWFbk2GUI", "CXEfxDelayWFbkGUI"});
  CAudioEffectCreators::RegisterIntEffect(18, AtRateAnyDelay<CEfxDualDelayWFbk>(),
                                          Pane{'eDDx', 6112, "CXEfxDualDelayWFbk2GUI", "CXEfxDualDelayWFbkGUI"});
  CAudioEffectCreators::RegisterIntEffect(
      19, AtRateAnyDelay<CEfxMultiTapDelayWFbk>(),
      Pane{'eMtD', 6114, "CXEfxMultiTapDelayWFbk2GUI", "CXEfxMultiTapDelayWFbkGUI"});
  CAudioEffectCreators::RegisterIntEffect(20, AtRate<CEfxReverbPAllPass>(), reverb);
  // These two go through RegisterEffect with no pane, and their creators skip both Initialize and
  // DoSetSampleRate.
  CAudioEffectCreators::RegisterEffect(kAudioEffectKindMix, Uninitialized<CEfxMix>());
  CAudioEffectCreators::RegisterEffect(kAudioEffectKindXFadeLoop, Uninitialized<CEfxXFadeLoop>());
}
