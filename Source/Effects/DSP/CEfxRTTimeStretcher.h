// The built-in "Time Stretcher" effect ('rtTS'): the length (the tempo) of audio changes and the pitch
// stays, through the grain time stretcher CRTTimeStretcher. The editor makes one for a run of the Time
// Stretching sheet, initialises it with the selection's length, the file's rate and tempo, and applies it
// with the time-stretching operation, whose blocks are the audio driver's output buffer size B.
//
// The stretching ratio is input frames per output frame (the speed: 2.0 gives half the length), within
// the stretcher's range (above 2.0 it is held to 2.0; 0 or less is refused and the ratio in force stays);
// GetIORatio is 1 / the ratio the stretcher runs with (1.0 without one). Parameter 0 the ratio; its setter
// answers 0 whatever the stretcher says, other indexes 2407. Messages 142 (double*: the ratio) and 143
// (double*: the grain in blocks, held to the maximum, 0 refused inside) always answer 0, so every pane
// hears them and reads the value back.
//
// Initialize (N frames, rate R, tempo): "asrt" for N or R 0; -10093 when no driver reports its size; the
// alert of list 12017 item 1 and -9370 for N below one block. Grains: at most max(min(0.2 R, N), B)
// frames, the grain max(min(0.1 R, that), B), both in whole blocks (a 10 s selection at 44100 Hz with
// B = 512: 17 and 8). A failure leaves neither the stretcher nor the work buffers.
//
// Processing (I frames offered, O expected): out-count 0; O = 0 answers 0; then 3290 locked, -10245
// without the stretcher or the work buffers, -9379 for more channels than they hold, -9382 off; O is held
// to the work buffers. The stretcher's frames take the output gains and go to the output (added with the
// accumulate flag), no dry/wet mix; bypassed, nothing is produced and the stretcher starts afresh.
#pragma once

#include <memory>

#include "Effects/DSP/CRTTimeStretcher.h"
#include "Effects/DSP/CTphEffect.h"
#include "System/MacTypes.h"

enum : SInt32 { kTimeStretcherCmd_SetRatio = 142, kTimeStretcherCmd_SetGrainSize = 143 };
enum : SInt16 { kTimeStretcherWarningList = 12017, kTimeStretcherTooShortItem = 1, kTimeStretcherTooShortErr = -9370 };

class CEfxRTTimeStretcher : public CTphEffect {
public:
  static constexpr double kMaxRatio = 2.0;

  CEfxRTTimeStretcher();
  ~CEfxRTTimeStretcher() override;

  using CTphEffect::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                             UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered, UInt8 inMix,
                             float inSampleRate, UInt8 inAsync) override;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 DoClearProcessorHistorySelf() override;
  double GetIORatio() override;
  UInt32 GetIOLatency() override;
  UInt32 GetNumOfFramesOnBufferOut() override;
  SInt16 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset,
                           UInt32* outFrames) override;
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  Boolean HasCustomEditor() override { return true; }

  virtual SInt16 Initialize(UInt32 inFrames, UInt32 inSampleRate, float inTempo);
  // The stretcher's next ratio; 1.0 without one.
  virtual double GetTimeStretchingRatio();
  // 1.0 without a stretcher.
  virtual double GetMaxTStretchingRatio();
  virtual UInt32 GetGrainSize();     // 0 without a stretcher
  virtual UInt32 GetMaxGrainSize();  // 1 without a stretcher
  virtual UInt32 GetMinGrainSize() { return 1; }
  virtual UInt32 GetNumOfFrames() { return mNumOfFrames; }
  virtual float GetBPMTempo() { return mTempo; }
  // The stretcher's answer (0, or 2397 for a ratio held or refused); 2397 without a stretcher.
  virtual SInt16 DoSetTimeStretchingRatio(double inRatio);
  // 2397 for 0 blocks or without a stretcher; else held to the maximum and set, 0.
  virtual SInt16 DoSetGrainSize(UInt32 inBlocks);

  CRTTimeStretcher* GetStretcher() const { return mStretcher.get(); }

private:
  std::unique_ptr<CRTTimeStretcher> mStretcher;
  UInt32 mNumOfFrames = 0;
  float mTempo = 0.0f;
};
