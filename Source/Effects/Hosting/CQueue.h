// The base of the fixed-capacity message rings that hand MIDI from the thread receiving it to the thread
// consuming it (the MIDI ports' packet queues, the plug-in instances' event queues).
//
// The ring is lock-free: the slots are copied with atomic word accesses, the counts of messages written
// and read are atomics. A write into a full ring drops the oldest unread message (the read count moves on
// by one, by compare-and-swap, so that a reader copying that slot at the same moment discards its copy and
// takes the next one). Writers from several threads take turns on a spin flag; the reader never waits.
// The lock count is the busy mark of Initialize and FlushQueue (main thread, no writer or reader active);
// a reader or writer that finds it raised does nothing.
#pragma once

#include <algorithm>
#include <atomic>
#include <thread>

#include "Core/Objects/CLockable.h"
#include "System/MacTypes.h"

enum : SInt16 {
  kResultQueueNoSlotOrMessage = -24899,  // the queue has no slots, or the message is empty or missing
  kResultQueueBusy = -24900              // the queue is being set up or written by another writer
};

class CQueue : public CLockable {
public:
  CQueue() noexcept = default;
  CQueue(const CQueue&) = delete;
  CQueue& operator=(const CQueue&) = delete;
  ~CQueue() override;

  // Makes capacity empty slots; the base has none to make (2394).
  virtual OSErr Initialize(UInt32 inCapacity);
  // Forgets every waiting message (clearing the slots too when asked); the base has nothing to flush.
  virtual void FlushQueue(bool inClear);
  virtual bool IsQueueEmpty() const;
  // Messages written and not yet read (at most the capacity).
  virtual SInt16 GetNumOfMsgWaiting() const;

  UInt32 GetCapacity() const noexcept { return mCapacity; }

protected:
  // The writer's side: WriterEnter takes the writers' turn; BeginWrite answers the slot to fill (dropping
  // the oldest message when the ring is full); EndWrite publishes it; WriterLeave gives the turn back.
  void WriterEnter() noexcept;
  void WriterLeave() noexcept;
  UInt32 BeginWrite() noexcept;
  void EndWrite() noexcept;
  // The reader's side: BeginRead answers false when nothing waits, else the slot to copy, a ticket and
  // how many messages wait from that slot on; EndRead(ticket, count) is true when the copies of that many
  // messages stand, false when a writer dropped the oldest meanwhile (copy again from BeginRead).
  bool BeginRead(UInt32& outSlot, UInt64& outTicket, UInt32* outWaiting = nullptr) const noexcept;
  bool EndRead(UInt64 inTicket, UInt32 inCount = 1) noexcept;
  // For a queue only its own thread writes and reads: inCount messages more, filled in place from the
  // write position on.
  void AddWrittenInPlace(UInt32 inCount) noexcept;
  // Set-up (no writer or reader active).
  void ResetPositions(UInt32 inCapacity) noexcept;
  // The slot written last, and the slot the next read takes (0 without slots).
  UInt32 CurrentSlot() const noexcept;
  UInt32 NextSlot() const noexcept;

private:
  // The slot of a count of messages (a mask for a capacity that is a power of 2: no division per message).
  UInt32 SlotOf(UInt64 inCount) const noexcept {
    return mSlotMask != 0 || mCapacity == 1 ? static_cast<UInt32>(inCount & mSlotMask)
                                            : static_cast<UInt32>(inCount % mCapacity);
  }

  UInt32 mCapacity = 0;
  UInt32 mSlotMask = 0;
  std::atomic<UInt64> mWritten{0};
  std::atomic<UInt64> mRead{0};
  std::atomic_flag mWriterTurn = ATOMIC_FLAG_INIT;
};

// The writers' and the reader's steps, inline: they run for every message.

inline void CQueue::WriterEnter() noexcept {
  while (mWriterTurn.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
}

inline void CQueue::WriterLeave() noexcept { mWriterTurn.clear(std::memory_order_release); }

inline UInt32 CQueue::BeginWrite() noexcept {
  const UInt64 written = mWritten.load(std::memory_order_relaxed);
  UInt64 read = mRead.load(std::memory_order_acquire);
  // Full: the oldest message goes. A failed exchange means the reader took it (or a flush reset the
  // counts): look again.
  while (written - read >= mCapacity) {
    if (mRead.compare_exchange_weak(read, read + 1, std::memory_order_acq_rel, std::memory_order_acquire))
      break;
  }
  return SlotOf(written);
}

inline void CQueue::EndWrite() noexcept {
  mWritten.store(mWritten.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

inline bool CQueue::BeginRead(UInt32& outSlot, UInt64& outTicket, UInt32* outWaiting) const noexcept {
  if (mCapacity == 0) return false;
  const UInt64 read = mRead.load(std::memory_order_acquire);
  const UInt64 written = mWritten.load(std::memory_order_acquire);
  if (read >= written) return false;
  outSlot = SlotOf(read);
  outTicket = read;
  if (outWaiting != nullptr) *outWaiting = static_cast<UInt32>(std::min<UInt64>(written - read, mCapacity));
  return true;
}

inline bool CQueue::EndRead(UInt64 inTicket, UInt32 inCount) noexcept {
  UInt64 expected = inTicket;
  return mRead.compare_exchange_strong(expected, inTicket + inCount, std::memory_order_acq_rel,
                                       std::memory_order_acquire);
}
