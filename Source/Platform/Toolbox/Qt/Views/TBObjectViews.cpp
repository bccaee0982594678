// HIObject instances: the program's views made from their registered classes, and their teardown.
#include "System/MacErrors.h"
#include "Toolbox/Core/TBEventRecord.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/Core/TBObjectClass.h"
#include "Toolbox/HIObject.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"

namespace platform::toolbox {
namespace {

// An object reference and its view record are the same pointer under two types, so the conversion
// needs no lookup.
OpaqueControlRef* RecordOfObject(HIObjectRef inObject) { return reinterpret_cast<OpaqueControlRef*>(inObject); }

// The class handler hears the 'hiob' event directly (construct and destruct come before and after the
// handler is installed on the view).
OSStatus CallClassHandler(OpaqueHIObjectClassRef* inClass, UInt32 inKind, HIObjectRef inObject, void* inUserData,
                          EventRef* outEvent) {
  EventRef event = nullptr;
  if (OSStatus err = CreateEvent(nullptr, kEventClassHIObject, inKind, 0, kEventAttributeNone, &event); err != noErr) {
    return err;
  }
  // The parameter goes in as the object itself. HIObjectCreate reads the same parameter back as a
  // plain pointer after the construct, which is how a class hands over its instance data.
  SetEventParameter(event, kEventParamHIObjectInstance, typeHIObjectRef, sizeof(inObject), &inObject);
  const OSStatus status = inClass->construct(nullptr, event, inUserData);
  // A caller that asks for the event receives its reference and must release it, whatever status
  // the handler returned.
  if (outEvent != nullptr) {
    *outEvent = event;
  } else {
    ReleaseEvent(event);
  }
  return status;
}

}  // namespace

// Runs the destruct of each class level once. The flag is set before any handler is called, so a
// handler that leads back here finds the work already taken.
void DestructObject(ControlRef inView) {
  if (inView == nullptr || inView->mDestructed) return;
  inView->mDestructed = true;
  HIObjectRef object = reinterpret_cast<HIObjectRef>(inView);
  std::vector<ClassLevel> levels;
  // The levels are moved out of the record first, so a lookup such as HIObjectDynamicCast from
  // within a destruct handler no longer finds an instance that is going away.
  levels.swap(inView->mClasses);
  // The levels go from the object's own class back to its base, the reverse of their construction.
  // Each level's event handler is removed before its destruct, so no event reaches an instance
  // already torn down.
  for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
    if (level->handler != nullptr) RemoveEventHandler(level->handler);
    CallClassHandler(level->objectClass, kEventHIObjectDestruct, object, level->instance, nullptr);
  }
  if (inView->mObjectClass != nullptr) {
    // Lowers the same chain of counts that HIObjectCreate raised.
    for (OpaqueHIObjectClassRef* objectClass : ClassChain(inView->mObjectClass)) --objectClass->instances;
    inView->mObjectClass = nullptr;
  }
}

}  // namespace platform::toolbox

using namespace platform::toolbox;

OSStatus HIObjectCreate(CFStringRef inClassID, EventRef inConstructData, HIObjectRef* outObject) {
  if (outObject == nullptr) return paramErr;
  *outObject = nullptr;
  if (OSStatus fault = Host().Fault("HIObjectCreate"); fault != noErr) return fault;
  const std::string id = UTF8(inClassID);
  OpaqueHIObjectClassRef* objectClass = FindObjectClass(id);
  // The plain view class needs no registration: it gives a view without class levels. Any other
  // unknown name is refused.
  if (objectClass == nullptr && id != "com.apple.hiview") {
    Trace("HIObjectCreate: no view class \"" + id + "\" is registered");
    return paramErr;
  }
  ControlRef view = NewProgramView();
  if (view == nullptr) return memFullErr;
  HIObjectRef object = reinterpret_cast<HIObjectRef>(view);
  if (objectClass != nullptr) {
    const std::vector<OpaqueHIObjectClassRef*> chain = ClassChain(objectClass);
    // The whole chain is counted before the first construct, so a construct that fails halfway
    // still balances with the destruct, which lowers the whole chain.
    for (OpaqueHIObjectClassRef* level : chain) ++level->instances;
    view->mObjectClass = objectClass;  // counted until the destruct
    view->mClasses.reserve(chain.size());
    for (OpaqueHIObjectClassRef* level : chain) {
      EventRef construct = nullptr;
      const OSStatus status = CallClassHandler(level, kEventHIObjectConstruct, object, level->data, &construct);
      void* instance = nullptr;
      GetEventParameter(construct, kEventParamHIObjectInstance, typeVoidPtr, nullptr, sizeof(instance), nullptr,
                        &instance);
      ReleaseEvent(construct);
      if (status != noErr) {
        // The failed level is not yet in mClasses, so it gets no destruct itself.
        CFRelease(view);  // the levels made so far hear destruct
        return status;
      }
      ClassLevel made{level, instance, nullptr};
      // The handler is installed with the instance as its user data, so it can come only after the
      // construct has supplied that instance.
      InstallEventHandler(&view->mTarget, level->construct, static_cast<ItemCount>(level->events.size()),
                          level->events.data(), instance, &made.handler);
      view->mClasses.push_back(made);
    }
  }
  // The initialisation: the caller's event with its parameters as written.
  EventRef initialize = nullptr;
  if (inConstructData != nullptr && GetEventClass(inConstructData) == kEventClassHIObject &&
      GetEventKind(inConstructData) == kEventHIObjectInitialize) {
    // Retained so that the one release below fits this branch as well as the copied and the new
    // event.
    initialize = RetainEvent(inConstructData);
  } else {
    // An event of another class or kind is copied before it is relabelled, so the caller's own
    // event keeps its class and kind.
    initialize = inConstructData != nullptr ? CopyEvent(inConstructData) : nullptr;
    if (initialize != nullptr) {
      initialize->mClass = kEventClassHIObject;
      initialize->mKind = kEventHIObjectInitialize;
    } else if (CreateEvent(nullptr, kEventClassHIObject, kEventHIObjectInitialize, 0, kEventAttributeNone,
                           &initialize) != noErr) {
      CFRelease(view);
      return memFullErr;
    }
  }
  const OSStatus status = SendToViewOnly(view, initialize);
  ReleaseEvent(initialize);
  // A class that does not handle the initialisation is accepted; any other error drops the view
  // and leaves the output null.
  if (status != noErr && status != eventNotHandledErr) {
    CFRelease(view);
    return status;
  }
  *outObject = object;
  return noErr;
}

EventTargetRef HIObjectGetEventTarget(HIObjectRef inObject) {
  return inObject != nullptr ? &RecordOfObject(inObject)->mTarget : nullptr;
}

Boolean HIObjectIsOfClass(HIObjectRef inObject, CFStringRef inObjectClassID) {
  if (inObject == nullptr) return false;
  const std::string id = UTF8(inObjectClassID);
  // These two names hold for any object, as neither appears among the levels of a view.
  if (id == "com.apple.hiobject" || id == "com.apple.hiview") return true;
  for (const ClassLevel& level : RecordOfObject(inObject)->mClasses) {
    if (level.objectClass->id == id) return true;
  }
  return false;
}

// Gives the instance data of the named level, which differs from level to level, and not the
// object itself. A class that is not among the levels gives null.
void* HIObjectDynamicCast(HIObjectRef inObject, CFStringRef inClassID) {
  if (inObject == nullptr) return nullptr;
  const std::string id = UTF8(inClassID);
  for (const ClassLevel& level : RecordOfObject(inObject)->mClasses) {
    if (level.objectClass->id == id) return level.instance;
  }
  return nullptr;
}

CFStringRef HIObjectCopyClassID(HIObjectRef inObject) {
  if (inObject == nullptr) return nullptr;
  const OpaqueControlRef* view = RecordOfObject(inObject);
  // The levels are stored base first, so the last one is the object's own class. The caller owns
  // the string returned.
  const std::string id = view->mClasses.empty() ? std::string("com.apple.hiview") : view->mClasses.back().objectClass->id;
  return CFStringCreateWithCString(kCFAllocatorDefault, id.c_str(), kCFStringEncodingUTF8);
}
