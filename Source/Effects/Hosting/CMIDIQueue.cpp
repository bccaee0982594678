/*
 * Carries MIDI packets from writers to readers through a fixed array of slots whose positions the
 * base queue keeps. A writer claims a slot, fills it and publishes it; a reader copies a slot and
 * then has the copy confirmed. Set-up, flushing and destruction hold the lock, while reading and
 * writing merely test it and give up if it is held.
 */
#include "Effects/Hosting/CMIDIQueue.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "ClassLib/LException.h"

namespace {

// A reader may copy a slot while a writer fills it; atomic access keeps that overlap from being a
// data race. Relaxed order gives no ordering between fields, which has to come from the queue
// positions.
template <class T>
void StoreRelaxed(T& ioField, T inValue) noexcept {
  std::atomic_ref<T>(ioField).store(inValue, std::memory_order_relaxed);
}

template <class T>
T LoadRelaxed(T& inField) noexcept {
  return std::atomic_ref<T>(inField).load(std::memory_order_relaxed);
}

}  // namespace

CMIDIQueue::~CMIDIQueue() {
  LockGuard lock(*this);
  mSlots.reset();
  ResetPositions(0);
}

void CMIDIQueue::ClearSlot(Slot& ioSlot) noexcept {
  StoreRelaxed<UInt64>(ioSlot.timeStamp, 0);
  StoreRelaxed<UInt32>(ioSlot.length, 0);
  for (UInt32& word : ioSlot.data) StoreRelaxed<UInt32>(word, 0);
}

OSErr CMIDIQueue::Initialize(UInt32 inCapacity) {
  LockGuard lock(*this);
  mSlots.reset();
  // Capacity is 0 before the allocation starts, so if that throws, the queue is left consistently
  // empty.
  ResetPositions(0);
  return CatchAsResult([&]() -> OSErr {
    if (inCapacity > 0) mSlots = std::make_unique<Slot[]>(inCapacity);
    ResetPositions(inCapacity);
    return noErr;
  });
}

void CMIDIQueue::FlushQueue(bool inClear) {
  LockGuard lock(*this);
  // Clearing is optional because resetting the positions already makes waiting packets
  // unreachable.
  if (inClear && mSlots != nullptr) {
    for (UInt32 index = 0; index < GetCapacity(); ++index) ClearSlot(mSlots[index]);
  }
  ResetPositions(GetCapacity());
}

OSErr CMIDIQueue::WriteMidiPacket(const MIDIPacket* inPacket) noexcept {
  if (CLockable::IsLocked()) return kResultQueueBusy;
  if (mSlots == nullptr || GetCapacity() == 0 || inPacket == nullptr || inPacket->length == 0)
    return kResultQueueNoSlotOrMessage;
  const UInt32 length = std::min<UInt32>(inPacket->length, sizeof(inPacket->data));
  WriterEnter();
  Slot& slot = mSlots[BeginWrite()];
  StoreRelaxed<UInt64>(slot.timeStamp, inPacket->timeStamp);
  StoreRelaxed<UInt32>(slot.length, length);
  // Data moves in 32-bit words and the last may be partial: length 6 fills word 0 with four bytes
  // and word 1 with two, its other bytes staying zero.
  for (UInt32 word = 0; word * 4 < length; ++word) {
    UInt32 value = 0;
    std::memcpy(&value, inPacket->data + word * 4, std::min<UInt32>(4, length - word * 4));
    StoreRelaxed<UInt32>(slot.data[word], value);
  }
  EndWrite();
  WriterLeave();
  return noErr;
}

bool CMIDIQueue::ReadMidiPacket(MIDIPacket* outPacket) noexcept {
  if (outPacket == nullptr) return false;
  outPacket->length = 0;
  if (mSlots == nullptr || CLockable::IsLocked()) return false;
  UInt32 index = 0;
  UInt64 ticket = 0;
  // A copy that EndRead rejects is dropped and the next attempt overwrites it; the caller's length
  // stays 0 until one is accepted.
  while (BeginRead(index, ticket)) {
    Slot& slot = mSlots[index];
    const UInt64 timeStamp = LoadRelaxed<UInt64>(slot.timeStamp);
    // The limit bounds the copy below, which runs before EndRead has confirmed the slot.
    const UInt32 length = std::min<UInt32>(LoadRelaxed<UInt32>(slot.length), sizeof(outPacket->data));
    for (UInt32 word = 0; word * 4 < length; ++word) {
      const UInt32 value = LoadRelaxed<UInt32>(slot.data[word]);
      std::memcpy(outPacket->data + word * 4, &value, std::min<UInt32>(4, length - word * 4));
    }
    if (EndRead(ticket)) {
      // The slot is left as it is: once read, a writer may be filling it already.
      outPacket->timeStamp = timeStamp;
      outPacket->length = static_cast<UInt16>(length);
      return true;
    }
  }
  return false;
}
