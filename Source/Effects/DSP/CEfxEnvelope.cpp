/*
 * Keeps a left and a right list of envelope stages, each list in two copies, so that stages can be
 * edited while rendering reads them. Rendering reads the copy that mLive names; an edit through
 * ChangeBothCopies alters the other copy, hands it over, waits for earlier render cycles and then
 * repeats itself on the old one. Both copies must therefore hold the same stages in the same order
 * between edits. Appending and clearing change both copies under the effect's lock instead. Stage
 * indices count from 1, and the program holds nothing but the left/right sync flag.
 */
#include "Effects/DSP/CEfxEnvelope.h"

#include <algorithm>
#include <cmath>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

constexpr float kSyncDefault = 1.0f;  // the one value of a program: the sync flag

SInt16 Traced(const char* inWhat, SInt16 inResult) {
  if (inResult != 0) DoErrorDebug(inWhat, inResult);
  return inResult;
}

// The end of a placed stage of finite length, or none.
bool EndOf(const CEnvelopeStage& inStage, UInt64* outEnd) {
  // A negative length means an endless stage, and an offset of kEnvelopeUnplaced or more means one
  // without a position; neither has an end to build on, and outEnd stays unwritten.
  if (inStage.GetEnvLength() < 0 || inStage.GetEnvFrameOffset() >= kEnvelopeUnplaced) return false;
  *outEnd = inStage.GetEnvFrameOffset() + UInt64(inStage.GetEnvLength());
  return true;
}

// A stage at 1000 with length 500 puts the next one at 1500. After an endless or unplaced stage
// the next is unplaced too, so the mark runs on down the list; the minimum stops a very large end
// from passing the mark.
UInt64 NextOffset(const CEnvelopeStage& inStage) {
  UInt64 end = 0;
  return EndOf(inStage, &end) ? std::min<UInt64>(end, kEnvelopeUnplaced) : UInt64(kEnvelopeUnplaced);
}

}  // namespace

CEfxEnvelope::CEfxEnvelope() : CEfxEnvelope(ETphEffect::kEnvelope) {}

CEfxEnvelope::CEfxEnvelope(ETphEffect inKind) : CTphEffect(inKind) { MakeProgramStore(&kSyncDefault, 1); }

CEfxEnvelope::~CEfxEnvelope() {
  Lock();
  for (StageLists& copy : mCopies) copy.left.clear(), copy.right.clear();
}

// ---------------------------------------------------------------------------------------------------
// The two copies of the lists

// Inside the effect's render cycle, entered before this: a change that hands the other copy over after
// the entry waits for the cycle to leave (WaitForEarlierRenderCycles), or this finds the copy handed over
// (seq_cst, as the hand-over).
CEfxEnvelope::StageReading::StageReading(const CEfxEnvelope& inEffect) noexcept
    : mLists(inEffect.mCopies[inEffect.mLive.load(std::memory_order_seq_cst)]) {}

// Compares addresses, not contents, and only with the live copy's lists. Any other list gives -1,
// which the setters take as a list to edit in place under the lock.
int CEfxEnvelope::ChannelOf(const StageList& inList) const {
  if (&inList == &Live().left) return 0;
  if (&inList == &Live().right) return 1;
  return -1;
}

// inChange runs twice, once per copy, so it must depend only on its captured values and the copy
// it is given, and a throw from either run would leave the copies different. With mLive at 0 it
// edits copy 1, stores 1, waits, then edits copy 0. The result is that of the first run. Changes
// must not overlap: two at once would read the same mLive and edit the same copy.
template <class Change>
SInt16 CEfxEnvelope::ChangeBothCopies(Change&& inChange) {
  const UInt32 live = mLive.load(std::memory_order_relaxed);
  const SInt16 result = inChange(mCopies[1 - live]);
  // Done before the hand-over, so a render cycle that picks up this copy finds the gains of its
  // stages ready.
  PrepareGains(mCopies[1 - live]);
  mLive.store(1 - live, std::memory_order_seq_cst);
  // Every cycle that may still read the old copy entered the effect before the copy was handed over.
  // Render cycles are short and never wait on this thread.
  WaitForEarlierRenderCycles();
  inChange(mCopies[live]);
  PrepareGains(mCopies[live]);
  return result;
}

void CEfxEnvelope::PrepareGains(StageLists& ioCopy) {
  for (StageList* list : {&ioCopy.left, &ioCopy.right})
    for (const auto& stage : *list) stage->PrepareGains();
}

// ---------------------------------------------------------------------------------------------------
// Set-up, programs and parameters

SInt16 CEfxEnvelope::Dispose() {
  const LockGuard lock(*this);
  for (StageLists& copy : mCopies) copy.left.clear(), copy.right.clear();
  return 0;
}

// Takes the lock and then calls Dispose, which takes it again, so the lock must allow nesting on
// one thread. A failing step leaves by ThrowIfOSErr_, which skips the later ones and comes back as
// a result code; the old stages are gone by then even if a step fails.
SInt16 CEfxEnvelope::Initialize(UInt32 inSampleRate) {
  const LockGuard lock(*this);
  return Traced("CEfxEnvelope::Initialize failed", CatchAsResult([&]() -> SInt16 {
                  Dispose();
                  ThrowIfOSErr_(InitializePrgNamesArray(1));
                  ThrowIfOSErr_(InitializePrgBank());
                  ThrowIfOSErr_(DoSetSampleRate(inSampleRate));
                  return 0;
                }));
}

SInt16 CEfxEnvelope::InitializePrgBank() {
  ResetProgramStore();
  SetCurrentProgramIndex(0);
  ResetProgramNames();
  return 0;
}

SInt16 CEfxEnvelope::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms())) return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  // Holds the setter back from storing the flag while it is being loaded from the record.
  // Otherwise a stored 5.0 would be replaced by 1.0 merely by choosing the program. mBankWriteBack
  // must be true again before returning, or later sync changes would not reach the record.
  mBankWriteBack = false;
  UInt8 sync = UInt8(TruncatedToUnsigned(RecordValue(0)) & 0xFF);
  mSyncLR = sync != 0;
  DoCommand(kEnvelopeCmd_SetSyncLRChannels, &sync);
  mBankWriteBack = true;
  return 0;
}

float CEfxEnvelope::GetParameterValue(SInt32 inIndex) {
  if (inIndex != 0 || !HasProgramBank()) return 0.0f;
  return RecordValue(0);
}

SInt16 CEfxEnvelope::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (inIndex != 0) return kResultIndexOutOfRange;
  if (!std::isfinite(inValue)) return kResultBadValue;
  // The fraction is dropped, so 1.7 is stored as 1.0. This alters the record alone; mSyncLR
  // follows when DoSetCurrentProgram next reads it.
  if (HasProgramBank()) StoreRecordValue(0, float(TruncatedToUnsigned(inValue)));
  return 0;
}

SInt16 CEfxEnvelope::GetChunk(void**, Boolean, SInt32*) { return kResultNotImplemented; }

SInt16 CEfxEnvelope::SetChunk(const void*, Boolean, SInt32) { return kResultNotImplemented; }

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CEfxEnvelope::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // A null parameter answers 0 in the cases handled here. The stage setters' results are dropped
  // and 0 returned, except for the control points, whose result goes back to the sender.
  switch (inCommand) {
    case kEnvelopeCmd_SetSyncLRChannels:
      if (ioParam != nullptr) DoSetSyncLRChannels(*static_cast<const UInt8*>(ioParam) != 0);
      return 0;
    case kEnvelopeCmd_SetStage:
      if (ioParam != nullptr) DoSetEnvelopeStage(static_cast<const EnvelopeStageMsg*>(ioParam));
      return 0;
    case kEnvelopeCmd_AppendStage:
      if (ioParam != nullptr) DoAppendEnvelopeStage(static_cast<const EnvelopeStageMsg*>(ioParam));
      return 0;
    case kEnvelopeCmd_SetStageCurve:
      if (ioParam != nullptr) {
        const auto* message = static_cast<const EnvStageCurveMsg*>(ioParam);
        DoSetEnvStageFadePrms(message->channel, message->index, &message->curve);
      }
      return 0;
    case kEnvelopeCmd_SetStageCurveByExp:
      if (ioParam != nullptr) DoSetEnvStageTableByExp(static_cast<const EnvStageCurveByExpMsg*>(ioParam));
      return 0;
    case kEnvelopeCmd_InvertStages:
      if (ioParam != nullptr) {
        const auto* message = static_cast<const EnvInvertMsg*>(ioParam);
        const Boolean invert = message->invert != 0;
        const float symmetric = message->symmetricValue;
        ChangeBothCopies([&](StageLists& ioCopy) -> SInt16 {
          for (StageList* list : {&ioCopy.left, &ioCopy.right})
            for (const auto& stage : *list) stage->DoInvertEnvelope(invert, symmetric);
          return 0;
        });
      }
      return 0;
    case kEnvelopeCmd_SetStageControlPoints:
      if (ioParam == nullptr) return 0;
      {
        const auto* message = static_cast<const EnvStageCntrlPointsMsg*>(ioParam);
        return DoSetEnvFadeControlPoint(message->channel, message->index, &message->points);
      }
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Reading stages

CEnvelopeStage* CEfxEnvelope::StageAt(const StageList& inList, UInt32 inIndex) {
  // In a list of three, 3 gives the last stage, while 0 and 4 give null; callers test for null
  // rather than check the index themselves.
  if (inIndex == 0 || inIndex > inList.size()) return nullptr;
  return inList[inIndex - 1].get();
}

SInt16 CEfxEnvelope::GetEnvelopeStageItemAt(UInt32 inChannel, UInt32 inFrame, CEnvelopeStage** outStage,
                                            UInt32* outIndex, UInt32* outRemaining) const {
  FindStage(List(inChannel), inFrame, outStage, outIndex, outRemaining);
  return 0;
}

// The outputs, each optional, are cleared first so that a miss leaves null, 0 and 0. The first
// stage in list order that covers the frame wins. The end is exclusive: for a stage at 1000 with
// length 500, frame 1200 leaves 300 remaining, while frame 1500 is no longer part of it; a stage
// of length 0 is never found.
void CEfxEnvelope::FindStage(const StageList& inList, UInt32 inFrame, CEnvelopeStage** outStage, UInt32* outIndex,
                             UInt32* outRemaining) noexcept {
  if (outStage != nullptr) *outStage = nullptr;
  if (outIndex != nullptr) *outIndex = 0;
  if (outRemaining != nullptr) *outRemaining = 0;
  for (size_t i = 0; i < inList.size(); ++i) {
    const CEnvelopeStage& stage = *inList[i];
    const UInt64 offset = stage.GetEnvFrameOffset();
    if (offset >= kEnvelopeUnplaced || offset > inFrame) continue;
    const SInt64 length = stage.GetEnvLength();
    UInt32 remaining = kEnvelopeUnplaced;
    if (length >= 0) {
      const UInt64 end = offset + UInt64(length);
      if (inFrame >= end) continue;
      remaining = UInt32(std::min<UInt64>(end - inFrame, kEnvelopeUnplaced));
    }
    if (outStage != nullptr) *outStage = inList[i].get();
    if (outIndex != nullptr) *outIndex = UInt32(i + 1);
    if (outRemaining != nullptr) *outRemaining = remaining;
    return;
  }
}

SInt16 CEfxEnvelope::GetEnvelopeStageItemAtIndex(UInt32 inChannel, UInt32 inIndex, CEnvelopeStage** outStage) const {
  if (outStage == nullptr) return static_cast<SInt16>(err_NilPointer);
  *outStage = StageAt(List(inChannel), inIndex);
  return *outStage != nullptr ? 0 : kResultIndexOutOfRange;
}

SInt16 CEfxEnvelope::GetEnvelopeStageCurrentValue(UInt32 inFrame, const CEnvelopeStage* inStage,
                                                  float* outValue) const {
  if (inStage == nullptr || outValue == nullptr) return kResultBadValue;
  *outValue = float(inStage->GetEnvelopeValue(inFrame));
  return 0;
}

// A missing stage answers 0 and leaves outCurve as the caller filled it.
SInt16 CEfxEnvelope::GetEnvStageCurveAtIndex(UInt32 inChannel, UInt32 inIndex, EnvelopeFadePrms* outCurve) const {
  if (outCurve == nullptr) return Traced("CEfxEnvelope::GetEnvStageCurveAtIndex", static_cast<SInt16>(err_NilPointer));
  const CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  return stage != nullptr ? stage->GetEnvelopeFadePrms(outCurve) : 0;
}

UInt64 CEfxEnvelope::GetEnvStageChangeStampAtIndex(UInt32 inChannel, UInt32 inIndex) const {
  const CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  return stage != nullptr ? stage->GetChangeStamp() : 0;
}

// Without such a stage outExponent is still written, as -1.
SInt16 CEfxEnvelope::GetEnvStageCurveExpAtIndex(UInt32 inChannel, UInt32 inIndex, float* outExponent) const {
  if (outExponent == nullptr) return static_cast<SInt16>(err_NilPointer);
  const CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  *outExponent = stage != nullptr ? float(stage->GetTableExponent()) : -1.0f;
  return stage != nullptr ? 0 : kResultIndexOutOfRange;
}

SInt16 CEfxEnvelope::GetEnvStageControlPoint(UInt32 inChannel, UInt32 inIndex,
                                             CEnvelopeStage::EnvFadeControlPoint* ioPoint) const {
  if (ioPoint == nullptr) return static_cast<SInt16>(err_NilPointer);
  const CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  if (stage == nullptr) return kResultIndexOutOfRange;
  return stage->GetEnvFadeControlPoint(ioPoint);
}

SInt16 CEfxEnvelope::GetEnvStageControlPoint(UInt32 inChannel, UInt32 inIndex, SInt32 inPointIndex, double* outX,
                                             double* outY) const {
  CEnvelopeStage::EnvFadeControlPoint point{inPointIndex, 0.0, 0.0};
  const SInt16 result = GetEnvStageControlPoint(inChannel, inIndex, &point);
  if (result == 0) {
    if (outX != nullptr) *outX = point.x;
    if (outY != nullptr) *outY = point.y;
  }
  return result;
}

SInt16 CEfxEnvelope::GetEnvelopeCurve(UInt32 inStartFrame, float** outBuffers, UInt16 inChannels, UInt32 inPoints,
                                      UInt32* outCount, UInt32 inStep) const {
  if (outCount != nullptr) *outCount = 0;
  if (inPoints == 0) return 0;
  if (IsLocked()) return kResultLockedSkipped;
  if (outBuffers == nullptr) return kResultMissingObject;
  UInt32 written = 0;
  for (UInt16 c = 0; c < std::min<UInt16>(inChannels, 2); ++c) {
    written = 0;
    float* out = outBuffers[c];
    CEnvelopeStage* stage = nullptr;
    UInt32 index = 0;
    UInt32 remaining = 0;
    GetEnvelopeStageItemAt(c, inStartFrame, &stage, &index, &remaining);
    if (out == nullptr || stage == nullptr) continue;
    const StageList& list = List(c);
    UInt64 p = inStartFrame;
    bool endless = stage->GetEnvLength() < 0;
    UInt64 end = p + remaining;
    while (written < inPoints) {
      if (stage->IsLevel()) {
        // One value over the stage's whole span (most of a region lies in its gain stage).
        const float value = float(stage->GetEnvelopeValue(p));
        // The count is rounded up to include a last partial step: from p = 0 to end = 1000 with
        // step 300, (1000 + 299) / 300 gives 4 points, at 0, 300, 600 and 900, and p moves on to
        // 1200. The test end > p keeps the unsigned difference from wrapping, and a step of 0
        // fills the rest of the buffer, since p would never reach the end.
        const UInt64 left =
            endless || inStep == 0 ? inPoints - written : (end > p ? (end - p + inStep - 1) / inStep : 0);
        const UInt32 n = UInt32(std::min<UInt64>(left, inPoints - written));
        std::fill_n(out + written, n, value);
        written += n;
        p += UInt64(n) * inStep;
      }
      // After a level stage this loop does nothing, as either the buffer is full or p has reached
      // the end; it samples the other stages point by point.
      while (written < inPoints && (endless || p < end)) {
        out[written++] = float(stage->GetEnvelopeValue(p));
        p += inStep;
      }
      if (written == inPoints) break;
      stage = StageAt(list, ++index);
      if (stage == nullptr) break;
      endless = stage->GetEnvLength() < 0;
      end = endless ? 0 : p + UInt64(stage->GetEnvLength());
    }
  }
  if (outCount != nullptr) *outCount = written;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Editing stages

SInt16 CEfxEnvelope::DoSetSyncLRChannels(Boolean inSync) {
  mSyncLR = inSync;
  if (HasProgramBank() && mBankWriteBack) StoreRecordValue(0, inSync ? 1.0f : 0.0f);
  // Answers the flag itself, not a result code; DoCommandSelf ignores it.
  return mSyncLR;
}

// inFirst is a position counted from 0, so passing a stage's index, counted from 1, starts at the
// stage after it. Stages of 100, 200 and 300 frames lie at 0, 100 and 300; setting the first to
// 150 moves the others to 150 and 350. The loop must run forwards, since each offset is built on
// the one before, and the first stage's own offset is never changed.
void CEfxEnvelope::ChainFrom(StageList& ioList, size_t inFirst) {
  for (size_t j = std::max<size_t>(inFirst, 1); j < ioList.size(); ++j)
    ioList[j]->SetEnvFrameOffset(NextOffset(*ioList[j - 1]));
}

SInt16 CEfxEnvelope::DoSetEnvelopeStage(const EnvelopeStageMsg* inMessage) {
  if (inMessage == nullptr) return kResultMissingObject;
  return DoSetEnvelopeStage(inMessage->index, inMessage->stage, inMessage->channel);
}

// Channel code 0 is left, 1 right and 2 both; any other changes nothing and returns 0. If the left
// channel fails, the right one is not tried. List(1) is fetched only after the left change,
// because that change swaps the live copy and ChannelOf knows only the live lists.
SInt16 CEfxEnvelope::DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, UInt32 inChannelCode) {
  SInt16 result = 0;
  if (inChannelCode == 0 || inChannelCode == 2) result = DoSetEnvelopeStage(inIndex, inTemplate, List(0));
  if (result == 0 && (inChannelCode == 1 || inChannelCode == 2))
    result = DoSetEnvelopeStage(inIndex, inTemplate, List(1));
  return result;
}

SInt16 CEfxEnvelope::DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, StageList& ioList) {
  if (inTemplate == nullptr) return kResultMissingObject;
  // the template may be the stage itself: read before writing
  const double start = inTemplate->GetEnvStartGainValue();
  const double end = inTemplate->GetEnvEndGainValue();
  const SInt64 length = inTemplate->GetEnvLength();
  const auto set = [&](StageList& ioStages) -> SInt16 {
    CEnvelopeStage* stage = StageAt(ioStages, inIndex);
    if (stage == nullptr) return kResultIndexOutOfRange;
    stage->SetEnvStartGainValue(start);
    stage->SetEnvEndGainValue(end);
    stage->SetEnvLength(length);
    ChainFrom(ioStages, inIndex);
    return 0;
  };
  const int channel = ChannelOf(ioList);
  SInt16 result = 0;
  if (channel < 0) {
    const LockGuard lock(*this);
    result = set(ioList);
  } else {
    // The list is looked up by channel number in each copy, since ioList refers to one copy's list
    // only.
    result = ChangeBothCopies([&](StageLists& ioCopy) { return set(ioCopy.List(UInt32(channel))); });
  }
  return Traced("CEfxEnvelope::DoSetEnvelopeStage: no such stage", result);
}

SInt16 CEfxEnvelope::DoSetEnvStageFadePrms(UInt32 inChannel, UInt32 inIndex, const EnvelopeFadePrms* inCurve) {
  // Checked before the change, because the lambda uses the stage pointer without a test; as both
  // copies hold the same stages, one test covers both.
  if (StageAt(List(inChannel), inIndex) == nullptr)
    return Traced("CEfxEnvelope::DoSetEnvStageFadePrms: no such stage", kResultIndexOutOfRange);
  return ChangeBothCopies([&](StageLists& ioCopy) {
    return StageAt(ioCopy.List(inChannel), inIndex)->SetEnvelopeFadePrms(inCurve);
  });
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(const EnvStageCurveByExpMsg* inMessage) {
  if (inMessage == nullptr) return kResultMissingObject;
  return DoSetEnvStageTableByExp(inMessage->exponent, inMessage->tableLength, inMessage->index, inMessage->channel);
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(float inExponent, UInt32 inTableLength, UInt32 inIndex,
                                             UInt32 inChannelCode) {
  SInt16 result = 0;
  if (inChannelCode == 0 || inChannelCode == 2) result = DoSetEnvStageTableByExp(inExponent, inTableLength, inIndex, List(0));
  if (result == 0 && (inChannelCode == 1 || inChannelCode == 2))
    result = DoSetEnvStageTableByExp(inExponent, inTableLength, inIndex, List(1));
  return result;
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(float inExponent, UInt32, UInt32 inIndex, StageList& ioList) {
  if (!std::isfinite(inExponent)) return Traced("CEfxEnvelope::DoSetEnvStageTableByExp refused", kResultBadValue);
  if (StageAt(ioList, inIndex) == nullptr)
    return Traced("CEfxEnvelope::DoSetEnvStageTableByExp: no such stage", kResultIndexOutOfRange);
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByExponent;
  curve.exponent = inExponent;
  const int channel = ChannelOf(ioList);
  if (channel < 0) {
    const LockGuard lock(*this);
    StageAt(ioList, inIndex)->SetEnvelopeFadePrms(&curve);
    return 0;
  }
  ChangeBothCopies([&](StageLists& ioCopy) {
    return StageAt(ioCopy.List(UInt32(channel)), inIndex)->SetEnvelopeFadePrms(&curve);
  });
  return 0;
}

SInt16 CEfxEnvelope::DoSetEnvFadeControlPoint(UInt32 inChannelCode, UInt32 inIndex,
                                              const CEnvelopeStage::EnvFadeControlPointArray* inPoints) {
  if (inPoints == nullptr) return Traced("CEfxEnvelope::DoSetEnvFadeControlPoint", static_cast<SInt16>(err_NilPointer));
  return ChangeBothCopies([&](StageLists& ioCopy) -> SInt16 {
    SInt16 result = 0;
    // A missing stage on one channel is noted and the other channel still handled, but a refusal
    // by a stage ends the run at once. With code 2 the right channel comes first, so if its stage
    // refuses, the left one is not touched.
    for (const UInt32 channel : {1u, 0u}) {
      if (inChannelCode != channel && inChannelCode != 2) continue;
      CEnvelopeStage* stage = StageAt(ioCopy.List(channel), inIndex);
      if (stage == nullptr) {
        result = kResultIndexOutOfRange;
        continue;
      }
      const SInt16 stageResult = stage->SetEnvFadeControlPoint(inPoints);
      if (stageResult != 0) return stageResult;
    }
    return result;
  });
}

SInt16 CEfxEnvelope::DoSetEnvFadeControlPoint(UInt32 inChannelCode, UInt32 inIndex, SInt32 inPointIndex, double inX,
                                              double inY) {
  CEnvelopeStage::EnvFadeControlPointArray points{};
  points.count = 1;
  points.points[0] = {inPointIndex, inX, inY};
  return DoSetEnvFadeControlPoint(inChannelCode, inIndex, &points);
}

SInt16 CEfxEnvelope::DoAppendEnvelopeStage(const EnvelopeStageMsg* inMessage) {
  if (inMessage == nullptr || inMessage->stage == nullptr) return kResultMissingObject;
  // Only the low 16 bits carry the channel code, so 0x10002 counts as 2, both channels.
  const UInt32 code = inMessage->channel & 0xFFFF;
  return Traced("CEfxEnvelope::DoAppendEnvelopeStage failed", CatchAsResult([&]() -> SInt16 {
                  const LockGuard lock(*this);
                  // everything that may fail first, so that both copies stay alike
                  std::unique_ptr<CEnvelopeStage> made[2][2];
                  // Space is reserved and the stages are built in this first pass, the steps that
                  // can throw for lack of memory. If one does, made frees the stages already built
                  // and the lists keep their old contents. Each copy needs a stage of its own, so
                  // code 2 builds four.
                  for (StageLists& copy : mCopies)
                    for (const UInt32 channel : {0u, 1u}) {
                      if (code != channel && code != 2) continue;
                      copy.List(channel).reserve(copy.List(channel).size() + 1);
                      made[&copy - mCopies][channel] = std::make_unique<CEnvelopeStage>(inMessage->stage);
                    }
                  for (StageLists& copy : mCopies)
                    for (const UInt32 channel : {0u, 1u}) {
                      if (code != channel && code != 2) continue;
                      StageList& list = copy.List(channel);
                      auto& stage = made[&copy - mCopies][channel];
                      // An empty list starts at frame 0; otherwise the stage follows the last one,
                      // so after stages of 100 and 200 frames it lies at 300, and after an endless
                      // one it is unplaced.
                      stage->SetEnvFrameOffset(list.empty() ? 0 : NextOffset(*list.back()));
                      // Needed here because this path does not go through ChangeBothCopies, which
                      // otherwise prepares the gains.
                      stage->PrepareGains();
                      list.push_back(std::move(stage));
                    }
                  return 0;
                }));
}
