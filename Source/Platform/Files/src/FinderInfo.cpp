// Finder type and creator: the extended attribute "user.com.apple.FinderInfo" (32 bytes, big-endian),
// else the AppleDouble sidecar's entry 9, else this run's table (file systems without user extended
// attributes), else the file name's extension.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "AppleDouble.h"
#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {
namespace {

constexpr const char* kFinderInfoXattr = "user.com.apple.FinderInfo";

// Keyed by device and inode, so an entry survives a rename and is shared by hard links. Hold the
// mutex for every use of entries.
struct RunTable {
  std::mutex mutex;
  std::map<std::pair<dev_t, ino_t>, FinderBytes> entries;
};

// Allocated on first use and never deleted, so the table stays usable while static objects are
// being destroyed at exit.
RunTable& Run() {
  static RunTable* table = new RunTable;
  return *table;
}

// All zeros counts as no Finder info, which lets ReadFinderInfo go on to the next source.
bool Zero(const FinderBytes& b) {
  for (UInt8 c : b)
    if (c != 0) return false;
  return true;
}

}  // namespace

OSType TypeFromExtension(const std::string& name) {
  size_t dot = name.rfind('.');
  // A leading dot marks a hidden name, not an extension: ".txt" gives 0, while "Song.AIFF" is
  // lowered to "aiff" and gives 'AIFF'.
  if (dot == std::string::npos || dot == 0) return 0;
  std::string ext = name.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static const std::pair<const char*, OSType> kTable[] = {
      {"aif", 'AIFF'}, {"aiff", 'AIFF'}, {"aifc", 'AIFF'}, {"wav", 'WAVE'}, {"wave", 'WAVE'}, {"sd2", 'Sd2f'},
      {"sd2f", 'Sd2f'}, {"mp3", 'MPG3'}, {"prj", 'TPpj'}, {"pls", 'TPpl'}, {"efx", 'TPef'}, {"prg", 'AFxP'},
      {"bpc", 'AFxP'}, {"bnk", 'AFxB'}, {"txt", 'TEXT'}, {"raw", 'RAW '},
  };
  for (const auto& [e, type] : kTable)
    if (ext == e) return type;
  return 0;
}

// Tries each source in turn and stops at the first that holds something. Absent sources are no
// error: the result is noErr even when all 32 bytes stay zero.
OSErr ReadFinderInfo(const std::string& path, const struct stat& st, FinderBytes* out) {
  out->fill(0);
  if (S_ISDIR(st.st_mode)) return noErr;
  UInt8 buffer[64];
  ssize_t got = posix::GetXattr(path.c_str(), kFinderInfoXattr, buffer, sizeof buffer);
  if (got > 0) {
    // A value shorter than 32 bytes fills only the front, and the rest keeps the zeros set above.
    std::memcpy(out->data(), buffer, static_cast<size_t>(got) < out->size() ? static_cast<size_t>(got) : out->size());
    if (!Zero(*out)) return noErr;
  }
  if (got < 0 && errno == ERANGE) {  // longer than we read: the first 32 bytes are the Finder info
    std::string big(65536, '\0');
    got = posix::GetXattr(path.c_str(), kFinderInfoXattr, big.data(), big.size());
    if (got >= 32) {
      std::memcpy(out->data(), big.data(), 32);
      if (!Zero(*out)) return noErr;
    }
  }
  AppleDouble sidecar;
  if (ReadSidecar(path, &sidecar) == noErr) {
    if (const AppleDouble::Entry* e = sidecar.Find(kADEntryFinderInfo)) {
      std::memcpy(out->data(), e->data.data(), e->data.size() < 32 ? e->data.size() : 32);
      if (!Zero(*out)) return noErr;
    }
  }
  {
    RunTable& run = Run();
    std::lock_guard<std::mutex> lock(run.mutex);
    auto it = run.entries.find({st.st_dev, st.st_ino});
    // Unlike the other sources, an entry here is taken even when it is all zero.
    if (it != run.entries.end()) {
      *out = it->second;
      return noErr;
    }
  }
  // Only the type can be derived from the name; the creator and the flags stay zero.
  StoreBE32(out->data(), TypeFromExtension(LeafOf(path)));
  return noErr;
}

// Pass fd when the file is already open; a negative fd sets the attribute by path.
OSErr WriteFinderInfo(const std::string& path, const struct stat& st, const FinderBytes& bytes, int fd) {
  if (S_ISDIR(st.st_mode)) return noErr;  // folders keep no Finder info here
  bool stored = (fd >= 0 ? posix::FSetXattr(path.c_str(), fd, kFinderInfoXattr, bytes.data(), bytes.size())
                         : posix::SetXattr(path.c_str(), kFinderInfoXattr, bytes.data(), bytes.size())) == 0;
  int err = stored ? 0 : errno;
  // No attribute support, or a link that may not carry one, is expected and leads to the other
  // stores. Any other error ends the call before the sidecar is touched.
  if (!stored && err != ENOTSUP && !(err == EPERM && S_ISLNK(st.st_mode)))
    return MapErrno(err, ErrCtx::Modify);
  // An existing sidecar carries the same Finder info (it travels with the file to other systems).
  AppleDouble sidecar;
  if (ReadSidecar(path, &sidecar) == noErr) {
    std::string& info = sidecar.Get(kADEntryFinderInfo).data;
    if (info.size() < 32) info.resize(32, '\0');
    // The sidecar is rewritten only when the bytes differ.
    if (std::memcmp(info.data(), bytes.data(), 32) != 0) {
      std::memcpy(info.data(), bytes.data(), 32);
      OSErr result = WriteSidecar(path, sidecar);
      // A failed sidecar write matters only when the attribute was not stored either.
      if (result != noErr && !stored) return result;
    }
    stored = true;
  }
  RunTable& run = Run();
  std::lock_guard<std::mutex> lock(run.mutex);
  // Once the info is on disk, an older entry in the table is dropped so that it cannot come back
  // later.
  if (stored)
    run.entries.erase({st.st_dev, st.st_ino});
  else
    run.entries[{st.st_dev, st.st_ino}] = bytes;  // holds for this run
  return noErr;
}

// Goes from the big-endian disk layout to structs in host byte order. CatalogToFinderBytes is the
// exact reverse, so the offsets in the two must change together.
void FinderBytesToCatalog(const FinderBytes& b, UInt8 finderInfo[16], UInt8 extFinderInfo[16]) {
  FileInfo info;
  info.fileType = LoadBE32(&b[0]);
  info.fileCreator = LoadBE32(&b[4]);
  info.finderFlags = LoadBE16(&b[8]);
  info.location.v = static_cast<SInt16>(LoadBE16(&b[10]));
  info.location.h = static_cast<SInt16>(LoadBE16(&b[12]));
  info.reservedField = LoadBE16(&b[14]);
  std::memcpy(finderInfo, &info, sizeof info);
  ExtendedFileInfo ext;
  // The four reserved words sit at bytes 16, 18, 20 and 22; they are carried along so that a round
  // trip loses nothing.
  for (int i = 0; i < 4; ++i) ext.reserved1[i] = static_cast<SInt16>(LoadBE16(&b[16 + 2 * i]));
  ext.extendedFinderFlags = LoadBE16(&b[24]);
  ext.reserved2 = static_cast<SInt16>(LoadBE16(&b[26]));
  ext.putAwayFolderID = static_cast<SInt32>(LoadBE32(&b[28]));
  std::memcpy(extFinderInfo, &ext, sizeof ext);
}

void CatalogToFinderBytes(const UInt8 finderInfo[16], const UInt8 extFinderInfo[16], FinderBytes* b) {
  FileInfo info;
  std::memcpy(&info, finderInfo, sizeof info);
  StoreBE32(&(*b)[0], info.fileType);
  StoreBE32(&(*b)[4], info.fileCreator);
  StoreBE16(&(*b)[8], info.finderFlags);
  StoreBE16(&(*b)[10], static_cast<UInt16>(info.location.v));
  StoreBE16(&(*b)[12], static_cast<UInt16>(info.location.h));
  StoreBE16(&(*b)[14], info.reservedField);
  ExtendedFileInfo ext;
  std::memcpy(&ext, extFinderInfo, sizeof ext);
  for (int i = 0; i < 4; ++i) StoreBE16(&(*b)[16 + 2 * i], static_cast<UInt16>(ext.reserved1[i]));
  StoreBE16(&(*b)[24], ext.extendedFinderFlags);
  StoreBE16(&(*b)[26], static_cast<UInt16>(ext.reserved2));
  StoreBE32(&(*b)[28], static_cast<UInt32>(ext.putAwayFolderID));
}

void ResetFinderTable() {
  RunTable& run = Run();
  std::lock_guard<std::mutex> lock(run.mutex);
  run.entries.clear();
}

}  // namespace platform::files
