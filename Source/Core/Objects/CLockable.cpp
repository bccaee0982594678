#include "Core/Objects/CLockable.h"

#include <thread>

namespace {

// The objects the current thread has entered as a render cycle. When the main thread itself runs the
// render cycle (audio rendered in idle time) and locks an object it is inside of, its first Lock must not
// wait for itself. A fixed table: nothing is allocated on a real-time thread.
struct EnteredObjects {
  static constexpr UInt32 kCapacity = 32;
  const CLockable* objects[kCapacity];
  UInt32 count;
};

thread_local EnteredObjects tEntered{};

bool NoteEntered(const CLockable* inObject) noexcept {
  if (tEntered.count >= EnteredObjects::kCapacity) return false;
  tEntered.objects[tEntered.count++] = inObject;
  return true;
}

void NoteLeft(const CLockable* inObject) noexcept {
  for (UInt32 i = tEntered.count; i > 0; --i) {
    if (tEntered.objects[i - 1] == inObject) {
      for (UInt32 j = i; j < tEntered.count; ++j) tEntered.objects[j - 1] = tEntered.objects[j];
      --tEntered.count;
      return;
    }
  }
}

SInt32 EnteredByThisThread(const CLockable* inObject) noexcept {
  SInt32 n = 0;
  for (UInt32 i = 0; i < tEntered.count; ++i) {
    if (tEntered.objects[i] == inObject) ++n;
  }
  return n;
}

}  // namespace

CLockable::~CLockable() = default;

void CLockable::Lock() {
  // seq_cst pairs with TryEnterRenderCycle: either that call sees the raised count and backs off, or
  // this one sees its cycle and waits for it to leave.
  if (mLockCount.fetch_add(1, std::memory_order_seq_cst) == 0) WaitForRenderCycles();
}

void CLockable::Unlock() {
  SInt32 count = mLockCount.load(std::memory_order_acquire);
  while (count > 0 && !mLockCount.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
  }
}

Boolean CLockable::IsLocked() const { return mLockCount.load(std::memory_order_acquire) > 0; }

SInt32 CLockable::GetLocksCount() const { return mLockCount.load(std::memory_order_acquire); }

Boolean CLockable::TryEnterRenderCycle() const noexcept {
  if (mLockCount.load(std::memory_order_acquire) > 0) return false;
  if (!NoteEntered(this)) return false;
  mRenderCycles.fetch_add(1, std::memory_order_seq_cst);
  if (mLockCount.load(std::memory_order_seq_cst) > 0) {
    mRenderCycles.fetch_sub(1, std::memory_order_seq_cst);
    NoteLeft(this);
    return false;
  }
  return true;
}

void CLockable::LeaveRenderCycle() const noexcept {
  mRenderCycles.fetch_sub(1, std::memory_order_release);
  NoteLeft(this);
}

void CLockable::WaitForRenderCycles() const {
  // Render cycles are short and never wait on the main thread, so a yielding spin ends quickly.
  const SInt32 own = EnteredByThisThread(this);
  while (mRenderCycles.load(std::memory_order_seq_cst) > own) std::this_thread::yield();
}
