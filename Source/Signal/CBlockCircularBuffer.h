// The input window of the polyphase converter. Every read position r needs the T frames from r on (the
// window); the frames from the start of the block up to data end + T are valid, so data end - r more
// windows can be read. The block (1024 frames, or 2 T when that is larger) is filled in runs from pushed
// input or from a sample giver; when a window would pass the block's end, the T frames still needed move to
// its start.
//
// The data is held in four copies, copy k holding frame s at index s + k, so that every window starts on a
// 16-byte boundary in one of them (the alignment shift, (4 - r) mod 4). Before the first input, and after
// ClearHistory, the frames before the input are silence. After the end of the input, the frames held are
// read out, then zeros are appended as windows need them, up to the zeros each caller requires; then a move
// answers -39.
#pragma once

#include "Signal/CSampleGiver.h"
#include "System/MacTypes.h"

class CBlockCircularBuffer {
public:
  CBlockCircularBuffer();
  virtual ~CBlockCircularBuffer();
  CBlockCircularBuffer(const CBlockCircularBuffer&) = delete;
  CBlockCircularBuffer& operator=(const CBlockCircularBuffer&) = delete;

  // Disposes, then allocates the four zeroed copies of channels buffers. 0; 2397 for no channels or a
  // window of 0; the memory error (-108) when memory is short (the buffer is then disposed).
  virtual SInt32 Initialize(UInt16 inChannels, UInt32 inWindowLength, CSampleGiver* inGiver);
  // Advances the read position by inFrames, fetching input when the window passes the data (from
  // inBuffers when they are given, else from the giver). outMoved is the frames moved, fewer when the
  // input ran out. -39 (nothing moved) when the move would pass the data held after the input has ended
  // and inRequiredZeros zeros have been appended; 0; or the fetch's error.
  virtual SInt32 Move(UInt32 inFrames, UInt32* outMoved, UInt32 inRequiredZeros, float** inBuffers, UInt32 inInputFrames,
                      UInt32* ioConsumed);
  // Fills the block from the first free frame to its end, as much as the input gives, moving the window's
  // frames to the block's start first when the window would pass its end (inFrames 0 only takes in input).
  // 2397 for no input buffers and no giver.
  virtual SInt32 Fetch(UInt32 inFrames, UInt32* outMoved, float** inBuffers, UInt32 inInputFrames, UInt32* ioConsumed);
  // The input has ended: windows past it read zeros.
  virtual void SetEOF() { mEOF = true; }
  // The current window of a channel, 16-byte aligned.
  virtual float* GetBlock(UInt16 inChannel) { return mCopies[mShift][inChannel] + mRead + mShift; }
  // data end - read position: the windows that can be read without input.
  virtual SInt32 GetDataLength() { return SInt32(SInt64(mDataEnd) - SInt64(mRead)); }
  // A new stream: positions 0, no end, and silence before the input.
  virtual void ClearHistory();
  virtual void Dispose();
  virtual void UpdatePadding() { mShift = (4 - (mRead & 3)) & 3; }

  UInt32 GetBlockSize() const { return mBlockSize; }
  bool IsEOF() const { return mEOF; }

private:
  SInt32 MoveOnce(UInt32 inFrames, UInt32* outMoved, UInt32 inRequiredZeros, float** inBuffers, UInt32 inInputFrames,
                  UInt32* ioConsumed);

  UInt16 mChannels = 0;
  UInt32 mWindow = 0;
  CSampleGiver* mGiver = nullptr;
  UInt32 mBlockSize = 0;
  float** mCopies[4] = {nullptr, nullptr, nullptr, nullptr};  // each: a buffer of block size + 7 per channel
  bool mEOF = false;
  UInt32 mZerosAdded = 0;
  UInt32 mRead = 0;
  UInt32 mDataEnd = 0;
  UInt32 mShift = 0;
};
