/*
 * Splits the delay with feedback into separately set left and right lines. The delay time, depth
 * and cut-off commands end in two-argument setters, whose channel picks the lines to change and,
 * through ParametersOf, the parameter to record. The one-value overrides, which the inherited
 * handling of 146 and 147 reaches, pass the channel for both lines. The sound processing itself is
 * inherited. ReplayProgram sends the recorded values back line by line, so a program can hold
 * different settings for each side.
 */
#include "Effects/DSP/CEfxDualDelayWFbk.h"

#include <cmath>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

// The record: balance, left gain, right gain, then delay time, feedback depth and cut-off of the left
// line, then of the right line.
constexpr CEfxDelay::Parameter kParameters[] = {
    {-1, {3, 6}, R::kFinite}, {0, {0, -1}, R::kUnit},   {1, {1, -1}, R::kFinite}, {2, {2, -1}, R::kFinite},
    {-1, {4, 7}, R::kUnit},   {-1, {5, 8}, R::kFinite}, {4, {4, -1}, R::kUnit},   {5, {5, -1}, R::kFinite},
    {3, {3, -1}, R::kFinite}, {7, {7, -1}, R::kUnit},   {8, {8, -1}, R::kFinite}, {6, {6, -1}, R::kFinite}};
constexpr float kDefaults[] = {0.5f, 1.0f, 1.0f, 500.0f, 0.0f, 8000.0f, 500.0f, 0.0f, 8000.0f};
// Nine values serve twelve parameters, because parameters 0, 4 and 5 name two record positions
// each: parameter 0 covers positions 3 and 6.
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 12, kDefaults, 9};

// The parameters a channel's setter records: both, left, right.
struct ChannelParameters {
  SInt32 delay, feedback, cutOff;
};
constexpr ChannelParameters kBoth{0, 4, 5};
// These are parameter indices, not record positions: the left delay time is parameter 8 but lies
// at position 3.
constexpr ChannelParameters kLeft{8, 6, 7};
constexpr ChannelParameters kRight{11, 9, 10};

const ChannelParameters& ParametersOf(UInt32 inChannel) {
  return inChannel == CEfxDualDelayWFbk::kLeftLine    ? kLeft
         : inChannel == CEfxDualDelayWFbk::kRightLine ? kRight
                                                      : kBoth;
}

}  // namespace

CEfxDualDelayWFbk::CEfxDualDelayWFbk() : CEfxDelayWFbk(ETphEffect::kDualDelayWFbk, kLayout) {}

CEfxDualDelayWFbk::~CEfxDualDelayWFbk() { Lock(); }

SInt16 CEfxDualDelayWFbk::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand >= kEfxDualDelayCmd_SetLeftDelayTime && inCommand <= kEfxDualDelayCmd_SetRightFeedbackCutoff) {
    if (ioParam == nullptr) return 0;
    const float value = *static_cast<const float*>(ioParam);
    const UInt32 channel = inCommand < kEfxDualDelayCmd_SetRightDelayTime ? kLeftLine : kRightLine;
    // The six commands form two groups of three in the same order, so the remainder picks the
    // setting: 153 is 4 past the first, and 4 % 3 = 1 gives the feedback depth, on the right line
    // since 153 is not below 152.
    switch ((inCommand - kEfxDualDelayCmd_SetLeftDelayTime) % 3) {
      case 0:
        return DoSetDelayTime(value, channel);
      case 1:
        return DoSetFeedbackDepth(value, channel);
      default:
        return DoSetFeedbackCutoffFreq(value, channel);
    }
  }
  return CEfxDelayWFbk::DoCommandSelf(inCommand, ioParam);
}

SInt16 CEfxDualDelayWFbk::DoSetDelayTime(float inMilliseconds) { return DoSetDelayTime(inMilliseconds, kBothLines); }

SInt16 CEfxDualDelayWFbk::DoSetFeedbackDepth(float inDepth) { return DoSetFeedbackDepth(inDepth, kBothLines); }

SInt16 CEfxDualDelayWFbk::DoSetFeedbackCutoffFreq(float inFrequency) {
  return DoSetFeedbackCutoffFreq(inFrequency, kBothLines);
}

SInt16 CEfxDualDelayWFbk::DoSetDelayTime(float inMilliseconds, UInt32 inChannel) {
  if (Line(0) == nullptr || Line(1) == nullptr) return 0;
  if (!std::isfinite(inMilliseconds)) return kResultBadValue;
  const double frames = FramesOf(inMilliseconds);
  // The negated range test also refuses a NaN frame count. Nothing has been changed at this point,
  // so a refused time leaves the lines, the effect's own delay and the record as they were.
  if (!(frames >= 0.0 && frames <= double(Line(1)->GetMaxDelay()))) {
    DoErrorDebug("CEfxDualDelayWFbk::DoSetDelayTime: beyond the maximum delay", kResultBadValue);
    return kResultBadValue;
  }
  // The effect itself holds one delay, so with different times per line it keeps the one set last.
  SetCurrentDelay(frames);
  if (inChannel != kRightLine) Line(0)->SetCurrentDelay(frames);
  if (inChannel != kLeftLine) Line(1)->SetCurrentDelay(frames);
  DoSetParameterValue(ParametersOf(inChannel).delay, inMilliseconds);
  return 0;
}

SInt16 CEfxDualDelayWFbk::DoSetFeedbackDepth(float inDepth, UInt32 inChannel) {
  if (!std::isfinite(inDepth)) return kResultBadValue;
  if (inDepth >= 0.0f && inDepth <= 1.0f && Line(0) != nullptr && Line(1) != nullptr) {
    if (inChannel != kRightLine) Line(0)->SetDelayFeedback(inDepth);
    if (inChannel != kLeftLine) Line(1)->SetDelayFeedback(inDepth);
    DoSetParameterValue(ParametersOf(inChannel).feedback, inDepth);
  }
  return 0;
}

SInt16 CEfxDualDelayWFbk::DoSetFeedbackCutoffFreq(float inFrequency, UInt32 inChannel) {
  if (!std::isfinite(inFrequency)) return kResultBadValue;
  if (Line(0) == nullptr || Line(1) == nullptr) return 0;
  float cutOff = 0.0f;
  if (!NormalisedCutOff(inFrequency, &cutOff)) return kResultBadValue;
  if (cutOff >= 0.0f) {
    if (inChannel != kRightLine) Line(0)->SetLPCutOff(cutOff);
    if (inChannel != kLeftLine) Line(1)->SetLPCutOff(cutOff);
  }
  DoSetParameterValue(ParametersOf(inChannel).cutOff, inFrequency);
  return 0;
}

// ProgramValue takes parameter indices: 11 for the right delay time is beyond the nine record
// positions. The parameters for both lines are not sent, as a single value could not restore two
// different sides.
void CEfxDualDelayWFbk::ReplayProgram() {
  SendValue(kEfxDualDelayCmd_SetLeftDelayTime, ProgramValue(kLeft.delay));
  SendValue(kEfxDualDelayCmd_SetLeftFeedbackDepth, ProgramValue(kLeft.feedback));
  SendValue(kEfxDualDelayCmd_SetLeftFeedbackCutoff, ProgramValue(kLeft.cutOff));
  SendValue(kEfxDualDelayCmd_SetRightDelayTime, ProgramValue(kRight.delay));
  SendValue(kEfxDualDelayCmd_SetRightFeedbackDepth, ProgramValue(kRight.feedback));
  SendValue(kEfxDualDelayCmd_SetRightFeedbackCutoff, ProgramValue(kRight.cutOff));
  SendValue(kEfxDelayCmd_SetBalance, ProgramValue(1));
  SendGain(kAudioGenCmd_SetLeftGain, ProgramValue(2));
  SendGain(kAudioGenCmd_SetRightGain, ProgramValue(3));
}
