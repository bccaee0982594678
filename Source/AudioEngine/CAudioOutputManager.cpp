/*
 * Routes one bus to the output channels of the device through a table of assignments. The main
 * thread builds the table, the scratch buffer and the list of channel pointers in AllocateBuffers,
 * again after a driver change; FillOutAudioBuffers uses them on each device cycle. An atomic flag,
 * set last and cleared first, tells the render side whether they are ready, while the lock and the
 * render cycle guard keep the two sides apart. Assignments are atomics of their own, so a
 * redirection needs no lock.
 */
#include "AudioEngine/CAudioOutputManager.h"

#include <algorithm>
#include <cstring>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

CAudioOutputManager::CAudioOutputManager() = default;

CAudioOutputManager::~CAudioOutputManager() {
  if (IsSignedToAudioDriverRouter()) {
    if (CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter()) router->RemoveAudioOutputManager(this);
  }
  DeallocateBuffers();
}

SInt16 CAudioOutputManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  if (inCommand == kAudioIOManagerCmd_DriverChanged) {
    auto* driver = static_cast<CAudioDriver*>(ioParam);
    if (driver == nullptr) return 0;
    // Rebuilding the buffers also resets the assignments to identity and defaults. A negative size
    // is raised to 0 first, as -1 would turn into 4294967295 frames when made unsigned.
    return Initialize(driver->GetNumOfOutputAudioChannels(),
                      static_cast<UInt32>(std::max<SInt32>(driver->GetCurrentAudioBufferOutSize(), 0)));
  }
  return CAudioIOManager::DoCommandSelf(inCommand, ioParam);
}

SInt16 CAudioOutputManager::SignToAudioDriverRouter() {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  if (router == nullptr) return kResultNoCurrentDriver;
  const SInt16 result = router->AddAudioOutputManager(this);
  if (result == 0) mSignedToRouter = 1;
  return result;
}

SInt16 CAudioOutputManager::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  // Without a table the count is passed as 0, so that no entry is looked for behind a null
  // pointer.
  return ReadAssignments(inStream, outLength, mAssignments, mAssignments ? mNumOfChannels : 0,
                         kAudioIOManagerOutputMismatchItem);
}

SInt16 CAudioOutputManager::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return WriteAssignments(inStream, outLength, mAssignments, mAssignments ? mNumOfChannels : 0);
}

SInt16 CAudioOutputManager::AllocateBuffers(UInt32 inChannels, UInt32 inFrames) {
  const LockGuard lock(*this);
  // DeallocateBuffers takes the same lock again, so this relies on a lock that the thread holding
  // it can enter a second time.
  DeallocateBuffers();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    if (inChannels != 0 && inFrames != 0) {
      mScratch = std::make_unique<float[]>(inFrames);  // zeroed
      mScratchFrames = inFrames;
      // The count and the table have to be in place before the defaults are applied, because
      // DoRedirectOutputTo checks against both. Its result is dropped: with 2 channels a default
      // output of 5 is refused and the identity entry stays.
      mNumOfChannels = inChannels;
      mAssignments = MakeIdentityTable(inChannels);
      if (gUseDefaultAssignedOutputs != 0) {
        DoRedirectOutputTo(0, gDefaultAssignedOutputL);
        if (inChannels > 1) DoRedirectOutputTo(1, gDefaultAssignedOutputR);
      }
      mChannelBuffers = std::make_unique<float*[]>(inChannels);
    }
    // The release store comes last and pairs with the acquire load in FillOutAudioBuffers. With 0
    // channels or frames the flag is set too, but the render side still answers "not allocated"
    // for want of a scratch buffer.
    mBuffersAllocated.store(1, std::memory_order_release);
    return 0;
  });
  if (result != 0) DeallocateBuffers();
  return result;
}

void CAudioOutputManager::DeallocateBuffers() {
  const LockGuard lock(*this);
  mBuffersAllocated.store(0, std::memory_order_release);
  mScratch.reset();
  mScratchFrames = 0;
  mAssignments.reset();
  mChannelBuffers.reset();
  mNumOfChannels = 0;
}

SInt16 CAudioOutputManager::Initialize(UInt32 inChannels, UInt32 inFrames) { return AllocateBuffers(inChannels, inFrames); }

SInt16 CAudioOutputManager::DoRedirectOutputTo(UInt32 inChannel, SInt32 inOutput) {
  if (inChannel >= mNumOfChannels || !mAssignments) return kAudioOutputBadAssignment;
  // With 2 logical channels the outputs 0 and 1 are accepted, 2 is refused, and a negative one
  // means no output.
  if (inOutput >= 0 && static_cast<UInt32>(inOutput) >= mNumOfChannels) return kAudioOutputBadAssignment;
  mAssignments[inChannel].store(inOutput < 0 ? -1 : inOutput, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioOutputManager::GetOutputRedirection(UInt32 inChannel, SInt32* outOutput) const {
  if (outOutput != nullptr) *outOutput = -1;
  if (inChannel >= mNumOfChannels) return kAudioOutputBadAssignment;
  if (outOutput != nullptr && mAssignments) *outOutput = mAssignments[inChannel].load(std::memory_order_relaxed);
  return 0;
}

void CAudioOutputManager::SetAudioManager(CAudioManager* inBus) {
  const LockGuard lock(*this);
  mAudioManager.store(inBus, std::memory_order_release);
}

SInt16 CAudioOutputManager::FillOutAudioBuffers(float* const* ioDeviceBuffers, UInt16 inChannels, UInt32 inFrames,
                                                UInt32* outFramesDelivered, float inSampleRate) {
  UInt32 unused = 0;
  UInt32* delivered = outFramesDelivered != nullptr ? outFramesDelivered : &unused;
  *delivered = 0;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mBuffersAllocated.load(std::memory_order_acquire) == 0 || !mScratch || !mChannelBuffers)
    return kResultBuffersNotAllocated;
  CAudioManager* bus = mAudioManager.load(std::memory_order_acquire);
  if (bus == nullptr) return kResultMissingObject;

  const UInt16 channels = static_cast<UInt16>(std::min<UInt32>(inChannels, mNumOfChannels));
  // The bus adds into its buffers, so without this the sound of unassigned channels would pile up
  // in the scratch buffer from cycle to cycle.
  std::memset(mScratch.get(), 0, size_t(mScratchFrames) * sizeof(float));
  UInt32 frames = inFrames;
  for (UInt16 channel = 0; channel < channels; ++channel) {
    const SInt32 device = mAssignments[channel].load(std::memory_order_relaxed);
    float* target = nullptr;
    // An assignment beyond the buffers the driver handed over (a device with fewer channels since)
    // goes to the scratch buffer as an unassigned channel does.
    if (device >= 0 && device < SInt32(inChannels) && ioDeviceBuffers != nullptr)
      target = ioDeviceBuffers[device];
    if (target == nullptr) {
      target = mScratch.get();
      // The cut holds for all channels, since the bus gets a single frame count: when 1024 frames
      // are asked for and the scratch buffer has 512, the assigned channels get 512 too.
      frames = std::min(frames, mScratchFrames);
    }
    mChannelBuffers[channel] = target;
  }
  return bus->FillAudioBuffers(0, mChannelBuffers.get(), channels, frames, delivered, 1, inSampleRate);
}
