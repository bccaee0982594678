// The audio-file handle whose samples stay on disk and move through a small set of file buffers: the
// handle the factory gives out for every file the user opens, records, edits or plays, and the inner
// handle through which a physical file and its overview read the samples.
//
// Buffers, by number, made by the properties (bits of CAudioFile):
//   0, 1  49152 bytes  bit 2  the read-ahead pair of the streamed read
//   2     49152 bytes  bit 1  the block cache of the synchronous reads (ReadSync2, GetSampleDataSync)
//   3     49152 bytes  bit 4  the block buffer of the synchronous write
//   4, 5  196608 bytes bit 8  the write pair of the streamed write
//   6     49152 bytes  bit 2  the loop buffer: the data from the start of the cycle
// Both sizes hold a whole number of frames for every sample size of 1 to 4 bytes in one or two channels.
//
// Built here: the synchronous reads, the buffers, resetting and waiting. The streamed read (ReadASync,
// the read-ahead, the preloads and the loop buffer) and the writing answer 2394 until the streaming
// exists.
//
// Threads: the synchronous reads, the resets and the waits run on the main thread (they wait for the
// disk). A locked handle refuses every transfer with 3290.
#pragma once

#include "AudioFiles/CAudioFile.h"

class CFileBuffer;

class CAudioFileHD : public CAudioFile {
public:
  static constexpr SInt16 kNumOfBuffers = 7;
  static constexpr UInt32 kReadBufferBytes = 49152;
  static constexpr UInt32 kWriteBufferBytes = 196608;

  enum : SInt16 {
    kBufferMissingErr = 11233,     // a buffer the operation needs does not exist
    kPropertyMissingErr = 11243,   // the handle's properties lack the bit the operation needs
    kEndOfReadingErr = 11245,      // the end of reading (file end or cycle end) was reached
    kEmptyRangeErr = 11246,        // reading forward at the end of an empty range
    kASyncIOPendingErr = 11247,    // asynchronous transfers were still in flight when the wait ran out
    kNoEditFileErr = 11249,        // an edit-file transfer while the physical file cannot use its edit file
    kBufferNotLoadedErr = 11253    // the current read-ahead buffer held nothing for the position
  };

  // Editable; no buffers until Initialize.
  CAudioFileHD();
  // Waits up to 300 ticks for asynchronous transfers (an alert when they do not end), then frees the
  // buffers once none is in flight.
  ~CAudioFileHD() override;

  // The base's Initialize, the buffers the properties ask for, then ResetAudioBuffers(1).
  SInt16 Initialize(CPhysicalFile* inFile, UInt16 inProperties) override;
  // The base's cycle, then the loop buffer reloaded from its start (its result is not passed on).
  SInt16 SetCycle(UInt32 inStart, UInt32 inEnd) override;

  // Locks the handle, waits up to 300 ticks for asynchronous transfers (an alert when they do not end;
  // the reset goes on), resets every buffer (the first failure ends it: 1 for a buffer still in flight)
  // and the reading and writing positions; the wait's result or the failure.
  SInt16 ResetAudioBuffers(UInt8 inClear) override;
  // Buffers 2 and 3.
  SInt16 ResetSyncAudioBuffers(UInt8 inClear) override;

  // ReadSync2 without and with the edit file.
  SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                  UInt8 inAdd, SInt16 inDirection) override;
  SInt16 ReadEditSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                      UInt32 inPosition, UInt8 inAdd, SInt16 inDirection) override;
  // The coded bytes of frames from position through buffer 2: 3290 locked, 11243 without bit 1, -39 for a
  // position beyond the frame count, "nilP" for null data; -39 with the frames up to the end of a file
  // that ends early.
  SInt16 GetSampleDataSync(char* outData, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition) override;
  // The synchronous read through buffer 2, a one-block cache: a read inside the block last read is served
  // from memory. 3290 locked, 2397 for channels other than 1 or 2, 11243 without bit 1; without edit -39
  // for a position beyond the frame count, with edit 11249 when the physical file cannot use its edit
  // file; -10245 for missing caller buffers. Backward (a negative direction) it delivers the frames
  // before position, last first. One channel asked of a two-channel file gives its first channel; two
  // asked of a one-channel file give the same samples in both; a file of more channels gives 11561. A file
  // that ends before its frame count gives the frames it holds and -39.
  virtual SInt16 ReadSync2(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                           UInt32 inPosition, UInt8 inAdd, SInt16 inDirection, UInt8 inEdit);

  // The streamed read and the preloads: 2394 until the streaming exists.
  SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                   UInt8 inAdd, SInt16 inDirection) override;
  SInt16 PreLoadSync(UInt32 inPosition) override;
  SInt16 PreLoadASync(UInt32 inPosition, SInt16 inBuffer) override;
  virtual SInt16 LoadLoopBufferSync();
  virtual SInt16 LoadLoopBufferASync();

  // The writing: 2394 until the streaming exists.
  SInt16 SaveASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt8 inEdit,
                   UInt8 inDither) override;
  SInt16 SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt32 inPosition,
                  UInt8 inEdit, UInt8 inDither) override;
  SInt16 EndSaveEditASync() override;
  SInt16 EndSaveOrigASync() override;
  virtual SInt16 EndSaveASync(UInt8 inEdit);
  // Write position + write fill: the frames the streamed write accepted.
  UInt32 GetCurrentWritingPosition() override;
  // Write position 0, write fill 0.
  void ResetCurrentWritingPosition() override;

  // Polls every 5 ticks until no asynchronous transfer of buffers 0, 1, 4 and 5 is in flight: 0, or
  // 11247 once a pause ended after the deadline.
  SInt16 WaitForIOASyncCompletition(UInt32 inTicks) override;
  // Property bit 2 and buffer 0 or 1 in flight, or bit 8 and buffer 4 or 5 in flight.
  virtual Boolean IsASyncInProgress();

  // Deletes the buffers, then makes those the properties ask for ("nilP" when one cannot be made).
  virtual SInt16 InstallFileAudioBuffers();
  // Deletes every buffer, each once no transfer of it is in flight.
  virtual void DisposeFileAudioBuffers();
  // The buffer of a number 0 to 6, else null.
  virtual CFileBuffer* GetBufferByID(SInt16 inNumber);
  // The number of a buffer the handle holds, else -1.
  virtual SInt32 GetIDByBuffer(CFileBuffer* inBuffer);
  // The buffer's Reset.
  virtual SInt16 InitBuffer(SInt16 inNumber, UInt8 inClear);
  // The buffer's next load: frames from frame (below 1: its capacity), cut at the file's frame count.
  // 11233 without such a buffer.
  virtual SInt16 PrepareDataBufferToLoad(SInt16 inNumber, UInt32 inFrame, SInt32 inFrames);
  // Where reading continues after a frame: at or past the end of reading, the cycle's start (frame 0
  // without a cycle).
  virtual UInt32 AdjustNextBufferFramePosition(UInt32 inFrame);
  // The buffer's start frame.
  virtual UInt32 AudioBufferMarker2Frames(CFileBuffer* inBuffer);

protected:
  // Decodes frames of a buffer's data, from a frame of it, into the caller's buffers at an index.
  SInt16 DecodeFrom(CFileBuffer* inBuffer, UInt32 inFirstFrame, UInt32 inFrames, float** ioBuffers, UInt16 inChannels,
                    UInt32 inBufferOffset, UInt8 inAdd);
  // The loop of the synchronous reads over buffer 2: the part the block read last holds, then block after
  // block from the disk, each handed to deliver(buffer, first frame in it, frames, frames done before).
  template <class Deliver>
  SInt16 ReadThroughBlockCache(UInt32 inPosition, UInt32 inFrames, UInt8 inEdit, UInt32* outDone, Deliver&& inDeliver);

  CFileBuffer* mBuffers[kNumOfBuffers] = {};
  SInt32 mNextLoad = 0;
  SInt32 mCurrentRead = 0;
  SInt32 mCurrentWrite = 4;
  UInt32 mWriteFill = 0;
  UInt32 mWritePosition = 0;
  UInt8 mLoopLoading = 0;
};
