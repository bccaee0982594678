// An output port of the MIDI services: its own port there ("Output port") and the selected destination.
#pragma once

#include "Samplers/MIDI/CMIDIOutPort.h"

class CCoreMIDIOutPort : public CMIDIOutPort {
public:
  CCoreMIDIOutPort() = default;
  ~CCoreMIDIOutPort() override;

  // The base's, then the services' port, the device at the index (none past the count), the connection open.
  OSStatus Initialize(CMIDIClient* inClient, UInt32 inDeviceIndex, UInt32 inChannelQueueSize,
                      UInt32 inSysExQueueSize) override;
  // Keeps the destination; with one and a client, takes its unique ID.
  OSStatus MIDIPortUpdate(MIDIEndpointRef inEndpoint) override;
  // Sent only while the connection is open, with a port and a destination; a send error is not reported.
  void TxMessage(const MIDIPacket* inPacket) override;
  void TxMessage(unsigned char inByte) override;
  MIDIEndpointRef GetDestination() const;

protected:
  virtual void AddPort();

  MIDIPortRef mCoreMIDIPort = 0;
  MIDIEndpointRef mDestination = 0;
};
