// The sampler exchange's MIDI messages byte for byte: the Sample Dump messages' layouts, the 7-bit groups,
// the checksum, the running packet number, the packing of samples and their reading back, and the sorting
// of raw packets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Samplers/MIDI/CMidiChannelVoicesMsg.h"
#include "Samplers/MIDI/CMidiSDSACK.h"
#include "Samplers/MIDI/CMidiSDSCancel.h"
#include "Samplers/MIDI/CMidiSDSHeader.h"
#include "Samplers/MIDI/CMidiSDSPacket.h"
#include "Samplers/MIDI/CMidiSDSRqst.h"
#include "Samplers/MIDI/CMidiSystemRealTimeMsg.h"

namespace {

// Copies exactly length bytes of the message's own packet, so each comparison with a byte list
// checks the length and the final F7 together with the contents.
std::vector<Byte> Bytes(CMidiMessage& inMessage) {
  const MIDIPacket* packet = inMessage.GetMidiDataPacket();
  return std::vector<Byte>(packet->data, packet->data + packet->length);
}

// The packet is value-initialised, so bytes after the list are zero. Nothing checks the list
// against the size of the data array, so a caller must keep it within 256 bytes.
MIDIPacket Packet(std::initializer_list<Byte> inBytes, MIDITimeStamp inTimeStamp = 0) {
  MIDIPacket packet{};
  packet.timeStamp = inTimeStamp;
  packet.length = UInt16(inBytes.size());
  std::copy(inBytes.begin(), inBytes.end(), packet.data);
  return packet;
}

}  // namespace

// The constructor alone sets the message ID. Length, time stamp and device ID stay 0 until the
// matching IMidi... call builds the bytes.
TEST(CMidiMessageTest, AConstructedMessageIsEmptyWithItsTypeAsID) {
  CMidiSDSHeader header;
  CMidiSDSPacket packet;
  CMidiSDSRqst request;
  CMidiSDSCancel cancel;
  CMidiSDSACK ack;
  // The table points at the five local objects through their common base class, so the calls in
  // the loop are made through CMidiSDSMessage.
  const struct {
    CMidiSDSMessage* message;
    UInt16 id;
  } cases[] = {{&header, 1}, {&packet, 2}, {&request, 3}, {&cancel, 0x7D}, {&ack, 0x7F}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.message->GetMidiMessageID(), c.id);
    EXPECT_EQ(c.message->GetMidiDataPacket()->length, 0);
    EXPECT_EQ(c.message->GetMidiDataPacket()->timeStamp, 0u);
    EXPECT_EQ(c.message->GetDeviceID(), 0);
    EXPECT_FALSE(c.message->CompareType()) << c.id;  // an empty buffer is of no type
  }
}

TEST(CMidiMessageTest, SevenBitGroupsLeastSignificantFirst) {
  // 300 is 2 x 128 + 44, so the low group 0x2C goes into the low byte and 2 into the high byte.
  EXPECT_EQ(CMidiMessage::SetSData(300), 0x022C);  // 2C, then 02
  // Two groups hold 14 bits, so the top two of the 16 bits are dropped and each byte keeps bit 7
  // clear.
  EXPECT_EQ(CMidiMessage::SetSData(0xFFFF), 0x7F7F);
  // 22675 is 1 x 16384 + 0x31 x 128 + 0x13. It is also the whole number of nanoseconds in one
  // period at 44100 Hz, which the header tests use again.
  EXPECT_EQ(CMidiMessage::SetLData(22675), 0x00013113u);
  // Four groups hold 28 bits, so the top four of the 32 are lost.
  EXPECT_EQ(CMidiMessage::SetLData(0xFFFFFFFFu), 0x7F7F7F7Fu);
  const unsigned char period[] = {0x13, 0x31, 0x01};
  EXPECT_EQ(CMidiMessage::Data2Long(period), 22675u);
}

TEST(CMidiMessageTest, HeaderLayoutAndReadBack) {
  CMidiSDSHeader header;
  // The device ID comes last in the call but third in the message, and 0x85 is masked to 0x05. The
  // loop end 0x1FFFFF is the largest number three 7-bit groups can carry.
  header.IMidiSDSHeader(300, 16, 44100, 0x12345, 100, 0x1FFFFF, 0x7F, 0x85);
  // After the four head bytes come the sample number (2 bytes), the bits (1), the period (3), the
  // length (3), loop start and end (3 each), the loop type and F7, 21 bytes in all. The length
  // 0x12345 becomes 45 46 04, low group first.
  EXPECT_EQ(Bytes(header), (std::vector<Byte>{0xF0, 0x7E, 0x05, 0x01, 0x2C, 0x02, 16, 0x13, 0x31, 0x01, 0x45, 0x46,
                                              0x04, 100, 0x00, 0x00, 0x7F, 0x7F, 0x7F, 0x7F, 0xF7}));
  EXPECT_EQ(header.GetDeviceID(), 0x05);
  EXPECT_EQ(header.GetBitPerSample(), 16);
  EXPECT_EQ(header.GetSampleFrequency(), 44100u);
  EXPECT_EQ(header.GetSampleLength(), 0x12345u);
  UInt32 start = 0, end = 0;
  unsigned char type = 0;
  header.GetLoop(&start, &end, &type);
  EXPECT_EQ(start, 100u);
  EXPECT_EQ(end, 0x1FFFFFu);
  EXPECT_EQ(type, 0x7F);
  EXPECT_TRUE(header.CompareType());
}

TEST(CMidiMessageTest, HeaderRatesReadBack) {
  // The header carries a period in whole nanoseconds, not a rate. 96000 Hz gives 10416.67, cut to
  // 10416, and 1000000000 / 10416 reads back as 96006. For 44100 Hz the period 22675 would divide
  // to 44101, so the expected 44100 asks for more than a plain division when reading.
  const struct {
    UInt32 rate;
    UInt32 readBack;
  } cases[] = {{44100, 44100}, {48000, 48000}, {22050, 22050}, {8000, 8000}, {96000, 96006}};
  for (const auto& c : cases) {
    CMidiSDSHeader header;
    header.IMidiSDSHeader(0, 16, c.rate, 0, 0, 0, 0, 0);
    EXPECT_EQ(header.GetSampleFrequency(), c.readBack) << c.rate;
  }
}

TEST(CMidiMessageTest, HandshakesAndRequestLayouts) {
  CMidiSDSRqst request;
  // The sample number 300 takes two bytes, 2C 02, whereas the handshakes below carry a one-byte
  // packet number in the same place.
  request.IMidiSDSRqst(300, 0x7F);
  EXPECT_EQ(Bytes(request), (std::vector<Byte>{0xF0, 0x7E, 0x7F, 0x03, 0x2C, 0x02, 0xF7}));
  CMidiSDSACK ack;
  // The packet number is the first argument and the device ID the second, the reverse of their
  // order in the message. Here 0x83 is masked to 0x03 and lands in the fifth byte.
  ack.IMidiSDSACK(0x83, 1);
  EXPECT_EQ(Bytes(ack), (std::vector<Byte>{0xF0, 0x7E, 0x01, 0x7F, 0x03, 0xF7}));
  // Replaces only the fifth byte of the message already built; the device ID and the length stay
  // as they were.
  ack.SetPacketNumber(0xFF);
  EXPECT_EQ(Bytes(ack), (std::vector<Byte>{0xF0, 0x7E, 0x01, 0x7F, 0x7F, 0xF7}));
  CMidiSDSCancel cancel;
  cancel.IMidiSDSCancel(9, 0x90);
  EXPECT_EQ(Bytes(cancel), (std::vector<Byte>{0xF0, 0x7E, 0x10, 0x7D, 0x09, 0xF7}));
}

TEST(CMidiMessageTest, DataPacketHeadZeroedFieldAndChecksum) {
  CMidiSDSPacket packet;
  packet.IMidiSDSPacket(0x85, 3);
  // This pointer is kept across the SetDataPacket call below, so the later checks also rely on the
  // message refilling its buffer in place.
  const MIDIPacket* data = packet.GetMidiDataPacket();
  // 127 is 5 head bytes, 120 data bytes, the checksum and F7.
  ASSERT_EQ(data->length, 127);
  EXPECT_EQ(std::vector<Byte>(data->data, data->data + 5), (std::vector<Byte>{0xF0, 0x7E, 0x03, 0x02, 0x05}));
  // The range runs through offset 125, the checksum's place, which is still 0 because only
  // SetDataPacket computes it.
  for (int offset = 5; offset <= 125; ++offset) EXPECT_EQ(data->data[offset], 0) << offset;
  EXPECT_EQ(data->data[126], 0xF7);

  // The last packet of a 16-bit send: 7 words, 21 bytes, 99 zero bytes; the checksum covers all 124.
  const std::vector<float> samples(7, 0.5f);
  // At 16 bits, 0.5 becomes 16384. Adding 32768 for the unsigned form gives 0xC000, and shifting
  // that left by 5 to fill 21 bits gives the groups 60 00 00.
  EXPECT_EQ(packet.SetDataPacket(samples.data(), 7, 16), 0);
  for (int word = 0; word < 7; ++word) {
    EXPECT_EQ(data->data[5 + 3 * word], 0x60);
    EXPECT_EQ(data->data[6 + 3 * word], 0x00);
    EXPECT_EQ(data->data[7 + 3 * word], 0x00);
  }
  // Seven words of three bytes end at offset 25, so the rest of the data field must be zero, as
  // the checksum includes it.
  for (int offset = 26; offset < 125; ++offset) EXPECT_EQ(data->data[offset], 0) << offset;
  // The sum is an exclusive or that starts after F0 and stops before the checksum byte itself.
  // With these bytes it comes to 0x1A.
  unsigned char sum = 0;
  for (int offset = 1; offset <= 124; ++offset) sum ^= data->data[offset];
  EXPECT_EQ(sum, 0x7E ^ 0x03 ^ 0x02 ^ 0x05 ^ 0x60);  // seven 0x60 bytes leave one
  EXPECT_EQ(data->data[125], sum);
  EXPECT_EQ(packet.SDSCheckSum(1, 124), sum);
  EXPECT_EQ(data->data[126], 0xF7);
  EXPECT_EQ(data->length, 127);
  EXPECT_EQ(packet.SDSCheckSum(200, 1000), 0);  // a range past the buffer reads nothing
}

TEST(CMidiMessageTest, RunningPacketNumberWrapsAfter127) {
  CMidiSDSPacket packet;
  packet.IMidiSDSPacket(0, 0);
  // 0xFF is masked to 127, the highest 7-bit number, so the next increment has to wrap to 0
  // instead of setting bit 7.
  packet.SetRunningPacket(0xFF);
  EXPECT_EQ(packet.GetRunningPacket(), 127);
  packet.IncRunningPacket();
  EXPECT_EQ(packet.GetRunningPacket(), 0);
  packet.IncRunningPacket();
  EXPECT_EQ(packet.GetRunningPacket(), 1);
}

// The 16-bit word is the file's own sample: x 32768 truncated and clamped, so 16-bit data goes through
// unchanged, and a word reads back as itself over 2^(bits - 1).
TEST(CMidiMessageTest, SamplesPackAndReadBack) {
  // Words are offset binary, left-justified in 21 bits. 1/32768 becomes 1, then 0x8001, then
  // 0x100020 after the shift by 5, which splits into 40 00 20. Silence is therefore 40 00 00 and
  // not zero bytes, and NaN is packed as silence.
  const struct {
    float sample;
    Byte a, b, c;
    float readBack;
  } cases[] = {
      {-1.0f, 0x00, 0x00, 0x00, -1.0f},
      {0.0f, 0x40, 0x00, 0x00, 0.0f},
      {1.0f, 0x7F, 0x7F, 0x60, 32767.0f / 32768.0f},
      {1.0f / 32768.0f, 0x40, 0x00, 0x20, 1.0f / 32768.0f},
      {-1.0f / 32768.0f, 0x3F, 0x7F, 0x60, -1.0f / 32768.0f},
      {0.5f, 0x60, 0x00, 0x00, 0.5f},
      {3.0f, 0x7F, 0x7F, 0x60, 32767.0f / 32768.0f},  // beyond full scale: clamped, no wrap
      {-7.5f, 0x00, 0x00, 0x00, -1.0f},
      {std::nanf(""), 0x40, 0x00, 0x00, 0.0f},
  };
  for (const auto& c : cases) {
    CMidiSDSPacket packet;
    packet.IMidiSDSPacket(0, 0);
    ASSERT_EQ(packet.SetDataPacket(&c.sample, 1, 16), 0);
    // The first word starts right after the five head bytes; the pointer is valid only while this
    // turn's packet lives.
    const Byte* word = &packet.GetMidiDataPacket()->data[5];
    EXPECT_EQ(word[0], c.a) << c.sample;
    EXPECT_EQ(word[1], c.b) << c.sample;
    EXPECT_EQ(word[2], c.c) << c.sample;
    // Exact comparison of floats is sound here, since a 16-bit integer divided by a power of two
    // has no rounding.
    EXPECT_EQ(CMidiSDSPacket::SDS2Sample(word, 16), c.readBack) << c.sample;
  }
}

TEST(CMidiMessageTest, WordsOfEveryByteCountReadBack) {
  // The depth decides how many bytes are read: 7 bits take one, 14 two and 28 four. For 40 04 at
  // 12 bits the 14-bit value is 8196; dropping its two spare bits gives 2049, less the middle 2048
  // leaves 1, hence 1/2048. 40 03 gives 2048 and so 0.
  const struct {
    std::vector<unsigned char> bytes;
    short bits;
    float sample;
  } cases[] = {
      {{0x40}, 7, 0.0f},
      {{0x00}, 1, -1.0f},
      {{0x60}, 1, 0.0f},                          // bits beyond the depth are not the word's
      {{0x7F, 0x7F}, 14, 8191.0f / 8192.0f},
      {{0x60, 0x00}, 8, 0.5f},
      {{0x40, 0x04}, 12, 1.0f / 2048.0f},
      {{0x40, 0x03}, 12, 0.0f},
      {{0x40, 0x00, 0x00, 0x01}, 28, 1.0f / 134217728.0f},
  };
  for (const auto& c : cases) EXPECT_EQ(CMidiSDSPacket::SDS2Sample(c.bytes.data(), c.bits), c.sample) << c.bits;
}

TEST(CMidiMessageTest, APacketfulIsPackedAndTheRestRefused) {
  // The 120 data bytes hold 60 two-byte words or 40 three-byte words. Too many samples still yield
  // a full, valid packet beside kMidiSDSTooManySamples, so a caller can send it and go on with the
  // rest.
  const struct {
    unsigned char bits;
    UInt32 count;
    UInt32 packed;
    SInt16 result;
  } cases[] = {{14, 61, 60, kMidiSDSTooManySamples}, {14, 60, 60, 0}, {8, 1000, 60, kMidiSDSTooManySamples},
               {16, 41, 40, kMidiSDSTooManySamples}, {16, 40, 40, 0}, {21, 0, 0, 0}};
  for (const auto& c : cases) {
    // -0.25 packs to 0x30 followed by zero bytes at each depth that has samples here, so a
    // non-zero byte marks the start of a word and the loop below can count words by it.
    const std::vector<float> samples(c.count, -0.25f);
    CMidiSDSPacket packet;
    packet.IMidiSDSPacket(4, 0);
    // With a count of 0 the empty vector may hand over a null pointer, and the result must still
    // be 0 and not the missing-object error.
    EXPECT_EQ(packet.SetDataPacket(samples.data(), c.count, c.bits), c.result) << int(c.bits) << " " << c.count;
    const MIDIPacket* data = packet.GetMidiDataPacket();
    // 14 bits are the most that fit two 7-bit bytes; 8-bit samples take two as well.
    const UInt32 bytesPerWord = c.bits < 15 ? 2 : 3;
    for (UInt32 offset = 0; offset < 120; ++offset)
      EXPECT_EQ(data->data[5 + offset] != 0, offset < c.packed * bytesPerWord && offset % bytesPerWord == 0)
          << int(c.bits) << " " << offset;
    EXPECT_EQ(data->data[125], packet.SDSCheckSum(1, 124));
    EXPECT_EQ(data->data[126], 0xF7);
    EXPECT_EQ(data->length, 127);
  }
  CMidiSDSPacket packet;
  packet.IMidiSDSPacket(4, 0);
  // A null pointer with a count above 0 is refused, and the packet keeps its closing F7.
  EXPECT_EQ(packet.SetDataPacket(nullptr, 3, 16), kResultMissingObject);
  EXPECT_EQ(packet.GetMidiDataPacket()->data[126], 0xF7);
}

TEST(CMidiMessageTest, ObjectsMatchPacketsOfTheirType) {
  CMidiSDSACK ack;
  CMidiSDSCancel cancel;
  // isSDS asks only for F0 7E at the start, so a NAK passes although neither object matches it.
  // CompareType also needs the type in the fourth byte, which the two-byte packet does not reach.
  const struct {
    MIDIPacket packet;
    bool isSDS, ackMatches, cancelMatches;
  } cases[] = {
      {Packet({0xF0, 0x7E, 0x00, 0x7F, 0x00, 0xF7}), true, true, false},
      {Packet({0xF0, 0x7E, 0x55, 0x7F, 0x12, 0xF7}), true, true, false},  // any ID and packet number
      {Packet({0xF0, 0x7E, 0x55, 0x7D, 0x12, 0xF7}), true, false, true},
      {Packet({0xF0, 0x7E, 0x55, 0x7E, 0x12, 0xF7}), true, false, false},  // NAK
      {Packet({0xF0, 0x7D, 0x00, 0x7F, 0x00, 0xF7}), false, false, false},
      {Packet({0xF0, 0x7E}), true, false, false},
      {Packet({0x90, 0x7E, 0x00, 0x7F}), false, false, false},
      {Packet({}), false, false, false},
  };
  for (size_t index = 0; index < std::size(cases); ++index) {
    const MIDIPacket& packet = cases[index].packet;
    EXPECT_EQ(ack.IsMidiSampleDumpStandard(&packet), cases[index].isSDS) << index;
    EXPECT_EQ(ack.CompareType(&packet), cases[index].ackMatches) << index;
    EXPECT_EQ(cancel.CompareType(&packet), cases[index].cancelMatches) << index;
  }
  // A stale byte behind an empty packet is not its type.
  MIDIPacket stale = Packet({0xF0, 0x7E, 0x00, 0x7F});
  stale.length = 0;
  EXPECT_FALSE(ack.CompareType(&stale));
  EXPECT_FALSE(ack.CompareType(nullptr));
}

TEST(CMidiMessageTest, RawPacketsSortByTheirFirstByte) {
  // The cases sit at the edges of the ranges: 80 to EF is a voice message, F0 to F7 system common
  // and F8 to FF real time. 7F is a data byte and belongs to none, and no byte belongs to two.
  const struct {
    MIDIPacket packet;
    bool common, voice, realTime;
  } cases[] = {
      {Packet({0xF0, 0x7E}), true, false, false}, {Packet({0xF7}), true, false, false},
      {Packet({0xF8}), false, false, true},       {Packet({0xFF}), false, false, true},
      {Packet({0x80, 60, 0}), false, true, false}, {Packet({0xEF, 0, 0}), false, true, false},
      {Packet({0x7F}), false, false, false},
  };
  for (size_t index = 0; index < std::size(cases); ++index) {
    const MIDIPacket& packet = cases[index].packet;
    EXPECT_EQ(CMidiMessage::IsMidiSystemCommonMsg(&packet), cases[index].common) << index;
    EXPECT_EQ(CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(&packet), cases[index].voice) << index;
    EXPECT_EQ(CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(&packet), cases[index].realTime) << index;
  }
  // Each first byte would satisfy one of the three tests, so only the length of 0 can make them
  // all false.
  for (const Byte first : {Byte(0xF0), Byte(0x90), Byte(0xF8)}) {
    MIDIPacket empty = Packet({first});
    empty.length = 0;
    EXPECT_FALSE(CMidiMessage::IsMidiSystemCommonMsg(&empty));
    EXPECT_FALSE(CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(&empty));
    EXPECT_FALSE(CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(&empty));
  }
  EXPECT_FALSE(CMidiMessage::IsMidiSystemCommonMsg(nullptr));
  EXPECT_FALSE(CMidiChannelVoicesMsg::IsMidiChannelVoicesMsg(nullptr));
  EXPECT_FALSE(CMidiSystemRealTimeMsg::IsMidiSystemRealTimeMsg(nullptr));
}

TEST(CMidiMessageTest, AssignCopiesAReceivedPacket) {
  CMidiSDSHeader header;
  // The packet stops after the period and has no F7, so the checks below show that assigning and
  // matching do not require a complete header.
  MIDIPacket received = Packet({0xF0, 0x7E, 0x02, 0x01, 0x2C, 0x02, 12, 0x13, 0x31, 0x01}, 987654321);
  header.AssignMidiDataPacket(&received);
  EXPECT_EQ(header.GetMidiDataPacket()->timeStamp, 987654321u);
  EXPECT_EQ(Bytes(header), std::vector<Byte>(received.data, received.data + received.length));
  EXPECT_EQ(header.GetBitPerSample(), 12);
  EXPECT_EQ(header.GetSampleFrequency(), 44100u);
  EXPECT_TRUE(header.IsMidiSystemCommonMsg());
  EXPECT_TRUE(header.CompareType());

  header.AssignMidiDataPacket(nullptr);  // changes nothing
  EXPECT_EQ(header.GetMidiDataPacket()->length, received.length);

  received.length = 0xFFFF;  // longer than any packet: the buffer's 256 bytes are taken
  header.AssignMidiDataPacket(&received);
  EXPECT_EQ(header.GetMidiDataPacket()->length, 256);
}
