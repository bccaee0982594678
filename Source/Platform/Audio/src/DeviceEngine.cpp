#include "DeviceEngine.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

namespace platform::audio {

namespace {

thread_local bool tInIOCycle = false;

UInt64 MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1000000000u + static_cast<UInt64>(now.tv_nsec);
}

}  // namespace

bool InIOCycle() { return tInIOCycle; }

OSStatus DeviceEngine::Add(AudioDeviceIOProc inProc, void* inClient) {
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

void DeviceEngine::Publish() {
  const int next = 1 - mHot.current.load();
  Snapshot& slot = mSnapshots[static_cast<size_t>(next)];
  slot = Snapshot{};
  size_t count = 0;
  for (const Registered& r : mProcs) {
    if (r.started) slot.entries[count++] = {r.proc, r.client};
  }
  mHot.current.store(next);
  Quiesce();
}

void DeviceEngine::Quiesce() const {
  const UInt64 seen = mHot.sequence.load();
  if ((seen & 1u) == 0) return;
  // A cycle is running and may hold the old snapshot: wait for its end (the next one reads the new).
  while (mHot.sequence.load(std::memory_order_acquire) == seen) std::this_thread::sleep_for(std::chrono::microseconds(50));
}

// The sequence has one writer, the I/O thread. Entering is a sequentially consistent store, so that the
// snapshot slot is read after it (a main-side change stores the slot, then reads the sequence); leaving
// only releases what the cycle did.
void DeviceEngine::EnterCycle() {
  tInIOCycle = true;
  mHot.sequence.store(mHot.sequence.load(std::memory_order_relaxed) + 1);
  mHot.cycleBegin = MonotonicNanoseconds();
}

void DeviceEngine::LeaveCycle() {
  const UInt64 spent = MonotonicNanoseconds() - mHot.cycleBegin;
  // The counts have one writer, this thread: plain stores, no locked instructions.
  mHot.total.store(mHot.total.load(std::memory_order_relaxed) + spent, std::memory_order_relaxed);
  if (spent > mHot.longest.load(std::memory_order_relaxed)) mHot.longest.store(spent, std::memory_order_relaxed);
  mHot.sequence.store(mHot.sequence.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  tInIOCycle = false;
}

void DeviceEngine::RunCycle(AudioDeviceID inDevice, const AudioBufferList* inInput, AudioBufferList* ioOutput,
                            UInt32 inFrames, const Latency& inLatency) {
  const Snapshot& snapshot = mSnapshots[static_cast<size_t>(mHot.current.load())];
  const UInt64 begin = mHot.cycleBegin;
  if (ioOutput != nullptr) {
    for (UInt32 i = 0; i < ioOutput->mNumberBuffers; ++i) {
      AudioBuffer& buffer = ioOutput->mBuffers[i];
      if (buffer.mData != nullptr) std::memset(buffer.mData, 0, buffer.mDataByteSize);
    }
  }
  constexpr UInt32 kValid = kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid;
  const AudioTimeStamp now{mHot.sampleTime, begin, 1.0, 0, kValid, 0};
  AudioTimeStamp inputTime = now;
  inputTime.mSampleTime -= inLatency.inputFrames;
  inputTime.mHostTime -= std::min<UInt64>(begin, inLatency.inputNanoseconds);
  AudioTimeStamp outputTime = now;
  outputTime.mSampleTime += inLatency.outputFrames;
  outputTime.mHostTime += inLatency.outputNanoseconds;
  for (const Entry& entry : snapshot.entries) {
    if (entry.proc == nullptr) break;
    entry.proc(inDevice, &now, inInput, &inputTime, ioOutput, &outputTime, entry.client);
  }
  mHot.sampleTime += static_cast<Float64>(inFrames);
  mHot.cycles.store(mHot.cycles.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  mHot.frames.store(mHot.frames.load(std::memory_order_relaxed) + inFrames, std::memory_order_relaxed);
  if (inFrames == mHot.lastSize) return;
  mHot.lastSize = inFrames;
  for (std::atomic<UInt32>& size : mSizes) {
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
  counts.cycles = mHot.cycles.load();
  counts.frames = mHot.frames.load();
  counts.longestNanoseconds = mHot.longest.load();
  counts.totalNanoseconds = mHot.total.load();
  for (const std::atomic<UInt32>& size : mSizes) {
    const UInt32 seen = size.load();
    if (seen == 0) break;
    counts.sizes.push_back(seen);
  }
  return counts;
}

}  // namespace platform::audio
