// What a save by exchange needs beside the exchange itself: the file attributes the new file takes
// from the one it replaces, and the removal of the leftovers of saves that never ended; and the claims
// of running instances on their working folders, by which one knows what earlier runs left there.
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CatalogInternal.h"
#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {
namespace {

constexpr const char* kUserPrefix = "user.";
constexpr const char* kFinderInfoXattr = "user.com.apple.FinderInfo";

// The value of one extended attribute: 0, or -1 with errno.
int ReadXattr(const std::string& path, const std::string& name, std::string* value) {
  for (;;) {
    ssize_t length = posix::GetXattr(path.c_str(), name.c_str(), nullptr, 0);
    if (length < 0) return -1;
    value->assign(static_cast<size_t>(length), '\0');
    length = posix::GetXattr(path.c_str(), name.c_str(), value->data(), value->size());
    if (length >= 0) {
      value->resize(static_cast<size_t>(length));
      return 0;
    }
    if (errno != ERANGE) return -1;  // it grew meanwhile: again
  }
}

// Gives dest source's owner and group where this process may: root any, a user the groups it is in.
int CopyOwnership(const std::string& dest, const struct stat& source, const struct stat& current) {
  if (source.st_uid == current.st_uid && source.st_gid == current.st_gid) return 0;
  if (::chown(dest.c_str(), source.st_uid, source.st_gid) == 0) return 0;
  if (errno != EPERM) return -1;
  if (source.st_gid != current.st_gid && ::chown(dest.c_str(), static_cast<uid_t>(-1), source.st_gid) != 0 &&
      errno != EPERM)
    return -1;
  return 0;
}

typedef std::pair<dev_t, ino_t> FileId;

// The files among the candidates that some process has open now, as /proc shows them (this user's
// processes at least, this one included).
std::set<FileId> OpenAnywhere(const std::set<FileId>& candidates) {
  std::set<FileId> open;
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return candidates;  // nothing can be told: every one counts as open
  while (struct dirent* process = ::readdir(proc)) {
    if (process->d_name[0] < '0' || process->d_name[0] > '9') continue;
    const std::string fdDir = std::string("/proc/") + process->d_name + "/fd";
    DIR* fds = ::opendir(fdDir.c_str());
    if (fds == nullptr) continue;  // gone, or another user's
    while (struct dirent* fd = ::readdir(fds)) {
      if (fd->d_name[0] == '.') continue;
      struct stat st;
      if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      const FileId id{st.st_dev, st.st_ino};
      if (candidates.count(id) != 0) open.insert(id);
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return open;
}

}  // namespace

OSErr CopyFileAttributes(const FSRef* source, const FSRef* dest) {
  std::string from, to;
  ObjectStat sf, st;
  OSErr result = LookupRef(source, &from, &sf);
  if (result != noErr) return result;
  result = LookupRef(dest, &to, &st);
  if (result != noErr) return result;
  if (!S_ISREG(sf.st.st_mode) || !S_ISREG(st.st.st_mode)) return notAFileErr;
  // Owner and group first: a change of owner clears the set-user and set-group bits the mode then sets.
  if (CopyOwnership(to, sf.st, st.st) != 0) return MapErrno(errno, ErrCtx::Modify);
  if (::chmod(to.c_str(), sf.st.st_mode & 07777) != 0) return MapErrno(errno, ErrCtx::Modify);
  std::vector<std::string> names;
  if (posix::ListXattrNames(from.c_str(), &names) != 0) {
    if (errno == ENOTSUP) return noErr;  // a file system without extended attributes
    return MapErrno(errno, ErrCtx::IO);
  }
  for (const std::string& name : names) {
    if (name.compare(0, std::strlen(kUserPrefix), kUserPrefix) != 0 || name == kFinderInfoXattr) continue;
    std::string value;
    if (ReadXattr(from, name, &value) != 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return MapErrno(errno, ErrCtx::IO);
    }
    if (posix::SetXattr(to.c_str(), name.c_str(), value.data(), value.size()) != 0) return MapErrno(errno, ErrCtx::IO);
  }
  return noErr;
}

namespace {

// A file that may go: this user's regular file, or a sidecar of such a name.
struct Candidate {
  std::string path;
  FileId id;
  bool sidecar;
};

// The candidate when the path is this user's regular file.
bool TakeCandidate(const std::string& path, bool sidecar, std::vector<Candidate>* candidates, std::set<FileId>* ids) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return false;
  candidates->push_back({path, {st.st_dev, st.st_ino}, sidecar});
  ids->insert({st.st_dev, st.st_ino});
  return true;
}

// Deletes the candidates no process has open: the files, then the sidecars whose file is gone.
ItemCount DeleteUnopened(const std::vector<Candidate>& candidates, const std::set<FileId>& ids) {
  if (candidates.empty()) return 0;
  const std::set<FileId> open = OpenAnywhere(ids);
  ItemCount deleted = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (const Candidate& c : candidates) {
      if (c.sidecar != (pass == 1) || open.count(c.id) != 0) continue;
      struct stat st;
      if (c.sidecar) {
        std::string file = JoinPath(ParentOf(c.path), LeafOf(c.path).substr(2));
        if (::lstat(file.c_str(), &st) == 0) continue;  // the sidecar of a file still there
      }
      // the same file still, not one put under the name since
      if (::lstat(c.path.c_str(), &st) != 0 || FileId{st.st_dev, st.st_ino} != c.id) continue;
      if (posix::Unlink(c.path.c_str()) == 0) ++deleted;
    }
  }
  return deleted;
}

}  // namespace

OSErr DeleteUnusedFiles(const FSRef* folder, const char* namePattern, ItemCount* outDeleted) {
  if (outDeleted != nullptr) *outDeleted = 0;
  if (namePattern == nullptr || *namePattern == '\0') return paramErr;
  std::string dir;
  OSErr result = LookupFolderRef(folder, &dir);
  if (result != noErr) return result;

  // This user's regular files of that name lying in the folder, and the sidecars of such names.
  std::vector<Candidate> candidates;
  std::set<FileId> ids;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return MapErrno(errno, ErrCtx::Parent);
  while (struct dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    const bool sidecar = IsSidecarName(name) && ::fnmatch(namePattern, name.c_str() + 2, 0) == 0;
    if (!sidecar && ::fnmatch(namePattern, name.c_str(), 0) != 0) continue;
    TakeCandidate(JoinPath(dir, name), sidecar, &candidates, &ids);
  }
  ::closedir(d);
  const ItemCount deleted = DeleteUnopened(candidates, ids);
  if (outDeleted != nullptr) *outDeleted = deleted;
  return noErr;
}

OSErr DeleteFilesNotInUse(const FSRef* files, ItemCount count, ItemCount* outDeleted) {
  if (outDeleted != nullptr) *outDeleted = 0;
  if (files == nullptr && count != 0) return paramErr;
  std::vector<Candidate> candidates;
  std::set<FileId> ids;
  for (ItemCount i = 0; i < count; ++i) {
    std::string path;
    ObjectStat os;
    if (LookupRef(&files[i], &path, &os) != noErr || !TakeCandidate(path, false, &candidates, &ids)) continue;
    TakeCandidate(SidecarPath(path), true, &candidates, &ids);
  }
  const ItemCount deleted = DeleteUnopened(candidates, ids);
  if (outDeleted != nullptr) *outDeleted = deleted;
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Claims on working folders

namespace {

constexpr const char* kClaimFileName = ".tph-running";

// The claim's lock on the first byte of its file, of the open file description (so that two claims of
// one process are two holders), shared or exclusive; waiting or not.
int LockClaim(int fd, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 1;
  for (;;) {
    if (::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) return 0;
    if (errno != EINTR) return -1;
  }
}

}  // namespace

OSErr ClaimFolder(const FSRef* folder, Boolean* outAlone, SInt32* outClaim) {
  if (outAlone == nullptr || outClaim == nullptr) return paramErr;
  *outAlone = false;
  *outClaim = -1;
  std::string dir;
  OSErr result = LookupFolderRef(folder, &dir);
  if (result != noErr) return result;
  const std::string path = JoinPath(dir, kClaimFileName);
  const int fd = posix::Open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW, 0600);
  if (fd < 0) return MapErrno(errno, ErrCtx::Modify);
  // Exclusive when nobody else holds it; else shared, once a claim taken exclusive meanwhile is shared.
  if (LockClaim(fd, F_WRLCK, false) == 0) {
    *outAlone = true;
  } else if ((errno != EAGAIN && errno != EACCES) || LockClaim(fd, F_RDLCK, true) != 0) {
    const int err = errno;
    posix::Close(fd);
    return MapErrno(err, ErrCtx::IO);
  }
  *outClaim = fd;
  return noErr;
}

OSErr ShareFolderClaim(SInt32 claim) {
  if (claim < 0) return paramErr;
  return LockClaim(claim, F_RDLCK, false) == 0 ? OSErr(noErr) : MapErrno(errno, ErrCtx::IO);
}

void ReleaseFolderClaim(SInt32 claim) {
  if (claim >= 0) posix::Close(claim);
}

namespace {
constexpr int kSaveNameDigits = 12;
}  // namespace

void MakeSaveFileName(char (&outName)[32]) {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  std::snprintf(outName, sizeof outName, "%s%0*llx", kSaveFileNamePrefix, kSaveNameDigits,
                static_cast<unsigned long long>(generator() & ((1ull << (4 * kSaveNameDigits)) - 1)));
}

const char* SaveFileNamePattern() {
  static const std::string pattern = [] {
    std::string text = kSaveFileNamePrefix;
    for (int i = 0; i < kSaveNameDigits; ++i) text += "[0-9a-f]";
    return text;
  }();
  return pattern.c_str();
}

}  // namespace platform::files
