/*
 * Stores overview values in a table of 16-bit arrays, two per channel, and copies ranges between
 * them and the caller's arrays, as floats or as raw integers. Initialize builds the table; each
 * fill or read passes CheckTransfer, then tests the caller's pointers, and only then moves data. A
 * failed allocation empties the whole buffer through DisposeBufferArray. Nothing here takes the
 * lock, so that is the caller's job, and array pointers fetched earlier go stale on a resize.
 */
#include "Core/Buffers/COverviewBuffer.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "System/MacErrors.h"

namespace {

SInt16 FloatToOverview(float inValue) {
  if (std::isnan(inValue)) return 0;
  // Clamping comes before the cast, since converting an out-of-range float to SInt16 is undefined:
  // 1.5 becomes 32767, and 0.5 scales to 16383.5 and is stored as 16383.
  const float scaled = std::clamp(inValue * 32767.0f, -32767.0f, 32767.0f);
  return static_cast<SInt16>(scaled);  // truncated toward zero
}

}  // namespace

COverviewBuffer::~COverviewBuffer() { DisposeBufferArray(); }

void COverviewBuffer::DisposeBufferArray() {
  if (mArrays) {
    for (UInt32 i = 0; i < mNumOfArrays; ++i) delete[] mArrays[i];
    delete[] mArrays;
  }
  mArrays = nullptr;
  mNumOfArrays = 0;
  mLength = 0;
  mFrom = 0;
  mFramesPerPixel = 0;
}

SInt16 COverviewBuffer::Initialize(UInt32 inChannels, UInt32 inLength, UInt32 inFrom, SInt32 inFramesPerPixel) {
  DisposeBufferArray();
  if (inChannels == 0 || inLength == 0) return noErr;
  // Keeps the doubling below from wrapping 32 bits.
  if (inChannels > 0x7FFFFFFFu) return memFullErr;
  const UInt32 arrays = 2 * inChannels;
  // The table starts zeroed and its count is set before the loop, so that DisposeBufferArray can
  // clean up a half-built table: deleting a null entry does nothing.
  mArrays = new (std::nothrow) SInt16*[arrays]();
  if (!mArrays) return memFullErr;
  mNumOfArrays = arrays;
  for (UInt32 i = 0; i < arrays; ++i) {
    mArrays[i] = new (std::nothrow) SInt16[inLength]();
    if (!mArrays[i]) {
      DisposeBufferArray();
      return memFullErr;
    }
  }
  mLength = inLength;
  mFrom = inFrom;
  mFramesPerPixel = inFramesPerPixel;
  return noErr;
}

SInt16 COverviewBuffer::ResizeBuffer(UInt32 inLength) {
  if (inLength == 0 || !mArrays) return noErr;
  const UInt32 kept = std::min(inLength, mLength);
  for (UInt32 i = 0; i < mNumOfArrays; ++i) {
    SInt16* resized = new (std::nothrow) SInt16[inLength]();
    if (!resized) {
      // Arrays already replaced have the new length and the others the old one, so none are kept.
      DisposeBufferArray();
      return memFullErr;
    }
    if (mArrays[i]) std::copy(mArrays[i], mArrays[i] + kept, resized);
    delete[] mArrays[i];
    mArrays[i] = resized;
  }
  mLength = inLength;
  return noErr;
}

COverviewBuffer& COverviewBuffer::SetFrom(UInt32 inFrom) {
  mFrom = inFrom;
  return *this;
}

UInt32 COverviewBuffer::GetFrom() const { return mFrom; }

COverviewBuffer& COverviewBuffer::SetFramesPerPixel(SInt32 inFramesPerPixel) {
  mFramesPerPixel = inFramesPerPixel;
  return *this;
}

SInt32 COverviewBuffer::GetFramesPerPixel() const { return mFramesPerPixel; }

SInt16** COverviewBuffer::GetBufferArray() const { return mArrays; }

UInt32 COverviewBuffer::GetNumOfChannels() const { return mNumOfArrays / 2; }

UInt32 COverviewBuffer::GetBufferLength() const { return mLength; }

SInt16 COverviewBuffer::CheckTransfer(const void* inCallerTable, UInt32 inCount, UInt32 inOffset) const {
  // The sum is made in 64 bits: offset 0xFFFFFFFF with count 2 would wrap to 1 in 32 bits and
  // pass. This test precedes the null test, so an empty buffer answers -10244 for a nonzero count.
  if (static_cast<UInt64>(inOffset) + inCount > mLength) {
    DoErrorDebug("ERROR in COverviewBuffer::Write", kOverviewOutOfRange);
    return kOverviewOutOfRange;
  }
  if (!inCallerTable || !mArrays) return kResultMissingObject;
  return noErr;
}

SInt16 COverviewBuffer::FillBuffers(float** inSource, UInt32 inCount, UInt32 inOffset) {
  const SInt16 err = CheckTransfer(inSource, inCount, inOffset);
  if (err != noErr) return err;
  // All pointers are tested before the first write, so a missing one leaves the stored values
  // untouched.
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    if (!inSource[a]) return kResultMissingObject;
  }
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    for (UInt32 i = 0; i < inCount; ++i) mArrays[a][inOffset + i] = FloatToOverview(inSource[a][i]);
  }
  return noErr;
}

SInt16 COverviewBuffer::ReadBuffers(float** outDestination, UInt32 inCount, UInt32 inOffset) {
  const SInt16 err = CheckTransfer(outDestination, inCount, inOffset);
  if (err != noErr) return err;
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    if (!outDestination[a]) return kResultMissingObject;
  }
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    // The truncation on filling is not undone: 0.5, stored as 16383, reads back as about 0.49998.
    for (UInt32 i = 0; i < inCount; ++i) outDestination[a][i] = static_cast<float>(mArrays[a][inOffset + i]) / 32767.0f;
  }
  return noErr;
}

SInt16 COverviewBuffer::FillBuffers(SInt16** inSource, UInt32 inCount, UInt32 inOffset) {
  const SInt16 err = CheckTransfer(inSource, inCount, inOffset);
  if (err != noErr) return err;
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    if (!inSource[a]) return kResultMissingObject;
  }
  // Raw values are not clamped, so a stored -32768 later reads as slightly below -1.0 in floats.
  for (UInt32 a = 0; a < mNumOfArrays; ++a) std::copy(inSource[a], inSource[a] + inCount, mArrays[a] + inOffset);
  return noErr;
}

SInt16 COverviewBuffer::ReadBuffers(SInt16** outDestination, UInt32 inCount, UInt32 inOffset) {
  const SInt16 err = CheckTransfer(outDestination, inCount, inOffset);
  if (err != noErr) return err;
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    if (!outDestination[a]) return kResultMissingObject;
  }
  for (UInt32 a = 0; a < mNumOfArrays; ++a) {
    std::copy(mArrays[a] + inOffset, mArrays[a] + inOffset + inCount, outDestination[a]);
  }
  return noErr;
}
