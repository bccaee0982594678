// The grain pitch shifter: shifts every frequency of a stream by a ratio r and keeps its duration, in real
// time. Each block is resampled linearly to 1 / r of its length (which multiplies every frequency by r),
// then a CRTTimeStretcher running with the stretching ratio 1 / r brings the stream back to the length of
// its input. The shift ratio lives in the stretcher as its reciprocal: with the maximum stretching ratio 2.0
// a shift below 0.5 (0 included) becomes 0.5 with 2397. The frequency shifter effect owns one.
//
// Its processing does not work in place; the in-place interface answers the base's 2394.
//
// Threads: Process on the render thread; Initialize, allocation, release and ClearHistory take the lock on
// the main thread (the first Lock waits for the render cycle inside); a locked shifter answers 3290.
#pragma once

#include <memory>
#include <vector>

#include "Core/Objects/CLockable.h"
#include "Effects/DSP/CRTTimeStretcher.h"
#include "Signal/CAlgorithmInPlace.h"
#include "Signal/CLinearResampler.h"
#include "System/MacTypes.h"

class CRTFreqShifter : public CAlgorithmInPlace, public CLockable {
public:
  CRTFreqShifter();
  ~CRTFreqShifter() override;

  using CAlgorithmInPlace::Process;
  // inFrames of the input into the frames the stretcher gives, at most inOutFrames, copied into the output
  // (added with inAdd). 3290 locked; 2405 more frames than the buffers hold; -10245 null buffers; else the
  // stretcher's answer (2397 for a cycle it could not splice). The frames written go to outFrames.
  SInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                 UInt32* outFrames, UInt8 inAdd, void* inParameter);
  // Under the lock: the stretcher and the resampler start afresh.
  void ClearHistory() override;
  // The same without the lock, for the thread that processes through the shifter (a bypassed block).
  void RestartStream();
  // The stretcher's (0 without one).
  UInt32 GetIOLatency() override;
  UInt32 GetNumOfFramesOnBufferOut() override;
  // The stretcher's (-10245 without one).
  SInt32 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32 inOffset,
                           UInt32* outFramesGiven) override;

  // Makes the stretcher (with the same settings) and the resampler anew and the buffers for the maximum
  // ratio x maximum grain x unit frames; the first error.
  virtual SInt16 Initialize(UInt32 inMaxGrain, UInt32 inGrain, double inMaxRatio, UInt16 inChannels, UInt32 inUnit);
  // 1 / the stretcher's current ratio; 1.0 without a stretcher.
  double GetCurrentFreqShiftingRatio() const;
  // 1 / the stretcher's next ratio; 0.0 without a stretcher.
  double GetNextFreqShiftingRatio() const;
  // The stretcher's next ratio becomes 1 / r: its answer; negative or NaN 2397 unchanged; -10245 without one.
  virtual SInt16 SetNextFreqShiftingRatio(double inRatio);
  virtual SInt16 SetGrainSize(UInt32 inUnits);
  UInt32 GetGrainSize() const { return mStretcher ? mStretcher->GetGrainSize() : 0; }
  UInt32 GetMaxGrainSize() const { return mStretcher ? mStretcher->GetMaxGrainSize() : 0; }
  virtual SInt16 SetSearchMethod(SInt16 inMethod);
  SInt16 GetSearchMethod() const { return mStretcher ? mStretcher->GetSearchMethod() : 0; }
  CRTTimeStretcher* GetTimeStretcher() const { return mStretcher.get(); }

  // Under the lock: both buffers released, lengths and channels 0.
  virtual void DeallocateAudioBuffers();
  // Both buffers of the frames for the channels; 2395 for 0 frames or channels, "nilP" when memory is short
  // (the alert shown, the buffers released).
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt16 inChannels);

private:
  UInt16 mChannels = 0;
  CRTTimeStretcher::ChannelBuffers mResampled;
  CRTTimeStretcher::ChannelBuffers mStretched;
  UInt32 mLength = 0;  // of either buffer
  std::unique_ptr<CRTTimeStretcher> mStretcher;
  std::unique_ptr<CLinearResampler> mResampler;
};
