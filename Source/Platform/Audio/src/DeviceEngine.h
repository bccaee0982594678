// The I/O cycle every kind of device shares: the device's procedures, which of them are started, and
// one cycle on the I/O thread.
//
// The main side (always under the layer lock) keeps the procedures in the order they were added. The
// I/O side reads an immutable snapshot of the started ones: two snapshot slots, the current one chosen
// by an atomic index. A change writes the other slot, publishes it, then waits until a cycle that may
// still read the old slot has returned (a sequence number, odd while a cycle runs), so the slot is free
// for the next change and no procedure stopped here is called afterwards.
//
// The cycle is written for an I/O thread whose caches went cold in the period since its last one, where
// every line of code or data it fetches costs more than its work: it is inline (a backend's callback is
// one function whose only calls are clock_gettime, memset and the procedures), and the few lines of
// state it touches (one it reads, the snapshot slots, the time stamps and counts it writes) lie side by
// side and are fetched together at its entry. It takes no lock, allocates nothing and executes no locked
// instruction: its entry is a plain store, made visible to a change by a barrier the main side sends to
// every thread of the process (membarrier), or, where the system has none, ordered by a fence of its own.
#pragma once

#include <time.h>

#include <array>
#include <atomic>
#include <cstring>
#include <vector>

#include "Audio/AudioHardware.h"

namespace platform::audio {

// True on the calling thread while it runs a cycle.
extern constinit thread_local bool tInIOCycle;
inline bool InIOCycle() { return tInIOCycle; }

inline UInt64 MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<UInt64>(now.tv_sec) * 1000000000u + static_cast<UInt64>(now.tv_nsec);
}

class DeviceEngine {
public:
  static constexpr size_t kMaxProcs = 4;
  static constexpr size_t kMaxSizesSeen = 8;

  DeviceEngine();

  // Main side.
  OSStatus Add(AudioDeviceIOProc inProc, void* inClient);  // 'nope' for a duplicate or a fifth
  bool Has(AudioDeviceIOProc inProc) const;
  void Remove(AudioDeviceIOProc inProc);  // the procedure is stopped first
  bool IsStarted(AudioDeviceIOProc inProc) const;
  size_t StartedCount() const;
  // Publishes the started set with this procedure started or stopped, then waits for a cycle in progress.
  void SetStarted(AudioDeviceIOProc inProc, bool inStarted);
  void StopAll();
  void Clear();
  // Waits until no cycle that began before this call is still running (what it read before the call
  // included: a slot exchanged before Quiesce is free once it returns).
  void Quiesce() const;

  // The backend's latencies: the input time stamp lies that far before now, the output one after.
  struct Latency {
    Float64 inputFrames = 0;
    Float64 outputFrames = 0;
    UInt64 inputNanoseconds = 0;
    UInt64 outputNanoseconds = 0;
  };
  // Before a backend starts its cycles (no cycle runs): the device the procedures are told, the sample
  // time back at 0, no latency, no interleaved sides.
  void Open(AudioDeviceID inDevice);
  void SetLatency(const Latency& inLatency) { mState.latency = inLatency; }
  // A backend that hands one interleaved buffer per side keeps its channel counts here, beside the rest
  // of what its cycle reads (0: the side is not open).
  void SetInterleaved(UInt32 inInputs, UInt32 inOutputs) {
    mState.inputChannels = inInputs;
    mState.outputChannels = inOutputs;
  }
  UInt32 InterleavedInputs() const { return mState.inputChannels; }
  UInt32 InterleavedOutputs() const { return mState.outputChannels; }

  // I/O side. A cycle lies between EnterCycle (which answers its host time) and LeaveCycle, the
  // backend's own work on the buffers included; RunCycle zero-fills the outputs, then calls every
  // started procedure, in order. LeaveCycle counts the cycle, and its time when the backend took it.
  UInt64 EnterCycle();
  void RunCycle(const AudioBufferList* inInput, AudioBufferList* ioOutput, UInt32 inFrames, UInt64 inHostTime);
  void LeaveCycle(UInt32 inFrames, UInt64 inSpentNanoseconds = 0);
  // The clock skipped ahead: the sample time moves on without a cycle.
  void SkipFrames(UInt64 inFrames) { mState.sampleTime += static_cast<Float64>(inFrames); }

  struct Counts {
    UInt64 cycles = 0;
    UInt64 frames = 0;
    UInt64 longestNanoseconds = 0;
    UInt64 totalNanoseconds = 0;
    std::vector<UInt32> sizes;
  };
  Counts GetCounts() const;

private:
  struct Entry {
    AudioDeviceIOProc proc = nullptr;
    void* client = nullptr;
  };
  // The started procedures in order, a null one ending the list: one cache line.
  struct alignas(64) Snapshot {
    std::array<Entry, kMaxProcs> entries{};
  };
  struct Registered {
    AudioDeviceIOProc proc;
    void* client;
    bool started;
  };
  void Publish();
  void NoteSize(UInt32 inFrames);  // I/O side: a frame count other than the last one

  // What every cycle reads, in one cache line: the sequence and the sample time are the I/O side's, the
  // current slot is published by the main side, the rest is set by it while no cycle runs.
  struct alignas(64) State {
    std::atomic<UInt32> sequence{0};  // odd while a cycle runs
    std::atomic<UInt32> current{0};   // the snapshot slot the cycles read
    Float64 sampleTime = 0;
    AudioDeviceID device = 0;
    UInt32 inputChannels = 0;
    UInt32 outputChannels = 0;
    bool fenced = false;  // no process-wide barrier: the cycle's entry is a fence of its own
    Latency latency;
  } mState;
  static_assert(sizeof(State) == 64);
#if defined(__SANITIZE_THREAD__)
  // ThreadSanitizer sees neither a fence nor the process-wide barrier: in its build both sides' barrier is a
  // read-modify-write of this one atomic, which orders them as the fences do and which it follows.
  mutable std::atomic<UInt32> mSanitizerBarrier{0};
#endif
  void FullBarrier() const;
  std::array<Snapshot, 2> mSnapshots{};
  // What every cycle counts at its end; read by the main side.
  struct alignas(64) Tally {
    std::atomic<UInt64> cycles{0};
    std::atomic<UInt64> frames{0};
    std::atomic<UInt64> total{0};
    std::atomic<UInt64> longest{0};
    UInt32 lastSize = 0;  // I/O side: the size last seen (the list is read on a change only)
    std::array<std::atomic<UInt32>, kMaxSizesSeen> sizes{};
  } mTally;

  // The cycle's time stamps (now, the input's and the output's): what does not change set at Open,
  // the times by each cycle.
  alignas(64) std::array<AudioTimeStamp, 3> mTimes{};

  std::vector<Registered> mProcs;  // main side
};

// The cycle's entry: the sequence turns odd before the snapshot is read. A main-side change stores the
// slot and then reads the sequence after a barrier on every thread of the process; that barrier orders
// this plain store before the load of the slot, so only the compiler needs keeping from moving them.
// The lines the cycle reads and writes are fetched together while the clock is read.
inline UInt64 DeviceEngine::EnterCycle() {
  __builtin_prefetch(&mState, 1);
  __builtin_prefetch(&mSnapshots[0]);
  __builtin_prefetch(&mSnapshots[1]);
  __builtin_prefetch(&mTally, 1);
  __builtin_prefetch(&mTimes[0], 1);
  __builtin_prefetch(&mTimes[2], 1);
  const UInt64 hostTime = MonotonicNanoseconds();
  tInIOCycle = true;
  mState.sequence.store(mState.sequence.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  if (mState.fenced) [[unlikely]] {
    FullBarrier();
  } else {
#if defined(__SANITIZE_THREAD__)
    FullBarrier();
#else
    std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
  }
  return hostTime;
}

inline void DeviceEngine::FullBarrier() const {
#if defined(__SANITIZE_THREAD__)
  mSanitizerBarrier.fetch_add(0, std::memory_order_seq_cst);
#else
  std::atomic_thread_fence(std::memory_order_seq_cst);
#endif
}

inline void DeviceEngine::RunCycle(const AudioBufferList* inInput, AudioBufferList* ioOutput, UInt32 inFrames,
                                   UInt64 inHostTime) {
  for (UInt32 i = 0; i < ioOutput->mNumberBuffers; ++i) {
    const AudioBuffer& buffer = ioOutput->mBuffers[i];
    if (buffer.mData != nullptr) std::memset(buffer.mData, 0, buffer.mDataByteSize);
  }
  const Float64 sampleTime = mState.sampleTime;
  const Latency& latency = mState.latency;
  mTimes[0].mSampleTime = sampleTime;
  mTimes[0].mHostTime = inHostTime;
  mTimes[1].mSampleTime = sampleTime - latency.inputFrames;
  mTimes[1].mHostTime = inHostTime - (inHostTime < latency.inputNanoseconds ? inHostTime : latency.inputNanoseconds);
  mTimes[2].mSampleTime = sampleTime + latency.outputFrames;
  mTimes[2].mHostTime = inHostTime + latency.outputNanoseconds;
  const Snapshot& snapshot = mSnapshots[mState.current.load(std::memory_order_acquire)];
  const AudioDeviceID device = mState.device;
  for (const Entry& entry : snapshot.entries) {
    if (entry.proc == nullptr) break;
    entry.proc(device, &mTimes[0], inInput, &mTimes[1], ioOutput, &mTimes[2], entry.client);
  }
  mState.sampleTime = sampleTime + static_cast<Float64>(inFrames);
}

// The counts have one writer, this thread: plain stores, no locked instructions. Leaving releases what
// the cycle did to a change waiting for it.
inline void DeviceEngine::LeaveCycle(UInt32 inFrames, UInt64 inSpentNanoseconds) {
  constexpr auto kRelaxed = std::memory_order_relaxed;
  mTally.cycles.store(mTally.cycles.load(kRelaxed) + 1, kRelaxed);
  mTally.frames.store(mTally.frames.load(kRelaxed) + inFrames, kRelaxed);
  if (inSpentNanoseconds != 0) {
    mTally.total.store(mTally.total.load(kRelaxed) + inSpentNanoseconds, kRelaxed);
    if (inSpentNanoseconds > mTally.longest.load(kRelaxed)) mTally.longest.store(inSpentNanoseconds, kRelaxed);
  }
  if (inFrames != mTally.lastSize) [[unlikely]] NoteSize(inFrames);
  mState.sequence.store(mState.sequence.load(kRelaxed) + 1, std::memory_order_release);
  tInIOCycle = false;
}

}  // namespace platform::audio
