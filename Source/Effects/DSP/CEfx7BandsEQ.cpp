/*
 * Equalises two channels with one C7BandGraphicEQ each and mirrors the settings in a program
 * record. Gain commands reach DoSetEQChannelGain, which sets the filter and, while mWriteThrough
 * is on, the record; DoSetCurrentProgram goes the other way and replays a record as commands. With
 * mSync on, a band gain set on one channel is repeated on the other. Initialize must succeed
 * before audio is processed.
 */
#include "Effects/DSP/CEfx7BandsEQ.h"

#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

// Record layout: 0 to 6 the left bands in dB, 7 to 13 the right ones, 14 the sync flag, 15 and 16
// the left and right output gains.
constexpr SInt32 kSyncIndex = 14;
constexpr SInt32 kLeftGainIndex = 15;
constexpr SInt16 kFlatProgramItem = 1;
constexpr UInt32 kNumOfBandValues = 14;  // the left bands, then the right ones
// every band at 0 dB, the channels in sync, the output gains 1.0
constexpr float kDefaults[CEfx7BandsEQ::kRecordValues] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f};


}  // namespace

CEfx7BandsEQ::CEfx7BandsEQ() : CTphEffect(ETphEffect::k7BandsEQ) { MakeProgramStore(kDefaults, kRecordValues); }

CEfx7BandsEQ::~CEfx7BandsEQ() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfx7BandsEQ::Initialize() {
  // Held throughout, because the equalisers are destroyed and rebuilt here and must not be in use
  // by the render thread.
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    for (auto& eq : mEQ) eq.reset();
    for (auto& eq : mEQ) {
      eq.reset(new (std::nothrow) C7BandGraphicEQ);
      // The allocation returns null instead of throwing; this turns the null into a throw, which
      // CatchAsResult hands back as a result code.
      ThrowIfNil_(eq);
      if (const SInt16 r = eq->Initialize(GetSampleRate()); r != 0) Throw_(r);
    }
    FinishBuiltInSetUp(kNumOfPrograms);
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CEfx7BandsEQ::Initialize FAILED", result);
    // Leaves no half-built pair: either both equalisers exist or neither does.
    for (auto& eq : mEQ) eq.reset();
  }
  return result;
}

SInt16 CEfx7BandsEQ::InitializePrgBank() {
  return CatchAsResult([&]() -> SInt16 {
    ResetProgramStore();
    ResetProgramNames(kFlatProgramItem, "Flat EQ");
    if (const SInt16 result = InitDefaultBankRef(); result != 0) Throw_(result);
    return 0;
  });
}

SInt16 CEfx7BandsEQ::DoSetSampleRate(UInt32 inSampleRate) {
  // Comes first so that GetSampleRate below returns the rate now in force.
  const SInt16 result = CTphEffect::DoSetSampleRate(inSampleRate);
  const LockGuard lock(*this);
  for (auto& eq : mEQ)
    if (eq) {
      eq->Initialize(GetSampleRate());
      // The old states were produced by other coefficients and do not fit the new sections.
      eq->ClearHistory();
    }
  return result;
}

// ---------------------------------------------------------------------------------------------------
// Programs and parameters

float CEfx7BandsEQ::GetParameterValue(SInt32 inIndex) {
  if (!HasProgramBank() || inIndex < 0 || inIndex >= SInt32(kRecordValues)) return 0.0f;
  return RecordValue(UInt32(inIndex));
}

SInt16 CEfx7BandsEQ::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (inIndex < 0 || inIndex >= SInt32(kRecordValues)) return kResultIndexOutOfRange;
  if (inIndex < kSyncIndex)
    return DoUpdateBankChannelGain(inIndex < 7 ? 0 : 1, UInt32(inIndex % 7), inValue) == kResultBadValue
               ? kResultBadValue
               : 0;
  // The sync value may be infinite but not NaN; the output gains must be finite.
  if (std::isnan(inValue) || (inIndex != kSyncIndex && !std::isfinite(inValue))) return kResultBadValue;
  if (!HasProgramBank()) return 0;
  StoreRecordValue(UInt32(inIndex), inIndex == kSyncIndex ? float(TruncatedToUnsigned(inValue)) : inValue);
  return 0;
}

SInt16 CEfx7BandsEQ::DoUpdateBankChannelGain(UInt32 inChannel, UInt32 inBand, float inGain) {
  if (!IsGainInDB(inGain)) return kResultBadValue;
  if (!HasProgramBank()) return kResultMissingObject;
  // The band check protects the layout: left band 7 would land in slot 7, which is the right
  // channel's first band.
  if (inBand < C7BandGraphicEQ::kNumOfBands) StoreRecordValue((inChannel == 0 ? 0 : 7) + inBand, inGain);
  return 0;
}

SInt16 CEfx7BandsEQ::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms()) || inIndex >= kNumOfPrograms || !HasProgramBank())
    return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  float record[kRecordValues];
  for (UInt32 position = 0; position < kRecordValues; ++position) record[position] = RecordValue(position);
  // Both flags go off before the replay. With sync on, each gain would be copied to the other
  // channel and overwrite its own value; with write-through on, loading a program would write to
  // the bank.
  mSync = false;
  mWriteThrough = false;
  for (UInt32 channel = 0; channel < 2; ++channel)
    for (UInt32 band = 0; band < C7BandGraphicEQ::kNumOfBands; ++band) {
      EQChannelGainMsg message{channel, band, record[channel * 7 + band]};
      DoCommand(kEfx7BandsEQCmd_SetChannelGain, &message);
    }
  // Sent after the band gains, so that the stored sync state starts to act only once both channels
  // hold their own values.
  UInt32 sync = TruncatedToUnsigned(record[kSyncIndex]);
  DoCommand(kEfx7BandsEQCmd_SetSync, &sync);
  for (UInt32 channel = 0; channel < 2; ++channel) {
    SetGainMsg gain{record[UInt32(kLeftGainIndex) + channel]};
    DoCommand(channel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain, &gain);
  }
  mWriteThrough = true;
  return 0;
}

// Resets the current program's bands and output gains and then reloads it to make them audible.
// Its stored sync flag is kept, and the inherited reset runs even without a bank.
SInt16 CEfx7BandsEQ::DoResetToDefaults() {
  if (HasProgramBank()) {
    for (UInt32 position = 0; position < kNumOfBandValues; ++position) StoreRecordValue(position, 0.0f);
    StoreRecordValue(kLeftGainIndex, 1.0f);
    StoreRecordValue(kLeftGainIndex + 1, 1.0f);
    DoSetCurrentProgram(CurrentProgramIndex());
  }
  return CTphEffect::DoResetToDefaults();
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CEfx7BandsEQ::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, kLeftGainIndex, mWriteThrough);
    case kEfx7BandsEQCmd_SetSync:
      // Only the low byte counts, so 256 reads as off. A null parameter changes nothing and still
      // returns 0.
      if (ioParam != nullptr) DoSetSyncLRChannels(Boolean(*static_cast<const UInt32*>(ioParam) & 0xFF));
      return 0;
    case kEfx7BandsEQCmd_SetChannelGain:
      return ioParam != nullptr ? DoSetEQChannelGain(*static_cast<const EQChannelGainMsg*>(ioParam)) : 0;
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

// Switching sync on does not align the channels at once; each band follows when its gain is next
// set.
void CEfx7BandsEQ::DoSetSyncLRChannels(Boolean inSync) {
  mSync = inSync;
  if (HasProgramBank() && mWriteThrough) StoreRecordValue(kSyncIndex, float(UInt8(inSync)));
}

SInt16 CEfx7BandsEQ::DoSetEQChannelGain(const EQChannelGainMsg& inMessage) {
  if (!mEQ[0] || !mEQ[1]) return SInt16(err_NilPointer);
  C7BandGraphicEQ& eq = *mEQ[inMessage.channel == 1 ? 1 : 0];
  if (inMessage.band >= eq.GetNumOfEQBands()) {
    DoErrorDebug("CEfx7BandsEQ::DoSetEQChannelGain: no such band", kResultBadValue);
    return kResultBadValue;
  }
  if (!IsGainInDB(inMessage.gain)) return kResultBadValue;
  // The filter is set before the record, so a gain it refuses never reaches the bank.
  if (const SInt16 result = eq.SetBandGain(inMessage.band, inMessage.gain, true); result != 0) return result;
  if (mWriteThrough) DoUpdateBankChannelGain(inMessage.channel == 1 ? 1 : 0, inMessage.band, inMessage.gain);
  if (mSync) {
    // Off during the repeated command, or the two channels would keep calling each other without
    // end. Setting band 3 on the left writes slot 3, then the right channel's slot 10, and stops
    // there.
    mSync = false;
    EQChannelGainMsg other{inMessage.channel == 1 ? 0u : 1u, inMessage.band, inMessage.gain};
    DoCommand(kEfx7BandsEQCmd_SetChannelGain, &other);
    mSync = true;
  }
  return 0;
}

float CEfx7BandsEQ::GetBandCenterFrequency(SInt32 inIndex) const {
  if (inIndex < 0 || inIndex >= 14) return 0.0f;
  // Indices 0 to 6 belong to the left channel and 7 to 13 to the right: index 9 is band 2, 400 Hz.
  // Without equalisers the answer is 0.0.
  const C7BandGraphicEQ* eq = mEQ[inIndex < 7 ? 0 : 1].get();
  return eq != nullptr ? eq->GetBandCenterFrequency(UInt32(inIndex % 7)) : 0.0f;
}

SInt16 CEfx7BandsEQ::DoClearProcessorHistorySelf() {
  const LockGuard lock(*this);
  for (auto& eq : mEQ)
    if (eq) eq->ClearHistory();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt16 CEfx7BandsEQ::ProcessingObjectsResult() const {
  // Must be 0 before ProcessStep runs, since that method uses the equalisers without testing them.
  return mEQ[0] && mEQ[1] ? SInt16(0) : SInt16(kResultMissingObject);
}

void CEfx7BandsEQ::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  // The equalisers work in place, so the input is first copied to the work buffers. The null
  // parameter makes them use their stored gains, and inChannels must not exceed 2, the number of
  // equalisers.
  CopyChannels(inInput, ioWork, inChannels, inFrames);
  for (UInt16 c = 0; c < inChannels; ++c) mEQ[c]->ProcessInPlace(ioWork[c], inFrames, nullptr);
}
