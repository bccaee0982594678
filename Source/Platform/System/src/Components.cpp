/*
 * Keeps two process-wide tables, one of registered descriptions with their factories and one of
 * open instances, and hands out integer ids cast to pointers as handles. Registering appends a
 * row, searching walks the rows, opening runs the row's factory and files the result under a new
 * instance id, and closing takes that entry out again. A handle is never dereferenced here; each
 * use looks its id up, so a stale one is simply not found. The tables have no lock, so callers
 * must not use them from two threads at once.
 */
#include "System/Components.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "System/MacMemory.h"

namespace {

struct Registered {
  UInt32 id;
  ComponentDescription description;
  std::string name;
  std::string info;
  platform::components::Factory factory;
};

// Holds the component's id rather than a pointer to its row, since rows move when the vector grows
// or shrinks. The implementation is owned and dies with the entry.
struct OpenInstance {
  UInt32 component;
  std::unique_ptr<platform::components::ComponentImplementation> implementation;
  // Belongs to whoever set it: closing the instance drops the pointer without disposing of the
  // handle.
  Handle storage = nullptr;
};

// Registration order is the search order.
std::vector<Registered>& Components() {
  // Built on first use, so a registration made during static initialisation elsewhere still finds
  // a constructed table.
  static std::vector<Registered> components;
  return components;
}
std::map<UInt32, OpenInstance>& Instances() {
  static std::map<UInt32, OpenInstance> instances;
  return instances;
}
// Counting starts at 1 because id 0 would cast to a null handle, which means "none" to callers.
UInt32 sNextComponentID = 1;
UInt32 sNextInstanceID = 1;

UInt32 IdOf(Component c) { return static_cast<UInt32>(reinterpret_cast<uintptr_t>(c)); }
UInt32 IdOf(ComponentInstance ci) { return static_cast<UInt32>(reinterpret_cast<uintptr_t>(ci)); }
Component ComponentOf(UInt32 id) { return reinterpret_cast<Component>(static_cast<uintptr_t>(id)); }
ComponentInstance InstanceOf(UInt32 id) { return reinterpret_cast<ComponentInstance>(static_cast<uintptr_t>(id)); }

// The result points into the vector and is good only until the next Register or Unregister.
Registered* Find(Component c) {
  const UInt32 id = IdOf(c);
  for (Registered& r : Components())
    if (r.id == id) return &r;
  return nullptr;
}

OpenInstance* FindInstance(ComponentInstance ci) {
  const auto found = Instances().find(IdOf(ci));
  return found == Instances().end() ? nullptr : &found->second;
}

// A zero type, subtype or manufacturer in the request matches anything. Flags are compared only in
// the masked bits: with mask 3 and flags 1, a component with flags 5 matches (5 & 3 is 1), while
// one with flags 6 does not (6 & 3 is 2).
bool Matches(const ComponentDescription& have, const ComponentDescription& looking) {
  if (looking.componentType != 0 && looking.componentType != have.componentType) return false;
  if (looking.componentSubType != 0 && looking.componentSubType != have.componentSubType) return false;
  if (looking.componentManufacturer != 0 && looking.componentManufacturer != have.componentManufacturer) return false;
  return (have.componentFlags & looking.componentFlagsMask) == (looking.componentFlags & looking.componentFlagsMask);
}

// Writes a length byte followed by the characters, with no terminator. A text of 300 characters is
// cut to 255, the most the length byte can express, in a 256-byte handle.
void StoreText(Handle h, const std::string& text) {
  if (h == nullptr) return;
  const size_t length = std::min<size_t>(text.size(), 255);
  SetHandleSize(h, static_cast<Size>(length + 1));
  // After a failed resize the block may be too small, so nothing is written.
  if (MemError() != noErr) return;
  (*h)[0] = static_cast<char>(length);
  std::memcpy(*h + 1, text.data(), length);
}

}  // namespace

Component FindNextComponent(Component previous, const ComponentDescription* looking) {
  static const ComponentDescription kAny{};
  if (looking == nullptr) looking = &kAny;
  auto& components = Components();
  size_t i = 0;
  if (previous != nullptr) {
    while (i < components.size() && components[i].id != IdOf(previous)) ++i;
    // A previous component that has been unregistered ends the search instead of restarting it, so
    // an enumeration loop cannot run forever.
    if (i == components.size()) return nullptr;
    ++i;
  }
  for (; i < components.size(); ++i)
    if (Matches(components[i].description, *looking)) return ComponentOf(components[i].id);
  return nullptr;
}

SInt32 CountComponents(const ComponentDescription* looking) {
  SInt32 count = 0;
  for (Component c = FindNextComponent(nullptr, looking); c != nullptr; c = FindNextComponent(c, looking)) ++count;
  return count;
}

OSErr GetComponentInfo(Component c, ComponentDescription* cd, Handle componentName, Handle componentInfo,
                       Handle /*componentIcon*/) {
  const Registered* r = Find(c);
  if (r == nullptr) return static_cast<OSErr>(invalidComponentID);
  if (cd) *cd = r->description;
  StoreText(componentName, r->name);
  StoreText(componentInfo, r->info);
  return noErr;
}

OSErr OpenAComponent(Component c, ComponentInstance* ci) {
  if (ci == nullptr) return paramErr;
  *ci = nullptr;
  const Registered* r = Find(c);
  if (r == nullptr) return static_cast<OSErr>(invalidComponentID);
  std::unique_ptr<platform::components::ComponentImplementation> implementation;
  // A component without a factory still opens, with a null implementation; a factory that returns
  // nothing fails the open before an id is spent.
  if (r->factory) {
    implementation = r->factory();
    if (!implementation) return static_cast<OSErr>(invalidComponentID);
  }
  const UInt32 id = sNextInstanceID++;
  Instances()[id] = OpenInstance{r->id, std::move(implementation)};
  *ci = InstanceOf(id);
  return noErr;
}

OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci) {
  if (ci == nullptr) return paramErr;
  *ci = nullptr;
  // The zero manufacturer, flags and mask act as wildcards, so the earliest registered match wins.
  const ComponentDescription looking{componentType, componentSubType, 0, 0, 0};
  Component c = FindNextComponent(nullptr, &looking);
  if (c == nullptr) return static_cast<OSErr>(invalidComponentID);
  return OpenAComponent(c, ci);
}

OSErr CloseComponent(ComponentInstance ci) {
  const auto found = Instances().find(IdOf(ci));
  if (ci == nullptr || found == Instances().end()) return static_cast<OSErr>(badComponentInstance);
  // Destroyed outside the table, so that an implementation closing other instances does not disturb it.
  OpenInstance closing = std::move(found->second);
  // From here the id is unknown, so a destructor that asks for its own instance's storage gets
  // null.
  Instances().erase(found);
  return noErr;
}

Handle GetComponentInstanceStorage(ComponentInstance ci) {
  const OpenInstance* instance = FindInstance(ci);
  return instance ? instance->storage : nullptr;
}

void SetComponentInstanceStorage(ComponentInstance ci, Handle storage) {
  if (OpenInstance* instance = FindInstance(ci)) instance->storage = storage;
}

namespace platform::components {

Component Register(const ComponentDescription& description, const std::string& name, Factory factory,
                   const std::string& info) {
  const UInt32 id = sNextComponentID++;
  Components().push_back({id, description, name, info, std::move(factory)});
  return ComponentOf(id);
}

// Instances already open own their implementations and keep working. Ids are not handed back, so
// the old handle does not come to name a later registration.
void Unregister(Component c) {
  std::erase_if(Components(), [id = IdOf(c)](const Registered& r) { return r.id == id; });
}

// The pointer is borrowed from the instance table and dangles once CloseComponent runs.
ComponentImplementation* GetImplementation(ComponentInstance ci) {
  OpenInstance* instance = FindInstance(ci);
  return instance ? instance->implementation.get() : nullptr;
}

}  // namespace platform::components
