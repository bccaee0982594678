// Paths, names, dates, errno mapping and object status.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

#include "CoreFoundation/CFURL.h"
#include "CoreFoundation/CFString.h"
#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {

// ---------------------------------------------------------------------------------------------------
// Paths

std::string NormalisePath(std::string_view path) { return platform::cf::NormalizePath(path); }

// Works on the text alone: "/a/b" gives "/a", while "/a", "/" and a name without a slash give "/".
// Code that climbs with it must stop at "/" itself.
std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// A path that ends in a slash, the root included, has an empty leaf.
std::string LeafOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return path;
  return path.substr(slash + 1);
}

// The root already ends in a slash, so "/" and "a" give "/a", not "//a". The name is appended
// unchecked.
std::string JoinPath(const std::string& dir, std::string_view name) {
  std::string out = dir;
  if (out.empty() || out.back() != '/') out += '/';
  out.append(name);
  return out;
}

// The sidecar lies in the same folder: "/a/b" gives "/a/._b". Its name is two bytes longer than
// the file's, which is why callers that need one refuse leaves over 253 bytes.
std::string SidecarPath(const std::string& path) {
  std::string name = "._";
  name += LeafOf(path);
  return JoinPath(ParentOf(path), name);
}

// The bare name "._" doesn't count, as no file name follows the prefix.
bool IsSidecarName(std::string_view name) { return name.size() > 2 && name[0] == '.' && name[1] == '_'; }

// Only proposes a name; whether it is free is for the caller to find out, by an operation that
// fails on an existing name. Each thread has its own generator, so no lock is needed.
std::string RandomName(const std::string& prefix) {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::string out = prefix;
  // The array's size includes the closing NUL, which must not be drawn.
  for (int i = 0; i < 6; ++i) out += kChars[generator() % (sizeof kChars - 1)];
  return out;
}

// O_EXCL makes the creation itself the test for a free name, so no other process can slip in
// between. On success the caller owns the descriptor and gets the path; on failure the path is
// left alone and errno tells why.
int CreateExclusive(const std::string& prefix, mode_t mode, std::string* path) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string candidate = RandomName(prefix);
    int fd = posix::Open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, mode);
    if (fd >= 0) {
      *path = candidate;
      return fd;
    }
    // Only a taken name is worth another try; a missing folder or a full disk would fail the same
    // way each time.
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// ---------------------------------------------------------------------------------------------------
// Environment

std::string HomeDir() {
  const char* home = std::getenv("HOME");
  // An empty or relative HOME is ignored, since the result must not depend on the current folder.
  if (home != nullptr && home[0] == '/') return NormalisePath(home);
  struct passwd pw;
  struct passwd* result = nullptr;
  char buffer[4096];
  // getpwuid_r answers 0 with a null result when the user has no entry, so both are tested. The
  // folder's text lies in the local buffer and has to be copied out before the return.
  if (::getpwuid_r(::getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/')
    return NormalisePath(result->pw_dir);
  return "/";
}

std::string XdgDir(const char* variable, const char* fallbackUnderHome) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return NormalisePath(value);
  return JoinPath(HomeDir(), fallbackUnderHome);
}

std::string TempRoot() {
  const char* value = std::getenv("TMPDIR");
  if (value != nullptr && value[0] == '/') return NormalisePath(value);
  return "/tmp";
}

// Returns 0 or an errno value, not -1. It climbs to the nearest existing folder and creates
// downwards from there: with only "/a" present, "/a/b/c" makes b, then c. A symbolic link to a
// folder counts as a folder, because stat follows it.
int MakeFolders(const std::string& path, mode_t mode) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  if (path != "/") {
    int err = MakeFolders(ParentOf(path), mode);
    if (err != 0) return err;
  }
  // Another process may make the folder after the stat above, so EEXIST is no failure.
  if (::mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return errno;
  return 0;
}

// ---------------------------------------------------------------------------------------------------
// Names

bool IsValidUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    UInt8 c = static_cast<UInt8>(bytes[i]);
    size_t extra;
    UInt32 cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The sum is the index of the sequence's last byte: E2 82 at the end of a two-byte name gives
    // 0 + 2 >= 2, a cut-off character.
    if (i + extra >= bytes.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      UInt8 cc = static_cast<UInt8>(bytes[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values too large are refused after decoding: E0 80 80 passes
    // the byte tests but yields 0, below 0x800.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += extra + 1;
  }
  return true;
}

// Returns false on an unpaired surrogate; the output then holds what was converted before it.
bool Utf16ToUtf8(const UniChar* chars, size_t count, std::string* out) {
  out->clear();
  for (size_t i = 0; i < count; ++i) {
    UInt32 cp = chars[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= count || chars[i + 1] < 0xDC00 || chars[i + 1] > 0xDFFF) return false;
      // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written
      // below as F0 9F 98 80.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return false;
    }
    if (cp < 0x80) {
      *out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      *out += static_cast<char>(0xC0 | (cp >> 6));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      *out += static_cast<char>(0xE0 | (cp >> 12));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      *out += static_cast<char>(0xF0 | (cp >> 18));
      *out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      *out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      *out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return true;
}

std::u16string DecodeName(std::string_view bytes) {
  std::u16string out;
  // The program encoding reads valid UTF-8 as UTF-8 and anything else as Mac OS Roman.
  CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.data()),
                                          static_cast<CFIndex>(bytes.size()), kCFStringEncodingMacRoman, false);
  // A failed conversion looks the same to the caller as an empty name.
  if (s == nullptr) return out;
  CFIndex length = CFStringGetLength(s);
  out.resize(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(s, CFRangeMake(0, length), reinterpret_cast<UniChar*>(out.data()));
  CFRelease(s);
  return out;
}

// The limit of 255 counts bytes, not characters. The refused names and characters would otherwise
// let a joined path mean the folder itself, its parent or something deeper.
OSErr CheckName(std::string_view name) {
  if (name.empty() || name == "." || name == ".." || name.size() > 255) return bdNamErr;
  if (name.find('/') != std::string_view::npos || name.find('\0') != std::string_view::npos) return bdNamErr;
  return noErr;
}

OSErr NameFromUnicode(UniCharCount length, const UniChar* name, std::string* out) {
  if (length > 0 && name == nullptr) return paramErr;
  // Each UTF-16 unit needs at least one byte, so a longer name can't fit. Shorter ones may still
  // fail in CheckName: 100 characters of three bytes make 300.
  if (length > 255) return bdNamErr;
  if (!Utf16ToUtf8(name, length, out)) return bdNamErr;
  return CheckName(*out);
}

// Cuts a long name at 255 units; the units past the length are not written.
void FillUniName(std::string_view bytes, HFSUniStr255* out) {
  std::u16string name = DecodeName(bytes);
  size_t n = name.size() > 255 ? 255 : name.size();
  // never end on half a surrogate pair
  if (n == 255 && n < name.size() && name[n - 1] >= 0xD800 && name[n - 1] <= 0xDBFF) --n;
  out->length = static_cast<UInt16>(n);
  for (size_t i = 0; i < n; ++i) out->unicode[i] = name[i];
}

// Tries the exact bytes first, then looks for an entry in the old encoding that decodes to the
// same text: a file stored with the single byte 8E is found as "é". An empty string means no match
// or an unreadable folder.
std::string FindEntry(const std::string& dir, const std::string& name) {
  std::string path = JoinPath(dir, name);
  struct stat st;
  // lstat lets a dangling symbolic link count as an existing entry.
  if (::lstat(path.c_str(), &st) == 0) return path;
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return std::string();
  std::u16string wanted = DecodeName(name);
  std::string found;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view entry(e->d_name);
    if (IsValidUtf8(entry)) continue;  // a UTF-8 name would have matched exactly
    if (DecodeName(entry) == wanted) {
      found = JoinPath(dir, entry);
      break;
    }
  }
  ::closedir(d);
  return found;
}

// ---------------------------------------------------------------------------------------------------
// Errors

OSErr MapErrno(int err, ErrCtx ctx) {
  switch (err) {
    case 0:
      return noErr;
    case ENOENT:
      return ctx == ErrCtx::Parent ? dirNFErr : fnfErr;
    case ENOTDIR:
      return dirNFErr;
    case EEXIST:
      return dupFNErr;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dskFulErr;
    case ENOTCONN:
    case ETIMEDOUT:
      return volOffLinErr;
    case EACCES:
      return ctx == ErrCtx::Modify ? afpAccessDenied : permErr;
    case EPERM:
      if (ctx == ErrCtx::Modify) return afpAccessDenied;
      // When opening, EPERM means a locked file, while EACCES stays a matter of permissions.
      if (ctx == ErrCtx::Open) return fLckdErr;
      return permErr;
    case EROFS:
      return vLckdErr;
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
      return fBsyErr;
    case EMFILE:
    case ENFILE:
      return tmfoErr;
    case ENAMETOOLONG:
      return bdNamErr;
    case EINVAL:
    case EFAULT:
    case EBADF:
      return paramErr;
    case ENOMEM:
      return memFullErr;
    case EISDIR:
      return notAFileErr;
    case EXDEV:
      return diffVolErr;
    // An open with O_NOFOLLOW gives ELOOP at a symbolic link, which is then reported as file not
    // found.
    case ELOOP:
      return fnfErr;
    default:
      return ioErr;
  }
}

// ---------------------------------------------------------------------------------------------------
// Dates

namespace {
// 66 years with 17 leap days are 24107 days of 86400 seconds.
constexpr SInt64 kSecondsFrom1904To1970 = 2082844800;
}

// Splits the seconds since 1904 into 16 high and 32 low bits: Unix time 2212122496 gives exactly
// 2^32, so high 1 and low 0. A moment before 1904 gives the all-zero date.
UTCDateTime ToUTCDateTime(SInt64 unixSeconds, SInt64 nanoseconds) {
  UTCDateTime out{};
  SInt64 secs = unixSeconds + kSecondsFrom1904To1970;
  if (secs < 0) return out;
  UInt64 s = static_cast<UInt64>(secs);
  out.highSeconds = static_cast<UInt16>(s >> 32);
  out.lowSeconds = static_cast<UInt32>(s);
  // The fraction counts 1/65536 seconds: 500000000 ns become 32768. Nanoseconds must stay below
  // one second to fit the 16 bits.
  out.fraction = static_cast<UInt16>((static_cast<UInt64>(nanoseconds) << 16) / 1000000000ULL);
  return out;
}

// The fraction is dropped, and an all-zero date comes back as the start of 1904, not as "no date".
SInt64 FromUTCDateTime(const UTCDateTime& date) {
  UInt64 s = (static_cast<UInt64>(date.highSeconds) << 32) | date.lowSeconds;
  return static_cast<SInt64>(s) - kSecondsFrom1904To1970;
}

UInt32 ToLocalClassicSeconds(SInt64 unixSeconds) {
  time_t t = static_cast<time_t>(unixSeconds);
  struct tm local;
  long offset = 0;
  // The offset is the one in force at that moment, daylight saving included; if it can't be had,
  // the result is in UTC.
  if (::localtime_r(&t, &local) != nullptr) offset = local.tm_gmtoff;
  // The cast keeps the low 32 bits, so the count wraps in 2040.
  return static_cast<UInt32>(unixSeconds + kSecondsFrom1904To1970 + offset);
}

// ---------------------------------------------------------------------------------------------------
// Object status

int StatObject(const std::string& path, ObjectStat* out) {
  struct statx stx;
  std::memset(&stx, 0, sizeof stx);
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID, &stx) !=
      0) {
    int err = errno;
    // Only a kernel without statx gets the lstat fallback, which fills just st and leaves the
    // birth time and mount id members as they were.
    if (err != ENOSYS) return err;
    if (::lstat(path.c_str(), &out->st) != 0) return errno;
    return 0;
  }
  struct stat& st = out->st;
  std::memset(&st, 0, sizeof st);
  st.st_dev = makedev(stx.stx_dev_major, stx.stx_dev_minor);
  st.st_ino = stx.stx_ino;
  st.st_mode = stx.stx_mode;
  st.st_nlink = stx.stx_nlink;
  st.st_uid = stx.stx_uid;
  st.st_gid = stx.stx_gid;
  st.st_rdev = makedev(stx.stx_rdev_major, stx.stx_rdev_minor);
  st.st_size = static_cast<off_t>(stx.stx_size);
  st.st_blksize = stx.stx_blksize;
  st.st_blocks = static_cast<blkcnt_t>(stx.stx_blocks);
  st.st_atim.tv_sec = stx.stx_atime.tv_sec;
  st.st_atim.tv_nsec = stx.stx_atime.tv_nsec;
  st.st_mtim.tv_sec = stx.stx_mtime.tv_sec;
  st.st_mtim.tv_nsec = stx.stx_mtime.tv_nsec;
  st.st_ctim.tv_sec = stx.stx_ctime.tv_sec;
  st.st_ctim.tv_nsec = stx.stx_ctime.tv_nsec;
  // The mask tells which fields were really filled; a file system without birth times gives zeros
  // here.
  if (stx.stx_mask & STATX_BTIME) {
    out->btimeSec = stx.stx_btime.tv_sec;
    out->btimeNsec = stx.stx_btime.tv_nsec;
  } else {
    out->btimeSec = 0;
    out->btimeNsec = 0;
  }
  // The mount id sits at byte 144 of the kernel's record (older C libraries call that word padding).
  static_assert(sizeof(struct statx) >= 152);
  // Copied as raw bytes so that it builds even where the structure has no member of that name.
  if (stx.stx_mask & STATX_MNT_ID) {
    std::memcpy(&out->mountId, reinterpret_cast<const char*>(&stx) + 144, sizeof out->mountId);
    out->hasMountId = true;
  } else {
    out->mountId = 0;
    out->hasMountId = false;
  }
  return 0;
}

// Returns a descriptor the caller owns, or -1. Test notRegular first on failure: errno describes
// the cause only while it is false.
int OpenRegular(const std::string& path, int flags, bool followLink, bool* notRegular) {
  *notRegular = false;
  // A FIFO would block the open until a writer comes, a device may act on being opened: neither is
  // opened at all.
  struct stat st;
  if ((followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    *notRegular = true;
    return -1;
  }
  // The object may be swapped after the check above, so O_NONBLOCK keeps a FIFO from hanging the
  // open; the flag is cleared again before the descriptor is handed out.
  int fd = posix::Open(path.c_str(), flags | O_NONBLOCK | (followLink ? 0 : O_NOFOLLOW), 0);
  if (fd < 0) {
    // a FIFO or socket put in the file's place meanwhile (an open for writing then fails at once)
    if (errno == ENXIO || errno == ELOOP) {
      if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) *notRegular = true;
    }
    return -1;
  }
  // This looks at what was actually opened, whatever the path names by now. A failing fstat is
  // also reported as not regular.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    posix::Close(fd);
    *notRegular = true;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace platform::files
