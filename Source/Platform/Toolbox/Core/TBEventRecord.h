// The record behind an EventRef: class, kind, time and the parameters with the exact bytes written.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBHeldList.h"

namespace platform::toolbox {

// A parameter's bytes: those of a pointer, a point or a rectangle held in place, longer ones on the heap
// (an event is made for every view's drawing, and its few small parameters cost no allocation each).
struct EventParameter {
  EventParamType type = 0;
  ByteCount size = 0;
  std::array<UInt8, 32> held{};
  std::vector<UInt8> heap;

  void Assign(const UInt8* inBytes, ByteCount inSize) {
    if (inSize <= held.size()) {
      heap.clear();
      if (inSize > 0) std::memcpy(held.data(), inBytes, inSize);
    } else {
      heap.assign(inBytes, inBytes + inSize);
    }
    size = inSize;
  }
  const UInt8* Bytes() const { return size <= held.size() ? held.data() : heap.data(); }
};

// The parameters by name, in the order first set. An event has a few: the first eight are held in the
// record itself (a view's frame change, drawing or data request sets up to six and allocates none), any
// further ones on the heap after them.
struct EventParameters {
  using Entry = std::pair<EventParamName, EventParameter>;
  HeldList<Entry, 8> list;

  EventParameter* Find(EventParamName inName) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].first == inName) return &list[i].second;
    }
    return nullptr;
  }
  // The named parameter, added when missing (std::bad_alloc when memory is short).
  EventParameter& Get(EventParamName inName) {
    if (EventParameter* found = Find(inName)) return *found;
    return list.push_back(Entry{inName, EventParameter{}}).second;
  }
  bool Erase(EventParamName inName) {
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i].first == inName) {
        list.erase(i);
        return true;
      }
    }
    return false;
  }
};

}  // namespace platform::toolbox

struct OpaqueEventRef : CFRuntimeBase {
  using Parameter = platform::toolbox::EventParameter;
  using Parameters = platform::toolbox::EventParameters;

  UInt32 mClass = 0;
  UInt32 mKind = 0;
  EventTime mTime = 0;
  EventAttributes mAttributes = 0;
  Parameters mParameters;
};
