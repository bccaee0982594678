// The MIDI threads: one per client, procedures one at a time and never on the caller's thread, dispose
// and disconnect that wait for a read procedure (and do not from inside it), set-up changes, and no
// allocation while the layer delivers.
#include <atomic>
#include <functional>

#include "MIDITestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/WaitUntil.h"

// What the layer allocates on a MIDI thread while it delivers is counted.
TPH_COUNTED_OPERATOR_NEW()

namespace tph::test {
namespace {

// The comma expression installs the hook while the program's globals are initialised, so it is set
// before a test body runs, and leaves the constant true. Without the hook, allocations during
// delivery would not be picked out, and the allocation test of the sequencer suite asserts that
// the pointer is not null.
const bool kCountingDeliveries = (gAlsoCountWhen = &MIDITest::InDelivery, true);

class MIDIThreads : public MIDIFixture {};

TEST_F(MIDIThreads, EachClientHasOneThreadOfItsOwn) {
  Recorder first, second;
  const MIDIClientRef a = NewClient();
  const MIDIClientRef b = NewClient();
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 2u);
  const MIDIPortRef a1 = NewInput(a, first);
  const MIDIPortRef a2 = NewInput(a, first);
  const MIDIPortRef b1 = NewInput(b, second);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  // Both ports of client a report to the same recorder, so 20 sends arrive there as 2 x 20 = 40
  // packets, and as 20 at the recorder of b.
  for (const MIDIPortRef port : {a1, a2, b1}) ASSERT_EQ(MIDIPortConnectSource(port, peer->Source(), nullptr), noErr);
  for (UInt8 i = 0; i < 20; ++i) peer->Send(Bytes{0xC0, i});
  ASSERT_TRUE(first.WaitPackets(40));
  ASSERT_TRUE(second.WaitPackets(20));
  const std::thread::id threadA = first.Packets()[0].thread;
  const std::thread::id threadB = second.Packets()[0].thread;
  EXPECT_NE(threadA, std::this_thread::get_id());
  EXPECT_NE(threadA, threadB);
  // The first packet's thread is the yardstick: a1 and a2 are separate ports, yet their packets
  // must share it because they belong to one client.
  for (const Received& packet : first.Packets()) EXPECT_EQ(packet.thread, threadA);
  for (const Received& packet : second.Packets()) EXPECT_EQ(packet.thread, threadB);
  ASSERT_EQ(MIDIClientDispose(a), noErr);
  // The count is read straight after the dispose with no wait, so dispose has to end the client's
  // thread before it returns.
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 1u);
  ASSERT_EQ(MIDIClientDispose(b), noErr);
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 0u);
}

// Read and notify procedures that check they never overlap.
struct Overlap {
  std::atomic<int> inside{0};
  std::atomic<int> worst{0};
  std::atomic<int> calls{0};
  // The value of ++inside counts this call too, so 1 means alone and 2 means another procedure was
  // running. The yield before the decrement widens the window in which an overlap would show.
  void Enter() {
    const int now = ++inside;
    int seen = worst.load();
    // Raises worst to now without losing a higher value from another thread. With now 2 and seen 1
    // the exchange is tried; if it fails, seen is reloaded, and the loop ends once seen is 2 or
    // more.
    while (now > seen && !worst.compare_exchange_weak(seen, now)) {
    }
    std::this_thread::yield();
    ++calls;
    --inside;
  }
  static void Read(const MIDIPacketList*, void* inSelf, void*) { static_cast<Overlap*>(inSelf)->Enter(); }
  static void Notify(const MIDINotification*, void* inSelf) { static_cast<Overlap*>(inSelf)->Enter(); }
};

TEST_F(MIDIThreads, ReadAndNotifyProceduresRunOneAtATime) {
  Overlap overlap;
  const MIDIClientRef client = NewClient(Overlap::Notify, &overlap);
  std::vector<std::shared_ptr<MIDILoopbackPeer>> peers;
  for (int i = 0; i < 3; ++i) {
    peers.push_back(MIDILoopbackPeer::Create({.endpointName = "Port " + std::to_string(i)}));
    MIDIPortRef port = 0;
    // All ports and the notify procedure share one Overlap, so a read that overlaps a read on
    // another port or a notification is seen as well.
    ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), Overlap::Read, &overlap, &port), noErr);
    ASSERT_EQ(MIDIPortConnectSource(port, peers.back()->Source(), nullptr), noErr);
  }
  std::vector<std::thread> senders;
  for (auto& peer : peers) {
    // The lambda holds a reference to the vector's element, so peers must not change until the
    // senders are joined.
    senders.emplace_back([&peer] {
      for (int i = 0; i < 200; ++i) peer->Send(Bytes{0xF8});
    });
  }
  auto extra = MIDILoopbackPeer::Create({.endpointName = "Extra"});  // a notification among the reads
  for (std::thread& sender : senders) sender.join();
  ASSERT_TRUE(MIDITest::WaitIdle(10s));
  // This counts calls, not messages: one call may carry several packets, so the bound stays far
  // below the 600 messages sent.
  EXPECT_GE(overlap.calls.load(), 4);
  EXPECT_EQ(overlap.worst.load(), 1);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

// A read procedure that holds on until released, and counts its calls.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  std::atomic<int> calls{0};
  static void Read(const MIDIPacketList*, void* inSelf, void*) {
    auto* self = static_cast<Gate*>(inSelf);
    ++self->calls;
    std::unique_lock<std::mutex> lock(self->mutex);
    self->entered = true;
    self->changed.notify_all();
    // The wait gives up the mutex while it blocks, which lets WaitEntered and Release take it.
    self->changed.wait(lock, [&] { return self->released; });
  }
  bool WaitEntered() {
    std::unique_lock<std::mutex> lock(mutex);
    // The predicate also covers a procedure that entered before this wait began; after 5 seconds
    // the result is false, so the test fails instead of hanging.
    return changed.wait_for(lock, 5s, [&] { return entered; });
  }
  void Release() {
    std::lock_guard<std::mutex> lock(mutex);
    released = true;
    changed.notify_all();
  }
};

struct StopCase {
  std::string name;
  // Takes the client, the port and the source; each row uses only the handles its call needs.
  std::function<OSStatus(MIDIClientRef, MIDIPortRef, MIDIEndpointRef)> stop;
};
// A row is printed by its name, the same on every run.
void PrintTo(const StopCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class MIDIStopCases : public MIDIFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(MIDIStopCases, ReturnOnlyWhenTheReadProcedureHasReturnedAndNeverCallItAgain) {
  Gate gate;
  const MIDIClientRef client = NewClient();
  MIDIPortRef port = 0;
  ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), Gate::Read, &gate, &port), noErr);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  ASSERT_EQ(MIDIPortConnectSource(port, peer->Source(), nullptr), noErr);
  peer->Send(Bytes{0xF8});
  peer->Send(Bytes{0xF8});  // queued behind the first
  ASSERT_TRUE(gate.WaitEntered());
  std::atomic<bool> returned{false};
  std::thread stopper([&] {
    EXPECT_EQ(GetParam().stop(client, port, peer->Source()), noErr);
    returned = true;
  });
  // The call cannot come back while the procedure is held.
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(returned.load());
  // Release has to come before the join: the stopping call waits for the held procedure, so
  // joining first would never end.
  gate.Release();
  stopper.join();
  EXPECT_TRUE(returned.load());
  peer->Send(Bytes{0xF8});
  ASSERT_TRUE(peer->WaitSent(5s));
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  // Three messages were sent, but only the first may be seen: the second was still queued at the
  // stop and the third came after it.
  EXPECT_EQ(gate.calls.load(), 1);
  if (GetParam().name != "ClientDispose") {
    ASSERT_EQ(MIDIClientDispose(client), noErr);
  }
}

// The row names become part of the test names, so they must be unique and alphanumeric. The test
// also compares with "ClientDispose" to avoid disposing that client twice.
INSTANTIATE_TEST_SUITE_P(
    Stops, MIDIStopCases,
    ::testing::Values(StopCase{"PortDispose", [](MIDIClientRef, MIDIPortRef p, MIDIEndpointRef) { return MIDIPortDispose(p); }},
                      StopCase{"Disconnect", [](MIDIClientRef, MIDIPortRef p, MIDIEndpointRef s) { return MIDIPortDisconnectSource(p, s); }},
                      StopCase{"ClientDispose", [](MIDIClientRef c, MIDIPortRef, MIDIEndpointRef) { return MIDIClientDispose(c); }}),
    [](const ::testing::TestParamInfo<StopCase>& inInfo) { return inInfo.param.name; });

// A read procedure that does one thing to its own port the first time it runs.
struct Inside {
  std::function<OSStatus()> act;
  std::atomic<int> calls{0};
  // Starts as something other than noErr, so an act that never ran cannot pass for a success.
  OSStatus status = 1;
  static void Read(const MIDIPacketList*, void* inSelf, void*) {
    auto* self = static_cast<Inside*>(inSelf);
    // The count rises before act runs, so a count above 0 shows only that the procedure was
    // entered; status is read after WaitIdle.
    if (self->calls++ == 0) self->status = self->act();
  }
};

TEST_F(MIDIThreads, AReadProcedureMayDisconnectDisposeAndSend) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  for (const std::string which : {"disconnect", "port", "client", "send"}) {
    SCOPED_TRACE(which);
    Inside inside;
    const MIDIClientRef client = NewClient();
    MIDIPortRef port = 0;
    ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), Inside::Read, &inside, &port), noErr);
    const MIDIPortRef output = NewOutput(client);
    ASSERT_EQ(MIDIPortConnectSource(port, peer->Source(), nullptr), noErr);
    peer->ClearReceived();
    // Set before the first send, because the read procedure calls it on the MIDI thread.
    inside.act = [&]() -> OSStatus {
      if (which == "disconnect") return MIDIPortDisconnectSource(port, peer->Source());
      if (which == "port") return MIDIPortDispose(port);
      if (which == "client") return MIDIClientDispose(client);
      PacketListBuffer list;
      FillList(list, {{0xF0, 0x7E, 0x00, 0x7F, 0xF7}});
      return MIDISend(output, peer->Destination(), list.List());
    };
    peer->Send(Bytes{0x90, 0x3C, 0x64, 0x80, 0x3C, 0x00});  // two packets, one list
    ASSERT_TRUE(WaitUntil([&] { return inside.calls.load() > 0; }));
    peer->Send(Bytes{0xF8});  // after the procedure acted
    ASSERT_TRUE(peer->WaitSent(5s));
    ASSERT_TRUE(MIDITest::WaitIdle(5s));
    EXPECT_EQ(inside.status, noErr);
    // Sending leaves the connection in place, so the first list and the later clock make 2 calls;
    // the other actions end delivery after the first.
    EXPECT_EQ(inside.calls.load(), which == "send" ? 2 : 1);
    if (which == "send") {
      EXPECT_EQ(peer->ReceivedBytes(), (Bytes{0xF0, 0x7E, 0x00, 0x7F, 0xF7}));
    }
    if (which != "client") {
      ASSERT_EQ(MIDIClientDispose(client), noErr);
    }
  }
  // A client disposed from its own procedure cannot wait there for its own thread to end, so the
  // thread count is checked only after the shutdown.
  MIDILayer::Shutdown();
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 0u);
}

struct SetupLog {
  std::mutex mutex;
  std::vector<std::pair<ItemCount, std::thread::id>> calls;  // sources listed when called, and where
  static void Notify(const MIDINotification* inMessage, void* inSelf) {
    auto* self = static_cast<SetupLog*>(inSelf);
    EXPECT_EQ(inMessage->messageID, kMIDIMsgSetupChanged);
    EXPECT_EQ(inMessage->messageSize, sizeof(MIDINotification));
    std::lock_guard<std::mutex> lock(self->mutex);
    // The sources are counted inside the procedure, which shows whether the lists were already
    // refreshed when the client was told. The lock is needed because the test thread reads the log
    // through Calls.
    self->calls.emplace_back(MIDIGetNumberOfSources(), std::this_thread::get_id());
  }
  std::vector<std::pair<ItemCount, std::thread::id>> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
};

TEST_F(MIDIThreads, APeerComingOrGoingTellsEveryClientOnceWithTheListsRefreshed) {
  SetupLog first, second;
  const MIDIClientRef a = NewClient(SetupLog::Notify, &first);
  const MIDIClientRef b = NewClient(SetupLog::Notify, &second);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  // Lets the first notification finish while the peer is still listed; otherwise it could already
  // count 0 sources instead of 1.
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  peer->Remove();
  peer->Remove();  // once only
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  for (SetupLog* log : {&first, &second}) {
    const auto calls = log->Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].first, 1u);
    EXPECT_EQ(calls[1].first, 0u);
    EXPECT_NE(calls[0].second, std::this_thread::get_id());
  }
  EXPECT_NE(first.Calls()[0].second, second.Calls()[0].second);
  ASSERT_EQ(MIDIClientDispose(a), noErr);
  ASSERT_EQ(MIDIClientDispose(b), noErr);
}

TEST_F(MIDIThreads, NothingIsAllocatedWhileTheLayerDelivers) {
  Recorder recorder;  // its procedure allocates; the layer's own work must not
  const MIDIClientRef client = NewClient();
  const MIDIPortRef port = NewInput(client, recorder);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  ASSERT_EQ(MIDIPortConnectSource(port, peer->Source(), nullptr), noErr);
  // Created after the client, so a notification is delivered before counting starts; removing this
  // peer later puts another one inside the counted stretch.
  auto warmUp = MIDILoopbackPeer::Create({.endpointName = "Warm-up"});
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  ASSERT_TRUE(kCountingDeliveries);
  // Follows WaitIdle so that work left over from the set-up is not counted.
  ResetCountedAllocations();
  Bytes mixed;
  for (int i = 0; i < 300; ++i) {
    // Cycles through three kinds: i = 0 gives a note-on, 1 a clock and 2 a SysEx, so short and
    // long messages mix in one stream.
    const Bytes message = i % 3 == 0 ? Bytes{0x90, 0x3C, 0x64} : i % 3 == 1 ? Bytes{0xF8} : SysEx(40);
    mixed.insert(mixed.end(), message.begin(), message.end());
  }
  peer->Send(mixed, {.splitEvery = 64, .packetsPerList = 40});
  peer->Send(SysEx(5000), {.splitEvery = 256});
  warmUp->Remove();  // a notification too
  ASSERT_TRUE(peer->WaitSent(10s));
  ASSERT_TRUE(MIDITest::WaitIdle(10s));
  // Shows that delivery took place, since a count of zero allocations would mean nothing if no
  // packets had arrived.
  EXPECT_GE(recorder.Packets().size(), 300u);
  EXPECT_EQ(CountedAllocations(), 0);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

}  // namespace
}  // namespace tph::test
