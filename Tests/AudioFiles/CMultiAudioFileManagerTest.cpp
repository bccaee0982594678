// The section list: its changes as a table of cases, reads split over sections (synchronous and
// chained on the I/O worker), reads while the list is locked, a file that fails under one section,
// undo snapshots and tampered blocks, and the worker completing chained reads while the main thread
// edits and clears the list.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoActionPrms.h"
#include "Files/Testing/FilesTesting.h"
#include "SectionListSupport.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

// The refusal expected of a Cut whose end lies before its start, as the SInt16 that the table's
// result column compares.
const SInt16 kAssert = tph::audiofiles::Result(err_AssertFailed);

// Two files of known bytes: "a" of 1000 bytes, "b" of 600.
class SectionListTest : public FilesSandbox {
protected:
  // The base's SetUp comes first, as the files are made inside its sandbox. A failed ASSERT here
  // keeps the test body from running, so the tests use mA, mB and mList without checking them.
  void SetUp() override {
    FilesSandbox::SetUp();
    MakeFile("a", PatternBytes(0, 1000));
    MakeFile("b", PatternBytes(1, 600));
    mA = std::make_unique<OpenedFile>(Path("a"));
    mB = std::make_unique<OpenedFile>(Path("b"));
    ASSERT_EQ(mA->opened, noErr);
    ASSERT_EQ(mB->opened, noErr);
    mList = std::make_unique<CMultiAudioFileManager>();
    ASSERT_EQ(mList->Initialize(), noErr);
  }
  // Some tests switch the completion mode to Manual. The mode is set through a static call and
  // would outlast the fixture, so it goes back to Worker here. The list is destroyed before the
  // files its sections refer to.
  void TearDown() override {
    FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Worker);
    mList.reset();
    mA.reset();
    mB.reset();
    FilesSandbox::TearDown();
  }
  // The order matters: index 0 is "a" and 1 is "b", the same numbers that seed their patterns in
  // SetUp. Expected relies on this when it passes a section's file index to PatternByte.
  std::vector<CFile*> Files() const { return {mA->file, mB->file}; }
  CFile* FileAt(int inIndex) const { return Files()[size_t(inIndex)]; }
  std::vector<Section> Sections() { return SectionsOf(*mList, Files()); }
  // The bytes the sections name, from their files' patterns.
  Bytes Expected() {
    // Built from the list's own sections, so comparing a read with it proves the reading and not
    // the edits. A wrong section would be wrong on both sides; the table cases therefore compare
    // the sections on their own as well.
    Bytes out;
    for (const Section& s : Sections())
      for (UInt32 i = 0; i < s.bytes; ++i) out.push_back(PatternByte(UInt32(s.file), s.offset + i));
    return out;
  }

  std::unique_ptr<OpenedFile> mA, mB;
  std::unique_ptr<CMultiAudioFileManager> mList;
};

// One change of a case: a cut, a paste of a section of a file, or a replace of a range by one.
struct Change {
  // kAssign uses file, bytes and offset; kCut uses start and end; kPaste uses start and the
  // section described by the last fields; kReplace uses them all.
  enum Kind { kAssign, kCut, kPaste, kReplace } kind;
  UInt32 start;
  UInt32 end;
  // Index into Files(), or -1 for no section, which turns a kReplace into a replace by nothing.
  int file;
  UInt32 bytes;
  UInt32 offset;
  // The code the change must answer with. A refused change stays in the table so that the sections
  // afterwards show it altered nothing.
  SInt16 result;
};

struct ListCase {
  const char* name;
  std::vector<Change> changes;
  // What the list must hold after the last change, as {file, start in the stream, bytes, offset in
  // the file}.
  std::vector<Section> sections;
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure, in place of
// the raw bytes of the struct.
void PrintTo(const ListCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class SectionListCaseTest : public SectionListTest, public ::testing::WithParamInterface<ListCase> {};

// Leaves five sections over 1100 bytes: a 0-100, b 100-150 from 7, a 150-200 from 100, b 200-250
// from 100, a 250-1100 from 150. It must stay above kListCases, whose initialiser copies it:
// variables of one source file are initialised in the order they are defined.
const std::vector<Change> kSplitByPastes = {
    {Change::kAssign, 0, 0, 0, 1000, 0, noErr},
    {Change::kPaste, 100, 100, 1, 50, 7, noErr},
    {Change::kPaste, 200, 200, 1, 50, 100, noErr},
};

// Takes the first list by value, so the shared kSplitByPastes is not changed by the cases that
// extend it.
std::vector<Change> With(std::vector<Change> inFirst, const std::vector<Change>& inMore) {
  inFirst.insert(inFirst.end(), inMore.begin(), inMore.end());
  return inFirst;
}

// Two rows traced. Cutting 100-300 from 960 bytes that begin at file offset 40 leaves 100 bytes
// from 40, then 960 - 300 = 660 bytes from 40 + 300 = 340. Replacing 120-260 in the five sections
// keeps 20 bytes of the first b piece, drops the next two sections whole, and takes 10 bytes off
// the front of the last: 840 bytes from 160, now starting at 130 behind the 10 new ones.
const ListCase kListCases[] = {
    {"AFreshListIsOneSectionFromTheSoundStart", {{Change::kAssign, 0, 0, 0, 956, 44, noErr}}, {{0, 0, 956, 44}}},
    {"CuttingEverythingEmptiesIt", {{Change::kAssign, 0, 0, 0, 1000, 0, noErr}, {Change::kCut, 0, 1000, 0, 0, 0, noErr}},
     {}},
    {"ACutInsideASectionSplitsIt",
     {{Change::kAssign, 0, 0, 0, 960, 40, noErr}, {Change::kCut, 100, 300, 0, 0, 0, noErr}},
     {{0, 0, 100, 40}, {0, 100, 660, 340}}},
    {"APasteAtABoundaryInsertsWithoutASplit",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr},
      {Change::kCut, 100, 300, 0, 0, 0, noErr},
      {Change::kPaste, 100, 100, 1, 50, 7, noErr}},
     {{0, 0, 100, 0}, {1, 100, 50, 7}, {0, 150, 700, 300}}},
    {"APasteAtTheEndAppends",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr}, {Change::kPaste, 1000, 1000, 1, 50, 7, noErr}},
     {{0, 0, 1000, 0}, {1, 1000, 50, 7}}},
    {"AReplaceAcrossSectionsRemovesThoseBetween",
     With(kSplitByPastes, {{Change::kReplace, 120, 260, 1, 10, 400, noErr}}),
     {{0, 0, 100, 0}, {1, 100, 20, 7}, {1, 120, 10, 400}, {0, 130, 840, 160}}},
    {"AReplaceStartingAtTheEndAppends",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr}, {Change::kReplace, 1000, 1000, 1, 30, 5, noErr}},
     {{0, 0, 1000, 0}, {1, 1000, 30, 5}}},
    {"AReplaceByNothingIsACutAndOfAnEmptyRangeAPaste",
     With(kSplitByPastes, {{Change::kReplace, 150, 200, -1, 0, 0, noErr}, {Change::kReplace, 0, 0, 1, 5, 0, noErr}}),
     {{1, 0, 5, 0}, {0, 5, 100, 0}, {1, 105, 50, 7}, {1, 155, 50, 100}, {0, 205, 850, 150}}},
    {"AnEndBeforeTheStartIsRefusedAndChangesNothing",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr}, {Change::kCut, 300, 100, 0, 0, 0, kAssert}},
     {{0, 0, 1000, 0}}},
    {"PositionsBeyondTheStreamAreRefusedAndChangeNothing",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr},
      {Change::kCut, 500, 1001, 0, 0, 0, eofErr},
      {Change::kPaste, 1001, 1001, 1, 5, 0, eofErr}},
     {{0, 0, 1000, 0}}},
    {"TheOriginalFileOnlyGoesIntoAnEmptyList",
     {{Change::kAssign, 0, 0, 0, 1000, 0, noErr}, {Change::kAssign, 0, 0, 1, 600, 0, -27385}},
     {{0, 0, 1000, 0}}},
};

TEST_P(SectionListCaseTest, Sections) {
  for (const Change& change : GetParam().changes) {
    SInt16 result = noErr;
    // Built for each change, though a cut or an assignment ignores it. A file of -1 gives an item
    // without a file, which is never handed to the list because kReplace then passes null.
    const CAudioSectionItem item(change.file >= 0 ? FileAt(change.file) : nullptr, change.start, change.bytes,
                                 change.offset);
    switch (change.kind) {
      case Change::kAssign:
        result = mList->AssignOriginalFile(FileAt(change.file), change.bytes, change.offset);
        break;
      case Change::kCut:
        result = mList->Cut(change.start, change.end);
        break;
      case Change::kPaste:
        result = mList->Paste(change.start, &item);
        break;
      case Change::kReplace:
        result = mList->ReplaceWith(change.start, change.end, change.file >= 0 ? &item : nullptr);
        break;
    }
    // Fatal, since the later changes of a case build on the state this one should have left.
    ASSERT_EQ(result, change.result);
  }
  EXPECT_EQ(Sections(), GetParam().sections);
  UInt64 sum = 0;
  for (const Section& s : GetParam().sections) sum += s.bytes;
  // Compared with the sum over the table's sections, so a length kept apart from the sections
  // cannot drift from them unnoticed.
  EXPECT_EQ(mList->GetBytesLength(), sum);
  EXPECT_EQ(ReadStreamSync(*mList), Expected());
}

// The case name becomes part of the test name, so it must be unique and hold letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Cases, SectionListCaseTest, ::testing::ValuesIn(kListCases),
                         [](const auto& inInfo) { return std::string(inInfo.param.name); });

TEST_F(SectionListTest, LookupsAnswerTheSectionOrTheirCodes) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  ASSERT_EQ(mList->Cut(100, 300), noErr);
  CAudioSectionItem* item = nullptr;
  UInt32 index = 0, remaining = 0;
  // After the cut the list is a 0-100 and a 100-800. Position 100 is the first byte of the second
  // section, not the end of the first. Indexes count from 1, and remaining runs from the position
  // to the section's end: 700 here, 1 at position 99.
  ASSERT_EQ(mList->GetAudioSectionItemAt(100, &item, &index, &remaining), noErr);
  EXPECT_EQ(index, 2u);
  EXPECT_EQ(remaining, 700u);
  ASSERT_EQ(mList->GetAudioSectionItemAt(99, &item, &index, &remaining), noErr);
  EXPECT_EQ(index, 1u);
  EXPECT_EQ(remaining, 1u);
  // The stream's length is held by no section, and beyond it lies nothing.
  EXPECT_EQ(mList->GetAudioSectionItemAt(800, &item, &index, &remaining), -27386);
  EXPECT_EQ(mList->GetAudioSectionItemAt(801, &item, &index, &remaining), eofErr);
  // With two sections the valid indexes are 1 and 2, so 3 and 0 are both out of range and share
  // one code.
  EXPECT_EQ(mList->GetAudioSectionItemAtIndex(3, &item), 2407);
  EXPECT_EQ(mList->GetAudioSectionItemAtIndex(0, &item), 2407);
}

// A read 10 bytes before a boundary for 100 bytes: pieces of 10 and 90 into consecutive places, the
// second from the next section's offset.
TEST_F(SectionListTest, AReadAcrossABoundaryIsOnePiecePerSection) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  // Gives a 0-500, b 500-700 from offset 300, a 700-1200. A read of 490-590 therefore takes 10
  // bytes of a at 490 and 90 bytes of b at 300.
  const CAudioSectionItem pasted(mB->file, 500, 200, 300);
  ASSERT_EQ(mList->Paste(500, &pasted), noErr);
  const Bytes expected = Expected();
  CFileBuffer buffer(100, 0);
  buffer.Prepare(490, 100);
  ASSERT_EQ(mList->ReadSyncByFileBuffer(&buffer), noErr);
  EXPECT_EQ(buffer.GetioActCount(), 100);
  EXPECT_EQ(Bytes(buffer.GetDataBuffer(), buffer.GetDataBuffer() + 100),
            Bytes(expected.begin() + 490, expected.begin() + 590));

  // In Manual mode a piece completes when the test asks for it, so the state between the two
  // pieces can be examined.
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  buffer.Reset(1);
  buffer.Prepare(490, 100);
  ASSERT_EQ(mList->ReadASyncByFileBuffer(&buffer), noErr);
  // Fetched once and looked at again after the first completion: the chain refills the same block
  // for its next piece.
  const ParmBlkPtr block = buffer.GetFileAccessImpPrms()->GetParamBlockRec();
  EXPECT_EQ(buffer.GetioResult(), 1);
  EXPECT_TRUE(buffer.IsLocked());
  EXPECT_EQ(block->ioParam.ioReqCount, 10);
  EXPECT_EQ(UInt32(block->ioParam.ioPosOffset), 490u);
  ASSERT_EQ(FilesTesting::CompleteNext(1), 1u);
  // Still 1, the value of a read under way, although a piece has finished. A poller that saw noErr
  // here would use a buffer with 10 of its 100 bytes.
  EXPECT_EQ(buffer.GetioResult(), 1);
  EXPECT_EQ(block->ioParam.ioReqCount, 90);
  EXPECT_EQ(UInt32(block->ioParam.ioPosOffset), 300u);
  EXPECT_EQ(block->ioParam.ioBuffer, buffer.GetDataBuffer() + 10);
  ASSERT_EQ(FilesTesting::CompleteNext(1), 1u);
  EXPECT_EQ(buffer.GetioResult(), noErr);
  // The sum over the pieces, 10 + 90, and not the count of the last one.
  EXPECT_EQ(buffer.GetioActCount(), 100);
  EXPECT_FALSE(buffer.IsLocked());
  EXPECT_FALSE(mList->IsASyncInProgress());
  EXPECT_EQ(Bytes(buffer.GetDataBuffer(), buffer.GetDataBuffer() + 100),
            Bytes(expected.begin() + 490, expected.begin() + 590));
}

// The end of the stream ends both reads with the bytes there are and -39.
TEST_F(SectionListTest, AReadPastTheEndGivesWhatThereIs) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  const CAudioSectionItem pasted(mB->file, 1000, 50, 0);
  ASSERT_EQ(mList->Paste(1000, &pasted), noErr);
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    CFileBuffer buffer(200, 0);
    // The stream is 1050 bytes long, so a read of 200 from 960 finds 40 bytes of a and 50 of b:
    // the 90 expected below.
    buffer.Prepare(960, 200);
    const SInt16 queued = async ? mList->ReadASyncByFileBuffer(&buffer) : mList->ReadSyncByFileBuffer(&buffer);
    // Wait only for a read that was queued; otherwise the code from the call is already the
    // result.
    const SInt16 result = async ? (queued == noErr ? WaitForBuffer(buffer) : queued) : queued;
    EXPECT_EQ(result, eofErr);
    EXPECT_EQ(buffer.GetioActCount(), 90);
  }
}

// While the list is locked (a change in progress) reads refuse to start: 3290 and nothing read, so that
// a handle decodes nothing stale.
TEST_F(SectionListTest, ReadsOfALockedListAnswer3290WithNothingRead) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  CFileBuffer buffer(100, 0);
  buffer.Prepare(0, 100);
  mList->Lock();
  EXPECT_EQ(mList->ReadSyncByFileBuffer(&buffer), kResultLockedSkipped);
  EXPECT_EQ(buffer.GetioActCount(), 0);
  EXPECT_EQ(buffer.GetioResult(), kResultLockedSkipped);
  // Clears the code the synchronous refusal left in the buffer, so that the ioResult checked below
  // comes from the asynchronous call alone.
  buffer.Reset(0);
  buffer.Prepare(0, 100);
  EXPECT_EQ(mList->ReadASyncByFileBuffer(&buffer), kResultLockedSkipped);
  EXPECT_EQ(buffer.GetioActCount(), 0);
  // Unlike the synchronous read, a refused asynchronous one leaves noErr in the buffer. A caller
  // must look at the returned code, as polling the buffer would show a finished read.
  EXPECT_EQ(buffer.GetioResult(), noErr);
  EXPECT_FALSE(mList->IsASyncInProgress());
  mList->Unlock();
}

// The render thread queues a read over several sections without allocating or taking a lock.
TEST_F(SectionListTest, TheRenderThreadQueuesReadsWithoutAllocatingOrLocking) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  // The pastes lengthen the stream to 1160 bytes, with 20 bytes of b at each multiple of 100 up to
  // 700. The read of 300 bytes from 250 then crosses seven sections, and the last read ends at
  // 1050, still inside the stream.
  for (UInt32 i = 0; i < 8; ++i) {
    const CAudioSectionItem piece(mB->file, i * 100, 20, i * 30);
    ASSERT_EQ(mList->Paste(i * 100, &piece), noErr);
  }
  const Bytes expected = Expected();
  std::vector<std::unique_ptr<CFileBuffer>> buffers;
  // The buffers are allocated here, before counting begins, so that the render loop has only the
  // queueing itself to account for.
  for (int i = 0; i < 4; ++i) buffers.push_back(std::make_unique<CFileBuffer>(300, i));
  SInt16 queued[4];
  ResetCountedAllocations();
  std::thread render([&] {
    CountAllocationsHere armed;
    for (int i = 0; i < 4; ++i) {
      buffers[size_t(i)]->Prepare(UInt32(i * 250), 300);
      queued[i] = mList->ReadASyncByFileBuffer(buffers[size_t(i)].get());
      (void)buffers[size_t(i)]->GetioResult();
    }
  });
  // The join makes the counters and queued[] complete and safe to read here. The results are
  // checked on this thread, outside the counted loop.
  render.join();
  EXPECT_EQ(CountedAllocations(), 0);
  EXPECT_EQ(CountedLocks(), 0);
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(queued[i], noErr);
    EXPECT_EQ(WaitForBuffer(*buffers[size_t(i)]), noErr);
    EXPECT_EQ(Bytes(buffers[size_t(i)]->GetDataBuffer(), buffers[size_t(i)]->GetDataBuffer() + 300),
              Bytes(expected.begin() + i * 250, expected.begin() + i * 250 + 300));
  }
}

// A chain of pieces that the list changed under ends at its next completion with the bytes before and
// 3290, so that its owner loads it again from the new list.
TEST_F(SectionListTest, AChainedReadTheListChangedUnderEndsWith3290) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  const CAudioSectionItem pasted(mB->file, 500, 200, 0);
  ASSERT_EQ(mList->Paste(500, &pasted), noErr);
  FilesTesting::SetAsyncMode(FilesTesting::AsyncMode::Manual);
  CFileBuffer buffer(100, 0);
  // 50 bytes of a, then 50 of b from the boundary at 500.
  buffer.Prepare(450, 100);
  ASSERT_EQ(mList->ReadASyncByFileBuffer(&buffer), noErr);
  // Made while the first piece is pending. It moves the boundary to 490, so a second piece planned
  // from the old list would no longer fit the stream.
  ASSERT_EQ(mList->Cut(0, 10), noErr);
  // One completion in all: the chain ends at the first piece and queues no second. The 50 bytes
  // already read stay counted.
  ASSERT_EQ(FilesTesting::CompleteAll(), 1u);
  EXPECT_EQ(buffer.GetioResult(), kResultLockedSkipped);
  EXPECT_EQ(buffer.GetioActCount(), 50);
  EXPECT_FALSE(buffer.IsLocked());
  EXPECT_FALSE(mList->IsASyncInProgress());
}

// A file that fails under one section fails the reads that reach it with its code; the rest of the list
// reads on.
TEST_F(SectionListTest, AFailingFileFailsOnlyTheReadsThatReachIt) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  const CAudioSectionItem pasted(mB->file, 500, 100, 0);
  ASSERT_EQ(mList->Paste(500, &pasted), noErr);
  const Bytes expected = Expected();
  // The fault has to outlast a single read, because both rounds of the loop expect b to fail. The
  // EIO given here reaches the caller as ioErr.
  FilesTesting::InjectFault({"b", 0, FilesTesting::Op::Read, 0, EIO, -1, 0});
  for (const bool async : {false, true}) {
    SCOPED_TRACE(async ? "asynchronous" : "synchronous");
    CFileBuffer buffer(200, 0);
    buffer.Prepare(450, 200);
    const SInt16 queued = async ? mList->ReadASyncByFileBuffer(&buffer) : mList->ReadSyncByFileBuffer(&buffer);
    EXPECT_EQ(async ? (queued == noErr ? WaitForBuffer(buffer) : queued) : queued, ioErr);
    EXPECT_EQ(buffer.GetioActCount(), 50);
    buffer.ResetioResult();
    // Bytes 700-900 lie in a, behind the 100 bytes of b at 500-600, so this read never touches the
    // failing file.
    buffer.Prepare(700, 200);
    ASSERT_EQ(mList->ReadSyncByFileBuffer(&buffer), noErr);
    EXPECT_EQ(Bytes(buffer.GetDataBuffer(), buffer.GetDataBuffer() + 200),
              Bytes(expected.begin() + 700, expected.begin() + 900));
  }
  FilesTesting::ClearFaults();
}

class SectionListUndoTest : public SectionListTest {
protected:
  // The caller owns the action and must hand it to Dispose, which also frees the section copies
  // PrepareUndo made. The check is an EXPECT because GoogleTest's fatal assertions cannot be used
  // in a function that returns a value.
  CUndoRedoAction* Snapshot() {
    auto* action = new CUndoRedoAction;
    CUndoRedoActionPrms prms;
    action->Initialize(&prms);
    EXPECT_EQ(mList->PrepareUndo(action), noErr);
    return action;
  }
  // The list lets go of the copies first, while the action that leads to them still exists.
  void Dispose(CUndoRedoAction* inAction) {
    mList->DisposeUndoRedoAction(inAction);
    delete inAction;
  }
  // The tests never call it; as a member it exists from before SetUp until after TearDown.
  MemoryUndoSteps mSteps;
};

TEST_F(SectionListUndoTest, ASnapshotGivesTheListBackAsOftenAsItIsApplied) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  const CAudioSectionItem pasted(mB->file, 300, 100, 50);
  ASSERT_EQ(mList->Paste(300, &pasted), noErr);
  const std::vector<Section> before = Sections();
  const Bytes bytes = Expected();
  CUndoRedoAction* action = Snapshot();
  EXPECT_EQ(mList->GetNumOfSavedSections(), 3u);
  // The second round shows that DoUndo leaves the snapshot intact: had it moved the saved sections
  // into the list, or let the next Cut alter them, this round would differ.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(mList->Cut(0, 700), noErr);
    ASSERT_EQ(mList->DoUndo(action), noErr);
    EXPECT_EQ(Sections(), before);
    EXPECT_EQ(mList->GetBytesLength(), 1100u);
    EXPECT_EQ(ReadStreamSync(*mList), bytes);
  }
  Dispose(action);
  // The three saved copies are gone, so none outlives its action.
  EXPECT_EQ(mList->GetNumOfSavedSections(), 0u);
}

TEST_F(SectionListUndoTest, ASnapshotOfAnEmptyListLeavesTheList) {
  CUndoRedoAction* action = Snapshot();
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  // Answers noErr yet does not empty the list: undoing to an empty snapshot has no effect on the
  // sections.
  ASSERT_EQ(mList->DoUndo(action), noErr);
  EXPECT_EQ(Sections(), (std::vector<Section>{{0, 0, 1000, 0}}));
  Dispose(action);
}

// A block is only followed through the tokens of its own step's copies: anything else is refused with a
// code before the list changes.
TEST_F(SectionListUndoTest, AlteredOrTruncatedBlocksAreRefusedBeforeTheListChanges) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  ASSERT_EQ(mList->Cut(100, 200), noErr);
  CUndoRedoAction* action = Snapshot();
  // Makes the list differ from the snapshot, so that a restore that wrongly went through would
  // show in the comparison with now.
  ASSERT_EQ(mList->Cut(0, 50), noErr);
  const std::vector<Section> now = Sections();
  CXStream* stream = action->GetDataStream();
  struct Alteration {
    const char* name;
    // Byte position in the block. The fields take four bytes each: count at 8, token 1 at 12,
    // token 2 at 16. The truncated row writes the true count of 2 back, so the length of 14, which
    // ends inside token 1, is its one alteration.
    SInt64 at;
    UInt32 value;
    SInt64 length;
  };
  const SInt64 whole = stream->GetLength();
  // Block: client ID, length, count, token 1, token 2.
  const Alteration alterations[] = {
      {"a token no step gave", 12, 99, whole},
      {"a token naming another object of the step", 16, 3, whole},
      {"a count beyond the copies", 8, 7, whole},
      {"a truncated block", 8, 2, 14},
  };
  for (const Alteration& a : alterations) {
    SCOPED_TRACE(a.name);
    stream->SetLength(whole);
    stream->SetMarker(a.at, streamFrom_Start);
    *stream << a.value;
    stream->SetLength(a.length);
    // The step's two section copies hold tokens 1 and 2, so this registration makes 3 a token the
    // step knows. It names a file and not a section copy, and must be refused for that reason.
    if (a.value == 3) action->RegisterReferencedObject(mB->file);
    EXPECT_NE(mList->DoUndo(action), noErr);
    EXPECT_EQ(Sections(), now);
    // Rewritten as it was.
    stream->SetLength(whole);
    // Count 2 and tokens 1 and 2 again, so that each row starts from a valid block and fails
    // through its own alteration.
    stream->SetMarker(8, streamFrom_Start);
    *stream << UInt32(2) << UInt32(1) << UInt32(2);
  }
  Dispose(action);
}

// The worker completes chained reads of a list of many small sections while the main thread edits it,
// restores snapshots and clears it: no read touches a freed section, every read ends, and a read that
// no change met gives the stream's bytes.
TEST_F(SectionListUndoTest, ChainedReadsWhileTheMainThreadEditsAndClears) {
  ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
  // Builds 1400 bytes in which 10 of b alternate with 20 of a, up to the last stretch of a. A read
  // of 600 bytes then chains about 40 pieces, which gives the edits many completions to fall
  // between.
  for (UInt32 i = 0; i < 40; ++i) {
    const CAudioSectionItem piece(mB->file, i * 30, 10, i * 5);
    ASSERT_EQ(mList->Paste(i * 30, &piece), noErr);
  }
  CUndoRedoAction* action = Snapshot();
  std::atomic<bool> stop{false};
  std::atomic<UInt32> reads{0};
  std::thread render([&] {
    CFileBuffer buffer(600, 1);
    UInt32 at = 0;
    while (!stop.load()) {
      buffer.Prepare(at, 600);
      const SInt16 queued = mList->ReadASyncByFileBuffer(&buffer);
      if (queued == noErr) {
        // The buffer is used again in the next round, so a queued read must have ended before
        // Prepare touches it.
        const SInt16 result = WaitForBuffer(buffer);
        EXPECT_TRUE(result == noErr || result == eofErr || result == kResultLockedSkipped) << result;
        reads.fetch_add(1);
      } else {
        // The refusals a start can meet: the list locked by a change, or a start position at the
        // stream's length (-27386) or beyond it (eofErr) once edits have shortened the stream.
        EXPECT_TRUE(queued == kResultLockedSkipped || queued == eofErr || queued == -27386) << queued;
      }
      buffer.ResetioResult();
      // 97 and 800 share no factor, so the start goes through all 800 positions before it repeats.
      at = (at + 97) % 800;
    }
  });
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    const UInt32 length = mList->GetBytesLength();
    switch (random() % 4) {
      case 0: {
        // An empty stream would make this a remainder by zero. With the end clamped to the length
        // below, the cut stays in range and must succeed.
        const UInt32 start = length > 0 ? UInt32(random() % length) : 0;
        ASSERT_EQ(mList->Cut(start, std::min(length, start + UInt32(random() % 40))), noErr);
        break;
      }
      case 1: {
        const UInt32 at = length > 0 ? UInt32(random() % length) : 0;
        // Offsets stay below 500 and lengths at 20 or less, so a piece ends by byte 519, inside
        // both files.
        const CAudioSectionItem piece(random() % 2 ? mA->file : mB->file, at, 1 + UInt32(random() % 20),
                                      UInt32(random() % 500));
        ASSERT_EQ(mList->Paste(at, &piece), noErr);
        break;
      }
      case 2:
        ASSERT_EQ(mList->DoUndo(action), noErr);
        break;
      default:
        // The list has to be emptied first, as an original file is refused by a list that holds
        // sections.
        ASSERT_EQ(mList->ClearAudioSectionItemList(), noErr);
        ASSERT_EQ(mList->AssignOriginalFile(mA->file, 1000, 0), noErr);
        break;
    }
    // Edits happen on this thread alone, so the list cannot change during this read and the bytes
    // must match exactly, even with the render thread reading at the same time.
    EXPECT_EQ(ReadStreamASync(*mList), Expected());
  }
  stop.store(true);
  // The render thread uses the list and counts its reads until it ends, so the join precedes the
  // checks.
  render.join();
  // Without a queued read the test would pass having tried nothing.
  EXPECT_GT(reads.load(), 0u);
  EXPECT_FALSE(mList->IsASyncInProgress());
  Dispose(action);
}

}  // namespace
}  // namespace tph::test
