// The file utilities on FSSpecs: disk space, types, folders made on request, long names, paths, the
// put-file dialog and the check of working folders.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileDescriptor.h"
#include "Core/Files/CFileUtilities.h"
#include "Files/Folders.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::SandboxHome;
using tph::test::SetImmutable;

// Reads a Pascal string: the first byte is the length and the text follows without a terminator,
// so "\x04work" gives "work". The length comes from the buffer itself, so p must not be null.
std::string PStr(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// The navigation hooks are static state of CFileUtilities and outlive a test. Every test therefore
// starts with both hooks null, so no real dialog can open, and ends with the default hooks put
// back.
class CFileUtilitiesTest : public tph::test::FilesSandbox {
 protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    CFileUtilities::SetNavigationHooks({nullptr, nullptr});
  }
  void TearDown() override {
    CFileUtilities::SetNavigationHooks(CFileUtilities::DefaultNavigationHooks());
    // An immutable folder cannot be deleted or changed, so the flag has to go before the base
    // class's TearDown deals with the sandbox.
    for (const auto& dir : mImmutable) SetImmutable(dir, false);
    FilesSandbox::TearDown();
  }
  // Goes through an FSRef, so the item must exist already. A spec for a missing item has to come
  // from FSMakeFSSpec instead, as TypesDatesAndSizes does it.
  FSSpec Spec(const std::string& relative) {
    FSRef ref = Ref(relative);
    FSSpec spec{};
    EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
    return spec;
  }
  // The folder's own number (for specs of items in it).
  std::pair<SInt16, SInt32> Folder(const std::string& relative) {
    // The node ID returned here is what an item inside the folder carries as its parID. The spec
    // of the folder itself would give the number of the folder's parent.
    FSRef ref{};
    std::string p = Path(relative);
    FSPathMakeRef(reinterpret_cast<const UInt8*>(p.c_str()), &ref, nullptr);
    FSCatalogInfo info;
    FSGetCatalogInfo(&ref, kFSCatInfoNodeID | kFSCatInfoVolume, &info, nullptr, nullptr, nullptr);
    return {info.volume, static_cast<SInt32>(info.nodeID)};
  }
  // Paths a test has made immutable. Each is added right after its flag is set, so TearDown clears
  // it even if the test stops early at a failed assertion.
  std::vector<std::string> mImmutable;
};

// Both sizes are 32-bit while the free space is 64-bit, so a row can ask for more than 32 bits can
// hold.
struct SpaceCase {
  UInt64 freeBytes;
  UInt32 bytes;
  UInt32 more;
  OSErr result;
};

TEST_F(CFileUtilitiesTest, CheckDiskSpace) {
  // Space that is exactly used up counts as full: 600 + 400 against 1000 is refused, 599 + 400 =
  // 999 passes. The last two rows fit a sum that stops at 0xFFFFFFFF: 5 GiB passes although the
  // true sum is 8589934590, and 4294967295 free bytes are refused for 0xFFFFFFFF + 1, which a sum
  // wrapped to 0 would let through.
  const SpaceCase cases[] = {
      {1000, 600, 400, dskFulErr}, {1000, 599, 400, noErr},         {1000, 0xFFFFFFFF, 0xFFFFFFFF, dskFulErr},
      {5ULL << 30, 0xFFFFFFFF, 0xFFFFFFFF, noErr},                   {(4ULL << 30) - 1, 0xFFFFFFFF, 1, dskFulErr},
  };
  FSSpec spec = Spec("");
  for (const auto& c : cases) {
    FilesTesting::SetFreeSpace(spec.vRefNum, c.freeBytes, c.freeBytes * 2);
    EXPECT_EQ(CFileUtilities::CheckDiskSpace(spec, c.bytes, c.more), c.result) << c.freeBytes << " " << c.bytes;
  }
  UInt64 freeBytes = 0, total = 0;
  EXPECT_EQ(CFileUtilities::GetDiskSpace(spec.vRefNum, &freeBytes, &total), noErr);
  // The figures set for the last row still apply here, with a total of twice the free space.
  EXPECT_EQ(total, freeBytes * 2);
  HFSUniStr255 name;
  EXPECT_EQ(CFileUtilities::FSGetVInfo(spec.vRefNum, &name, nullptr, nullptr), noErr);
  EXPECT_GT(name.length, 0);
  // free space that cannot be read is no reason to refuse
  FSSpec unknown = spec;
  unknown.vRefNum = -3000;
  EXPECT_EQ(CFileUtilities::CheckDiskSpace(unknown, 1, 1), noErr);
}

TEST_F(CFileUtilitiesTest, TypesDatesAndSizes) {
  MakeFile("a.wav", "0123456789");
  FSSpec spec = Spec("a.wav");
  UInt32 type = 0;
  EXPECT_EQ(CFileUtilities::GetFileType(&spec, &type), noErr);
  // The contents are plain digits and no WAVE header, so the type cannot have been read from them.
  EXPECT_EQ(type, static_cast<UInt32>('WAVE'));
  auto [v, dir] = Folder("");
  FSSpec missing{};
  std::string name = std::string(1, 7) + "missing";
  // FSMakeFSSpec answers fnfErr for a missing item but still fills in the spec, which gives the
  // calls below a valid spec of a file that does not exist.
  FSMakeFSSpec(v, dir, reinterpret_cast<const unsigned char*>(name.data()), &missing);
  EXPECT_EQ(CFileUtilities::GetFileType(&missing, &type), fnfErr);
  // The variable still held 'WAVE' from the call before, so this shows that a failed call
  // overwrites the type with four spaces.
  EXPECT_EQ(type, static_cast<UInt32>('    '));
  // The resource size starts at 1 so that the 0 expected below must have been written by the call.
  UInt64 created = 0, modified = 0, data = 0, resource = 1;
  ASSERT_EQ(CFileUtilities::GetFileDatesAndSizes(&spec, &created, &modified, &data, &resource), noErr);
  EXPECT_EQ(data, 10u);
  EXPECT_EQ(resource, 0u);
  UTCDateTime date;
  // The date comes back as the 64 bits of a UTCDateTime, so they are copied into the struct to get
  // at the seconds.
  std::memcpy(&date, &modified, sizeof date);
  struct stat st;
  ::stat(Path("a.wav").c_str(), &st);
  // UTCDateTime counts seconds from 1904 and stat from 1970. The difference is 2082844800 seconds,
  // so a file modified at Unix time 10 has 2082844810 in lowSeconds.
  EXPECT_EQ(static_cast<SInt64>(date.lowSeconds) - 2082844800LL, static_cast<SInt64>(st.st_mtim.tv_sec));
  EXPECT_EQ(CFileUtilities::GetFileDatesAndSizes(&spec, nullptr, nullptr, nullptr, nullptr), noErr);
  EXPECT_EQ(CFileUtilities::GetFileDatesAndSizes(&missing, &created, nullptr, nullptr, nullptr), fnfErr);
}

TEST_F(CFileUtilitiesTest, SpecsComparedInitialisedAndResolved) {
  MakeFile("a");
  MakeFile("b");
  FSSpec a = Spec("a"), a2 = Spec("a"), b = Spec("b");
  EXPECT_TRUE(CFileUtilities::CompareFSSpecs(&a, &a2));
  EXPECT_FALSE(CFileUtilities::CompareFSSpecs(&a, &b));
  FSSpec init;
  // Filled with a pattern first, so the zeros checked below cannot be there by chance.
  std::memset(&init, 0x55, sizeof init);
  EXPECT_EQ(CFileUtilities::InitFSSpec(&init), noErr);
  EXPECT_EQ(init.vRefNum, 0);
  EXPECT_EQ(SInt32(init.parID), 0);
  EXPECT_EQ(init.name[0], 0);
  EXPECT_EQ(CFileUtilities::InitFSSpec(nullptr), kResultMissingObject);
  EXPECT_FALSE(CFileUtilities::ExistsOnDisk(&init));
  EXPECT_TRUE(CFileUtilities::ExistsOnDisk(&a));
  ::symlink("a", Path("link").c_str());
  FSSpec link = Spec("link");
  // The spec is rewritten in place: after the call it names the link's target, which is why it
  // compares equal to the spec of "a".
  ASSERT_EQ(CFileUtilities::ResolveFileAlias(&link), noErr);
  EXPECT_TRUE(CFileUtilities::CompareFSSpecs(&link, &a));
  EXPECT_EQ(CFileUtilities::ResolveFileAlias(nullptr), static_cast<SInt16>(err_NilPointer));
  FSSpec folder;
  ASSERT_EQ(CFileUtilities::GetDirFromFileFSSpec(a, &folder), noErr);
  FSSpec here = Spec("");
  EXPECT_TRUE(CFileUtilities::CompareFSSpecs(&folder, &here));
}

TEST_F(CFileUtilitiesTest, FoldersAreMadeOnRequest) {
  auto [v, dir] = Folder("");
  unsigned char name[] = "\x04work";
  SInt16 err = 0;
  EXPECT_FALSE(CFileUtilities::IsFolderExisting(v, dir, name, false, &err));
  // Either code is accepted for a missing folder. What matters is the false before it, and that
  // asking without the create flag leaves nothing on the disk.
  EXPECT_TRUE(err == fnfErr || err == dirNFErr) << err;
  EXPECT_FALSE(SandboxHome::Exists(Path("work")));
  EXPECT_TRUE(CFileUtilities::IsFolderExisting(v, dir, name, true, &err));
  EXPECT_EQ(err, noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("work")));
  EXPECT_TRUE(CFileUtilities::IsFolderExisting(v, dir, name, false, nullptr));
  // a file of that name is no folder
  MakeFile("file");
  // The literal is split because 'f' is a hexadecimal digit: "\x04file" would be read as the
  // escape \x4f followed by "ile". In "\x04work" the 'w' ends the escape by itself.
  unsigned char file[] = "\x04" "file";
  EXPECT_FALSE(CFileUtilities::IsFolderExisting(v, dir, file, true, &err));
  // With the create flag set, the name already taken by a file shows up as a duplicate name, and
  // the file is not accepted as a folder.
  EXPECT_EQ(err, dupFNErr);
  FSSpec spec = Spec("work");
  EXPECT_TRUE(CFileUtilities::IsFolderExisting(&spec, false, nullptr));
  EXPECT_FALSE(CFileUtilities::IsFolderExisting(nullptr, true, nullptr));
}

TEST_F(CFileUtilitiesTest, UserFolderOfTheApplication) {
  FSSpec folder;
  ASSERT_EQ(CFileUtilities::GetUserFolderFSSpecByID(folder, kApplicationSupportFolderType), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("home/.local/share/Tessaphon")));
  // The spec names the application's own folder, not the system folder of the requested type that
  // holds it.
  EXPECT_EQ(PStr(folder.name), "Tessaphon");
  ASSERT_EQ(CFileUtilities::GetUserFolderFSSpecByID(folder, kMusicDocumentsFolderType), noErr);
  EXPECT_TRUE(SandboxHome::Exists(Path("home/Music/Tessaphon")));
}

TEST_F(CFileUtilitiesTest, SpecsByFolderAndNameAtTheThirtyTwoCharacterBoundary) {
  Sandbox().Make("dir");
  FSSpec folder = Spec("dir");
  std::string n31(31, 'a'), n32(32, 'b');
  // The length byte goes in front of the text: 31 and 32 are the last name length on the short
  // route and the first on the long one.
  std::string p31 = std::string(1, 31) + n31, p32 = std::string(1, 32) + n32;
  FSSpec file;
  std::memset(&file, 0x77, sizeof file);
  // fewer than 32: FSMakeFSSpec, so a file to be made gets a valid spec with -43
  EXPECT_EQ(CFileUtilities::GetFSSpecByDirAndName(file, reinterpret_cast<unsigned char*>(p31.data()), &folder), fnfErr);
  EXPECT_EQ(PStr(file.name), n31);
  // 32 and more: through the Unicode name, which must exist
  std::memset(&file, 0x77, sizeof file);
  EXPECT_EQ(CFileUtilities::GetFSSpecByDirAndName(file, reinterpret_cast<unsigned char*>(p32.data()), &folder), fnfErr);
  // The length byte still has the fill value, so on the long route a failure leaves the name in
  // the caller's spec unset. The short route above fills it in along with the same fnfErr.
  EXPECT_EQ(file.name[0], 0x77);
  MakeFile("dir/" + n32);
  ASSERT_EQ(CFileUtilities::GetFSSpecByDirAndName(file, reinterpret_cast<unsigned char*>(p32.data()), &folder), noErr);
  EXPECT_EQ(PStr(file.name), n32);
}

TEST_F(CFileUtilitiesTest, LongNamesAndFullPaths) {
  std::string longName = "A name much longer than thirty-one characters.aif";
  MakeFile(longName);
  FSSpec spec = Spec(longName);
  Str255 name;
  ASSERT_EQ(CFileUtilities::GetLongFileName(&spec, name), noErr);
  EXPECT_EQ(PStr(name), longName);
  // 200 characters are more than the 63 an FSSpec name can hold here, yet fit a Str255. The full
  // name therefore cannot come from the spec's name field and has to be looked up from the file.
  std::string huge(200, 'h');
  MakeFile(huge);
  FSSpec hugeSpec = Spec(huge);
  EXPECT_LE(hugeSpec.name[0], 63);
  ASSERT_EQ(CFileUtilities::GetLongFileName(&hugeSpec, name), noErr);
  EXPECT_EQ(PStr(name), huge);
  EXPECT_EQ(CFileUtilities::GetLongFileName(nullptr, name), kResultBadValue);
  // The output is filled in even when the call fails, so a caller that shows the name without
  // checking the result has readable text.
  EXPECT_EQ(PStr(name), "Unknown");
  Str255 path;
  ASSERT_EQ(CFileUtilities::GetFullFilePathName(&spec, path), noErr);
  EXPECT_EQ(PStr(path), Path(longName));
  EXPECT_EQ(CFileUtilities::GetFullFilePathName(nullptr, path), static_cast<SInt16>(err_NilPointer));
}

TEST_F(CFileUtilitiesTest, ApplicationSpecs) {
  FSSpec app, dir;
  ASSERT_EQ(CFileUtilities::GetApplicationFSSpec(app), noErr);
  ASSERT_EQ(CFileUtilities::GetApplicationDirFSSpec(dir), noErr);
  FSSpec parent;
  CFileUtilities::GetDirFromFileFSSpec(app, &parent);
  // The two methods must agree: the folder reported for the application is the parent of the
  // application's own spec.
  EXPECT_TRUE(CFileUtilities::CompareFSSpecs(&parent, &dir));
}

// The put-file dialog, answered by a test's hook.
struct PutFileScript {
  // The script is static because the hook is a function without an object. Its values carry over
  // from one use to the next, so a test sets them before each dialog it expects.
  static inline bool answer = false;
  static inline std::string folder;
  static inline CFStringRef name = nullptr;
  static inline bool replacing = false;
  static inline std::string titleSeen;
  static inline OSType creatorSeen = 0;
  static bool Ask(const SPutFileQuestion& q, SPutFileAnswer* a) {
    char buffer[256] = {};
    CFStringGetCString(q.windowTitle, buffer, sizeof buffer, kCFStringEncodingUTF8);
    titleSeen = buffer;
    creatorSeen = q.creator;
    // A cancelled dialog returns before the answer is touched, but the title and creator have been
    // recorded by then, so a test can check the question even after a cancel.
    if (!answer) return false;
    FSPathMakeRef(reinterpret_cast<const UInt8*>(folder.c_str()), &a->folder, nullptr);
    // The answer gets a retained reference of its own; the script's pointer is a plain one and
    // keeps nothing alive.
    a->name = static_cast<CFStringRef>(CFRetain(name));
    a->replacing = replacing;
    return true;
  }
};

TEST_F(CFileUtilitiesTest, DesignateNewFileToSave) {
  CFileDescriptor descriptor;
  // Neither 0 nor 1, so the checks below can tell a written flag from one left alone.
  unsigned char replacing = 9;
  unsigned char defaultName[] = "\x08take.aif";
  // without the Navigation interface the dialog answers as cancelled
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  CFileUtilities::SetNavigationHooks({PutFileScript::Ask, nullptr});
  PutFileScript::answer = false;
  PutFileScript::replacing = false;
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_FALSE(PutFileScript::titleSeen.empty());
  EXPECT_EQ(PutFileScript::creatorSeen, static_cast<OSType>('Tph+'));
  // a new name: the descriptor gets the name and the folder only
  Sandbox().Make("out");
  PutFileScript::answer = true;
  PutFileScript::folder = Path("out");
  PutFileScript::name = CFSTR("new.aif");
  ASSERT_TRUE(CFileUtilities::DesignateNewFileToSave(defaultName, &descriptor, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_EQ(replacing, 0);
  EXPECT_EQ(CFStringCompare(descriptor.GetFileName(), CFSTR("new.aif"), 0), kCFCompareEqualTo);
  // The file does not exist yet, and an FSRef can refer to existing items only.
  EXPECT_FALSE(descriptor.HasFSRef());
  // an existing file the user agreed to replace: its FSRef and FSSpec too
  MakeFile("out/old.aif");
  PutFileScript::name = CFSTR("old.aif");
  PutFileScript::replacing = true;
  // A fresh descriptor, so the FSRef and FSSpec found in it must come from this call.
  CFileDescriptor second;
  ASSERT_TRUE(CFileUtilities::DesignateNewFileToSave(defaultName, &second, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_EQ(replacing, 1);
  EXPECT_TRUE(second.HasFSRef());
  EXPECT_TRUE(second.HasFSSpec());
  EXPECT_EQ(PStr(second.GetFSSpec().name), "old.aif");
  // The hook would still answer yes here, so the false is due to the null argument. The same holds
  // for the null flag below.
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, nullptr, &replacing, 'AIFF', nullptr, nullptr));
  EXPECT_FALSE(CFileUtilities::DesignateNewFileToSave(defaultName, &second, nullptr, 'AIFF', nullptr, nullptr));
}

// The folder chooser, answered by a test's hook with the folders it is given in turn.
struct ChooserScript {
  // Used as a queue: each call takes the first path, and an empty queue stands for a cancelled
  // chooser.
  static inline std::vector<std::string> folders;
  static inline int asked = 0;
  static bool Ask(FSSpec* folder, SInt32* dirID) {
    // Counted before the queue is looked at, so cancelled choosers count too.
    ++asked;
    if (folders.empty()) return false;
    FSRef ref;
    FSPathMakeRef(reinterpret_cast<const UInt8*>(folders.front().c_str()), &ref, nullptr);
    // Removed only after the FSRef is made, because the path passed above points into this
    // element.
    folders.erase(folders.begin());
    FSRefMakeFSSpec(&ref, folder);
    FSCatalogInfo info;
    FSGetCatalogInfo(&ref, kFSCatInfoNodeID, &info, nullptr, nullptr, nullptr);
    *dirID = static_cast<SInt32>(info.nodeID);
    return true;
  }
};

TEST_F(CFileUtilitiesTest, AskChooseFolderWithWarning) {
  CFileUtilities::SetNavigationHooks({nullptr, ChooserScript::Ask});
  ChooserScript::folders = {};
  ChooserScript::asked = 0;
  FSSpec folder{};
  SInt32 dirID = 0;
  // Sets the button the next alert is answered with. The chooser opens after button 1; any other
  // ends the call with userCanceledErr, and the count of 0 shows that no chooser was opened.
  TBTest::Alert(2);  // not the first button
  EXPECT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), userCanceledErr);
  EXPECT_EQ(ChooserScript::asked, 0);
  TBTest::Alert(1);  // the chooser is cancelled
  EXPECT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), userCanceledErr);
  EXPECT_EQ(ChooserScript::asked, 1);
  Sandbox().Make("chosen");
  ChooserScript::folders = {Path("chosen")};
  TBTest::Alert(1);
  EXPECT_EQ(CFileUtilities::AskChooseFolderWithWarning(&folder, &dirID, 12000, 1), noErr);
  EXPECT_EQ(PStr(folder.name), "chosen");
  // The number is that of the chosen folder itself, ready to be used as the parent of items in it.
  EXPECT_EQ(dirID, Folder("chosen").second);
}

TEST_F(CFileUtilitiesTest, VerifyDirRdWrPrivilegesAsksUntilAWritableFolderIsChosen) {
  Sandbox().Make("locked1");
  Sandbox().Make("locked2");
  Sandbox().Make("open");
  // Setting the flag needs rights and a file system that not every machine offers, so the test is
  // skipped where it fails.
  if (!SetImmutable(Path("locked1"), true)) GTEST_SKIP() << "cannot make a folder immutable here";
  mImmutable.push_back(Path("locked1"));
  SetImmutable(Path("locked2"), true);
  mImmutable.push_back(Path("locked2"));
  CFileUtilities::SetNavigationHooks({nullptr, ChooserScript::Ask});
  FSSpec open = Spec("open");
  EXPECT_EQ(CFileUtilities::VerifyDirRdWrPrivileges(&open, 12000, 1), noErr);  // nothing asked
  ChooserScript::asked = 0;
  // The first choice is locked as well, so the round repeats: locked1 brings alert and chooser,
  // locked2 brings both again, and "open" ends it. That makes two alerts to answer and a count of
  // 2.
  ChooserScript::folders = {Path("locked2"), Path("open")};
  FSSpec folder = Spec("locked1");
  TBTest::Alert(1);
  TBTest::Alert(1);
  EXPECT_EQ(CFileUtilities::VerifyDirRdWrPrivileges(&folder, 12000, 1), noErr);
  EXPECT_EQ(ChooserScript::asked, 2);
  EXPECT_EQ(PStr(folder.name), "open");
  // the user gives up
  folder = Spec("locked1");
  TBTest::Alert(2);
  EXPECT_EQ(CFileUtilities::VerifyDirRdWrPrivileges(&folder, 12000, 1), userCanceledErr);
  // Giving up leaves the caller's spec on the folder it came with.
  EXPECT_EQ(PStr(folder.name), "locked1");
}

}  // namespace
