// Helpers of the tests of the Files layer and of the file code above it: references and paths, Unicode
// and Pascal names, objects that are not regular files, an unprivileged scope, immutable folders, a
// small tmpfs, and the sandbox with the layer reset inside it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/fsuid.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <ostream>

#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/PlatformSandbox.h"

namespace tph::test {

inline FSRef RefOf(const std::string& path) {
  FSRef ref;
  std::memset(&ref, 0, sizeof ref);
  OSErr err = FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr);
  EXPECT_EQ(err, noErr) << path;
  return ref;
}

// The FSSpec of an item at an absolute path (the test fails when it does not exist).
inline FSSpec SpecAtPath(const std::string& path) {
  FSRef ref = RefOf(path);
  FSSpec spec;
  std::memset(&spec, 0, sizeof spec);
  EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr) << path;
  return spec;
}

inline std::string PathOf(const FSRef& ref) {
  UInt8 buffer[4096];
  if (FSRefMakePath(&ref, buffer, sizeof buffer) != noErr) return std::string();
  return reinterpret_cast<const char*>(buffer);
}

inline HFSUniStr255 Uni(const std::u16string& s) {
  HFSUniStr255 out{};
  out.length = static_cast<UInt16>(s.size());
  for (size_t i = 0; i < s.size() && i < 255; ++i) out.unicode[i] = s[i];
  return out;
}

inline std::u16string FromUni(const HFSUniStr255& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.unicode), s.length);
}

// Pascal string of a text.
inline std::string P(const std::string& s) { return std::string(1, static_cast<char>(s.size())) + s; }
inline ConstStr255Param PS(const std::string& p) { return reinterpret_cast<ConstStr255Param>(p.data()); }

inline OSErr CreateFile(const std::string& folder, const std::u16string& name, FSRef* out = nullptr) {
  FSRef parent = RefOf(folder);
  HFSUniStr255 n = Uni(name);
  return FSCreateFileUnicode(&parent, n.length, n.unicode, kFSCatInfoNone, nullptr, out, nullptr);
}

inline SInt16 OpenData(const FSRef& ref, SInt8 permission, OSErr* err = nullptr) {
  SInt16 refNum = -1;
  OSErr result = FSOpenFork(&ref, 0, nullptr, permission, &refNum);
  if (err != nullptr) *err = result;
  return refNum;
}

// What a hostile user may give in place of a file: a FIFO (an open for reading waits for a writer for
// ever), a socket (an open fails), and a device (a link to /dev/null, so that it stands at any path).
enum class NonRegular { Fifo, Socket, Device };

inline const char* NameOf(NonRegular inKind) {
  switch (inKind) {
    case NonRegular::Fifo:
      return "Fifo";
    case NonRegular::Socket:
      return "Socket";
    case NonRegular::Device:
      return "Device";
  }
  return "";
}

inline void PrintTo(NonRegular inKind, std::ostream* outStream) { *outStream << NameOf(inKind); }

// Makes the object at the path; false when it cannot be made there.
inline bool MakeNonRegular(const std::string& path, NonRegular inKind) {
  switch (inKind) {
    case NonRegular::Fifo:
      return ::mkfifo(path.c_str(), 0600) == 0;
    case NonRegular::Socket: {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      if (path.size() >= sizeof address.sun_path) return false;
      std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
      const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
      const bool made = fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
      if (fd >= 0) ::close(fd);  // the socket's name stays, with nobody listening
      return made;
    }
    case NonRegular::Device:
      return ::symlink("/dev/null", path.c_str()) == 0;
  }
  return false;
}

// While it lives, this thread's file-system checks are those of an unprivileged user: root's
// permission overrides are dropped together with the file-system uid.
class AsUnprivileged {
 public:
  static constexpr uid_t kNobody = 65534;
  AsUnprivileged() {
    ::setfsgid(kNobody);
    ::setfsuid(kNobody);
  }
  ~AsUnprivileged() {
    ::setfsuid(0);
    ::setfsgid(0);
  }
};

// Sets or clears the immutable flag of a folder (nobody, root included, may then change what is in it);
// false where the file system or the process may not.
inline bool SetImmutable(const std::string& path, bool on) {
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}

// A small tmpfs mounted for the test (when the test may mount), unmounted afterwards.
class TmpfsMount {
 public:
  TmpfsMount(const std::string& dir, const std::string& options) : mDir(dir) {
    ::mkdir(dir.c_str(), 0755);
    mMounted = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~TmpfsMount() {
    if (mMounted) ::umount2(mDir.c_str(), MNT_DETACH);
  }
  bool Mounted() const { return mMounted; }
  void RemountReadOnly() {
    if (mMounted) ::mount("tmpfs", mDir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
  }

 private:
  std::string mDir;
  bool mMounted = false;
};

// The sandbox of the Files tests, with the layer reset inside it.
class FilesSandbox : public PlatformSandbox {
 protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    FilesTesting::Reset();
  }
  void TearDown() override {
    FilesTesting::Reset();
    PlatformSandbox::TearDown();
  }
  std::string Tmp(const std::string& relative) { return Path("tmp/" + relative); }
  // The reference of an item of the sandbox (the test fails when it does not exist).
  FSRef Ref(const std::string& relative) { return RefOf(Path(relative)); }
  std::string MakeFile(const std::string& relative, const std::string& bytes = "") {
    std::string p = Path(relative);
    SandboxHome::WriteFile(p, bytes);
    return p;
  }
  std::string Read(const std::string& relative) { return SandboxHome::ReadFile(Path(relative)); }
};

}  // namespace tph::test
