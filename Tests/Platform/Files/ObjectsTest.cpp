// Creating, renaming, deleting and exchanging files, with their sidecars.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

class ObjectsTest : public FilesSandbox {
 protected:
  // What the test made in the sandbox's root (besides home, run and tmp).
  long Entries() {
    // Counts the direct children only, dot files such as sidecars included, less the three
    // standing folders. With a, b, ._a and ._b present the iterator gives 7 and the result is 4.
    // Tests use it to notice temporary names left behind.
    return std::distance(std::filesystem::directory_iterator(Path("")), std::filesystem::directory_iterator()) - 3;
  }
};

TEST_F(ObjectsTest, CreateIsExclusiveAndNeverFollowsALink) {
  FSRef made;
  FSSpec spec;
  FSRef parent = RefOf(Path(""));
  HFSUniStr255 name = Uni(u"new.aif");
  ASSERT_EQ(FSCreateFileUnicode(&parent, name.length, name.unicode, 0, nullptr, &made, &spec), noErr);
  EXPECT_EQ(PathOf(made), Path("new.aif"));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "new.aif");
  // Puts contents in the file so that a second creation that emptied or replaced it would show.
  SandboxHome::WriteFile(Path("new.aif"), "data");
  EXPECT_EQ(FSCreateFileUnicode(&parent, name.length, name.unicode, 0, nullptr, nullptr, nullptr), dupFNErr);
  EXPECT_EQ(Read("new.aif"), "data");
  // a link planted at the name is not followed
  ::symlink(Path("target").c_str(), Path("planted").c_str());
  HFSUniStr255 planted = Uni(u"planted");
  // The link points at nothing, so a creation that followed it would succeed and make "target".
  // The refusal and the missing target together show that the link itself counts as the taken
  // name.
  EXPECT_EQ(FSCreateFileUnicode(&parent, planted.length, planted.unicode, 0, nullptr, nullptr, nullptr), dupFNErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("target")));
}

TEST_F(ObjectsTest, CreateWithFinderInfoAndWithAResourceFork) {
  FSRef parent = RefOf(Path(""));
  FSCatalogInfo info{};
  // The catalog's Finder information is raw bytes; the type and the creator are set by viewing
  // them as a FileInfo.
  FileInfo* finder = reinterpret_cast<FileInfo*>(info.finderInfo);
  finder->fileType = 'Sd2f';
  finder->fileCreator = 'Tph+';
  HFSUniStr255 name = Uni(u"take.sd2");
  HFSUniStr255 fork;
  FSGetResourceForkName(&fork);
  FSRef made;
  // Passing the resource fork's name makes the fork along with the file. The fork is kept in the
  // sidecar, which is why "._take.sd2" must exist right after the call.
  ASSERT_EQ(FSCreateResourceFile(&parent, name.length, name.unicode, kFSCatInfoFinderInfo, &info, fork.length,
                                 fork.unicode, &made, nullptr),
            noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("._take.sd2")));
  FSCatalogInfo back{};
  ASSERT_EQ(FSGetCatalogInfo(&made, kFSCatInfoFinderInfo | kFSCatInfoRsrcSizes, &back, nullptr, nullptr, nullptr),
            noErr);
  EXPECT_EQ(reinterpret_cast<FileInfo*>(back.finderInfo)->fileType, static_cast<OSType>('Sd2f'));
  EXPECT_EQ(reinterpret_cast<FileInfo*>(back.finderInfo)->fileCreator, static_cast<OSType>('Tph+'));
  EXPECT_EQ(back.rsrcLogicalSize, 286u);  // an empty resource map
}

TEST_F(ObjectsTest, CreateAndOpenForkGivesTheNewFileOpenOnItsDescriptor) {
  FSRef parent = RefOf(Path(""));
  FSCatalogInfo info{};
  reinterpret_cast<FileInfo*>(info.finderInfo)->fileType = 'trsh';
  reinterpret_cast<FileInfo*>(info.finderInfo)->fileCreator = 'Tph+';
  HFSUniStr255 resource;
  FSGetResourceForkName(&resource);
  struct Case {
    const char* what;
    const char16_t* name;
    const char* file;
    // Chooses the fork to open: the resource fork by its name, the data fork by a zero length and
    // a null name.
    bool resourceFork;
    bool withoutXattrs;  // the Finder type then holds for this run only
  };
  const Case cases[] = {
      {"the data fork", u"step", "step", false, false},
      {"the data fork where no extended attribute is kept", u"plain", "plain", false, true},
      {"the resource fork", u"withfork", "withfork", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The switch stays as set until the next call, so each case sets it, also to turn it off again
    // after the case before.
    FilesTesting::DisableUserXattrs(c.withoutXattrs);
    HFSUniStr255 name = Uni(c.name);
    FSRef made;
    // Starts at -1 so that a number above zero can only come from the call.
    FSIORefNum fork = -1;
    ASSERT_EQ(FSCreateFileAndOpenForkUnicode(&parent, name.length, name.unicode, kFSCatInfoFinderInfo, &info,
                                             c.resourceFork ? resource.length : 0,
                                             c.resourceFork ? resource.unicode : nullptr, fsRdWrPerm, &fork, &made),
              noErr);
    EXPECT_GT(fork, 0);
    EXPECT_TRUE(FSForkIsOfFile(fork, &made));
    FSCatalogInfo back{};
    // The type and creator must read back in each case, also where the file system cannot hold
    // them as an attribute.
    ASSERT_EQ(FSGetCatalogInfo(&made, kFSCatInfoFinderInfo, &back, nullptr, nullptr, nullptr), noErr);
    EXPECT_EQ(reinterpret_cast<FileInfo*>(back.finderInfo)->fileType, static_cast<OSType>('trsh'));
    EXPECT_EQ(reinterpret_cast<FileInfo*>(back.finderInfo)->fileCreator, static_cast<OSType>('Tph+'));
    if (!c.resourceFork) {
      ByteCount done = 0;
      // Writing and then reading through the same number shows that the fork was opened for both,
      // as fsRdWrPerm asks.
      ASSERT_EQ(FSWriteFork(fork, fsFromStart, 0, 4, "data", &done), noErr);
      char got[4] = {};
      ASSERT_EQ(FSReadFork(fork, fsFromStart, 0, 4, got, &done), noErr);
      EXPECT_EQ(std::string(got, 4), "data");
      // the same file opened by its reference is refused for a second writer
      FSIORefNum second = -1;
      EXPECT_EQ(FSOpenFork(&made, 0, nullptr, fsRdWrPerm, &second), opWrErr);
    }
    // The fork has to be closed before the deletion below, since a file open in this process is
    // refused with fBsyErr.
    EXPECT_EQ(FSCloseFork(fork), noErr);
    if (!c.resourceFork) {
      // Reads the file by its path, which shows that the bytes went into the file of that name.
      EXPECT_EQ(Read(c.file), "data");
    }
    EXPECT_EQ(FSDeleteObject(&made), noErr);
  }
  FilesTesting::DisableUserXattrs(false);
}

TEST_F(ObjectsTest, CreateAndOpenForkRefusalsLeaveNothing) {
  FSRef parent = RefOf(Path(""));
  FSCatalogInfo info{};
  reinterpret_cast<FileInfo*>(info.finderInfo)->fileType = 'trsh';
  SandboxHome::WriteFile(Path("taken"), "kept");
  ::symlink(Path("target").c_str(), Path("planted").c_str());
  std::filesystem::create_directory(Path("dir"));
  FSRef file = RefOf(Path("taken"));
  struct Case {
    const char* what;
    const char16_t* name;
    const FSRef* parent;
    SInt8 permission;
    // A case with no fault leaves this empty; an error of 0 tells the loop to inject nothing.
    FilesTesting::Fault fault;
    OSErr expected;
  };
  const Case cases[] = {
      {"a name taken", u"taken", &parent, fsRdWrPerm, {}, dupFNErr},
      {"a link planted at the name", u"planted", &parent, fsRdWrPerm, {}, dupFNErr},
      {"a file for the folder", u"new", &file, fsRdWrPerm, {}, dirNFErr},
      {"a permission out of range", u"new", &parent, SInt8(9), {}, paramErr},
      {"the Finder type not stored", u"new", &parent, fsRdWrPerm,
       {Path("new"), 0, FilesTesting::Op::Xattr, 1, EIO, -1, 0}, ioErr},
      {"the create refused", u"new", &parent, fsRdWrPerm,
       {Path("new"), 0, FilesTesting::Op::Open, 1, EACCES, -1, 0}, afpAccessDenied},
  };
  // Counted after the setup, so it stands at 3: the file "taken", the link "planted" and the
  // folder "dir". Each refusal must leave that count as it was.
  const long before = Entries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.fault.error != 0) FilesTesting::InjectFault(c.fault);
    HFSUniStr255 name = Uni(c.name);
    // A value that is neither a failure's answer nor a fresh start, so the -1 expected below shows
    // that the call itself wrote it.
    FSIORefNum fork = 7;
    FSRef made;
    EXPECT_EQ(FSCreateFileAndOpenForkUnicode(c.parent, name.length, name.unicode, kFSCatInfoFinderInfo, &info, 0,
                                             nullptr, c.permission, &fork, &made),
              c.expected);
    EXPECT_EQ(fork, -1);
    // Cleared before the next case, so that a fault the call never reached cannot strike there.
    FilesTesting::ClearFaults();
    // This matters most where the Finder type is not stored: the failure comes after the file was
    // made, so the call has to remove it again.
    EXPECT_EQ(Entries(), before);
  }
  EXPECT_EQ(Read("taken"), "kept");
  EXPECT_FALSE(SandboxHome::Exists(Path("target")));
}

TEST_F(ObjectsTest, FSpCreateMakesTheFileOfASpecForANewFile) {
  FSSpec folderSpec;
  FSRef folder = RefOf(Path(""));
  ASSERT_EQ(FSRefMakeFSSpec(&folder, &folderSpec), noErr);
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&folder, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  FSSpec spec;
  std::string name = P("prefs");
  // fnfErr is the expected answer here: the file is missing, but the spec now names the place
  // where FSpCreate is to make it.
  EXPECT_EQ(FSMakeFSSpec(info.volume, static_cast<SInt32>(info.nodeID), PS(name), &spec), fnfErr);
  // The creator comes before the type in this call, while the FInfo read back below has a field
  // for each.
  EXPECT_EQ(FSpCreate(&spec, 'Tph+', 'pref', 0), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("prefs")));
  FInfo finfo;
  ASSERT_EQ(FSpGetFInfo(&spec, &finfo), noErr);
  EXPECT_EQ(finfo.fdType, static_cast<OSType>('pref'));
  EXPECT_EQ(finfo.fdCreator, static_cast<OSType>('Tph+'));
  // The same spec now names an existing file, so creating it again is refused.
  EXPECT_EQ(FSpCreate(&spec, 'Tph+', 'pref', 0), dupFNErr);
}

TEST_F(ObjectsTest, RenameCarriesTheSidecarAndEveryReferenceFollows) {
  MakeFile("a.sd2", "audio");
  MakeFile("._a.sd2", "sidecar");
  MakeFile("taken", "other");
  FSRef ref = RefOf(Path("a.sd2"));
  // A plain copy of the struct, made before the rename, which the layer is not told about. It must
  // follow the file as well as the original does.
  FSRef copy = ref;
  HFSUniStr255 taken = Uni(u"taken");
  // A taken name refuses the rename and does not replace the file there. The flush count of 1
  // further down also shows that this attempt flushed no folder.
  EXPECT_EQ(FSRenameUnicode(&ref, taken.length, taken.unicode, 0, nullptr), dupFNErr);
  EXPECT_EQ(Read("taken"), "other");
  HFSUniStr255 name = Uni(u"b.sd2");
  FSRef renamed;
  ASSERT_EQ(FSRenameUnicode(&ref, name.length, name.unicode, 0, &renamed), noErr);
  EXPECT_EQ(Read("b.sd2"), "audio");
  EXPECT_EQ(Read("._b.sd2"), "sidecar");
  EXPECT_FALSE(SandboxHome::Exists(Path("._a.sd2")));
  EXPECT_EQ(PathOf(renamed), Path("b.sd2"));
  EXPECT_EQ(PathOf(copy), Path("b.sd2"));  // copies of the old reference follow
  EXPECT_EQ(FilesTesting::FolderSyncCount(), 1u);  // the rename is on the disk
  // a folder flush that fails: the file and its sidecar go back, and the references stay
  FilesTesting::InjectFault({Path(""), 0, FilesTesting::Op::Fsync, 1, EIO, -1, 0});
  HFSUniStr255 other = Uni(u"c.sd2");
  // The flush comes after the renames, so by the time it fails both names have changed and have to
  // be changed back, the sidecar's too.
  EXPECT_EQ(FSRenameUnicode(&renamed, other.length, other.unicode, 0, nullptr), ioErr);
  EXPECT_EQ(Read("b.sd2"), "audio");
  EXPECT_EQ(Read("._b.sd2"), "sidecar");
  EXPECT_FALSE(SandboxHome::Exists(Path("c.sd2")));
  EXPECT_EQ(PathOf(renamed), Path("b.sd2"));
}

TEST_F(ObjectsTest, RenamingAFolderMovesTheReferencesBelowIt) {
  Sandbox().Make("dir/sub");
  MakeFile("dir/sub/f", "x");
  // Taken before the folder is renamed: only the front of its path changes, from "dir" to "moved",
  // and "sub/f" stays.
  FSRef inner = RefOf(Path("dir/sub/f"));
  FSRef dir = RefOf(Path("dir"));
  HFSUniStr255 name = Uni(u"moved");
  ASSERT_EQ(FSRenameUnicode(&dir, name.length, name.unicode, 0, nullptr), noErr);
  EXPECT_EQ(PathOf(inner), Path("moved/sub/f"));
}

TEST_F(ObjectsTest, DeleteRefusesFilesOpenInThisProcess) {
  MakeFile("rec.aif", "recording");
  MakeFile("._rec.aif", "sidecar");
  FSRef ref = RefOf(Path("rec.aif"));
  SInt16 refNum = OpenData(ref, fsRdWrPerm);
  // The refusal must come before anything is removed, so the contents are checked while the fork
  // is still open.
  EXPECT_EQ(FSDeleteObject(&ref), fBsyErr);
  EXPECT_EQ(Read("rec.aif"), "recording");
  FSCloseFork(refNum);
  // Once the fork is closed the deletion takes the sidecar along; a sidecar left behind would
  // attach itself to a later file of the same name.
  EXPECT_EQ(FSDeleteObject(&ref), noErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("rec.aif")));
  EXPECT_FALSE(SandboxHome::Exists(Path("._rec.aif")));
  EXPECT_EQ(FSDeleteObject(&ref), fnfErr);

  Sandbox().Make("full");
  MakeFile("full/f", "");
  FSRef full = RefOf(Path("full"));
  // fBsyErr also stands for a folder that still holds something; deletion does not reach into it.
  EXPECT_EQ(FSDeleteObject(&full), fBsyErr);
  ::unlink(Path("full/f").c_str());
  EXPECT_EQ(FSDeleteObject(&full), noErr);
}

// Both ways of exchanging: RENAME_EXCHANGE and the three renames of file systems without it.
class ExchangeTest : public ObjectsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ExchangeTest, SwapsContentsAndSidecarsWhileTheReferencesKeepTheirNames) {
  // True takes RENAME_EXCHANGE away from the layer, so each check below has to hold for both ways.
  FilesTesting::DisableRenameExchange(GetParam());
  MakeFile("a", "contents of a");
  MakeFile("b", "contents of b");
  MakeFile("._a", "sidecar of a");
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b"));
  ASSERT_EQ(FSExchangeObjects(&a, &b), noErr);
  EXPECT_EQ(Read("a"), "contents of b");
  EXPECT_EQ(Read("b"), "contents of a");
  EXPECT_EQ(Read("._b"), "sidecar of a");  // one sidecar: it moves to the other name
  EXPECT_FALSE(SandboxHome::Exists(Path("._a")));
  // Unlike a rename, an exchange moves the contents and not the references: the one for "a" still
  // leads to the name "a", which now holds b's bytes.
  EXPECT_EQ(PathOf(a), Path("a"));
  EXPECT_EQ(PathOf(b), Path("b"));
  // Gives "a" a sidecar again, so the second exchange has one on each side and must swap them.
  MakeFile("._a", "sidecar of b");
  ASSERT_EQ(FSExchangeObjects(&a, &b), noErr);
  EXPECT_EQ(Read("a"), "contents of a");
  EXPECT_EQ(Read("._a"), "sidecar of a");
  EXPECT_EQ(Read("._b"), "sidecar of b");
  // RENAME_EXCHANGE needs both names to exist. The first exchange uses it once, for the files, as
  // only one sidecar is there; the second uses it for the files and for the sidecars: 1 + 2 = 3.
  EXPECT_EQ(FilesTesting::RenameExchangeCount(), GetParam() ? 0u : 3u);
  // nothing is left behind under a temporary name
  EXPECT_EQ(Entries(), 4);
}

// The exchange is on the disk before it answers: the folder is flushed (each of two folders), and a
// flush that fails puts both files back and fails the exchange.
TEST_P(ExchangeTest, FlushesTheFoldersAndAFailedFlushSwapsBack) {
  FilesTesting::DisableRenameExchange(GetParam());
  MakeFile("a", "A");
  MakeFile("b", "B");
  Sandbox().Make("sub");
  MakeFile("sub/c", "C");
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b")), c = RefOf(Path("sub/c"));
  ASSERT_EQ(FSExchangeObjects(&a, &b), noErr);
  // Both files are in one folder, so one flush covers them. The next exchange spans two folders
  // and adds two: 1 + 2 = 3.
  EXPECT_EQ(FilesTesting::FolderSyncCount(), 1u);
  ASSERT_EQ(FSExchangeObjects(&a, &c), noErr);
  EXPECT_EQ(FilesTesting::FolderSyncCount(), 3u);
  EXPECT_EQ(Read("a"), "C");

  // Fails each folder's flush in turn, since either one must undo the whole exchange. By now "a"
  // holds C and "sub/c" holds B: the first exchange gave "a" the B, and the second passed it on.
  for (const std::string& folder : {Path(""), Path("sub")}) {
    FilesTesting::InjectFault({folder, 0, FilesTesting::Op::Fsync, 1, EIO, -1, 0});
    EXPECT_EQ(FSExchangeObjects(&a, &c), ioErr) << folder;
    FilesTesting::ClearFaults();
    EXPECT_EQ(Read("a"), "C") << folder;
    EXPECT_EQ(Read("sub/c"), "B") << folder;
  }
  EXPECT_EQ(Entries(), 3);  // a, b and sub: no temporary name left
}

// Names the two runs by the way they exchange, so a failure tells which one broke.
INSTANTIATE_TEST_SUITE_P(Files, ExchangeTest, ::testing::Values(false, true), [](const auto& inInfo) {
  return std::string(inInfo.param ? "WithoutRenameExchange" : "ByRenameExchange");
});

TEST_F(ObjectsTest, ExchangeRefusals) {
  MakeFile("a", "A");
  MakeFile("b", "B");
  Sandbox().Make("folder");
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b")), folder = RefOf(Path("folder"));
  EXPECT_EQ(FSExchangeObjects(&a, &folder), notAFileErr);
  // Even a fork open only for reading blocks the exchange, as its reader would otherwise go on
  // with contents that now belong to the other name.
  SInt16 refNum = OpenData(b, fsRdPerm);
  EXPECT_EQ(FSExchangeObjects(&a, &b), fBsyErr);
  FSCloseFork(refNum);
  // another volume: the test's fake mount
  Sandbox().Make("other");
  MakeFile("other/c", "C");
  FilesTesting::FakeVolume(Path("other"));
  FSRef c = RefOf(Path("other/c"));
  EXPECT_EQ(FSExchangeObjects(&a, &c), diffVolErr);
  // Checked once after all three refusals, as none of them may have moved anything.
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("b"), "B");
  EXPECT_EQ(Read("other/c"), "C");
}

TEST_F(ObjectsTest, ExchangeAcrossRealFileSystemsChangesNothing) {
  TmpfsMount mount(Path("mnt"), "size=1m");
  // Mounting needs rights that the machine running the tests may not give, so the test is skipped
  // there and does not fail.
  if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  MakeFile("a", "A");
  MakeFile("mnt/c", "C");
  FSRef a = RefOf(Path("a")), c = RefOf(Path("mnt/c"));
  EXPECT_EQ(FSExchangeObjects(&a, &c), diffVolErr);
  // Comparing references across volumes answers with the same code, and not just with one for
  // different files.
  EXPECT_EQ(FSCompareFSRefs(&a, &c), diffVolErr);
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("mnt/c"), "C");
}

// Without RENAME_EXCHANGE: the destination keeps a name all along (a second name, a rename over it,
// the second name renamed), or, where hard links are refused, three renames. A step that fails is
// undone.
TEST_F(ObjectsTest, TheFallbackExchangeKeepsTheDestinationAndUndoesAFailedStep) {
  FilesTesting::DisableRenameExchange();
  MakeFile("a", "A");
  MakeFile("b", "B");
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b"));
  struct Case {
    const char* what;
    FilesTesting::Fault fault;
    OSErr result;
  };
  // renames and links counted by the path they start from; the refused RENAME_EXCHANGE is a's first
  const Case cases[] = {
      {"a renamed over b", {Path("a"), 0, FilesTesting::Op::Rename, 2, EIO, -1, 0}, ioErr},
      {"the second name renamed to a", {".tph-exchange-*", 0, FilesTesting::Op::Rename, 1, EIO, -1, 0}, ioErr},
      {"no hard links: the second of three renames", {Path("b"), 0, FilesTesting::Op::Rename, 0, EIO, -1, 0}, ioErr},
      {"no hard links: three renames", {Path("b"), 0, FilesTesting::Op::Rename, 1, EPERM, -1, 0}, noErr},
      {"nothing fails", {}, noErr},
  };
  // What each file should hold now. The cases share the two files, so a success carries over: the
  // first three fail and leave A and B, the fourth swaps them to B and A, and the fifth swaps them
  // back.
  std::string inA = "A", inB = "B";
  for (const Case& c : cases) {
    if (c.fault.error != 0) FilesTesting::InjectFault(c.fault);
    EXPECT_EQ(FSExchangeObjects(&a, &b), c.result) << c.what;
    FilesTesting::ClearFaults();
    if (c.result == noErr) std::swap(inA, inB);
    EXPECT_EQ(Read("a"), inA) << c.what;
    EXPECT_EQ(Read("b"), inB) << c.what;
    // Only "a" and "b" may remain; a third entry would be a temporary name that the undoing
    // forgot.
    EXPECT_EQ(Entries(), 2) << c.what;
  }
}

TEST_F(ObjectsTest, FSpExchangeFilesAndFSpDelete) {
  MakeFile("a", "A");
  MakeFile("b", "B");
  FSSpec sa, sb;
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b"));
  FSRefMakeFSSpec(&a, &sa);
  FSRefMakeFSSpec(&b, &sb);
  EXPECT_EQ(FSpExchangeFiles(&sa, &sb), noErr);
  EXPECT_EQ(Read("a"), "B");
  // The spec stands for the name "a", so this deletes the contents that came from "b".
  EXPECT_EQ(FSpDelete(&sa), noErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("a")));
}

TEST_F(ObjectsTest, WithoutPermissionNothingIsMadeRenamedOrDeleted) {
  Sandbox().Make("closed");
  MakeFile("closed/kept", "kept");
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("closed").c_str(), 0755);
  // The references are made with full rights, before the block below gives them up. Mode 0755 then
  // lets the other user look into the folders but not change them.
  FSRef closed = RefOf(Path("closed")), kept = RefOf(Path("closed/kept"));
  HFSUniStr255 name = Uni(u"new");
  {
    // Holds for this block only; the checks after it run with the test's own rights again.
    AsUnprivileged nobody;
    EXPECT_EQ(FSCreateFileUnicode(&closed, name.length, name.unicode, 0, nullptr, nullptr, nullptr), afpAccessDenied);
    EXPECT_EQ(FSRenameUnicode(&kept, name.length, name.unicode, 0, nullptr), afpAccessDenied);
    EXPECT_EQ(FSDeleteObject(&kept), afpAccessDenied);
    SInt32 made = 0;
    FSCatalogInfo info;
    ASSERT_EQ(FSGetCatalogInfo(&closed, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    std::string dir = P("dir");
    // The older call names its folder by volume and number, so the refusal has to hold on that way
    // in too.
    EXPECT_EQ(DirCreate(info.volume, static_cast<SInt32>(info.nodeID), PS(dir), &made), afpAccessDenied);
  }
  EXPECT_EQ(Read("closed/kept"), "kept");
  EXPECT_FALSE(SandboxHome::Exists(Path("closed/new")));
  EXPECT_FALSE(SandboxHome::Exists(Path("closed/dir")));
}

TEST_F(ObjectsTest, CheckLock) {
  MakeFile("f", "x");
  FSRef ref = RefOf(Path("f"));
  EXPECT_EQ(FSCheckLock(&ref), noErr);
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("f").c_str(), 0444);
  {
    // The superuser may write in spite of mode 0444, so the lock only shows as an unprivileged
    // user.
    AsUnprivileged nobody;
    EXPECT_EQ(FSCheckLock(&ref), fLckdErr);
  }
  TmpfsMount mount(Path("ro"), "size=64k");
  if (mount.Mounted()) {
    MakeFile("ro/f", "x");
    // The file must be made first, since nothing can be created once the mount is read-only.
    mount.RemountReadOnly();
    FSRef ro = RefOf(Path("ro/f"));
    // The file's own mode is not what stops writing here, so the answer is the volume's lock,
    // vLckdErr, and not the file's, fLckdErr. Opening it for writing must give the same code.
    EXPECT_EQ(FSCheckLock(&ro), vLckdErr);
    OSErr err;
    EXPECT_EQ(OpenData(ro, fsRdWrPerm, &err), -1);
    EXPECT_EQ(err, vLckdErr);
  }
}

}  // namespace
}  // namespace tph::test
