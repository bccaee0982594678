/*
 * Gives the default answers of a command target until a subclass overrides them: commands, status
 * requests and key events are reported as not handled, and the remaining notifications return 0.
 * The command lock is a plain flag that nothing here checks.
 */
#include "Core/Objects/CCommandHandler.h"

#include "System/MacErrors.h"

Boolean CCommandHandler::ObeyCommand(SInt32, void*) { return false; }

Boolean CCommandHandler::AskForCommandStatus(SInt32, Boolean&, Boolean&, Str255) { return false; }

SInt32 CCommandHandler::HandleKeyPress(char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }

SInt32 CCommandHandler::HandleKeyDown(char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }

SInt32 CCommandHandler::HandleKeyUp(char, UInt32, UInt32, UInt32) { return eventNotHandledErr; }

SInt32 CCommandHandler::UnregisterCaller(void*) { return 0; }

SInt32 CCommandHandler::Activated() { return 0; }

SInt32 CCommandHandler::Deactivated() { return 0; }

void CCommandHandler::LockCmds() { mCmdsLocked = true; }

void CCommandHandler::UnlockCmds() { mCmdsLocked = false; }

Boolean CCommandHandler::AreCmdsLocked() { return mCmdsLocked; }
