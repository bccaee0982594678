// Shared pieces of the Files layer's implementation.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <string>
#include <string_view>

#include "Files/Files.h"
#include "System/ByteOrder.h"

namespace platform::files {

// The big-endian numbers of the on-disk records (Finder information, AppleDouble, resource forks, FSRefs).
using byteorder::LoadBE16;
using byteorder::LoadBE24;
using byteorder::LoadBE32;
using byteorder::StoreBE16;
using byteorder::StoreBE24;
using byteorder::StoreBE32;

// ---------------------------------------------------------------------------------------------------
// Paths (byte strings, absolute and lexically normalised: no ".", "..", repeated or trailing slashes)

std::string NormalisePath(std::string_view path);
std::string ParentOf(const std::string& path);  // "/" for "/"
std::string LeafOf(const std::string& path);    // "" for "/"
std::string JoinPath(const std::string& dir, std::string_view name);
std::string SidecarPath(const std::string& path);  // "dir/._leaf"
bool IsSidecarName(std::string_view name);         // "._X"
// A random name not used yet: prefix + 6 random letters and digits.
std::string RandomName(const std::string& prefix);
// Creates prefix + 6 random characters with O_CREAT | O_EXCL | O_NOFOLLOW (retrying while the name is
// taken) and returns the descriptor (or -1 with errno) and the path.
int CreateExclusive(const std::string& prefix, mode_t mode, std::string* path);

// ---------------------------------------------------------------------------------------------------
// Environment: $HOME (else the password database) and the XDG base folders, read at each call.

std::string HomeDir();
// The variable when it holds an absolute path, else home + "/" + fallbackUnderHome.
std::string XdgDir(const char* variable, const char* fallbackUnderHome);
std::string TempRoot();  // $TMPDIR when absolute, else "/tmp"
// Makes the folder and its missing parents (mode for the ones made); 0 or errno.
int MakeFolders(const std::string& path, mode_t mode);

// ---------------------------------------------------------------------------------------------------
// Names

bool IsValidUtf8(std::string_view bytes);
// Strict: false for unpaired surrogates.
bool Utf16ToUtf8(const UniChar* chars, size_t count, std::string* out);
// UTF-8 when valid, else Mac OS Roman.
std::u16string DecodeName(std::string_view bytes);
// bdNamErr for an empty name, ".", "..", or a name holding '/' or NUL, or longer than 255 bytes.
OSErr CheckName(std::string_view name);
OSErr NameFromUnicode(UniCharCount length, const UniChar* name, std::string* out);
void FillUniName(std::string_view bytes, HFSUniStr255* out);
// The path of dir's entry `name`; when there is none, of the entry whose decoded name equals the
// decoded `name` (so that names made elsewhere in Mac OS Roman round-trip). Empty when neither exists.
std::string FindEntry(const std::string& dir, const std::string& name);

// ---------------------------------------------------------------------------------------------------
// Errors (see the table in the design of the layer)

enum class ErrCtx {
  Object,  // looking up the object itself: ENOENT is fnfErr
  Parent,  // looking up the folder that holds it: ENOENT is dirNFErr
  Open,    // opening: EACCES is permErr, EPERM fLckdErr
  Modify,  // create, rename, delete, folder operations: EACCES/EPERM afpAccessDenied
  IO,      // transfers
};
OSErr MapErrno(int err, ErrCtx ctx);

// ---------------------------------------------------------------------------------------------------
// Dates

UTCDateTime ToUTCDateTime(SInt64 unixSeconds, SInt64 nanoseconds);
SInt64 FromUTCDateTime(const UTCDateTime& date);  // unix seconds
UInt32 ToLocalClassicSeconds(SInt64 unixSeconds);

// ---------------------------------------------------------------------------------------------------
// Object status: lstat plus the creation time and the mount of the object

struct ObjectStat {
  struct stat st;
  SInt64 btimeSec = 0;  // 0 when the file system does not keep it
  SInt64 btimeNsec = 0;
  UInt64 mountId = 0;
  bool hasMountId = false;
};
// 0 or errno.
int StatObject(const std::string& path, ObjectStat* out);
// Opens a regular file (flags of open(2), nothing created). Anything else, a folder, FIFO, socket or
// device, is refused before it is opened: -1 with notRegular set. The open itself never waits
// (O_NONBLOCK, cleared again), so that a FIFO put in the file's place meanwhile is refused as well.
// followLink: a symbolic link at the path is followed; else it is refused as not regular. -1 with errno
// (notRegular clear) when the object is missing or the open fails.
int OpenRegular(const std::string& path, int flags, bool followLink, bool* notRegular);

// ---------------------------------------------------------------------------------------------------
// Node table: an FSRef holds a node number of this run; the node holds the path.

void MakeRef(const std::string& path, FSRef* ref);
// nsvErr for a zero, foreign or out-of-range reference.
OSErr RefPath(const FSRef* ref, std::string* path);
UInt32 RefNode(const FSRef* ref);  // 0 for a bad reference
UInt32 NodeOfPath(const std::string& path);
// Every node at from or below it now names the same place under to.
void NodesRenamed(const std::string& from, const std::string& to);
void ResetNodes();

// ---------------------------------------------------------------------------------------------------
// Volumes and the folder-number registry

struct Volume {
  UInt64 id = 0;       // mount id (or a fake volume's)
  std::string root;    // mount point
};
// The volume of the object, or of its nearest existing ancestor.
Volume VolumeOf(const std::string& path);
SInt16 VRefNumOfPath(const std::string& path);
SInt16 VRefNumOfVolume(const Volume& volume);
// The mount point of a vRefNum this run or an earlier one gave out.
bool VolumeRootOf(SInt16 vRefNum, std::string* root);
SInt16 VolumeAtIndex(ItemCount index);  // 1-based over the volumes known; 0 past the end
std::string VolumeName(const std::string& root);  // the mount point's last name, "root" for "/"

// Folder numbers: 2 for a volume root, 1 for its parent, 100 and up for other folders.
SInt32 DirIdOf(const std::string& folderPath);
// The folder of a number (a root 2 needs its volume); false when unknown.
bool DirPathOf(SInt16 vRefNum, SInt32 dirID, std::string* path);
void DirsRenamed(const std::string& from, const std::string& to);
// The short (<= 63 bytes) form of a name for an FSSpec, and back.
std::string ShortNameOf(const std::string& name);
bool LongNameOf(const std::string& shortName, std::string* name);
void ResetRegistry(bool memoryOnly);
UInt64 FakeVolumeCount();
SInt16 AddFakeVolume(const std::string& dir);

// The FSSpec of an object: its folder's number and its short name (a volume root: parent 1 and the
// volume's name).
OSErr PathToSpec(const std::string& path, FSSpec* spec);
// The path an FSSpec names (it need not exist); dirNFErr when its folder is unknown.
OSErr SpecToPath(const FSSpec* spec, std::string* path);

// ---------------------------------------------------------------------------------------------------
// Finder information: 32 bytes, big-endian FileInfo then ExtendedFileInfo (the xattr's layout).

typedef std::array<UInt8, 32> FinderBytes;
// Type and creator from the xattr, the sidecar, this run's table or the extension; noErr with zeros
// when none says anything.
OSErr ReadFinderInfo(const std::string& path, const struct stat& st, FinderBytes* out);
// With a descriptor of the file (fd >= 0) the attribute is set through it, not by the path.
OSErr WriteFinderInfo(const std::string& path, const struct stat& st, const FinderBytes& bytes, int fd = -1);
void FinderBytesToCatalog(const FinderBytes& bytes, UInt8 finderInfo[16], UInt8 extFinderInfo[16]);
void CatalogToFinderBytes(const UInt8 finderInfo[16], const UInt8 extFinderInfo[16], FinderBytes* bytes);
void ResetFinderTable();
OSType TypeFromExtension(const std::string& name);

// ---------------------------------------------------------------------------------------------------
// Forks (ForkTable.cpp)

bool FileHasOpenFork(dev_t dev, ino_t ino);
void NoteWriteFolder(const std::string& path);  // the folder of the last file opened for writing
bool LastWriteFolderOn(const Volume& volume, std::string* folder);
UInt32 OpenForkCount();
void CloseAllForks();

}  // namespace platform::files
