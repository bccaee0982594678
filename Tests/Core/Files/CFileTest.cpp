// Files: the file stream, the preferences-file container and temporary files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CPreferencesFile.h"
#include "Core/Files/CTempFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "Files/Folders.h"
#include "Files/ResourceFork.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "System/MacMemory.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::SandboxHome;

// Both codes are cut to 16 bits, the width of a classic OSErr, so the checks below compare them as
// such a result would carry them.
const SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);
const SInt16 kNil = static_cast<SInt16>(err_NilPointer);

// Each test runs on a fixture object of its own, so neither the recorded trace nor the files one
// test makes are meant to be seen by another. The tests make their CFile objects with new and end
// them with Release, not delete, because the objects count their references.
class CFileTest : public tph::test::FilesSandbox {
 protected:
  // The caller owns the URL and has to CFRelease it. The length is passed in bytes, so a name with
  // accents goes through whole, and the file need not exist yet: the creation tests depend on
  // that.
  CFURLRef URL(const std::string& relative) {
    std::string p = Path(relative);
    return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(p.data()),
                                                   static_cast<CFIndex>(p.size()), false);
  }
  // The trace reaches the hook only in development builds: elsewhere every note counts as made.
  bool Noted(const std::string& text) const { return !tph::test::kTraceEnabled || mTrace.Has(text); }
  // Byte i holds the value i, so a byte read back tells the offset it came from. The values stay
  // below 128, which keeps comparisons with plain char free of sign trouble.
  static std::string Hundred() {
    std::string s;
    for (int i = 0; i < 100; ++i) s += static_cast<char>(i);
    return s;
  }

  // A member and not a local of the tests, so that it is in place before the first call of a test
  // body whose note Noted may look for.
  tph::test::TraceRecorder mTrace;
};

// Follows one CFile from closed to open and back. A reference number and privileges of -1 mean
// closed, and closing in that state is no error, so callers may close without asking first.
TEST_F(CFileTest, DataForkOpenAndClose) {
  MakeFile("f.bin", Hundred());
  FSRef ref = Ref("f.bin");
  CFile* file = new CFile(&ref);
  EXPECT_FALSE(file->IsFileOpen());
  EXPECT_EQ(file->CloseDataFork(), noErr);  // closed: nothing to do
  EXPECT_EQ(file->GetDataForkRefNum(), -1);
  ASSERT_EQ(file->OpenDataFork(fsRdPerm), noErr);
  SInt16 first = file->GetDataForkRefNum();
  EXPECT_GT(first, 0);
  EXPECT_EQ(file->GetDataPrivileges(), fsRdPerm);
  // A second open is refused even though it asks for another permission. If it replaced the stored
  // reference number, the first fork could no longer be closed through this object.
  EXPECT_EQ(file->OpenDataFork(fsRdWrPerm), kAssert);
  EXPECT_TRUE(Noted(" ERROR: CFile::OpenDataFork FAILED"));
  EXPECT_EQ(file->GetDataForkRefNum(), first);  // the first open stays
  EXPECT_EQ(file->GetDataPrivileges(), fsRdPerm);
  EXPECT_EQ(file->CloseDataFork(), noErr);
  EXPECT_EQ(file->GetDataForkRefNum(), -1);
  EXPECT_EQ(file->GetDataPrivileges(), -1);
  EXPECT_EQ(file->CloseDataFork(), noErr);
  // Gives up the one reference that came with new.
  file->Release(nullptr);
}

// The steps build on each other: the marker, the length and the contents left by one step are the
// start of the next, so a step cannot be moved or dropped without working out the later numbers
// again.
TEST_F(CFileTest, MarkerLengthAndTransfers) {
  MakeFile("f.bin", Hundred());
  FSRef ref = Ref("f.bin");
  CFile* file = new CFile(&ref);
  ASSERT_EQ(file->OpenDataFork(fsRdWrPerm), noErr);
  EXPECT_EQ(file->GetLength(), 100);
  // From the end the offset counts backwards: 100 - 10 = 90. From the marker, as in the next move,
  // it counts forwards: 90 + 5 = 95.
  EXPECT_EQ(file->SetMarker(10, streamFrom_End), noErr);
  EXPECT_EQ(file->GetMarker(), 90);
  EXPECT_EQ(file->SetMarker(5, streamFrom_Marker), noErr);
  EXPECT_EQ(file->GetMarker(), 95);
  char buffer[20];
  // The count goes in as the number of bytes wanted and comes out as the number moved. It
  // therefore has to be set again before the next transfer, or that one would ask for just the 5
  // bytes left in it.
  SInt32 count = 20;
  EXPECT_EQ(file->GetBytes(buffer, count), eofErr);  // the end: -39 with what it got
  EXPECT_EQ(count, 5);
  EXPECT_EQ(buffer[0], 95);
  count = 4;
  EXPECT_EQ(file->GetBytesAt(20, buffer, count), noErr);
  EXPECT_EQ(buffer[0], 20);
  EXPECT_EQ(file->GetMarker(), 24);  // the mark ends after what was read
  count = 3;
  // The read above left the marker at 24, and PutBytes writes at the marker, so without this move
  // the three letters would land at 24 to 26.
  ASSERT_EQ(file->SetMarker(0, streamFrom_Start), noErr);
  EXPECT_EQ(file->PutBytes("abc", count), noErr);
  EXPECT_EQ(file->GetMarker(), 3);
  EXPECT_EQ(file->SetLength(60, streamFrom_End), noErr);  // 60 back from the end: 40 bytes
  EXPECT_EQ(file->GetLength(), 40);
  // Setting the length also extends a file: the 40 bytes left by the cut become 50.
  EXPECT_EQ(file->SetLength(50, streamFrom_Start), noErr);
  EXPECT_EQ(file->GetLength(), 50);
  ASSERT_EQ(file->SetMarker(0, streamFrom_Start), noErr);
  SInt32 word = 0;
  *file >> word;
  // The letters replaced bytes 0 to 2 and byte 3 still holds its 3. The stream operator takes the
  // first byte as the most significant, which gives 0x61626303 and not the reverse order of a
  // little-endian machine.
  EXPECT_EQ(static_cast<UInt32>(word), 0x61626303u);
  file->CloseDataFork();
  file->Release(nullptr);
  // Reads the file by its path after the close, so the length is checked on disk and not just in
  // the object.
  EXPECT_EQ(Read("f.bin").size(), 50u);
}

TEST_F(CFileTest, NamesPathsAndRenaming) {
  Sandbox().Make("dir");
  MakeFile("dir/Café.aif", "x");
  FSRef ref = Ref("dir/Café.aif");
  CFile* file = new CFile(&ref);
  Str255 name;
  ASSERT_EQ(file->GetFileName(name), noErr);
  // A Str255 starts with its length in bytes, not characters: this name has 8 characters but the é
  // takes two bytes in UTF-8, so name[0] is 9. There is no closing zero to rely on.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Café.aif");
  Str255 path;
  ASSERT_EQ(file->GetFullPathName(path), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(path + 1), path[0]), Path("dir/Café.aif"));
  // Unlike the Str255 form, this one hands over a string that the caller must release, in spite of
  // the Get in its name.
  CFStringRef cfPath = file->GetFullPathName();
  ASSERT_NE(cfPath, nullptr);
  CFRelease(cfPath);
  // The first byte is the length, 8. A hex escape swallows all hex digits that follow it, so this
  // spelling works because the name starts with t; a name starting with a digit or a letter from a
  // to f would need the literal split in two.
  unsigned char newName[] = "\x08take.aif";
  ASSERT_EQ(file->Rename(newName), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("dir/take.aif")));
  // The object follows its file: after the rename the same CFile answers with the new name and
  // needs no new reference.
  ASSERT_EQ(file->GetFileName(name), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "take.aif");
  // The cast picks the overload that takes a Unicode name, since a bare nullptr would fit more
  // than one pointer type.
  EXPECT_EQ(file->Rename(static_cast<HFSUniStr255*>(nullptr)), kNil);
  MakeFile("dir/taken");
  unsigned char taken[] = "\x05taken";
  // A name already taken in the folder is refused and nothing is overwritten. The object keeps its
  // old name, as the specifier read below shows.
  EXPECT_EQ(file->Rename(taken), dupFNErr);
  EXPECT_TRUE(Noted(" ERROR: CFile::Rename FAILED"));
  EXPECT_TRUE(file->ExistsOnDisk());
  // File Manager volume reference numbers are negative.
  EXPECT_LT(file->GetVRefNum(), 0);
  FSSpec spec;
  ASSERT_EQ(file->GetSpecifier(spec), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "take.aif");
  EXPECT_EQ(file->GetSpecifier(static_cast<FSRef*>(nullptr)), kNil);
  file->Release(nullptr);
  // the longest name still fits the Str255, whole
  std::string longName;
  // Each é is two bytes in UTF-8: 127 of them make 254, and the x brings the name to 255, the most
  // a single length byte can count.
  for (int i = 0; i < 127; ++i) longName += "é";
  longName += "x";  // 255 bytes
  MakeFile("dir/" + longName);
  FSRef longRef = Ref("dir/" + longName);
  CFile* longFile = new CFile(&longRef);
  ASSERT_EQ(longFile->GetFileName(name), noErr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), longName);
  longFile->Release(nullptr);
}

// The last argument decides whether a resource fork is made as well. That fork lives in a second
// file beside the first, with the prefix ._ before its name, and its presence or absence is what
// the checks look at.
TEST_F(CFileTest, CreateFileUsingCFURL) {
  FSRef made;
  CFURLRef url = URL("new.sd2");
  ASSERT_EQ(CFile::CreateFileUsingCFURL(&made, url, 'Sd2f', 'Tph+', true), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("._new.sd2")));
  UInt32 type = 0;
  ASSERT_EQ(CXFileUtilities::FSRefGetFileType(&made, &type), noErr);
  EXPECT_EQ(type, static_cast<UInt32>('Sd2f'));
  // Creation is exclusive: a second call with the same URL fails and does not empty or reuse the
  // file.
  EXPECT_EQ(CFile::CreateFileUsingCFURL(&made, url, 'Sd2f', 'Tph+', true), dupFNErr);
  CFRelease(url);
  url = URL("plain.txt");
  ASSERT_EQ(CFile::CreateFileUsingCFURL(&made, url, 0, static_cast<const FSCatalogInfo*>(nullptr), false), noErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("._plain.txt")));
  CFRelease(url);
  url = URL("missing/child");
  // The folder of the new file does not exist. Missing folders are not made on the way, and the
  // caller gets the class's own code for it.
  EXPECT_EQ(CFile::CreateFileUsingCFURL(&made, url, 'TEXT', 'Tph+', false), CFile::kCannotMakeFileFromURL);
  CFRelease(url);
  FSSpec folder;
  FSRef here = Ref("");
  FSRefMakeFSSpec(&here, &folder);
  EXPECT_EQ(CFile::CreateNewDataFile(nullptr, 'Tph+', 'TEXT', 0), kNil);
  EXPECT_TRUE(Noted(" ERROR: CFile::CreateNewFile FAILED"));
}

// A reference is stored in the stream as a path, so loading it depends on the file still being at
// that path.
TEST_F(CFileTest, FileReferencesInStreams) {
  MakeFile("target.aif", "audio");
  MakeFile("store.bin");
  FSRef target = Ref("target.aif");
  FSRef store = Ref("store.bin");
  CFile* stream = new CFile(&store);
  ASSERT_EQ(stream->OpenDataFork(fsRdWrPerm), noErr);
  ::symlink("target.aif", Path("alias").c_str());
  FSRef alias = Ref("alias");
  ASSERT_EQ(CFile::SaveFSRefToStream(stream, &alias), noErr);  // the alias is resolved first
  // Saving leaves the marker behind the record, so it has to go back to the start before the
  // record can be loaded.
  stream->SetMarker(0, streamFrom_Start);
  FSRef loaded;
  ASSERT_EQ(CFile::LoadFSRefFromStream(stream, &loaded), noErr);
  EXPECT_TRUE(CXFileUtilities::CompareFSRefs(&loaded, &target));
  // The record is a four-byte field followed by the bytes of the path, with no closing zero. The
  // length matches the target's path, not the alias's, which confirms that the alias was resolved
  // before the save.
  EXPECT_EQ(stream->GetLength(), 4 + static_cast<SInt64>(Path("target.aif").size()));
  // once the file is gone, the load fails and leaves the reference as it was
  ::unlink(Path("target.aif").c_str());
  stream->SetMarker(0, streamFrom_Start);
  FSRef untouched;
  // Fills the reference with a pattern, so that even a partial write by the failing load would
  // show up in the byte check below.
  std::memset(&untouched, 0xAB, sizeof untouched);
  EXPECT_EQ(CFile::LoadFSRefFromStream(stream, &untouched), fnfErr);
  // ASSERT stops at the first changed byte; EXPECT would report each of them.
  for (UInt8 b : untouched.hidden) ASSERT_EQ(b, 0xAB);
  EXPECT_EQ(CFile::SaveFSRefToStream(nullptr, &target), kNil);
  EXPECT_EQ(CFile::LoadFSRefFromStream(stream, nullptr), kNil);
  stream->CloseDataFork();
  stream->Release(nullptr);
}

// Three folder names of 100 letters and the two slashes between them make 302 characters before
// the sandbox path and the file name are added, more than a Str255 can hold. Each single name
// stays within 255, so the file system accepts them.
TEST_F(CFileTest, PathsLongerThanTheOldBufferAreStoredWhole) {
  std::string dir;
  for (int i = 0; i < 3; ++i) {
    dir += (i ? "/" : "") + std::string(100, static_cast<char>('a' + i));
    // Made at each turn, so the parent is already there when the next level is added.
    Sandbox().Make(dir);
  }
  MakeFile(dir + "/deep.aif", "x");
  FSRef deep = Ref(dir + "/deep.aif");
  MakeFile("store.bin");
  FSRef store = Ref("store.bin");
  CFile* stream = new CFile(&store);
  ASSERT_EQ(stream->OpenDataFork(fsRdWrPerm), noErr);
  ASSERT_EQ(CFile::SaveFSRefToStream(stream, &deep), noErr);
  stream->SetMarker(0, streamFrom_Start);
  FSRef loaded;
  ASSERT_EQ(CFile::LoadFSRefFromStream(stream, &loaded), noErr);
  EXPECT_TRUE(CXFileUtilities::CompareFSRefs(&loaded, &deep));
  stream->CloseDataFork();
  stream->Release(nullptr);
}

TEST_F(CFileTest, ResourceForks) {
  FSRef made;
  CFURLRef url = URL("take.sd2");
  // The last argument makes the resource fork that the next open needs; the plain file further
  // down has none and fails to open.
  ASSERT_EQ(CFile::CreateFileUsingCFURL(&made, url, 'Sd2f', 'Tph+', true), noErr);
  CFRelease(url);
  CFile* file = new CFile(&made);
  ASSERT_EQ(file->OpenResourceFork(fsRdWrPerm), noErr);
  EXPECT_GT(file->GetResourceForkRefNum(), 0);
  EXPECT_EQ(file->OpenResourceFork(fsRdWrPerm), kAssert);
  Handle h = nullptr;
  // The data is a Pascal string, a length of 1 and the character 2. The literal is split because
  // \x012 in one piece would be read as the single byte 0x12.
  PtrToHand("\x01" "2", &h, 2);
  ASSERT_EQ(platform::files::rsrc::Add(file->GetResourceForkRefNum(), h, 'STR ', 1000, nullptr), noErr);
  EXPECT_EQ(file->FlushForks(), noErr);
  EXPECT_EQ(file->CloseResourceFork(), noErr);
  EXPECT_EQ(file->GetResourceForkRefNum(), -1);
  EXPECT_EQ(file->CloseResourceFork(), noErr);
  file->Release(nullptr);
  MakeFile("plain.aif");
  FSRef plain = Ref("plain.aif");
  CFile* other = new CFile(&plain);
  // Opening does not create a fork that is not there. The failure also leaves the reference number
  // at -1, so the object still counts as closed.
  EXPECT_EQ(other->OpenResourceFork(fsRdPerm), resFNotFound);
  EXPECT_EQ(other->GetResourceForkRefNum(), -1);
  other->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// The preferences file

const NumVersion kVersion1{1, 0, finalStage, 0};
// Minor and bug revision share a byte, four bits each: 0x10 is minor 1, bug 0. The version differs
// from kVersion1 in each of its four bytes.
const NumVersion kVersion2{2, 0x10, betaStage, 3};

// Builds the expected bytes by hand and not through CPreferencesFile, so a change of the file
// format cannot pass unnoticed. A chunk is a four-byte type, a four-byte length with the highest
// byte first, and the data. The length bytes need the explicit count 4, because a plain C string
// would end at the first zero.
std::string MainChunk(const NumVersion& v) {
  return std::string("main") + std::string("\0\0\0\4", 4) +
         std::string{static_cast<char>(v.majorRev), static_cast<char>(v.minorAndBugRev), static_cast<char>(v.stage),
                     static_cast<char>(v.nonRelRev)};
}

class CPreferencesFileTest : public CFileTest {
 protected:
  std::string PrefsPath() { return Path("home/.config/Tessaphon/Tessaphon Preferences"); }
  // The file is closed again when this returns, and the caller holds a reference to release. The
  // name has to stay the same as in PrefsPath, or the tests would look at another file.
  CPreferencesFile* Open(const NumVersion& v) {
    return CPreferencesFile::CreatePreferencesFile(CFSTR("Tessaphon Preferences"), 'pref', 'Tph+', v);
  }
};

TEST_F(CPreferencesFileTest, ANewFileIsTheTwelveBytesOfTheMainChunk) {
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  EXPECT_TRUE(prefs->IsItNewFile());
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), MainChunk(kVersion1));
  // Checks the helper itself against bytes written out in full: 4 of type, 4 of length and 4 of
  // version make 12.
  EXPECT_EQ(MainChunk(kVersion1), std::string("main\0\0\0\4\1\0\x80\0", 12));
  EXPECT_FALSE(prefs->IsFileOpen());
  FSRef ref;
  prefs->GetSpecifier(&ref);
  UInt32 type = 0;
  CXFileUtilities::FSRefGetFileType(&ref, &type);
  EXPECT_EQ(type, static_cast<UInt32>('pref'));
  prefs->Release(nullptr);
  // the same version again: the file is used as it is
  prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->IsItNewFile());
  NumVersion v;
  EXPECT_EQ(prefs->GetVersion(&v), noErr);
  // NumVersion is four single bytes without padding, so comparing its memory compares its fields.
  EXPECT_EQ(std::memcmp(&v, &kVersion1, 4), 0);
  prefs->Release(nullptr);
}

// The saved chunk makes the old file 28 bytes long, the 12 of the main chunk and 8 + 8 of its own,
// so backup and replacement cannot be mistaken for each other. The new file does not take the old
// settings over: it holds just its main chunk.
TEST_F(CPreferencesFileTest, AnotherVersionIsReportedKeptAsBackupAndReplaced) {
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  ASSERT_EQ(prefs->SaveChunk('reco', "settings", 8, -1), noErr);
  ASSERT_EQ(prefs->EndSaveChunks(), noErr);
  prefs->Release(nullptr);
  std::string old = SandboxHome::ReadFile(PrefsPath());
  const size_t alerts = TBTest::AlertLog().size();
  // The answer has to be scripted before the call, because the alert comes up while the file is
  // being opened.
  TBTest::Alert(1);
  prefs = Open(kVersion2);
  ASSERT_NE(prefs, nullptr);
  EXPECT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_TRUE(prefs->IsItNewFile());
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), MainChunk(kVersion2));
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath() + ".old"), old);
  prefs->Release(nullptr);
}

// Four bytes are too few even for a chunk's type and length, so no version can be read. This
// counts neither as a new file nor as another version: no answer to an alert is scripted here, and
// the contents stay.
TEST_F(CPreferencesFileTest, AFileWhoseMainChunkCannotBeReadIsUsedUnchanged) {
  Sandbox().Make("home/.config/Tessaphon");
  SandboxHome::WriteFile(PrefsPath(), "junk");
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(prefs->IsItNewFile());
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), "junk");
  prefs->Release(nullptr);
  EXPECT_EQ(CPreferencesFile::CreatePreferencesFile(nullptr, 'pref', 'Tph+', kVersion1), nullptr);
}

// LoadChunk opens the fork for itself and closes it again, also on failure. The search for a
// missing type runs to the end of the file, hence eofErr, and the next load still finds a chunk at
// the very start.
TEST_F(CPreferencesFileTest, LoadChunkOfAMissingTypeLeavesTheForkClosed) {
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  char buffer[8];
  EXPECT_EQ(prefs->LoadChunk('none', buffer, sizeof buffer), eofErr);
  EXPECT_FALSE(prefs->IsFileOpen());
  NumVersion v;
  EXPECT_EQ(prefs->LoadChunk('main', &v, 4), noErr);
  EXPECT_EQ(v.majorRev, 1);
  prefs->Release(nullptr);
}

// A save is BeginSaveChunks, one SaveChunk per chunk, then EndSaveChunks. It replaces all chunks
// but the main one, so a caller has to save again whatever it wants to keep: the second save here
// shrinks the file from 120 bytes to 12 + 8 + 2 = 22.
TEST_F(CPreferencesFileTest, ASaveEndsTheFileAfterItsLastChunk) {
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  ASSERT_EQ(prefs->SaveChunk('long', std::string(100, 'x').data(), 100, -1), noErr);
  ASSERT_EQ(prefs->EndSaveChunks(), noErr);
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()).size(), 12u + 108u);
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  ASSERT_EQ(prefs->SaveChunk('shrt', "ab", 2, -1), noErr);
  ASSERT_EQ(prefs->EndSaveChunks(), noErr);
  // nothing of the longer save is left to be found by type
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), MainChunk(kVersion1) + "shrt" + std::string("\0\0\0\2", 4) + "ab");
  char buffer[4];
  EXPECT_EQ(prefs->LoadChunk('long', buffer, 4), eofErr);
  // no temporary file stays beside the preferences
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("home/.config/Tessaphon")),
                          std::filesystem::directory_iterator()),
            1);
  prefs->Release(nullptr);
}

TEST_F(CPreferencesFileTest, AFailedSaveLeavesTheOldPreferences) {
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  ASSERT_EQ(prefs->SaveChunk('good', "1234", 4, -1), noErr);
  ASSERT_EQ(prefs->EndSaveChunks(), noErr);
  std::string before = SandboxHome::ReadFile(PrefsPath());
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  // Set after BeginSaveChunks, so that it is the chunk's own write that meets the full disk.
  FilesTesting::InjectFault({"", 0, FilesTesting::Op::Write, 1, ENOSPC, 3, 0});
  EXPECT_EQ(prefs->SaveChunk('big ', std::string(50, 'y').data(), 50, -1), dskFulErr);
  // EndSaveChunks gives the earlier error again and does not put the new file in place, so a
  // caller that checks just this last result still learns of the failure. The save is over all the
  // same: the next BeginSaveChunks succeeds.
  EXPECT_EQ(prefs->EndSaveChunks(), dskFulErr);
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), before);
  // the folder's flush after the exchange fails: the old preferences are back
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  // The fault names the folder, so the chunk itself is written without error and the failure
  // surfaces only in EndSaveChunks.
  FilesTesting::InjectFault({Path("home/.config/Tessaphon"), 0, FilesTesting::Op::Fsync, 1, EIO, -1, 0});
  ASSERT_EQ(prefs->SaveChunk('new ', "5678", 4, -1), noErr);
  EXPECT_EQ(prefs->EndSaveChunks(), ioErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(SandboxHome::ReadFile(PrefsPath()), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Path("home/.config/Tessaphon")),
                          std::filesystem::directory_iterator()),
            1);
  prefs->Release(nullptr);
}

// The new file of a save is hidden and of the one prefix of saves; what saves cut short left in the
// Preferences folder goes at start-up, and nothing else there; a save keeps the file's mode.
TEST_F(CPreferencesFileTest, LeftoversOfSavesGoAtStartUpAndASaveKeepsTheMode) {
  Sandbox().Make("home/.config/Tessaphon");
  const std::string folder = Path("home/.config/Tessaphon");
  MakeFile("home/.config/Tessaphon/.tph-save-00112233aabb", "cut short");
  MakeFile("home/.config/Tessaphon/Tessaphon RecentFiles", "other");
  // This call does the clearing as well as the opening.
  CPreferencesFile* prefs = Open(kVersion1);
  ASSERT_NE(prefs, nullptr);
  EXPECT_FALSE(SandboxHome::Exists(folder + "/.tph-save-00112233aabb"));
  // A save puts another file in place of this one, so the mode has to be carried over. Without
  // that, a private 0600 file could come out readable to others.
  ASSERT_EQ(::chmod(PrefsPath().c_str(), 0600), 0);
  ASSERT_EQ(prefs->BeginSaveChunks(), noErr);
  std::vector<std::string> during;
  for (const auto& e : std::filesystem::directory_iterator(folder)) during.push_back(e.path().filename());
  // A directory is listed in no fixed order. Sorting puts the hidden file first, since the dot
  // comes before T; the other two are the preferences, still in place during the save, and the
  // recent files.
  std::sort(during.begin(), during.end());
  ASSERT_EQ(during.size(), 3u);
  EXPECT_EQ(during[0].substr(0, 10), ".tph-save-");
  ASSERT_EQ(prefs->EndSaveChunks(), noErr);
  struct stat st{};
  ASSERT_EQ(::stat(PrefsPath().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(SandboxHome::ReadFile(folder + "/Tessaphon RecentFiles"), "other");
  prefs->Release(nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Temporary files

TEST_F(CFileTest, ATempFileGoesAtItsLastRelease) {
  // This yields just a name; the file comes into being with the creation below.
  CFURLRef url = CXFileUtilities::GetTempFileCFURL(kOnSystemDisk, nullptr);
  ASSERT_NE(url, nullptr);
  FSRef made;
  ASSERT_EQ(CFile::CreateFileUsingCFURL(&made, url, 'TEMP', 'Tph+', false), noErr);
  // made exclusively: the same name cannot be made twice
  FSRef again;
  EXPECT_EQ(CFile::CreateFileUsingCFURL(&again, url, 'TEMP', 'Tph+', false), dupFNErr);
  CFRelease(url);
  CTempFile* temp = new CTempFile(&made);
  ASSERT_EQ(temp->OpenDataFork(fsRdWrPerm), noErr);
  // The file was made without a resource fork, so just the data fork is open at the last release.
  ASSERT_EQ(temp->OpenResourceFork(fsRdPerm), resFNotFound);
  SInt32 count = 4;
  temp->PutBytes("undo", count);
  temp->AddRef(nullptr);
  temp->Release(nullptr);
  EXPECT_TRUE(CXFileUtilities::ExistsOnDisk(&made));  // another holder remains
  temp->Release(nullptr);                             // the last: forks closed, file deleted
  EXPECT_FALSE(CXFileUtilities::ExistsOnDisk(&made));
  // Shows that the last release closed the data fork before the file was deleted, and that the
  // refused resource fork left nothing open.
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(CFileTest, ATempFileStillOpenAtDestructionIsLeftOnDisk) {
  MakeFile("t");
  FSRef ref = Ref("t");
  // With ReleaseSelf emptied, the last release reaches the destructor with the data fork still
  // open, a state the ordinary CTempFile does not get into by being released.
  struct Open : CTempFile {
    using CTempFile::CTempFile;
    // the forks stay open through the last release
    void ReleaseSelf() override {}
  };
  Open* temp = new Open(&ref);
  ASSERT_EQ(temp->OpenDataFork(fsRdPerm), noErr);
  // The destructor finds the fork open, notes it in the trace and does not delete the file.
  temp->Release(nullptr);
  EXPECT_TRUE(SandboxHome::Exists(Path("t")));
  EXPECT_TRUE(Noted("ERROR: CTempFile is still open calling ~CTempFile"));
}

}  // namespace
