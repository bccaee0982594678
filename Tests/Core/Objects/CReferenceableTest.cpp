#include <gtest/gtest.h>

#include <atomic>
#include <thread>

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
