// The Roland system-exclusive messages byte for byte: the three forms for both address widths, the
// checksum, the nibbles and the packed samples, and the sorting of received packets.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include "Samplers/MIDI/CMidiRolDAT.h"
#include "Samplers/MIDI/CMidiRolandHandshakes.h"

namespace {

// Returns the bytes up to the packet's length, so a comparison also catches a message that is too
// long or too short.
std::vector<Byte> Bytes(CMidiMessage& inMessage) {
  const MIDIPacket* packet = inMessage.GetMidiDataPacket();
  return std::vector<Byte>(packet->data, packet->data + packet->length);
}

// Bytes after the list are zero and so is the time stamp. The list must fit the packet's data
// array, which is not checked.
MIDIPacket Packet(std::initializer_list<Byte> inBytes) {
  MIDIPacket packet{};
  packet.length = UInt16(inBytes.size());
  std::copy(inBytes.begin(), inBytes.end(), packet.data);
  return packet;
}

}  // namespace

TEST(CMidiRolandMsgTest, BareMessagesAndTheDeviceIDMaskedTo7Bits) {
  // The arguments are the device ID and the model. The class supplies the command byte that
  // follows them, and these short messages carry no address and no checksum.
  CMidiRolACK ack(0x10, 0x18);
  EXPECT_EQ(Bytes(ack), (std::vector<Byte>{0xF0, 0x41, 0x10, 0x18, 0x43, 0xF7}));
  CMidiRolEOD eod(0x90, 0x1E);
  EXPECT_EQ(Bytes(eod), (std::vector<Byte>{0xF0, 0x41, 0x10, 0x1E, 0x45, 0xF7}));
  EXPECT_EQ(eod.GetDeviceID(), 0x10);
  CMidiRolRJC rjc(0x7F, 0x18);
  EXPECT_EQ(Bytes(rjc), (std::vector<Byte>{0xF0, 0x41, 0x7F, 0x18, 0x4F, 0xF7}));
  EXPECT_EQ(ack.GetMidiMessageID(), 0x43);
  EXPECT_EQ(rjc.GetMidiMessageID(), 0x4F);
  // Made without arguments, a message has no command yet, but its model is already 0x18.
  CMidiRolandMsg plain;
  EXPECT_EQ(plain.GetMidiMessageID(), 0);
  EXPECT_EQ(plain.GetModelID(), 0x18);
}

TEST(CMidiRolandMsgTest, AddressAndSizeFormsOfBothWidths) {
  struct Case {
    unsigned char model;
    unsigned long address, size;
    std::vector<Byte> bytes;
  };
  // Models 0x18 and 0x10 use three bytes for address and size, 0x1E and 0x34 four, high byte
  // first. The checksum brings the sum of both to a multiple of 128: 0x50 + 0x02 is 0x52, and 0x80
  // - 0x52 is 0x2E.
  const Case cases[] = {
      {0x18, 0x5000, 0x200, {0xF0, 0x41, 0x10, 0x18, 0x41, 0x00, 0x50, 0x00, 0x00, 0x02, 0x00, 0x2E, 0xF7}},
      {0x10, 0x5000, 0x200, {0xF0, 0x41, 0x10, 0x10, 0x41, 0x00, 0x50, 0x00, 0x00, 0x02, 0x00, 0x2E, 0xF7}},
      {0x1E, 0x01020304, 0x00010400,
       {0xF0, 0x41, 0x10, 0x1E, 0x41, 0x01, 0x02, 0x03, 0x04, 0x00, 0x01, 0x04, 0x00, 0x71, 0xF7}},
      {0x34, 0x00030000, 0x200,
       {0xF0, 0x41, 0x10, 0x34, 0x41, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x7B, 0xF7}},
  };
  for (const Case& c : cases) {
    CMidiRolRQD request;
    request.ICMidiRolRQD(0x90, c.address, c.size, c.model);
    EXPECT_EQ(Bytes(request), c.bytes) << int(c.model);
    // Five head bytes, two fields of three or four bytes, the checksum and F7 make 13 or 15.
    EXPECT_EQ(request.GetMidiDataPacket()->length, c.model == 0x1E || c.model == 0x34 ? 15 : 13);
  }
  CMidiRolWSD wsd;
  wsd.ICMidiRolWSD(0x10, 0x5000, 0x200, 0x18);
  EXPECT_EQ(Bytes(wsd)[4], 0x40);
  EXPECT_EQ(wsd.GetMidiMessageID(), 0x40);
}

TEST(CMidiRolandMsgTest, ChecksumOfAMultipleOf128IsZero) {
  CMidiRolDAT dat(0x10, 0x18);
  MIDIPacket* packet = dat.GetMidiDataPacket();
  // 0x40 + 0x3F + 0x01 is 0x80. Subtracting the remainder 0 from 128 would give 0x80, which is no
  // 7-bit data byte, so the result must be masked to 0.
  packet->data[5] = 0x40;
  packet->data[6] = 0x3F;
  packet->data[7] = 0x01;
  EXPECT_EQ(dat.RolandCheckSum(5, 3), 0);
  EXPECT_EQ(dat.RolandCheckSum(5, 1), 0x40);
  // The second argument is a count. From 250 only six bytes lie inside the buffer, and they are
  // still zero.
  EXPECT_EQ(dat.RolandCheckSum(250, 100), 0);  // only the bytes inside the buffer
}

TEST(CMidiRolandMsgTest, AnUnknownCommandLeavesThePacketAsItWas) {
  CMidiRolACK ack(0x10, 0x18);
  const auto before = Bytes(ack);
  // The command has to be checked before anything is written; otherwise the new device ID 0x13
  // would remain in the old message.
  ack.BuildRolandMidiMessage(0x22, 0x13, 0x5000, 0x200);
  EXPECT_EQ(Bytes(ack), before);
  EXPECT_EQ(ack.GetDeviceID(), 0x10);
}

TEST(CMidiRolandMsgTest, ReceivedPacketsAreSortedByCommand) {
  CMidiRolACK ack(0, 0x18);
  // F0 41 is enough to count as a Roland message, whatever the model and command. The command is
  // then read from the fifth byte.
  MIDIPacket odd = Packet({0xF0, 0x41, 0x22, 0x6A, 0x44, 0xF7});
  EXPECT_TRUE(ack.IsMidiRolandSysEx(&odd));
  EXPECT_EQ(ack.GetMidiRolandMsgType(&odd), 0x44);
  EXPECT_FALSE(ack.CompareType(&odd));
  MIDIPacket other = Packet({0xF0, 0x41, 0x05, 0x1E, 0x43, 0xF7});  // another device and model
  EXPECT_TRUE(ack.CompareType(&other));
  MIDIPacket sds = Packet({0xF0, 0x7E, 0x00, 0x7F, 0x00, 0xF7});
  EXPECT_FALSE(ack.IsMidiRolandSysEx(&sds));
  EXPECT_EQ(ack.GetMidiRolandMsgType(&sds), 0);
  // The command byte lies beyond the length of 3, so the type is 0 although the start is
  // recognised.
  MIDIPacket cut = Packet({0xF0, 0x41, 0x10});
  EXPECT_TRUE(ack.IsMidiRolandSysEx(&cut));
  EXPECT_EQ(ack.GetMidiRolandMsgType(&cut), 0);
  MIDIPacket empty{};
  EXPECT_FALSE(ack.IsMidiRolandSysEx(&empty));
  EXPECT_FALSE(ack.CompareType(nullptr));
}

TEST(CMidiRolandMsgTest, NibblesHighFirstAndBack) {
  // All 256 values are tried; 0xA7, for instance, splits into 0A and 07.
  for (int value = 0; value < 256; ++value) {
    const unsigned char byte = (unsigned char)value;
    unsigned char pair[2];
    CMidiRolandMsg::Nibblelize(&byte, pair);
    EXPECT_EQ(pair[0], value >> 4);
    EXPECT_EQ(pair[1], value & 0x0F);
    EXPECT_EQ(CMidiRolandMsg::UnNibblelize(pair), byte);
  }
}

TEST(CMidiRolandMsgTest, SamplesPackIntoTheir12TopBits) {
  // Steps of 16 visit every value whose low four bits are zero, the ones that survive packing
  // unchanged.
  for (int value = -32768; value < 32768; value += 16) {
    const SInt16 sample = SInt16(value);
    unsigned char pair[2];
    CMidiRolandMsg::PacketSample(&sample, pair);
    EXPECT_EQ(pair[0] & 0x80, 0);
    // The first byte takes the upper seven bits and the second the next five, shifted up by two.
    // Its two lowest bits and bit 7 therefore stay clear.
    EXPECT_EQ(pair[1] & 0x83, 0);
    EXPECT_EQ(CMidiRolandMsg::UnpacketSample(pair), sample);
  }
  const SInt16 low = 0x000F;  // the bits below the 12 are dropped
  unsigned char pair[2];
  CMidiRolandMsg::PacketSample(&low, pair);
  EXPECT_EQ(CMidiRolandMsg::UnpacketSample(pair), 0);
}

TEST(CMidiRolandMsgTest, SamplePacketsHoldAtMost64ClampedSamples) {
  CMidiRolDAT dat(0x10, 0x18);
  std::vector<float> samples(100, 0.25f);
  // The result is the number of samples taken, so a caller can move on by it. Five head bytes and
  // a three-byte address precede the 64 pairs.
  EXPECT_EQ(dat.SetSamplesPacket(0x5000, samples.data(), 100), 64u);
  EXPECT_EQ(dat.GetMidiDataPacket()->length, 8 + 128 + 2);
  EXPECT_EQ(dat.SetSamplesPacket(0x5000, samples.data(), 10), 10u);
  EXPECT_EQ(dat.GetMidiDataPacket()->length, 8 + 20 + 2);

  const float values[] = {-1.0f, 0.5f, 1.0f, 2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN()};
  ASSERT_EQ(dat.SetSamplesPacket(0x010203, values, 6), 6u);
  const auto bytes = Bytes(dat);
  EXPECT_EQ((std::vector<Byte>(bytes.begin() + 5, bytes.begin() + 8)), (std::vector<Byte>{0x01, 0x02, 0x03}));
  // Samples stay two's complement, unlike in the Sample Dump packets: -1.0 is 40 00 and silence 00
  // 00. 1.0 is clamped to 32767, whose top 12 bits give 3F 7C.
  EXPECT_EQ((std::vector<Byte>(bytes.begin() + 8, bytes.end() - 2)),
            (std::vector<Byte>{0x40, 0x00, 0x20, 0x00, 0x3F, 0x7C, 0x3F, 0x7C, 0x40, 0x00, 0x00, 0x00}));
  EXPECT_EQ(bytes.back(), 0xF7);
  // Of the whole message, five head bytes, the checksum and F7 are left out of the sum, hence the
  // count of size - 7.
  EXPECT_EQ(dat.RolandCheckSum(5, long(bytes.size()) - 7), bytes[bytes.size() - 2]);
  EXPECT_TRUE(dat.IsIntact());
  float back[6];
  ASSERT_EQ(dat.GetSamples(back, 6), 6);
  // -1.0 and 0.5 need none of the four dropped bits, so they come back unchanged.
  EXPECT_FLOAT_EQ(back[0], -1.0f);
  EXPECT_FLOAT_EQ(back[1], 0.5f);
}

TEST(CMidiRolandMsgTest, DataPacketsInNibblesAndTheirReading) {
  std::vector<unsigned char> data(200);
  // The product wraps at 256, which varies both nibbles from byte to byte.
  for (size_t index = 0; index < data.size(); ++index) data[index] = (unsigned char)(index * 7);
  CMidiRolDAT narrow(0x10, 0x18);
  EXPECT_EQ(narrow.SetDataPacket(0x5000, data.data(), 64), 138);
  CMidiRolDAT wide(0x10, 0x1E);
  EXPECT_EQ(wide.SetDataPacket(0x03000000, data.data(), 64), 139);
  EXPECT_TRUE(wide.IsIntact());
  EXPECT_EQ(wide.GetAddress(), 0x03000000u);
  unsigned char back[64];
  ASSERT_EQ(wide.GetDataBytes(back, 64), 64);
  EXPECT_TRUE(std::equal(back, back + 64, data.begin()));
  // 256 bytes less 9 for the head and 2 for the end leave 245, room for 122 whole nibble pairs.
  EXPECT_EQ(wide.SetDataPacket(0, data.data(), 200), 9 + 2 * 122 + 2);  // nothing past the buffer

  wide.SetDataPacket(0x03000000, data.data(), 64);
  // Changes one data nibble after the checksum was made, so the two no longer agree.
  wide.GetMidiDataPacket()->data[20] ^= 1;
  EXPECT_FALSE(wide.IsIntact());
  // Builds the packet anew, so that the missing F7 is the only damage in the next check.
  wide.SetDataPacket(0x03000000, data.data(), 64);
  wide.GetMidiDataPacket()->length -= 1;  // F7 missing
  EXPECT_FALSE(wide.IsIntact());
}
