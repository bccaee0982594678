// The disk-streamed handle on a render thread of its own, with the Files layer's I/O worker doing the
// transfers: thousands of streamed reads and dithered streamed writes that allocate nothing and take no
// lock (this executable's counter, armed on that thread), and streaming that goes on, frame for frame
// right, while the main thread changes the cycle, resets, preloads, reloads the loop buffer and locks the
// handle. Written to be clean under ThreadSanitizer: the threads share only what the handle makes atomic.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Files/Testing/FilesTesting.h"
#include "StreamingPlayer.h"
#include "Support/AllocationCounter.h"
#include "Support/AudioFileHandleSupport.h"
#include "System/Testing/SystemTesting.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 40000;
constexpr UInt32 kCycle = StreamingPlayer::kCycle;
constexpr UInt16 kPlay = CAudioFile::kSyncReading | CAudioFile::kASyncReading;
constexpr UInt16 kRecord = CAudioFile::kSyncReading | CAudioFile::kSyncWriting | CAudioFile::kASyncWriting;
// What the recorder records: frame i of the take.
float Recorded(UInt32 inFrame) { return float(SInt16(inFrame * 7 + 3)) / 32768.0f; }

class RenderThreadStreaming : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    SystemTesting::UseManualClock();
    WriteWAVE16(Path("play.wav"), Ramps(kFrames));
    WriteEmptyAudioFile(Path("take.wav"), 'WAVE', SamplePrms(2, 16));
  }
};

// One render cycle of a recorder: the next frames of the input. The runs of input frames taken are noted
// in room made beforehand.
struct Recorder {
  UInt32 offered = 0;
  UInt32 accepted = 0;
  std::vector<std::pair<UInt32, UInt32>> runs;  // first input frame, frames taken
  float left[kCycle], right[kCycle];

  Recorder() { runs.reserve(100000); }
  void Cycle(CAudioFileHD* inHandle, UInt8 inDither) {
    for (UInt32 i = 0; i < kCycle; ++i) left[i] = right[i] = Recorded(offered + i);
    float* buffers[] = {left, right};
    UInt32 written = 0;
    inHandle->SaveOrigASync(buffers, 2, kCycle, &written, inDither);
    if (written > 0 && runs.size() < runs.capacity()) runs.emplace_back(offered, written);
    accepted += written;
    offered += kCycle;
  }
  // The take read back holds the frames taken, in order, within the tolerance.
  void ExpectTake(CAudioFileHD* inHandle, float inTolerance) const {
    const UInt32 frames = inHandle->GetNumOfFrames();
    ASSERT_EQ(frames, accepted);
    std::vector<float> l(frames), r(frames);
    float* buffers[] = {l.data(), r.data()};
    UInt32 read = 0;
    ASSERT_EQ(inHandle->ReadSync(buffers, 2, frames, &read, 0, 0, 1), noErr);
    ASSERT_EQ(read, frames);
    UInt32 at = 0;
    for (const auto& [first, count] : runs)
      for (UInt32 i = 0; i < count; ++i, ++at) {
        ASSERT_NEAR(l[at], Recorded(first + i), inTolerance) << at;
        ASSERT_NEAR(r[at], Recorded(first + i), inTolerance) << at;
      }
    EXPECT_EQ(at, frames);
  }
};

TEST_F(RenderThreadStreaming, StreamedReadsAndWritesNeitherAllocateNorLock) {
  OpenAudioFile player(Path("play.wav"), kPlay);
  OpenAudioFile recorder(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
  ASSERT_TRUE(player.Ready());
  ASSERT_TRUE(recorder.Ready());
  ASSERT_EQ(player.handle->SetCycle(1000, 30000), noErr);
  ASSERT_EQ(player.handle->PreLoadSync(1000), noErr);
  StreamingPlayer play;
  play.position = 1000;
  Recorder record;
  ResetCountedAllocations();
  std::thread render([&] {
    CountAllocationsHere armed;
    for (int cycle = 0; cycle < 4000; ++cycle) {
      play.Cycle(player.handle, 1000);
      record.Cycle(recorder.handle, 1);
      // the device's period, shortened: the worker has the time to answer
      std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
  });
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  EXPECT_EQ(play.wrong, 0u);
  EXPECT_GT(play.delivered, 4000u * kCycle / 2);
  EXPECT_GT(record.accepted, 0u);
  ASSERT_EQ(recorder.handle->EndSaveOrigASync(), noErr);
  EXPECT_EQ(recorder.handle->GetFramesDropped(), record.offered - record.accepted);
  record.ExpectTake(recorder.handle, 1.0f / 32768.0f);  // dithered: within one step
}

TEST_F(RenderThreadStreaming, StreamingGoesOnWhileTheMainThreadChangesTheHandle) {
  OpenAudioFile player(Path("play.wav"), kPlay);
  OpenAudioFile recorder(Path("take.wav"), kRecord, nullptr, fsRdWrPerm);
  ASSERT_TRUE(player.Ready());
  ASSERT_TRUE(recorder.Ready());
  ASSERT_EQ(player.handle->PreLoadSync(0), noErr);
  std::atomic<UInt32> rangeStart{0};
  std::atomic<bool> stop{false};
  std::atomic<bool> recording{true};
  StreamingPlayer play;
  Recorder record;
  std::thread render([&] {
    while (!stop.load(std::memory_order_acquire)) {
      play.Cycle(player.handle, rangeStart.load(std::memory_order_relaxed));
      if (recording.load(std::memory_order_acquire)) record.Cycle(recorder.handle, 0);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  UInt32 polled = 0;
  for (UInt32 step = 0; step < 240; ++step) {
    const UInt32 start = (step * 7919) % 30000;
    switch (step % 6) {
      case 0:
        rangeStart.store(start, std::memory_order_relaxed);
        EXPECT_EQ(player.handle->SetCycle(start, start + 5000 + step * 31), noErr);
        break;
      case 1:
        EXPECT_EQ(player.handle->ResetAudioBuffers(step % 12 == 1), noErr);
        break;
      case 2:
        EXPECT_EQ(player.handle->PreLoadSync(start), noErr);
        break;
      case 3:
        EXPECT_EQ(player.handle->LoadLoopBufferSync(), noErr);
        break;
      case 4: {
        const CLockable::LockGuard lock(*player.handle);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        break;
      }
      default:
        // what the main thread reads of a take in progress
        polled = std::max(polled, recorder.handle->GetCurrentWritingPosition());
        (void)recorder.handle->GetFramesDropped();
        break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  recording.store(false, std::memory_order_release);
  // the player goes on a little once the main thread is quiet
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  stop.store(true, std::memory_order_release);
  render.join();
  EXPECT_EQ(play.wrong, 0u);
  EXPECT_GT(play.delivered, 0u);
  EXPECT_GT(polled, 0u);

  // the take holds, in order, the frames taken; the others are counted as dropped
  ASSERT_EQ(recorder.handle->EndSaveOrigASync(), noErr);
  EXPECT_EQ(recorder.handle->GetFramesDropped(), record.offered - record.accepted);
  record.ExpectTake(recorder.handle, 0.0f);
}

}  // namespace
}  // namespace tph::test
