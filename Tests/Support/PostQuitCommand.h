// The quit command as the Quit menu item sends it, posted to the main queue: an event-loop timer's
// callback, so that a test can have a running loop asked to quit from inside.
#pragma once

#include "Toolbox/CarbonEvents.h"

namespace tph::test {

inline void PostQuitCommand(EventLoopTimerRef, void*) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassCommand, kEventCommandProcess, 0, kEventAttributeNone, &event);
  HICommandExtended command{};
  command.commandID = kHICommandQuit;
  SetEventParameter(event, kEventParamDirectObject, typeHICommand, sizeof(command), &command);
  PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
  ReleaseEvent(event);
}

}  // namespace tph::test
