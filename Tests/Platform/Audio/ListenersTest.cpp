// Listeners: registrations as the Core Audio device makes them and their exact mirror, delivery order
// and coalescing, no call after a removal returned, and delivery on the main run loop.
#include <atomic>

#include "AudioTestSupport.h"
#include "CoreFoundation/CFRunLoop.h"

namespace tph::test {
namespace {

class ListenersTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    mDevice = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2, 2},
                                       .rates = {44100, 48000}, .frameSize = 256});
  }
  std::shared_ptr<AudioTestDevice> mDevice;
  ListenerLog mLog;
};

TEST_F(ListenersTest, RegistrationsOnEveryChannelAreKeptOnceAndTheirMirrorLeavesNone) {
  const AudioDeviceID id = mDevice->ID();
  auto proc = &ListenerLog::OnDevice;
  // As the device object registers: volume and mute on channels 0 to N of the output (N = 4), volume,
  // mute and play-through on 0 to N of the input (N = 2), the others on channel 0 of both sides.
  size_t expected = 0;
  for (UInt32 ch = 0; ch <= 4; ++ch) {
    for (UInt32 property : {'volm', 'mute'}) {
      ASSERT_EQ(AudioDeviceAddPropertyListener(id, ch, false, property, proc, &mLog), noErr);
      ++expected;
    }
  }
  for (UInt32 ch = 0; ch <= 2; ++ch) {
    for (UInt32 property : {'volm', 'mute', 'thru'}) {
      ASSERT_EQ(AudioDeviceAddPropertyListener(id, ch, true, property, proc, &mLog), noErr);
      ++expected;
    }
  }
  for (UInt32 property : {'bsiz', 'fsiz', 'goin', 'nsrt', 'livn', 'sfmt', 'bsz#', 'ssrc'}) {
    mLog.ListenBothSides(id, property);
    expected += 2;
  }
  for (bool isInput : {false, true}) {
    for (AudioStreamID stream : DeviceArray<AudioStreamID>(id, 'stm#', isInput)) {
      ASSERT_EQ(AudioStreamAddPropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream, &mLog), noErr);
      ASSERT_EQ(AudioStreamAddPropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream, &mLog), noErr);
      EXPECT_EQ(AudioTest::ListenerCount(stream), 1u);
    }
  }
  // A second add of the same key keeps the one entry.
  ASSERT_EQ(AudioDeviceAddPropertyListener(id, 3, false, 'volm', proc, &mLog), noErr);
  EXPECT_EQ(AudioTest::ListenerCount(id), expected);
  for (auto hardware : {'dOut', 'dIn ', 'sOut', 'dev#', 'dev#'}) {
    ASSERT_EQ(AudioHardwareAddPropertyListener(hardware, &ListenerLog::OnHardware, &mLog), noErr);
  }
  EXPECT_EQ(AudioTest::ListenerCount(0), 4u);

  for (UInt32 ch = 0; ch <= 4; ++ch) {
    for (UInt32 property : {'volm', 'mute'}) EXPECT_EQ(AudioDeviceRemovePropertyListener(id, ch, false, property, proc), noErr);
  }
  for (UInt32 ch = 0; ch <= 2; ++ch) {
    for (UInt32 property : {'volm', 'mute', 'thru'}) {
      EXPECT_EQ(AudioDeviceRemovePropertyListener(id, ch, true, property, proc), noErr);
    }
  }
  for (UInt32 property : {'bsiz', 'fsiz', 'goin', 'nsrt', 'livn', 'sfmt', 'bsz#', 'ssrc'}) {
    for (Boolean side : {Boolean{0}, Boolean{1}}) EXPECT_EQ(AudioDeviceRemovePropertyListener(id, 0, side, property, proc), noErr);
  }
  for (bool isInput : {false, true}) {
    for (AudioStreamID stream : DeviceArray<AudioStreamID>(id, 'stm#', isInput)) {
      EXPECT_EQ(AudioStreamRemovePropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream), noErr);
      EXPECT_EQ(AudioTest::ListenerCount(stream), 0u);
    }
  }
  for (auto hardware : {'dOut', 'dIn ', 'sOut', 'dev#'}) {
    EXPECT_EQ(AudioHardwareRemovePropertyListener(hardware, &ListenerLog::OnHardware), noErr);
  }
  EXPECT_EQ(AudioTest::ListenerCount(id), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(0), 0u);
}

TEST_F(ListenersTest, IdenticalPendingNotificationsCoalesceAndTheRestKeepTheirOrder) {
  const AudioDeviceID id = mDevice->ID();
  for (UInt32 property : {'nsrt', 'sfmt', 'fsiz', 'bsiz'}) mLog.ListenBothSides(id, property);
  const AudioStreamID stream = mDevice->StreamID(true, 0);
  ASSERT_EQ(AudioStreamAddPropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream, &mLog), noErr);
  // Held back until this thread runs the main run loop.
  CFRunLoopRef loop = CFRunLoopGetMain();
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);

  mDevice->ChangeNominalRate(48000);
  mDevice->ChangeNominalRate(44100);  // the same notifications again, still pending
  ASSERT_EQ(SetFrameSize(id, 128), noErr);
  mDevice->ChangeNominalRate(48000);
  EXPECT_TRUE(mLog.Take().empty());
  AudioTest::DrainNotifications();
  const std::vector<ListenerLog::Heard> expected = {
      Device(id, false, 'nsrt'), Device(id, true, 'nsrt'), Device(id, false, 'sfmt'), Device(id, true, 'sfmt'),
      Stream(stream, 'pft '),    Device(id, false, 'fsiz'), Device(id, true, 'fsiz'), Device(id, false, 'bsiz'),
      Device(id, true, 'bsiz'),
  };
  EXPECT_EQ(mLog.Take(), expected);
}

TEST_F(ListenersTest, NoCallAfterARemovalReturned) {
  const AudioDeviceID id = mDevice->ID();
  AudioTest::DrainNotifications();  // the device's own arrival
  mLog.ListenBothSides(id, 'nsrt');
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, &mLog), noErr);
  mDevice->ChangeNominalRate(48000);
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take().size(), 2u);

  // Removed while its notifications are still pending (held for the main run loop): it is not called.
  CFRunLoopRef loop = CFRunLoopGetMain();
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);
  mDevice->ChangeNominalRate(44100);
  AudioTestDevice::Create({.name = "Later"});
  for (Boolean side : {Boolean{0}, Boolean{1}}) {
    ASSERT_EQ(AudioDeviceRemovePropertyListener(id, 0, side, 'nsrt', &ListenerLog::OnDevice), noErr);
  }
  ASSERT_EQ(AudioHardwareRemovePropertyListener('dev#', &ListenerLog::OnHardware), noErr);
  AudioTest::DrainNotifications();
  // Nor for what changes later, on the notification thread.
  loop = nullptr;
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);
  mDevice->ChangeNominalRate(48000);
  AudioTestDevice::Create({.name = "Latest"});
  AudioTest::DrainNotifications();
  EXPECT_TRUE(mLog.Take().empty());
}

// Holds the notification thread inside a listener until released, and records the order of events.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool released = false;
  std::atomic<bool> removed{false};
  std::atomic<int> calls{0};
  std::atomic<bool> removedWhileInside{false};

  static OSStatus Listener(AudioHardwarePropertyID, void* inGate) {
    auto& gate = *static_cast<Gate*>(inGate);
    gate.calls.fetch_add(1);
    std::unique_lock<std::mutex> lock(gate.mutex);
    gate.entered = true;
    gate.changed.notify_all();
    gate.changed.wait(lock, [&] { return gate.released; });
    // The removal on the other thread must still be waiting for this call to return.
    if (gate.removed.load()) gate.removedWhileInside.store(true);
    return noErr;
  }
};

TEST_F(ListenersTest, ARemovalFromAnotherThreadWaitsForTheDeliveryInProgress) {
  Gate gate;
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &Gate::Listener, &gate), noErr);
  AudioTestDevice::Create({.name = "Plugged"});
  {
    std::unique_lock<std::mutex> lock(gate.mutex);
    ASSERT_TRUE(gate.changed.wait_for(lock, std::chrono::seconds(5), [&] { return gate.entered; }));
  }
  std::thread remover([&] {
    EXPECT_EQ(AudioHardwareRemovePropertyListener('dev#', &Gate::Listener), noErr);
    gate.removed.store(true);
  });
  // Give a removal that did not wait every chance to finish first.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(gate.removed.load());
  {
    std::lock_guard<std::mutex> lock(gate.mutex);
    gate.released = true;
  }
  gate.changed.notify_all();
  remover.join();
  EXPECT_TRUE(gate.removed.load());
  EXPECT_FALSE(gate.removedWhileInside.load());
  AudioTestDevice::Create({.name = "Again"});
  AudioTest::DrainNotifications();
  EXPECT_EQ(gate.calls.load(), 1);
}

OSStatus RemovesItself(AudioHardwarePropertyID inProperty, void* inCalls) {
  static_cast<std::atomic<int>*>(inCalls)->fetch_add(1);
  // From inside the listener the removal does not wait for this very call.
  EXPECT_EQ(AudioHardwareRemovePropertyListener(inProperty, &RemovesItself), noErr);
  AudioTest::DrainNotifications();  // returns at once inside a delivery
  return noErr;
}

TEST_F(ListenersTest, AListenerMayRemoveItself) {
  std::atomic<int> calls{0};
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &RemovesItself, &calls), noErr);
  AudioTestDevice::Create({.name = "One"});
  AudioTest::DrainNotifications();
  AudioTestDevice::Create({.name = "Two"});
  AudioTest::DrainNotifications();
  EXPECT_EQ(calls.load(), 1);
  EXPECT_EQ(AudioTest::ListenerCount(0), 0u);
}

TEST_F(ListenersTest, OnTheNotificationThreadByDefaultAndOnTheMainThreadWithTheRunLoopSet) {
  const AudioDeviceID id = mDevice->ID();
  mLog.ListenBothSides(id, 'nsrt');
  CFRunLoopRef loop = nullptr;
  UInt32 size = sizeof(loop);
  ASSERT_EQ(AudioHardwareGetProperty('rnlp', &size, &loop), noErr);
  EXPECT_EQ(loop, nullptr);

  mDevice->ChangeNominalRate(48000);
  AudioTest::DrainNotifications();
  auto heard = mLog.Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NE(heard[0].thread, std::this_thread::get_id());
  EXPECT_EQ(heard[0].thread, heard[1].thread);

  loop = CFRunLoopGetMain();
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);
  CFRunLoopRef read = nullptr;
  ASSERT_EQ(AudioHardwareGetProperty('rnlp', &size, &read), noErr);
  EXPECT_EQ(read, loop);
  // The change comes from another thread; the listeners run when this (main) thread runs its loop.
  std::thread([&] { mDevice->ChangeNominalRate(44100); }).join();
  EXPECT_TRUE(mLog.Take().empty());
  for (int turns = 0; turns < 100 && mLog.Count('nsrt') < 2; ++turns) {
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0.05, false);
  }
  heard = mLog.Take();
  ASSERT_EQ(heard.size(), 2u);
  for (const auto& h : heard) EXPECT_EQ(h.thread, std::this_thread::get_id());

  // Back to the notification thread: what is pending goes there.
  loop = nullptr;
  std::thread([&] { mDevice->ChangeNominalRate(48000); }).join();
  ASSERT_EQ(AudioHardwareSetProperty('rnlp', sizeof(loop), &loop), noErr);
  ASSERT_TRUE(mLog.WaitFor('nsrt'));
  AudioTest::DrainNotifications();
  heard = mLog.Take();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_NE(heard[0].thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace tph::test
