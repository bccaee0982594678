// The built-in two-channel delay and the base of the delay family (chorus, feedback delays, multi-tap
// delay, stereoizer). The slots never hold a plain delay: offline processing uses one to delay the
// channel it does not process by the processing effect's latency.
//
// What the whole family shares:
//   - The program store (the built-in base's, 16 records of floats) and a layout (per class) of where
//     each parameter lives in a record, whether it reads back, and the range a stored value must keep:
//     every value must be finite, and the values the processing reads from the record (balances, levels, positions) and the
//     depths must lie within theirs; anything else is refused with 2397 and the record keeps its value.
//   - The write-through flag: while it is set every setter records the value it was given into the
//     current program. A program is applied by replaying its values as the effect's own commands through
//     DoCommand with the flag cleared, so that every GUI hears each value and the program is never
//     rewritten by its own replay.
//   - Commands (a null parameter does nothing and answers 0):
//       104 / 105  SetGainMsg*: left / right output gain, recorded as parameter 2 / 3, then applied by the
//                  generator (2399 when unchanged); a gain that is not finite or beyond +144 dB 2397
//       142  float*: delay time in ms      143  UInt32*: delay time in frames      144  float*: balance
//     other numbers go to CAudioEffect (129 program, 130 parameter, 131 name, 132 default bank ...).
//   - The processing frame is the built-in base's (CTphEffect): 2401 without the delay lines the member
//     needs; a null output writes nothing and leaves the delayed signal in the work buffers (what offline
//     processing reads of the plain delay).
//
// Threads: setters, program changes and Initialize on the main thread, processing on the render thread.
// The delays, feedbacks and cut-offs live in the lines and the record values in the base's store
// (atomics); Initialize (and the destructor) replace the lines under the lock, whose first Lock waits for
// the render cycle.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "Effects/DSP/CTphEffect.h"
#include "System/MacTypes.h"

class CDigitalDelay;

enum : SInt32 {
  kEfxDelayCmd_SetDelayTime = 142,
  kEfxDelayCmd_SetDelayTimeInSamples = 143,
  kEfxDelayCmd_SetBalance = 144
};

class CEfxDelay : public CTphEffect {
public:
  static constexpr UInt32 kNumOfPrograms = 16;
  static constexpr UInt32 kWorkFrames = kProcessFrames;
  static constexpr UInt32 kWorkChannels = kProcessChannels;
  static constexpr double kDefaultMaxDelayMSec = 2000.0;

  // What a stored value must be.
  enum class ERange : UInt8 {
    kFinite,       // any finite value
    kUnit,         // 0.0 to 1.0
    kNotNegative,  // 0.0 and above
    kUnused        // not a parameter of this effect: reads 0.0, refused with 2407
  };
  // Where a parameter lives in the record: the position it reads back from (-1: reads 0.0) and up to
  // two positions a write goes to (-1: none).
  struct Parameter {
    SInt8 readPosition;
    SInt8 writePositions[2];
    ERange range;
  };
  struct ProgramLayout {
    const Parameter* parameters;
    UInt8 parameterCount;
    const float* defaults;  // one per record position
    UInt8 recordValues;
  };

  CEfxDelay();
  ~CEfxDelay() override;

  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  Boolean HasCustomEditor() override { return true; }
  float GetParameterValue(SInt32 inIndex) override;
  // Records into the current program (with the write-through flag clear: nothing, 0); 2407 for an index
  // that is not a parameter; 2397 for a value outside its range.
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  // 2407 for a program not below the count; else the program replayed (see above).
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  SInt16 DoClearProcessorHistorySelf() override;

  // The lines (new ones: the old are deleted under the lock), the maximum delay (inMaxDelay frames when
  // 1 or more, else 2000 ms at the rate), 16 programs of the defaults with program 0 applied, work
  // buffers of 8192 frames and 2 channels, the meters on the time poll. 0, or the failure's code
  // ("nilP" for a rate of 0).
  virtual SInt16 Initialize(UInt32 inSampleRate, SInt32 inMaxDelay);
  // Every program the defaults and the default name, the default bank's reference, program 0 applied.
  SInt16 InitializePrgBank() override;
  // The maximum delay in ms (truncated) and in frames.
  virtual UInt32 GetMaxDelayMSecTime();
  virtual UInt32 GetMaxDelaySampleTime();
  // Without the lines 0 and nothing changes. A delay beyond the lines' length (the maximum plus 2) or
  // below 0 is refused with 2397 and the delay stays; the time given is recorded as parameter 0 in both
  // cases. A time that is not finite is refused with 2397 and nothing recorded.
  virtual SInt16 DoSetDelayTime(float inMilliseconds);
  // The same in frames; the time recorded is frames x 1000 / rate.
  virtual SInt16 DoSetDelayTimeInSamples(UInt32 inFrames);
  // 2397 outside 0.0 to 1.0 (NaN included); else recorded as parameter 1. The effect's own balance of
  // the echo against the input, which the members that mix by it read from the current program.
  virtual SInt16 DoSetIntEfxBalance(float inBalance);

  // The delay in frames the last delay setter accepted.
  double GetCurrentDelay() const { return mCurrentDelay; }
  // Line 0 (left) or 1 (right); null before Initialize and in the members without them.
  CDigitalDelay* GetDelayLine(UInt32 inIndex) const { return inIndex < 2 ? mLines[inIndex].get() : nullptr; }
  Boolean IsWriteThrough() const { return mWriteThrough; }

protected:
  CEfxDelay(ETphEffect inKind, const ProgramLayout& inLayout);

  // Sends each value of the current program as the member's commands (the flag is clear meanwhile).
  virtual void ReplayProgram();
  // Render thread: one piece of at most the work buffers' frames from in into work (c channels, 1 or 2).
  void ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) override;
  // Whether the lines the processing needs are there.
  virtual Boolean HasProcessingLines() const;
  SInt16 ProcessingObjectsResult() const override;

  // The shared steps of Initialize: the rate stored and the maximum delay worked out (throws "nilP" for
  // a rate of 0), and after the lines the programs, buffers and poll.
  UInt32 BeginInitialize(UInt32 inSampleRate, SInt32 inMaxDelay);
  void FinishInitialize();
  // A line of that maximum delay, delay 0, no feedback, cut-off 0.5 (throws on failure).
  static std::unique_ptr<CDigitalDelay> MakeLine(UInt32 inMaxDelay);
  // The frames of a time at the rate (the product in float, as the panes' times are floats).
  double FramesOf(float inMilliseconds) const;
  float Rate() const { return mSampleRate.load(std::memory_order_relaxed); }

  // The value of a parameter in the current program, as the replay sends it.
  float ProgramValue(SInt32 inIndex) { return GetParameterValue(inIndex); }
  // Sends a float command through DoCommand, a gain as its message.
  void SendValue(SInt32 inCommand, float inValue);
  void SendGain(SInt32 inCommand, float inGain);
  // Render thread: with the current program's balance b below 1.0, work = b x work + (1 - b) x input on
  // the channels given.
  void MixByRecordBalance(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) const;

  CDigitalDelay* Line(UInt32 inIndex) const { return mLines[inIndex].get(); }
  void SetCurrentDelay(double inFrames) { mCurrentDelay = inFrames; }
  UInt32 MaxDelay() const { return mMaxDelay; }

private:
  const ProgramLayout& mLayout;
  std::array<std::unique_ptr<CDigitalDelay>, 2> mLines;
  double mCurrentDelay = 0.0;
  UInt32 mMaxDelay = 0;
  Boolean mWriteThrough = true;
};
