// Event targets and installed handlers. A target keeps its handlers, most recently installed first; the
// owner of a target (window, application, later views and menus) says which target comes next in the
// chain, what its standard handler does, and keeps itself alive while an event is being dispatched.
#pragma once

#include <memory>
#include <vector>

#include "Toolbox/CarbonEvents.h"

struct OpaqueEventHandlerRef {
  OpaqueEventTargetRef* mTarget = nullptr;
  EventHandlerUPP mProc = nullptr;
  void* mUserData = nullptr;
  std::vector<EventTypeSpec> mTypes;
  bool mRemoved = false;

  bool Handles(UInt32 inClass, UInt32 inKind) const;
};

struct OpaqueEventTargetRef {
  OpaqueEventTargetRef();  // listed as live until destroyed
  OpaqueEventTargetRef(const OpaqueEventTargetRef&) = delete;
  OpaqueEventTargetRef& operator=(const OpaqueEventTargetRef&) = delete;
  virtual ~OpaqueEventTargetRef();

  // The next target of the chain, or null at its end.
  virtual OpaqueEventTargetRef* NextTarget() { return nullptr; }
  // Runs after this target's handlers; -9874 passes the event on.
  virtual OSStatus StandardHandler(EventRef) { return eventNotHandledErr; }
  // A dead target (its owner disposed) takes no handlers and handles nothing.
  virtual bool IsDead() const { return false; }
  virtual void RetainOwner() {}
  virtual void ReleaseOwner() {}

  std::vector<std::shared_ptr<OpaqueEventHandlerRef>> mHandlers;  // most recent first
  // HasHandlerFor's last answer (the class and kind asked; -1 none), forgotten whenever a handler of the
  // target is installed or removed or its types change: a view moved at every zoom asks the same each time.
  UInt32 mAskedClass = 0;
  UInt32 mAskedKind = 0;
  SInt8 mAnswer = -1;
};

namespace platform::toolbox {

// Removes every handler of the target (its owner is going away).
void RemoveAllHandlers(OpaqueEventTargetRef* inTarget);
// Whether the pointer names a target that exists now (a queued event's post target may be gone).
bool IsLiveTarget(const OpaqueEventTargetRef* inTarget);
// Whether one of the target's own handlers takes events of that class and kind (a view's own events need
// not be made for a view none of whose handlers would hear them). Main thread only (the answer is kept).
bool HasHandlerFor(OpaqueEventTargetRef* inTarget, UInt32 inClass, UInt32 inKind);
// Sends the event to the target's own handlers and its standard handler, not on along the chain.
OSStatus SendEventToTargetOnly(EventRef inEvent, OpaqueEventTargetRef* inTarget);

}  // namespace platform::toolbox
