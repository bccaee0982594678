/*
 * Keeps the running totals of messages written and read behind a ring of slots; storing the
 * messages is left to subclasses.
 */
#include "Effects/Hosting/CQueue.h"

#include "Core/Errors/ResultCodes.h"

CQueue::~CQueue() = default;

OSErr CQueue::Initialize(UInt32) { return kResultNotImplemented; }

void CQueue::FlushQueue(bool) {}

bool CQueue::IsQueueEmpty() const { return GetNumOfMsgWaiting() == 0; }

SInt16 CQueue::GetNumOfMsgWaiting() const {
  // Both totals may move between the two loads, so the difference is limited to the capacity, then
  // to the SInt16 maximum.
  const UInt64 read = mRead.load(std::memory_order_acquire);
  const UInt64 written = mWritten.load(std::memory_order_acquire);
  UInt64 waiting = written > read ? written - read : 0;
  if (waiting > mCapacity) waiting = mCapacity;
  if (waiting > 0x7FFF) waiting = 0x7FFF;
  return static_cast<SInt16>(waiting);
}

void CQueue::AddWrittenInPlace(UInt32 inCount) noexcept {
  // Load and store are separate steps, so this needs one writer at a time.
  mWritten.store(mWritten.load(std::memory_order_relaxed) + inCount, std::memory_order_release);
}

void CQueue::ResetPositions(UInt32 inCapacity) noexcept {
  mCapacity = inCapacity;
  // A power of two shares no bits with its predecessor: 8 & 7 is 0, giving mask 7, while 6 & 5 is
  // 4, giving 0.
  mSlotMask = inCapacity != 0 && (inCapacity & (inCapacity - 1)) == 0 ? inCapacity - 1 : 0;
  mWritten.store(0, std::memory_order_release);
  mRead.store(0, std::memory_order_release);
}

UInt32 CQueue::CurrentSlot() const noexcept {
  if (mCapacity == 0) return 0;
  const UInt64 written = mWritten.load(std::memory_order_acquire);
  // Adding capacity - 1 steps back one slot without going below zero when nothing has been
  // written.
  return SlotOf(written + mCapacity - 1);
}

UInt32 CQueue::NextSlot() const noexcept {
  if (mCapacity == 0) return 0;
  return SlotOf(mRead.load(std::memory_order_acquire));
}
