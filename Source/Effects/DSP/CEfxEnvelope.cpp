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
  if (inStage.GetEnvLength() < 0 || inStage.GetEnvFrameOffset() >= kEnvelopeUnplaced) return false;
  *outEnd = inStage.GetEnvFrameOffset() + UInt64(inStage.GetEnvLength());
  return true;
}

UInt64 NextOffset(const CEnvelopeStage& inStage) {
  UInt64 end = 0;
  return EndOf(inStage, &end) ? std::min<UInt64>(end, kEnvelopeUnplaced) : UInt64(kEnvelopeUnplaced);
}

}  // namespace

CEfxEnvelope::CEfxEnvelope() : CEfxEnvelope(ETphEffect::kEnvelope) {}

CEfxEnvelope::CEfxEnvelope(ETphEffect inKind) : CTphEffect(inKind) { MakeProgramStore(&kSyncDefault, 1); }

CEfxEnvelope::~CEfxEnvelope() {
  Lock();
  mLeft.clear();
  mRight.clear();
}

// ---------------------------------------------------------------------------------------------------
// Set-up, programs and parameters

SInt16 CEfxEnvelope::Dispose() {
  const LockGuard lock(*this);
  mLeft.clear();
  mRight.clear();
  return 0;
}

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
  if (HasProgramBank()) StoreRecordValue(0, float(TruncatedToUnsigned(inValue)));
  return 0;
}

SInt16 CEfxEnvelope::GetChunk(void**, Boolean, SInt32*) { return kResultNotImplemented; }

SInt16 CEfxEnvelope::SetChunk(const void*, Boolean, SInt32) { return kResultNotImplemented; }

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CEfxEnvelope::DoCommandSelf(SInt32 inCommand, void* ioParam) {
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
        const LockGuard lock(*this);
        for (StageList* list : {&mLeft, &mRight})
          for (const auto& stage : *list) stage->DoInvertEnvelope(message->invert != 0, message->symmetricValue);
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
  if (inIndex == 0 || inIndex > inList.size()) return nullptr;
  return inList[inIndex - 1].get();
}

SInt16 CEfxEnvelope::GetEnvelopeStageItemAt(UInt32 inChannel, UInt32 inFrame, CEnvelopeStage** outStage,
                                            UInt32* outIndex, UInt32* outRemaining) const {
  if (outStage != nullptr) *outStage = nullptr;
  if (outIndex != nullptr) *outIndex = 0;
  if (outRemaining != nullptr) *outRemaining = 0;
  const StageList& list = List(inChannel);
  for (size_t i = 0; i < list.size(); ++i) {
    const CEnvelopeStage& stage = *list[i];
    const UInt64 offset = stage.GetEnvFrameOffset();
    if (offset >= kEnvelopeUnplaced || offset > inFrame) continue;
    const SInt64 length = stage.GetEnvLength();
    UInt32 remaining = kEnvelopeUnplaced;
    if (length >= 0) {
      const UInt64 end = offset + UInt64(length);
      if (inFrame >= end) continue;
      remaining = UInt32(std::min<UInt64>(end - inFrame, kEnvelopeUnplaced));
    }
    if (outStage != nullptr) *outStage = list[i].get();
    if (outIndex != nullptr) *outIndex = UInt32(i + 1);
    if (outRemaining != nullptr) *outRemaining = remaining;
    return 0;
  }
  return 0;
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

SInt16 CEfxEnvelope::GetEnvStageCurveAtIndex(UInt32 inChannel, UInt32 inIndex, EnvelopeFadePrms* outCurve) const {
  if (outCurve == nullptr) return Traced("CEfxEnvelope::GetEnvStageCurveAtIndex", static_cast<SInt16>(err_NilPointer));
  const CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  return stage != nullptr ? stage->GetEnvelopeFadePrms(outCurve) : 0;
}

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
  return mSyncLR;
}

void CEfxEnvelope::ChainFrom(StageList& ioList, size_t inFirst) {
  for (size_t j = std::max<size_t>(inFirst, 1); j < ioList.size(); ++j)
    ioList[j]->SetEnvFrameOffset(NextOffset(*ioList[j - 1]));
}

SInt16 CEfxEnvelope::DoSetEnvelopeStage(const EnvelopeStageMsg* inMessage) {
  if (inMessage == nullptr) return kResultMissingObject;
  return DoSetEnvelopeStage(inMessage->index, inMessage->stage, inMessage->channel);
}

SInt16 CEfxEnvelope::DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, UInt32 inChannelCode) {
  SInt16 result = 0;
  if (inChannelCode == 0 || inChannelCode == 2) result = DoSetEnvelopeStage(inIndex, inTemplate, mLeft);
  if (result == 0 && (inChannelCode == 1 || inChannelCode == 2))
    result = DoSetEnvelopeStage(inIndex, inTemplate, mRight);
  return result;
}

SInt16 CEfxEnvelope::DoSetEnvelopeStage(UInt32 inIndex, const CEnvelopeStage* inTemplate, StageList& ioList) {
  if (inTemplate == nullptr) return kResultMissingObject;
  const LockGuard lock(*this);
  CEnvelopeStage* stage = StageAt(ioList, inIndex);
  if (stage == nullptr) return Traced("CEfxEnvelope::DoSetEnvelopeStage: no such stage", kResultIndexOutOfRange);
  // the template may be the stage itself: read before writing
  const double start = inTemplate->GetEnvStartGainValue();
  const double end = inTemplate->GetEnvEndGainValue();
  const SInt64 length = inTemplate->GetEnvLength();
  stage->SetEnvStartGainValue(start);
  stage->SetEnvEndGainValue(end);
  stage->SetEnvLength(length);
  ChainFrom(ioList, inIndex);
  return 0;
}

SInt16 CEfxEnvelope::DoSetEnvStageFadePrms(UInt32 inChannel, UInt32 inIndex, const EnvelopeFadePrms* inCurve) {
  const LockGuard lock(*this);
  CEnvelopeStage* stage = StageAt(List(inChannel), inIndex);
  if (stage == nullptr) return Traced("CEfxEnvelope::DoSetEnvStageFadePrms: no such stage", kResultIndexOutOfRange);
  return stage->SetEnvelopeFadePrms(inCurve);
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(const EnvStageCurveByExpMsg* inMessage) {
  if (inMessage == nullptr) return kResultMissingObject;
  return DoSetEnvStageTableByExp(inMessage->exponent, inMessage->tableLength, inMessage->index, inMessage->channel);
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(float inExponent, UInt32 inTableLength, UInt32 inIndex,
                                             UInt32 inChannelCode) {
  SInt16 result = 0;
  if (inChannelCode == 0 || inChannelCode == 2) result = DoSetEnvStageTableByExp(inExponent, inTableLength, inIndex, mLeft);
  if (result == 0 && (inChannelCode == 1 || inChannelCode == 2))
    result = DoSetEnvStageTableByExp(inExponent, inTableLength, inIndex, mRight);
  return result;
}

SInt16 CEfxEnvelope::DoSetEnvStageTableByExp(float inExponent, UInt32, UInt32 inIndex, StageList& ioList) {
  if (!std::isfinite(inExponent)) return Traced("CEfxEnvelope::DoSetEnvStageTableByExp refused", kResultBadValue);
  const LockGuard lock(*this);
  CEnvelopeStage* stage = StageAt(ioList, inIndex);
  if (stage == nullptr) return Traced("CEfxEnvelope::DoSetEnvStageTableByExp: no such stage", kResultIndexOutOfRange);
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByExponent;
  curve.exponent = inExponent;
  stage->SetEnvelopeFadePrms(&curve);
  return 0;
}

SInt16 CEfxEnvelope::DoSetEnvFadeControlPoint(UInt32 inChannelCode, UInt32 inIndex,
                                              const CEnvelopeStage::EnvFadeControlPointArray* inPoints) {
  const LockGuard lock(*this);
  if (inPoints == nullptr) return Traced("CEfxEnvelope::DoSetEnvFadeControlPoint", static_cast<SInt16>(err_NilPointer));
  SInt16 result = 0;
  for (const UInt32 channel : {1u, 0u}) {
    if (inChannelCode != channel && inChannelCode != 2) continue;
    CEnvelopeStage* stage = StageAt(List(channel), inIndex);
    if (stage == nullptr) {
      result = kResultIndexOutOfRange;
      continue;
    }
    const SInt16 stageResult = stage->SetEnvFadeControlPoint(inPoints);
    if (stageResult != 0) return stageResult;
  }
  return result;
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
  const UInt32 code = inMessage->channel & 0xFFFF;
  return Traced("CEfxEnvelope::DoAppendEnvelopeStage failed", CatchAsResult([&]() -> SInt16 {
                  const LockGuard lock(*this);
                  for (const UInt32 channel : {0u, 1u}) {
                    if (code != channel && code != 2) continue;
                    StageList& list = List(channel);
                    auto stage = std::make_unique<CEnvelopeStage>(inMessage->stage);
                    stage->SetEnvFrameOffset(list.empty() ? 0 : NextOffset(*list.back()));
                    list.push_back(std::move(stage));
                  }
                  return 0;
                }));
}
