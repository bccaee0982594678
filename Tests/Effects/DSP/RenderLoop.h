// The render thread of the built-in effects' threaded tests: it runs the test's cycle (which answers how
// many of the results it got were not what a render cycle may get) without pause until it is destroyed,
// with allocations counted (Support/AllocationCounter.h), and counts the cycles and the unexpected results.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <utility>

#include "Support/AllocationCounter.h"
#include "System/MacTypes.h"

namespace tph::test {

class RenderLoop {
public:
  explicit RenderLoop(std::function<int()> inCycle) : mCycle(std::move(inCycle)), mThread([this] { Run(); }) {}
  ~RenderLoop() { Stop(); }
  RenderLoop(const RenderLoop&) = delete;
  RenderLoop& operator=(const RenderLoop&) = delete;

  UInt32 Cycles() const { return mCycles.load(std::memory_order_acquire); }
  int Unexpected() const { return mUnexpected.load(std::memory_order_acquire); }
  void WaitForCycles(UInt32 inCount) const {
    const UInt32 target = Cycles() + inCount;
    for (int spin = 0; spin < 1000000 && Cycles() < target; ++spin) std::this_thread::yield();
  }

  void Stop() {
    mStop.store(true, std::memory_order_release);
    if (mThread.joinable()) mThread.join();
  }
  // Stops the thread after two more cycles; it ran, every result was one a cycle may get, and it
  // allocated nothing.
  void ExpectCleanRun() {
    WaitForCycles(2);
    Stop();
    EXPECT_GT(Cycles(), 0u);
    EXPECT_EQ(Unexpected(), 0);
    EXPECT_EQ(CountedAllocations(), 0);
  }

private:
  void Run() {
    const CountAllocationsHere armed;
    while (!mStop.load(std::memory_order_acquire)) {
      mUnexpected.fetch_add(mCycle(), std::memory_order_relaxed);
      mCycles.fetch_add(1, std::memory_order_release);
    }
  }

  std::function<int()> mCycle;
  std::atomic<bool> mStop{false};
  std::atomic<UInt32> mCycles{0};
  std::atomic<int> mUnexpected{0};
  std::thread mThread;
};

}  // namespace tph::test
