// The MIDI ports: the read hook's filing of packet lists into the queues and to the listener, the
// choosers' commands, sending, and a peer's messages through the MIDI layer into an input port.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CController.h"
#include "MIDI/MIDIServices.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CCoreMIDIInPort.h"
#include "Samplers/MIDI/CCoreMIDIOutPort.h"
#include "Samplers/MIDI/CMidiSDSACK.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"

namespace {

using Bytes = std::vector<Byte>;

// A packet list of the given packets, each with its time stamp 1000 + its index.
struct PacketList {
  explicit PacketList(const std::vector<Bytes>& inPackets) {
    // Init gives the place of the first packet and each Add the place of the next, so the returned
    // pointer has to be carried from call to call.
    MIDIPacket* current = MIDIPacketListInit(List());
    for (size_t index = 0; index < inPackets.size(); ++index)
      current = MIDIPacketListAdd(List(), sizeof buffer, current, 1000 + index, inPackets[index].size(),
                                  inPackets[index].data());
  }
  MIDIPacketList* List() { return reinterpret_cast<MIDIPacketList*>(buffer); }
  // The bytes are used as a MIDIPacketList through a cast, so the buffer has to be aligned for
  // that type. Its 4096 bytes bound what a case may put in one list.
  alignas(8) Byte buffer[4096];
};

// Only the first length bytes belong to the message, so the rest of the packet's array is left out
// of comparisons.
Bytes Data(const MIDIPacket& inPacket) { return Bytes(inPacket.data, inPacket.data + inPacket.length); }

// A listener that records what the hook tells it and on which thread.
class RecordingListener : public CController {
public:
  void BroadcastIRQMessageToReceivers(SInt32 inMessage, void* ioParam) override {
    const auto* packet = static_cast<const MIDIPacket*>(ioParam);
    messages.push_back(inMessage);
    // The bytes are copied during the call, because the test looks at them long after the hook has
    // returned.
    packets.push_back(Data(*packet));
    threads.push_back(std::this_thread::get_id());
    // The count goes up last, so a thread that sees the new value also finds the three vectors
    // filled for that message.
    count.fetch_add(1);
  }
  std::vector<SInt32> messages;
  std::vector<Bytes> packets;
  std::vector<std::thread::id> threads;
  std::atomic<int> count{0};
};

// Reading removes packets, so draining has a side effect: a second call returns just what was
// filed since the first.
std::vector<Bytes> Drain(CMIDIInPort& inPort, bool inSysEx) {
  std::vector<Bytes> taken;
  MIDIPacket packet;
  while (inSysEx ? inPort.RxSysExMessage(&packet) : inPort.RxMessage(&packet)) taken.push_back(Data(packet));
  return taken;
}

using CMIDIPortTest = tph::test::MIDIClientFixture;

TEST_F(CMIDIPortTest, TheReadHookFilesChannelAndRealTimeMessagesOfTheInputChannel) {
  // Channel 16 lets all channels through, while 0 to 15 match the low four bits of the status
  // byte. With channel 3, 0x93 and 0xC3 pass and 0x85 is dropped. The one-byte messages 0xF8 and
  // 0xFE carry no channel and pass either way.
  const struct {
    UInt16 channel;
    std::vector<Bytes> arriving;
    std::vector<Bytes> queued;
  } cases[] = {
      {16, {{0x93, 60, 100}, {0x85, 60, 0}, {0xF8}, {0xEF, 1, 2}}, {{0x93, 60, 100}, {0x85, 60, 0}, {0xF8}, {0xEF, 1, 2}}},
      {3, {{0x93, 60, 100}, {0x85, 60, 0}, {0xF8}, {0xC3, 7}}, {{0x93, 60, 100}, {0xF8}, {0xC3, 7}}},
      {0, {{0x90, 1, 2}, {0x91, 1, 2}, {0xFE}}, {{0x90, 1, 2}, {0xFE}}},
      {16, {{}, {0x90, 1, 2}}, {{0x90, 1, 2}}},  // an empty packet is skipped
  };
  for (const auto& c : cases) {
    CMIDIInPort port;
    port.Initialize(mClient, 0, 128, 128);
    UInt16 channel = c.channel;
    ASSERT_EQ(port.DoCommand(kMIDIPortCmdSetChannel, &channel), 0);
    RecordingListener listener;
    port.SetMIDI_IRQController(&listener);
    PacketList list(c.arriving);
    port.ReadPacketList(list.List());
    EXPECT_EQ(Drain(port, false), c.queued) << c.channel;
    // The listener hears the same packets in the same order as the queue, so the channel filter
    // comes before both.
    EXPECT_EQ(listener.packets, c.queued) << c.channel;
    for (const SInt32 message : listener.messages) EXPECT_EQ(message, kMIDIInPortMsgPacket);
    EXPECT_TRUE(Drain(port, true).empty());
    // The listener was declared after the port and is destroyed first, so the port has to let go
    // of it here.
    port.SetMIDI_IRQController(nullptr);
  }
}

TEST_F(CMIDIPortTest, SystemExclusiveIsGatheredFromF0ToF7IntoOneRecord) {
  Bytes long300(300, 0x11);
  long300.front() = 0xF0;
  long300.back() = 0xF7;
  const Bytes first256(long300.begin(), long300.begin() + 256);
  // Pieces are joined until F7, so 3, 2 and 2 bytes make one record of 7. A record holds at most
  // 256 bytes: the 300-byte message is queued cut at 256, its remaining 44 bytes are dropped
  // although they contain the F7, and the next F0 starts a fresh record.
  const struct {
    std::vector<Bytes> arriving;
    std::vector<Bytes> queued;
  } cases[] = {
      {{{0xF0, 0x7E, 0x00}, {0x01, 0x02}, {0x03, 0xF7}}, {{0xF0, 0x7E, 0x00, 0x01, 0x02, 0x03, 0xF7}}},
      {{Bytes(long300.begin(), long300.begin() + 256), Bytes(long300.begin() + 256, long300.end()),
        {0xF0, 0x7E, 0x01, 0x7F, 0x00, 0xF7}},
       {first256, {0xF0, 0x7E, 0x01, 0x7F, 0x00, 0xF7}}},
      {{{0xF0, 0x01}, {0x90, 1, 2}, {0x02, 0xF7}}, {{0xF0, 0x01, 0x02, 0xF7}}},  // a channel message between
  };
  for (const auto& c : cases) {
    CMIDIInPort port;
    port.Initialize(mClient, 0, 128, 128);
    PacketList list(c.arriving);
    port.ReadPacketList(list.List());
    MIDIPacket packet;
    std::vector<Bytes> queued;
    while (port.RxSysExMessage(&packet)) {
      queued.push_back(Data(packet));
      // The pieces carried time stamps from 1000 up, but the joined record has 0.
      EXPECT_EQ(packet.timeStamp, 0u);
    }
    EXPECT_EQ(queued, c.queued);
  }
}

TEST_F(CMIDIPortTest, AListArrivingWhileThePortIsLockedIsDroppedWhole) {
  CMIDIInPort port;
  port.Initialize(mClient, 0, 128, 128);
  PacketList list({{0x90, 1, 2}, {0xF0, 0x7E, 0xF7}});
  port.Lock();
  // The hook does not wait for the lock or put the list aside: after Unlock both queues are still
  // empty, so these messages are lost.
  port.ReadPacketList(list.List());
  port.Unlock();
  EXPECT_TRUE(Drain(port, false).empty());
  EXPECT_TRUE(Drain(port, true).empty());
  port.ReadPacketList(nullptr);
  // The same list is filed normally once the port is unlocked, so the earlier drop and the null
  // list leave nothing behind that blocks later input.
  port.ReadPacketList(list.List());
  EXPECT_EQ(Drain(port, false).size(), 1u);
  EXPECT_EQ(Drain(port, true).size(), 1u);

  CMIDIInPort bare;  // no queues yet: nothing filed, nothing read
  bare.ReadPacketList(list.List());
  MIDIPacket packet;
  EXPECT_FALSE(bare.RxMessage(&packet));
  EXPECT_FALSE(bare.RxSysExMessage(&packet));
}

TEST_F(CMIDIPortTest, CommandsOfThePortChoosers) {
  auto peer = MIDILoopbackPeer::Create({.endpointName = "Keyboard"});
  auto sampler = MIDILoopbackPeer::Create({.endpointName = "Port 1", .deviceName = "Sampler A"});
  CCoreMIDIInPort input;
  // Initialize takes an index past the count and ends up with no source, while the select command
  // further down refuses such an index with an error.
  input.Initialize(mClient, 5, 128, 128);  // past the count: no device
  EXPECT_EQ(input.GetSource(), 0u);
  // The port is on the heap so that the test can delete it while the client lives and see the
  // attached count fall from 2 to 1.
  CCoreMIDIOutPort* output = new CCoreMIDIOutPort;
  output->Initialize(mClient, 1, 128, 128);
  EXPECT_EQ(output->GetDestination(), sampler->Destination());
  EXPECT_TRUE(output->IsConnectionOpen());

  // The rows run in order on the same two ports, so each row's device and channel carry over from
  // the rows before. With two devices, index 2 equals the count and selects none, while 3 is
  // refused and leaves device 1 in place. The input starts on channel 16 and the output on 0.
  const struct {
    CMIDIPort* port;
    SInt32 command;
    SInt16 value;
    SInt16 result;
    SInt32 selected;
    UInt16 channel;
  } cases[] = {
      {&input, kMIDIPortCmdSelectDevice, 1, 0, 1, 16},
      {&input, kMIDIPortCmdSetInputChannel, 4, 0, 1, 4},
      {&input, kMIDIPortCmdSetChannel, 16, 0, 1, 16},
      {&input, kMIDIPortCmdSetOutputChannel, 9, 0, 1, 16},  // the base stores nothing
      {&input, kMIDIPortCmdSelectDevice, 3, kMIDIDeviceIndexTooHigh, 1, 16},
      {&input, kMIDIPortCmdSelectDevice, -1, 0, -1, 16},
      {output, kMIDIPortCmdSelectDevice, 0, 0, 0, 0},
      {output, kMIDIPortCmdSelectDevice, 2, 0, -1, 0},  // = count: none
      {output, kMIDIPortCmdSetChannel, 5, 0, -1, 0},
      {output, 12345, 0, 0, -1, 0},
  };
  for (size_t index = 0; index < std::size(cases); ++index) {
    const auto& c = cases[index];
    // The command takes a pointer to writable data, so the constant table value is copied first.
    SInt16 value = c.value;
    EXPECT_EQ(c.port->DoCommand(c.command, &value), c.result) << index;
    EXPECT_EQ(c.port->MIDIPortGetSelectedDevice(), c.selected) << index;
    EXPECT_EQ(c.port->GetMidiChannel(), c.channel) << index;
  }
  // A null parameter is ignored by the channel command but is an error for the device command.
  EXPECT_EQ(input.DoCommand(kMIDIPortCmdSetChannel, nullptr), 0);
  EXPECT_EQ(input.DoCommand(kMIDIPortCmdSelectDevice, nullptr), kResultMissingObject);
  // The open flag is a single byte. The table's last input row selected device -1, so there is no
  // source to open and the command fails.
  UInt8 open = 1;
  EXPECT_EQ(input.DoCommand(kMIDIPortCmdOpenOrClose, &open), kResultMissingObject);  // no source

  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 2u);
  delete output;
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 1u);
}

TEST_F(CMIDIPortTest, APeersMessagesReachTheInputPortAndTheListenerOnTheMIDIThread) {
  auto keyboard = MIDILoopbackPeer::Create({.endpointName = "Keyboard"});
  CCoreMIDIInPort input;
  input.Initialize(mClient, 0, 128, 128);
  ASSERT_EQ(input.GetSource(), keyboard->Source());
  RecordingListener listener;
  input.SetMIDI_IRQController(&listener);
  const Byte noteOn[] = {0x90, 60, 100};
  keyboard->Send(noteOn);
  const Byte sysEx[] = {0xF0, 0x7E, 0x00, 0x7F, 0x00, 0xF7};
  // Six bytes split every two arrive in three pieces, yet the port has to queue them as one
  // record.
  keyboard->Send(sysEx, {.splitEvery = 2});
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  input.SetMIDI_IRQController(nullptr);
  EXPECT_EQ(Drain(input, false), (std::vector<Bytes>{{0x90, 60, 100}}));
  EXPECT_EQ(Drain(input, true), (std::vector<Bytes>{Bytes(std::begin(sysEx), std::end(sysEx))}));
  // Two calls are expected: one for the note and one for the finished dump, not one for each of
  // its three pieces.
  ASSERT_EQ(listener.count.load(), 2);
  for (const auto& thread : listener.threads) EXPECT_NE(thread, std::this_thread::get_id());

  UInt8 close = 0;
  ASSERT_EQ(input.DoCommand(kMIDIPortCmdOpenOrClose, &close), 0);
  keyboard->Send(noteOn);
  // Waiting for idle matters most for a check that nothing came: without it, an empty queue could
  // just mean a late delivery.
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  EXPECT_TRUE(Drain(input, false).empty());
}

TEST_F(CMIDIPortTest, AWaitForAnACKDropsOtherMessagesAndEndsAtItsDeadline) {
  SystemTesting::UseAutoAdvance();
  CMIDIInPort port;
  port.Initialize(mClient, 0, 128, 128);
  // Both are Sample Dump handshakes told apart by their fourth byte: 0x7E is a NAK and 0x7F an
  // ACK.
  PacketList list({{0xF0, 0x7E, 0x00, 0x7E, 0x05, 0xF7}, {0xF0, 0x7E, 0x00, 0x7F, 0x05, 0xF7}});
  port.ReadPacketList(list.List());
  CMidiSDSACK ack;
  // The second argument asks for the type check and the third picks the system-exclusive queue.
  // With the check on, the NAK is taken out and thrown away before the ACK matches.
  EXPECT_TRUE(port.WaitForMIDIMessage(&ack, true, true, 60));
  EXPECT_EQ(Data(*ack.GetMidiDataPacket()), (Bytes{0xF0, 0x7E, 0x00, 0x7F, 0x05, 0xF7}));
  EXPECT_TRUE(Drain(port, true).empty());  // the NAK was dropped on the way

  port.ReadPacketList(list.List());
  // This call takes the NAK and leaves the ACK of the refilled list waiting in the
  // system-exclusive queue.
  EXPECT_TRUE(port.WaitForMIDIMessage(&ack, false, true, 60));  // no type check: the first one
  EXPECT_EQ(ack.GetMidiDataPacket()->data[3], 0x7E);

  const UInt32 start = TickCount();
  // The ACK still waiting does not help, since false here makes the wait look in the channel
  // queue. It therefore has to last its full 30 ticks.
  EXPECT_FALSE(port.WaitForMIDIMessage(&ack, true, false, 30));  // nothing in the channel queue
  EXPECT_GE(TickCount() - start, 30u);
  // Without a message to fill, the wait reports false even though an ACK is there to be taken.
  EXPECT_FALSE(port.WaitForMIDIMessage(nullptr, false, true, 30));
}

TEST_F(CMIDIPortTest, SendsOnlyWhileOpen) {
  auto sampler = MIDILoopbackPeer::Create({.endpointName = "Sampler A"});
  CCoreMIDIOutPort output;
  output.Initialize(mClient, 0, 128, 128);
  MIDIPacket packet{};
  packet.length = 3;
  packet.data[0] = 0x90;
  packet.data[1] = 61;
  packet.data[2] = 1;
  output.TxMessage(&packet);
  // The cast picks the single-byte overload. Together with the ignored null packet below, three
  // calls put two messages on the wire.
  output.TxMessage(Byte(0xFE));
  output.TxMessage(nullptr);
  // Both messages must have arrived before the port is closed, so that closing cannot affect them.
  ASSERT_TRUE(sampler->WaitReceived(2, std::chrono::seconds(5)));
  UInt8 close = 0;
  ASSERT_EQ(output.DoCommand(kMIDIPortCmdOpenOrClose, &close), 0);
  output.TxMessage(&packet);
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  // The packet sent after closing would show up as a third entry, and the wait for idle has given
  // it time to arrive.
  EXPECT_EQ(sampler->Received(), (std::vector<std::vector<UInt8>>{{0x90, 61, 1}, {0xFE}}));
}

}  // namespace
