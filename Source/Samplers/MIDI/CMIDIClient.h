// The process's MIDI client: its signature and name, its sign-in, the devices (sources for input ports,
// destinations for output ports) listed by index, and the ports attached to it. A port keeps a reference on
// its client; signing out deletes the ports still attached. The current client is a plain global (no
// reference); port IDs come from one process-wide counter.
#pragma once

#include <memory>
#include <vector>

#include "Core/Objects/CReferenceable.h"
#include "System/MacTypes.h"

class CMIDIPort;

enum : SInt16 {
  kMIDIPortTypeInput = 1,   // a port on a source
  kMIDIPortTypeOutput = 2   // a port on a destination
};

enum : SInt16 {
  kMIDIClientNoPortList = -10230,    // the client is not initialised: no port list
  kMIDIClientPortNotAttached = -10231,  // the port is not in the list
  kMIDIClientNoPortsAttached = -10232,  // the list is empty
  kMIDIClientNoMIDI = -10233,        // no MIDI services to sign in to
  kMIDIDeviceIndexTooHigh = -10299,  // no device at the index
  kMIDIBadPortType = -10300          // a port type other than input and output
};

// The list and item of the no-device label.
enum : SInt16 { kMIDIStringList = 6005, kMIDINoDeviceItem = 1 };

class CMIDIClient : public CReferenceable {
public:
  CMIDIClient();  // signature "????", name "myApp", version 0, not signed in
  ~CMIDIClient() override;

  // Stores the signature and the name and makes the empty port list.
  virtual OSStatus Initialize(OSType inSignature, ConstStr255Param inName);
  virtual UInt32 GetMidiClientVersion() const;
  virtual OSType GetSignature() const;
  virtual void Suspend();
  virtual void Resume();
  virtual OSStatus SignInToMidi() = 0;
  // Nothing when not signed in; kResultMissingObject without a port list; else deletes every attached
  // port, gives the system's client back and clears the flag.
  virtual OSStatus SignOutFromMidi();
  virtual Boolean IsSignedToMidi() const;
  // The base knows no devices: 0, kResultNotImplemented, -1.
  virtual UInt32 MIDIPortGetNumOfDevices(SInt16 inPortType);
  virtual OSStatus MIDIPortGetDeviceName(Str255 outName, UInt32 inIndex, SInt16 inPortType);
  virtual SInt32 MIDIPortGetSelectedDevice(SInt16 inPortType, SInt32 inUniqueID);
  virtual OSStatus MIDIPortSelect(SInt16 inPortType, CMIDIPort* inPort);
  virtual OSStatus MIDISelectDevice(SInt16 inIndex, SInt16 inPortType, CMIDIPort* inPort);

  void GetClientName(Str255 outName) const;
  OSStatus AttachMIDIPort(CMIDIPort* inPort);
  OSStatus DetachMIDIPort(CMIDIPort* inPort);
  // The ports attached, in order of attachment.
  size_t GetNumOfAttachedPorts() const;

  static CMIDIClient* GetCurrentMIDIClient();
  static void SetCurrentMIDIClient(CMIDIClient* inClient);
  // 1 for the first port of the process, then one more each time.
  static SInt16 GetNewMIDIPortID();

protected:
  // The system's client given back by a sign-out, after the ports; nothing in the base.
  virtual void DisposeMidiClientSelf();

  UInt32 mClientVersion = 0;
  Boolean mSignedIn = false;
  OSType mSignature;
  Str255 mClientName;
  std::unique_ptr<std::vector<CMIDIPort*>> mPorts;
};
