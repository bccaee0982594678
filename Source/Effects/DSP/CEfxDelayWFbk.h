// The built-in echo with feedback: both channels through their own line, each line adding its last
// output, scaled by the feedback depth and passed through its one-pole low-pass, to what it writes, and
// reading at the delay by linear interpolation; the echoes are mixed against the input by the
// program's balance. A one-channel call uses the left line alone. Unique ID 'eDFx', shared with the dual
// delay: a program or bank of either loads into the other by parameter index.
//
// Parameters (index = record position): 0 delay time in ms, 1 balance, 2 and 3 output gains, 4 feedback
// depth 0 to 1, 5 feedback cut-off in Hz. Commands besides the delay's: 146 float* feedback depth
// (outside 0 to 1 ignored, answered 0), 147 float* cut-off (held to half the rate in the lines and
// normalised by the rate; the frequency given is recorded; a negative one leaves the lines as they are);
// a value that is not finite 2397, a null parameter 0.
#pragma once

#include "Effects/DSP/CEfxDelay.h"

enum : SInt32 { kEfxDelayWFbkCmd_SetFeedbackDepth = 146, kEfxDelayWFbkCmd_SetFeedbackCutoff = 147 };

class CEfxDelayWFbk : public CEfxDelay {
public:
  CEfxDelayWFbk();
  ~CEfxDelayWFbk() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  virtual SInt16 DoSetFeedbackDepth(float inDepth);
  virtual SInt16 DoSetFeedbackCutoffFreq(float inFrequency);

protected:
  CEfxDelayWFbk(ETphEffect inKind, const ProgramLayout& inLayout);

  void ReplayProgram() override;
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;

  // The normalised cut-off of a frequency at the rate (held to 0.5); false without a rate.
  bool NormalisedCutOff(float inFrequency, float* outCutOff) const;
};
