// Catalog information, the classic catalog calls, identity and folder numbers.
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

class CatalogTest : public FilesSandbox {
 protected:
  // The volume and folder number of a folder.
  std::pair<SInt16, SInt32> Folder(const std::string& path) {
    FSRef ref = RefOf(path);
    FSCatalogInfo info;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed call is only
    // reported here and the pair returned after it is meaningless.
    EXPECT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr), noErr);
    return {info.volume, static_cast<SInt32>(info.nodeID)};
  }
};

TEST_F(CatalogTest, SizesDatesAndFlags) {
  std::string path = MakeFile("ten.bin", "0123456789");
  MakeFile("._ten.bin", "");
  Sandbox().Make("dir");
  MakeFile("dir/a", "");
  MakeFile("dir/._a", "");      // a sidecar: not counted
  MakeFile("dir/._orphan", "");  // no file of its own: an ordinary item
  FSRef ref = RefOf(path);
  FSCatalogInfo info;
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoGettableInfo, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(info.dataLogicalSize, 10u);
  struct stat st;
  ::stat(path.c_str(), &st);
  EXPECT_EQ(info.dataPhysicalSize, static_cast<UInt64>(st.st_blocks) * 512);  // the allocated size
  EXPECT_GE(info.dataPhysicalSize, 512u);
  // The seconds come in a high and a low part, and the high part is widened before the shift so
  // that it is not lost. Subtracting 2082844800 gives Unix time: 3082844800 becomes 1000000000.
  SInt64 unix = static_cast<SInt64>(((UInt64)info.contentModDate.highSeconds << 32) | info.contentModDate.lowSeconds) -
                2082844800;
  EXPECT_EQ(unix, st.st_mtim.tv_sec);
  EXPECT_NE(UInt32(info.createDate.lowSeconds), 0u);
  FSPermissionInfo perm;
  std::memcpy(&perm, info.permissions, sizeof perm);
  EXPECT_EQ(perm.userID, st.st_uid);
  EXPECT_EQ(perm.mode & 0777, st.st_mode & 0777);

  FSRef dir = RefOf(Path("dir"));
  ASSERT_EQ(FSGetCatalogInfo(&dir, kFSCatInfoGettableInfo, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_NE(info.nodeFlags & kFSNodeIsDirectoryMask, 0);
  EXPECT_EQ(info.valence, 2u);
  EXPECT_EQ(info.dataLogicalSize, 0u);

  SInt16 refNum = OpenData(ref, fsRdPerm);
  // The record is a snapshot, so it is fetched again while the fork is open to see the flag.
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr), noErr);
  EXPECT_NE(info.nodeFlags & kFSNodeForkOpenMask, 0);
  FSCloseFork(refNum);
}

TEST_F(CatalogTest, SetCatalogInfoSetsTheModificationDateAndIgnoresTheCreationDate) {
  std::string path = MakeFile("f", "x");
  FSRef ref = RefOf(path);
  FSCatalogInfo info{};
  // The sum, 3082844800, fits 32 unsigned bits but not a signed int, hence the LL constants.
  // highSeconds stays 0 from the initialiser.
  info.contentModDate.lowSeconds = static_cast<UInt32>(2082844800LL + 1000000000LL);  // 2001-09-09
  info.createDate.lowSeconds = 12345;
  ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoContentMod | kFSCatInfoCreateDate, &info), noErr);
  struct stat st;
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(CatalogTest, SetCatalogInfoSetsTheModeBitsOnly) {
  Sandbox().Make("own");
  ::chmod(Path("own").c_str(), 0755);
  FSRef ref = RefOf(Path("own"));
  FSCatalogInfo info{};
  ASSERT_EQ(FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr), noErr);
  FSPermissionInfo perm;
  std::memcpy(&perm, info.permissions, sizeof perm);
  // Replaces the nine permission bits and leaves the higher ones as they were read: 0755 in the
  // low bits becomes 0700. Starting from the folder's own record means that only the mode and the
  // owner differ from what is there.
  perm.mode = static_cast<UInt16>((perm.mode & ~0777) | 0700);
  perm.userID = 4242;  // not taken
  std::memcpy(info.permissions, &perm, sizeof perm);
  ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoPermissions, &info), noErr);
  struct stat st;
  ASSERT_EQ(::lstat(Path("own").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());

  // a link keeps its target's mode
  ::symlink(Path("own").c_str(), Path("link").c_str());
  FSRef link = RefOf(Path("link"));
  perm.mode = 0777;
  std::memcpy(info.permissions, &perm, sizeof perm);
  // On Linux chmod follows a link, so a plain call would have changed the folder. The 0777 asked
  // for differs from the 0700 set above, which makes such a change visible in the check below.
  EXPECT_EQ(FSSetCatalogInfo(&link, kFSCatInfoPermissions, &info), paramErr);
  ASSERT_EQ(::lstat(Path("own").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

TEST_F(CatalogTest, CompareFSRefs) {
  MakeFile("a", "");
  MakeFile("b", "");
  ::link(Path("a").c_str(), Path("hard").c_str());
  FSRef a = RefOf(Path("a")), b = RefOf(Path("b")), hard = RefOf(Path("hard"));
  FSRef viaDots = RefOf(Path("home/../a"));
  EXPECT_EQ(FSCompareFSRefs(&a, &a), noErr);
  EXPECT_EQ(FSCompareFSRefs(&a, &viaDots), noErr);
  EXPECT_EQ(FSCompareFSRefs(&a, &hard), noErr);  // the same disk file
  EXPECT_EQ(FSCompareFSRefs(&a, &b), errFSRefsDifferent);
  // identity is read now: a file exchanged into place is another file
  FSRef before = a;
  ASSERT_EQ(FSExchangeObjects(&a, &b), noErr);
  // The path a now holds what was b, while hard still names the first file. The two compared equal
  // before the exchange, so an answer remembered from then would be wrong.
  EXPECT_EQ(FSCompareFSRefs(&before, &hard), errFSRefsDifferent);
}

TEST_F(CatalogTest, GetCatInfoOfAFolderByNameAndItself) {
  Sandbox().Make("work/sub");
  MakeFile("work/file", "12345");
  auto [vRefNum, workID] = Folder(Path("work"));
  auto [unused, rootID] = Folder(Path(""));
  (void)unused;
  CInfoPBRec pb{};
  std::string name = P("sub");
  Str255 nameBuffer;
  // A Pascal string has its length in the first byte and needs no terminator, so a later name can
  // be copied over a longer or shorter one in the same buffer.
  std::memcpy(nameBuffer, name.data(), name.size());
  pb.hFileInfo.ioNamePtr = nameBuffer;
  pb.hFileInfo.ioVRefNum = vRefNum;
  pb.hFileInfo.ioDirID = workID;
  ASSERT_EQ(PBGetCatInfoSync(&pb), noErr);
  EXPECT_EQ(pb.hFileInfo.ioResult, noErr);
  EXPECT_NE(pb.hFileInfo.ioFlAttrib & ioDirMask, 0);
  // CInfoPBRec is a union: the request goes in through hFileInfo, and once ioDirMask shows a
  // folder the answer is read through dirInfo.
  SInt32 subID = pb.dirInfo.ioDrDirID;
  EXPECT_GE(subID, 100);
  EXPECT_EQ(pb.dirInfo.ioDrParID, workID);
  EXPECT_EQ(Folder(Path("work/sub")).second, subID);

  // the folder itself
  CInfoPBRec self{};
  Str255 out = {0};
  self.hFileInfo.ioNamePtr = out;
  self.hFileInfo.ioVRefNum = vRefNum;
  self.hFileInfo.ioDirID = workID;
  // An index of -1 asks about the folder ioDirID itself. The name buffer then serves for output,
  // which is why it starts out empty and is checked for the folder's name below.
  self.hFileInfo.ioFDirIndex = -1;
  ASSERT_EQ(PBGetCatInfoSync(&self), noErr);
  EXPECT_EQ(self.dirInfo.ioDrDirID, workID);
  EXPECT_EQ(self.dirInfo.ioDrParID, rootID);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(out + 1), out[0]), "work");

  // a file by name
  CInfoPBRec file{};
  std::string fileName = P("file");
  std::memcpy(nameBuffer, fileName.data(), fileName.size());
  file.hFileInfo.ioNamePtr = nameBuffer;
  file.hFileInfo.ioVRefNum = vRefNum;
  file.hFileInfo.ioDirID = workID;
  ASSERT_EQ(PBGetCatInfoSync(&file), noErr);
  EXPECT_EQ(file.hFileInfo.ioFlAttrib & ioDirMask, 0);
  EXPECT_EQ(file.hFileInfo.ioFlLgLen, 5);
  EXPECT_EQ(file.hFileInfo.ioFlParID, workID);

  // missing item, missing folder
  std::string missing = P("missing");
  std::memcpy(nameBuffer, missing.data(), missing.size());
  CInfoPBRec gone{};
  gone.hFileInfo.ioNamePtr = nameBuffer;
  gone.hFileInfo.ioVRefNum = vRefNum;
  gone.hFileInfo.ioDirID = workID;
  EXPECT_EQ(PBGetCatInfoSync(&gone), fnfErr);
  // The name is missing too, so this also shows that a missing folder is reported ahead of a
  // missing item.
  gone.hFileInfo.ioDirID = 987654;
  EXPECT_EQ(PBGetCatInfoSync(&gone), dirNFErr);
  EXPECT_EQ(gone.hFileInfo.ioResult, dirNFErr);
}

TEST_F(CatalogTest, DirCreateAndHGetFInfo) {
  auto [vRefNum, rootID] = Folder(Path(""));
  std::string name = P("made");
  SInt32 made = 0;
  ASSERT_EQ(DirCreate(vRefNum, rootID, PS(name), &made), noErr);
  EXPECT_EQ(Folder(Path("made")).second, made);
  EXPECT_EQ(DirCreate(vRefNum, rootID, PS(name), &made), dupFNErr);
  std::string bad = P("a/b");
  EXPECT_EQ(DirCreate(vRefNum, rootID, PS(bad), &made), bdNamErr);
  FInfo info;
  std::string file = P("x.wav");
  EXPECT_EQ(HGetFInfo(vRefNum, rootID, PS(file), &info), fnfErr);
  MakeFile("x.wav", "");
  ASSERT_EQ(HGetFInfo(vRefNum, rootID, PS(file), &info), noErr);
  // The file is empty, so the type can only come from the name's extension.
  EXPECT_EQ(info.fdType, static_cast<OSType>('WAVE'));
  EXPECT_EQ(HGetFInfo(vRefNum, rootID, PS(name), &info), fnfErr);  // a folder is not a file
}

TEST_F(CatalogTest, DirectoryAccessRights) {
  Sandbox().Make("open");
  Sandbox().Make("readonly");
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("open").c_str(), 0777);
  ::chmod(Path("readonly").c_str(), 0555);
  // ioNamePtr stays null from the initialiser, so the call is about the folder dirID itself. It
  // reports the rights of whichever user is in force when the lambda runs.
  auto access = [&](const std::string& folder) {
    auto [vRefNum, dirID] = Folder(Path(folder));
    HParamBlockRec pb{};
    pb.accessParam.ioVRefNum = vRefNum;
    pb.accessParam.ioDirID = dirID;
    EXPECT_EQ(PBHGetDirAccessSync(&pb), noErr);
    return static_cast<UInt32>(pb.accessParam.ioACAccess);
  };
  UInt32 mine = access("open");
  EXPECT_NE(mine & kioACAccessUserReadMask, 0u);
  EXPECT_NE(mine & kioACAccessUserWriteMask, 0u);
  EXPECT_NE(mine & kioACAccessUserIsOwnerMask, 0u);
  {
    // Root may write whatever the mode bits say, so the missing write right on the 0555 folder can
    // be seen only as an ordinary user. The change of user lasts until the end of this block.
    AsUnprivileged nobody;
    UInt32 open = access("open");
    EXPECT_NE(open & kioACAccessUserReadMask, 0u);
    EXPECT_NE(open & kioACAccessUserWriteMask, 0u);
    UInt32 ro = access("readonly");
    EXPECT_NE(ro & kioACAccessUserReadMask, 0u);
    EXPECT_EQ(ro & kioACAccessUserWriteMask, 0u);
  }
  MakeFile("file", "");
  auto [vRefNum, rootID] = Folder(Path(""));
  HParamBlockRec pb{};
  std::string name = P("file");
  // With a name set, the call concerns that item inside ioDirID; a file there is refused with
  // afpObjectTypeErr, since these rights are asked of folders.
  pb.accessParam.ioNamePtr = reinterpret_cast<StringPtr>(name.data());
  pb.accessParam.ioVRefNum = vRefNum;
  pb.accessParam.ioDirID = rootID;
  EXPECT_EQ(PBHGetDirAccessSync(&pb), afpObjectTypeErr);
}

TEST_F(CatalogTest, FolderNumbersAreKeptAcrossRuns) {
  Sandbox().Make("keep/inner");
  MakeFile("keep/inner/f", "x");
  auto [vRefNum, dirID] = Folder(Path("keep/inner"));
  FilesTesting::Reset();  // a new run reads the registry again
  std::string name = P("f");
  FSSpec spec;
  // Only the two numbers and the file's own name go in. After the reset the folder can be found
  // only through what was stored on disk, so getting the old path back shows that the number was
  // kept.
  ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, PS(name), &spec), noErr);
  FSRef ref;
  ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
  EXPECT_EQ(PathOf(ref), Path("keep/inner/f"));
  EXPECT_TRUE(SandboxHome::Exists(Path("home/.local/state/Tessaphon/FileIDs")));
  // renamed through the layer, the number follows the folder
  FSRef inner = RefOf(Path("keep/inner"));
  HFSUniStr255 n = Uni(u"renamed");
  ASSERT_EQ(FSRenameUnicode(&inner, n.length, n.unicode, 0, nullptr), noErr);
  // Drops what is in memory once more, so the renamed path has to come from the stored registry
  // too.
  FilesTesting::Reset();
  ASSERT_EQ(FSMakeFSSpec(vRefNum, dirID, PS(name), &spec), noErr);
  ASSERT_EQ(FSpMakeFSRef(&spec, &ref), noErr);
  EXPECT_EQ(PathOf(ref), Path("keep/renamed/f"));
}

TEST_F(CatalogTest, AMemoryRegistryWritesNothing) {
  // Has to come before Folder, since asking for a folder's number is what enters it in the
  // registry. The pair Folder returns is not used; the call is made for that effect.
  FilesTesting::UseMemoryIdRegistry();
  Sandbox().Make("dir");
  Folder(Path("dir"));
  EXPECT_FALSE(SandboxHome::Exists(Path("home/.local/state/Tessaphon/FileIDs")));
}

}  // namespace
}  // namespace tph::test
