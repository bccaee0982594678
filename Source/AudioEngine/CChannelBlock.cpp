#include "AudioEngine/CChannelBlock.h"

#include <cstdint>
#include <cstring>

void CChannelBlock::Allocate(UInt32 inChannels, UInt32 inFrames) {
  Free();
  try {
    mBuffers.assign(inChannels, nullptr);
    if (inChannels == 0 || inFrames == 0) return;
    constexpr std::size_t lineFloats = kLineBytes / sizeof(float);
    std::size_t stride = (std::size_t(inFrames) + lineFloats - 1) / lineFloats * lineFloats;
    // Channels a whole page apart would meet in the same cache sets (and alias the copies that read one
    // block and write another): one line more between them.
    if ((stride * sizeof(float)) % kPageBytes == 0) stride += lineFloats;
    if (stride > SIZE_MAX / sizeof(float) / inChannels) throw std::bad_alloc();
    const std::size_t floats = stride * inChannels;
    mBlock.reset(static_cast<float*>(::operator new[](floats * sizeof(float), std::align_val_t(kLineBytes))));
    std::memset(mBlock.get(), 0, floats * sizeof(float));
    mStride = stride;
    mFrames = inFrames;
    for (UInt32 channel = 0; channel < inChannels; ++channel) mBuffers[channel] = mBlock.get() + stride * channel;
  } catch (...) {
    Free();
    throw;
  }
}

void CChannelBlock::Free() noexcept {
  mBuffers.clear();
  mBlock.reset();
  mStride = 0;
  mFrames = 0;
}

void CChannelBlock::Clear(UInt32 inFrames) noexcept {
  if (!mBlock || inFrames == 0) return;
  // Every frame held: the whole block at once, the padding between the channels included.
  if (inFrames >= mFrames) {
    std::memset(mBlock.get(), 0, mStride * mBuffers.size() * sizeof(float));
    return;
  }
  const std::size_t frames = inFrames;
  for (float* buffer : mBuffers) std::memset(buffer, 0, frames * sizeof(float));
}
