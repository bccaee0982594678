/*
 * Plays the recorder's file into the caller's buffers at a speed made up of the tune, the
 * transport state and the two sample rates, and ties the recorder to a bus. Initialize attaches it
 * and Dispose detaches it, both under the lock. In a render cycle FillAudioBuffersSelf turns the
 * speed into a count of file frames, reads them in one or more parts while moving the position,
 * then resamples, filters and copies the result out. It works in buffers and filters that the
 * recorder part sets up, so Initialize has to succeed first.
 */
#include "AudioEngine/CAudioMasterOutRec.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CStateVariableFilter.h"

namespace {
constexpr float kTailCutOff = 0.005f;
constexpr float kFilterBypassSpeed = 0.7f;
}  // namespace

CAudioMasterOutRec::CAudioMasterOutRec() { mInputSide = 0; }

CAudioMasterOutRec::~CAudioMasterOutRec() { Dispose(); }

SInt16 CAudioMasterOutRec::Initialize(CAudioManager* inBus, UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames) {
  const LockGuard lock(*this);
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    Dispose();
    // The 0 skips the recorder's own Dispose, since the full one has just run. That one also
    // cleared mBus, so a failure here finds no bus to detach from.
    if (const SInt16 recorder = CAudioRecorder::Initialize(inNumOfEffectSlots, inTempBufferFrames, 0); recorder != 0)
      return recorder;
    mBus = inBus;
    if (mBus != nullptr) return mBus->AttachAudioMasterOutRecorder(this);
    return 0;
  });
  if (result != 0) {
    Dispose();
    DoErrorDebug("CAudioMasterOutRec::Initialize failed", result);
  }
  return result;
}

SInt16 CAudioMasterOutRec::Dispose() {
  const LockGuard lock(*this);
  if (mBus != nullptr) {
    // Another recorder may have been attached to the bus since, and that one has to stay. Clearing
    // mBus afterwards makes a second Dispose skip this part.
    if (mBus->GetAudioMasterOutRecorder() == this) mBus->DetachAudioMasterOutRecorder();
    mBus = nullptr;
  }
  return CAudioRecorder::Dispose();
}

SInt16 CAudioMasterOutRec::DoSetOutputSampleRate(float inRate) { return GoOnInNextFileAtRate(inRate); }

SInt16 CAudioMasterOutRec::FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                                UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  *outFramesDelivered = 0;
  if (!IsInitialized() || mReadBuffers[0] == nullptr || mReadBuffers[1] == nullptr ||
      mResampledBuffers[0] == nullptr || mResampledBuffers[1] == nullptr)
    return kResultBuffersNotAllocated;
  if (inChannels == 0 || !IsAudioGeneratorOn()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }
  const SInt16 state = GetRequestedPlayingState();
  // These states deliver 0 frames without an error. The negated rate test also turns away NaN,
  // which a test for "<= 0" would let through to the division below.
  if (state == kTransportStopped || state == kTransportRecording || state == kTransportPaused ||
      GetAudioFile() == nullptr || !(inSampleRate > 0.0f))
    return 0;
  CLinearResampler* resampler = GetResampler();
  CStateVariableFilter* filters[2] = {GetLeftFilter(), GetRightFilter()};
  if (resampler == nullptr || filters[0] == nullptr || filters[1] == nullptr) return kResultBuffersNotAllocated;
  const UInt32 capacity = GetTempBufferFrames();
  const UInt32 frames = std::min(inFrames, capacity);  // every output buffer holds the capacity
  const UInt16 channels = inChannels;

  float speed = GetTune();
  SInt16 direction = GetPlaybackDirection() < 0 ? -1 : 1;
  // In shuttle the tune's distance from 1.0 is the speed: a tune of 1.25 plays forward at 0.25, a
  // tune of 0.5 plays backward at 0.5.
  if (state == kTransportScrubbing) {
    speed = GetTune() - 1.0f;
    direction = 1;
    if (speed < 0.0f) {
      speed = -speed;
      direction = -1;
    }
  }
  if (state == kTransportFastForward || state == kTransportFastBackward) speed *= 2.0f;
  // File frames used up per output frame. A 44100 Hz file at speed 1 on a 48000 Hz output gives
  // 0.91875, so 512 output frames need 470 file frames (470.4 cut down).
  const double ratio = double(GetSamplingFreq()) * double(speed) / double(inSampleRate);
  UInt32 toRead = frames;
  if (ratio != 1.0) {
    const double wanted = std::max(0.0, ratio * double(frames));
    // Limited before the cast, because converting a double beyond the range of UInt32 is
    // undefined.
    toRead = wanted >= double(UINT32_MAX) ? UINT32_MAX : static_cast<UInt32>(wanted);
  }
  SInt16 result = 0;
  if (toRead > capacity) {
    toRead = capacity;
    result = kMasterOutReadCut;
  }
  UInt32 position = GetSamplePosition();
  UInt32 produced = 0;
  // Zeros go through the filters instead of plain silence, so that what they still hold fades out
  // without a click. The position stays where it is.
  if ((direction == -1 && position == 0) || toRead == 0) {
    for (UInt16 c = 0; c < channels; ++c) {
      std::memset(mResampledBuffers[c], 0, size_t(frames) * sizeof(float));
      filters[c]->SetFilterCutOffFreq(kTailCutOff);
      filters[c]->ProcessInPlace(mResampledBuffers[c], frames, nullptr);
    }
    SetLastVMeterLevels(nullptr, 0, 0);
    produced = frames;
  } else {
    UInt32 offset = 0;
    UInt32 remaining = toRead;
    bool wrapped = false;
    bool ended = false;
    SInt16 answer = 0;
    UInt32 got = 0;
    bool movedBack = false;
    // Reads again after a cycle wrap: if 512 frames are wanted and the cycle ends after 200, the
    // second pass reads 312 from the cycle start to offset 200.
    do {
      float* at[2] = {mReadBuffers[0] + offset, mReadBuffers[1] + offset};
      got = 0;
      answer = ReadASync(at, channels, remaining, &got, position, 0, direction);
      got = std::min(got, remaining);
      offset += got;
      remaining -= got;
      if (state == kTransportFastBackward) {
        // Once a cycle: fast backward falls by the caller's frames, however many the reads gave.
        if (!movedBack) position = position > frames ? position - frames : 0;
        movedBack = true;
      } else if (direction == 1)
        position += got;
      else
        position = position > got ? position - got : 0;
      UInt32 start = 0, end = 0;
      const SInt16 mode = GetCycle(&start, &end);
      if (IsCycleON() && mode != 0) {
        if (position >= end) {
          position = start;
          wrapped = true;
          // An empty cycle would wrap onto itself for ever, so it ends the loop.
          if (start == end) ended = true;
        }
      } else if (position >= end) {
        RequestPlayingState(kTransportStopped);
        ended = true;
      }
    // A read that gives nothing ends the loop: the render thread never spins on an empty range.
    } while (answer == kResultEndOfReading && remaining > 0 && !ended && got > 0);
    SetCurrentSamplePosition(position);
    result = answer;
    ApplyChannelGains(mReadBuffers, channels, offset);
    SetLastVMeterLevels(mReadBuffers, channels, offset);
    // A short read that is not a wrap is not stretched over the whole output.
    UInt32 outFrames = frames;
    // With 512 output frames at ratio 0.5, 256 file frames are wanted; if 100 arrive they fill 100
    // / 0.5 = 200 output frames and silence fills the other 312.
    if (offset < toRead && !wrapped && ratio > 0.0)
      outFrames = std::min<UInt32>(frames, static_cast<UInt32>(double(offset) / ratio));
    produced = ResampleWithSilence(mReadBuffers, channels, offset, mResampledBuffers, outFrames, frames);
    FilterForSpeed(mResampledBuffers, channels, produced, speed, kFilterBypassSpeed, kTailCutOff);
    produced = frames;
  }
  CNumericalUtilities::CopyBufferArray(mResampledBuffers, ioBuffers, channels, produced, inMix != 0);
  *outFramesDelivered = produced;
  return result;
}
