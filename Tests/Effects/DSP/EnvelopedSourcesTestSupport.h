// What the tests of the effects that sum enveloped sources share: groups of source channels as the
// effects take them, one call through the processing entry, and the levels sent to an envelope.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CTphEffect.h"

namespace tph::test {

// inSources groups of inChannels channels of inFrames frames, group k of channel c uniform noise of its
// own seed; the pointers as an effect takes them.
struct SourceGroups {
  SourceGroups(UInt32 inSources, UInt32 inChannels, UInt32 inFrames, unsigned inSeed = 1)
      : channels(inChannels), samples(inSources * inChannels, std::vector<float>(inFrames)) {
    std::mt19937 generator(inSeed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    for (auto& channel : samples)
      for (float& x : channel) x = uniform(generator);
  }
  // Every sample of a group the value.
  void Fill(UInt32 inGroup, float inValue) {
    for (UInt32 c = 0; c < channels; ++c)
      for (float& x : samples[inGroup * channels + c]) x = inValue;
  }
  float** Buffers(UInt32 inOffset = 0) {
    pointers.clear();
    for (auto& channel : samples) pointers.push_back(channel.data() + inOffset);
    return pointers.data();
  }
  // Sample i of channel c of group k.
  float At(UInt32 inGroup, UInt32 inChannel, UInt32 inFrame) const { return samples[inGroup * channels + inChannel][inFrame]; }
  UInt32 Frames() const { return UInt32(samples[0].size()); }

  UInt32 channels;
  std::vector<std::vector<float>> samples;
  std::vector<float*> pointers;
};

// An output of channels x frames, every sample the value.
struct Output {
  Output(UInt32 inChannels, UInt32 inFrames, float inValue = -7.0f)
      : samples(inChannels, std::vector<float>(inFrames, inValue)) {}
  float** Buffers(UInt32 inOffset = 0) {
    pointers.clear();
    for (auto& channel : samples) pointers.push_back(channel.data() + inOffset);
    return pointers.data();
  }
  std::vector<std::vector<float>> samples;
  std::vector<float*> pointers;
};

// The groups through the effect in blocks of inBlock frames from the file frame inStart on (a copy of
// the input is processed: the envelopes work in place). Each call's result is expected 0 and the
// frames delivered all.
inline Output ProcessGroups(CAudioIOProcessor& ioEffect, const SourceGroups& inInput, UInt16 inChannels,
                            UInt32 inBlock, UInt32 inStart = 0, UInt8 inMix = 0, float inOutputValue = -7.0f) {
  SourceGroups input = inInput;
  Output out(std::min<UInt32>(inChannels, 2), input.Frames(), inOutputValue);
  for (UInt32 done = 0; done < input.Frames(); done += inBlock) {
    const UInt32 frames = std::min(inBlock, input.Frames() - done);
    UInt32 delivered = 0;
    EXPECT_EQ(ioEffect.ProcessAudioBuffersASync(inStart + done, input.Buffers(done), out.Buffers(done), inChannels,
                                                frames, frames, &delivered, inMix, 44100.0f),
              0);
    EXPECT_EQ(delivered, frames);
  }
  return out;
}

// A mix or cross-fade made as the editor makes it: initialised over the selections at 44100 Hz, on.
template <class Effect>
std::unique_ptr<Effect> MakeOver(CAudioSelection* inFirst, CAudioSelection* inSecond = nullptr) {
  auto effect = std::make_unique<Effect>();
  EXPECT_EQ(effect->Initialize(44100, inFirst, inSecond), 0);
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

// The three levels of an envelope's channels (0 left, 1 right, 2 both) through its commands.
inline void SetEnvelopeLevels(CEfxInOutGain& ioEnvelope, float inBefore, float inMain, float inAfter) {
  CEfxInOutGain::SetEfxInOutGainMsg message{2, 0, inBefore};
  EXPECT_EQ(ioEnvelope.DoCommand(kFadeCmd_SetHold1Gain, &message), 0);
  message.gain = inMain;
  EXPECT_EQ(ioEnvelope.DoCommand(kFadeCmd_SetGain, &message), 0);
  message.gain = inAfter;
  EXPECT_EQ(ioEnvelope.DoCommand(kFadeCmd_SetHold3Gain, &message), 0);
}

inline SInt16 SendFadeLength(CManager& ioEffect, SInt32 inCommand, UInt32 inLength, SInt16 inChannel = 2) {
  CEfxInOutGain::SetEfxInOutFadeMsg message{inChannel, 0, inLength};
  return ioEffect.DoCommand(inCommand, &message);
}

inline SInt16 SendFadeExponent(CManager& ioEffect, SInt32 inCommand, float inExponent, SInt16 inChannel = 2) {
  CEfxInOutGain::SetEfxInOutFadeCurveByExpMsg message{inChannel, 0, inExponent};
  return ioEffect.DoCommand(inCommand, &message);
}

}  // namespace tph::test
