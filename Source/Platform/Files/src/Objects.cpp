// Creating, renaming, deleting and exchanging files and folders; the lock check.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "AppleDouble.h"
#include "CatalogInternal.h"
#include "ForkTable.h"
#include "Internal.h"
#include "PosixBackend.h"

namespace platform::files {
namespace {

// The Finder bytes a create call applies: from the catalog information when the selector asks for
// it, else nothing (zero).
bool CreateFinderBytes(FSCatalogInfoBitmap which, const FSCatalogInfo* info, FinderBytes* bytes) {
  bytes->fill(0);
  if (info == nullptr || (which & (kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo)) == 0) return false;
  UInt8 finder[16] = {}, ext[16] = {};
  if (which & kFSCatInfoFinderInfo) std::memcpy(finder, info->finderInfo, 16);
  if (which & kFSCatInfoFinderXInfo) std::memcpy(ext, info->extFinderInfo, 16);
  CatalogToFinderBytes(finder, ext, bytes);
  return true;
}

// A descriptor of a new file at the path, made exclusively and never through a symbolic link (the
// access flags given); -1 with the result code.
int OpenNewFile(const std::string& path, int access, OSErr* result) {
  int fd = posix::Open(path.c_str(), access | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
  if (fd < 0) {
    int err = errno;
    *result = err == ENOENT || err == ENOTDIR ? OSErr(dirNFErr) : MapErrno(err, ErrCtx::Modify);
  }
  return fd;
}

// Creates the file exclusively (never through a symbolic link), optionally with a sidecar holding an
// empty resource map, and applies the Finder bytes. On any failure nothing is left behind.
OSErr CreateFile(const std::string& path, const FinderBytes* finder, bool withResourceFork) {
  OSErr result = noErr;
  int fd = OpenNewFile(path, O_WRONLY, &result);
  if (fd < 0) return result;
  posix::Close(fd);
  if (withResourceFork) {
    std::string info(32, '\0');
    if (finder != nullptr) std::memcpy(info.data(), finder->data(), 32);
    result = WriteSidecar(path, NewAppleDouble(info, EmptyResourceFork()));
  }
  if (result == noErr && finder != nullptr) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
      result = MapErrno(errno, ErrCtx::Object);
    else
      result = WriteFinderInfo(path, st, *finder);
  }
  if (result != noErr) {
    if (withResourceFork) ::unlink(SidecarPath(path).c_str());
    ::unlink(path.c_str());
  }
  return result;
}

OSErr FinishCreate(const std::string& path, FSRef* newRef, FSSpec* newSpec) {
  if (newRef != nullptr) MakeRef(path, newRef);
  if (newSpec != nullptr) return PathToSpec(path, newSpec);
  return noErr;
}

// rename(2) that never replaces: RENAME_NOREPLACE, or a check first where the file system lacks it.
int RenameNoReplace(const char* from, const char* to) {
  if (posix::Rename(from, to, RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  struct stat st;
  if (::lstat(to, &st) == 0) {
    errno = EEXIST;
    return -1;
  }
  return posix::Rename(from, to, 0);
}

// Swaps the objects at two paths of one folder or volume: RENAME_EXCHANGE, else renames through a
// temporary name beside the first (undone on failure). Where the file system has hard links, b keeps
// a name all along: a second name for b, then a renamed over b, then that name renamed to a; else
// three renames, during which b's name is missing for a moment.
int ExchangePaths(const std::string& a, const std::string& b) {
  if (posix::Rename(a.c_str(), b.c_str(), RENAME_EXCHANGE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  std::string tmp;
  bool linked = false;
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    tmp = RandomName(JoinPath(ParentOf(a), ".tph-exchange-"));
    if (posix::Link(b.c_str(), tmp.c_str()) == 0) {
      linked = true;
      err = 0;
    } else if (errno == EEXIST) {
      err = EEXIST;
    } else if (RenameNoReplace(a.c_str(), tmp.c_str()) == 0) {
      err = 0;  // no hard links here: the three renames
    } else {
      err = errno;
    }
  }
  if (err != 0) {
    errno = err;
    return -1;
  }
  if (linked) {
    if (posix::Rename(a.c_str(), b.c_str(), 0) != 0) {
      err = errno;
      ::unlink(tmp.c_str());
      errno = err;
      return -1;
    }
    if (posix::Rename(tmp.c_str(), a.c_str(), 0) != 0) {
      err = errno;
      // a's contents back under its name, b's from the second name
      posix::Link(b.c_str(), a.c_str());
      posix::Rename(tmp.c_str(), b.c_str(), 0);
      errno = err;
      return -1;
    }
    return 0;
  }
  if (posix::Rename(b.c_str(), a.c_str(), 0) != 0) {
    err = errno;
    posix::Rename(tmp.c_str(), a.c_str(), 0);
    errno = err;
    return -1;
  }
  if (posix::Rename(tmp.c_str(), b.c_str(), 0) != 0) {
    err = errno;
    posix::Rename(a.c_str(), b.c_str(), 0);
    posix::Rename(tmp.c_str(), a.c_str(), 0);
    errno = err;
    return -1;
  }
  return 0;
}

// The sidecars follow an exchange: both present swap, one present moves to the other name.
int ExchangeSidecars(const std::string& a, const std::string& b) {
  bool hasA = SidecarExists(a), hasB = SidecarExists(b);
  std::string sa = SidecarPath(a), sb = SidecarPath(b);
  if (hasA && hasB) return ExchangePaths(sa, sb);
  if (hasA) return posix::Rename(sa.c_str(), sb.c_str(), 0);
  if (hasB) return posix::Rename(sb.c_str(), sa.c_str(), 0);
  return 0;
}

}  // namespace
}  // namespace platform::files

using namespace platform::files;

namespace {

// The path of the name in the folder a reference names, and the name (the leaf) itself.
OSErr EntryPath(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name, std::string* leaf,
                std::string* path) {
  std::string folder;
  OSErr result = LookupFolderRef(parentRef, &folder);
  if (result != noErr) return result;
  result = NameFromUnicode(nameLength, name, leaf);
  if (result != noErr) return result;
  *path = JoinPath(folder, *leaf);
  return noErr;
}

// A new file of the name in the folder, with the Finder information given; with the sidecar, also the
// resource fork's file (whose name must fit beside it).
OSErr CreateNamedFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                      FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, bool withSidecar,
                      FSRef* newRef, FSSpec* newSpec) {
  std::string leaf, path;
  OSErr result = EntryPath(parentRef, nameLength, name, &leaf, &path);
  if (result != noErr) return result;
  if (withSidecar && leaf.size() > 253) return bdNamErr;  // the sidecar's name must fit too
  FinderBytes finder;
  bool withFinder = CreateFinderBytes(whichInfo, catalogInfo, &finder);
  result = CreateFile(path, withFinder ? &finder : nullptr, withSidecar);
  if (result != noErr) return result;
  return FinishCreate(path, newRef, newSpec);
}

}  // namespace

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec) {
  return CreateNamedFile(parentRef, nameLength, name, whichInfo, catalogInfo, false, newRef, newSpec);
}

OSErr FSCreateFileAndOpenForkUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                     FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                                     UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                                     FSIORefNum* forkRefNum, FSRef* newRef) {
  if (forkRefNum == nullptr) return paramErr;
  *forkRefNum = -1;
  if (forkNameLength > 0 && forkName == nullptr) return paramErr;
  if (permissions < fsCurPerm || permissions > fsRdWrShPerm) return paramErr;
  if (forkNameLength != 0) {  // the resource fork: the file made, then its fork opened
    FSRef made;
    OSErr result = FSCreateFileUnicode(parentRef, nameLength, name, whichInfo, catalogInfo, &made, nullptr);
    if (result != noErr) return result;
    result = FSOpenFork(&made, forkNameLength, forkName, permissions, forkRefNum);
    if (result != noErr) {
      FSDeleteObject(&made);
      return result;
    }
    if (newRef != nullptr) *newRef = made;
    return noErr;
  }
  std::string leaf, path;
  OSErr result = EntryPath(parentRef, nameLength, name, &leaf, &path);
  if (result != noErr) return result;
  bool canRead = permissions != fsWrPerm, canWrite = permissions != fsRdPerm;
  // The descriptor is the new regular file's.
  int fd = OpenNewFile(path, !canWrite ? O_RDONLY : !canRead ? O_WRONLY : O_RDWR, &result);
  if (fd < 0) return result;
  struct stat st;
  if (::fstat(fd, &st) != 0) result = MapErrno(errno, ErrCtx::IO);
  FinderBytes finder;
  if (result == noErr && CreateFinderBytes(whichInfo, catalogInfo, &finder))
    result = WriteFinderInfo(path, st, finder, fd);
  if (result != noErr) {
    posix::Close(fd);
    ::unlink(path.c_str());
    return result;
  }
  result = InstallNewDataFork(fd, st, permissions, canRead, canWrite, path, forkRefNum);  // closes it on failure
  if (result != noErr) {
    ::unlink(path.c_str());
    return result;
  }
  if (newRef != nullptr) MakeRef(path, newRef);
  return noErr;
}

OSErr FSCreateResourceFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                           FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, UniCharCount,
                           const UniChar*, FSRef* newRef, FSSpec* newSpec) {
  return CreateNamedFile(parentRef, nameLength, name, whichInfo, catalogInfo, true, newRef, newSpec);
}

OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap, const FSCatalogInfo*, FSRef* newRef, FSSpec* newSpec,
                               UInt32* newDirID) {
  std::string leaf, path;
  OSErr result = EntryPath(parentRef, nameLength, name, &leaf, &path);
  if (result != noErr) return result;
  if (posix::Mkdir(path.c_str(), 0777) != 0) return MapErrno(errno, ErrCtx::Modify);
  if (newDirID != nullptr) *newDirID = static_cast<UInt32>(DirIdOf(path));
  return FinishCreate(path, newRef, newSpec);
}

OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode) {
  if (spec == nullptr) return paramErr;
  std::string path;
  OSErr result = SpecToPath(spec, &path);
  if (result != noErr) return result;
  if (spec->name[0] == 0) return bdNamErr;
  FinderBytes finder;
  finder.fill(0);
  StoreBE32(&finder[0], fileType);
  StoreBE32(&finder[4], creator);
  return CreateFile(path, &finder, false);
}

OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name, TextEncoding, FSRef* newRef) {
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  std::string leaf;
  result = NameFromUnicode(nameLength, name, &leaf);
  if (result != noErr) return result;
  if (VolumeOf(path).root == path) return paramErr;  // a volume is not renamed here
  std::string target = JoinPath(ParentOf(path), leaf);
  if (target != path) {
    bool isDir = S_ISDIR(os.st.st_mode);
    bool sidecar = !isDir && SidecarExists(path);
    if (sidecar && leaf.size() > 253) return bdNamErr;
    if (RenameNoReplace(path.c_str(), target.c_str()) != 0) return MapErrno(errno, ErrCtx::Modify);
    if (sidecar && posix::Rename(SidecarPath(path).c_str(), SidecarPath(target).c_str(), 0) != 0) {
      int err = errno;
      posix::Rename(target.c_str(), path.c_str(), 0);  // the file goes back with its sidecar
      return MapErrno(err, ErrCtx::Modify);
    }
    // on the disk before it answers (a save that renames its new file into place relies on it)
    if (posix::SyncFolder(ParentOf(target).c_str()) != 0) {
      int err = errno;
      if (sidecar) posix::Rename(SidecarPath(target).c_str(), SidecarPath(path).c_str(), 0);
      posix::Rename(target.c_str(), path.c_str(), 0);
      return MapErrno(err, ErrCtx::IO);
    }
    NodesRenamed(path, target);
    if (isDir) DirsRenamed(path, target);
  }
  if (newRef != nullptr) MakeRef(target, newRef);
  return noErr;
}

OSErr FSDeleteObject(const FSRef* ref) {
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  if (S_ISDIR(os.st.st_mode)) {
    if (posix::Rmdir(path.c_str()) != 0) return MapErrno(errno, ErrCtx::Modify);
    return noErr;
  }
  // The File Manager refuses to delete a file that is open; a replace must not delete a file that is
  // still being written (a recording in progress).
  if (FileHasOpenFork(os.st.st_dev, os.st.st_ino)) return fBsyErr;
  if (posix::Unlink(path.c_str()) != 0) return MapErrno(errno, ErrCtx::Modify);
  if (!S_ISLNK(os.st.st_mode)) ::unlink(SidecarPath(path).c_str());
  return noErr;
}

OSErr FSpDelete(const FSSpec* spec) {
  FSRef ref;
  OSErr result = FSpMakeFSRef(spec, &ref);
  if (result != noErr) return result;
  return FSDeleteObject(&ref);
}

OSErr FSExchangeObjects(const FSRef* ref, const FSRef* destRef) {
  std::string a, b;
  ObjectStat sa, sb;
  OSErr result = LookupRef(ref, &a, &sa);
  if (result != noErr) return result;
  result = LookupRef(destRef, &b, &sb);
  if (result != noErr) return result;
  if (!S_ISREG(sa.st.st_mode) || !S_ISREG(sb.st.st_mode)) return notAFileErr;
  if (sa.st.st_dev == sb.st.st_dev && sa.st.st_ino == sb.st.st_ino) return noErr;
  if (VolumeOf(a).id != VolumeOf(b).id) return diffVolErr;
  if (FileHasOpenFork(sa.st.st_dev, sa.st.st_ino) || FileHasOpenFork(sb.st.st_dev, sb.st.st_ino)) return fBsyErr;
  if (ExchangePaths(a, b) != 0) return MapErrno(errno, ErrCtx::Modify);
  if (ExchangeSidecars(a, b) != 0) {
    int err = errno;
    ExchangePaths(a, b);  // back as they were
    return MapErrno(err, ErrCtx::Modify);
  }
  // The exchange is on the disk only once the folders are: without the flush a power cut could bring
  // the old names back after the exchange answered noErr. When a flush fails, the objects go back.
  std::string folderA = ParentOf(a), folderB = ParentOf(b);
  if (posix::SyncFolder(folderA.c_str()) != 0 || (folderB != folderA && posix::SyncFolder(folderB.c_str()) != 0)) {
    int err = errno;
    if (ExchangeSidecars(a, b) == 0) ExchangePaths(a, b);
    return MapErrno(err, ErrCtx::IO);
  }
  return noErr;
}

OSErr FSpExchangeFiles(const FSSpec* source, const FSSpec* dest) {
  FSRef a, b;
  OSErr result = FSpMakeFSRef(source, &a);
  if (result != noErr) return result;
  result = FSpMakeFSRef(dest, &b);
  if (result != noErr) return result;
  return FSExchangeObjects(&a, &b);
}

OSErr FSCheckLock(const FSRef* ref) {
  std::string path;
  ObjectStat os;
  OSErr result = LookupRef(ref, &path, &os);
  if (result != noErr) return result;
  if (HasLockFlag(path, os.st)) return fLckdErr;
  struct statvfs vfs;
  if (posix::StatVfs(path.c_str(), &vfs) == 0 && (vfs.f_flag & ST_RDONLY)) return vLckdErr;
  if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
    if (errno == EROFS) return vLckdErr;
    if (errno == EACCES || errno == EPERM) return fLckdErr;
  }
  return noErr;
}
