// An object that handles Carbon events on a target: RegisterForEvents installs one handler on
// GetEventTarget() at the first call (later calls add the event types), HandleEvent answers them, and the
// destructor removes the handler.
#pragma once

#include "Toolbox/CarbonEvents.h"

class TEventHandler {
public:
  TEventHandler() = default;
  virtual ~TEventHandler();
  TEventHandler(const TEventHandler&) = delete;
  TEventHandler& operator=(const TEventHandler&) = delete;

  OSStatus RegisterForEvents(ItemCount inNumTypes, const EventTypeSpec* inList);
  OSStatus UnregisterForEvents(ItemCount inNumTypes, const EventTypeSpec* inList);

  virtual EventTargetRef GetEventTarget() = 0;
  // -9874 passes the event on.
  virtual OSStatus HandleEvent(EventHandlerCallRef inCallRef, EventRef inEvent) = 0;

protected:
  void RemoveHandler();
  // A 'cmds' event handed to the object's HandleCommand (process) or UpdateCommandStatus: noErr when it
  // took the command, -9874 otherwise.
  template <class T>
  static OSStatus DispatchCommand(T& inObject, EventRef inEvent) {
    HICommandExtended command{};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr) {
      return eventNotHandledErr;
    }
    const Boolean taken = GetEventKind(inEvent) == kEventCommandProcess ? inObject.HandleCommand(command)
                                                                        : inObject.UpdateCommandStatus(command);
    return taken ? OSStatus{noErr} : OSStatus{eventNotHandledErr};
  }

private:
  static OSStatus EventProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

  EventHandlerRef mHandler = nullptr;
};
