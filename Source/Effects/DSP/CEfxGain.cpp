/*
 * Scales each channel by its own gain, held in an array of atomics that the setters write and the
 * render path reads, so a gain can change without the lock. Initialize replaces that array and the
 * work buffers together under the lock. ProcessAudioBuffers enters a render cycle, writes the
 * scaled input to the work buffers and lets the base mix them into the output.
 */
#include "Effects/DSP/CEfxGain.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Progress/CTimePoller.h"

CEfxGain::CEfxGain() : CEfxGain(ETphEffect::kGain) {}

CEfxGain::CEfxGain(ETphEffect inKind) : CTphEffect(inKind) {}

// The lock is taken before the members go, so a render cycle still inside has left by the time the
// gains are freed.
CEfxGain::~CEfxGain() { Lock(); }

void CEfxGain::FreeGains() {
  mGains.reset();
  mNumOfGains = 0;
}

SInt16 CEfxGain::Initialize(UInt32 inChannels) {
  const LockGuard lock(*this);
  // A throw inside becomes a result code here, so one branch below cleans up after all the
  // failures.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    FreeGains();
    DeallocateAudioBuffers();
    if (inChannels == 0) Throw_(err_NilPointer);
    // A request for 1 channel still makes 2 gains, so both reported parameters read 1.0 and can be
    // set.
    const UInt32 count = std::max<UInt32>(inChannels, 2);
    mGains.reset(new (std::nothrow) std::atomic<float>[count]);
    ThrowIfNil_(mGains.get());
    for (UInt32 c = 0; c < count; ++c) mGains[c].store(1.0f, std::memory_order_relaxed);
    mNumOfGains = count;
    const SInt16 err = AllocateAudioBuffers(kGainFrames, count);
    if (err != 0) Throw_(err);
    CTimePoller::AddReceiverToTimePoller(this);  // without a poller the meters wait for one
    return 0;
  });
  // The gains may already exist when the buffers fail, so both go: neither is left without the
  // other.
  if (result != 0) {
    FreeGains();
    DeallocateAudioBuffers();
    DoErrorDebug("CEfxGain::Initialize failed", result);
  }
  return result;
}

SInt16 CEfxGain::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, 0, false);
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

float CEfxGain::GetParameterValue(SInt32 inIndex) {
  if (mGains == nullptr || inIndex < 0 || UInt32(inIndex) >= mNumOfGains) return 0.0f;
  return mGains[UInt32(inIndex)].load(std::memory_order_relaxed);
}

SInt16 CEfxGain::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (!std::isfinite(inValue)) return kResultBadValue;
  if (mGains != nullptr && inIndex >= 0 && UInt32(inIndex) < mNumOfGains)
    mGains[UInt32(inIndex)].store(inValue, std::memory_order_relaxed);
  return 0;
}

void CEfxGain::SetAllGains(float inGain) {
  for (UInt32 c = 0; c < mNumOfGains; ++c) mGains[c].store(inGain, std::memory_order_relaxed);
}

SInt16 CEfxGain::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                     UInt32 inFrames, UInt32* outFramesDelivered, UInt8 inMix, float, UInt8) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  SInt16 result = cycle.Entered() ? 0 : kResultLockedSkipped;
  UInt32 frames = inFrames;
  if (cycle.Entered()) {
    // what these read is replaced only while the effect is locked
    if (mIOChannels < inChannels || mNumOfGains < inChannels) result = kResultEffectTooManyChannels;
    frames = std::min(frames, GetIOFrames());
    if (mInputBuffers == nullptr || mOutputBuffers == nullptr || mGains == nullptr)
      result = kResultBuffersNotAllocated;
  }
  if (!IsAudioGeneratorOn()) result = kResultEffectSwitchedOff;
  // Without input buffers the call answers 0, but the out-count stays 0 and the meters keep their
  // levels.
  if (result == 0 && inBuffers != nullptr) {
    for (UInt16 c = 0; c < inChannels; ++c)
      if (inBuffers[c] == nullptr) result = kResultMissingObject;
    if (result == 0) {
      // The scaled samples go to the work buffers because FillOutBufferArray still needs the
      // unscaled input as the dry part.
      float** work = mOutputBuffers;
      const bool bypass = IsEffectBypassON();
      for (UInt16 c = 0; c < inChannels; ++c) {
        const float gain = mGains[c].load(std::memory_order_relaxed);
        const float* in = inBuffers[c];
        float* out = work[c];
        if (bypass)
          std::copy_n(in, frames, out);
        else
          for (UInt32 i = 0; i < frames; ++i) out[i] = in[i] * gain;
      }
      result = FillOutBufferArray(inBuffers, work, outBuffers, inChannels, frames, inMix, GetExfBalance());
      if (result == 0) {
        if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
        SetLastVMeterLevels(outBuffers, inChannels, frames);
      }
    }
  }
  if (result != 0) SetLastVMeterLevels(nullptr, 0, 0);
  return result;
}
