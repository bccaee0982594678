// The built-in reverbs' shared effect: the stereo input mixed to mono, delayed (the pre-delay, up to
// 100 ms), fed to one reverb network per output channel (network A for the left, B for the right; a mono
// call runs A alone), blended with the dry input by the internal balance, then the base's dry/wet and gain
// stage. The members choose the network: CEfxReverbFDN ("Reverb 1", feedback delay networks) and
// CEfxReverbPAllPass ("Reverb 2", parallel combs). A third, main network follows every setting the two do;
// it does not process.
//
// Program record (the parameter index is the position): 0 pre-delay in ms, 1 decay 0 to 1, 2 damping of
// the high frequencies 0 to 1, 3 internal balance (the share of reverb against the input) 0 to 1, 4 and 5
// the left and right output gains. Defaults 0, 0.5, 0.3, 0.2, 1, 1. A value that is not finite or out of
// its range (a negative pre-delay) is refused with 2397 and nothing changes; a pre-delay longer than the
// lines (100 ms at the rate) is recorded but refused with 2397, and the delay stays. The networks get a
// decay of 1 - e^(-3 d) and a damping cut-off of 0.1 + 0.3 h^2.
//
// The networks' delay-line and all-pass ranges (ms) live in the effect only, not in programs: commands
// 146 to 149 set the minimum or maximum and the networks follow, each with its offsets (see the members).
//
// Commands (float*; a null parameter does nothing and answers 0): 104 / 105 SetGainMsg* output gains;
// 142 pre-delay, 143 decay, 144 damping, 145 internal balance, 146 / 147 minimum / maximum delay-line
// length, 148 / 149 minimum / maximum all-pass length (2394 where the member has none). A program is
// applied by sending 142 to 145, 104 and 105 with the write-through flag clear.
//
// Processing: the networks run while the effect is bypassed, so their tails go on. Threads: commands on
// the main thread set atomics of the lines and networks and the record; Initialize replaces them under
// the lock.
#pragma once

#include <array>
#include <memory>

#include "Effects/DSP/CReverb.h"
#include "Effects/DSP/CTphEffect.h"
#include "Signal/CDigitalDelay.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kEfxReverbCmd_SetPreDelay = 142,
  kEfxReverbCmd_SetDecay = 143,
  kEfxReverbCmd_SetHFDump = 144,
  kEfxReverbCmd_SetBalance = 145,
  kEfxReverbCmd_SetMinDelayLine = 146,
  kEfxReverbCmd_SetMaxDelayLine = 147,
  kEfxReverbCmd_SetMinAllPass = 148,
  kEfxReverbCmd_SetMaxAllPass = 149
};

class CEfxReverb : public CTphEffect {
public:
  static constexpr UInt32 kNumOfPrograms = 16;
  static constexpr UInt32 kRecordValues = 6;
  static constexpr UInt32 kMaxPreDelayMSec = 100;

  ~CEfxReverb() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  Boolean HasCustomEditor() override { return true; }
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  SInt16 DoClearProcessorHistorySelf() override;

  // New pre-delay lines and networks at the rate ("nilP" for 0), 16 programs of the defaults with
  // program 0 applied, work buffers, the meters on the time poll. 0 or the failure's code.
  virtual SInt16 Initialize(UInt32 inSampleRate);
  SInt16 InitializePrgBank() override;

  float GetMinDelayLineValue() const { return mRanges.lines[0]; }
  float GetMaxDelayLineValue() const { return mRanges.lines[1]; }
  float GetMinAllPassDelayValue() const { return mRanges.allPasses[0]; }
  float GetMaxAllPassDelayValue() const { return mRanges.allPasses[1]; }
  UInt32 GetMaxPreDelayTime() const { return kMaxPreDelayMSec; }

  // Without the lines 0 and nothing recorded; see above.
  SInt16 DoSetPreDelayTime(float inMilliseconds);
  // 2397 outside 0 to 1 (NaN included), -10245 without the networks; else the networks set and the value
  // recorded.
  SInt16 DoSetDecayTime(float inDecay);
  SInt16 DoSetHFDump(float inDamping);
  // 2397 outside 0 to 1 (NaN included); else recorded: the processing reads it from the current program.
  SInt16 DoSetIntEfxBalance(float inBalance);
  // The ranges: the stored minimum or maximum replaced, then the networks' lines. 2394 here; 2397 for a
  // value that is not finite; -10245 without the networks; a network's refusal.
  virtual SInt16 DoSetMinDelayLineValue(float inMilliseconds);
  virtual SInt16 DoSetMaxDelayLineValue(float inMilliseconds);
  virtual SInt16 DoSetMinAllPassDelayValue(float inMilliseconds);
  virtual SInt16 DoSetMaxAllPassDelayValue(float inMilliseconds);

  // Channel 0's or 1's pre-delay line; null before Initialize.
  CDigitalDelay* GetPreDelayLine(UInt32 inChannel) const {
    return inChannel < 2 ? mPreDelays[inChannel].get() : nullptr;
  }
  CReverb* GetMainNetwork() const { return mMain.get(); }
  CReverb* GetNetworkA() const { return mA.get(); }
  CReverb* GetNetworkB() const { return mB.get(); }

protected:
  // In ms: the offsets of the side networks from the delay-line and all-pass ranges (lower, upper), and
  // the ranges (minimum, maximum).
  struct Ranges {
    float lineOffsets[2];
    float allPassOffsets[2];
    float lines[2];
    float allPasses[2];
  };

  CEfxReverb(ETphEffect inKind, const Ranges& inRanges);

  // The member's three networks made and initialised at the rate (a failure thrown).
  virtual void MakeNetworks(float inSampleRate) = 0;
  // The stored minimum (0) or maximum (1) of a range replaced by a finite value: 2397 otherwise, -10245
  // without the side networks.
  SInt16 StoreRange(float (&ioRange)[2], UInt32 inEnd, float inMilliseconds);
  static void ThrowIfFailed(SInt16 inResult);

  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  SInt16 ProcessingObjectsResult() const override;
  Boolean RunsWhileBypassed() const override { return true; }

  Ranges mRanges;
  std::unique_ptr<CReverb> mMain, mA, mB;

private:
  std::array<std::unique_ptr<CDigitalDelay>, 2> mPreDelays;
  std::unique_ptr<float[]> mMono;  // the pre-delayed mono signal of a piece, kProcessFrames
  Boolean mWriteThrough = true;
};
