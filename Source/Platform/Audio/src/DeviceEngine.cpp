/*
 * Keeps the registered procedures in a list and turns each change of the started set into a new
 * snapshot for the I/O thread. Add only registers; SetStarted and StopAll flip flags and go
 * through Publish, which fills the spare slot, switches the index and ends in Quiesce. Remove and
 * Clear stop first and erase afterwards, so a procedure leaves the list once no cycle can still
 * call it.
 */
#include "DeviceEngine.h"

#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace platform::audio {

constinit thread_local bool tInIOCycle = false;

namespace {

// The process's threads may be sent a memory barrier (registered once per process).
bool ProcessBarrierAvailable() {
  // The second call tries the barrier itself, so a registration that succeeds without a working
  // barrier still selects the fence.
  static const bool sRegistered =
      syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0 &&
      syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
  return sRegistered;
}

}  // namespace

DeviceEngine::DeviceEngine() { mState.fenced = !ProcessBarrierAvailable(); }

OSStatus DeviceEngine::Add(AudioDeviceIOProc inProc, void* inClient) {
  // The address alone identifies a procedure, so the same one with another client is refused. The
  // limit is also the snapshot's length, which keeps Publish within its array.
  if (inProc == nullptr || Has(inProc) || mProcs.size() >= kMaxProcs) return kAudioHardwareIllegalOperationError;
  mProcs.push_back({inProc, inClient, false});
  return kAudioHardwareNoError;
}

bool DeviceEngine::Has(AudioDeviceIOProc inProc) const {
  return std::any_of(mProcs.begin(), mProcs.end(), [&](const Registered& r) { return r.proc == inProc; });
}

void DeviceEngine::Remove(AudioDeviceIOProc inProc) {
  SetStarted(inProc, false);
  std::erase_if(mProcs, [&](const Registered& r) { return r.proc == inProc; });
}

bool DeviceEngine::IsStarted(AudioDeviceIOProc inProc) const {
  return std::any_of(mProcs.begin(), mProcs.end(), [&](const Registered& r) { return r.proc == inProc && r.started; });
}

size_t DeviceEngine::StartedCount() const {
  return static_cast<size_t>(std::count_if(mProcs.begin(), mProcs.end(), [](const Registered& r) { return r.started; }));
}

void DeviceEngine::SetStarted(AudioDeviceIOProc inProc, bool inStarted) {
  bool changed = false;
  for (Registered& r : mProcs) {
    if (r.proc == inProc && r.started != inStarted) {
      r.started = inStarted;
      changed = true;
    }
  }
  if (changed) Publish();
}

void DeviceEngine::StopAll() {
  bool any = false;
  for (Registered& r : mProcs) {
    any = any || r.started;
    r.started = false;
  }
  if (any) Publish();
}

void DeviceEngine::Clear() {
  StopAll();
  mProcs.clear();
}

void DeviceEngine::Open(AudioDeviceID inDevice) {
  mState.device = inDevice;
  mState.sampleTime = 0;
  mState.latency = Latency{};
  SetInterleaved(0, 0);
  // RunCycle writes only the sample and host times, so the scalar and flags set here hold for
  // every cycle.
  for (AudioTimeStamp& time : mTimes) {
    time = AudioTimeStamp{};
    time.mRateScalar = 1.0;
    time.mFlags = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid;
  }
}

void DeviceEngine::Publish() {
  // Flips 0 to 1 and back. The other slot is free because the previous Publish waited in Quiesce
  // before returning.
  const UInt32 next = 1 - mState.current.load(std::memory_order_relaxed);
  Snapshot& slot = mSnapshots[next];
  // Clearing first ends the list: with two procedures started, entries 2 and 3 stay null and
  // RunCycle stops at entry 2.
  slot = Snapshot{};
  size_t count = 0;
  for (const Registered& r : mProcs) {
    if (r.started) slot.entries[count++] = {r.proc, r.client};
  }
  mState.current.store(next, std::memory_order_release);
  Quiesce();
}

void DeviceEngine::Quiesce() const {
  // What this thread stored before is seen by every cycle entered after the barrier, and every cycle
  // entered before it shows in the sequence.
#if defined(__SANITIZE_THREAD__)
  FullBarrier();
#else
  if (mState.fenced) {
    FullBarrier();
  } else {
    syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
  }
#endif
  // If 7 is read, the wait ends at 8 or at any later value, since a cycle numbered 9 already reads
  // the new slot. Called from inside a cycle, this would wait for itself.
  const UInt32 seen = mState.sequence.load(std::memory_order_acquire);
  if ((seen & 1u) == 0) return;
  // A cycle is running and may hold the old snapshot: wait for its end (the next one reads the new).
  while (mState.sequence.load(std::memory_order_acquire) == seen) {
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void DeviceEngine::NoteSize(UInt32 inFrames) {
  mTally.lastSize = inFrames;
  // Fills from the front, with 0 marking a free place; a ninth distinct size finds none and is not
  // listed.
  for (std::atomic<UInt32>& size : mTally.sizes) {
    const UInt32 seen = size.load(std::memory_order_relaxed);
    if (seen == inFrames) break;
    if (seen == 0) {
      size.store(inFrames, std::memory_order_relaxed);
      break;
    }
  }
}

DeviceEngine::Counts DeviceEngine::GetCounts() const {
  Counts counts;
  counts.cycles = mTally.cycles.load();
  counts.frames = mTally.frames.load();
  counts.longestNanoseconds = mTally.longest.load();
  counts.totalNanoseconds = mTally.total.load();
  for (const std::atomic<UInt32>& size : mTally.sizes) {
    const UInt32 seen = size.load();
    if (seen == 0) break;
    counts.sizes.push_back(seen);
  }
  return counts;
}

}  // namespace platform::audio
