// References, names, catalog information, FSSpecs and the classic catalog calls.
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstring>
#include <vector>

#include "AppleDouble.h"
#include "CatalogInternal.h"
#include "Internal.h"
#include "PosixBackend.h"

// The classic catalog block is read through either view; the fields both views name must overlay.
static_assert(offsetof(HFileInfo, ioFDirIndex) == offsetof(DirInfo, ioFDirIndex));
static_assert(offsetof(HFileInfo, ioFlAttrib) == offsetof(DirInfo, ioFlAttrib));
// PBGetCatInfoSync reads the folder to search through ioDirID and writes the found object's ID
// back to the same place, so a caller stepping through a folder by index must set ioDirID again
// before each call.
static_assert(offsetof(HFileInfo, ioDirID) == offsetof(DirInfo, ioDrDirID));
static_assert(offsetof(HFileInfo, ioFlCrDat) == offsetof(DirInfo, ioDrCrDat));
static_assert(offsetof(HFileInfo, ioFlParID) == offsetof(DirInfo, ioDrParID));

namespace platform::files {

// The path is worked out before the object is checked, so path may already be filled in when the
// status call fails.
OSErr LookupRef(const FSRef* ref, std::string* path, ObjectStat* os) {
  OSErr result = RefPath(ref, path);
  if (result != noErr) return result;
  if (int err = StatObject(*path, os)) return MapErrno(err, ErrCtx::Object);
  return noErr;
}

// A missing object and one that is not a folder both give dirNFErr; other errors from LookupRef
// pass through unchanged.
OSErr LookupFolderRef(const FSRef* ref, std::string* path) {
  ObjectStat os;
  OSErr result = LookupRef(ref, path, &os);
  if (result == fnfErr) return dirNFErr;
  if (result != noErr) return result;
  if (!S_ISDIR(os.st.st_mode)) return dirNFErr;
  return noErr;
}

// The flags can only be read through an open descriptor. Other kinds of object are turned away
// first, so that a pipe or device is never opened just to be asked. A file that cannot be opened
// counts as not locked.
bool HasLockFlag(const std::string& path, const struct stat& st) {
  if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return false;
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  // File systems without these flags fail the ioctl, which also counts as not locked.
  bool locked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
  ::close(fd);
  return locked;
}

// Returns an empty list for a folder that cannot be read; only readable tells that apart from a
// folder with nothing in it.
std::vector<std::string> VisibleEntries(const std::string& dir, bool* readable) {
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (readable != nullptr) *readable = d != nullptr;
  if (d == nullptr) return names;
  // All names are gathered before any is filtered, since readdir may return a sidecar ahead of its
  // file. With "a" and "._a" present only "a" is listed; with "._a" alone, "._a" is listed.
  std::vector<std::string> all;
  while (struct dirent* e = ::readdir(d)) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    all.emplace_back(name);
  }
  ::closedir(d);
  for (const auto& name : all) {
    // a sidecar is hidden when the file it belongs to is there
    if (IsSidecarName(name) && std::find(all.begin(), all.end(), name.substr(2)) != all.end()) continue;
    names.push_back(name);
  }
  return names;
}

// Fills only the fields asked for in which and leaves the others zero. If the Finder info cannot
// be read it returns early, with the fields before that point already set.
OSErr FillCatalogInfo(const std::string& path, const ObjectStat& os, FSCatalogInfoBitmap which, FSCatalogInfo* info) {
  const struct stat& st = os.st;
  bool isDir = S_ISDIR(st.st_mode);
  std::memset(info, 0, sizeof *info);
  if (which & kFSCatInfoNodeFlags) {
    info->nodeFlags = isDir ? kFSNodeIsDirectoryMask : 0;
    if (HasLockFlag(path, st)) info->nodeFlags |= kFSNodeLockedMask;
    // Open forks are looked up by device and inode, so a file opened under one hard link also
    // shows as open under another.
    if (!isDir && FileHasOpenFork(st.st_dev, st.st_ino)) info->nodeFlags |= kFSNodeForkOpenMask | kFSNodeDataOpenMask;
  }
  if (which & kFSCatInfoVolume) info->volume = VRefNumOfPath(path);
  // A volume's root has no parent folder inside the volume, so its parent is given as fsRtParID
  // and not as the ID of the directory above the mount point.
  if (which & (kFSCatInfoParentDirID | kFSCatInfoNodeID)) {
    Volume volume = VolumeOf(path);
    bool root = volume.root == path;
    if (which & kFSCatInfoParentDirID)
      info->parentDirID = root ? static_cast<UInt32>(fsRtParID) : static_cast<UInt32>(DirIdOf(ParentOf(path)));
    if (which & kFSCatInfoNodeID)
      info->nodeID = isDir ? static_cast<UInt32>(DirIdOf(path)) : NodeOfPath(path);
  }
  if (which & kFSCatInfoCreateDate) {
    // A birth time of 0 seconds means none is known; the modification time then stands in for it.
    if (os.btimeSec != 0)
      info->createDate = ToUTCDateTime(os.btimeSec, os.btimeNsec);
    else
      info->createDate = ToUTCDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  }
  if (which & kFSCatInfoContentMod) info->contentModDate = ToUTCDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  if (which & kFSCatInfoAttrMod) info->attributeModDate = ToUTCDateTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  if (which & kFSCatInfoAccessDate) info->accessDate = ToUTCDateTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (which & kFSCatInfoPermissions) {
    FSPermissionInfo perm{};
    perm.userID = st.st_uid;
    perm.groupID = st.st_gid;
    // The file type bits go in beside the permission bits and the whole fits 16 bits: a regular
    // file with 0644 gives 0100644. FSSetCatalogInfo masks the type off again.
    perm.mode = static_cast<UInt16>(st.st_mode & 07777) | static_cast<UInt16>(st.st_mode & S_IFMT);
    std::memcpy(info->permissions, &perm, sizeof perm);
  }
  // Folders are skipped here, so their Finder fields keep the zeros from the memset.
  if ((which & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) && !isDir) {
    FinderBytes bytes;
    OSErr result = ReadFinderInfo(path, st, &bytes);
    if (result != noErr) return result;
    UInt8 finder[16], ext[16];
    FinderBytesToCatalog(bytes, finder, ext);
    if (which & kFSCatInfoFinderInfo) std::memcpy(info->finderInfo, finder, 16);
    if (which & kFSCatInfoFinderXInfo) std::memcpy(info->extFinderInfo, ext, 16);
  }
  if ((which & kFSCatInfoDataSizes) && !isDir) {
    info->dataLogicalSize = static_cast<UInt64>(st.st_size);
    // st_blocks counts units of 512 bytes whatever the file system's block size, so a sparse file
    // can have a physical size below its logical one.
    info->dataPhysicalSize = static_cast<UInt64>(st.st_blocks) * 512;
  }
  if ((which & kFSCatInfoRsrcSizes) && !isDir) {
    bool found = false;
    SInt64 offset = 0, length = 0;
    // With no sidecar, no resource fork entry or a failed read, both resource sizes stay 0 and the
    // call still succeeds.
    if (LocateSidecarEntry(path, kADEntryResourceFork, &found, &offset, &length) == noErr && found) {
      info->rsrcLogicalSize = static_cast<UInt64>(length);
      // Rounded up to whole 4096-byte blocks: a length of 5000 gives 9095 / 4096 = 2 blocks, so
      // 8192, while 0 stays 0.
      info->rsrcPhysicalSize = (static_cast<UInt64>(length) + 4095) / 4096 * 4096;
    }
  }
  // Counting means reading the whole folder, so this is done only on request. Hidden sidecars are
  // left out, which keeps the count in step with the indexes PBGetCatInfoSync accepts.
  if ((which & kFSCatInfoValence) && isDir) info->valence = static_cast<UInt32>(VisibleEntries(path, nullptr).size());
  if (which & kFSCatInfoTextEncoding) info->textEncodingHint = kTextEncodingUnknown;
  return noErr;
}

// A volume's root goes by the volume's name, not by the last part of its mount path.
std::string ObjectName(const std::string& path) {
  Volume volume = VolumeOf(path);
  if (volume.root == path) return VolumeName(path);
  return LeafOf(path);
}

// The first byte of a Pascal string is its length and no terminator follows, so the length must be
// given explicitly. A null pointer gives the same empty string as a length of 0.
std::string FSSpecName(ConstStr255Param name) {
  if (name == nullptr) return std::string();
  return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The item `name` of the folder: the literal name, a name made elsewhere in Mac OS Roman, or the long
// name an FSSpec's short form stands for. The path returned need not exist.
std::string ResolveChild(const std::string& folder, const std::string& name) {
  std::string found = FindEntry(folder, name);
  if (!found.empty()) return found;
  std::string longName;
  // When the long name is known but nothing is there yet, the path still uses the long name, so
  // that a file made from the spec gets its full name and not the short form.
  if (LongNameOf(name, &longName)) {
    found = FindEntry(folder, longName);
    return found.empty() ? JoinPath(folder, longName) : found;
  }
  return JoinPath(folder, name);
}

// stat follows links, so a symbolic link to a folder is accepted as a folder. Every failure
// becomes dirNFErr.
OSErr FolderOf(SInt16 vRefNum, SInt32 dirID, std::string* folder) {
  if (!DirPathOf(vRefNum, dirID, folder)) return dirNFErr;
  struct stat st;
  if (::stat(folder->c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
  return noErr;
}

// Turns the classic triple of volume, folder ID and name into a path. An empty name means the
// folder itself. Success does not mean that the object exists, so callers must still check the
// path.
OSErr ChildOf(SInt16 vRefNum, SInt32 dirID, const std::string& name, std::string* path) {
  if (dirID == fsRtParID) {
    // the parent of a volume's root holds the root, under the volume's name
    std::string root;
    if (!VolumeRootOf(vRefNum, &root)) return nsvErr;
    // The name is compared in its short form, the form a volume name takes in a spec; an empty
    // name is accepted as the root too.
    if (!name.empty() && name != ShortNameOf(VolumeName(root))) return fnfErr;
    *path = root;
    return noErr;
  }
  std::string folder;
  OSErr result = FolderOf(vRefNum, dirID, &folder);
  if (result != noErr) return result;
  if (name.empty()) {
    *path = folder;
    return noErr;
  }
  // Checked after the folder, so a bad folder ID is reported as dirNFErr even when the name is bad
  // as well.
  if (CheckName(name) != noErr) return bdNamErr;
  *path = ResolveChild(folder, name);
  return noErr;
}

// Either output may be null, and the caller then gets only the other half.
OSErr ReadFInfo(const std::string& path, FInfo* fndrInfo, FXInfo* extInfo) {
  ObjectStat os;
  if (int err = StatObject(path, &os)) return MapErrno(err, ErrCtx::Object);
  if (S_ISDIR(os.st.st_mode)) return fnfErr;  // the classic calls know files only
  FinderBytes bytes;
  OSErr result = ReadFinderInfo(path, os.st, &bytes);
  if (result != noErr) return result;
  if (fndrInfo != nullptr) {
    // The stored bytes are big-endian whatever the host: 41 49 46 46 loads as 0x41494646, which is
    // 'AIFF'. FSpSetFInfo must keep to the same offsets.
    fndrInfo->fdType = LoadBE32(&bytes[0]);
    fndrInfo->fdCreator = LoadBE32(&bytes[4]);
    fndrInfo->fdFlags = LoadBE16(&bytes[8]);
    fndrInfo->fdLocation.v = static_cast<SInt16>(LoadBE16(&bytes[10]));
    fndrInfo->fdLocation.h = static_cast<SInt16>(LoadBE16(&bytes[12]));
    fndrInfo->fdFldr = static_cast<SInt16>(LoadBE16(&bytes[14]));
  }
  if (extInfo != nullptr) {
    // Of the extended half only the put-away folder, at bytes 28 to 31, is carried over; the other
    // fields read as zero.
    std::memset(extInfo, 0, sizeof *extInfo);
    extInfo->fdPutAway = static_cast<SInt32>(LoadBE32(&bytes[28]));
  }
  return noErr;
}

// Reads the current 32 bytes and changes only the first 8, so flags and location survive. With
// keepZero, type 'TEXT' and creator 0 change the type and leave the creator; without it the
// creator is cleared. For a folder nothing is stored and the result is noErr.
OSErr SetTypeAndCreator(const std::string& path, OSType type, OSType creator, bool keepZero) {
  ObjectStat os;
  if (int err = StatObject(path, &os)) return MapErrno(err, ErrCtx::Object);
  FinderBytes bytes;
  OSErr result = ReadFinderInfo(path, os.st, &bytes);
  if (result != noErr) return result;
  // The kept type may be one that ReadFinderInfo derived from the file name's extension, and the
  // write below then makes it permanent.
  if (!keepZero || type != 0) StoreBE32(&bytes[0], type);
  if (!keepZero || creator != 0) StoreBE32(&bytes[4], creator);
  return WriteFinderInfo(path, os.st, bytes);
}

}  // namespace platform::files

using namespace platform::files;

OSErr FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory) {
  if (path == nullptr || ref == nullptr) return paramErr;
  std::string p = NormalisePath(reinterpret_cast<const char*>(path));
  ObjectStat os;
  if (int err = StatObject(p, &os)) {
    // Tells a missing object from a missing folder. For "/x/a/b", dirNFErr comes back when "/x/a"
    // is absent or no folder, and the mapped ENOENT when only "b" is absent.
    if (err == ENOENT) {
      struct stat st;
      std::string parent = ParentOf(p);
      if (::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return dirNFErr;
    }
    return MapErrno(err, ErrCtx::Object);
  }
  MakeRef(p, ref);
  if (isDirectory != nullptr) *isDirectory = S_ISDIR(os.st.st_mode);
  return noErr;
}

OSErr FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize) {
  if (path == nullptr) return paramErr;
  std::string p;
  ObjectStat os;
  OSErr result = LookupRef(ref, &p, &os);
  if (result != noErr) return result;
  // The terminating zero counts, so a path of 10 bytes needs maxPathSize of at least 11. A path
  // that is too long leaves the buffer untouched.
  if (p.size() + 1 > maxPathSize) return pathTooLongErr;
  std::memcpy(path, p.c_str(), p.size() + 1);
  return noErr;
}

// The text encoding hint is ignored. The folder must exist, and so must the item, since no
// reference is made to something absent.
OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, TextEncoding,
                         FSRef* newRef) {
  if (newRef == nullptr) return paramErr;
  std::string folder;
  OSErr result = LookupFolderRef(parentRef, &folder);
  if (result != noErr) return result;
  std::string leaf;
  result = NameFromUnicode(nameLength, name, &leaf);
  if (result != noErr) return result;
  std::string found = FindEntry(folder, leaf);
  if (found.empty()) return fnfErr;
  // The reference is made from the entry as FindEntry found it, which need not be spelled like the
  // name asked for.
  MakeRef(found, newRef);
  return noErr;
}

// Each output is optional, and whichInfo matters only when catalogInfo is given. Outputs are
// filled in the order below, so an error may leave the earlier ones already set.
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef) {
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  if (catalogInfo != nullptr) {
    result = FillCatalogInfo(path, os, whichInfo, catalogInfo);
    if (result != noErr) return result;
  }
  if (outName != nullptr) FillUniName(ObjectName(path), outName);
  if (fsSpec != nullptr) {
    result = PathToSpec(path, fsSpec);
    if (result != noErr) return result;
  }
  if (parentRef != nullptr) MakeRef(ParentOf(path), parentRef);
  return noErr;
}

// Applies Finder info, then modification date, then permissions. There is no rollback: if a later
// step fails, the earlier changes stay. Other bits in whichInfo are ignored without an error.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo) {
  if (catalogInfo == nullptr) return paramErr;
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  // For a folder the Finder bits are passed over and the call goes on to the other fields.
  if ((whichInfo & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) && !S_ISDIR(os.st.st_mode)) {
    FinderBytes bytes;
    // The present bytes are read first, so that setting only one of the two 16-byte halves writes
    // the other back unchanged.
    result = ReadFinderInfo(path, os.st, &bytes);
    if (result != noErr) return result;
    UInt8 finder[16], ext[16];
    FinderBytesToCatalog(bytes, finder, ext);
    if (whichInfo & kFSCatInfoFinderInfo) std::memcpy(finder, catalogInfo->finderInfo, 16);
    if (whichInfo & kFSCatInfoFinderXInfo) std::memcpy(ext, catalogInfo->extFinderInfo, 16);
    CatalogToFinderBytes(finder, ext, &bytes);
    result = WriteFinderInfo(path, os.st, bytes);
    if (result != noErr) return result;
  }
  if (whichInfo & kFSCatInfoContentMod) {
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is; the seconds beside it are then ignored.
    times[0].tv_nsec = UTIME_OMIT;
    times[0].tv_sec = 0;
    times[1].tv_sec = static_cast<time_t>(FromUTCDateTime(catalogInfo->contentModDate));
    // The fraction counts 1/65536ths of a second: 32768 * 1000000000 >> 16 gives 500000000 ns,
    // half a second. The product needs 64 bits, hence the cast before the multiplication.
    times[1].tv_nsec = static_cast<long>((static_cast<UInt64>(catalogInfo->contentModDate.fraction) * 1000000000ULL) >> 16);
    // With AT_SYMLINK_NOFOLLOW the date is set on a link itself, not on what it points to.
    if (::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) != 0) return MapErrno(errno, ErrCtx::Modify);
  }
  if (whichInfo & kFSCatInfoPermissions) {
    // the mode bits only (owner and group stay); a link has no mode of its own here
    if (S_ISLNK(os.st.st_mode)) return paramErr;
    FSPermissionInfo perm;
    std::memcpy(&perm, catalogInfo->permissions, sizeof perm);
    // chmod follows links, so without the check above this would change the target's mode. The
    // mask drops the file type bits that FillCatalogInfo puts in the same field.
    if (::chmod(path.c_str(), static_cast<mode_t>(perm.mode & 07777)) != 0) return MapErrno(errno, ErrCtx::Modify);
  }
  return noErr;
}

// Two references are the same when device and inode match, so two hard links to one file compare
// as equal although their paths differ.
OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2) {
  if (ref1 == nullptr || ref2 == nullptr) return paramErr;
  std::string a, b;
  OSErr result = RefPath(ref1, &a);
  if (result != noErr) return result;
  result = RefPath(ref2, &b);
  if (result != noErr) return result;
  ObjectStat sa, sb;
  bool hasA = StatObject(a, &sa) == 0, hasB = StatObject(b, &sb) == 0;
  if (hasA && hasB) {
    if (sa.st.st_dev == sb.st.st_dev && sa.st.st_ino == sb.st.st_ino) return noErr;
    // Different volumes are reported only when both objects exist.
    if (VolumeOf(a).id != VolumeOf(b).id) return diffVolErr;
    return errFSRefsDifferent;
  }
  // With at least one object gone there is no inode pair to compare, so only the path text
  // decides.
  if (a == b) return noErr;
  return errFSRefsDifferent;
}

OSErr FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec) {
  if (spec == nullptr) return paramErr;
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  return PathToSpec(path, spec);
}

// A spec may name a file still to be made, but a reference may not, so the object is checked
// before the reference is built.
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef) {
  if (source == nullptr || newRef == nullptr) return paramErr;
  std::string path;
  OSErr result = SpecToPath(source, &path);
  if (result != noErr) return result;
  ObjectStat os;
  if (int err = StatObject(path, &os)) return MapErrno(err, ErrCtx::Object);
  MakeRef(path, newRef);
  return noErr;
}

OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec) {
  if (spec == nullptr) return paramErr;
  std::string name = FSSpecName(fileName);
  if (dirID == fsRtParID) {
    std::string root;
    if (!VolumeRootOf(vRefNum, &root)) return nsvErr;
    return PathToSpec(root, spec);
  }
  std::string folder;
  OSErr result = FolderOf(vRefNum, dirID, &folder);
  if (result != noErr) return result;
  if (name.empty()) return PathToSpec(folder, spec);
  if (CheckName(name) != noErr) return bdNamErr;
  std::string path = ResolveChild(folder, name);
  ObjectStat os;
  int err = StatObject(path, &os);
  if (err == 0) return PathToSpec(path, spec);
  // Only a plain "not there" leads on to a spec for a new file; other errors, such as a refused
  // search, are returned without one.
  if (err != ENOENT) return MapErrno(err, ErrCtx::Object);
  // a valid spec for a file to be made
  PathToSpec(path, spec);
  // The caller gets fnfErr together with a filled spec, and can pass that spec on to create the
  // file.
  return fnfErr;
}

OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo) {
  if (spec == nullptr || fndrInfo == nullptr) return paramErr;
  std::string path;
  OSErr result = SpecToPath(spec, &path);
  if (result != noErr) return result;
  return ReadFInfo(path, fndrInfo, nullptr);
}

OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo) {
  if (spec == nullptr || fndrInfo == nullptr) return paramErr;
  std::string path;
  OSErr result = SpecToPath(spec, &path);
  if (result != noErr) return result;
  ObjectStat os;
  if (int err = StatObject(path, &os)) return MapErrno(err, ErrCtx::Object);
  if (S_ISDIR(os.st.st_mode)) return fnfErr;
  FinderBytes bytes;
  // The old bytes are read so that the extended half, bytes 16 to 31, which FInfo does not hold,
  // is written back unchanged.
  result = ReadFinderInfo(path, os.st, &bytes);
  if (result != noErr) return result;
  StoreBE32(&bytes[0], fndrInfo->fdType);
  StoreBE32(&bytes[4], fndrInfo->fdCreator);
  StoreBE16(&bytes[8], fndrInfo->fdFlags);
  StoreBE16(&bytes[10], static_cast<UInt16>(fndrInfo->fdLocation.v));
  StoreBE16(&bytes[12], static_cast<UInt16>(fndrInfo->fdLocation.h));
  StoreBE16(&bytes[14], static_cast<UInt16>(fndrInfo->fdFldr));
  return WriteFinderInfo(path, os.st, bytes);
}

OSErr HGetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FInfo* fndrInfo) {
  if (fndrInfo == nullptr) return paramErr;
  std::string name = FSSpecName(fileName);
  // ChildOf would take an empty name as the folder itself, so it is turned away here.
  if (name.empty()) return fnfErr;
  std::string path;
  OSErr result = ChildOf(vRefNum, dirID, name, &path);
  if (result != noErr) return result;
  return ReadFInfo(path, fndrInfo, nullptr);
}

// ioFDirIndex picks the object: 0 looks up the name in the folder, a negative value means the
// folder itself and ignores the name, and a positive value is a 1-based position among the visible
// entries. The inputs share storage with the results and are overwritten by them.
OSErr PBGetCatInfoSync(CInfoPBRec* paramBlock) {
  if (paramBlock == nullptr) return paramErr;
  HFileInfo& h = paramBlock->hFileInfo;
  // Once the block is known to be non-null, every return goes through here, so that ioResult and
  // the function result agree.
  auto finish = [&](OSErr result) {
    h.ioResult = result;
    return result;
  };
  std::string name = FSSpecName(h.ioNamePtr);
  std::string target;
  OSErr result;
  if (h.ioFDirIndex <= 0) {
    result = ChildOf(h.ioVRefNum, h.ioDirID, h.ioFDirIndex < 0 ? std::string() : name, &target);
    if (result != noErr) return finish(result);
  } else {
    std::string folder;
    result = FolderOf(h.ioVRefNum, h.ioDirID, &folder);
    if (result != noErr) return finish(result);
    // The folder is read anew on each call, so adding or removing entries between calls can shift
    // the positions.
    std::vector<std::string> entries = VisibleEntries(folder, nullptr);
    // With 3 entries, indexes 1 to 3 are valid and 4 gives fnfErr, which is how a caller's loop
    // finds the end.
    if (static_cast<size_t>(h.ioFDirIndex) > entries.size()) return finish(fnfErr);
    target = JoinPath(folder, entries[static_cast<size_t>(h.ioFDirIndex) - 1]);
  }
  ObjectStat os;
  if (int err = StatObject(target, &os)) return finish(MapErrno(err, ErrCtx::Object));
  const struct stat& st = os.st;
  bool isDir = S_ISDIR(st.st_mode);
  bool root = VolumeOf(target).root == target;
  UInt8 attributes = isDir ? kioFlAttribDirMask : 0;
  if (HasLockFlag(target, st)) attributes |= kioFlAttribLockedMask;
  if (!isDir && FileHasOpenFork(st.st_dev, st.st_ino)) attributes |= kioFlAttribDataOpenMask;
  SInt64 created = os.btimeSec != 0 ? os.btimeSec : st.st_mtim.tv_sec;
  // Filled in only when the caller passed 0; a volume given explicitly is handed back as it came.
  if (h.ioVRefNum == 0) h.ioVRefNum = VRefNumOfPath(target);
  h.ioFlAttrib = static_cast<SInt8>(attributes);
  h.ioACUser = 0;
  if (isDir) {
    DirInfo& d = paramBlock->dirInfo;
    std::memset(&d.ioDrUsrWds, 0, sizeof d.ioDrUsrWds);
    d.ioDrDirID = DirIdOf(target);
    // The field has 16 bits, so the count is capped: 70000 entries are reported as 65535 and do
    // not wrap to 4464.
    d.ioDrNmFls = static_cast<UInt16>(std::min<size_t>(VisibleEntries(target, nullptr).size(), 0xFFFF));
    d.ioDrCrDat = ToLocalClassicSeconds(created);
    d.ioDrMdDat = ToLocalClassicSeconds(st.st_mtim.tv_sec);
    d.ioDrBkDat = 0;
    std::memset(&d.ioDrFndrInfo, 0, sizeof d.ioDrFndrInfo);
    d.ioDrParID = root ? fsRtParID : DirIdOf(ParentOf(target));
  } else {
    FXInfo ext;
    result = ReadFInfo(target, &h.ioFlFndrInfo, &ext);
    if (result != noErr) return finish(result);
    h.ioFlXFndrInfo = ext;
    h.ioDirID = static_cast<SInt32>(NodeOfPath(target));
    h.ioFlStBlk = 0;
    // The classic sizes are signed 32-bit values, so a file of 3 GB is reported as 2147483647 and
    // not as a negative length.
    h.ioFlLgLen = static_cast<SInt32>(std::min<SInt64>(st.st_size, INT32_MAX));
    h.ioFlPyLen = static_cast<SInt32>(std::min<SInt64>(static_cast<SInt64>(st.st_blocks) * 512, INT32_MAX));
    bool found = false;
    SInt64 offset = 0, length = 0;
    LocateSidecarEntry(target, kADEntryResourceFork, &found, &offset, &length);
    h.ioFlRStBlk = 0;
    h.ioFlRLgLen = found ? static_cast<SInt32>(std::min<SInt64>(length, INT32_MAX)) : 0;
    h.ioFlRPyLen = h.ioFlRLgLen;
    h.ioFlCrDat = ToLocalClassicSeconds(created);
    h.ioFlMdDat = ToLocalClassicSeconds(st.st_mtim.tv_sec);
    h.ioFlBkDat = 0;
    h.ioFlParID = DirIdOf(ParentOf(target));
    h.ioFlClpSiz = 0;
  }
  // The name is handed back only for an indexed call, where the caller did not supply it. The
  // buffer needs room for the length byte and the name in its short spec form.
  if (h.ioFDirIndex != 0 && h.ioNamePtr != nullptr) {
    FSSpec spec;
    PathToSpec(target, &spec);
    std::memcpy(h.ioNamePtr, spec.name, static_cast<size_t>(spec.name[0]) + 1);
  }
  return finish(noErr);
}

OSErr PBHGetDirAccessSync(HParmBlkPtr paramBlock) {
  if (paramBlock == nullptr) return paramErr;
  AccessParam& a = paramBlock->accessParam;
  auto finish = [&](OSErr result) {
    a.ioResult = result;
    return result;
  };
  std::string target;
  OSErr result = ChildOf(a.ioVRefNum, a.ioDirID, FSSpecName(a.ioNamePtr), &target);
  if (result != noErr) return finish(result);
  ObjectStat os;
  if (int err = StatObject(target, &os)) return finish(MapErrno(err, ErrCtx::Parent));
  if (!S_ISDIR(os.st.st_mode)) return finish(afpObjectTypeErr);
  const mode_t mode = os.st.st_mode;
  // The bit order differs from a Unix mode: search is 1, read 2 and write 4. Mode 0755 gives 7 for
  // the owner and 3 for group and others, which packs to 0x030307.
  auto rights = [](bool x, bool r, bool w) { return (x ? 1u : 0u) | (r ? 2u : 0u) | (w ? 4u : 0u); };
  UInt32 access = rights(mode & S_IXUSR, mode & S_IRUSR, mode & S_IWUSR) |
                  rights(mode & S_IXGRP, mode & S_IRGRP, mode & S_IWGRP) << 8 |
                  rights(mode & S_IXOTH, mode & S_IROTH, mode & S_IWOTH) << 16;
  // AT_EACCESS tests the effective user and group, matching the geteuid comparison below. Reading
  // and writing also ask for X_OK, since entries in a folder cannot be reached without search
  // permission.
  if (::faccessat(AT_FDCWD, target.c_str(), X_OK, AT_EACCESS) == 0) access |= kioACAccessUserSearchMask;
  if (::faccessat(AT_FDCWD, target.c_str(), R_OK | X_OK, AT_EACCESS) == 0) access |= kioACAccessUserReadMask;
  if (::faccessat(AT_FDCWD, target.c_str(), W_OK | X_OK, AT_EACCESS) == 0) access |= kioACAccessUserWriteMask;
  if (os.st.st_uid == ::geteuid()) access |= kioACAccessUserIsOwnerMask;
  a.ioACOwnerID = static_cast<SInt32>(os.st.st_uid);
  a.ioACGroupID = static_cast<SInt32>(os.st.st_gid);
  a.ioACAccess = static_cast<SInt32>(access);
  return finish(noErr);
}

OSErr DirCreate(SInt16 vRefNum, SInt32 parentDirID, ConstStr255Param directoryName, SInt32* createdDirID) {
  std::string folder;
  OSErr result = FolderOf(vRefNum, parentDirID, &folder);
  if (result != noErr) return result;
  std::string name = FSSpecName(directoryName);
  if (CheckName(name) != noErr) return bdNamErr;
  // The name is used literally, without ResolveChild, since this is to be a new entry and not a
  // match for an existing one.
  std::string path = JoinPath(folder, name);
  if (posix::Mkdir(path.c_str(), 0777) != 0) return MapErrno(errno, ErrCtx::Modify);
  // The ID is asked for only after the folder exists; createdDirID may be null.
  if (createdDirID != nullptr) *createdDirID = DirIdOf(path);
  return noErr;
}
