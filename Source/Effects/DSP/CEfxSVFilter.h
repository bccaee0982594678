// The built-in resonant filter: up to four state-variable stages in series per channel, with cut-off,
// resonance, slope (the number of stages, 0 to 4) and filter type (the stages' output: 0 low-pass,
// 1 high-pass, 2 band-pass, 3 band-reject, 4 damped band-pass). One class serves the five filter effects,
// which share the unique ID 'lpf1' and are named after their type; each type keeps its own default bank.
//
// Program record (the parameter index is the position): 0 cut-off in Hz (the value asked for; the stages
// run at most at 0.2 of the rate), 1 resonance 0 to 1, 2 slope, 3 type (an unsigned integer), 4 and 5 the
// left and right output gains. While the write-through flag is clear (a program being applied) setting a
// parameter stores nothing. A value that is not finite is refused with 2397 and nothing changes.
//
// The low-pass level is 2^(-2 x resonance) x the amplitude of (1 - slope) dB, set again on either change,
// so that it does not depend on the order in which they arrive.
//
// Commands (a null parameter does nothing and answers 0): 104 / 105 SetGainMsg* output gains; 142 float*
// cut-off; 143 float* resonance (2397 outside 0 to 1); 144 UInt32* slope (2397 above 4, still recorded);
// 145 UInt32* type (2397 above 4, nothing changes).
//
// Threads: commands on the main thread change the stages' settings (atomics) while the render thread may
// filter; Initialize replaces the stages under the lock.
#pragma once

#include <array>
#include <memory>

#include "Effects/DSP/CTphEffect.h"
#include "Signal/CStateVariableFilter.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kEfxSVFilterCmd_SetCutOff = 142,
  kEfxSVFilterCmd_SetResonance = 143,
  kEfxSVFilterCmd_SetSlope = 144,
  kEfxSVFilterCmd_SetType = 145
};

class CEfxSVFilter : public CTphEffect {
public:
  static constexpr UInt32 kNumOfPrograms = 16;
  static constexpr UInt32 kNumOfStages = 4;
  static constexpr UInt32 kNumOfTypes = 5;
  static constexpr double kMaxCutOffRatio = 0.2;

  CEfxSVFilter();
  ~CEfxSVFilter() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  Boolean HasCustomEditor() override { return true; }
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  SInt16 DoClearProcessorHistorySelf() override;

  // New stages of the type at the rate ("nilP" for a rate of 0), 16 programs of the defaults with
  // program 0 applied, work buffers, the meters on the time poll. 0 or the failure's code.
  virtual SInt16 Initialize(UInt32 inFilterType, UInt32 inSampleRate);
  SInt16 InitializePrgBank() override;
  SInt16 DisposeFilterStages();

  UInt32 GetFilterType() const { return mType; }
  UInt32 GetSlope() const { return mSlope; }
  double GetMaxCutOffFreqRatio() const { return kMaxCutOffRatio; }
  double GetMaxCutOffFreq() { return kMaxCutOffRatio * double(GetSampleRate()); }
  SInt16 DoSetFilterCutOff(float inHz);
  SInt16 DoSetFilterResonance(float inResonance);
  SInt16 DoSetFilterSlope(UInt32 inSlope);
  SInt16 DoSetFilterType(UInt32 inType);

  // Stage i of channel 0 (left) or 1; null before Initialize.
  CStateVariableFilter* GetStage(UInt32 inChannel, UInt32 inStage) const;

protected:
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  SInt16 ProcessingObjectsResult() const override;

private:
  void ApplyLevel();

  std::array<std::array<std::unique_ptr<CStateVariableFilter>, kNumOfStages>, 2> mStages;
  std::atomic<UInt32> mSlope{1};
  UInt32 mType = 0;
  float mResonance = 0.0f;
  Boolean mWriteThrough = true;
};
