/*
 * Answers the real-time test by handing the packet to MIDIPacketIsSystemRealTime.
 */
#include "Samplers/MIDI/CMidiSystemRealTimeMsg.h"

#include "Effects/Hosting/MIDIPacketKinds.h"

bool CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(const MIDIPacket* inPacket) {
  return MIDIPacketIsSystemRealTime(inPacket);
}
