// Handler installation and dispatch along the chain of targets.
#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "System/MacErrors.h"
#include "Toolbox/AppleEvents.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/Core/TBEventTarget.h"
#include "Toolbox/Core/TBHeldList.h"
#include "Toolbox/Core/TBInternal.h"
#include "Toolbox/TBHost.h"

namespace {

using HandlerPtr = std::shared_ptr<OpaqueEventHandlerRef>;

// Every installed handler by its reference, so that a stale or foreign reference is refused instead of
// being followed.
std::unordered_map<OpaqueEventHandlerRef*, HandlerPtr>& Handlers() {
  // Allocated once and not destroyed, so targets and handlers that go away during program exit can
  // still reach the map. The map and the target's own list each hold a share of a handler; it is
  // entered in both on installation and taken out of both on removal.
  static auto* sHandlers = new std::unordered_map<OpaqueEventHandlerRef*, HandlerPtr>;
  return *sHandlers;
}

// The application's standard handler: the 'quit' command becomes the quit Apple event, whose standard
// handling ends the application loop (once nested loops have ended). The program's own handlers see the
// command first and may keep it.
// An Apple event waiting ('eppc') is processed: its handler's answer.
struct ApplicationTarget final : OpaqueEventTargetRef {
  OSStatus StandardHandler(EventRef inEvent) override {
    if (GetEventClass(inEvent) == kEventClassAppleEvent && GetEventKind(inEvent) == kEventAppleEvent) {
      UInt32 eventClass = 0;
      UInt32 eventID = 0;
      // Both parameters must be present to name the Apple event; if either is missing, the event
      // counts as not handled and nothing is processed.
      if (GetEventParameter(inEvent, kEventParamAEEventClass, typeType, nullptr, sizeof(eventClass), nullptr,
                            &eventClass) != noErr ||
          GetEventParameter(inEvent, kEventParamAEEventID, typeType, nullptr, sizeof(eventID), nullptr, &eventID) !=
              noErr) {
        return eventNotHandledErr;
      }
      EventRecord record{};
      record.what = kHighLevelEvent;
      record.message = eventClass;
      // The record has no field for an event ID, so the ID travels in the point: its high 16 bits
      // in the first coordinate, its low 16 bits in the second. An ID of 'quit' (0x71756974) gives
      // 0x7175 and 0x6974. The class goes in the message.
      record.where = Point{static_cast<SInt16>(eventID >> 16), static_cast<SInt16>(eventID & 0xFFFF)};
      AEProcessAppleEvent(&record);
      return noErr;
    }
    if (GetEventClass(inEvent) != kEventClassCommand || GetEventKind(inEvent) != kEventCommandProcess) {
      return eventNotHandledErr;
    }
    HICommandExtended command{};
    if (GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                          &command) != noErr ||
        command.commandID != kHICommandQuit) {
      // This target does not override NextTarget, so the chain ends here: a command other than
      // quit that no handler took comes back to its sender as eventNotHandledErr.
      return eventNotHandledErr;
    }
    platform::toolbox::QuitThroughAppleEvent();
    return noErr;
  }
};

ApplicationTarget& TheApplicationTarget() {
  static auto* sTarget = new ApplicationTarget;
  return *sTarget;
}

// One event's way through the chain, fixed when it is sent: each target's handlers (as installed at that
// moment) followed by the target's standard handler.
struct Step {
  HandlerPtr handler;                     // null: the target's standard handler
  OpaqueEventTargetRef* target = nullptr;
};

// The steps share ownership of the handlers, so a handler removed while the event runs, even by
// its own procedure, keeps its record until the dispatch ends. Targets are held by plain pointer
// and rely on RetainOwner for their lifetime.
struct Dispatch {
  // The usual chain (view, superviews, window, application) costs no allocation.
  platform::toolbox::HeldList<Step, 16> steps;
  platform::toolbox::HeldList<OpaqueEventTargetRef*, 8> owners;  // retained while the event runs

  Dispatch() = default;
  Dispatch(const Dispatch&) = delete;
  Dispatch& operator=(const Dispatch&) = delete;
  // Releases exactly the owners that were listed, also when building the chain stopped half way
  // for lack of memory or a handler left by an exception.
  ~Dispatch() {
    for (size_t i = 0; i < owners.size(); ++i) owners[i]->ReleaseOwner();
  }
};

// The events being handled, innermost last.
std::vector<EventRef>& CurrentEvents() {
  static auto* sEvents = new std::vector<EventRef>;
  return *sEvents;
}

// Pushes and pops in pairs, also on an exception. If handling event A sends event B,
// GetCurrentEvent answers B during the inner send and A again afterwards.
struct CurrentEventScope {
  explicit CurrentEventScope(EventRef inEvent) { CurrentEvents().push_back(inEvent); }
  ~CurrentEventScope() { CurrentEvents().pop_back(); }
  CurrentEventScope(const CurrentEventScope&) = delete;
  CurrentEventScope& operator=(const CurrentEventScope&) = delete;
};

constexpr size_t kMaxChainLength = 256;  // guards against a cycle of targets

OSStatus RunChain(Dispatch& inDispatch, size_t inFrom, EventRef inEvent);

}  // namespace

// What a handler's procedure receives to pass the event on. It lives on RunChain's stack, so it is
// valid only until that procedure returns and must not be kept.
struct OpaqueEventHandlerCallRef {
  Dispatch* dispatch = nullptr;
  size_t index = 0;
  bool passedOn = false;
};

namespace {

// Runs the steps from inFrom until one answers something other than eventNotHandledErr; an error
// code also ends the chain. With steps 0 and 1 as a view's handlers, 2 its standard handler and 3
// its window's, a step 0 that calls CallNextEventHandler makes an inner run from 1; when that
// returns, the outer run stops, so no step runs twice.
OSStatus RunChain(Dispatch& inDispatch, size_t inFrom, EventRef inEvent) {
  const UInt32 eventClass = GetEventClass(inEvent);
  const UInt32 eventKind = GetEventKind(inEvent);
  for (size_t i = inFrom; i < inDispatch.steps.size(); ++i) {
    const Step& step = inDispatch.steps[i];
    OSStatus status = eventNotHandledErr;
    if (step.handler) {
      OpaqueEventHandlerRef& handler = *step.handler;
      // Checked now and not when the chain was built: an earlier step may have removed this
      // handler or changed its types.
      if (handler.mRemoved || !handler.Handles(eventClass, eventKind)) continue;
      OpaqueEventHandlerCallRef call;
      call.dispatch = &inDispatch;
      call.index = i;
      status = handler.mProc(&call, inEvent, handler.mUserData);
      // CallNextEventHandler already ran the rest of the chain: the handler's answer is final.
      if (call.passedOn) return status;
    } else {
      // An earlier step may have disposed of the target's owner, so this too is asked just before
      // the call.
      if (step.target->IsDead()) continue;
      status = step.target->StandardHandler(inEvent);
    }
    if (status != eventNotHandledErr) return status;
  }
  return eventNotHandledErr;
}

}  // namespace

namespace {

std::unordered_set<const OpaqueEventTargetRef*>& LiveTargets() {
  static auto* sTargets = new std::unordered_set<const OpaqueEventTargetRef*>;
  return *sTargets;
}

}  // namespace

OpaqueEventTargetRef::OpaqueEventTargetRef() { LiveTargets().insert(this); }

// Handlers still installed are marked removed first, so a dispatch in progress skips them and
// their references are refused from then on.
OpaqueEventTargetRef::~OpaqueEventTargetRef() {
  platform::toolbox::RemoveAllHandlers(this);
  LiveTargets().erase(this);
}

// Class and kind must both match one entry. A handler with an empty list matches nothing.
bool OpaqueEventHandlerRef::Handles(UInt32 inClass, UInt32 inKind) const {
  return std::any_of(mTypes.begin(), mTypes.end(),
                     [&](const EventTypeSpec& t) { return t.eventClass == inClass && t.eventKind == inKind; });
}

namespace platform::toolbox {

// Looks the address up without following it, so a pointer to a destroyed target can be passed.
bool IsLiveTarget(const OpaqueEventTargetRef* inTarget) {
  return inTarget != nullptr && LiveTargets().count(inTarget) != 0;
}

// Keeps one answer per target, for the last class and kind asked; a different question overwrites
// it. The standard handler does not count. Code that changes mHandlers or a handler's types must
// set mAnswer to -1, or an outdated answer is given.
bool HasHandlerFor(OpaqueEventTargetRef* inTarget, UInt32 inClass, UInt32 inKind) {
  if (inTarget == nullptr) return false;
  if (inTarget->mAnswer >= 0 && inTarget->mAskedClass == inClass && inTarget->mAskedKind == inKind) {
    return inTarget->mAnswer != 0;
  }
  const bool handled =
      std::any_of(inTarget->mHandlers.begin(), inTarget->mHandlers.end(), [&](const HandlerPtr& inHandler) {
        return !inHandler->mRemoved && inHandler->Handles(inClass, inKind);
      });
  inTarget->mAskedClass = inClass;
  inTarget->mAskedKind = inKind;
  inTarget->mAnswer = handled ? 1 : 0;
  return handled;
}

void RemoveAllHandlers(OpaqueEventTargetRef* inTarget) {
  if (inTarget == nullptr) return;
  std::vector<HandlerPtr> handlers;
  // The list is emptied before the handlers are marked; the local copy keeps each record alive
  // while it is taken out of the map.
  handlers.swap(inTarget->mHandlers);
  inTarget->mAnswer = -1;
  for (const HandlerPtr& handler : handlers) {
    handler->mRemoved = true;
    Handlers().erase(handler.get());
  }
}

}  // namespace platform::toolbox

EventTargetRef GetApplicationEventTarget() { return &TheApplicationTarget(); }

// The target itself stays, with its standard handler, and new handlers can be installed on it
// afterwards.
void TBRemoveApplicationHandlers() { platform::toolbox::RemoveAllHandlers(&TheApplicationTarget()); }

EventRef GetCurrentEvent() { return CurrentEvents().empty() ? nullptr : CurrentEvents().back(); }

OSStatus InstallEventHandler(EventTargetRef inTarget, EventHandlerUPP inHandler, ItemCount inNumTypes,
                             const EventTypeSpec* inList, void* inUserData, EventHandlerRef* outRef) {
  if (outRef != nullptr) *outRef = nullptr;
  if (inTarget == nullptr || inHandler == nullptr || (inNumTypes > 0 && inList == nullptr)) return paramErr;
  if (inTarget->IsDead()) return paramErr;
  if (OSStatus fault = platform::toolbox::Host().Fault("InstallEventHandler"); fault != noErr) return fault;
  try {
    auto handler = std::make_shared<OpaqueEventHandlerRef>();
    handler->mTarget = inTarget;
    handler->mProc = inHandler;
    handler->mUserData = inUserData;
    handler->mTypes.assign(inList, inList + inNumTypes);
    Handlers().emplace(handler.get(), handler);
    try {
      // Placed at the front, so the newest handler hears an event first. An event already being
      // sent has its steps fixed and does not reach this handler.
      inTarget->mHandlers.insert(inTarget->mHandlers.begin(), handler);
      inTarget->mAnswer = -1;
    } catch (...) {
      // Undoes the map entry when the target's list cannot grow, so that no reference is known
      // that its target does not hold.
      Handlers().erase(handler.get());
      throw;
    }
    if (outRef != nullptr) *outRef = handler.get();
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

OSStatus AddEventTypesToHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes, const EventTypeSpec* inList) {
  // The reference is looked up before it is followed; one already removed gives paramErr.
  if (Handlers().count(inHandlerRef) == 0 || (inNumTypes > 0 && inList == nullptr)) return paramErr;
  // Forgotten before the list changes, so the kept answer cannot be outdated even if memory runs
  // out part way through.
  if (inHandlerRef->mTarget != nullptr) inHandlerRef->mTarget->mAnswer = -1;
  try {
    for (ItemCount i = 0; i < inNumTypes; ++i) {
      // Tested against the list as it grows, so a type repeated within inList is added once.
      if (!inHandlerRef->Handles(inList[i].eventClass, inList[i].eventKind)) inHandlerRef->mTypes.push_back(inList[i]);
    }
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

// Types the handler does not have are passed over without an error. A handler left with no types
// stays installed and can be given new ones.
OSStatus RemoveEventTypesFromHandler(EventHandlerRef inHandlerRef, ItemCount inNumTypes,
                                     const EventTypeSpec* inList) {
  if (Handlers().count(inHandlerRef) == 0 || (inNumTypes > 0 && inList == nullptr)) return paramErr;
  if (inHandlerRef->mTarget != nullptr) inHandlerRef->mTarget->mAnswer = -1;
  auto& types = inHandlerRef->mTypes;
  for (ItemCount i = 0; i < inNumTypes; ++i) {
    const EventTypeSpec spec = inList[i];
    types.erase(std::remove_if(types.begin(), types.end(),
                               [&](const EventTypeSpec& t) {
                                 return t.eventClass == spec.eventClass && t.eventKind == spec.eventKind;
                               }),
                types.end());
  }
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef inHandlerRef) {
  auto found = Handlers().find(inHandlerRef);
  if (found == Handlers().end()) return paramErr;
  HandlerPtr handler = found->second;  // kept until the end of this call
  Handlers().erase(found);
  handler->mRemoved = true;
  // The target can be followed here: a target that is destroyed takes its handlers out of the map
  // first, so a reference still found there has a living target.
  handler->mTarget->mAnswer = -1;
  auto& list = handler->mTarget->mHandlers;
  list.erase(std::remove(list.begin(), list.end(), handler), list.end());
  return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef inCallRef, EventRef inEvent) {
  if (inCallRef == nullptr || inCallRef->dispatch == nullptr || inEvent == nullptr) return paramErr;
  // Set before the rest of the chain runs; RunChain reads it once the procedure returns and then
  // takes the procedure's answer as final, even eventNotHandledErr.
  inCallRef->passedOn = true;
  return RunChain(*inCallRef->dispatch, inCallRef->index + 1, inEvent);
}

namespace {

// Collects the whole chain before any handler runs, so handlers installed or targets relinked
// meanwhile do not change this event's way. inChainLength caps the targets visited: with 1, only
// inTarget's handlers and its standard handler are listed.
OSStatus Send(EventRef inEvent, EventTargetRef inTarget, size_t inChainLength) {
  if (inEvent == nullptr || inTarget == nullptr) return paramErr;
  try {
    Dispatch dispatch;
    for (OpaqueEventTargetRef* target = inTarget; target != nullptr && dispatch.owners.size() < inChainLength;
         target = target->NextTarget()) {
      dispatch.owners.push_back(target);  // room first: a target is retained only once listed
      target->RetainOwner();
      for (const HandlerPtr& handler : target->mHandlers) dispatch.steps.push_back(Step{handler, target});
      dispatch.steps.push_back(Step{nullptr, target});
    }
    // Held for the whole run, so a handler that releases its own reference does not destroy the
    // event under the later steps. On leaving, the current event is popped first, then the event
    // is released, then the owners.
    RetainEvent(inEvent);
    struct EventHold {
      EventRef event;
      ~EventHold() { ReleaseEvent(event); }
    } hold{inEvent};
    CurrentEventScope scope(inEvent);
    return RunChain(dispatch, 0, inEvent);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

}  // namespace

OSStatus SendEventToEventTarget(EventRef inEvent, EventTargetRef inTarget) {
  return Send(inEvent, inTarget, kMaxChainLength);
}

OSStatus platform::toolbox::SendEventToTargetOnly(EventRef inEvent, OpaqueEventTargetRef* inTarget) {
  return Send(inEvent, inTarget, 1);
}
