// Counts the allocations (operator new) and the mutex locks that an armed thread makes, for the tests of
// what the render thread may call: queuing a transfer must do neither. The header replaces the global
// operator new and delete and wraps pthread_mutex_lock, so exactly one source file of a test executable
// includes it (the executable links dl).
#pragma once

#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace tph::test::renderthread {

inline thread_local bool tArmed = false;
inline std::atomic<int> sAllocations{0};
inline std::atomic<int> sLocks{0};

// The calling thread counts while the object lives.
class ArmedScope {
public:
  ArmedScope() { tArmed = true; }
  ~ArmedScope() { tArmed = false; }
  ArmedScope(const ArmedScope&) = delete;
  ArmedScope& operator=(const ArmedScope&) = delete;
};

inline void ResetCounts() {
  sAllocations = 0;
  sLocks = 0;
}

inline void* CountedNew(std::size_t size) {
  if (tArmed) sAllocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

using LockFn = int (*)(pthread_mutex_t*);
inline LockFn RealLock() {
  static LockFn real = reinterpret_cast<LockFn>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return real;
}
inline const LockFn sResolved = RealLock();  // resolved before any test runs

}  // namespace tph::test::renderthread

void* operator new(std::size_t size) { return tph::test::renderthread::CountedNew(size); }
void* operator new[](std::size_t size) { return tph::test::renderthread::CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (tph::test::renderthread::tArmed) tph::test::renderthread::sAllocations.fetch_add(1);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (tph::test::renderthread::tArmed) tph::test::renderthread::sAllocations.fetch_add(1);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  using namespace tph::test::renderthread;
  if (tArmed) sLocks.fetch_add(1);
  LockFn real = sResolved != nullptr ? sResolved : RealLock();
  return real(mutex);
}
