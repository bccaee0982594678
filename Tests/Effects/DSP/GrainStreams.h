// Streams for the grain algorithms' tests: a stereo signal in per-channel buffers, blocks of it handed
// out by frame, and the frequency of a periodic signal measured from its rising zero crossings.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>
#include <numbers>
#include <vector>

#include "System/MacTypes.h"

namespace tph::test {

struct StereoSignal {
  std::vector<float> channel[2];

  StereoSignal() = default;
  explicit StereoSignal(std::size_t inFrames) {
    channel[0].assign(inFrames, 0.0f);
    channel[1].assign(inFrames, 0.0f);
  }
  // Frame n holds left(n) and right(n).
  StereoSignal(std::size_t inFrames, const std::function<float(std::size_t)>& inLeft,
               const std::function<float(std::size_t)>& inRight)
      : StereoSignal(inFrames) {
    for (std::size_t n = 0; n < inFrames; ++n) {
      channel[0][n] = inLeft(n);
      channel[1][n] = inRight(n);
    }
  }
  std::size_t Frames() const { return channel[0].size(); }
  // Pointers to the frames from inFrame on.
  struct Pointers {
    float* p[2];
    operator float**() { return p; }
  };
  Pointers At(std::size_t inFrame) { return {{channel[0].data() + inFrame, channel[1].data() + inFrame}}; }
  void Append(float* const* inBuffers, UInt32 inFrames) {
    for (int c = 0; c < 2; ++c) channel[c].insert(channel[c].end(), inBuffers[c], inBuffers[c] + inFrames);
  }
};

inline std::function<float(std::size_t)> Sine(double inHz, double inRate, float inAmplitude = 0.5f) {
  return [=](std::size_t n) { return inAmplitude * float(std::sin(2.0 * std::numbers::pi * inHz * double(n) / inRate)); };
}

// Rising zero crossings of y[first, last), each placed between its two frames: the mean frequency
// between the first and the last in Hz (0 with fewer than two).
inline double ZeroCrossingFrequency(const std::vector<float>& inY, std::size_t inFirst, std::size_t inLast,
                                    double inRate) {
  double firstTime = -1.0, lastTime = -1.0;
  std::size_t count = 0;
  for (std::size_t n = inFirst + 1; n < inLast; ++n) {
    if (inY[n - 1] < 0.0f && inY[n] >= 0.0f) {
      const double t = double(n - 1) + double(-inY[n - 1]) / double(inY[n] - inY[n - 1]);
      if (count == 0) firstTime = t;
      lastTime = t;
      ++count;
    }
  }
  if (count < 2) return 0.0;
  return double(count - 1) * inRate / (lastTime - firstTime);
}

}  // namespace tph::test
