// The File Manager of the program: files and folders named by FSRef (a checked node number of this run)
// and FSSpec (volume, folder number and short name, stable across runs), catalog information, data and
// resource forks, the classic and parameter-block transfers, volumes. Implemented over POSIX.
//
// Identity: two references name the same file when its device and inode match now. Names are UTF-8 on
// disk; a name made elsewhere that is not UTF-8 reads as Mac OS Roman. Resource forks live in the
// AppleDouble sidecar "._name" beside the file. Every call returns a Mac OS result code (MacErrors.h).
#pragma once

#include <atomic>

#include "Files/HFSUniStr255.h"
#include "System/DateTime.h"
#include "System/MacErrors.h"
#include "System/MacTypes.h"

// ---------------------------------------------------------------------------------------------------
// Records with a fixed layout (68k alignment)

#pragma pack(push, 2)

// 80 opaque bytes, copied by value; holds no pointer.
struct FSRef {
  UInt8 hidden[80];
};

struct FSSpec {
  SInt16 vRefNum;
  SInt32 parID;
  StrFileName name;
};

struct FInfo {
  OSType fdType;
  OSType fdCreator;
  UInt16 fdFlags;
  Point fdLocation;
  SInt16 fdFldr;
};

struct FXInfo {
  SInt16 fdIconID;
  SInt16 fdReserved[3];
  SInt8 fdScript;
  SInt8 fdXFlags;
  SInt16 fdComment;
  SInt32 fdPutAway;
};

struct DInfo {
  Rect frRect;
  UInt16 frFlags;
  Point frLocation;
  SInt16 frView;
};

struct DXInfo {
  Point frScroll;
  SInt32 frOpenChain;
  SInt8 frScript;
  SInt8 frXFlags;
  SInt16 frComment;
  SInt32 frPutAway;
};

// The Finder information of a file as FSCatalogInfo.finderInfo holds it (host byte order).
struct FileInfo {
  OSType fileType;
  OSType fileCreator;
  UInt16 finderFlags;
  Point location;
  UInt16 reservedField;
};

struct ExtendedFileInfo {
  SInt16 reserved1[4];
  UInt16 extendedFinderFlags;
  SInt16 reserved2;
  SInt32 putAwayFolderID;
};

#pragma pack(pop)

static_assert(sizeof(FSRef) == 80);
static_assert(sizeof(FSSpec) == 70);
static_assert(sizeof(FInfo) == 16 && sizeof(FXInfo) == 16 && sizeof(DInfo) == 16 && sizeof(DXInfo) == 16);
static_assert(sizeof(FileInfo) == 16 && sizeof(ExtendedFileInfo) == 16);

typedef FSRef* FSRefPtr;
typedef FSSpec* FSSpecPtr;
typedef const FSSpec* ConstFSSpecPtr;
typedef SInt16 FSVolumeRefNum;
typedef SInt16 FSIORefNum;
typedef UInt32 FSCatalogInfoBitmap;
typedef UInt32 FSVolumeInfoBitmap;

// ---------------------------------------------------------------------------------------------------
// Constants

enum : SInt16 { kFSInvalidVolumeRefNum = 0 };
enum : SInt32 { fsRtParID = 1, fsRtDirID = 2 };

// Fork permissions
enum : SInt8 { fsCurPerm = 0, fsRdPerm = 1, fsWrPerm = 2, fsRdWrPerm = 3, fsRdWrShPerm = 4 };

// Position modes (the low two bits) and cache hints
enum : UInt16 {
  fsAtMark = 0,
  fsFromStart = 1,
  fsFromLEOF = 2,
  fsFromMark = 3,
  pleaseCacheBit = 2,
  pleaseCacheMask = 0x0004,
  noCacheBit = 5,
  noCacheMask = 0x0020,
};

enum : FSCatalogInfoBitmap {
  kFSCatInfoNone = 0x00000000,
  kFSCatInfoTextEncoding = 0x00000001,
  kFSCatInfoNodeFlags = 0x00000002,
  kFSCatInfoVolume = 0x00000004,
  kFSCatInfoParentDirID = 0x00000008,
  kFSCatInfoNodeID = 0x00000010,
  kFSCatInfoCreateDate = 0x00000020,
  kFSCatInfoContentMod = 0x00000040,
  kFSCatInfoAttrMod = 0x00000080,
  kFSCatInfoAccessDate = 0x00000100,
  kFSCatInfoBackupDate = 0x00000200,
  kFSCatInfoPermissions = 0x00000400,
  kFSCatInfoFinderInfo = 0x00000800,
  kFSCatInfoFinderXInfo = 0x00001000,
  kFSCatInfoValence = 0x00002000,
  kFSCatInfoDataSizes = 0x00004000,
  kFSCatInfoRsrcSizes = 0x00008000,
  kFSCatInfoSharingFlags = 0x00010000,
  kFSCatInfoUserPrivs = 0x00020000,
  kFSCatInfoUserAccess = 0x00080000,
  kFSCatInfoAllDates = 0x000003E0,
  kFSCatInfoGettableInfo = 0x0003FFFF,
  kFSCatInfoSettableInfo = 0x00001FE3,
};

enum : UInt16 {
  kFSNodeLockedBit = 0,
  kFSNodeLockedMask = 0x0001,
  kFSNodeResOpenBit = 2,
  kFSNodeResOpenMask = 0x0004,
  kFSNodeDataOpenBit = 3,
  kFSNodeDataOpenMask = 0x0008,
  kFSNodeIsDirectoryBit = 4,
  kFSNodeIsDirectoryMask = 0x0010,
  kFSNodeForkOpenBit = 7,
  kFSNodeForkOpenMask = 0x0080,
};

// Classic attribute byte (ioFlAttrib)
enum : UInt8 { kioFlAttribLockedMask = 0x01, kioFlAttribResOpenMask = 0x04, kioFlAttribDataOpenMask = 0x08,
               kioFlAttribDirMask = 0x10, ioDirMask = 0x10 };

// Access rights word of PBHGetDirAccessSync (the user's rights in the top byte)
enum : UInt32 {
  kioACAccessUserSearchMask = 0x01000000,    // may see folders
  kioACAccessUserReadMask = 0x02000000,      // may see files
  kioACAccessUserWriteMask = 0x04000000,     // may make changes
  kioACAccessUserIsOwnerMask = 0x80000000,
};

enum : FSVolumeInfoBitmap {
  kFSVolInfoNone = 0x0000,
  kFSVolInfoCreateDate = 0x0001,
  kFSVolInfoModDate = 0x0002,
  kFSVolInfoBackupDate = 0x0004,
  kFSVolInfoCheckedDate = 0x0008,
  kFSVolInfoFileCount = 0x0010,
  kFSVolInfoDirCount = 0x0020,
  kFSVolInfoSizes = 0x0040,
  kFSVolInfoBlocks = 0x0080,
  kFSVolInfoNextAlloc = 0x0100,
  kFSVolInfoRsrcClump = 0x0200,
  kFSVolInfoDataClump = 0x0400,
  kFSVolInfoNextID = 0x0800,
  kFSVolInfoFinderInfo = 0x1000,
  kFSVolInfoFlags = 0x2000,
  kFSVolInfoFSInfo = 0x4000,
  kFSVolInfoDriveInfo = 0x8000,
  kFSVolInfoGettableInfo = 0xFFFF,
};

enum : UInt16 { kFSVolFlagHardwareLockedMask = 0x0080, kFSVolFlagSoftwareLockedMask = 0x8000 };

enum : TextEncoding { kTextEncodingUnknown = 0xFFFF };

// ---------------------------------------------------------------------------------------------------
// Catalog and volume information

struct FSPermissionInfo {
  UInt32 userID;
  UInt32 groupID;
  UInt8 reserved1;
  UInt8 userAccess;
  UInt16 mode;
  UInt32 reserved2;
};
static_assert(sizeof(FSPermissionInfo) == 16);

struct FSCatalogInfo {
  UInt16 nodeFlags;
  FSVolumeRefNum volume;
  UInt32 parentDirID;
  UInt32 nodeID;
  UInt8 sharingFlags;
  UInt8 userPrivileges;
  UInt8 reserved1;
  UInt8 reserved2;
  UTCDateTime createDate;
  UTCDateTime contentModDate;
  UTCDateTime attributeModDate;
  UTCDateTime accessDate;
  UTCDateTime backupDate;
  UInt32 permissions[4];  // an FSPermissionInfo
  UInt8 finderInfo[16];     // a FileInfo (folders: zero)
  UInt8 extFinderInfo[16];  // an ExtendedFileInfo
  UInt64 dataLogicalSize;
  UInt64 dataPhysicalSize;
  UInt64 rsrcLogicalSize;
  UInt64 rsrcPhysicalSize;
  UInt32 valence;
  TextEncoding textEncodingHint;
};
typedef FSCatalogInfo* FSCatalogInfoPtr;

struct FSVolumeInfo {
  UTCDateTime createDate;
  UTCDateTime modifyDate;
  UTCDateTime backupDate;
  UTCDateTime checkedDate;
  UInt32 fileCount;
  UInt32 folderCount;
  UInt64 totalBytes;
  UInt64 freeBytes;
  UInt32 blockSize;
  UInt32 totalBlocks;
  UInt32 freeBlocks;
  UInt32 nextAllocation;
  UInt32 rsrcClumpSize;
  UInt32 dataClumpSize;
  UInt32 nextCatalogID;
  UInt8 finderInfo[32];
  UInt16 flags;
  UInt16 filesystemID;
  UInt16 signature;
  UInt16 driveNumber;
  SInt16 driverRefNum;
};
typedef FSVolumeInfo* FSVolumeInfoPtr;

// ---------------------------------------------------------------------------------------------------
// Parameter blocks

struct ParamBlockRec;
typedef ParamBlockRec* ParmBlkPtr;
typedef void (*IOCompletionProcPtr)(ParmBlkPtr paramBlock);
typedef IOCompletionProcPtr IOCompletionUPP;

// The block of PBReadAsync and friends. The layer never copies it: the completion routine receives the
// caller's own address. ioResult reads 1 while the transfer is queued or running; the worker stores
// ioActCount first, then ioResult (release), so a reader that sees the result also sees the count.
struct IOParam {
  ParmBlkPtr qLink;  // the layer's queue link
  SInt16 qType;
  SInt16 ioTrap;
  Ptr ioCmdAddr;
  IOCompletionUPP ioCompletion;
  std::atomic<OSErr> ioResult;
  StringPtr ioNamePtr;
  SInt16 ioVRefNum;
  SInt16 ioRefNum;
  SInt8 ioVersNum;
  SInt8 ioPermssn;
  Ptr ioMisc;
  Ptr ioBuffer;
  SInt32 ioReqCount;
  SInt32 ioActCount;
  SInt16 ioPosMode;
  SInt32 ioPosOffset;  // mode 1: the unsigned bit pattern (up to 4 GiB)
};

struct ParamBlockRec {
  IOParam ioParam;
};

IOCompletionUPP NewIOCompletionUPP(IOCompletionProcPtr userRoutine);
void DisposeIOCompletionUPP(IOCompletionUPP userUPP);

// Catalog parameter block of PBGetCatInfoSync: ioFDirIndex 0 looks up ioNamePtr in folder ioDirID, a
// negative index (or an empty name) describes the folder ioDirID itself, a positive one the n-th item.
struct HFileInfo {
  void* qLink;
  SInt16 qType;
  SInt16 ioTrap;
  Ptr ioCmdAddr;
  IOCompletionUPP ioCompletion;
  OSErr ioResult;
  StringPtr ioNamePtr;
  SInt16 ioVRefNum;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  FInfo ioFlFndrInfo;
  SInt32 ioDirID;
  UInt16 ioFlStBlk;
  SInt32 ioFlLgLen;
  SInt32 ioFlPyLen;
  UInt16 ioFlRStBlk;
  SInt32 ioFlRLgLen;
  SInt32 ioFlRPyLen;
  UInt32 ioFlCrDat;
  UInt32 ioFlMdDat;
  UInt32 ioFlBkDat;
  FXInfo ioFlXFndrInfo;
  SInt32 ioFlParID;
  SInt32 ioFlClpSiz;
};

struct DirInfo {
  void* qLink;
  SInt16 qType;
  SInt16 ioTrap;
  Ptr ioCmdAddr;
  IOCompletionUPP ioCompletion;
  OSErr ioResult;
  StringPtr ioNamePtr;
  SInt16 ioVRefNum;
  SInt16 ioFRefNum;
  SInt8 ioFVersNum;
  SInt8 filler1;
  SInt16 ioFDirIndex;
  SInt8 ioFlAttrib;
  SInt8 ioACUser;
  DInfo ioDrUsrWds;
  SInt32 ioDrDirID;
  UInt16 ioDrNmFls;
  SInt16 filler3[11];
  UInt32 ioDrCrDat;
  UInt32 ioDrMdDat;
  UInt32 ioDrBkDat;
  DXInfo ioDrFndrInfo;
  SInt32 ioDrParID;
};

union CInfoPBRec {
  HFileInfo hFileInfo;
  DirInfo dirInfo;
};
typedef CInfoPBRec* CInfoPBPtr;

struct AccessParam {
  void* qLink;
  SInt16 qType;
  SInt16 ioTrap;
  Ptr ioCmdAddr;
  IOCompletionUPP ioCompletion;
  OSErr ioResult;
  StringPtr ioNamePtr;
  SInt16 ioVRefNum;
  SInt16 filler3;
  SInt16 ioDenyModes;
  SInt16 filler4;
  SInt8 filler5;
  SInt8 ioACUser;
  SInt32 filler6;
  SInt32 ioACOwnerID;
  SInt32 ioACGroupID;
  SInt32 ioACAccess;
  SInt32 ioDirID;
};

union HParamBlockRec {
  AccessParam accessParam;
};
typedef HParamBlockRec* HParmBlkPtr;

// ---------------------------------------------------------------------------------------------------
// References, names and catalog

// The object at a POSIX path (UTF-8), which must exist; a symbolic link at the end is not followed.
OSErr FSPathMakeRef(const UInt8* path, FSRef* ref, Boolean* isDirectory);
// The object's absolute path with its terminating zero; a path that does not fit gives pathTooLongErr.
OSErr FSRefMakePath(const FSRef* ref, UInt8* path, UInt32 maxPathSize);
// An existing item of a folder by its Unicode name.
OSErr FSMakeFSRefUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                         TextEncoding textEncodingHint, FSRef* newRef);
OSErr FSGetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, FSCatalogInfo* catalogInfo,
                       HFSUniStr255* outName, FSSpec* fsSpec, FSRef* parentRef);
// Sets the Finder information (kFSCatInfoFinderInfo, kFSCatInfoFinderXInfo), the content modification
// date and the mode bits of the permissions (kFSCatInfoPermissions; owner and group stay, a symbolic link
// gives paramErr); the creation date and the other fields are ignored.
OSErr FSSetCatalogInfo(const FSRef* ref, FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo);
// noErr for the same object, diffVolErr on different volumes, errFSRefsDifferent otherwise.
OSErr FSCompareFSRefs(const FSRef* ref1, const FSRef* ref2);

OSErr FSRefMakeFSSpec(const FSRef* ref, FSSpec* spec);
OSErr FSpMakeFSRef(const FSSpec* source, FSRef* newRef);
// An empty name gives the folder dirID itself; a missing item gives fnfErr with a valid spec.
OSErr FSMakeFSSpec(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FSSpec* spec);
OSErr FSpGetFInfo(const FSSpec* spec, FInfo* fndrInfo);
OSErr FSpSetFInfo(const FSSpec* spec, const FInfo* fndrInfo);
OSErr HGetFInfo(SInt16 vRefNum, SInt32 dirID, ConstStr255Param fileName, FInfo* fndrInfo);
OSErr PBGetCatInfoSync(CInfoPBRec* paramBlock);
OSErr PBHGetDirAccessSync(HParmBlkPtr paramBlock);
OSErr DirCreate(SInt16 vRefNum, SInt32 parentDirID, ConstStr255Param directoryName, SInt32* createdDirID);

// ---------------------------------------------------------------------------------------------------
// Creating, renaming, deleting, exchanging

OSErr FSCreateFileUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                          FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                          FSSpec* newSpec);
// A new file (exclusively, never through a symbolic link) with its fork open: the data fork (an empty
// name) on the descriptor that made it, the resource fork after the create. Nothing is left on failure.
OSErr FSCreateFileAndOpenForkUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                                     FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                                     UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                                     FSIORefNum* forkRefNum, FSRef* newRef);
// The file and its AppleDouble sidecar holding an empty resource map.
OSErr FSCreateResourceFile(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                           FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo,
                           UniCharCount forkNameLength, const UniChar* forkName, FSRef* newRef, FSSpec* newSpec);
OSErr FSCreateDirectoryUnicode(const FSRef* parentRef, UniCharCount nameLength, const UniChar* name,
                               FSCatalogInfoBitmap whichInfo, const FSCatalogInfo* catalogInfo, FSRef* newRef,
                               FSSpec* newSpec, UInt32* newDirID);
OSErr FSpCreate(const FSSpec* spec, OSType creator, OSType fileType, ScriptCode scriptTag);
OSErr FSGetDataForkName(HFSUniStr255* dataForkName);      // the empty name
OSErr FSGetResourceForkName(HFSUniStr255* resourceForkName);  // "RESOURCE_FORK"

// Renames in place (an existing name gives dupFNErr), the sidecar with it; every reference to the
// object follows the new name. The folder is flushed to the disk before it answers noErr (a failed flush
// renames back and fails).
OSErr FSRenameUnicode(const FSRef* ref, UniCharCount nameLength, const UniChar* name, TextEncoding textEncodingHint,
                      FSRef* newRef);
// A file with a fork open in this process, or a folder that is not empty, gives fBsyErr.
OSErr FSDeleteObject(const FSRef* ref);
OSErr FSpDelete(const FSSpec* spec);
// Swaps the contents (and sidecars) of two files of one volume; both references keep their names. The
// folders holding them are flushed to the disk before it answers noErr (a failed flush swaps back and
// fails), so that a power cut cannot undo an exchange reported done. What the exchange moves is the
// file itself: its mode, owner, extended attributes and other names (hard links) go with its contents.
OSErr FSExchangeObjects(const FSRef* ref, const FSRef* destRef);
OSErr FSpExchangeFiles(const FSSpec* source, const FSSpec* dest);
// noErr, fLckdErr (immutable, append-only or not writable by us), vLckdErr (read-only volume).
OSErr FSCheckLock(const FSRef* ref);

// ---------------------------------------------------------------------------------------------------
// Forks

OSErr FSOpenFork(const FSRef* ref, UniCharCount forkNameLength, const UniChar* forkName, SInt8 permissions,
                 FSIORefNum* forkRefNum);
OSErr FSCloseFork(FSIORefNum forkRefNum);
// Whether an open fork is one of the file the reference names now (the same device and inode; for a
// data fork and a reference to a symbolic link, of the file the link leads to now): false once the file
// was deleted or another file put in its place, and for a refnum that is not open.
Boolean FSForkIsOfFile(FSIORefNum forkRefNum, const FSRef* ref);
OSErr FSReadFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                 void* buffer, ByteCount* actualCount);
OSErr FSWriteFork(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset, ByteCount requestCount,
                  const void* buffer, ByteCount* actualCount);
// One piece of a gathered write: its bytes stay the caller's.
struct FSWritePiece {
  const void* buffer;
  ByteCount count;
};
// The pieces' bytes one after another from the position, what FSWriteFork writes of them laid end to
// end, in one system call for up to a thousand pieces (empty pieces are passed over). The mark ends
// after the bytes written, actualCount holds them; paramErr before anything is written for a piece
// with bytes but no buffer.
OSErr FSWriteForkGathered(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset,
                          const FSWritePiece* pieces, ItemCount pieceCount, ByteCount* actualCount);
OSErr FSGetForkPosition(FSIORefNum forkRefNum, SInt64* position);
OSErr FSSetForkPosition(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset);
OSErr FSGetForkSize(FSIORefNum forkRefNum, SInt64* forkSize);
OSErr FSSetForkSize(FSIORefNum forkRefNum, UInt16 positionMode, SInt64 positionOffset);
OSErr FSFlushFork(FSIORefNum forkRefNum);

// Classic calls on a fork refnum: 32-bit positions read as their unsigned bit pattern (up to 4 GiB).
OSErr FSRead(SInt16 refNum, SInt32* count, void* buffPtr);
OSErr FSWrite(SInt16 refNum, SInt32* count, const void* buffPtr);
OSErr SetFPos(SInt16 refNum, SInt16 posMode, SInt32 posOff);
OSErr GetFPos(SInt16 refNum, SInt32* filePos);
OSErr GetEOF(SInt16 refNum, SInt32* logEOF);
OSErr SetEOF(SInt16 refNum, SInt32 logEOF);

// Parameter-block transfers. The asynchronous calls never block, allocate or lock (the render thread
// queues reads and writes): they check the block, set ioResult to 1, queue it and return noErr; the
// layer's I/O worker thread performs the transfer, stores the results and calls ioCompletion there.
// A refused block gets its code in ioResult and no completion call. Mode 1 leaves the mark alone.
OSErr PBReadAsync(ParmBlkPtr paramBlock);
OSErr PBWriteAsync(ParmBlkPtr paramBlock);
// On the caller's thread, after the transfers queued before them on that refnum.
OSErr PBReadSync(ParmBlkPtr paramBlock);
OSErr PBWriteSync(ParmBlkPtr paramBlock);

// ---------------------------------------------------------------------------------------------------
// Volumes: a volume is a mount; vRefNums are small negative numbers kept across runs.

OSErr FSGetVolumeInfo(FSVolumeRefNum volume, ItemCount volumeIndex, FSVolumeRefNum* actualVolume,
                      FSVolumeInfoBitmap whichInfo, FSVolumeInfo* info, HFSUniStr255* volumeName, FSRef* rootDirectory);

namespace platform::files {

// Finishes every queued transfer (their completion routines run), then stops the I/O worker. The
// program calls it at quit; the next fork opened starts the worker again.
void ShutdownIO();
// Waits until no transfer is queued or running, at most the given real time; true when idle.
bool WaitUntilIdle(double seconds);

// While one lives on a thread, the I/O worker is not signalled for the blocks the thread queues (they wait
// on the stack, unless another thread's signal has the worker take them); when the thread's outermost one
// ends, one signal goes out for all of them. A render holds its signals back for its buffer: the worker then
// wakes once, after the render, and its transfers do not run beside the rest of the buffer. A wait of the
// thread for transfers (a synchronous transfer, closing a fork, WaitUntilIdle) sends the held signal first.
// Like the queuing itself it takes no lock and allocates nothing; the scopes nest.
class DeferredWorkerWakes {
public:
  DeferredWorkerWakes() noexcept;
  ~DeferredWorkerWakes();
  DeferredWorkerWakes(const DeferredWorkerWakes&) = delete;
  DeferredWorkerWakes& operator=(const DeferredWorkerWakes&) = delete;
};

// Whether the file an open fork reads still has a name on the disk (its link count is above 0). A file
// deleted while it is open, alone or with its folder, has none: its bytes stay readable and writable
// through the fork, and they are gone once the last descriptor on it is closed. A file moved or renamed
// keeps a name. The codes of an unknown or closed refnum (rfNumErr, fnOpnErr); paramErr for a null out.
OSErr ForkFileHasName(FSIORefNum forkRefNum, Boolean* outHasName);

// For saves by exchange. The new file of a save takes what the user set on the file it replaces: its
// mode, its owner and group (as far as this process may give them: root any, a user the groups it is
// in) and its user.* extended attributes other than the Finder information, which the new file keeps
// its own. Both must be regular files (notAFileErr).
OSErr CopyFileAttributes(const FSRef* source, const FSRef* dest);
// Deletes the leftovers of saves that never ended: the regular files of this user lying directly in the
// folder whose names match the pattern (fnmatch(3), against the whole name), and such names' sidecars,
// as far as no process has them open. Nothing of another name, kind or owner is touched. The count of
// files deleted goes to outDeleted when it is given.
OSErr DeleteUnusedFiles(const FSRef* folder, const char* namePattern, ItemCount* outDeleted);
// The same for the files given (and their sidecars): each one this user's regular file that no process
// has open goes; the others stay. paramErr for null files with a count.
OSErr DeleteFilesNotInUse(const FSRef* files, ItemCount count, ItemCount* outDeleted);

// A running program's claim on a working folder of its own, while its files there are in use, open or
// not: a lock on the claim file ".tph-running" in the folder (made when missing), which every claim
// holds shared. ClaimFolder takes it exclusive when no other claim is held, and says so in outAlone: the
// files earlier runs left there are nobody's, and may go before ShareFolderClaim shares it (until then
// another claim waits). The claim lasts until ReleaseFolderClaim or the end of the process; two claims
// of one process are two holders. paramErr for a null out.
OSErr ClaimFolder(const FSRef* folder, Boolean* outAlone, SInt32* outClaim);
OSErr ShareFolderClaim(SInt32 claim);
void ReleaseFolderClaim(SInt32 claim);

// The name of the new file a save writes beside its target, one prefix for every save of the program
// (hidden: a dot first) and 12 hexadecimal digits drawn at random: at most 31 bytes and the NUL into
// outName. SaveFileNamePattern is the pattern of exactly those names, for DeleteUnusedFiles.
constexpr const char* kSaveFileNamePrefix = ".tph-save-";
void MakeSaveFileName(char (&outName)[32]);
const char* SaveFileNamePattern();

}  // namespace platform::files
