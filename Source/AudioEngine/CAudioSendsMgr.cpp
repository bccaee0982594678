/*
 * Runs a source's effect slots one after another over its audio and routes gain requests by
 * component index, 0 to the owning source and 1 upward to the slots. Initialize stores the owner
 * that the index 0 branches use later, and each branch has its own way on when there is none.
 * ProcessAudioBuffers works in four mono work buffers taken as two stereo pairs and writes the
 * caller's output in its final copy.
 */
#include "AudioEngine/CAudioSendsMgr.h"

#include <algorithm>

#include "AudioEngine/CAudioEffectControl.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CManagerGUI.h"
#include "Core/Text/CNumericalUtilities.h"

CAudioSendsMgr::CAudioSendsMgr() { mConnectionsConfig = 1; }

CAudioSendsMgr::~CAudioSendsMgr() = default;

SInt16 CAudioSendsMgr::Initialize(UInt32 inFrames, UInt32 inNumOfSlots, CAudioGenerator* inOwner) {
  const SInt16 result = CAudioExtSendsMgr::Initialize(inFrames, inNumOfSlots);
  if (result != 0) {
    DoErrorDebug("CAudioSendsMgr::Initialize FAILED", result);
    return result;
  }
  mOwner = inOwner;
  return 0;
}

SInt16 CAudioSendsMgr::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  return CAudioExtSendsMgr::DoCommandSelf(inCommand, ioParam);
}

SInt16 CAudioSendsMgr::SetAEControlToManagerGUI(SInt32 inIndex, CManagerGUI* inGUI) {
  // A null inGUI still answers 0 with nothing bound. Without an owner, index 0 goes to the base
  // class like a slot index.
  if (inIndex == 0 && mOwner != nullptr) {
    if (inGUI != nullptr) inGUI->SetManager(mOwner);
    return 0;
  }
  return CAudioExtSendsMgr::SetAEControlToManagerGUI(inIndex, inGUI);
}

SInt16 CAudioSendsMgr::DoSetMixerComponentSndChGain(SInt32 inIndex, const SetGainMsg* inGain, SInt32 inChannel) {
  // N slots make N + 1 components, so an index equal to the number of effects is valid: with 4
  // slots, 0 to 4 pass and 5 is refused.
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > GetNumOfEffects()) return kMixerComponentOutOfRange;
  if (inGain == nullptr) return kResultBadValue;
  const SInt32 command = inChannel == 0 ? kAudioGenCmd_SetLeftGain : kAudioGenCmd_SetRightGain;
  if (inIndex == 0) {
    if (mOwner != nullptr) return mOwner->DoCommand(command, const_cast<SetGainMsg*>(inGain));
    DoSetChannelGain(inGain, static_cast<SInt16>(inChannel));
    return 0;
  }
  // An empty slot is passed over and the answer is still 0, so 0 does not prove that a gain was
  // set.
  if (CAudioEffectControl* slot = GetAudioEffectControl(inIndex)) slot->DoCommand(command, const_cast<SetGainMsg*>(inGain));
  return 0;
}

SInt16 CAudioSendsMgr::GetMixerComponentSndChGain(SInt32 inIndex, SetGainMsg* outGain, SInt32 inChannel) {
  if (inIndex < 0 || static_cast<UInt32>(inIndex) > GetNumOfEffects()) return kMixerComponentOutOfRange;
  if (outGain == nullptr) return kResultBadValue;
  const CAudioGenerator* source = inIndex == 0 ? (mOwner != nullptr ? mOwner : this) : GetAudioEffectControl(inIndex);
  // For an empty slot outGain keeps the caller's value.
  if (source != nullptr) outGain->gain = source->GetChannelGain(static_cast<SInt16>(inChannel));
  return 0;
}

SInt16 CAudioSendsMgr::ProcessAudioBuffers(UInt32 inPosition, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                           UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix,
                                           float inSampleRate, UInt8 inAsync) {
  // Cleared before the checks, so a refused call reports no frames.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  UInt16 channels = 0;
  UInt32 frames = 0;
  if (const SInt16 refused = CheckProcessing(inBuffers, outBuffers, inChannels, inFrames, &channels, &frames))
    return refused;

  // The work pair is the input until a slot delivers; then it is the pair that slot wrote into, and the
  // next slot writes into the other one, so that what a slot delivers becomes the work pair without a
  // copy. The frames beyond what a slot delivered are carried over from the work pair before it.
  float* pairs[2][2] = {{mWorkBuffers[0], mWorkBuffers[1]}, {mWorkBuffers[2], mWorkBuffers[3]}};
  float** work = inBuffers;
  if (!IsAudioGeneratorOn() || mSlots.empty()) {
    SetLastVMeterLevels(nullptr, 0, 0);
  } else {
    for (CAudioEffectControl* slot : mSlots) {
      if (slot == nullptr || !slot->IsAudioGeneratorOn()) continue;
      // inBuffers equals neither pair, so the first target is pairs[0]; three delivering slots
      // write pairs[0], pairs[1], pairs[0].
      float** target = work == pairs[0] ? pairs[1] : pairs[0];
      const UInt32 n = ProcessSlot(*slot, inPosition, work, target, channels, frames, inSampleRate, inAsync);
      // Work stays as it was, and the next slot gets the same target.
      if (n == 0) continue;
      // With 512 frames and n = 200, frames 200 to 511 are copied. This must precede the switch of
      // work, and the gain below stops at n so that carried frames are not scaled.
      for (UInt16 c = 0; c < channels && n < frames; ++c) {
        float* rest = work[c] + n;
        float* restOfTarget = target[c] + n;
        CNumericalUtilities::CopyBufferArray(&rest, &restOfTarget, 1, frames - n, false);
      }
      work = target;
      float left = 1.0f, right = 1.0f;
      slot->GetChannelGain(&left, &right);
      if (channels == 2)
        CNumericalUtilities::ApplyGainToStereoBuffer(work[0], work[1], n, left, right);
      else
        CNumericalUtilities::ApplyGainToMonoBuffer(work[0], n, left);
      if (slot->GetVMeterMonitorFlag() == 1) slot->SetLastVMeterLevels(work, channels, n);
    }
  }
  CNumericalUtilities::CopyBufferArray(work, outBuffers, channels, frames, inMix != 0);
  if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
  return 0;
}
