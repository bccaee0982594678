// The built-in multi-tap echo: four taps, each a line of its own with its own delay time, feedback depth,
// cut-off, level and stereo position, all written with the mono sum of the input once per frame; each
// tap's echo goes to the left by level x (1 - position) and to the right by level x position, and the
// echo signal is mixed against the input by the program's balance. A one-channel call writes channel 0
// only: the taps are fed with input 0 and their echoes summed by their levels, then the balance. The
// bases' own two lines are not made: their commands 142, 143, 146 and 147 answer 0 and change nothing.
//
// Parameters: 1 balance, 2 and 3 output gains, 6-9 feedback depth of taps 1-4, 10-13 cut-off (Hz),
// 14-17 delay time (ms), 18-21 stereo position (0 left to 1 right), 22-25 level (0 to 1); 0, 4 and 5 are
// not used (read 0.0, refused with 2407). A preset or bank holds all 26 values.
// Commands (TapValueMsg*; a null parameter 0): 149 delay time, 150 feedback depth, 151 cut-off, 152
// level, 153 stereo position. A tap index above 3 is refused with 2397 by every one; a level or position
// outside 0 to 1 and a delay beyond the line's length too (recorded nowhere); depths outside 0 to 1 are
// ignored (0); a value that is not finite 2397.
#pragma once

#include <array>
#include <memory>

#include "Effects/DSP/CEfxDelayWFbk.h"

class CDigitalDelay;

enum : SInt32 {
  kEfxMultiTapCmd_SetTapDelayTime = 149,
  kEfxMultiTapCmd_SetTapFeedbackDepth = 150,
  kEfxMultiTapCmd_SetTapFeedbackCutoff = 151,
  kEfxMultiTapCmd_SetTapLevel = 152,
  kEfxMultiTapCmd_SetTapPanpot = 153
};

class CEfxMultiTapDelayWFbk : public CEfxDelayWFbk {
public:
  static constexpr UInt32 kNumOfTaps = 4;

  // The parameter of commands 149 to 153.
  struct TapValueMsg {
    float value = 0.0f;
    UInt32 tap = 0;  // 0 to 3 for taps 1 to 4
  };

  CEfxMultiTapDelayWFbk();
  ~CEfxMultiTapDelayWFbk() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 Initialize(UInt32 inSampleRate, SInt32 inMaxDelay) override;
  SInt16 DoClearProcessorHistorySelf() override;

  // The four lines deleted (under the lock).
  virtual void DisposeDelayBank();
  virtual SInt16 DoSetTapLevel(float inLevel, UInt32 inTap);
  virtual SInt16 DoSetTapPanpot(float inPosition, UInt32 inTap);
  virtual SInt16 DoSetTapDelayTime(float inMilliseconds, UInt32 inTap);
  virtual SInt16 DoSetTapFeedbackDepth(float inDepth, UInt32 inTap);
  virtual SInt16 DoSetTapFeedbackCutoffFreq(float inFrequency, UInt32 inTap);

  CDigitalDelay* GetTapLine(UInt32 inTap) const { return inTap < kNumOfTaps ? mTaps[inTap].get() : nullptr; }

protected:
  void ReplayProgram() override;
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  Boolean HasProcessingLines() const override;

private:
  // The line a tap setter changes; null when the setter ends here, with its answer: 2397 for a tap
  // beyond the fourth or (with a line) a value that is not finite, 0 without the line.
  CDigitalDelay* SetterLine(UInt32 inTap, float inValue, SInt16* outResult) const;

  std::array<std::unique_ptr<CDigitalDelay>, kNumOfTaps> mTaps;
};
