// The test for a system real-time packet (0xF8 to 0xFF); no objects are made.
#pragma once

#include "MIDI/MIDITypes.h"

class CMidiSystemRealTimeMsg {
public:
  CMidiSystemRealTimeMsg() = delete;
  // False for a null or empty packet.
  static bool IsMidiSystemRealTimeMsg(const MIDIPacket* inPacket);
};
