// An input port of the MIDI services: its own port there ("Input port"), whose read procedure is the
// port's read hook, connected to the selected source.
#pragma once

#include "Samplers/MIDI/CMIDIInPort.h"

class CCoreMIDIInPort : public CMIDIInPort {
public:
  CCoreMIDIInPort() = default;
  // Disconnects the source and disposes the services' port (which waits for the read hook), then the base.
  ~CCoreMIDIInPort() override;

  // The base's, then the services' port and the device at the index (none when it is past the count).
  OSStatus Initialize(CMIDIClient* inClient, UInt32 inDeviceIndex, UInt32 inChannelQueueSize,
                      UInt32 inSysExQueueSize) override;
  OSStatus OpenOrCloseConnection(Boolean inOpen) override;
  // Closes the connection, keeps the source, and with a source and a client takes its unique ID and opens.
  OSStatus MIDIPortUpdate(MIDIEndpointRef inEndpoint) override;
  MIDIPortRef GetCoreMIDIPort() const;
  MIDIEndpointRef GetSource() const;

  // The read procedure the MIDI services call on their thread.
  static void CoreMIDIReadHook(const MIDIPacketList* inList, void* inPort, void* inConnection);

protected:
  virtual void AddPort();
  void DisposePort();

  MIDIPortRef mCoreMIDIPort = 0;
  MIDIEndpointRef mSource = 0;
  bool mConnected = false;
};
