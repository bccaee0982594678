// Test devices as the engine's tests drive them: format and rate changes with their notifications,
// outside rate changes, vanishing into a tombstone, hot-plugs, scripted failures, frame-size changes,
// sources, clocks and play-through, input signals and captured output, the free-running clock.
#include <atomic>
#include <cstring>

#include "AudioTestSupport.h"

namespace tph::test {
namespace {

// Copies the first input stream to the first output stream and counts the cycle. It copies the
// shorter of the two lengths and leaves the rest of the output as delivered. With no input it
// writes nothing. A device that has input must have an output stream as well, because the first
// output buffer is used without a check.
OSStatus PassThrough(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList* inInput, const AudioTimeStamp*,
                     AudioBufferList* ioOutput, const AudioTimeStamp*, void* inCycles) {
  if (inInput->mNumberBuffers > 0) {
    const AudioBuffer& in = inInput->mBuffers[0];
    AudioBuffer& out = ioOutput->mBuffers[0];
    std::memcpy(out.mData, in.mData, std::min(in.mDataByteSize, out.mDataByteSize));
  }
  // The client data is the counter. It is atomic because cycles run on the device's clock thread
  // while the test reads it.
  static_cast<std::atomic<int>*>(inCycles)->fetch_add(1);
  return noErr;
}

// Starts each test with one duplex device at 44100 Hz and 256 frames. Run starts it, Step makes it
// do a given number of cycles, and the log collects what the listeners hear.
class TestDeviceTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    mDevice = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2, 2},
                                       .rates = {44100, 48000, 96000}, .frameSize = 256});
    mID = mDevice->ID();
  }
  // Starting runs no cycles by itself on this device; they come with Step, which is what lets the
  // tests compare exact counts.
  void Run() {
    ASSERT_EQ(AudioDeviceAddIOProc(mID, &PassThrough, &mCycles), noErr);
    ASSERT_EQ(AudioDeviceStart(mID, &PassThrough), noErr);
  }
  // What one rate change must fire: rate and format on both sides of the device, then the physical
  // format of its three streams. The device has one rate, so a change through any one stream
  // concerns them all. Comparisons with the log depend on this order.
  std::vector<ListenerLog::Heard> RateNotifications() const {
    return {Device(mID, false, 'nsrt'), Device(mID, true, 'nsrt'), Device(mID, false, 'sfmt'),
            Device(mID, true, 'sfmt'),  Stream(mDevice->StreamID(false, 0), 'pft '),
            Stream(mDevice->StreamID(false, 1), 'pft '), Stream(mDevice->StreamID(true, 0), 'pft ')};
  }
  // Call before the change under test. It registers for exactly the properties that
  // RateNotifications lists, so a missing or doubled notification makes the comparison fail.
  void ListenToRates() {
    for (UInt32 property : {'nsrt', 'sfmt'}) mLog.ListenBothSides(mID, property);
    for (bool isInput : {false, true}) {
      for (AudioStreamID stream : DeviceArray<AudioStreamID>(mID, 'stm#', isInput)) {
        ASSERT_EQ(AudioStreamAddPropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream, &mLog), noErr);
      }
    }
  }
  std::shared_ptr<AudioTestDevice> mDevice;
  AudioDeviceID mID = 0;
  std::atomic<int> mCycles{0};
  ListenerLog mLog;
};

TEST_F(TestDeviceTest, AListedFormatChangesTheRateOfBothSidesWhileItRuns) {
  ListenToRates();
  Run();
  mDevice->Step(2);
  AudioStreamBasicDescription format = StreamValue<AudioStreamBasicDescription>(mDevice->StreamID(false, 1), 'pft ');
  // Starting from a format read from the stream keeps the other fields as listed; the rate is the
  // only thing that changes.
  format.mSampleRate = 48000;
  ASSERT_EQ(AudioStreamSetProperty(mDevice->StreamID(false, 1), nullptr, 0, 'pft ', sizeof(format), &format), noErr);
  EXPECT_EQ(DeviceValue<Float64>(mID, 'nsrt'), 48000.0);
  EXPECT_EQ(DeviceValue<Float64>(mID, 'nsrt', true), 48000.0);
  EXPECT_EQ(StreamValue<AudioStreamBasicDescription>(mDevice->StreamID(true, 0), 'sfmt').mSampleRate, 48000.0);
  // Queued notifications must reach the log before it is read, or the comparison could come too
  // early.
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), RateNotifications());
  // Still running after the reopen.
  const int before = mCycles.load();
  mDevice->Step(3);
  // Counted from `before`, so the check does not depend on the cycles run earlier.
  EXPECT_EQ(mCycles.load(), before + 3);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'goin'), 1u);

  // Through the device's format of one side, the same; the current rate again changes nothing.
  format = DeviceValue<AudioStreamBasicDescription>(mID, 'sfmt', true);
  format.mSampleRate = 96000;
  ASSERT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, true, 'sfmt', sizeof(format), &format), noErr);
  // The repeated set succeeds but fires nothing, so the log below holds one round of notifications
  // and not two.
  ASSERT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, true, 'sfmt', sizeof(format), &format), noErr);
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), RateNotifications());
  EXPECT_EQ(DeviceValue<Float64>(mID, 'nsrt'), 96000.0);
}

TEST_F(TestDeviceTest, AFormatOffTheListIsRefused) {
  ListenToRates();
  const AudioStreamID stream = mDevice->StreamID(false, 0);
  const auto listed = StreamValue<AudioStreamBasicDescription>(stream, 'pft ');
  // Each call changes a fresh copy of a listed format in one respect, so that field alone accounts
  // for the answer.
  auto offList = [&](auto&& change) {
    AudioStreamBasicDescription format = listed;
    change(format);
    return AudioStreamSetProperty(stream, nullptr, 0, 'pft ', sizeof(format), &format);
  };
  EXPECT_EQ(offList([](auto& f) { f.mSampleRate = 22050; }), '!dat');
  EXPECT_EQ(offList([](auto& f) { f.mChannelsPerFrame = 1; }), '!dat');
  EXPECT_EQ(offList([](auto& f) { f.mFormatFlags |= kAudioFormatFlagIsNonInterleaved; }), '!dat');
  EXPECT_EQ(offList([](auto& f) { f.mBitsPerChannel = 16; }), '!dat');
  EXPECT_EQ(offList([](auto& f) { f.mReserved = 7; }), noErr);  // the reserved field is not compared
  // One byte short of the 40-byte format. The list itself, in the next line, is read-only whatever
  // it is given.
  EXPECT_EQ(AudioStreamSetProperty(stream, nullptr, 0, 'pft ', 39, &listed), '!siz');
  EXPECT_EQ(AudioStreamSetProperty(stream, nullptr, 0, 'pft#', sizeof(listed), &listed), 'nope');
  EXPECT_EQ(DeviceValue<Float64>(mID, 'nsrt'), 44100.0);
  AudioTest::DrainNotifications();
  // Covers the accepted set as well: it kept the current rate, so it had nothing to announce.
  EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(TestDeviceTest, AnOutsideRateChangeFiresTheSameNotifications) {
  ListenToRates();
  Run();
  // Stands for a change made by someone other than the client, with no property set involved. The
  // device keeps running through it.
  mDevice->ChangeNominalRate(96000);
  mDevice->ChangeNominalRate(22050);  // not a listed rate: nothing happens
  EXPECT_EQ(DeviceValue<Float64>(mID, 'nsrt'), 96000.0);
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), RateNotifications());
  mDevice->Step(1);
  EXPECT_EQ(mCycles.load(), 1);
}

TEST_F(TestDeviceTest, VanishingLeavesATombstone) {
  for (UInt32 property : {'livn', 'goin'}) mLog.ListenBothSides(mID, property);
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, &mLog), noErr);
  const AudioStreamID stream = mDevice->StreamID(false, 0);
  ASSERT_EQ(AudioStreamAddPropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream, &mLog), noErr);
  Run();
  mDevice->Step(1);
  AudioTest::DrainNotifications();
  // Discards the notifications from starting the device, so that what follows comes from Vanish
  // alone.
  mLog.Take();

  mDevice->Vanish();
  AudioTest::DrainNotifications();
  // The device first stops running, then stops being alive, and the device list changes last. A
  // client told about the list can already read 'livn' as 0.
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{Device(mID, false, 'goin'), Device(mID, true, 'goin'),
                                                          Device(mID, false, 'livn'), Device(mID, true, 'livn'),
                                                          Hardware('dev#')}));
  mDevice->Step(2);  // no cycles any more
  EXPECT_EQ(mCycles.load(), 1);
  EXPECT_EQ(ListedDevices(), std::vector<AudioDeviceID>{AudioTest::NullDeviceID()});
  // The UID no longer leads to the device, though its old ID still answers some calls, as shown
  // below.
  EXPECT_EQ(DeviceForUID("test:Duplex"), kAudioDeviceUnknown);

  // Alive reads 0; everything else but removals answers '!dev' (its streams '!str').
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'livn'), 0u);
  UInt32 size = 0;
  EXPECT_EQ(AudioDeviceGetPropertyInfo(mID, 0, true, 'livn', &size, nullptr), noErr);
  EXPECT_EQ(size, 4u);
  Float64 rate = 0;
  size = sizeof(rate);
  EXPECT_EQ(AudioDeviceGetProperty(mID, 0, false, 'nsrt', &size, &rate), '!dev');
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, false, 'fsiz', 4, &size), '!dev');
  EXPECT_EQ(AudioDeviceStart(mID, &PassThrough), '!dev');
  EXPECT_EQ(AudioDeviceStop(mID, &PassThrough), '!dev');
  EXPECT_EQ(AudioDeviceAddIOProc(mID, &PassThrough, nullptr), '!dev');
  EXPECT_EQ(AudioDeviceAddPropertyListener(mID, 0, false, 'nsrt', &ListenerLog::OnDevice, &mLog), '!dev');
  EXPECT_EQ(AudioStreamGetProperty(stream, 0, 'sdir', &size, &rate), '!str');
  EXPECT_EQ(AudioStreamAddPropertyListener(stream, 0, 'sfmt', &ListenerLog::OnStream, &mLog), '!str');

  // Removing the IOProc succeeds even the second time, so a client can clean up after a vanished
  // device without tracking what is left.
  EXPECT_EQ(AudioDeviceRemoveIOProc(mID, &PassThrough), noErr);
  EXPECT_EQ(AudioDeviceRemoveIOProc(mID, &PassThrough), noErr);
  for (UInt32 property : {'livn', 'goin'}) {
    for (Boolean side : {Boolean{0}, Boolean{1}}) {
      EXPECT_EQ(AudioDeviceRemovePropertyListener(mID, 0, side, property, &ListenerLog::OnDevice), noErr);
    }
  }
  EXPECT_EQ(AudioStreamRemovePropertyListener(stream, 0, 'pft ', &ListenerLog::OnStream), noErr);
  // The listeners outlived the device and were dropped by the removals above; the counts show that
  // none remains on the device or its stream.
  EXPECT_EQ(AudioTest::ListenerCount(mID), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(stream), 0u);
  mDevice->Vanish();  // twice: nothing more
  AudioTest::DrainNotifications();
  EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(TestDeviceTest, ADeviceCreatedWhileAnotherRunsIsAHotPlug) {
  ASSERT_EQ(AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, &mLog), noErr);
  Run();
  mDevice->Step(2);
  auto plugged = AudioTestDevice::Create({.name = "USB", .inputStreams = {1}, .outputStreams = {}});
  // Waits for the notification itself, after which the new device must already be in the list.
  ASSERT_TRUE(mLog.WaitFor('dev#'));
  // A new device goes behind the older ones and ahead of the null device.
  EXPECT_EQ(ListedDevices(), (std::vector<AudioDeviceID>{mID, plugged->ID(), AudioTest::NullDeviceID()}));
  EXPECT_EQ(HardwareDevice('dIn '), mID);  // the default stays
  mDevice->Step(2);
  // Two cycles before the plug and two after it: the running device missed none, and the new one
  // was not started along with it.
  EXPECT_EQ(mCycles.load(), 4);
  EXPECT_EQ(DeviceValue<UInt32>(plugged->ID(), 'goin'), 0u);
}

TEST_F(TestDeviceTest, FailNextFailsOneStartOrOneSet) {
  mLog.ListenBothSides(mID, 'goin');
  // Applies to one call and is then used up, so the same start succeeds further down.
  mDevice->FailNext(AudioCall::Start, '!hog');
  ASSERT_EQ(AudioDeviceAddIOProc(mID, &PassThrough, &mCycles), noErr);
  EXPECT_EQ(AudioDeviceStart(mID, &PassThrough), '!hog');
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'goin'), 0u);
  mDevice->Step(2);  // no clock thread runs
  EXPECT_EQ(mCycles.load(), 0);
  AudioTest::DrainNotifications();
  // A start that failed never counted as running, so neither side may hear of 'goin'.
  EXPECT_EQ(mLog.Count('goin'), 0u);
  EXPECT_EQ(AudioDeviceStart(mID, &PassThrough), noErr);
  mDevice->Step(1);
  EXPECT_EQ(mCycles.load(), 1);

  // The third argument names the property whose set is to fail. The refused set must leave the old
  // 256 frames in place.
  mDevice->FailNext(AudioCall::Set, 'what', 'fsiz');
  EXPECT_EQ(SetFrameSize(mID, 128), 'what');
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'fsiz'), 256u);
  EXPECT_EQ(SetFrameSize(mID, 128), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'fsiz'), 128u);
}

TEST_F(TestDeviceTest, AFrameSizeChangeReachesTheCyclesAndFiresOnBothSides) {
  for (UInt32 property : {'fsiz', 'bsiz'}) mLog.ListenBothSides(mID, property);
  Run();
  mDevice->Step(1);
  ASSERT_EQ(SetFrameSize(mID, 1024), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'fsiz', true), 1024u);
  // Bytes are frames times 4 per sample times the side's channels: 1024 * 4 * 4 = 16384 for the
  // two stereo outputs together, and half of that for the single stereo input.
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'bsiz'), 1024u * 4 * 4);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'bsiz', true), 1024u * 4 * 2);
  ASSERT_EQ(SetFrameSize(mID, 1024), noErr);  // the same size: no notification
  mDevice->Step(1);
  // One cycle ran before the change and one after it, so the new size took effect with the next
  // cycle and without a restart.
  EXPECT_EQ(mDevice->GetStats().frameSizes, (std::vector<UInt32>{256, 1024}));
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{Device(mID, false, 'fsiz'), Device(mID, true, 'fsiz'),
                                                          Device(mID, false, 'bsiz'), Device(mID, true, 'bsiz')}));
  // A narrower range moves the frame size into it.
  mDevice->SetFrameSizeRange(64, 512);
  // 1024 lies above the new maximum and is brought down to 512. Later sets are judged by the new
  // range, so 32 is refused.
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'fsiz'), 512u);
  EXPECT_EQ(DeviceValue<AudioValueRange>(mID, 'fsz#').mMinimum, 64.0);
  EXPECT_EQ(SetFrameSize(mID, 32), 'nope');
}

TEST_F(TestDeviceTest, ScriptedSourcesClocksAndPlayThru) {
  mDevice->SetSources(true, {{1, "Line"}, {2, "Microphone"}}, 1, true);
  mDevice->SetClocks(false, {{10, "Internal"}}, 10, false);
  mDevice->SetPlayThru(true, true, noErr);
  mLog.ListenBothSides(mID, 'ssrc');
  // Listens on channel 2 alone, as play-through is kept per channel.
  ASSERT_EQ(AudioDeviceAddPropertyListener(mID, 2, true, 'thru', &ListenerLog::OnDevice, &mLog), noErr);

  UInt32 value = 2;
  ASSERT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, true, 'ssrc', sizeof(value), &value), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'ssrc', true), 2u);
  value = 5;
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, true, 'ssrc', sizeof(value), &value), 'nope');
  // 10 is a known clock, and even the current one. It is refused all the same, as the property
  // cannot be set at all.
  value = 10;
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 0, false, 'csrc', sizeof(value), &value), 'nope');  // read-only
  value = 1;
  ASSERT_EQ(AudioDeviceSetProperty(mID, nullptr, 2, true, 'thru', sizeof(value), &value), noErr);
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'thru', true, 2), 1u);
  // Channel 1 keeps its 0 when channel 2 is switched on.
  EXPECT_EQ(DeviceValue<UInt32>(mID, 'thru', true, 1), 0u);
  AudioTest::DrainNotifications();
  // The source fires on its input side only, although both sides were listened to, and the refused
  // sets add nothing.
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{Device(mID, true, 'ssrc'), Device(mID, true, 'thru', 2)}));

  // Three ways for the set to fail: the scripted result when play-through is writable, 'nope' when
  // it exists but is read-only, and 'who?' when the device has none.
  mDevice->SetPlayThru(true, true, '!hog');
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 1, true, 'thru', sizeof(value), &value), '!hog');
  mDevice->SetPlayThru(true, false, noErr);
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 1, true, 'thru', sizeof(value), &value), 'nope');
  mDevice->SetPlayThru(false, false, noErr);
  EXPECT_EQ(AudioDeviceSetProperty(mID, nullptr, 1, true, 'thru', sizeof(value), &value), 'who?');
  AudioTest::DrainNotifications();
  EXPECT_TRUE(mLog.Take().empty());
}

TEST_F(TestDeviceTest, InputSignalsPlayAndOutputIsCaptured) {
  std::vector<float> signal(2 * 600);
  // A ramp gives neighbouring samples different values, so shifted, repeated or swapped samples
  // are noticed.
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = static_cast<float>(i) * 0.001f;
  mDevice->SetInputSamples(0, signal, false);
  mDevice->CaptureOutput(true, 4096);
  Run();
  // 3 * 256 = 768 frames. The third cycle takes the signal's last 88 frames and fills up with 168
  // silent ones, so it does not count as a silent cycle.
  mDevice->Step(3);  // 768 frames: the signal's 600, then silence
  std::vector<float> expected = signal;
  expected.resize(2 * 768, 0.0f);
  EXPECT_EQ(mDevice->TakeOutput(0), expected);
  // PassThrough does not touch the second stream, so its zeros show that output buffers are
  // cleared before the IOProc gets them.
  EXPECT_EQ(mDevice->TakeOutput(1), std::vector<float>(2 * 768, 0.0f));  // the second stream: silent
  EXPECT_EQ(mDevice->GetStats().silentCycles, 0u);
  mDevice->Step(1);
  EXPECT_EQ(mDevice->GetStats().silentCycles, 1u);
  // Just the 256 new frames: taking the output also empties the capture.
  EXPECT_EQ(mDevice->TakeOutput(0), std::vector<float>(2 * 256, 0.0f));

  // Looping, replaced while running: the next cycle plays the new signal from its start.
  mDevice->SetInputSamples(0, {1, -1, 2, -2, 3, -3}, true);
  mDevice->Step(1);
  const std::vector<float> looped = mDevice->TakeOutput(0);
  ASSERT_EQ(looped.size(), 2u * 256);
  // The signal is three stereo frames long, so frame 4 plays its second one: 4 % 3 + 1 = 2 on the
  // left and -2 on the right. 256 is no multiple of 3, so the loop has to wrap inside the cycle.
  for (size_t frame = 0; frame < 256; ++frame) {
    EXPECT_EQ(looped[2 * frame], static_cast<float>(frame % 3 + 1));
    EXPECT_EQ(looped[2 * frame + 1], -static_cast<float>(frame % 3 + 1));
  }
  // Capture stops at its size, and is dropped when turned off.
  mDevice->CaptureOutput(true, 300);
  mDevice->Step(2);
  // Two cycles give 512 frames, of which the first 300 are kept. The limit counts frames, not
  // samples.
  EXPECT_EQ(mDevice->TakeOutput(0).size(), 2u * 300);
  mDevice->CaptureOutput(false, 0);
  mDevice->Step(1);
  EXPECT_TRUE(mDevice->TakeOutput(0).empty());
}

TEST_F(TestDeviceTest, AFreeRunningClockRendersAsFastAsItGoes) {
  auto device = AudioTestDevice::Create({.name = "Fast", .frameSize = 4096, .clock = AudioClock::FreeRun});
  // A counter of its own, since this device runs without Step and is separate from the fixture's.
  std::atomic<int> cycles{0};
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &PassThrough, &cycles), noErr);
  ASSERT_EQ(AudioDeviceStart(device->ID(), &PassThrough), noErr);
  const UInt64 tenMinutes = 44100ull * 600;
  // Returns once that many frames have been rendered, so the statistics can be read straight
  // afterwards.
  device->RunFrames(tenMinutes);
  const AudioTestDevice::Stats stats = device->GetStats();
  // Cycles are whole, so the count is rounded up: 26,460,000 frames need 6460 cycles of 4096,
  // which makes 26,460,160.
  EXPECT_EQ(stats.frames, (tenMinutes + 4095) / 4096 * 4096);
  EXPECT_EQ(stats.cycles, static_cast<UInt64>(cycles.load()));
  // No input signal was set, so PassThrough has nothing but silence to pass on.
  EXPECT_EQ(stats.silentCycles, stats.cycles);
}

TEST_F(TestDeviceTest, SetDefaultDevicesFiresTheSidesThatChanged) {
  for (auto property : {'dOut', 'dIn ', 'sOut'}) {
    ASSERT_EQ(AudioHardwareAddPropertyListener(property, &ListenerLog::OnHardware, &mLog), noErr);
  }
  auto other = AudioTestDevice::Create({.name = "Other", .inputStreams = {2}});
  // Creating a second device does not take the default away from the first.
  EXPECT_EQ(HardwareDevice('dOut'), mID);
  // The input comes first and the output second. The system output has no argument of its own and
  // follows the output.
  AudioTest::SetDefaultDevices(mID, other->ID());
  EXPECT_EQ(HardwareDevice('dOut'), other->ID());
  EXPECT_EQ(HardwareDevice('sOut'), other->ID());
  EXPECT_EQ(HardwareDevice('dIn '), mID);
  AudioTest::DrainNotifications();
  // The input was set to the device it already had, so 'dIn ' stays quiet. The second call
  // reverses this: there the input alone changes.
  EXPECT_EQ(mLog.Take(), (std::vector<ListenerLog::Heard>{Hardware('dOut'), Hardware('sOut')}));
  AudioTest::SetDefaultDevices(other->ID(), other->ID());
  AudioTest::DrainNotifications();
  EXPECT_EQ(mLog.Take(), std::vector<ListenerLog::Heard>{Hardware('dIn ')});
}

}  // namespace
}  // namespace tph::test
