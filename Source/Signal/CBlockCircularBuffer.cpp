#include "Signal/CBlockCircularBuffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CUtilities.h"

namespace {

constexpr UInt32 kCopies = 4;
constexpr UInt32 kPadding = 7;  // floats past the block: room for the shift of copy 3

}  // namespace

CBlockCircularBuffer::CBlockCircularBuffer() = default;

CBlockCircularBuffer::~CBlockCircularBuffer() { Dispose(); }

SInt32 CBlockCircularBuffer::Initialize(UInt16 inChannels, UInt32 inWindowLength, CSampleGiver* inGiver) {
  Dispose();
  if (inChannels == 0 || inWindowLength == 0) {
    DoErrorDebug("CBlockCircularBuffer::Initialize FAILED", kResultBadValue);
    return kResultBadValue;
  }
  const UInt64 blockSize = std::max<UInt64>(1024, 2 * UInt64(inWindowLength));
  const UInt64 bytes = (blockSize + kPadding) * sizeof(float);
  bool allocated = bytes <= 0xFFFFFFF0u;
  for (UInt32 copy = 0; allocated && copy < kCopies; ++copy) {
    mCopies[copy] = new (std::nothrow) float*[inChannels]();
    mChannels = inChannels;  // what Dispose releases
    allocated = mCopies[copy] != nullptr;
    for (UInt16 channel = 0; allocated && channel < inChannels; ++channel) {
      void* block = CUtilities::AlignedMalloc(UInt32(bytes));
      if (block != nullptr) std::memset(block, 0, size_t(bytes));
      mCopies[copy][channel] = static_cast<float*>(block);
      allocated = block != nullptr;
    }
  }
  if (!allocated) {
    Dispose();
    DoErrorDebug("CBlockCircularBuffer::Initialize FAILED", memFullErr);
    return memFullErr;
  }
  mWindow = inWindowLength;
  mGiver = inGiver;
  mBlockSize = UInt32(blockSize);
  ClearHistory();
  return 0;
}

void CBlockCircularBuffer::Dispose() {
  for (float**& copy : mCopies) {
    if (copy == nullptr) continue;
    for (UInt16 channel = 0; channel < mChannels; ++channel) CUtilities::AlignedFree(copy[channel]);
    delete[] copy;
    copy = nullptr;
  }
  mChannels = 0;
  mWindow = 0;
  mGiver = nullptr;
  mBlockSize = 0;
  mEOF = false;
  mZerosAdded = mRead = mDataEnd = mShift = 0;
}

void CBlockCircularBuffer::ClearHistory() {
  mEOF = false;
  mZerosAdded = 0;
  mRead = 0;
  mDataEnd = 0;
  mShift = 0;
  // The first window, in every copy, is the silence before the input (a stream restarted after another
  // must not hear the old one's last frames).
  if (mCopies[0] == nullptr) return;
  for (float** copy : mCopies)
    for (UInt16 channel = 0; channel < mChannels; ++channel) std::fill_n(copy[channel], mWindow + kCopies, 0.0f);
}

SInt32 CBlockCircularBuffer::Move(UInt32 inFrames, UInt32* outMoved, UInt32 inRequiredZeros, float** inBuffers,
                                  UInt32 inInputFrames, UInt32* ioConsumed) {
  // A move further than the block can take at once (a steep reduction) is made in parts, so that every
  // window still fits in the block.
  const UInt32 most = mBlockSize - mWindow;
  UInt32 moved = 0;
  SInt32 result = 0;
  for (;;) {
    const UInt32 part = std::min(inFrames - moved, most);
    UInt32 partMoved = 0;
    result = MoveOnce(part, &partMoved, inRequiredZeros, inBuffers, inInputFrames, ioConsumed);
    moved += partMoved;
    if (result != 0 || partMoved < part || moved == inFrames) break;
  }
  *outMoved = moved;
  return result;
}

SInt32 CBlockCircularBuffer::MoveOnce(UInt32 inFrames, UInt32* outMoved, UInt32 inRequiredZeros, float** inBuffers,
                                      UInt32 inInputFrames, UInt32* ioConsumed) {
  if (mRead + inFrames <= mDataEnd) {
    mRead += inFrames;
    UpdatePadding();
    *outMoved = inFrames;
    return 0;
  }
  // Past the data held: after the end of the input, only as far as the zeros required.
  if (mEOF && mZerosAdded >= inRequiredZeros) {
    *outMoved = 0;
    return eofErr;
  }
  mRead += inFrames;
  return Fetch(inFrames, outMoved, inBuffers, inInputFrames, ioConsumed);
}

SInt32 CBlockCircularBuffer::Fetch(UInt32 inFrames, UInt32* outMoved, float** inBuffers, UInt32 inInputFrames,
                                   UInt32* ioConsumed) {
  // 1. The window would pass the block's end (then it lies past data end): its frames move to the start.
  if (mRead + mWindow > mBlockSize && mRead >= mDataEnd) {
    for (UInt32 copy = 0; copy < kCopies; ++copy)
      for (UInt16 channel = 0; channel < mChannels; ++channel) {
        float* data = mCopies[copy][channel];
        std::memmove(data + copy, data + mDataEnd + copy, mWindow * sizeof(float));
      }
    mRead -= mDataEnd;
    mDataEnd = 0;
  }
  // 2. The block is full.
  const UInt32 first = mDataEnd + mWindow;
  if (first >= mBlockSize) {
    UpdatePadding();
    *outMoved = inFrames;
    return 0;
  }
  // 3. Fill from the first free frame to the block's end.
  const UInt32 space = mBlockSize - first;
  UInt32 obtained = 0;
  SInt32 result = 0;
  if (inBuffers == nullptr) {
    if (mGiver == nullptr) {
      result = kResultBadValue;
    } else {
      UInt32 given = 0;
      result = mGiver->Give(mCopies[0], mChannels, space, &given, first);
      obtained = std::min(given, space);
      if (result == eofErr) {
        mEOF = true;
        result = 0;
      }
    }
  } else {
    obtained = std::min(space, inInputFrames - *ioConsumed);
    if (obtained > 0)
      for (UInt16 channel = 0; channel < mChannels; ++channel)
        std::memcpy(mCopies[0][channel] + first, inBuffers[channel] + *ioConsumed, obtained * sizeof(float));
    *ioConsumed += obtained;
  }
  // 4. Still short of the read position: without an end, the position goes back to the data; after the
  // end, zeros make up the shortfall.
  mDataEnd += obtained;
  UInt32 moved = inFrames;
  if (mDataEnd < mRead) {
    const UInt32 shortfall = mRead - mDataEnd;
    if (!mEOF) {
      mRead = mDataEnd;
      moved = inFrames - std::min(shortfall, inFrames);
    } else {
      for (UInt16 channel = 0; channel < mChannels; ++channel)
        std::fill_n(mCopies[0][channel] + mDataEnd + mWindow, shortfall, 0.0f);
      mZerosAdded += shortfall;
      mDataEnd = mRead;
    }
  }
  // 5. The new frames into the shifted copies.
  const UInt32 end = mDataEnd + mWindow;
  if (end > first)
    for (UInt32 copy = 1; copy < kCopies; ++copy)
      for (UInt16 channel = 0; channel < mChannels; ++channel)
        std::memcpy(mCopies[copy][channel] + first + copy, mCopies[0][channel] + first, (end - first) * sizeof(float));
  UpdatePadding();
  *outMoved = moved;
  return result;
}
