// Counts the allocations of operator new (and, where a suite asks, the mutex locks) made on the threads
// that arm the counter, so that a test can show that render-thread code allocates nothing and takes no
// lock. The replacements are the executable's own: one file of the suite writes TPH_COUNTED_OPERATOR_NEW()
// (and TPH_COUNTED_MUTEX_LOCK(), which needs the executable to link dl) at namespace scope, and the others
// only include this header. What unarmed threads do (the main thread setting up) is not counted.
#pragma once

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace tph::test {

inline thread_local bool tCountAllocations = false;
// For code that runs on a thread the test does not own (a layer's own thread): the suite names a test of
// that code's own, and what is allocated while it answers true is counted too.
inline bool (*gAlsoCountWhen)() = nullptr;
inline std::atomic<int> gCountedAllocations{0};
inline std::atomic<int> gCountedLocks{0};

// Arms the counter on the calling thread for its lifetime.
class CountAllocationsHere {
public:
  CountAllocationsHere() { tCountAllocations = true; }
  ~CountAllocationsHere() { tCountAllocations = false; }
  CountAllocationsHere(const CountAllocationsHere&) = delete;
  CountAllocationsHere& operator=(const CountAllocationsHere&) = delete;
};

inline int CountedAllocations() { return gCountedAllocations.load(std::memory_order_relaxed); }
// One allocation the optimiser cannot leave out, for a test to see that the counter works.
inline void AllocateOnce() {
  static int* volatile sEscape = nullptr;
  sEscape = new int(1);
  delete sEscape;
}
inline int CountedLocks() { return gCountedLocks.load(std::memory_order_relaxed); }
inline void ResetCountedAllocations() {
  gCountedAllocations.store(0, std::memory_order_relaxed);
  gCountedLocks.store(0, std::memory_order_relaxed);
}

using MutexLockFunction = int (*)(pthread_mutex_t*);
inline MutexLockFunction LookUpMutexLock() {
  return reinterpret_cast<MutexLockFunction>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
}
// Looked up while the executable starts, before any test runs; a lock taken before that looks it up
// itself (no function-local static: its guard would lock through the wrapper).
inline const MutexLockFunction gRealMutexLock = LookUpMutexLock();
inline int CountedMutexLock(pthread_mutex_t* inMutex) {
  if (tCountAllocations) gCountedLocks.fetch_add(1, std::memory_order_relaxed);
  const MutexLockFunction real = gRealMutexLock != nullptr ? gRealMutexLock : LookUpMutexLock();
  return real(inMutex);
}

inline void* CountedAllocate(std::size_t inSize, bool inThrow) {
  if (tCountAllocations || (gAlsoCountWhen != nullptr && gAlsoCountWhen()))
    gCountedAllocations.fetch_add(1, std::memory_order_relaxed);
  void* p = std::malloc(inSize == 0 ? 1 : inSize);
  if (p == nullptr && inThrow) throw std::bad_alloc();
  return p;
}

}  // namespace tph::test

// Out of line, so that no call site sees malloc and free paired with new and delete.
#define TPH_COUNTED_OPERATOR_NEW()                                                                          \
  __attribute__((noinline)) void* operator new(std::size_t inSize) {                                        \
    return tph::test::CountedAllocate(inSize, true);                                                        \
  }                                                                                                         \
  __attribute__((noinline)) void* operator new[](std::size_t inSize) {                                      \
    return tph::test::CountedAllocate(inSize, true);                                                        \
  }                                                                                                         \
  __attribute__((noinline)) void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept {        \
    return tph::test::CountedAllocate(inSize, false);                                                       \
  }                                                                                                         \
  __attribute__((noinline)) void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept {      \
    return tph::test::CountedAllocate(inSize, false);                                                       \
  }                                                                                                         \
  __attribute__((noinline)) void operator delete(void* p) noexcept { std::free(p); }                        \
  __attribute__((noinline)) void operator delete[](void* p) noexcept { std::free(p); }                      \
  __attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept { std::free(p); }           \
  __attribute__((noinline)) void operator delete[](void* p, std::size_t) noexcept { std::free(p); }         \
  __attribute__((noinline)) void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); } \
  __attribute__((noinline)) void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

// The lock wrapper: every pthread_mutex_lock of the executable (std::mutex included) passes here.
#define TPH_COUNTED_MUTEX_LOCK() \
  extern "C" int pthread_mutex_lock(pthread_mutex_t* inMutex) { return tph::test::CountedMutexLock(inMutex); }
