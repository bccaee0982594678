/*
 * Builds, zeroes and frees an array of sets, channels and frames together with the counts that
 * describe it. Allocation drops the old sets, builds the new ones under the lock and frees a
 * half-built array if a step fails.
 */
#include "PlayList/CAudioBufferUser.h"

#include <cstring>
#include <new>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Utilities/CUtilities.h"

CAudioBufferUser::~CAudioBufferUser() { DeallocateAudioBuffers(); }

SInt16 CAudioBufferUser::ClearAudioBuffer(UInt32 inIndex) {
  if (inIndex >= mCount) return kResultBadValue;
  if (!mSets || !mSets[inIndex]) return kResultMissingObject;
  for (UInt32 c = 0; c < mChannels; ++c)
    if (mSets[inIndex][c]) std::memset(mSets[inIndex][c], 0, sizeof(float) * mFrames);
  return 0;
}

void CAudioBufferUser::DeallocateAudioBuffers() {
  LockGuard lock(*this);
  if (mSets) {
    for (UInt32 i = 0; i < mCount; ++i)
      if (mSets[i]) CUtilities::DisposeBufferArray(&mSets[i], mChannels);
    delete[] mSets;
  }
  mSets = nullptr;
  mChannels = mFrames = mCount = 0;
}

SInt16 CAudioBufferUser::AllocateAudioBuffers(UInt32 inCount, UInt32 inFrames, UInt32 inChannels) {
  DeallocateAudioBuffers();
  SInt16 result = 0;
  {
    LockGuard lock(*this);
    if (inCount == 0 || inFrames == 0 || inChannels == 0) return kResultSetUpFailed;
    // The trailing () nulls every set pointer, so cleanup after a failure can tell the sets never
    // reached.
    mSets = new (std::nothrow) float**[inCount]();
    if (!mSets) {
      result = memFullErr;
    } else {
      // Set before the loops because ClearAudioBuffer and DeallocateAudioBuffers go by them: with
      // mCount still 0, clearing would be refused and cleanup would skip the sets.
      mCount = inCount;
      mChannels = inChannels;
      mFrames = inFrames;
      for (UInt32 i = 0; i < inCount && result == 0; ++i) {
        const SInt32 err = CUtilities::AllocateBufferArray(&mSets[i], inChannels, inFrames);
        if (err != 0) result = err == memFullErr || err == static_cast<SInt32>(err_NilPointer) ? SInt16(memFullErr) : Code16(err);
      }
      for (UInt32 i = 0; i < inCount && result == 0; ++i) result = ClearAudioBuffer(i);
    }
  }
  // The block above has ended, so its lock is not held during the alert.
  if (result != 0) {
    if (result == memFullErr) DoMemError(false);
    DeallocateAudioBuffers();
  }
  return result;
}
