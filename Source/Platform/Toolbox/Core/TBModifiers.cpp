// The keyboard modifiers: of the event being handled, or the live state the host reports.
#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Events.h"

UInt32 GetCurrentKeyModifiers() { return platform::toolbox::Host().CurrentModifiers(); }

UInt32 GetCurrentEventKeyModifiers() {
  if (EventRef event = GetCurrentEvent()) {
    UInt32 modifiers = 0;
    if (GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(modifiers), nullptr,
                          &modifiers) == noErr) {
      return modifiers;
    }
  }
  return GetCurrentKeyModifiers();
}
