/*
 * Renders one mono piece of the three-line network. The line outputs of the previous frame are
 * mixed through the decay-scaled matrix, added to the input and sent through the lines, whose new
 * outputs are both heard and fed back. The outputs live in locals during the loop and return to
 * mStates, so the next piece continues the feedback without a seam.
 */
#include "Effects/DSP/CFDNReverb.h"


namespace {

constexpr double kTwoThirds = 0.6666666666666666;
constexpr double kMinusOneThird = -0.3333333333333333;
constexpr double kOrthogonal[9] = {kTwoThirds,     kTwoThirds, kMinusOneThird, kMinusOneThird, kTwoThirds,
                                   kTwoThirds,     kTwoThirds, kMinusOneThird, kTwoThirds};
constexpr float kInputGains[3] = {1.0f, 1.0f, 1.0f};
constexpr float kOutputGains[3] = {0.25f, -0.5f, 0.25f};

}  // namespace

CFDNReverb::~CFDNReverb() { Lock(); }

std::array<float, 9> CFDNReverb::GetFeedbackMatrix() const {
  const double decay = Decay();
  std::array<float, 9> matrix{};
  for (size_t i = 0; i < matrix.size(); ++i) matrix[i] = float(decay * kOrthogonal[i]);
  return matrix;
}

void CFDNReverb::ProcessPiece(const float* inX, float* ioY, UInt32 inFrames, Boolean inAdd) {
  const std::array<float, 9> m = GetFeedbackMatrix();
  LineRun l0(mLines[0]), l1(mLines[1]), l2(mLines[2]);
  float s0 = mStates[0], s1 = mStates[1], s2 = mStates[2];
  for (UInt32 i = 0; i < inFrames; ++i) {
    const float x = inX[i];
    const float v[3] = {kInputGains[0] * x + (m[0] * s0 + m[1] * s1 + m[2] * s2),
                        kInputGains[1] * x + (m[3] * s0 + m[4] * s1 + m[5] * s2),
                        kInputGains[2] * x + (m[6] * s0 + m[7] * s1 + m[8] * s2)};
    // The sums in v are complete before a line steps, so the three lines see the same previous
    // frame.
    const float s[3] = {l0.Step(v[0]), l1.Step(v[1]), l2.Step(v[2])};
    float y = inAdd ? ioY[i] : 0.0f;
    y += kOutputGains[0] * s[0];
    y += kOutputGains[1] * s[1];
    y += kOutputGains[2] * s[2];
    ioY[i] = y;
    s0 = s[0];
    s1 = s[1];
    s2 = s[2];
  }
  mStates = {s0, s1, s2};
}
