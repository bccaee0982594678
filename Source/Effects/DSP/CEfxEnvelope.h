// The built-in effect that holds a gain envelope per channel ("Envelope", 'enve'): for the left and the
// right channel an ordered list of envelope stages (indices from 1), chained on the frame axis of the file
// the envelope is laid over. It finds the stage that covers a frame, edits stages in place from a template,
// sets their curves, and fills buffers with the envelope's values for drawing; it processes no audio (the
// fade effect, which derives from it through the five-stage envelope, does).
//
// Chaining: stage 1 starts where it was placed (frame 0 for a new list); every later stage starts where the
// one before ends. A negative length never ends; a stage after an endless or unplaced one is unplaced: its
// offset is 4294967295 and no frame finds it, until the stages before it have lengths again.
//
// Channel arguments: the editing operations take a channel code (0 left, 1 right, 2 both, left first; any
// other code touches nothing and answers 0); the reading operations and DoSetEnvStageFadePrms take a channel
// number (1 the right list, any other the left).
//
// Commands (DoCommandSelf; a null parameter does nothing and answers 0; others go to the effect base):
//   142  UInt8*: the channels edited as one        143  EnvelopeStageMsg*: set a stage (answers 0)
//   144  EnvelopeStageMsg*: append a stage         145  EnvStageCurveMsg*: a stage's curve (answers 0)
//   146  EnvStageCurveByExpMsg*: a curve by exponent                147  EnvInvertMsg*: invert every stage
//   148  EnvStageCntrlPointsMsg*: control points (answers the result)
// Commands 142 to 147 answer 0 and so reach every pane whatever their outcome.
//
// Programs: one, "Untitled"; its only value is the sync flag (parameter 0, in the base's program store):
// selecting the program sets the live flag from it and tells the panes through command 142. Parameter 1
// reads 0.0 and refuses to be set (2407).
//
// Threads: every change of a stage (set, curves, points, inversion) runs on the main thread without the
// effect's lock, so that a render cycle is never skipped for it: the effect holds two copies of its lists;
// the change is made on the copy no render cycle reads, that copy is handed to the render cycles, and once
// no cycle still reads the other one the same change is made there too. A render cycle reads one copy
// throughout (StageReading), the old or the new, never one half made. Changes of the lists' make-up
// (append, Dispose, Initialize) hold the lock instead (its first Lock waits until the render cycle inside
// has left; the render thread skips a locked effect with 3290). The reading operations read the copy the
// render cycles are given, on the main thread.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "Effects/DSP/CEnvelopeStage.h"
#include "Effects/DSP/CTphEffect.h"
#include "System/MacTypes.h"

enum : SInt32 {
  kEnvelopeCmd_SetSyncLRChannels = 142,
  kEnvelopeCmd_SetStage = 143,
  kEnvelopeCmd_AppendStage = 144,
  kEnvelopeCmd_SetStageCurve = 145,
  kEnvelopeCmd_SetStageCurveByExp = 146,
  kEnvelopeCmd_InvertStages = 147,
  kEnvelopeCmd_SetStageControlPoints = 148
};

inline constexpr UInt32 kEnvelopeUnplaced = 0xFFFFFFFFu;  // the offset of a stage no frame finds

class CEfxEnvelope : public CTphEffect {
public:
  using StageList = std::vector<std::unique_ptr<CEnvelopeStage>>;

  struct EnvelopeStageMsg {
    UInt32 channel;          // a channel code (appending reads its low 16 bits)
    UInt32 index;            // from 1
    CEnvelopeStage* stage;   // the template; the sender keeps it
  };
  struct EnvStageCurveByExpMsg {
    UInt32 channel;
    UInt32 index;
    float exponent;
    UInt32 tableLength;  // the curve is built with the stage's own table length
  };
  struct EnvStageCurveMsg {
    UInt32 channel;  // a channel number
    UInt32 index;
    EnvelopeFadePrms curve;
  };
  struct EnvInvertMsg {
    UInt8 invert;  // the first byte of a 32-bit field
    float symmetricValue;
  };
  struct EnvStageCntrlPointsMsg {
    UInt32 channel;
    UInt32 index;
    CEnvelopeStage::EnvFadeControlPointArray points;
  };

  CEfxEnvelope();
  ~CEfxEnvelope() override;

  using CTphEffect::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  Boolean AcceptsProgramChunks() override { return false; }
  SInt16 GetChunk(void** outData, Boolean inIsPreset, SInt32* outLength) override;
  SInt16 SetChunk(const void* inData, Boolean inIsPreset, SInt32 inLength) override;
  Boolean HasCustomEditor() override { return true; }
  Boolean ItIsLoopCompatible() override { return false; }
  Boolean NeedsSampleAccurateCycling() override { return true; }
  SInt16 DoClearProcessorHistorySelf() override { return 0; }
  // 2407 for a program not below the count.
  SInt16 DoSetCurrentProgram(UInt32 inIndex) override;
  float GetParameterValue(SInt32 inIndex) override;
  SInt16 DoSetParameterValue(SInt32 inIndex, float inValue) override;
  SInt16 InitializePrgBank() override;

  // Under the lock: every stage deleted. 0.
  virtual SInt16 Dispose();
  // Under the lock: no stages, one program (sync 1), the sample rate.
  virtual SInt16 Initialize(UInt32 inSampleRate);
  virtual Boolean AreChannelsInSync() const { return mSyncLR; }

  // The stage that covers the frame, its index and the frames from the frame to its end (4294967295 for an
  // endless stage); 0 also when none does (null stage, index and frames 0). Main thread (a render cycle
  // asks FindStage of its StageReading's lists). Every output is optional.
  SInt16 GetEnvelopeStageItemAt(UInt32 inChannel, UInt32 inFrame, CEnvelopeStage** outStage, UInt32* outIndex,
                                UInt32* outRemaining) const;
  // 2407 for an index not in the list ("nilP" for a null output).
  virtual SInt16 GetEnvelopeStageItemAtIndex(UInt32 inChannel, UInt32 inIndex, CEnvelopeStage** outStage) const;
  // 2397 for a null stage or output.
  virtual SInt16 GetEnvelopeStageCurrentValue(UInt32 inFrame, const CEnvelopeStage* inStage, float* outValue) const;
  // "nilP" for a null record; 0 copying nothing for a missing stage.
  virtual SInt16 GetEnvStageCurveAtIndex(UInt32 inChannel, UInt32 inIndex, EnvelopeFadePrms* outCurve) const;
  // The stage's change stamp (CEnvelopeStage::GetChangeStamp); 0 for a missing stage.
  UInt64 GetEnvStageChangeStampAtIndex(UInt32 inChannel, UInt32 inIndex) const;
  // -1.0 and 2407 for a missing stage.
  virtual SInt16 GetEnvStageCurveExpAtIndex(UInt32 inChannel, UInt32 inIndex, float* outExponent) const;
  // "nilP" for a null record, 2407 for a missing stage, else the stage's answer.
  virtual SInt16 GetEnvStageControlPoint(UInt32 inChannel, UInt32 inIndex,
                                         CEnvelopeStage::EnvFadeControlPoint* ioPoint) const;
  virtual SInt16 GetEnvStageControlPoint(UInt32 inChannel, UInt32 inIndex, SInt32 inPointIndex, double* outX,
                                         double* outY) const;
  // Up to inPoints values per channel (at most 2) from the start frame on, inStep frames apart, across the
  // stages of the channel's list; the count written for the last channel. 3290 while locked (nothing
  // written), -10245 for null buffers; a channel whose start frame no stage covers gets no values.
  virtual SInt16 GetEnvelopeCurve(UInt32 inStartFrame, float** outBuffers, UInt16 inChannels, UInt32 inPoints,
                                  UInt32* outCount, UInt32 inStep) const;

  // Answers the flag; with a bank and while a program is not being selected, the program keeps it.
  virtual SInt16 DoSetSyncLRChannels(Boolean inSync);
  // -10245 for a null message or template; 2407 for an index not in the list. The template's gains and
  // length go into the stage (its curve, offset and inversion stay); the stages after it are chained anew.
  virtual SInt16 DoSetEnvelopeStage(const EnvelopeStageMsg* inMessage);
  virtual SInt16 DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, UInt32 inChannelCode);
  virtual SInt16 DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, StageList& ioList);
  // The stage's SetEnvelopeFadePrms (2407 for a missing stage).
  virtual SInt16 DoSetEnvStageFadePrms(UInt32 inChannel, UInt32 inIndex, const EnvelopeFadePrms* inCurve);
  // A curve by exponent (kind 2): 2407 for a missing stage, 2397 for an exponent that is not finite, else 0.
  virtual SInt16 DoSetEnvStageTableByExp(const EnvStageCurveByExpMsg* inMessage);
  virtual SInt16 DoSetEnvStageTableByExp(float inExponent, UInt32 inTableLength, UInt32 inIndex,
                                         UInt32 inChannelCode);
  virtual SInt16 DoSetEnvStageTableByExp(float inExponent, UInt32 inTableLength, UInt32 inIndex, StageList& ioList);
  // The right list (codes 1 and 2), then the left (0 and 2): a stage's failure is answered at once; a
  // missing stage is skipped and makes the answer 2407. "nilP" for null points.
  virtual SInt16 DoSetEnvFadeControlPoint(UInt32 inChannelCode, UInt32 inIndex,
                                          const CEnvelopeStage::EnvFadeControlPointArray* inPoints);
  virtual SInt16 DoSetEnvFadeControlPoint(UInt32 inChannelCode, UInt32 inIndex, SInt32 inPointIndex, double inX,
                                          double inY);
  // A copy of the template at the end of each list the code selects, placed after the last stage.
  // -10245 for a null message or template; else 0.
  virtual SInt16 DoAppendEnvelopeStage(const EnvelopeStageMsg* inMessage);

  UInt32 GetNumOfStages(UInt32 inChannel) const { return UInt32(List(inChannel).size()); }

protected:
  // One copy of both channels' lists.
  struct StageLists {
    StageList left;
    StageList right;
    const StageList& List(UInt32 inChannel) const { return inChannel == 1 ? right : left; }
    StageList& List(UInt32 inChannel) { return inChannel == 1 ? right : left; }
  };

  // Render side: the copy of the lists handed to the render cycles, held from the reading's making to its
  // end, made only inside the effect's render cycle (its entry is what a change waits for). Allocates
  // nothing, never waits, touches no shared counter.
  class StageReading {
  public:
    explicit StageReading(const CEfxEnvelope& inEffect) noexcept;
    StageReading(const StageReading&) = delete;
    StageReading& operator=(const StageReading&) = delete;
    const StageLists& Lists() const noexcept { return mLists; }

  private:
    const StageLists& mLists;
  };

  explicit CEfxEnvelope(ETphEffect inKind);
  // Main thread: the copy the render cycles are given.
  const StageList& List(UInt32 inChannel) const { return Live().List(inChannel); }
  StageList& List(UInt32 inChannel) { return Live().List(inChannel); }
  // The stage at an index from 1 (null when the index is not in the list).
  static CEnvelopeStage* StageAt(const StageList& inList, UInt32 inIndex);
  // GetEnvelopeStageItemAt over a list.
  static void FindStage(const StageList& inList, UInt32 inFrame, CEnvelopeStage** outStage, UInt32* outIndex,
                        UInt32* outRemaining) noexcept;

private:
  static void ChainFrom(StageList& ioList, size_t inFirst);
  // Every stage's ramp gains made for the render (CEnvelopeStage::PrepareGains), after a change.
  static void PrepareGains(StageLists& ioCopy);
  const StageLists& Live() const { return mCopies[mLive.load(std::memory_order_relaxed)]; }
  StageLists& Live() { return mCopies[mLive.load(std::memory_order_relaxed)]; }
  // The channel of one of the lists the render cycles are given (-1 for any other list).
  int ChannelOf(const StageList& inList) const;
  // The change made on the copy no render cycle reads, that copy handed over, then (once no cycle reads
  // the other) the same change made on the other: both copies end alike whatever the change answers.
  // The change takes a copy and answers a result (the first copy's is answered).
  template <class Change>
  SInt16 ChangeBothCopies(Change&& inChange);

  Boolean mSyncLR = true;
  Boolean mBankWriteBack = true;
  StageLists mCopies[2];
  std::atomic<UInt32> mLive{0};  // the copy the render cycles are given
};
