// Nothing is allocated and no lock taken on an I/O thread during a cycle: neither by the layer (buffers,
// input signals, captures, time stamps, the started set, statistics) nor by a layer call a procedure
// makes (it answers 'nope').
#include <atomic>
#include <mutex>

#include "AudioTestSupport.h"
#include "IOAllocationWatch.h"

namespace tph::test {
namespace {

struct Work {
  std::atomic<int> cycles{0};
  std::atomic<bool> allocate{false};
};

OSStatus Render(AudioDeviceID inDevice, const AudioTimeStamp*, const AudioBufferList* inInput, const AudioTimeStamp*,
                AudioBufferList* ioOutput, const AudioTimeStamp*, void* inWork) {
  auto& work = *static_cast<Work*>(inWork);
  // Needs an input buffer, so an output-only device skips the copy. The first two input samples
  // are repeated through the whole output.
  for (UInt32 b = 0; b < ioOutput->mNumberBuffers && inInput->mNumberBuffers > 0; ++b) {
    const auto* in = static_cast<const float*>(inInput->mBuffers[0].mData);
    auto* out = static_cast<float*>(ioOutput->mBuffers[b].mData);
    for (UInt32 i = 0; i < ioOutput->mBuffers[b].mDataByteSize / 4; ++i) out[i] = in[i % 2];
  }
  UInt32 size = 4;
  UInt32 value = 0;
  // Made for their effect on the counters: on an I/O thread both answer 'nope', and refusing must
  // not allocate or lock either. The results are ignored.
  AudioDeviceGetProperty(inDevice, 0, false, 'nsrt', &size, &value);
  AudioHardwareGetProperty('dev#', &size, &value);
  if (work.allocate.load()) {
    // volatile keeps the compiler from dropping the new and delete as a pair, which the language
    // allows.
    int* volatile seen = new int(7);  // the watch sees this one
    delete seen;
    static std::mutex sMutex;
    const std::lock_guard<std::mutex> locked(sMutex);  // and this one
  }
  work.cycles.fetch_add(1);
  return noErr;
}

class IOCycleAllocationsTest : public AudioFixture {
protected:
  void SetUp() override {
    AudioFixture::SetUp();
    UseInProcessDevices();
    // The counters belong to the process, so what an earlier test counted is cleared here.
    ResetIOCycleAllocations();
  }
};

// Shows that the watch works, without which the zeros of the next test would say nothing. One new
// and one lock per cycle over 3 steps give 3 and 3.
TEST_F(IOCycleAllocationsTest, TheWatchCountsAnAllocationAndALockInACycle) {
  auto device = AudioTestDevice::Create({.name = "Out", .frameSize = 64});
  Work work;
  work.allocate = true;
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Render, &work), noErr);
  ASSERT_EQ(AudioDeviceStart(device->ID(), &Render), noErr);
  device->Step(3);
  EXPECT_EQ(IOCycleAllocations(), 3u);
  EXPECT_EQ(IOCycleLocks(), 3u);
}

TEST_F(IOCycleAllocationsTest, TestAndNullDeviceCyclesAllocateNothing) {
  auto device = AudioTestDevice::Create({.name = "Duplex", .inputStreams = {2}, .outputStreams = {2, 2},
                                         .frameSize = 256, .clock = AudioClock::FreeRun});
  device->SetInputSamples(0, std::vector<float>(2 * 1000, 0.25f), true);
  device->CaptureOutput(true, 44100);
  Work work;
  Work second;
  ASSERT_EQ(AudioDeviceAddIOProc(device->ID(), &Render, &work), noErr);
  ASSERT_EQ(AudioDeviceStart(device->ID(), &Render), noErr);
  // 44100 frames in buffers of 256 take at least 172 cycles, enough for the check on more than
  // 100. The second run uses buffers of 1000 frames, a size other than the frame size.
  device->RunFrames(44100);
  device->DeliverFrames(1000);
  device->RunFrames(44100);
  // Two runs of 44100 frames went by, but the capture holds 44100 frames of 2 channels, the count
  // given to CaptureOutput.
  EXPECT_EQ(device->TakeOutput(1).size(), 2u * 44100);

  const AudioDeviceID null = AudioTest::NullDeviceID();
  ASSERT_EQ(SetFrameSize(null, 64), noErr);
  ASSERT_EQ(AudioDeviceAddIOProc(null, &Render, &second), noErr);
  ASSERT_EQ(AudioDeviceStart(null, &Render), noErr);
  // The null device runs by itself, so the test waits for 10 cycles; the deadline ends the wait if
  // they do not come, and the check after the stop then fails.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (second.cycles.load() < 10 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(AudioDeviceStop(null, &Render), noErr);
  EXPECT_GE(second.cycles.load(), 10);
  EXPECT_GT(work.cycles.load(), 100);
  EXPECT_EQ(IOCycleAllocations(), 0u);
  EXPECT_EQ(IOCycleLocks(), 0u);
}

}  // namespace
}  // namespace tph::test
