/*
 * Wraps the system calls of the Files layer so that a test can make chosen calls fail, fall short
 * or run late. A wrapper that can be made to fail first asks Check, through Fails or
 * AllowTransfer, whether an injected fault matches its operation, path and refnum, and then goes
 * on to the kernel. The fault list, the free-space figures and the trigger count share one mutex,
 * while the switches and the other counters are atomics. The FilesTesting functions at the end set
 * and read this state, and sAnyFaults lets calls skip the mutex while no fault is injected.
 */
#include "PosixBackend.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Files/Testing/FilesTesting.h"

namespace platform::files::posix {
namespace {

using FilesTesting::Fault;
using FilesTesting::Op;

// One injected fault with its progress. calls counts the matching calls that reached it, and done
// retires it once its nthCall has been served. With nthCall 0 it is never done and fires again and
// again.
struct FaultState {
  Fault fault;
  UInt32 calls = 0;
  bool done = false;
  bool errorPending = false;  // after a short transfer, the next call fails
};

struct TestState {
  std::mutex mutex;
  std::vector<FaultState> faults;
  std::map<SInt16, std::pair<UInt64, UInt64>> freeSpace;
  UInt32 triggered = 0;
};

TestState& State() {
  static TestState* state = new TestState;  // never destroyed: the I/O worker may run at exit
  return *state;
}

std::atomic<bool> sAnyFaults{false};
std::atomic<bool> sNoUserXattrs{false};
std::atomic<bool> sNoExchange{false};
std::atomic<UInt32> sExchanges{0};
std::atomic<UInt32> sFolderSyncs{0};

bool PathMatches(const std::string& pattern, const char* path) {
  if (pattern.empty()) return true;
  if (path == nullptr) return false;
  if (fnmatch(pattern.c_str(), path, 0) == 0) return true;
  std::string tail = "*/" + pattern;
  return fnmatch(tail.c_str(), path, 0) == 0;
}

// What a call should do: run normally (kRun), fail with errno (kFail), or transfer at most `limit`
// bytes (kShort).
enum Verdict { kRun, kFail, kShort };

// Walks the faults in the order they were injected, and the first one that fires settles the
// verdict. Later matches then add only their latency and do not count the call. *error is set for
// kFail and kShort, *limit for kShort alone.
Verdict Check(Op op, const char* path, SInt16 refNum, int* error, SInt64* limit) {
  if (!sAnyFaults.load(std::memory_order_acquire)) return kRun;
  UInt32 latency = 0;
  Verdict verdict = kRun;
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (auto& f : State().faults) {
      if (f.done || f.fault.op != op) continue;
      if (f.fault.refNum != 0 && f.fault.refNum != refNum) continue;
      if (!PathMatches(f.fault.pathPattern, path)) continue;
      latency += f.fault.latencyMs;
      if (verdict != kRun) continue;
      // The second half of a short transfer with an error. With nthCall 2, shortCount 10 and error
      // ENOSPC, call 1 runs, call 2 moves at most 10 bytes and call 3 fails with ENOSPC, after
      // which the fault is done.
      if (f.errorPending) {
        f.errorPending = false;
        f.done = f.fault.nthCall != 0;
        *error = f.fault.error;
        verdict = kFail;
        ++State().triggered;
        continue;
      }
      ++f.calls;
      if (f.fault.nthCall != 0 && f.calls != f.fault.nthCall) continue;
      if (f.fault.error == 0 && f.fault.shortCount < 0) continue;  // latency only
      ++State().triggered;
      if (f.fault.shortCount >= 0) {
        *limit = f.fault.shortCount;
        *error = f.fault.error;
        // The fault must stay alive for the failing call to come, so done is left unset while an
        // error is pending.
        f.errorPending = f.fault.error != 0;
        if (!f.errorPending) f.done = f.fault.nthCall != 0;
        verdict = kShort;
      } else {
        *error = f.fault.error;
        f.done = f.fault.nthCall != 0;
        verdict = kFail;
      }
    }
  }
  // Slept after the lock is released, so a slow call does not hold up the checks of other threads.
  if (latency > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latency));
  return verdict;
}

// The faults of a call that either fails or runs: true, with errno set, when it fails.
bool Fails(Op op, const char* path, SInt16 refNum = 0) {
  int error = 0;
  SInt64 limit = 0;
  if (Check(op, path, refNum, &error, &limit) != kFail) return false;
  errno = error;
  return true;
}

// The faults of a read or write: false with errno set when the call fails; else true, with the count
// cut to what a short transfer lets through.
bool AllowTransfer(Op op, const Ctx& ctx, size_t* count) {
  int error = 0;
  SInt64 limit = 0;
  switch (Check(op, ctx.path, ctx.refNum, &error, &limit)) {
    case kFail:
      errno = error;
      return false;
    case kShort:
      if (static_cast<UInt64>(limit) < *count) *count = static_cast<size_t>(limit);
      // Nothing may pass and an error is set, so the call fails at once. Without an error it goes
      // on with a count of 0, which a reader sees as the end of the file.
      if (*count == 0 && error != 0) {
        errno = error;
        return false;
      }
      return true;
    case kRun:
      break;
  }
  return true;
}

bool IsUserXattr(const char* name) { return std::strncmp(name, "user.", 5) == 0; }

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  if (Fails(Op::Open, path)) return -1;
  // O_CLOEXEC is added whatever flags the caller gives, so the descriptor does not leak into a
  // program started with exec.
  return ::open(path, flags | O_CLOEXEC, mode);
}

int Close(int fd) { return ::close(fd); }

ssize_t PRead(const Ctx& ctx, int fd, void* buffer, size_t count, off_t offset) {
  if (!AllowTransfer(Op::Read, ctx, &count)) return -1;
  return ::pread(fd, buffer, count, offset);
}

// A write beyond the process's file-size limit (RLIMIT_FSIZE) fails with EFBIG, which the callers see as
// a full disk, instead of raising SIGXFSZ, whose default ends the process in the middle of a save. A
// handler the program installed itself stays.
void LeaveFileSizeLimitToWrites() {
  static std::once_flag once;
  // The disposition belongs to the whole process, so it is looked at once. The query with a null
  // new action changes nothing.
  std::call_once(once, [] {
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGXFSZ, SIG_IGN);
  });
}

ssize_t PWrite(const Ctx& ctx, int fd, const void* buffer, size_t count, off_t offset) {
  if (!AllowTransfer(Op::Write, ctx, &count)) return -1;
  LeaveFileSizeLimitToWrites();
  return ::pwrite(fd, buffer, count, offset);
}

ssize_t PWriteV(const Ctx& ctx, int fd, const struct iovec* pieces, int count, off_t offset) {
  size_t total = 0;
  for (int i = 0; i < count; ++i) total += pieces[i].iov_len;
  size_t allowed = total;
  if (!AllowTransfer(Op::Write, ctx, &allowed)) return -1;
  LeaveFileSizeLimitToWrites();
  if (allowed == total) return ::pwritev(fd, pieces, count, offset);
  std::vector<struct iovec> cut;
  // Pieces of 100 and 50 bytes with 120 allowed become 100 and 20. The caller's array is const, so
  // the shortened lengths go into a copy.
  for (int i = 0; i < count && allowed > 0; ++i) {
    const size_t length = pieces[i].iov_len < allowed ? pieces[i].iov_len : allowed;
    cut.push_back({pieces[i].iov_base, length});
    allowed -= length;
  }
  return ::pwritev(fd, cut.data(), static_cast<int>(cut.size()), offset);
}

// Op::Fsync covers this call, FSync and SyncFolder, so an nthCall counts across all three where
// the path matches.
int FDataSync(const Ctx& ctx, int fd) {
  if (Fails(Op::Fsync, ctx.path, ctx.refNum)) return -1;
  return ::fdatasync(fd);
}

int FSync(const Ctx& ctx, int fd) {
  if (Fails(Op::Fsync, ctx.path, ctx.refNum)) return -1;
  return ::fsync(fd);
}

int FTruncate(const Ctx& ctx, int fd, off_t length) {
  // Truncation takes the faults of Op::Write and so also advances their nthCall count.
  if (Fails(Op::Write, ctx.path, ctx.refNum)) return -1;
  LeaveFileSizeLimitToWrites();
  return ::ftruncate(fd, length);
}

int Rename(const char* from, const char* to, unsigned int flags) {
  if (Fails(Op::Rename, from)) return -1;
  // Acts like a file system without RENAME_EXCHANGE, for which renameat2 gives EINVAL. Plain
  // renames still go through.
  if ((flags & RENAME_EXCHANGE) && sNoExchange.load()) {
    errno = EINVAL;
    return -1;
  }
  int result = ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
  if (result == 0 && (flags & RENAME_EXCHANGE)) NoteRenameExchange();
  return result;
}

int Link(const char* from, const char* to) {
  if (Fails(Op::Rename, from)) return -1;
  return ::link(from, to);
}

int SyncFolder(const char* path) {
  // Counted before the faults are checked, so a failed attempt counts as well.
  sFolderSyncs.fetch_add(1);
  if (Fails(Op::Fsync, path)) return -1;
  int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return -1;
  int result = ::fsync(fd);
  // Kept because close may overwrite errno, which the test below and the caller need.
  int err = errno;
  ::close(fd);
  if (result != 0 && (err == EINVAL || err == ENOTSUP)) return 0;  // nothing such a folder can flush
  errno = err;
  return result;
}

int Unlink(const char* path) {
  if (Fails(Op::Unlink, path)) return -1;
  return ::unlink(path);
}

int Rmdir(const char* path) {
  if (Fails(Op::Unlink, path)) return -1;
  return ::rmdir(path);
}

int Mkdir(const char* path, mode_t mode) {
  if (Fails(Op::Mkdir, path)) return -1;
  return ::mkdir(path, mode);
}

ssize_t GetXattr(const char* path, const char* name, void* value, size_t size) {
  if (Fails(Op::Xattr, path)) return -1;
  if (sNoUserXattrs.load() && IsUserXattr(name)) {
    errno = ENOTSUP;
    return -1;
  }
  // The l variant reads the attributes of a link itself, not of its target.
  return ::lgetxattr(path, name, value, size);
}

int SetXattr(const char* path, const char* name, const void* value, size_t size) {
  if (Fails(Op::Xattr, path)) return -1;
  if (sNoUserXattrs.load() && IsUserXattr(name)) {
    errno = ENOTSUP;
    return -1;
  }
  return ::lsetxattr(path, name, value, size, 0);
}

int FSetXattr(const char* path, int fd, const char* name, const void* value, size_t size) {
  if (Fails(Op::Xattr, path)) return -1;
  if (sNoUserXattrs.load() && IsUserXattr(name)) {
    errno = ENOTSUP;
    return -1;
  }
  return ::fsetxattr(fd, name, value, size, 0);
}

int ListXattrNames(const char* path, std::vector<std::string>* names) {
  names->clear();
  if (Fails(Op::Xattr, path)) return -1;
  std::string list;
  for (;;) {
    // Asks for the size first, then fetches. If an attribute added in between makes the second
    // call fail with ERANGE, the loop starts over with a new size.
    ssize_t length = ::llistxattr(path, nullptr, 0);
    if (length < 0) return -1;
    list.assign(static_cast<size_t>(length), '\0');
    length = ::llistxattr(path, list.data(), list.size());
    if (length >= 0) {
      list.resize(static_cast<size_t>(length));
      break;
    }
    if (errno != ERANGE) return -1;  // the list grew meanwhile: again
  }
  // Each name ends with a zero byte: "user.a" and "user.b" start at 0 and 7, and at stops at 14,
  // the end.
  for (size_t at = 0; at < list.size();) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    // without user attributes the file system has none to list
    if (!name.empty() && !(sNoUserXattrs.load() && IsUserXattr(name.c_str()))) names->push_back(name);
  }
  return 0;
}

int StatVfs(const char* path, struct statvfs* out) {
  if (Fails(Op::Statvfs, path)) return -1;
  return ::statvfs(path, out);
}

bool FreeSpaceOverride(SInt16 vRefNum, UInt64* freeBytes, UInt64* totalBytes) {
  std::lock_guard<std::mutex> lock(State().mutex);
  auto it = State().freeSpace.find(vRefNum);
  if (it == State().freeSpace.end()) return false;
  *freeBytes = it->second.first;
  *totalBytes = it->second.second;
  return true;
}

bool RenameExchangeDisabled() { return sNoExchange.load(); }
void NoteRenameExchange() { sExchanges.fetch_add(1); }

void ResetTesting() {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().faults.clear();
  State().freeSpace.clear();
  State().triggered = 0;
  sAnyFaults.store(false);
  sNoUserXattrs.store(false);
  sNoExchange.store(false);
  sExchanges.store(0);
  sFolderSyncs.store(0);
}

}  // namespace platform::files::posix

namespace FilesTesting {

void InjectFault(const Fault& fault) {
  using namespace platform::files::posix;
  std::lock_guard<std::mutex> lock(State().mutex);
  FaultState state;
  state.fault = fault;
  State().faults.push_back(state);
  // Set after the push and under the lock, so a thread that sees true finds the fault in the list.
  sAnyFaults.store(true, std::memory_order_release);
}

// Unlike ResetTesting, this keeps the trigger count, the free-space figures and the switches, so a
// test can still read FaultsTriggered afterwards.
void ClearFaults() {
  using namespace platform::files::posix;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().faults.clear();
  sAnyFaults.store(false);
}

// A short transfer and the error that follows it count as two, latency alone as none.
UInt32 FaultsTriggered() {
  using namespace platform::files::posix;
  std::lock_guard<std::mutex> lock(State().mutex);
  return State().triggered;
}

void SetFreeSpace(SInt16 vRefNum, UInt64 freeBytes, UInt64 totalBytes) {
  using namespace platform::files::posix;
  std::lock_guard<std::mutex> lock(State().mutex);
  State().freeSpace[vRefNum] = {freeBytes, totalBytes};
}

void DisableUserXattrs(bool disabled) { platform::files::posix::sNoUserXattrs.store(disabled); }
void DisableRenameExchange(bool disabled) { platform::files::posix::sNoExchange.store(disabled); }
UInt32 RenameExchangeCount() { return platform::files::posix::sExchanges.load(); }
UInt32 FolderSyncCount() { return platform::files::posix::sFolderSyncs.load(); }

}  // namespace FilesTesting
