// The lock count of an object shared between the main thread and the audio render thread (or another
// real-time thread). The main thread raises it around a change of the object; the render thread never
// waits: it skips a locked object for that cycle (result 3290).
//
// The count is atomic. The render side enters an object through TryEnterRenderCycle (or the
// RenderCycleGuard), which refuses a locked object and otherwise notes the object among those its thread
// is inside of until the cycle leaves it. The main thread's first Lock (the count going from 0 to 1)
// waits until every render cycle that entered before it has left, so that what the main thread changes
// or frees afterwards is no longer in use. IsLocked alone suits code that only needs the skip.
//
// Cost: an entry and its leaving are a few plain loads and stores in the thread's own record (one atomic
// exchange where the system has no process-wide barrier); a thread's outermost cycle also takes and gives
// back its record. The first Lock pays for both sides: while some thread renders it issues one
// process-wide memory barrier and reads the records of the threads inside cycles.
#pragma once

#include <atomic>

#include "System/MacTypes.h"

class CLockable {
public:
  CLockable() noexcept = default;
  // A copy starts unlocked and idle.
  CLockable(const CLockable&) noexcept {}
  CLockable& operator=(const CLockable&) noexcept { return *this; }

  virtual ~CLockable();
  // Main thread. Raises the count; the first lock waits for the render cycles inside the object.
  virtual void Lock();
  // Lowers the count; at 0 it stays 0.
  virtual void Unlock();
  virtual Boolean IsLocked() const;
  virtual SInt32 GetLocksCount() const;

  // Render side (any thread, never waits, allocates nothing): true when the object is not locked; the
  // caller then uses it and calls LeaveRenderCycle once. False: skip the object this cycle (also when
  // 64 threads are inside cycles already, or the thread is inside 32 cycles at once).
  Boolean TryEnterRenderCycle() const noexcept;
  void LeaveRenderCycle() const noexcept;

  // Scope form of the two calls above.
  class RenderCycleGuard {
  public:
    explicit RenderCycleGuard(const CLockable& inObject) noexcept
        : mObject(inObject), mEntered(inObject.TryEnterRenderCycle()) {}
    ~RenderCycleGuard() {
      if (mEntered) mObject.LeaveRenderCycle();
    }
    RenderCycleGuard(const RenderCycleGuard&) = delete;
    RenderCycleGuard& operator=(const RenderCycleGuard&) = delete;
    Boolean Entered() const noexcept { return mEntered; }

  private:
    const CLockable& mObject;
    const Boolean mEntered;
  };

  // Main thread, without the lock: waits until every render cycle that entered the object before the call
  // has left; cycles entering meanwhile are let in. A value the main thread stored (seq_cst) before the
  // call is seen by every cycle that entered after it (through the first Lock's barrier), so a cycle that
  // read the value before the store has left when this returns.
  void WaitForEarlierRenderCycles() const { WaitForRenderCycles(); }

  // Main thread: the lock held for a scope, through the virtual Lock and Unlock (so a subclass's own
  // work around them runs too).
  class LockGuard {
  public:
    explicit LockGuard(CLockable& inObject) : mObject(inObject) { mObject.Lock(); }
    ~LockGuard() { mObject.Unlock(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    CLockable& mObject;
  };

private:
  void WaitForRenderCycles() const;

  std::atomic<SInt32> mLockCount{0};
};
