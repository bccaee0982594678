// The event loop on the headless host's manual clock: timers (order, repetition, late turns, removal and
// re-entry), the posted-event queue, ReceiveNextEvent, nested loops and the quit rule, the CF run loop.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"
#include "Support/PostQuitCommand.h"
#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// A timer whose procedure records the clock and runs an optional action.
struct Probe {
  std::string name;
  // Every probe of a test shares one log, so the order of firing across different timers can be
  // checked. Null turns recording off.
  std::vector<std::pair<std::string, double>>* log = nullptr;
  // Empty by default. It may remove timers or run a nested loop.
  std::function<void(EventLoopTimerRef)> action;
  EventLoopTimerRef timer = nullptr;
  int fired = 0;
};

// The count and the log entry come before the action, so the action can test for its first run
// with fired == 1, and whatever a nested loop fires is logged after the firing that opened it.
void ProbeProc(EventLoopTimerRef inTimer, void* inUserData) {
  auto* probe = static_cast<Probe*>(inUserData);
  ++probe->fired;
  if (probe->log != nullptr) probe->log->emplace_back(probe->name, TBTest::Now() - TBTest::kClockStart);
  if (probe->action) probe->action(inTimer);
}

class EventLoopTest : public ::testing::Test {
protected:
  // The probe's own address is the timer's user data, which is how ProbeProc finds it again. The
  // returned reference lets a test set the action after installation, since nothing fires until
  // the loop turns.
  Probe& Install(const std::string& inName, double inDelay, double inInterval) {
    // Each probe has its own heap allocation because the timers and the tests keep its address.
    // Stored by value, the probes would move when the vector grows.
    mProbes.push_back(std::make_unique<Probe>());
    Probe& probe = *mProbes.back();
    probe.name = inName;
    probe.log = &mLog;
    EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), inDelay, inInterval, NewEventLoopTimerUPP(&ProbeProc), &probe,
                                    &probe.timer),
              noErr);
    return probe;
  }

  std::vector<std::unique_ptr<Probe>> mProbes;
  // Times are seconds since kClockStart, not absolute clock values.
  std::vector<std::pair<std::string, double>> mLog;
};

using Log = std::vector<std::pair<std::string, double>>;

// Names in order, times to a microsecond (the clock counts in its own small units).
void ExpectLog(const Log& inActual, const Log& inExpected) {
  // The fatal check leaves this function on a size mismatch, so the loop never indexes past the
  // shorter log. The calling test still goes on.
  ASSERT_EQ(inActual.size(), inExpected.size());
  for (size_t i = 0; i < inActual.size(); ++i) {
    EXPECT_EQ(inActual[i].first, inExpected[i].first) << i;
    EXPECT_NEAR(inActual[i].second, inExpected[i].second, 1e-6) << i;
  }
}

TEST_F(EventLoopTest, TheClockStartsWhereTheTestsExpectIt) {
  EXPECT_DOUBLE_EQ(TBTest::Now(), TBTest::kClockStart);
  // Ticks count sixtieths of a second, and the cast drops any fraction.
  EXPECT_EQ(TickCount(), static_cast<UInt32>(TBTest::kClockStart * 60));
}

TEST_F(EventLoopTest, DueTimersFireInTimeOrderWithTheClockAtEachDueTime) {
  // Installed out of time order on purpose: "b" comes first here but must be logged after "a".
  Install("b", 0.5, 0);
  Install("a", 0.25, 0);
  Install("c", 0.5, 0);  // same time as b: installation order
  Install("late", 2.0, 0);
  TBTest::Advance(1.0);
  ExpectLog(mLog, Log{{"a", 0.25}, {"b", 0.5}, {"c", 0.5}});
  EXPECT_DOUBLE_EQ(TBTest::Now(), TBTest::kClockStart + 1.0);
}

TEST_F(EventLoopTest, ARepeatingTimerFiresAfterItsDelayThenEveryInterval) {
  Probe& probe = Install("r", 0.1, 0.25);
  TBTest::Advance(0.05);
  EXPECT_EQ(probe.fired, 0);
  // The clock ends at 1.0. The first firing is at 0.1, then every 0.25 up to 0.85; the next would
  // be at 1.1.
  TBTest::Advance(0.95);
  ExpectLog(mLog, Log{{"r", 0.1}, {"r", 0.35}, {"r", 0.6}, {"r", 0.85}});
}

TEST_F(EventLoopTest, ADelayOfZeroFiresAtTheNextLoopTurn) {
  Probe& probe = Install("now", 0, 0);
  // Installing alone calls nothing, even with no delay; the procedure needs a loop turn.
  EXPECT_EQ(probe.fired, 0);
  TBTest::Step();
  EXPECT_EQ(probe.fired, 1);
  TBTest::Step();
  EXPECT_EQ(probe.fired, 1);  // a one-shot timer fires once
}

TEST_F(EventLoopTest, ALateTimerFiresOnceAndStartsAgainFromNow) {
  Probe& probe = Install("r", 0.1, 0.1);
  TBTest::SetClock(TBTest::kClockStart + 1.05);  // ten intervals missed, no timer run on the way
  TBTest::Step();
  EXPECT_EQ(probe.fired, 1);
  // The clock still stands at 1.05, so a timer that made up its missed intervals one turn at a
  // time would fire again here.
  TBTest::Step();
  EXPECT_EQ(probe.fired, 1);
  TBTest::Advance(0.1);
  EXPECT_EQ(probe.fired, 2);
  // The new interval counts from the late firing: 1.05 + 0.1 = 1.15. Keeping the old schedule
  // would have given 1.1.
  EXPECT_NEAR(mLog.back().second, 1.15, 1e-9);
}

TEST_F(EventLoopTest, ATimerRemovedInsideItsOwnProcedureNeverFiresAgain) {
  Probe& probe = Install("self", 0.1, 0.1);
  probe.action = [](EventLoopTimerRef inTimer) { EXPECT_EQ(RemoveEventLoopTimer(inTimer), noErr); };
  TBTest::Advance(1.0);
  EXPECT_EQ(probe.fired, 1);
  EXPECT_EQ(TBTest::InstalledTimers(), 0u);
  // The reference is stale by now, and a second removal is reported as an error.
  EXPECT_EQ(RemoveEventLoopTimer(probe.timer), paramErr);
}

TEST_F(EventLoopTest, ATimerRemovedByAnotherDueAtTheSameTimeDoesNotFire) {
  Probe& first = Install("first", 0.5, 0);
  Probe& second = Install("second", 0.5, 0);
  // "first" runs before "second" because equal due times follow installation order. The removal
  // therefore hits a timer that is already due in the same turn.
  first.action = [&](EventLoopTimerRef) { RemoveEventLoopTimer(second.timer); };
  TBTest::Advance(1.0);
  EXPECT_EQ(first.fired, 1);
  EXPECT_EQ(second.fired, 0);
}

TEST_F(EventLoopTest, ATimerIsNotReenteredByANestedLoopInsideItsProcedure) {
  Probe& poll = Install("poll", 0.1, 0.1);
  Probe& other = Install("other", 0.3, 0);
  poll.action = [&](EventLoopTimerRef) {
    // Only the first firing nests. Without this test the firing at the end would open another
    // nested loop.
    if (poll.fired == 1) {
      EXPECT_EQ(RunCurrentEventLoop(0.5), eventLoopTimedOutErr);
    }
  };
  TBTest::Advance(0.1);
  // Inside the nested loop (0.1 .. 0.6) the other timer fired; the poll did not poll again.
  ExpectLog(mLog, Log{{"poll", 0.1}, {"other", 0.3}});
  // The nested loop moved the clock from 0.1 to 0.6, past the 0.1 that Advance was asked for, and
  // the clock is not set back.
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 0.6, 1e-9);
  EXPECT_EQ(other.fired, 1);
  TBTest::Step();  // late by 0.4 s: once
  EXPECT_EQ(poll.fired, 2);
}

TEST_F(EventLoopTest, AOneShotTimerCanBeRearmed) {
  Probe& probe = Install("once", 0.2, 0);
  TBTest::Advance(1.0);
  EXPECT_EQ(probe.fired, 1);
  // A one-shot timer stays installed after it has fired, which is what makes setting it again
  // possible.
  EXPECT_EQ(TBTest::InstalledTimers(), 1u);
  // The time is relative to now: at clock 1.0 the timer is due at 1.5, so it is still silent at
  // 1.4 and fires with the next 0.1.
  EXPECT_EQ(SetEventLoopTimerNextFireTime(probe.timer, 0.5), noErr);
  TBTest::Advance(0.4);
  EXPECT_EQ(probe.fired, 1);
  TBTest::Advance(0.1);
  EXPECT_EQ(probe.fired, 2);
  // Forever leaves the timer installed but never due.
  EXPECT_EQ(SetEventLoopTimerNextFireTime(probe.timer, kEventDurationForever), noErr);
  TBTest::Advance(100);
  EXPECT_EQ(probe.fired, 2);
}

TEST_F(EventLoopTest, BadTimerArgumentsAndInjectedFailures) {
  // Starts as a non-null dummy so that the null check below proves the failing call wrote to it.
  EventLoopTimerRef timer = reinterpret_cast<EventLoopTimerRef>(1);
  const EventLoopTimerUPP proc = NewEventLoopTimerUPP(&ProbeProc);
  EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), -1, 0, proc, nullptr, &timer), paramErr);
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0, -0.5, proc, nullptr, &timer), paramErr);
  EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0, 0, nullptr, nullptr, &timer), paramErr);
  EXPECT_EQ(InstallEventLoopTimer(nullptr, 0, 0, proc, nullptr, &timer), paramErr);
  // The arguments of the next call are all valid, so memFullErr can come only from the injected
  // failure.
  TBTest::FailNext("InstallEventLoopTimer", memFullErr);
  EXPECT_EQ(InstallEventLoopTimer(GetMainEventLoop(), 0, 0, proc, nullptr, &timer), memFullErr);
  // None of the five failed calls left a timer behind.
  EXPECT_EQ(TBTest::InstalledTimers(), 0u);
}

// --- Posted events ---

struct Received {
  std::vector<UInt32> kinds;
  std::function<void(EventRef)> action;
};

// Returning noErr marks the event as handled, so an event taken by a window's handler does not go
// on to the application's.
OSStatus ReceiveHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  auto* received = static_cast<Received*>(inUserData);
  received->kinds.push_back(GetEventKind(inEvent));
  if (received->action) received->action(inEvent);
  return noErr;
}

constexpr UInt32 kPostClass = 'post';

// The caller owns one reference to the event and must release it.
EventRef NewPostEvent(UInt32 inKind) {
  EventRef event = nullptr;
  EXPECT_EQ(CreateEvent(nullptr, kPostClass, inKind, 0, kEventAttributeNone, &event), noErr);
  return event;
}

void Post(UInt32 inKind, EventPriority inPriority = kEventPriorityStandard, EventTargetRef inTarget = nullptr) {
  EventRef event = NewPostEvent(inKind);
  // Without this parameter the event is delivered to the application's handlers.
  if (inTarget != nullptr) SetEventParameter(event, kEventParamPostTarget, typeEventTargetRef, sizeof(inTarget), &inTarget);
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, inPriority), noErr);
  // The queue holds its own reference while the event waits, so the creator's can go at once.
  ReleaseEvent(event);
}

class PostedEventTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Covers each kind the tests post, so an event missing from mApp was not delivered rather than
    // filtered out. The count passed below must match this list.
    static const EventTypeSpec kTypes[] = {{kPostClass, 1}, {kPostClass, 2}, {kPostClass, 3}, {kPostClass, 4}};
    ASSERT_EQ(InstallApplicationEventHandler(NewEventHandlerUPP(&ReceiveHandler), 4, kTypes, &mApp, nullptr), noErr);
  }
  // The installed handler writes here through a raw pointer. A test may set the action at any time
  // before the event is dispatched.
  Received mApp;
};

TEST_F(PostedEventTest, PostedEventsArriveAtTheNextTurnInPostingOrderHighPriorityFirst) {
  Post(1);
  Post(2, kEventPriorityLow);
  Post(3, kEventPriorityHigh);
  Post(4);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 4u);
  EXPECT_TRUE(mApp.kinds.empty());
  TBTest::Step();
  // High priority 3 leads, the standard events 1 and 4 keep their posting order, and low priority
  // 2 comes last although it was posted second.
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{3, 1, 4, 2}));
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);
}

TEST_F(PostedEventTest, EventsPostedWhileHandlingWaitForTheNextTurn) {
  mApp.action = [](EventRef inEvent) {
    // Only kind 1 posts a successor, so the chain ends after one more turn.
    if (GetEventKind(inEvent) == 1) Post(2);
  };
  Post(1);
  TBTest::Step();
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{1}));
  TBTest::Step();
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{1, 2}));
}

TEST_F(PostedEventTest, AnEventGoesToItsPostTargetAndIsDroppedWhenThatWindowIsGone) {
  const Rect bounds{50, 50, 150, 250};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  Received inWindow;
  static const EventTypeSpec kType = {kPostClass, 1};
  ASSERT_EQ(InstallWindowEventHandler(window, NewEventHandlerUPP(&ReceiveHandler), 1, &kType, &inWindow, nullptr),
            noErr);
  Post(1, kEventPriorityStandard, GetWindowEventTarget(window));
  TBTest::Step();
  EXPECT_EQ(inWindow.kinds.size(), 1u);
  EXPECT_TRUE(mApp.kinds.empty());  // handled by the window's handler

  CFRetain(window);  // the record outlives the window, its target is dead
  Post(1, kEventPriorityStandard, GetWindowEventTarget(window));
  // The event is already queued for this window when the window goes away.
  DisposeWindow(window);
  TBTest::Step();
  EXPECT_EQ(inWindow.kinds.size(), 1u);
  // An event whose target is gone does not fall back to the application's handlers.
  EXPECT_TRUE(mApp.kinds.empty());
  CFRelease(window);
}

TEST_F(PostedEventTest, AnEventIsQueuedOnceAndFlushingReleasesIt) {
  EventRef event = NewPostEvent(1);
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), noErr);
  EXPECT_EQ(PostEventToQueue(GetMainEventQueue(), event, kEventPriorityStandard), eventAlreadyPostedErr);
  // One reference is the test's and one the queue's; the refused second post added none.
  EXPECT_EQ(GetEventRetainCount(event), 2u);
  EXPECT_EQ(FlushEventQueue(GetMainEventQueue()), noErr);
  EXPECT_EQ(GetEventRetainCount(event), 1u);
  TBTest::Step();
  EXPECT_TRUE(mApp.kinds.empty());
  ReleaseEvent(event);
}

TEST_F(PostedEventTest, SendingToTheDispatcherTargetDeliversAsTheQueueWould) {
  EventRef event = NewPostEvent(2);
  // The handler has run by the time the call returns, with no loop turn in between.
  EXPECT_EQ(SendEventToEventTarget(event, GetEventDispatcherTarget()), noErr);
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{2}));
  ReleaseEvent(event);
}

TEST_F(PostedEventTest, ReceiveNextEventDispatchesWhatIsQueuedAndLeavesNothingToPull) {
  Post(1);
  EventRef pulled = reinterpret_cast<EventRef>(1);
  // The time-out result does not mean that nothing happened: the queued event went to its handler
  // inside the call, so there was none left to hand back.
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, &pulled), eventLoopTimedOutErr);
  EXPECT_EQ(pulled, nullptr);
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{1}));
  EXPECT_DOUBLE_EQ(TBTest::Now(), TBTest::kClockStart);
}

TEST_F(PostedEventTest, ReceiveNextEventWaitsAtMostItsTimeOutRunningTimersOnTheWay) {
  int fired = 0;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0.1, 0.1, [](EventLoopTimerRef, void* inData) { ++*static_cast<int*>(inData); }, &fired,
      &timer);
  // Firings at 0.1, 0.2 and 0.3 fall within the wait; the one at 0.4 does not.
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, 0.35, true, nullptr), eventLoopTimedOutErr);
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 0.35, 1e-9);
  EXPECT_EQ(fired, 3);
  // A posted event ends the wait once it has been dispatched.
  mApp.action = nullptr;
  EventLoopTimerRef poster = nullptr;
  // The wait before ended at 0.35, so this posts at 0.55, well short of the 10 seconds allowed
  // below. The repeating timer is still running and does not end the wait.
  InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, [](EventLoopTimerRef, void*) { Post(4); }, nullptr, &poster);
  EXPECT_EQ(ReceiveNextEvent(0, nullptr, 10.0, true, nullptr), eventLoopTimedOutErr);
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{4}));
  EXPECT_LT(TBTest::Now() - TBTest::kClockStart, 1.0);
}

TEST_F(PostedEventTest, AnotherThreadsPostWakesAWaitingLoopOnTheRealClock) {
  // The other thread starts from a timer of the running loop, so that it posts while the loop waits
  // (or is about to); only the loop's own time-out, far beyond, would end it otherwise.
  TBTest::UseRealClock();
  // The handler ends the loop, so eventLoopQuitErr below shows that the event arrived, while a
  // missed wake-up would give the time-out result.
  mApp.action = [](EventRef) { QuitEventLoop(GetCurrentEventLoop()); };
  std::thread poster;
  EventLoopTimerRef starter = nullptr;
  InstallEventLoopTimer(
      GetMainEventLoop(), 0, 0,
      [](EventLoopTimerRef, void* inThread) { *static_cast<std::thread*>(inThread) = std::thread([] { Post(3); }); },
      &poster, &starter);
  EXPECT_EQ(RunCurrentEventLoop(30.0), eventLoopQuitErr);
  ASSERT_TRUE(poster.joinable());
  // A std::thread destroyed while still joinable terminates the program, so it has to be joined
  // before the test ends.
  poster.join();
  EXPECT_EQ(mApp.kinds, (std::vector<UInt32>{3}));
}

// --- Loops ---

TEST_F(EventLoopTest, QuitInsideANestedLoopEndsTheApplicationLoopAfterTheNestedLoop) {
  double nestedEnded = 0;
  Probe& opener = Install("open nested", 0.1, 0);
  opener.action = [&](EventLoopTimerRef) {
    // The nested loop runs its full second, from 0.1 to 1.1, although the quit comes at 0.5.
    EXPECT_EQ(RunCurrentEventLoop(1.0), eventLoopTimedOutErr);  // not ended by the quit
    nestedEnded = TBTest::Now() - TBTest::kClockStart;
  };
  Probe& quitter = Install("quit", 0.5, 0);
  quitter.action = [](EventLoopTimerRef) {
    QuitApplicationEventLoop();
    // The pending quit shows at once to ReceiveNextEvent, even while the nested
    // RunCurrentEventLoop carries on.
    EXPECT_EQ(ReceiveNextEvent(0, nullptr, kEventDurationNoWait, true, nullptr), eventLoopQuitErr);
  };
  Install("tick", 0.2, 0.2);
  RunApplicationEventLoop();
  EXPECT_NEAR(nestedEnded, 1.1, 1e-9);
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 1.1, 1e-9);
  // Timers kept running inside the nested loop, up to its end.
  int ticks = 0;
  for (const auto& entry : mLog) ticks += entry.first == "tick" ? 1 : 0;
  // Ticks at 0.2, 0.4, 0.6, 0.8 and 1.0; the next, at 1.2, lies after the end.
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(TBLoopDepth(), 0);
}

TEST_F(EventLoopTest, QuitEventLoopEndsOnlyTheInnermostLoop) {
  std::vector<OSStatus> results;
  Probe& opener = Install("open", 0.1, 0);
  // The inner loop ends first, so its result goes into the list ahead of the outer one.
  opener.action = [&](EventLoopTimerRef) { results.push_back(RunCurrentEventLoop(5.0)); };
  Probe& quitter = Install("quit", 0.3, 0);
  // Both runs are on the main loop. The quit at 0.3 ends the inner one, and the outer one goes on
  // to its own time-out at 2.0.
  quitter.action = [](EventLoopTimerRef) { QuitEventLoop(GetMainEventLoop()); };
  results.push_back(RunCurrentEventLoop(2.0));
  EXPECT_EQ(results, (std::vector<OSStatus>{eventLoopQuitErr, eventLoopTimedOutErr}));
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 2.0, 1e-9);
}

TEST_F(EventLoopTest, ALoopWithNothingScheduledFailsTheTestInsteadOfHanging) {
  EXPECT_NONFATAL_FAILURE(RunCurrentEventLoop(kEventDurationForever), "RunCurrentEventLoop");
  // With strictness off, the same endless wait returns the time-out result without a test failure.
  TBTest::SetStrict(false);
  EXPECT_EQ(RunCurrentEventLoop(kEventDurationForever), eventLoopTimedOutErr);
}

TEST_F(EventLoopTest, RunForTurnsTheLoopAndMovesTheClock) {
  Probe& probe = Install("r", 0, 0.5);
  // This test installs no handler for the event, yet the turn must still take it off the queue.
  Post(1);
  TBTest::RunFor(2.0);
  // Firings at 0, 0.5, 1.0, 1.5 and 2.0: both ends of the span count.
  EXPECT_EQ(probe.fired, 5);
  EXPECT_DOUBLE_EQ(TBTest::Now(), TBTest::kClockStart + 2.0);
  EXPECT_EQ(GetNumEventsInQueue(GetMainEventQueue()), 0u);
}

TEST_F(EventLoopTest, RunUntilIdleHandlesChainsOfPostedEventsWithoutMovingTheClock) {
  Received app;
  app.action = [](EventRef inEvent) {
    // 1 posts 2 and 2 posts 3, where the chain stops. Each successor needs a further turn, so a
    // single Step would not deliver them all.
    if (GetEventKind(inEvent) < 3) Post(GetEventKind(inEvent) + 1);
  };
  static const EventTypeSpec kTypes[] = {{kPostClass, 1}, {kPostClass, 2}, {kPostClass, 3}};
  InstallApplicationEventHandler(NewEventHandlerUPP(&ReceiveHandler), 3, kTypes, &app, nullptr);
  // A timer due in the future does not keep the loop from being idle, and it must not fire here.
  Install("later", 1.0, 0);
  Post(1);
  TBTest::RunUntilIdle();
  EXPECT_EQ(app.kinds, (std::vector<UInt32>{1, 2, 3}));
  EXPECT_TRUE(mLog.empty());
  EXPECT_DOUBLE_EQ(TBTest::Now(), TBTest::kClockStart);
}

// --- The CF run loop ---

struct Performed {
  int count = 0;
  std::function<void()> action;
};

TEST_F(EventLoopTest, EveryLoopTurnRunsTheMainCFRunLoopAlsoInsideNestedLoops) {
  Performed performed;
  // Zeroed so that the callbacks not set below are null, which CF takes as absent.
  CFRunLoopSourceContext context{};
  context.info = &performed;
  context.perform = [](void* inInfo) {
    auto* p = static_cast<Performed*>(inInfo);
    ++p->count;
    if (p->action) p->action();
  };
  CFRunLoopSourceRef source = CFRunLoopSourceCreate(nullptr, 0, &context);
  ASSERT_NE(source, nullptr);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopCommonModes);
  CFRunLoopSourceSignal(source);
  TBTest::Step();
  EXPECT_EQ(performed.count, 1);
  // A signal is good for one perform; a turn without a new signal leaves the count alone.
  TBTest::Step();
  EXPECT_EQ(performed.count, 1);

  // Signalled from another thread while a timer runs a nested loop: handled inside that loop.
  int seenInNested = -1;
  Probe& modal = Install("modal", 0.1, 0);
  modal.action = [&](EventLoopTimerRef) {
    // Joining at once puts the signal in place before the nested loop starts.
    std::thread([source] { CFRunLoopSourceSignal(source); }).join();
    RunCurrentEventLoop(0.2);
    // Read before the timer's procedure returns, so a count of 2 can only come from the nested
    // loop and not from a later outer turn.
    seenInNested = performed.count;
  };
  TBTest::Advance(0.1);
  EXPECT_EQ(seenInNested, 2);
  // Invalidating takes the source off the run loop, so its pointer to the local performed is not
  // used after the test. The release then balances the create.
  CFRunLoopSourceInvalidate(source);
  CFRelease(source);
}

}  // namespace

namespace {

// The result decides the quit: noErr claims the command and the application keeps running, while
// eventNotHandledErr lets the default handling end the loop.
OSStatus KeepQuit(EventHandlerCallRef, EventRef, void* inData) {
  auto* kept = static_cast<int*>(inData);
  // The count is compared before it is raised: the first call sees 0 and keeps the quit, the
  // second sees 1 and lets it through.
  return (*kept)++ == 0 ? OSStatus{noErr} : OSStatus{eventNotHandledErr};  // keeps the first quit only
}

TEST(ApplicationQuit, APostedQuitCommandEndsTheApplicationLoopUnlessAHandlerKeepsIt) {
  int kept = 0;
  static const EventTypeSpec kCommand = {kEventClassCommand, kEventCommandProcess};
  InstallApplicationEventHandler(NewEventHandlerUPP(&KeepQuit), 1, &kCommand, &kept, nullptr);
  EventLoopTimerRef timer = nullptr;
  // The quit posted at 0.5 is kept and the one at 1.0 ends the loop, hence two calls of the
  // handler and a clock of 1.0.
  InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0.5, &tph::test::PostQuitCommand, nullptr, &timer);
  RunApplicationEventLoop();
  EXPECT_EQ(kept, 2);
  EXPECT_NEAR(TBTest::Now() - TBTest::kClockStart, 1.0, 1e-9);
}

}  // namespace
