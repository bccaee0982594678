/*
 * Builds the six-byte CANCEL through the shared handshake writer.
 */
#include "Samplers/MIDI/CMidiSDSCancel.h"

CMidiSDSCancel::CMidiSDSCancel() { mMessageID = kMidiSDSCancelType; }

void CMidiSDSCancel::IMidiSDSCancel(unsigned char inPacketNumber, unsigned char inDeviceID) {
  PutHandshake(inPacketNumber, inDeviceID);
}
