// What the MIDI messages' fuzzer runs on one input: the first two bytes a claimed length (any, up to 65535),
// the rest a received packet's bytes, taken into each Sample Dump message and read field by field, its words
// read back at every depth. Nothing is read or written beyond the 256 data bytes; every word reads back
// within full scale; at most one message matches.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "MIDI/MIDIServices.h"
#include "Samplers/MIDI/CMIDIInPort.h"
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
  // three bytes weighted 1, 128 and 16384 (a received byte may have its top bit set)
  constexpr UInt32 kMostOfThreeBytes = 255u * (1u + 128u + 16384u);
  TPH_FUZZ_CHECK(start <= kMostOfThreeBytes && end <= kMostOfThreeBytes);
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

// A packet list as an input port's read hook receives it: the first byte the input channel, then packets
// of one length byte (0 to 255) and that many bytes, as long as the input lasts. Every message filed
// holds at most 256 bytes; a system-exclusive one starts with F0 (or continues a gathering) and ends with
// F7; a channel message is of the input channel unless the channel is above 15.
inline void ReadHookLists(const uint8_t* inData, size_t inSize, const std::string&) {
  if (inSize == 0) return;
  alignas(8) Byte buffer[8192];
  auto* list = reinterpret_cast<MIDIPacketList*>(buffer);
  MIDIPacket* current = MIDIPacketListInit(list);
  size_t offset = 1;
  while (offset < inSize && current != nullptr) {
    const size_t length = std::min<size_t>(inData[offset], inSize - offset - 1);
    current = MIDIPacketListAdd(list, sizeof buffer, current, offset, length, inData + offset + 1);
    offset += 1 + length;
  }
  CMIDIInPort port;
  port.Initialize(nullptr, 0, 16, 16);
  const UInt16 channel = inData[0] & 0x1F;
  port.DoSetMidiInputChannel(channel);
  port.ReadPacketList(list);
  port.ReadPacketList(list);  // gathering goes on from the first
  MIDIPacket packet;
  while (port.RxMessage(&packet)) {
    TPH_FUZZ_CHECK(packet.length >= 1 && packet.length <= 256);
    TPH_FUZZ_CHECK(packet.data[0] >= 0xF8 || channel > 15 || (packet.data[0] & 0x0F) == channel);
  }
  while (port.RxSysExMessage(&packet)) {
    TPH_FUZZ_CHECK(packet.length >= 1 && packet.length <= 256);
    TPH_FUZZ_CHECK(packet.data[packet.length - 1] == 0xF7 || packet.length == 256);
  }
}

}  // namespace tph::fuzz
