// The sequencer backend through the kernel, where the machine has a sequencer: our output port to a
// through port (Midi Through, or a virtual MIDI card), its source back to our input port. Note-ons,
// real-time bytes and SysEx of 1, 256, 300 and 65536 bytes arrive byte for byte.
#include <unistd.h>

#include "MIDI/Testing/MIDISequencer.h"
#include "MIDITestSupport.h"

namespace tph::test {
namespace {

class SequencerLive : public MIDIFixture {
protected:
  void SetUp() override {
    MIDIFixture::SetUp();
    if (access("/dev/snd/seq", R_OK | W_OK) != 0)
      GTEST_SKIP() << "no ALSA sequencer here (/dev/snd/seq missing or not open to us): the live cases need the "
                      "snd-seq and snd-seq-dummy (Midi Through) or snd-virmidi modules and membership of group audio";
    MIDILayer::Configure({.sequencer = true});
  }
};

// The first kernel port that is a source and a destination of the same name: its writes come back.
bool FindThrough(MIDIEndpointRef* outSource, MIDIEndpointRef* outDestination) {
  for (ItemCount s = 0; s < MIDIGetNumberOfSources(); ++s) {
    const MIDIEndpointRef source = MIDIGetSource(s);
    const std::string name = NameOf(source);
    if (name.find("Midi Through") == std::string::npos && name.find("VirMIDI") == std::string::npos) continue;
    for (ItemCount d = 0; d < MIDIGetNumberOfDestinations(); ++d) {
      if (NameOf(MIDIGetDestination(d)) == name && UniqueIDOf(MIDIGetDestination(d)) == UniqueIDOf(source)) {
        *outSource = source;
        *outDestination = MIDIGetDestination(d);
        return true;
      }
    }
  }
  return false;
}

TEST_F(SequencerLive, BytesComeBackThroughTheKernel) {
  const MIDIClientRef client = NewClient();
  MIDIEndpointRef source = 0, destination = 0;
  if (!FindThrough(&source, &destination)) {
    MIDIClientDispose(client);
    GTEST_SKIP() << "no through port (load snd-seq-dummy or snd-virmidi)";
  }
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  ASSERT_EQ(MIDIPortConnectSource(input, source, nullptr), noErr);
  Bytes expected;
  auto send = [&](const Bytes& inBytes) {
    for (size_t at = 0; at < inBytes.size(); at += 256) {
      PacketListBuffer buffer;
      FillList(buffer, {Bytes(inBytes.begin() + at, inBytes.begin() + std::min(at + 256, inBytes.size()))});
      ASSERT_EQ(MIDISend(output, destination, buffer.List()), noErr);
    }
    expected.insert(expected.end(), inBytes.begin(), inBytes.end());
  };
  for (UInt8 key = 0; key < 16; ++key) send({0x90, key, 100});
  send({0xF8});
  send({0xFA});
  send({0xF0, 0xF7});
  for (const size_t length : {size_t(256), size_t(300), size_t(65536)}) send(SysEx(length, static_cast<UInt8>(length)));
  for (int i = 0; i < 1000 && recorder.AllBytes().size() < expected.size(); ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(recorder.AllBytes(), expected);
  for (const Received& packet : recorder.Packets()) EXPECT_LE(packet.data.size(), 256u);
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// A SysEx of one byte (F0 alone) goes out and comes back as it was sent.
TEST_F(SequencerLive, OneByteSysExComesBack) {
  const MIDIClientRef client = NewClient();
  MIDIEndpointRef source = 0, destination = 0;
  if (!FindThrough(&source, &destination)) {
    MIDIClientDispose(client);
    GTEST_SKIP() << "no through port (load snd-seq-dummy or snd-virmidi)";
  }
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  ASSERT_EQ(MIDIPortConnectSource(input, source, nullptr), noErr);
  PacketListBuffer buffer;
  FillList(buffer, {{0xF0}});
  ASSERT_EQ(MIDISend(output, destination, buffer.List()), noErr);
  ASSERT_TRUE(recorder.WaitPackets(1, 2s));
  EXPECT_EQ(recorder.Packets()[0].data, Bytes{0xF0});
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// ALSA's own driver on any machine: it opens where the node is, and where it is not answers -ENOENT (or
// -EACCES) and the client still opens, on the loopback alone, with one line said.
class SequencerDriver : public MIDIFixture {};

TEST_F(SequencerDriver, OpensOrSaysWhyNot) {
  const bool present = access("/dev/snd/seq", F_OK) == 0;
  std::unique_ptr<MIDITest::SeqDriver> driver = MIDITest::MakeAlsaSeqDriver();
  const int opened = driver->Open();
  if (present && access("/dev/snd/seq", R_OK | W_OK) == 0) {
    EXPECT_EQ(opened, 0);
    EXPECT_GT(driver->ClientID(), 0);
  } else {
    EXPECT_TRUE(opened == -ENOENT || opened == -EACCES || opened == -ENODEV) << opened;
  }
  driver->Close();

  MIDILayer::Configure({.sequencer = true});
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Peer"});
  testing::internal::CaptureStderr();
  const MIDIClientRef client = NewClient();
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(client, 0u);
  if (opened < 0) {
    EXPECT_NE(said.find("/dev/snd/seq"), std::string::npos) << said;
    EXPECT_EQ(MIDIGetNumberOfSources(), 1u);
  }
  EXPECT_EQ(MIDIGetSource(MIDIGetNumberOfSources() - 1), peer->Source());  // the loopback's come last
  EXPECT_EQ(MIDIClientDispose(client), noErr);
}

// ALSA's own messages reach stderr only with TESSAPHON_DEBUG=midi (the layer's debug option).
TEST_F(SequencerDriver, AlsaMessagesOnlyWhenDebugging) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug);
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = true, .debug = debug});
    MIDIClientDispose(NewClient());  // the layer started, ALSA's handler ours
    testing::internal::CaptureStderr();
    snd_lib_error(__FILE__, __LINE__, __func__, -ENOENT, "no such card %d", 7);
    const std::string said = testing::internal::GetCapturedStderr();
    if (debug) {
      EXPECT_NE(said.find("[midi] ALSA"), std::string::npos) << said;
      EXPECT_NE(said.find("no such card 7"), std::string::npos) << said;
    } else {
      EXPECT_EQ(said, "");
    }
  }
}

}  // namespace
}  // namespace tph::test
