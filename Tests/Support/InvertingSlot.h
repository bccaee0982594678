// A slot of an insert chain that turns what passes through it upside down: the effects chains' runs over
// files (the editor's and the Batch Processor's) show with it that every frame went through the chain.
#pragma once

#include <algorithm>

#include "AudioEngine/CAudioEffectControl.h"

namespace tph::test {

class InvertingSlot : public CAudioEffectControl {
public:
  ~InvertingSlot() override { Lock(); }
  using CAudioEffectControl::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFrames, UInt32* outDelivered, UInt8 inMix, float inRate, UInt8 inAsync) override {
    const SInt16 result = CAudioEffectControl::ProcessAudioBuffers(inPosition, inBuffers, outBuffers, inChannels,
                                                                   inFrames, outDelivered, inMix, inRate, inAsync);
    for (UInt16 c = 0; c < std::min<UInt16>(inChannels, 2); ++c)
      for (UInt32 i = 0; i < *outDelivered; ++i) outBuffers[c][i] = -outBuffers[c][i];
    return result;
  }
};

}  // namespace tph::test
