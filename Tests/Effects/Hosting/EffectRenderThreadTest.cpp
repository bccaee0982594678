// The render thread processes an effect without pause while the main thread replaces its buffer sets,
// changes its rate and loads programs into it. What the render thread reads is never freed under it
// (AddressSanitizer in the ci preset; the sharing is written to be ThreadSanitizer-clean), and nothing it
// runs allocates. This executable counts operator new on an armed thread (Support/AllocationCounter.h).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "HostingTestSupport.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

// The one file of this executable that counts allocations and mutex locks on armed threads.
TPH_COUNTED_OPERATOR_NEW()
TPH_COUNTED_MUTEX_LOCK()

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 64;

// Processes a constant stereo input through the effect, cycle after cycle, on a thread of its own until
// it is destroyed; counts the cycles and every answer it did not expect.
class RenderThread {
public:
  explicit RenderThread(CAudioEffect& inEffect) : mEffect(inEffect), mThread([this] { Run(); }) {}
  ~RenderThread() {
    mStop.store(true, std::memory_order_release);
    mThread.join();
  }
  // Returns once the thread has begun a cycle after the call (or after a bounded wait).
  void WaitForACycle() const {
    const UInt32 seen = mCycles.load(std::memory_order_acquire);
    for (int spin = 0; spin < 100000 && mCycles.load(std::memory_order_acquire) == seen; ++spin)
      std::this_thread::yield();
  }
  UInt32 Cycles() const { return mCycles.load(std::memory_order_acquire); }
  int Unexpected() const { return mUnexpected.load(std::memory_order_acquire); }

private:
  void Run() {
    std::vector<float> left(kFrames, 0.5f), right(kFrames, -0.5f), outLeft(kFrames), outRight(kFrames);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    const CountAllocationsHere armed;
    while (!mStop.load(std::memory_order_acquire)) {
      UInt32 delivered = 0;
      const SInt16 result = mEffect.ProcessAudioBuffersASync(0, in, out, 2, kFrames, kFrames, &delivered, 0, 44100.0f);
      // Processed: half the input, mixed half and half with the input. Skipped while locked, or refused
      // for a moment between the freeing of the old sets and the making of the new ones.
      if (result == 0 ? outLeft[0] != 0.375f || outRight[kFrames - 1] != -0.375f
                      : result != kResultLockedSkipped && result != kResultBadValue)
        mUnexpected.fetch_add(1, std::memory_order_relaxed);
      mCycles.fetch_add(1, std::memory_order_release);
    }
  }

  CAudioEffect& mEffect;
  std::atomic<bool> mStop{false};
  std::atomic<UInt32> mCycles{0};
  std::atomic<int> mUnexpected{0};
  std::thread mThread;
};

TEST(EffectRenderThread, BuffersAndRateChangeWhileTheRenderThreadProcesses) {
  TestEffect effect;
  ASSERT_EQ(effect.AllocateAudioBuffers(kFrames, 2), 0);
  double balance = 0.5;
  effect.DoCommand(kAudioProcCmd_SetBalance, &balance);
  TestMemoryStream bank;
  ASSERT_EQ(effect.DoSaveBank(&bank), 0);
  UInt32 cycles = 0;
  int unexpected = 0;
  {
    const RenderThread render(effect);
    for (UInt32 turn = 0; turn < 200; ++turn) {
      EXPECT_EQ(effect.AllocateAudioBuffers(kFrames + turn % 3, 2), 0);
      EXPECT_EQ(effect.DoSetSampleRate(turn % 2 ? 48000 : 44100), 0);
      bank.SetMarker(0, streamFrom_Start);
      EXPECT_EQ(effect.DoLoadBank(&bank), 0);
      render.WaitForACycle();
    }
    cycles = render.Cycles();
    unexpected = render.Unexpected();
  }
  EXPECT_EQ(CountedAllocations(), 0) << "the render thread allocated";
  EXPECT_EQ(unexpected, 0);
  EXPECT_GT(cycles, 0u);
  EXPECT_FALSE(effect.IsLocked());
}

}  // namespace
}  // namespace tph::test
