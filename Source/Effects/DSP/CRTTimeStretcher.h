// The grain time stretcher: changes the duration of a stream without changing its pitch, block by block in
// real time. The input of a cycle of g calls (a grain) is collected, then spliced into exactly G = g x U
// output frames (U = the frames of one call, the grain unit) by playing one segment of D = |G - w| frames a
// second time (w input frames below G) or skipping it (above), entered by a linear cross-fade at a quiet
// place found by a search. A cycle's output is read out during the next cycle: the latency is (g - 1) x U.
// One or two channels. The time stretcher effect and the frequency shifter own one.
//
// Buffers (n = U x the maximum grain): A, the input of the running cycle, and B, the history kept before
// it plus the grain, 2n frames a channel each; C, the output of the last cycle, n frames a channel. B keeps
// G x (maximum ratio) - w frames of history, so the maximum ratio lies within 1.0 to 2.0.
//
// Splice point search: 0 none (the earliest point the cut allows), 1 peak search (candidates D apart; a
// candidate's value is the smallest magnitude of every fourth frame of its segment, the earliest of the
// smallest wins), 2 average search (the smallest mean magnitude over the segment). The magnitude is |left|,
// or |left| + |right| for two channels.
//
// A cycle whose cut does not fit the material (D above half of what B holds, or a segment longer than the
// grain it is cut from) answers 2397 and its output is silence: no ratio or block size drives a read past
// what B holds.
//
// Threads: Process, GetAudioBufferOut and the two read-outs run on the render thread (or on the thread of an
// offline run); allocation, release and ClearHistory take the lock on the main thread, whose first Lock
// waits for the render cycle inside; a locked stretcher answers 3290 and skips the block. The next ratio,
// the grain size and the search method are atomics set without the lock, so a pane's control never makes a
// block skip; the running cycle keeps its grain and ratio until the next one starts.
#pragma once

#include <atomic>
#include <vector>

#include "Core/Objects/CLockable.h"
#include "Signal/CAlgorithmNotInPlace.h"
#include "System/MacTypes.h"

class CRTTimeStretcher : public CAlgorithmNotInPlace, public CLockable {
public:
  enum : SInt16 { kSearchNone = 0, kSearchPeak = 1, kSearchAverage = 2 };
  static constexpr UInt16 kMaxChannels = 2;

  // Zero-filled float buffers of one length for one or two channels, made and released together (by the
  // owner, under its lock).
  class ChannelBuffers {
  public:
    // 0, or "nilP" when memory is short (then there are none).
    SInt16 Allocate(UInt16 inChannels, UInt32 inFrames);
    void Release();
    void Zero();
    float* operator[](UInt16 inChannel) { return mChannel[inChannel].data(); }
    // The channels' pointers (null beyond the ones made), to hand on as a buffer array.
    float** Pointers() { return mPointers; }

  private:
    std::vector<float> mChannel[kMaxChannels];
    float* mPointers[kMaxChannels] = {};
  };
  // Every channel pointer of the array given, for the channels.
  static bool BuffersGiven(float* const* inBuffers, UInt16 inChannels);

  CRTTimeStretcher();
  ~CRTTimeStretcher() override;

  // Writes the input into A; at the g-th call of a cycle runs the cycle (whose answer becomes the result);
  // then reads up to inOutFrames of the last cycle's output (overwriting the output; the add flag is not
  // used). 3290 locked; 2405 more input frames than A holds; -10245 null buffers.
  SInt32 Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers, UInt32 inOutFrames,
                 UInt32* outFrames, UInt8 inAdd, void* inParameter) override;
  // Under the lock: the cycle restarts (the next ratio becomes the current one), A, B and C are zeroed.
  void ClearHistory() override;
  // The same without the lock, for the thread that processes through the stretcher (a bypassed block).
  void RestartStream();
  // (g - 1) x U of the running cycle.
  UInt32 GetIOLatency() override;
  // What remains of the last cycle's output plus the input written in this cycle.
  UInt32 GetNumOfFramesOnBufferOut() override;
  // Copies, without moving the read position, up to inFramesWanted frames from inOffset on of what
  // GetNumOfFramesOnBufferOut counts: the rest of C, then the input in A. 2397 for more channels than the
  // stretcher's.
  SInt32 GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32 inOffset,
                           UInt32* outFramesGiven) override;

  // Stores the settings and allocates for U x the maximum grain frames. 2397 for a unit or grain of 0, a
  // maximum ratio outside 1.0 to 2.0 or not finite, or more than two channels; 2395 for no frames.
  virtual SInt16 Initialize(UInt32 inMaxGrain, UInt32 inGrain, double inMaxRatio, UInt16 inChannels, UInt32 inUnit);

  double GetCurrentTStretchingRatio() const { return mCurrentRatio.load(std::memory_order_relaxed); }
  double GetNextTStretchingRatio() const { return mNextRatio.load(std::memory_order_relaxed); }
  double GetMaxTStretchingRatio() const { return mMaxRatio; }
  // Above the maximum (infinity too): the maximum, 2397; 0 or less or NaN: 2397, unchanged; else 0.
  virtual SInt16 SetNextTStretchingRatio(double inRatio);
  // Reduced while x x U exceeds C (2397); 0 or the present size changes nothing; the next cycle's grain.
  virtual SInt16 SetGrainSize(UInt32 inUnits);
  UInt32 GetGrainSize() const { return mGrainSize.load(std::memory_order_relaxed); }
  UInt32 GetMaxGrainSize() const { return mMaxGrain; }
  // Above 2: 2397.
  virtual SInt16 SetSearchMethod(SInt16 inMethod);
  SInt16 GetSearchMethod() const { return mSearchMethod.load(std::memory_order_relaxed); }
  UInt32 GetGrainUnit() const { return mUnit; }
  UInt16 GetNumOfChannels() const { return mChannels; }

  // Under the lock: the buffers released, the lengths and channels 0.
  virtual void DeallocateAudioBuffers();
  // A and B of 2n frames and C of n for the channels; 2395 for 0 frames or channels, 2397 for more than
  // two channels, "nilP" when memory is short (the alert shown, the buffers released).
  virtual SInt16 AllocateAudioBuffers(UInt32 inFrames, UInt16 inChannels);

  // One cycle: B keeps its history and takes the grain from A, then is spliced into C.
  virtual SInt16 DoTimeStretching();
  // The splice of the last inNewFrames of the inFrames of inBuffers into outBuffers, lengthened by
  // inDifference frames (shortened when negative). 2397 (nothing produced) when the cut does not fit.
  virtual SInt16 DoTimeStretching(float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt32 inNewFrames, SInt32 inDifference, UInt32* outFrames);

private:
  UInt32 FindSpliceOffset(float* const* inBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inNewFrames,
                          UInt32 inCut, bool inLengthen) const;
  void WriteData(float** inBuffers, UInt16 inChannels, UInt32 inFrames);
  SInt16 ReadData(float** outBuffers, UInt16 inChannels, UInt32 inFrames, UInt32 inOffset, UInt32* outFrames);

  ChannelBuffers mIn;      // A
  ChannelBuffers mSplice;  // B
  ChannelBuffers mOut;     // C
  UInt32 mInLength = 0;                      // of A and B
  UInt32 mOutLength = 0;                     // of C
  UInt16 mChannels = 0;
  UInt32 mUnit = 0;
  UInt32 mMaxGrain = 0;
  std::atomic<double> mCurrentRatio{1.0};
  std::atomic<double> mNextRatio{1.0};
  double mMaxRatio = 2.0;
  float mSearchStepDivisor = 1.0f;
  std::atomic<UInt32> mCycleGrain{1};
  std::atomic<UInt32> mGrainSize{1};
  std::atomic<UInt32> mWritten{0};  // w
  std::atomic<UInt32> mRead{0};     // r
  UInt32 mCalls = 0;                // k
  std::atomic<SInt16> mSearchMethod{kSearchPeak};
};
