/*
 * Checks how a CController and its receivers keep their links in step and who gets called by a
 * broadcast. A controller holds a normal list and an IRQ list, and the receiver holds one link for
 * each list it is in. The single-threaded broadcasts write receiver names into a shared log, so
 * comparing the log proves both who was called and in what order. Other tests destroy or detach
 * one side and read the counts on the other. The last one lets a second thread broadcast while the
 * main thread edits the IRQ list.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Objects/CController.h"
#include "Core/Objects/CReceiver.h"

namespace {

// A receiver that logs its name for every message and command, answers a fixed code, and may run an
// action inside the call.
class LoggingReceiver : public CReceiver {
public:
  // The log is borrowed, so a test declares it before its receivers. A controller passed here is
  // attached by the base constructor, before this class's overrides are in effect, so mAdded stays
  // 0 for that link.
  LoggingReceiver(std::string inName, std::vector<std::string>* ioLog, CController* inController = nullptr)
      : CReceiver(inController), mName(std::move(inName)), mLog(ioLog) {}

  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    // Logged before the action runs, so the entry is there whatever the action detaches or
    // destroys.
    mLog->push_back(mName);
    mLastMessage = inMessage;
    const std::function<void()> action = mAction;  // the action may destroy this receiver
    if (action) action();
    return mAnswer;
  }
  // With the default mHandledCommand of 0 this answers true to a zeroed command, whose commandID
  // is 0 as well.
  Boolean ListenToCommandFromController(const HICommandExtended& inCommand) override {
    mLog->push_back(mName);
    return inCommand.commandID == mHandledCommand;
  }

  std::string mName;
  std::vector<std::string>* mLog;
  // Only the WErr broadcast hands this answer back to the caller.
  SInt16 mAnswer = 0;
  SInt32 mLastMessage = 0;
  UInt32 mHandledCommand = 0;
  std::function<void()> mAction;
  // Count the hook calls, one per link made or dropped, not one per controller.
  int mAdded = 0;
  int mRemoved = 0;

protected:
  void AddControllerSelf(CController*) override { ++mAdded; }
  void RemoveControllerSelf(CController*) override { ++mRemoved; }
};

using Log = std::vector<std::string>;

}  // namespace

// AddReceiver and AddListener fill the same list: the second add finds the entry and changes
// nothing, nor does it call the hook again. A null receiver is ignored.
TEST(CController, AddingTwiceKeepsOneEntryOnBothSides) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log);
  controller.AddReceiver(&a);
  controller.AddListener(&a);
  controller.AddReceiver(nullptr);
  EXPECT_EQ(controller.CountReceivers(false), 1u);
  EXPECT_EQ(a.CountLinksTo(&controller), 1u);
  EXPECT_EQ(a.mAdded, 1);
  EXPECT_TRUE(controller.HasReceiver(&a, false));
  EXPECT_FALSE(controller.HasReceiver(&a, true));

  controller.BroadcastMessage(5, nullptr);
  EXPECT_EQ(log, (Log{"a"}));
  EXPECT_EQ(a.mLastMessage, 5);
  EXPECT_EQ(controller.GetLocksCount(), 0);  // list changes lock only for their duration
}

TEST(CController, ReceiverMadeWithAControllerAttachesItself) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log, &controller);
  EXPECT_TRUE(controller.HasReceiver(&a, false));
  EXPECT_EQ(a.CountControllers(), 1u);
}

// Either side can be silenced without detaching: the receiver for itself, the controller for all
// its receivers.
TEST(CController, NotReceivingOrNotBroadcastingSendsNothing) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log, &controller);
  LoggingReceiver b("b", &log, &controller);
  a.StopReceiving();
  controller.BroadcastMessageToReceivers(1, nullptr);
  EXPECT_EQ(log, (Log{"b"}));
  EXPECT_TRUE(controller.HasReceiver(&a, false));  // still attached
  a.StartReceiving();

  log.clear();
  // Answers true when this call turned broadcasting off, false when it was already off.
  EXPECT_TRUE(controller.StopBroadcasting());
  EXPECT_FALSE(controller.StopBroadcasting());
  controller.BroadcastMessageToReceivers(1, nullptr);
  // Had b been asked, the result would be 4, so 0 shows that the silent controller stopped before
  // its list.
  b.mAnswer = 4;
  EXPECT_EQ(controller.BroadcastMessageToReceiversWErr(1, nullptr), 0);
  // The zeroed command matches the receivers' default mHandledCommand, so they would answer true
  // if asked; false means they were not.
  HICommandExtended command{};
  EXPECT_FALSE(controller.BroadcastCommandToReceivers(command));
  EXPECT_TRUE(log.empty());
  controller.StartBroadcasting();
  EXPECT_TRUE(controller.IsBroadcasting());
}

TEST(CController, WErrStopsAtTheFirstNonZeroAnswer) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log, &controller);
  LoggingReceiver b("b", &log, &controller);
  LoggingReceiver c("c", &log, &controller);
  // Receivers are asked in the order they were attached: a answers 0, b answers 7 and ends the
  // walk, so c's 3 is never seen.
  b.mAnswer = 7;
  c.mAnswer = 3;
  EXPECT_EQ(controller.BroadcastMessageToReceiversWErr(9, nullptr), 7);
  EXPECT_EQ(log, (Log{"a", "b"}));
}

TEST(CController, CommandAsksEveryReceiverAndAnswersWhetherAnyHandledIt) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log, &controller);
  LoggingReceiver b("b", &log, &controller);
  LoggingReceiver c("c", &log, &controller);
  // b handles the command, yet c after it is still asked: unlike the WErr form, a command
  // broadcast does not stop early.
  b.mHandledCommand = 'abcd';
  HICommandExtended command{};
  command.commandID = 'abcd';
  EXPECT_TRUE(controller.BroadcastCommand(command));
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
  log.clear();
  command.commandID = 'zzzz';
  EXPECT_FALSE(controller.BroadcastCommandToReceivers(command));
  EXPECT_EQ(log, (Log{"a", "b", "c"}));
}

// Receivers that detach themselves or others during a broadcast: no receiver is skipped, none is called
// twice, detached ones are not called.
TEST(CController, DetachingDuringABroadcastSkipsNobodyAndDoublesNobody) {
  struct Case {
    const char* name;
    int actor;            // the receiver (0..3) that acts when called
    std::vector<int> detached;  // whom it detaches
    Log expected;
  };
  // The expected logs catch a walk by plain index. In "itself and the next", r1 at index 1 removes
  // r1 and r2, which moves r3 from index 3 to 1; going on to index 2 would miss it. In "an earlier
  // one", removing r0 moves r3 to index 2, so going on from 2 to 3 would miss it too. A receiver
  // removed before its turn must be absent, one removed after its turn stays in the log.
  const std::vector<Case> cases = {
      {"itself", 1, {1}, {"r0", "r1", "r2", "r3"}},
      {"itself and the next", 1, {1, 2}, {"r0", "r1", "r3"}},
      {"an earlier one", 2, {0}, {"r0", "r1", "r2", "r3"}},
      {"the first from the first", 0, {0}, {"r0", "r1", "r2", "r3"}},
      {"a later one", 0, {3}, {"r0", "r1", "r2"}},
      {"everyone", 1, {0, 1, 2, 3}, {"r0", "r1"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Log log;
    CController controller;
    std::vector<std::unique_ptr<LoggingReceiver>> receivers;
    for (int i = 0; i < 4; ++i) {
      const std::string number = std::to_string(i);
      receivers.push_back(std::make_unique<LoggingReceiver>("r" + number, &log, &controller));
    }
    // Set once all four receivers exist, since the action looks them up by index during the
    // broadcast.
    receivers[test.actor]->mAction = [&] {
      for (int i : test.detached) controller.RemoveReceiver(receivers[i].get());
    };
    controller.BroadcastMessageToReceivers(1, nullptr);
    EXPECT_EQ(log, test.expected);
    // The receiver's side must have dropped its link too, not just the controller's list.
    for (int i : test.detached) EXPECT_EQ(receivers[i]->CountLinksTo(&controller), 0u);
  }
}

TEST(CController, AReceiverDestroyedDuringABroadcastIsNotCalled) {
  Log log;
  CController controller;
  LoggingReceiver a("a", &log, &controller);
  auto b = std::make_unique<LoggingReceiver>("b", &log, &controller);
  LoggingReceiver c("c", &log, &controller);
  // b is destroyed while the walk stands at a, so b's destructor has to take it off the list and
  // the walk must go on to c.
  a.mAction = [&] { b.reset(); };
  controller.BroadcastMessageToReceivers(1, nullptr);
  EXPECT_EQ(log, (Log{"a", "c"}));
  EXPECT_EQ(controller.CountReceivers(false), 2u);
}

TEST(CController, DestroyedReceiverLeavesBothListsOfEveryController) {
  Log log;
  CController first;
  CController second;
  auto receiver = std::make_unique<LoggingReceiver>("r", &log);
  first.AddReceiver(receiver.get());
  first.AddIRQReceiver(receiver.get());
  second.AddIRQReceiver(receiver.get());
  EXPECT_EQ(receiver->CountControllers(), 3u);  // one link per list
  // The destructor has to follow all three links: two lists of the first controller and one of the
  // second.
  receiver.reset();
  EXPECT_EQ(first.CountReceivers(false), 0u);
  EXPECT_EQ(first.CountReceivers(true), 0u);
  EXPECT_EQ(second.CountReceivers(true), 0u);
  // An entry left behind would be called here through a dangling pointer.
  first.BroadcastMessageToReceivers(1, nullptr);
  first.BroadcastIRQMessageToReceivers(1, nullptr);
  EXPECT_TRUE(log.empty());
}

// The controller dies in the inner scope while its receivers live on. Of a's three links, the two
// to that controller go, each with one RemoveControllerSelf call, and the one to the other
// controller stays.
TEST(CController, DestroyedControllerLeavesEveryReceiversList) {
  Log log;
  LoggingReceiver a("a", &log);
  LoggingReceiver b("b", &log);
  CController other;
  other.AddReceiver(&a);
  {
    CController controller;
    controller.AddReceiver(&a);
    controller.AddIRQReceiver(&a);
    controller.AddIRQReceiver(&b);
    EXPECT_EQ(a.CountControllers(), 3u);
  }
  EXPECT_EQ(a.CountControllers(), 1u);
  EXPECT_EQ(a.CountLinksTo(&other), 1u);
  EXPECT_EQ(b.CountControllers(), 0u);
  EXPECT_EQ(a.mRemoved, 2);
}

TEST(CController, RemovingFromOneListKeepsTheLinkOfTheOther) {
  // Detaching a receiver from the list it is not in must leave its link for the other list: otherwise
  // the receiver would die without leaving that list.
  Log log;
  CController controller;
  auto receiver = std::make_unique<LoggingReceiver>("r", &log);
  controller.AddIRQReceiver(receiver.get());
  controller.RemoveReceiver(receiver.get());
  EXPECT_EQ(receiver->CountLinksTo(&controller), 1u);
  // A removal that finds no entry does not call the hook either.
  EXPECT_EQ(receiver->mRemoved, 0);
  receiver.reset();
  EXPECT_EQ(controller.CountReceivers(true), 0u);

  // The same rule with a receiver in both lists: leaving the IRQ list drops one of two links, and
  // the one left lets the destructor clear the normal list.
  auto other = std::make_unique<LoggingReceiver>("o", &log);
  controller.AddReceiver(other.get());
  controller.AddIRQReceiver(other.get());
  controller.RemoveIRQReceiver(other.get());
  EXPECT_TRUE(controller.HasReceiver(other.get(), false));
  EXPECT_EQ(other->CountLinksTo(&controller), 1u);
  other.reset();
  EXPECT_EQ(controller.CountReceivers(false), 0u);
}

TEST(CController, IRQBroadcastSkipsALockedOrSilentController) {
  Log log;
  CController controller;
  LoggingReceiver normal("normal", &log, &controller);
  LoggingReceiver irq("irq", &log);
  controller.AddIRQReceiver(&irq);

  controller.BroadcastIRQMessageToReceivers(3, nullptr);
  EXPECT_EQ(log, (Log{"irq"}));  // the IRQ list only
  log.clear();
  controller.BroadcastMessageToReceivers(3, nullptr);
  EXPECT_EQ(log, (Log{"normal"}));  // the normal list only

  log.clear();
  // The lock is held by this same thread, so the IRQ broadcast has to give up at once: if it
  // waited for the lock, the test would hang.
  controller.Lock();
  controller.BroadcastIRQMessageToReceivers(3, nullptr);
  EXPECT_TRUE(log.empty());
  controller.Unlock();
  // The lock is released first, so the silence that follows can only come from the broadcasting
  // switch.
  controller.StopBroadcasting();
  controller.BroadcastIRQMessageToReceivers(3, nullptr);
  EXPECT_TRUE(log.empty());
  controller.StartBroadcasting();
  // The controller broadcasts again here, which leaves the receiver's own switch as the only
  // reason for the empty log.
  irq.StopReceiving();
  controller.BroadcastIRQMessageToReceivers(3, nullptr);
  EXPECT_TRUE(log.empty());
}

namespace {

// Counts calls instead of logging names, because a vector shared by two threads would need a lock
// of its own. The counter is atomic as the render thread raises it; relaxed order is enough, since
// no other data is passed along with it.
class CountingReceiver : public CReceiver {
public:
  SInt16 ListenToMessageFromController(SInt32, void*) override {
    mCalls.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }
  std::atomic<int> mCalls{0};
};

}  // namespace

TEST(CController, IRQBroadcastOnAnotherThreadWhileTheMainThreadChangesTheList) {
  // The render side walks the IRQ list while the main thread attaches and detaches receivers (which
  // reallocates the list's storage): a list change waits for the walk in progress, and a walk never
  // starts on a list being changed.
  CController controller;
  // Stays attached throughout, so the list is never empty and the walks have someone to call.
  CountingReceiver steady;
  controller.AddIRQReceiver(&steady);
  std::atomic<bool> stop{false};
  std::atomic<int> broadcasts{0};
  std::thread render([&] {
    while (!stop.load(std::memory_order_acquire)) {
      controller.BroadcastIRQMessageToReceivers(1, nullptr);
      broadcasts.fetch_add(1, std::memory_order_relaxed);
    }
  });
  // Each round grows the list from 1 entry to 17 and back, 3200 additions and as many removals in
  // all.
  for (int round = 0; round < 200; ++round) {
    std::vector<std::unique_ptr<CountingReceiver>> extra;
    for (int i = 0; i < 16; ++i) {
      extra.push_back(std::make_unique<CountingReceiver>());
      controller.AddIRQReceiver(extra.back().get());
    }
    // Taken off the list while still alive: the vector destroys them at the end of the round, and
    // a walk must not meet a receiver whose derived part is already gone.
    for (auto& receiver : extra) controller.RemoveIRQReceiver(receiver.get());
  }
  while (broadcasts.load() < 10) std::this_thread::yield();
  // The thread uses these locals by reference, so it has to be joined before they go out of scope.
  stop = true;
  render.join();
  EXPECT_EQ(controller.CountReceivers(true), 1u);
  // A broadcast that meets a locked list calls nobody but still counts in broadcasts, so the two
  // numbers may differ and only more than zero is required.
  EXPECT_GT(steady.mCalls.load(), 0);
}
