// The record behind an EventRef: class, kind, time and the parameters with the exact bytes written.
#pragma once

#include <map>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"

struct OpaqueEventRef : CFRuntimeBase {
  struct Parameter {
    EventParamType type = 0;
    std::vector<UInt8> bytes;
  };

  UInt32 mClass = 0;
  UInt32 mKind = 0;
  EventTime mTime = 0;
  EventAttributes mAttributes = 0;
  std::map<EventParamName, Parameter> mParameters;
};
