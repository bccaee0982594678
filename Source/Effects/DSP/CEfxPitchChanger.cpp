/*
 * Changes pitch and length together by resampling input frames to fill the number of output frames
 * asked for. The ratio set through the parameter or the message is held in one atomic, and the
 * caller turns it into block sizes through GetIORatio. ProcessAudioBuffers does not read the
 * ratio: the lengths it is given carry it. Initialize has to succeed before processing, because
 * the resampler's presence is what ProcessingStatus is told about. Audio runs from the caller's
 * input through the work buffers and the resampler into the wet buffers, then through the filters
 * and the output stage.
 */
#include "Effects/DSP/CEfxPitchChanger.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"

namespace {

// The cut-off the filters start with, replaced before a filter is first used (700 Hz at 44100 Hz).
constexpr float kStartCutOff = 1.0f / 63.0f;

}  // namespace

CEfxPitchChanger::CEfxPitchChanger() : CEfxPitchChanger(ETphEffect::kPitchChanger) {}

CEfxPitchChanger::CEfxPitchChanger(ETphEffect inKind) : CTphEffect(inKind) {}

// The lock is taken before the members are destroyed, so that a render cycle still using the
// resampler or the filters ends first.
CEfxPitchChanger::~CEfxPitchChanger() { Lock(); }

SInt16 CEfxPitchChanger::Initialize() {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // The old objects go first, so a repeated set-up that fails part-way cannot leave an earlier
    // resampler in use.
    mResampler.reset();
    mFilter1.reset();
    mFilter2.reset();
    mResampler.reset(new (std::nothrow) CLinearResampler);
    ThrowIfNil_(mResampler);
    FinishBuiltInSetUp(1);
    mFilter1.reset(new (std::nothrow) CStateVariableFilter);
    ThrowIfNil_(mFilter1);
    mFilter2.reset(new (std::nothrow) CStateVariableFilter);
    ThrowIfNil_(mFilter2);
    for (CStateVariableFilter* filter : {mFilter1.get(), mFilter2.get()}) {
      filter->SetFilterType(0);
      filter->SetFilterCutOffFreq(kStartCutOff);
    }
    return 0;
  });
  // Dropping the resampler alone is enough to mark the effect as not set up, since processing
  // checks for it before it reaches the filters.
  if (result != 0) {
    DoErrorDebug("CEfxPitchChanger::Initialize failed", result);
    mResampler.reset();
  }
  return result;
}

double CEfxPitchChanger::GetPitchChangeRatio() { return mRatio.load(std::memory_order_relaxed); }

SInt16 CEfxPitchChanger::DoSetPitchChangeRatio(double inRatio) {
  if (!IsRatio(inRatio)) {
    DoErrorDebug("CEfxPitchChanger::DoSetPitchChangeRatio: ratio refused", kResultBadValue);
    return kResultBadValue;
  }
  // Relaxed order is enough because no other data is published together with the ratio.
  mRatio.store(inRatio, std::memory_order_relaxed);
  return 0;
}

double CEfxPitchChanger::GetIORatio() {
  const double ratio = GetPitchChangeRatio();
  // IsRatio lets 0 through, so the division needs its own guard. A ratio of 2.0 gives 0.5, half as
  // many frames out as in.
  return ratio == 0.0 ? 1.0 : 1.0 / ratio;
}

float CEfxPitchChanger::GetParameterValue(SInt32 inIndex) {
  return inIndex == 0 ? float(GetPitchChangeRatio()) : 0.0f;
}

SInt16 CEfxPitchChanger::DoSetParameterValue(SInt32 inIndex, float inValue) {
  if (inIndex != 0) return kResultIndexOutOfRange;
  return DoSetPitchChangeRatio(double(inValue));
}

SInt16 CEfxPitchChanger::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kPitchChangerCmd_SetRatio: {
      if (ioParam == nullptr) return 0;
      auto* message = static_cast<SetPitchChangeMsg*>(ioParam);
      // An accepted ratio leaves the caller's record as it came; the lines below run for a refused
      // one.
      if (DoSetPitchChangeRatio(message->ratio) == 0) return 0;
      message->ratio = GetPitchChangeRatio();
      message->semitones = CNumericalUtilities::RatioToSemitones(message->ratio);
      return kResultDoneNotifyGUIs;
    }
    case kAudioGenCmd_SetLeftGain:
    case kAudioGenCmd_SetRightGain:
      return DoOutputGainCommand(inCommand, ioParam, 0, false);
    default:
      return CTphEffect::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CEfxPitchChanger::DoClearProcessorHistorySelf() {
  if (mResampler) mResampler->ClearHistory();
  return 0;
}

SInt16 CEfxPitchChanger::ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                             UInt32 inFramesIn, UInt32 inFramesOut, UInt32* outFramesDelivered,
                                             UInt8 inMix, float, UInt8) {
  // Cleared before the first return, so that each early exit reports no frames.
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  if (inFramesOut == 0) return 0;
  // The cycle is entered before mResampler is looked at, because Initialize replaces it under the
  // lock.
  const RenderCycleGuard cycle(*this);
  UInt16 channels = 0;
  SInt16 result = ProcessingStatus(cycle.Entered(), mResampler != nullptr, inBuffers, outBuffers, inChannels, &channels);
  if (result != 0) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return result;
  }
  if (inBuffers == nullptr || channels == 0) return 0;
  const UInt32 capacity = GetIOFrames();
  const UInt32 wanted = std::min(inFramesOut, capacity);
  float** work = mInputBuffers;
  float** wet = mOutputBuffers;
  UInt32 made = 0;
  if (IsEffectBypassON()) {
    mResampler->ClearHistory();
  } else {
    // an input longer than the work buffers goes through in pieces, each to its share of the output
    for (UInt32 done = 0; done < inFramesIn && made < wanted;) {
      const UInt32 frames = std::min(inFramesIn - done, capacity);
      // Each share is the difference of two rounded-down running totals, so the shares add up to
      // wanted with no rounding loss. With 20000 frames in, 8192 wanted and a capacity of 8192,
      // the pieces of 8192, 8192 and 3616 frames get 3355, 3355 and 1482. The products need 64
      // bits: 524288 x 8192 is already 2^32. With no input the loop is not entered, so nothing is
      // divided by 0.
      const UInt32 share =
          UInt32((UInt64(done + frames) * wanted) / inFramesIn) - UInt32((UInt64(done) * wanted) / inFramesIn);
      for (UInt16 c = 0; c < channels; ++c) std::copy_n(inBuffers[c] + done, frames, work[c]);
      float* out[kProcessChannels] = {};
      // Each piece is appended behind the frames already made.
      for (UInt16 c = 0; c < channels; ++c) out[c] = wet[c] + made;
      made += mResampler->Process(work, channels, frames, out, std::min(share, wanted - made), 0);
      done += frames;
    }
  }
  if (outFramesDelivered != nullptr) *outFramesDelivered = made;
  if (made == 0) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  // The frames really made count here, not those asked for. 1024 in and 2048 made give 0.5 and a
  // cut-off of 0.125; below 0.1 the minimum cut-off takes over.
  const float q = float(inFramesIn) / float(made);
  CStateVariableFilter* filters[kProcessChannels] = {mFilter1.get(), mFilter2.get()};
  for (UInt16 c = 0; c < channels; ++c) {
    if (filters[c] == nullptr) continue;
    if (q < kFilterBelow) {
      filters[c]->SetFilterCutOffFreq(std::max(q * q * 0.5f, kMinFilterCutOff));
      filters[c]->ProcessInPlace(wet[c], made, nullptr);
    } else {
      // An unused filter forgets its state, so that old audio does not sound when a later block
      // needs it again.
      filters[c]->ClearHistory();
    }
  }
  if (outBuffers == nullptr) return 0;
  // the dry signal: the caller's input where there is one, silence where the output runs beyond it
  float** dry = inBuffers;
  // The work buffers are free again once the resampler has run, and made is within their capacity.
  // With 4000 frames in and 8000 made, 4000 are copied and 4000 zeroed.
  if (made > inFramesIn) {
    for (UInt16 c = 0; c < channels; ++c) {
      std::copy_n(inBuffers[c], inFramesIn, work[c]);
      std::fill(work[c] + inFramesIn, work[c] + made, 0.0f);
    }
    dry = work;
  }
  FillOutBufferArray(dry, wet, outBuffers, channels, made, inMix, GetExfBalance());
  SetLastVMeterLevels(outBuffers, channels, made);
  return 0;
}
