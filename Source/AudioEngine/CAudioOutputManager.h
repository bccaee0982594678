// An output manager: connects one mixing bus (CAudioManager) to the device's output channels. On every
// device cycle (or at idle on the main thread) the driver asks it to fill the output buffers: it points
// each logical channel at its assigned device channel, or at its scratch buffer when it has none, and has
// its bus add into them (mix 1). The driver clears the device buffers before the first output manager of
// a cycle, so several managers may add into the same device channels.
//
// Assignment: entry i is the device output channel of logical channel i (as many logical channels as the
// device has output channels), -1 none (a negative channel is stored as -1).
//
// Commands: 3500 CAudioDriver*: Initialize with the driver's output channels and current output size,
// its result (0 without a driver). Everything else goes to the base (3501 answers 0: the GUIs hear it).
//
// Threads: FillOutAudioBuffers on the I/O thread (or the main thread at idle), entering the manager's
// render cycle (3290 while it is locked). Allocation, assignment and the bus on the main thread: the
// allocation and SetAudioManager under the manager's lock, so that once SetAudioManager returns the old
// bus is no longer in use and may go.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CAudioIOManager.h"

class CAudioManager;

enum : SInt16 { kAudioOutputBadAssignment = 4829 };  // a channel or output beyond the logical channels

class CAudioOutputManager : public CAudioIOManager {
public:
  CAudioOutputManager();
  // Leaves the router when signed, then frees the buffers.
  ~CAudioOutputManager() override;

  using CAudioIOManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 SignToAudioDriverRouter() override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  // Under the lock: the old buffers go; with channels and frames, a zeroed scratch buffer of the frames,
  // the identity assignment, then the defaults (logical 0 to the default left output and, with more than
  // one channel, 1 to the default right; defaults that do not exist are ignored), and the table of channel
  // pointers. "nilP" when memory is short (nothing is left allocated then).
  SInt16 AllocateBuffers(UInt32 inChannels, UInt32 inFrames) override;
  void DeallocateBuffers() override;
  virtual SInt16 Initialize(UInt32 inChannels, UInt32 inFrames);

  // 4829 unless the channel and the output (negative: none) are below the logical channel count.
  virtual SInt16 DoRedirectOutputTo(UInt32 inChannel, SInt32 inOutput);
  // The output is -1 first; 4829 for a channel beyond the logical ones.
  virtual SInt16 GetOutputRedirection(UInt32 inChannel, SInt32* outOutput) const;
  virtual void SetAudioManager(CAudioManager* inBus);
  CAudioManager* GetAudioManager() const { return mAudioManager.load(std::memory_order_acquire); }
  UInt32 GetNumOfOutputChannels() const { return mNumOfChannels; }
  UInt32 GetScratchBufferFrames() const { return mScratchFrames; }

  // Render thread: delivered 0 first; locked 3290; not allocated 2401; no bus -10245. The channels are cut
  // to the logical ones, the scratch buffer is zeroed, each logical channel points at its device channel
  // (the scratch buffer when it has none, or when that channel is not among the buffers given, and then
  // the frames are cut to the scratch size), and the bus adds into them; the bus's result.
  virtual SInt16 FillOutAudioBuffers(float* const* ioDeviceBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt32* outFramesDelivered, float inSampleRate);

private:
  std::atomic<CAudioManager*> mAudioManager{nullptr};
  AssignmentTable mAssignments;
  UInt32 mNumOfChannels = 0;
  std::unique_ptr<float*[]> mChannelBuffers;  // filled on each cycle
  std::unique_ptr<float[]> mScratch;
  UInt32 mScratchFrames = 0;
};
