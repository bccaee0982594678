/*
 * Moves audio between a device's per-channel float buffers and two lists of managers. The concrete
 * driver's cycle fills the input buffers, DeliverInputToManagers hands them on, and
 * RenderOutputManagers has the output managers mix into cleared output buffers;
 * FillAudioBuffersNoIRQ does only this second half. Changes to the lists and buffers are made
 * under Lock, which keeps cycles out, while the getters read plain or atomic members without it.
 * Commands enter through DoCommandSelf and end in the Do methods, which a concrete driver
 * overrides.
 */
#include "AudioEngine/CAudioDriver.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioInputManager.h"
#include "AudioEngine/CAudioOutputManager.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"

std::atomic<UInt8> gUsingIRQ{1};

namespace {

// The frames of a side the cycle may use: the current size, never beyond the buffers.
UInt32 UsableFrames(SInt32 inCurrent, SInt32 inMaximum) {
  // A size of 0 or less on either side gives 0 frames. A current size of 1024 with buffers of 512
  // gives 512, so no manager is told to go past the end of a buffer.
  if (inCurrent <= 0 || inMaximum <= 0) return 0;
  return static_cast<UInt32>(std::min(inCurrent, inMaximum));
}

// For example, 512 frames at 44100 give 512000 / 44100 = 11.6, stored as 11. The product is formed
// in double because a 32-bit one would overflow above 2147483 frames.
SInt16 LatencyInMsec(SInt32 inLatency, float inRate, SInt32* outMsec) {
  if (outMsec != nullptr) *outMsec = -1;
  if (inLatency < 0) return kAudioDriverNoLatency;
  // Written as a negated comparison so that NaN fails too; infinity needs its own test, as it
  // would pass for a latency of 0 ms.
  if (!(inRate > 0.0f) || !std::isfinite(inRate)) return kAudioDriverNoSampleRate;
  if (outMsec != nullptr) *outMsec = static_cast<SInt32>(static_cast<double>(inLatency) * 1000.0 / inRate);
  return 0;
}

}  // namespace

CAudioDriver::CAudioDriver() {
  // Pinned while the driver is unlocked.
  mInputManagers.Lock();
  mOutputManagers.Lock();
}

CAudioDriver::~CAudioDriver() {
  // Goes first because each removal also unregisters the manager as a receiver, and because it
  // locks and unlocks the driver, which needs the lists still pinned. The two unlocks at the end
  // then balance the constructor's.
  RemoveAllAudioIOManagers();
  DeallocateAudioBuffers();
  mInputManagers.Unlock();
  mOutputManagers.Unlock();
}

void CAudioDriver::Lock() {
  // The base comes first: it waits for a running cycle to leave, and only then may the lists'
  // storage be released. A count of 1 marks the outermost lock; nested ones leave the lists as
  // they are.
  CController::Lock();
  if (GetLocksCount() == 1) {
    mInputManagers.Unlock();
    mOutputManagers.Unlock();
  }
}

void CAudioDriver::Unlock() {
  // The mirror of Lock: the lists are pinned while the count is still 1, before the base lets a
  // cycle in again. In the other order a cycle could walk a list that is not yet pinned.
  if (GetLocksCount() == 1) {
    mInputManagers.Lock();
    mOutputManagers.Lock();
  }
  CController::Unlock();
}

SInt16 CAudioDriver::DoCommandSelf(SInt32 inCommand, void* ioParam) {
  switch (inCommand) {
    case kAudioDriverCmd_Open:
      return DoOpenDriver(static_cast<FSSpec*>(ioParam));
    case kAudioDriverCmd_Close:
      DoCloseDriver();
      return 0;
    case kAudioDriverCmd_Start:
      // A device that does not start is a failure: the router keeps its suspension then.
      return DoStart();
    case kAudioDriverCmd_Stop:
      DoStop();
      // Sent after DoStop has returned and whatever it answered, so receivers also hear of a stop
      // that found the driver not running.
      BroadcastMessageToReceivers(kAudioDriverCmd_Stop, nullptr);
      return 0;
    case kAudioDriverCmd_SetOutputSampleRate:
    case kAudioDriverCmd_SetInputSampleRate:
    case kAudioDriverCmd_ChangeBufferSize:
    case kAudioDriverCmd_SetDirectMonitor:
      if (ioParam == nullptr) {
        DoErrorDebug("Error: invalid parameter in CAudioDriver::DoCommandSelf()!", kResultBadValue);
        return kResultBadValue;
      }
      // The command alone decides how the untyped parameter is read: a float for the two rates, a
      // UInt32 for the size, a UInt8 for the monitor switch. The caller must point at exactly that
      // type.
      if (inCommand == kAudioDriverCmd_SetOutputSampleRate) return DoSetOutputSampleRate(*static_cast<float*>(ioParam));
      if (inCommand == kAudioDriverCmd_SetInputSampleRate) return DoSetInputSampleRate(*static_cast<float*>(ioParam));
      if (inCommand == kAudioDriverCmd_ChangeBufferSize) return DoChangeAudioBufferSize(*static_cast<UInt32*>(ioParam));
      return DoSetDirectAudioMonitor(*static_cast<UInt8*>(ioParam));
    case kAudioDriverCmd_UpdateDriverList:
      return DoUpdateAudioDriverList();
    default:
      return CManager::DoCommandSelf(inCommand, ioParam);
  }
}

void CAudioDriver::AddAudioIOManager(CAudioIOManager* inManager, UInt8 inInput) {
  if (inManager == nullptr) return;
  {
    // Held for this block only, so cycles are skipped just for the list change and not for the
    // receiver's registration.
    const LockGuard lock(*this);
    if (inInput != 0) {
      // The cast is unchecked: inInput must match the manager's real class, or the cycle later
      // calls through a wrong pointer.
      auto* manager = static_cast<CAudioInputManager*>(inManager);
      if (!mInputManagers.ContainsItem(manager)) mInputManagers.AddItem(manager);
    } else {
      auto* manager = static_cast<CAudioOutputManager*>(inManager);
      if (!mOutputManagers.ContainsItem(manager)) mOutputManagers.AddItem(manager);
    }
  }
  AddReceiver(inManager);
}

void CAudioDriver::RemoveAudioIOManager(CAudioIOManager* inManager, UInt8 inInput) {
  if (inManager == nullptr) return;
  {
    // Taking the lock waits out a cycle that may be using this manager; once the block ends, no
    // later cycle finds it in the list.
    const LockGuard lock(*this);
    if (inInput != 0)
      mInputManagers.Remove(static_cast<CAudioInputManager*>(inManager));
    else
      mOutputManagers.Remove(static_cast<CAudioOutputManager*>(inManager));
  }
  RemoveReceiver(inManager);
}

void CAudioDriver::AddAudioInputManager(CAudioInputManager* inManager) { AddAudioIOManager(inManager, 1); }

void CAudioDriver::AddAudioOutputManager(CAudioOutputManager* inManager) { AddAudioIOManager(inManager, 0); }

void CAudioDriver::RemoveAudioInputManager(CAudioInputManager* inManager) { RemoveAudioIOManager(inManager, 1); }

void CAudioDriver::RemoveAudioOutputManager(CAudioOutputManager* inManager) { RemoveAudioIOManager(inManager, 0); }

void CAudioDriver::RemoveAllAudioIOManagers() {
  // Positions count from 1, and each removal moves the next manager to position 1, so the loop
  // ends with an empty list. It relies on AddAudioIOManager refusing null: a null entry would
  // never be removed and the loop would not end.
  CAudioInputManager* input = nullptr;
  while (mInputManagers.FetchItemAt(1, input)) RemoveAudioIOManager(input, 1);
  CAudioOutputManager* output = nullptr;
  while (mOutputManagers.FetchItemAt(1, output)) RemoveAudioIOManager(output, 0);
}

SInt16 CAudioDriver::GetNumOfAudioChannels(UInt32* outInputs, UInt32* outOutputs) {
  if (outInputs != nullptr) *outInputs = mNumOfInputChannels;
  if (outOutputs != nullptr) *outOutputs = mNumOfOutputChannels;
  return 0;
}

SInt16 CAudioDriver::GetAudioLatencies(SInt32* outInput, SInt32* outOutput) {
  if (outInput != nullptr) *outInput = mInputLatency;
  if (outOutput != nullptr) *outOutput = mOutputLatency;
  // Both values are written even when this answers the error, so a caller can still use the one
  // that is known.
  return mInputLatency == -1 || mOutputLatency == -1 ? kAudioDriverLatenciesUnknown : 0;
}

SInt16 CAudioDriver::GetOutputLatencyInMsec(SInt32* outMsec) {
  return LatencyInMsec(mOutputLatency, mOutputSampleRate.load(std::memory_order_relaxed), outMsec);
}

SInt16 CAudioDriver::GetInputLatencyInMsec(SInt32* outMsec) {
  // The output rate, as for the output: the device runs at one clock.
  return LatencyInMsec(mInputLatency, mOutputSampleRate.load(std::memory_order_relaxed), outMsec);
}

SInt32 CAudioDriver::GetCurrentAudioBufferOutSize() { return mCurrentOutputBufferSize.load(std::memory_order_relaxed); }
SInt32 CAudioDriver::GetMinAudioBufferOutSize() { return mMinOutputBufferSize; }
SInt32 CAudioDriver::GetMaxAudioBufferOutSize() { return mMaxOutputBufferSize; }
SInt32 CAudioDriver::GetCurrentAudioBufferInSize() { return mCurrentInputBufferSize.load(std::memory_order_relaxed); }
SInt32 CAudioDriver::GetMinAudioBufferInSize() { return mMinInputBufferSize; }
SInt32 CAudioDriver::GetMaxAudioBufferInSize() { return mMaxInputBufferSize; }

SInt16 CAudioDriver::GetAudioBufferInSize(SInt32* outMinimum, SInt32* outMaximum, SInt32* outPreferred,
                                          SInt32* outGranularity) {
  if (outMinimum != nullptr) *outMinimum = mMinInputBufferSize;
  if (outMaximum != nullptr) *outMaximum = mMaxInputBufferSize;
  if (outPreferred != nullptr) *outPreferred = mPreferredInputBufferSize;
  if (outGranularity != nullptr) *outGranularity = mInputBufferGranularity;
  return 0;
}

SInt16 CAudioDriver::GetAudioBufferOutSize(SInt32* outMinimum, SInt32* outMaximum, SInt32* outPreferred,
                                           SInt32* outGranularity) {
  if (outMinimum != nullptr) *outMinimum = mMinOutputBufferSize;
  if (outMaximum != nullptr) *outMaximum = mMaxOutputBufferSize;
  if (outPreferred != nullptr) *outPreferred = mPreferredOutputBufferSize;
  if (outGranularity != nullptr) *outGranularity = mOutputBufferGranularity;
  return 0;
}

float CAudioDriver::GetOutputSampleRate() { return mOutputSampleRate.load(std::memory_order_relaxed); }

// Calls the virtual getter, so an override of the output rate changes this answer as well.
float CAudioDriver::GetInputSampleRate() { return GetOutputSampleRate(); }

SInt32 CAudioDriver::GetCurrentDriverIndex() { return 1; }

UInt16 CAudioDriver::GetNumOfOutputAudioChannels() { return static_cast<UInt16>(mNumOfOutputChannels); }

UInt16 CAudioDriver::GetNumOfInputAudioChannels() { return static_cast<UInt16>(mNumOfInputChannels); }

SInt16 CAudioDriver::GetInputChannelsList(LArray*) { return kResultNotImplemented; }

SInt16 CAudioDriver::GetOutputChannelsList(LArray*) { return kResultNotImplemented; }

UInt16 CAudioDriver::GetCurrentState() { return mState.load(std::memory_order_acquire); }

// Open, stopped and running all count as loaded; only state 0 does not.
Boolean CAudioDriver::IsDriverLoaded() { return GetCurrentState() != kAudioDriverStateClosed; }

SInt16 CAudioDriver::FillAudioBuffersNoIRQ() {
  // The main thread enters as a render cycle does, so the buffers and the manager list cannot
  // change under it. The state is read only once inside; states 0, 2 and 3 leave the buffers
  // untouched.
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) return kResultLockedSkipped;
  if (GetCurrentState() <= kAudioDriverStateStopped) return 0;
  // The managers add: without the clearing the buffers (and the meters that read them) would grow.
  RenderOutputManagers();
  return 0;
}

Boolean CAudioDriver::HasOptionDialog() { return mHasOptionDialog != 0; }

Boolean CAudioDriver::CanDirectAudioMonitor() { return mCanDirectMonitor != 0; }

Boolean CAudioDriver::IsDirectAudioMonitorActive() { return false; }

Boolean CAudioDriver::AreInputsActive() { return mInputsActive.load(std::memory_order_relaxed) != 0; }

Boolean CAudioDriver::IsUsingIRQ() { return gUsingIRQ.load(std::memory_order_acquire) != 0; }

void CAudioDriver::SetPlayUsingIRQFlag(UInt8 inFlag) {
  gUsingIRQ.store(inFlag, std::memory_order_release);  // what the idle fill wrote is seen by the next cycle
  // A cycle that read the old flag may still be rendering the output; once it has left, none renders it
  // on the I/O thread while the main thread does at idle.
  if (CAudioDriverRouter* router = CAudioDriverRouter::GetAudioDriverRouter()) {
    if (CAudioDriver* driver = router->GetCurrentAudioDriver()) {
      // Nothing is changed under this lock; taking it is the wait.
      driver->Lock();
      driver->Unlock();
    }
  }
}

// These defaults reach the sender of a command as its result, except for closing: DoCommandSelf
// drops that code and answers 0.
SInt16 CAudioDriver::DoOpenDriver(FSSpec*) { return kResultNotImplemented; }
SInt16 CAudioDriver::DoCloseDriver() { return kResultNotImplemented; }
SInt16 CAudioDriver::DoSetOutputSampleRate(float) { return kResultNotImplemented; }
SInt16 CAudioDriver::DoSetInputSampleRate(float) { return kResultNotImplemented; }
SInt16 CAudioDriver::DoChangeAudioBufferSize(UInt32) { return kResultNotImplemented; }
SInt16 CAudioDriver::DoSetDirectAudioMonitor(UInt8) { return kResultNotImplemented; }
SInt16 CAudioDriver::DoUpdateAudioDriverList() { return kResultNotImplemented; }

SInt16 CAudioDriver::AllocateAudioBuffers() {
  // Spans freeing, allocating and CreateDriverBuffers, so no cycle meets a half-built set.
  // DeallocateAudioBuffers locks again inside it, which only raises the count.
  const LockGuard lock(*this);
  DeallocateAudioBuffers();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const auto allocateSide = [](UInt32 inChannels, SInt32 inFrames, std::vector<std::unique_ptr<float[]>>& ioStorage,
                                 std::vector<float*>& ioBuffers) {
      ioStorage.reserve(inChannels);
      // The pointer array gets its full length before any buffer exists. With 2 channels and a
      // maximum of 0 it holds two nulls, so the channel count stays right while there is no memory
      // behind it.
      ioBuffers.assign(inChannels, nullptr);
      if (inFrames < 1) return;
      for (UInt32 channel = 0; channel < inChannels; ++channel) {
        ioStorage.push_back(std::make_unique<float[]>(static_cast<size_t>(inFrames)));  // zeroed
        ioBuffers[channel] = ioStorage.back().get();
      }
    };
    allocateSide(mNumOfInputChannels, mMaxInputBufferSize, mInputStorage, mInputBuffers);
    allocateSide(mNumOfOutputChannels, mMaxOutputBufferSize, mOutputStorage, mOutputBuffers);
    return CreateDriverBuffers();
  });
  // A failure can come after one side is complete, or from CreateDriverBuffers after both; this
  // leaves the two sides empty alike.
  if (result != 0) DeallocateAudioBuffers();
  return result;
}

void CAudioDriver::DeallocateAudioBuffers() {
  const LockGuard lock(*this);
  // The raw pointers go before the storage they point into, so the arrays never hold dangling
  // ones.
  mInputBuffers.clear();
  mOutputBuffers.clear();
  mInputStorage.clear();
  mOutputStorage.clear();
}

SInt16 CAudioDriver::CreateDriverBuffers() { return 0; }

void CAudioDriver::DeliverInputToManagers() {
  const UInt32 frames = UsableFrames(mCurrentInputBufferSize.load(std::memory_order_relaxed), mMaxInputBufferSize);
  // Counted from the buffer array and not from mNumOfInputChannels, so it always fits the pointers
  // handed over. The cap matters for the cast: 65536 channels would otherwise turn into 0.
  const UInt16 channels = static_cast<UInt16>(std::min<size_t>(mInputBuffers.size(), 0xFFFF));
  // Read once for the whole pass; the list cannot change meanwhile, since changing it needs the
  // lock and the lock waits for this cycle.
  const UInt32 count = mInputManagers.GetCount();
  for (UInt32 position = 1; position <= count; ++position) {
    CAudioInputManager* manager = nullptr;
    if (mInputManagers.FetchItemAt(static_cast<ArrayIndexT>(position), manager) && manager != nullptr)
      manager->FillInAudioBuffers(GetInputBuffers(), channels, frames);
  }
}

UInt32 CAudioDriver::RenderOutputManagers() {
  const UInt32 frames = UsableFrames(mCurrentOutputBufferSize.load(std::memory_order_relaxed), mMaxOutputBufferSize);
  for (float* buffer : mOutputBuffers) {
    // All-zero bytes are 0.0 as float. Only the frames in use are cleared; samples past them keep
    // their old content.
    if (buffer != nullptr && frames > 0) std::memset(buffer, 0, size_t(frames) * sizeof(float));
  }
  const UInt16 channels = static_cast<UInt16>(std::min<size_t>(mOutputBuffers.size(), 0xFFFF));
  // Loaded once, so all managers in this pass render at the same rate even if another thread
  // changes it midway.
  const float rate = mOutputSampleRate.load(std::memory_order_relaxed);
  const UInt32 count = mOutputManagers.GetCount();
  for (UInt32 position = 1; position <= count; ++position) {
    CAudioOutputManager* manager = nullptr;
    // Filled in by the manager but not used: the returned count is the frames cleared, however
    // many a manager delivered.
    UInt32 delivered = 0;
    if (mOutputManagers.FetchItemAt(static_cast<ArrayIndexT>(position), manager) && manager != nullptr)
      manager->FillOutAudioBuffers(GetOutputBuffers(), channels, frames, &delivered, rate);
  }
  return frames;
}
