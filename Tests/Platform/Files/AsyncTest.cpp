// Parameter-block transfers: the worker thread, manual completion, many transfers in flight, draining.
#include <pthread.h>

#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

// A block with words after it, reached from the block's address as the program's records do.
struct Transfer {
  // Has to stay the first member: Completion casts the block's address straight back to the
  // record, so a member placed in front would shift every field it touches.
  ParamBlockRec pb{};
  std::atomic<int> completions{0};
  std::atomic<bool> onWorker{false};
  // These two start at values no test expects, so a routine that never ran cannot pass for one
  // that saw noErr.
  OSErr resultSeen = 99;
  SInt32 countSeen = -1;
  char buffer[64] = {};
};

// Records the result and count as they stand while the routine runs, so a test can tell that they
// were stored before the call. The counter is raised last on purpose: the two plain fields are not
// atomic, and a thread that reads the raised counter is then sure to see them written.
void Completion(ParmBlkPtr pb) {
  auto* t = reinterpret_cast<Transfer*>(pb);  // the block is the record's first member
  t->resultSeen = pb->ioParam.ioResult.load(std::memory_order_acquire);
  t->countSeen = pb->ioParam.ioActCount;
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  t->onWorker.store(std::string(name) == "fileio");
  t->completions.fetch_add(1);
}

// Fills in the request but not ioResult or ioActCount. The block keeps the address of the record's
// own buffer, so the record may not move or go away until the transfer has completed, and a count
// above 64 would run past the buffer.
void Prepare(Transfer& t, SInt16 refNum, SInt32 offset, SInt32 count, UInt16 mode = fsFromStart) {
  t.pb.ioParam.ioCompletion = NewIOCompletionUPP(Completion);
  t.pb.ioParam.ioRefNum = refNum;
  t.pb.ioParam.ioBuffer = t.buffer;
  t.pb.ioParam.ioReqCount = count;
  t.pb.ioParam.ioPosMode = static_cast<SInt16>(mode);
  t.pb.ioParam.ioPosOffset = offset;
}

class AsyncTest : public FilesSandbox {
 protected:
  // Byte i of the file is i % 251, so offset 100 holds 100 and offset 300 holds 49. Since 251 does
  // not divide a power of two, a read displaced by 256 or 512 bytes gives different values and is
  // noticed.
  SInt16 OpenNumbers(SInt8 permission = fsRdPerm) {
    std::string bytes;
    for (int i = 0; i < 4096; ++i) bytes += static_cast<char>(i % 251);
    MakeFile("numbers.bin", bytes);
    return OpenData(RefOf(Path("numbers.bin")), permission);
  }
};

TEST_F(AsyncTest, ResultReadsOneUntilTheCompletionRoutineHasRun) {
  // In manual mode a queued block stays put until the test completes it; with the worker running,
  // the read could be over before the checks of the pending state below.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  SInt16 refNum = OpenNumbers();
  Transfer t;
  Prepare(t, refNum, 100, 10);
  const UInt32 wakes = FilesTesting::WorkerWakeCount();
  ASSERT_EQ(PBReadAsync(&t.pb), noErr);
  EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes);  // the test completes it: the worker is not signalled
  EXPECT_EQ(t.pb.ioParam.ioResult.load(), 1);
  EXPECT_EQ(t.buffer[0], 0);  // nothing read yet
  EXPECT_EQ(t.completions.load(), 0);
  EXPECT_EQ(FilesTesting::PendingTransfers(), 1u);
  EXPECT_EQ(FilesTesting::CompleteNext(), 1u);
  EXPECT_EQ(t.completions.load(), 1);
  EXPECT_EQ(t.resultSeen, noErr);  // stored before the routine ran
  EXPECT_EQ(t.countSeen, 10);
  EXPECT_EQ(t.buffer[0], static_cast<char>(100));
  EXPECT_EQ(FilesTesting::CompleteNext(), 0u);
  FSCloseFork(refNum);
}

TEST_F(AsyncTest, CompletionRunsOnTheWorkerWithTheCallersBlock) {
  SInt16 refNum = OpenNumbers();
  Transfer t;
  // Starts 6 bytes before the end of the 4096, so 10 requested bytes give ioActCount 6 and eofErr.
  // The call itself still returns noErr, as it only reports that the block was queued.
  Prepare(t, refNum, 4090, 10);  // meets the end
  const UInt32 wakes = FilesTesting::WorkerWakeCount();
  ASSERT_EQ(PBReadAsync(&t.pb), noErr);
  EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 1);  // one signal a queued block
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  EXPECT_EQ(t.completions.load(), 1);
  EXPECT_TRUE(t.onWorker.load());
  EXPECT_EQ(t.pb.ioParam.ioResult.load(), eofErr);
  EXPECT_EQ(t.pb.ioParam.ioActCount, 6);
  FSCloseFork(refNum);
}

// Two blocks queued by this thread inside nested scopes send nothing, the other thread's block
// sends one signal at once (wakes + 1), and the end of the outer scope sends one more for both
// held blocks (wakes + 2). Holding is thus per thread, and nested scopes act as one.
TEST_F(AsyncTest, HeldSignalsGoOutAsOneWhenTheOutermostScopeEnds) {
  SInt16 refNum = OpenNumbers();
  Transfer first, second, other;
  Prepare(first, refNum, 100, 10);
  Prepare(second, refNum, 200, 10);
  Prepare(other, refNum, 300, 10);
  const UInt32 wakes = FilesTesting::WorkerWakeCount();
  {
    const platform::files::DeferredWorkerWakes outer;
    ASSERT_EQ(PBReadAsync(&first.pb), noErr);
    {
      const platform::files::DeferredWorkerWakes inner;
      ASSERT_EQ(PBReadAsync(&second.pb), noErr);
    }
    EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes);  // the inner scope's end sends nothing
    // another thread's blocks are not held back
    std::thread([&] { EXPECT_EQ(PBReadAsync(&other.pb), noErr); }).join();
    EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 1);
  }
  EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 2);  // one for both held blocks
  // The records live in this function, so the queue must be empty before they are read or go out
  // of scope.
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  for (Transfer* t : {&first, &second, &other}) {
    EXPECT_EQ(t->completions.load(), 1);
    EXPECT_EQ(t->resultSeen, noErr);
  }
  EXPECT_EQ(first.buffer[0], static_cast<char>(100));
  EXPECT_EQ(second.buffer[0], static_cast<char>(200));
  // A scope in which nothing was queued sends nothing.
  { const platform::files::DeferredWorkerWakes idle; }
  EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 2);
  FSCloseFork(refNum);
}

TEST_F(AsyncTest, AWaitInsideAHoldingScopeSendsTheHeldSignalFirst) {
  SInt16 refNum = OpenNumbers();
  Transfer queued, read, last;
  Prepare(queued, refNum, 100, 10);
  Prepare(read, refNum, 50, 10);
  read.pb.ioParam.ioCompletion = nullptr;
  Prepare(last, refNum, 150, 10);
  const UInt32 wakes = FilesTesting::WorkerWakeCount();
  {
    // If the waits inside this scope did not send the held signal, this thread would wait for a
    // block the worker had not been told about, while the scope's end that releases the signal
    // could not be reached.
    const platform::files::DeferredWorkerWakes held;
    ASSERT_EQ(PBReadAsync(&queued.pb), noErr);
    EXPECT_EQ(PBReadSync(&read.pb), noErr);  // waits for the block queued before it: the worker is woken
    EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 1);
    EXPECT_EQ(queued.completions.load(), 1);
    EXPECT_EQ(read.buffer[0], static_cast<char>(50));
    ASSERT_EQ(PBReadAsync(&last.pb), noErr);
    EXPECT_TRUE(platform::files::WaitUntilIdle(10));  // and so does a wait for the queue to empty
    EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 2);
    EXPECT_EQ(last.completions.load(), 1);
  }
  EXPECT_EQ(FilesTesting::WorkerWakeCount(), wakes + 2);  // nothing was left held
  FSCloseFork(refNum);
}

TEST_F(AsyncTest, RefusedBlocksGetTheirCodeAndNoCompletion) {
  SInt16 reader = OpenNumbers();
  SInt16 closed = OpenNumbers();
  // This number was issued once and is closed now, unlike 31000 in the table, which is why the two
  // give different codes. No fork is opened between here and the loop, so the number cannot be in
  // use again.
  FSCloseFork(closed);
  struct Case {
    const char* what;
    SInt16 refNum;
    SInt32 count;
    bool write;
    OSErr code;
  } cases[] = {
      {"never issued", 31000, 1, false, rfNumErr},
      {"closed", closed, 1, false, fnOpnErr},
      {"negative count", reader, -1, false, paramErr},
      {"write on a read-only fork", reader, 1, true, wrPermErr},
  };
  for (const auto& c : cases) {
    Transfer t;
    Prepare(t, c.refNum, 0, c.count);
    EXPECT_EQ(c.write ? PBWriteAsync(&t.pb) : PBReadAsync(&t.pb), c.code) << c.what;
    EXPECT_EQ(t.pb.ioParam.ioResult.load(), c.code) << c.what;
    // Gives a block that was queued in spite of the refusal the chance to run its routine, so that
    // the zero below means something.
    platform::files::WaitUntilIdle(10);
    EXPECT_EQ(t.completions.load(), 0) << c.what;
  }
  EXPECT_EQ(PBReadAsync(nullptr), paramErr);
  FSCloseFork(reader);
}

TEST_F(AsyncTest, ManyTransfersFromSeveralThreadsCompleteEachExactlyOnce) {
  SInt16 refNum = OpenNumbers();
  constexpr int kThreads = 8, kEach = 150;
  std::vector<std::unique_ptr<Transfer>> transfers;
  // Each record is allocated on its own because its atomics make it unmovable and the queued block
  // points into it; growing the vector then moves only the pointers.
  for (int i = 0; i < kThreads * kEach; ++i) transfers.push_back(std::make_unique<Transfer>());
  std::vector<std::thread> threads;
  std::atomic<int> refused{0};
  for (int th = 0; th < kThreads; ++th) {
    threads.emplace_back([&, th] {
      for (int i = 0; i < kEach; ++i) {
        Transfer& t = *transfers[th * kEach + i];
        // The largest offset the modulus allows is 3999, and 3999 + 16 stays below 4096, so no
        // read meets the end and every count must be 16.
        SInt32 offset = (th * kEach + i) % 4000;
        Prepare(t, refNum, offset, 16);
        if (PBReadAsync(&t.pb) != noErr) refused.fetch_add(1);
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_TRUE(platform::files::WaitUntilIdle(30));
  EXPECT_EQ(refused.load(), 0);
  for (int i = 0; i < kThreads * kEach; ++i) {
    Transfer& t = *transfers[i];
    ASSERT_EQ(t.completions.load(), 1) << i;
    EXPECT_EQ(t.pb.ioParam.ioResult.load(), noErr);
    EXPECT_EQ(t.pb.ioParam.ioActCount, 16);
    SInt32 offset = i % 4000;
    for (int k = 0; k < 16; ++k) ASSERT_EQ(t.buffer[k], static_cast<char>((offset + k) % 251)) << i;
  }
  EXPECT_EQ(FilesTesting::InFlightCount(), 0u);
  FSCloseFork(refNum);
}

// Waiting for the queue to empty sleeps until the last transfer completes: waiters on other threads all
// wake when slow transfers queued from several threads are done, and each sees every completion.
TEST_F(AsyncTest, WaitersOnSeveralThreadsWakeWhenTheLastTransferCompletes) {
  SInt16 refNum = OpenNumbers();
  // The delay makes it likely that the waiters started below find transfers still outstanding;
  // without it all 30 could be done before the first of them waits.
  FilesTesting::InjectFault({"numbers.bin", 0, FilesTesting::Op::Read, 0, 0, -1, 1});  // 1 ms each
  constexpr int kQueuers = 3, kEach = 10, kWaiters = 3;
  std::vector<std::unique_ptr<Transfer>> transfers;
  for (int i = 0; i < kQueuers * kEach; ++i) transfers.push_back(std::make_unique<Transfer>());
  std::atomic<int> queued{0};
  std::vector<std::thread> threads;
  for (int q = 0; q < kQueuers; ++q) {
    threads.emplace_back([&, q] {
      for (int i = 0; i < kEach; ++i) {
        Transfer& t = *transfers[q * kEach + i];
        Prepare(t, refNum, q * kEach + i, 8);
        if (PBReadAsync(&t.pb) == noErr) queued.fetch_add(1);
      }
    });
  }
  for (auto& th : threads) th.join();
  ASSERT_EQ(queued.load(), kQueuers * kEach);
  std::atomic<int> idle{0}, sawAll{0};
  std::vector<std::thread> waiters;
  for (int w = 0; w < kWaiters; ++w) {
    waiters.emplace_back([&] {
      // A waiter that reaches its limit leaves without counting itself. One that wakes too early
      // counts in idle but not in sawAll, so the two totals tell a lost wake from a premature one.
      if (!platform::files::WaitUntilIdle(30)) return;
      idle.fetch_add(1);
      bool all = true;
      for (auto& t : transfers) all = all && t->completions.load() == 1;
      if (all) sawAll.fetch_add(1);
    });
  }
  for (auto& th : waiters) th.join();
  EXPECT_EQ(idle.load(), kWaiters);
  EXPECT_EQ(sawAll.load(), kWaiters);
  EXPECT_TRUE(platform::files::WaitUntilIdle(0)) << "idle: no wait at all";
  FSCloseFork(refNum);
}

// In manual mode nothing completes on its own: a wait for idle ends at its limit, false, until the test
// completes the block; then it is idle at once.
TEST_F(AsyncTest, AWaitForIdleInManualModeEndsAtItsLimitUntilTheBlockIsCompleted) {
  SInt16 refNum = OpenNumbers();
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  Transfer t;
  Prepare(t, refNum, 0, 8);
  ASSERT_EQ(PBReadAsync(&t.pb), noErr);
  EXPECT_FALSE(platform::files::WaitUntilIdle(0.01));
  EXPECT_EQ(t.completions.load(), 0);
  EXPECT_EQ(FilesTesting::CompleteNext(1), 1u);
  EXPECT_TRUE(platform::files::WaitUntilIdle(0));
  EXPECT_EQ(t.completions.load(), 1);
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
  FSCloseFork(refNum);
}

TEST_F(AsyncTest, ShuttingDownDrainsTheQueue) {
  SInt16 refNum = OpenNumbers();
  FilesTesting::InjectFault({"numbers.bin", 0, FilesTesting::Op::Read, 0, 0, -1, 2});  // 2 ms each
  std::vector<std::unique_ptr<Transfer>> transfers;
  for (int i = 0; i < 50; ++i) {
    transfers.push_back(std::make_unique<Transfer>());
    Prepare(*transfers.back(), refNum, i, 8);
    ASSERT_EQ(PBReadAsync(&transfers.back()->pb), noErr);
  }
  // No wait comes before the shutdown and the 50 reads are slowed, so many should still be queued
  // when it starts. Their routines have to have run by the time it returns, as the counts are read
  // right after.
  platform::files::ShutdownIO();
  for (auto& t : transfers) EXPECT_EQ(t->completions.load(), 1);
  EXPECT_EQ(FilesTesting::InFlightCount(), 0u);
  // after the shutdown nothing more is accepted on the old refnum ...
  Transfer late;
  Prepare(late, refNum, 0, 8);
  // The old fork has not been closed yet, so the code is ioErr and not the fnOpnErr that a closed
  // number gets.
  EXPECT_EQ(PBReadAsync(&late.pb), ioErr);
  FSCloseFork(refNum);
  // ... and the next open starts the worker again
  SInt16 again = OpenNumbers();
  Transfer t;
  Prepare(t, again, 0, 8);
  EXPECT_EQ(PBReadAsync(&t.pb), noErr);
  EXPECT_TRUE(platform::files::WaitUntilIdle(10));
  EXPECT_EQ(t.completions.load(), 1);
  FSCloseFork(again);
}

TEST_F(AsyncTest, CloseWaitsForTheTransfersQueuedBeforeIt) {
  SInt16 refNum = OpenNumbers();
  // Slowed so that the read is most likely still outstanding when the close starts; a fast read
  // could finish first, and the test would pass without any waiting.
  FilesTesting::InjectFault({"numbers.bin", 0, FilesTesting::Op::Read, 0, 0, -1, 20});
  Transfer t;
  Prepare(t, refNum, 0, 8);
  ASSERT_EQ(PBReadAsync(&t.pb), noErr);
  EXPECT_EQ(FSCloseFork(refNum), noErr);
  EXPECT_EQ(t.completions.load(), 1);
  EXPECT_EQ(t.pb.ioParam.ioResult.load(), noErr);
}

TEST_F(AsyncTest, ModeOneLeavesTheMarkAloneOtherModesMoveIt) {
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  SInt16 refNum = OpenNumbers();
  ASSERT_EQ(FSSetForkPosition(refNum, fsFromStart, 7), noErr);
  Transfer a, b;
  Prepare(a, refNum, 1000, 8, fsFromStart);
  // Starts at 7 + 3 = 10 and ends at 18. Had the read queued before it moved the mark to 1008,
  // this one would start at 1011 and end at 1019.
  Prepare(b, refNum, 3, 8, fsFromMark);
  ASSERT_EQ(PBReadAsync(&a.pb), noErr);
  ASSERT_EQ(PBReadAsync(&b.pb), noErr);
  EXPECT_EQ(FilesTesting::CompleteAll(), 2u);
  SInt64 mark;
  FSGetForkPosition(refNum, &mark);
  EXPECT_EQ(mark, 18);  // 7 + 3 + 8: the mode-1 read left it alone
  EXPECT_EQ(b.buffer[0], static_cast<char>(10));
  FSCloseFork(refNum);
}

// A completion routine may queue the next transfer (chained section reads).
struct Chain {
  ParamBlockRec pb{};
  std::atomic<int> remaining{5};
  std::atomic<int> done{0};
  char buffer[4];
};

// fetch_sub returns the value before the subtraction, so the runs that see 5, 4, 3 and 2 queue
// another read and the run that sees 1 stops. The offsets read are 0, 4, 8, 12 and 16.
void ChainCompletion(ParmBlkPtr pb) {
  auto* c = reinterpret_cast<Chain*>(pb);
  c->done.fetch_add(1);
  if (c->remaining.fetch_sub(1) > 1) {
    // The offset has to be moved before the block is queued again, as from then on the block
    // belongs to the transfer.
    pb->ioParam.ioPosOffset += 4;
    PBReadAsync(pb);
  }
}

TEST_F(AsyncTest, CompletionRoutinesMayQueueTheNextTransfer) {
  SInt16 refNum = OpenNumbers();
  Chain c;
  c.pb.ioParam.ioCompletion = NewIOCompletionUPP(ChainCompletion);
  c.pb.ioParam.ioRefNum = refNum;
  c.pb.ioParam.ioBuffer = c.buffer;
  c.pb.ioParam.ioReqCount = 4;
  c.pb.ioParam.ioPosMode = fsFromStart;
  ASSERT_EQ(PBReadAsync(&c.pb), noErr);
  // Later links may not be queued yet when the close begins, so reads queued by the routines it
  // waits for still have to be accepted. A refused link would end the chain early and leave done
  // below 5.
  EXPECT_EQ(FSCloseFork(refNum), noErr);  // waits for the whole chain
  EXPECT_EQ(c.done.load(), 5);
  EXPECT_EQ(c.buffer[0], static_cast<char>(16));
}

TEST_F(AsyncTest, WritesReportAFullDiskWithThePartialCount) {
  SInt16 refNum = OpenNumbers(fsRdWrPerm);
  FilesTesting::InjectFault({"numbers.bin", 0, FilesTesting::Op::Write, 1, ENOSPC, 5, 0});
  Transfer t;
  std::memcpy(t.buffer, "ABCDEFGHIJ", 10);
  Prepare(t, refNum, 0, 10);
  ASSERT_EQ(PBWriteAsync(&t.pb), noErr);
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  EXPECT_EQ(t.pb.ioParam.ioResult.load(), dskFulErr);
  EXPECT_EQ(t.pb.ioParam.ioActCount, 5);
  FSCloseFork(refNum);
  // Bytes 0 to 4 were written before the fault; byte 5 still holds its pattern value, 5, which
  // shows that the write stopped at the reported count.
  EXPECT_EQ(Read("numbers.bin").substr(0, 6), std::string("ABCDE") + static_cast<char>(5));
}

TEST_F(AsyncTest, SynchronousCallsRunAfterEarlierQueuedTransfers) {
  // Nothing here completes the queued write by hand, so the synchronous read has to see it carried
  // out before it reads; otherwise it would return the old bytes 0, 1 and 2.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  SInt16 refNum = OpenNumbers(fsRdWrPerm);
  Transfer write;
  std::memcpy(write.buffer, "XYZ", 3);
  Prepare(write, refNum, 0, 3);
  ASSERT_EQ(PBWriteAsync(&write.pb), noErr);
  Transfer read;
  Prepare(read, refNum, 0, 3);
  read.pb.ioParam.ioCompletion = nullptr;
  EXPECT_EQ(PBReadSync(&read.pb), noErr);  // a read never overtakes the write queued before it
  EXPECT_EQ(write.completions.load(), 1);
  EXPECT_EQ(std::string(read.buffer, 3), "XYZ");
  EXPECT_EQ(read.pb.ioParam.ioActCount, 3);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
