/*
 * Ties one Carbon handler to a C++ object by passing the object as the handler's user data, from
 * which the static callback recovers it to call the virtual HandleEvent. A null mHandler means
 * nothing is installed, and registration, unregistration and removal all branch on it.
 */
#include "Toolbox/HIFramework/TEventHandler.h"

TEventHandler::~TEventHandler() { RemoveHandler(); }

OSStatus TEventHandler::RegisterForEvents(ItemCount inNumTypes, const EventTypeSpec* inList) {
  if (mHandler != nullptr) return AddEventTypesToHandler(mHandler, inNumTypes, inList);
  EventTargetRef target = GetEventTarget();
  if (target == nullptr) return paramErr;
  static const EventHandlerUPP sProc = NewEventHandlerUPP(&TEventHandler::EventProc);
  return InstallEventHandler(target, sProc, inNumTypes, inList, this, &mHandler);
}

OSStatus TEventHandler::UnregisterForEvents(ItemCount inNumTypes, const EventTypeSpec* inList) {
  if (mHandler == nullptr) return noErr;
  return RemoveEventTypesFromHandler(mHandler, inNumTypes, inList);
}

void TEventHandler::RemoveHandler() {
  if (mHandler == nullptr) return;
  // The target may already have taken its handlers down (its window disposed): then nothing is left.
  RemoveEventHandler(mHandler);
  // With the reference cleared a second call returns at once, as when a subclass destructor
  // removes the handler before the base destructor does.
  mHandler = nullptr;
}

OSStatus TEventHandler::EventProc(EventHandlerCallRef inCallRef, EventRef inEvent, void* inUserData) {
  return static_cast<TEventHandler*>(inUserData)->HandleEvent(inCallRef, inEvent);
}
