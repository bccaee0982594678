// The built-in dual delay: the delay with feedback with its own delay time, feedback depth and cut-off
// for the left and for the right line. Unique ID 'eDFx', the same as the delay with feedback's.
//
// Parameters: 0 delay time of both lines, 4 feedback depth of both, 5 cut-off of both (each read back
// as 0.0; a write sets both channels' values), 1 balance, 2 and 3 output gains, 6 / 7 / 8 the left
// feedback depth, cut-off and delay time, 9 / 10 / 11 the right ones. A bank holds the 12 values: on
// loading, 0, 4 and 5 (stored as 0.0) set both channels first and 6 to 11 then give each its own.
// Commands: 142, 146 and 147 act on both lines; 149 / 150 / 151 the left delay time, feedback depth and
// cut-off, 152 / 153 / 154 the right ones (float* each; a null parameter 0). A delay time beyond the
// lines' length is refused with 2397 and recorded nowhere.
#pragma once

#include "Effects/DSP/CEfxDelayWFbk.h"

enum : SInt32 {
  kEfxDualDelayCmd_SetLeftDelayTime = 149,
  kEfxDualDelayCmd_SetLeftFeedbackDepth = 150,
  kEfxDualDelayCmd_SetLeftFeedbackCutoff = 151,
  kEfxDualDelayCmd_SetRightDelayTime = 152,
  kEfxDualDelayCmd_SetRightFeedbackDepth = 153,
  kEfxDualDelayCmd_SetRightFeedbackCutoff = 154
};

class CEfxDualDelayWFbk : public CEfxDelayWFbk {
public:
  // The channels of the setters: 0 left, 1 right, any other both.
  enum : UInt32 { kLeftLine = 0, kRightLine = 1, kBothLines = 2 };

  CEfxDualDelayWFbk();
  ~CEfxDualDelayWFbk() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // The one-value forms act on both lines.
  SInt16 DoSetDelayTime(float inMilliseconds) override;
  SInt16 DoSetFeedbackDepth(float inDepth) override;
  SInt16 DoSetFeedbackCutoffFreq(float inFrequency) override;
  virtual SInt16 DoSetDelayTime(float inMilliseconds, UInt32 inChannel);
  virtual SInt16 DoSetFeedbackDepth(float inDepth, UInt32 inChannel);
  virtual SInt16 DoSetFeedbackCutoffFreq(float inFrequency, UInt32 inChannel);

protected:
  void ReplayProgram() override;
};
