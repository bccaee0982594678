// Broadcaster of the program's messages: a controller sends a message (a 32-bit number and a pointer) or
// an HI command to every receiver attached to it. Both sides keep their lists consistent: a receiver is
// in one of the controller's lists exactly when the controller is in the receiver's list, and whichever
// of the two dies first detaches itself from the other.
//
// A controller keeps two lists: ordinary receivers (main-thread broadcasts) and interrupt-time receivers,
// which BroadcastIRQMessageToReceivers calls from any thread, skipping the whole broadcast while the
// controller is locked. Every list change locks the controller, so such a broadcast never walks a list
// that is being changed.
#pragma once

#include <atomic>

#include "ClassLib/TPPArray.h"
#include "Core/Objects/CLockable.h"
#include "System/MacTypes.h"
#include "Toolbox/CarbonEvents.h"

class CReceiver;

class CController : public CLockable {
public:
  CController();
  ~CController() override;
  CController(const CController&) = delete;
  CController& operator=(const CController&) = delete;

  // AddReceiver, BroadcastMessageToReceivers and BroadcastCommandToReceivers under their short names.
  virtual void AddListener(CReceiver* inReceiver);
  virtual Boolean BroadcastCommand(const HICommandExtended& inCommand);
  virtual void BroadcastMessage(SInt32 inMessage, void* ioParam);

  // Attach and detach on the ordinary or the interrupt-time list. A receiver is never listed twice in
  // one list; null is ignored. Main thread.
  virtual void AddReceiver(CReceiver* inReceiver);
  virtual void RemoveReceiver(CReceiver* inReceiver);
  virtual void AddIRQReceiver(CReceiver* inReceiver);
  virtual void RemoveIRQReceiver(CReceiver* inReceiver);

  // Main-thread broadcasts to the ordinary list, in attachment order, to every receiving receiver.
  // Receivers may detach themselves or others meanwhile: none is skipped and none is called twice.
  // The command form answers whether any receiver handled the command.
  virtual Boolean BroadcastCommandToReceivers(const HICommandExtended& inCommand);
  virtual void BroadcastMessageToReceivers(SInt32 inMessage, void* ioParam);
  // Stops at the first receiver that answers a non-zero code and returns it; else 0.
  virtual SInt16 BroadcastMessageToReceiversWErr(SInt32 inMessage, void* ioParam);
  // Any thread, real-time safe: allocates nothing, waits for nothing; does nothing while the controller
  // is locked or not broadcasting.
  virtual void BroadcastIRQMessageToReceivers(SInt32 inMessage, void* ioParam);

  virtual Boolean HasReceiver(CReceiver* inReceiver, Boolean inIRQ) const;

  virtual void StartBroadcasting();
  // Returns the previous state.
  virtual Boolean StopBroadcasting();
  virtual Boolean IsBroadcasting() const;

  UInt32 CountReceivers(Boolean inIRQ) const { return inIRQ ? mIRQReceivers.GetCount() : mReceivers.GetCount(); }

protected:
  // Hooks, empty in the base: after a receiver was added, before it is removed.
  virtual void AddReceiverSelf(CReceiver* inReceiver);
  virtual void RemoveReceiverSelf(CReceiver* inReceiver);
  virtual void AddIRQReceiverSelf(CReceiver* inReceiver);
  virtual void RemoveIRQReceiverSelf(CReceiver* inReceiver);

private:
  TPPArray<CReceiver*> mReceivers;
  TPPArray<CReceiver*> mIRQReceivers;
  std::atomic<UInt8> mBroadcasting{1};
};
