#include "Core/Objects/CLockable.h"

#include <thread>

#if defined(__linux__)
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// What a thread inside render cycles shows the locking side: the objects it is inside of, in one record
// of a fixed table (nothing is allocated on a real-time thread). A thread takes a record with its
// outermost cycle and gives it back when that cycle leaves, so that a thread which no longer renders
// holds none, and a lock made while no thread renders looks at nothing more than the records' states.
constexpr UInt32 kRecords = 64;  // threads inside render cycles at once
constexpr UInt32 kNesting = 32;  // cycles one thread is inside of at once

struct alignas(64) RenderRecord {
  std::atomic<UInt32> state{0};  // odd while a thread holds the record; each taking and giving back adds 1
  std::atomic<const CLockable*> objects[kNesting]{};
};

RenderRecord gRecords[kRecords];

// The calling thread's side of its record: the record (null outside render cycles), the slots in use
// (the one beyond the last object still there) and where it last found a free record.
struct ThreadRecord {
  RenderRecord* record;
  UInt32 count;
  UInt32 hint;
};

thread_local ThreadRecord tThread{};

// The process-wide barrier (membarrier, private expedited): every other thread of the process passes a
// full memory barrier before it returns. With it a render cycle publishes its entry with a plain store
// and no fence of its own, the locking side paying for both; without it (an old kernel, a filter that
// refuses the call) the entry is an exchange, a full barrier on the render side.
bool RegisterProcessBarrier() {
#if defined(__linux__) && defined(__NR_membarrier)
  const long commands = syscall(__NR_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
  if (commands < 0 || (commands & MEMBARRIER_CMD_PRIVATE_EXPEDITED) == 0 ||
      (commands & MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED) == 0)
    return false;
  return syscall(__NR_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

// Decided before main runs, before any render thread exists, and never changed: both sides agree on it.
const bool gProcessBarrier = RegisterProcessBarrier();

bool ProcessBarrier() {
#if defined(__linux__) && defined(__NR_membarrier)
  return syscall(__NR_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
#else
  return false;
#endif
}

// Out of line, as the two rarer paths below: the entry's and the leaving's common paths then keep to
// a few registers (no saves), which is most of what a pair costs.
[[gnu::noinline]] bool TakeRecord(ThreadRecord& ioThread) noexcept {
  for (UInt32 n = 0; n < kRecords; ++n) {
    const UInt32 index = (ioThread.hint + n) % kRecords;
    RenderRecord& record = gRecords[index];
    UInt32 state = record.state.load(std::memory_order_relaxed);
    // seq_cst: a lock that finds the record free before this is ordered before it (see Lock).
    if ((state & 1) == 0 &&
        record.state.compare_exchange_strong(state, state + 1, std::memory_order_seq_cst, std::memory_order_relaxed)) {
      ioThread.record = &record;
      ioThread.count = 0;
      ioThread.hint = index;
      return true;
    }
  }
  return false;
}

// Takes the last entry of the object out; the record goes back once no entry is left.
[[gnu::noinline]] void NoteLeft(ThreadRecord& ioThread, const CLockable* inObject) noexcept {
  RenderRecord* record = ioThread.record;
  if (record == nullptr) return;
  // The count in a register: the slots' atomics would have it read again after every one of them.
  UInt32 count = ioThread.count;
  for (UInt32 i = count; i > 0; --i) {
    if (record->objects[i - 1].load(std::memory_order_relaxed) == inObject) {
      // release: what the cycle read of the object comes before a lock that sees the slot empty
      record->objects[i - 1].store(nullptr, std::memory_order_release);
      // Only the last entry leaving frees slots: the ones below it left out of order are freed with it.
      if (i == count)
        do
          --count;
        while (count > 0 && record->objects[count - 1].load(std::memory_order_relaxed) == nullptr);
      break;
    }
  }
  ioThread.count = count;
  if (count == 0) {
    record->state.store(record->state.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    ioThread.record = nullptr;
  }
}

}  // namespace

CLockable::~CLockable() = default;

void CLockable::Lock() {
  if (mLockCount.fetch_add(1, std::memory_order_seq_cst) == 0) WaitForRenderCycles();
}

void CLockable::Unlock() {
  SInt32 count = mLockCount.load(std::memory_order_acquire);
  while (count > 0 && !mLockCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
  }
}

Boolean CLockable::IsLocked() const { return mLockCount.load(std::memory_order_acquire) > 0; }

SInt32 CLockable::GetLocksCount() const { return mLockCount.load(std::memory_order_acquire); }

namespace {

// The entry published in the slot, then the count read again: either this sees the raised count and
// backs off, or the lock sees the entry and waits for it.
inline bool Publish(ThreadRecord& ioThread, const CLockable* inObject, const std::atomic<SInt32>& inLockCount) noexcept {
  std::atomic<const CLockable*>& slot = ioThread.record->objects[ioThread.count++];
  if (gProcessBarrier) {
    slot.store(inObject, std::memory_order_relaxed);
    // The fence of this side is the locking side's process barrier: only the compiler must keep the
    // store before the load.
    std::atomic_signal_fence(std::memory_order_seq_cst);
  } else {
    slot.exchange(inObject, std::memory_order_seq_cst);
  }
  return inLockCount.load(std::memory_order_seq_cst) <= 0;
}

[[gnu::noinline]] bool BackOff(ThreadRecord& ioThread, const CLockable* inObject) noexcept {
  NoteLeft(ioThread, inObject);
  return false;
}

// A thread's outermost cycle (it takes a record first), or one nested too deep (refused).
[[gnu::noinline]] bool EnterOutermost(ThreadRecord& ioThread, const CLockable* inObject,
                                      const std::atomic<SInt32>& inLockCount) noexcept {
  if (ioThread.record != nullptr || !TakeRecord(ioThread)) return false;
  return Publish(ioThread, inObject, inLockCount) || BackOff(ioThread, inObject);
}

}  // namespace

Boolean CLockable::TryEnterRenderCycle() const noexcept {
  if (mLockCount.load(std::memory_order_acquire) > 0) return false;
  ThreadRecord& thread = tThread;
  if (thread.record == nullptr || thread.count >= kNesting) [[unlikely]]
    return EnterOutermost(thread, this, mLockCount);
  if (Publish(thread, this, mLockCount)) [[likely]]
    return true;
  return BackOff(thread, this);
}

void CLockable::LeaveRenderCycle() const noexcept {
  ThreadRecord& thread = tThread;
  // The common leaving: a nested cycle, the last entry, with the one below it still in use. Only its
  // slot empties (as NoteLeft would leave it); any other leaving goes through NoteLeft.
  RenderRecord* record = thread.record;
  const UInt32 count = thread.count;
  if (record != nullptr && count > 1 && record->objects[count - 1].load(std::memory_order_relaxed) == this &&
      record->objects[count - 2].load(std::memory_order_relaxed) != nullptr) {
    // release: what the cycle read of the object comes before a lock that sees the slot empty
    record->objects[count - 1].store(nullptr, std::memory_order_release);
    thread.count = count - 1;
    return;
  }
  NoteLeft(thread, this);
}

void CLockable::WaitForRenderCycles() const {
  // The count is raised (seq_cst). A record found free now is taken after this, and its cycles see the
  // count. A record in use may hold an entry published before the count was raised: past the process
  // barrier every such entry is visible. The calling thread's own record is passed over: a thread that
  // renders in idle time and locks an object it is inside of must not wait for itself. Render cycles are
  // short and never wait on this thread, so a yielding spin ends quickly.
  const RenderRecord* own = tThread.record;
  bool barrierPassed = false;
  bool barrierFailed = false;
  for (RenderRecord& record : gRecords) {
    if (&record == own) continue;
    const UInt32 state = record.state.load(std::memory_order_seq_cst);
    if ((state & 1) == 0) continue;
    if (!barrierPassed && !barrierFailed) {
      barrierPassed = !gProcessBarrier || ProcessBarrier();
      barrierFailed = !barrierPassed;
    }
    if (barrierFailed) {
      // No barrier after all: the thread's outermost cycle must end.
      while (record.state.load(std::memory_order_seq_cst) == state) std::this_thread::yield();
      continue;
    }
    for (const std::atomic<const CLockable*>& slot : record.objects)
      while (slot.load(std::memory_order_seq_cst) == this) std::this_thread::yield();
  }
}
