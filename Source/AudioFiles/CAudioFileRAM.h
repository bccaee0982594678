// The audio-file handle that reads from a copy of the file's whole sample data held in memory, in the
// physical file's sample buffer, which every memory handle of one physical file shares. It is read-only:
// every writing operation, the edit-file read and the coded-bytes read answer 2394.
//
// Set-up (the factory's): Initialize with properties 15 (they install nothing here); when the physical
// file has no sample buffer yet, InitializeSampleDataBuffer with channels x frames x bytes per sample,
// then LoadAudioSamplesIntoBuffer.
//
// Threads: the sample buffer is filled once, on the main thread, before the handle is handed out; ReadSync
// and ReadASync only read it and may run on the render thread (no wait, no allocation, no lock; they do
// not test the handle's lock). The cycle's end, which they read, is kept apart as one atomic value that
// the main thread's cycle changes (SetCycle, an undo) store.
#pragma once

#include <atomic>

#include "AudioFiles/CAudioFile.h"

class CAudioFileRAM : public CAudioFile {
public:
  enum : SInt16 {
    kSamplesCutErr = 11236,    // the samples did not fit in the sample buffer: its first part is loaded
    kSamplesLoadErr = 11241    // the read of the samples failed or came short
  };

  // Not editable.
  CAudioFileRAM();
  ~CAudioFileRAM() override;

  // The base's Initialize and nothing more.
  SInt16 Initialize(CPhysicalFile* inFile, UInt16 inProperties) override;
  // The base's cycle change, then its end published to the reads.
  SInt16 SetCycle(UInt32 inStart, UInt32 inEnd) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;
  // Reads the header again, then the file's sample data into the physical file's sample buffer with one
  // synchronous read. -10245 without physical file or sample buffer; the header's error; 0 for a file
  // without samples; 11236 when they are more than the buffer holds (its length is loaded); 11241 when the
  // read fails or comes short.
  virtual SInt16 LoadAudioSamplesIntoBuffer();

  // Decodes from memory frames from position (1 or 2 channels; add: mix into the buffers), forward or,
  // for a negative direction, the frames before position, last first. One channel of a two-channel file
  // is its first. The end is the file's frame count, or the cycle's end. 2397 channels other than 1 or 2,
  // -10245 missing caller buffers or samples, 11245 for a position beyond the end; forward 11246 at the end
  // itself and 11245 when the read stopped there; -39 when fewer frames could be decoded than asked (the
  // part of the samples that was not loaded, two channels of a one-channel file).
  SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                  UInt8 inAdd, SInt16 inDirection) override;
  // The same as ReadSync: memory never waits.
  SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                   UInt8 inAdd, SInt16 inDirection) override;

  // Nothing to do: 0.
  SInt16 ResetAudioBuffers(UInt8 inClear) override;
  SInt16 ResetSyncAudioBuffers(UInt8 inClear) override;
  SInt16 PreLoadSync(UInt32 inPosition) override;
  SInt16 PreLoadASync(UInt32 inPosition, SInt16 inBuffer) override;

  // 2394, nothing done.
  SInt16 ReadEditSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                      UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) override;
  SInt16 GetSampleDataSync(char* outData, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition) override;
  SInt16 SaveASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt8 inEdit,
                   UInt8 inDither) override;
  SInt16 SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt32 inPosition,
                  UInt8 inEdit, UInt8 inDither) override;
  virtual SInt16 SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten,
                          UInt32 inPosition);
  SInt16 EndSaveEditASync() override;
  SInt16 EndSaveOrigASync() override;

private:
  static constexpr UInt32 kNoCycle = 0xFFFFFFFFu;
  // The cycle's end as the reads see it (kNoCycle: no cycle).
  void PublishCycle();
  std::atomic<UInt32> mCycleEnd{kNoCycle};
};
