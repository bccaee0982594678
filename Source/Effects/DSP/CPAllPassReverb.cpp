/*
 * Runs three independent feedback combs per frame, sums them with alternating signs, and carries
 * their last outputs in mStates from one piece to the next.
 */
#include "Effects/DSP/CPAllPassReverb.h"

namespace {

constexpr float kOutputGains[3] = {-0.5f, 0.5f, -0.5f};

}  // namespace

CPAllPassReverb::~CPAllPassReverb() { Lock(); }

void CPAllPassReverb::ProcessPiece(const float* inX, float* ioY, UInt32 inFrames, Boolean inAdd) {
  const float d = Decay();
  float s[3] = {mStates[0], mStates[1], mStates[2]};
  LineRun lines[3] = {LineRun(mLines[0]), LineRun(mLines[1]), LineRun(mLines[2])};
  for (UInt32 i = 0; i < inFrames; ++i) {
    const float x = inX[i];
    float y = inAdd ? ioY[i] : 0.0f;
    for (int k = 0; k < 3; ++k) {
      // Here s[k] still holds the line's output of the previous frame.
      s[k] = lines[k].Step(d * s[k] + x);
      y += kOutputGains[k] * s[k];
    }
    ioY[i] = y;
  }
  mStates = {s[0], s[1], s[2]};
}
