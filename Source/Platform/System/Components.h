// The Component Manager core: components registered by the layers (movie export, graphics import, audio
// units), found by description and opened as instances. Component and ComponentInstance are checked
// identifiers, never addresses: an unknown or closed one is refused. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "System/MacErrors.h"
#include "System/MacTypes.h"

#pragma pack(push, 2)
struct ComponentDescription {
  OSType componentType;
  OSType componentSubType;
  OSType componentManufacturer;
  UInt32 componentFlags;
  UInt32 componentFlagsMask;
};
#pragma pack(pop)
static_assert(sizeof(ComponentDescription) == 20);

typedef struct OpaqueComponent* Component;
typedef struct OpaqueComponentInstance* ComponentInstance;
typedef SInt32 ComponentResult;

enum : OSStatus {
  invalidComponentID = -3000,
  badComponentInstance = static_cast<OSStatus>(0x80008001),
};

// The next component after previous (null: from the first) that matches the description, in registration
// order; null when there is none. Zero type, subtype or manufacturer match anything; the flags must match
// where the description's mask says so.
Component FindNextComponent(Component previous, const ComponentDescription* looking);
SInt32 CountComponents(const ComponentDescription* looking);
// The component's description and its name and information as length-prefixed strings in the handles
// given (any may be null; the icon is not offered and left alone).
OSErr GetComponentInfo(Component c, ComponentDescription* cd, Handle componentName, Handle componentInfo,
                       Handle componentIcon);
OSErr OpenAComponent(Component c, ComponentInstance* ci);
// The first component of the type and subtype (any manufacturer), opened.
OSErr OpenADefaultComponent(OSType componentType, OSType componentSubType, ComponentInstance* ci);
OSErr CloseComponent(ComponentInstance ci);
Handle GetComponentInstanceStorage(ComponentInstance ci);
void SetComponentInstanceStorage(ComponentInstance ci, Handle storage);

namespace platform::components {

// What an open instance is: an object of the registering layer, made by its factory at each open and
// destroyed at the close.
class ComponentImplementation {
public:
  virtual ~ComponentImplementation() = default;
};

typedef std::function<std::unique_ptr<ComponentImplementation>()> Factory;

// Adds a component; the factory may return null to refuse an open (OpenAComponent then fails).
Component Register(const ComponentDescription& description, const std::string& name, Factory factory,
                   const std::string& info = std::string());
// Removes a component; its open instances stay usable until closed.
void Unregister(Component c);

// The object behind an open instance; null for an unknown or closed one.
ComponentImplementation* GetImplementation(ComponentInstance ci);

template <class T>
T* GetImplementationAs(ComponentInstance ci) {
  return dynamic_cast<T*>(GetImplementation(ci));
}

}  // namespace platform::components
