// A retained Carbon event: made from a class and kind, or holding an EventRef given to it, with typed
// access to its parameters.
#pragma once

#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/QuickDraw.h"

class TCarbonEvent {
public:
  TCarbonEvent(UInt32 inClass, UInt32 inKind);  // a new event (GetEventRef is null when memory is short)
  explicit TCarbonEvent(EventRef inEvent);       // retains it
  TCarbonEvent(const TCarbonEvent& inOther);
  TCarbonEvent& operator=(const TCarbonEvent& inOther);
  ~TCarbonEvent();

  UInt32 GetClass() const;
  UInt32 GetKind() const;
  EventTime GetTime() const;
  void SetTime(EventTime inTime);
  EventRef GetEventRef() const { return mEvent; }
  operator EventRef() const { return mEvent; }

  OSStatus SetParameter(EventParamName inName, EventParamType inType, UInt32 inSize, const void* inData);
  OSStatus GetParameter(EventParamName inName, EventParamType inType, UInt32 inBufferSize, void* outData) const;
  // The stored size of a parameter (0 when it is absent).
  UInt32 GetParameterSize(EventParamName inName) const;

  template <class T>
  OSStatus SetParameter(EventParamName inName, EventParamType inType, const T& inData) {
    return SetParameter(inName, inType, sizeof(T), &inData);
  }
  template <class T>
  OSStatus GetParameter(EventParamName inName, EventParamType inType, T* outData) const {
    return GetParameter(inName, inType, sizeof(T), outData);
  }

  // The usual types by name.
  OSStatus GetParameter(EventParamName inName, HIPoint* outPoint) const;
  OSStatus SetParameter(EventParamName inName, const HIPoint& inPoint);
  OSStatus GetParameter(EventParamName inName, HIRect* outRect) const;
  OSStatus SetParameter(EventParamName inName, const HIRect& inRect);
  OSStatus GetParameter(EventParamName inName, HISize* outSize) const;
  OSStatus SetParameter(EventParamName inName, const HISize& inSize);
  OSStatus GetParameter(EventParamName inName, UInt32* outValue) const;
  OSStatus SetParameter(EventParamName inName, UInt32 inValue);
  OSStatus GetParameter(EventParamName inName, ControlPartCode* outPart) const;
  OSStatus SetParameter(EventParamName inName, ControlPartCode inPart);
  OSStatus GetParameter(EventParamName inName, Point* outPoint) const;
  OSStatus SetParameter(EventParamName inName, Point inPoint);

private:
  EventRef mEvent = nullptr;
};
