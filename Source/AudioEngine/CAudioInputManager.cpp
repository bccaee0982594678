#include "AudioEngine/CAudioInputManager.h"

#include <algorithm>
#include <cstring>

#include "AudioEngine/CAudioDriver.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"

CAudioInputManager::CAudioInputManager() = default;

CAudioInputManager::~CAudioInputManager() {
  if (IsSignedToAudioDriverRouter()) {
    if (CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter()) router->RemoveAudioInputManager(this);
  }
  DeallocateBuffers();
}

SInt16 CAudioInputManager::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioIOManagerCmd_DriverChanged:
    case kAudioIOManagerCmd_DeviceChosen:
      if (auto* driver = static_cast<CAudioDriver*>(ioParam))
        AllocateBuffers(driver->GetNumOfInputAudioChannels(),
                        static_cast<UInt32>(std::max<SInt32>(driver->GetMaxAudioBufferInSize(), 0)));
      return 0;
    case kAudioIOManagerCmd_Redirect: {
      const auto* redirection = static_cast<const SAudioRedirection*>(ioParam);
      if (redirection == nullptr) return 0;
      return DoRedirectInputTo(redirection->channel, redirection->device);
    }
    default:
      return CAudioIOManager::DoCommandSelf(inCommand, ioParam);
  }
}

SInt16 CAudioInputManager::SignToAudioDriverRouter() {
  CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter();
  if (router == nullptr) return kResultNoCurrentDriver;
  const SInt16 result = router->AddAudioInputManager(this);
  if (result == 0) mSignedToRouter = 1;
  return result;
}

SInt16 CAudioInputManager::ReadProjectData(CXStream* inStream, UInt32* outLength) {
  return ReadAssignments(inStream, outLength, mAssignments, mAssignments ? mNumOfChannels : 0,
                         kAudioIOManagerInputMismatchItem);
}

SInt16 CAudioInputManager::WriteProjectData(CXStream* inStream, UInt32* outLength) {
  return WriteAssignments(inStream, outLength, mAssignments, mAssignments ? mNumOfChannels : 0);
}

SInt16 CAudioInputManager::AllocateBuffers(UInt32 inChannels, UInt32 inFrames) {
  const LockGuard lock(*this);
  DeallocateBuffers();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    mNumOfChannels = inChannels;
    mBufferFrames = inFrames;
    if (inChannels > 0 && inFrames != 0) {
      for (auto& set : mSets) {
        set.reserve(inChannels);
        for (UInt32 channel = 0; channel < inChannels; ++channel) set.push_back(std::make_unique<float[]>(inFrames));
      }
      mAssignments = MakeIdentityTable(inChannels);
      if (gUseDefaultAssignedInputs != 0) {
        DoRedirectInputTo(0, gDefaultAssignedInputL);
        if (inChannels > 1) DoRedirectInputTo(1, gDefaultAssignedInputR);
      }
    }
    mBuffersAllocated.store(1, std::memory_order_release);
    return 0;
  });
  if (result != 0) DeallocateBuffers();
  return result;
}

void CAudioInputManager::DeallocateBuffers() {
  const LockGuard lock(*this);
  mBuffersAllocated.store(0, std::memory_order_release);
  for (auto& set : mSets) set.clear();
  mAssignments.reset();
  mNumOfChannels = 0;
  mBufferFrames = 0;
  mCurrentSet.store(0, std::memory_order_release);
}

SInt16 CAudioInputManager::Initialize(UInt32 inChannels, UInt32 inFrames) { return AllocateBuffers(inChannels, inFrames); }

UInt32 CAudioInputManager::GetNumOfInputChannels() const { return mNumOfChannels; }

UInt32 CAudioInputManager::GetInputBufferSize() const { return mBufferFrames; }

SInt16 CAudioInputManager::GetInputRedirection(UInt32 inChannel, SInt32* outInput) const {
  if (inChannel >= mNumOfChannels) return kAudioInputBadAssignment;
  if (outInput != nullptr) *outInput = mAssignments ? mAssignments[inChannel].load(std::memory_order_relaxed) : 0;
  return 0;
}

UInt32 CAudioInputManager::GetCurrInputBufferID() const { return mCurrentSet.load(std::memory_order_acquire); }

SInt16 CAudioInputManager::DoRedirectInputTo(SInt32 inChannel, SInt32 inInput) {
  if (inChannel < 0 || static_cast<UInt32>(inChannel) >= mNumOfChannels) return kAudioInputBadAssignment;
  if (inInput >= 0 && static_cast<UInt32>(inInput) >= mNumOfChannels) return kAudioInputBadAssignment;
  if (!mAssignments) return kAudioInputBadAssignment;
  mAssignments[inChannel].store(inInput < 0 ? -1 : inInput, std::memory_order_relaxed);
  return 0;
}

SInt16 CAudioInputManager::FillOutAudioBuffers(float* const* ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                               UInt32* outFramesDelivered) {
  if (outFramesDelivered != nullptr) *outFramesDelivered = 0;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mNumOfChannels == 0) return 0;
  if (mBuffersAllocated.load(std::memory_order_acquire) == 0) return kResultBuffersNotAllocated;
  if (ioBuffers == nullptr) return kResultMissingObject;
  UInt32 channels = inChannels;
  UInt32 frames = inFrames;
  const SInt16 result = CapToHeld(channels, frames);
  if (frames == 0 || !mAssignments) return result;
  const UInt32 current = BeginReading();
  if (current == 0) return result;
  const auto& set = mSets[current - 1];
  for (UInt32 channel = 0; channel < channels; ++channel) {
    float* destination = ioBuffers[channel];
    if (destination == nullptr) continue;
    const SInt32 device = mAssignments[channel].load(std::memory_order_relaxed);
    if (device < 0 || static_cast<UInt32>(device) >= set.size())
      std::memset(destination, 0, size_t(frames) * sizeof(float));
    else
      std::memcpy(destination, set[static_cast<size_t>(device)].get(), size_t(frames) * sizeof(float));
  }
  mReaders[current - 1].fetch_sub(1, std::memory_order_seq_cst);
  if (outFramesDelivered != nullptr) *outFramesDelivered = frames;
  return result;
}

SInt16 CAudioInputManager::CapToHeld(UInt32& ioChannels, UInt32& ioFrames) const {
  SInt16 result = 0;
  if (ioChannels > mNumOfChannels) {
    ioChannels = mNumOfChannels;
    result = kResultFewerChannels;
  }
  if (ioFrames > mBufferFrames) {
    ioFrames = mBufferFrames;
    result = kResultFewerFrames;
  }
  return result;
}

UInt32 CAudioInputManager::BeginReading() {
  // The set is marked as read before it is known to be still the current one; the writer never writes
  // a set that is marked (seq_cst on both sides: one of the two sees the other).
  for (int attempt = 0; attempt < 4; ++attempt) {
    const UInt32 current = mCurrentSet.load(std::memory_order_seq_cst);
    if (current == 0) return 0;
    mReaders[current - 1].fetch_add(1, std::memory_order_seq_cst);
    if (mCurrentSet.load(std::memory_order_seq_cst) == current) return current;
    mReaders[current - 1].fetch_sub(1, std::memory_order_seq_cst);
  }
  return 0;
}

SInt16 CAudioInputManager::FillInAudioBuffers(float* const* inDeviceBuffers, UInt16 inChannels, UInt32 inFrames) {
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (mNumOfChannels == 0) return 0;
  if (mBuffersAllocated.load(std::memory_order_acquire) == 0) return kResultBuffersNotAllocated;
  UInt32 channels = inChannels;
  UInt32 frames = inFrames;
  const SInt16 result = CapToHeld(channels, frames);
  if (frames == 0 || mSets[0].empty()) return result;
  // The set a consumer may be reading stays as it is; the other one takes the input and becomes current.
  const UInt32 target = mCurrentSet.load(std::memory_order_relaxed) == 2 ? 1 : 2;
  // A consumer on another thread (the idle fill on the main thread) still reading the older set keeps
  // it: this cycle's input is dropped rather than written under the reader.
  if (mReaders[target - 1].load(std::memory_order_seq_cst) != 0) return kResultLockedSkipped;
  auto& set = mSets[target - 1];
  // Channels held that the device did not hand over this cycle are silence, not an older cycle's input.
  for (UInt32 channel = 0; channel < mNumOfChannels; ++channel) {
    const float* source = inDeviceBuffers != nullptr && channel < channels ? inDeviceBuffers[channel] : nullptr;
    if (source == nullptr)
      std::memset(set[channel].get(), 0, size_t(frames) * sizeof(float));
    else
      std::memcpy(set[channel].get(), source, size_t(frames) * sizeof(float));
  }
  mCurrentSet.store(target, std::memory_order_seq_cst);
  return result;
}
