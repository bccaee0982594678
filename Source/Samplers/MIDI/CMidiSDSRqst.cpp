/*
 * Builds the seven-byte dump request, with the sample number in offsets 4 and 5.
 */
#include "Samplers/MIDI/CMidiSDSRqst.h"

CMidiSDSRqst::CMidiSDSRqst() { mMessageID = kMidiSDSRequestType; }

void CMidiSDSRqst::IMidiSDSRqst(UInt16 inSampleNumber, unsigned char inDeviceID) {
  PutHead(inDeviceID, kMidiSDSRequestType);
  PutSData(4, inSampleNumber);
  mPacket->data[6] = 0xF7;
  mPacket->length = 7;
}
