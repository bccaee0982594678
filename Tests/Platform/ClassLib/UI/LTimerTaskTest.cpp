// The timer task on the headless host's manual clock.
#include <gtest/gtest.h>

#include <vector>

#include "ClassLib/UI/LTimerTask.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Records each firing relative to the start of the manual clock. With deleteSelfAt set to n, the
// nth call deletes the task as its last statement, since no member may be touched after that; such
// a task must come from new. Zero means it never deletes itself.
class CountingTask : public LTimerTask {
public:
  void DoTask() override {
    times.push_back(TBTest::Now() - TBTest::kClockStart);
    if (deleteSelfAt != 0 && static_cast<int>(times.size()) == deleteSelfAt) delete this;
  }
  std::vector<double> times;
  int deleteSelfAt = 0;
};

// Firings fall at 0, 1/30 and so on up to 30/30, and both ends count, which makes 31.
TEST(LTimerTask, ThirtyTimesASecondFiresThirtyOneTimesInOneSecondCountingTheFirst) {
  CountingTask task;
  ASSERT_EQ(task.Install(0, 1.0 / 30), noErr);
  EXPECT_TRUE(task.IsInstalled());
  TBTest::Advance(1.0);
  ASSERT_EQ(task.times.size(), 31u);
  EXPECT_DOUBLE_EQ(task.times.front(), 0.0);
  for (size_t i = 0; i < task.times.size(); ++i) EXPECT_NEAR(task.times[i], i / 30.0, 1e-6) << i;
}

TEST(LTimerTask, TheFirstFireComesAfterTheDelay) {
  CountingTask task;
  task.Install(0.5, 0.25);
  TBTest::Advance(0.49);
  EXPECT_TRUE(task.times.empty());
  TBTest::Advance(0.51);
  EXPECT_EQ(task.times.size(), 3u);  // 0.5, 0.75, 1.0
}

// The first step gives the firing at time 0. The jump then makes about sixty periods overdue, but
// the next step delivers one call, and the last step adds none because the clock has not moved.
TEST(LTimerTask, ALateLoopGivesOneCallNotABurst) {
  CountingTask task;
  task.Install(0, 1.0 / 30);
  TBTest::Step();
  TBTest::SetClock(TBTest::Now() + 2.0);  // the loop did not turn for two seconds
  TBTest::Step();
  TBTest::Step();
  EXPECT_EQ(task.times.size(), 2u);
}

TEST(LTimerTask, RemovingOrDestroyingStopsIt) {
  auto* task = new CountingTask;
  task->Install(0, 0.1);
  TBTest::Advance(0.25);
  EXPECT_EQ(task->times.size(), 3u);
  task->Remove();
  EXPECT_FALSE(task->IsInstalled());
  TBTest::Advance(1.0);
  EXPECT_EQ(task->times.size(), 3u);
  task->Install(0, 0.1);
  EXPECT_EQ(TBTest::InstalledTimers(), 1u);
  delete task;
  EXPECT_EQ(TBTest::InstalledTimers(), 0u);
  TBTest::Advance(1.0);  // nothing fires into the deleted task
}

// Firings at 0, 0.5 and 1.0 make three; a surviving 0.1 second timer would add more.
TEST(LTimerTask, InstallingAgainReplacesTheTimer) {
  CountingTask task;
  task.Install(0, 0.1);
  task.Install(0, 0.5);
  EXPECT_EQ(TBTest::InstalledTimers(), 1u);
  TBTest::Advance(1.0);
  EXPECT_EQ(task.times.size(), 3u);
}

TEST(LTimerTask, ATaskMayDeleteItselfFromDoTask) {
  auto* task = new CountingTask;
  task->deleteSelfAt = 2;
  task->Install(0, 0.1);
  // The task is gone after its second firing, so the test can only ask the host about timers and
  // must not read the task again.
  TBTest::Advance(1.0);
  EXPECT_EQ(TBTest::InstalledTimers(), 0u);
}

TEST(LTimerTask, AFailedInstallLeavesItUninstalled) {
  CountingTask task;
  // The injected error has to come back unchanged from Install. A negative delay is refused with
  // paramErr.
  TBTest::FailNext("InstallEventLoopTimer", memFullErr);
  EXPECT_EQ(task.Install(0, 0.1), memFullErr);
  EXPECT_FALSE(task.IsInstalled());
  EXPECT_EQ(task.Install(-1, 0.1), paramErr);
}

}  // namespace
