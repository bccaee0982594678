/*
 * Builds the six-byte ACK through the shared handshake writer; SetPacketNumber then renumbers it
 * in place.
 */
#include "Samplers/MIDI/CMidiSDSACK.h"

CMidiSDSACK::CMidiSDSACK() { mMessageID = kMidiSDSACKType; }

void CMidiSDSACK::IMidiSDSACK(unsigned char inPacketNumber, unsigned char inDeviceID) {
  PutHandshake(inPacketNumber, inDeviceID);
}

void CMidiSDSACK::SetPacketNumber(unsigned char inPacketNumber) { mPacket->data[4] = inPacketNumber & 0x7F; }
