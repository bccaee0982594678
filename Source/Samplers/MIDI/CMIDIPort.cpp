#include "Samplers/MIDI/CMIDIPort.h"

#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CMIDIClient.h"

CMIDIPort::CMIDIPort(SInt16 inPortType) : mPortType(inPortType), mPortID(CMIDIClient::GetNewMIDIPortID()) {}

CMIDIPort::~CMIDIPort() { ReleaseClient(); }

OSStatus CMIDIPort::Initialize(CMIDIClient* inClient) {
  ReleaseClient();
  if (inClient == nullptr) return noErr;
  inClient->AddRef(this);
  mClient = inClient;
  return mClient->AttachMIDIPort(this);
}

SInt16 CMIDIPort::MIDIPortGetType() const { return mPortType; }

SInt16 CMIDIPort::GetPortID() const { return mPortID; }

SInt32 CMIDIPort::GetDeviceUniqueID() const { return mDeviceUniqueID; }

CMIDIClient* CMIDIPort::GetMIDIClient() const { return mClient; }

OSStatus CMIDIPort::MIDIPortUpdate(MIDIEndpointRef inEndpoint) {
  SInt32 uniqueID = 0;
  if (inEndpoint != 0 && MIDIObjectGetIntegerProperty(inEndpoint, kMIDIPropertyUniqueID, &uniqueID) != noErr)
    uniqueID = 0;
  mDeviceUniqueID = uniqueID;
  return noErr;
}

void CMIDIPort::ReleaseClient() {
  if (mClient == nullptr) return;
  CMIDIClient* client = mClient;
  mClient = nullptr;
  client->DetachMIDIPort(this);
  client->Release(this);
}
