// A transport-driven generator that owns sets of render buffers: each set an array of per-channel float
// arrays of one frame count, zero-filled when allocated. The PlayList and the Batch Processor mix into
// them (two sets of two channels).
//
// Threads: the buffers are allocated, cleared and freed on the main thread under the object's lock, so a
// render that enters the object's render cycle never meets half-built sets.
#pragma once

#include "AudioEngine/CTransportUser.h"
#include "System/MacTypes.h"

class CAudioBufferUser : public CTransportUser {
public:
  CAudioBufferUser() = default;
  ~CAudioBufferUser() override;

  // 2397 for an index not below the count; -10245 without that set; otherwise every channel of the set
  // is zeroed, 0.
  virtual SInt16 ClearAudioBuffer(UInt32 inIndex);
  // Frees every set and zeroes the counts; nothing the second time.
  virtual void DeallocateAudioBuffers();
  // The previous sets go first; a zero argument is 2395, memory short -108 (after the low-memory alert);
  // on any failure nothing stays allocated.
  virtual SInt16 AllocateAudioBuffers(UInt32 inCount, UInt32 inFrames, UInt32 inChannels);

  float** GetAudioBufferSet(UInt32 inIndex) const { return inIndex < mCount && mSets ? mSets[inIndex] : nullptr; }
  UInt32 GetAudioBufferSetsCount() const { return mCount; }
  UInt32 GetAudioBufferChannels() const { return mChannels; }
  UInt32 GetAudioBufferFrames() const { return mFrames; }

private:
  float*** mSets = nullptr;
  UInt32 mChannels = 0;
  UInt32 mFrames = 0;
  UInt32 mCount = 0;
};
