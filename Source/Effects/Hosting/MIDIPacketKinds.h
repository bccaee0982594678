// The kinds of MIDI packet by their first data byte, as the MIDI rings' users sort what arrives: channel
// voice (status 0x80 to 0xEF), system common (0xF0 to 0xF7, system exclusive's start and end included) and
// system real-time (0xF8 to 0xFF). A null or empty packet is of no kind (its first byte is stale).
#pragma once

#include "MIDI/MIDITypes.h"

inline bool MIDIPacketIsChannelVoice(const MIDIPacket* inPacket) noexcept {
  if (inPacket == nullptr || inPacket->length == 0) return false;
  const int nibble = inPacket->data[0] >> 4;
  return nibble >= 0x8 && nibble <= 0xE;
}

inline bool MIDIPacketIsSystemCommon(const MIDIPacket* inPacket) noexcept {
  return inPacket != nullptr && inPacket->length != 0 && inPacket->data[0] >= 0xF0 && inPacket->data[0] <= 0xF7;
}

inline bool MIDIPacketIsSystemRealTime(const MIDIPacket* inPacket) noexcept {
  return inPacket != nullptr && inPacket->length != 0 && inPacket->data[0] >= 0xF8;
}
