// The in-memory waveform overview that views draw from: per channel two arrays of signed 16-bit values
// (the overview code stores the maximum in array 2c and the minimum in array 2c + 1), one entry per
// screen point, with the first sample frame that entry 0 describes and the frames one entry covers. Full
// scale is 32767 for 1.0. Code that changes it while a reader on another thread may use it holds its
// lock; readers test IsLocked and skip.
#pragma once

#include "Core/Objects/CLockable.h"
#include "System/MacTypes.h"

enum : SInt16 { kOverviewOutOfRange = -10244 };  // offset + count beyond the length

class COverviewBuffer : public CLockable {
public:
  COverviewBuffer() = default;
  ~COverviewBuffer() override;
  COverviewBuffer(const COverviewBuffer&) = delete;
  COverviewBuffer& operator=(const COverviewBuffer&) = delete;

  // Disposes of the old arrays; then, unless channels or length is 0, makes 2 x channels zero arrays of
  // length entries and stores the four values. -108 on an allocation failure (the buffer then empty).
  virtual SInt16 Initialize(UInt32 inChannels, UInt32 inLength, UInt32 inFrom, SInt32 inFramesPerPixel);
  // Keeps the first min(new, old) entries of each array and zeroes the rest; nothing for a length of 0 or
  // an empty buffer. -108 on an allocation failure (the buffer then empty).
  virtual SInt16 ResizeBuffer(UInt32 inLength);
  virtual COverviewBuffer& SetFrom(UInt32 inFrom);
  virtual UInt32 GetFrom() const;
  virtual COverviewBuffer& SetFramesPerPixel(SInt32 inFramesPerPixel);
  virtual SInt32 GetFramesPerPixel() const;
  virtual SInt16** GetBufferArray() const;
  virtual UInt32 GetNumOfChannels() const;
  virtual UInt32 GetBufferLength() const;

  // Entries inOffset .. inOffset + inCount - 1 of every array from / to the caller's arrays (as many as
  // this buffer has). Floats are scaled by 32767, truncated toward zero and limited to -32767 .. 32767 (a
  // NaN gives 0); reading back divides by 32767. -10244 beyond the length, -10245 without arrays.
  virtual SInt16 FillBuffers(float** inSource, UInt32 inCount, UInt32 inOffset);
  virtual SInt16 ReadBuffers(float** outDestination, UInt32 inCount, UInt32 inOffset);
  virtual SInt16 FillBuffers(SInt16** inSource, UInt32 inCount, UInt32 inOffset);
  virtual SInt16 ReadBuffers(SInt16** outDestination, UInt32 inCount, UInt32 inOffset);
  // Frees every array and zeroes the four values.
  virtual void DisposeBufferArray();

private:
  SInt16 CheckTransfer(const void* inCallerTable, UInt32 inCount, UInt32 inOffset) const;

  SInt16** mArrays = nullptr;
  UInt32 mNumOfArrays = 0;
  UInt32 mLength = 0;
  UInt32 mFrom = 0;
  SInt32 mFramesPerPixel = 0;
};
