// The view side of the manager protocol: a GUI registers with one manager and hears, in
// ListenFromManager, every command the manager carried out, then updates itself.
//
// A GUI is a time-poll receiver, so that it can also listen to controllers and get periodic main-thread
// time once it registers with the poller.
#pragma once

#include "Core/Progress/CTimePollReceiver.h"
#include "System/MacTypes.h"

class CManager;

class CManagerGUI : public CTimePollReceiver {
public:
  CManagerGUI() = default;
  // When attached, unregisters from its manager.
  ~CManagerGUI() override;

  // The reaction to a command its manager carried out (message = command number, parameter = the
  // command's parameter) and to the manager's own broadcasts. The base does nothing; the result is unused.
  virtual SInt16 ListenFromManager(SInt32 inMessage, const void* inParam);
  // Hooks. SetupSetManager refuses a manager by returning a code (or prepares for it); SetManagerSelf reads
  // the new manager's state; DetachManagerSelf reacts to the manager going away. All return 0 in the base.
  virtual SInt16 SetupSetManager(CManager* inManager);
  virtual SInt16 SetManagerSelf();
  virtual SInt16 DetachManagerSelf();

  // Binds the GUI to a manager (null detaches it): SetupSetManager (a non-zero result ends the call and
  // changes nothing), unregistering from the old manager, registering with the new one, which sets the GUI
  // ID; returns SetManagerSelf's result. The ID keeps its old value until the next registration.
  SInt16 SetManager(CManager* inManager);
  // Forgets the manager without unregistering (the manager calls it as it is destroyed); returns
  // DetachManagerSelf's result.
  SInt16 DetachManager();

  CManager* GetManager() const { return mManager; }
  UInt32 GetGUIID() const { return mGUIID; }

protected:
  UInt32 mGUIID = 0;  // 0 = never registered
  CManager* mManager = nullptr;
};
