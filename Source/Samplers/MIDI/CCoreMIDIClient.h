// The process's client of the MIDI services (one instance, made and disposed by the class functions): the
// devices are the services' sources and destinations, named "device - endpoint" or the endpoint alone.
#pragma once

#include "MIDI/MIDITypes.h"
#include "Samplers/MIDI/CMIDIClient.h"

class CCoreMIDIClient : public CMIDIClient {
public:
  CCoreMIDIClient();  // version from GetCoreMIDIVersion
  ~CCoreMIDIClient() override;

  // Signs out first when signed in; a failure of the services is thrown with their code.
  OSStatus SignInToMidi() override;
  UInt32 MIDIPortGetNumOfDevices(SInt16 inPortType) override;
  // "No Device" first; kMIDIDeviceIndexTooHigh (name kept) or kMIDIBadPortType; else the endpoint's name.
  OSStatus MIDIPortGetDeviceName(Str255 outName, UInt32 inIndex, SInt16 inPortType) override;
  // The index of the device of that unique ID, else -1 (also for the unique ID 0).
  SInt32 MIDIPortGetSelectedDevice(SInt16 inPortType, SInt32 inUniqueID) override;
  OSStatus MIDIPortSelect(SInt16 inPortType, CMIDIPort* inPort) override;
  // -1, or an index equal to the number of devices, selects none; the endpoint goes to the port's
  // MIDIPortUpdate, whose result is answered.
  OSStatus MIDISelectDevice(SInt16 inIndex, SInt16 inPortType, CMIDIPort* inPort) override;

  virtual SInt32 GetMIDIObjectPropertyUniqueID(MIDIObjectRef inObject) const;
  // 1: the MIDI services are always there.
  virtual UInt32 GetCoreMIDIVersion() const;
  virtual MIDIClientRef GetCoreMIDIClientRef() const;

  static CCoreMIDIClient* CreateCoreMIDIClientStaticInstance();
  static CCoreMIDIClient* GetCoreMIDIClient();
  static void DisposeCoreMIDIClientStaticInstance();

protected:
  void DisposeMidiClientSelf() override;

private:
  MIDIEndpointRef Endpoint(SInt16 inPortType, UInt32 inIndex) const;

  MIDIClientRef mMIDIClient = 0;
};

// The second client kind of the old systems: never made here.
class COMSMIDIClient {
public:
  COMSMIDIClient() = delete;
  static CMIDIClient* GetOMSMIDIClient();  // null
};
