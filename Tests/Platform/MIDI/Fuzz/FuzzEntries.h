// What the MIDI layer's fuzzer runs on one input: the input as a packet list from a peer, walked and framed
// again as the read procedures receive it. Every packet delivered holds 1 to 256 bytes and is one whole
// message: a channel-voice or system-common message of its length, a real-time byte alone, or a run of
// SysEx bytes (data bytes, an F0 only first, an F7 only last; an F7 alone ends a SysEx whose bytes filled
// the packet before).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline size_t MessageLength(uint8_t inStatus) {
  if (inStatus >= 0xF8 || inStatus == 0xF6) return 1;
  if (inStatus == 0xF1 || inStatus == 0xF3) return 2;
  if (inStatus == 0xF2) return 3;
  const uint8_t kind = inStatus & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
}

inline void CheckPacket(std::span<const UInt8> inPacket) {
  TPH_FUZZ_CHECK(!inPacket.empty() && inPacket.size() <= 256);
  const uint8_t first = inPacket[0];
  const bool sysex = first == 0xF0 || first < 0x80 || (first == 0xF7 && inPacket.size() == 1);
  if (!sysex) {
    TPH_FUZZ_CHECK(inPacket.size() == MessageLength(first));
    for (size_t i = 1; i < inPacket.size(); ++i) TPH_FUZZ_CHECK(inPacket[i] < 0x80);
    return;
  }
  for (size_t i = 1; i < inPacket.size(); ++i)
    TPH_FUZZ_CHECK(inPacket[i] < 0x80 || (inPacket[i] == 0xF7 && i + 1 == inPacket.size()));
}

inline void ReframeList(const uint8_t* inData, size_t inSize, const std::string&) {
  MIDITest::ReframePacketList(std::span<const UInt8>(inData, inSize), CheckPacket);
}

}  // namespace tph::fuzz
