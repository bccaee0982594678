// The HIObject class registry.
#include <algorithm>
#include <map>
#include <memory>
#include <new>

#include "System/MacErrors.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBObjectClass.h"

namespace platform::toolbox {
namespace {

// Keeps the registered classes in one map from ID to record. The map owns the records, and the
// HIObjectClassRef handed out is a plain pointer that dies with HIObjectUnregisterClass.
// Registration links a record to its base and raises the base's subclasses count, unregistration
// lowers it, and a class with subclasses cannot go, so a base pointer leads to a record that is
// still registered. ClassChain relies on that when it follows the base links.
std::map<std::string, std::unique_ptr<OpaqueHIObjectClassRef>>& Classes() {
  static auto* sClasses = new std::map<std::string, std::unique_ptr<OpaqueHIObjectClassRef>>;
  return *sClasses;
}

const std::string& ViewClassID() {
  static const std::string sID = "com.apple.hiview";
  return sID;
}

const std::string& ObjectClassID() {
  static const std::string sID = "com.apple.hiobject";
  return sID;
}

}  // namespace

OpaqueHIObjectClassRef* FindObjectClass(const std::string& inID) {
  auto found = Classes().find(inID);
  return found != Classes().end() ? found->second.get() : nullptr;
}

// Walks from the class up to its topmost registered base, then reverses: for C on B on A the walk
// gives C, B, A and the result is A, B, C. Null gives an empty chain.
std::vector<OpaqueHIObjectClassRef*> ClassChain(OpaqueHIObjectClassRef* inClass) {
  std::vector<OpaqueHIObjectClassRef*> chain;
  for (OpaqueHIObjectClassRef* level = inClass; level != nullptr; level = level->base) chain.push_back(level);
  std::reverse(chain.begin(), chain.end());
  return chain;
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OSStatus HIObjectRegisterSubclass(CFStringRef inClassID, CFStringRef inBaseClassID, OptionBits,
                                  EventHandlerUPP inConstructProc, UInt32 inNumEvents, const EventTypeSpec* inEventList,
                                  void* inConstructData, HIObjectClassRef* outClassRef) {
  if (outClassRef != nullptr) *outClassRef = nullptr;
  const std::string id = UTF8(inClassID);
  const std::string baseID = UTF8(inBaseClassID);
  if (id.empty() || inConstructProc == nullptr || (inNumEvents > 0 && inEventList == nullptr)) return paramErr;
  if (id == ViewClassID() || id == ObjectClassID() || FindObjectClass(id) != nullptr) return hiObjectClassExistsErr;
  OpaqueHIObjectClassRef* base = nullptr;
  // A null base stands for the view class itself, which has no record; any other base must be
  // registered first. "com.apple.hiobject" as a base therefore fails, since that ID is refused at
  // registration.
  if (baseID != ViewClassID()) {
    base = FindObjectClass(baseID);
    if (base == nullptr) {
      Trace("HIObjectRegisterSubclass: \"" + id + "\" derives from \"" + baseID +
            "\", which is neither the view class nor registered");
      return paramErr;
    }
  }
  try {
    auto record = std::make_unique<OpaqueHIObjectClassRef>();
    record->id = id;
    record->base = base;
    record->construct = inConstructProc;
    record->events.assign(inEventList, inEventList + inNumEvents);
    record->data = inConstructData;
    // Taken before the move, because record is null once the map owns the object.
    OpaqueHIObjectClassRef* made = record.get();
    Classes().emplace(id, std::move(record));
    // Counted only after the insertion, so running out of memory leaves the base unchanged.
    if (base != nullptr) ++base->subclasses;
    if (outClassRef != nullptr) *outClassRef = made;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus HIObjectUnregisterClass(HIObjectClassRef inClassRef) {
  if (inClassRef == nullptr) return paramErr;
  auto found = Classes().find(inClassRef->id);
  if (found == Classes().end() || found->second.get() != inClassRef) return paramErr;
  if (inClassRef->instances > 0) return hiObjectClassHasInstancesErr;
  if (inClassRef->subclasses > 0) return hiObjectClassHasSubclassesErr;
  // Must come before the erase, which deletes the record inClassRef points to.
  if (inClassRef->base != nullptr) --inClassRef->base->subclasses;
  Classes().erase(found);
  return noErr;
}
