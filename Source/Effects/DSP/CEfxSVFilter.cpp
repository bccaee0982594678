/*
 * Filters up to two channels through a chain of state-variable stages and keeps the settings in a
 * program record. A setter updates the stages and then records its value through
 * DoSetParameterValue; DoSetCurrentProgram reads a record and replays it through the same commands
 * with mWriteThrough clear. Resonance and slope meet in ApplyLevel, which sets the stages from
 * both. Initialize builds the stages and picks the type before the bank is made, because the
 * default cut-off depends on type and rate.
 */
#include "Effects/DSP/CEfxSVFilter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

constexpr SInt32 kCutOffIndex = 0;
constexpr SInt32 kResonanceIndex = 1;
constexpr SInt32 kSlopeIndex = 2;
constexpr SInt32 kTypeIndex = 3;
constexpr SInt32 kLeftGainIndex = 4;
constexpr SInt32 kRecordValues = 6;
constexpr SInt16 kProgramNameItem = 4;
// cut-off (set for the type and rate when the bank is made), resonance, slope, type, output gains
constexpr float kDefaults[kRecordValues] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f};


}  // namespace

CEfxSVFilter::CEfxSVFilter() : CTphEffect(ETphEffect::kSVFilter) { MakeProgramStore(kDefaults, kRecordValues); }

CEfxSVFilter::~CEfxSVFilter() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfxSVFilter::Initialize(UInt32 inFilterType, UInt32 inSampleRate) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // Old stages are dropped before the rate is checked, so after a refused rate of 0
    // ProcessingObjectsResult reports a missing object instead of letting stale stages run.
    DisposeFilterStages();
    ThrowIfNot_(inSampleRate != 0, err_NilPointer);
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    for (UInt32 i = 0; i < kNumOfStages; ++i)
      for (auto& channel : mStages) {
        channel[i].reset(new (std::nothrow) CStateVariableFilter);
        ThrowIfNil_(channel[i]);
      }
    // Keeps DoSetFilterType from writing the type into a bank left from an earlier set-up.
    mWriteThrough = false;
    DoSetFilterType(inFilterType);
    FinishBuiltInSetUp(kNumOfPrograms);
    mWriteThrough = true;
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CEfxSVFilter::Initialize FAILED", result);
    // A throw after the flag was cleared skips the line that sets it, and later setters would then
    // record nothing.
    mWriteThrough = true;
  }
  return result;
}

SInt16 CEfxSVFilter::DisposeFilterStages() {
  for (auto& channel : mStages)
    for (auto& stage : channel) stage.reset();
  return 0;
}

SInt16 CEfxSVFilter::InitializePrgBank() {
  return CatchAsResult([&]() -> SInt16 {
    float defaults[kRecordValues];
    std::copy(std::begin(kDefaults), std::end(kDefaults), defaults);
    // At 44100 Hz a low-pass starts at the highest cut-off allowed, 0.2 * 44100 = 8820 Hz, and a
    // high-pass at 20 Hz; the other types start at 1000 Hz.
    defaults[kCutOffIndex] = mType == 0 ? float(GetMaxCutOffFreq()) : mType == 1 ? 20.0f : 1000.0f;
    defaults[kTypeIndex] = float(mType);
    ResetProgramStore(defaults);
    ResetProgramNames(kProgramNameItem, "Untitled");
    if (const SInt16 result = InitDefaultBankRef(); result != 0) Throw_(result);
    return DoSetCurrentProgram(0);
  });
}

CStateVariableFilter* CEfxSVFilter::GetStage(UInt32 inChannel, UInt32 inStage) const {
  return inChannel < 2 && inStage < kNumOfStages ? mStages[inChannel][inStage].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Programs and parameters

float CEfxSVFilter::GetParameterValue(SInt32 inIndex) {
  if (!HasProgramBank() || inIndex < 0 || inIndex >= kRecordValues) return 0.0f;
  return RecordValue(UInt32(inIndex));
}

SInt16 CEfxSVFilter::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (!mWriteThrough) return 0;
  if (inIndex < 0 || inIndex >= kRecordValues) return kResultIndexOutOfRange;
  if (!std::isfinite(inValue)) return kResultBadValue;
  if (inIndex == kResonanceIndex && !(inValue >= 0.0f && inValue <= 1.0f)) return kResultBadValue;
  if (!HasProgramBank()) return 0;
  // The type is stored as a whole number, while a slope is stored as given and truncated only when
  // DoSetCurrentProgram applies it.
  StoreRecordValue(UInt32(inIndex), inIndex == kTypeIndex ? float(TruncatedToUnsigned(inValue)) : inValue);
  return 0;
}

SInt16 CEfxSVFilter::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms()) || inIndex >= kNumOfPrograms || !HasProgramBank())
    return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  float record[kRecordValues];
  // The whole record is copied before a command is sent, so what is applied is one snapshot of the
  // program.
  for (UInt32 position = 0; position < UInt32(kRecordValues); ++position) record[position] = RecordValue(position);
  mWriteThrough = false;
  float cutOff = record[kCutOffIndex], resonance = record[kResonanceIndex];
  DoCommand(kEfxSVFilterCmd_SetCutOff, &cutOff);
  DoCommand(kEfxSVFilterCmd_SetResonance, &resonance);
  // DoCommandSelf reads these two through a UInt32 pointer, so passing the address of a float
  // would hand over its bit pattern instead of its value.
  UInt32 slope = TruncatedToUnsigned(record[kSlopeIndex]), type = TruncatedToUnsigned(record[kTypeIndex]);
  DoCommand(kEfxSVFilterCmd_SetSlope, &slope);
  DoCommand(kEfxSVFilterCmd_SetType, &type);
  for (UInt32 channel = 0; channel < 2; ++channel) {
    SetGainMsg gain{record[kLeftGainIndex + SInt32(channel)]};
    DoCommand(channel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain, &gain);
  }
  mWriteThrough = true;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Commands and setters

SInt16 CEfxSVFilter::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, kLeftGainIndex, true);
    case kEfxSVFilterCmd_SetCutOff:
      return ioParam != nullptr ? DoSetFilterCutOff(*static_cast<const float*>(ioParam)) : 0;
    case kEfxSVFilterCmd_SetResonance:
      return ioParam != nullptr ? DoSetFilterResonance(*static_cast<const float*>(ioParam)) : 0;
    case kEfxSVFilterCmd_SetSlope:
      return ioParam != nullptr ? DoSetFilterSlope(*static_cast<const UInt32*>(ioParam)) : 0;
    case kEfxSVFilterCmd_SetType:
      return ioParam != nullptr ? DoSetFilterType(*static_cast<const UInt32*>(ioParam)) : 0;
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxSVFilter::DoSetFilterType(UInt32 inType) {
  if (inType >= kNumOfTypes) return kResultBadValue;
  mType = inType;
  SetNameVariant(inType);
  for (auto& channel : mStages)
    for (auto& stage : channel)
      if (stage) stage->SetFilterType(SInt16(inType));
  DoSetParameterValue(kTypeIndex, float(inType));
  return 0;
}

SInt16 CEfxSVFilter::DoSetFilterCutOff(float inHz) {
  if (!std::isfinite(inHz)) return kResultBadValue;
  const double rate = double(GetSampleRate());
  // Without a rate there is no ratio to compute, so the call answers 0 and records nothing.
  if (rate == 0.0) return 0;
  const double maximum = GetMaxCutOffFreq();
  const double hz = double(inHz) > maximum ? maximum : double(inHz);
  for (auto& channel : mStages)
    for (auto& stage : channel)
      if (stage) stage->SetFilterCutOffFreq(float(hz / rate));
  // The value asked for is recorded, not the limited one: 12000 Hz runs at 8820 Hz under a 44100
  // Hz rate, but at 96000 Hz, where the limit is 19200, the same program gets its full 12000.
  DoSetParameterValue(kCutOffIndex, inHz);
  return 0;
}

// Takes its input from mResonance and mSlope, so a setter must store its new value before calling.
// With resonance 0.6 and slope 3 a stage gets 0.3 and -2; slope 1 gives a compensation of 0.
void CEfxSVFilter::ApplyLevel() {
  const float compensation = 1.0f - float(mSlope.load(std::memory_order_relaxed));
  for (auto& channel : mStages)
    for (auto& stage : channel)
      if (stage) {
        stage->SetFilterQFactor(mResonance * 0.5f);
        stage->SetAmpFactorByRatio(compensation);
      }
}

SInt16 CEfxSVFilter::DoSetFilterResonance(float inResonance) {
  if (!(inResonance >= 0.0f && inResonance <= 1.0f)) return kResultBadValue;
  mResonance = inResonance;
  ApplyLevel();
  DoSetParameterValue(kResonanceIndex, inResonance);
  return 0;
}

SInt16 CEfxSVFilter::DoSetFilterSlope(UInt32 inSlope) {
  if (inSlope == mSlope.load(std::memory_order_relaxed)) return 0;
  if (inSlope > kNumOfStages) {
    DoSetParameterValue(kSlopeIndex, float(inSlope));
    return kResultBadValue;
  }
  mSlope.store(inSlope, std::memory_order_relaxed);
  ApplyLevel();
  DoSetParameterValue(kSlopeIndex, float(inSlope));
  return 0;
}

SInt16 CEfxSVFilter::DoClearProcessorHistorySelf() {
  const LockGuard lock(*this);
  for (auto& channel : mStages)
    for (auto& stage : channel)
      if (stage) stage->ClearHistory();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt16 CEfxSVFilter::ProcessingObjectsResult() const {
  // All eight stages count, whatever the slope, since ProcessStep collects a channel's four
  // pointers before it runs the first few.
  for (const auto& channel : mStages)
    for (const auto& stage : channel)
      if (!stage) return kResultMissingObject;
  return 0;
}

void CEfxSVFilter::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  CopyChannels(inInput, ioWork, inChannels, inFrames);
  // Read once, so both channels use the same number of stages even if a command changes the slope
  // meanwhile; the clamp keeps the count within the stages array. At slope 0 no stage is asked for
  // and the copied input is the output.
  const UInt32 slope = std::min(mSlope.load(std::memory_order_relaxed), kNumOfStages);
  // mStages has two rows, so inChannels must not exceed 2.
  for (UInt16 c = 0; c < inChannels; ++c) {
    CStateVariableFilter* stages[kNumOfStages];
    for (UInt32 i = 0; i < kNumOfStages; ++i) stages[i] = mStages[c][i].get();
    CStateVariableFilter::ProcessInPlaceInSeries(stages, slope, ioWork[c], inFrames);
  }
}
