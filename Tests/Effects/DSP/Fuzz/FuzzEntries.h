// What the fuzzer of the built-in effects' programs and banks runs on one input, shared with the test that
// replays the kept inputs: the bytes loaded as a bank and as a preset into each member of the delay family,
// the equalisers, the filter, the reverbs and the fade (made once, as a slot makes them, and kept from input to input
// as a user's effects are). Whatever the bytes, every value the effect then holds is finite, the values its
// processing reads from the program lie in their ranges, the output gains are finite, and a block processed
// after the load is finite.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelay.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "Support/FuzzCheck.h"  // an invariant of the effects
#include "Support/TestMemoryStream.h"

namespace tph::fuzz {

template <class Effect>
std::unique_ptr<CTphEffect> MakeBuiltIn() {
  auto effect = std::make_unique<Effect>();
  if constexpr (std::is_same_v<Effect, CEfx7BandsEQ>)
    effect->Initialize();
  else if constexpr (std::is_same_v<Effect, CEfxSVFilter>)
    effect->Initialize(0, 44100);
  else if constexpr (std::is_base_of_v<CEfxReverb, Effect> || std::is_same_v<Effect, CEfxParametricFilter>)
    effect->Initialize(44100);
  else if constexpr (std::is_same_v<Effect, CEfxInOutGain>) {
    const CAudioSelection selection(2, 16, 48);
    effect->Initialize(44100, &selection, 0.0f, 1.0f, 0.5f);
  }
  else
    effect->Initialize(44100, -1);
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

inline std::vector<std::unique_ptr<CTphEffect>>& BuiltInEffects() {
  static std::vector<std::unique_ptr<CTphEffect>> sEffects = [] {
    std::vector<std::unique_ptr<CTphEffect>> effects;
    effects.push_back(MakeBuiltIn<CEfxDelay>());
    effects.push_back(MakeBuiltIn<CEfxChorus>());
    effects.push_back(MakeBuiltIn<CEfxStereoizer>());
    effects.push_back(MakeBuiltIn<CEfxDelayWFbk>());
    effects.push_back(MakeBuiltIn<CEfxDualDelayWFbk>());
    effects.push_back(MakeBuiltIn<CEfxMultiTapDelayWFbk>());
    effects.push_back(MakeBuiltIn<CEfx7BandsEQ>());
    effects.push_back(MakeBuiltIn<CEfxSVFilter>());
    effects.push_back(MakeBuiltIn<CEfxParametricFilter>());
    effects.push_back(MakeBuiltIn<CEfxReverbFDN>());
    effects.push_back(MakeBuiltIn<CEfxReverbPAllPass>());
    effects.push_back(MakeBuiltIn<CEfxInOutGain>());
    return effects;
  }();
  return sEffects;
}

// The parameters that the processing reads from the program, and the depths: 0 to 1.
inline bool UnitParameter(const CTphEffect& inEffect, SInt32 inIndex) {
  if (inEffect.GetIdentity().kind == ETphEffect::k7BandsEQ) return false;
  if (inEffect.GetIdentity().kind == ETphEffect::kParametricFilter) return inIndex < 12 && inIndex % 3 == 1;  // Q
  if (dynamic_cast<const CEfxReverb*>(&inEffect) != nullptr) return inIndex >= 1 && inIndex <= 3;
  if (inEffect.GetIdentity().kind == ETphEffect::kSVFilter) return inIndex == 1;  // the resonance
  if (inIndex == 1) return true;  // every delay's balance
  switch (inEffect.GetIdentity().kind) {
    case ETphEffect::kChorus:
    case ETphEffect::kDelayWFbk:
      return inIndex == 4;
    case ETphEffect::kDualDelayWFbk:
      return inIndex == 6 || inIndex == 9;
    case ETphEffect::kMultiTapDelayWFbk:
      return (inIndex >= 6 && inIndex <= 9) || inIndex >= 18;
    default:
      return false;
  }
}

inline void CheckEffect(CTphEffect& ioEffect) {
  for (SInt32 p = 0; p < ioEffect.GetNumOfParameters(); ++p) {
    const float value = ioEffect.GetParameterValue(p);
    TPH_FUZZ_CHECK(std::isfinite(value));
    if (UnitParameter(ioEffect, p)) {
      TPH_FUZZ_CHECK(value >= 0.0f && value <= 1.0f);
    }
    // the parametric bands' gains in dB, which the processing turns into factors
    if (ioEffect.GetIdentity().kind == ETphEffect::kParametricFilter && p < 12 && p % 3 == 2) {
      TPH_FUZZ_CHECK(CTphEffect::IsGainInDB(value));
    }
  }
  TPH_FUZZ_CHECK(std::isfinite(ioEffect.GetChannelGain(0)) && std::isfinite(ioEffect.GetChannelGain(1)));
  std::vector<float> left(64, 0.5f), right(64, -0.25f), outLeft(64), outRight(64);
  float* in[] = {left.data(), right.data()};
  float* out[] = {outLeft.data(), outRight.data()};
  UInt32 delivered = 0;
  TPH_FUZZ_CHECK(ioEffect.ProcessAudioBuffersASync(0, in, out, 2, 64, 64, &delivered, 0, 44100.0f) == 0);
  for (UInt32 i = 0; i < 64; ++i) {
    TPH_FUZZ_CHECK(std::isfinite(outLeft[i]) && std::isfinite(outRight[i]));
  }
}

inline void LoadIntoBuiltInEffects(const uint8_t* inData, size_t inSize, const std::string&) {
  for (auto& effect : BuiltInEffects()) {
    {
      tph::test::TestMemoryStream bank{std::vector<unsigned char>(inData, inData + inSize)};
      effect->DoLoadBank(&bank);
      CheckEffect(*effect);
    }
    {
      tph::test::TestMemoryStream preset{std::vector<unsigned char>(inData, inData + inSize)};
      effect->DoLoadPreset(&preset);
      CheckEffect(*effect);
    }
  }
}

}  // namespace tph::fuzz
