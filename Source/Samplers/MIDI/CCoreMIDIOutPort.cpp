/*
 * Sends MIDI packets to one selected destination through a Core MIDI output port. Initialize
 * replaces any earlier port, then adds the new one and selects the device; MIDIPortUpdate only
 * records the endpoint, since each send names its destination and no connection is made. Both
 * TxMessage forms end in the packet version, which drops the message unless the port, the
 * destination and the open flag are all set.
 */
#include "Samplers/MIDI/CCoreMIDIOutPort.h"

#include <algorithm>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"

CCoreMIDIOutPort::~CCoreMIDIOutPort() {
  if (mCoreMIDIPort != 0) MIDIPortDispose(mCoreMIDIPort);
}

OSStatus CCoreMIDIOutPort::Initialize(CMIDIClient* inClient, UInt32 inDeviceIndex, UInt32 inChannelQueueSize,
                                      UInt32 inSysExQueueSize) {
  if (mCoreMIDIPort != 0) MIDIPortDispose(mCoreMIDIPort);
  mCoreMIDIPort = 0;
  CMIDIOutPort::Initialize(inClient, inDeviceIndex, inChannelQueueSize, inSysExQueueSize);
  AddPort();
  SelectInitialDevice(inDeviceIndex);
  mConnectionOpen = true;
  return noErr;
}

void CCoreMIDIOutPort::AddPort() {
  auto* client = dynamic_cast<CCoreMIDIClient*>(mClient);
  if (client == nullptr) return;
  CFStringRef name = CFStringCreateWithCString(kCFAllocatorDefault, "Output port", kCFStringEncodingUTF8);
  const OSStatus status = MIDIOutputPortCreate(client->GetCoreMIDIClientRef(), name, &mCoreMIDIPort);
  if (name != nullptr) CFRelease(name);
  if (status != noErr) Throw_(status);
  client->AttachMIDIPort(this);
}

OSStatus CCoreMIDIOutPort::MIDIPortUpdate(MIDIEndpointRef inEndpoint) {
  mDestination = inEndpoint;
  auto* client = dynamic_cast<CCoreMIDIClient*>(mClient);
  // Without an endpoint or a Core MIDI client the ID is 0, the value that stands for no device.
  mDeviceUniqueID = inEndpoint != 0 && client != nullptr ? client->GetMIDIObjectPropertyUniqueID(inEndpoint) : 0;
  return noErr;
}

void CCoreMIDIOutPort::TxMessage(const MIDIPacket* inPacket) {
  if (!mConnectionOpen || mCoreMIDIPort == 0 || mDestination == 0 || inPacket == nullptr) return;
  // Aligned because the bytes are used as a packet list; 1024 holds the list's header and one full
  // packet.
  alignas(8) Byte buffer[1024];
  auto* list = reinterpret_cast<MIDIPacketList*>(buffer);
  MIDIPacket* current = MIDIPacketListInit(list);
  // Bounded by the packet's data array of 256 bytes, so a stated length of 300 sends 256.
  const ByteCount length = std::min<ByteCount>(ByteCount(inPacket->length), sizeof inPacket->data);
  current = MIDIPacketListAdd(list, sizeof buffer, current, inPacket->timeStamp, length, inPacket->data);
  // A null packet means the data did not fit in the list, and nothing is sent.
  if (current != nullptr) MIDISend(mCoreMIDIPort, mDestination, list);
}

void CCoreMIDIOutPort::TxMessage(unsigned char inByte) {
  MIDIPacket packet{};
  // A time stamp of 0 asks for sending at once.
  packet.timeStamp = 0;
  packet.length = 1;
  packet.data[0] = inByte;
  TxMessage(&packet);
}

MIDIEndpointRef CCoreMIDIOutPort::GetDestination() const { return mDestination; }
