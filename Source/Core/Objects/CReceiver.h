// Listener of controllers' broadcasts; one receiver may listen to several controllers. It detaches
// itself from every controller when it is destroyed. A receiver that is not receiving stays attached but
// is skipped by every broadcast.
#pragma once

#include <atomic>

#include "ClassLib/TPPArray.h"
#include "System/MacTypes.h"
#include "Toolbox/CarbonEvents.h"

class CController;

class CReceiver {
public:
  // With a controller, attaches itself to that controller's ordinary list.
  explicit CReceiver(CController* inController = nullptr);
  virtual ~CReceiver();
  CReceiver(const CReceiver&) = delete;
  CReceiver& operator=(const CReceiver&) = delete;

  // The reaction to a broadcast message; 0 = fine. The base does nothing.
  virtual SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam);
  // The reaction to a broadcast HI command; true when handled. The base handles nothing.
  virtual Boolean ListenToCommandFromController(const HICommandExtended& inCommand);

  // Called by the controller side only, as it attaches and detaches this receiver (once per list).
  void AddController(CController* inController);
  void RemoveController(CController* inController);

  Boolean IsReceiving() const { return mReceiving.load(std::memory_order_acquire) != 0; }
  void StartReceiving() { mReceiving.store(1, std::memory_order_release); }
  void StopReceiving() { mReceiving.store(0, std::memory_order_release); }

  // How many of this receiver's links go to the controller (one per list of that controller).
  UInt32 CountLinksTo(CController* inController) const;
  UInt32 CountControllers() const { return mControllers.GetCount(); }

protected:
  // Hooks, empty in the base: after the controller was added, before it is removed.
  virtual void AddControllerSelf(CController* inController);
  virtual void RemoveControllerSelf(CController* inController);

private:
  TPPArray<CController*> mControllers;
  std::atomic<UInt8> mReceiving{1};
};
