// HIObject: classes registered by the program as subclasses of the view class, and their instances.
//
// A class is a class ID (a reverse-domain name), a base class (the view class, or a class registered
// before), a construct handler and the events it takes. Registering an ID a second time gives -22080.
//
// HIObjectCreate makes a view of the class: for each registered class from the most basic to the class
// itself, the class's handler hears 'hiob' construct with the new object in 'hioi' (typeHIObjectRef) and
// answers its instance by setting 'hioi' (typeVoidPtr); the handler is then installed on the view with
// the class's events and the instance as its data (the most derived class runs first). The caller's
// initialisation event (class 'hiob', kind initialize; its parameters as written) is then sent to the
// view; a failure there releases the view and is the answer. The view starts invisible and in no window;
// its last release (its window disposed, or removed from its window and released) sends 'hiob' destruct
// to each class's handler with its instance, the most derived first.
//
// HIObjectRef, HIViewRef and ControlRef name the same record (cast between them as on the platform).
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/TBRefs.h"

typedef struct OpaqueHIObjectRef* HIObjectRef;
typedef struct OpaqueHIObjectClassRef* HIObjectClassRef;

enum : OSStatus {
  hiObjectClassExistsErr = -22080,
  hiObjectClassHasInstancesErr = -22081,
  hiObjectClassHasSubclassesErr = -22082,
  hiObjectClassIsAbstractErr = -22083,
};

enum : UInt32 { kEventHIObjectConstruct = 1, kEventHIObjectInitialize = 2, kEventHIObjectDestruct = 3 };
enum : EventParamName { kEventParamHIObjectInstance = 'hioi' };
enum : EventParamType { typeHIObjectRef = 'hiob' };

// The base classes the program derives from.
#define kHIObjectClassID CFSTR("com.apple.hiobject")
#define kHIViewClassID CFSTR("com.apple.hiview")

// -50 for a null or empty ID, a base class that is neither the view class nor registered, or a null
// construct handler; -22080 for an ID registered before.
OSStatus HIObjectRegisterSubclass(CFStringRef inClassID, CFStringRef inBaseClassID, OptionBits inOptions,
                                  EventHandlerUPP inConstructProc, UInt32 inNumEvents, const EventTypeSpec* inEventList,
                                  void* inConstructData, HIObjectClassRef* outClassRef);
// -22081 while views of the class live, -22082 while a registered class derives from it.
OSStatus HIObjectUnregisterClass(HIObjectClassRef inClassRef);
// -50 for an unknown class (or one that does not derive from the view class); the construct handler's or
// the initialisation's failure otherwise.
OSStatus HIObjectCreate(CFStringRef inClassID, EventRef inConstructData, HIObjectRef* outObject);
EventTargetRef HIObjectGetEventTarget(HIObjectRef inObject);
Boolean HIObjectIsOfClass(HIObjectRef inObject, CFStringRef inObjectClassID);
// The instance the class's construct handler answered for the object (null when it is not of that class).
void* HIObjectDynamicCast(HIObjectRef inObject, CFStringRef inClassID);
CFStringRef HIObjectCopyClassID(HIObjectRef inObject);  // the object's own class; the caller releases it
