// The records of the HIObject classes the program registers.
#pragma once

#include <string>
#include <vector>

#include "Toolbox/HIObject.h"

struct OpaqueHIObjectClassRef {
  std::string id;
  OpaqueHIObjectClassRef* base = nullptr;  // null: derived from the view class directly
  EventHandlerUPP construct = nullptr;
  std::vector<EventTypeSpec> events;
  void* data = nullptr;
  int instances = 0;   // live views of this class or of a subclass
  int subclasses = 0;  // registered classes deriving from it directly
};

namespace platform::toolbox {

// The registered class of that ID (null when none, and for the platform's own classes).
OpaqueHIObjectClassRef* FindObjectClass(const std::string& inID);
// The classes from the most basic registered one down to inClass.
std::vector<OpaqueHIObjectClassRef*> ClassChain(OpaqueHIObjectClassRef* inClass);

}  // namespace platform::toolbox
