// What a mixing bus knows of the recorder of its output (the master-output recorder): a generator that
// takes each cycle's output of the bus through FillAudioBuffToWrite while it is on. The recorders build
// on it; the base writes nothing.
//
// Threads: FillAudioBuffToWrite on the render thread, inside the bus's render cycle and the recorder's own
// (a locked recorder is given nothing; no allocation, no wait); a recorder is attached and detached on the
// main thread (CAudioManager::AttachAudioMasterOutRecorder) and detaches itself before it goes.
#pragma once

#include "AudioEngine/CAudioGenerator.h"

class CAudioRecorder : public CAudioGenerator {
public:
  CAudioRecorder() = default;
  ~CAudioRecorder() override;

  // Render thread: the block to record (one non-interleaved float buffer per channel). The count written
  // goes to outFramesWritten; the base writes nothing and answers 2394.
  virtual SInt16 FillAudioBuffToWrite(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesWritten,
                                      float inSampleRate);
};
