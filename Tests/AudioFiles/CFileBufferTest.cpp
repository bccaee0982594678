// File buffers and their transfers: the requests a buffer describes and the refusals that keep a buffer
// in flight from being reused; the request record behind the block and the completion routine that finds
// the buffer from the block's address; asynchronous reads seen in flight (the Files layer's manual mode)
// and from another thread (never a final result with a stale count); queuing that allocates nothing and
// takes no lock, as the render thread needs.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMacOSFileAccessImp.h"
#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/AllocationCounter.h"
#include "Support/AudioFileHandleSupport.h"

// Placed outside the namespaces, because a replacement for operator new has to be defined at
// global scope.
TPH_COUNTED_OPERATOR_NEW()
TPH_COUNTED_MUTEX_LOCK()

namespace tph::test {
namespace {

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

// Writes the result straight into the parameter block, so a test can put a buffer in any transfer
// state without a file or a disk request. The value 1 means in flight.
void SetBlockResult(CFileBuffer& ioBuffer, SInt16 inResult) {
  ioBuffer.GetFileAccessImpPrms()->GetRecord().block.ioParam.ioResult.store(inResult);
}

// One row of the table: before brings a fresh buffer into a state, act makes the call under test,
// and result is what it must return. The last two fields describe the request afterwards, so for a
// refused call they repeat the 100 bytes at 500 that before prepared.
struct BufferCase {
  const char* name;
  UInt32 length;
  std::function<void(CFileBuffer&)> before;
  std::function<SInt16(CFileBuffer&)> act;
  SInt16 result;
  UInt32 reqCount;  // afterwards
  UInt32 marker;    // afterwards
};

TEST(FileBuffer, RequestsAndRefusals) {
  auto nothing = [](CFileBuffer&) {};
  auto markAt500 = [](CFileBuffer& b) { ASSERT_EQ(b.Prepare(500, 100), noErr); };
  auto lock = [](CFileBuffer& b) {
    ASSERT_EQ(b.Prepare(500, 100), noErr);
    b.Lock();
  };
  auto inFlight = [](CFileBuffer& b) {
    ASSERT_EQ(b.Prepare(500, 100), noErr);
    SetBlockResult(b, 1);
  };
  // The transfer is over, but its error still waits in the block. Initialize refuses such a
  // buffer, while Reset clears the error and goes ahead.
  auto endOfFile = [](CFileBuffer& b) {
    ASSERT_EQ(b.Prepare(500, 100), noErr);
    SetBlockResult(b, eofErr);
  };
  // Two rules run through the rows. A request never exceeds the buffer: 100 bytes become 64 when
  // the length drops to 64, but stay 100 when it grows to 8192. A refusal changes nothing, and its
  // code tells the reason: a locked buffer gives kResultLockedSkipped, one in flight gives 1,
  // except from Prepare, which reports err_AssertFailed.
  const BufferCase cases[] = {
      {"length 0: no block to prepare", 0, nothing, [](CFileBuffer& b) { return b.Prepare(0, 10); },
       kResultMissingObject, 0, 0},
      {"a negative count asks for the whole buffer", 4096, nothing, [](CFileBuffer& b) { return b.Prepare(96, -1); },
       noErr, 4096, 96},
      {"a count beyond the buffer asks for the buffer", 4096, nothing,
       [](CFileBuffer& b) { return b.Prepare(7, 100000); }, noErr, 4096, 7},
      {"a count within it", 4096, nothing, [](CFileBuffer& b) { return b.Prepare(7, 100); }, noErr, 100, 7},
      {"a shorter buffer lowers the request and keeps the marker", 4096, markAt500,
       [](CFileBuffer& b) { return b.SetBufferLength(64); }, noErr, 64, 500},
      {"a longer buffer keeps the request", 4096, markAt500, [](CFileBuffer& b) { return b.SetBufferLength(8192); },
       noErr, 100, 500},
      {"Prepare of a locked buffer", 4096, lock, [](CFileBuffer& b) { return b.Prepare(0, -1); },
       kResultLockedSkipped, 100, 500},
      {"Reset of a locked buffer", 4096, lock, [](CFileBuffer& b) { return b.Reset(1); }, kResultLockedSkipped, 100,
       500},
      {"SetBufferLength of a locked buffer", 4096, lock, [](CFileBuffer& b) { return b.SetBufferLength(64); },
       kResultLockedSkipped, 100, 500},
      {"ResetioResult in flight", 4096, inFlight, [](CFileBuffer& b) { return b.ResetioResult(); }, 1, 100, 500},
      {"Reset in flight", 4096, inFlight, [](CFileBuffer& b) { return b.Reset(1); }, 1, 100, 500},
      {"Prepare in flight", 4096, inFlight, [](CFileBuffer& b) { return b.Prepare(0, -1); },
       Result(err_AssertFailed), 100, 500},
      {"Initialize in flight", 4096, inFlight, [](CFileBuffer& b) { return b.Initialize(64, 1); }, 1, 100, 500},
      {"Initialize before the end of the file is acknowledged", 4096, endOfFile,
       [](CFileBuffer& b) { return b.Initialize(64, 1); }, eofErr, 100, 500},
      {"Reset acknowledges the end of the file", 4096, endOfFile, [](CFileBuffer& b) { return b.Reset(0); }, noErr, 4096,
       0},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.name);
    CFileBuffer buffer(c.length, 3);
    c.before(buffer);
    EXPECT_EQ(c.act(buffer), c.result);
    EXPECT_EQ(buffer.GetioReqCount(), c.reqCount);
    EXPECT_EQ(buffer.GetioMarker(), c.marker);
    // A refusal must leave the pending mark in the block as well; clearing it would make a running
    // transfer look finished.
    if (c.result == 1) {
      EXPECT_EQ(buffer.GetFileAccessImpPrms()->GetPBioResult(), 1);
    }
    while (buffer.IsLocked()) buffer.Unlock();
    // No real transfer stands behind a result of 1 set by hand, so nothing would ever end it. The
    // buffer is unlocked and put at rest before it is destroyed.
    SetBlockResult(buffer, noErr);
  }
}

// The request is complete from construction on: the block points at the buffer's own memory and
// asks for all 1000 bytes. A reference number of -1 and a null completion show that no file has
// been chosen yet.
TEST(FileBuffer, ANewBufferIsZeroedAndDescribesItsWholeLength) {
  CFileBuffer buffer(1000, 6);
  EXPECT_EQ(buffer.GetID(), 6);
  ASSERT_NE(buffer.GetDataBuffer(), nullptr);
  EXPECT_EQ(std::vector<char>(buffer.GetDataBuffer(), buffer.GetDataBuffer() + 1000), std::vector<char>(1000, 0));
  const CFileAccessImpPrms::Record& record = buffer.GetFileAccessImpPrms()->GetRecord();
  EXPECT_EQ(record.fileBuffer, &buffer);
  EXPECT_EQ(record.block.ioParam.ioBuffer, buffer.GetDataBuffer());
  EXPECT_EQ(record.block.ioParam.ioReqCount, 1000);
  EXPECT_EQ(record.block.ioParam.ioRefNum, -1);
  EXPECT_EQ(record.block.ioParam.ioCompletion, nullptr);
  EXPECT_EQ(record.totalBytes, 1000u);
  // the virgin flag is the owner's; Prepare clears it, SetBufferLength keeps it
  buffer.SetVirgin(1);
  ASSERT_EQ(buffer.SetBufferLength(200), noErr);
  EXPECT_TRUE(buffer.IsVirgin());
  ASSERT_EQ(buffer.Prepare(0, -1), noErr);
  EXPECT_FALSE(buffer.IsVirgin());
}

// The file position is the buffer's marker plus the offset passed in, 1000 + 44 = 1044. The block
// alone must be enough to get back to the record around it, since a completion routine receives
// nothing else.
TEST(FileAccess, TheRecordPlacesTheTransferAndItsWordsFollowTheBlock) {
  CFileBuffer buffer(4096, 2);
  ASSERT_EQ(buffer.Prepare(1000, 300), noErr);
  CFileAccessImpPrms* prms = buffer.GetFileAccessImpPrms();
  ASSERT_EQ(prms->FillSingleFileAccessPrms(&buffer, 7, 44, CPhysicalFile::PBReadIOCompletion), noErr);
  const IOParam& io = prms->GetParamBlockRec()->ioParam;
  EXPECT_EQ(io.ioRefNum, 7);
  EXPECT_EQ(UInt32(io.ioPosOffset), 1044u);
  EXPECT_EQ(io.ioPosMode, fsFromStart);
  EXPECT_EQ(io.ioReqCount, 300);
  EXPECT_EQ(io.ioCompletion, CPhysicalFile::PBReadIOCompletion);
  EXPECT_EQ(CFileAccessImpPrms::RecordOf(prms->GetParamBlockRec())->fileBuffer, &buffer);
  EXPECT_EQ(prms->GetMultiFileParamBlockRec(), prms->GetParamBlockRec());
  EXPECT_EQ(prms->FillSingleFileAccessPrms(nullptr, 7, 0, nullptr), kResultMissingObject);
  // the block's offset counts 4 GB: a position past it is refused
  ASSERT_EQ(buffer.Prepare(0xFFFFFF00u, 300), noErr);
  EXPECT_EQ(prms->FillSingleFileAccessPrms(&buffer, 7, 0x100, nullptr), posErr);

  // a section of a transfer over several files keeps the words and the routine for the next one
  char data[64];
  ASSERT_EQ(prms->FillFirstMultiFileAccessPrms(data, 16, 100, 9, CPhysicalFile::PBReadIOCompletion, 2, 64, nullptr,
                                               &buffer),
            noErr);
  // The 64 bytes are split into 16 from file 9 and 48 from file 11. The second fill replaces the
  // file, the memory address and the count, while section index, total, buffer and completion
  // routine stay from the first.
  ASSERT_EQ(prms->FillNextMultiFileAccessPrms(data + 16, 48, 0, 11), noErr);
  const CFileAccessImpPrms::Record& record = prms->GetRecord();
  EXPECT_EQ(record.sectionIndex, 2u);
  EXPECT_EQ(record.totalBytes, 64u);
  EXPECT_EQ(record.fileBuffer, &buffer);
  EXPECT_EQ(record.block.ioParam.ioCompletion, CPhysicalFile::PBReadIOCompletion);
  EXPECT_EQ(record.block.ioParam.ioRefNum, 11);
  EXPECT_EQ(record.block.ioParam.ioBuffer, data + 16);

  CMacOSFileAccessImp access;
  // With no buffer the asynchronous calls return kResultMissingObject and the synchronous ones
  // kNilResult, so callers can't test both kinds for the same code.
  EXPECT_EQ(access.ReadASync(nullptr), kResultMissingObject);
  EXPECT_EQ(access.WriteASync(nullptr), kResultMissingObject);
  EXPECT_EQ(access.ReadSync(nullptr), kNilResult);
  EXPECT_EQ(access.WriteSync(nullptr), kNilResult);
}

TEST(FileAccess, TheCompletionReachesTheBufferFromTheBlocksAddress) {
  CFileBuffer buffer(4096, 0);
  ASSERT_EQ(buffer.Prepare(0, -1), noErr);
  CFileAccessImpPrms* prms = buffer.GetFileAccessImpPrms();
  ParmBlkPtr block = prms->GetParamBlockRec();
  buffer.SetioResult(1);
  // Plays the part of the Files layer by hand: the count is stored before the result, then the
  // routine is called with nothing but the block.
  block->ioParam.ioActCount = 123;
  block->ioParam.ioResult.store(eofErr);
  CPhysicalFile::PBReadIOCompletion(block);
  EXPECT_EQ(buffer.GetioResult(), eofErr);
  EXPECT_EQ(buffer.GetioActCount(), 123);
  // a null block, or the record of raw memory that names no buffer, reaches nothing
  CPhysicalFile::PBReadIOCompletion(nullptr);
  CFileAccessImpPrms raw;
  char data[8];
  raw.FillSingleFileAccessPrms(data, 8, 0, 3);
  CPhysicalFile::PBReadIOCompletion(raw.GetParamBlockRec());
  EXPECT_EQ(buffer.GetioResult(), eofErr);
}

// Gives each test a file of 100000 known bytes in the sandbox, described as raw data. In the
// pattern, i * 7 alone would repeat after 256 bytes; i / 251 shifts it, so that bytes 4096 apart
// differ by 16 or 17 and a block read from the wrong place is noticed.
class FileBufferTransfers : public PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    mBytes.resize(100000);
    for (size_t i = 0; i < mBytes.size(); ++i) mBytes[i] = char(i * 7 + i / 251);
    mPath = Path("samples.raw");
    SandboxHome::WriteFile(mPath, mBytes);
    mPrms = RawFloatPrms(1);
  }
  std::string mBytes;
  std::string mPath;
  CAudioFilePrms mPrms;
};

TEST_F(FileBufferTransfers, AQueuedReadReadsInFlightUntilItCompletes) {
  OpenAudioFile open(mPath, CAudioFile::kSyncReading, &mPrms);
  ASSERT_TRUE(open.Ready());
  // In manual mode a queued read stays pending until CompleteNext, so the state in flight can be
  // examined without a race.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  CFileBuffer buffer(4096, 0);
  ASSERT_EQ(buffer.Prepare(96000, -1), noErr);
  ASSERT_EQ(open.file->ReadASync(&buffer), noErr);
  EXPECT_EQ(buffer.GetioResult(), 1);
  EXPECT_EQ(buffer.GetioActCount(), 0);
  EXPECT_TRUE(buffer.IsInFlight());
  EXPECT_EQ(buffer.ResetioResult(), 1);
  EXPECT_EQ(buffer.Prepare(0, -1), Result(err_AssertFailed));
  // a buffer in flight is not handed to the disk again
  EXPECT_EQ(open.file->ReadASync(&buffer), Result(err_AssertFailed));
  // Still one: the refused second ReadASync queued nothing.
  EXPECT_EQ(FilesTesting::PendingTransfers(), 1u);
  EXPECT_EQ(FilesTesting::CompleteNext(1), 1u);
  // the block met the end of the file: the bytes up to it, and -39
  EXPECT_EQ(buffer.GetioResult(), eofErr);
  // The read asked for 4096 bytes at 96000, but the file ends at 100000. A short read delivers its
  // bytes together with eofErr, so the count has to be used even when the result is an error.
  EXPECT_EQ(buffer.GetioActCount(), 4000);
  EXPECT_FALSE(buffer.IsInFlight());
  EXPECT_EQ(std::string(buffer.GetDataBuffer(), 4000), mBytes.substr(96000, 4000));
  EXPECT_EQ(buffer.ResetioResult(), noErr);
  EXPECT_EQ(buffer.GetioResult(), noErr);
  // The tests that follow wait for their reads without calling CompleteNext, so they need the mode
  // that finishes transfers by itself.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
}

// A reader that sees the result leave 1 must be able to trust the count at once, which requires
// the count to be published before the result. Many short rounds give a wrong order the chance to
// show.
TEST_F(FileBufferTransfers, AnotherThreadNeverSeesAFinalResultWithAStaleCount) {
  OpenAudioFile open(mPath, CAudioFile::kSyncReading, &mPrms);
  ASSERT_TRUE(open.Ready());
  CFileBuffer buffer(4096, 0);
  for (int i = 0; i < 300; ++i) {
    // The count changes from round to round, 1, 38, 75 and so on, so one left over from the
    // previous read can't pass for the new one. The reads end well before the end of the file, so
    // noErr is the expected result.
    const SInt32 count = 1 + (i * 37) % 4096;
    ASSERT_EQ(buffer.Prepare(UInt32(i * 13), count), noErr);
    std::atomic<bool> queued{false};
    SInt32 seen = -1;
    // The watcher first waits for queued, because until the read has started the buffer still
    // shows the result of an idle one. It records -2 for a failed read, and -1 would mean it
    // stored nothing. Reading seen after join needs no atomic.
    std::thread watcher([&] {
      while (!queued.load(std::memory_order_acquire)) std::this_thread::yield();
      while (buffer.GetioResult() == 1) std::this_thread::yield();
      seen = buffer.GetioResult() == noErr ? buffer.GetioActCount() : -2;
    });
    ASSERT_EQ(open.file->ReadASync(&buffer), noErr);
    queued.store(true, std::memory_order_release);
    watcher.join();
    ASSERT_EQ(seen, count) << "read " << i;
  }
}

TEST_F(FileBufferTransfers, QueuingAReadNeitherAllocatesNorLocks) {
  OpenAudioFile open(mPath, CAudioFile::kSyncReading, &mPrms);
  ASSERT_TRUE(open.Ready());
  std::vector<std::unique_ptr<CFileBuffer>> buffers;
  // Built up front, since constructing a buffer allocates and would spoil the count.
  for (int i = 0; i < 16; ++i) buffers.push_back(std::make_unique<CFileBuffer>(4096, i));
  // the counters see an allocation and a lock of an armed thread
  std::mutex probe;
  ResetCountedAllocations();
  {
    // Proves that the counters work at all; a broken counter would also report 0 and let the real
    // check below pass.
    CountAllocationsHere armed;
    AllocateOnce();
    std::lock_guard<std::mutex> lock(probe);
  }
  ASSERT_GE(CountedAllocations(), 1);
  ASSERT_GE(CountedLocks(), 1);
  ResetCountedAllocations();
  // Results are stored here and checked after the join, because a failing expectation would itself
  // allocate inside the counted scope.
  SInt16 prepared[16];
  SInt16 queued[16];
  std::thread render([&] {
    // Arms this thread alone, after it has started, so the cost of creating it and the work of the
    // thread that carries out the reads stay out of the count.
    CountAllocationsHere armed;
    for (int i = 0; i < 16; ++i) {
      CFileBuffer& buffer = *buffers[size_t(i)];
      prepared[i] = buffer.Prepare(UInt32(i * 4096), -1);
      queued[i] = open.file->ReadASync(&buffer);
      (void)buffer.GetioResult();  // polling, as the render thread does
    }
  });
  render.join();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(prepared[i], noErr);
    EXPECT_EQ(queued[i], noErr);
  }
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  // The render thread queued the reads without waiting for them, so their data may be compared
  // once the Files layer is idle. The 16 blocks cover 65536 bytes, which lies within the file, so
  // each must end with noErr.
  ASSERT_TRUE(platform::files::WaitUntilIdle(10));
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(buffers[size_t(i)]->GetioResult(), noErr);
    EXPECT_EQ(std::string(buffers[size_t(i)]->GetDataBuffer(), 4096), mBytes.substr(size_t(i) * 4096, 4096));
  }
}

}  // namespace
}  // namespace tph::test
