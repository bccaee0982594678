// The test for a channel-voice packet (status 0x80 to 0xEF), as the input ports' read hook and the
// instruments sort what arrives; no objects are made.
#pragma once

#include "MIDI/MIDITypes.h"

class CMidiChannelVoicesMsg {
public:
  CMidiChannelVoicesMsg() = delete;
  // False for a null or empty packet.
  static bool IsMidiChannelVoicesMsg(const MIDIPacket* inPacket);
};
