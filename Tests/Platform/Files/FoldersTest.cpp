// The Folder Manager on the XDG folders, temporary-items folders, volumes and free space.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "Files/Folders.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

// Asks for folders by type and compares the path, mode bits or error with what the environment
// variables, user-dirs.dirs and the volume call for. Find makes the lookup and checks its error,
// and Mode reads the permissions of the path it returned. Volumes are sandbox folders passed off
// as volumes or small tmpfs mounts, and FilesTesting sets their free space and faults. The last
// tests run out of room while writing and check the error, the byte count and the files left
// behind.
class FoldersTest : public FilesSandbox {
 protected:
  // A caller that expects a failure passes its error and ignores the result, which is empty on
  // every error. ref is read only after noErr, since nothing else fills it here.
  std::string Find(SInt16 vRefNum, OSType type, Boolean create, OSErr expected = noErr) {
    FSRef ref;
    OSErr err = FSFindFolder(vRefNum, type, create, &ref);
    EXPECT_EQ(err, expected);
    return err == noErr ? PathOf(ref) : std::string();
  }
  static mode_t Mode(const std::string& path) {
    // lstat reports a symbolic link itself and not its target, so a link cannot pass for the
    // folder behind it. The path must exist.
    struct stat st;
    ::lstat(path.c_str(), &st);
    // The mask drops the file type and keeps the permission, set-id and sticky bits, so a
    // drwx------ folder compares equal to 0700.
    return st.st_mode & 07777;
  }
};

TEST_F(FoldersTest, PreferencesLiveInTheConfigFolderOfTheProgram) {
  // Must come first: the next call creates the folder, after which this lookup would succeed.
  Find(kOnSystemDisk, kPreferencesFolderType, kDontCreateFolder, fnfErr);
  EXPECT_EQ(Find(kOnSystemDisk, kPreferencesFolderType, kCreateFolder), Path("home/.config/Tessaphon"));
  EXPECT_EQ(Mode(Path("home/.config/Tessaphon")), 0700u);
  EXPECT_EQ(Find(kUserDomain, kPreferencesFolderType, kDontCreateFolder), Path("home/.config/Tessaphon"));
  // XDG_CONFIG_HOME unset: ~/.config
  Sandbox().Set("XDG_CONFIG_HOME", std::nullopt);
  EXPECT_EQ(Find(kUserDomain, kPreferencesFolderType, kDontCreateFolder), Path("home/.config/Tessaphon"));
  Sandbox().Set("XDG_CONFIG_HOME", Path("elsewhere"));
  // The test does not make "elsewhere" itself, so kCreateFolder has to make both levels.
  EXPECT_EQ(Find(kUserDomain, kPreferencesFolderType, kCreateFolder), Path("elsewhere/Tessaphon"));
}

TEST_F(FoldersTest, ApplicationSupportAndMusic) {
  // Unlike the preferences, this is the shared data folder itself, with no program name added.
  EXPECT_EQ(Find(kUserDomain, kApplicationSupportFolderType, kCreateFolder), Path("home/.local/share"));
  EXPECT_EQ(Find(kUserDomain, kMusicDocumentsFolderType, kCreateFolder), Path("home/Music"));
  Sandbox().Set("XDG_MUSIC_DIR", std::nullopt);
  // The file counts once the variable is unset. Its comment line has to be skipped and $HOME
  // expanded, so "$HOME/Sound" becomes home/Sound.
  SandboxHome::WriteFile(Path("home/.config/user-dirs.dirs"), "# written by xdg-user-dirs-update\n"
                                                               "XDG_MUSIC_DIR=\"$HOME/Sound\"\n");
  EXPECT_EQ(Find(kUserDomain, kMusicDocumentsFolderType, kCreateFolder), Path("home/Sound"));
  ::unlink(Path("home/.config/user-dirs.dirs").c_str());
  // With variable and file both gone the default returns. It is found without creating because the
  // second lookup of this test made it.
  EXPECT_EQ(Find(kUserDomain, kMusicDocumentsFolderType, kDontCreateFolder), Path("home/Music"));
  // An unknown type is an error even when creation is allowed.
  Find(kUserDomain, 'zzzz', kCreateFolder, fnfErr);
}

TEST_F(FoldersTest, FindFolderGivesNumbersThatNameTheFolder) {
  SInt16 vRefNum = 0;
  SInt32 dirID = 0;
  ASSERT_EQ(FindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &vRefNum, &dirID), noErr);
  EXPECT_LT(vRefNum, 0);
  std::string name = P("Tessaphon Preferences");
  FSSpec spec;
  // fnfErr is the wanted answer for a name that is still free: the spec is filled in all the same,
  // and FSpCreate uses it next.
  EXPECT_EQ(FSMakeFSSpec(vRefNum, dirID, PS(name), &spec), fnfErr);
  ASSERT_EQ(FSpCreate(&spec, 'Tph+', 'pref', 0), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("home/.config/Tessaphon/Tessaphon Preferences")));
}

TEST_F(FoldersTest, TemporaryItemsAreAPrivateFolderOnTheVolume) {
  std::string temp = Find(kOnSystemDisk, kTemporaryFolderType, kCreateFolder);
  // The effective user id is part of the name, so users who share one tmp folder get separate
  // ones: id 1000 gives tessaphon-1000.
  EXPECT_EQ(temp, Path("tmp/tessaphon-" + std::to_string(::geteuid())));
  EXPECT_EQ(Mode(temp), 0700u);
  // a folder opened up by someone is closed again
  ::chmod(temp.c_str(), 0777);
  EXPECT_EQ(Find(kOnSystemDisk, kTemporaryFolderType, kCreateFolder), temp);
  EXPECT_EQ(Mode(temp), 0700u);
}

TEST_F(FoldersTest, APlantedLinkIsNotUsedAsTheTemporaryFolder) {
  std::string uid = std::to_string(::geteuid());
  Sandbox().Make("attacker");
  ::symlink(Path("attacker").c_str(), Path("tmp/tessaphon-" + uid).c_str());
  std::string temp = Find(kOnSystemDisk, kTemporaryFolderType, kCreateFolder);
  // The expected name is taken by a link, so a folder of another name must come back, and it must
  // be just as private.
  EXPECT_NE(temp, Path("tmp/tessaphon-" + uid));
  EXPECT_FALSE(temp.empty());
  EXPECT_EQ(Mode(temp), 0700u);
  // and a folder somebody else owns is not ours either
  ::unlink(Path("tmp/tessaphon-" + uid).c_str());
  Sandbox().Make("tmp/tessaphon-" + uid);
  ::chown(Path("tmp/tessaphon-" + uid).c_str(), 65534, 65534);
  // The name and the kind of object fit here; the owner alone makes the lookup go elsewhere.
  EXPECT_NE(Find(kOnSystemDisk, kTemporaryFolderType, kCreateFolder), Path("tmp/tessaphon-" + uid));
}

TEST_F(FoldersTest, TemporaryItemsOfAnotherVolumeStayOnIt) {
  Sandbox().Make("vol/work");
  SInt16 vRefNum = FilesTesting::FakeVolume(Path("vol"));
  // with a file open for writing there, its folder holds the temporary folder
  MakeFile("vol/work/take.aif", "");
  // The fork has to stay open during the lookup, because a file open for writing decides which
  // folder is chosen.
  SInt16 refNum = OpenData(RefOf(Path("vol/work/take.aif")), fsRdWrPerm);
  std::string uid = std::to_string(::geteuid());
  EXPECT_EQ(Find(vRefNum, kTemporaryFolderType, kCreateFolder), Path("vol/work/.tessaphon-tmp-" + uid));
  FSCloseFork(refNum);
  FilesTesting::Reset();
  // The volume is set up again after Reset. With no file open for writing, the temporary folder
  // goes to the volume's root.
  vRefNum = FilesTesting::FakeVolume(Path("vol"));
  EXPECT_EQ(Find(vRefNum, kTemporaryFolderType, kCreateFolder), Path("vol/.tessaphon-tmp-" + uid));
  Find(-3000, kTemporaryFolderType, kCreateFolder, nsvErr);
}

TEST_F(FoldersTest, VolumeInformation) {
  FSRef root = RefOf(Path(""));
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&root, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
  FSVolumeInfo vi;
  HFSUniStr255 name;
  FSRef volumeRoot;
  FSVolumeRefNum actual = 0;
  // Index 0 looks the volume up by its number; further down, index 1 with kFSInvalidVolumeRefNum
  // takes the first volume by position.
  ASSERT_EQ(FSGetVolumeInfo(info.volume, 0, &actual, kFSVolInfoSizes, &vi, &name, &volumeRoot), noErr);
  EXPECT_EQ(actual, info.volume);
  EXPECT_GT(vi.totalBytes, 0u);
  EXPECT_LE(vi.freeBytes, vi.totalBytes);
  EXPECT_GT(name.length, 0);
  FilesTesting::SetFreeSpace(info.volume, 1000, 5000);
  ASSERT_EQ(FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoSizes, &vi, nullptr, nullptr), noErr);
  EXPECT_EQ(vi.freeBytes, 1000u);
  EXPECT_EQ(vi.totalBytes, 5000u);
  EXPECT_EQ(FSGetVolumeInfo(-3000, 0, nullptr, kFSVolInfoSizes, &vi, nullptr, nullptr), nsvErr);
  ASSERT_EQ(FSGetVolumeInfo(kFSInvalidVolumeRefNum, 1, &actual, kFSVolInfoNone, nullptr, nullptr, nullptr), noErr);
  EXPECT_LT(actual, 0);
  // The EIO of statvfs must come out as ioErr, even though free space was set for this volume
  // above.
  FilesTesting::InjectFault({"", 0, FilesTesting::Op::Statvfs, 1, EIO, -1, 0});
  EXPECT_EQ(FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoSizes, &vi, nullptr, nullptr), ioErr);
}

TEST_F(FoldersTest, RealTmpfsVolume) {
  TmpfsMount mount(Path("mnt"), "size=256k");
  if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
  MakeFile("mnt/f", "");
  FSRef ref = RefOf(Path("mnt/f"));
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoVolume | kFSCatInfoParentDirID, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(info.parentDirID, static_cast<UInt32>(fsRtDirID));  // the volume's root
  FSVolumeInfo vi;
  HFSUniStr255 name;
  ASSERT_EQ(FSGetVolumeInfo(info.volume, 0, nullptr, kFSVolInfoSizes, &vi, &name, nullptr), noErr);
  // size=256k is 262144 bytes, reported exactly. The volume takes its name from the last part of
  // the mount point.
  EXPECT_EQ(vi.totalBytes, 256u * 1024);
  EXPECT_EQ(FromUni(name), u"mnt");
}

// A disk that fills up: the write reports -34 with what it wrote, and no other file changes.
TEST_F(FoldersTest, AFullDiskIsReportedAndLeavesOtherFilesAsTheyWere) {
  TmpfsMount mount(Path("small"), "size=64k");
  std::string dir = mount.Mounted() ? "small" : "";
  bool real = mount.Mounted();
  std::string other = MakeFile(dir.empty() ? "kept" : dir + "/kept", "precious");
  FSRef parent = RefOf(Path(dir));
  FSRef made;
  HFSUniStr255 n = Uni(u"big");
  ASSERT_EQ(FSCreateFileUnicode(&parent, n.length, n.unicode, 0, nullptr, &made, nullptr), noErr);
  SInt16 refNum = OpenData(made, fsRdWrPerm);
  // Without a mount the full disk is imitated: 32768 bytes go through, then ENOSPC.
  if (!real) FilesTesting::InjectFault({"big", 0, FilesTesting::Op::Write, 1, ENOSPC, 32768, 0});
  // 200 KiB is more than either the 64 KiB mount or the imitated limit lets through, so the write
  // must stop part way.
  std::vector<char> data(200 * 1024, 'x');
  ByteCount actual = 0;
  EXPECT_EQ(FSWriteFork(refNum, fsFromStart, 0, static_cast<ByteCount>(data.size()), data.data(), &actual), dskFulErr);
  EXPECT_GT(actual, 0u);
  EXPECT_LT(actual, data.size());
  SInt64 mark;
  FSGetForkPosition(refNum, &mark);
  // The mark moves by the bytes that were written, not by those requested.
  EXPECT_EQ(mark, static_cast<SInt64>(actual));
  FSCloseFork(refNum);
  EXPECT_EQ(SandboxHome::ReadFile(other), "precious");
  if (real) {
    // creating a sidecar on the full disk fails and leaves nothing behind
    HFSUniStr255 r = Uni(u"res.sd2");
    EXPECT_EQ(FSCreateResourceFile(&parent, r.length, r.unicode, 0, nullptr, 0, nullptr, nullptr, nullptr), dskFulErr);
    EXPECT_FALSE(SandboxHome::Exists(Path("small/res.sd2")));
    EXPECT_FALSE(SandboxHome::Exists(Path("small/._res.sd2")));
  }
}

// The same with a file-size limit (no mount needed): EFBIG maps to a full disk too.
TEST_F(FoldersTest, AFileSizeLimitIsAFullDisk) {
  struct rlimit old;
  ::getrlimit(RLIMIT_FSIZE, &old);
  // The default action of SIGXFSZ ends the process; ignored, it lets write fail with EFBIG.
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // Only the soft limit is lowered, so the old value can be restored without privileges.
  small.rlim_cur = 10000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  FSRef made;
  ASSERT_EQ(CreateFile(Path(""), u"limited", &made), noErr);
  SInt16 refNum = OpenData(made, fsRdWrPerm);
  std::vector<char> data(20000, 'y');
  ByteCount actual = 0;
  // The result is kept and checked after limit and handler are restored, so a failure message is
  // not written under the limit.
  OSErr err = FSWriteFork(refNum, fsFromStart, 0, static_cast<ByteCount>(data.size()), data.data(), &actual);
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(err, dskFulErr);
  // Of 20000 bytes the first 10000 fit under the limit, and that count is reported along with the
  // error.
  EXPECT_EQ(actual, 10000u);
  FSCloseFork(refNum);
}

}  // namespace
}  // namespace tph::test
