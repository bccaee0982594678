/*
 * Turns commands, programs and audio blocks into work for two pre-delay lines and three reverb
 * networks that a derived class supplies through MakeNetworks. A setter checks its value, converts
 * it, passes it to the lines or networks and then records it through DoSetParameterValue. Choosing
 * a program sends the recorded values back through the same setters with mWriteThrough clear, so
 * the record is not rewritten. The balance is the exception, since ProcessStep reads it straight
 * from the record. Initialize has to succeed before ProcessStep runs, because the objects are
 * dereferenced there unchecked.
 */
#include "Effects/DSP/CEfxReverb.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

namespace {

constexpr SInt32 kPreDelayIndex = 0;
constexpr SInt32 kDecayIndex = 1;
constexpr SInt32 kHFDumpIndex = 2;
constexpr SInt32 kBalanceIndex = 3;
constexpr SInt32 kLeftGainIndex = 4;

constexpr float kDefaults[CEfxReverb::kRecordValues] = {0.0f, 0.5f, 0.3f, 0.2f, 1.0f, 1.0f};

// NaN fails both comparisons, so the setters that test with this refuse it without a separate
// check.
bool InUnitRange(float inValue) { return inValue >= 0.0f && inValue <= 1.0f; }

bool Fits(SInt32 inIndex, float inValue) {
  if (!std::isfinite(inValue)) return false;
  switch (inIndex) {
    case kPreDelayIndex: return inValue >= 0.0f;
    case kDecayIndex:
    case kHFDumpIndex:
    case kBalanceIndex: return InUnitRange(inValue);
    default: return CTphEffect::IsOutputGain(inValue);
  }
}

}  // namespace

CEfxReverb::CEfxReverb(ETphEffect inKind, const Ranges& inRanges)
    : CTphEffect(inKind), mRanges(inRanges), mMono(new float[kProcessFrames]()) {
  MakeProgramStore(kDefaults, kRecordValues);
}

// Taking the lock first makes a thread that still holds it finish before the members go. A derived
// destructor has already called Lock(), so the call must bear repeating on one thread.
CEfxReverb::~CEfxReverb() { Lock(); }

void CEfxReverb::ThrowIfFailed(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfxReverb::Initialize(UInt32 inSampleRate) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // The old lines go first, so a failure before the new ones exist leaves null pointers and
    // ProcessingObjectsResult reports the effect as not ready.
    for (auto& line : mPreDelays) line.reset();
    ThrowIfNot_(inSampleRate != 0, err_NilPointer);
    mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
    const SInt32 maximum = SInt32(double(inSampleRate) * double(kMaxPreDelayMSec) / 1000.0);
    for (auto& line : mPreDelays) {
      line.reset(new (std::nothrow) CDigitalDelay);
      ThrowIfNil_(line);
      ThrowIfFailed(line->Initialize(0.0, maximum, 0.0, 0.5));
    }
    MakeNetworks(float(inSampleRate));
    mWriteThrough = true;
    // Comes after the lines and networks exist, because applying program 0 goes through the
    // setters, and those for pre-delay, decay and damping change nothing while their objects are
    // missing.
    FinishBuiltInSetUp(kNumOfPrograms);
    return 0;
  });
  if (result != 0) {
    DoErrorDebug("CEfxReverb::Initialize FAILED", result);
    mWriteThrough = true;
  }
  return result;
}

SInt16 CEfxReverb::InitializePrgBank() {
  return CatchAsResult([&]() -> SInt16 {
    ResetProgramStore();
    ResetProgramNames();
    ThrowIfFailed(InitDefaultBankRef());
    return DoSetCurrentProgram(0);
  });
}

// ---------------------------------------------------------------------------------------------------
// Programs and parameters

float CEfxReverb::GetParameterValue(SInt32 inIndex) {
  if (!HasProgramBank() || inIndex < 0 || inIndex >= SInt32(kRecordValues)) return 0.0f;
  return RecordValue(UInt32(inIndex));
}

// Changes the record only, not the lines or networks; the setters call it last. While a program is
// being applied it answers 0 before looking at the index or value.
SInt16 CEfxReverb::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (!mWriteThrough) return 0;
  if (inIndex < 0 || inIndex >= SInt32(kRecordValues)) return kResultIndexOutOfRange;
  if (!Fits(inIndex, inValue)) return kResultBadValue;
  if (HasProgramBank()) StoreRecordValue(UInt32(inIndex), inValue);
  return 0;
}

SInt16 CEfxReverb::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms()) || inIndex >= kNumOfPrograms || !HasProgramBank())
    return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  mWriteThrough = false;
  for (SInt32 command = kEfxReverbCmd_SetPreDelay; command <= kEfxReverbCmd_SetBalance; ++command) {
    // Commands 142 to 145 line up with record positions 0 to 3, so 144 - 142 = 2 fetches the
    // damping. The loop breaks if either order changes alone.
    float value = RecordValue(UInt32(command - kEfxReverbCmd_SetPreDelay));
    DoCommand(command, &value);
  }
  for (UInt32 channel = 0; channel < 2; ++channel) {
    SetGainMsg gain{RecordValue(UInt32(kLeftGainIndex) + channel)};
    DoCommand(channel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain, &gain);
  }
  mWriteThrough = true;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Commands and setters

SInt16 CEfxReverb::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand == kAudioGenCmd_SetLeftGain || inCommand == kAudioGenCmd_SetRightGain)
    return DoOutputGainCommand(inCommand, ioParam, kLeftGainIndex, true);
  if (inCommand < kEfxReverbCmd_SetPreDelay || inCommand > kEfxReverbCmd_SetMaxAllPass)
    return CTphEffect::DoCommandSelf(inCommand, ioParam);
  if (ioParam == nullptr) return 0;
  const float value = *static_cast<const float*>(ioParam);
  switch (inCommand) {
    case kEfxReverbCmd_SetPreDelay: return DoSetPreDelayTime(value);
    case kEfxReverbCmd_SetDecay: return DoSetDecayTime(value);
    case kEfxReverbCmd_SetHFDump: return DoSetHFDump(value);
    case kEfxReverbCmd_SetBalance: return DoSetIntEfxBalance(value);
    case kEfxReverbCmd_SetMinDelayLine: return DoSetMinDelayLineValue(value);
    case kEfxReverbCmd_SetMaxDelayLine: return DoSetMaxDelayLineValue(value);
    case kEfxReverbCmd_SetMinAllPass: return DoSetMinAllPassDelayValue(value);
    default: return DoSetMaxAllPassDelayValue(value);
  }
}

SInt16 CEfxReverb::DoSetPreDelayTime(float inMilliseconds) {
  if (!mPreDelays[0] || !mPreDelays[1]) return 0;
  if (!std::isfinite(inMilliseconds)) return kResultBadValue;
  // At 44100 Hz, 20 ms become 882 frames. A huge finite time can overflow the float product to
  // infinity, which the limit test then refuses.
  const double frames = double(inMilliseconds * GetSampleRate()) / 1000.0;
  SInt16 result = 0;
  if (!(frames >= 0.0) || frames > double(mPreDelays[1]->GetMaxDelay())) {
    DoErrorDebug("CEfxReverb::DoSetPreDelayTime: longer than the lines", kResultBadValue);
    result = kResultBadValue;
  } else {
    for (auto& line : mPreDelays) line->SetCurrentDelay(frames);
  }
  // Reached after a refusal too: at 44100 Hz, 150 ms are 6615 frames, over the 4410 the lines were
  // made for, yet the time is recorded. A negative time is turned away again by Fits.
  DoSetParameterValue(kPreDelayIndex, inMilliseconds);
  return result;
}

SInt16 CEfxReverb::DoSetDecayTime(float inDecay) {
  if (!InUnitRange(inDecay)) return kResultBadValue;
  if (!mMain || !mA || !mB) return kResultMissingObject;
  // The curve stays below 1: a decay of 0.5 gives about 0.777 and 1 gives about 0.950.
  const float decay = inDecay > 0.0f ? float(1.0 - std::exp(-3.0 * double(inDecay))) : 0.0f;
  for (CReverb* network : {mMain.get(), mA.get(), mB.get()}) network->SetReverbDecayTime(decay);
  DoSetParameterValue(kDecayIndex, inDecay);
  return 0;
}

SInt16 CEfxReverb::DoSetHFDump(float inDamping) {
  if (!InUnitRange(inDamping)) return kResultBadValue;
  if (!mMain || !mA || !mB) return kResultMissingObject;
  const double squared = inDamping > 0.0f ? double(inDamping) * double(inDamping) : 0.0;
  // Squaring makes the low end finer: 0.3 gives 0.127, 0.5 gives 0.175 and 1 gives 0.4.
  const float cutOff = float(0.3 * squared + 0.1);
  for (CReverb* network : {mMain.get(), mA.get(), mB.get()}) network->SetReverbHFDump(cutOff);
  DoSetParameterValue(kHFDumpIndex, inDamping);
  return 0;
}

SInt16 CEfxReverb::DoSetIntEfxBalance(float inBalance) {
  if (!InUnitRange(inBalance)) return kResultBadValue;
  DoSetParameterValue(kBalanceIndex, inBalance);
  return 0;
}

SInt16 CEfxReverb::StoreRange(float (&ioRange)[2], UInt32 inEnd, float inMilliseconds) {
  if (!std::isfinite(inMilliseconds)) return kResultBadValue;
  // Stored before the networks are looked for, so a delay-line range set ahead of Initialize still
  // reaches MakeNetworks, although the caller gets kResultMissingObject.
  ioRange[inEnd] = inMilliseconds;
  return mA && mB ? SInt16(0) : SInt16(kResultMissingObject);
}

SInt16 CEfxReverb::DoSetMinDelayLineValue(float) { return kResultNotImplemented; }
SInt16 CEfxReverb::DoSetMaxDelayLineValue(float) { return kResultNotImplemented; }
SInt16 CEfxReverb::DoSetMinAllPassDelayValue(float) { return kResultNotImplemented; }
SInt16 CEfxReverb::DoSetMaxAllPassDelayValue(float) { return kResultNotImplemented; }

SInt16 CEfxReverb::DoClearProcessorHistorySelf() {
  // Initialize replaces these objects under the same lock, so none can vanish during the loops;
  // before set-up the pointers are null and skipped.
  const LockGuard lock(*this);
  for (CReverb* network : {mMain.get(), mA.get(), mB.get()})
    if (network != nullptr) network->ClearHistory();
  for (auto& line : mPreDelays)
    if (line) line->ClearHistory();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

SInt16 CEfxReverb::ProcessingObjectsResult() const {
  return mMain && mA && mB && mPreDelays[0] && mPreDelays[1] ? SInt16(0) : SInt16(kResultBuffersNotAllocated);
}

// At most two channels can be served, as the networks array has two entries. ioWork must not
// overlap inInput: the wet signal is written first and the dry input is read afterwards for the
// blend.
void CEfxReverb::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  CDigitalDelay& preDelay = *mPreDelays[0];
  CReverb* networks[] = {mA.get(), mB.get()};
  const float balance = RecordValue(kBalanceIndex);
  float* mono[] = {mMono.get()};
  for (UInt32 done = 0; done < inFrames;) {
    // mMono holds kProcessFrames samples, so longer blocks are worked off in pieces.
    const UInt32 frames = std::min(inFrames - done, kProcessFrames);
    const float* left = inInput[0] + done;
    const float* right = inChannels > 1 ? inInput[1] + done : nullptr;
    for (UInt32 i = 0; i < frames; ++i)
      mono[0][i] = preDelay.Delay(right != nullptr ? (left[i] + right[i]) * 0.5f : left[i]);
    for (UInt16 c = 0; c < inChannels; ++c) {
      float* wet[] = {ioWork[c] + done};
      // a network being set up gives silence, not what the buffer held
      if (networks[c]->Process(mono, wet, 1, frames, 0, nullptr) != 0) std::fill_n(wet[0], frames, 0.0f);
      // With the default 0.2 a sample becomes 0.2 * wet + 0.8 * dry; at 1 the network's output
      // stays as it is.
      if (balance < 1.0f) {
        const float* dry = inInput[c] + done;
        for (UInt32 i = 0; i < frames; ++i) wet[0][i] = balance * wet[0][i] + (1.0f - balance) * dry[i];
      }
    }
    done += frames;
  }
}
