// The I/O cycle every kind of device shares: the device's procedures, which of them are started, and
// one cycle on the I/O thread.
//
// The main side (always under the layer lock) keeps the procedures in the order they were added. The
// I/O side reads an immutable snapshot of the started ones: two snapshot slots, the current one chosen
// by an atomic index. A change writes the other slot, publishes it, then waits until a cycle that may
// still read the old slot has returned (a sequence number, odd while a cycle runs), so the slot is free
// for the next change and no procedure stopped here is called afterwards. The cycle takes no lock,
// allocates nothing and calls nothing of the system but clock_gettime.
#pragma once

#include <array>
#include <atomic>
#include <vector>

#include "Audio/AudioHardware.h"

namespace platform::audio {

// True on the calling thread while it runs a cycle.
bool InIOCycle();

class DeviceEngine {
public:
  static constexpr size_t kMaxProcs = 4;
  static constexpr size_t kMaxSizesSeen = 8;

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
  // Waits until no cycle that began before this call is still running.
  void Quiesce() const;

  // Before the first cycle of an opened backend (the sample time starts again at 0).
  void ResetClock() { mHot.sampleTime = 0; }

  // The backend's latencies: the input time stamp lies that far before now, the output one after.
  struct Latency {
    Float64 inputFrames = 0;
    Float64 outputFrames = 0;
    UInt64 inputNanoseconds = 0;
    UInt64 outputNanoseconds = 0;
  };
  // I/O side. A cycle lies between EnterCycle and LeaveCycle (the backend's own work on the buffers
  // included); RunCycle zero-fills the outputs, then calls every started procedure, in order.
  void EnterCycle();
  void RunCycle(AudioDeviceID inDevice, const AudioBufferList* inInput, AudioBufferList* ioOutput, UInt32 inFrames,
                const Latency& inLatency);
  void LeaveCycle();
  // The clock skipped ahead: the sample time moves on without a cycle.
  void SkipFrames(UInt64 inFrames) { mHot.sampleTime += static_cast<Float64>(inFrames); }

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
  struct Snapshot {
    std::array<Entry, kMaxProcs> entries{};
  };
  struct Registered {
    AudioDeviceIOProc proc;
    void* client;
    bool started;
  };
  void Publish();

  std::vector<Registered> mProcs;  // main side
  alignas(64) std::array<Snapshot, 2> mSnapshots{};
  // What every cycle reads and writes, in one cache line (the I/O thread's state is cold between cycles).
  struct alignas(64) Hot {
    std::atomic<UInt64> sequence{0};  // odd while a cycle runs
    std::atomic<int> current{0};      // the snapshot slot the cycles read
    UInt32 lastSize = 0;              // I/O side: the size last seen (the list below is read on a change only)
    Float64 sampleTime = 0;           // I/O side (reset before the backend starts its thread)
    UInt64 cycleBegin = 0;            // CLOCK_MONOTONIC at EnterCycle: the cycle's host time
    std::atomic<UInt64> cycles{0};
    std::atomic<UInt64> frames{0};
    std::atomic<UInt64> total{0};
    std::atomic<UInt64> longest{0};
  } mHot;
  static_assert(sizeof(Hot) == 64);
  alignas(64) std::array<std::atomic<UInt32>, kMaxSizesSeen> mSizes{};
};

}  // namespace platform::audio
