// Two channels of frames for the render calls of the engine's suites.
#pragma once

#include <cstddef>
#include <vector>

#include "System/MacTypes.h"

namespace tph::test {

// Two channels of frames and the pointer pair a render call takes.
struct StereoBlock {
  std::vector<float> left, right;
  float* pair[2];
  explicit StereoBlock(UInt32 inFrames, float inLeft = 0.0f, float inRight = 0.0f)
      : left(inFrames, inLeft), right(inFrames, inRight), pair{left.data(), right.data()} {}
  StereoBlock(const StereoBlock&) = delete;
  StereoBlock& operator=(const StereoBlock&) = delete;
  // Left (k + 1) x step, right -(k + 1) x step / 2: every sample its own.
  static void Ramp(StereoBlock& ioBlock, float inStep) {
    for (size_t k = 0; k < ioBlock.left.size(); ++k) {
      ioBlock.left[k] = float(k + 1) * inStep;
      ioBlock.right[k] = -float(k + 1) * inStep * 0.5f;
    }
  }
  float** Pair() { return pair; }
};

}  // namespace tph::test
