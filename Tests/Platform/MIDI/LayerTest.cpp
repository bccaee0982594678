// The layer's controls: the test clock's hook, the reset that refuses while a client is open, the
// teardown that stops every thread, and the options from the environment.
#include <stdlib.h>

#include <atomic>

#include "MIDITestSupport.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"

namespace tph::test {
namespace {

// Drives the layer through loopback peers to check how it behaves when the clock is replaced, when
// it is reset or shut down with clients open, and when its options change. The clock tests build a
// client, ports and a peer, send a list, then look at what a recorder or counter gathered on other
// threads. The teardown puts the real clock back before the base fixture shuts the layer down, so
// a replaced clock does not reach the next test. The environment cases use no fixture; they change
// process variables and put them back themselves.
class MIDILayerControls : public MIDIFixture {
protected:
  void TearDown() override {
    SystemTesting::UseRealClock();
    MIDIFixture::TearDown();
  }
};

// The port's polling wait as the program writes it: TickCount until the deadline or a reply.
bool WaitForReply(Recorder& inRecorder, UInt32 inTicks, UInt32* outTicksTaken) {
  // The recorder is asked before the clock, so a reply already there counts even with inTicks 0.
  // With start 100 and inTicks 600 the deadline is 700, and silence ends the loop at the first
  // reading of 700 or more.
  const UInt32 start = TickCount();
  const UInt32 deadline = start + inTicks;
  bool replied = false;
  while (!(replied = !inRecorder.Packets().empty()) && TickCount() < deadline) {
  }
  *outTicksTaken = TickCount() - start;
  return replied;
}

TEST_F(MIDILayerControls, OnTheTestClockAReplyComesBeforeTheDeadlineAndSilenceTimesOutAtOnce) {
  const MIDIClientRef client = NewClient();
  Recorder recorder;
  const MIDIPortRef input = NewInput(client, recorder);
  const MIDIPortRef output = NewOutput(client);
  // A sampler on a slow cable that answers a request after a while.
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler", .baudRate = 31250});
  // The handler holds a plain pointer and does not own the peer it is installed on, so the peer
  // must live as long as the handler can run.
  peer->OnMessage([raw = peer.get()](std::span<const UInt8> inMessage) {
    // The size test guards the index, since a message may be a single byte. F0 7E 00 03 F7 is
    // answered; F0 01 F7 is not.
    if (inMessage.size() > 1 && inMessage[1] == 0x7E) {
      std::this_thread::sleep_for(20ms);
      // At 31250 baud and ten bits to a byte, 200 bytes take 64 ms of line time, on top of the 20
      // ms of real sleep.
      raw->Send(SysEx(200));
    }
  });
  ASSERT_EQ(MIDIPortConnectSource(input, peer->Source(), nullptr), noErr);
  SystemTesting::UseAutoAdvance();
  // steady_clock is independent of the test clock, so it can show how little real time the waits
  // took.
  const auto realStart = std::chrono::steady_clock::now();

  PacketListBuffer list;
  FillList(list, {{0xF0, 0x7E, 0x00, 0x03, 0xF7}});
  ASSERT_EQ(MIDISend(output, peer->Destination(), list.List()), noErr);
  UInt32 taken = 0;
  EXPECT_TRUE(WaitForReply(recorder, 600, &taken));
  EXPECT_LT(taken, 600u);

  FillList(list, {{0xF0, 0x01, 0xF7}});  // no answer to this one
  ASSERT_EQ(MIDISend(output, peer->Destination(), list.List()), noErr);
  // The first recorder still holds the reply and would end the wait at once, so this wait gets an
  // empty one.
  Recorder silent;
  EXPECT_FALSE(WaitForReply(silent, 600, &taken));
  EXPECT_GE(taken, 600u);
  // Ten seconds of ticks went by in far less real time.
  EXPECT_LT(std::chrono::steady_clock::now() - realStart, 5s);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

// A read procedure that waits on the test clock.
void DelayingRead(const MIDIPacketList*, void* inCalls, void*) {
  // Thirty delays of one tick enter the clock's hook thirty times, where one Delay(30) would enter
  // it once. The counter goes up only after the last, so a count of 1 means the procedure ran to
  // its end.
  for (int i = 0; i < 30; ++i) Delay(1, nullptr);
  ++*static_cast<std::atomic<int>*>(inCalls);
}

TEST_F(MIDILayerControls, TheClocksHookDoesNotWaitOnTheLayersOwnThreads) {
  SystemTesting::UseManualClock();
  const MIDIClientRef client = NewClient();
  std::atomic<int> calls{0};
  MIDIPortRef port = 0;
  ASSERT_EQ(MIDIInputPortCreate(client, CFSTR("Input port"), DelayingRead, &calls, &port), noErr);
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  // The peer's handler delays as well: MIDISend below sets off this one, and peer->Send sets off
  // DelayingRead.
  peer->OnMessage([](std::span<const UInt8>) { Delay(30, nullptr); });
  ASSERT_EQ(MIDIPortConnectSource(port, peer->Source(), nullptr), noErr);
  const MIDIPortRef output = NewOutput(client);
  PacketListBuffer list;
  FillList(list, {{0xF8}});
  ASSERT_EQ(MIDISend(output, peer->Destination(), list.List()), noErr);
  peer->Send(Bytes{0xF8});
  // Each Delay waiting for the layer to be idle would take a second of its own: thirty of them.
  EXPECT_TRUE(MIDITest::WaitIdle(5s));
  EXPECT_EQ(calls.load(), 1);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
}

TEST_F(MIDILayerControls, ResetRefusesWhileAClientIsOpen) {
  const MIDIClientRef client = NewClient();
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1"});
  EXPECT_FALSE(MIDILayer::ResetForTests());
  // A refused reset leaves the layer as it was, with the peer's source still listed.
  EXPECT_EQ(MIDIGetNumberOfSources(), 1u);
  ASSERT_EQ(MIDIClientDispose(client), noErr);
  EXPECT_TRUE(MIDILayer::ResetForTests());
  EXPECT_EQ(MIDIGetNumberOfSources(), 0u);
  // The reset takes the peer out of the layer, but the test's own peer object stays usable and
  // reports it.
  EXPECT_TRUE(peer->IsRemoved());
}

TEST_F(MIDILayerControls, ShutdownWithClientsOpenStopsEveryThread) {
  Recorder recorder;
  // The refs are kept because they are used again after the shutdown, when each must be refused as
  // an invalid client.
  std::vector<MIDIClientRef> clients;
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Port 1", .baudRate = 31250});
  for (int i = 0; i < 3; ++i) {
    clients.push_back(NewClient());
    ASSERT_EQ(MIDIPortConnectSource(NewInput(clients.back(), recorder), peer->Source(), nullptr), noErr);
  }
  // 3000 bytes at 31250 baud need about 0.96 s, so the shutdown meets bytes not yet delivered.
  peer->Send(SysEx(3000));  // still on the line
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 3u);
  MIDILayer::Shutdown();
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 0u);
  EXPECT_EQ(MIDITest::OpenClients(), 0u);
  EXPECT_TRUE(peer->IsRemoved());
  for (const MIDIClientRef client : clients) EXPECT_EQ(MIDIClientDispose(client), kMIDIInvalidClient);
  // A timeout of zero leaves no time to finish anything: the layer must already be idle.
  EXPECT_TRUE(MIDITest::WaitIdle(0ms));
  // The layer starts again at its next use.
  const MIDIClientRef again = NewClient();
  EXPECT_EQ(MIDITest::RunningMIDIThreads(), 1u);
  ASSERT_EQ(MIDIClientDispose(again), noErr);
}

TEST_F(MIDILayerControls, DiagnosticsOnlyWithTheDebugOption) {
  for (const bool debug : {false, true}) {
    SCOPED_TRACE(debug ? "debug" : "quiet");
    // The reset needs every client closed, which is why each pass disposes of its own at the end.
    ASSERT_TRUE(MIDILayer::ResetForTests());
    MIDILayer::Configure({.sequencer = false, .debug = debug});
    Recorder recorder;
    const MIDIClientRef client = NewClient();
    const MIDIPortRef input = NewInput(client, recorder);
    auto intruder = MIDILoopbackPeer::Create({.endpointName = "Intruder"});
    ::testing::internal::CaptureStderr();
    // The intruder's source was never connected to this port, so the list must be dropped in both
    // passes; the option changes only whether a line is printed.
    intruder->SendToPort(input, Bytes{0x90, 0x01, 0x01});
    // The capture may end only once the layer is idle, or a line printed late would be missed.
    ASSERT_TRUE(MIDITest::WaitIdle(5s));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed.empty(), !debug) << printed;
    if (debug) {
      // rfind with position 0 can match only at the start, so this tests for a prefix.
      EXPECT_EQ(printed.rfind("[midi] dropped a list sent to port ", 0), 0u) << printed;
    }
    EXPECT_TRUE(recorder.Packets().empty());
    ASSERT_EQ(MIDIClientDispose(client), noErr);
  }
}

// A null midi or debug means the variable is unset, which is not the same as set to an empty text.
struct EnvironmentCase {
  std::string name;
  const char* midi;
  const char* debug;
  MIDILayer::Options expected;
};
// A row is printed by its name, the same on every run.
void PrintTo(const EnvironmentCase& inRow, std::ostream* outStream) { *outStream << inRow.name; }

class MIDIEnvironmentCases : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(MIDIEnvironmentCases, OptionsComeFromTheVariables) {
  const EnvironmentCase& row = GetParam();
  const char* savedMidi = getenv("TESSAPHON_MIDI");
  const char* savedDebug = getenv("TESSAPHON_DEBUG");
  // The texts are copied because setenv and unsetenv may invalidate what getenv returned.
  // Afterwards the pointers serve only to tell a set variable from an unset one.
  const std::string midi = savedMidi ? savedMidi : "", debug = savedDebug ? savedDebug : "";
  auto set = [](const char* inName, const char* inValue) {
    if (inValue != nullptr) setenv(inName, inValue, 1); else unsetenv(inName);
  };
  set("TESSAPHON_MIDI", row.midi);
  set("TESSAPHON_DEBUG", row.debug);
  // Read between setting and restoring; the checks come after the restore and work on the returned
  // copy.
  const MIDILayer::Options options = MIDILayer::OptionsFromEnvironment();
  set("TESSAPHON_MIDI", savedMidi ? midi.c_str() : nullptr);
  set("TESSAPHON_DEBUG", savedDebug ? debug.c_str() : nullptr);
  EXPECT_EQ(options.sequencer, row.expected.sequencer);
  EXPECT_EQ(options.debug, row.expected.debug);
}

// "hardware" gives the same sequencer option as no variable at all. "audio" leaves debug off while
// "audio,midi" turns it on, so midi is looked for within the list.
INSTANTIATE_TEST_SUITE_P(
    Variables, MIDIEnvironmentCases,
    ::testing::Values(EnvironmentCase{"Unset", nullptr, nullptr, {.sequencer = true, .debug = false}},
                      EnvironmentCase{"Loopback", "loopback", nullptr, {.sequencer = false, .debug = false}},
                      EnvironmentCase{"Hardware", "hardware", "audio", {.sequencer = true, .debug = false}},
                      EnvironmentCase{"DebugInAList", "loopback", "audio,midi", {.sequencer = false, .debug = true}}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& inInfo) { return inInfo.param.name; });

}  // namespace
}  // namespace tph::test
