// Event records and their parameters.
#include <algorithm>
#include <cstring>
#include <new>

#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Core/TBEventRecord.h"
#include "Toolbox/Core/TBInternal.h"

namespace {

// Counterpart of the plain new in NewEventRecord: the cast back to the concrete type lets delete
// run the record's destructor, which takes its parameters with it.
void FinalizeEvent(CFTypeRef inEvent) {
  delete static_cast<OpaqueEventRef*>(const_cast<void*>(inEvent));
}

// The static local registers the class on the first call and keeps the ID for later ones, so even
// two threads making their first events at once register it a single time.
CFTypeID EventTypeID() {
  static const CFTypeID sTypeID = [] {
    platform::cf::ClassSpec spec{};
    spec.name = "EventRef";
    spec.finalize = &FinalizeEvent;
    return platform::cf::RegisterClass(spec);
  }();
  return sTypeID;
}

// The caller owns the one reference to the result. The runtime base is set up before the record is
// handed out, since CFRetain and CFRelease work on it. A std::bad_alloc from new passes through to
// the callers, which turn it into their own failure result.
OpaqueEventRef* NewEventRecord() {
  auto* event = new OpaqueEventRef;
  platform::cf::InitRuntimeBase(event, EventTypeID());
  return event;
}

}  // namespace

// A UPP here is the procedure pointer itself. Nothing is allocated, so DisposeEventHandlerUPP has
// nothing to free.
EventHandlerUPP NewEventHandlerUPP(EventHandlerProcPtr inProc) { return inProc; }

void DisposeEventHandlerUPP(EventHandlerUPP) {}

EventTime GetCurrentEventTime() { return platform::toolbox::ClockSeconds(); }

OSStatus CreateEvent(CFAllocatorRef, UInt32 inClassID, UInt32 inKind, EventTime inWhen, EventAttributes inAttributes,
                     EventRef* outEvent) {
  if (outEvent == nullptr) return paramErr;
  *outEvent = nullptr;
  try {
    OpaqueEventRef* event = NewEventRecord();
    event->mClass = inClassID;
    event->mKind = inKind;
    // A time of 0 stands for "now". SetEventTime makes no such exchange and stores a 0 as it is.
    event->mTime = inWhen != 0 ? inWhen : GetCurrentEventTime();
    event->mAttributes = inAttributes;
    *outEvent = event;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

EventRef CopyEvent(EventRef inEvent) {
  if (inEvent == nullptr) return nullptr;
  try {
    OpaqueEventRef* copy = NewEventRecord();
    try {
      copy->mClass = inEvent->mClass;
      copy->mKind = inEvent->mKind;
      copy->mTime = inEvent->mTime;
      copy->mAttributes = inEvent->mAttributes;
      copy->mParameters = inEvent->mParameters;
    } catch (...) {
      // Copying the fields can still throw once the record exists. Dropping its only reference
      // here keeps it from leaking; the outer catch then turns a std::bad_alloc into a null
      // result.
      CFRelease(copy);
      throw;
    }
    return copy;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

EventRef RetainEvent(EventRef inEvent) {
  if (inEvent != nullptr) CFRetain(inEvent);
  return inEvent;
}

void ReleaseEvent(EventRef inEvent) {
  if (inEvent != nullptr) CFRelease(inEvent);
}

ItemCount GetEventRetainCount(EventRef inEvent) {
  return inEvent != nullptr ? static_cast<ItemCount>(CFGetRetainCount(inEvent)) : 0;
}

UInt32 GetEventClass(EventRef inEvent) { return inEvent != nullptr ? inEvent->mClass : 0; }

UInt32 GetEventKind(EventRef inEvent) { return inEvent != nullptr ? inEvent->mKind : 0; }

EventTime GetEventTime(EventRef inEvent) { return inEvent != nullptr ? inEvent->mTime : 0; }

OSStatus SetEventTime(EventRef inEvent, EventTime inTime) {
  if (inEvent == nullptr) return paramErr;
  inEvent->mTime = inTime;
  return noErr;
}

EventAttributes GetEventAttributes(EventRef inEvent) { return inEvent != nullptr ? inEvent->mAttributes : 0; }

OSStatus SetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inType, ByteCount inSize,
                           const void* inDataPtr) {
  // A null pointer is accepted with size 0, which sets a parameter that has a type but no bytes.
  if (inEvent == nullptr || (inSize > 0 && inDataPtr == nullptr)) return paramErr;
  // Asked before Get, which may add the entry: afterwards the catch could no longer tell a new
  // parameter from one set earlier.
  const bool had = inEvent->mParameters.Find(inName) != nullptr;
  try {
    OpaqueEventRef::Parameter& parameter = inEvent->mParameters.Get(inName);
    // The bytes first: memory short for them leaves a parameter already set as it was.
    parameter.Assign(static_cast<const UInt8*>(inDataPtr), inSize);
    parameter.type = inType;
    return noErr;
  } catch (const std::bad_alloc&) {
    // Without this, a failed first set would leave an entry behind that GetEventParameter finds
    // and reports as present.
    if (!had) inEvent->mParameters.Erase(inName);
    return memFullErr;
  }
}

OSStatus GetEventParameter(EventRef inEvent, EventParamName inName, EventParamType inDesiredType,
                           EventParamType* outActualType, ByteCount inBufferSize, ByteCount* outActualSize,
                           void* outData) {
  if (inEvent == nullptr) return paramErr;
  const OpaqueEventRef::Parameter* found = inEvent->mParameters.Find(inName);
  if (found == nullptr) return eventParameterNotFoundErr;
  const OpaqueEventRef::Parameter& parameter = *found;
  // The types must match exactly unless the caller passes typeWildCard; no conversion is tried.
  // The outputs are still untouched on this return and the ones above.
  if (inDesiredType != typeWildCard && inDesiredType != parameter.type) return errAECoercionFail;
  const ByteCount storedSize = parameter.size;
  if (outActualType != nullptr) *outActualType = parameter.type;
  if (outActualSize != nullptr) *outActualSize = storedSize;
  if (outData != nullptr) {
    // A short buffer is no error: with 8 bytes stored and room for 4, the first 4 are copied, the
    // actual size says 8 and the result is noErr. Callers compare the sizes to notice the cut, or
    // pass a null outData first to learn the size.
    const ByteCount count = std::min(storedSize, inBufferSize);
    // memcpy must not be given a null pointer even for zero bytes, so an empty parameter skips the
    // call.
    if (count > 0) std::memcpy(outData, parameter.Bytes(), count);
  }
  return noErr;
}

OSStatus RemoveEventParameter(EventRef inEvent, EventParamName inName) {
  if (inEvent == nullptr) return paramErr;
  if (!inEvent->mParameters.Erase(inName)) return eventParameterNotFoundErr;
  return noErr;
}
