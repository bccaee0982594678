/*
 * Supplies the defaults for algorithms with equal input and output counts: processing calls answer
 * not implemented, queries answer 0, and clearing does nothing. The longer Process forwards to the
 * shorter one, so a subclass that overrides the shorter form serves both.
 */
#include "Signal/CAlgorithmInPlace.h"

#include "Core/Errors/ResultCodes.h"

SInt32 CAlgorithmInPlace::Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt16 /*inOutChannels*/, UInt32* outFrames, UInt8 inAdd, void* inParameter) {
  // Stored before the call, so the count equals inFrames even when processing returns an error;
  // callers must check the result as well.
  if (outFrames != nullptr) *outFrames = inFrames;
  return Process(inBuffers, outBuffers, inChannels, inFrames, inAdd, inParameter);
}

SInt32 CAlgorithmInPlace::Process(float** /*inBuffers*/, float** /*outBuffers*/, UInt16 /*inChannels*/,
                                  UInt32 /*inFrames*/, UInt8 /*inAdd*/, void* /*inParameter*/) {
  return kResultNotImplemented;
}

SInt32 CAlgorithmInPlace::ProcessInPlace(float* /*ioBuffer*/, UInt32 /*inFrames*/, void* /*inParameter*/) {
  return kResultNotImplemented;
}

void CAlgorithmInPlace::ClearHistory() {}

UInt32 CAlgorithmInPlace::GetIOLatency() { return 0; }

UInt32 CAlgorithmInPlace::GetNumOfFramesOnBufferOut() { return 0; }

SInt32 CAlgorithmInPlace::GetAudioBufferOut(float** /*outBuffers*/, UInt16 /*inChannels*/, UInt32 /*inFramesWanted*/,
                                            UInt32 /*inOffset*/, UInt32* /*outFramesGiven*/) {
  return kResultNotImplemented;
}
