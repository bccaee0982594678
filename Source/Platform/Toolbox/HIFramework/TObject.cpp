/*
 * Ties the life of an HIObject to a C++ object through one static event procedure used in two
 * roles. As the class's handler it gets the ClassData on construct and, after that, the instance
 * pointer which construct stored in the event. As the handler AddEventTypes installs, it gets the
 * instance directly. Events outside the three lifetime kinds go to the virtual HandleEvent.
 */
#include "Toolbox/HIFramework/TObject.h"

#include <new>

namespace {

// What a class registration hands its construct handler.
struct ClassData {
  TObject::ConstructProc construct;
};

}  // namespace

TObject::TObject(HIObjectRef inObject) : mObject(inObject) {}

TObject::~TObject() {
  if (mHandler != nullptr) RemoveEventHandler(mHandler);
}

OSStatus TObject::Initialize(TCarbonEvent&) { return noErr; }

OSStatus TObject::HandleEvent(EventHandlerCallRef, TCarbonEvent&) { return eventNotHandledErr; }

OSStatus TObject::RegisterSubclass(CFStringRef inID, CFStringRef inBaseID, ConstructProc inConstruct) {
  if (inConstruct == nullptr) return paramErr;
  static const EventTypeSpec kEvents[] = {
      {kEventClassHIObject, kEventHIObjectConstruct},
      {kEventClassHIObject, kEventHIObjectInitialize},
      {kEventClassHIObject, kEventHIObjectDestruct},
  };
  // Lives as long as the class (a class is registered once per run).
  auto* data = new (std::nothrow) ClassData{inConstruct};
  if (data == nullptr) return memFullErr;
  const OSStatus status = HIObjectRegisterSubclass(inID, inBaseID, 0, &TObject::ObjectEventHandler,
                                                   GetEventTypeCount(kEvents), kEvents, data, nullptr);
  // After a failed registration no class holds the pointer, so it is freed here; after a good one
  // every construct event reads it.
  if (status != noErr) delete data;
  return status;
}

OSStatus TObject::AddEventTypes(UInt32 inCount, const EventTypeSpec* inList) {
  if (mHandler != nullptr) return AddEventTypesToHandler(mHandler, inCount, inList);
  static const EventHandlerUPP sProc = NewEventHandlerUPP(&TObject::ObjectEventHandler);
  return InstallEventHandler(GetEventTarget(), sProc, inCount, inList, this, &mHandler);
}

OSStatus TObject::RemoveEventTypes(UInt32 inCount, const EventTypeSpec* inList) {
  if (mHandler == nullptr) return noErr;
  return RemoveEventTypesFromHandler(mHandler, inCount, inList);
}

OSStatus TObject::ObjectEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData) {
  if (GetEventClass(inEvent) == kEventClassHIObject) {
    switch (GetEventKind(inEvent)) {
      case kEventHIObjectConstruct: {
        auto* data = static_cast<ClassData*>(inUserData);
        HIObjectRef object = nullptr;
        OSStatus status = GetEventParameter(inEvent, kEventParamHIObjectInstance, typeHIObjectRef, nullptr,
                                            sizeof(object), nullptr, &object);
        if (status != noErr) return status;
        TObject* instance = nullptr;
        status = data->construct(object, &instance);
        if (status != noErr) return status;
        // A procedure may answer noErr and still leave the instance null; failing here keeps a
        // null pointer from becoming the user data of later events.
        if (instance == nullptr) return memFullErr;
        // The toolbox hands this pointer back as the user data of the object's later class events,
        // which is why the cases below cast to TObject and not to ClassData.
        return SetEventParameter(inEvent, kEventParamHIObjectInstance, typeVoidPtr, sizeof(instance), &instance);
      }
      case kEventHIObjectInitialize: {
        // The base class's initialisation first.
        const OSStatus base = CallNextEventHandler(inCallRef, inEvent);
        // eventNotHandledErr only says that no base class handler answered, so it does not stop
        // the creation; any other error returns before Initialize runs.
        if (base != noErr && base != eventNotHandledErr) return base;
        TCarbonEvent event(inEvent);
        return static_cast<TObject*>(inUserData)->Initialize(event);
      }
      case kEventHIObjectDestruct:
        // The virtual destructor runs the subclass's cleanup first, then ~TObject removes the
        // handler that AddEventTypes installed.
        delete static_cast<TObject*>(inUserData);
        return noErr;
      default:
        break;
    }
  }
  TCarbonEvent event(inEvent);
  return static_cast<TObject*>(inUserData)->HandleEvent(inCallRef, event);
}
