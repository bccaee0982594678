// The render thread queues reads and writes: PBReadAsync and PBWriteAsync must not allocate or take a
// lock. This executable counts allocations (operator new) and mutex locks made by an armed thread.
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "Support/FilesTestSupport.h"

namespace {

thread_local bool tArmed = false;
std::atomic<int> sAllocations{0};
std::atomic<int> sLocks{0};

void* CountedNew(std::size_t size) {
  if (tArmed) sAllocations.fetch_add(1);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

using LockFn = int (*)(pthread_mutex_t*);
LockFn RealLock() {
  static LockFn real = reinterpret_cast<LockFn>(::dlsym(RTLD_NEXT, "pthread_mutex_lock"));
  return real;
}
const LockFn sResolved = RealLock();  // resolved before any test runs

}  // namespace

void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (tArmed) sAllocations.fetch_add(1);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (tArmed) sAllocations.fetch_add(1);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

extern "C" int pthread_mutex_lock(pthread_mutex_t* mutex) {
  if (tArmed) sLocks.fetch_add(1);
  LockFn real = sResolved != nullptr ? sResolved : RealLock();
  return real(mutex);
}

namespace tph::test {
namespace {

class RenderThreadTest : public FilesSandbox {};

void Nothing(ParmBlkPtr) {}

TEST_F(RenderThreadTest, QueuingTransfersNeitherAllocatesNorLocks) {
  std::string bytes(8192, 'r');
  MakeFile("stream.bin", bytes);
  SInt16 refNum = OpenData(RefOf(Path("stream.bin")), fsRdWrPerm);
  static ParamBlockRec blocks[64];
  static char buffers[64][64];
  // the counters work: an allocation and a lock on an armed thread are seen
  std::mutex probe;
  tArmed = true;
  delete new int(1);
  { std::lock_guard<std::mutex> lock(probe); }
  tArmed = false;
  ASSERT_GE(sAllocations.load(), 1);
  ASSERT_GE(sLocks.load(), 1);
  sAllocations = 0;
  sLocks = 0;

  std::thread render([&] {
    tArmed = true;
    for (int i = 0; i < 64; ++i) {
      ParamBlockRec& pb = blocks[i];
      pb.ioParam.ioCompletion = Nothing;
      pb.ioParam.ioRefNum = refNum;
      pb.ioParam.ioBuffer = buffers[i];
      pb.ioParam.ioReqCount = 64;
      pb.ioParam.ioPosMode = fsFromStart;
      pb.ioParam.ioPosOffset = i * 64;
      EXPECT_EQ(i % 2 == 0 ? PBReadAsync(&pb) : PBWriteAsync(&pb), noErr);
      (void)pb.ioParam.ioResult.load(std::memory_order_acquire);  // polling, as the render thread does
    }
    tArmed = false;
  });
  render.join();
  EXPECT_EQ(sAllocations.load(), 0);
  EXPECT_EQ(sLocks.load(), 0);
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  for (auto& pb : blocks) EXPECT_EQ(pb.ioParam.ioResult.load(), noErr);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
