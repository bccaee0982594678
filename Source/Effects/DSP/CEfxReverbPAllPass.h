// "Reverb 2" ('epAR'): the reverb effect (CEfxReverb) on parallel combs (CPAllPassReverb). The main
// network is set up over 50 to 100 ms and left there. Network A takes the delay-line range (51.213 to
// 88.219 ms at first) and the all-pass range (5 to 10 ms); network B takes both widened by their offsets
// (1 and 3 ms for the lines, 1 and 4 ms for the all-passes). Commands 146 to 149 set A and B again.
#pragma once

#include "Effects/DSP/CEfxReverb.h"
#include "System/MacTypes.h"

class CPAllPassReverb;

class CEfxReverbPAllPass final : public CEfxReverb {
public:
  CEfxReverbPAllPass();
  ~CEfxReverbPAllPass() override;

  SInt16 DoSetMinDelayLineValue(float inMilliseconds) override;
  SInt16 DoSetMaxDelayLineValue(float inMilliseconds) override;
  SInt16 DoSetMinAllPassDelayValue(float inMilliseconds) override;
  SInt16 DoSetMaxAllPassDelayValue(float inMilliseconds) override;

protected:
  void MakeNetworks(float inSampleRate) override;

private:
  SInt16 ApplyDelayLinesRange();
  SInt16 ApplyAllPassRange();
};
