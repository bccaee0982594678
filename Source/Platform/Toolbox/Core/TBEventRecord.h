// The record behind an EventRef: class, kind, time and the parameters with the exact bytes written.
#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "CoreFoundation/CFBase.h"
#include "Toolbox/CarbonEvents.h"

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
  static constexpr size_t kHeld = 8;
  std::array<Entry, kHeld> held{};
  size_t heldCount = 0;
  std::vector<Entry> more;  // only once the held ones are all in use

  size_t Size() const { return heldCount + more.size(); }
  Entry& At(size_t inIndex) { return inIndex < kHeld ? held[inIndex] : more[inIndex - kHeld]; }

  EventParameter* Find(EventParamName inName) {
    for (size_t i = 0; i < heldCount; ++i) {
      if (held[i].first == inName) return &held[i].second;
    }
    for (Entry& entry : more) {
      if (entry.first == inName) return &entry.second;
    }
    return nullptr;
  }
  // The named parameter, added when missing (std::bad_alloc when memory is short).
  EventParameter& Get(EventParamName inName) {
    if (EventParameter* found = Find(inName)) return *found;
    if (heldCount < kHeld) {
      Entry& entry = held[heldCount++];
      entry.first = inName;
      return entry.second;
    }
    return more.emplace_back(inName, EventParameter{}).second;
  }
  bool Erase(EventParamName inName) {
    const size_t count = Size();
    size_t index = 0;
    while (index < count && At(index).first != inName) ++index;
    if (index == count) return false;
    for (size_t i = index; i + 1 < count; ++i) At(i) = std::move(At(i + 1));
    if (!more.empty()) {
      more.pop_back();
    } else {
      held[--heldCount] = Entry{};
    }
    return true;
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
