// The per-channel float buffers of one side of the device cycle (the driver's inputs or outputs, one set
// of an input manager) in one zeroed block: every channel starts on a cache line of its own, so that
// the render thread's per-channel copies and clears run on whole, aligned lines of adjacent memory
// (channels a page apart are one line further apart: they would share cache sets).
// Allocation and freeing on the main thread only, under the owner's lock.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

#include "System/MacTypes.h"

class CChannelBlock {
public:
  // The old block goes; a zeroed one of inChannels buffers of inFrames floats each. Without frames every
  // channel's buffer is null and the channels are still counted. Throws std::bad_alloc (nothing is left
  // allocated then).
  void Allocate(UInt32 inChannels, UInt32 inFrames);
  void Free() noexcept;
  // Render side: the first inFrames (at most the frames allocated) of every channel set to 0.
  void Clear(UInt32 inFrames) noexcept;

  // The channels' buffers (null without channels) and their count.
  float* const* Buffers() const noexcept { return mBuffers.empty() ? nullptr : mBuffers.data(); }
  UInt32 CountChannels() const noexcept { return static_cast<UInt32>(mBuffers.size()); }
  float* operator[](size_t inChannel) const noexcept { return mBuffers[inChannel]; }

private:
  static constexpr std::size_t kLineBytes = 64;
  static constexpr std::size_t kPageBytes = 4096;
  struct FreeBlock {
    void operator()(float* inBlock) const noexcept { ::operator delete[](inBlock, std::align_val_t(kLineBytes)); }
  };

  std::unique_ptr<float[], FreeBlock> mBlock;
  std::size_t mStride = 0;  // floats from one channel's buffer to the next
  UInt32 mFrames = 0;       // each channel's
  std::vector<float*> mBuffers;
};
