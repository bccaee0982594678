// The built-in "Frequency Shifter" effect ('frqS'): the pitch changes by a ratio and the length stays,
// through the grain pitch shifter CRTFreqShifter. It keeps the pitch changer's ratio message and identity
// pattern and replaces its processing. Grains are counted in blocks of the audio driver's output buffer
// size B, which its offline runs take as their block length; the shifter's latency is compensated there.
//
// Initialize (rate R) needs the driver's size (-10093 when no driver reports one): a grain of 100 ms,
// max(0.1 R, B) / B blocks, up to max(0.2 R, B) / B (at 44100 Hz with B = 512: 8 of at most 17).
//
// The ratio goes to the shifter as its next shift: within 0.5 to 2.0 (a lower ratio, 0 included, becomes
// 0.5 with 2397, so that message 142 rewrites the record to the shift in force and answers 2398); negative
// or not finite 2397, unchanged. Parameter 0 the ratio, 1 the grain in blocks (reported: 1 parameter);
// both setters answer 0 whatever the shifter says, other indexes 2407. Message 144 (double*) the grain in
// blocks, held to the maximum (0 refused inside): always 0.
//
// Processing (I frames offered, O expected): out-count 0; O = 0 answers -9380; then 3290 locked, -10245
// without the shifter or the work buffers, -9379 for more channels than they hold, -9382 off. O is held to
// I and the work buffers; bypassed, the input passes (the shifter starts afresh). The frames the shifter
// gives take the output gains and the dry/wet balance; the out-count is the frames written (0 when the
// shifter fails: its answer is the result, the output untouched).
#pragma once

#include <memory>

#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CRTFreqShifter.h"
#include "System/MacTypes.h"

enum : SInt32 { kFreqShifterCmd_SetGrainSize = 144 };

class CEfxRTFreqShifter : public CEfxPitchChanger {
public:
  static constexpr double kMaxRatio = 2.0;

  CEfxRTFreqShifter();
  ~CEfxRTFreqShifter() override;

  using CEfxPitchChanger::Initialize;
  using CEfxPitchChanger::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix,
                             float inSampleRate, UInt8 inAsync) override;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 DoClearProcessorHistorySelf() override;
  double GetIORatio() override { return 1.0; }
  UInt32 GetIOLatency() override;
  UInt32 GetNumOfFramesOnBufferOut() override;
  SInt16 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                           UInt32* outFrames) override;
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  double GetPitchChangeRatio() override;
  SInt16 DoSetPitchChangeRatio(double inRatio) override;

  // The pitch changer's set-up, then the shifter for the rate and the driver's block size. 0, -10093
  // without a driver's size, 2397 for a rate that is not finite or is negative, or the first failure's code.
  virtual SInt16 Initialize(float inSampleRate);
  virtual double GetGrainSize();     // in blocks; 1.0 without a shifter
  virtual double GetMaxGrainSize();  // in blocks; 1.0 without a shifter
  virtual double GetMinGrainSize() { return 1.0; }
  // 2397 for 0 blocks or without a shifter; else held to the maximum and set, 0.
  virtual SInt16 DoSetGrainSize(UInt32 inBlocks);

  CRTFreqShifter* GetShifter() const { return mShifter.get(); }

private:
  std::unique_ptr<CRTFreqShifter> mShifter;
};
