#include "Toolbox/HIFramework/TCarbonEvent.h"

TCarbonEvent::TCarbonEvent(UInt32 inClass, UInt32 inKind) {
  CreateEvent(nullptr, inClass, inKind, 0, kEventAttributeNone, &mEvent);
}

TCarbonEvent::TCarbonEvent(EventRef inEvent) : mEvent(RetainEvent(inEvent)) {}

TCarbonEvent::TCarbonEvent(const TCarbonEvent& inOther) : mEvent(RetainEvent(inOther.mEvent)) {}

TCarbonEvent& TCarbonEvent::operator=(const TCarbonEvent& inOther) {
  if (this != &inOther) {
    EventRef previous = mEvent;
    mEvent = RetainEvent(inOther.mEvent);
    ReleaseEvent(previous);
  }
  return *this;
}

TCarbonEvent::~TCarbonEvent() { ReleaseEvent(mEvent); }

UInt32 TCarbonEvent::GetClass() const { return GetEventClass(mEvent); }
UInt32 TCarbonEvent::GetKind() const { return GetEventKind(mEvent); }
EventTime TCarbonEvent::GetTime() const { return GetEventTime(mEvent); }
void TCarbonEvent::SetTime(EventTime inTime) { SetEventTime(mEvent, inTime); }

OSStatus TCarbonEvent::SetParameter(EventParamName inName, EventParamType inType, UInt32 inSize, const void* inData) {
  return SetEventParameter(mEvent, inName, inType, inSize, inData);
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, EventParamType inType, UInt32 inBufferSize,
                                    void* outData) const {
  return GetEventParameter(mEvent, inName, inType, nullptr, inBufferSize, nullptr, outData);
}

UInt32 TCarbonEvent::GetParameterSize(EventParamName inName) const {
  ByteCount size = 0;
  if (GetEventParameter(mEvent, inName, typeWildCard, nullptr, 0, &size, nullptr) != noErr) return 0;
  return size;
}

OSStatus TCarbonEvent::GetParameter(EventParamName inName, HIPoint* outPoint) const {
  return GetParameter(inName, typeHIPoint, outPoint);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, const HIPoint& inPoint) {
  return SetParameter(inName, typeHIPoint, inPoint);
}
OSStatus TCarbonEvent::GetParameter(EventParamName inName, HIRect* outRect) const {
  return GetParameter(inName, typeHIRect, outRect);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, const HIRect& inRect) {
  return SetParameter(inName, typeHIRect, inRect);
}
OSStatus TCarbonEvent::GetParameter(EventParamName inName, HISize* outSize) const {
  return GetParameter(inName, typeHISize, outSize);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, const HISize& inSize) {
  return SetParameter(inName, typeHISize, inSize);
}
OSStatus TCarbonEvent::GetParameter(EventParamName inName, UInt32* outValue) const {
  return GetParameter(inName, typeUInt32, outValue);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, UInt32 inValue) {
  return SetParameter(inName, typeUInt32, inValue);
}
OSStatus TCarbonEvent::GetParameter(EventParamName inName, ControlPartCode* outPart) const {
  return GetParameter(inName, typeControlPartCode, outPart);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, ControlPartCode inPart) {
  return SetParameter(inName, typeControlPartCode, inPart);
}
OSStatus TCarbonEvent::GetParameter(EventParamName inName, Point* outPoint) const {
  return GetParameter(inName, typeQDPoint, outPoint);
}
OSStatus TCarbonEvent::SetParameter(EventParamName inName, Point inPoint) {
  return SetParameter(inName, typeQDPoint, inPoint);
}
