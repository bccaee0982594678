// Sending to a peer, the peers' handlers and faults, and a paced line.
#include <atomic>
#include <cstring>

#include "MIDITestSupport.h"
#include "Support/WaitUntil.h"

namespace tph::test {
namespace {

// Sends packet lists to loopback peers and checks what lands in their inboxes, and what their own
// sends bring to a recorder behind an input port. Each test starts with one client, an output port
// for MIDISend and an input port that it connects to a peer's source when it needs the way back.
// Peer handlers run on another thread, so tests wait before they read results that depend on them.
// MIDISend itself fills the inbox before it returns.
class MIDISending : public MIDIFixture {
protected:
  void SetUp() override {
    MIDIFixture::SetUp();
    mClient = NewClient();
    mOutput = NewOutput(mClient);
    mInput = NewInput(mClient, mRecorder);
  }
  void TearDown() override {
    // The client and its input port go while mRecorder, which that port was given, still exists.
    // Members are destroyed only after TearDown.
    EXPECT_EQ(MIDIClientDispose(mClient), noErr);
    MIDIFixture::TearDown();
  }
  MIDIClientRef mClient = 0;
  MIDIPortRef mOutput = 0;
  MIDIPortRef mInput = 0;
  Recorder mRecorder;
};

TEST_F(MIDISending, EveryPacketIsInThePeersInboxWhenSendReturns) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  PacketListBuffer list;
  // The last two packets are halves of one SysEx and must arrive as two entries: the inbox holds
  // packets as sent, not joined messages.
  const std::vector<Bytes> messages = {{0x90, 0x3C, 0x64}, {}, SysEx(256), {0xF0, 0x01}, {0x02, 0xF7}};
  FillList(list, messages);
  ASSERT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), noErr);
  const std::vector<Bytes> received = peer->Received();
  const std::vector<Bytes> expected = {messages[0], messages[2], messages[3], messages[4]};  // the empty one skipped
  EXPECT_EQ(received, expected);
  // With no time to wait, these calls just ask whether the count is already reached: four packets
  // are there, a fifth is not.
  EXPECT_TRUE(peer->WaitReceived(4, 0ms));
  EXPECT_FALSE(peer->WaitReceived(5, 0ms));
  // A list without packets is valid to send and adds nothing to the inbox.
  FillList(list, {});
  EXPECT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), noErr);
  EXPECT_EQ(peer->Received().size(), 4u);
}

// The fault is in the second packet, yet the first does not arrive either, so the whole list has
// to be checked before anything is delivered.
TEST_F(MIDISending, AListWithAPacketTooLongSendsNothing) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  PacketListBuffer list;
  FillList(list, {{0xF8}, {0xFA}});
  MIDIPacket* second = MIDIPacketNext(&list.List()->packet[0]);
  const UInt16 tooLong = 300;
  // The second packet starts at offset 15, so its length field is at 23 and is written bytewise.
  std::memcpy(&second->length, &tooLong, sizeof(tooLong));
  EXPECT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), paramErr);
  EXPECT_TRUE(peer->Received().empty());
}

TEST_F(MIDISending, HandlersRunOnThePeersThreadAndMayReply) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler"});
  // Atomic because the handler writes it on the peer's thread while the test reads it on its own.
  std::atomic<bool> onCaller{false};
  const std::thread::id caller = std::this_thread::get_id();
  peer->OnMessage([&, raw = peer.get()](std::span<const UInt8> inMessage) {
    if (std::this_thread::get_id() == caller) onCaller = true;
    if (inMessage.size() == 5 && inMessage[0] == 0xF0) raw->Send(Bytes{0xF0, 0x7E, 0x00, 0x7F, 0x01, 0xF7});
  });
  ASSERT_EQ(MIDIPortConnectSource(mInput, peer->Source(), nullptr), noErr);
  PacketListBuffer list;
  FillList(list, {{0xF0, 0x7E, 0x00, 0x03, 0xF7}});
  ASSERT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), noErr);
  ASSERT_TRUE(mRecorder.WaitPackets(1));
  EXPECT_EQ(mRecorder.AllBytes(), (Bytes{0xF0, 0x7E, 0x00, 0x7F, 0x01, 0xF7}));
  // The handler sets the flag before it replies, so once the reply has been recorded the thread
  // check is known to have run.
  EXPECT_FALSE(onCaller.load());
}

TEST_F(MIDISending, FaultsDropAndCorruptWhatThePeerSends) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  ASSERT_EQ(MIDIPortConnectSource(mInput, peer->Source(), nullptr), noErr);
  peer->DropNext(2);
  peer->Send(Bytes{0xC0, 0x01});
  peer->Send(Bytes{0xC0, 0x02});
  peer->Send(Bytes{0xC0, 0x03});
  // Here the number is a byte index, whereas DropNext takes a count of messages. Byte 2 of the
  // next message, 0x10, arrives as 0x11.
  peer->CorruptNext(2);
  peer->Send(Bytes{0xF0, 0x41, 0x10, 0x42, 0xF7});
  peer->CorruptNext(99);  // past the message: nothing changes, and the fault is spent
  peer->Send(Bytes{0xC0, 0x04});
  peer->Send(Bytes{0xC0, 0x05});
  // Both waits come before the recorder is read. Waiting for four packets alone would not reveal a
  // surplus one arriving later.
  ASSERT_TRUE(peer->WaitSent(5s));
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  std::vector<Bytes> got;
  for (const Received& packet : mRecorder.Packets()) got.push_back(packet.data);
  const std::vector<Bytes> expected = {{0xC0, 0x03}, {0xF0, 0x41, 0x11, 0x42, 0xF7}, {0xC0, 0x04}, {0xC0, 0x05}};
  EXPECT_EQ(got, expected);
}

TEST_F(MIDISending, ARemovedPeerIsGoneForSendsAndItsOwnSendsAreLost) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  ASSERT_EQ(MIDIPortConnectSource(mInput, peer->Source(), nullptr), noErr);
  peer->Remove();
  EXPECT_TRUE(peer->IsRemoved());
  peer->Send(Bytes{0xF8});
  PacketListBuffer list;
  FillList(list, {{0xF8}});
  EXPECT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), kMIDIUnknownEndpoint);
  // Without this wait the recorder could look empty merely because a packet was still on its way.
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  EXPECT_TRUE(mRecorder.Packets().empty());
  EXPECT_TRUE(peer->Received().empty());
}

TEST_F(MIDISending, APeerMayRemoveItselfFromItsHandler) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  // Remove is called from inside the peer's own handler, so it must not wait for that handler to
  // finish.
  peer->OnMessage([raw = peer.get()](std::span<const UInt8>) { raw->Remove(); });
  PacketListBuffer list;
  FillList(list, {{0xF8}});
  ASSERT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), noErr);
  // The handler may still be running when MIDISend returns, so the removal is polled for.
  ASSERT_TRUE(WaitUntil([&] { return peer->IsRemoved(); }));
  EXPECT_EQ(MIDIGetNumberOfDestinations(), 0u);
}

// The 97 bytes take about 31 ms one way at 31250 baud with ten bits a byte, well within the
// five-second limits. The three messages differ, so a swap or a mix of their bytes would show.
TEST_F(MIDISending, APacedLineKeepsEveryByteInOrderBothWays) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Cable", .baudRate = 31250});
  ASSERT_EQ(MIDIPortConnectSource(mInput, peer->Source(), nullptr), noErr);
  peer->OnMessage([raw = peer.get()](std::span<const UInt8> inMessage) { raw->Send(inMessage); });  // an echo
  PacketListBuffer list;
  const std::vector<Bytes> messages = {SysEx(64, 1), {0x90, 0x3C, 0x64}, SysEx(30, 2)};
  FillList(list, messages);
  ASSERT_EQ(MIDISend(mOutput, peer->Destination(), list.List()), noErr);
  ASSERT_TRUE(peer->WaitReceived(3, 5s));
  EXPECT_EQ(peer->Received(), messages);
  ASSERT_TRUE(mRecorder.WaitPackets(3));
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  std::vector<Bytes> echoed;
  for (const Received& packet : mRecorder.Packets()) echoed.push_back(packet.data);
  EXPECT_EQ(echoed, messages);
}

}  // namespace
}  // namespace tph::test
