// The render thread queues reads and writes: PBReadAsync and PBWriteAsync must not allocate or take a
// lock. This executable counts allocations (operator new) and mutex locks made by an armed thread.
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "Support/AllocationCounter.h"
#include "Support/FilesTestSupport.h"

TPH_COUNTED_OPERATOR_NEW()
TPH_COUNTED_MUTEX_LOCK()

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
  ResetCountedAllocations();
  {
    CountAllocationsHere armed;
    AllocateOnce();
    std::lock_guard<std::mutex> lock(probe);
  }
  ASSERT_GE(CountedAllocations(), 1);
  ASSERT_GE(CountedLocks(), 1);
  ResetCountedAllocations();

  std::thread render([&] {
    CountAllocationsHere armed;
    // the second half as a render queues them, its signals held back until the end of its buffer
    std::optional<platform::files::DeferredWorkerWakes> held;
    for (int i = 0; i < 64; ++i) {
      if (i == 32) held.emplace();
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
    held.reset();
  });
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  for (auto& pb : blocks) EXPECT_EQ(pb.ioParam.ioResult.load(), noErr);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
