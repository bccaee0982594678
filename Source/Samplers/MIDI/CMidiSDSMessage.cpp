/*
 * Recognises Sample Dump packets and writes the parts that their builders share. A received packet
 * matches when its type byte equals the object's message ID, which the derived constructors set.
 */
#include "Samplers/MIDI/CMidiSDSMessage.h"

bool CMidiSDSMessage::IsMidiSampleDumpStandard(const MIDIPacket* inPacket) const {
  const MIDIPacket* packet = inPacket != nullptr ? inPacket : mPacket.get();
  return packet->length >= 2 && packet->data[0] == 0xF0 && packet->data[1] == 0x7E;
}

unsigned char CMidiSDSMessage::GetMidiSDSMsgType(const MIDIPacket* inPacket) const {
  const MIDIPacket* packet = inPacket != nullptr ? inPacket : mPacket.get();
  return IsMidiSampleDumpStandard(packet) && packet->length > 3 ? packet->data[3] : 0;
}

bool CMidiSDSMessage::CompareType(const MIDIPacket* inPacket) const {
  // Null is refused first, since GetMidiSDSMsgType would read the object's own buffer instead.
  return inPacket != nullptr && GetMidiSDSMsgType(inPacket) == (mMessageID & 0xFF);
}

void CMidiSDSMessage::PutHead(unsigned char inDeviceID, unsigned char inType) {
  mDeviceID = inDeviceID & 0x7F;
  mPacket->data[0] = 0xF0;
  mPacket->data[1] = 0x7E;
  mPacket->data[2] = mDeviceID;
  mPacket->data[3] = inType;
}

void CMidiSDSMessage::PutHandshake(unsigned char inPacketNumber, unsigned char inDeviceID) {
  // The message ID doubles as the type byte, so one writer serves ACK and CANCEL.
  PutHead(inDeviceID, Byte(mMessageID));
  mPacket->data[4] = inPacketNumber & 0x7F;
  mPacket->data[5] = 0xF7;
  mPacket->length = 6;
}
