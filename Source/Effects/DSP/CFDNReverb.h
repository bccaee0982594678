// "Reverb 1"'s network: a feedback delay network of three lines (CReverb) mixed through an orthogonal 3 x 3
// matrix scaled by the decay d. Each frame, with the line states s of the previous frame and x the input:
//   line k:  v = x + (d Q s)_k,  s'_k = diffuser_k(damping_k(delay_k(v))),  y = 0.25 s'_0 - 0.5 s'_1 + 0.25 s'_2
// with Q = [[2/3, 2/3, -1/3], [-1/3, 2/3, 2/3], [2/3, -1/3, 2/3]]. Decay 1.0 leaves the matrix orthogonal
// (lossless before the damping and the diffusion), 0.0 removes all feedback.
#pragma once

#include <array>

#include "Effects/DSP/CReverb.h"
#include "System/MacTypes.h"

class CFDNReverb final : public CReverb {
public:
  CFDNReverb() = default;
  ~CFDNReverb() override;

  // The matrix d Q and the diffusers' gain 0.55 + 0.1 d; 2397 outside 0 to 1 (NaN included).
  SInt16 SetReverbDecayTime(float inDecay) override { return StoreDecay(inDecay, 0.55); }
  // The feedback matrix row by row, as the processing applies it.
  std::array<float, 9> GetFeedbackMatrix() const;

protected:
  void ProcessPiece(const float* inX, float* ioY, UInt32 inFrames, Boolean inAdd) override;
};
