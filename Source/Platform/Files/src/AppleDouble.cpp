/*
 * Reads, builds and replaces the sidecar files that hold a file's resource fork and Finder
 * information. Parse and Serialize convert between bytes and the entry list; ReadSidecar and
 * WriteSidecar add the file handling around them. LocateSidecarEntry finds one entry's place from
 * the header and table alone, without loading the data. A change to a sidecar goes through the
 * whole of it: read, alter the entries, write a complete new file over the old one.
 */
#include "AppleDouble.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {
namespace {

constexpr size_t kHeaderSize = 26;
constexpr size_t kEntrySize = 12;
constexpr off_t kMaxSidecarSize = 64 << 20;  // resource forks address at most 16 MiB of data

// Some writers (libsndfile's Sound Designer II files among them) put a bare resource fork in "._name":
// a resource-fork header whose data and map lie inside the bytes. Such a sidecar is read as the
// resource fork alone; a write turns it into AppleDouble.
bool IsBareResourceFork(const UInt8* inHeader, UInt64 inSize) {
  // The least size is 16 + 30 = 46 bytes. The fields are widened to 64 bits so that adding two
  // 32-bit values cannot wrap past the size tests. Only the first 16 bytes of inHeader are read,
  // so a caller may pass just the start of the file along with its full size.
  constexpr UInt64 kForkHeader = 16, kLeastMap = 30;
  if (inSize < kForkHeader + kLeastMap) return false;
  const UInt64 dataOffset = LoadBE32(inHeader), mapOffset = LoadBE32(inHeader + 4),
               dataLength = LoadBE32(inHeader + 8), mapLength = LoadBE32(inHeader + 12);
  return dataOffset >= kForkHeader && mapOffset >= kForkHeader && mapLength >= kLeastMap &&
         dataOffset + dataLength <= inSize && mapOffset + mapLength <= inSize;
}

}  // namespace

AppleDouble::Entry* AppleDouble::Find(UInt32 id) {
  for (auto& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

const AppleDouble::Entry* AppleDouble::Find(UInt32 id) const {
  for (const auto& e : entries)
    if (e.id == id) return &e;
  return nullptr;
}

// The reference points into the entries vector, so adding another entry may invalidate it. The
// same goes for the pointers Find returns.
AppleDouble::Entry& AppleDouble::Get(UInt32 id) {
  if (Entry* e = Find(id)) return *e;
  entries.push_back(Entry{id, std::string()});
  return entries.back();
}

OSErr AppleDouble::Parse(const std::string& bytes, AppleDouble* out) {
  const UInt8* p = reinterpret_cast<const UInt8*>(bytes.data());
  if (bytes.size() < kHeaderSize) return eofErr;
  if (LoadBE32(p) != kAppleDoubleMagic || LoadBE32(p + 4) != kAppleDoubleVersion) {
    // Without the magic and version, the bytes count only if they form a bare fork, which is then
    // kept whole, its own header included.
    if (!IsBareResourceFork(p, bytes.size())) return eofErr;
    AppleDouble bare;
    bare.entries.push_back(Entry{kADEntryResourceFork, bytes});
    *out = std::move(bare);
    return noErr;
  }
  // Built in a local and moved out at the end, so a failed parse leaves *out as it was.
  AppleDouble ad;
  std::memcpy(ad.filler, p + 8, sizeof ad.filler);
  size_t count = LoadBE16(p + 24);
  // Two entries, for example, need 26 + 2 * 12 = 50 bytes. This must hold before the loop reads
  // the table.
  if (kHeaderSize + count * kEntrySize > bytes.size()) return eofErr;
  for (size_t i = 0; i < count; ++i) {
    const UInt8* e = p + kHeaderSize + i * kEntrySize;
    UInt32 id = LoadBE32(e);
    UInt64 offset = LoadBE32(e + 4);
    UInt64 length = LoadBE32(e + 8);
    if (offset + length > bytes.size()) return eofErr;
    if (id == 0 || ad.Find(id) != nullptr) return eofErr;  // ids are unique and never 0
    ad.entries.push_back(Entry{id, bytes.substr(static_cast<size_t>(offset), static_cast<size_t>(length))});
  }
  *out = std::move(ad);
  return noErr;
}

// Offsets are worked out afresh with the data packed end to end, so gaps between entries in a
// parsed file are not kept. With entries of 32 and 286 bytes the table ends at 26 + 24 = 50, the
// data lie at 50 and 82, and the file is 368 bytes long.
std::string AppleDouble::Serialize() const {
  std::string out(kHeaderSize + entries.size() * kEntrySize, '\0');
  UInt8* p = reinterpret_cast<UInt8*>(out.data());
  StoreBE32(p, kAppleDoubleMagic);
  StoreBE32(p + 4, kAppleDoubleVersion);
  std::memcpy(p + 8, filler, sizeof filler);
  StoreBE16(p + 24, static_cast<UInt16>(entries.size()));
  UInt32 offset = static_cast<UInt32>(out.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    UInt8* e = reinterpret_cast<UInt8*>(out.data()) + kHeaderSize + i * kEntrySize;
    StoreBE32(e, entries[i].id);
    StoreBE32(e + 4, offset);
    StoreBE32(e + 8, static_cast<UInt32>(entries[i].data.size()));
    offset += static_cast<UInt32>(entries[i].data.size());
  }
  // Must follow the same order as the offsets above. Appending can move the buffer, so p and the
  // table pointers are not used after this point.
  for (const auto& e : entries) out += e.data;
  return out;
}

AppleDouble NewAppleDouble(const std::string& finderInfo32, const std::string& resourceFork) {
  AppleDouble ad;
  std::string info = finderInfo32;
  // Pads shorter information with zeros and cuts longer information to 32 bytes.
  info.resize(32, '\0');
  ad.entries.push_back(AppleDouble::Entry{kADEntryFinderInfo, info});
  ad.entries.push_back(AppleDouble::Entry{kADEntryResourceFork, resourceFork});
  return ad;
}

bool SidecarExists(const std::string& filePath) {
  struct stat st;
  // lstat does not follow links, so a symbolic link in the sidecar's place does not count as one.
  return ::lstat(SidecarPath(filePath).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

OSErr ReadSidecar(const std::string& filePath, AppleDouble* out) {
  std::string path = SidecarPath(filePath);
  // a sidecar that is not a regular file is none (and a FIFO is never opened)
  bool notRegular = false;
  int fd = OpenRegular(path, O_RDONLY, false, &notRegular);
  if (notRegular || (fd < 0 && errno == ENOENT)) return fnfErr;
  if (fd < 0) return MapErrno(errno, ErrCtx::Open);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    posix::Close(fd);
    return MapErrno(errno, ErrCtx::IO);
  }
  // Refused before the buffer of that size is allocated.
  if (st.st_size > kMaxSidecarSize) {
    posix::Close(fd);
    return eofErr;
  }
  std::string bytes(static_cast<size_t>(st.st_size), '\0');
  size_t done = 0;
  posix::Ctx ctx{path.c_str(), 0};
  // A read may return fewer bytes than asked for, so it goes on from done until the buffer is full
  // or the file ends.
  while (done < bytes.size()) {
    ssize_t got = posix::PRead(ctx, fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
    if (got < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      posix::Close(fd);
      return MapErrno(err, ErrCtx::IO);
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  posix::Close(fd);
  // If the file shrank after fstat, the unread tail is cut off and Parse judges only the bytes
  // that were read.
  bytes.resize(done);
  return AppleDouble::Parse(bytes, out);
}

// A missing sidecar is noErr with found false here, where ReadSidecar gives fnfErr. offset and
// length mean something only when found is true.
OSErr LocateSidecarEntry(const std::string& filePath, UInt32 id, bool* found, SInt64* offset, SInt64* length) {
  *found = false;
  std::string path = SidecarPath(filePath);
  bool notRegular = false;
  int fd = OpenRegular(path, O_RDONLY, false, &notRegular);
  if (notRegular || (fd < 0 && errno == ENOENT)) return noErr;
  if (fd < 0) return MapErrno(errno, ErrCtx::Open);
  struct stat st;
  OSErr result = noErr;
  if (::fstat(fd, &st) != 0) {
    posix::Close(fd);
    return MapErrno(errno, ErrCtx::IO);
  }
  UInt8 header[kHeaderSize];
  posix::Ctx ctx{path.c_str(), 0};
  if (posix::PRead(ctx, fd, header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) {
    result = eofErr;
  } else if (LoadBE32(header) != kAppleDoubleMagic || LoadBE32(header + 4) != kAppleDoubleVersion) {
    if (!IsBareResourceFork(header, static_cast<UInt64>(st.st_size))) {
      // A bare fork has no other entries, so asking for any other id ends with noErr and found
      // false.
      result = eofErr;
    } else if (id == kADEntryResourceFork) {
      *found = true;
      *offset = 0;
      *length = static_cast<SInt64>(st.st_size);
    }
  } else {
    size_t count = LoadBE16(header + 24);
    std::string table(count * kEntrySize, '\0');
    if (kHeaderSize + table.size() > static_cast<UInt64>(st.st_size) ||
        posix::PRead(ctx, fd, table.data(), table.size(), kHeaderSize) != static_cast<ssize_t>(table.size())) {
      result = eofErr;
    } else {
      for (size_t i = 0; i < count; ++i) {
        const UInt8* e = reinterpret_cast<const UInt8*>(table.data()) + i * kEntrySize;
        UInt64 off = LoadBE32(e + 4), len = LoadBE32(e + 8);
        if (off + len > static_cast<UInt64>(st.st_size)) {
          result = eofErr;
          break;
        }
        // The first match wins, but the loop goes on so that the bounds of the later entries are
        // checked too. One that runs past the end of the file fails the whole lookup, and found is
        // taken back below.
        if (LoadBE32(e) == id && !*found) {
          *found = true;
          *offset = static_cast<SInt64>(off);
          *length = static_cast<SInt64>(len);
        }
      }
      if (result != noErr) *found = false;
    }
  }
  posix::Close(fd);
  return result;
}

OSErr WriteSidecar(const std::string& filePath, const AppleDouble& sidecar) {
  std::string target = SidecarPath(filePath);
  std::string data = sidecar.Serialize();
  // a temporary beside the sidecar, made exclusively under a save's hidden name, so that one a kill left
  // goes with the leftovers of saves (DeleteUnusedFiles)
  std::string tmp;
  int fd = -1;
  // Only a name already in use is worth another try, up to 64 times; any other error ends the loop
  // at once.
  for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
    char name[32];
    MakeSaveFileName(name);
    tmp = JoinPath(ParentOf(target), name);
    fd = posix::Open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return MapErrno(errno, ErrCtx::Modify);
  posix::Ctx ctx{tmp.c_str(), 0};
  size_t done = 0;
  OSErr result = noErr;
  while (done < data.size()) {
    ssize_t put = posix::PWrite(ctx, fd, data.data() + done, data.size() - done, static_cast<off_t>(done));
    if (put < 0) {
      if (errno == EINTR) continue;
      result = MapErrno(errno, ErrCtx::IO);
      break;
    }
    done += static_cast<size_t>(put);
  }
  // The data are flushed before the rename, so that after a crash the sidecar's name does not lead
  // to contents that never reached the disk.
  if (result == noErr && posix::FSync(ctx, fd) != 0) result = MapErrno(errno, ErrCtx::IO);
  if (posix::Close(fd) != 0 && result == noErr) result = ioErr;
  // The rename replaces the old sidecar in one step, so a reader finds either the old one or the
  // new one. Until then a failure leaves the old one untouched.
  if (result == noErr && posix::Rename(tmp.c_str(), target.c_str(), 0) != 0) result = MapErrno(errno, ErrCtx::Modify);
  if (result != noErr) {
    ::unlink(tmp.c_str());
    return result;
  }
  // the new sidecar's name on the disk too; the rewrite has happened whatever the flush says
  if (posix::SyncFolder(ParentOf(target).c_str()) != 0) return MapErrno(errno, ErrCtx::IO);
  return noErr;
}

std::string EmptyResourceFork() {
  // header (data at 256, map after it), 240 reserved bytes, then a map of 30 bytes: a copy of the
  // header, handle, file number, attributes, type-list offset 28, name-list offset 30, type count - 1.
  constexpr UInt32 kDataOffset = 256;
  constexpr UInt32 kMapLength = 30;
  // 256 + 30 = 286 bytes, all zero at first, so the reserved bytes and the map fields not set
  // below need no store.
  std::string out(kDataOffset + kMapLength, '\0');
  UInt8* p = reinterpret_cast<UInt8*>(out.data());
  StoreBE32(p, kDataOffset);
  StoreBE32(p + 4, kDataOffset);
  StoreBE32(p + 8, 0);
  StoreBE32(p + 12, kMapLength);
  UInt8* map = p + kDataOffset;
  // The map begins with a copy of the header, so the four header fields must be stored before
  // this.
  std::memcpy(map, p, 16);
  StoreBE16(map + 24, 28);
  StoreBE16(map + 26, 30);
  // The count is stored less one, so no types at all is -1, or 0xFFFF. The name list at 30 then
  // starts right at the end of the map and is empty.
  StoreBE16(map + 28, 0xFFFF);
  return out;
}

}  // namespace platform::files
