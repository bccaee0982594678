/*
 * Fades a range of audio in and out by multiplying samples with the values of five chained stages
 * per channel. The setters change neighbouring stages together, so that gains meet at the borders
 * and a fade takes its frames from the main level. Rendering reads one copy of the lists through
 * StageReading: a call that lies within one ramp can use that ramp's prepared gains, others walk
 * the stages in ProcessChannel. Two pieces of state last between render calls: mGainStages holds
 * the gain each channel ended on, and mSameGains whether both lists give equal gains, so that one
 * pass can serve both channels.
 */
#include "Effects/DSP/CEfxInOutGain.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "AudioEngine/CFlushDenormalsScope.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

constexpr SInt16 kNil = static_cast<SInt16>(err_NilPointer);

// Hands the result back unchanged, so a refusal can be reported and returned in one expression.
SInt16 Traced(const char* inWhat, SInt16 inResult) {
  if (inResult != 0) DoErrorDebug(inWhat, inResult);
  return inResult;
}

}  // namespace

CEfxInOutGain::CEfxInOutGain() : CEfxHAHDHEnv(ETphEffect::kInOutGain) {
  for (CAmplifier& stage : mGainStages) stage.SetInterpolationType(1);
}

// Locks here because mGainStages and mSameGains are destroyed right after this body; a wait in a
// base destructor would come too late for a render cycle still using them.
CEfxInOutGain::~CEfxInOutGain() { Lock(); }

// Runs the step for the channels a code selects: 0 left, 1 right, 2 left and then right, any other
// code none, answering 0. The first failure ends it. With code 2, a failure on the left therefore
// leaves the right channel unchanged, while one on the right leaves the left already changed.
template <class Step>
SInt16 CEfxInOutGain::ForChannels(SInt16 inCode, Step&& inStep) {
  if (inCode == 0 || inCode == 2) {
    const SInt16 result = inStep(0u);
    if (result != 0) return result;
  }
  if (inCode == 1 || inCode == 2) return inStep(1u);
  return 0;
}

// Looks the stage up in the copy the render cycles are given now. The pointer stays usable across
// a later SetStage: stages are edited in place, and the copy that is no longer handed out receives
// the same change.
SInt16 CEfxInOutGain::StageOf(UInt32 inChannel, UInt32 inIndex, const CEnvelopeStage** outStage) const {
  *outStage = StageAt(List(inChannel), inIndex);
  return *outStage != nullptr ? 0 : Traced("CEfxInOutGain: no such stage", kResultIndexOutOfRange);
}

// Replaces both gains and the length at once, so a caller that changes one of them passes the
// stage's present values for the others. The stage keeps its curve, and the stages after it move
// when the length changes.
SInt16 CEfxInOutGain::SetStage(UInt32 inChannel, UInt32 inIndex, double inStart, double inEnd, SInt64 inLength) {
  const CEnvelopeStage values(inStart, inEnd, inLength, 0);
  return DoSetEnvelopeStage(inIndex, &values, List(inChannel));
}

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CEfxInOutGain::Initialize(UInt32 inSampleRate, const CAudioSelection* inSelection, float inLevelBefore,
                                 float inMainLevel, float inLevelAfter) {
  // Held over the base's set-up and the reset, which both lock again inside it. Without it a
  // render cycle could get in between and play the default layout, whose main hold is endless at
  // gain 1.0.
  const LockGuard lock(*this);
  SInt16 result = CEfxHAHDHEnv::Initialize(inSampleRate);
  // A null selection is refused only after the base has run, so the five default stages exist even
  // then.
  if (result == 0 && inSelection == nullptr) result = kNil;
  if (result == 0) result = DoResetFadeInOutEnv(inSelection, inLevelBefore, inMainLevel, inLevelAfter);
  if (result == 0)
    for (CAmplifier& stage : mGainStages) result = result != 0 ? result : stage.SetInterpolationType(1);
  return Traced("CEfxInOutGain::Initialize failed", result);
}

// Lays the envelope over a selection with both fades at length 0. For start 1000, length 5000 and
// levels 0.0, 1.0, 0.0, the first hold covers frames 0 to 999 at 0.0, the main level 1000 to 5999
// at 1.0, and the last hold runs from 6000 without end at 0.0. The fades already go from 0.0 to
// 1.0 and back, so they only need a length later. A refused level or null selection changes
// nothing, and the curves are kept.
SInt16 CEfxInOutGain::DoResetFadeInOutEnv(const CAudioSelection* inSelection, float inLevelBefore, float inMainLevel,
                                          float inLevelAfter) {
  if (inSelection == nullptr) return Traced("CEfxInOutGain::DoResetFadeInOutEnv", kNil);
  if (!IsOutputGain(inLevelBefore) || !IsOutputGain(inMainLevel) || !IsOutputGain(inLevelAfter))
    return Traced("CEfxInOutGain::DoResetFadeInOutEnv refused", kResultBadValue);
  // locked throughout: a render cycle meets the old layout or the new one
  const LockGuard lock(*this);
  mInitChannelID = 2;
  const double g1 = inLevelBefore, g2 = inMainLevel, g3 = inLevelAfter;
  struct Values {
    double start, end;
    SInt64 length;
  };
  const Values stages[kNumOfStages] = {{g1, g1, SInt64(inSelection->GetStart())},
                                       {g1, g2, 0},
                                       {g2, g2, SInt64(inSelection->GetSelectionLength())},
                                       {g2, g3, 0},
                                       {g3, g3, -1}};
  mMaxInOutLength = inSelection->GetSelectionLength();
  CEnvelopeStage stage(1.0, 1.0, 0, 0);
  for (UInt32 i = 0; i < kNumOfStages; ++i) {
    stage.SetEnvStartGainValue(stages[i].start);
    stage.SetEnvEndGainValue(stages[i].end);
    stage.SetEnvLength(stages[i].length);
    // The stages are set in order, each chaining those after it anew. After Initialize, it is the
    // third that places the last two: its endless length gives way to the selection's.
    EnvelopeStageMsg message{UInt32(mInitChannelID), i + 1, &stage};
    DoCommand(kEnvelopeCmd_SetStage, &message);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Getters

float CEfxInOutGain::GetGain(UInt32 inChannel) const {
  // Reads the start gain alone, because DoSetGain and the reset write the main level's start and
  // end alike. A missing stage reads as 0.0.
  const CEnvelopeStage* stage = StageAt(List(inChannel), kMainLevel);
  return stage != nullptr ? float(stage->GetEnvStartGainValue()) : 0.0f;
}

// Adds up the two fades and the main level of the left list, which is the length of the faded
// range. A missing stage ends the sum, so empty lists give 0. The base's default layout gives 0 -
// 1 + 0 = -1, the negative length of an endless stage.
SInt64 CEfxInOutGain::GetEnvLength() const {
  SInt64 sum = 0;
  for (const UInt32 index : {kFadeIn, kMainLevel, kFadeOut}) {
    const CEnvelopeStage* stage = StageAt(List(0), index);
    if (stage == nullptr) {
      Traced("CEfxInOutGain::GetEnvLength: no such stage", kResultIndexOutOfRange);
      break;
    }
    sum += stage->GetEnvLength();
  }
  return sum;
}

SInt64 CEfxInOutGain::GetFadeInLength(UInt32 inChannel) const {
  const CEnvelopeStage* stage = StageAt(List(inChannel), kFadeIn);
  return stage != nullptr ? stage->GetEnvLength() : 0;
}

SInt64 CEfxInOutGain::GetFadeOutLength(UInt32 inChannel) const {
  const CEnvelopeStage* stage = StageAt(List(inChannel), kFadeOut);
  return stage != nullptr ? stage->GetEnvLength() : 0;
}

// With no such stage the answer is 0.5, the exponent of the straight line.
float CEfxInOutGain::GetFadeInCurveExp(UInt32 inChannel) const {
  const CEnvelopeStage* stage = StageAt(List(inChannel), kFadeIn);
  return stage != nullptr ? float(stage->GetTableExponent()) : 0.5f;
}

float CEfxInOutGain::GetFadeOutCurveExp(UInt32 inChannel) const {
  const CEnvelopeStage* stage = StageAt(List(inChannel), kFadeOut);
  return stage != nullptr ? float(stage->GetTableExponent()) : 0.5f;
}

SInt16 CEfxInOutGain::GetFadeInCurve(UInt32 inChannel, EnvelopeFadePrms* outCurve) const {
  return GetEnvStageCurveAtIndex(inChannel, kFadeIn, outCurve);
}

SInt16 CEfxInOutGain::GetFadeOutCurve(UInt32 inChannel, EnvelopeFadePrms* outCurve) const {
  return GetEnvStageCurveAtIndex(inChannel, kFadeOut, outCurve);
}

SInt16 CEfxInOutGain::GetFadeInControlPoint(UInt32 inChannel, CEnvelopeStage::EnvFadeControlPoint* ioPoint) const {
  return GetEnvStageControlPoint(inChannel, kFadeIn, ioPoint);
}

SInt16 CEfxInOutGain::GetFadeOutControlPoint(UInt32 inChannel, CEnvelopeStage::EnvFadeControlPoint* ioPoint) const {
  return GetEnvStageControlPoint(inChannel, kFadeOut, ioPoint);
}

// ---------------------------------------------------------------------------------------------------
// Setters

SInt16 CEfxInOutGain::DoSetHold1Gain(const SetEfxInOutGainMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  const double g = inMessage->gain;
  if (!IsOutputGain(inMessage->gain)) return Traced("CEfxInOutGain::DoSetHold1Gain refused", kResultBadValue);
  return ForChannels(inMessage->channel, [&](UInt32 c) -> SInt16 {
    // The first hold's level is also the gain the fade-in starts from, so both stages are changed,
    // or the level would jump at the border. With the hold at 0.0 and a fade from 0.0 to 1.0, a
    // gain of 0.25 gives a hold at 0.25 and a fade from 0.25 to 1.0. Both stages are looked up
    // first, so a missing one is noticed before anything is changed.
    const CEnvelopeStage *hold = nullptr, *fade = nullptr;
    if (SInt16 err = StageOf(c, kHold1, &hold); err != 0) return err;
    if (SInt16 err = StageOf(c, kFadeIn, &fade); err != 0) return err;
    // A stage that has the gain already is left alone, which spares a change on both copies of the
    // lists.
    if (hold->GetEnvStartGainValue() != g || hold->GetEnvEndGainValue() != g)
      if (SInt16 err = SetStage(c, kHold1, g, g, hold->GetEnvLength()); err != 0) return err;
    if (fade->GetEnvStartGainValue() != g)
      return SetStage(c, kFadeIn, g, fade->GetEnvEndGainValue(), fade->GetEnvLength());
    return 0;
  });
}

SInt16 CEfxInOutGain::DoSetGain(const SetEfxInOutGainMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  const double g = inMessage->gain;
  if (!IsOutputGain(inMessage->gain)) return Traced("CEfxInOutGain::DoSetGain refused", kResultBadValue);
  return ForChannels(inMessage->channel, [&](UInt32 c) -> SInt16 {
    // The main level touches both fades, so up to three stages change. With a fade-in from 0.0 to
    // 1.0 and a fade-out from 1.0 to 0.0, a gain of 0.5 gives 0.0 to 0.5, a level of 0.5, then 0.5
    // to 0.0. The outer ends of the fades belong to the holds and stay.
    const CEnvelopeStage *in = nullptr, *main = nullptr, *out = nullptr;
    if (SInt16 err = StageOf(c, kFadeIn, &in); err != 0) return err;
    if (SInt16 err = StageOf(c, kMainLevel, &main); err != 0) return err;
    if (SInt16 err = StageOf(c, kFadeOut, &out); err != 0) return err;
    if (in->GetEnvEndGainValue() != g)
      if (SInt16 err = SetStage(c, kFadeIn, in->GetEnvStartGainValue(), g, in->GetEnvLength()); err != 0) return err;
    if (main->GetEnvStartGainValue() != g || main->GetEnvEndGainValue() != g)
      if (SInt16 err = SetStage(c, kMainLevel, g, g, main->GetEnvLength()); err != 0) return err;
    if (out->GetEnvStartGainValue() != g)
      return SetStage(c, kFadeOut, g, out->GetEnvEndGainValue(), out->GetEnvLength());
    return 0;
  });
}

SInt16 CEfxInOutGain::DoSetHold3Gain(const SetEfxInOutGainMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  const double g = inMessage->gain;
  if (!IsOutputGain(inMessage->gain)) return Traced("CEfxInOutGain::DoSetHold3Gain refused", kResultBadValue);
  return ForChannels(inMessage->channel, [&](UInt32 c) -> SInt16 {
    // The mirror of DoSetHold1Gain: the fade-out has to end on the level that the last hold keeps.
    const CEnvelopeStage *fade = nullptr, *hold = nullptr;
    if (SInt16 err = StageOf(c, kFadeOut, &fade); err != 0) return err;
    if (SInt16 err = StageOf(c, kHold3, &hold); err != 0) return err;
    if (fade->GetEnvEndGainValue() != g)
      if (SInt16 err = SetStage(c, kFadeOut, fade->GetEnvStartGainValue(), g, fade->GetEnvLength()); err != 0)
        return err;
    if (hold->GetEnvStartGainValue() != g || hold->GetEnvEndGainValue() != g)
      return SetStage(c, kHold3, g, g, hold->GetEnvLength());
    return 0;
  });
}

// Moves frames between a fade and the main level, so their sum stays and nothing outside the two
// shifts. With a fade of 100 and a main level of 900, a length of 300 leaves the main level 700, a
// length of 1000 leaves it 0, and 1001 is refused.
SInt16 CEfxInOutGain::SetFadeLength(const SetEfxInOutFadeMsg* inMessage, UInt32 inFade) {
  if (inMessage == nullptr) return kNil;
  const SInt64 length = inMessage->length;
  return ForChannels(inMessage->channel, [&](UInt32 c) -> SInt16 {
    const CEnvelopeStage *fade = nullptr, *main = nullptr;
    if (SInt16 err = StageOf(c, inFade, &fade); err != 0) return err;
    if (SInt16 err = StageOf(c, kMainLevel, &main); err != 0) return err;
    // A negative length means endless and is no count of frames, so there is no total to share
    // out. This is the case before a selection has given the main level a length.
    if (fade->GetEnvLength() < 0 || main->GetEnvLength() < 0) return kResultBadValue;
    const SInt64 total = fade->GetEnvLength() + main->GetEnvLength();
    if (total < length) return Traced("CEfxInOutGain: a fade longer than the range", kResultBadValue);
    const double fadeStart = fade->GetEnvStartGainValue(), fadeEnd = fade->GetEnvEndGainValue();
    const double mainStart = main->GetEnvStartGainValue(), mainEnd = main->GetEnvEndGainValue();
    // in stage order, so that the border between them moves and the outer ends stay
    const bool fadeFirst = inFade < kMainLevel;
    SInt16 err = fadeFirst ? SetStage(c, inFade, fadeStart, fadeEnd, length)
                           : SetStage(c, kMainLevel, mainStart, mainEnd, total - length);
    if (err != 0) return err;
    return fadeFirst ? SetStage(c, kMainLevel, mainStart, mainEnd, total - length)
                     : SetStage(c, inFade, fadeStart, fadeEnd, length);
  });
}

SInt16 CEfxInOutGain::DoSetFadeIn(const SetEfxInOutFadeMsg* inMessage) { return SetFadeLength(inMessage, kFadeIn); }

SInt16 CEfxInOutGain::DoSetFadeOut(const SetEfxInOutFadeMsg* inMessage) { return SetFadeLength(inMessage, kFadeOut); }

SInt16 CEfxInOutGain::DoSetFadeInCurve(const SetEfxInOutFadeCurveMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  // DoSetEnvStageFadePrms takes a channel number, not a code: passed on directly, code 2 would
  // reach the left list alone. ForChannels therefore splits it into 0 and 1 first.
  return ForChannels(inMessage->channel,
                     [&](UInt32 c) { return DoSetEnvStageFadePrms(c, kFadeIn, &inMessage->curve); });
}

SInt16 CEfxInOutGain::DoSetFadeOutCurve(const SetEfxInOutFadeCurveMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  return ForChannels(inMessage->channel,
                     [&](UInt32 c) { return DoSetEnvStageFadePrms(c, kFadeOut, &inMessage->curve); });
}

SInt16 CEfxInOutGain::DoSetFadeCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage, UInt32 inStage) {
  if (inMessage == nullptr) return kNil;
  return ForChannels(inMessage->channel, [&](UInt32 c) {
    // This message takes a channel code, but for 0 and 1 the code and the channel number name the
    // same list.
    const EnvStageCurveByExpMsg message{c, inStage, inMessage->exponent, CEnvelopeStage::kTableLength};
    return DoSetEnvStageTableByExp(&message);
  });
}

SInt16 CEfxInOutGain::DoSetFadeInCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage) {
  return DoSetFadeCurveByExp(inMessage, kFadeIn);
}

SInt16 CEfxInOutGain::DoSetFadeOutCurveByExp(const SetEfxInOutFadeCurveByExpMsg* inMessage) {
  return DoSetFadeCurveByExp(inMessage, kFadeOut);
}

// Sets the points one list at a time, left first. The base method given code 2 would begin with
// the right list, and a failure would then leave a different channel changed.
SInt16 CEfxInOutGain::DoSetFadeCntrlPoint(const SetEfxInOutFadeCntrlPointMsg* inMessage, UInt32 inStage) {
  if (inMessage == nullptr) return kNil;
  return ForChannels(inMessage->channel,
                     [&](UInt32 c) { return DoSetEnvFadeControlPoint(c, inStage, &inMessage->points); });
}

SInt16 CEfxInOutGain::DoSetFromTo(const SetEfxFromToMsg* inMessage) {
  if (inMessage == nullptr) return kNil;
  // The message's values are unsigned. One above the signed limit would turn negative in the
  // conversion below, and a negative length makes a stage endless.
  constexpr UInt64 kLimit = UInt64(std::numeric_limits<SInt64>::max());
  if (inMessage->start > kLimit || inMessage->length > kLimit)
    return Traced("CEfxInOutGain::DoSetFromTo refused", kResultBadValue);
  const SInt64 start = SInt64(inMessage->start), range = SInt64(inMessage->length);
  // Each list keeps its own levels and sizes its main level by its own fades.
  return ForChannels(2, [&](UInt32 c) -> SInt16 {
    const CEnvelopeStage *hold = nullptr, *in = nullptr, *main = nullptr, *out = nullptr;
    if (SInt16 err = StageOf(c, kHold1, &hold); err != 0) return err;
    // The first hold runs from frame 0 to the start of the range, so its length is the start, and
    // changing it moves the four stages behind it.
    if (hold->GetEnvLength() != start)
      if (SInt16 err = SetStage(c, kHold1, hold->GetEnvStartGainValue(), hold->GetEnvEndGainValue(), start); err != 0)
        return err;
    if (SInt16 err = StageOf(c, kFadeIn, &in); err != 0) return err;
    if (SInt16 err = StageOf(c, kMainLevel, &main); err != 0) return err;
    if (SInt16 err = StageOf(c, kFadeOut, &out); err != 0) return err;
    // The main level gets what the fades leave of the range. With fades of 1000 and 2000, a range
    // of 10000 gives it 7000 and a range of 3000 gives it 0. A range of 2500 cannot hold the
    // fades: the main level keeps its length, though the new start has been set by then, and the
    // answer is 0.
    const SInt64 fades = in->GetEnvLength() + out->GetEnvLength();
    if (in->GetEnvLength() < 0 || out->GetEnvLength() < 0 || fades > range) return 0;  // the main level stays
    if (main->GetEnvLength() != range - fades)
      return SetStage(c, kMainLevel, main->GetEnvStartGainValue(), main->GetEnvEndGainValue(), range - fades);
    return 0;
  });
}

// ---------------------------------------------------------------------------------------------------
// Commands

SInt16 CEfxInOutGain::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  // The bounds rely on the fade commands lying in one run of numbers with the reset last. The
  // default case below reads whatever is left in that run as a reset message, so a command added
  // inside it needs a case of its own.
  if (inCommand < kFadeCmd_SetHold1Gain || inCommand > kFadeCmd_ResetFadeInOutEnv)
    return CEfxHAHDHEnv::DoCommandSelf(inCommand, ioParam);
  if (ioParam == nullptr) return 0;
  switch (inCommand) {
    case kFadeCmd_SetHold1Gain:
      return DoSetHold1Gain(static_cast<const SetEfxInOutGainMsg*>(ioParam));
    case kFadeCmd_SetHold3Gain:
      return DoSetHold3Gain(static_cast<const SetEfxInOutGainMsg*>(ioParam));
    case kFadeCmd_SetGain:
      return DoSetGain(static_cast<const SetEfxInOutGainMsg*>(ioParam));
    case kFadeCmd_SetFromTo:
      return DoSetFromTo(static_cast<const SetEfxFromToMsg*>(ioParam));
    case kFadeCmd_SetFadeIn:
      return DoSetFadeIn(static_cast<const SetEfxInOutFadeMsg*>(ioParam));
    case kFadeCmd_SetFadeOut:
      return DoSetFadeOut(static_cast<const SetEfxInOutFadeMsg*>(ioParam));
    case kFadeCmd_SetFadeInCurveByExp:
      return DoSetFadeInCurveByExp(static_cast<const SetEfxInOutFadeCurveByExpMsg*>(ioParam));
    case kFadeCmd_SetFadeOutCurveByExp:
      return DoSetFadeOutCurveByExp(static_cast<const SetEfxInOutFadeCurveByExpMsg*>(ioParam));
    case kFadeCmd_SetFadeInCurve:
      return DoSetFadeInCurve(static_cast<const SetEfxInOutFadeCurveMsg*>(ioParam));
    case kFadeCmd_SetFadeOutCurve:
      return DoSetFadeOutCurve(static_cast<const SetEfxInOutFadeCurveMsg*>(ioParam));
    case kFadeCmd_SetFadeInCntrlPoints:
      return DoSetFadeCntrlPoint(static_cast<const SetEfxInOutFadeCntrlPointMsg*>(ioParam), kFadeIn);
    case kFadeCmd_SetFadeOutCntrlPoints:
      return DoSetFadeCntrlPoint(static_cast<const SetEfxInOutFadeCntrlPointMsg*>(ioParam), kFadeOut);
    default: {
      const auto* reset = static_cast<const ResetFadeInOutMsg*>(ioParam);
      return DoResetFadeInOutEnv(reset->selection, reset->levelBefore, reset->mainLevel, reset->levelAfter);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Processing

SInt16 CEfxInOutGain::DoClearProcessorHistorySelf() {
  // Puts each amplifier on the gain the envelope begins with, so that a ramp does not start from
  // the gain of an earlier pass. Without stages that is 1.0.
  for (const UInt32 c : {0u, 1u}) {
    const CEnvelopeStage* first = StageAt(List(c), kHold1);
    mGainStages[c].SetGain(first != nullptr ? float(first->GetEnvStartGainValue()) : 1.0f);
  }
  return 0;
}

// The full comparison, stage by stage, behind SameGainsAsLastTime. Lists of different sizes
// differ; a place that is empty in both lists counts as equal, one that is empty in only one does
// not.
bool CEfxInOutGain::SameGains(const StageList& inFirst, const StageList& inSecond) {
  if (inFirst.size() != inSecond.size()) return false;
  for (size_t i = 0; i < inFirst.size(); ++i) {
    const CEnvelopeStage* a = inFirst[i].get();
    const CEnvelopeStage* b = inSecond[i].get();
    if (a == nullptr || b == nullptr) {
      if (a != b) return false;
    } else if (!a->GivesTheSameGainsAs(*b)) {
      return false;
    }
  }
  return true;
}

// Tries the cheapest evidence first: the last change stamp of all stages, then the stamp of each
// stage in the two lists, then SameGains itself. The memo is plain data without a lock, so this is
// for use within the effect's render cycle, where its callers here are.
bool CEfxInOutGain::SameGainsAsLastTime(const StageList& inFirst, const StageList& inSecond) {
  SameGainsMemo& memo = mSameGains;
  const StageList* const lists[2] = {&inFirst, &inSecond};
  // The memo has room for kStages stages per list. Longer lists are compared on every call, and
  // known = false tells SameRampGainsAsLastTime that no places are remembered.
  if (inFirst.size() > SameGainsMemo::kStages || inSecond.size() > SameGainsMemo::kStages) {
    memo.known = false;
    return SameGains(inFirst, inSecond);
  }
  // Read before the stamps: a change after it moves it on.
  const UInt64 last = CEnvelopeStage::GetLastChangeStamp();
  // No stage changed or was made since the lists were compared, and they are the same two lists of the
  // same sizes: their stages are those compared (lists are only cleared or appended to, with new stages).
  if (memo.known && memo.last == last && memo.lists[0] == inFirst.data() && memo.lists[1] == inSecond.data() &&
      memo.sizes[0] == inFirst.size() && memo.sizes[1] == inSecond.size())
    return memo.same;
  // stamps start at 1: a missing stage is 0
  const auto stampOf = [](const StageList& inList, size_t inIndex) {
    return inList[inIndex] != nullptr ? inList[inIndex]->GetChangeStamp() : UInt64(0);
  };
  // Nothing is written while every stamp is the one remembered (the render's case).
  bool matches = memo.known;
  // The stamp read above moves on when a stage of some other envelope changes, too. The stamps of
  // the stages here tell whether these two lists are concerned; if not, the remembered answer
  // holds.
  for (UInt32 c = 0; matches && c < 2; ++c) {
    const StageList& list = *lists[c];
    matches = memo.sizes[c] == list.size();
    for (size_t i = 0; matches && i < list.size(); ++i) matches = memo.stamps[c][i] == stampOf(list, i);
  }
  if (!matches) {
    for (UInt32 c = 0; c < 2; ++c) {
      const StageList& list = *lists[c];
      memo.sizes[c] = list.size();
      for (size_t i = 0; i < list.size(); ++i) memo.stamps[c][i] = stampOf(list, i);
    }
    // A stage's place changes only with its stamp.
    const auto endOf = [&memo](size_t inIndex) {
      // An end is the first frame after the stage: offset 100 and length 50 give 150. An endless
      // stage gets the largest 64-bit value, so it overlaps whatever starts after it.
      return memo.lengths[inIndex] < 0 ? ~UInt64(0) : memo.offsets[inIndex] + UInt64(memo.lengths[inIndex]);
    };
    // The places of the first list are enough, as SameRampGainsAsLastTime uses them only once both
    // lists are known to give the same gains.
    for (size_t i = 0; i < inFirst.size(); ++i) {
      const CEnvelopeStage* stage = inFirst[i].get();
      memo.offsets[i] = stage != nullptr ? stage->GetEnvFrameOffset() : kEnvelopeUnplaced;
      memo.lengths[i] = stage != nullptr ? stage->GetEnvLength() : 0;
      // Tells whether an earlier stage shares a frame with this one. A stage over 0 to 99 and one
      // starting at 100 do not overlap, since 100 < 100 fails. Later stages need no check, because
      // a search from the front would find this one before them.
      memo.alone[i] = true;
      for (size_t j = 0; j < i; ++j)
        if (memo.offsets[j] < kEnvelopeUnplaced && memo.offsets[j] < endOf(i) && memo.offsets[i] < endOf(j))
          memo.alone[i] = false;
    }
    // The stages may have moved, so the stage found last is no longer a useful first guess.
    memo.found = 0;
    memo.same = SameGains(inFirst, inSecond);
    memo.known = true;
  }
  // Renewed after a match by stamps as well, so that the next call can answer by the quick test.
  memo.last = last;
  memo.lists[0] = inFirst.data();
  memo.lists[1] = inSecond.data();
  return memo.same;
}

// Multiplies the samples in place by the envelope from the position on and answers how many frames
// the stages covered. Past the end of the list the samples stay as they were; if no stage covers
// the position the answer is 0. With ioSecond one walk fades both channels: that needs lists with
// the same gains, and inChannel 0, because amplifier 1 is kept in step for the second.
UInt32 CEfxInOutGain::ProcessChannel(const StageList& inList, UInt32 inChannel, UInt64 inPosition, float* ioSamples,
                                     UInt32 inFrames, float* ioSecond) {
  CEnvelopeStage* stage = nullptr;
  UInt32 index = 0;
  UInt32 left = 0;
  FindStage(inList, UInt32(inPosition), &stage, &index, &left);
  if (stage == nullptr) return 0;
  const StageList& list = inList;
  CAmplifier& amplifier = mGainStages[inChannel];
  UInt64 p = inPosition;
  UInt32 done = 0;
  for (;;) {
    // Each round takes what is left of the call or of the stage, whichever is less. For 512 frames
    // at 900 with the stage ending at 1000, that is 100 frames here and 412 from the stages after
    // it. A stage of length 0 gives n = 0 and is passed over.
    const UInt32 n = std::min(inFrames - done, left);
    if (n != 0) {
      float* samples = ioSamples + done;
      float* second = ioSecond != nullptr ? ioSecond + done : nullptr;
      if (stage->HasTable() && stage->GetEnvStartGainValue() == stage->GetEnvEndGainValue()) {
        // a level: the same value at every frame, unity leaving the samples as they are
        const float value = float(stage->GetEnvelopeValue(p));
        if (value != 1.0f) {
          for (UInt32 i = 0; i < n; ++i) samples[i] *= value;
          if (second != nullptr)
            for (UInt32 i = 0; i < n; ++i) second[i] *= value;
        }
        // The amplifier did no work here but is told the gain all the same: a stage without a
        // table, entered past its start, ramps from the gain the amplifier holds.
        amplifier.SetGain(value);
        if (second != nullptr) mGainStages[1].SetGain(value);
        p += n;
      } else if (stage->HasTable()) {
        const float last = stage->ApplyEnvelope(p, samples, second, n);
        amplifier.SetGain(last);
        if (second != nullptr) mGainStages[1].SetGain(last);
        p += n;
      } else {
        // Without a table the block is one ramp from the amplifier's gain to the envelope's value
        // at p + n, the first frame after the block, which is where the next block goes on.
        const float target = float(stage->GetEnvelopeValue(p + n));
        // At a stage's first frame the ramp starts from the stage's own start gain. Otherwise a
        // stage that begins on another level than the last one ended on would glide there instead
        // of stepping.
        const bool atStart = p == stage->GetEnvFrameOffset();
        const float startGain = float(stage->GetEnvStartGainValue());
        // each channel's ramp from its own amplifier's gain
        float first = target;
        if (atStart) amplifier.SetGain(startGain);
        amplifier.Process(samples, n, &first);
        if (second != nullptr) {
          float other = target;
          if (atStart) mGainStages[1].SetGain(startGain);
          mGainStages[1].Process(second, n, &other);
        }
        p += n;
      }
      done += n;
    }
    if (done >= inFrames) break;
    // Stages are chained, so the next one starts at p and has its whole length left. FindStage is
    // needed just once, for the first stage.
    stage = StageAt(list, ++index);
    if (stage == nullptr) break;
    // An endless stage gets 4294967295 frames, the same figure FindStage reports for one, so it
    // lasts for the rest of the call.
    const SInt64 length = stage->GetEnvLength();
    left = length < 0 ? kEnvelopeUnplaced : UInt32(std::min<SInt64>(length, kEnvelopeUnplaced));
  }
  return UInt32(p - inPosition);
}

SInt16 CEfxInOutGain::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                          UInt32 inFrames, UInt32* outFramesDelivered, UInt8, float, UInt8) {
  return Fade(inPosition, inBuffers, outBuffers, inChannels, inFrames, outFramesDelivered, true);
}

SInt16 CEfxInOutGain::FadeInPlace(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                  UInt32* outFramesDelivered) {
  // Fading towards 0.0 can produce denormal numbers, which are slow to compute with on many
  // processors; the scope holds for the whole call.
  const CFlushDenormalsScope floatingPointMode;
  return Fade(inPosition, ioBuffers, ioBuffers, inChannels, inFrames, outFramesDelivered, false);
}

// Fades and mixes in one pass when a single prepared ramp covers the call for the channels given:
// the products are added to ioMix, or replace what is there with inWrite, and the peaks are found
// on the way. Otherwise Fade works on ioBuffers alone, ioMix is untouched and outAdded stays
// false, which tells the caller that the mixing is still to be done.
SInt16 CEfxInOutGain::FadeInPlaceAddingInto(UInt32 inPosition, float** ioBuffers, float* const* ioMix,
                                            UInt16 inChannels, UInt32 inFrames, UInt32* outFramesDelivered,
                                            float* outPeaks, bool* outAdded, bool inWrite) {
  *outAdded = false;
  const CFlushDenormalsScope floatingPointMode;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (inFrames > 0 && channels > 0 && ioBuffers != nullptr && ioMix != nullptr && outPeaks != nullptr &&
      IsAudioGeneratorOn() && !IsEffectBypassON()) {
    // The cycle and the reading end with this block, before the Fade below enters a cycle of its
    // own. Fade also supplies the answer for a refusal met here, such as a locked effect.
    const RenderCycleGuard cycle(*this);
    bool given = cycle.Entered();
    for (UInt16 c = 0; given && c < channels; ++c) given = ioBuffers[c] != nullptr && ioMix[c] != nullptr;
    if (given) {
      const StageReading reading(*this);
      const float* gains = RampGainsOfBoth(reading, channels, inPosition, inFrames);
      if (gains != nullptr) {
        // Both peaks are cleared, so with one channel the second reads 0.0.
        outPeaks[0] = outPeaks[1] = 0.0f;
        for (UInt16 c = 0; c < channels; ++c)
          outPeaks[c] =
              inWrite ? CNumericalUtilities::MultiplyCopySamplesGetMaxAbs(gains, ioBuffers[c], ioMix[c], SInt32(inFrames))
                      : CNumericalUtilities::MultiplyAddSamplesGetMaxAbs(gains, ioBuffers[c], ioMix[c], SInt32(inFrames));
        // The amplifiers end on the last gain applied, as after ProcessChannel, so that a
        // following call can take either way.
        const float last = gains[inFrames - 1];
        for (UInt16 c = 0; c < 2; ++c)
          if (c == 0 || channels == 2) mGainStages[c].SetGain(last);
        if (outFramesDelivered != nullptr) *outFramesDelivered = inFrames;
        *outAdded = true;
        return 0;
      }
    }
  }
  return Fade(inPosition, ioBuffers, ioBuffers, inChannels, inFrames, outFramesDelivered, false);
}

const float* CEfxInOutGain::PreparedRampGains(const StageList& inList, UInt32 inPosition, UInt32 inFrames) {
  CEnvelopeStage* stage = nullptr;
  UInt32 index = 0, remaining = 0;
  FindStage(inList, inPosition, &stage, &index, &remaining);
  return stage != nullptr ? GainsOnRamp(*stage, remaining, inPosition, inFrames) : nullptr;
}

// Prepared gains serve only a call that lies within one stage: with 100 frames left, a call for
// 512 gets null and the stages are walked instead. Levels are left to that walk too, where one
// value does for all the frames.
const float* CEfxInOutGain::GainsOnRamp(const CEnvelopeStage& inStage, UInt64 inRemaining, UInt32 inPosition,
                                        UInt32 inFrames) {
  return inFrames <= inRemaining && inStage.HasTable() && !inStage.IsLevel()
             ? inStage.PreparedGainsOf(inPosition, inFrames)
             : nullptr;
}

// One array of gains has to serve both channels, so with two the lists must give the same gains;
// with one channel the left list decides alone.
const float* CEfxInOutGain::RampGainsOfBoth(const StageReading& inReading, UInt16 inChannels, UInt32 inPosition,
                                            UInt32 inFrames) {
  const StageList& left = inReading.Lists().List(0);
  return inChannels == 2 ? SameRampGainsAsLastTime(left, inReading.Lists().List(1), inPosition, inFrames)
                         : PreparedRampGains(left, inPosition, inFrames);
}

const float* CEfxInOutGain::SameRampGainsAsLastTime(const StageList& inFirst, const StageList& inSecond,
                                                    UInt32 inPosition, UInt32 inFrames) {
  // Null sends the callers on to the way that can treat each channel by its own list.
  if (!SameGainsAsLastTime(inFirst, inSecond)) return nullptr;
  SameGainsMemo& memo = mSameGains;
  if (!memo.known) return PreparedRampGains(inFirst, inPosition, inFrames);  // lists too long to remember
  // FindStage over the remembered places: the first stage that covers the position (the one found last
  // when no stage before it overlaps it and it covers the position).
  UInt64 remaining = 0;
  // Start 1000 and length 500 cover 1000 to 1499, with 1 frame remaining at 1499 and none covered
  // at 1500; a length of 0 covers nothing. The call that answers true also leaves its count in
  // remaining, which is what GainsOnRamp is given below.
  const auto covers = [&memo, inPosition, &remaining](size_t inIndex) {
    const UInt64 offset = memo.offsets[inIndex];
    if (offset >= kEnvelopeUnplaced || offset > inPosition) return false;
    const SInt64 length = memo.lengths[inIndex];
    remaining = kEnvelopeUnplaced;
    if (length >= 0) {
      const UInt64 end = offset + UInt64(length);
      if (inPosition >= end) return false;
      remaining = std::min<UInt64>(end - inPosition, kEnvelopeUnplaced);
    }
    return true;
  };
  size_t i = memo.found;
  if (!(i < memo.sizes[0] && memo.alone[i] && covers(i))) {
    for (i = 0; i < memo.sizes[0] && !covers(i); ++i) {
    }
    if (i == memo.sizes[0]) return nullptr;
    memo.found = i;
  }
  return GainsOnRamp(*inFirst[i], remaining, inPosition, inFrames);
}

// Lends the gains to a reader, which can apply them while it fetches the samples. The callback
// runs inside the render cycle, which keeps the gains in place, so a change of the lists waits
// until it returns. If outGiven stays false the reader was not called, and nothing has been read
// or faded.
void CEfxInOutGain::FadeAsRead(UInt32 inPosition, UInt16 inChannels, UInt32 inFrames,
                               UInt32 (*inRead)(void*, const float*), void* inContext, bool* outGiven) {
  *outGiven = false;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (inFrames == 0 || channels == 0 || inRead == nullptr || !IsAudioGeneratorOn() || IsEffectBypassON()) return;
  const CFlushDenormalsScope floatingPointMode;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return;
  const StageReading reading(*this);
  const float* gains = RampGainsOfBoth(reading, channels, inPosition, inFrames);  // those FadeInPlaceAddingInto takes
  if (gains == nullptr) return;
  *outGiven = true;
  // The count comes from the callback and is used as an index into the gains, so it is held to the
  // frames asked for.
  const UInt32 faded = std::min(inRead(inContext, gains), inFrames);
  // With no frames there is no last gain: faded - 1 would wrap round to a huge index. The
  // amplifiers keep what they hold.
  if (faded == 0) return;
  const float last = gains[faded - 1];
  for (UInt16 c = 0; c < channels; ++c) mGainStages[c].SetGain(last);
}

// The common path of the processing call and the in-place ones. Being switched off outranks being
// locked in the answer. Null input buffers are no error: the answer is 0 with an out-count of 0.
SInt16 CEfxInOutGain::Fade(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                           UInt32 inFrames, UInt32* outFramesDelivered, bool inMeter) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  SInt16 result = cycle.Entered() ? 0 : kResultLockedSkipped;
  if (!IsAudioGeneratorOn()) result = kResultEffectSwitchedOff;
  // There are two lists, so channels beyond the second are neither copied nor faded.
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (result == 0 && inBuffers != nullptr) {
    if (outBuffers == nullptr) result = kResultMissingObject;
    for (UInt16 c = 0; result == 0 && c < channels; ++c)
      if (inBuffers[c] == nullptr || outBuffers[c] == nullptr) result = kResultMissingObject;
    if (result == 0) {
      // The input is copied first and the fade then works on the output, so separate and shared
      // buffers take the same way. When bypassed, the copy is the whole job.
      for (UInt16 c = 0; c < channels; ++c)
        if (outBuffers[c] != inBuffers[c]) std::copy_n(inBuffers[c], inFrames, outBuffers[c]);
      UInt32 delivered = inFrames;
      if (!IsEffectBypassON()) {
        const StageReading reading(*this);
        // Equal lists are walked once for both channels. Otherwise each channel walks its own
        // list, and the count delivered is that of the last one.
        if (channels == 2 && SameGainsAsLastTime(reading.Lists().List(0), reading.Lists().List(1)))
          delivered = ProcessChannel(reading.Lists().List(0), 0, inPosition, outBuffers[0], inFrames, outBuffers[1]);
        else
          for (UInt16 c = 0; c < channels; ++c)
            delivered = ProcessChannel(reading.Lists().List(c), c, inPosition, outBuffers[c], inFrames);
      }
      if (outFramesDelivered != nullptr) *outFramesDelivered = delivered;
      if (inMeter) SetLastVMeterLevels(inBuffers, channels, delivered);
    }
  }
  // A failure clears the meters for the in-place callers too, although they set none on success.
  if (result != 0) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}
