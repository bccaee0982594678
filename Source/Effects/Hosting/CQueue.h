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

#include <atomic>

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
  // The reader's side: BeginRead answers false when nothing waits, else the slot to copy and a ticket;
  // EndRead(ticket) is true when the copy stands, false when a writer dropped that message meanwhile
  // (copy again from BeginRead).
  bool BeginRead(UInt32& outSlot, UInt64& outTicket) const noexcept;
  bool EndRead(UInt64 inTicket) noexcept;
  // Set-up (no writer or reader active).
  void ResetPositions(UInt32 inCapacity) noexcept;
  // The slot written last, and the slot the next read takes (0 without slots).
  UInt32 CurrentSlot() const noexcept;
  UInt32 NextSlot() const noexcept;

private:
  UInt32 mCapacity = 0;
  std::atomic<UInt64> mWritten{0};
  std::atomic<UInt64> mRead{0};
  std::atomic_flag mWriterTurn = ATOMIC_FLAG_INIT;
};
