// The port managers over the loopback peers (modes, the default and system-exclusive devices, the
// preferences' reselection) and the MIDI controllers (polling, the waits, the interrupt-time listener).
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "MIDI/Testing/MIDILoopbackPeer.h"
#include "Samplers/MIDI/CCoreMIDIClient.h"
#include "Samplers/MIDI/CMIDIController.h"
#include "Samplers/MIDI/CMIDIInOutPortMngr.h"
#include "Samplers/MIDI/CMidiSDSACK.h"
#include "Samplers/MIDI/SamplersMIDITestSupport.h"
#include "System/Testing/SystemTesting.h"
#include "System/Ticks.h"

namespace {

// Three peers are created in this order for every test, and their device indices follow it: 0 is
// Keyboard, 1 is Sampler A, 2 is Sampler B. An index of 3 equals the device count here, which the
// cases below rely on.
class CMIDIInOutPortMngrTest : public tph::test::MIDIClientFixture {
protected:
  void SetUp() override {
    MIDIClientFixture::SetUp();
    for (const char* name : {"Keyboard", "Sampler A", "Sampler B"})
      mPeers.push_back(MIDILoopbackPeer::Create({.endpointName = name}));
  }
  // The default IDs and the system-exclusive manager are static, so they outlive a test and must
  // be reset here, or the next test would start from this one's devices. Dispose also runs when no
  // manager is left.
  void TearDown() override {
    CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr();
    CMIDIInOutPortMngr::SetMIDIDefaultInPortID(0);
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExInPortID(0);
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExOutPortID(0);
    mPeers.clear();
    MIDIClientFixture::TearDown();
  }
  std::vector<std::shared_ptr<MIDILoopbackPeer>> mPeers;
};

TEST_F(CMIDIInOutPortMngrTest, ModesMakeThePortsOnTheDefaultDevices) {
  // The input default is 2 while the output default stays at 0, so a manager that mixed up the two
  // would fail the checks below.
  CMIDIInOutPortMngr::SetMIDIDefaultInPortID(2);
  const struct {
    SInt16 mode;
    bool input, output;
  } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
  for (const auto& c : cases) {
    CMIDIInOutPortMngr manager;
    manager.Initialize(mClient, c.mode);
    EXPECT_EQ(manager.GetMIDIInPort() != nullptr, c.input) << c.mode;
    EXPECT_EQ(manager.GetMIDIOutPort() != nullptr, c.output) << c.mode;
    if (c.input) {
      EXPECT_EQ(manager.GetMIDIInPort()->MIDIPortGetSelectedDevice(), 2);
    }
    if (c.output) {
      EXPECT_EQ(manager.GetMIDIOutPort()->MIDIPortGetSelectedDevice(), 0);
    }
  }
  // Every manager above went out of scope at the end of its pass, so a count of 0 shows that its
  // ports were detached with it.
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 0u);
}

TEST_F(CMIDIInOutPortMngrTest, TheSysExManagerSelectsItsDevicesAndFollowsThePreferences) {
  const struct {
    UInt32 input, output;
    SInt32 selectedIn, selectedOut;
  } cases[] = {{1, 2, 1, 2}, {3, 0, -1, 0}, {4, 65535, 0, 0}};  // = count none; above it the default kept
  for (const auto& c : cases) {
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExInPortID(c.input);
    CMIDIInOutPortSysExMngr::SetMIDIDefaultSysExOutPortID(c.output);
    // Nothing is disposed between passes: creating again replaces the shared manager. Three passes
    // would otherwise leave six ports attached, not the two counted after the loop.
    CMIDIInOutPortSysExMngr* manager = CMIDIInOutPortSysExMngr::CreateMIDIInOutPortSysExMngr();
    manager->Initialize(mClient, 0);
    EXPECT_EQ(manager->GetMIDIInPort()->MIDIPortGetSelectedDevice(), c.selectedIn) << c.input;
    EXPECT_EQ(manager->GetMIDIOutPort()->MIDIPortGetSelectedDevice(), c.selectedOut) << c.output;
  }
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 2u);  // the previous managers' ports went with them

  // The preferences choose another device: the existing port reconnects at once.
  CMIDIInPort* input = CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr()->GetMIDIInPort();
  // The last pass left the input on device 0, so choosing 1 is a real change of source. The
  // command reads its value through a pointer to a 16-bit integer.
  SInt16 device = 1;
  ASSERT_EQ(input->DoCommand(kMIDIPortCmdSelectDevice, &device), 0);
  const Byte noteOn[] = {0x90, 60, 100};
  mPeers[1]->Send(noteOn);
  mPeers[0]->Send(noteOn);
  // Delivery runs on another thread, so the queue is read only once the MIDI layer is idle.
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  MIDIPacket packet;
  EXPECT_TRUE(input->RxMessage(&packet));
  EXPECT_FALSE(input->RxMessage(&packet));  // the keyboard's is not connected
  CMIDIInOutPortSysExMngr::DisposeMIDIInOutPortSysExMngr();
  EXPECT_EQ(CMIDIInOutPortSysExMngr::GetMIDIInOutPortSysExMngr(), nullptr);
  EXPECT_EQ(mClient->GetNumOfAttachedPorts(), 0u);
}

class Counter : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // The parameter is cast only after the message is checked, as its type depends on the message.
    // One byte is copied out, so no pointer into the packet is kept.
    if (inMessage == kMIDIInPortMsgPacket) packets.push_back(static_cast<const MIDIPacket*>(ioParam)->data[0]);
    return 0;
  }
  std::vector<Byte> packets;
};

TEST_F(CMIDIInOutPortMngrTest, ControllersPollWaitAndListen) {
  SystemTesting::UseAutoAdvance();
  CMIDIInPort* port = CMIDIInOutPortMngr::CreateMIDIInPort();
  port->Initialize(mClient, 0, 128, 128);
  CMIDIController controller(port);
  Counter counter;
  controller.AddReceiver(&counter);
  EXPECT_FALSE(controller.MIDIPoll());
  EXPECT_FALSE(controller.WaitForMIDIMessage(20));
  const Byte notes[] = {0x90, 60, 100, 0x80, 60, 0};
  mPeers[0]->Send(notes);
  // Both messages were sent together, and this single wait must pass both to the receiver, not
  // just the first.
  EXPECT_TRUE(controller.WaitForMIDIMessage(60));
  EXPECT_EQ(counter.packets, (std::vector<Byte>{0x90, 0x80}));

  CMIDIController none(nullptr);
  MIDIPacket packet;
  // A stale length shows that a poll without a port still clears the packet: 9 must become 0.
  packet.length = 9;
  EXPECT_FALSE(none.MIDIPoll(&packet));
  EXPECT_EQ(packet.length, 0);
  CMidiSDSACK ack;
  EXPECT_FALSE(none.WaitForMIDIMessage(&ack, 10));

  {
    CMIDI_IRQController listener(port);
    Counter onTheMIDIThread;
    listener.AddIRQReceiver(&onTheMIDIThread);
    mPeers[0]->Send(notes);
    ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
    EXPECT_EQ(onTheMIDIThread.packets, (std::vector<Byte>{0x90, 0x80}));
    // Locals are destroyed in reverse order, so the receiver goes before the listener and has to
    // be taken off the listener's list first.
    listener.RemoveIRQReceiver(&onTheMIDIThread);
  }
  mPeers[0]->Send(notes);  // the listener is gone: the hook tells nobody
  ASSERT_TRUE(MIDITest::WaitIdle(std::chrono::seconds(5)));
  // The hook queues packets as well as telling the listener, and nothing has polled since, so the
  // flush has messages to drop before the poll finds none.
  controller.MidiFlush();
  EXPECT_FALSE(controller.MIDIPoll());
  delete port;
}

}  // namespace
