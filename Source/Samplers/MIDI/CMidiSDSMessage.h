// A message of the MIDI Sample Dump Standard: F0 7E, the device ID, the message type, its fields, F7. The
// message ID is the type byte; an object matches every received packet of its type, whatever its device
// ID and packet number.
#pragma once

#include "Samplers/MIDI/CMidiSystemCommonMsg.h"

enum : UInt16 {
  kMidiSDSHeaderType = 0x01,   // dump header
  kMidiSDSPacketType = 0x02,   // data packet
  kMidiSDSRequestType = 0x03,  // dump request
  kMidiSDSWaitType = 0x7C,     // WAIT (recognised by its type byte only)
  kMidiSDSCancelType = 0x7D,   // CANCEL
  kMidiSDSNAKType = 0x7E,      // NAK (recognised by its type byte only)
  kMidiSDSACKType = 0x7F       // ACK
};

class CMidiSDSMessage : public CMidiSystemCommonMsg {
public:
  // Length at least 2, F0 then 7E (a null packet means the own buffer); the device ID is not tested.
  virtual bool IsMidiSampleDumpStandard(const MIDIPacket* inPacket) const;
  // The type byte (data byte 3) of a Sample Dump packet long enough to hold one, else 0.
  virtual unsigned char GetMidiSDSMsgType(const MIDIPacket* inPacket) const;
  bool CompareType(const MIDIPacket* inPacket) const override;
  using CMidiMessage::CompareType;

protected:
  // F0 7E ch type: the head every Sample Dump message starts with; the device ID masked to 7 bits is kept.
  void PutHead(unsigned char inDeviceID, unsigned char inType);
  // The head, the packet number masked to 7 bits and F7: the six bytes of ACK and CANCEL.
  void PutHandshake(unsigned char inPacketNumber, unsigned char inDeviceID);
};
