// The interface of the algorithms whose output count differs from their input count (the resamplers, the
// time stretcher). Audio crosses it as per-channel float buffers. The processing operations run on the
// audio render thread: they allocate nothing. The base answers 2394 (not implemented) to the operations an
// algorithm does not provide.
#pragma once

#include "Signal/CDSP.h"
#include "System/MacTypes.h"

class CAlgorithmNotInPlace : public CDSP {
public:
  ~CAlgorithmNotInPlace() override = default;

  // Reads inFrames frames of each channel and writes at most inOutFrames into the output buffers, storing
  // the count written in outFrames. inAdd 0 writes the result, non-zero adds it to what the buffers hold.
  virtual SInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                         UInt32* outFrames, UInt8 inAdd, void* inParameter);
  virtual void ClearHistory();
  virtual UInt32 GetIOLatency();
  virtual UInt32 GetNumOfFramesOnBufferOut();
  virtual SInt32 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32 inOffset,
                                   UInt32* outFramesGiven);
};
