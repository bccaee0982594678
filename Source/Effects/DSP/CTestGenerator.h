// The editor's test signal: a fixed pattern of full-scale samples, one channel at -1.0, two or more with
// channel 0 at +1.0 and channel 1 at -1.0 (further channels are left as they are). The add flag is not
// used. "nilP" for null buffers, "asrt" for 0 channels (nothing written).
#pragma once

#include "Effects/DSP/CWaveformGenerator.h"
#include "System/MacTypes.h"

class CTestGenerator : public CWaveformGenerator {
public:
  using CWaveformGenerator::Process;
  SInt32 Process(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd, void* inParameter) override;
};
