// The base of the algorithms that write a signal instead of transforming one. Through the in-place
// interface it ignores the input and writes the output buffers with its generator form, which answers
// 2394 here; a member overrides that form. No state of its own.
#pragma once

#include "Signal/CAlgorithmInPlace.h"
#include "System/MacTypes.h"

class CWaveformGenerator : public CAlgorithmInPlace {
public:
  ~CWaveformGenerator() override = default;

  using CAlgorithmInPlace::Process;
  // The generator form on the output buffers; the input is not read.
  SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                 void* inParameter) override;
  // Writes the signal into the buffers (channels of frames samples).
  virtual SInt32 Process(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd, void* inParameter);
};
