#include "Effects/Hosting/CQueue.h"

#include <thread>

#include "Core/Errors/ResultCodes.h"

CQueue::~CQueue() = default;

OSErr CQueue::Initialize(UInt32) { return kResultNotImplemented; }

void CQueue::FlushQueue(bool) {}

bool CQueue::IsQueueEmpty() const { return GetNumOfMsgWaiting() == 0; }

SInt16 CQueue::GetNumOfMsgWaiting() const {
  const UInt64 read = mRead.load(std::memory_order_acquire);
  const UInt64 written = mWritten.load(std::memory_order_acquire);
  UInt64 waiting = written > read ? written - read : 0;
  if (waiting > mCapacity) waiting = mCapacity;
  if (waiting > 0x7FFF) waiting = 0x7FFF;
  return static_cast<SInt16>(waiting);
}

void CQueue::WriterEnter() noexcept {
  while (mWriterTurn.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

void CQueue::WriterLeave() noexcept { mWriterTurn.clear(std::memory_order_release); }

UInt32 CQueue::BeginWrite() noexcept {
  const UInt64 written = mWritten.load(std::memory_order_relaxed);
  UInt64 read = mRead.load(std::memory_order_acquire);
  // Full: the oldest message goes. A failed exchange means the reader took it (or a flush reset the
  // counts): look again.
  while (written - read >= mCapacity) {
    if (mRead.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      break;
  }
  return static_cast<UInt32>(written % mCapacity);
}

void CQueue::EndWrite() noexcept {
  mWritten.store(mWritten.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

bool CQueue::BeginRead(UInt32& outSlot, UInt64& outTicket) const noexcept {
  if (mCapacity == 0) return false;
  const UInt64 read = mRead.load(std::memory_order_acquire);
  if (read >= mWritten.load(std::memory_order_acquire)) return false;
  outSlot = static_cast<UInt32>(read % mCapacity);
  outTicket = read;
  return true;
}

bool CQueue::EndRead(UInt64 inTicket) noexcept {
  UInt64 expected = inTicket;
  return mRead.compare_exchange_strong(expected, inTicket + 1, std::memory_order_acq_rel,
                                       std::memory_order_acquire);
}

void CQueue::ResetPositions(UInt32 inCapacity) noexcept {
  mCapacity = inCapacity;
  mWritten.store(0, std::memory_order_release);
  mRead.store(0, std::memory_order_release);
}

UInt32 CQueue::CurrentSlot() const noexcept {
  if (mCapacity == 0) return 0;
  const UInt64 written = mWritten.load(std::memory_order_acquire);
  return static_cast<UInt32>((written + mCapacity - 1) % mCapacity);
}

UInt32 CQueue::NextSlot() const noexcept {
  if (mCapacity == 0) return 0;
  return static_cast<UInt32>(mRead.load(std::memory_order_acquire) % mCapacity);
}
