// The saves of a physical file through its handles: the header alone or the whole file exchanged in,
// what stays valid after a save, save as and copies (replacing a file only once complete, loops and
// channels of a selection), region exports, the undo history across a save in place, the overview of an
// edited file across a save and its undo, faults at every step of a save, files made read-only or
// deleted while open, and a save killed midway.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CPhysicalFile.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/EditOpCodes.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMidiPrms.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Files/Testing/FilesTesting.h"
#include "ProcessorTestSupport.h"
#include "Support/AudioFileTestSupport.h"
#include "Support/CaseName.h"
#include "Support/PascalString.h"
#include "Support/ProjectTestSupport.h"
#include "Toolbox/Testing/TBTest.h"
#include "System/MacErrors.h"

extern char** environ;

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 3000;

// A URL released at the end of the scope.
struct URL {
  explicit URL(const std::string& inPath) : ref(URLOfPath(inPath)) {}
  ~URL() { CFRelease(ref); }
  URL(const URL&) = delete;
  URL& operator=(const URL&) = delete;
  CFURLRef ref;
};

ino_t Inode(const std::string& inPath) {
  struct stat st;
  return ::stat(inPath.c_str(), &st) == 0 ? st.st_ino : 0;
}

class SaveTest : public ProcessorSandbox {
protected:
  void TearDown() override {
    for (CAudioFile* handle : mHandles) handle->Release(nullptr);
    mHandles.clear();
    ProcessorSandbox::TearDown();
  }
  // A handle of the factory as the editor opens files: shared and editable, or unshared on a
  // direct file opened for reading and writing (properties 7; 3 opens a file for reading only).
  CAudioFile* Open(const std::string& inPath, bool inEditable = true, UInt16 inProperties = 7,
                   UInt8 inWithOverview = 0) {
    CAudioFile* handle = nullptr;
    FSRef ref = RefOf(inPath);
    EXPECT_EQ(CAudioFileFactory::GetAudioFileFactory()->GetAudioFileFromFile(
                  &handle, &ref, inWithOverview, inProperties, inEditable ? 1 : 0, inEditable ? 1 : 0, 0, nullptr),
              noErr);
    if (handle != nullptr) mHandles.push_back(handle);
    return handle;
  }
  // A file of the program's own header layout: the 16-bit WAVE of the channels saved once as a copy.
  std::string ProgramsLayout(const std::string& inName, const Channels& inChannels) {
    WriteWAVE(Path("plain-" + inName), inChannels);
    OpenAudioFile plain(Path("plain-" + inName));
    EXPECT_TRUE(plain.Ready());
    URL url(Path(inName));
    EXPECT_EQ(plain.handle->DoSaveACopyAs(url.ref, nullptr), noErr);
    return Path(inName);
  }
  // What a fresh reader finds in the disk file.
  static Channels OnDisk(const std::string& inPath) {
    OpenAudioFile reader(inPath);
    EXPECT_TRUE(reader.Ready());
    return reader.Ready() ? ReadAll(reader.handle) : Channels{};
  }
  static CAudioLoop LoopOnDisk(const std::string& inPath) {
    CAudioLoop loop;
    PrmsOnDisk(inPath).GetAudioLoop(&loop);
    return loop;
  }
  static CAudioFilePrms PrmsOnDisk(const std::string& inPath) {
    OpenAudioFile reader(inPath);
    CAudioFilePrms prms;
    if (CAudioFilePrms* copy = reader.file->GetAudioFilePrms()) {
      prms = *copy;
      copy->Release(nullptr);
    }
    return prms;
  }
  // Files of unfinished saves in the sandbox's folder.
  std::vector<std::string> Leftovers() {
    std::vector<std::string> out;
    for (const std::string& name : Names(Path("")))
      if (name.find(".tph-save-") != std::string::npos) out.push_back(name);
    return out;
  }
  static SInt16 Cut(CAudioFile* inFile, UInt32 inStart, UInt32 inEnd) {
    CAudioSelection range(2, inStart, inEnd);
    CEditParameters prms;
    prms.mAudioSelection = &range;
    return inFile->DoEdit(kOpCodeClear, &prms);
  }
  // A cut as the editor records it: the step prepared before the change and added after it.
  static void CutAsStep(CUndoRedoManager& ioHistory, CAudioFile* inFile, UInt32 inStart, UInt32 inEnd) {
    CUndoRedoAction* action = nullptr;
    ASSERT_EQ(ioHistory.PrepareUndo(&action, CFSTR("Clear"), 1, 0, nullptr), noErr);
    ASSERT_EQ(Cut(inFile, inStart, inEnd), noErr);
    UndoRedoActionRecord record;
    record.action = action;
    ASSERT_EQ(ioHistory.DoCommand(kUndoRedoCmd_AddAction, &record), noErr);
  }
  static Channels WithoutFrames(Channels inChannels, UInt32 inStart, UInt32 inEnd) {
    for (auto& channel : inChannels) channel.erase(channel.begin() + inStart, channel.begin() + inEnd);
    return inChannels;
  }

  std::vector<CAudioFile*> mHandles;
  const Channels mSignal = MakeChannels(2, kFrames, Distinct);
};

// ---------------------------------------------------------------------------------------------------
// Save in place: which path, and what the disk file holds afterwards

struct InPlaceCase {
  const char* name;
  bool programsLayout;
  bool editable;
  UInt16 properties;
  enum Change { kLoop, kMarker, kCleanChunk, kCut } change;
  SInt16 result;
  bool sameInode;
};

void PrintTo(const InPlaceCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class SaveInPlaceTest : public SaveTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(SaveInPlaceTest, TakesTheHeaderPathOnlyWhereTheHeaderAloneCanBeRewritten) {
  const InPlaceCase& row = GetParam();
  const std::string path = row.programsLayout ? ProgramsLayout("take.wav", mSignal) : Path("take.wav");
  if (!row.programsLayout) WriteWAVE(path, mSignal);
  const ino_t inode = Inode(path);
  const std::string before = SandboxHome::ReadFile(path);
  CAudioFile* file = Open(path, row.editable, row.properties);
  ASSERT_NE(file, nullptr);
  FSRef ref;
  ASSERT_EQ(file->GetSpecifier(&ref), noErr);

  Channels expected = mSignal;
  CAppSpecificChunk chunk(row.change == InPlaceCase::kCleanChunk ? 0 : 1);
  CAudioLoop loop;
  loop.SetLoop(100, 900, 0);
  if (row.change == InPlaceCase::kLoop) {
    ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
  }
  if (row.change == InPlaceCase::kMarker) AddMarker(chunk, 1234, "Hit");
  if (row.change == InPlaceCase::kCut) {
    ASSERT_EQ(Cut(file, 1000, 1500), noErr);
    expected = WithoutFrames(expected, 1000, 1500);
  }
  EXPECT_EQ(file->DoSave(&chunk), row.result);

  EXPECT_EQ(Inode(path) == inode, row.sameInode);
  if (row.result == kResultUnchanged) {
    EXPECT_TRUE(SandboxHome::ReadFile(path) == before);
  }
  EXPECT_EQ(OnDisk(path), expected);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_FALSE(file->IsDirty());
  // The handle, its reference and the path name the same disk file.
  FSRef after = RefOf(path);
  EXPECT_EQ(FSCompareFSRefs(&ref, &after), noErr);
  EXPECT_EQ(ReadAll(file), expected);
  // A whole file written is of the program's own layout.
  if (!row.sameInode) {
    EXPECT_TRUE(file->GetPhysicalFile()->GetAudioFileHeader()->IsOrgAudioFileHeaderCompatible());
  }
  if (row.change == InPlaceCase::kLoop) {
    const CAudioLoop saved = LoopOnDisk(path);
    EXPECT_EQ(saved.GetLoopStart(), 100u);
    EXPECT_EQ(saved.GetLoopEnd(), 900u);
  }
  if (row.change == InPlaceCase::kMarker) {
    OpenAudioFile reader(path);
    CAppSpecificChunk* read = reader.file->LoadAppChunk();
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(MarkersOf(*read).size(), 1u);
    EXPECT_EQ(MarkersOf(*read)[0].position, 1234u);
    delete read;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveInPlaceTest,
    ::testing::Values(
        InPlaceCase{"a new loop of a writable file of the programs layout rewrites the header", true, false, 7,
                    InPlaceCase::kLoop, noErr, true},
        InPlaceCase{"a new loop of a file open read only writes the whole file", true, true, 3, InPlaceCase::kLoop,
                    noErr, false},
        InPlaceCase{"nothing changed and a clean chunk touch nothing", true, false, 7, InPlaceCase::kCleanChunk,
                    kResultUnchanged, true},
        InPlaceCase{"a marker in a foreign layout writes the whole file", false, false, 7, InPlaceCase::kMarker,
                    noErr, false},
        InPlaceCase{"an edited file is written whole", true, true, 7, InPlaceCase::kCut, noErr, false}),
    [](const ::testing::TestParamInfo<InPlaceCase>& inInfo) { return CaseName(inInfo.param.name); });

// Every handle on the file reads the saved file, which keeps its mode, and the next edit and save work.
TEST_F(SaveTest, AfterAWholeSaveEveryHandleReadsTheSavedFileWhichKeepsItsMode) {
  const std::string path = Path("take.wav");
  WriteWAVE(path, mSignal);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  CAudioFile* first = Open(path);
  CAudioFile* second = Open(path);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(first->GetPhysicalFile(), second->GetPhysicalFile());
  EXPECT_EQ(ReadAll(second), mSignal);  // its cache holds the old bytes
  ASSERT_EQ(Cut(first, 0, 1000), noErr);
  ASSERT_EQ(first->DoSave(nullptr), noErr);
  const Channels once = WithoutFrames(mSignal, 0, 1000);
  EXPECT_EQ(ReadAll(second), once);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  ASSERT_EQ(Cut(second, 0, 500), noErr);
  ASSERT_EQ(second->DoSave(nullptr), noErr);
  EXPECT_EQ(OnDisk(path), WithoutFrames(once, 0, 500));
  EXPECT_EQ(ReadAll(first), WithoutFrames(once, 0, 500));
}

TEST_F(SaveTest, AFileCutDownToNothingIsSavedAsAnEmptyFileAndItsUndoGivesItsFramesBack) {
  const std::string path = Path("emptied.wav");
  WriteWAVE(path, mSignal);
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  CPhysicalFile* physical = file->GetPhysicalFile();
  CUndoRedoManager history;
  ASSERT_EQ(history.AddUndoRedoClient(physical), noErr);
  CutAsStep(history, file, 0, kFrames);
  ASSERT_EQ(file->GetNumOfFrames(), 0u);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(PrmsOnDisk(path).GetNumOfFrames(), 0u);
  EXPECT_EQ(PrmsOnDisk(path).GetNumOfChannels(), 2u);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), mSignal);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(OnDisk(path), mSignal);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  EXPECT_TRUE(Leftovers().empty());
  ASSERT_EQ(history.RemoveUndoRedoClient(physical), noErr);
}

TEST_F(SaveTest, ASoundDesignerFileIsSavedWithItsSidecar) {
  WriteWAVE(Path("plain.wav"), mSignal);
  OpenAudioFile plain(Path("plain.wav"));
  CAudioFilePrms prms = PrmsOnDisk(Path("plain.wav"));
  prms.SetFileType('Sd2f');
  prms.SetByteOrder(kByteOrderBigEndian);
  URL url(Path("take.sd2"));
  ASSERT_EQ(plain.handle->DoSaveACopyAs(url.ref, &prms, 0, nullptr), noErr);
  ASSERT_TRUE(SandboxHome::Exists(Path("._take.sd2")));
  CAudioFile* file = Open(Path("take.sd2"));
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Cut(file, 0, 200), noErr);
  CAudioLoop loop;
  loop.SetLoop(10, 20, 0);
  ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(OnDisk(Path("take.sd2")), WithoutFrames(mSignal, 0, 200));
  EXPECT_EQ(LoopOnDisk(Path("take.sd2")).GetLoopEnd(), 20u);  // a resource in the sidecar
  EXPECT_TRUE(Leftovers().empty());
}

// ---------------------------------------------------------------------------------------------------
// Save as, copies, selections and region exports

TEST_F(SaveTest, SaveAsReopensAnEditableFileReadOnlyAndADirectFileForWriting) {
  for (bool editable : {true, false}) {
    SCOPED_TRACE(editable ? "editable" : "direct");
    const std::string name = editable ? "editable" : "direct";
    WriteWAVE(Path(name + ".wav"), mSignal);
    CAudioFile* file = Open(Path(name + ".wav"), editable, editable ? 3 : 7);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetPhysicalFile()->GetFileDataPrivileges(), editable ? fsRdPerm : fsRdWrPerm);
    CAudioFilePrms* prms = file->GetAudioFilePrms();
    prms->SetFileType('AIFF');
    prms->SetByteOrder(kByteOrderBigEndian);
    prms->SetBitPerSample(24);
    URL url(Path(name + ".aif"));
    ASSERT_EQ(file->DoSaveAs(url.ref, prms, nullptr), noErr);
    prms->Release(nullptr);
    const Channels& expected = mSignal;
    EXPECT_EQ(OnDisk(Path(name + ".aif")), expected);
    EXPECT_EQ(ReadAll(file), expected);
    EXPECT_EQ(file->GetAudioFileType(), OSType('AIFF'));
    EXPECT_EQ(file->GetNumOfBitsPerSample(), 24);
    EXPECT_EQ(file->GetPhysicalFile()->GetFileDataPrivileges(), editable ? fsRdPerm : fsRdWrPerm);
    EXPECT_EQ(OnDisk(Path(name + ".wav")), mSignal);  // the old file as it was
    EXPECT_FALSE(file->IsDirty());
  }
}

TEST_F(SaveTest, ACopyReplacesAnExistingFileButNeverALoadedOne) {
  WriteWAVE(Path("take.wav"), mSignal);
  CAudioFile* file = Open(Path("take.wav"));
  ASSERT_NE(file, nullptr);
  WriteWAVE(Path("old.wav"), MakeChannels(1, 10, Distinct));
  ASSERT_EQ(::chmod(Path("old.wav").c_str(), 0604), 0);
  URL old(Path("old.wav"));
  ASSERT_EQ(file->DoSaveACopyAs(old.ref, nullptr), noErr);
  EXPECT_EQ(OnDisk(Path("old.wav")), mSignal);
  struct stat st;
  ASSERT_EQ(::stat(Path("old.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0604u);

  WriteWAVE(Path("loaded.wav"), MakeChannels(1, 10, Distinct));
  ASSERT_NE(Open(Path("loaded.wav")), nullptr);
  const std::string loadedBefore = SandboxHome::ReadFile(Path("loaded.wav"));
  URL loaded(Path("loaded.wav"));
  EXPECT_EQ(file->DoSaveACopyAs(loaded.ref, nullptr), CAudioFileFactory::kFileIsLoadedErr);
  EXPECT_TRUE(SandboxHome::ReadFile(Path("loaded.wav")) == loadedBefore);
  EXPECT_TRUE(Leftovers().empty());
}

TEST_F(SaveTest, ASelectionTakesWhatTheLoopCoversOfItAndItsChannel) {
  struct Row {
    const char* name;
    UInt32 loopStart, loopEnd;
    UInt16 channel;
    UInt32 channelMode;
    UInt32 savedLoopStart, savedLoopEnd;  // the loop of the new file
    UInt16 savedChannels;
  };
  const Row rows[] = {
      {"a loop inside is shifted by the start", 1200, 1800, 2, 0, 200, 800, 2},
      {"a loop touching both ends is shifted", 1000, 2000, 2, 0, 0, 1000, 2},
      {"a loop crossing the start keeps its part inside", 900, 1500, 2, 0, 0, 500, 2},
      {"a loop crossing the end keeps its part inside", 1500, 2100, 2, 0, 500, 1000, 2},
      {"a loop around the selection becomes the whole selection", 500, 2500, 2, 0, 0, 1000, 2},
      {"a loop that only touches the selection is not taken", 500, 1000, 2, 0, 0, 0, 2},
      {"a loop outside the selection is not taken", 2100, 2900, 2, 0, 0, 0, 2},
      {"channel 1 in mode 0 is a mono file of the right channel", 0, 0, 1, 0, 0, 0, 1},
      {"mode 1 mixes both channels into a mono file", 0, 0, 2, 1, 0, 0, 1},
  };
  WriteWAVE(Path("take.wav"), mSignal);
  CAudioFile* file = Open(Path("take.wav"));
  ASSERT_NE(file, nullptr);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CAudioLoop loop;
    loop.SetLoop(row.loopStart, row.loopEnd, 0);
    ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
    CAudioSelection range(row.channel, 1000, 2000);
    URL url(Path("part.wav"));
    ASSERT_EQ(file->DoSaveAudioSelectionAs(url.ref, &range, nullptr, row.channelMode, nullptr), noErr);
    const CAudioFilePrms saved = PrmsOnDisk(Path("part.wav"));
    EXPECT_EQ(saved.GetNumOfFrames(), 1000u);
    EXPECT_EQ(saved.GetNumOfChannels(), row.savedChannels);
    EXPECT_EQ(LoopOnDisk(Path("part.wav")).GetLoopStart(), row.savedLoopStart);
    EXPECT_EQ(LoopOnDisk(Path("part.wav")).GetLoopEnd(), row.savedLoopEnd);
    const Channels part = OnDisk(Path("part.wav"));
    if (row.channel == 1) {
      ASSERT_EQ(part.size(), 1u);
      EXPECT_EQ(part[0], std::vector<float>(mSignal[1].begin() + 1000, mSignal[1].begin() + 2000));
    }
  }
}

TEST_F(SaveTest, RegionsAreExportedOneAfterTheOtherIntoOneFile) {
  WriteWAVE(Path("take.wav"), mSignal);
  CAudioFile* file = Open(Path("take.wav"));
  ASSERT_NE(file, nullptr);
  struct Regions : CRegionManager {
    SInt16 IssueCommand(SInt32, void*) override { return 0; }
    UInt32 GetNumOfFrames() override { return kFrames; }
    void Add(UInt32 inStart, UInt32 inEnd) {
      PascalString name("r");
      AudioRegionParams p{0, inStart, inEnd, name, nullptr};
      EXPECT_EQ(DoAddRegion(&p), noErr);
    }
  } regions;
  regions.Add(588, 3 * 588);  // whole audio-CD sectors, each shorter than a track may be
  regions.Add(4 * 588, 5 * 588);
  TBTest::Alert(1);
  TBTest::Alert(1);
  CAudioFilePrms* prms = file->GetAudioFilePrms();
  URL url(Path("regions.wav"));
  ASSERT_EQ(file->GetPhysicalFile()->DoExportRegionList(url.ref, prms, &regions, 0), noErr);
  prms->Release(nullptr);
  const Channels out = OnDisk(Path("regions.wav"));
  ASSERT_EQ(out.size(), 2u);
  ASSERT_EQ(out[0].size(), 3u * 588);
  EXPECT_EQ(out[0][0], mSignal[0][588]);
  EXPECT_EQ(out[1][2 * 588], mSignal[1][4 * 588]);
  EXPECT_EQ(file->GetPhysicalFile()->DoExportRegionList(url.ref, nullptr, nullptr, 0), SInt16(err_NilPointer));
}

// What the handle's and the physical file's saves refuse before anything is written (a selection of no
// frame too).
TEST_F(SaveTest, SavesRefuseMissingArgumentsAndAHandleWithoutAFile) {
  const SInt16 refused = SInt16(err_NilPointer);
  URL url(Path("out.wav"));
  CAudioFilePrms prms = SamplePrms(2, 16);
  CAudioSelection range(2, 0, 10);
  CAudioFileHD* orphan = new CAudioFileHD;
  EXPECT_EQ(orphan->DoSave(nullptr), kResultMissingObject);
  EXPECT_EQ(orphan->DoSaveAs(url.ref, &prms, nullptr), kResultMissingObject);
  EXPECT_EQ(orphan->DoSaveACopyAs(url.ref, nullptr), kResultMissingObject);
  EXPECT_EQ(orphan->DoSaveAudioSelectionAs(url.ref, &range, nullptr, 0, nullptr), refused);
  orphan->Release(nullptr);
  WriteWAVE(Path("take.wav"), mSignal);
  CAudioFile* file = Open(Path("take.wav"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->DoSaveAs(nullptr, &prms, nullptr), refused);
  EXPECT_EQ(file->DoSaveAs(url.ref, nullptr, nullptr), refused);
  EXPECT_EQ(file->DoSaveACopyAs(nullptr, nullptr), refused);
  EXPECT_EQ(file->DoSaveAudioSelectionAs(url.ref, nullptr, nullptr, 0, nullptr), refused);
  EXPECT_EQ(file->GetPhysicalFile()->DoSaveAudioSelectionAs(nullptr, &prms, &range, 0, nullptr), refused);
  EXPECT_EQ(file->GetPhysicalFile()->DoSaveACopyAs(url.ref, nullptr, 0, nullptr), refused);
  CAudioSelection nothing(2, 100, 100);
  EXPECT_EQ(file->DoSaveAudioSelectionAs(url.ref, &nothing, nullptr, 0, nullptr), kResultBadValue);
  EXPECT_FALSE(SandboxHome::Exists(Path("out.wav")));
  EXPECT_TRUE(Leftovers().empty());
}

// ---------------------------------------------------------------------------------------------------
// The undo history across a save in place

TEST_F(SaveTest, UndoAfterASaveInPlaceGivesTheSamplesOfEachStateAndTheOldContentsGoWithTheHistory) {
  const std::string path = Path("take.wav");
  WriteWAVE(path, mSignal);
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  CPhysicalFile* physical = file->GetPhysicalFile();
  CUndoRedoManager history;
  ASSERT_EQ(history.AddUndoRedoClient(physical), noErr);
  auto edit = [&](UInt32 inStart, UInt32 inEnd) { CutAsStep(history, file, inStart, inEnd); };
  edit(0, 1000);
  const Channels edited = WithoutFrames(mSignal, 0, 1000);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(Leftovers().size(), 1u);  // the old contents, which the step reads
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), mSignal);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Redo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), edited);
  edit(0, 500);  // after the save: its step reads the saved file
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), edited);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), mSignal);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Redo, nullptr), noErr);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Redo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), WithoutFrames(edited, 0, 500));
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(OnDisk(path), WithoutFrames(edited, 0, 500));
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(ReadAll(file), WithoutFrames(edited, 0, 500));
  ASSERT_EQ(history.RemoveUndoRedoClient(physical), noErr);
}

// ---------------------------------------------------------------------------------------------------
// The overview of an edited file across a save: the undo steps made before it give the overview of each
// state back, and its files leave with the history and the file

struct OverviewSaveCase {
  const char* name;
  bool saveAs;
  bool saveAgainAfterUndo;  // in place, on the file saved first
  FilesTesting::Op reopenFault = FilesTesting::Op::Open;  // what fails on the saved disk file
};

void PrintTo(const OverviewSaveCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class OverviewSaveTest : public SaveTest, public ::testing::WithParamInterface<OverviewSaveCase> {
protected:
  // "take.wav" of the ramp opened with its overview, its physical file a client of the history.
  void SetUp() override {
    SaveTest::SetUp();
    if (HasFatalFailure()) return;
    mPath = Path("take.wav");
    WriteWAVE(mPath, mOriginal);
    mFile = Open(mPath, true, 7, 1);
    ASSERT_NE(mFile, nullptr);
    mPhysical = mFile->GetPhysicalFile();
    ASSERT_TRUE(mPhysical->HasGraphicOverview());
    ASSERT_EQ(mHistory.AddUndoRedoClient(mPhysical), noErr);
  }
  void TearDown() override {
    if (mPhysical != nullptr) {
      mHistory.DoCommand(kUndoRedoCmd_Clear, nullptr);
      mHistory.RemoveUndoRedoClient(mPhysical);
    }
    SaveTest::TearDown();
  }
  // A ramp whose level steps every 1000 frames, so that the overview's points follow the edits.
  static SInt32 Steps(UInt32 inChannel, UInt32 inFrame) {
    return (SInt32((inFrame * 13 + inChannel * 500) % 2000) - 1000) * SInt32(1 + (inFrame / 1000) % 9);
  }
  static Points PointsOf(CPhysicalFile* inFile) {
    CAudioFileOverviewHD* overview = inFile->GetGraphicOverview();
    return overview != nullptr && overview->GetOverviewFile() != nullptr
               ? StoredPoints(BytesOf(overview->GetOverviewFile()))
               : Points{};
  }
  // The disk file the row's save writes: the file's own, or "saved.wav" for a save as.
  std::string Saved() { return GetParam().saveAs ? Path("saved.wav") : mPath; }
  // The row's save: its code.
  SInt16 Save() {
    if (!GetParam().saveAs) return mFile->DoSave(nullptr);
    CAudioFilePrms* prms = mFile->GetAudioFilePrms();
    URL url(Saved());
    const SInt16 err = mFile->DoSaveAs(url.ref, prms, nullptr);
    prms->Release(nullptr);
    return err;
  }
  // What is left once the history and the file are gone: the overview file the factory keeps until it
  // is disposed, and nothing else.
  void ExpectNothingLeftOnceTheHistoryAndTheFileAreGone() {
    ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
    ASSERT_EQ(mHistory.RemoveUndoRedoClient(mPhysical), noErr);
    mPhysical = nullptr;
    mHandles.clear();
    std::exchange(mFile, nullptr)->Release(nullptr);
    EXPECT_EQ(OverviewFilesIn(TempFolder()), 1u);
    EXPECT_TRUE(Leftovers().empty());
  }

  const Channels mOriginal = MakeChannels(2, 40000, Steps);
  std::string mPath;
  CAudioFile* mFile = nullptr;
  CPhysicalFile* mPhysical = nullptr;
  CUndoRedoManager mHistory;
};

TEST_P(OverviewSaveTest, UndoAndRedoGiveBackTheOverviewOfEachStateAndItsFilesLeaveWithTheHistory) {
  const Points before = PointsOf(mPhysical);
  CFile* beforeFile = mPhysical->GetGraphicOverview()->GetOverviewFile();
  ASSERT_FALSE(before.empty());

  CutAsStep(mHistory, mFile, 1000, 17000);
  const Channels edited = WithoutFrames(mOriginal, 1000, 17000);
  const Points cut = PointsOf(mPhysical);
  ASSERT_NE(cut, before);

  ASSERT_EQ(Save(), noErr);
  EXPECT_EQ(OnDisk(Saved()), edited);
  ASSERT_TRUE(mPhysical->HasGraphicOverview());
  EXPECT_EQ(PointsOf(mPhysical), cut);

  // The step made before the save gives back its overview file, not a rebuild.
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(mFile), mOriginal);
  EXPECT_EQ(mPhysical->GetGraphicOverview()->GetOverviewFile(), beforeFile);
  EXPECT_EQ(PointsOf(mPhysical), before);
  if (GetParam().saveAgainAfterUndo) {
    // The steps still show what they saw once this save has made the state before the cut the saved one.
    ASSERT_EQ(mFile->DoSave(nullptr), noErr);
    EXPECT_EQ(OnDisk(Saved()), mOriginal);
    EXPECT_EQ(PointsOf(mPhysical), before);
  }
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Redo, nullptr), noErr);
  EXPECT_EQ(ReadAll(mFile), edited);
  EXPECT_EQ(PointsOf(mPhysical), cut);
  ASSERT_EQ(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(PointsOf(mPhysical), before);

  ExpectNothingLeftOnceTheHistoryAndTheFileAreGone();
}

INSTANTIATE_TEST_SUITE_P(Rows, OverviewSaveTest,
                         ::testing::Values(OverviewSaveCase{"save as", true, false},
                                           OverviewSaveCase{"save", false, false},
                                           OverviewSaveCase{"save as then save after an undo", true, true},
                                           OverviewSaveCase{"save then save after an undo", false, true}),
                         [](const ::testing::TestParamInfo<OverviewSaveCase>& inInfo) {
                           return CaseName(inInfo.param.name);
                         });

// The saved disk file cannot be opened again, or its header read, once the save has put it in place:
// the file is left closed, an undo reports a failure instead of reading what is gone or half made, and
// the overview files the steps name still leave with the history.
class OverviewReopenFaultTest : public OverviewSaveTest {};

TEST_P(OverviewReopenFaultTest, UndoFailsCleanlyAndTheOverviewFilesStillLeaveWithTheHistory) {
  CutAsStep(mHistory, mFile, 1000, 17000);
  CutAsStep(mHistory, mFile, 0, 500);
  const Channels edited = WithoutFrames(WithoutFrames(mOriginal, 1000, 17000), 0, 500);

  FilesTesting::Fault fault;
  fault.op = GetParam().reopenFault;
  fault.pathPattern = Saved();
  fault.nthCall = 0;
  fault.error = EACCES;
  FilesTesting::InjectFault(fault);
  const SInt16 err = Save();
  FilesTesting::ClearFaults();
  EXPECT_NE(err, noErr);
  EXPECT_EQ(OnDisk(Saved()), edited) << "the save itself went through";
  EXPECT_FALSE(mPhysical->HasGraphicOverview());
  EXPECT_EQ(mPhysical->GetCurrentState(), CPhysicalFile::kStateClosed);

  // The redo state cannot be taken from a closed file: the question whether to go on, answered with
  // going on (the file's own undo then fails) and with Cancel.
  for (DialogItemIndex answer : {kAlertStdAlertOKButton, kAlertStdAlertCancelButton}) {
    SCOPED_TRACE(answer);
    TBTest::Alert(answer);
    EXPECT_NE(mHistory.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  }

  ExpectNothingLeftOnceTheHistoryAndTheFileAreGone();
}

INSTANTIATE_TEST_SUITE_P(Rows, OverviewReopenFaultTest,
                         ::testing::Values(OverviewSaveCase{"save as", true, false},
                                           OverviewSaveCase{"save", false, false},
                                           OverviewSaveCase{"save as, the header unread", true, false,
                                                            FilesTesting::Op::Read}),
                         [](const ::testing::TestParamInfo<OverviewSaveCase>& inInfo) {
                           return CaseName(inInfo.param.name);
                         });

// ---------------------------------------------------------------------------------------------------
// Faults at every step: the disk files as they were, nothing left behind, the code, and the next save

struct FaultCase {
  const char* name;
  FilesTesting::Op op;
  const char* pattern;
  UInt32 nth;
  int error;
  SInt16 result;  // 0: any failure
};

void PrintTo(const FaultCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class SaveFaultTest : public SaveTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SaveFaultTest, LeavesTheFilesAsTheyWereAndTheNextSaveSucceeds) {
  const FaultCase& row = GetParam();
  const Channels signal = MakeChannels(2, 40000, Distinct);  // several blocks of the export
  // The saves in place of an edited file, of its header and chunk (new markers and a new loop), save as
  // over an existing file and a copy to a new name.
  enum Save { kInPlace, kHeaderAndChunk, kAsOverExisting, kCopyToNewName };
  for (Save save : {kInPlace, kHeaderAndChunk, kAsOverExisting, kCopyToNewName}) {
    SCOPED_TRACE(save);
    const std::string path = Path("take" + std::to_string(save) + ".wav");
    const std::string other = Path("other" + std::to_string(save) + ".wav");
    CAppSpecificChunk chunk(1);
    CAudioLoop loop;
    loop.SetLoop(10, 20, 0);
    if (save == kHeaderAndChunk) {
      // Of the program's layout, with markers and a loop of its own.
      ProgramsLayout("take" + std::to_string(save) + ".wav", signal);
      CAudioFile* first = Open(path);
      ASSERT_NE(first, nullptr);
      AddMarker(chunk, 100, "Old");
      ASSERT_EQ(first->SetAudioLoop(&loop), noErr);
      ASSERT_EQ(first->DoSave(&chunk), noErr);
      ASSERT_EQ(LoopOnDisk(path).GetLoopEnd(), 20u);
      AddMarker(chunk, 200, "New");
      loop.SetLoop(30, 40, 0);
    } else {
      WriteWAVE(path, signal);
    }
    WriteWAVE(other, MakeChannels(1, 50, Distinct));
    const std::string pathBefore = SandboxHome::ReadFile(path), otherBefore = SandboxHome::ReadFile(other);
    CAudioFile* file = Open(path);
    ASSERT_NE(file, nullptr);
    const Channels expected = save == kHeaderAndChunk ? signal : WithoutFrames(signal, 0, 100);
    if (save == kHeaderAndChunk) {
      ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
    } else {
      ASSERT_EQ(Cut(file, 0, 100), noErr);
    }
    const std::string target = save == kCopyToNewName ? Path("new" + std::to_string(save) + ".wav") : other;
    URL url(target);
    auto run = [&]() -> SInt16 {
      if (save == kInPlace) return file->DoSave(nullptr);
      if (save == kHeaderAndChunk) return file->DoSave(&chunk);
      if (save == kAsOverExisting) {
        CAudioFilePrms* prms = file->GetAudioFilePrms();
        const SInt16 err = file->DoSaveAs(url.ref, prms, nullptr);
        prms->Release(nullptr);
        return err;
      }
      return file->DoSaveACopyAs(url.ref, nullptr);
    };
    FilesTesting::Fault fault;
    fault.op = row.op;
    // An empty pattern with the flush: the folder's own (the files' flushes pass).
    fault.pathPattern = *row.pattern == 0 && row.op == FilesTesting::Op::Fsync
                            ? std::filesystem::path(path).parent_path().string()
                            : std::string(row.pattern);
    fault.nthCall = row.nth;
    fault.error = row.error;
    FilesTesting::InjectFault(fault);
    const SInt16 err = run();
    FilesTesting::ClearFaults();
    if (row.result != 0) {
      EXPECT_EQ(err, row.result);
    }
    EXPECT_NE(err, noErr);
    // The old samples, markers and loop byte for byte.
    EXPECT_TRUE(SandboxHome::ReadFile(path) == pathBefore);
    EXPECT_TRUE(SandboxHome::ReadFile(other) == otherBefore);
    if (save == kCopyToNewName) {
      EXPECT_FALSE(SandboxHome::Exists(target));
    }
    EXPECT_TRUE(Leftovers().empty());
    EXPECT_TRUE(file->IsDirty());
    EXPECT_EQ(ReadAll(file), expected);
    ASSERT_EQ(run(), noErr);
    EXPECT_EQ(OnDisk(save == kInPlace || save == kHeaderAndChunk ? path : target), expected);
    if (save == kHeaderAndChunk) {
      EXPECT_EQ(LoopOnDisk(path).GetLoopEnd(), 40u);
      OpenAudioFile reader(path);
      const std::unique_ptr<CAppSpecificChunk> read(reader.file->LoadAppChunk());
      ASSERT_NE(read, nullptr);
      EXPECT_EQ(MarkersOf(*read).size(), 2u);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SaveFaultTest,
    ::testing::Values(FaultCase{"a full disk on the first write", FilesTesting::Op::Write, "*/.tph-save-*", 1, ENOSPC,
                                dskFulErr},
                      FaultCase{"a full disk on the third write", FilesTesting::Op::Write, "*/.tph-save-*", 3, ENOSPC,
                                dskFulErr},
                      FaultCase{"an error on the flush of the new file", FilesTesting::Op::Fsync, "*/.tph-save-*", 1,
                                EIO, ioErr},
                      FaultCase{"a failed exchange or rename", FilesTesting::Op::Rename, "", 1, EIO, 0},
                      FaultCase{"an error on the flush of the folder", FilesTesting::Op::Fsync, "", 1, EIO, 0}),
    [](const ::testing::TestParamInfo<FaultCase>& inInfo) { return CaseName(inInfo.param.name); });

// The header-only save (a new loop, nothing else) of each format, directly and through a symbolic link,
// of a file with markers and a loop of its own: a full disk or a failed write on its write leaves the
// disk file (its samples, old markers and old loop) byte for byte as it was and the link a link, and the
// next save writes the new loop beside the old markers.

struct HeaderFaultCase {
  const char* name;
  OSType type;
  bool throughLink;
  int error;
  SInt16 result;
};

void PrintTo(const HeaderFaultCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class HeaderSaveFaultTest : public SaveTest, public ::testing::WithParamInterface<HeaderFaultCase> {};

TEST_P(HeaderSaveFaultTest, LeavesTheFileAsItWasAndTheNextSaveWritesTheLoop) {
  const HeaderFaultCase& row = GetParam();
  const char* extension = row.type == 'WAVE' ? ".wav" : row.type == 'AIFF' ? ".aif" : ".sd2";
  const std::string target = Path(std::string("take") + extension);
  const std::string path = row.throughLink ? Path(std::string("link") + extension) : target;
  // The program's own layout of the format, a copy made by the program.
  WriteWAVE(Path("plain.wav"), mSignal);
  OpenAudioFile plain(Path("plain.wav"));
  ASSERT_TRUE(plain.Ready());
  CAudioFilePrms prms = PrmsOnDisk(Path("plain.wav"));
  prms.SetFileType(row.type);
  if (row.type != 'WAVE') prms.SetByteOrder(kByteOrderBigEndian);
  URL url(target);
  ASSERT_EQ(plain.handle->DoSaveACopyAs(url.ref, &prms, 0, nullptr), noErr);
  // Markers and a loop of its own, saved.
  CAudioFile* first = Open(target);
  ASSERT_NE(first, nullptr);
  CAudioLoop oldLoop;
  oldLoop.SetLoop(10, 20, 0);
  ASSERT_EQ(first->SetAudioLoop(&oldLoop), noErr);
  CAppSpecificChunk marks(1);
  AddMarker(marks, 50, "Old");
  AddMarker(marks, 70, "Older");
  ASSERT_EQ(first->DoSave(&marks), noErr);
  std::erase(mHandles, first);
  first->Release(nullptr);  // the file is opened again below by the name of the row
  ASSERT_EQ(LoopOnDisk(target).GetLoopEnd(), 20u);
  if (row.throughLink) {
    ASSERT_EQ(::symlink(std::filesystem::path(target).filename().c_str(), path.c_str()), 0);
  }
  const std::string sidecar = Path(std::string("._take") + extension);
  const std::string before = SandboxHome::ReadFile(target);
  const std::string sidecarBefore = SandboxHome::Exists(sidecar) ? SandboxHome::ReadFile(sidecar) : std::string();
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  CAudioLoop loop;
  loop.SetLoop(100, 900, 0);
  ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
  FilesTesting::Fault fault;
  fault.op = FilesTesting::Op::Write;
  fault.pathPattern = "*";  // whatever the save writes first: the file, through the link, or a sidecar
  fault.nthCall = 1;
  fault.error = row.error;
  FilesTesting::InjectFault(fault);
  const SInt16 err = file->DoSave(nullptr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(err, row.result);
  EXPECT_TRUE(SandboxHome::ReadFile(target) == before);
  if (!sidecarBefore.empty()) {
    EXPECT_TRUE(SandboxHome::ReadFile(sidecar) == sidecarBefore);
  }
  if (row.throughLink) {
    EXPECT_TRUE(std::filesystem::is_symlink(path)) << "the link stays a link";
  }
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_TRUE(file->IsDirty());
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(LoopOnDisk(path).GetLoopStart(), 100u);
  EXPECT_EQ(LoopOnDisk(path).GetLoopEnd(), 900u);
  EXPECT_EQ(OnDisk(path), mSignal);
  OpenAudioFile reader(path);
  ASSERT_TRUE(reader.Ready());
  const std::unique_ptr<CAppSpecificChunk> read(reader.file->LoadAppChunk());
  ASSERT_NE(read, nullptr);
  const std::vector<MarkerText> kept = MarkersOf(*read);
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].position, 50u);
  EXPECT_EQ(kept[1].position, 70u);
  if (row.throughLink) {
    EXPECT_TRUE(std::filesystem::is_symlink(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HeaderSaveFaultTest,
    ::testing::Values(HeaderFaultCase{"AIFF header alone on a full disk", 'AIFF', false, ENOSPC, dskFulErr},
                      HeaderFaultCase{"WAVE header alone on a full disk", 'WAVE', false, ENOSPC, dskFulErr},
                      HeaderFaultCase{"Sound Designer II header alone on a full disk", 'Sd2f', false, ENOSPC,
                                      dskFulErr},
                      HeaderFaultCase{"WAVE header alone through a link on a full disk", 'WAVE', true, ENOSPC,
                                      dskFulErr},
                      HeaderFaultCase{"AIFF header alone through a link with a write error", 'AIFF', true, EIO,
                                      ioErr}),
    [](const ::testing::TestParamInfo<HeaderFaultCase>& inInfo) { return CaseName(inInfo.param.name); });

// ---------------------------------------------------------------------------------------------------
// An editable file's disk file changes only when it is saved: whatever is written or processed into the
// file and then left unsaved leaves the disk file byte for byte

struct UnsavedCase {
  const char* name;
  enum Action { kBlockWrite, kTake, kExportInto, kNewMidiKeys, kInvert, kJoin } action;
  SInt16 result;
  bool changesTheAudio;  // the file's frames differ from the disk's afterwards
};

void PrintTo(const UnsavedCase& inCase, std::ostream* outStream) { *outStream << inCase.name; }

class UnsavedEditTest : public SaveTest, public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedEditTest, LeavesTheDiskFileAsItWas) {
  const UnsavedCase& row = GetParam();
  const std::string path = ProgramsLayout("take.wav", mSignal);
  const std::string before = SandboxHome::ReadFile(path);
  // As the editor opens a document's file: editable, its fork open for writing; for a take, with the
  // streamed write too.
  const UInt16 properties = row.action == UnsavedCase::kTake ? 15 : 7;
  CAudioFile* file = Open(path, true, properties);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->GetPhysicalFile()->GetFileDataPrivileges(), fsRdWrPerm);
  const Channels ones = MakeChannels(2, 60000, [](UInt32, UInt32) { return 1000; });
  float* buffers[] = {const_cast<float*>(ones[0].data()), const_cast<float*>(ones[1].data())};
  SInt16 err = noErr;
  switch (row.action) {
    case UnsavedCase::kBlockWrite: {
      UInt32 written = 0;
      err = file->SaveOrigSync(buffers, 2, 100, &written, 10, 0);
      EXPECT_EQ(written, 0u);
      break;
    }
    case UnsavedCase::kTake: {
      // More than a write buffer holds, so that one is written on the way.
      UInt32 written = 0;
      file->SaveOrigASync(buffers, 2, 60000, &written, 0);
      err = file->EndSaveOrigASync();
      break;
    }
    case UnsavedCase::kExportInto: {
      CAudioFile* source = Source("other.wav", MakeChannels(2, 500, [](UInt32, UInt32) { return 77; }));
      CAudioSelection whole(2, 0, 500);
      CEPrmsExport prms;
      prms.mAudioSelection = &whole;
      prms.mWriteDirect = 1;
      prms.mDestination = file;
      err = source->DoEdit(kOpCodeExport, &prms);
      break;
    }
    case UnsavedCase::kNewMidiKeys: {
      CAudioMidiPrms midi;
      midi.SetBaseNote(72);
      err = file->SetAudioMidiPrms(&midi);
      EXPECT_TRUE(file->IsDirty());
      break;
    }
    case UnsavedCase::kInvert: {
      CAudioSelection range(2, 100, 900);
      CEditParameters prms;
      prms.mAudioSelection = &range;
      err = file->DoEdit(kOpCodeInvert, &prms);
      break;
    }
    case UnsavedCase::kJoin: {
      CAudioSelection range(2, 0, 0);
      CEPrmsLRToStereo prms;
      prms.mAudioSelection = &range;
      prms.mLeftFile = Source("left.wav", MakeChannels(1, 800, Distinct));
      prms.mRightFile = Source("right.wav", MakeChannels(1, 800, Distinct));
      prms.mLRWriteDirect = 1;
      err = file->DoEdit(kOpCodeLRToStereo, &prms);
      EXPECT_EQ(prms.mLRWriteDirect, 1);
      break;
    }
  }
  EXPECT_EQ(err, row.result);
  EXPECT_EQ(ReadAll(file) != mSignal, row.changesTheAudio);
  // Closed without a save.
  mHandles.clear();
  file->Release(nullptr);
  EXPECT_TRUE(SandboxHome::ReadFile(path) == before);
  EXPECT_TRUE(Leftovers().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UnsavedEditTest,
    ::testing::Values(
        UnsavedCase{"a block written straight into the file is refused", UnsavedCase::kBlockWrite,
                    kResultNotImplemented, false},
        UnsavedCase{"a take recorded into the file ends with the refusal", UnsavedCase::kTake, kResultNotImplemented,
                    false},
        UnsavedCase{"an export written straight into the file is refused", UnsavedCase::kExportInto,
                    kResultNotImplemented, false},
        UnsavedCase{"new MIDI keys wait for the save", UnsavedCase::kNewMidiKeys, noErr, false},
        UnsavedCase{"an inversion goes into the file's edits", UnsavedCase::kInvert, noErr, true},
        UnsavedCase{"a join asked to write straight goes into the file's edits", UnsavedCase::kJoin, noErr, true}),
    [](const ::testing::TestParamInfo<UnsavedCase>& inInfo) { return CaseName(inInfo.param.name); });

// ---------------------------------------------------------------------------------------------------
// Bad input

TEST_F(SaveTest, AFileMadeReadOnlyOrDeletedWhileOpenIsNotSavedInPlaceButSaveAsWorks) {
  const std::string path = Path("take.wav");
  WriteWAVE(path, mSignal);
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Cut(file, 0, 100), noErr);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  const std::string before = SandboxHome::ReadFile(path);
  if (::access(path.c_str(), W_OK) != 0) {  // a privileged user may write anything
    EXPECT_FALSE(file->CanSave());
    EXPECT_EQ(file->DoSave(nullptr), fLckdErr);
    EXPECT_TRUE(SandboxHome::ReadFile(path) == before);
  }
  CAudioFilePrms* prms = file->GetAudioFilePrms();
  URL url(Path("elsewhere.wav"));
  EXPECT_EQ(file->DoSaveAs(url.ref, prms, nullptr), noErr);
  prms->Release(nullptr);
  EXPECT_EQ(OnDisk(Path("elsewhere.wav")), WithoutFrames(mSignal, 0, 100));
  ASSERT_EQ(Cut(file, 0, 100), noErr);
  ASSERT_EQ(::unlink(Path("elsewhere.wav").c_str()), 0);
  EXPECT_EQ(file->DoSave(nullptr), fnfErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("elsewhere.wav")));
  EXPECT_TRUE(Leftovers().empty());
}

// Another program puts a file of its own in the place of the open file: a save of a new loop does not
// write the header into the contents the file opened (gone from the disk) but writes the whole file, and
// an undo step made before still reads those contents.
TEST_F(SaveTest, AFileReplacedByAnotherProgramIsSavedWholeAndUndoStillReadsWhatWasOpened) {
  const std::string path = ProgramsLayout("take.wav", mSignal);
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  CUndoRedoManager history;
  ASSERT_EQ(history.AddUndoRedoClient(file->GetPhysicalFile()), noErr);
  CutAsStep(history, file, 0, 1000);
  CAudioLoop loop;
  loop.SetLoop(10, 20, 0);
  ASSERT_EQ(file->SetAudioLoop(&loop), noErr);
  WriteWAVE(Path("theirs.wav"), MakeChannels(1, 77, Distinct));
  ASSERT_EQ(::rename(Path("theirs.wav").c_str(), path.c_str()), 0);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_EQ(OnDisk(path), WithoutFrames(mSignal, 0, 1000));
  EXPECT_EQ(LoopOnDisk(path).GetLoopEnd(), 20u);
  EXPECT_TRUE(Leftovers().empty());
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Undo, nullptr), noErr);
  EXPECT_EQ(ReadAll(file), mSignal);
  ASSERT_EQ(history.DoCommand(kUndoRedoCmd_Clear, nullptr), noErr);
  ASSERT_EQ(history.RemoveUndoRedoClient(file->GetPhysicalFile()), noErr);
}

// A save killed midway (SIGKILL while the new file is being written) leaves the original as it was; the
// next save removes what the killed one left. The save runs in a child process (this suite's next test,
// started afresh), which tells the parent through a pipe once a part of the new file is written.
TEST_F(SaveTest, ASaveKilledMidwayLeavesTheOriginalByteIdentical) {
  const std::string path = Path("big.wav");
  const UInt32 frames = 1 << 20;  // 4 MB of samples
  WriteWAVE(path, MakeChannels(2, frames, Distinct));
  const std::string before = SandboxHome::ReadFile(path);
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  ::setenv("TPH_KILLED_SAVE_FILE", path.c_str(), 1);
  ::setenv("TPH_KILLED_SAVE_PIPE", std::to_string(ready[1]).c_str(), 1);
  std::string self = "/proc/self/exe", filter = "--gtest_filter=SaveTest.KilledSaveChild";
  char* argv[] = {self.data(), filter.data(), nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, environ);
  ::unsetenv("TPH_KILLED_SAVE_FILE");
  ::unsetenv("TPH_KILLED_SAVE_PIPE");
  ::close(ready[1]);
  ASSERT_EQ(spawned, 0);
  char byte = 0;
  const ssize_t got = ::read(ready[0], &byte, 1);
  ::close(ready[0]);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(got, 1) << "the child ended before it was killed, status " << status;
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_TRUE(SandboxHome::ReadFile(path) == before);
  ASSERT_EQ(Leftovers().size(), 1u);  // what the killed save wrote
  CAudioFile* file = Open(path);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(Cut(file, 0, 10), noErr);
  ASSERT_EQ(file->DoSave(nullptr), noErr);
  EXPECT_TRUE(Leftovers().empty());
  EXPECT_EQ(file->GetNumOfFrames(), frames - 10);
}

// The child of the test above (skipped when not started by it): saves the file it is given and, once a
// quarter of the new file is written, tells the parent and waits to be killed.
TEST_F(SaveTest, KilledSaveChild) {
  const char* path = std::getenv("TPH_KILLED_SAVE_FILE");
  const char* pipe = std::getenv("TPH_KILLED_SAVE_PIPE");
  if (path == nullptr || pipe == nullptr) GTEST_SKIP() << "the child of ASaveKilledMidwayLeavesTheOriginalByteIdentical";
  struct Signal : ProgressLog {
    int fd = -1;
    SInt16 Updated(SInt32 inDone) override {
      if (inDone == 40) {
        const char byte = 1;
        if (::write(fd, &byte, 1) != 1) ::_exit(3);
        for (;;) ::pause();
      }
      return 0;
    }
  };
  auto* progress = new Signal;
  progress->fd = std::atoi(pipe);
  CProgressBarUser::AssignProgressBarImp(progress);
  CAudioFile* file = Open(path);
  if (file == nullptr || Cut(file, 0, 10) != noErr) ::_exit(2);
  file->DoSave(nullptr);
  ::_exit(1);
}

}  // namespace
}  // namespace tph::test
