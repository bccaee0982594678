#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CLockable.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Objects/CSecurable.h"
#include "Support/TestTraceRecorder.h"

namespace {

// Counts its deletions and its hooks; refuses the caller it is told to.
class Counted : public CReferenceable {
public:
  explicit Counted(int* ioDeleted) : mDeleted(ioDeleted) {}
  Counted(const Counted& inOther) = default;
  ~Counted() override { ++*mDeleted; }

  void* mRefusedCaller = reinterpret_cast<void*>(-1);
  int mAddRefSelf = 0;
  int mReleaseSelf = 0;
  SInt32 mCountSeenByReleaseSelf = -1;

protected:
  void AddRefSelf() override { ++mAddRefSelf; }
  void ReleaseSelf() override {
    ++mReleaseSelf;
    mCountSeenByReleaseSelf = GetNumOfReferences();
  }
  Boolean ValidateAddRefCaller(void* inCaller) override { return inCaller != mRefusedCaller; }
  Boolean ValidateReleaseCaller(void* inCaller) override { return inCaller != mRefusedCaller; }

private:
  int* mDeleted;
};

}  // namespace

TEST(CReferenceable, NewObjectHoldsOneReferenceAndTheReleaseReachingZeroDeletes) {
  int deleted = 0;
  Counted* object = new Counted(&deleted);
  EXPECT_EQ(object->GetNumOfReferences(), 1);
  EXPECT_TRUE(object->IsReferenced());

  EXPECT_TRUE(object->AddRef(nullptr));  // null is a legal caller
  EXPECT_EQ(object->GetNumOfReferences(), 2);
  EXPECT_EQ(object->mAddRefSelf, 1);

  EXPECT_TRUE(object->Release(nullptr));
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(object->mReleaseSelf, 1);
  EXPECT_EQ(object->mCountSeenByReleaseSelf, 1);  // the hook runs after the count went down

  EXPECT_TRUE(object->Release(nullptr));
  EXPECT_EQ(deleted, 1);
}

TEST(CReferenceable, ACopyStartsWithItsOwnSingleReference) {
  int deleted = 0;
  Counted* original = new Counted(&deleted);
  original->AddRef(nullptr);
  original->AddRef(nullptr);
  ASSERT_EQ(original->GetNumOfReferences(), 3);

  Counted* copy = new Counted(*original);
  EXPECT_EQ(copy->GetNumOfReferences(), 1);
  copy->Release(nullptr);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(original->GetNumOfReferences(), 3);

  for (int i = 0; i < 3; ++i) original->Release(nullptr);
  EXPECT_EQ(deleted, 2);
}

TEST(CReferenceable, RefusedCallerChangesNothing) {
  int deleted = 0;
  int callerTag = 0;
  Counted* object = new Counted(&deleted);
  object->mRefusedCaller = &callerTag;

  EXPECT_FALSE(object->AddRef(&callerTag));
  EXPECT_FALSE(object->Release(&callerTag));
  EXPECT_EQ(object->GetNumOfReferences(), 1);
  EXPECT_EQ(object->mAddRefSelf, 0);
  EXPECT_EQ(object->mReleaseSelf, 0);
  EXPECT_EQ(deleted, 0);

  EXPECT_TRUE(object->Release(nullptr));
  EXPECT_EQ(deleted, 1);
}

TEST(CReferenceable, DeletingAReferencedObjectIsTraced) {
  tph::test::TraceRecorder trace;
  int deleted = 0;
  {
    Counted onStack(&deleted);
    onStack.AddRef(nullptr);
  }
  EXPECT_EQ(deleted, 1);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Error: Objects left in ~CReferenceable()", 2));
  }
}

TEST(CSecurable, OneOwnerAtATime) {
  CSecurable object;
  int first = 0;
  int second = 0;
  EXPECT_TRUE(object.ValidateOwner(nullptr));  // no owner: only the null key
  EXPECT_FALSE(object.ValidateOwner(&first));

  tph::test::TraceRecorder trace;
  EXPECT_EQ(object.SetOwner(&first, true), 0);
  EXPECT_EQ(object.SetOwner(&second, true), kResultAlreadyOwned);
  EXPECT_TRUE(object.ValidateOwner(&first));
  EXPECT_FALSE(object.ValidateOwner(&second));
  EXPECT_FALSE(object.ValidateOwner(nullptr));

  EXPECT_EQ(object.ReleaseOwner(&second), kResultNotOwner);
  EXPECT_TRUE(object.ValidateOwner(&first));
  EXPECT_EQ(object.ReleaseOwner(&first), 0);
  EXPECT_TRUE(object.ValidateOwner(nullptr));
  EXPECT_EQ(object.SetOwner(&second, false), 0);
  EXPECT_EQ(object.GetOwner(), &second);
  if (tph::test::kTraceEnabled) {
    EXPECT_TRUE(trace.Has("Warning: Object already owned in CSecurable::SetOwner()", kResultRefused));
    EXPECT_TRUE(trace.Has("Warning: Invalid owner in CSecurable::ReleaseOwner()", kResultRefused));
  }
}

TEST(CLockable, CountsAndNeverGoesBelowZero) {
  CLockable object;
  object.Unlock();
  EXPECT_EQ(object.GetLocksCount(), 0);
  EXPECT_FALSE(object.IsLocked());
  object.Lock();
  object.Lock();
  EXPECT_EQ(object.GetLocksCount(), 2);
  EXPECT_TRUE(object.IsLocked());
  object.Unlock();
  EXPECT_TRUE(object.IsLocked());
  object.Unlock();
  object.Unlock();
  EXPECT_EQ(object.GetLocksCount(), 0);
  EXPECT_FALSE(object.IsLocked());
}

TEST(CLockable, RenderSideSkipsALockedObject) {
  CLockable object;
  {
    CLockable::RenderCycleGuard cycle(object);
    EXPECT_TRUE(cycle.Entered());
  }
  object.Lock();
  std::atomic<bool> entered{true};
  std::thread render([&] { entered = object.TryEnterRenderCycle(); });
  render.join();
  EXPECT_FALSE(entered);
  object.Unlock();
  render = std::thread([&] {
    entered = object.TryEnterRenderCycle();
    if (entered) object.LeaveRenderCycle();
  });
  render.join();
  EXPECT_TRUE(entered);
}

TEST(CLockable, FirstLockWaitsUntilTheRenderCycleHasLeft) {
  // The handshake: the render side enters, the main side starts its lock, the render side sees the
  // count raised (the lock has begun and must now be waiting), looks at whether the lock has returned,
  // and only then leaves.
  CLockable object;
  std::atomic<int> step{0};
  std::atomic<int> leftAt{0};
  std::atomic<int> lockedAt{0};
  std::atomic<bool> lockDone{false};
  std::atomic<bool> lockReturnedInsideTheCycle{false};

  std::atomic<bool> renderEntered{false};
  std::atomic<bool> mayLock{false};
  std::thread render([&] {
    renderEntered = object.TryEnterRenderCycle();
    mayLock = true;
    if (!renderEntered) return;
    while (!object.IsLocked()) std::this_thread::yield();
    lockReturnedInsideTheCycle = lockDone.load();
    leftAt = ++step;
    object.LeaveRenderCycle();
  });
  while (!mayLock) std::this_thread::yield();
  if (!renderEntered) {
    render.join();
    FAIL() << "the render side could not enter an unlocked object";
  }

  std::thread main([&] {
    object.Lock();
    lockedAt = ++step;
    lockDone = true;
  });
  render.join();
  main.join();
  EXPECT_FALSE(lockReturnedInsideTheCycle) << "the lock returned while the cycle was inside the object";
  EXPECT_TRUE(object.IsLocked());
  EXPECT_LT(leftAt.load(), lockedAt.load());
  object.Unlock();
}

// A wait without the lock: it returns only once the cycle that was inside has left, while a cycle that
// enters meanwhile is let in (the object is never locked).
TEST(CLockable, WaitingForEarlierCyclesLetsNewOnesInAndReturnsOnceTheEarlierHasLeft) {
  CLockable object;
  std::atomic<bool> inside{false}, mayLeave{false}, left{false}, waited{false}, returnedInside{false};
  std::thread render([&] {
    if (!object.TryEnterRenderCycle()) return;
    inside = true;
    while (!mayLeave) std::this_thread::yield();
    left = true;
    object.LeaveRenderCycle();
  });
  while (!inside) std::this_thread::yield();
  std::thread waiter([&] {
    object.WaitForEarlierRenderCycles();
    returnedInside = !left.load();
    waited = true;
  });
  // A cycle entering while the wait runs is let in and leaves; the wait has not returned.
  bool later = false;
  std::thread newcomer([&] {
    later = object.TryEnterRenderCycle();
    if (later) object.LeaveRenderCycle();
  });
  newcomer.join();
  EXPECT_TRUE(later);
  EXPECT_FALSE(waited.load());
  EXPECT_FALSE(object.IsLocked());
  mayLeave = true;
  render.join();
  waiter.join();
  EXPECT_TRUE(waited.load());
  EXPECT_FALSE(returnedInside.load()) << "the wait returned while the earlier cycle was inside the object";
}

TEST(CLockable, FirstLockWaitsForEveryThreadInsideAndForNoOther) {
  // Four render threads inside the object and one inside another object only: the lock returns once
  // the four have left, while the fifth is still inside its own object.
  CLockable object, elsewhere;
  constexpr int kInside = 4;
  std::atomic<int> entered{0};
  std::atomic<int> leaving{0};
  std::atomic<bool> lockDone{false};
  std::atomic<bool> lockReturnedEarly{false};
  std::vector<std::thread> renders;
  for (int i = 0; i < kInside; ++i) {
    renders.emplace_back([&] {
      const CLockable::RenderCycleGuard outer(elsewhere);  // the object is entered as a nested cycle
      const CLockable::RenderCycleGuard cycle(object);
      if (!outer.Entered() || !cycle.Entered()) return;
      ++entered;
      while (!object.IsLocked()) std::this_thread::yield();
      if (lockDone) lockReturnedEarly = true;  // this cycle is still inside: the lock must be waiting
      ++leaving;
    });
  }
  std::atomic<bool> bystanderInside{false};
  std::atomic<bool> bystanderGaveUp{false};
  std::thread bystander([&] {
    const CLockable::RenderCycleGuard cycle(elsewhere);
    bystanderInside = cycle.Entered();
    const auto start = std::chrono::steady_clock::now();
    while (!lockDone) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
        bystanderGaveUp = true;
        break;
      }
      std::this_thread::yield();
    }
  });
  while (entered < kInside || !bystanderInside) std::this_thread::yield();
  object.Lock();
  lockDone = true;
  for (std::thread& render : renders) render.join();
  bystander.join();
  EXPECT_FALSE(bystanderGaveUp) << "the lock waited for a cycle inside another object";
  EXPECT_EQ(leaving.load(), kInside);
  EXPECT_FALSE(lockReturnedEarly);
  object.Unlock();
}

TEST(CLockable, CyclesLeftInAnyOrderAndByThreadsThatCameAndWent) {
  // A cycle left before the one it encloses no longer holds a lock back; threads that rendered once and
  // ended leave nothing behind (more of them than threads may render at once).
  CLockable first, second;
  std::atomic<bool> ready{false};
  std::atomic<bool> lockDone{false};
  std::atomic<bool> lockReturnedInsideSecond{false};
  std::thread render([&] {
    const bool inFirst = first.TryEnterRenderCycle();
    const bool inSecond = second.TryEnterRenderCycle();
    EXPECT_TRUE(inFirst && inSecond);
    if (inFirst) first.LeaveRenderCycle();
    ready = true;
    const auto start = std::chrono::steady_clock::now();
    while (!lockDone && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
      std::this_thread::yield();
    lockReturnedInsideSecond = lockDone.load();
    if (inSecond) second.LeaveRenderCycle();
  });
  while (!ready) std::this_thread::yield();
  first.Lock();
  lockDone = true;
  render.join();
  EXPECT_TRUE(lockReturnedInsideSecond);
  first.Unlock();

  for (int i = 0; i < 200; ++i) {
    bool entered = false;
    std::thread once([&] {
      const CLockable::RenderCycleGuard cycle(first);
      entered = cycle.Entered();
    });
    once.join();
    ASSERT_TRUE(entered) << "thread " << i;
  }
  second.Lock();  // no thread is inside: returns at once
  second.Unlock();
}

TEST(CLockable, NestedCyclesLeftFromTheMiddleThenTheTopHoldNothingBackAndTheDepthIsBounded) {
  // This thread is inside outer, middle and inner, leaves middle, then inner: another thread's locks of
  // middle and inner return while this thread is still inside outer, whose lock waits for it. A thread
  // inside 32 cycles is refused a 33rd, and enters again once it has left one.
  CLockable outer, middle, inner;
  ASSERT_TRUE(outer.TryEnterRenderCycle());
  ASSERT_TRUE(middle.TryEnterRenderCycle());
  ASSERT_TRUE(inner.TryEnterRenderCycle());
  middle.LeaveRenderCycle();
  inner.LeaveRenderCycle();
  std::atomic<bool> othersLocked{false};
  std::atomic<bool> outerLocked{false};
  std::thread main([&] {
    middle.Lock();
    inner.Lock();
    othersLocked = true;
    outer.Lock();
    outerLocked = true;
  });
  const auto start = std::chrono::steady_clock::now();
  while (!othersLocked && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) std::this_thread::yield();
  EXPECT_TRUE(othersLocked) << "a lock waited for a cycle that had left";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(outerLocked) << "the lock returned while the cycle was inside";
  outer.LeaveRenderCycle();
  main.join();
  EXPECT_TRUE(outerLocked);
  for (CLockable* object : {&outer, &middle, &inner}) object->Unlock();

  std::vector<CLockable> objects(33);
  for (size_t i = 0; i < 32; ++i) ASSERT_TRUE(objects[i].TryEnterRenderCycle()) << i;
  EXPECT_FALSE(objects[32].TryEnterRenderCycle());
  objects[31].LeaveRenderCycle();
  ASSERT_TRUE(objects[32].TryEnterRenderCycle());
  objects[32].LeaveRenderCycle();
  for (size_t i = 31; i > 0; --i) objects[i - 1].LeaveRenderCycle();
}

TEST(CLockable, AThreadInsideItsOwnRenderCycleCanStillLock) {
  // The main thread renders in idle time when the audio thread does not: a lock taken there must not
  // wait for the cycle the same thread is running.
  CLockable object;
  ASSERT_TRUE(object.TryEnterRenderCycle());
  object.Lock();
  EXPECT_TRUE(object.IsLocked());
  object.Unlock();
  object.LeaveRenderCycle();
}
