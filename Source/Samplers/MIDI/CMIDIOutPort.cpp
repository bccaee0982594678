/*
 * Stores the open flag of an output port, closed until OpenOrCloseConnection is told otherwise.
 */
#include "Samplers/MIDI/CMIDIOutPort.h"

#include "Samplers/MIDI/CMIDIClient.h"

CMIDIOutPort::CMIDIOutPort() : CMIDIPort(kMIDIPortTypeOutput) {}

OSStatus CMIDIOutPort::OpenOrCloseConnection(Boolean inOpen) {
  mConnectionOpen = inOpen;
  return noErr;
}

Boolean CMIDIOutPort::IsConnectionOpen() const { return mConnectionOpen; }
