// The editable physical file: its edits over the section list (frames, loop, overview updates, the
// message at the end of an edit), the edit file and how long edit files stay on the disk, its transfers
// while locked and the writes it refuses, and a randomised model of cuts, pastes, replaces, trims and
// processing edits with undo and redo, read synchronously and through chained reads on the I/O worker
// after every step.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CPhEditableFile.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "OverviewTestSupport.h"
#include "SectionListSupport.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrameBytes = 4;  // 16-bit stereo

// Stereo 16-bit frames of a pattern of its own for each seed.
std::vector<std::vector<SInt16>> Pattern(size_t inFrames, UInt32 inSeed) {
  std::vector<std::vector<SInt16>> channels(2, std::vector<SInt16>(inFrames));
  for (size_t i = 0; i < inFrames; ++i) {
    channels[0][i] = SInt16((i * 37 + inSeed * 1001) % 20000 - 10000);
    channels[1][i] = SInt16((i * 53 + inSeed * 77) % 30000 - 15000);
  }
  return channels;
}

// An editable file that notes the overview rebuilds, the parameter updates (one per cut of the list) and
// the messages it sends.
class RecordingEditableFile : public CPhEditableFile {
public:
  SInt16 RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd) override {
    rebuilds.push_back({inStart, inEnd});
    return CPhEditableFile::RebuildGraphicOverview(inStart, inEnd);
  }
  SInt16 UpdateAudioFilePrms(UInt32 inNewLength, UInt32 inStart, UInt32 inEnd, UInt8 inScale, UInt8 inMove) override {
    updates.push_back({inNewLength, inStart, inEnd});
    return CPhEditableFile::UpdateAudioFilePrms(inNewLength, inStart, inEnd, inScale, inMove);
  }
  void BroadcastMessage(SInt32 inMessage, void* ioParam) override {
    if (inMessage == kMsgEditEnded) ended.push_back(*static_cast<EditEnded*>(ioParam));
    CPhEditableFile::BroadcastMessage(inMessage, ioParam);
  }
  std::vector<std::pair<UInt32, UInt32>> rebuilds;
  std::vector<std::vector<UInt32>> updates;
  std::vector<EditEnded> ended;
};

class EditableFileTest : public OverviewSandbox {
protected:
  void SetUp() override {
    OverviewSandbox::SetUp();
    WriteWAVE16(Path("edited.wav"), Ramps(1000));
    WriteWAVE16(Path("source.wav"), Pattern(300, 3));
  }
  // The file opened as the factory opens an editable file (read only), with or without its overview.
  RecordingEditableFile* Open(const std::string& inName, UInt8 inOverview = 0) {
    auto* file = new RecordingEditableFile;
    FSRef ref = RefOf(Path(inName));
    SInt16 permission = fsRdPerm;
    EXPECT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
    EXPECT_EQ(file->Initialize(inOverview, 0, nullptr, 0), noErr);
    mOpened.push_back(file);
    return file;
  }
  CPhDirectFile* Source(const std::string& inName) {
    auto* file = new CPhDirectFile;
    FSRef ref = RefOf(Path(inName));
    SInt16 permission = fsRdPerm;
    EXPECT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
    EXPECT_EQ(file->Initialize(0, 0, nullptr, 0), noErr);
    mOpened.push_back(file);
    return file;
  }
  void TearDown() override {
    for (auto it = mOpened.rbegin(); it != mOpened.rend(); ++it) (*it)->Release(nullptr);
    OverviewSandbox::TearDown();
  }
  // The sample bytes of a WAVE file the tests wrote (after its 44-byte header).
  Bytes SamplesOf(const std::string& inName) {
    const std::string bytes = SandboxHome::ReadFile(Path(inName));
    return Bytes(bytes.begin() + 44, bytes.end());
  }
  // The edit files lying in the temporary folder.
  size_t EditFiles() {
    size_t count = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(TempFolder(), ec))
      if (FinderInfoOf(entry.path().string()).fileType == 'AIFF') ++count;
    return count;
  }
  // A processing edit as the engine makes one: frames written into the edit file through a handle's
  // SaveEditSync, then EndEdit.
  SInt16 Process(CPhEditableFile* ioFile, UInt32 inStart, UInt32 inEnd, UInt32 inFrames, float inLevel) {
    SInt16 err = ioFile->BeginEdit(16, 0);
    if (err != noErr) return err;
    CAudioFileHD* handle = new CAudioFileHD;
    err = handle->Initialize(ioFile, CAudioFile::kSyncReading | CAudioFile::kSyncWriting);
    std::vector<float> left(inFrames, inLevel), right(inFrames, -inLevel);
    float* buffers[] = {left.data(), right.data()};
    UInt32 written = 0;
    if (err == noErr) err = handle->SaveEditSync(buffers, 2, inFrames, &written, 0, 0);
    handle->Release(nullptr);
    if (err != noErr) {
      ioFile->AbortEdit();
      return err;
    }
    return ioFile->EndEdit(written, inStart, inEnd, 0);
  }

  std::vector<CPhysicalFile*> mOpened;
};

TEST_F(EditableFileTest, TheEditFileIsOpenBetweenBeginAndEndOrAbort) {
  CPhEditableFile* file = Open("edited.wav");
  char data[8] = {};
  UInt32 actual = 0;
  CFileBuffer buffer(64, 0);
  EXPECT_EQ(file->AbortEdit(), 9203);
  EXPECT_EQ(file->ReadEditSync(data, 8, &actual, 0), 9203);
  EXPECT_EQ(file->WriteEditSync(data, 8, &actual, 0), 9203);
  EXPECT_EQ(file->ReadEditSync(&buffer), 9203);
  EXPECT_EQ(file->WriteEditSync(&buffer), 9203);
  ASSERT_EQ(file->BeginEdit(16, 0), noErr);
  EXPECT_EQ(file->BeginEdit(16, 0), 9204);
  // An AIFF file of the edited file's layout in the temporary folder.
  CPhDirectFile* edit = file->GetEditFile();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetAudioFileType(), OSType('AIFF'));
  EXPECT_EQ(edit->GetNumOfChannels(), 2);
  EXPECT_EQ(edit->GetNumOfBytesPerSample(), 2u);
  EXPECT_EQ(edit->GetByteOrder(), file->GetByteOrder());
  EXPECT_EQ(EditFiles(), 1u);
  EXPECT_EQ(file->AbortEdit(), noErr);
  EXPECT_EQ(EditFiles(), 0u);
  EXPECT_EQ(file->AbortEdit(), 9203);
}

// An edit that writes as many frames as it replaces rebuilds the overview over the selection, any other
// count from the start to the end; 5724 carries {frames written, start, end}.
TEST_F(EditableFileTest, EndEditRebuildsTheOverviewAndSaysWhatChanged) {
  struct Row {
    UInt32 start, end, frames;
    std::pair<UInt32, UInt32> rebuilt;
    UInt32 total;
  };
  for (const Row& row : {Row{100, 300, 200, {100, 300}, 1000}, Row{100, 300, 50, {100, 850}, 850},
                         Row{1000, 1000, 40, {1000, 1040}, 1040}}) {
    SCOPED_TRACE(row.frames);
    RecordingEditableFile* file = Open("edited.wav", 1);
    const Bytes before = ReadStreamSync(*file->GetSectionList());
    file->rebuilds.clear();
    ASSERT_EQ(Process(file, row.start, row.end, row.frames, 0.25f), noErr);
    EXPECT_FALSE(file->HasEditFile());
    EXPECT_EQ(file->rebuilds, (std::vector<std::pair<UInt32, UInt32>>{row.rebuilt}));
    ASSERT_EQ(file->ended.size(), 1u);
    EXPECT_EQ(file->ended[0].framesWritten, row.frames);
    EXPECT_EQ(file->ended[0].start, row.start);
    EXPECT_EQ(file->ended[0].end, row.end);
    EXPECT_EQ(file->GetNumOfFrames(), row.total);
    const Bytes after = ReadStreamSync(*file->GetSectionList());
    ASSERT_EQ(after.size(), row.total * kFrameBytes);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + row.start * kFrameBytes, after.begin()));
    // 0.25 as 16 bits on the left.
    EXPECT_EQ(SInt16(after[row.start * kFrameBytes] | (after[row.start * kFrameBytes + 1] << 8)), 8192);
  }
}

TEST_F(EditableFileTest, TrimsCutOnceOnEachSideAndNotAtAllForTheWholeFile) {
  struct Row {
    UInt32 start, end;
    SInt16 result;
    size_t cuts;
  };
  for (const Row& row : {Row{0, 400, noErr, 1}, Row{600, 1000, noErr, 1}, Row{200, 700, noErr, 2},
                         Row{0, 1000, kResultUnchanged, 0}}) {
    SCOPED_TRACE(row.start);
    RecordingEditableFile* file = Open("edited.wav");
    const Bytes before = ReadStreamSync(*file->GetSectionList());
    CAudioSelection selection(kChannelBoth, row.start, row.end);
    EXPECT_EQ(file->DoTrim(&selection), row.result);
    EXPECT_EQ(file->updates.size(), row.cuts);
    EXPECT_EQ(ReadStreamSync(*file->GetSectionList()),
              Bytes(before.begin() + row.start * kFrameBytes, before.begin() + row.end * kFrameBytes));
    EXPECT_EQ(file->GetNumOfFrames(), row.end - row.start);
  }
}

TEST_F(EditableFileTest, CutsMoveAndCollapseTheLoop) {
  struct Row {
    UInt32 start, end;
    UInt32 loopStart, loopEnd;
    SInt16 type;
  };
  for (const Row& row : {Row{50, 150, 50, 400, 0}, Row{100, 500, 100, 100, kLoopNone}, Row{600, 700, 100, 500, 0}}) {
    SCOPED_TRACE(row.start);
    CPhEditableFile* file = Open("edited.wav");
    CAudioLoop loop;
    loop.SetLoop(100, 500, 0);
    ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
    CAudioSelection selection(kChannelBoth, row.start, row.end);
    ASSERT_EQ(file->DoCut(&selection), noErr);
    file->GetAudioLoop(&loop);
    EXPECT_EQ(loop.GetLoopStart(), row.loopStart);
    EXPECT_EQ(loop.GetLoopEnd(), row.loopEnd);
    EXPECT_EQ(loop.GetLoopType(), row.type);
    EXPECT_EQ(file->GetNumOfFrames(), 1000 - (row.end - row.start));
  }
}

TEST_F(EditableFileTest, PastesAndReplacesSpliceTheSourceAndLeaveAMissingOverviewAlone) {
  CPhEditableFile* file = Open("edited.wav");
  CPhDirectFile* source = Source("source.wav");
  const Bytes edited = SamplesOf("edited.wav"), pasted = SamplesOf("source.wav");
  ASSERT_EQ(file->DoPaste(1000, source, 0), noErr);
  CMultiAudioFileManager* list = file->GetSectionList();
  ASSERT_EQ(list->GetNumOfSections(), 2u);
  CAudioSectionItem* last = nullptr;
  list->GetAudioSectionItemAtIndex(2, &last);
  EXPECT_EQ(last->GetFile(), source->GetOrgFile());
  Bytes expected = edited;
  expected.insert(expected.end(), pasted.begin(), pasted.end());
  EXPECT_EQ(ReadStreamSync(*list), expected);
  CAudioSelection selection(kChannelBoth, 10, 20);
  ASSERT_EQ(file->DoReplace(&selection, source, 0), noErr);
  expected.erase(expected.begin() + 10 * kFrameBytes, expected.begin() + 20 * kFrameBytes);
  expected.insert(expected.begin() + 10 * kFrameBytes, pasted.begin(), pasted.end());
  EXPECT_EQ(ReadStreamSync(*list), expected);
  EXPECT_EQ(file->GetNumOfFrames(), 1000u + 300 + 290);
  ASSERT_EQ(file->DoCut(&selection), noErr);
  EXPECT_FALSE(file->HasGraphicOverview());
  EXPECT_EQ(OverviewFilesIn(TempFolder()), 0u);
  // Material of another layout is refused: the handle converts it first.
  WriteWAVE16(Path("mono.wav"), {Ramps(10)[0]});
  EXPECT_EQ(file->DoPaste(0, Source("mono.wav"), 0), kResultBadValue);
}

// The render thread's transfers answer 3290 while a save holds the physical file's lock; no buffer write
// and no write of the header outside the save reaches the original file, opened for writing as it is.
TEST_F(EditableFileTest, TransfersWhileLockedAndNoWriteReachesTheOriginal) {
  auto* file = new CPhEditableFile;
  mOpened.push_back(file);
  CFileBuffer buffer(64, 0);
  EXPECT_EQ(file->ReadASync(&buffer), -2892);
  FSRef ref = RefOf(Path("edited.wav"));
  SInt16 permission = fsRdWrPerm;
  ASSERT_EQ(file->Prepare(&ref, 0, &permission, 0, nullptr), noErr);
  ASSERT_EQ(file->Initialize(0, 0, nullptr, 0), noErr);
  const std::string before = SandboxHome::ReadFile(Path("edited.wav"));
  file->Lock();
  buffer.Prepare(0, 64);
  EXPECT_EQ(file->ReadASync(&buffer), kResultLockedSkipped);
  file->Unlock();
  std::memset(buffer.GetDataBuffer(), 0x5A, 64);
  buffer.Prepare(8, 64);
  EXPECT_EQ(file->WriteOrigSync(&buffer), kResultNotImplemented);
  EXPECT_EQ(file->WriteOrigASync(&buffer), kResultNotImplemented);
  UInt32 actual = 1;
  EXPECT_EQ(file->WriteOrigSync(buffer.GetDataBuffer(), 64, &actual, 0), kResultNotImplemented);
  EXPECT_EQ(actual, 0u);
  EXPECT_EQ(file->SaveAudioFileHeader(), kResultNotImplemented);
  CAudioLoop loop;
  loop.SetLoop(1, 2, 0);
  EXPECT_EQ(file->SetAudioLoop(&loop), noErr);
  EXPECT_TRUE(file->IsDirty());
  EXPECT_TRUE(SandboxHome::ReadFile(Path("edited.wav")) == before);
}

// A streamed handle plays the edited audio: its read-ahead on the worker gives what its synchronous reads
// give, across the sections' boundaries.
TEST_F(EditableFileTest, AStreamedHandlePlaysTheEditedAudio) {
  WriteWAVE16(Path("long.wav"), Ramps(40000));
  CPhEditableFile* file = Open("long.wav");
  CAudioSelection cut(kChannelBoth, 1000, 15000);
  ASSERT_EQ(file->DoCut(&cut), noErr);
  ASSERT_EQ(file->DoPaste(20000, Source("source.wav"), 0), noErr);
  ASSERT_EQ(file->DoPaste(3, Source("edited.wav"), 0), noErr);
  auto* handle = new CAudioFileHD;
  ASSERT_EQ(handle->Initialize(file, CAudioFile::kSyncReading | CAudioFile::kASyncReading), noErr);
  const UInt32 frames = file->GetNumOfFrames();
  std::vector<float> left(frames), right(frames), streamedLeft(frames), streamedRight(frames);
  float* whole[] = {left.data(), right.data()};
  UInt32 read = 0;
  ASSERT_EQ(handle->ReadSync(whole, 2, frames, &read, 0, 0, 1), noErr);
  ASSERT_EQ(read, frames);
  UInt32 position = 0;
  for (int tries = 0; position < frames && tries < 1000000; ++tries) {
    float* buffers[] = {streamedLeft.data() + position, streamedRight.data() + position};
    UInt32 got = 0;
    const SInt16 result = handle->ReadASync(buffers, 2, std::min<UInt32>(512, frames - position), &got, position, 0, 1);
    position += got;
    if (result == kResultEndOfReading) break;
    if (got == 0) std::this_thread::yield();
  }
  EXPECT_EQ(position, frames);
  EXPECT_EQ(streamedLeft, left);
  EXPECT_EQ(streamedRight, right);
  handle->Release(nullptr);
}

// An edit file stays on the disk exactly as long as a section of the list or of an undo step holds it.
TEST_F(EditableFileTest, EditFilesLiveAsLongAsASectionHoldsThem) {
  MemoryUndoSteps steps;
  CPhEditableFile* file = Open("edited.wav");
  CUndoRedoManager history;
  ASSERT_EQ(history.AddUndoRedoClient(file), noErr);
  auto edit = [&](UInt32 inStart, UInt32 inEnd, UInt32 inFrames) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Edit"), 1, 0, nullptr), noErr);
    ASSERT_EQ(Process(file, inStart, inEnd, inFrames, 0.5f), noErr);
    UndoRedoActionRecord record;
    record.action = action;
    ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), noErr);
  };
  const Bytes original = ReadStreamSync(*file->GetSectionList());
  edit(100, 200, 100);
  EXPECT_EQ(EditFiles(), 1u);
  edit(100, 200, 100);  // the first edit file leaves the list; the step holds it
  EXPECT_EQ(EditFiles(), 2u);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadStreamSync(*file->GetSectionList()), original);
  EXPECT_EQ(EditFiles(), 2u);  // the redo steps hold both
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Redo, nullptr), noErr);
  EXPECT_EQ(EditFiles(), 2u);
  edit(0, 10, 5);  // the step that could be redone goes, and the second edit file with it
  EXPECT_EQ(EditFiles(), 2u);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  EXPECT_EQ(EditFiles(), 2u);  // both in the list now
  CAudioSelection all(kChannelBoth, 0, file->GetNumOfFrames());
  ASSERT_EQ(file->DoCut(&all), noErr);
  EXPECT_EQ(EditFiles(), 0u);
  ASSERT_EQ(history.RemoveUndoRedoClient(file), noErr);
}

// The model: 10 000 random cuts, pastes, replaces, trims and processing edits with undo and redo (four
// runs of 2500 from their own seeds) over a file of several sections, compared after every step with a
// byte vector (frame count and loop too), read synchronously and through chained reads on the worker.
class EditableFileModelTest : public EditableFileTest, public ::testing::WithParamInterface<UInt32> {};

TEST_P(EditableFileModelTest, RandomEditsUndosAndRedosMatchAModel) {
  MemoryUndoSteps steps;
  CPhEditableFile* file = Open("edited.wav");
  WriteWAVE16(Path("long.wav"), Pattern(50, 4));
  WriteWAVE16(Path("short.wav"), Pattern(7, 5));
  CPhDirectFile* sources[] = {Source("long.wav"), Source("short.wav")};
  const Bytes sourceBytes[] = {SamplesOf("long.wav"), SamplesOf("short.wav")};
  CUndoRedoManager history;
  ASSERT_EQ(history.AddUndoRedoClient(file), noErr);
  CAudioLoop loop;
  loop.SetLoop(100, 900, 0);
  ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
  struct State {
    Bytes bytes;
    UInt32 loopStart, loopEnd;
    SInt16 loopType;
  };
  auto observed = [&](const Bytes& inBytes) {
    CAudioLoop now;
    file->GetAudioLoop(&now);
    return State{inBytes, now.GetLoopStart(), now.GetLoopEnd(), now.GetLoopType()};
  };
  State model = observed(SamplesOf("edited.wav"));
  std::vector<State> undos, redos;
  std::mt19937 random(GetParam());
  auto frames = [&] { return UInt32(model.bytes.size() / kFrameBytes); };
  auto span = [&](UInt32* outStart, UInt32* outEnd) {
    *outStart = UInt32(random() % (frames() + 1));
    *outEnd = std::min(frames(), *outStart + UInt32(random() % 64));
  };
  for (int step = 0; step < 2500; ++step) {
    const UInt32 kind = random() % 16;
    if (kind >= 13 && (kind == 13 ? !undos.empty() : !redos.empty())) {
      const bool undo = kind == 13;
      ASSERT_EQ(history.DoCommand(undo ? kUndoRedoCmd_Undo : kUndoRedoCmd_Redo, nullptr), noErr) << step;
      (undo ? redos : undos).push_back(model);
      model = (undo ? undos : redos).back();
      (undo ? undos : redos).pop_back();
    } else {
      UInt32 start = 0, end = 0;
      span(&start, &end);
      const int which = int(random() % 2);
      Bytes bytes = model.bytes;
      CUndoRedoAction* action = nullptr;
      ASSERT_EQ(history.PrepareUndo(&action, CFSTR("Edit"), 1, 0, nullptr), noErr);
      SInt16 result = noErr;
      CAudioSelection selection(kChannelBoth, start, end);
      const auto at = [&](UInt32 inFrame) { return bytes.begin() + std::ptrdiff_t(inFrame * kFrameBytes); };
      if (kind < 4 || (frames() > 2000 && kind < 8)) {
        result = file->DoCut(&selection);
        bytes.erase(at(start), at(end));
      } else if (kind < 8) {
        result = file->DoPaste(start, sources[which], 0);
        bytes.insert(at(start), sourceBytes[which].begin(), sourceBytes[which].end());
      } else if (kind < 11) {
        result = file->DoReplace(&selection, sources[which], 0);
        bytes.erase(at(start), at(end));
        bytes.insert(at(start), sourceBytes[which].begin(), sourceBytes[which].end());
      } else if (kind < 12 && end > start && end - start < frames()) {
        result = file->DoTrim(&selection);
        bytes = Bytes(at(start), at(end));
      } else if (step % 50 == 0) {
        result = Process(file, start, end, 3, 0.5f);
        bytes.erase(at(start), at(end));
        const UInt8 frame[] = {0x00, 0x40, 0x00, 0xC0};
        for (int i = 0; i < 3; ++i) bytes.insert(at(start), frame, frame + 4);
      } else {
        result = file->DoCut(&selection);
        bytes.erase(at(start), at(end));
      }
      ASSERT_EQ(result, noErr) << step;
      UndoRedoActionRecord record;
      record.action = action;
      ASSERT_EQ(history.DoCommand(kUndoRedoCmd_AddAction, &record), noErr);
      undos.push_back(model);
      redos.clear();
      model = observed(bytes);
    }
    ASSERT_EQ(file->GetNumOfFrames(), frames()) << step << " kind " << kind;
    CAudioLoop now;
    file->GetAudioLoop(&now);
    ASSERT_EQ(now.GetLoopStart(), model.loopStart) << step;
    ASSERT_EQ(now.GetLoopEnd(), model.loopEnd) << step;
    ASSERT_EQ(now.GetLoopType(), model.loopType) << step;
    ASSERT_EQ(ReadStreamSync(*file->GetSectionList()), model.bytes) << step;
    if (step % 8 == 0) {
      ASSERT_EQ(ReadStreamASync(*file->GetSectionList()), model.bytes) << step;
    }
    // A history of many steps is bounded as the editor bounds it.
    if (undos.size() > 64) {
      ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
      undos.clear();
      redos.clear();
    }
  }
  // The steps give their references back before the file leaves the history.
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  ASSERT_EQ(history.RemoveUndoRedoClient(file), noErr);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditableFileModelTest, ::testing::Values(1u, 2u, 3u, 4u),
                         [](const auto& inInfo) { return "Seed" + std::to_string(inInfo.param); });

}  // namespace
}  // namespace tph::test
