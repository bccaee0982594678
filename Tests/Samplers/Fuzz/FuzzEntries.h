// What the MIDI messages' fuzzer runs on one input: the first two bytes a claimed length (any, up to 65535),
// the rest a received packet's bytes, taken into each Sample Dump message and read field by field, its words
// read back at every depth. Nothing is read or written beyond the 256 data bytes; every word reads back
// within full scale; at most one message matches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "Samplers/MIDI/CMidiChannelVoicesMsg.h"
#include "Samplers/MIDI/CMidiSDSACK.h"
#include "Samplers/MIDI/CMidiSDSCancel.h"
#include "Samplers/MIDI/CMidiSDSHeader.h"
#include "Samplers/MIDI/CMidiSDSPacket.h"
#include "Samplers/MIDI/CMidiSDSRqst.h"
#include "Samplers/MIDI/CMidiSystemRealTimeMsg.h"
#include "Support/FuzzCheck.h"

namespace tph::fuzz {

inline void SDSMessages(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize < 2) return;
  MIDIPacket received{};
  received.length = UInt16(inData[0] | (inData[1] << 8));
  std::copy_n(inData + 2, std::min<size_t>(inSize - 2, sizeof received.data), received.data);

  const bool common = CMidiMessage::IsMidiSystemCommonMsg(&received);
  const bool voice = CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(&received);
  const bool realTime = CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(&received);
  TPH_FUZZ_CHECK(int(common) + int(voice) + int(realTime) <= 1);

  CMidiSDSHeader header;
  CMidiSDSPacket packet;
  CMidiSDSRqst request;
  CMidiSDSCancel cancel;
  CMidiSDSACK ack;
  CMidiSDSMessage* messages[] = {&header, &packet, &request, &cancel, &ack};
  int matches = 0;
  for (CMidiSDSMessage* message : messages) {
    message->AssignMidiDataPacket(&received);
    TPH_FUZZ_CHECK(message->GetMidiDataPacket()->length <= 256);
    if (message->CompareType(&received)) {
      ++matches;
      TPH_FUZZ_CHECK(message->IsMidiSampleDumpStandard(&received) && common);
    }
  }
  TPH_FUZZ_CHECK(matches <= 1);

  (void)header.GetSampleFrequency();
  (void)header.GetSampleLength();
  UInt32 start = 0, end = 0;
  unsigned char type = 0;
  header.GetLoop(&start, &end, &type);
  TPH_FUZZ_CHECK(start < (1u << 21) && end < (1u << 21));
  (void)packet.SDSCheckSum(long(inData[0]) - 128, long(inData[1]) * 4);
  packet.SetRunningPacket(packet.GetRunningPacket());
  packet.IncRunningPacket();
  TPH_FUZZ_CHECK(packet.GetRunningPacket() < 128);
  const MIDIPacket* data = packet.GetMidiDataPacket();
  for (short bits = 1; bits <= 28; ++bits) {
    const int bytesPerWord = (bits + 6) / 7;
    for (int offset = CMidiSDSPacket::kDataOffset; offset + bytesPerWord <= 256; offset += bytesPerWord) {
      const float sample = CMidiSDSPacket::SDS2Sample(&data->data[offset], bits);
      TPH_FUZZ_CHECK(sample >= -1.0f && sample <= 1.0f);
    }
  }
}

}  // namespace tph::fuzz
