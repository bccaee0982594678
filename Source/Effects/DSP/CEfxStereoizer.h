// The built-in stereo widener: the right channel is read back from the delay line at the delay (linear
// interpolation) while the left passes unchanged; a one-channel call passes through while it fills the
// line. The parameters, programs and commands are the plain delay's; its programs start with balance
// 1.0, which is recorded but takes no part in the sound.
#pragma once

#include "Effects/DSP/CEfxDelay.h"

class CEfxStereoizer : public CEfxDelay {
public:
  CEfxStereoizer();
  ~CEfxStereoizer() override;

protected:
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  Boolean HasProcessingLines() const override;
};
