// The I/O cycle on test devices: zero-filled outputs, input in the same call, procedures in the order
// they were added, sample times, the stop handshake, and the layer answering 'nope' on an I/O thread.
#include <array>
#include <atomic>

#include "AudioTestSupport.h"
#include "CoreFoundation/CFRunLoop.h"

namespace tph::test {
namespace {

// Number of rows in a Record. A procedure called beyond it returns without recording, so nothing
// is written past the end.
constexpr size_t kMaxCycles = 64;

// What the procedures saw, cycle by cycle, recorded without allocating.
struct Record {
  // The row being filled. Numbered<3> moves it on, so a test without that procedure would keep
  // writing to row 0.
  std::atomic<UInt32> cycles{0};
  std::array<Float64, kMaxCycles> sampleTimes{};
  std::array<UInt64, kMaxCycles> hostTimes{};
  std::array<UInt32, kMaxCycles> flags{};
  std::array<UInt32, kMaxCycles> frames{};
  std::array<std::array<int, 4>, kMaxCycles> order{};  // procedure numbers in calling order, -1 after
  std::array<bool, kMaxCycles> outputWasZero{};
  std::array<bool, kMaxCycles> inputMatched{};
  std::atomic<int> calls{0};
};

// A template because the layer knows a procedure by its address: Numbered<0> to Numbered<3> are
// four functions that share one Record. 0 has to be called first and 3 last, since 0 does the
// measuring and 3 ends the row.
template <int N>
OSStatus Numbered(AudioDeviceID, const AudioTimeStamp* inNow, const AudioBufferList* inInput, const AudioTimeStamp*,
                  AudioBufferList* ioOutput, const AudioTimeStamp*, void* inClient) {
  auto& record = *static_cast<Record*>(inClient);
  const UInt32 cycle = record.cycles.load();
  if (cycle >= kMaxCycles) return noErr;
  auto& order = record.order[cycle];
  // Takes the first free slot, so the row reads as the calling order: with 1 stopped it ends as 0,
  // 2, 3, -1.
  for (int& slot : order) {
    if (slot < 0) {
      slot = N;
      break;
    }
  }
  // Measured by the first procedure alone: those after it find the output already marked by the
  // ones before.
  if (N == 0) {
    record.sampleTimes[cycle] = inNow->mSampleTime;
    record.hostTimes[cycle] = inNow->mHostTime;
    record.flags[cycle] = inNow->mFlags;
    const AudioBuffer& out = ioOutput->mBuffers[0];
    // 4 bytes a sample: 2048 bytes in 2 channels are 2048 / 8 = 256 frames.
    record.frames[cycle] = out.mDataByteSize / (4 * out.mNumberChannels);
    bool zero = true;
    for (UInt32 b = 0; b < ioOutput->mNumberBuffers; ++b) {
      const auto* s = static_cast<const float*>(ioOutput->mBuffers[b].mData);
      for (UInt32 i = 0; i < ioOutput->mBuffers[b].mDataByteSize / 4; ++i) zero = zero && s[i] == 0.0f;
    }
    record.outputWasZero[cycle] = zero;
    // The input of this cycle: a ramp counting samples from 1, two channels.
    bool matched = inInput != nullptr && inInput->mNumberBuffers == 1 && inInput->mBuffers[0].mNumberChannels == 2 &&
                   inInput->mBuffers[0].mDataByteSize == out.mDataByteSize / out.mNumberChannels * 2;
    // Stays null when the input is absent or has another shape; matched then keeps the loop below
    // from reading it.
    const auto* in = matched ? static_cast<const float*>(inInput->mBuffers[0].mData) : nullptr;
    const UInt32 frames = record.frames[cycle];
    for (UInt32 i = 0; matched && i < 2 * frames; ++i) {
      // The position in the ramp follows from the earlier calls: at the second call of 256 frames
      // the first sample is 1 * 2 * 256 + 0 + 1 = 513. This holds while the buffers keep one size.
      matched = in[i] == static_cast<float>(record.calls.load() * 2 * frames + i + 1);
    }
    record.inputMatched[cycle] = matched;
  }
  // Leaves its mark everywhere: the next cycle must start from silence again.
  for (UInt32 b = 0; b < ioOutput->mNumberBuffers; ++b) {
    auto* s = static_cast<float*>(ioOutput->mBuffers[b].mData);
    for (UInt32 i = 0; i < ioOutput->mBuffers[b].mDataByteSize / 4; ++i) s[i] = 1.0f + N;
  }
  // Comes after the input check, which needs the number of calls before this one.
  if (N == 0) record.calls.fetch_add(1);
  if (N == 3) record.cycles.fetch_add(1);  // the last one of a cycle
  return noErr;
}

// Needed for its address alone: a fifth procedure, distinct from the four, whose registration is
// refused.
OSStatus Fifth(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*, AudioBufferList*,
               const AudioTimeStamp*, void*) {
  return noErr;
}

class IOCycleTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    // The arrays start as 0, which is a procedure number, so the slots need -1 to count as free.
    for (auto& order : mRecord.order) order.fill(-1);
  }
  Record mRecord;
};

// Starts at 1 so that no sample equals silence. Whole numbers this small are exact in a float,
// which lets the procedure compare with ==.
std::vector<float> Ramp(size_t inSamples) {
  std::vector<float> ramp(inSamples);
  for (size_t i = 0; i < inSamples; ++i) ramp[i] = static_cast<float>(i + 1);
  return ramp;
}

TEST_F(IOCycleTest, OutputsStartSilentInputComesInTheSameCallAndProceduresRunInTheOrderAdded) {
  auto device = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2, 2},
                                         .frameSize = 256});
  // 8 cycles of 256 stereo frames; the four cycles whose input is checked use the first 2048 of
  // these 4096 samples.
  device->SetInputSamples(0, Ramp(2 * 256 * 8), false);
  const AudioDeviceID id = device->ID();
  ASSERT_EQ(AudioDeviceAddIOProc(id, &Numbered<0>, &mRecord), noErr);
  ASSERT_EQ(AudioDeviceAddIOProc(id, &Numbered<1>, &mRecord), noErr);
  ASSERT_EQ(AudioDeviceAddIOProc(id, &Numbered<2>, &mRecord), noErr);
  ASSERT_EQ(AudioDeviceAddIOProc(id, &Numbered<3>, &mRecord), noErr);
  EXPECT_EQ(AudioDeviceAddIOProc(id, &Numbered<1>, &mRecord), 'nope');  // a duplicate
  EXPECT_EQ(AudioDeviceAddIOProc(id, &Fifth, &mRecord), 'nope');         // a fifth
  // Started in another order: the calls keep the order of registration.
  for (auto proc : {&Numbered<3>, &Numbered<1>, &Numbered<0>, &Numbered<2>}) ASSERT_EQ(AudioDeviceStart(id, proc), noErr);
  // The cycles are done when Step returns, which is why the plain arrays of the record can be read
  // here.
  device->Step(4);
  ASSERT_EQ(mRecord.cycles.load(), 4u);
  for (UInt32 cycle = 0; cycle < 4; ++cycle) {
    EXPECT_EQ(mRecord.order[cycle], (std::array<int, 4>{0, 1, 2, 3})) << cycle;
    EXPECT_TRUE(mRecord.outputWasZero[cycle]) << cycle;
    EXPECT_TRUE(mRecord.inputMatched[cycle]) << cycle;
    EXPECT_EQ(mRecord.sampleTimes[cycle], 256.0 * cycle);
    EXPECT_EQ(mRecord.flags[cycle], kAudioTimeStampSampleTimeValid | kAudioTimeStampHostTimeValid);
    EXPECT_EQ(mRecord.frames[cycle], 256u);
    if (cycle > 0) {
      EXPECT_GT(mRecord.hostTimes[cycle], mRecord.hostTimes[cycle - 1]);
    }
  }
  // A stopped procedure drops out; the others keep their order.
  ASSERT_EQ(AudioDeviceStop(id, &Numbered<1>), noErr);
  device->Step(1);
  EXPECT_EQ(mRecord.order[4], (std::array<int, 4>{0, 2, 3, -1}));
  // Buffers of another size than the frame size, and the sample time counting them.
  device->DeliverFrames(512);
  device->Step(2);
  EXPECT_EQ(mRecord.frames[5], 512u);
  // Five cycles of 256 frames came before, so this one starts at 1280 and the next at 1280 + 512 =
  // 1792. The time counts delivered frames, not cycles of the set frame size.
  EXPECT_EQ(mRecord.sampleTimes[5], 256.0 * 5);
  EXPECT_EQ(mRecord.sampleTimes[6], 256.0 * 5 + 512);
  // Each size is listed once, though 5 cycles had the first and 2 the second.
  EXPECT_EQ(device->GetStats().frameSizes, (std::vector<UInt32>{256, 512}));
}

TEST_F(IOCycleTest, SampleTimesStartAgainWhenTheDeviceStartsAgain) {
  auto device = AudioTestDevice::Create({.name = "Out", .frameSize = 128});
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Numbered<0>, &mRecord), noErr);
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Numbered<3>, &mRecord), noErr);
  // The record is not cleared between runs, so the first run fills rows 0 and 1 and the second
  // rows 2 and 3; row 2 must be back at 0.
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(AudioDeviceStart(device->ID(), &Numbered<0>), noErr);
    ASSERT_EQ(AudioDeviceStart(device->ID(), &Numbered<3>), noErr);
    device->Step(2);
    ASSERT_EQ(AudioDeviceStop(device->ID(), &Numbered<0>), noErr);
    ASSERT_EQ(AudioDeviceStop(device->ID(), &Numbered<3>), noErr);
    EXPECT_EQ(AudioDeviceStop(device->ID(), &Numbered<3>), noErr);  // stopping a stopped procedure
  }
  ASSERT_EQ(mRecord.cycles.load(), 4u);
  EXPECT_EQ(mRecord.sampleTimes[1], 128.0);
  EXPECT_EQ(mRecord.sampleTimes[2], 0.0);
  EXPECT_EQ(mRecord.sampleTimes[3], 128.0);
}

// A procedure that stays in its cycle for a while and marks when it is inside.
struct Busy {
  // True between entry and exit of Slow, so a false after the stop means the call had finished.
  std::atomic<bool> inside{false};
  std::atomic<int> calls{0};
  std::atomic<int> callsAfterStop{-1};
};

OSStatus Slow(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*, AudioBufferList*,
              const AudioTimeStamp*, void* inClient) {
  auto& busy = *static_cast<Busy*>(inClient);
  busy.inside.store(true);
  busy.calls.fetch_add(1);
  // Long enough for the test to catch the procedure inside and stop it there.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  busy.inside.store(false);
  return noErr;
}

OSStatus Quick(AudioDeviceID, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*, AudioBufferList*,
               const AudioTimeStamp*, void* inClient) {
  static_cast<Busy*>(inClient)->calls.fetch_add(1);
  return noErr;
}

TEST_F(IOCycleTest, StopReturnsAfterTheLastCycleAndNoneStartsAfterIt) {
  auto device = AudioTestDevice::Create({.name = "Real", .frameSize = 64, .clock = AudioClock::RealTime});
  const AudioDeviceID id = device->ID();
  // First Slow is stopped while Quick goes on, so the device keeps running; then Quick is stopped
  // beforehand, so stopping Slow stops the device. That is why 'goin' is expected as 1 and then 0.
  for (bool last : {false, true}) {
    // These live for one pass of the loop: both procedures must be removed before it ends, or a
    // cycle would use dead objects.
    Busy slow;
    Busy quick;
    ASSERT_EQ(AudioDeviceAddIOProc(id, &Slow, &slow), noErr);
    ASSERT_EQ(AudioDeviceAddIOProc(id, &Quick, &quick), noErr);
    ASSERT_EQ(AudioDeviceStart(id, &Quick), noErr);
    ASSERT_EQ(AudioDeviceStart(id, &Slow), noErr);
    if (last) {
      ASSERT_EQ(AudioDeviceStop(id, &Quick), noErr);
    }
    while (!slow.inside.load()) std::this_thread::yield();
    // Stopped while its cycle runs (the last started procedure, or one of two).
    ASSERT_EQ(AudioDeviceStop(id, &Slow), noErr);
    // The wait above caught Slow in its 5 ms sleep; a stop that did not wait for the cycle could
    // find inside still true.
    EXPECT_FALSE(slow.inside.load());
    const int calls = slow.calls.load();
    // Room for several more 5 ms calls, had the stop let any through.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(slow.calls.load(), calls);
    EXPECT_EQ(DeviceValue<UInt32>(id, 'goin'), last ? 0u : 1u);
    ASSERT_EQ(AudioDeviceRemoveIOProc(id, &Slow), noErr);
    ASSERT_EQ(AudioDeviceRemoveIOProc(id, &Quick), noErr);  // a removal stops it first
    const int quickCalls = quick.calls.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(quick.calls.load(), quickCalls);
    EXPECT_EQ(DeviceValue<UInt32>(id, 'goin'), 0u);
  }
}

// Every layer call from inside a cycle answers 'nope' at once.
struct Calls {
  std::atomic<bool> done{false};
  // Value-initialised to 0, which is noErr, so a slot that was not filled fails the check for
  // 'nope'. It holds exactly the 16 calls made below; another call needs a larger array and a new
  // count in the test.
  std::array<OSStatus, 16> statuses{};
  size_t count = 0;
};

OSStatus CallsTheLayer(AudioDeviceID inDevice, const AudioTimeStamp*, const AudioBufferList*, const AudioTimeStamp*,
                       AudioBufferList*, const AudioTimeStamp*, void* inClient) {
  auto& calls = *static_cast<Calls*>(inClient);
  // One round is enough, and a second would overwrite results the test may be reading.
  if (calls.done.load()) return noErr;
  UInt32 value = 0;
  UInt32 size = sizeof(value);
  CFRunLoopRef loop = nullptr;
  size_t n = 0;
  // Required pointers are real in these calls: a null one gets 'nope' outside a cycle too and
  // would prove nothing about the thread.
  calls.statuses[n++] = AudioHardwareGetProperty('dOut', &size, &value);
  calls.statuses[n++] = AudioHardwareGetPropertyInfo('dev#', &size, nullptr);
  calls.statuses[n++] = AudioHardwareSetProperty('rnlp', sizeof(loop), &loop);
  calls.statuses[n++] = AudioHardwareAddPropertyListener('dev#', &ListenerLog::OnHardware, nullptr);
  calls.statuses[n++] = AudioHardwareRemovePropertyListener('dev#', &ListenerLog::OnHardware);
  calls.statuses[n++] = AudioDeviceGetProperty(inDevice, 0, false, 'fsiz', &size, &value);
  calls.statuses[n++] = AudioDeviceGetPropertyInfo(inDevice, 0, false, 'fsiz', &size, nullptr);
  // Differs from the device's 64, so a set that got through would show when the test reads the
  // frame size.
  value = 128;
  calls.statuses[n++] = AudioDeviceSetProperty(inDevice, nullptr, 0, false, 'fsiz', sizeof(value), &value);
  calls.statuses[n++] = AudioDeviceAddPropertyListener(inDevice, 0, false, 'nsrt', &ListenerLog::OnDevice, nullptr);
  calls.statuses[n++] = AudioDeviceRemovePropertyListener(inDevice, 0, false, 'nsrt', &ListenerLog::OnDevice);
  calls.statuses[n++] = AudioDeviceAddIOProc(inDevice, &Quick, nullptr);
  calls.statuses[n++] = AudioDeviceRemoveIOProc(inDevice, &CallsTheLayer);
  calls.statuses[n++] = AudioDeviceStart(inDevice, &CallsTheLayer);
  calls.statuses[n++] = AudioDeviceStop(inDevice, &CallsTheLayer);
  calls.statuses[n++] = AudioStreamGetProperty(inDevice + 1, 0, 'sdir', &size, &value);
  calls.statuses[n++] = AudioStreamAddPropertyListener(inDevice + 1, 0, 'pft ', &ListenerLog::OnStream, nullptr);
  calls.count = n;
  // Stored last, so a thread that sees done also sees the statuses and the count.
  calls.done.store(true);
  return noErr;
}

TEST_F(IOCycleTest, EveryLayerCallFromAnIOThreadAnswersNope) {
  auto device = AudioTestDevice::Create({.name = "Out", .frameSize = 64});
  Calls calls;
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &CallsTheLayer, &calls), noErr);
  ASSERT_EQ(AudioDeviceStart(device->ID(), &CallsTheLayer), noErr);
  device->Step(1);
  ASSERT_TRUE(calls.done.load());
  ASSERT_EQ(calls.count, 16u);
  for (size_t i = 0; i < calls.count; ++i) EXPECT_EQ(calls.statuses[i], 'nope') << i;
  // Nothing changed: the procedure still runs, the frame size is the old one, no listener was added.
  EXPECT_EQ(DeviceValue<UInt32>(device->ID(), 'goin'), 1u);
  EXPECT_EQ(DeviceValue<UInt32>(device->ID(), 'fsiz'), 64u);
  EXPECT_EQ(AudioTest::ListenerCount(device->ID()), 0u);
  EXPECT_EQ(AudioTest::ListenerCount(0), 0u);
}

}  // namespace
}  // namespace tph::test
