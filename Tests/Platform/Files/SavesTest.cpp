// What saves by exchange need beside the exchange: the attributes a new file takes from the one it
// replaces, and the removal of the leftovers of saves that never ended; and the claims of running
// instances on their working folders.
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Support/FilesTestSupport.h"

namespace tph::test {
namespace {

using platform::files::CopyFileAttributes;
using platform::files::DeleteUnusedFiles;

class SavesTest : public FilesSandbox {
 protected:
  std::string Xattr(const std::string& relative, const char* name) {
    char value[256];
    const ssize_t length = ::lgetxattr(Path(relative).c_str(), name, value, sizeof value);
    return length < 0 ? std::string("(none)") : std::string(value, static_cast<size_t>(length));
  }
  void SetXattr(const std::string& relative, const char* name, const std::string& value) {
    ASSERT_EQ(::lsetxattr(Path(relative).c_str(), name, value.data(), value.size(), 0), 0) << name;
  }
  struct stat Stat(const std::string& relative) {
    struct stat st{};
    ::lstat(Path(relative).c_str(), &st);
    return st;
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(Path("saves"))) out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(SavesTest, TheNewFileTakesTheModeOwnerGroupAndUserAttributesOfTheOld) {
  MakeFile("old", "old contents");
  MakeFile("new", "new contents");
  ::chmod(Path("old").c_str(), 0640);
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(Path("old").c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody), 0);
  }
  SetXattr("old", "user.comment", "the take we keep");
  SetXattr("old", "user.binary", std::string("\0\1\2", 3));
  SetXattr("old", "user.com.apple.FinderInfo", std::string("TPpjTph+") + std::string(24, '\0'));
  SetXattr("new", "user.com.apple.FinderInfo", std::string("AIFFTph+") + std::string(24, '\0'));
  FSRef from = Ref("old"), to = Ref("new");
  ASSERT_EQ(CopyFileAttributes(&from, &to), noErr);
  const struct stat st = Stat("new");
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, AsUnprivileged::kNobody);
    EXPECT_EQ(st.st_gid, AsUnprivileged::kNobody);
  }
  EXPECT_EQ(Xattr("new", "user.comment"), "the take we keep");
  EXPECT_EQ(Xattr("new", "user.binary"), std::string("\0\1\2", 3));
  EXPECT_EQ(Xattr("new", "user.com.apple.FinderInfo").substr(0, 8), "AIFFTph+");  // the new file's own
  EXPECT_EQ(Read("new"), "new contents");

  // Where user attributes are refused, mode and owner still come and there is nothing else to copy.
  MakeFile("plain", "");
  FilesTesting::DisableUserXattrs();
  FSRef plain = Ref("plain");
  EXPECT_EQ(CopyFileAttributes(&from, &plain), noErr);
  FilesTesting::DisableUserXattrs(false);
  EXPECT_EQ(Stat("plain").st_mode & 07777, 0640u);
  EXPECT_EQ(Xattr("plain", "user.comment"), "(none)");

  // Only files: a folder or a FIFO gives notAFileErr and is not changed.
  Sandbox().Make("folder");
  ASSERT_TRUE(MakeNonRegular(Path("fifo"), NonRegular::Fifo));
  FSRef folder = Ref("folder"), fifo = Ref("fifo");
  EXPECT_EQ(CopyFileAttributes(&from, &folder), notAFileErr);
  EXPECT_EQ(CopyFileAttributes(&fifo, &to), notAFileErr);
  EXPECT_EQ(Stat("fifo").st_mode & 07777, 0600u);
}

// Leftovers go only when they are this user's regular files of the pattern that no process has open.
TEST_F(SavesTest, LeftoversNoProcessHasOpenGoAndNothingElse) {
  Sandbox().Make("saves");
  const char* kPattern = ".save-[0-9a-f][0-9a-f]";
  for (const char* name : {".save-01", ".save-02", "._.save-02", ".save-03", ".save-04", ".save-05", "._.save-06",
                           ".save-0x", "save-07", "Session.prj", ".save-0"})
    MakeFile(std::string("saves/") + name, name);
  Sandbox().Make("saves/.save-08");                              // a folder
  ::symlink(Path("saves/Session.prj").c_str(), Path("saves/.save-09").c_str());  // a link
  if (::geteuid() == 0) ::chown(Path("saves/.save-05").c_str(), AsUnprivileged::kNobody, AsUnprivileged::kNobody);

  // .save-03 open in this process through the layer, .save-04 in another process.
  FSRef three = Ref("saves/.save-03");
  const SInt16 refNum = OpenData(three, fsRdPerm);
  ASSERT_GT(refNum, 0);
  int ready[2], go[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  const std::string four = Path("saves/.save-04");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(four.c_str(), O_RDONLY);
    char c = fd >= 0 ? 'y' : 'n';
    if (::write(ready[1], &c, 1) != 1 || ::read(go[0], &c, 1) < 0) _exit(2);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');

  FSRef folder = Ref("saves");
  ItemCount deleted = 99;
  EXPECT_EQ(DeleteUnusedFiles(&folder, kPattern, &deleted), noErr);
  EXPECT_EQ(::write(go[1], "x", 1), 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
  FSCloseFork(refNum);

  std::vector<std::string> kept = {".save-0", ".save-03", ".save-04", ".save-08", ".save-09", ".save-0x",
                                   "Session.prj", "save-07"};
  if (::geteuid() == 0) kept.push_back(".save-05");  // another user's
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Names(), kept);
  EXPECT_EQ(deleted, ::geteuid() == 0 ? 4u : 5u);  // .save-01, .save-02 and both sidecars (and .save-05)
  EXPECT_EQ(Read("saves/Session.prj"), "Session.prj");

  // Once their holders have closed them the two go as well; then nothing is left to delete. A bad
  // pattern or folder is refused.
  EXPECT_EQ(DeleteUnusedFiles(&folder, kPattern, &deleted), noErr);
  EXPECT_EQ(deleted, 2u);
  EXPECT_FALSE(SandboxHome::Exists(Path("saves/.save-03")));
  EXPECT_FALSE(SandboxHome::Exists(Path("saves/.save-04")));
  EXPECT_EQ(DeleteUnusedFiles(&folder, kPattern, &deleted), noErr);
  EXPECT_EQ(deleted, 0u);
  EXPECT_EQ(DeleteUnusedFiles(&folder, "", nullptr), paramErr);
  FSRef file = Ref("saves/Session.prj");
  EXPECT_EQ(DeleteUnusedFiles(&file, kPattern, nullptr), dirNFErr);
}

// A claim is exclusive only when nobody else holds one, and a claim held exclusive keeps every other
// claim waiting until it is shared; a claim that goes leaves the others as they were.
TEST_F(SavesTest, AClaimIsAloneOnlyWhileNoOtherIsHeld) {
  Sandbox().Make("work");
  FSRef folder = Ref("work");
  Boolean alone = false;
  SInt32 first = -1, second = -1, third = -1;
  ASSERT_EQ(platform::files::ClaimFolder(&folder, &alone, &first), noErr);
  EXPECT_TRUE(alone);
  // While the first is exclusive, a second claim waits on another thread until it is shared.
  std::atomic<bool> claimed{false};
  std::thread waiting([&] {
    Boolean secondAlone = true;
    EXPECT_EQ(platform::files::ClaimFolder(&folder, &secondAlone, &second), noErr);
    EXPECT_FALSE(secondAlone);
    claimed.store(true);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(claimed.load());
  ASSERT_EQ(platform::files::ShareFolderClaim(first), noErr);
  waiting.join();
  EXPECT_TRUE(claimed.load());
  platform::files::ReleaseFolderClaim(first);
  ASSERT_EQ(platform::files::ClaimFolder(&folder, &alone, &third), noErr);
  EXPECT_FALSE(alone);  // the second still runs
  platform::files::ReleaseFolderClaim(second);
  platform::files::ReleaseFolderClaim(third);
  ASSERT_EQ(platform::files::ClaimFolder(&folder, &alone, &first), noErr);
  EXPECT_TRUE(alone);
  platform::files::ReleaseFolderClaim(first);
  EXPECT_EQ(platform::files::ClaimFolder(&folder, nullptr, &first), paramErr);
}

}  // namespace
}  // namespace tph::test
