// Questions about files and folders named by FSRef or CFURL: names, paths, parents, types, sizes,
// dates, access rights, free space, and names of files that do not exist yet. Static operations only;
// each catches its own failures: status operations return 0, the platform's code, "nilP" (a missing
// argument or an object that cannot be made) or "asrt" (a reference that is not a folder where one is
// needed); value operations return their neutral value. Failures go to the debug trace. Main thread.
#pragma once

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"

class CXFileUtilities {
 public:
  CXFileUtilities() = delete;

  // Queries on one object
  static SInt32 GetApplicationFSRef(FSRef* outRef);
  static SInt32 GetApplicationDirFSRef(FSRef* outRef);
  static SInt32 FSRefGetParentFSRef(const FSRef* inRef, FSRef* outParent);
  static bool FSRefIsFolder(const FSRef* inRef);
  // Replaces an alias file by its target (chains followed); other objects stay as they are.
  static SInt32 FSRefResolveAlias(FSRef* ioRef);
  static SInt32 FSRefGetName(const FSRef* inRef, HFSUniStr255* outName);
  static CFStringRef FSRefGetName(const FSRef* inRef);  // new; null on failure
  // The POSIX path made into a 255-byte buffer, read as UTF-8: null when it does not fit.
  static CFStringRef FSRefGetFullPathName(const FSRef* inRef);
  static SInt32 FSRefGetFSSpec(const FSRef* inRef, FSSpec* outSpec);
  static SInt16 FSRefGetVolumeRefNum(const FSRef* inRef);  // 0 on failure
  // The Finder type; the out value is written only on success.
  static SInt32 FSRefGetFileType(const FSRef* inRef, UInt32* outType);
  // The bytes allocated to the data fork (not its length); 0 on failure.
  static UInt64 FSRefGetFileSize(const FSRef* inRef);
  static UTCDateTime FSRefGetCreateDate(const FSRef* inRef);  // zero on failure
  // Whether the references name one file or folder, their symbolic links followed (a link names what it
  // leads to, a dangling one itself); false for a null reference.
  static bool CompareFSRefs(const FSRef* inA, const FSRef* inB);
  static bool ExistsOnDisk(const FSRef* inRef);
  static bool ExistsOnDisk(CFURLRef inURL);

  // Folders and volumes
  static SInt32 FSGetDirAccess(const FSRef* inFolder, SInt32* outOwnerID, SInt32* outGroupID, SInt32* outRights);
  // The user may both see files (bit 25) and make changes (bit 26) in the folder.
  static bool VerifyDirRdWrPrivileges(const FSRef* inFolder);
  static SInt32 GetDiskSpace(SInt16 inVolume, UInt64* outFree, UInt64* outTotal);
  // Deletes every file of the Finder type in the folder and its sub-folders, at any depth; folders stay.
  // The result is the walk's, not the deletions'.
  static SInt32 DeleteDirectoryContents(FSRef* inFolder, UInt32 inFileType);

  // URLs and new names (new URLs and strings: the caller releases them)
  static CFURLRef GetFullURLFromDirURLAndFileName(CFURLRef inFolder, CFStringRef inName);
  static CFURLRef GetFullURLFromDirFSRefAndFileName(FSRef* inFolder, CFStringRef inName);
  // A file that does not exist yet, with a numeric name: in the volume's temporary-items folder for a
  // negative volume, else in the folder.
  static CFURLRef GetTempFileCFURL(SInt16 inVolume, const FSRef* inFolder);
  // Creates a new empty file of the type and creator in the folder, exclusively, under a fresh numeric
  // name (a name taken meanwhile only costs another try, up to 8): noErr with its reference, or the
  // creation's code (-50 for a null argument). With outDataFork, the data fork is open read/write on the
  // descriptor that made the file and its refnum is stored there (-1 on failure).
  static SInt16 CreateTempFile(const FSRef* inFolder, UInt32 inType, UInt32 inCreator, FSRef* outFile,
                               SInt16* outDataFork = nullptr);
  // The first free name of the series "name.ext", "name - 002.ext", ... (or from "name - 001.ext" with
  // the number-first flag), trying counters below the limit.
  static CFURLRef GetNotExistingFileCFURL(const FSRef* inFolder, CFStringRef inName, CFStringRef inExtension,
                                          UInt8 inNumberFirst, UInt32 inLimit);
  static CFStringRef GetNotExistingFileName(const FSRef* inFolder, CFStringRef inName, CFStringRef inExtension,
                                            UInt8 inNumberFirst, UInt32 inLimit);
};
