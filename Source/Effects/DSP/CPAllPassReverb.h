// "Reverb 2"'s network: three parallel feedback combs (CReverb's lines). Each frame, for each line k in
// turn, with x the input and d the decay:
//   s_k = diffuser_k(damping_k(delay_k(x + d s_k))),  y = -0.5 s_0 + 0.5 s_1 - 0.5 s_2
// Besides the lines' range its diffusers take a range of their own (SetAllPassDelayRange: the lengths
// worked out from it become the diffusers' delays, each at most its diffuser's length).
#pragma once


#include "Effects/DSP/CReverb.h"
#include "System/MacTypes.h"

class CPAllPassReverb final : public CReverb {
public:
  CPAllPassReverb() = default;
  ~CPAllPassReverb() override;

  // The combs' feedback d and the diffusers' gain 0.45 + 0.1 d; 2397 outside 0 to 1 (NaN included).
  SInt16 SetReverbDecayTime(float inDecay) override { return StoreDecay(inDecay, 0.45); }
  // "nilP" without the diffusers; 2397 for a value that is not finite.
  virtual SInt16 SetAllPassDelayRange(float inMinMSec, float inMaxMSec) { return SetDiffusersRange(inMinMSec, inMaxMSec); }

protected:
  void ProcessPiece(const float* inX, float* ioY, UInt32 inFrames, Boolean inAdd) override;
};
