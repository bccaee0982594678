#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

// Record positions: 0-3 levels, 4-7 delay times, 8-11 positions, 12-15 feedback depths, 16-19 cut-offs,
// 20 balance, 21 and 22 the output gains.
constexpr UInt8 kLevels = 0, kPositions = 8;
constexpr CEfxDelay::Parameter kUnused{-1, {-1, -1}, R::kUnused};
constexpr CEfxDelay::Parameter At(SInt8 inPosition, R inRange) { return {inPosition, {inPosition, -1}, inRange}; }

constexpr CEfxDelay::Parameter kParameters[] = {
    kUnused,           At(20, R::kUnit),   At(21, R::kFinite), At(22, R::kFinite), kUnused,           kUnused,
    At(12, R::kUnit),  At(13, R::kUnit),   At(14, R::kUnit),   At(15, R::kUnit),   At(16, R::kFinite), At(17, R::kFinite),
    At(18, R::kFinite), At(19, R::kFinite), At(4, R::kFinite), At(5, R::kFinite),  At(6, R::kFinite),  At(7, R::kFinite),
    At(8, R::kUnit),   At(9, R::kUnit),    At(10, R::kUnit),   At(11, R::kUnit),   At(0, R::kUnit),    At(1, R::kUnit),
    At(2, R::kUnit),   At(3, R::kUnit)};
constexpr float kDefaults[] = {0.0f,     0.0f,     0.0f,     0.0f,     0.0f, 0.0f, 0.0f, 0.0f,
                               0.5f,     0.5f,     0.5f,     0.5f,     0.0f, 0.0f, 0.0f, 0.0f,
                               16000.0f, 16000.0f, 16000.0f, 16000.0f, 0.5f, 1.0f, 1.0f};
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 26, kDefaults, 23};
static_assert(std::size(kParameters) == 26 && std::size(kDefaults) == 23);

// The parameter indices of tap 0's values.
constexpr SInt32 kFeedbackParameter = 6, kCutOffParameter = 10, kDelayParameter = 14, kPositionParameter = 18,
                 kLevelParameter = 22;

bool InUnitRange(float inValue) { return inValue >= 0.0f && inValue <= 1.0f; }

}  // namespace

CEfxMultiTapDelayWFbk::CEfxMultiTapDelayWFbk() : CEfxDelayWFbk(ETphEffect::kMultiTapDelayWFbk, kLayout) {}

CEfxMultiTapDelayWFbk::~CEfxMultiTapDelayWFbk() { Lock(); }

SInt16 CEfxMultiTapDelayWFbk::Initialize(UInt32 inSampleRate, SInt32 inMaxDelay) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    DisposeDelayBank();
    const UInt32 maximum = BeginInitialize(inSampleRate, inMaxDelay);
    for (auto& tap : mTaps) tap = MakeLine(maximum);
    FinishInitialize();
    return 0;
  });
  if (result != 0) DoErrorDebug("CEfxMultiTapDelayWFbk::Initialize FAILED", result);
  return result;
}

void CEfxMultiTapDelayWFbk::DisposeDelayBank() {
  const LockGuard lock(*this);
  for (auto& tap : mTaps) tap.reset();
}

SInt16 CEfxMultiTapDelayWFbk::DoClearProcessorHistorySelf() {
  for (auto& tap : mTaps)
    if (tap) tap->ClearHistory();
  return CEfxDelayWFbk::DoClearProcessorHistorySelf();
}

SInt16 CEfxMultiTapDelayWFbk::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand >= kEfxMultiTapCmd_SetTapDelayTime && inCommand <= kEfxMultiTapCmd_SetTapPanpot) {
    if (ioParam == nullptr) return 0;
    const auto* message = static_cast<const TapValueMsg*>(ioParam);
    switch (inCommand) {
      case kEfxMultiTapCmd_SetTapDelayTime:
        return DoSetTapDelayTime(message->value, message->tap);
      case kEfxMultiTapCmd_SetTapFeedbackDepth:
        return DoSetTapFeedbackDepth(message->value, message->tap);
      case kEfxMultiTapCmd_SetTapFeedbackCutoff:
        return DoSetTapFeedbackCutoffFreq(message->value, message->tap);
      case kEfxMultiTapCmd_SetTapLevel:
        return DoSetTapLevel(message->value, message->tap);
      default:
        return DoSetTapPanpot(message->value, message->tap);
    }
  }
  return CEfxDelayWFbk::DoCommandSelf(inCommand, ioParam);
}

SInt16 CEfxMultiTapDelayWFbk::DoSetTapLevel(float inLevel, UInt32 inTap) {
  if (inTap >= kNumOfTaps || !InUnitRange(inLevel)) return kResultBadValue;
  DoSetParameterValue(kLevelParameter + SInt32(inTap), inLevel);
  return 0;
}

SInt16 CEfxMultiTapDelayWFbk::DoSetTapPanpot(float inPosition, UInt32 inTap) {
  if (inTap >= kNumOfTaps || !InUnitRange(inPosition)) return kResultBadValue;
  DoSetParameterValue(kPositionParameter + SInt32(inTap), inPosition);
  return 0;
}

CDigitalDelay* CEfxMultiTapDelayWFbk::SetterLine(UInt32 inTap, float inValue, SInt16* outResult) const {
  *outResult = 0;
  if (inTap >= kNumOfTaps) {
    *outResult = kResultBadValue;
    return nullptr;
  }
  CDigitalDelay* line = mTaps[inTap].get();
  if (line != nullptr && !std::isfinite(inValue)) {
    *outResult = kResultBadValue;
    return nullptr;
  }
  return line;
}

SInt16 CEfxMultiTapDelayWFbk::DoSetTapDelayTime(float inMilliseconds, UInt32 inTap) {
  SInt16 result = 0;
  CDigitalDelay* line = SetterLine(inTap, inMilliseconds, &result);
  if (line == nullptr) return result;
  const double frames = FramesOf(inMilliseconds);
  if (!(frames >= 0.0 && frames <= double(line->GetMaxDelay()))) {
    DoErrorDebug("CEfxMultiTapDelayWFbk::DoSetTapDelayTime: beyond the maximum delay", kResultBadValue);
    return kResultBadValue;
  }
  line->SetCurrentDelay(frames);
  DoSetParameterValue(kDelayParameter + SInt32(inTap), inMilliseconds);
  return 0;
}

SInt16 CEfxMultiTapDelayWFbk::DoSetTapFeedbackDepth(float inDepth, UInt32 inTap) {
  SInt16 result = 0;
  CDigitalDelay* line = SetterLine(inTap, inDepth, &result);
  if (line == nullptr) return result;
  if (InUnitRange(inDepth)) {
    line->SetDelayFeedback(inDepth);
    DoSetParameterValue(kFeedbackParameter + SInt32(inTap), inDepth);
  }
  return 0;
}

SInt16 CEfxMultiTapDelayWFbk::DoSetTapFeedbackCutoffFreq(float inFrequency, UInt32 inTap) {
  SInt16 result = 0;
  CDigitalDelay* line = SetterLine(inTap, inFrequency, &result);
  if (line == nullptr) return result;
  float cutOff = 0.0f;
  if (!NormalisedCutOff(inFrequency, &cutOff)) return kResultBadValue;
  if (cutOff >= 0.0f) line->SetLPCutOff(cutOff);
  DoSetParameterValue(kCutOffParameter + SInt32(inTap), inFrequency);
  return 0;
}

void CEfxMultiTapDelayWFbk::ReplayProgram() {
  for (UInt32 tap = 0; tap < kNumOfTaps; ++tap) {
    const SInt32 k = SInt32(tap);
    TapValueMsg message{ProgramValue(kLevelParameter + k), tap};
    DoCommand(kEfxMultiTapCmd_SetTapLevel, &message);
    message.value = ProgramValue(kDelayParameter + k);
    DoCommand(kEfxMultiTapCmd_SetTapDelayTime, &message);
    message.value = ProgramValue(kPositionParameter + k);
    DoCommand(kEfxMultiTapCmd_SetTapPanpot, &message);
    message.value = ProgramValue(kFeedbackParameter + k);
    DoCommand(kEfxMultiTapCmd_SetTapFeedbackDepth, &message);
    message.value = ProgramValue(kCutOffParameter + k);
    DoCommand(kEfxMultiTapCmd_SetTapFeedbackCutoff, &message);
  }
  SendValue(kEfxDelayCmd_SetBalance, ProgramValue(1));
  SendGain(kAudioGenCmd_SetLeftGain, ProgramValue(2));
  SendGain(kAudioGenCmd_SetRightGain, ProgramValue(3));
}

Boolean CEfxMultiTapDelayWFbk::HasProcessingLines() const { return mTaps[0] != nullptr; }

void CEfxMultiTapDelayWFbk::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels,
                                        UInt32 inFrames) {
  // Every tap's line takes the same input and runs on its own, so each runs over the whole piece in turn
  // (its echo into the input work buffers, which the frame leaves free, as is the mono sum) and its echo
  // is added to the work channels by the levels and positions of the current program, read once per
  // piece. A tap without a line is silent.
  const float* mono = inInput[0];
  float* echo = mInputBuffers[0];
  if (inChannels > 1) {
    float* sum = mInputBuffers[1];
    for (UInt32 i = 0; i < inFrames; ++i) sum[i] = (inInput[0][i] + inInput[1][i]) * 0.5f;
    mono = sum;
  }
  std::fill_n(ioWork[0], inFrames, 0.0f);
  if (inChannels > 1) std::fill_n(ioWork[1], inFrames, 0.0f);
  for (UInt32 k = 0; k < kNumOfTaps; ++k) {
    if (mTaps[k] == nullptr) continue;
    const double level = RecordValue(kLevels + k);
    const double position = RecordValue(kPositions + k);
    mTaps[k]->InterpolatedDelayWFeedback2(mono, echo, inFrames);
    if (inChannels > 1) {
      const float left = float(level * (1.0 - position));
      const float right = float(level * position);
      for (UInt32 i = 0; i < inFrames; ++i) {
        ioWork[0][i] += echo[i] * left;
        ioWork[1][i] += echo[i] * right;
      }
    } else {
      const float gain = float(level);
      for (UInt32 i = 0; i < inFrames; ++i) ioWork[0][i] += echo[i] * gain;
    }
  }
  MixByRecordBalance(inInput, ioWork, inChannels, inFrames);
}
