// The Roland receive from peers that answer the request with scripted messages: data sets with more data
// than asked, at places outside the request, from other devices and models, and unknown commands. Nothing
// is written past the record's segments or from data that was not asked for.
#include <gtest/gtest.h>

#include <functional>

#include "Samplers/Drivers/RolandTestSupport.h"

namespace {

using tph::test::MakeRecord;
using tph::test::MemoryFile;
using Bytes = std::vector<UInt8>;

// The checksum brings the sum of the covered bytes to a multiple of 128. For the address 01 00 00
// 00 and the data 20 00 the sum is 0x21 and the result 0x5F.
UInt8 Sum(const Bytes& inBytes, size_t inFirst) {
  unsigned sum = 0;
  for (size_t index = inFirst; index < inBytes.size(); ++index) sum += inBytes[index];
  return UInt8((0u - sum) & 0x7F);
}

// A data set of model 0x1E's form with the device and model bytes given: pairs of 20 00 (0.5).
Bytes DataSet(UInt8 inDevice, UInt8 inModel, UInt32 inAddress, size_t inPairs) {
  Bytes bytes{0xF0, 0x41, inDevice, inModel, 0x42, UInt8(inAddress >> 24), UInt8(inAddress >> 16),
              UInt8(inAddress >> 8), UInt8(inAddress)};
  for (size_t pair = 0; pair < inPairs; ++pair) {
    bytes.push_back(0x20);
    bytes.push_back(0x00);
  }
  // The sum starts at byte 5, the first address byte, so the device, model and command bytes do
  // not count.
  bytes.push_back(Sum(bytes, 5));
  bytes.push_back(0xF7);
  return bytes;
}

// A message with no address, data or checksum, such as 0x45, which ends the data.
Bytes Bare(UInt8 inCommand) { return {0xF0, 0x41, 0x10, 0x1E, inCommand, 0xF7}; }

class CRolandSamplerBadInputTest : public tph::test::RolandFixture {
protected:
  // A peer that answers the first request with the messages.
  void Script(std::vector<Bytes> inMessages) {
    // The peer is created first so that its endpoint is there when the ports are opened. A test
    // may call Script again; peer, ports and directory are then replaced.
    peer = MIDILoopbackPeer::Create({.endpointName = "Scripted Roland"});
    in = std::make_unique<CCoreMIDIInPort>();
    out = std::make_unique<CCoreMIDIOutPort>();
    ASSERT_EQ(in->Initialize(mClient, 0, 128, 128), noErr);
    ASSERT_EQ(out->Initialize(mClient, 0, 128, 128), noErr);
    directory.assign(CRolandSampler::kDirectoryRecords, RolSamplerDirPrm{});
    tph::test::Into(directory[0], MakeRecord({.segments = 1, .end = 12288}));
    // Only the first request, command 0x41 in byte 4, is answered, with all messages in a row and
    // no wait for acknowledgements. The flag is part of the lambda, which is why it is mutable,
    // and the messages are copied because the parameter ends with Script.
    peer->OnMessage([this, inMessages, answered = false](std::span<const UInt8> inBytes) mutable {
      if (answered || inBytes.size() < 5 || inBytes[4] != 0x41) return;
      answered = true;
      for (const Bytes& message : inMessages) peer->Send(message);
    });
  }
  // The ports go before the peer they talk to, and all three before the fixture's own clean-up.
  void TearDown() override {
    in.reset();
    out.reset();
    peer.reset();
    RolandFixture::TearDown();
  }
  std::shared_ptr<MIDILoopbackPeer> peer;
};

TEST_F(CRolandSamplerBadInputTest, MoreDataThanASegmentIsDropped) {
  std::vector<Bytes> messages;
  // 101 data sets of 122 frames make 12322, but the segment holds 12288. The last set starts at
  // frame 12200, so 88 of its frames are kept and 34 dropped. Offsets count bytes, two to a frame.
  for (UInt32 index = 0; index < 101; ++index)
    messages.push_back(DataSet(0x10, 0x1E, 0x01000000 + CMidiMessage::SetLData(index * 122 * 2), 122));
  messages.push_back(Bare(0x45));
  Script(messages);
  MemoryFile file(1, 0);
  CRolandSampler sampler(0x1E);
  EXPECT_EQ(sampler.DoMidiRx(directory.data(), in.get(), out.get(), file.file, 0), 0);
  EXPECT_EQ(file->samples[0].size(), 12288u);
  EXPECT_EQ(file->samples[0].back(), 0.5f);
}

TEST_F(CRolandSamplerBadInputTest, RepliesOfOtherDevicesAndModelsAreTaken) {
  // 64 frames are 128 bytes, which is 01 00 in seven-bit address bytes, so the second set follows
  // at 0x01000100. Only the address has to match; device and model are not compared.
  Script({DataSet(0x33, 0x18, 0x01000000, 64), DataSet(0x7F, 0x6A, 0x01000100, 64), Bare(0x45)});
  MemoryFile file(1, 0);
  CRolandSampler sampler(0x1E);
  EXPECT_EQ(sampler.DoMidiRx(directory.data(), in.get(), out.get(), file.file, 0), 0);
  EXPECT_EQ(file->samples[0].size(), 128u);
}

TEST_F(CRolandSamplerBadInputTest, DataOutsideTheRequestIsNeverWritten) {
  struct Case {
    const char* what;
    std::vector<Bytes> messages;
    SInt16 code;
    size_t frames;
  };
  // After 64 frames the next address is 0x01000100, so a set at 0x01000200 leaves a gap and is
  // refused; the third refusal ends the receive. A set cut before its address is ignored, and the
  // end message then gives success with no frames. Frames accepted before an error are kept.
  const Case cases[] = {
      {"another place three times",
       {DataSet(0x10, 0x1E, 0x02000000, 64), DataSet(0x10, 0x1E, 0x02000000, 64), DataSet(0x10, 0x1E, 0x02000000, 64)},
       kRolandDamagedData, 0},
      {"a data set that skips one",
       {DataSet(0x10, 0x1E, 0x01000000, 64), DataSet(0x10, 0x1E, 0x01000200, 64), DataSet(0x10, 0x1E, 0x01000200, 64),
        DataSet(0x10, 0x1E, 0x01000200, 64)},
       kRolandDamagedData, 64},
      {"an unknown command", {DataSet(0x10, 0x1E, 0x01000000, 64), Bare(0x44)}, kRolandUnknownMessage, 64},
      {"a cut data set", {Bytes{0xF0, 0x41, 0x10, 0x1E, 0x42, 0xF7}, Bare(0x45)}, 0, 0},
      {"an RJC", {DataSet(0x10, 0x1E, 0x01000000, 64), Bare(0x4F)}, kRolandUnexpectedMessage, 64},
  };
  for (const Case& c : cases) {
    // Starts each case with a new peer, whose answered flag is clear again.
    Script(c.messages);
    MemoryFile file(1, 0);
    CRolandSampler sampler(0x1E);
    EXPECT_EQ(sampler.DoMidiRx(directory.data(), in.get(), out.get(), file.file, 0), c.code) << c.what;
    EXPECT_EQ(file->samples[0].size(), c.frames) << c.what;
  }
}

}  // namespace
