// Run loops: sources signalled from any thread performed on the loop's thread in order, stop, time-outs,
// the wait descriptor, and a source not re-entered by a nested run.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CoreFoundation/CFRunLoop.h"

namespace {

// Drives run loops through sources that log their names. MakeSource ties a Record to a source and
// stores the source back in it; after a signal from any thread, a run in the source's mode calls
// Perform, which appends to the log. A Record must outlive its source, because the context holds
// its plain address. Two tests share the main loop, so they take their sources out of its default
// mode before they end.
struct Record {
  std::vector<std::string>* log;
  std::string name;
  // Used up by the first call: Perform clears it before the nested run, so the repeated perform
  // logs the name alone.
  bool nest = false;
  CFRunLoopSourceRef self = nullptr;
};

void Perform(void* inInfo) {
  auto* record = static_cast<Record*>(inInfo);
  record->log->push_back(record->name);
  if (record->nest) {
    record->nest = false;
    CFRunLoopSourceSignal(record->self);  // signalled again while it runs: not re-entered
    // Zero seconds make this a pass without waiting. The source is still being performed, so its
    // new signal stays pending and the nested line is logged next.
    CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
    record->log->push_back(record->name + " nested done");
  }
}

CFRunLoopSourceRef MakeSource(Record& inRecord, CFIndex inOrder) {
  CFRunLoopSourceContext context{};
  context.info = &inRecord;
  context.perform = &Perform;
  CFRunLoopSourceRef source = CFRunLoopSourceCreate(nullptr, inOrder, &context);
  inRecord.self = source;
  return source;
}

bool Readable(int inFD) {
  pollfd fd{inFD, POLLIN, 0};
  // A zero time-out asks for the state now, without blocking; the result is the number of
  // descriptors with an event, here 0 or 1.
  return poll(&fd, 1, 0) == 1;
}

TEST(CFRunLoop, SignalledSourcesRunInOrderOnTheMainLoop) {
  std::vector<std::string> log;
  Record late{&log, "late"};
  Record early{&log, "early"};
  CFRunLoopSourceRef a = MakeSource(late, 5);
  CFRunLoopSourceRef b = MakeSource(early, 1);
  CFRunLoopRef loop = CFRunLoopGetMain();
  EXPECT_EQ(CFRunLoopGetCurrent(), loop);
  CFRunLoopAddSource(loop, a, kCFRunLoopDefaultMode);
  CFRunLoopAddSource(loop, b, kCFRunLoopCommonModes);
  EXPECT_TRUE(CFRunLoopContainsSource(loop, a, kCFRunLoopDefaultMode));
  const int fd = CFRunLoopGetWaitDescriptor(loop);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(Readable(fd));

  // a is signalled first but has order 5 against 1, so the log shows the order number, not the
  // time of the signal. The join completes both signals before the descriptor is checked.
  std::thread([&] {
    CFRunLoopSourceSignal(a);
    CFRunLoopSourceSignal(b);
  }).join();
  EXPECT_TRUE(Readable(fd));
  // With false the run performs both pending sources and reports the time-out; with true, as
  // further down, it returns after one and leaves late for the next run.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunTimedOut);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "late"}));
  EXPECT_FALSE(Readable(fd));
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunTimedOut);
  EXPECT_EQ(log.size(), 2u);

  CFRunLoopSourceSignal(a);
  CFRunLoopSourceSignal(b);
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
  EXPECT_EQ(log.back(), "early");
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, true), kCFRunLoopRunHandledSource);
  EXPECT_EQ(log.back(), "late");

  CFRunLoopSourceInvalidate(a);
  EXPECT_FALSE(CFRunLoopSourceIsValid(a));
  EXPECT_FALSE(CFRunLoopContainsSource(loop, a, kCFRunLoopDefaultMode));
  CFRunLoopSourceSignal(a);
  CFRunLoopRemoveSource(loop, b, kCFRunLoopDefaultMode);
  // No valid source is left in the mode, so the run reports finished rather than a time-out.
  EXPECT_EQ(CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false), kCFRunLoopRunFinished);
  CFRelease(a);
  CFRelease(b);
}

TEST(CFRunLoop, ASourceIsNotReenteredByANestedRun) {
  std::vector<std::string> log;
  Record record{&log, "s", true};
  CFRunLoopSourceRef source = MakeSource(record, 0);
  CFRunLoopAddSource(CFRunLoopGetMain(), source, kCFRunLoopDefaultMode);
  CFRunLoopSourceSignal(source);
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_EQ(log, (std::vector<std::string>{"s", "s nested done"}));
  // The signal that came while it ran is kept and wakes the loop.
  EXPECT_TRUE(Readable(CFRunLoopGetWaitDescriptor(CFRunLoopGetMain())));
  CFRunLoopRunInMode(kCFRunLoopDefaultMode, 0, false);
  EXPECT_EQ(log.back(), "s");
  CFRunLoopSourceInvalidate(source);
  CFRelease(source);
}

TEST(CFRunLoop, AThreadsOwnLoopWaitsUntilStopped) {
  CFRunLoopRef threadLoop = nullptr;
  std::vector<std::string> log;
  Record record{&log, "t"};
  CFRunLoopSourceRef source = MakeSource(record, 0);
  CFRunLoopRunResult result = 0;
  std::atomic<bool> ready{false};
  std::thread worker([&] {
    threadLoop = CFRunLoopGetCurrent();
    CFRunLoopAddSource(threadLoop, source, kCFRunLoopDefaultMode);
    // Set last, so that a thread which sees true also sees threadLoop written and the source
    // added.
    ready = true;
    result = CFRunLoopRunInMode(kCFRunLoopDefaultMode, 30.0, true);
  });
  while (!ready) std::this_thread::yield();
  EXPECT_NE(threadLoop, CFRunLoopGetMain());
  // The signal may arrive before or during the run and is handled either way. The run then returns
  // because its last argument is true; the 30 seconds are just an upper bound.
  CFRunLoopSourceSignal(source);
  worker.join();
  EXPECT_EQ(result, kCFRunLoopRunHandledSource);
  EXPECT_EQ(log, (std::vector<std::string>{"t"}));
  CFRunLoopStop(threadLoop);
  CFRunLoopRemoveSource(threadLoop, source, kCFRunLoopDefaultMode);
  CFRelease(source);
}

TEST(CFRunLoop, WallClockAndBadArguments) {
  EXPECT_GT(CFAbsoluteTimeGetCurrent(), 700000000.0);  // after 2023
  CFRunLoopSourceContext context{};
  context.version = 1;
  EXPECT_EQ(CFRunLoopSourceCreate(nullptr, 0, &context), nullptr);
  EXPECT_EQ(CFRunLoopSourceCreate(nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CFRunLoopGetWaitDescriptor(nullptr), -1);
}

}  // namespace
