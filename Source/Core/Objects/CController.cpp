/*
 * Sends messages and commands to attached receivers, through one list for ordinary broadcasts and
 * one for interrupt-time broadcasts. Adding and removing hold the controller's lock and update the
 * receiver's own list along with the controller's. Ordinary broadcasts walk their list with an
 * iterator, while the interrupt-time one must first enter a render cycle, which a held lock
 * refuses. No broadcast starts while broadcasting is stopped.
 */
#include "Core/Objects/CController.h"

#include "Core/Objects/CReceiver.h"

namespace {

// Appends the receiver to the list and links the controller into the receiver's list, keeping both
// sides consistent when an allocation fails half-way.
bool Attach(TPPArray<CReceiver*>& ioList, CReceiver* inReceiver, CController* inController) {
  // False for a receiver already listed, so the caller runs no add hook and the receiver gets no
  // second link from this list.
  if (ioList.ContainsItem(inReceiver)) return false;
  ioList.AddItem(inReceiver);
  try {
    inReceiver->AddController(inController);
  } catch (...) {
    // Without this rollback the list would keep a receiver whose AddController failed, with no
    // link back to this controller.
    ioList.Remove(inReceiver);
    throw;
  }
  return true;
}

}  // namespace

CController::CController() = default;

CController::~CController() {
  // A lock taken from zero waits until interrupt-time broadcasts already inside the controller
  // have left, and later ones are refused while the receivers are unlinked.
  Lock();
  mReceivers.Lock();
  mIRQReceivers.Lock();
  // No receiver may keep a pointer to this controller. The iterators tolerate a receiver's hook that
  // changes the lists meanwhile.
  CReceiver* receiver = nullptr;
  {
    TPPArrayIterator<CReceiver*> iterator(mReceivers);
    while (iterator.Next(receiver)) {
      if (receiver) receiver->RemoveController(this);
    }
  }
  {
    TPPArrayIterator<CReceiver*> iterator(mIRQReceivers);
    while (iterator.Next(receiver)) {
      if (receiver) receiver->RemoveController(this);
    }
  }
  mIRQReceivers.Unlock();
  mReceivers.Unlock();
  Unlock();
  mReceivers.RemoveAllItems();
  mIRQReceivers.RemoveAllItems();
}

void CController::AddListener(CReceiver* inReceiver) { AddReceiver(inReceiver); }

Boolean CController::BroadcastCommand(const HICommandExtended& inCommand) {
  return BroadcastCommandToReceivers(inCommand);
}

void CController::BroadcastMessage(SInt32 inMessage, void* ioParam) { BroadcastMessageToReceivers(inMessage, ioParam); }

void CController::AddReceiver(CReceiver* inReceiver) {
  if (!inReceiver) return;
  const LockGuard lock(*this);
  // The hook runs only for a new entry, once both sides are linked and with the lock still held.
  if (Attach(mReceivers, inReceiver, this)) AddReceiverSelf(inReceiver);
}

void CController::RemoveReceiver(CReceiver* inReceiver) {
  if (!inReceiver) return;
  const LockGuard lock(*this);
  // Only a listed receiver is detached: unlinking one that is only in the other list would leave that
  // list pointing at a receiver that no longer knows this controller.
  if (!mReceivers.ContainsItem(inReceiver)) return;
  // The hook comes first, so it still finds the receiver listed and linked.
  RemoveReceiverSelf(inReceiver);
  mReceivers.Remove(inReceiver);
  inReceiver->RemoveController(this);
}

void CController::AddIRQReceiver(CReceiver* inReceiver) {
  if (!inReceiver) return;
  const LockGuard lock(*this);
  if (Attach(mIRQReceivers, inReceiver, this)) AddIRQReceiverSelf(inReceiver);
}

void CController::RemoveIRQReceiver(CReceiver* inReceiver) {
  if (!inReceiver) return;
  const LockGuard lock(*this);
  if (!mIRQReceivers.ContainsItem(inReceiver)) return;
  RemoveIRQReceiverSelf(inReceiver);
  mIRQReceivers.Remove(inReceiver);
  inReceiver->RemoveController(this);
}

Boolean CController::BroadcastCommandToReceivers(const HICommandExtended& inCommand) {
  if (!IsBroadcasting()) return false;
  Boolean handled = false;
  TPPArrayIterator<CReceiver*> iterator(mReceivers);
  CReceiver* receiver = nullptr;
  while (iterator.Next(receiver)) {
    // There is no early exit: with answers false, true, false all three receivers are called and
    // the result is true.
    if (receiver && receiver->IsReceiving() && receiver->ListenToCommandFromController(inCommand)) handled = true;
  }
  return handled;
}

void CController::BroadcastMessageToReceivers(SInt32 inMessage, void* ioParam) {
  if (!IsBroadcasting()) return;
  TPPArrayIterator<CReceiver*> iterator(mReceivers);
  CReceiver* receiver = nullptr;
  while (iterator.Next(receiver)) {
    if (receiver && receiver->IsReceiving()) receiver->ListenToMessageFromController(inMessage, ioParam);
  }
}

SInt16 CController::BroadcastMessageToReceiversWErr(SInt32 inMessage, void* ioParam) {
  if (!IsBroadcasting()) return 0;
  TPPArrayIterator<CReceiver*> iterator(mReceivers);
  CReceiver* receiver = nullptr;
  while (iterator.Next(receiver)) {
    if (receiver && receiver->IsReceiving()) {
      const SInt16 result = receiver->ListenToMessageFromController(inMessage, ioParam);
      // With answers 0, 5, 0 the third receiver is not called and 5 is returned. A final 0 can
      // also mean that the list was empty or broadcasting was stopped.
      if (result != 0) return result;
    }
  }
  return 0;
}

void CController::BroadcastIRQMessageToReceivers(SInt32 inMessage, void* ioParam) {
  if (!IsBroadcasting()) return;
  // A locked controller is skipped, never waited for; once entered, the main thread's list changes wait
  // until this walk has left.
  const RenderCycleGuard cycle(*this);
  // The message is dropped for this controller, not queued for later.
  if (!cycle.Entered()) return;
  mIRQReceivers.Lock();
  const UInt32 count = mIRQReceivers.GetCount();
  // Positions start at 1, so three receivers are fetched at 1, 2 and 3. A position that cannot be
  // fetched, or holds null, is passed over.
  for (UInt32 position = 1; position <= count; ++position) {
    CReceiver* receiver = nullptr;
    if (mIRQReceivers.FetchItemAt(static_cast<ArrayIndexT>(position), receiver) && receiver &&
        receiver->IsReceiving()) {
      receiver->ListenToMessageFromController(inMessage, ioParam);
    }
  }
  mIRQReceivers.Unlock();
}

Boolean CController::HasReceiver(CReceiver* inReceiver, Boolean inIRQ) const {
  return (inIRQ ? mIRQReceivers : mReceivers).ContainsItem(inReceiver);
}

void CController::StartBroadcasting() { mBroadcasting.store(1, std::memory_order_release); }

// Reads and clears the flag in one step, so a caller can restart only what was running. A
// broadcast already past its IsBroadcasting check still runs to its end.
Boolean CController::StopBroadcasting() { return mBroadcasting.exchange(0, std::memory_order_acq_rel); }

Boolean CController::IsBroadcasting() const { return mBroadcasting.load(std::memory_order_acquire) != 0; }

void CController::AddReceiverSelf(CReceiver*) {}

void CController::RemoveReceiverSelf(CReceiver*) {}

void CController::AddIRQReceiverSelf(CReceiver*) {}

void CController::RemoveIRQReceiverSelf(CReceiver*) {}
