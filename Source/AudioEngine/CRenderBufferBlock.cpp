#include "AudioEngine/CRenderBufferBlock.h"

#include <atomic>
#include <cstdint>
#include <new>

namespace {

constexpr size_t kLineFloats = 64 / sizeof(float);
// The gap after each buffer: an odd number of lines, so that buffers one after another begin on other sets.
constexpr size_t kGapLines = 9;
// The blocks' first buffers begin at offsets of kBlockStepLines lines, kBlockOffsets of them in turn.
constexpr size_t kBlockStepLines = 5;
constexpr size_t kBlockOffsets = 16;

std::atomic<UInt32> sBlocksMade{0};

}  // namespace

bool CRenderBufferBlock::Allocate(UInt32 inCount, UInt32 inFrames) {
  Free();
  if (inCount == 0 || inFrames == 0) return true;
  const size_t lines = (size_t(inFrames) + kLineFloats - 1) / kLineFloats;
  const size_t stride = (lines + kGapLines) * kLineFloats;
  const size_t offset = (sBlocksMade.fetch_add(1, std::memory_order_relaxed) % kBlockOffsets) * kBlockStepLines;
  // One line more than needed: the first buffer begins on a line boundary.
  const size_t floats = (offset + 1) * kLineFloats + stride * inCount;
  mStorage.reset(new (std::nothrow) float[floats]());
  if (mStorage == nullptr) return false;
  const auto base = reinterpret_cast<std::uintptr_t>(mStorage.get());
  const std::uintptr_t aligned = (base + 63) & ~std::uintptr_t(63);
  mFirst = reinterpret_cast<float*>(aligned) + offset * kLineFloats;
  mStride = stride;
  mCount = inCount;
  mFrames = inFrames;
  return true;
}

void CRenderBufferBlock::Free() {
  mStorage.reset();
  mFirst = nullptr;
  mStride = 0;
  mCount = 0;
  mFrames = 0;
}

float* CRenderBufferBlock::Buffer(UInt32 inIndex) const {
  return inIndex < mCount ? mFirst + size_t(inIndex) * mStride : nullptr;
}
