/*
 * Gives each Roland handshake its command through BuildAs, which sets the message ID and model and
 * then writes the packet. WSD and RQD set just the message ID on construction, enough for
 * CompareType to match; their ICMidiRol calls write the packet and must come before it is sent.
 */
#include "Samplers/MIDI/CMidiRolandHandshakes.h"

CMidiRolWSD::CMidiRolWSD() { mMessageID = kRolandWSD; }

void CMidiRolWSD::ICMidiRolWSD(short inDeviceID, unsigned long inAddress, unsigned long inSize,
                               unsigned char inModel) {
  BuildAs(kRolandWSD, inModel, inDeviceID, inAddress, inSize);
}

CMidiRolRQD::CMidiRolRQD() { mMessageID = kRolandRQD; }

void CMidiRolRQD::ICMidiRolRQD(short inDeviceID, unsigned long inAddress, unsigned long inSize,
                               unsigned char inModel) {
  BuildAs(kRolandRQD, inModel, inDeviceID, inAddress, inSize);
}

CMidiRolACK::CMidiRolACK(short inDeviceID, unsigned char inModel) { BuildAs(kRolandACK, inModel, inDeviceID); }

CMidiRolEOD::CMidiRolEOD(short inDeviceID, unsigned char inModel) { BuildAs(kRolandEOD, inModel, inDeviceID); }

CMidiRolRJC::CMidiRolRJC(short inDeviceID, unsigned char inModel) { BuildAs(kRolandRJC, inModel, inDeviceID); }
