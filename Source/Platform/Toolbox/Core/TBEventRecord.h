// The record behind an EventRef: class, kind, time and the parameters with the exact bytes written.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"

struct OpaqueEventRef : CFRuntimeBase {
  // A parameter's bytes: those of a pointer, a point or a rectangle held in place, longer ones on the heap
  // (an event is made for every view's drawing, and its few small parameters cost no allocation each).
  struct Parameter {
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

  // The parameters by name, in the order first set; an event has a few.
  struct Parameters {
    std::vector<std::pair<EventParamName, Parameter>> list;

    Parameter* Find(EventParamName inName) {
      auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == inName; });
      return found != list.end() ? &found->second : nullptr;
    }
    // The named parameter, added when missing (std::bad_alloc when memory is short).
    Parameter& Get(EventParamName inName) {
      if (Parameter* found = Find(inName)) return *found;
      if (list.empty()) list.reserve(4);
      return list.emplace_back(inName, Parameter{}).second;
    }
    bool Erase(EventParamName inName) {
      auto found = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == inName; });
      if (found == list.end()) return false;
      list.erase(found);
      return true;
    }
  };

  UInt32 mClass = 0;
  UInt32 mKind = 0;
  EventTime mTime = 0;
  EventAttributes mAttributes = 0;
  Parameters mParameters;
};
