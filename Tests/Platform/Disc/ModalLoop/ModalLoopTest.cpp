// A burn's status reaches its observer on the main thread while that thread runs an app-modal loop
// of the headless host, as the burner's modal wait does; the loop ends on Done.
#include "DiscTestSupport.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

struct Wait {
  WindowRef window = nullptr;
  BurnLog log;
  std::atomic<bool> timedOut{false};
};

void HearAndQuit(DRNotificationCenterRef inCenter, void* inWait, CFStringRef inName, DRTypeRef inObject,
                 CFDictionaryRef inInfo) {
  auto& wait = *static_cast<Wait*>(inWait);
  HearStatus(inCenter, &wait.log, inName, inObject, inInfo);
  if (wait.log.Ended()) QuitAppModalLoopForWindow(wait.window);
}

class ModalLoopTest : public DiscFixture {};

TEST_F(ModalLoopTest, ABurnsStatusArrivesInsideAnAppModalLoop) {
  TBTest::UseRealClock();  // the loop waits for the burn thread in real time
  auto drive = DiscTestDrive::Create();
  Reserve(drive->Device());
  Producer producer;
  producer.sleepInCall = std::chrono::milliseconds(2);
  Layout layout(producer, {{.length = 600}, {.length = 300, .pregap = 150}});
  Wait wait;
  const Rect bounds{100, 100, 200, 300};
  ASSERT_EQ(CreateNewWindow(kMovableModalWindowClass, 0, &bounds, &wait.window), noErr);
  ShowWindow(wait.window);
  Center center;
  DRBurnRef burn = DRBurnCreate(drive->Device());
  DRNotificationCenterAddObserver(center.Get(), &wait, &HearAndQuit, kDRBurnStatusChangedNotification, burn);
  EventLoopTimerRef timer = nullptr;  // a safety net: the loop ends after twenty seconds
  ASSERT_EQ(InstallEventLoopTimer(
                GetMainEventLoop(), 20.0, 0,
                [](EventLoopTimerRef, void* inWait) {
                  auto& w = *static_cast<Wait*>(inWait);
                  w.timedOut.store(true);
                  QuitAppModalLoopForWindow(w.window);
                },
                &wait, &timer),
            noErr);
  ASSERT_EQ(DRBurnWriteLayout(burn, layout.Array()), noErr);
  EXPECT_EQ(RunAppModalLoopForWindow(wait.window), noErr);
  RemoveEventLoopTimer(timer);
  EXPECT_FALSE(wait.timedOut.load());
  ASSERT_TRUE(wait.log.Ended());
  EXPECT_EQ(wait.log.Last().state, "DRStatusStateDone");
  EXPECT_GE(wait.log.statuses.size(), 3u);
  for (const auto& s : wait.log.statuses) EXPECT_TRUE(s.onMain);
  CFRelease(burn);
  DisposeWindow(wait.window);
}

}  // namespace
}  // namespace tph::test
