// The MIDI ring of a unit: a bounded lock-free queue from any number of threads (the MIDI thread, the main
// thread) to the render thread. Each slot carries a sequence number: a writer claims the next write
// position by compare-and-swap and publishes the slot with release order; the one reader takes slots in
// order. A full ring refuses the message; nothing allocates after construction.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <memory>

#include "System/MacTypes.h"

namespace platform::au {

struct MIDIMessage {
  enum : UInt8 { kShort = 0, kSysEx = 1 };
  UInt8 kind = kShort;
  UInt8 status = 0;
  UInt8 data1 = 0;
  UInt8 data2 = 0;
  UInt32 offset = 0;
  UInt16 length = 0;
  UInt8 bytes[256] = {};
};

class MidiRing {
public:
  static constexpr size_t kCapacity = 1024;

  MidiRing() : mSlots(new Slot[kCapacity]) {
    for (size_t i = 0; i < kCapacity; ++i) mSlots[i].sequence.store(i, std::memory_order_relaxed);
  }

  // Any thread. False when the ring is full.
  bool Push(const MIDIMessage& inMessage) {
    size_t position = mWrite.load(std::memory_order_relaxed);
    for (;;) {
      Slot& slot = mSlots[position % kCapacity];
      const size_t sequence = slot.sequence.load(std::memory_order_acquire);
      const std::ptrdiff_t difference = static_cast<std::ptrdiff_t>(sequence) - static_cast<std::ptrdiff_t>(position);
      if (difference == 0) {
        if (mWrite.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
          slot.message = inMessage;
          slot.sequence.store(position + 1, std::memory_order_release);
          return true;
        }
      } else if (difference < 0) {
        return false;
      } else {
        position = mWrite.load(std::memory_order_relaxed);
      }
    }
  }

  // The one reader (the render). False when nothing is waiting.
  bool Pop(MIDIMessage& outMessage) {
    Slot& slot = mSlots[mRead % kCapacity];
    if (slot.sequence.load(std::memory_order_acquire) != mRead + 1) return false;
    outMessage = slot.message;
    slot.sequence.store(mRead + kCapacity, std::memory_order_release);
    ++mRead;
    return true;
  }

private:
  struct Slot {
    std::atomic<size_t> sequence{0};
    MIDIMessage message;
  };
  std::unique_ptr<Slot[]> mSlots;
  alignas(64) std::atomic<size_t> mWrite{0};
  alignas(64) size_t mRead = 0;
};

}  // namespace platform::au
