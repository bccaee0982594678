/*
 * Sets and runs the feedback part of an echo built on two delay lines, one per channel. Commands
 * come in through DoCommandSelf, which hands two of them to the setters here and the rest to
 * CEfxDelay; a setter changes both lines and then records the value in the program. ReplayProgram
 * goes the other way and sends the recorded values out again as commands. ProcessStep runs the
 * lines into the work buffers and only then mixes, as the mix needs the finished echoes.
 */
#include "Effects/DSP/CEfxDelayWFbk.h"

#include <algorithm>
#include <cmath>

#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

using R = CEfxDelay::ERange;

constexpr CEfxDelay::Parameter kParameters[] = {{0, {0, -1}, R::kFinite}, {1, {1, -1}, R::kUnit},
                                                {2, {2, -1}, R::kFinite}, {3, {3, -1}, R::kFinite},
                                                {4, {4, -1}, R::kUnit},   {5, {5, -1}, R::kFinite}};
constexpr float kDefaults[] = {500.0f, 0.5f, 1.0f, 1.0f, 0.0f, 8000.0f};
constexpr CEfxDelay::ProgramLayout kLayout = {kParameters, 6, kDefaults, 6};

constexpr SInt32 kFeedbackParameter = 4;
constexpr SInt32 kCutOffParameter = 5;

}  // namespace

CEfxDelayWFbk::CEfxDelayWFbk() : CEfxDelayWFbk(ETphEffect::kDelayWFbk, kLayout) {}

CEfxDelayWFbk::CEfxDelayWFbk(ETphEffect inKind, const ProgramLayout& inLayout) : CEfxDelay(inKind, inLayout) {}

CEfxDelayWFbk::~CEfxDelayWFbk() { Lock(); }

SInt16 CEfxDelayWFbk::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kEfxDelayWFbkCmd_SetFeedbackDepth:
      return ioParam != nullptr ? DoSetFeedbackDepth(*static_cast<const float*>(ioParam)) : 0;
    case kEfxDelayWFbkCmd_SetFeedbackCutoff:
      return ioParam != nullptr ? DoSetFeedbackCutoffFreq(*static_cast<const float*>(ioParam)) : 0;
    default:
      return CEfxDelay::DoCommandSelf(inCommand, ioParam);
  }
}

// The frequency is held to half the rate before it is divided, so 8000 Hz at 48000 gives about
// 0.167 and 30000 Hz gives 0.5. There is no lower bound: a negative frequency stays negative and
// the caller must test for it.
bool CEfxDelayWFbk::NormalisedCutOff(float inFrequency, float* outCutOff) const {
  const float rate = Rate();
  // The negated comparison refuses a NaN rate as well as zero or less; outCutOff then stays
  // unwritten.
  if (!(rate > 0.0f)) return false;
  *outCutOff = std::min(inFrequency, rate / 2.0f) / rate;
  return true;
}

SInt16 CEfxDelayWFbk::DoSetFeedbackDepth(float inDepth) {
  if (!std::isfinite(inDepth)) return kResultBadValue;
  if (inDepth >= 0.0f && inDepth <= 1.0f && Line(0) != nullptr && Line(1) != nullptr) {
    Line(0)->SetDelayFeedback(inDepth);
    Line(1)->SetDelayFeedback(inDepth);
    DoSetParameterValue(kFeedbackParameter, inDepth);
  }
  return 0;
}

SInt16 CEfxDelayWFbk::DoSetFeedbackCutoffFreq(float inFrequency) {
  if (!std::isfinite(inFrequency)) return kResultBadValue;
  if (Line(0) == nullptr || Line(1) == nullptr) return 0;
  float cutOff = 0.0f;
  if (!NormalisedCutOff(inFrequency, &cutOff)) return kResultBadValue;
  if (cutOff >= 0.0f) {  // a negative cut-off would be refused by the lines
    Line(0)->SetLPCutOff(cutOff);
    Line(1)->SetLPCutOff(cutOff);
  }
  // The record keeps the frequency in Hz, not the normalised value, so a replay at another rate
  // normalises it afresh.
  DoSetParameterValue(kCutOffParameter, inFrequency);
  return 0;
}

void CEfxDelayWFbk::ReplayProgram() {
  SendValue(kEfxDelayCmd_SetDelayTime, ProgramValue(0));
  SendValue(kEfxDelayWFbkCmd_SetFeedbackDepth, ProgramValue(kFeedbackParameter));
  SendValue(kEfxDelayWFbkCmd_SetFeedbackCutoff, ProgramValue(kCutOffParameter));
  SendValue(kEfxDelayCmd_SetBalance, ProgramValue(1));
  SendGain(kAudioGenCmd_SetLeftGain, ProgramValue(2));
  SendGain(kAudioGenCmd_SetRightGain, ProgramValue(3));
}

void CEfxDelayWFbk::ProcessStep(float* const* inInput, float* const* ioWork, UInt16 inChannels, UInt32 inFrames) {
  if (inChannels > 1)
    CDigitalDelay::InterpolatedDelayWFeedback2(*Line(0), *Line(1), inInput, ioWork, inFrames);
  else
    Line(0)->InterpolatedDelayWFeedback2(inInput[0], ioWork[0], inFrames);
  MixByRecordBalance(inInput, ioWork, inChannels, inFrames);
}
