/*
 * Receives MIDI through a Core MIDI input port: AddPort registers the read hook with this object
 * as its context, and the hook passes each packet list to ReadPacketList. MIDIPortUpdate moves the
 * connection from one source to another, with mConnected telling whether there is one to undo. The
 * port must exist before a source can be connected, so Initialize adds it first and selects the
 * device last.
 */
#include "Samplers/MIDI/CCoreMIDIInPort.h"

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "Core/Errors/ResultCodes.h"
#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"

CCoreMIDIInPort::~CCoreMIDIInPort() { DisposePort(); }

OSStatus CCoreMIDIInPort::Initialize(CMIDIClient* inClient, UInt32 inDeviceIndex, UInt32 inChannelQueueSize,
                                     UInt32 inSysExQueueSize) {
  // A port from an earlier Initialize must go first, or AddPort would overwrite its reference.
  DisposePort();
  CMIDIInPort::Initialize(inClient, inDeviceIndex, inChannelQueueSize, inSysExQueueSize);
  AddPort();
  SelectInitialDevice(inDeviceIndex);
  return noErr;
}

void CCoreMIDIInPort::AddPort() {
  auto* client = dynamic_cast<CCoreMIDIClient*>(mClient);
  // With another kind of client the port stays 0, and opening a connection answers
  // kResultMissingObject.
  if (client == nullptr) return;
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, "Input port", kCFStringEncodingUTF8);
  const OSStatus status = MIDIInputPortCreate(client->GetCoreMIDIClientRef(), name, CoreMIDIReadHook, this,
                                              &mCoreMIDIPort);
  if (name != nullptr) CFRelease(name);
  if (status != noErr) Throw_(status);
  client->AttachMIDIPort(this);
}

void CCoreMIDIInPort::DisposePort() {
  if (mCoreMIDIPort == 0) return;
  if (mConnected) MIDIPortDisconnectSource(mCoreMIDIPort, mSource);
  mConnected = false;
  MIDIPortDispose(mCoreMIDIPort);
  mCoreMIDIPort = 0;
}

OSStatus CCoreMIDIInPort::OpenOrCloseConnection(Boolean inOpen) {
  if (mCoreMIDIPort == 0 || mSource == 0) return kResultMissingObject;
  // The flag records whether the connect succeeded, so a repeated open doesn't connect twice.
  if (inOpen && !mConnected) mConnected = MIDIPortConnectSource(mCoreMIDIPort, mSource, this) == noErr;
  if (!inOpen && mConnected) {
    MIDIPortDisconnectSource(mCoreMIDIPort, mSource);
    mConnected = false;
  }
  return noErr;
}

OSStatus CCoreMIDIInPort::MIDIPortUpdate(MIDIEndpointRef inEndpoint) {
  // Closed before mSource changes, because the disconnect has to name the old source.
  if (mSource != 0) OpenOrCloseConnection(false);
  mSource = inEndpoint;
  auto* client = dynamic_cast<CCoreMIDIClient*>(mClient);
  if (inEndpoint != 0 && client != nullptr) {
    mDeviceUniqueID = client->GetMIDIObjectPropertyUniqueID(inEndpoint);
    OpenOrCloseConnection(true);
  } else {
    mDeviceUniqueID = 0;
  }
  return noErr;
}

MIDIPortRef CCoreMIDIInPort::GetCoreMIDIPort() const { return mCoreMIDIPort; }

MIDIEndpointRef CCoreMIDIInPort::GetSource() const { return mSource; }

void CCoreMIDIInPort::CoreMIDIReadHook(const MIDIPacketList* inList, void* inPort, void*) {
  // The context is the pointer AddPort passed as this, which is why the cast back is valid.
  if (inPort != nullptr) static_cast<CCoreMIDIInPort*>(inPort)->ReadPacketList(inList);
}
