/*
 * Supplies the defaults for algorithms whose output count may differ from their input: processing
 * and buffered output answer not implemented, latency and buffered frames are 0, and clearing does
 * nothing.
 */
#include "Signal/CAlgorithmNotInPlace.h"

#include "Core/Errors/ResultCodes.h"

// Leaves outFrames untouched, so a caller must check the result before it uses the count.
SInt32 CAlgorithmNotInPlace::Process(float** /*inBuffers*/, UInt16 /*inChannels*/, UInt32 /*inFrames*/,
                                     float** /*outBuffers*/, UInt32 /*inOutFrames*/, UInt32* /*outFrames*/,
                                     UInt8 /*inAdd*/, void* /*inParameter*/) {
  return kResultNotImplemented;
}

void CAlgorithmNotInPlace::ClearHistory() {}

UInt32 CAlgorithmNotInPlace::GetIOLatency() { return 0; }

UInt32 CAlgorithmNotInPlace::GetNumOfFramesOnBufferOut() { return 0; }

SInt32 CAlgorithmNotInPlace::GetAudioBufferOut(float** /*outBuffers*/, UInt16 /*inChannels*/,
                                               UInt32 /*inFramesWanted*/, UInt32 /*inOffset*/,
                                               UInt32* /*outFramesGiven*/) {
  return kResultNotImplemented;
}
