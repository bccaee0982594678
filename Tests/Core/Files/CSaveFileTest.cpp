// The save by exchange: what the file keeps (mode, owner, group, user attributes), saves through links,
// the order of the flushes and a failed folder flush, the hidden new file and the leftovers of earlier
// saves, and saves that are abandoned or refused.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Files/CSaveFile.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/CaseName.h"
#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

const SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);

class CSaveFileTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    Sandbox().Make("saves");
  }

  // Saves the text into the file through a save by exchange (the object on the reference given).
  SInt16 Save(const FSRef& inRef, const std::string& inText, CSaveFile** outKept = nullptr) {
    CSaveFile* file = new CSaveFile(&inRef);
    const FSCatalogInfo info = CFile::FinderCatalogInfo('TPpj', 'Tph+');
    SInt16 err = file->BeginSave(kFSCatInfoFinderInfo, &info, false);
    if (err == noErr) {
      SInt32 count = static_cast<SInt32>(inText.size());
      err = file->PutBytes(inText.data(), count);
    }
    if (err == noErr && outKept != nullptr) {
      *outKept = file;  // the caller ends it
      return noErr;
    }
    if (err == noErr) err = file->CommitSave();
    file->Release(nullptr);
    return err;
  }
  std::vector<std::string> Names(const std::string& inFolder) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Path(inFolder))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The names in the folder that a save's new file has: the prefix and 12 hexadecimal digits.
  std::vector<std::string> SaveNames(const std::string& inFolder) {
    std::vector<std::string> out;
    const std::string prefix = CSaveFile::kNamePrefix;
    for (const std::string& name : Names(inFolder))
      if (name.size() == prefix.size() + 12 && name.compare(0, prefix.size(), prefix) == 0 &&
          name.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos)
        out.push_back(name);
    return out;
  }
  struct stat Stat(const std::string& inRelative) {
    struct stat st{};
    ::lstat(Path(inRelative).c_str(), &st);
    return st;
  }
  std::string Xattr(const std::string& inRelative, const char* inName) {
    char value[256];
    const ssize_t length = ::lgetxattr(Path(inRelative).c_str(), inName, value, sizeof value);
    return length < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(length));
  }
};

// --- What the file keeps ---------------------------------------------------------------------------

struct KeptCase {
  const char* description;
  mode_t mode;
  uid_t owner;  // kept: what the file had (the test's user when not root)
  gid_t group;
  std::vector<std::pair<std::string, std::string>> attributes;  // a Finder information among them is not kept
};

void PrintTo(const KeptCase& inCase, std::ostream* outStream) { *outStream << inCase.description; }

class CSaveFileKeepsTest : public CSaveFileTest, public ::testing::WithParamInterface<KeptCase> {};

TEST_P(CSaveFileKeepsTest, TheSavedFileKeepsWhatTheUserSetOnIt) {
  const KeptCase& row = GetParam();
  const bool root = ::geteuid() == 0;
  if (!root && (row.owner != 0 || row.group != 0)) GTEST_SKIP() << "only root may give a file to another user";
  const std::string path = MakeFile("saves/Session.prj", "old contents");
  const uid_t owner = root ? row.owner : ::geteuid();
  const gid_t group = root ? row.group : ::getegid();
  ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
  ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
  for (const auto& [name, value] : row.attributes)
    ASSERT_EQ(::lsetxattr(path.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;

  CSaveFile* running = nullptr;
  ASSERT_EQ(Save(Ref("saves/Session.prj"), "new contents", &running), noErr);
  // already while it is written the new file is as private as the old one
  const std::vector<std::string> fresh = SaveNames("saves");
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(Stat("saves/" + fresh[0]).st_mode & 07777, row.mode);
  ASSERT_EQ(running->CommitSave(), noErr);
  running->Release(nullptr);

  EXPECT_EQ(Read("saves/Session.prj"), "new contents");
  const struct stat st = Stat("saves/Session.prj");
  EXPECT_EQ(st.st_mode & 07777, row.mode);
  EXPECT_EQ(st.st_uid, owner);
  EXPECT_EQ(st.st_gid, group);
  for (const auto& [name, value] : row.attributes) {
    if (name != "user.com.apple.FinderInfo") {
      EXPECT_EQ(Xattr("saves/Session.prj", name.c_str()), value) << name;
    }
  }
  EXPECT_EQ(Xattr("saves/Session.prj", "user.com.apple.FinderInfo").substr(0, 8), "TPpjTph+");  // the save's own
  EXPECT_EQ(Names("saves"), std::vector<std::string>{"Session.prj"});
}

INSTANTIATE_TEST_SUITE_P(
    Files, CSaveFileKeepsTest,
    ::testing::Values(KeptCase{"a private file", 0600, 0, 0, {}},
                      KeptCase{"a file its group may write", 0664, 0, 0, {}},
                      KeptCase{"a read-only file", 0444, 0, 0, {}},
                      KeptCase{"another user's file", 0640, AsUnprivileged::kNobody, AsUnprivileged::kNobody, {}},
                      KeptCase{"a file of another group", 0660, 0, AsUnprivileged::kNobody, {}},
                      KeptCase{"user attributes",
                               0644,
                               0,
                               0,
                               {{"user.xdg.comment", "the take to keep"},
                                {"user.xdg.origin.url", "https://example.org/take"},
                                {"user.binary", std::string("\0\1\2\3", 4)},
                                {"user.com.apple.FinderInfo", "TEXTttxt" + std::string(24, '\0')}}}),
    [](const auto& inInfo) { return CaseName(inInfo.param.description); });

// --- Links -----------------------------------------------------------------------------------------

TEST_F(CSaveFileTest, ASaveThroughALinkWritesTheFileItLeadsToAndTheLinkStays) {
  Sandbox().Make("real");
  MakeFile("real/Session.prj", "old contents");
  ::symlink("../real/Session.prj", Path("saves/Link.prj").c_str());
  ::symlink("Link.prj", Path("saves/Chain.prj").c_str());  // a link to the link
  for (const char* name : {"saves/Link.prj", "saves/Chain.prj"}) {
    FSRef link = Ref(name);
    CSaveFile* save = new CSaveFile(&link);
    ASSERT_EQ(save->BeginSave(kFSCatInfoNone, nullptr, false), noErr) << name;
    EXPECT_EQ(PathOf(save->GetSaveTarget()), Path("real/Session.prj"));
    SInt32 count = 4;
    save->PutBytes(name + 6, count);
    EXPECT_EQ(save->CommitSave(), noErr);
    save->Release(nullptr);
    EXPECT_EQ(Read("real/Session.prj"), std::string(name + 6, 4)) << name;
  }
  EXPECT_TRUE(S_ISLNK(Stat("saves/Link.prj").st_mode));
  EXPECT_TRUE(S_ISLNK(Stat("saves/Chain.prj").st_mode));
  EXPECT_EQ(std::filesystem::read_symlink(Path("saves/Link.prj")), "../real/Session.prj");
  // the new file lay beside the file written, not beside the link
  EXPECT_EQ(Names("real"), std::vector<std::string>{"Session.prj"});
  EXPECT_EQ(Names("saves"), (std::vector<std::string>{"Chain.prj", "Link.prj"}));

  // a link that leads nowhere, or to what is not a file: nothing is written anywhere
  ::symlink("../real/Gone.prj", Path("saves/Dangling.prj").c_str());
  ASSERT_TRUE(MakeNonRegular(Path("real/fifo"), NonRegular::Fifo));
  ::symlink("../real/fifo", Path("saves/Fifo.prj").c_str());
  EXPECT_EQ(Save(Ref("saves/Dangling.prj"), "x"), fnfErr);
  EXPECT_EQ(Save(Ref("saves/Fifo.prj"), "x"), notAFileErr);
  EXPECT_EQ(Names("real"), (std::vector<std::string>{"Session.prj", "fifo"}));
}

// --- The flushes ------------------------------------------------------------------------------------

// The file first, then the folder: a save is on the disk once it answers. The Files layer counts the
// folder flushes and fails them on demand.
TEST_F(CSaveFileTest, TheFileIsFlushedThenTheFolderAndAFailedFolderFlushFailsTheSave) {
  MakeFile("saves/Session.prj", "old contents");
  FSRef ref = Ref("saves/Session.prj");
  ASSERT_EQ(Save(ref, "first save"), noErr);
  EXPECT_EQ(FilesTesting::FolderSyncCount(), 1u);

  struct Case {
    const char* what;
    std::string pattern;
    UInt32 folderFlushes;  // asked for during the failed save
  };
  const Case cases[] = {
      {"the new file's flush", std::string(CSaveFile::kNamePrefix) + "*", 0},  // the folder's never comes
      {"the folder's flush", Path("saves"), 1},
  };
  for (const Case& c : cases) {
    const UInt32 flushes = FilesTesting::FolderSyncCount(), faults = FilesTesting::FaultsTriggered();
    FilesTesting::InjectFault({c.pattern, 0, FilesTesting::Op::Fsync, 1, EIO, -1, 0});
    EXPECT_EQ(Save(ref, "a save that fails"), ioErr) << c.what;
    FilesTesting::ClearFaults();
    EXPECT_EQ(FilesTesting::FaultsTriggered() - faults, 1u) << c.what;
    EXPECT_EQ(FilesTesting::FolderSyncCount() - flushes, c.folderFlushes) << c.what;
    EXPECT_EQ(Read("saves/Session.prj"), "first save") << c.what;
    EXPECT_EQ(Names("saves"), std::vector<std::string>{"Session.prj"}) << c.what;
  }
}

// --- The new file's name and the leftovers -----------------------------------------------------------

TEST_F(CSaveFileTest, TheNewFileIsHiddenAndASaveRemovesOnlyLeftoversNobodyHasOpen) {
  MakeFile("saves/Session.prj", "old contents");
  for (const char* name : {".tph-save-0123456789ab", "._.tph-save-0123456789ab", ".tph-save-aaaaaaaaaaaa",
                           ".tph-save-mine", ".tph-save-0123456789abc", "notes.txt"})
    MakeFile(std::string("saves/") + name, name);
  FSRef open = Ref("saves/.tph-save-aaaaaaaaaaaa");
  const SInt16 refNum = OpenData(open, fsRdPerm);  // a save in progress elsewhere
  ASSERT_GT(refNum, 0);

  CSaveFile* running = nullptr;
  ASSERT_EQ(Save(Ref("saves/Session.prj"), "new contents", &running), noErr);
  std::vector<std::string> fresh = SaveNames("saves");
  fresh.erase(std::remove(fresh.begin(), fresh.end(), ".tph-save-aaaaaaaaaaaa"), fresh.end());
  EXPECT_EQ(fresh.size(), 1u);  // the save's own, hidden, of the one prefix
  ASSERT_EQ(running->CommitSave(), noErr);
  running->Release(nullptr);
  FSCloseFork(refNum);

  EXPECT_EQ(Names("saves"), (std::vector<std::string>{".tph-save-0123456789abc", ".tph-save-aaaaaaaaaaaa",
                                                      ".tph-save-mine", "Session.prj", "notes.txt"}));
  EXPECT_EQ(Read("saves/notes.txt"), "notes.txt");
  // closed now: the next clean-up of the folder takes it
  FSRef folder = Ref("saves");
  EXPECT_EQ(CSaveFile::DeleteLeftovers(&folder), noErr);
  EXPECT_FALSE(SandboxHome::Exists(Path("saves/.tph-save-aaaaaaaaaaaa")));
}

// --- Saves that end otherwise -------------------------------------------------------------------------

TEST_F(CSaveFileTest, AnAbandonedOrFailedSaveTakesItsNewFileAndLeavesTheFile) {
  MakeFile("saves/Session.prj", "old contents");
  FSRef ref = Ref("saves/Session.prj");
  CSaveFile* running = nullptr;
  ASSERT_EQ(Save(ref, "never put in place", &running), noErr);
  running->Release(nullptr);  // the last reference: the save is abandoned
  EXPECT_EQ(Names("saves"), std::vector<std::string>{"Session.prj"});

  // a write that failed fails the end of the writing, whatever came after it
  FilesTesting::InjectFault({"", 0, FilesTesting::Op::Write, 1, ENOSPC, -1, 0});
  ASSERT_EQ(Save(ref, "x", &running), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(Names("saves"), std::vector<std::string>{"Session.prj"});
  ASSERT_EQ(Save(ref, "written", &running), noErr);
  FilesTesting::InjectFault({"", 0, FilesTesting::Op::Write, 1, ENOSPC, -1, 0});
  SInt32 count = 4;
  EXPECT_EQ(running->PutBytes("more", count), dskFulErr);
  FilesTesting::ClearFaults();
  EXPECT_EQ(running->EndWriting(), dskFulErr);
  EXPECT_FALSE(running->IsSaving());
  EXPECT_EQ(running->PutInPlace(), kAssert);
  running->Release(nullptr);
  EXPECT_EQ(Read("saves/Session.prj"), "old contents");
  EXPECT_EQ(Names("saves"), std::vector<std::string>{"Session.prj"});
  EXPECT_EQ(FilesTesting::OpenForkCount(), 0u);
}

TEST_F(CSaveFileTest, WhatCannotBeSavedByExchangeIsRefused) {
  MakeFile("saves/Session.prj", "old contents");
  Sandbox().Make("saves/folder.prj");
  ASSERT_TRUE(MakeNonRegular(Path("saves/socket.prj"), NonRegular::Socket));
  EXPECT_EQ(Save(Ref("saves/folder.prj"), "x"), notAFileErr);
  EXPECT_EQ(Save(Ref("saves/socket.prj"), "x"), notAFileErr);
  // a fork open already, a save running already
  FSRef ref = Ref("saves/Session.prj");
  CSaveFile file(&ref);
  ASSERT_EQ(file.OpenDataFork(fsRdPerm), noErr);
  EXPECT_EQ(file.BeginSave(kFSCatInfoNone, nullptr, false), kAssert);
  file.CloseDataFork();
  ASSERT_EQ(file.BeginSave(kFSCatInfoNone, nullptr, false), noErr);
  EXPECT_EQ(file.BeginSave(kFSCatInfoNone, nullptr, false), kAssert);
  file.AbandonSave();
  EXPECT_EQ(Names("saves"), (std::vector<std::string>{"Session.prj", "folder.prj", "socket.prj"}));
  EXPECT_EQ(Read("saves/Session.prj"), "old contents");
}

}  // namespace
}  // namespace tph::test
