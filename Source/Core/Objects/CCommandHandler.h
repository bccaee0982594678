// The command-target interface of documents, the application and tool windows. A command is a signed
// 32-bit number (an HI command ID or one of the program's own numbers) with an optional parameter.
#pragma once

#include "System/MacTypes.h"

// One command with its parameter, as sheets and alerts keep one per button.
struct ObeyCommandStruct {
  SInt32 mCommand = 0;
  void* mParam = nullptr;
};

class CCommandHandler {
public:
  CCommandHandler() = default;
  virtual ~CCommandHandler() = default;

  // Handles a command; true when handled. The base handles nothing.
  virtual Boolean ObeyCommand(SInt32 inCommand, void* ioParam);
  // Answers the menu state of a command; true when answered (outputs untouched otherwise).
  virtual Boolean AskForCommandStatus(SInt32 inCommand, Boolean& outEnabled, Boolean& outMarked, Str255 outItemText);
  // Key events: -9874 when not handled lets the event go on to the next target.
  virtual SInt32 HandleKeyPress(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType);
  virtual SInt32 HandleKeyDown(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType);
  virtual SInt32 HandleKeyUp(char inCharCode, UInt32 inKeyCode, UInt32 inModifiers, UInt32 inKeyboardType);
  // The caller (a window) is going away: forget every pointer to it.
  virtual SInt32 UnregisterCaller(void* inCaller);
  virtual SInt32 Activated();
  virtual SInt32 Deactivated();
  // Commands locked while a sheet or file dialog of the handler is open; set and cleared, not counted.
  virtual void LockCmds();
  virtual void UnlockCmds();
  virtual Boolean AreCmdsLocked();

private:
  Boolean mCmdsLocked = false;
};
