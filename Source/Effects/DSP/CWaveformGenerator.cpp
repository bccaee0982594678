/*
 * Bridges the two overloads of Process: the in-place form drops its input and calls the generator
 * form virtually, so a member that overrides only the latter serves both.
 */
#include "Effects/DSP/CWaveformGenerator.h"

#include "Core/Errors/ResultCodes.h"

SInt32 CWaveformGenerator::Process(float** /*inBuffers*/, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                   UInt8 inAdd, void* inParameter) {
  return Process(outBuffers, inChannels, inFrames, inAdd, inParameter);
}

SInt32 CWaveformGenerator::Process(float** /*ioBuffers*/, UInt16 /*inChannels*/, UInt32 /*inFrames*/, UInt8 /*inAdd*/,
                                   void* /*inParameter*/) {
  return kResultNotImplemented;
}
