// The file utilities: queries, access rights, disk space, deleting by type, unique and temporary names.
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "Files/Folders.h"
#include "Files/MoreFilesX.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/FilesTestSupport.h"

namespace {

using tph::test::SandboxHome;

// Each test starts from a sandbox folder: relative names go through Ref() or Path(). The helpers
// below turn CFString results into std::string, so that a failed check prints readable text and a
// null result can be compared like any other.
class CXFileUtilitiesTest : public tph::test::FilesSandbox {
 protected:
  // Borrows the string and leaves its reference count alone. Null and text that does not fit 1024
  // bytes of UTF-8 become marker words instead of an empty string, so they can't be mistaken for
  // an empty name.
  static std::string Text(CFStringRef s) {
    if (s == nullptr) return "(null)";
    char buffer[1024];
    std::string out = CFStringGetCString(s, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "(unconvertible)";
    return out;
  }
  // Takes over the caller's reference, so it is meant for results of Create, Copy and the
  // utilities that hand out a new string. A borrowed string given here would be released once too
  // often; Text() is for those.
  static std::string TakeText(CFStringRef s) {
    std::string out = Text(s);
    if (s != nullptr) CFRelease(s);
    return out;
  }
  // Asks for the next free name in the folder "takes", which the calling test must have made
  // before. A null ext is passed on as a null CFString, which is a case of its own and not an
  // empty extension.
  std::string NextName(const char* name, const char* ext, bool numberFirst, UInt32 limit = 0x7FFFFFFF) {
    FSRef folder = Ref("takes");
    CFStringRef n = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
    CFStringRef e = ext ? CFStringCreateWithCString(nullptr, ext, kCFStringEncodingUTF8) : nullptr;
    // When the numbers run out the utility answers null, which arrives here as "(null)"; the table
    // of NotExistingFileNames expects exactly that text.
    std::string out = TakeText(CXFileUtilities::GetNotExistingFileName(&folder, n, e, numberFirst, limit));
    CFRelease(n);
    if (e) CFRelease(e);
    return out;
  }
};

// Two references name one file when their symbolic links lead to it; a dangling link is itself.
TEST_F(CXFileUtilitiesTest, ReferencesCompareByWhatTheirLinksLeadTo) {
  Sandbox().Make("dir");
  MakeFile("dir/take.aif", "take");
  MakeFile("other.aif", "other");
  // A relative target is looked up from the folder that holds the link, here the sandbox's root,
  // so this leads to dir/take.aif.
  ASSERT_EQ(::symlink("dir/take.aif", Path("link.aif").c_str()), 0);
  // An absolute target this time, and a second step: link-of-link.aif leads to link.aif and that
  // to dir/take.aif, so following a single link would not be enough.
  ASSERT_EQ(::symlink(Path("link.aif").c_str(), Path("link-of-link.aif").c_str()), 0);
  ASSERT_EQ(::symlink("dir", Path("dir-link").c_str()), 0);
  // The two dangling links have different missing targets. Each must equal itself, yet two links
  // that both lead nowhere must not count as the same file.
  ASSERT_EQ(::symlink("gone.aif", Path("dangling.aif").c_str()), 0);
  ASSERT_EQ(::symlink("gone-too.aif", Path("dangling-too.aif").c_str()), 0);
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"dir/take.aif", "dir/take.aif", true},     {"link.aif", "dir/take.aif", true},
      {"dir/take.aif", "link-of-link.aif", true}, {"link.aif", "link-of-link.aif", true},
      {"dir-link", "dir", true},                  {"dir-link/take.aif", "link.aif", true},
      {"link.aif", "other.aif", false},           {"dangling.aif", "dangling.aif", true},
      {"dangling.aif", "dangling-too.aif", false}, {"dangling.aif", "other.aif", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " ~ " + c.b);
    FSRef a = Ref(c.a), b = Ref(c.b);
    // Checked in both orders, because the answer must not depend on which side is the link.
    EXPECT_EQ(CXFileUtilities::CompareFSRefs(&a, &b), c.same);
    EXPECT_EQ(CXFileUtilities::CompareFSRefs(&b, &a), c.same);
  }
  FSRef take = Ref("dir/take.aif");
  EXPECT_FALSE(CXFileUtilities::CompareFSRefs(&take, nullptr));
  EXPECT_FALSE(CXFileUtilities::CompareFSRefs(nullptr, &take));
}

TEST_F(CXFileUtilitiesTest, QueriesOnOneObject) {
  Sandbox().Make("dir");
  std::string file = MakeFile("dir/Take 1.aif", "0123456789");
  FSRef ref = Ref("dir/Take 1.aif");
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetName(&ref)), "Take 1.aif");
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&ref)), file);
  FSRef parent;
  ASSERT_EQ(CXFileUtilities::FSRefGetParentFSRef(&ref, &parent), noErr);
  FSRef dir = Ref("dir");
  EXPECT_TRUE(CXFileUtilities::CompareFSRefs(&parent, &dir));
  EXPECT_TRUE(CXFileUtilities::FSRefIsFolder(&dir));
  EXPECT_FALSE(CXFileUtilities::FSRefIsFolder(&ref));
  EXPECT_FALSE(CXFileUtilities::FSRefIsFolder(nullptr));
  UInt32 type = 0;
  ASSERT_EQ(CXFileUtilities::FSRefGetFileType(&ref, &type), noErr);
  // The contents are ten digits, so the type answered here does not rest on audio data in the
  // file.
  EXPECT_EQ(type, static_cast<UInt32>('AIFF'));
  // the allocated size of the data fork, not its length
  struct stat st;
  ::stat(file.c_str(), &st);
  // st_blocks counts units of 512 bytes whatever the file system's own block size: 8 blocks would
  // make 4096 bytes for this file of 10.
  EXPECT_EQ(CXFileUtilities::FSRefGetFileSize(&ref), static_cast<UInt64>(st.st_blocks) * 512);
  // 10 is the length of the contents and no multiple of 512, so this fails if the length is ever
  // answered in place of the allocated size.
  EXPECT_NE(CXFileUtilities::FSRefGetFileSize(&ref), 10u);
  UTCDateTime created = CXFileUtilities::FSRefGetCreateDate(&ref);
  EXPECT_NE(UInt32(created.lowSeconds), 0u);
  // A real volume has a negative number; 0 is kept for failure, as the next test checks.
  EXPECT_LT(CXFileUtilities::FSRefGetVolumeRefNum(&ref), 0);
  FSSpec spec;
  ASSERT_EQ(CXFileUtilities::FSRefGetFSSpec(&ref, &spec), noErr);
  // The name is a Pascal string: name[0] holds the length, here 10, and the characters follow
  // without a closing zero, so the length has to be passed on.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(spec.name + 1), spec.name[0]), "Take 1.aif");
  EXPECT_TRUE(CXFileUtilities::ExistsOnDisk(&ref));
  CFURLRef url = CFURLCreateFromFSRef(nullptr, &ref);
  EXPECT_TRUE(CXFileUtilities::ExistsOnDisk(url));
  CFRelease(url);
}

TEST_F(CXFileUtilitiesTest, FailuresGiveNilPAndNeutralValues) {
  // With two arguments the function answers an error code; the overload with one argument, checked
  // further down, answers the string itself or null.
  EXPECT_EQ(CXFileUtilities::FSRefGetName(nullptr, nullptr), err_NilPointer);
  EXPECT_EQ(CXFileUtilities::FSRefGetFSSpec(nullptr, nullptr), err_NilPointer);
  EXPECT_EQ(CXFileUtilities::FSRefResolveAlias(nullptr), err_NilPointer);
  EXPECT_EQ(CXFileUtilities::FSRefGetParentFSRef(nullptr, nullptr), err_NilPointer);
  EXPECT_EQ(CXFileUtilities::DeleteDirectoryContents(nullptr, 'TPov'), err_NilPointer);
  EXPECT_EQ(CXFileUtilities::FSRefGetName(nullptr), nullptr);
  EXPECT_EQ(CXFileUtilities::FSRefGetFullPathName(nullptr), nullptr);
  EXPECT_EQ(CXFileUtilities::FSRefGetVolumeRefNum(nullptr), 0);
  EXPECT_EQ(CXFileUtilities::FSRefGetFileSize(nullptr), 0u);
  // The cast picks the overload: a bare nullptr would fit both the FSRef and the CFURLRef version
  // and not compile.
  EXPECT_FALSE(CXFileUtilities::ExistsOnDisk(static_cast<const FSRef*>(nullptr)));
  EXPECT_FALSE(CXFileUtilities::ExistsOnDisk(static_cast<CFURLRef>(nullptr)));
  // a vanished object
  FSRef gone = Ref("");
  MakeFile("gone");
  // The reference is taken while the file exists and outlives it, which gives a well-formed
  // reference to an object that is no longer there.
  gone = Ref("gone");
  ::unlink(Path("gone").c_str());
  // A value no lookup would give, so that a write on the failing path shows up in the check after
  // the call.
  UInt32 type = 'keep';
  EXPECT_EQ(CXFileUtilities::FSRefGetFileType(&gone, &type), fnfErr);
  EXPECT_EQ(type, static_cast<UInt32>('keep'));  // written only on success
  EXPECT_EQ(CXFileUtilities::FSRefGetVolumeRefNum(&gone), 0);
  EXPECT_EQ(CXFileUtilities::FSRefGetFileSize(&gone), 0u);
  UTCDateTime zero = CXFileUtilities::FSRefGetCreateDate(&gone);
  EXPECT_EQ(UInt32(zero.lowSeconds), 0u);
  EXPECT_FALSE(CXFileUtilities::ExistsOnDisk(&gone));
  FSRef empty{};
  EXPECT_EQ(CXFileUtilities::FSRefGetVolumeRefNum(&empty), 0);
}

TEST_F(CXFileUtilitiesTest, AliasesResolveInPlace) {
  MakeFile("target.wav");
  ::symlink("target.wav", Path("alias").c_str());
  ::symlink("alias", Path("alias2").c_str());
  // The reference is to the link itself, two steps from the file. Resolving overwrites it, and the
  // name read afterwards shows that the whole chain was followed.
  FSRef ref = Ref("alias2");
  ASSERT_EQ(CXFileUtilities::FSRefResolveAlias(&ref), noErr);
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetName(&ref)), "target.wav");
  FSRef plain = Ref("target.wav");
  FSRef before = plain;
  ASSERT_EQ(CXFileUtilities::FSRefResolveAlias(&plain), noErr);
  // Compares bytes and not with CompareFSRefs, which would also accept a changed reference that
  // leads to the same file. An object that is no link must come back untouched.
  EXPECT_EQ(std::memcmp(&before, &plain, sizeof plain), 0);
}

TEST_F(CXFileUtilitiesTest, FullPathsLongerThan254BytesGiveNull) {
  std::string root = Path("");
  // The padding cancels out the sandbox's own length: root + 1 + (240 - root) + 1 + 12 = 254, the
  // ones being the slashes. The root must be shorter than 240 bytes, or the unsigned subtraction
  // wraps around.
  std::string dir(240 - root.size(), 'd');
  Sandbox().Make(dir);
  MakeFile(dir + "/" + std::string(12, 'f'));  // 254 bytes
  MakeFile(dir + "/" + std::string(13, 'f'));  // 255 bytes
  FSRef fits = Ref(dir + "/" + std::string(12, 'f'));
  FSRef tooLong = Ref(dir + "/" + std::string(13, 'f'));
  EXPECT_EQ(TakeText(CXFileUtilities::FSRefGetFullPathName(&fits)).size(), 254u);
  // One byte more gives null, not a shortened path that could name another file.
  EXPECT_EQ(CXFileUtilities::FSRefGetFullPathName(&tooLong), nullptr);
}

TEST_F(CXFileUtilitiesTest, AccessRightsOfFolders) {
  Sandbox().Make("mine");
  Sandbox().Make("readonly");
  MakeFile("file");
  ::chmod(Path("").c_str(), 0755);
  ::chmod(Path("readonly").c_str(), 0555);
  // The sandbox's root was opened to 0755 so that the other user taken on below can reach the
  // folders in it; the 0555 of "readonly" leaves nobody a write bit.
  FSRef mine = Ref("mine"), readonly = Ref("readonly"), file = Ref("file");
  SInt32 owner = -1, group = -1, rights = 0;
  ASSERT_EQ(CXFileUtilities::FSGetDirAccess(&mine, &owner, &group, &rights), noErr);
  EXPECT_EQ(owner, static_cast<SInt32>(::geteuid()));
  // Each output may be null when the caller does not want it.
  EXPECT_EQ(CXFileUtilities::FSGetDirAccess(&mine, nullptr, nullptr, nullptr), noErr);
  EXPECT_TRUE(CXFileUtilities::VerifyDirRdWrPrivileges(&mine));
  EXPECT_EQ(CXFileUtilities::FSGetDirAccess(&file, &owner, &group, &rights), err_AssertFailed);
  EXPECT_EQ(CXFileUtilities::FSGetDirAccess(nullptr, &owner, &group, &rights), err_AssertFailed);
  EXPECT_FALSE(CXFileUtilities::VerifyDirRdWrPrivileges(&file));
  ::setfsgid(65534);
  ::setfsuid(65534);
  // Root passes over the mode bits, so the question is asked under an unprivileged file system
  // identity. The answer is kept in a variable and checked only once the identity is back at 0,
  // which presumes that the test runs as root.
  bool readonlyWritable = CXFileUtilities::VerifyDirRdWrPrivileges(&readonly);
  ::setfsuid(0);
  ::setfsgid(0);
  EXPECT_FALSE(readonlyWritable);
  // the volume's root folder has an FSSpec of its own kind (parent 1): it works too
  FSRef root;
  ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>("/"), &root, nullptr), noErr);
  EXPECT_EQ(CXFileUtilities::FSGetDirAccess(&root, &owner, &group, &rights), noErr);
}

TEST_F(CXFileUtilitiesTest, DiskSpace) {
  FSRef ref = Ref("");
  SInt16 volume = CXFileUtilities::FSRefGetVolumeRefNum(&ref);
  // Fixed figures take the place of the real disk's, which change while the tests run.
  FilesTesting::SetFreeSpace(volume, 1000, 9000);
  UInt64 freeBytes = 0, total = 0;
  EXPECT_EQ(CXFileUtilities::GetDiskSpace(volume, &freeBytes, &total), noErr);
  EXPECT_EQ(freeBytes, 1000u);
  EXPECT_EQ(total, 9000u);
  // The free space may be left out by passing null; the call still succeeds.
  EXPECT_EQ(CXFileUtilities::GetDiskSpace(volume, nullptr, &total), noErr);
  EXPECT_EQ(CXFileUtilities::GetDiskSpace(-3000, &freeBytes, &total), nsvErr);
}

TEST_F(CXFileUtilitiesTest, DeleteDirectoryContentsRemovesFilesOfTheTypeAtAnyDepth) {
  Sandbox().Make("ovr/a/b");
  for (const char* f : {"ovr/x.ovw", "ovr/a/y.ovw", "ovr/a/b/z.ovw", "ovr/keep.aif", "ovr/a/other"}) MakeFile(f);
  for (const char* f : {"ovr/x.ovw", "ovr/a/y.ovw", "ovr/a/b/z.ovw"}) {
    FSRef r = Ref(f);
    // The files to be deleted are marked by their type code, the only thing
    // DeleteDirectoryContents is told to look for.
    ASSERT_EQ(FSChangeCreatorType(&r, 'Tph+', 'TPov'), noErr);
  }
  FSRef other = Ref("ovr/a/other");
  // The same creator with another type: only the type may decide, so this file has to stay.
  FSChangeCreatorType(&other, 'Tph+', 'TPxx');
  FSRef folder = Ref("ovr");
  EXPECT_EQ(CXFileUtilities::DeleteDirectoryContents(&folder, 'TPov'), noErr);
  for (const char* f : {"ovr/x.ovw", "ovr/a/y.ovw", "ovr/a/b/z.ovw"}) EXPECT_FALSE(SandboxHome::Exists(Path(f))) << f;
  // Folders stay even when they end up empty: ovr/a/b held nothing but z.ovw and must still be
  // there.
  for (const char* f : {"ovr/keep.aif", "ovr/a/other", "ovr/a", "ovr/a/b"}) EXPECT_TRUE(SandboxHome::Exists(Path(f))) << f;
  FSRef file = Ref("ovr/keep.aif");
  EXPECT_EQ(CXFileUtilities::DeleteDirectoryContents(&file, 'TPov'), dirNFErr);
}

// One row of the table below: the files already in the folder, the arguments of the call and the
// name it must answer.
struct SeriesCase {
  const char* what;
  std::vector<std::string> present;
  const char* name;
  const char* ext;
  // False tries the plain name first and then counts from 002, the plain name standing for number
  // one. True skips the plain name and starts at 001.
  bool numberFirst;
  // The first number that is not tried any more. With limit 3 only the plain name and 002 are
  // possible, so when both are taken the answer is null.
  UInt32 limit;
  const char* expected;
};

TEST_F(CXFileUtilitiesTest, NotExistingFileNames) {
  // The counter goes before the extension only if the name ends in exactly that text: "Take.aif"
  // gives "Take - 002.aif", but "Take.AIF" with ".aif" gives "Take.AIF - 002". An extension that
  // the name lacks is not added.
  const SeriesCase cases[] = {
      {"empty folder", {}, "Take.aif", ".aif", false, 0x7FFFFFFF, "Take.aif"},
      {"empty folder, number first", {}, "Take.aif", ".aif", true, 0x7FFFFFFF, "Take - 001.aif"},
      {"three taken", {"Take.aif", "Take - 002.aif", "Take - 003.aif"}, "Take.aif", ".aif", false, 0x7FFFFFFF,
       "Take - 004.aif"},
      {"no extension on the name", {"Take"}, "Take", ".aif", false, 0x7FFFFFFF, "Take - 002"},
      {"the suffix test is case-sensitive", {"Take.AIF"}, "Take.AIF", ".aif", false, 0x7FFFFFFF, "Take.AIF - 002"},
      {"no extension given", {"Take.aif"}, "Take.aif", nullptr, false, 0x7FFFFFFF, "Take.aif - 002"},
      {"limit 3, base taken", {"Take.aif"}, "Take.aif", ".aif", false, 3, "Take - 002.aif"},
      {"limit 3, both taken", {"Take.aif", "Take - 002.aif"}, "Take.aif", ".aif", false, 3, "(null)"},
      {"number first taken", {"Take - 001.aif"}, "Take.aif", ".aif", true, 0x7FFFFFFF, "Take - 002.aif"},
  };
  for (const auto& c : cases) {
    // Files of the row before would count as taken names, so each row starts with a new folder. On
    // the first round there is nothing to remove, which is no error.
    std::filesystem::remove_all(Path("takes"));
    Sandbox().Make("takes");
    for (const auto& p : c.present) MakeFile("takes/" + p);
    EXPECT_EQ(NextName(c.name, c.ext, c.numberFirst, c.limit), c.expected) << c.what;
  }
}

TEST_F(CXFileUtilitiesTest, CountersArePaddedToThreeDigits) {
  Sandbox().Make("takes");
  MakeFile("takes/Take.aif");
  // The files pile up through this test: each block fills the numbers up to the next change of
  // width, and the check after it asks for the first number of the new width.
  for (int i = 2; i <= 9; ++i) MakeFile("takes/Take - 00" + std::to_string(i) + ".aif");
  EXPECT_EQ(NextName("Take.aif", ".aif", false), "Take - 010.aif");
  for (int i = 10; i <= 99; ++i) MakeFile("takes/Take - 0" + std::to_string(i) + ".aif");
  EXPECT_EQ(NextName("Take.aif", ".aif", false), "Take - 100.aif");
  for (int i = 100; i <= 999; ++i) MakeFile("takes/Take - " + std::to_string(i) + ".aif");
  // Three digits are a minimum width: after 999 the name grows to four digits and is neither cut
  // nor started over.
  EXPECT_EQ(NextName("Take.aif", ".aif", false), "Take - 1000.aif");
}

TEST_F(CXFileUtilitiesTest, NotExistingFileNameArguments) {
  MakeFile("file");
  FSRef file = Ref("file");
  EXPECT_EQ(CXFileUtilities::GetNotExistingFileCFURL(&file, CFSTR("a"), nullptr, false, 10), nullptr);
  EXPECT_EQ(CXFileUtilities::GetNotExistingFileCFURL(nullptr, CFSTR("a"), nullptr, false, 10), nullptr);
  // A valid folder, so that the missing name alone is the reason for the null that follows.
  FSRef folder = Ref("");
  EXPECT_EQ(CXFileUtilities::GetNotExistingFileCFURL(&folder, nullptr, nullptr, false, 10), nullptr);
}

TEST_F(CXFileUtilitiesTest, TemporaryNamesAreNewNumbersInAPrivateFolder) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    CFURLRef url = CXFileUtilities::GetTempFileCFURL(kOnSystemDisk, nullptr);
    ASSERT_NE(url, nullptr);
    // The call only proposes a name and creates nothing. The 20 names therefore can't differ
    // because earlier ones are taken on disk; the numbers themselves have to be new.
    EXPECT_FALSE(CXFileUtilities::ExistsOnDisk(url));
    CFStringRef name = CFURLCopyLastPathComponent(url);
    std::string text = TakeText(name);
    // Digits and a minus sign only: the name is a number that may be negative, with no extension.
    EXPECT_EQ(text.find_first_not_of("-0123456789"), std::string::npos) << text;
    EXPECT_TRUE(seen.insert(text).second);
    CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle);
    // Searching backwards from position 0 can only match at the start, so this tests for the
    // prefix.
    EXPECT_EQ(TakeText(path).rfind(Path("tmp/tessaphon-"), 0), 0u);
    CFRelease(url);
  }
  struct stat st;
  // The private folder carries the effective user's ID in its name, which gives each user one of
  // their own.
  ASSERT_EQ(::stat(Path("tmp/tessaphon-" + std::to_string(::geteuid())).c_str(), &st), 0);
  // The mask leaves the permission bits without the file type; 0700 lets the owner in and nobody
  // else.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // in a given folder; a file is no folder
  FSRef folder = Ref("");
  CFURLRef url = CXFileUtilities::GetTempFileCFURL(0, &folder);
  ASSERT_NE(url, nullptr);
  CFRelease(url);
  MakeFile("file");
  FSRef file = Ref("file");
  EXPECT_EQ(CXFileUtilities::GetTempFileCFURL(0, &file), nullptr);
  EXPECT_EQ(CXFileUtilities::GetTempFileCFURL(0, nullptr), nullptr);
}

TEST_F(CXFileUtilitiesTest, TemporaryFilesAreNewEmptyFilesOfFreshNumbers) {
  Sandbox().Make("tmpdir");
  FSRef folder = Ref("tmpdir");
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    FSRef file;
    // Unlike GetTempFileCFURL this makes the file, and the reference it answers is valid at once,
    // as the queries below need.
    ASSERT_EQ(CXFileUtilities::CreateTempFile(&folder, 'trsh', 'mine', &file), noErr);
    const std::string name = TakeText(CXFileUtilities::FSRefGetName(&file));
    EXPECT_EQ(name.find_first_not_of("-0123456789"), std::string::npos) << name;
    EXPECT_TRUE(seen.insert(name).second) << name;
    struct stat st;
    // lstat does not follow links, so a symbolic link left under this name would fail the check
    // for a regular file.
    ASSERT_EQ(::lstat(Path("tmpdir/" + name).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_size, 0);
    UInt32 type = 0;
    ASSERT_EQ(CXFileUtilities::FSRefGetFileType(&file, &type), noErr);
    EXPECT_EQ(type, UInt32('trsh'));
  }
  // a file is no folder; nothing to make it in or to answer with
  MakeFile("plain");
  FSRef plain = Ref("plain"), file;
  // Only the failure is checked here, not its code; the missing arguments below must answer
  // paramErr.
  EXPECT_NE(CXFileUtilities::CreateTempFile(&plain, 'trsh', 'trsh', &file), noErr);
  EXPECT_EQ(CXFileUtilities::CreateTempFile(nullptr, 'trsh', 'trsh', &file), paramErr);
  EXPECT_EQ(CXFileUtilities::CreateTempFile(&folder, 'trsh', 'trsh', nullptr), paramErr);
}

TEST_F(CXFileUtilitiesTest, FullURLFromFolderAndName) {
  Sandbox().Make("dir");
  FSRef dir = Ref("dir");
  // No file new.aif exists: the URL is put together from the folder and the name, without the
  // object being there.
  CFURLRef url = CXFileUtilities::GetFullURLFromDirFSRefAndFileName(&dir, CFSTR("new.aif"));
  ASSERT_NE(url, nullptr);
  EXPECT_FALSE(CFURLHasDirectoryPath(url));
  EXPECT_EQ(TakeText(CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)), Path("dir/new.aif"));
  CFRelease(url);
  EXPECT_EQ(CXFileUtilities::GetFullURLFromDirFSRefAndFileName(&dir, nullptr), nullptr);
  EXPECT_EQ(CXFileUtilities::GetFullURLFromDirURLAndFileName(nullptr, CFSTR("x")), nullptr);
}

TEST_F(CXFileUtilitiesTest, ApplicationBundleAndItsFolder) {
  FSRef app, dir;
  ASSERT_EQ(CXFileUtilities::GetApplicationFSRef(&app), noErr);
  ASSERT_EQ(CXFileUtilities::GetApplicationDirFSRef(&dir), noErr);
  FSRef parent;
  ASSERT_EQ(CXFileUtilities::FSRefGetParentFSRef(&app, &parent), noErr);
  // The two functions must agree: the folder answered is the one that holds the application's
  // bundle, not a folder inside it.
  EXPECT_TRUE(CXFileUtilities::CompareFSRefs(&parent, &dir));
  EXPECT_EQ(CXFileUtilities::GetApplicationFSRef(nullptr), err_NilPointer);
}

}  // namespace
