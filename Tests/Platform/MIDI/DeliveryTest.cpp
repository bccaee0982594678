// Delivery from a peer to the read procedures: one message per packet, long SysEx in order, arrival
// time stamps, the refCons, connections and intruders.
#include <time.h>

#include "MIDITestSupport.h"

namespace tph::test {
namespace {

// A loopback peer sends bytes from its source, the input port's read procedure records them, and
// the tests compare the recorded packets with what was sent. Each test connects the port itself,
// so the fixture starts with no connection. As delivery runs beside the test, the tests wait for a
// number of packets or for the layer to be idle before they look; a check that something did not
// arrive means nothing without that wait. The address of a local variable often serves as the
// refCon, to show which connection a packet came by.
class MIDIDelivery : public MIDIFixture {
protected:
  void SetUp() override {
    MIDIFixture::SetUp();
    mClient = NewClient();
    mInput = NewInput(mClient, mRecorder);
    mPeer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler", .uniqueID = 1234});
  }
  // The peer goes while the client still exists, and the client goes before the recorder, whose
  // address the read procedure was given.
  void TearDown() override {
    mPeer.reset();
    EXPECT_EQ(MIDIClientDispose(mClient), noErr);
    MIDIFixture::TearDown();
  }
  MIDIClientRef mClient = 0;
  MIDIPortRef mInput = 0;
  Recorder mRecorder;
  std::shared_ptr<MIDILoopbackPeer> mPeer;
};

// Nanoseconds on the monotonic clock, to be compared directly with packet times: 2 s and 5 ns give
// 2000000005.
MIDITimeStamp MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<MIDITimeStamp>(now.tv_sec) * 1000000000ull + static_cast<MIDITimeStamp>(now.tv_nsec);
}

TEST_F(MIDIDelivery, EachKindOfMessageIsItsOwnPacketStampedWithItsArrival) {
  int connection = 0;
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), &connection), noErr);
  const MIDITimeStamp before = MonotonicNow();
  // Ten bytes hold four messages of 3, 1, 3 and 3 bytes.
  mPeer->Send(Bytes{0x90, 0x3C, 0x64, 0xF8, 0xF2, 0x01, 0x02, 0xB0, 0x07, 0x7F});
  ASSERT_TRUE(mRecorder.WaitPackets(4));
  const MIDITimeStamp after = MonotonicNow();
  const std::vector<Received> packets = mRecorder.Packets();
  ASSERT_EQ(packets.size(), 4u);
  const std::vector<Bytes> expected = {{0x90, 0x3C, 0x64}, {0xF8}, {0xF2, 0x01, 0x02}, {0xB0, 0x07, 0x7F}};
  for (size_t i = 0; i < packets.size(); ++i) {
    EXPECT_EQ(packets[i].data, expected[i]);
    // The two clock readings bracket the send and the wait, so a stamp taken on another clock or
    // in another unit would fall outside them.
    EXPECT_GE(packets[i].time, before);
    EXPECT_LE(packets[i].time, after);
    EXPECT_EQ(packets[i].readRefCon, &mRecorder);
    EXPECT_EQ(packets[i].connRefCon, &connection);
  }
}

TEST_F(MIDIDelivery, ALongSysExOverTwoListsArrivesInOrderInPacketsOf256AtMost) {
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), nullptr), noErr);
  const Bytes sysex = SysEx(300, 3);
  // Pieces of 100, 100 and 100 bytes, two to a list, make a list of 200 bytes and one of 100.
  // These are the sizes of the first two packets checked below.
  mPeer->Send(sysex, {.splitEvery = 100, .packetsPerList = 2});
  const Bytes big = SysEx(1000, 5);
  mPeer->Send(big);  // one list of packets of 256
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  const std::vector<Received> packets = mRecorder.Packets();
  Bytes all;
  for (const Received& packet : packets) {
    EXPECT_GT(packet.data.size(), 0u);
    EXPECT_LE(packet.data.size(), 256u);
    // Where the later packets are cut is left open; only their size and the joined bytes are
    // checked, which shows a loss, a repeat or a swap alike.
    all.insert(all.end(), packet.data.begin(), packet.data.end());
  }
  Bytes expected = sysex;
  expected.insert(expected.end(), big.begin(), big.end());
  EXPECT_EQ(all, expected);
  // Each list's SysEx bytes go out as they come: the 300 bytes do not wait to be gathered.
  ASSERT_GE(packets.size(), 2u);
  EXPECT_EQ(packets[0].data, Bytes(sysex.begin(), sysex.begin() + 200));
  EXPECT_EQ(packets[1].data, Bytes(sysex.begin() + 200, sysex.end()));
}

// Records like Recorder, but holds the first call until released.
struct HeldRecorder {
  Recorder recorder;
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false, released = false;
  static void Read(const MIDIPacketList* inList, void* inSelf, void* inConn) {
    auto* self = static_cast<HeldRecorder*>(inSelf);
    {
      std::unique_lock<std::mutex> lock(self->mutex);
      // Only the first call stops here. Later ones find entered set and go straight on to record.
      if (!self->entered) {
        self->entered = true;
        self->changed.notify_all();
        // The wait gives up the mutex, so the test can take it to set released. The predicate also
        // covers a release that comes before the wait.
        self->changed.wait(lock, [&] { return self->released; });
      }
    }
    Recorder::Record(inList, &self->recorder, inConn);
  }
};

TEST_F(MIDIDelivery, ListsQueuedMeanwhileGoOutTogether) {
  HeldRecorder held;
  MIDIPortRef port = 0;
  ASSERT_EQ(MIDIInputPortCreate(mClient, CFSTR("Input port"), HeldRecorder::Read, &held, &port), noErr);
  ASSERT_EQ(MIDIPortConnectSource(port, mPeer->Source(), nullptr), noErr);
  // This message only serves to occupy the read procedure; it becomes packet 0 in a list of its
  // own.
  mPeer->Send(Bytes{0xF8});
  {
    std::unique_lock<std::mutex> lock(held.mutex);
    // The next sends must come after the first call has begun, or they could be delivered along
    // with it.
    ASSERT_TRUE(held.changed.wait_for(lock, 5s, [&] { return held.entered; }));
  }
  mPeer->Send(Bytes{0xC0, 0x01});
  mPeer->Send(SysEx(100), {.splitEvery = 30});
  mPeer->Send(Bytes{0xC0, 0x02});
  {
    std::lock_guard<std::mutex> lock(held.mutex);
    held.released = true;
    held.changed.notify_all();
  }
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  const std::vector<Received> packets = held.recorder.Packets();
  // The held message and the three sent meanwhile. The SysEx was split into 30, 30, 30 and 10
  // bytes and must come out as one packet of 100.
  ASSERT_EQ(packets.size(), 4u);
  EXPECT_EQ(packets[1].data, (Bytes{0xC0, 0x01}));
  EXPECT_EQ(packets[2].data, SysEx(100));  // its list's packets gathered again
  EXPECT_EQ(packets[3].data, (Bytes{0xC0, 0x02}));
  // All three carry list number 2: one further call of the read procedure brought them, not one
  // call each.
  for (size_t i = 1; i < packets.size(); ++i) EXPECT_EQ(packets[i].list, 2u) << "packet " << i;
  EXPECT_LE(packets[1].time, packets[3].time);
}

TEST_F(MIDIDelivery, ASecondConnectOfTheSameSourceUpdatesTheRefCon) {
  int first = 1, second = 2;
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), &first), noErr);
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), &second), noErr);
  mPeer->Send(Bytes{0xF8});
  ASSERT_TRUE(mRecorder.WaitPackets(1));
  // The wait for one packet ends at the first. Waiting until idle gives a second copy the time to
  // show itself.
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  const std::vector<Received> packets = mRecorder.Packets();
  ASSERT_EQ(packets.size(), 1u) << "one connection, not two";
  EXPECT_EQ(packets[0].connRefCon, &second);
}

TEST_F(MIDIDelivery, TwoPortsAndTwoSourcesEachGetTheirOwnConnection) {
  Recorder other;
  const MIDIPortRef second = NewInput(mClient, other);
  auto peer2 = MIDILoopbackPeer::Create({.endpointName = "Port 2"});
  int a = 0, b = 0, c = 0;
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), &a), noErr);
  ASSERT_EQ(MIDIPortConnectSource(mInput, peer2->Source(), &b), noErr);
  ASSERT_EQ(MIDIPortConnectSource(second, mPeer->Source(), &c), noErr);
  mPeer->Send(Bytes{0xC0, 0x01});
  peer2->Send(Bytes{0xC0, 0x02});
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  std::vector<Received> packets = mRecorder.Packets();
  ASSERT_EQ(packets.size(), 2u);
  // The second byte tells the sender, so the check does not depend on which peer's message arrives
  // first.
  for (const Received& packet : packets) EXPECT_EQ(packet.connRefCon, packet.data[1] == 0x01 ? &a : &b);
  packets = other.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].data, (Bytes{0xC0, 0x01}));
  EXPECT_EQ(packets[0].connRefCon, &c);
}

TEST_F(MIDIDelivery, AnUnconnectedIntruderNeverReachesAReadProc) {
  auto intruder = MIDILoopbackPeer::Create({.endpointName = "Intruder"});
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), nullptr), noErr);
  // The intruder tries both ways, straight to the port and through its own source, which nobody
  // connected. The data bytes 1, 2 and 3 tell which message came through.
  intruder->SendToPort(mInput, Bytes{0x90, 0x01, 0x01});
  intruder->Send(Bytes{0x90, 0x02, 0x02});
  mPeer->SendToPort(mInput, Bytes{0x90, 0x03, 0x03});  // connected: a send straight to the port is heard
  // Without this an intruder's message still on its way would pass for one that was turned away.
  ASSERT_TRUE(intruder->WaitSent(5s));
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  const std::vector<Received> packets = mRecorder.Packets();
  ASSERT_EQ(packets.size(), 1u);
  EXPECT_EQ(packets[0].data, (Bytes{0x90, 0x03, 0x03}));
}

TEST_F(MIDIDelivery, DisconnectStopsDeliveryAndASecondDisconnectHasNoConnection) {
  EXPECT_EQ(MIDIPortDisconnectSource(mInput, mPeer->Source()), kMIDINoConnection);
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), nullptr), noErr);
  mPeer->Send(Bytes{0xFA});
  // The first message must have arrived before the disconnect, so that the count of 1 at the end
  // is certain.
  ASSERT_TRUE(mRecorder.WaitPackets(1));
  ASSERT_EQ(MIDIPortDisconnectSource(mInput, mPeer->Source()), noErr);
  EXPECT_EQ(MIDIPortDisconnectSource(mInput, mPeer->Source()), kMIDINoConnection);
  mPeer->Send(Bytes{0xFC});
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  EXPECT_EQ(mRecorder.Packets().size(), 1u);
}

TEST_F(MIDIDelivery, NothingArrivesFromAPeerRemovedOnTheWay) {
  ASSERT_EQ(MIDIPortConnectSource(mInput, mPeer->Source(), nullptr), noErr);
  auto paced = MIDILoopbackPeer::Create({.endpointName = "Slow", .baudRate = 31250});
  ASSERT_EQ(MIDIPortConnectSource(mInput, paced->Source(), nullptr), noErr);
  // At 31250 baud a byte takes ten bits with its start and stop bit: 2000 * 10 / 31250 = 0.64 s.
  // The peer is therefore removed while the message is still being sent.
  paced->Send(SysEx(2000));  // 640 ms on the line
  paced->Remove();
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  // A SysEx begins with F0, so a packet with that first byte would be the start of the message of
  // the removed peer.
  for (const Received& packet : mRecorder.Packets()) EXPECT_NE(packet.data.front(), 0xF0);
  // The connection to the gone source can still be closed.
  EXPECT_EQ(MIDIPortDisconnectSource(mInput, paced->Source()), noErr);
}

}  // namespace
}  // namespace tph::test
