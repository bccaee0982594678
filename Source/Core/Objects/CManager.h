// The model side of the program's model-and-views protocol. Every change of a manager is requested as a
// command (a 32-bit command number and a parameter pointer) through DoCommand, which runs it in the
// subclass's DoCommandSelf and, when that answers 0 or 2398, hands the same command and parameter to
// every GUI registered with the manager (CManagerGUI::ListenFromManager). Any other result is a refusal or
// a failure, and no GUI hears of it.
//
// GUI IDs count from 1 and are never reused within one manager; ID 0 stands for "no particular GUI"
// wherever a sender is expected. A subclass that replaces one DoCommand form should bring the other into
// scope (using CManager::DoCommand).
#pragma once

#include <memory>
#include <vector>

#include "System/MacTypes.h"

class CManagerGUI;

enum : SInt16 {
  kManagerSenderNotRegistered = -19997,  // the sender's GUI ID is not registered
  kManagerNoRegistry = -19998,           // the manager has no GUI registry
  kManagerNoGUIRegistered = -19999,      // no GUI is registered at all
  kManagerGUINotRegistered = -20000      // that GUI ID is not registered
};

class CManager {
public:
  CManager();  // throws "nilP" when the registry cannot be made
  virtual ~CManager();
  CManager(const CManager&) = delete;
  CManager& operator=(const CManager&) = delete;

  // Gives the GUI the next ID (written to outID when given) and appends it; the same GUI registered twice
  // gets two entries. A null GUI is refused with -50.
  virtual SInt16 RegisterGUI(CManagerGUI* inGUI, UInt32* outID);
  // Removes the entry with that ID: -19999 when nothing is registered, -20000 for an unknown ID.
  virtual SInt16 UnregisterGUI(UInt32 inID);

  // Runs the command; on 0 or 2398 tells every GUI (sender 0, all included). Returns the command's result.
  virtual SInt16 DoCommand(SInt32 inCommand, void* ioParam);
  // The same for a command coming from one GUI: -19997 (nothing runs) when the sender ID is neither 0 nor
  // registered; the GUIs are told only with inNotify set, the sender only with inIncludeSender set.
  virtual SInt16 DoCommand(UInt32 inSenderID, SInt32 inCommand, void* ioParam, Boolean inNotify,
                           Boolean inIncludeSender);
  // Hands the message to every registered GUI in registration order, skipping the sender's entries unless
  // inIncludeSender is set. A GUI may unregister itself, another GUI or be destroyed meanwhile: none is
  // skipped and none is called twice; GUIs registered meanwhile are not called. The result means nothing.
  virtual SInt16 BroadcastMessageToGUI(SInt32 inMessage, void* ioParam, UInt32 inSenderID, Boolean inIncludeSender);

  // The subclass's handling of a command; the base does nothing and answers 0, so unknown commands still
  // reach the GUIs. A code thrown out of it (the class library's exception) becomes DoCommand's result.
  virtual SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam);
  // True for 0 and for every registered ID.
  virtual Boolean IsValidID(UInt32 inID) const;

  UInt32 CountGUIs() const { return mRegistry ? static_cast<UInt32>(mRegistry->size()) : 0; }

private:
  struct Entry {
    UInt32 id;
    CManagerGUI* gui;
  };
  // Calls fn(entry) on every entry present now, in registration order, tolerating changes made by fn.
  template <class Fn>
  void ForEachEntry(Fn&& fn);

  std::unique_ptr<std::vector<Entry>> mRegistry;  // in ID order: IDs only grow
  UInt32 mNextGUIID = 1;
};
