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
// Three ways in and out: the streamed read of playback (ReadASync), which copies from the read-ahead
// pair and the loop buffer and queues the next block while the current one is read; the synchronous
// block reads and writes (ReadSync, GetSampleDataSync, SaveSync); and the streamed write of recording
// (SaveASync), which codes frames into one write buffer while the other is written. The streamed edit
// write does not exist: SaveASync and EndSaveASync into the edit file answer 2394.
//
// A failed streamed write ends the take: every later SaveASync answers its code and takes nothing, so
// that the file never holds a gap; EndSaveASync waits for every write in flight, stores as the frame
// count only the frames that reached the disk in order, and answers the failure; GetFramesDropped says
// how many frames offered to the take are not in the file.
//
// Threads: ReadASync, SaveASync, WriteAudioBufferASync and PreLoadASync run on the render thread: they
// never wait, allocate nothing and take no lock; they enter the handle as a render cycle (a locked handle
// answers 3290 at once) and only queue transfers and look at the buffers' results. Everything else runs
// on the main thread; what changes what the render thread reads (resets, preloads, the cycle and the loop
// buffer, the end of a take) first waits, through the handle's lock, for a render cycle already inside.
#pragma once

#include <algorithm>
#include <atomic>
#include <memory>

#include "AudioFiles/CAudioFile.h"

class CFileBuffer;

class CAudioFileHD : public CAudioFile {
public:
  static constexpr SInt16 kNumOfBuffers = 7;
  static constexpr UInt32 kReadBufferBytes = 49152;
  static constexpr UInt32 kWriteBufferBytes = 196608;

  enum : SInt16 {
    kChannelsMismatchErr = 11232,  // a write of another channel count than the file's
    kBufferMissingErr = 11233,     // a buffer the operation needs does not exist
    kPropertyMissingErr = 11243,   // the handle's properties lack the bit the operation needs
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
  // The base's cycle (under the handle's lock), then the loop buffer reloaded from its start (its result
  // is not passed on).
  SInt16 SetCycle(UInt32 inStart, UInt32 inEnd) override;

  // Locks the handle, waits up to 300 ticks for asynchronous transfers (an alert when they do not end;
  // the reset goes on), resets every buffer (the first failure ends it: 1 for a buffer still in flight)
  // and the reading and writing positions (the next streamed write begins a take); the wait's result or
  // the failure.
  SInt16 ResetAudioBuffers(UInt8 inClear) override;
  // Buffers 2 and 3.
  SInt16 ResetSyncAudioBuffers(UInt8 inClear) override;
  // ResetAudioBuffers(true) at once when no asynchronous transfer is in flight; otherwise a task on the
  // main event loop does it as soon as none is (every 5 ticks it looks), so that no streamed read goes
  // on reading bytes of before an edit.
  void ResetAudioBuffersWhenTransfersEnd() override;
  Boolean IsAudioBuffersResetPending() const;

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

  // The streamed read (render thread): frames from position, forward or, for a negative direction, the
  // frames before it, last first; one channel of a two-channel file is its first, two of a one-channel
  // file the same samples in both. The end of reading is the file's end, or the cycle's end when it lies
  // within the file. Refusals, in order: 3290 locked, 2397 channels other than 1 or 2, 11233 without the
  // read-ahead pair, 11243 without bit 2, -39 for a position beyond the frame count (then -10245 for
  // missing caller buffers, 11561 for a file of more channels). Then: 11246 forward at the end of an empty
  // range; 11245 when the end of reading (frame 0 backward) was reached, the frames up to it delivered;
  // 11253 when the current read-ahead buffer held nothing for the position (its load is queued); 1 or the
  // transfer's error while the buffer needed is in flight or failed (a failed load is queued again, so
  // that a later read recovers); -39 once reading has run past the
  // last frames a file cut short holds; 0 otherwise, with fewer frames than asked when a block was not
  // there yet. The loop buffer serves the positions it holds when the read-ahead cannot. Never waits.
  SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                   UInt8 inAdd, SInt16 inDirection) override;
  // The same read, each block's frames faded into the mix as they are decoded (16-bit samples of two
  // channels in one pass, others decoded then faded).
  SInt16 ReadASyncFadedInto(float** ioBuffers, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                            FadedRead& ioFade) override;
  // Fills the read-ahead pair synchronously from position (main thread, before playback or after a jump):
  // buffer 0 from position, buffer 1 after it, buffer 0 current. A handle whose own transfers are in
  // flight waits up to 60 ticks for them (11247 when they do not end). 11243 without bit 2; the read's
  // result (a first block that reaches the end of the file still counts as loaded).
  SInt16 PreLoadSync(UInt32 inPosition) override;
  // Queues the load of read-ahead buffer number from position (mapped like every next block); render
  // thread or before the handle is played. 3290 locked, 11243 without bit 2, "nilP" without that buffer.
  SInt16 PreLoadASync(UInt32 inPosition, SInt16 inBuffer) override;
  // Reloads the loop buffer synchronously from the cycle's start (main thread) when it holds another
  // start or nothing; the streamed read leaves the loop buffer alone meanwhile. -10245 without physical
  // file, 11243 without bit 1; 0 without loop buffer, when it is locked, and for a start at or past the end
  // of the file (the buffer keeps what it held); else the read's result.
  virtual SInt16 LoadLoopBufferSync();
  // The same as a queued load from the cycle's start (main thread): 11243 without bit 2, 0 without loop
  // buffer or when it is locked; else the queuing's result.
  virtual SInt16 LoadLoopBufferASync();

  // --- Read-ahead ---
  // Queues the refill of other with the block that follows current in the stored direction (before it,
  // backward), unless other is locked, unconsumed or in flight; an end-of-file result of other is
  // acknowledged first. 0 when nothing was queued, else the queuing's result.
  virtual SInt16 LoadNextBufferIf(CFileBuffer* inCurrent, CFileBuffer* inOther);
  // Queues the asynchronous load of a buffer from frame (frames below 1: its capacity, cut at the end of
  // the file); once queued the buffer is unconsumed. The preparation's failure; "nilP" without the buffer.
  virtual SInt16 LoadAudioBufferASync(SInt32 inNumber, UInt32 inFrame, SInt32 inFrames);
  // The same for *number, which then names the other buffer of the pair (0 becomes 1, anything else 0).
  virtual SInt16 LoadAudioBufferASync(SInt32* ioNumber, UInt32 inFrame, SInt32 inFrames);
  // The same for the next-load field.
  virtual SInt16 LoadAudioBufferASync(UInt32 inFrame, SInt32 inFrames);

  // --- Writing ---
  // The streamed write (render thread): codes frames into the current write buffer at the write fill; a
  // full buffer is queued for writing at the write position and the other takes the rest. 0 frames: 0.
  // Refusals, in order: 3290 locked, 11243 without bit 8, 11232 for another channel count than the
  // file's, 2394 into the edit file, -10245 for missing caller buffers, 11233 without the write pair.
  // Then the code of a write that failed in this take (nothing taken, ever again in it); 1 while the
  // buffer it would fill is still being written (nothing taken); else 0, framesWritten telling how many
  // frames were taken (fewer when the other buffer was still being written). Frames not taken count as
  // dropped. Never waits.
  SInt16 SaveASync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt8 inEdit,
                   UInt8 inDither) override;
  // One step of the streamed write on the given buffer (render thread): nothing when frames is 0 or the
  // buffer's result is not 0; else codes the frames of the caller's buffers from index inFirst, as many
  // as the room after the write fill allows, into the buffer at the write fill and reports them written;
  // a buffer then full is queued for writing at the write position (into the edit file or the file
  // itself) and the other becomes current. The preparation's or the queuing's failure.
  virtual SInt16 WriteAudioBufferASync(float** inBuffers, UInt32 inChannels, CFileBuffer* ioBuffer, UInt32 inFirst,
                                       UInt32 inFrames, UInt32* outWritten, UInt8 inEdit, UInt8 inDither);
  // The synchronous write of frames at a position, in blocks of buffer 3's capacity, then the rest (main
  // thread). 3290 locked, 11243 without bit 4, 11249 into the edit file when the physical file cannot use
  // it, -10245 for missing caller buffers, 2397 for channels other than 1 or 2, 11232 for another channel
  // count than the file's, 11233 without buffer 3 or with an empty one; a block's failure ends it, with
  // the frames written before (a short write counted) in framesWritten. The block cache is emptied.
  SInt16 SaveSync(float** inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outWritten, UInt32 inPosition,
                  UInt8 inEdit, UInt8 inDither) override;
  SInt16 EndSaveEditASync() override;
  SInt16 EndSaveOrigASync() override;
  // Ends the take (main thread): waits for every write in flight (up to 300 ticks; when they do not end the
  // alert of list 12001 item 11 is shown and the result is 11247), checks them, writes what the current
  // buffer holds when every write before it reached the disk, stores the frames that reached the disk in
  // order as the file's frame count and resets the writing position. The first failure of the take (the
  // disk full: -34), else the parameters' result; 2394 into the edit file. Under the handle's lock.
  virtual SInt16 EndSaveASync(UInt8 inEdit);
  // Waits for the writes in flight, writes what the current buffer holds synchronously and sets frames to
  // the frames on disk in order (all of them when nothing failed); the writing position is reset. The
  // first failure of the take, or 11247 (with the alert) when the writes did not end.
  virtual SInt16 FlushCurrentBuffToWriteASync(UInt8 inEdit, UInt32* outFrames);
  // The frames accepted by the streamed write since the take began (write position + write fill).
  UInt32 GetCurrentWritingPosition() override;
  // Write position 0, write fill 0, nothing accepted.
  void ResetCurrentWritingPosition() override;
  // The frames offered to the last or the current take that are not in the file: refused while a buffer
  // was being written or after a failure, and those accepted that a failed write lost.
  UInt32 GetFramesDropped() const;
  // The next write of a write buffer: frames from frame (below 1: its capacity), not cut at the end of the
  // file. 11233 without such a buffer; -40 beyond the 4 GB a marker counts.
  virtual SInt16 PrepareDataBufferToWrite(SInt16 inNumber, UInt32 inFrame, SInt32 inFrames);
  // Write fill 0; the current write buffer toggles between 4 and 5.
  virtual void SwapCurrentDataBufferToWrite();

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
  // The buffer's next load from the pending edit: as many frames from frame as it holds, the edit file's
  // end cutting the read (the edit's length is not the file's). 11233 without such a buffer.
  SInt16 PrepareEditBufferToLoad(SInt16 inNumber, UInt32 inFrame);
  // Where reading continues after a frame: at or past the end of reading, the cycle's start (frame 0
  // without a cycle).
  virtual UInt32 AdjustNextBufferFramePosition(UInt32 inFrame);
  // The end of reading: the file's frame count, or the cycle's end when it lies before it.
  UInt32 GetEndOfReading();
  // The buffer's start frame.
  virtual UInt32 AudioBufferMarker2Frames(CFileBuffer* inBuffer);

protected:
  // A read of the streamed read in progress.
  struct StreamedRead {
    float** buffers;
    UInt16 channels;
    UInt8 add;
    bool backward;
    UInt32 end;        // the end of reading
    UInt32 position;   // where the next frame comes from (backward: the frame after it)
    UInt32 remaining;  // frames still asked for
    UInt32 done;       // frames delivered, the index of the next one in the caller's buffers
    bool atEnd;        // the end of reading was reached
    FadedRead* fade;   // where the frames are faded into as they are decoded, or null
    UInt32 frameSize;  // the file's bytes a frame, taken once a read (0: no layout, no frames)
    // Bytes of the file as whole frames, as Bytes2Frames counts them, without asking the file again.
    UInt32 Frames(UInt64 inBytes) const {
      return frameSize == 0 ? 0 : UInt32(std::min<UInt64>(inBytes / frameSize, 0xFFFFFFFFu));
    }
    UInt32 DataFrames(const CFileBuffer* inBuffer) const;
  };
  SInt16 ReadASyncWith(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead, UInt32 inPosition,
                       UInt8 inAdd, SInt16 inDirection, FadedRead* ioFade);
  // The frames a buffer holds and can hold.
  UInt32 DataFrames(const CFileBuffer* inBuffer);
  UInt32 CapacityFrames(const CFileBuffer* inBuffer);
  // The buffer holds the next frame of the read (forward its position, backward the frame before it).
  bool Holds(CFileBuffer* inBuffer, const StreamedRead& inRead);
  // Delivers from a buffer that holds the next frame as many frames as it has towards the read's end,
  // reversed backward; the decoding's failure.
  SInt16 DeliverFrom(CFileBuffer* inBuffer, StreamedRead& ioRead);
  // Where a block that serves reading at position starts: the position (mapped at the end of reading)
  // forward, a buffer's capacity before it backward.
  UInt32 BlockStartFor(UInt32 inPosition, const CFileBuffer* inBuffer);
  // Decodes frames of a buffer's data, from a frame of it, into the caller's buffers at an index.
  // With a fade, the decoded frames are then faded into its mix (at the same index).
  SInt16 DecodeFrom(CFileBuffer* inBuffer, UInt32 inFirstFrame, UInt32 inFrames, float** ioBuffers, UInt16 inChannels,
                    UInt32 inBufferOffset, UInt8 inAdd, FadedRead* ioFade = nullptr);
  // The loop of the synchronous reads over buffer 2: the part the block read last holds, then block after
  // block from the disk, each handed to deliver(buffer, first frame in it, frames, frames done before).
  template <class Deliver>
  SInt16 ReadThroughBlockCache(UInt32 inPosition, UInt32 inFrames, UInt8 inEdit, UInt32* outDone, Deliver&& inDeliver);
  // The write of a full write buffer queued at the write position; the write position moves on and the
  // other buffer becomes current. A failure is noted as the take's.
  SInt16 QueueWrite(CFileBuffer* ioBuffer, UInt8 inEdit);
  // A write that ended with an error is the take's failure, at the frame where what it brought ends.
  void NoteFailedWrite(SInt16 inError, UInt32 inFrame);
  // The first failed write of a write buffer the streamed write has seen, else 0.
  SInt16 FailedWriteOf(CFileBuffer* inBuffer);

  CFileBuffer* mBuffers[kNumOfBuffers] = {};
  // Whether the block cache (buffer 2) holds frames of the pending edit rather than of the file.
  bool mCacheHoldsEdit = false;
  SInt32 mNextLoad = 0;
  SInt32 mCurrentRead = 0;
  SInt32 mCurrentWrite = 4;
  UInt32 mWriteFill = 0;
  UInt32 mWritePosition = 0;
  std::atomic<UInt8> mLoopLoading{0};
  // The take of the streamed write: what the main thread reads of it is atomic.
  std::atomic<UInt32> mFramesAccepted{0};
  std::atomic<UInt32> mFramesDropped{0};
  std::atomic<SInt16> mWriteError{0};
  std::atomic<bool> mTakeEnded{true};  // the next SaveASync begins a take
  UInt32 mWriteFailedAt = 0xFFFFFFFFu;   // the frame where the disk's data of the take ends after a failure

private:
  class DeferredReset;
  std::unique_ptr<DeferredReset> mDeferredReset;
};
