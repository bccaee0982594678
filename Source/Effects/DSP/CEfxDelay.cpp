/*
 * Runs a delay line per channel and supplies the program, parameter and set-up code that derived
 * effects reuse through a layout table. A command reaches a setter, which updates the lines where
 * needed and then records the value with DoSetParameterValue. Selecting a program goes the other
 * way: ReplayProgram reads the record and sends each value back as a command, with mWriteThrough
 * cleared so that nothing is recorded. Initialize has to come first, because the delay setters do
 * nothing without both lines.
 */
#include "Effects/DSP/CEfxDelay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

// delay time (ms), balance, left gain, right gain
constexpr CEfxDelay::Parameter kParameters[] = {
    {0, {0, -1}, R::kFinite}, {1, {1, -1}, R::kUnit}, {2, {2, -1}, R::kFinite}, {3, {3, -1}, R::kFinite}};
constexpr float kDefaults[] = {5.0f, 0.5f, 1.0f, 1.0f};
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 4, kDefaults, 4};

constexpr SInt32 kDelayTimeParameter = 0;
constexpr SInt32 kBalanceParameter = 1;
constexpr SInt32 kLeftGainParameter = 2;
constexpr SInt32 kRightGainParameter = 3;
constexpr double kLineCutOff = 0.5;

// NaN fails both comparisons and so counts as outside.
bool InUnitRange(float inValue) { return inValue >= 0.0f && inValue <= 1.0f; }

}  // namespace

CEfxDelay::CEfxDelay() : CEfxDelay(ETphEffect::kDelay, kLayout) {}

// The layout is kept by reference and must outlive the effect, which the static constants passed
// here do.
CEfxDelay::CEfxDelay(ETphEffect inKind, const ProgramLayout& inLayout) : CTphEffect(inKind), mLayout(inLayout) {
  MakeProgramStore(mLayout.defaults, mLayout.recordValues);
}

// The lines are destroyed after this body, so the lock has to be taken here, before they go.
CEfxDelay::~CEfxDelay() { Lock(); }

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfxDelay::Initialize(UInt32 inSampleRate, SInt32 inMaxDelay) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    mLines[0].reset();
    mLines[1].reset();
    const UInt32 maximum = BeginInitialize(inSampleRate, inMaxDelay);
    mLines[0] = MakeLine(maximum);
    mLines[1] = MakeLine(maximum);
    FinishInitialize();
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxDelay::Initialize FAILED", result);
  return result;
}

UInt32 CEfxDelay::BeginInitialize(UInt32 inSampleRate, SInt32 inMaxDelay) {
  ThrowIfNot_(inSampleRate != 0, err_NilPointer);
  mSampleRate.store(float(inSampleRate), std::memory_order_relaxed);
  // Zero or a negative maximum selects the default: at 44100 frames a second, 44100 x 2000 / 1000
  // = 88200 frames.
  mMaxDelay = inMaxDelay >= 1 ? UInt32(inMaxDelay)
                              : UInt32(double(inSampleRate) * kDefaultMaxDelayMSec / 1000.0);
  return mMaxDelay;
}

std::unique_ptr<CDigitalDelay> CEfxDelay::MakeLine(UInt32 inMaxDelay) {
  std::unique_ptr<CDigitalDelay> line(new (std::nothrow) CDigitalDelay);
  ThrowIfNil_(line);
  // A line is two frames longer than its maximum, and 0x7FFFFFFD + 2 is the largest SInt32;
  // anything above that is passed as -1.
  const SInt32 maximum = inMaxDelay > 0x7FFFFFFDu ? -1 : SInt32(inMaxDelay);
  const SInt16 result = line->Initialize(0.0, maximum, 0.0, kLineCutOff);
  if (result != 0) Throw_(result);
  return line;
}

void CEfxDelay::FinishInitialize() { FinishBuiltInSetUp(kNumOfPrograms); }

SInt16 CEfxDelay::InitializePrgBank() {
  // The records are reset before program 0 is applied, so the replay sends the defaults. If the
  // bank reference fails, the store is already reset but no program is replayed.
  return CatchAsResult([&]() -> SInt16 {
    ResetProgramStore();
    ResetProgramNames();
    if (const SInt16 result = InitDefaultBankRef(); result != 0) Throw_(result);
    return DoSetCurrentProgram(0);
  });
}

UInt32 CEfxDelay::GetMaxDelayMSecTime() {
  const float rate = Rate();
  return rate > 0.0f ? UInt32(double(mMaxDelay) * 1000.0 / double(rate)) : 0;
}

UInt32 CEfxDelay::GetMaxDelaySampleTime() { return mMaxDelay; }

// Fractions of a frame are kept: 5 ms at 44100 gives 220.5.
double CEfxDelay::FramesOf(float inMilliseconds) const { return double(inMilliseconds * Rate()) / 1000.0; }

// ---------------------------------------------------------------------------------------------------
// Programs and parameters

float CEfxDelay::GetParameterValue(SInt32 inIndex) {
  if (inIndex < 0 || inIndex >= mLayout.parameterCount || GetNumOfPrograms() == 0) return 0.0f;  // no bank yet
  const Parameter& parameter = mLayout.parameters[inIndex];
  if (parameter.range == ERange::kUnused || parameter.readPosition < 0) return 0.0f;
  return RecordValue(UInt32(parameter.readPosition));
}

SInt16 CEfxDelay::DoSetParameterValue(SInt32 inIndex, float inValue) {
  // This comes before the checks, so during a replay even a bad index or value answers 0.
  if (!mWriteThrough) return 0;
  if (inIndex < 0 || inIndex >= mLayout.parameterCount || mLayout.parameters[inIndex].range == ERange::kUnused)
    return kResultIndexOutOfRange;
  const Parameter& parameter = mLayout.parameters[inIndex];
  // A balance of 1.2 fails kUnit, while a gain of -0.5 passes kFinite.
  const bool fits = std::isfinite(inValue) &&
                    (parameter.range != ERange::kUnit || InUnitRange(inValue)) &&
                    (parameter.range != ERange::kNotNegative || inValue >= 0.0f);
  if (!fits) {
    DoErrorDebug("CEfxDelay::DoSetParameterValue: value refused", kResultBadValue);
    return kResultBadValue;
  }
  const UInt32 program = CurrentProgramIndex();
  if (program >= kNumOfPrograms) return kResultIndexOutOfRange;
  // One parameter may fill two record positions; -1 marks an unused slot.
  for (SInt8 position : parameter.writePositions)
    if (position >= 0) StoreRecordValue(UInt32(position), inValue);
  return 0;
}

// The index changes before the replay, because ProgramValue reads the current program. Results of
// the replayed commands are not looked at: a stored time too long for the lines leaves the
// previous delay in place, and the program is still selected.
SInt16 CEfxDelay::DoSetCurrentProgram(UInt32 inIndex) {
  if (inIndex >= UInt32(GetNumOfPrograms()) || inIndex >= kNumOfPrograms) return kResultIndexOutOfRange;
  SetCurrentProgramIndex(inIndex);
  mWriteThrough = false;
  ReplayProgram();
  mWriteThrough = true;
  return 0;
}

// The command receives the address of this call's own copy, valid only until DoCommand returns.
void CEfxDelay::SendValue(SInt32 inCommand, float inValue) { DoCommand(inCommand, &inValue); }

void CEfxDelay::SendGain(SInt32 inCommand, float inGain) {
  SetGainMsg message{inGain};
  DoCommand(inCommand, &message);
}

void CEfxDelay::ReplayProgram() {
  SendValue(kEfxDelayCmd_SetDelayTime, ProgramValue(kDelayTimeParameter));
  SendValue(kEfxDelayCmd_SetBalance, ProgramValue(kBalanceParameter));
  SendGain(kAudioGenCmd_SetLeftGain, ProgramValue(kLeftGainParameter));
  SendGain(kAudioGenCmd_SetRightGain, ProgramValue(kRightGainParameter));
}

// ---------------------------------------------------------------------------------------------------
// Commands and setters

SInt16 CEfxDelay::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      // Both commands pass the left gain's index; the right gain is recorded at the index after
      // it.
      return DoOutputGainCommand(inCommand, ioParam, kLeftGainParameter, true);
    case kEfxDelayCmd_SetDelayTime:
      return ioParam != nullptr ? DoSetDelayTime(*static_cast<const float*>(ioParam)) : 0;
    case kEfxDelayCmd_SetDelayTimeInSamples:
      return ioParam != nullptr ? DoSetDelayTimeInSamples(*static_cast<const UInt32*>(ioParam)) : 0;
    case kEfxDelayCmd_SetBalance:
      return ioParam != nullptr ? DoSetIntEfxBalance(*static_cast<const float*>(ioParam)) : 0;
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxDelay::DoSetDelayTime(float inMilliseconds) {
  if (!mLines[0] || !mLines[1]) return 0;
  if (!std::isfinite(inMilliseconds)) return kResultBadValue;
  const double frames = FramesOf(inMilliseconds);
  SInt16 result = 0;
  if (frames >= 0.0 && frames <= double(mLines[1]->GetMaxDelay())) {
    mCurrentDelay = frames;
    mLines[0]->SetCurrentDelay(frames);
    mLines[1]->SetCurrentDelay(frames);
  } else {
    DoErrorDebug("CEfxDelay::DoSetDelayTime: beyond the maximum delay", kResultBadValue);
    result = kResultBadValue;
  }
  DoSetParameterValue(kDelayTimeParameter, inMilliseconds);
  return result;
}

SInt16 CEfxDelay::DoSetDelayTimeInSamples(UInt32 inFrames) {
  if (!mLines[0] || !mLines[1]) return 0;
  SInt16 result = 0;
  // An unsigned count cannot be negative, so only the upper limit is tested.
  if (double(inFrames) > double(mLines[1]->GetMaxDelay())) {
    DoErrorDebug("CEfxDelay::DoSetDelayTimeInSamples: beyond the maximum delay", kResultBadValue);
    result = kResultBadValue;
  } else {
    mCurrentDelay = double(inFrames);
    mLines[0]->SetCurrentDelay(double(inFrames));
    mLines[1]->SetCurrentDelay(double(inFrames));
  }
  const float rate = Rate();
  // At 44100, 441 frames are recorded as 10 ms. Without a rate there is no time to work out, so
  // nothing is recorded.
  if (rate != 0.0f) DoSetParameterValue(kDelayTimeParameter, float(double(inFrames) * 1000.0 / double(rate)));
  return result;
}

// The record is the only place the balance is kept, so during a replay this merely checks the
// value.
SInt16 CEfxDelay::DoSetIntEfxBalance(float inBalance) {
  if (!InUnitRange(inBalance)) return kResultBadValue;
  DoSetParameterValue(kBalanceParameter, inBalance);
  return 0;
}

SInt16 CEfxDelay::DoClearProcessorHistorySelf() {
  for (auto& line : mLines)
    if (line) line->ClearHistory();
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Processing (render thread)

Boolean CEfxDelay::HasProcessingLines() const { return mLines[0] != nullptr && mLines[1] != nullptr; }

// HasProcessingLines is virtual, so an effect that needs fewer lines, such as the chorus, changes
// this answer by overriding it alone.
SInt16 CEfxDelay::ProcessingObjectsResult() const { return HasProcessingLines() ? 0 : kResultBuffersNotAllocated; }

void CEfxDelay::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  CDigitalDelay& left = *mLines[0];
  for (UInt32 i = 0; i < inFrames; ++i) ioWork[0][i] = left.Delay(inInput[0][i]);
  if (inChannels > 1) {
    CDigitalDelay& right = *mLines[1];
    for (UInt32 i = 0; i < inFrames; ++i) ioWork[1][i] = right.Delay(inInput[1][i]);
  }
}

void CEfxDelay::MixByRecordBalance(float* const* inInput, float* const* ioWork, UInt16 inChannels,
                                   UInt32 inFrames) const {
  // The position comes from the layout because it differs by effect: 1 for the plain delay, 3 for
  // the chorus.
  const float b = RecordValue(UInt32(mLayout.parameters[kBalanceParameter].readPosition));
  // At 1.0 the work buffers already hold the wanted result, so the loop is skipped.
  if (!(b < 1.0f)) return;
  const float dry = 1.0f - b;
  for (UInt16 c = 0; c < inChannels; ++c) {
    float* work = ioWork[c];
    const float* input = inInput[c];
    // With b = 0.25, a work sample of 0.8 and an input of 0.4 give 0.2 + 0.3 = 0.5.
    for (UInt32 i = 0; i < inFrames; ++i) work[i] = b * work[i] + dry * input[i];
  }
}
