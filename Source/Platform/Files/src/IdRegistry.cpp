// Volumes, folder numbers and long names of FSSpecs. FSSpecs are stored in preference and database
// files, so their numbers must mean the same folders in later runs: they come from a registry kept in
// $XDG_STATE_HOME/Tessaphon/FileIDs, a text file of appended lines written under flock:
//   V <vRefNum> <mount point>          a volume (-1, -2, ...)
//   D <dirID> <vRefNum> <inode> <path> a folder (100 and up; a volume root is 2, its parent 1)
//   N <id> <name>                      a name longer than an FSSpec holds
// Fields are separated by tabs; strings are percent-encoded. A later line for the same key wins; the
// file is compacted at load past 1 MiB. Resolution goes by path (an inode that changed is accepted).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "Internal.h"

namespace platform::files {
namespace {

constexpr SInt32 kFirstFolderID = 100;
constexpr SInt32 kLastFolderID = std::numeric_limits<SInt32>::max() - 1;  // the counter after it still fits
constexpr SInt32 kLastNameID = 0xFFFFFF;                                  // a short name's six hex digits
constexpr off_t kCompactSize = 1 << 20;
// The ids of fake volumes count up from here: the first one added gets this base plus 1.
constexpr UInt64 kFakeMountBase = 0xF000000000000000ULL;

// Tabs and newlines come out as escapes, so a name holding them can't split a field or a line of
// the file. "My Disk%" becomes "My%20Disk%25"; bytes from 0x80 up pass through as they are.
std::string Encode(std::string_view s) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char ch : s) {
    // Where char is signed, a byte from 0x80 up would be negative and pass the <= 0x20 test, hence
    // the unsigned copy.
    UInt8 c = static_cast<UInt8>(ch);
    if (c <= 0x20 || c == '%' || c == 0x7F) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

std::string Decode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both digits must lie inside the string. An escape that is cut short or has a bad digit is
    // kept literally, so "%4" stays "%4" while "%41" gives "A".
    if (s[i] == '%' && i + 2 < s.size()) {
      auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
      };
      int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

struct Dir {
  SInt16 vRefNum = 0;
  UInt64 inode = 0;
  std::string path;
};

// The state of the whole process, guarded by mutex. Volumes, folders and names each have a map by
// number and one by string; Apply fills both sides together, so a change to one must be matched in
// the other.
struct Registry {
  std::mutex mutex;
  bool loaded = false;
  bool memoryOnly = false;
  // Empty when there is no file to use; the maps then work alone and numbers last only for this
  // run.
  std::string file;
  // Bytes of the file already applied to the maps; it stands just after a newline or at 0 when
  // ReadNew has set it.
  off_t readOffset = 0;
  std::map<SInt16, std::string> volumes;  // vRefNum -> root
  std::unordered_map<std::string, SInt16> volumeByRoot;
  std::map<SInt32, Dir> dirs;
  std::unordered_map<std::string, SInt32> dirByPath;
  std::map<SInt32, std::string> names;
  std::unordered_map<std::string, SInt32> nameIds;
  SInt32 nextDir = kFirstFolderID;
  SInt32 nextName = 1;
  // mount id -> mount point (from /proc/self/mountinfo) and the fake volumes of tests
  std::map<UInt64, std::string> mounts;
  std::vector<std::pair<std::string, UInt64>> fakes;
};

Registry& Reg() {
  // Made on first use and never destroyed, so destructors that run at exit can still reach it.
  static Registry* registry = new Registry;
  return *registry;
}

// Applies one line of the file to the maps.
void Apply(Registry& r, const std::string& line) {
  std::vector<std::string> f;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, '\t')) f.push_back(field);
  if (f.empty()) return;
  // The std::sto* calls throw on text that is no number or is too large, which drops the whole
  // line. In the branches below, parsing comes before the first change to a map, so such a line
  // leaves nothing half done.
  try {
    // Numbers out of their ranges are damage too: a volume is -32768 .. -1, a folder 100 .. kLastFolderID,
    // a long name 1 .. kLastNameID.
    auto volumeNumber = [](const std::string& text) {
      // The range is checked while the value is still an int: narrowed first, -40000 would wrap to
      // 25536 and look like some other number.
      const int v = std::stoi(text);
      if (v < -32768 || v >= 0) throw std::out_of_range("volume number");
      return static_cast<SInt16>(v);
    };
    if (f[0] == "V" && f.size() == 3) {
      SInt16 v = volumeNumber(f[1]);
      std::string root = Decode(f[2]);
      auto old = r.volumes.find(v);
      // The number is about to stand for another root, so the old root must stop leading to it.
      if (old != r.volumes.end()) r.volumeByRoot.erase(old->second);
      r.volumes[v] = root;
      r.volumeByRoot[root] = v;
    } else if (f[0] == "D" && f.size() == 5) {
      SInt32 id = std::stoi(f[1]);
      if (id < kFirstFolderID || id > kLastFolderID) return;
      Dir d;
      d.vRefNum = volumeNumber(f[2]);
      d.inode = std::stoull(f[3]);
      d.path = Decode(f[4]);
      auto old = r.dirs.find(id);
      if (old != r.dirs.end()) {
        auto byPath = r.dirByPath.find(old->second.path);
        if (byPath != r.dirByPath.end() && byPath->second == id) r.dirByPath.erase(byPath);
      }
      r.dirByPath[d.path] = id;
      r.dirs[id] = d;
      // Keeps the counter above every number seen, whatever order the lines come in. As id is at
      // most kLastFolderID, the sum can't overflow.
      if (id >= r.nextDir) r.nextDir = id + 1;
    } else if (f[0] == "N" && f.size() == 3) {
      SInt32 id = std::stoi(f[1]);
      if (id < 1 || id > kLastNameID) return;
      std::string name = Decode(f[2]);
      // The name this number stood for before no longer leads to it.
      auto old = r.names.find(id);
      if (old != r.names.end()) {
        auto byName = r.nameIds.find(old->second);
        if (byName != r.nameIds.end() && byName->second == id) r.nameIds.erase(byName);
      }
      r.names[id] = name;
      r.nameIds[name] = id;
      if (id >= r.nextName) r.nextName = id + 1;
    }
  } catch (...) {
    // a damaged line is skipped
  }
}

// The number to give out next: the counter, or once a file took it to the last number, the first number
// not in use (0 when every one is).
template <class Map>
SInt32 NextFree(const Map& inUsed, SInt32 inCounter, SInt32 inFirst, SInt32 inLast) {
  if (inCounter <= inLast) return inCounter;
  // Relies on the map being sorted by number. With 100, 101 and 103 in use the candidate moves to
  // 102, and 103 then ends the search.
  SInt32 candidate = inFirst;
  for (const auto& entry : inUsed) {
    if (entry.first > candidate) break;
    if (entry.first == candidate) ++candidate;
  }
  return candidate <= inLast ? candidate : 0;
}

// Reads the lines appended since the last read (the file must be locked by the caller).
void ReadNew(Registry& r, int fd) {
  struct stat st;
  // Also returns when the file is shorter than what was already read; the maps keep what they
  // have.
  if (::fstat(fd, &st) != 0 || st.st_size <= r.readOffset) return;
  std::string data(static_cast<size_t>(st.st_size - r.readOffset), '\0');
  ssize_t got = ::pread(fd, data.data(), data.size(), r.readOffset);
  if (got <= 0) return;
  // pread may return fewer bytes than asked for; the zero bytes left at the end must not be
  // parsed.
  data.resize(static_cast<size_t>(got));
  // Only whole lines are applied. With a 30-byte line followed by 8 bytes of an unfinished one,
  // the offset moves by 30 and the 8 bytes are read again next time.
  size_t end = data.rfind('\n');
  if (end == std::string::npos) return;  // a line still being written
  std::istringstream in(data.substr(0, end + 1));
  std::string line;
  while (std::getline(in, line)) Apply(r, line);
  r.readOffset += static_cast<off_t>(end + 1);
}

// A result of -1 is an ordinary case: callers go on with the maps alone. O_APPEND puts each write
// at the current end of the file, even if another process has made it longer.
int OpenFile(Registry& r) {
  if (r.memoryOnly || r.file.empty()) return -1;
  return ::open(r.file.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
}

// Writes the maps back in the same line formats that Apply reads. Only the current meaning of each
// number is in them, so lines that were overridden disappear.
std::string Snapshot(const Registry& r) {
  std::string out;
  for (const auto& [v, root] : r.volumes) out += "V\t" + std::to_string(v) + "\t" + Encode(root) + "\n";
  for (const auto& [id, d] : r.dirs)
    out += "D\t" + std::to_string(id) + "\t" + std::to_string(d.vRefNum) + "\t" + std::to_string(d.inode) + "\t" +
           Encode(d.path) + "\n";
  for (const auto& [id, name] : r.names) out += "N\t" + std::to_string(id) + "\t" + Encode(name) + "\n";
  return out;
}

void Compact(Registry& r, int fd) {
  // The temporary file lies beside the real one because rename can't cross file systems. mkostemp
  // replaces the X's in place, so tmp then holds the actual name.
  std::string tmp = r.file + ".XXXXXX";
  int out = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (out < 0) return;
  std::string data = Snapshot(r);
  // The data is forced to disk before the rename, so that a crash can't leave the registry's name
  // on a file whose contents never arrived. If any step fails, the old file and readOffset stay as
  // they were.
  bool ok = ::write(out, data.data(), data.size()) == static_cast<ssize_t>(data.size()) && ::fsync(out) == 0;
  ::close(out);
  if (ok && ::rename(tmp.c_str(), r.file.c_str()) == 0) {
    (void)fd;
    r.readOffset = static_cast<off_t>(data.size());
  } else {
    ::unlink(tmp.c_str());
  }
}

// The caller must hold r.mutex. Lines that other processes add after this one load are picked up
// by ReadNew inside Append, not here.
void EnsureLoaded(Registry& r) {
  if (r.loaded) return;
  // Set before the work, so a failure isn't tried again at each call; the registry then goes on in
  // memory until ResetRegistry.
  r.loaded = true;
  if (!r.memoryOnly) {
    std::string dir = JoinPath(XdgDir("XDG_STATE_HOME", ".local/state"), "Tessaphon");
    // If the folder can't be made, r.file stays empty and OpenFile returns -1 from then on.
    if (MakeFolders(dir, 0700) == 0) r.file = JoinPath(dir, "FileIDs");
  }
  int fd = OpenFile(r);
  if (fd < 0) return;
  if (::flock(fd, LOCK_EX) == 0) {
    ReadNew(r, fd);
    if (r.readOffset > kCompactSize) {
      Compact(r, fd);
      ::flock(fd, LOCK_UN);
      ::close(fd);
      return;
    }
    ::flock(fd, LOCK_UN);
  }
  ::close(fd);
}

// Runs `make` (which allocates from the maps and returns the line to append) with the file locked
// and brought up to date, so that two processes never give out the same number.
template <typename Make>
void Append(Registry& r, Make make) {
  // The caller holds r.mutex, which keeps out other threads; flock keeps out other processes. If
  // the file can't be opened or locked, make still runs and its number lives in the maps only.
  int fd = OpenFile(r);
  bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
  // This can bring in the very key the caller failed to find, which is why each make that gives
  // out a number looks it up again first.
  if (locked) ReadNew(r, fd);
  std::string line = make();
  // Applied before the write, so this run keeps the number even when the write fails. An empty
  // line from make means there is nothing to record.
  if (!line.empty()) Apply(r, line);
  if (locked && !line.empty()) {
    line += '\n';
    if (::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
      struct stat st;
      // The new line is already in the maps, so the offset steps past it instead of reading it
      // back.
      if (::fstat(fd, &st) == 0) r.readOffset = st.st_size;
    }
  }
  if (locked) ::flock(fd, LOCK_UN);
  if (fd >= 0) ::close(fd);
}

std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // mountinfo writes a space in a mount point as \040: (0 << 6) | (4 << 3) | 0 = 32. A first
    // digit of at most 3 keeps the value within one byte.
    if (s[i] == '\\' && i + 3 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '3') {
      out += static_cast<char>(((s[i + 1] - '0') << 6) | ((s[i + 2] - '0') << 3) | (s[i + 3] - '0'));
      i += 3;
    } else {
      out += s[i];
    }
  }
  return out;
}

void ReadMounts(Registry& r) {
  std::ifstream in("/proc/self/mountinfo");
  std::string line;
  // Starting empty drops mounts that are gone. If the file can't be read the map stays empty, and
  // VolumeOf falls back to comparing devices.
  r.mounts.clear();
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string id, parent, devs, root, point;
    // Only the first five fields matter, and the fifth is the mount point. It can be read with >>
    // because spaces inside it are escaped.
    if (!(fields >> id >> parent >> devs >> root >> point)) continue;
    try {
      r.mounts[std::stoull(id)] = Unescape(point);
    } catch (...) {
    }
  }
}

// Whole path components are compared: /a/bc is not under /a/b, since the byte after the prefix is
// "c" and not a slash. "/" needs its own case because it already ends in the slash.
bool UnderFolder(const std::string& path, const std::string& dir) {
  if (path == dir) return true;
  if (dir == "/") return true;
  return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// The caller must hold r.mutex, which isn't recursive; the Locked in the name refers to that.
SInt16 VRefNumLocked(Registry& r, const std::string& root) {
  EnsureLoaded(r);
  auto it = r.volumeByRoot.find(root);
  if (it != r.volumeByRoot.end()) return it->second;
  SInt16 result = 0;
  Append(r, [&]() -> std::string {
    auto again = r.volumeByRoot.find(root);
    if (again != r.volumeByRoot.end()) {
      result = again->second;
      return std::string();
    }
    // Takes the number nearest to zero that is not in use: with -1 and -2 known, the next is -3.
    // Volumes that are not mounted stay in the map, so their numbers are not given to others.
    SInt16 v = -1;
    while (r.volumes.count(v) != 0 && v > -32767) --v;
    result = v;
    return "V\t" + std::to_string(v) + "\t" + Encode(root);
  });
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Volumes

Volume VolumeOf(const std::string& path) {
  Registry& r = Reg();
  // The path need not exist: p climbs to the nearest ancestor that does. The fake volumes are
  // matched against the full path, the real mounts against p.
  std::string p = path;
  ObjectStat os;
  while (StatObject(p, &os) != 0 && p != "/") p = ParentOf(p);
  std::lock_guard<std::mutex> lock(r.mutex);
  // a fake volume of a test: the longest folder the path lies in
  const std::pair<std::string, UInt64>* fake = nullptr;
  for (const auto& f : r.fakes)
    if (UnderFolder(path, f.first) && (fake == nullptr || f.first.size() > fake->first.size())) fake = &f;
  if (fake != nullptr) return Volume{fake->second, fake->first};
  if (os.hasMountId) {
    // mount ids are reused after an unmount: a cached mount point must still hold the path
    auto it = r.mounts.find(os.mountId);
    if (it == r.mounts.end() || !UnderFolder(p, it->second)) {
      ReadMounts(r);
      it = r.mounts.find(os.mountId);
    }
    if (it != r.mounts.end()) return Volume{os.mountId, it->second};
  }
  // no mount id: walk up while the device stays the same
  dev_t dev = os.st.st_dev;
  std::string root = p;
  while (root != "/") {
    struct stat up;
    std::string parent = ParentOf(root);
    if (::lstat(parent.c_str(), &up) != 0 || up.st_dev != dev) break;
    root = parent;
  }
  return Volume{static_cast<UInt64>(dev), root};
}

SInt16 VRefNumOfVolume(const Volume& volume) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The number depends on the root alone. The id can differ from run to run, while the mount point
  // is what the V lines record.
  return VRefNumLocked(r, volume.root);
}

// VolumeOf has released the mutex by the time VRefNumOfVolume takes it; holding it across both
// would deadlock.
SInt16 VRefNumOfPath(const std::string& path) { return VRefNumOfVolume(VolumeOf(path)); }

// On false, root is left untouched. 0 and positive numbers are never found, as Apply admits only
// negative ones.
bool VolumeRootOf(SInt16 vRefNum, std::string* root) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  auto it = r.volumes.find(vRefNum);
  if (it == r.volumes.end()) return false;
  *root = it->second;
  return true;
}

SInt16 VolumeAtIndex(ItemCount index) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  // Gives "/" a number if it has none, so the list holds at least the root volume.
  VRefNumLocked(r, "/");
  ItemCount i = 0;
  // The map sorts -3, -2, -1, so walking it backwards gives the volumes in the order of their
  // numbers from -1 down. If the root of -2 is missing now, index 2 yields -3.
  for (auto it = r.volumes.rbegin(); it != r.volumes.rend(); ++it) {
    struct stat st;
    if (::stat(it->second.c_str(), &st) != 0) continue;  // not mounted now
    // The count is raised before the comparison, so index 0 matches nothing and gives 0.
    if (++i == index) return it->first;
  }
  return 0;
}

std::string VolumeName(const std::string& root) {
  if (root == "/") return "root";
  return LeafOf(root);
}

SInt16 AddFakeVolume(const std::string& dir) {
  Registry& r = Reg();
  // Paths are compared as strings in UnderFolder, so the root must have the same normalised form
  // as they do.
  std::string root = NormalisePath(dir);
  std::lock_guard<std::mutex> lock(r.mutex);
  bool known = false;
  for (const auto& f : r.fakes) known = known || f.first == root;
  // Adding the same folder twice keeps its first id. The list only grows until ResetRegistry
  // empties it, so ids built from its size don't repeat.
  if (!known) r.fakes.emplace_back(root, kFakeMountBase + r.fakes.size() + 1);
  return VRefNumLocked(r, root);
}

UInt64 FakeVolumeCount() {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.fakes.size();
}

// ---------------------------------------------------------------------------------------------------
// Folders

SInt32 DirIdOf(const std::string& folderPath) {
  Volume volume = VolumeOf(folderPath);
  // A volume root has the same number on every volume and is never stored as a D line, which is
  // why DirPathOf needs the vRefNum to tell roots apart.
  if (volume.root == folderPath) return fsRtDirID;
  // Must come before the lock below, because VRefNumOfVolume takes the same mutex.
  SInt16 vRefNum = VRefNumOfVolume(volume);
  struct stat st;
  UInt64 inode = ::lstat(folderPath.c_str(), &st) == 0 ? st.st_ino : 0;
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  auto it = r.dirByPath.find(folderPath);
  if (it != r.dirByPath.end()) return it->second;
  SInt32 result = 0;
  Append(r, [&]() -> std::string {
    auto again = r.dirByPath.find(folderPath);
    if (again != r.dirByPath.end()) {
      result = again->second;
      return std::string();
    }
    result = NextFree(r.dirs, r.nextDir, kFirstFolderID, kLastFolderID);
    // With no number left, nothing is recorded and the function returns 0.
    if (result == 0) return std::string();
    return "D\t" + std::to_string(result) + "\t" + std::to_string(vRefNum) + "\t" + std::to_string(inode) + "\t" +
           Encode(folderPath);
  });
  return result;
}

bool DirPathOf(SInt16 vRefNum, SInt32 dirID, std::string* path) {
  if (dirID == fsRtDirID) {
    // Volume 0 with the root folder number stands for "/".
    if (vRefNum == 0) {
      path->assign(1, '/');
      return true;
    }
    return VolumeRootOf(vRefNum, path);
  }
  if (dirID < kFirstFolderID) return false;
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  // vRefNum plays no part here: these numbers are drawn from one series for all volumes, so the
  // number alone identifies the folder.
  auto it = r.dirs.find(dirID);
  if (it == r.dirs.end()) return false;
  *path = it->second.path;
  return true;
}

// Folders keep their numbers when they or a parent move, so FSSpecs stored earlier lead to the new
// place. One new D line per folder overrides the old one.
void DirsRenamed(const std::string& from, const std::string& to) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  // Gathered first because Append changes r.dirs, the map being walked.
  std::vector<std::pair<SInt32, std::string>> moved;
  for (const auto& [id, d] : r.dirs) {
    if (d.path == from)
      moved.emplace_back(id, to);
    else if (UnderFolder(d.path, from) && from != "/")
      moved.emplace_back(id, JoinPath(to, d.path.substr(from.size() + 1)));
  }
  for (const auto& [id, newPath] : moved) {
    // The captures are copied by name because a C++17 lambda can't capture structured bindings
    // directly. Volume and inode are looked up inside, after Append has read the newest lines.
    Append(r, [&, id = id, newPath = newPath]() -> std::string {
      const Dir& d = r.dirs[id];
      return "D\t" + std::to_string(id) + "\t" + std::to_string(d.vRefNum) + "\t" + std::to_string(d.inode) + "\t" +
             Encode(newPath);
    });
  }
}

// ---------------------------------------------------------------------------------------------------
// Long names

namespace {
constexpr size_t kShortNameMax = 63;
// 56 bytes of stem plus "#" and six hex digits make exactly 63.
constexpr size_t kShortStemMax = 56;

// Bytes of the form 10xxxxxx continue a character. If a three-byte character fills bytes 55 to 57
// and max is 56, n steps back to 55 and the character is dropped whole. Text that isn't valid
// UTF-8 is cut at max.
size_t CutAtCharacter(const std::string& s, size_t max) {
  if (s.size() <= max) return s.size();
  if (!IsValidUtf8(s)) return max;
  size_t n = max;
  while (n > 0 && (static_cast<UInt8>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}
}  // namespace

std::string ShortNameOf(const std::string& name) {
  // Names that fit are returned unchanged and take no number.
  if (name.size() <= kShortNameMax) return name;
  Registry& r = Reg();
  SInt32 id = 0;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    EnsureLoaded(r);
    auto it = r.nameIds.find(name);
    if (it != r.nameIds.end()) {
      id = it->second;
    } else {
      Append(r, [&]() -> std::string {
        auto again = r.nameIds.find(name);
        if (again != r.nameIds.end()) {
          id = again->second;
          return std::string();
        }
        id = NextFree(r.names, r.nextName, 1, kLastNameID);
        if (id == 0) return std::string();
        return "N\t" + std::to_string(id) + "\t" + Encode(name);
      });
    }
  }
  char suffix[16];
  // Number 26 gives "#00001A". The digits must be upper case and six wide, as LongNameOf accepts
  // no other form.
  std::snprintf(suffix, sizeof suffix, "#%06X", static_cast<unsigned>(id) & 0xFFFFFFu);
  return name.substr(0, CutAtCharacter(name, kShortStemMax)) + suffix;
}

bool LongNameOf(const std::string& shortName, std::string* name) {
  // The shortest form accepted is one byte of stem plus the seven of the suffix.
  if (shortName.size() < 8 || shortName[shortName.size() - 7] != '#') return false;
  unsigned id = 0;
  for (size_t i = shortName.size() - 6; i < shortName.size(); ++i) {
    char c = shortName[i];
    int digit = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (digit < 0) return false;
    id = id * 16 + static_cast<unsigned>(digit);
  }
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  EnsureLoaded(r);
  auto it = r.names.find(static_cast<SInt32>(id));
  if (it == r.names.end()) return false;
  // the short form must be the one made from this name
  std::string stem = shortName.substr(0, shortName.size() - 7);
  if (it->second.compare(0, stem.size(), stem) != 0) return false;
  *name = it->second;
  return true;
}

void ResetRegistry(bool memoryOnly) {
  Registry& r = Reg();
  std::lock_guard<std::mutex> lock(r.mutex);
  // The next call that needs the registry loads it again, from the file unless memoryOnly is set.
  // The file itself is not touched here.
  r.loaded = false;
  r.memoryOnly = memoryOnly;
  r.file.clear();
  r.readOffset = 0;
  r.volumes.clear();
  r.volumeByRoot.clear();
  r.dirs.clear();
  r.dirByPath.clear();
  r.names.clear();
  r.nameIds.clear();
  r.nextDir = kFirstFolderID;
  r.nextName = 1;
  r.fakes.clear();
  r.mounts.clear();
}

// ---------------------------------------------------------------------------------------------------
// FSSpecs

OSErr PathToSpec(const std::string& path, FSSpec* spec) {
  if (spec == nullptr) return paramErr;
  // Clears the bytes after the name too, so that specs with equal fields are also equal byte for
  // byte.
  std::memset(spec, 0, sizeof *spec);
  Volume volume = VolumeOf(path);
  std::string name;
  if (volume.root == path) {
    spec->vRefNum = VRefNumOfVolume(volume);
    spec->parID = fsRtParID;
    name = ShortNameOf(VolumeName(path));
  } else {
    std::string parent = ParentOf(path);
    spec->vRefNum = VRefNumOfPath(parent);
    spec->parID = DirIdOf(parent);
    name = ShortNameOf(LeafOf(path));
  }
  // A Pascal string: the length comes first, then the bytes. ShortNameOf returns at most 63 bytes,
  // so the copy fits.
  spec->name[0] = static_cast<UInt8>(name.size());
  std::memcpy(spec->name + 1, name.data(), name.size());
  return noErr;
}

OSErr SpecToPath(const FSSpec* spec, std::string* path) {
  if (spec == nullptr) return paramErr;
  // A spec read from a file can hold any length byte; 200, say, is cut to 63 so that the read
  // stays inside the name field.
  size_t length = spec->name[0] > 63 ? 63 : spec->name[0];
  std::string name(reinterpret_cast<const char*>(spec->name + 1), length);
  // Parent 1 means the spec names a volume. vRefNum alone decides which, and the name is ignored.
  if (spec->parID == fsRtParID) {
    std::string root;
    if (!VolumeRootOf(spec->vRefNum, &root)) return nsvErr;
    *path = root;
    return noErr;
  }
  std::string folder;
  if (!DirPathOf(spec->vRefNum, spec->parID, &folder)) return dirNFErr;
  // A spec without a name stands for the folder itself; CheckName below would refuse it.
  if (name.empty()) {
    *path = folder;
    return noErr;
  }
  if (CheckName(name) != noErr) return bdNamErr;
  // The name is tried as it stands first, so an existing file that merely looks like a short form
  // wins over the long name with that number.
  std::string found = FindEntry(folder, name);
  if (found.empty()) {
    std::string longName;
    if (LongNameOf(name, &longName)) found = FindEntry(folder, longName);
  }
  *path = found.empty() ? JoinPath(folder, name) : found;
  return noErr;
}

}  // namespace platform::files
