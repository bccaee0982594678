/*
 * Checks the tick clock in its manual, auto-advancing and real modes, together with the delay
 * hooks that let a polling loop see work finish without a second thread. A test picks the clock
 * mode first, moves time with Advance or Delay, and reads it back through TickCount or
 * MonotonicSeconds. Mode and hooks outlive a single call, so each test counts on starting from the
 * defaults.
 */
#include "System/Ticks.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "System/Testing/SystemTesting.h"

namespace {

TEST(Ticks, ManualClockMovesOnlyWhenTold) {
  SystemTesting::UseManualClock(1000);
  EXPECT_EQ(TickCount(), 1000u);
  EXPECT_EQ(TickCount(), 1000u);
  SystemTesting::Advance(30);
  EXPECT_EQ(TickCount(), 1030u);
  EXPECT_DOUBLE_EQ(platform::system::MonotonicSeconds(), 1030.0 / 60.0);
  SystemTesting::AdvanceSeconds(0.5);
  EXPECT_EQ(TickCount(), 1060u);
}

TEST(Ticks, TickCountWrapsAt32Bits) {
  SystemTesting::UseManualClock(0xFFFFFFFE);
  // 0xFFFFFFFE plus 3 passes 0xFFFFFFFF and 0 and lands on 1.
  SystemTesting::Advance(3);
  EXPECT_EQ(TickCount(), 1u);
}

TEST(Ticks, DelayAdvancesTheManualClockAndRunsTheHooks) {
  SystemTesting::UseManualClock(500);
  std::vector<UInt32> seen;
  SystemTesting::AddDelayHook([&] { seen.push_back(TickCount()); });
  UInt32 finalTicks = 0;
  Delay(5, &finalTicks);
  Delay(60, nullptr);
  EXPECT_EQ(finalTicks, 505u);
  // One hook call per Delay, not per tick, made after the clock has moved: 500 + 5 = 505, then 505
  // + 60 = 565.
  EXPECT_EQ(seen, (std::vector<UInt32>{505, 565}));
}

TEST(Ticks, APollingWaitEndsWhenTheHookFinishesTheWork) {
  // A worker that finishes on the third hook call; the caller polls with 5-tick steps and a 60-tick
  // deadline, as the program's waits do.
  SystemTesting::UseManualClock();
  int calls = 0;
  bool done = false;
  SystemTesting::AddDelayHook([&] { done = ++calls >= 3; });
  const UInt32 deadline = TickCount() + 60;
  while (!done && TickCount() < deadline) Delay(5, nullptr);
  EXPECT_TRUE(done);
  EXPECT_EQ(calls, 3);
}

TEST(Ticks, AutoAdvanceRunsTheHooksAndAddsATickOnTheTestThreadOnly) {
  SystemTesting::UseAutoAdvance(100);
  int hooks = 0;
  SystemTesting::AddDelayHook([&] {
    ++hooks;
    // Without that guard this call would run the hooks again and recurse.
    TickCount();  // a hook that reads the clock does not advance it again
  });
  EXPECT_EQ(TickCount(), 101u);
  EXPECT_EQ(TickCount(), 102u);
  EXPECT_EQ(hooks, 2);
  UInt32 fromOtherThread = 0;
  std::thread([&] { fromOtherThread = TickCount(); }).join();
  EXPECT_EQ(fromOtherThread, 102u);
  EXPECT_EQ(hooks, 2);
}

TEST(Ticks, ResetRemovesTheTestHooksAndKeepsTheLayers) {
  int layerCalls = 0;
  int testCalls = 0;
  const auto layerHook = platform::system::AddDelayHook([&] { ++layerCalls; });
  SystemTesting::AddDelayHook([&] { ++testCalls; });
  SystemTesting::Reset();
  SystemTesting::UseManualClock();
  Delay(1, nullptr);
  EXPECT_EQ(layerCalls, 1);
  EXPECT_EQ(testCalls, 0);
  // Reset leaves this hook installed, and its lambda refers to a local, so it must be removed
  // before the test returns.
  platform::system::RemoveDelayHook(layerHook);
  Delay(1, nullptr);
  EXPECT_EQ(layerCalls, 1);
}

TEST(Ticks, RealClockRunsForwardAndDelaySleeps) {
  EXPECT_FALSE(SystemTesting::IsClockManual());
  const double before = platform::system::MonotonicSeconds();
  UInt32 finalTicks = 0;
  const UInt32 start = TickCount();
  Delay(2, &finalTicks);
  // Two ticks are 2/60 s; the 1e-6 absorbs floating-point rounding.
  EXPECT_GE(platform::system::MonotonicSeconds(), before + 2.0 / 60.0 - 1e-6);
  EXPECT_GE(finalTicks - start, 1u);  // wrap-safe difference
}

}  // namespace
