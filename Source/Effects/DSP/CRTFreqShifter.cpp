/*
 * Shifts pitch in two steps per block: Process resamples the input into mResampled at the
 * stretcher's current ratio, then the stretcher restores the duration into mStretched, which is
 * copied or mixed into the output. The stretcher holds the ratio, so the getters and the setter
 * convert by reciprocal and have a fallback when there is no stretcher. Initialize must succeed
 * before blocks are accepted, since mLength is 0 until the buffers exist. Set-up takes the lock,
 * and a render cycle that meets it is skipped.
 */
#include "Effects/DSP/CRTFreqShifter.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

CRTFreqShifter::CRTFreqShifter() = default;

// Locks while the members still exist, as they are destroyed after this body.
CRTFreqShifter::~CRTFreqShifter() { Lock(); }

SInt16 CRTFreqShifter::Initialize(UInt32 inMaxGrain, UInt32 inGrain, double inMaxRatio, UInt16 inChannels,
                                  UInt32 inUnit) {
  {
    // The old objects go first, so a refused setting leaves the shifter empty, not running with
    // earlier settings.
    const LockGuard lock(*this);
    mStretcher.reset();
    mResampler.reset();
  }
  DeallocateAudioBuffers();
  if (!std::isfinite(inMaxRatio) || inMaxRatio < 1.0 || inMaxRatio > 2.0) return kResultBadValue;
  // A ratio of 2.0, a grain of 8 and a unit of 512 give 8192 frames.
  const double frames = std::trunc(inMaxRatio * double(inMaxGrain) * double(inUnit));
  // The limit also keeps the conversion to UInt32 below within range.
  if (frames > double(0x3FFFFFFFu)) return kResultBadValue;
  SInt16 result = AllocateAudioBuffers(UInt32(frames), inChannels);
  ClearHistory();
  std::unique_ptr<CRTTimeStretcher> stretcher(new (std::nothrow) CRTTimeStretcher);
  std::unique_ptr<CLinearResampler> resampler(new (std::nothrow) CLinearResampler);
  // An allocation error from above outranks the missing object, so the caller gets the first
  // failure.
  if (!stretcher || !resampler) return result != 0 ? result : SInt16(err_NilPointer);
  const SInt16 stretched = stretcher->Initialize(inMaxGrain, inGrain, inMaxRatio, inChannels, inUnit);
  if (result == 0) result = stretched;
  const SInt16 resampled = resampler->Initialize();
  if (result == 0) result = resampled;
  // The new objects are set up outside the lock and moved in under it, so the render thread meets
  // either none or fully prepared ones. They are moved in even when result holds an error.
  const LockGuard lock(*this);
  mStretcher = std::move(stretcher);
  mResampler = std::move(resampler);
  return result;
}

void CRTFreqShifter::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  mResampled.Release();
  mStretched.Release();
  // With length 0, Process refuses a block that has frames, so the released pointers are not
  // reached.
  mLength = 0;
  mChannels = 0;
}

SInt16 CRTFreqShifter::AllocateAudioBuffers(UInt32 inFrames, UInt16 inChannels) {
  DeallocateAudioBuffers();
  const LockGuard lock(*this);
  if (inFrames == 0 || inChannels == 0) {
    DoErrorDebug("CRTFreqShifter::AllocateAudioBuffers: nothing to allocate", kResultSetUpFailed);
    return kResultSetUpFailed;
  }
  if (inChannels > CRTTimeStretcher::kMaxChannels) return kResultBadValue;
  SInt16 result = mResampled.Allocate(inChannels, inFrames);
  if (result == 0) result = mStretched.Allocate(inChannels, inFrames);
  if (result != 0) {
    mResampled.Release();
    mStretched.Release();
    DoMemError(false);
    return result;
  }
  mLength = inFrames;
  mChannels = inChannels;
  return 0;
}

void CRTFreqShifter::ClearHistory() {
  const LockGuard lock(*this);
  if (mStretcher) mStretcher->ClearHistory();
  if (mResampler) mResampler->ClearHistory();
}

void CRTFreqShifter::RestartStream() {
  if (mStretcher) mStretcher->RestartStream();
  if (mResampler) mResampler->ClearHistory();
}

UInt32 CRTFreqShifter::GetIOLatency() { return mStretcher ? mStretcher->GetIOLatency() : 0; }

UInt32 CRTFreqShifter::GetNumOfFramesOnBufferOut() {
  return mStretcher ? mStretcher->GetNumOfFramesOnBufferOut() : 0;
}

SInt32 CRTFreqShifter::GetAudioBufferOut(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted,
                                         UInt32 inOffset, UInt32* outFramesGiven) {
  if (!mStretcher) {
    if (outFramesGiven != nullptr) *outFramesGiven = 0;
    return kResultMissingObject;
  }
  return mStretcher->GetAudioBufferOut(outBuffers, inChannels, inFramesWanted, inOffset, outFramesGiven);
}

double CRTFreqShifter::GetCurrentFreqShiftingRatio() const {
  if (!mStretcher) return 1.0;
  const double ratio = mStretcher->GetCurrentTStretchingRatio();
  // A stretching ratio of 0.8 reads as a shift of 1.25.
  return ratio > 0.0 ? 1.0 / ratio : 1.0;
}

double CRTFreqShifter::GetNextFreqShiftingRatio() const {
  if (!mStretcher) return 0.0;
  const double ratio = mStretcher->GetNextTStretchingRatio();
  return ratio > 0.0 ? 1.0 / ratio : 0.0;
}

SInt16 CRTFreqShifter::SetNextFreqShiftingRatio(double inRatio) {
  if (!mStretcher) return kResultMissingObject;
  if (std::isnan(inRatio) || inRatio < 0.0) {
    DoErrorDebug("CRTFreqShifter::SetNextFreqShiftingRatio: ratio refused", kResultBadValue);
    return kResultBadValue;
  }
  // 0 asks for an endless stretch, which the stretcher limits to its maximum
  return mStretcher->SetNextTStretchingRatio(1.0 / inRatio);
}

SInt16 CRTFreqShifter::SetGrainSize(UInt32 inUnits) {
  return mStretcher ? mStretcher->SetGrainSize(inUnits) : SInt16(kResultMissingObject);
}

SInt16 CRTFreqShifter::SetSearchMethod(SInt16 inMethod) {
  return mStretcher ? mStretcher->SetSearchMethod(inMethod) : SInt16(kResultMissingObject);
}

SInt32 CRTFreqShifter::Process(float** inBuffers, UInt16 inChannels, UInt32 inFrames, float** outBuffers,
                               UInt32 inOutFrames, UInt32* outFrames, UInt8 inAdd, void*) {
  if (outFrames != nullptr) *outFrames = 0;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  // Both counts are checked, because mResampled and mStretched share this one length.
  if (inOutFrames > mLength || inFrames > mLength) return kResultFewerFrames;
  // Output channels beyond the smaller count are left untouched.
  const UInt16 channels = std::min(inChannels, mChannels);
  if (!mStretcher || !mResampler) return 0;
  if (!CRTTimeStretcher::BuffersGiven(inBuffers, channels) || !CRTTimeStretcher::BuffersGiven(outBuffers, channels))
    return kResultMissingObject;
  // The current ratio is used, not the next one, so the blocks of one stretcher cycle are
  // resampled alike. A shift of 2.0 means a ratio of 0.5: 512 input frames become 256, an octave
  // up.
  const double wanted = std::trunc(mStretcher->GetCurrentTStretchingRatio() * double(inFrames));
  UInt32 resampled = UInt32(std::clamp(wanted, 0.0, double(mLength)));
  float** work = mResampled.Pointers();
  float** stretched = mStretched.Pointers();
  mResampler->Process(inBuffers, channels, inFrames, work, resampled, &resampled, 0, nullptr);
  // Returning here also leaves the stretcher's call count alone, so its cycle does not advance.
  if (resampled == 0) return 0;
  UInt32 produced = 0;
  const SInt32 result = mStretcher->Process(work, channels, resampled, stretched, inOutFrames, &produced, 0, nullptr);
  // The stretcher ignores its add flag, so mixing into the output has to happen here, from the
  // private buffer.
  for (UInt16 c = 0; c < channels; ++c) {
    float* y = outBuffers[c];
    const float* x = stretched[c];
    if (inAdd != 0)
      for (UInt32 i = 0; i < produced; ++i) y[i] += x[i];
    else
      std::copy(x, x + produced, y);
  }
  if (outFrames != nullptr) *outFrames = produced;
  return result;
}
