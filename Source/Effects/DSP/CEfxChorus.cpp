/*
 * Sweeps two reads of one delay line around its base delay to make the chorus. The LFO setters
 * publish depth and phase increment as relaxed atomics and record the value given, while other
 * commands go on to CEfxDelay. ProcessStep loads both once per piece, writes the swept reads over
 * its copy of the input and mixes the dry signal in last. The sample rate must be known before the
 * LFO rate is set.
 */
#include "Effects/DSP/CEfxChorus.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

// index 0 delay time, 1 balance, 2 and 3 gains, 4 depth, 5 rate; the record holds delay, depth, rate,
// balance, left gain, right gain
constexpr CEfxDelay::Parameter kParameters[] = {{0, {0, -1}, R::kFinite}, {3, {3, -1}, R::kUnit},
                                                {4, {4, -1}, R::kFinite}, {5, {5, -1}, R::kFinite},
                                                {1, {1, -1}, R::kUnit},   {2, {2, -1}, R::kNotNegative}};
constexpr float kDefaults[] = {5.0f, 0.3f, 0.1f, 0.5f, 1.0f, 1.0f};
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 6, kDefaults, 6};

// CEfxDelay itself uses indexes 0 to 3 for delay time, balance and the two gains, so the LFO's
// parameters have to come after them.
constexpr SInt32 kDepthParameter = 4;
constexpr SInt32 kRateParameter = 5;

}  // namespace

CEfxChorus::CEfxChorus() : CEfxDelay(ETphEffect::kChorus, kLayout) {}

CEfxChorus::~CEfxChorus() { Lock(); }

SInt16 CEfxChorus::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kEfxChorusCmd_SetLFODepth:
      return ioParam != nullptr ? DoSetChorusLFODepth(*static_cast<const float*>(ioParam)) : 0;
    case kEfxChorusCmd_SetLFORate:
      return ioParam != nullptr ? DoSetChorusLFORate(*static_cast<const float*>(ioParam)) : 0;
    default:
      return CEfxDelay::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxChorus::DoSetChorusLFODepth(float inDepth) {
  if (!std::isfinite(inDepth)) return kResultBadValue;
  if (inDepth >= 0.0f && inDepth <= 1.0f) {
    mDepth.store(double(inDepth), std::memory_order_relaxed);
    DoSetParameterValue(kDepthParameter, inDepth);
  }
  return 0;
}

SInt16 CEfxChorus::DoSetChorusLFORate(float inRate) {
  const float rate = Rate();
  if (!std::isfinite(inRate) || inRate < 0.0f || !(rate > 0.0f)) return kResultBadValue;
  // At 44100 frames a second, 0.1 Hz gives about 0.0000142 radians per frame.
  mIncrement.store(double(inRate) * 2.0 * std::numbers::pi / double(rate), std::memory_order_relaxed);
  DoSetParameterValue(kRateParameter, inRate);
  return 0;
}

// ProgramValue takes parameter indexes, not record positions: index 1 finds the balance at
// position 3.
void CEfxChorus::ReplayProgram() {
  SendValue(kEfxDelayCmd_SetDelayTime, ProgramValue(0));
  SendValue(kEfxChorusCmd_SetLFODepth, ProgramValue(kDepthParameter));
  SendValue(kEfxChorusCmd_SetLFORate, ProgramValue(kRateParameter));
  SendValue(kEfxDelayCmd_SetBalance, ProgramValue(1));
  SendGain(kAudioGenCmd_SetLeftGain, ProgramValue(2));
  SendGain(kAudioGenCmd_SetRightGain, ProgramValue(3));
}

Boolean CEfxChorus::HasProcessingLines() const { return Line(0) != nullptr; }

void CEfxChorus::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  for (UInt16 c = 0; c < inChannels; ++c)
    if (inInput[c] != ioWork[c]) std::copy_n(inInput[c], inFrames, ioWork[c]);
  CDigitalDelay& line = *Line(0);
  const double base = line.GetCurrentDelay();
  const double depth = mDepth.load(std::memory_order_relaxed);
  const double increment = mIncrement.load(std::memory_order_relaxed);
  float* left = ioWork[0];
  float* right = inChannels > 1 ? ioWork[1] : nullptr;
  // sin(increment x frame) from the frame count at the piece's start, then turned on frame by frame
  double sine = std::sin(increment * mFrameCounter);
  double cosine = std::cos(increment * mFrameCounter);
  const double stepSine = std::sin(increment);
  const double stepCosine = std::cos(increment);
  if (!std::isfinite(sine) || !std::isfinite(cosine)) sine = cosine = 0.0;  // a phase beyond range sweeps nothing
  for (UInt32 i = 0; i < inFrames; ++i) {
    // Both channels are read here before the reads below overwrite them in place.
    line.FillDelayBuffer(right != nullptr ? (left[i] + right[i]) * 0.5f : left[i]);
    // With a base of 220.5 frames, depth 0.3 and a sine of 1, the left reads at 286.65 frames and
    // the right at 154.35.
    const double m = sine * depth;
    left[i] = line.InterpolatedDelay(std::max(0.0, (1.0 + m) * base));
    if (right != nullptr) right[i] = line.InterpolatedDelay(std::max(0.0, (1.0 - m) * base));
    // Angle-sum formulas turn the phase by one increment; nextSine holds the result because the
    // cosine still needs the old sine.
    const double nextSine = sine * stepCosine + cosine * stepSine;
    cosine = cosine * stepCosine - sine * stepSine;
    sine = nextSine;
  }
  // The next piece starts its sine from this count, so rounding in the recurrence does not build
  // up across pieces.
  mFrameCounter += double(inFrames);
  MixByRecordBalance(inInput, ioWork, inChannels, inFrames);
}
