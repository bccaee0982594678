// The audio file factory's instance: the single instance, temporary files (kept or not, on taken names, on
// a full disk), overview files, recording names, the empty audio files it writes, the clean-up of the
// overview folder at disposal, that of the temporary folder at start-up, and the undo history's step
// files while it exists.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioFileFactoryFixture.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Files/CFile.h"
#include "Core/Text/CXString.h"
#include "Files/Folders.h"
#include "Files/FSRefURL.h"
#include "Files/MoreFilesX.h"
#include "Support/CaseName.h"
#include "Support/PhysicalFileDoubles.h"
#include "Support/ProjectTestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "Support/UndoFileCases.h"

// POSIX leaves this declaration to the program. The test of the temporary folder's claim hands it
// to posix_spawnp, so that the child runs with this process's environment.
extern char** environ;

namespace tph::test {
namespace {

// Failures come back as marker texts instead of an empty string, so a failed comparison shows in
// its message whether the URL was null or had no path.
std::string PathOfURL(CFURLRef inURL) {
  if (inURL == nullptr) return "(null)";
  UInt8 path[4096] = {};
  if (!CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path)) return "(unconvertible)";
  return reinterpret_cast<const char*>(path);
}

// Takes over the caller's reference, for URLs the factory hands out. The path is copied before the
// release, and a null URL is passed through as "(null)".
std::string TakePath(CFURLRef inURL) {
  std::string path = PathOfURL(inURL);
  if (inURL != nullptr) CFRelease(inURL);
  return path;
}

// Splits at the last slash: "/a/b" gives "/a" here and "b" from Leaf. Without a slash rfind
// returns npos, so Parent gives the whole string, and so does Leaf, as npos + 1 wraps to 0.
std::string Parent(const std::string& inPath) { return inPath.substr(0, inPath.rfind('/')); }
std::string Leaf(const std::string& inPath) { return inPath.substr(inPath.rfind('/') + 1); }

FileInfo Finder(const std::string& inPath) { return FinderInfoOf(inPath); }

// Gives each test a factory created on top of the sandbox. mFactory is a plain copy of the static
// instance's pointer taken in SetUp, so it dangles once a test disposes of that instance or
// creates another; such tests must fetch the pointer again or stop using it.
class FactoryTest : public AudioFileFactorySandbox {
protected:
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
    mFactory = CAudioFileFactory::GetAudioFileFactory();
  }
  // A file of the sandbox with a Finder type and creator.
  std::string Typed(const std::string& inRelative, const std::string& inBytes, OSType inType) {
    const std::string path = MakeFile(inRelative, inBytes);
    FSRef ref = RefOf(path);
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot stand in a
    // function that returns a string.
    EXPECT_EQ(FSChangeCreatorType(&ref, 'Tph+', inType), noErr);
    return path;
  }
  // GetNewAudioFileFSRef on the URL of the path.
  SInt16 NewFile(const std::string& inPath, CAudioFilePrms* inPrms, FSRef* outRef) {
    CFURLRef url = URLOfPath(inPath);
    const SInt16 result = mFactory->GetNewAudioFileFSRef(url, inPrms, outRef);
    CFRelease(url);
    return result;
  }
  CAudioFileFactory* mFactory = nullptr;
};

TEST_F(FactoryTest, OneInstanceAtATime) {
  CAudioFileFactory* first = CAudioFileFactory::GetAudioFileFactory();
  ASSERT_NE(first, nullptr);
  CFile* kept = nullptr;
  ASSERT_EQ(first->GetTempFile(&kept, 0, true, 'TEST', 'Tph+'), noErr);
  // The path is copied out now: kept belongs to the old factory and must not be used once that has
  // been replaced.
  const std::string keptPath = TakeText(kept->GetFullPathName());
  // a new instance replaces the old one, which lets its files go
  ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
  // Compared with null and not with first, as the new instance may well be allocated at the old
  // one's address.
  EXPECT_NE(CAudioFileFactory::GetAudioFileFactory(), nullptr);
  EXPECT_FALSE(SandboxHome::Exists(keptPath));
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  EXPECT_EQ(CAudioFileFactory::GetAudioFileFactory(), nullptr);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();  // nothing to do
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(FactoryTest, TempFileURLsNameFreeNamesInTheTemporaryFolders) {
  // the temporary folder is set up on first use
  ASSERT_EQ(CAudioFileFactory::GetTempFoldervRefNum(), 0);
  const std::string inTemp = TakePath(mFactory->GetTempFileCFURL(0));
  EXPECT_EQ(Parent(inTemp), TempFolder());
  // The call chooses a name and creates nothing, so another process could still take the name
  // before it is used.
  EXPECT_FALSE(SandboxHome::Exists(inTemp));
  EXPECT_FALSE(Leaf(inTemp).empty());
  // Passes "-98765" and would stop at index 2 for "12a". An empty leaf would pass as well, which
  // is why it is ruled out first.
  EXPECT_EQ(Leaf(inTemp).find_first_not_of("-0123456789"), std::string::npos);  // a decimal number

  // a real volume: its temporary items folder
  const SInt16 volume = CAudioFileFactory::GetTempFoldervRefNum();
  // Real volumes have negative reference numbers, while 0 stands for the program's own temporary
  // folder in the calls above.
  ASSERT_LT(volume, 0);
  FSRef items;
  ASSERT_EQ(FSFindFolder(volume, kTemporaryFolderType, kCreateFolder, &items), noErr);
  const std::string onVolume = TakePath(mFactory->GetTempFileCFURL(volume));
  EXPECT_EQ(Parent(onVolume), PathOf(items));
  EXPECT_NE(Parent(onVolume), TempFolder());
}

TEST_F(FactoryTest, TempFilesAreMadeOnFreshNamesAndGoWithTheirLastReference) {
  CFile* file = nullptr;
  // The false asks the factory not to keep the file, so the reference returned here is the last
  // one and its release deletes the file.
  ASSERT_EQ(mFactory->GetTempFile(&file, 0, false, 'trsh', 'trsh'), noErr);
  ASSERT_NE(file, nullptr);
  const std::string path = TakeText(file->GetFullPathName());
  EXPECT_EQ(Parent(path), TempFolder());
  EXPECT_EQ(Finder(path).fileType, OSType('trsh'));
  EXPECT_EQ(Finder(path).fileCreator, OSType('trsh'));
  EXPECT_EQ(file->GetDataPrivileges(), fsRdWrPerm);
  SInt32 count = 5;
  ASSERT_EQ(file->PutBytes("bytes", count), noErr);
  file->Release(nullptr);
  EXPECT_FALSE(SandboxHome::Exists(path));

  // a name taken between its choice and the creation is never opened: another is drawn
  FilesTesting::Fault taken;
  taken.pathPattern = TempFolder() + "/*";
  taken.op = FilesTesting::Op::Open;
  taken.error = EEXIST;
  FilesTesting::InjectFault(taken);
  // The first open fails with EEXIST, the factory draws a second name and that open succeeds: one
  // fault triggered, one file in the folder.
  ASSERT_EQ(mFactory->GetTempFile(&file, 0, false, 'trsh', 'trsh'), noErr);
  EXPECT_EQ(FilesTesting::FaultsTriggered(), 1u);
  EXPECT_EQ(Names(TempFolder()).size(), 1u);
  file->Release(nullptr);
  EXPECT_TRUE(Names(TempFolder()).empty());
  // The error constant is wider than the SInt16 the factory returns, so the expected value is cut
  // to its low 16 bits in the same way.
  EXPECT_EQ(mFactory->GetTempFile(nullptr, 0, false, 'trsh', 'trsh'), SInt16(err_NilPointer & 0xFFFF));
}

TEST_F(FactoryTest, NamesPlantedInTheTemporaryFolderAreNeverUsed) {
  Sandbox().WriteFile(Path("victim"), "victim");
  std::vector<std::string> planted;
  for (int i = 0; i < 16; ++i) {
    // Every name is planted before the next is drawn, so the loop ends with 16 taken names: 8
    // ordinary files at the even indexes and 8 links at the odd ones.
    const std::string name = TakePath(mFactory->GetTempFileCFURL(0));
    if (i % 2 == 0)
      Sandbox().WriteFile(name, "planted");
    else
      ::symlink(Path("victim").c_str(), name.c_str());
    planted.push_back(name);
  }
  std::vector<CFile*> files;
  for (int i = 0; i < 16; ++i) {
    CFile* file = nullptr;
    ASSERT_EQ(mFactory->GetTempFile(&file, 0, false, 'trsh', 'trsh'), noErr);
    SInt32 count = 3;
    // Had the file been opened through one of the planted links, these bytes would land in victim,
    // which is read back below.
    file->PutBytes("new", count);
    const std::string path = TakeText(file->GetFullPathName());
    EXPECT_EQ(std::count(planted.begin(), planted.end(), path), 0) << path;
    files.push_back(file);
  }
  for (CFile* file : files) file->Release(nullptr);
  EXPECT_EQ(SandboxHome::ReadFile(Path("victim")), "victim");
  // Steps by two because the odd entries are links; their target has been checked in the line
  // above.
  for (size_t i = 0; i < planted.size(); i += 2) EXPECT_EQ(SandboxHome::ReadFile(planted[i]), "planted");
  // The 16 files made by the factory went with their release, which leaves just the 16 planted
  // names.
  EXPECT_EQ(Names(TempFolder()).size(), planted.size());
}

TEST_F(FactoryTest, AFullDiskMakesNoTempFile) {
  // The folder is set up before the fault is injected, so the errors below come from creating the
  // files and not from preparing their folder.
  ASSERT_EQ(CAudioFileFactory::InitializeTempFolderFSSpec(nullptr), noErr);
  FilesTesting::Fault full;
  full.pathPattern = TempFolder() + "/*";
  full.op = FilesTesting::Op::Open;
  // With 0 the fault stays in force after its first hit: both calls below run into it until
  // ClearFaults.
  full.nthCall = 0;
  full.error = ENOSPC;
  FilesTesting::InjectFault(full);
  CFile* file = nullptr;
  EXPECT_EQ(mFactory->GetTempFile(&file, 0, true, 'trsh', 'trsh'), dskFulErr);
  EXPECT_EQ(file, nullptr);
  FSRef made{};
  EXPECT_EQ(mFactory->GetNewEmptyTempAudioFileFSRef(&made, nullptr, 0), dskFulErr);
  // The open fault has to go first, or it would stop the next call before any write is tried.
  FilesTesting::ClearFaults();
  full.op = FilesTesting::Op::Write;  // the header cannot be written
  FilesTesting::InjectFault(full);
  EXPECT_EQ(mFactory->GetNewEmptyTempAudioFileFSRef(&made, nullptr, 0), dskFulErr);
  // In the last call the file could be opened and failed at its header, so an empty folder shows
  // that the half-made file was removed again.
  EXPECT_TRUE(Names(TempFolder()).empty());
}

TEST_F(FactoryTest, KeptTempFilesStayUntilTheFactoryGoes) {
  CFile* kept = nullptr;
  // The true makes the factory keep the file until its own disposal; the test therefore never
  // releases kept.
  ASSERT_EQ(mFactory->GetTempFile(&kept, 0, true, 'TEST', 'Tph+'), noErr);
  const std::string keptPath = TakeText(kept->GetFullPathName());
  CFile* held = nullptr;
  ASSERT_EQ(mFactory->GetOvrwFile(&held), noErr);
  const std::string heldPath = TakeText(held->GetFullPathName());
  // an overview file lies in the temporary folder, not the overview folder (set up meanwhile)
  EXPECT_EQ(Parent(heldPath), TempFolder());
  EXPECT_NE(CAudioFileFactory::GetOvrwFoldervRefNum(), 0);
  EXPECT_EQ(Finder(heldPath).fileType, OSType('TPov'));
  EXPECT_EQ(Finder(heldPath).fileCreator, OSType('Tph+'));
  // Makes two holders, the factory and this test. Disposal gives up the factory's reference alone,
  // so the file outlives the factory until the release at the end.
  held->AddRef(nullptr);  // someone goes on using it
  EXPECT_TRUE(SandboxHome::Exists(keptPath));

  // Must exist before the disposal, which is when the message about the file still in use is
  // traced.
  TraceRecorder trace;
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  EXPECT_FALSE(SandboxHome::Exists(keptPath));
  EXPECT_TRUE(SandboxHome::Exists(heldPath));  // goes with its last holder
  if (kTraceEnabled) {
    EXPECT_TRUE(trace.Has("tempFileEntry still referenced in CAudioFileFactory::ReleaseAll()"));
  }
  held->Release(nullptr);
  EXPECT_FALSE(SandboxHome::Exists(heldPath));
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

// ---------------------------------------------------------------------------------------------------
// Recording names

SInt16 sRecFormat = 1;
// The engine settings take a plain function pointer, which can carry no state, so the row's format
// reaches the factory through the variable above.
SInt16 RecFormat() { return sRecFormat; }

struct RecNameRow {
  const char* description;
  const char* name;  // null: none given
  // In the rows below 1 leads to ".aif", 2 to ".wav" and 3 to ".sd2".
  SInt16 format;
  std::vector<std::string> present;
  const char* expected;  // the leaf; null: no URL
};
// Googletest finds this overload by the argument's type and prints the description for a failing
// case instead of the bytes of the struct.
void PrintTo(const RecNameRow& inRow, std::ostream* outStream) { *outStream << inRow.description; }

class FactoryRecordingNameTest : public FactoryTest, public ::testing::WithParamInterface<RecNameRow> {};

TEST_P(FactoryRecordingNameTest, TheNextFreeNameInTheRecordingsFolder) {
  const RecNameRow& row = GetParam();
  sRecFormat = row.format;
  // Must come before a name is asked for, since the format decides the extension.
  CAudioFileFactory::SetEngineSettings({RecFormat, nullptr, nullptr});
  ASSERT_EQ(CAudioFileFactory::GetRecFoldervRefNum(), 0);  // set up on first use
  ASSERT_EQ(CAudioFileFactory::InitializeRecFolderFSSpec(nullptr), noErr);
  // The taken names have to lie in the folder before the URL is requested: the search looks at
  // what exists at that moment.
  for (const std::string& present : row.present) MakeFile("home/Music/Tessaphon/Recordings/" + present, "x");
  CFStringRef name =
      row.name != nullptr ? CFStringCreateWithCString(nullptr, row.name, kCFStringEncodingUTF8) : nullptr;
  CFURLRef url = mFactory->GetNewRecCFURL(name);
  if (name != nullptr) CFRelease(name);
  if (row.expected == nullptr) {
    EXPECT_EQ(url, nullptr) << PathOfURL(url);
    if (url != nullptr) CFRelease(url);
  } else {
    EXPECT_EQ(TakePath(url), RecordingsFolder() + "/" + row.expected);
  }
  // A name was chosen but no file made, so the folder holds exactly what the row put there.
  EXPECT_EQ(Names(RecordingsFolder()).size(), row.present.size());
}

// Must stay above the table, which keeps a pointer to these characters. Within one source file
// such objects are constructed in the order of their definitions.
const std::string kLongName(252, 'n');  // with ".aif" one byte more than a file name may have

// Numbering starts at 002 and has three digits: with "Take.aif" and "Take - 002.aif" present the
// result is "Take - 003.aif". An extension that does not fit the format is replaced, so "Take.wav"
// becomes "Take.aif", while "Take.aiff" fits and stays, and the existing "Take.aif" does not count
// as the same name. A slash or an excess of length gives no URL at all.
const RecNameRow kRecNames[] = {
    {"taken twice", "Take", 1, {"Take.aif", "Take - 002.aif"}, "Take - 003.aif"},
    {"no name", nullptr, 1, {}, "New Recording.aif"},
    {"no name WAVE", nullptr, 2, {}, "New Recording.wav"},
    {"no name Sound Designer", nullptr, 3, {"New Recording.sd2"}, "New Recording - 002.sd2"},
    {"the wrong extension", "Take.wav", 1, {}, "Take.aif"},
    {"its own extension", "Take.aiff", 1, {"Take.aif"}, "Take.aiff"},
    {"a name with a slash", "../Take", 1, {}, nullptr},
    {"a name too long", kLongName.c_str(), 1, {}, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Names, FactoryRecordingNameTest, ::testing::ValuesIn(kRecNames),
                         [](const ::testing::TestParamInfo<RecNameRow>& inInfo) {
                           // Googletest refuses spaces in the names of cases, so the descriptions
                           // cannot be used as they stand.
                           return CaseName(inInfo.param.description);
                         });

// ---------------------------------------------------------------------------------------------------
// Empty audio files

struct EmptyFileRow {
  const char* description;
  // '****' stands for raw samples without a header, which is why the tests treat that row apart.
  OSType type;
  UInt16 channels;
  UInt16 bits;
  float rate;
};
void PrintTo(const EmptyFileRow& inRow, std::ostream* outStream) { *outStream << inRow.description; }

class FactoryEmptyFileTest : public FactoryTest, public ::testing::WithParamInterface<EmptyFileRow> {
protected:
  // Reads the file back with the header of its type: the parameters it holds.
  CAudioFilePrms ReadBack(const std::string& inPath, OSType inType) {
    DiskPhysicalFile physical;
    EXPECT_EQ(physical.Open(RefOf(inPath), fsRdPerm), noErr);
    CAudioFilePrms raw;
    // A raw file cannot tell its channels and sample size, so both are handed over from the row;
    // for raw files those two checks therefore get back what was put in.
    raw.SetNumOfChannels(GetParam().channels);
    raw.SetBitPerSample(GetParam().bits);
    CAudioFileHeader* header = physical.Attach(inType, &raw);
    EXPECT_EQ(header->Load(), noErr);
    // Returns a copy, as the parameters belong to the physical file, which is destroyed when this
    // method ends.
    return CAudioFilePrms(*physical.Prms());
  }
  CAudioFilePrms Prms() {
    CAudioFilePrms prms;
    prms.SetFileType(GetParam().type);
    prms.SetNumOfChannels(GetParam().channels);
    prms.SetBitPerSample(GetParam().bits);
    prms.SetSamplingFreq(GetParam().rate);
    // WAVE stores its samples little-endian; the other rows are written big-endian.
    prms.SetByteOrder(GetParam().type == 'WAVE' ? kByteOrderLittleEndian : kByteOrderBigEndian);
    prms.SetNumOfFrames(1000);  // a new file has none
    // The loop, like the frame count, is there to be dropped: the file must read back with
    // kLoopNone although a loop ending at 500 was asked for.
    prms.SetLoopType(kLoopForward);
    prms.SetLoopEnd(500);
    return prms;
  }
};

TEST_P(FactoryEmptyFileTest, ANewNameGetsTheHeaderOfItsTypeAndNoFrames) {
  const EmptyFileRow& row = GetParam();
  Sandbox().Make("out");
  // The name has no extension, so the type can come from the parameters alone.
  const std::string path = Path("out/new");
  CAudioFilePrms prms = Prms();
  FSRef made{};
  ASSERT_EQ(NewFile(path, &prms, &made), noErr);
  EXPECT_EQ(PathOf(made), path);
  EXPECT_EQ(Finder(path).fileType, row.type);
  EXPECT_EQ(Finder(path).fileCreator, OSType('Tph+'));
  EXPECT_EQ(SandboxHome::Exists(Path("out/._new")), row.type == 'Sd2f');  // the resources' sidecar
  const CAudioFilePrms back = ReadBack(path, row.type);
  EXPECT_EQ(back.GetNumOfFrames(), 0u);
  EXPECT_EQ(back.GetNumOfChannels(), row.channels);
  EXPECT_EQ(back.GetBitPerSample(), row.bits);
  if (row.type != '****') {
    EXPECT_EQ(back.GetSamplingFreq(), row.rate);
    EXPECT_EQ(back.GetLoopType(), kLoopNone);  // the default loop
  } else {
    EXPECT_TRUE(SandboxHome::ReadFile(path).empty());  // raw files have no header
  }
  // Creation and ReadBack both opened the file; a count of 0 shows that neither left a fork open.
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_P(FactoryEmptyFileTest, AnExistingFileIsReplacedWhole) {
  const EmptyFileRow& row = GetParam();
  Sandbox().Make("out");
  // The old file is far longer than an empty audio file, so old bytes left after the header would
  // show up in the comparison with a fresh file.
  const std::string path = Typed("out/take", std::string(100000, 'o'), 'TEXT');
  ::link(path.c_str(), Path("out-hard").c_str());
  CAudioFilePrms prms = Prms();
  FSRef made{};
  ASSERT_EQ(NewFile(path, &prms, &made), noErr);
  EXPECT_EQ(PathOf(made), path);
  // byte for byte the file a new name gets: no old byte after the header
  FSRef fresh{};
  // Made outside the folder "out", so that the listing of that folder below shows just the
  // replaced file and its sidecar.
  ASSERT_EQ(NewFile(Path("fresh"), &prms, &fresh), noErr);
  EXPECT_EQ(SandboxHome::ReadFile(path), SandboxHome::ReadFile(Path("fresh")));
  EXPECT_EQ(Finder(path).fileType, row.type);
  EXPECT_EQ(ReadBack(path, row.type).GetNumOfFrames(), 0u);
  std::vector<std::string> expected = {"take"};
  // Names lists in sorted order, and '.' sorts before 't', so the sidecar goes in front.
  if (row.type == 'Sd2f') expected.insert(expected.begin(), "._take");
  EXPECT_EQ(Names(Path("out")), expected);  // nothing left beside it
  // The hard link is a second name for the old file's data. Its contents being intact shows that a
  // new file took the name, and that the old one was not emptied and rewritten in place.
  EXPECT_EQ(SandboxHome::ReadFile(Path("out-hard")), std::string(100000, 'o'));  // the old contents went whole
}

// The new-file defaults are 2 channels, 16 bits and 44100 Hz. The AIFF row differs in bits and
// rate and the WAVE row in channels and rate, so a header written from the defaults would fail
// there.
INSTANTIATE_TEST_SUITE_P(Types, FactoryEmptyFileTest,
                         ::testing::Values(EmptyFileRow{"AIFF", 'AIFF', 2, 24, 48000.0f},
                                           EmptyFileRow{"WAVE", 'WAVE', 1, 16, 22050.0f},
                                           EmptyFileRow{"Sound Designer II", 'Sd2f', 2, 16, 44100.0f},
                                           EmptyFileRow{"raw", '****', 2, 16, 44100.0f}),
                         [](const ::testing::TestParamInfo<EmptyFileRow>& inInfo) {
                           return CaseName(inInfo.param.description);
                         });

TEST_F(FactoryTest, AReplaceThatCannotBeDoneLeavesTheFileAsItWas) {
  Sandbox().Make("out");
  const std::string path = Typed("out/take.aif", "old contents", 'AIFF');
  CAudioFilePrms prms;
  prms.SetFileType('AIFF');
  FSRef made{};

  // held open by the program (a recording in progress)
  FSRef ref = RefOf(path);
  // Open for reading is enough to make the file busy; no write permission is needed for the
  // refusal.
  const SInt16 refNum = OpenData(ref, fsRdPerm);
  EXPECT_EQ(NewFile(path, &prms, &made), fBsyErr);
  // Closed before the next part, where the busy error would otherwise come in place of the full
  // disk.
  FSCloseFork(refNum);
  EXPECT_EQ(SandboxHome::ReadFile(path), "old contents");
  EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"take.aif"});

  // a full disk, for the replacement and for a new name
  FilesTesting::Fault full;
  // No path pattern is set this time, so a write fails wherever the replacement is being prepared.
  full.op = FilesTesting::Op::Write;
  full.nthCall = 0;
  full.error = ENOSPC;
  FilesTesting::InjectFault(full);
  EXPECT_EQ(NewFile(path, &prms, &made), dskFulErr);
  EXPECT_EQ(NewFile(Path("out/new.aif"), &prms, &made), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(SandboxHome::ReadFile(path), "old contents");
  // Neither call left anything behind: no half-written replacement beside take.aif and no new.aif.
  EXPECT_EQ(Names(Path("out")), std::vector<std::string>{"take.aif"});

  // a name longer than a file name may be, a folder, a dangling link and missing arguments
  EXPECT_EQ(NewFile(Path("out/" + std::string(252, 'n') + ".aif"), &prms, &made), bdNamErr);
  Sandbox().Make("out/folder.aif");
  ::symlink(Path("gone").c_str(), Path("out/dangling.aif").c_str());
  EXPECT_EQ(NewFile(Path("out/folder.aif"), &prms, &made), notAFileErr);
  EXPECT_EQ(NewFile(Path("out/dangling.aif"), &prms, &made), fnfErr);
  // The link was not followed to create its missing target.
  EXPECT_FALSE(SandboxHome::Exists(Path("gone")));
  const SInt16 nilP = SInt16(err_NilPointer & 0xFFFF);
  // Called on the factory directly, as NewFile always makes a URL from its path.
  EXPECT_EQ(mFactory->GetNewAudioFileFSRef(nullptr, &prms, &made), nilP);
  EXPECT_EQ(NewFile(Path("out/x.aif"), nullptr, &made), nilP);
  EXPECT_EQ(NewFile(Path("out/x.aif"), &prms, nullptr), nilP);
  // The folder and the link are still in place, and the refused x.aif was never created.
  EXPECT_EQ(Names(Path("out")), (std::vector<std::string>{"dangling.aif", "folder.aif", "take.aif"}));
}

TEST_F(FactoryTest, AnEmptyTempAudioFileTakesTheNewFileDefaults) {
  FSRef made{};
  ASSERT_EQ(mFactory->GetNewEmptyTempAudioFileFSRef(&made, nullptr, 0), noErr);
  const std::string path = PathOf(made);
  EXPECT_EQ(Parent(path), TempFolder());
  EXPECT_EQ(Finder(path).fileType, OSType('AIFF'));
  DiskPhysicalFile physical;
  ASSERT_EQ(physical.Open(made, fsRdPerm), noErr);
  // No parameters are attached, so all the values checked below are read from the header.
  ASSERT_EQ(physical.Attach('AIFF')->Load(), noErr);
  EXPECT_EQ(physical.Prms()->GetNumOfFrames(), 0u);
  EXPECT_EQ(physical.Prms()->GetNumOfChannels(), 2);
  EXPECT_EQ(physical.Prms()->GetBitPerSample(), 16);
  EXPECT_EQ(physical.Prms()->GetSamplingFreq(), 44100.0f);

  CAudioFilePrms prms;
  prms.SetFileType('WAVE');
  prms.SetByteOrder(kByteOrderLittleEndian);
  prms.SetNumOfChannels(1);
  FSRef wave{};
  ASSERT_EQ(mFactory->GetNewEmptyTempAudioFileFSRef(&wave, &prms, 0), noErr);
  EXPECT_EQ(Finder(PathOf(wave)).fileType, OSType('WAVE'));
  // The first file still exists, so its name is taken and the second must get another.
  EXPECT_NE(PathOf(wave), path);
  EXPECT_EQ(mFactory->GetNewEmptyTempAudioFileFSRef(nullptr, &prms, 0), SInt16(err_NilPointer & 0xFFFF));
}

// ---------------------------------------------------------------------------------------------------
// The overview folder at disposal

class FactoryCleanUpTest : public FactoryTest {
protected:
  void SetUp() override {
    FactoryTest::SetUp();
    // Sets up the folders without waiting for first use, so the files below land where the
    // disposal will look.
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
    const std::string overviews = "home/.local/share/Tessaphon/Overview Files/";
    // The first two have both marks of an overview file, the type 'TPov' and the opening bytes
    // "afOh", with or without an extension. The next three miss one: a wrong type, wrong bytes,
    // and two bytes where four are needed. The rest carry both marks but lie in a subfolder or
    // behind a link.
    Typed(overviews + "1234", "afOh and the rest", 'TPov');
    Typed(overviews + "5678.pov", "afOh", 'TPov');
    Typed(overviews + "other type", "afOh", 'AIFF');
    Typed(overviews + "not an overview", "FORM", 'TPov');
    Typed(overviews + "short", "af", 'TPov');
    Sandbox().Make(overviews + "sub");
    Typed(overviews + "sub/deeper", "afOh", 'TPov');
    Typed("outside", "afOh", 'TPov');
    ::symlink(Path("outside").c_str(), Path(overviews + "link").c_str());
  }
  // In sorted order, as Names returns them, so the lists can be compared directly.
  std::vector<std::string> mStays = {"link", "not an overview", "other type", "short", "sub"};
};

TEST_F(FactoryCleanUpTest, OnlyTheProgramsOverviewFilesLyingInTheFolderGo) {
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  EXPECT_EQ(Names(OverviewFolder()), mStays);
  EXPECT_EQ(Names(OverviewFolder() + "/sub"), std::vector<std::string>{"deeper"});
  EXPECT_EQ(SandboxHome::ReadFile(Path("outside")), "afOh");
}

TEST_F(FactoryCleanUpTest, WithTheSettingOffEveryFileStays) {
  // Has to be set before the disposal, since that is when the folder is cleaned.
  CAudioFileFactory::SetDelOvrwFilesOnDispose(0);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::vector<std::string> all = mStays;
  all.push_back("1234");
  all.push_back("5678.pov");
  std::sort(all.begin(), all.end());
  EXPECT_EQ(Names(OverviewFolder()), all);
}

// ---------------------------------------------------------------------------------------------------
// The temporary folder at start-up: what runs that ended without their clean-up left there goes, unless
// another instance runs or a process has the file open

class TempFolderClaimTest : public AudioFileFactorySandbox {
protected:
  // Creates no factory: claiming the folder works through static functions, so the test can decide
  // when the clean-up runs.
  void SetUp() override {
    AudioFileFactorySandbox::SetUp();
    ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
    for (const auto& [name, creator] : mLeft) Made(name, creator);
    Made("2024", 'ABCD');   // a name like theirs, of another program
    // Has the program's creator, but its name is not a number like those of the leftovers.
    Made("take.aif", 'Tph+');
    // A number for a name, but a folder, so it must stay.
    std::filesystem::create_directory(TempFolder() + "/-17");
    // The link has a fitting name and its target the program's creator. Both must survive: the
    // link in the folder and the file beside the folder.
    ASSERT_EQ(::symlink(Made("../outside-42", 'Tph+').c_str(), (TempFolder() + "/42").c_str()), 0);
  }
  // A file of the temporary folder (or beside it) with the creator, its type 'trsh' for 'trsh' files.
  std::string Made(const std::string& inName, OSType inCreator) {
    const std::string path = TempFolder() + "/" + inName;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SandboxHome::WriteFile(path, "left");
    FSRef ref = RefOf(path);
    EXPECT_EQ(FSChangeCreatorType(&ref, inCreator, inCreator == 'trsh' ? 'trsh' : 'AIFF'), noErr);
    return path;
  }
  // What earlier runs left: an edit file, an undo step's file, an overview file.
  const std::vector<std::pair<std::string, OSType>> mLeft = {{"1234567", 'Tph+'}, {"-98765", 'trsh'}, {"31", 'Tph+'}};
  // SetUp does not make ".tph-running"; it appears in the folder once a claim is made, and is
  // counted here because every listing below comes after one.
  const std::vector<std::string> mStays = {"-17", ".tph-running", "2024", "42", "take.aif"};
};

TEST_F(TempFolderClaimTest, TheProgramsLeftoversGoWhenNoOtherInstanceRuns) {
  // Another instance runs: nothing goes.
  FSRef folder = RefOf(TempFolder());
  Boolean alone = false;
  SInt32 other = -1;
  // The test itself plays the other instance: it claims the folder, finds itself alone and then
  // shares the claim, so that the program's own claim can join it but is not alone.
  ASSERT_EQ(platform::files::ClaimFolder(&folder, &alone, &other), noErr);
  ASSERT_TRUE(alone);
  ASSERT_EQ(platform::files::ShareFolderClaim(other), noErr);
  ASSERT_EQ(CAudioFileFactory::ClaimTempFolder(), noErr);
  // 3 leftovers and 5 names that stay in any case: all 8 are still there.
  EXPECT_EQ(Names(TempFolder()).size(), mLeft.size() + mStays.size());
  // Both claims are given up here, this run's and the other's; with either left, the next claim
  // would not be alone and nothing would be cleaned.
  CAudioFileFactory::ReleaseTempFolderClaims();
  platform::files::ReleaseFolderClaim(other);

  // Alone: the leftovers go but one another process has open.
  const std::string held = TempFolder() + "/" + mLeft[0].first;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Opens the leftover as the child's standard input. The sleeping child does not read it; it just
  // keeps the file open until it is killed.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, held.c_str(), O_RDONLY, 0);
  // Kept in strings because argv wants pointers to writable characters, which literals are not.
  std::string sleeper = "sleep", seconds = "30";
  char* argv[] = {sleeper.data(), seconds.data(), nullptr};
  pid_t child = -1;
  ASSERT_EQ(::posix_spawnp(&child, sleeper.c_str(), &actions, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // The child has the file open once its descriptor shows in its table.
  const std::string descriptor = "/proc/" + std::to_string(child) + "/fd/0";
  std::error_code unread;
  for (int i = 0; i < 1000 && std::filesystem::read_symlink(descriptor, unread) != held; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // Has to run while the child lives, since its open descriptor is what protects the file.
  ASSERT_EQ(CAudioFileFactory::ClaimTempFolder(), noErr);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  std::vector<std::string> stays = mStays;
  // "1234567" joins the names that stay, and the sort puts it between ".tph-running" and "2024",
  // where the listing has it.
  stays.push_back(mLeft[0].first);
  std::sort(stays.begin(), stays.end());
  EXPECT_EQ(Names(TempFolder()), stays);
  // The link named 42 was not followed: the file it leads to has kept its contents.
  EXPECT_EQ(SandboxHome::ReadFile(Path("home/.local/share/Tessaphon/outside-42")), "left");
  // This run's claim stands for a running instance to the next one.
  SInt32 next = -1;
  ASSERT_EQ(platform::files::ClaimFolder(&folder, &alone, &next), noErr);
  EXPECT_FALSE(alone);
  platform::files::ReleaseFolderClaim(next);
}

// ---------------------------------------------------------------------------------------------------
// Undo step files while the factory exists

std::string sTempFolder;

INSTANTIATE_TEST_SUITE_P(AudioFileFactory, UndoFileCases,
                         ::testing::Values(UndoFileSetting{
                             "the factorys temporary folder",
                             [] {
                               // Clears what an earlier test may have left in the static state
                               // before the folders and the factory are set up again.
                               ResetAudioFileFactoryState();
                               ASSERT_EQ(CAudioFileFactory::InitializeFolderFSSpecFromApp(), noErr);
                               ASSERT_EQ(CAudioFileFactory::CreateAudioFileFactoryStaticInstance(), noErr);
                               // Copied to a string at file level because the lambda that returns
                               // it captures nothing, and so that it does not depend on the global
                               // reference later.
                               sTempFolder = PathOf(gTempFolderFSRef);
                             },
                             [] {
                               // the step files were the factory's, not the temporary items folder's
                               FSRef items;
                               // kDontCreateFolder keeps the check from making the folder it looks
                               // for. If there is none, no step file can have gone there and
                               // nothing remains to check.
                               if (FSFindFolder(kOnSystemDisk, kTemporaryFolderType, kDontCreateFolder, &items) ==
                                   noErr) {
                                 EXPECT_TRUE(AudioFileFactorySandbox::Names(PathOf(items)).empty());
                               }
                               ResetAudioFileFactoryState();
                             },
                             [] { return sTempFolder; }}),
                         UndoFileSettingName);

}  // namespace
}  // namespace tph::test
