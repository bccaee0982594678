// The input port's read hook on the MIDI thread: a peer's channel, real-time and system-exclusive traffic
// (a message longer than the gathering record among it) filed into the queues and told to the listener
// while the main thread takes the messages out, with nothing allocated on the MIDI thread meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <vector>

#include "Core/Objects/CController.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "Support/AllocationCounter.h"

// What is allocated on a MIDI thread while the layer delivers (the read hook's work among it) is counted.
TPH_COUNTED_OPERATOR_NEW()

namespace {

using Bytes = std::vector<UInt8>;
using namespace std::chrono_literals;

const bool kCountingDeliveries = (tph::test::gAlsoCountWhen = &MIDITest::InDelivery, true);

// A listener that only counts: it allocates nothing of its own.
class CountingListener : public CController {
public:
  void BroadcastIRQMessageToReceivers(SInt32, void*) override { count.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<int> count{0};
};

Bytes SysEx(size_t inLength) {
  Bytes bytes(inLength, 0x11);
  bytes.front() = 0xF0;
  bytes.back() = 0xF7;
  return bytes;
}

using CMIDIInPortThreadsTest = tph::test::MIDIClientFixture;

TEST_F(CMIDIInPortThreadsTest, TheReadHookFilesAPeersTrafficWithoutAllocatingWhileTheMainThreadReads) {
  ASSERT_TRUE(kCountingDeliveries);
  auto keyboard = MIDILoopbackPeer::Create({.endpointName = "Keyboard"});
  CCoreMIDIInPort input;
  ASSERT_EQ(input.Initialize(mClient, 0, 1024, 64), noErr);
  CountingListener listener;
  input.SetMIDI_IRQController(&listener);
  // A first delivery before counting: what the layer sets up once is not the hook's.
  const UInt8 noteOn[] = {0x90, 60, 100};
  keyboard->Send(noteOn);
  ASSERT_TRUE(MIDITest::WaitIdle(5s));
  MIDIPacket packet;
  while (input.RxMessage(&packet)) {
  }

  tph::test::ResetCountedAllocations();
  // Ten rounds of 30 messages (ten of them system-exclusive, fewer than the 64 the queue holds: a main thread
  // the machine holds back loses none), each read while the MIDI thread files it; the long one last.
  int channel = 0, sysEx = 0;
  for (int round = 0; round < 10; ++round) {
    Bytes mixed;
    for (int i = 0; i < 30; ++i) {
      const Bytes message = i % 3 == 0 ? Bytes{0x90, 0x3C, 0x64} : i % 3 == 1 ? Bytes{0xF8} : SysEx(40);
      mixed.insert(mixed.end(), message.begin(), message.end());
    }
    keyboard->Send(mixed, {.splitEvery = 64, .packetsPerList = 40});
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while ((channel < 20 * (round + 1) || sysEx < 10 * (round + 1)) && std::chrono::steady_clock::now() < deadline) {
      while (input.RxMessage(&packet)) ++channel;
      while (input.RxSysExMessage(&packet)) ++sysEx;
    }
  }
  keyboard->Send(SysEx(300), {.splitEvery = 100});  // longer than the gathering record: its first 256 kept
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (sysEx < 101 && std::chrono::steady_clock::now() < deadline) {
    while (input.RxMessage(&packet)) ++channel;
    while (input.RxSysExMessage(&packet)) ++sysEx;
  }
  ASSERT_TRUE(MIDITest::WaitIdle(10s));
  while (input.RxMessage(&packet)) ++channel;
  while (input.RxSysExMessage(&packet)) ++sysEx;
  input.SetMIDI_IRQController(nullptr);
  EXPECT_EQ(channel, 200);  // the notes and the clocks
  EXPECT_EQ(sysEx, 101);
  EXPECT_GE(listener.count.load(), 301);
  EXPECT_EQ(tph::test::CountedAllocations(), 0);
}

}  // namespace
