// The interface of the algorithms that write exactly as many frames as they read (filters, gains, delays,
// reverbs, dither, generators). Audio crosses it as per-channel float buffers. The processing operations
// run on the audio render thread: they allocate nothing. The base answers 2394 (not implemented) to the
// operations an algorithm does not provide.
#pragma once

#include "Signal/CDSP.h"
#include "System/MacTypes.h"

class CAlgorithmInPlace : public CDSP {
public:
  ~CAlgorithmInPlace() override = default;

  // Stores frames into outFrames when it is given, then answers the plain Process.
  virtual SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                         UInt16 inOutChannels, UInt32* outFrames, UInt8 inAdd, void* inParameter);
  // inAdd 0 writes the result into the output buffers, non-zero adds it to what they hold.
  virtual SInt32 Process(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt8 inAdd,
                         void* inParameter);
  virtual SInt32 ProcessInPlace(float* ioBuffer, UInt32 inFrames, void* inParameter);
  virtual void ClearHistory();
  virtual UInt32 GetIOLatency();
  virtual UInt32 GetNumOfFramesOnBufferOut();
  virtual SInt32 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32 inOffset,
                                   UInt32* outFramesGiven);
};
