/*
 * Builds a five-stage envelope on top of the general stage lists and sets single stages in it.
 * Both jobs go through the envelope's commands with a template on the sender's side, so the lists
 * themselves are changed by the base alone.
 */
#include "Effects/DSP/CEfxHAHDHEnv.h"

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"

CEfxHAHDHEnv::CEfxHAHDHEnv() : CEfxHAHDHEnv(ETphEffect::kHAHDHEnv) {}

CEfxHAHDHEnv::CEfxHAHDHEnv(ETphEffect inKind) : CEfxEnvelope(inKind) {}

CEfxHAHDHEnv::~CEfxHAHDHEnv() = default;

SInt16 CEfxHAHDHEnv::Initialize(UInt32 inSampleRate) {
  // locked throughout: a render cycle never meets the lists half made
  const LockGuard lock(*this);
  const SInt16 result = CEfxEnvelope::Initialize(inSampleRate);
  if (result != 0) return result;
  struct Layout {
    SInt64 length;
    SInt32 kind;
  };
  static constexpr Layout kStages[kNumOfStages] = {
      {0, kEnvFadeJump}, {0, kEnvFadeByExponent}, {-1, kEnvFadeByExponent}, {0, kEnvFadeByExponent},
      {0, kEnvFadeByExponent}};
  // One template serves all five stages: each append copies it, so changing its length and curve
  // for the next round leaves the stages already made alone.
  CEnvelopeStage stage(1.0, 1.0, 0, 0);
  for (UInt32 i = 0; i < kNumOfStages; ++i) {
    EnvelopeFadePrms curve{};
    curve.kind = kStages[i].kind;
    curve.exponent = 0.5;
    stage.SetEnvLength(kStages[i].length);
    const SInt16 err = stage.SetEnvelopeFadePrms(&curve);
    if (err != 0) {
      DoErrorDebug("CEfxHAHDHEnv::Initialize failed", err);
      return err;
    }
    EnvelopeStageMsg message{2, i + 1, &stage};
    DoCommand(kEnvelopeCmd_AppendStage, &message);
  }
  // Command 144 answers 0 whatever its outcome, so counting the stages is how a failed append is
  // noticed.
  if (GetNumOfStages(0) != kNumOfStages || GetNumOfStages(1) != kNumOfStages) {
    DoErrorDebug("CEfxHAHDHEnv::Initialize: the stages could not be made", static_cast<SInt16>(err_NilPointer));
    return static_cast<SInt16>(err_NilPointer);
  }
  return 0;
}

SInt16 CEfxHAHDHEnv::DoSetHAHDStage(UInt32 inIndex, CEnvelopeStage* inTemplate, SInt16 inChannelCode) {
  if (AreChannelsInSync()) inChannelCode = 2;
  // Each channel gets a message of its own, left first.
  for (const UInt32 channel : {0u, 1u}) {
    if (inChannelCode != SInt16(channel) && inChannelCode != 2) continue;
    EnvelopeStageMsg message{channel, inIndex, inTemplate};
    DoCommand(kEnvelopeCmd_SetStage, &message);
  }
  return 0;
}
