// An input manager: gives one consumer (a live input, an input recorder) the device's input channels. On
// every device cycle the driver's I/O thread copies the input into one of two buffer sets
// (FillInAudioBuffers); the consumer, on the same thread, reads the newest complete set through its
// per-channel assignment (FillOutAudioBuffers), so it never reads the set being written.
//
// Current set: 0 no input received yet, 1 or 2 the set that holds the newest input. Assignment: entry i
// is the device input channel feeding logical channel i, -1 none (a negative channel is stored as -1).
//
// Commands: 3500 CAudioDriver* (or null): allocation for the driver's input channels and maximum input
// size; 0. 3501 the same (the GUIs hear of it and rebuild their lists); nothing without a driver; 0.
// 3502 SAudioRedirection*: DoRedirectInputTo; nothing and 0 without a parameter.
//
// Threads: FillInAudioBuffers and FillOutAudioBuffers on the I/O thread, entering the manager's render
// cycle (3290 while it is locked); allocation, assignment and project data on the main thread, the
// allocation under the manager's lock. The consumer lets go of the manager before it is destroyed.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioIOManager.h"

enum : SInt16 { kAudioInputBadAssignment = 4729 };  // a channel or input beyond the channels held

class CAudioInputManager : public CAudioIOManager {
public:
  CAudioInputManager();
  // Leaves the router when signed, then frees the buffers.
  ~CAudioInputManager() override;

  using CAudioIOManager::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  SInt16 SignToAudioDriverRouter() override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;

  // Under the lock: the old buffers go; both counts stored; with channels and frames, both sets (zeroed)
  // and the identity assignment, then the defaults (logical 0 to the default left input and, with more
  // than one channel, 1 to the default right; defaults that do not exist are ignored). "nilP" when memory
  // is short (nothing is left allocated then).
  SInt16 AllocateBuffers(UInt32 inChannels, UInt32 inFrames) override;
  void DeallocateBuffers() override;
  virtual SInt16 Initialize(UInt32 inChannels, UInt32 inFrames);

  virtual UInt32 GetNumOfInputChannels() const;
  virtual UInt32 GetInputBufferSize() const;
  // 4729 for a channel not held; the entry (0 without a table).
  virtual SInt16 GetInputRedirection(UInt32 inChannel, SInt32* outInput) const;
  virtual UInt32 GetCurrInputBufferID() const;
  // 4729 unless the channel and the input (negative: none) are below the channels held.
  virtual SInt16 DoRedirectInputTo(SInt32 inChannel, SInt32 inInput);

  // Render thread, the consumer: the newest complete set through the assignment into the buffers.
  // Delivered 0 first; locked 3290; no channels held 0; not allocated 2401; more channels asked than held
  // give the held ones (2406), more frames than the buffer size the buffer size (2405); before the first
  // input nothing is delivered (0).
  virtual SInt16 FillOutAudioBuffers(float* const* ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                     UInt32* outFramesDelivered);
  // Render thread, the driver: the device input into the set not current, which then becomes current.
  // Locked 3290; no channels held 0; not allocated 2401; more channels than held copy the held ones
  // (2406), more frames than the buffer size the buffer size (2405). A null device channel is silence,
  // and so is a held channel the device did not hand over. While a consumer on another thread still reads
  // the set not current, the cycle's input is dropped (3290) and the current set stays.
  virtual SInt16 FillInAudioBuffers(float* const* inDeviceBuffers, UInt16 inChannels, UInt32 inFrames);

private:
  // Cuts the channels and frames to those held: 2406 for fewer channels, 2405 for fewer frames, else 0.
  SInt16 CapToHeld(UInt32& ioChannels, UInt32& ioFrames) const;
  // Marks the current set as being read and answers it (0: none yet); the caller unmarks it.
  UInt32 BeginReading();

  std::atomic<UInt32> mCurrentSet{0};
  std::atomic<UInt32> mReaders[2] = {};  // consumers reading each set now
  AssignmentTable mAssignments;
  std::vector<std::unique_ptr<float[]>> mSets[2];
  UInt32 mNumOfChannels = 0;
  UInt32 mBufferFrames = 0;
};
