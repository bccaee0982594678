#include "Effects/DSP/CEfxParametricFilter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

constexpr SInt32 kLeftGainIndex = 12;
constexpr SInt16 kProgramNameItem = 1;

// gain, Q, frequency per band, then the output gains
constexpr float kDefaults[CEfxParametricFilter::kRecordValues] = {
    0.0f, 0.0f, 78.125f, 0.0f, 0.0f, 312.5f, 0.0f, 0.0f, 1250.0f, 0.0f, 0.0f, 5000.0f, 1.0f, 1.0f};

enum class EBandValue : UInt32 { kFrequency, kQ, kGain };

// Where parameter 3b + v lives in the record, and parameter 3b + v of a record position.
UInt32 PositionOf(SInt32 inIndex) {
  if (inIndex >= kLeftGainIndex) return UInt32(inIndex);
  return UInt32(inIndex / 3 * 3 + (2 - inIndex % 3));
}

bool Fits(SInt32 inIndex, float inValue) {
  if (!std::isfinite(inValue)) return false;
  if (inIndex >= kLeftGainIndex) return CTphEffect::IsOutputGain(inValue);
  switch (EBandValue(inIndex % 3)) {
    case EBandValue::kFrequency: return inValue >= 0.0f;
    case EBandValue::kQ: return inValue >= 0.0f && inValue <= 1.0f;
    default: return CTphEffect::IsGainInDB(inValue);
  }
}

SInt32 ParameterOf(UInt32 inBand, EBandValue inValue) { return SInt32(inBand * 3 + UInt32(inValue)); }

}  // namespace

CEfxParametricFilter::CEfxParametricFilter()
    : CTphEffect(ETphEffect::kParametricFilter), mBandBuffer(new float[kProcessFrames]()) {
  MakeProgramStore(kDefaults, kRecordValues);
}

CEfxParametricFilter::~CEfxParametricFilter() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfxParametricFilter::Initialize(UInt32 inSampleRate) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    DisposeFilterStages();
    ThrowIfNot_(inSampleRate != 0, err_NilPointer);
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    for (auto& channel : mBands)
      for (auto& band : channel) {
        band.reset(new (std::nothrow) CIIR2OrderFilter);
        ThrowIfNil_(band);
        if (const SInt16 r = band->Initialize(); r != 0) Throw_(r);
      }
    FinishBuiltInSetUp(kNumOfPrograms);
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CEfxParametricFilter::Initialize FAILED", result);
    mWriteThrough = true;
  }
  return result;
}

SInt16 CEfxParametricFilter::DisposeFilterStages() {
  for (auto& channel : mBands)
    for (auto& band : channel) band.reset();
  return 0;
}

SInt16 CEfxParametricFilter::InitializePrgBank() {
  return CatchAsResult([&]() -> SInt16 {
    ResetProgramStore();
    ResetProgramNames(kProgramNameItem, "Untitled");
    if (const SInt16 result = InitDefaultBankRef(); result != 0) Throw_(result);
    return DoSetCurrentProgram(0);
  });
}

CIIR2OrderFilter* CEfxParametricFilter::GetBandFilter(UInt32 inChannel, UInt32 inBand) const {
  return inChannel < 2 && inBand < kNumOfBands ? mBands[inChannel][inBand].get() : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Programs and parameters

float CEfxParametricFilter::GetParameterValue(SInt32 inIndex) {
  if (!HasProgramBank() || inIndex < 0 || inIndex >= SInt32(kRecordValues)) return 0.0f;
  return RecordValue(PositionOf(inIndex));
}

SInt16 CEfxParametricFilter::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (!mWriteThrough) return 0;
  if (inIndex < 0 || inIndex >= SInt32(kRecordValues)) return kResultIndexOutOfRange;
  if (!Fits(inIndex, inValue)) return kResultBadValue;
  if (HasProgramBank()) StoreRecordValue(PositionOf(inIndex), inValue);
  return 0;
}

SInt16 CEfxParametricFilter::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms()) || inIndex >= kNumOfPrograms || !HasProgramBank())
    return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  mWriteThrough = false;
  for (UInt32 band = 0; band < kNumOfBands; ++band) {
    EQPrmsMsg message{band, RecordValue(band * 3), RecordValue(band * 3 + 1), RecordValue(band * 3 + 2)};
    DoCommand(kEfxParametricCmd_SetBand, &message);
  }
  for (UInt32 channel = 0; channel < 2; ++channel) {
    SetGainMsg gain{RecordValue(UInt32(kLeftGainIndex) + channel)};
    DoCommand(channel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain, &gain);
  }
  mWriteThrough = true;
  return 0;
}

SInt16 CEfxParametricFilter::DoResetToDefaults() {
  if (HasProgramBank()) {
    for (UInt32 position = 0; position < kRecordValues; ++position) StoreRecordValue(position, kDefaults[position]);
    DoSetCurrentProgram(CurrentProgramIndex());
  }
  return CTphEffect::DoResetToDefaults();
}

// ---------------------------------------------------------------------------------------------------
// Commands and setters

SInt16 CEfxParametricFilter::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, kLeftGainIndex, true);
    case kEfxParametricCmd_SetFrequency:
      return DoSetEQ_Freq(static_cast<const EQPrmMsg*>(ioParam));
    case kEfxParametricCmd_SetQ:
      return DoSetEQ_Q(static_cast<const EQPrmMsg*>(ioParam));
    case kEfxParametricCmd_SetGain:
      return DoSetEQ_Gain(static_cast<const EQPrmMsg*>(ioParam));
    case kEfxParametricCmd_SetBand:
      return DoSetEQ_Prms(static_cast<const EQPrmsMsg*>(ioParam));
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxParametricFilter::CheckBand(const EQPrmMsg* inMessage) {
  if (inMessage == nullptr || inMessage->band >= kNumOfBands) {
    DoErrorDebug("CEfxParametricFilter: no such band", kResultBadValue);
    return kResultBadValue;
  }
  return 0;
}

SInt16 CEfxParametricFilter::DoSetEQ_Freq(const EQPrmMsg* inMessage) {
  if (const SInt16 result = CheckBand(inMessage); result != 0) return result;
  const SInt32 parameter = ParameterOf(inMessage->band, EBandValue::kFrequency);
  const double rate = double(GetSampleRate());
  if (rate == 0.0 || !Fits(parameter, inMessage->value)) return kResultBadValue;
  const double hz = std::min(0.5 * rate, double(inMessage->value));
  for (auto& channel : mBands)
    if (CIIR2OrderFilter* band = channel[inMessage->band].get()) band->SetFilterFrequency(float(hz / rate));
  DoSetParameterValue(parameter, inMessage->value);
  return 0;
}

SInt16 CEfxParametricFilter::DoSetEQ_Q(const EQPrmMsg* inMessage) {
  if (const SInt16 result = CheckBand(inMessage); result != 0) return result;
  const SInt32 parameter = ParameterOf(inMessage->band, EBandValue::kQ);
  if (!Fits(parameter, inMessage->value)) return kResultBadValue;
  for (auto& channel : mBands)
    if (CIIR2OrderFilter* band = channel[inMessage->band].get()) band->SetFilterQFactor(inMessage->value * 3.0f + 0.5f);
  DoSetParameterValue(parameter, inMessage->value);
  return 0;
}

SInt16 CEfxParametricFilter::DoSetEQ_Gain(const EQPrmMsg* inMessage) {
  if (const SInt16 result = CheckBand(inMessage); result != 0) return result;
  // the processing reads the gain from the current record
  const SInt32 parameter = ParameterOf(inMessage->band, EBandValue::kGain);
  if (!Fits(parameter, inMessage->value)) return kResultBadValue;
  DoSetParameterValue(parameter, inMessage->value);
  return 0;
}

SInt16 CEfxParametricFilter::DoSetEQ_Prms(const EQPrmsMsg* inMessage) {
  if (inMessage == nullptr) return kResultMissingObject;
  const EQPrmMsg frequency{inMessage->band, inMessage->frequency}, q{inMessage->band, inMessage->q},
      gain{inMessage->band, inMessage->gain};
  const SInt16 results[] = {DoSetEQ_Freq(&frequency), DoSetEQ_Q(&q), DoSetEQ_Gain(&gain)};
  for (SInt16 result : results)
    if (result != 0) return result;
  return 0;
}

SInt16 CEfxParametricFilter::DoClearProcessorHistorySelf() {
  const LockGuard lock(*this);
  for (auto& channel : mBands)
    for (auto& band : channel)
      if (band) band->ClearHistory();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt16 CEfxParametricFilter::ProcessingObjectsResult() const {
  for (const auto& channel : mBands)
    for (const auto& band : channel)
      if (!band) return kResultMissingObject;
  return 0;
}

void CEfxParametricFilter::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels,
                                       UInt32 inFrames) {
  CopyChannels(inInput, ioWork, inChannels, inFrames);
  float gains[kNumOfBands];
  for (UInt32 b = 0; b < kNumOfBands; ++b) gains[b] = CNumericalUtilities::dBToAmp(RecordValue(b * 3)) - 1.0f;
  float* band[] = {mBandBuffer.get()};
  for (UInt16 c = 0; c < inChannels; ++c)
    for (UInt32 done = 0; done < inFrames;) {
      // every band reads the input, none what another band added
      const UInt32 frames = std::min(inFrames - done, kProcessFrames);
      float* input[] = {inInput[c] + done};
      float* work = ioWork[c] + done;
      for (UInt32 b = 0; b < kNumOfBands; ++b) {
        mBands[c][b]->Process(input, band, 1, frames, 0, nullptr);
        if (gains[b] == 0.0f) continue;
        for (UInt32 i = 0; i < frames; ++i) work[i] += gains[b] * band[0][i];
      }
      done += frames;
    }
}
