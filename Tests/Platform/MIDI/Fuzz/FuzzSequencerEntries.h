// What the sequencer codec's fuzzer runs on one input: an event record (byte 0 its type, byte 1 its flags,
// bytes 2..13 its data, the rest the bytes a variable-length event points to) into the decoder, and the
// input as bytes into an encoder. Every packet decoded holds 1 to 256 bytes: a SysEx event's bytes as they
// are, any other event whole messages; every SysEx event encoded holds at most 256 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzEntries.h"
#include "MIDI/Testing/MIDISequencer.h"

namespace tph::fuzz {

inline void DecodeEventRecord(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 14) return;
  snd_seq_event_t event;
  std::memset(&event, 0, sizeof(event));
  event.type = inData[0];
  event.flags = inData[1];
  std::memcpy(&event.data, inData + 2, 12);
  const bool variable = (event.flags & SND_SEQ_EVENT_LENGTH_MASK) == SND_SEQ_EVENT_LENGTH_VARIABLE;
  if (variable) {
    event.data.ext.len = static_cast<unsigned int>(inSize - 14);
    event.data.ext.ptr = const_cast<uint8_t*>(inData + 14);
  }
  struct Seen {
    bool sysex;
    size_t bytes;
  } seen{event.type == SND_SEQ_EVENT_SYSEX, 0};
  MIDITest::EventDecoder decoder;
  const bool carried = decoder.Decode(event, [](const Byte* inPacket, size_t inLength, void* inSeen) {
    auto& to = *static_cast<Seen*>(inSeen);
    TPH_FUZZ_CHECK(inLength >= 1 && inLength <= 256);
    if (!to.sysex) CheckPacket(std::span<const UInt8>(inPacket, inLength));
    to.bytes += inLength;
  }, &seen);
  if (seen.sysex && carried) {
    TPH_FUZZ_CHECK(seen.bytes == inSize - 14);
  }
  if (!carried) {
    TPH_FUZZ_CHECK(seen.bytes == 0);
  }

  MIDITest::EventEncoder encoder;
  (void)encoder.Encode(inData, inSize, [](snd_seq_event_t& inEvent) {
    if (inEvent.type == SND_SEQ_EVENT_SYSEX) {
      TPH_FUZZ_CHECK(inEvent.data.ext.len >= 1 && inEvent.data.ext.len <= 256);
    }
    return 0;
  });
}

}  // namespace tph::fuzz
