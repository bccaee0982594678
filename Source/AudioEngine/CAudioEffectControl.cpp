#include "AudioEngine/CAudioEffectControl.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AudioEngine/CAudioSendsMgr.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

void ThrowIfResult(SInt16 inResult) {
  if (inResult != 0) Throw_(inResult);
}

}  // namespace

CAudioEffectControl::CAudioEffectControl() {
  mIDCode = kAudioEffectControlTypeCode;
  mProjectVersion = kCAudioEffectControlProjectVers2;
}

CAudioEffectControl::~CAudioEffectControl() {
  Lock();
  DoDisposeEffect();
  DeallocateAudioBuffers();
}

// ---------------------------------------------------------------------------------------------------
// Set-up

SInt16 CAudioEffectControl::Initialize(UInt32 inNumOfSends, UInt32 inFrames) {
  SInt16 result = AllocateAudioBuffers(inFrames, 2);
  if (result != 0) return result;
  if (inNumOfSends == 0) return 0;
  result = CatchAsResult([&]() -> SInt16 {
    auto chain = std::make_unique<CAudioSendsMgr>();
    ThrowIfResult(chain->Initialize(inFrames, inNumOfSends, this));
    UInt8 on = 1;
    ThrowIfResult(chain->DoCommand(kAudioGenCmd_TurnOn, &on));
    SetAudioSendsManager(chain.release());
    return 0;
  });
  if (result != 0) DoErrorDebug("CAudioEffectControl::Initialize FAILED", result);
  return result;
}

SInt16 CAudioEffectControl::AllocateAudioBuffers(UInt32 inFrames, UInt32 inChannels) {
  if (mFrames != 0) DeallocateAudioBuffers();
  const LockGuard lock(*this);
  if (inFrames == 0 || inChannels == 0) {
    DoErrorDebug("ERROR: TRYING to allocate array with zero length", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  // Two channels are all a slot processes.
  const UInt32 channels = std::min<UInt32>(inChannels, 2);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    for (UInt32 c = 0; c < channels; ++c) {
      mBufferA[c].reset(new float[inFrames]());
      mBufferB[c].reset(new float[inFrames]());
    }
    return 0;
  });
  if (result != 0) {
    for (auto& buffer : mBufferA) buffer.reset();
    for (auto& buffer : mBufferB) buffer.reset();
    return result;
  }
  mFrames = inFrames;
  mChannels = channels;
  return 0;
}

SInt16 CAudioEffectControl::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  for (auto& buffer : mBufferA) buffer.reset();
  for (auto& buffer : mBufferB) buffer.reset();
  mChannels = 0;
  mFrames = 0;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// The effect

SInt32 CAudioEffectControl::GetAudioEffectType() const { return mEffectType; }
SInt32 CAudioEffectControl::GetAudioEffectID() const { return mEffectID; }
Boolean CAudioEffectControl::IsAudioEffectLoaded() const { return false; }
SInt32 CAudioEffectControl::GetVMeterMonitorFlag() const { return mVMeterMonitorFlag.load(std::memory_order_relaxed); }

float CAudioEffectControl::GetEffectInputChannelGain(SInt16) const { return 0.0f; }

void CAudioEffectControl::GetPrecEffectChannelGain(float* outLeft, float* outRight) const {
  if (outLeft != nullptr) *outLeft = mPrecLeftGain.load(std::memory_order_relaxed);
  if (outRight != nullptr) *outRight = mPrecRightGain.load(std::memory_order_relaxed);
}

SInt16 CAudioEffectControl::DoNewEffect(const NewEffectMsg& inEffect) {
  const LockGuard lock(*this);  // the render thread skips the slot while its effect changes
  DoDisposeEffect();
  // No effect classes are linked here: a built-in effect has no index to be made from, and a plug-in has
  // no manager to come from (which leaves the slot empty without a failure).
  const SInt16 result = inEffect.effectType == kAudioEffectTypeIntEffect ? kAudioEffectCtrlNoIntEffect : 0;
  if (IsAudioGeneratorOn()) {
    UInt8 off = 0;
    DoCommand(kAudioGenCmd_TurnOn, &off);
  }
  return result;
}

SInt16 CAudioEffectControl::DoDisposeEffect() {
  if (IsAudioGeneratorOn()) {
    UInt8 off = 0;
    DoCommand(kAudioGenCmd_TurnOn, &off);
  }
  mEffectType = kAudioEffectTypeNone;
  mEffectID = 0;
  return 0;
}

SInt16 CAudioEffectControl::DoSetPrecEffectChannelGain(const SetGainMsg* inGain, SInt16 inChannel) {
  if (inGain == nullptr) return kResultBadValue;
  if (!std::isfinite(inGain->gain)) return kResultBadValue;
  if (inChannel != 0 && inChannel != 1) return kResultUnchanged;
  std::atomic<float>& target = inChannel == 0 ? mPrecLeftGain : mPrecRightGain;
  if (target.load(std::memory_order_relaxed) == inGain->gain) return kResultUnchanged;
  target.store(inGain->gain, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioEffectControl::DoSetVMeterMonitorFlag(SInt32 inFlag) {
  mVMeterMonitorFlag.store(inFlag, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioEffectControl::DoSetSampleRate(UInt32 inSampleRate) {
  const LockGuard lock(*this);
  mRequestedSampleRate = inSampleRate;
  return 0;
}

SInt16 CAudioEffectControl::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioEffectCtrlCmd_NewEffect:
      if (ioParam == nullptr) return kResultBadValue;
      return DoNewEffect(*static_cast<const NewEffectMsg*>(ioParam));
    case kAudioEffectCtrlCmd_DisposeEffect:
      return DoDisposeEffect();
    case kAudioEffectCtrlCmd_SetPrecLeftGain:
    case kAudioEffectCtrlCmd_SetPrecRightGain:
      if (ioParam == nullptr) {
        DoErrorDebug("Error: invalid parameter in CAudioEffectControl::DoCommandSelf()!", kResultBadValue);
        return kResultBadValue;
      }
      return DoSetPrecEffectChannelGain(static_cast<const SetGainMsg*>(ioParam),
                                        inCommand == kAudioEffectCtrlCmd_SetPrecLeftGain ? 0 : 1);
    case kAudioEffectCtrlCmd_SetVMeterMonitor:
      if (ioParam == nullptr) {
        DoErrorDebug("Error: invalid parameter in CAudioEffectControl::DoCommandSelf()!", kResultBadValue);
        return kResultBadValue;
      }
      return DoSetVMeterMonitorFlag(*static_cast<const SInt32*>(ioParam));
    default:
      return CAudioIOProcessor::DoCommandSelf(inCommand, ioParam);
  }
}

// ---------------------------------------------------------------------------------------------------
// Processing

SInt16 CAudioEffectControl::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                                UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float,
                                                UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  if (!IsAudioGeneratorOn()) return 0;
  if (inBuffers == nullptr || outBuffers == nullptr) return kResultMissingObject;
  for (UInt16 c = 0; c < channels; ++c)
    if (inBuffers[c] == nullptr || outBuffers[c] == nullptr) return kResultMissingObject;
  const UInt32 frames = std::min(inFrames, mFrames);
  if (mVMeterMonitorFlag.load(std::memory_order_relaxed) == 0) SetLastVMeterLevels(inBuffers, channels, frames);
  CNumericalUtilities::CopyBufferArray(inBuffers, outBuffers, channels, frames, inMix != 0);
  if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Project record

SInt16 CAudioEffectControl::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    const SInt64 start = inStream->GetMarker();
    ThrowIfResult(CAudioIOProcessor::WriteProjectData(inStream, nullptr));
    *inStream << static_cast<SInt32>(kAudioEffectControlTypeCode) << kCAudioEffectControlProjectVers2
              << mPrecLeftGain.load(std::memory_order_relaxed) << mPrecRightGain.load(std::memory_order_relaxed)
              << mVMeterMonitorFlag.load(std::memory_order_relaxed) << mEffectType;
    if (mEffectType != kAudioEffectTypeNone) {
      // The identity, as far as this slot knows it (an Audio Unit's description comes from its manager:
      // zeros without one), then a window that does not exist.
      if (mEffectType == kAudioEffectTypeAUEffect || mEffectType == kAudioEffectTypeAUInstrument) {
        for (int i = 0; i < 5; ++i) *inStream << static_cast<UInt32>(0);
      } else if (mEffectType >= kAudioEffectTypeIntEffect && mEffectType <= kAudioEffectTypeVSTInstrument) {
        *inStream << mEffectID;
      }
      *inStream << static_cast<SInt32>(0) << Rect{0, 0, 0, 0};
    }
    if (outLength != nullptr) *outLength = static_cast<UInt32>(inStream->GetMarker() - start);
    return 0;
  });
}

SInt16 CAudioEffectControl::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  const SInt64 start = inStream != nullptr ? inStream->GetMarker() : 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    DoCommand(kAudioEffectCtrlCmd_DisposeEffect, nullptr);
    ThrowIfResult(CAudioIOProcessor::ReadProjectData(inStream, nullptr));
    const UInt8 wasOn = IsAudioGeneratorOn() ? 1 : 0;
    UInt32 type = 0;
    *inStream >> type;
    if (type != kAudioEffectControlTypeCode) return kResultProjectDataOtherType;
    float version = 0.0f;
    *inStream >> version;
    // NaN is refused too
    if (!(version >= kCAudioEffectControlProjectVers1 && version <= kCAudioEffectControlProjectVers2))
      return kResultProjectDataNewerVersion;
    SetGainMsg left, right;
    SInt32 monitor = 1;
    *inStream >> left.gain >> right.gain >> monitor;
    if (!std::isfinite(left.gain) || !std::isfinite(right.gain)) return kResultBadValue;
    DoCommand(kAudioEffectCtrlCmd_SetPrecLeftGain, &left);
    DoCommand(kAudioEffectCtrlCmd_SetPrecRightGain, &right);
    DoCommand(kAudioEffectCtrlCmd_SetVMeterMonitor, &monitor);

    NewEffectMsg effect;
    SInt16 identity = 0;
    if (version == kCAudioEffectControlProjectVers1) {
      *inStream >> effect.effectType >> effect.effectID;
      // a VST plug-in is stored by its unique ID, which only the plug-in database could resolve
      if (effect.effectType == kAudioEffectTypeVSTEffect || effect.effectType == kAudioEffectTypeVSTInstrument)
        identity = kAudioEffectCtrlNoVSTPlugIn;
    } else if (version == kCAudioEffectControlProjectVers2) {
      *inStream >> effect.effectType;
      switch (effect.effectType) {
        case kAudioEffectTypeIntEffect:
          *inStream >> effect.effectID;
          break;
        case kAudioEffectTypeVSTEffect:
        case kAudioEffectTypeVSTInstrument:
          *inStream >> effect.effectID;
          identity = kAudioEffectCtrlNoVSTPlugIn;
          break;
        case kAudioEffectTypeAUEffect:
        case kAudioEffectTypeAUInstrument: {
          UInt32 description[5];
          for (UInt32& value : description) *inStream >> value;
          identity = kAudioEffectCtrlNoAUPlugIn;
          break;
        }
        default:
          break;
      }
    }
    if (effect.effectType != kAudioEffectTypeNone) {
      if (version == kCAudioEffectControlProjectVers2) {
        SInt32 visible = 0;
        Rect bounds;
        *inStream >> visible >> bounds;
      }
      if (identity != 0) return identity;
      ThrowIfResult(DoCommand(kAudioEffectCtrlCmd_NewEffect, &effect));
      UInt8 on = wasOn;
      DoCommand(kAudioGenCmd_TurnOn, &on);
    }
    return 0;
  });
  if (outLength != nullptr) *outLength = inStream != nullptr ? static_cast<UInt32>(inStream->GetMarker() - start) : 0;
  return result;
}
