/*
 * Hands the packet to MIDIPacketIsChannelVoice and returns its answer unchanged.
 */
#include "Samplers/MIDI/CMidiChannelVoicesMsg.h"

#include "Effects/Hosting/MIDIPacketKinds.h"

bool CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(const MIDIPacket* inPacket) {
  return MIDIPacketIsChannelVoice(inPacket);
}
