// "Reverb 1" ('eFDR'): the reverb effect (CEfxReverb) on feedback delay networks (CFDNReverb). The
// delay-line range is 54.5 to 115.6 ms at first; network A takes it widened by 1.2 and 3.7 ms, network B
// narrowed by them when the effect is set up. Commands 146 and 147 set the main network to the range, A to
// the range widened by the offsets and B to the range widened by 1.3 times them. The networks have no
// all-pass range: 148 and 149 answer 2394.
#pragma once

#include "Effects/DSP/CEfxReverb.h"
#include "System/MacTypes.h"

class CEfxReverbFDN final : public CEfxReverb {
public:
  CEfxReverbFDN();
  ~CEfxReverbFDN() override;

  SInt16 DoSetMinDelayLineValue(float inMilliseconds) override;
  SInt16 DoSetMaxDelayLineValue(float inMilliseconds) override;

protected:
  void MakeNetworks(float inSampleRate) override;

private:
  SInt16 ApplyDelayLinesRange();
};
