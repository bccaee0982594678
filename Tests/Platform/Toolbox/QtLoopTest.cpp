// The loop on Qt: while Qt runs a loop of its own (a modal dialog's exec), timers fire on the real-time
// QTimer, posted events arrive and the main CF run loop runs; the host starts offscreen.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include "CoreFoundation/CFRunLoop.h"
#include "System/MacErrors.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

TEST(QtLoop, TheTestHostRunsOffscreen) {
  ASSERT_TRUE(TBIsStartedUp());
  EXPECT_EQ(TBStartedHostKind(), kTBHeadlessHost);
  EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
  EXPECT_EQ(qApp->devicePixelRatio(), 1.0);
}

struct Counts {
  int timer = 0;
  int posted = 0;
  int cf = 0;
  int ticksAfterBoth = 0;  // timer ticks once the posted event and the source have both arrived
  QEventLoop* loop = nullptr;
};

OSStatus CountPosted(EventHandlerCallRef, EventRef, void* inData) {
  ++static_cast<Counts*>(inData)->posted;
  return noErr;
}

TEST(QtLoop, AQtLoopOfItsOwnRunsTimersPostedEventsAndTheCFRunLoop) {
  // Only the order counts: the loop ends on the timer's third tick after both the posted event and the
  // run loop source have arrived, however long that takes.
  TBTest::UseRealClock();
  QEventLoop loop;
  Counts counts;
  counts.loop = &loop;
  EventLoopTimerRef timer = nullptr;
  ASSERT_EQ(InstallEventLoopTimer(
                GetMainEventLoop(), 0.005, 0.005,
                [](EventLoopTimerRef, void* inData) {
                  auto* seen = static_cast<Counts*>(inData);
                  ++seen->timer;
                  if (seen->posted > 0 && seen->cf > 0 && ++seen->ticksAfterBoth == 3) seen->loop->quit();
                },
                &counts, &timer),
            noErr);
  static const EventTypeSpec kType = {'qtlp', 1};
  ASSERT_EQ(InstallApplicationEventHandler(NewEventHandlerUPP(&CountPosted), 1, &kType, &counts, nullptr), noErr);
  CFRunLoopSourceContext context{};
  context.info = &counts;
  context.perform = [](void* inInfo) { ++static_cast<Counts*>(inInfo)->cf; };
  CFRunLoopSourceRef source = CFRunLoopSourceCreate(nullptr, 0, &context);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);

  QTimer::singleShot(0, &loop, [&] {
    EventRef event = nullptr;
    CreateEvent(nullptr, 'qtlp', 1, 0, 0, &event);
    PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard);
    ReleaseEvent(event);
    CFRunLoopSourceSignal(source);
  });
  bool hung = false;
  QTimer::singleShot(60000, &loop, [&] {  // a guard against a loop that never ends, not a measure
    hung = true;
    loop.quit();
  });
  loop.exec();

  EXPECT_FALSE(hung);
  EXPECT_EQ(counts.posted, 1);
  EXPECT_EQ(counts.cf, 1);
  EXPECT_GE(counts.ticksAfterBoth, 3);
  EXPECT_GE(counts.timer, 3);
  RemoveEventLoopTimer(timer);
  CFRunLoopSourceInvalidate(source);
  CFRelease(source);
}

TEST(QtLoop, TheLayersOwnLoopWaitsOnQtWithTheRealClock) {
  TBTest::UseRealClock();
  int fired = 0;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.01, 0,
      [](EventLoopTimerRef, void* inData) {
        ++*static_cast<int*>(inData);
        QuitEventLoop(GetMainEventLoop());
      },
      &fired, &timer);
  EXPECT_EQ(RunCurrentEventLoop(10.0), eventLoopQuitErr);
  EXPECT_EQ(fired, 1);
}

TEST(QtLoop, StartingAgainChangesNothing) {
  int argc = 1;
  char name[] = "again";
  char* argv[] = {name, nullptr};
  EXPECT_EQ(TBStartUp(argc, argv, kTBDesktopHost), noErr);
  EXPECT_EQ(TBStartedHostKind(), kTBHeadlessHost);
}

}  // namespace
