/*
 * Keeps the device ID and matches no packet itself, leaving recognition to overrides of
 * CompareType.
 */
#include "Samplers/MIDI/CMidiSystemCommonMsg.h"

unsigned char CMidiSystemCommonMsg::GetDeviceID() const { return mDeviceID; }

void CMidiSystemCommonMsg::SetDeviceID(unsigned char inDeviceID) { mDeviceID = inDeviceID; }

bool CMidiSystemCommonMsg::CompareType(const MIDIPacket*) const { return false; }
