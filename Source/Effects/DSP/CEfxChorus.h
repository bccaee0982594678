// The built-in chorus: one delay line written with the mono sum of the input and read twice per frame
// around a base delay D, swept by a sine (the LFO) in opposite directions for the left and the right
// output: the left read at (1 + m) x D, the right at (1 - m) x D, m = depth x sin(increment x frames
// processed). The frame count runs on from construction (program changes, bypass and clearing the
// history leave the LFO's phase). A one-channel call writes channel 0 and gives the left read only.
//
// Parameters (index: meaning, record position): 0 base delay in ms (0), 1 balance of the chorus against
// the input (3), 2 and 3 output gains (4, 5), 4 LFO depth 0 to 1 (1), 5 LFO rate in Hz (2). Commands
// besides the delay's: 146 float* LFO depth (outside 0 to 1 ignored, answered 0), 147 float* LFO rate
// (negative, or without a rate, 2397); a value that is not finite 2397, a null parameter 0.
#pragma once

#include <atomic>

#include "Effects/DSP/CEfxDelay.h"

enum : SInt32 { kEfxChorusCmd_SetLFODepth = 146, kEfxChorusCmd_SetLFORate = 147 };

class CEfxChorus : public CEfxDelay {
public:
  CEfxChorus();
  ~CEfxChorus() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  virtual SInt16 DoSetChorusLFODepth(float inDepth);
  virtual SInt16 DoSetChorusLFORate(float inRate);

  double GetLFODepth() const { return mDepth.load(std::memory_order_relaxed); }
  // Radians per frame.
  double GetLFOPhaseIncrement() const { return mIncrement.load(std::memory_order_relaxed); }

protected:
  void ReplayProgram() override;
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  Boolean HasProcessingLines() const override;

private:
  std::atomic<double> mDepth{0.0};
  std::atomic<double> mIncrement{0.0};
  double mFrameCounter = 0.0;  // render thread
};
