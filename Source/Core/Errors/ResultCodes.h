// The program's own result codes that more than one class answers. An operation returns a signed 16-bit
// code, 0 for success. A code only one class answers is named in that class's header; the operating
// system's codes are those of System/MacErrors.h and pass through unchanged; "nilP" and "asrt" are the
// class library's (ClassLib/LException.h).
#pragma once

#include "System/MacErrors.h"
#include "System/MacTypes.h"

enum : SInt16 {
  kResultNotImplemented = 2394,       // the processing is not implemented (or the format has no such data)
  kResultSetUpFailed = 2395,          // setting an object up failed (an allocation of zero size, memory short)
  kResultRefused = 2396,              // the operation is refused, a warning (an item that cannot be stored)
  kResultBadValue = 2397,             // a bad value: a missing or invalid parameter, no such item
  kResultDoneNotifyGUIs = 2398,       // the command is done (a value limited) and the GUIs are to be notified
  kResultUnchanged = 2399,            // nothing to do: the state is unchanged
  kResultBuffersNotAllocated = 2401,  // the buffers are not allocated
  kResultBadEffectFile = 2402,        // an effect program or bank record of another kind, or damaged
  kResultFewerFrames = 2405,          // fewer frames delivered than asked
  kResultFewerChannels = 2406,        // fewer channels delivered than asked
  kResultIndexOutOfRange = 2407,      // an index out of range (a program, parameter, tap or stage)
  kResultClientNotListed = 2411,      // the client is not in the list
  kResultNoClients = 2412,            // the client list is empty
  kResultSystemTooOld = 2413,         // the system is older than the one the operation needs
  kResultErrorShown = 2415,           // the failure's alert has been shown already: nothing more to show
  kResultBadStreamVersion = 2416,     // a stream record of another version
  kResultLockedSkipped = 3290,        // the object is locked: skipped for this cycle
  kResultProjectDataOtherType = 5923,     // project data of another type code (another class's part)
  kResultProjectDataNewerVersion = 5925,  // project data of a newer or other version
  kResultEndOfReading = 11245,        // a read reached the end of its range (the file's end or the cycle's)
  kResultEmptyRange = 11246,          // reading forward at the end of an empty range
  kResultCommandNotHandled = eventNotHandledErr,  // the command is not handled here: it goes on
  kResultNoDriverRouter = -5260,      // there is no audio driver router
  kResultNoCurrentDriver = -5261,     // there is no current audio driver (or no router to ask)
  kResultParameterOutOfRange = -9373,  // no such parameter in the effect
  kResultEffectNoData = -9376,        // the effect program or bank holds no data
  kResultOtherEffect = -9377,         // no effect, or a program or bank made for another effect
  kResultEffectTooManyChannels = -9379,  // inside an effect: more channels than its work buffers hold
  kResultEffectSwitchedOff = -9382,   // the effect or generator is switched off
  kResultDriverNotOpen = -10093,      // the audio driver is not open
  kResultMissingObject = -10245,      // a needed object is missing (a null stream, receiver, buffer or file)
  kResultUndoDisabled = -11041,       // the client's undo is disabled
  kResultNoUndoManager = -11042,      // the client has no undo history
  kResultNotOwner = -15399,           // the key is not the object's owner
  kResultAlreadyOwned = -15400,       // the object already has an owner
  kResultNotInList = -23400,          // the object to take out of a list is not in it
  kResultCycleNotProcessed = -30199   // a plug-in instance's render cycle not processed (off, locked, unloaded)
};

// A thrown 32-bit code as a 16-bit result: its low 16 bits, as four-character codes reach the boundary;
// a failure whose low 16 bits are 0 would read as success and is 2397 instead.
constexpr SInt16 Code16(SInt32 inCode) {
  const SInt16 low = static_cast<SInt16>(inCode);
  return inCode != 0 && low == 0 ? SInt16(kResultBadValue) : low;
}
