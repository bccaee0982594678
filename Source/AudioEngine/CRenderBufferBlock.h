// Buffers of equal length for the render thread in one zeroed block.
//
// The render thread touches only the first frames of such buffers in a cycle. Equal buffers of a
// power-of-two length, each an allocation of its own, begin at the same offset in their pages, so that
// those first frames of all of them share a few cache sets and drive each other out of the caches. In a
// block every buffer begins an odd number of cache lines after the previous one's end, and each block
// begins at another offset from its allocation, so that the first frames spread over the sets.
#pragma once

#include <memory>

#include "System/MacTypes.h"

class CRenderBufferBlock {
public:
  // inCount buffers of inFrames floats each, zeroed (the pages touched here, not on the render thread);
  // false when the memory is not there, with no buffers then. 0 buffers or frames frees the block.
  bool Allocate(UInt32 inCount, UInt32 inFrames);
  void Free();

  // Buffer inIndex (below the count), null beyond it or without a block.
  float* Buffer(UInt32 inIndex) const;
  UInt32 GetFrames() const { return mFrames; }

private:
  std::unique_ptr<float[]> mStorage;
  float* mFirst = nullptr;
  size_t mStride = 0;  // floats from one buffer's start to the next
  UInt32 mCount = 0;
  UInt32 mFrames = 0;
};
