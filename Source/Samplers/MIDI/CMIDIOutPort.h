// An output port: sends one packet at a time while its connection is open.
#pragma once

#include "Samplers/MIDI/CMIDIPort.h"

class CMIDIOutPort : public CMIDIPort {
public:
  CMIDIOutPort();
  virtual void TxMessage(const MIDIPacket* inPacket) = 0;
  // A one-byte packet with the time stamp 0.
  virtual void TxMessage(unsigned char inByte) = 0;
  OSStatus OpenOrCloseConnection(Boolean inOpen) override;
  Boolean IsConnectionOpen() const;

protected:
  Boolean mConnectionOpen = false;
};
