// An instance of an HIObject class of the program: the C++ object behind an HIObjectRef. A class is
// registered with a construct procedure that makes the object on the new HIObject; the object's
// Initialize hears the creation's initialisation event (after the base class's own initialisation,
// which succeeds), HandleEvent every event the object's handler takes, and the object is deleted when the
// HIObject goes ('hiob' destruct).
#pragma once

#include "CoreFoundation/CFString.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/HIFramework/TCarbonEvent.h"
#include "Toolbox/HIObject.h"

class TObject {
public:
  typedef OSStatus (*ConstructProc)(HIObjectRef inBaseObject, TObject** outInstance);

  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;

  HIObjectRef GetObjectRef() const { return mObject; }
  EventTargetRef GetEventTarget() const { return HIObjectGetEventTarget(mObject); }

  // -9874 passes the event on.
  virtual OSStatus HandleEvent(EventHandlerCallRef inCallRef, TCarbonEvent& inEvent);

protected:
  explicit TObject(HIObjectRef inObject);
  virtual ~TObject();

  virtual OSStatus Initialize(TCarbonEvent& inEvent);

  // Registers the class inID as a subclass of inBaseID whose objects the procedure makes.
  static OSStatus RegisterSubclass(CFStringRef inID, CFStringRef inBaseID, ConstructProc inConstruct);
  // Installs the object's handler for these events on its HIObject at the first call, adds them later.
  OSStatus AddEventTypes(UInt32 inCount, const EventTypeSpec* inList);
  OSStatus RemoveEventTypes(UInt32 inCount, const EventTypeSpec* inList);

private:
  static OSStatus ObjectEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData);

  HIObjectRef mObject;
  EventHandlerRef mHandler = nullptr;
};
