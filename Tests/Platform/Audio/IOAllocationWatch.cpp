/*
 * Replaces the global operator new and delete and pthread_mutex_lock for the whole executable, so
 * that allocations and locks made inside an I/O cycle can be counted. Calls go on to malloc, free
 * and the real lock, whether or not they were counted. The two counters are shared by all threads
 * and grow until reset, so a test resets them before it starts a device.
 */
#include "IOAllocationWatch.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "Audio/Testing/AudioTestDevice.h"
#include "Support/AllocationCounter.h"

namespace {

std::atomic<size_t> sAllocations{0};
std::atomic<size_t> sLocks{0};

void* Allocate(std::size_t inSize) {
  if (AudioTest::InIOCycle()) sAllocations.fetch_add(1);
  // malloc(0) may return null, which operator new would take for a failure.
  return std::malloc(inSize == 0 ? 1 : inSize);
}

}  // namespace

void* operator new(std::size_t inSize) {
  if (void* p = Allocate(inSize)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t inSize) {
  if (void* p = Allocate(inSize)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t inSize, const std::nothrow_t&) noexcept { return Allocate(inSize); }
void* operator new[](std::size_t inSize, const std::nothrow_t&) noexcept { return Allocate(inSize); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* inMutex) {
  if (AudioTest::InIOCycle()) sLocks.fetch_add(1);
  // A lock can come before gRealMutexLock is set, hence the lookup; calling pthread_mutex_lock by
  // name here would recurse.
  const tph::test::MutexLockFunction real =
      tph::test::gRealMutexLock != nullptr ? tph::test::gRealMutexLock : tph::test::LookUpMutexLock();
  return real(inMutex);
}

namespace tph::test {

size_t IOCycleAllocations() { return sAllocations.load(); }
size_t IOCycleLocks() { return sLocks.load(); }
void ResetIOCycleAllocations() {
  sAllocations.store(0);
  sLocks.store(0);
}

}  // namespace tph::test
