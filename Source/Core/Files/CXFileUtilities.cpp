/*
 * Wraps File Manager and Core Foundation calls so that their failures come back as plain values.
 * Most status operations run their steps as a lambda inside Guard: a null argument or a platform
 * error is thrown, and Guard traces it and returns its code. Operations that return a value mostly
 * test for null themselves and give null, zero or false. CFHolder releases intermediate objects on
 * every way out, throws included. Two globals are shared without a lock: gSeed, which numbers
 * temporary files, and gFileFSRefList, which DeleteDirectoryContents fills and then empties from
 * disk.
 */
#include "Core/Files/CXFileUtilities.h"

#include <cstdio>
#include <cstring>
#include <random>

#include "ClassLib/LException.h"
#include "ClassLib/TPPArray.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"
#include "Files/Folders.h"
#include "Files/MoreFilesX.h"
#include "System/Processes.h"

namespace {

// The files DeleteDirectoryContents collects before it deletes them (the last call's list stays).
TPPArray<FSRef> gFileFSRefList;
// The number temporary names grow from.
SInt32 gSeed = 1;

// The increments of gSeed: pseudo-random and not predictable from outside (the process-wide rand()
// would be both predictable and shared with other code).
UInt32 NextRandom() {
  // Seeded once, at the first call; later calls continue the same sequence.
  static std::mt19937 generator{std::random_device{}()};
  // The mask clears the top bit, so an increment lies between 0 and 2147483647. A 0 repeats the
  // last number, which the callers' retries absorb.
  return generator() & 0x7FFFFFFF;
}

// gSeed moved on by the next increment (wrapping like the platform's long).
void AdvanceSeed() { gSeed = static_cast<SInt32>(static_cast<UInt32>(gSeed) + NextRandom()); }

// gSeed's present number as a temporary name's digits; their count.
int SeedDigits(char (&outDigits)[16]) { return std::snprintf(outDigits, sizeof outDigits, "%d", gSeed); }

// Hands the code back so that a caller can trace and return in one statement.
SInt32 Report(const char* inWhat, SInt32 inCode) {
  DoErrorDebug(inWhat, inCode);
  return inCode;
}

// Runs an operation's steps; a failure thrown inside becomes its status.
template <typename Steps>
SInt32 Guard(const char* inWhat, Steps inSteps) {
  // Only these two exception types become a status; a step that throws another type sends it
  // through to the caller.
  try {
    return inSteps();
  } catch (const LException& e) {
    return Report(inWhat, e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    return Report(inWhat, memFullErr);
  }
}

// A CF object released at the end of a scope.
struct CFHolder {
  // The one reference this object owns; null means there is nothing to release.
  CFTypeRef mRef;
  explicit CFHolder(CFTypeRef inRef) : mRef(inRef) {}
  ~CFHolder() {
    // CFRelease does not accept null, and holders are often null after a failed creation or after
    // Release.
    if (mRef != nullptr) CFRelease(mRef);
  }
  // A copy would release the same reference a second time.
  CFHolder(const CFHolder&) = delete;
  CFHolder& operator=(const CFHolder&) = delete;
  // Passes ownership to the caller; clearing mRef keeps the destructor from releasing what was
  // handed out.
  CFTypeRef Release() {
    CFTypeRef r = mRef;
    mRef = nullptr;
    return r;
  }
};

// Only collects references: deleting here would change the folder while it is being walked. A
// result of true stops the walk, false continues it.
Boolean DelDirContIterateFilterProc(Boolean, ItemCount, const FSCatalogInfo* inCatInfo, const FSRef* inRef,
                                    const FSSpec*, const HFSUniStr255*, void* inData) {
  if (inRef == nullptr || inCatInfo == nullptr) return true;
  if (inCatInfo->nodeFlags & kFSNodeIsDirectoryMask) return false;  // the walk goes on into it
  UInt32 type = 0;
  // inData points to the type wanted by DeleteDirectoryContents. A file whose type cannot be read
  // is passed over, and so stays on disk.
  if (CXFileUtilities::FSRefGetFileType(inRef, &type) == noErr && type == *static_cast<const UInt32*>(inData))
    gFileFSRefList.AddItem(*inRef);
  return false;
}

// Pads to at least three digits: 2 gives " - 002", 45 gives " - 045", and 1000 gives " - 1000"
// with no padding.
void AppendPadded(CFMutableStringRef ioName, UInt32 inCounter) {
  // The largest UInt32 has ten digits and gets no zeros, so 16 bytes hold every case with the
  // terminator.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%s%u", inCounter <= 9 ? "00" : inCounter <= 99 ? "0" : "", inCounter);
  CFStringAppendCString(ioName, " - ", kCFStringEncodingUTF8);
  CFStringAppendCString(ioName, digits, kCFStringEncodingUTF8);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Queries on one object

SInt32 CXFileUtilities::GetApplicationFSRef(FSRef* outRef) {
  return Guard("CXFileUtilities::GetApplicationFSRef failed", [&]() -> SInt32 {
    ThrowIfNil_(outRef);
    ProcessSerialNumber psn;
    ThrowIfOSErr_(GetCurrentProcess(&psn));
    // For a bundled application this is the bundle folder itself, not the executable inside it.
    ThrowIfOSErr_(GetProcessBundleLocation(&psn, outRef));
    return noErr;
  });
}

SInt32 CXFileUtilities::GetApplicationDirFSRef(FSRef* outRef) {
  return Guard("CXFileUtilities::GetApplicationDirFSRef failed", [&]() -> SInt32 {
    ThrowIfNil_(outRef);
    FSRef app;
    SInt32 result = GetApplicationFSRef(&app);
    // The inner call has already traced the failure; throwing its code traces it again under this
    // operation's name and returns it.
    if (result != noErr) throw LException(result);
    // The parent of the bundle, so the folder the application lies in.
    result = FSRefGetParentFSRef(&app, outRef);
    if (result != noErr) throw LException(result);
    return noErr;
  });
}

SInt32 CXFileUtilities::FSRefGetParentFSRef(const FSRef* inRef, FSRef* outParent) {
  return Guard("CXFileUtilities::FSRefGetParentFSRef failed", [&]() -> SInt32 {
    ThrowIfNil_(inRef);
    ThrowIfNil_(outParent);
    // No catalog fields are requested; only the last argument, the parent's reference, is filled.
    ThrowIfOSErr_(FSGetCatalogInfo(inRef, kFSCatInfoNone, nullptr, nullptr, nullptr, outParent));
    return noErr;
  });
}

bool CXFileUtilities::FSRefIsFolder(const FSRef* inRef) {
  if (inRef == nullptr) return false;
  FSCatalogInfo info;
  // An object that cannot be looked up counts as no folder, so callers that require a folder
  // reject it too.
  if (FSGetCatalogInfo(inRef, kFSCatInfoNodeFlags, &info, nullptr, nullptr, nullptr) != noErr) return false;
  return (info.nodeFlags & kFSNodeIsDirectoryMask) != 0;
}

SInt32 CXFileUtilities::FSRefResolveAlias(FSRef* ioRef) {
  return Guard("CXFileUtilities::FSRefResolveAlias failed", [&]() -> SInt32 {
    ThrowIfNil_(ioRef);
    Boolean isFolder = false, wasAliased = false;
    // The call needs both flags as outputs, but their values are not used: an object that is no
    // alias is a success as well.
    ThrowIfOSErr_(FSResolveAliasFile(ioRef, true, &isFolder, &wasAliased));
    return noErr;
  });
}

SInt32 CXFileUtilities::FSRefGetName(const FSRef* inRef, HFSUniStr255* outName) {
  return Guard("CXFileUtilities::FSRefGetName failed", [&]() -> SInt32 {
    ThrowIfNil_(inRef);
    ThrowIfNil_(outName);
    ThrowIfOSErr_(FSGetCatalogInfo(inRef, kFSCatInfoNone, nullptr, outName, nullptr, nullptr));
    return noErr;
  });
}

CFStringRef CXFileUtilities::FSRefGetName(const FSRef* inRef) {
  HFSUniStr255 name;
  if (FSRefGetName(inRef, &name) != noErr) return nullptr;
  // The name is counted UTF-16 without a terminator, so its length must be passed along.
  return CFStringCreateWithCharacters(kCFAllocatorDefault, name.unicode, name.length);
}

CFStringRef CXFileUtilities::FSRefGetFullPathName(const FSRef* inRef) {
  if (inRef == nullptr) return nullptr;
  // The limit is in bytes with the terminator, so 254 bytes of path fit. A path of 100 characters
  // at three bytes each needs 300 and gives null.
  UInt8 path[255];
  OSErr err = FSRefMakePath(inRef, path, sizeof path);
  if (err != noErr) {
    Report("CXFileUtilities::FSRefGetFullPathName failed", err);
    return nullptr;
  }
  return CFStringCreateWithCString(kCFAllocatorDefault, reinterpret_cast<const char*>(path), kCFStringEncodingUTF8);
}

SInt32 CXFileUtilities::FSRefGetFSSpec(const FSRef* inRef, FSSpec* outSpec) {
  return Guard("CXFileUtilities::FSRefGetFSSpec failed", [&]() -> SInt32 {
    ThrowIfNil_(inRef);
    ThrowIfNil_(outSpec);
    ThrowIfOSErr_(FSGetCatalogInfo(inRef, kFSCatInfoNone, nullptr, nullptr, outSpec, nullptr));
    return noErr;
  });
}

SInt16 CXFileUtilities::FSRefGetVolumeRefNum(const FSRef* inRef) {
  if (inRef == nullptr) return 0;
  FSCatalogInfo info;
  if (FSGetCatalogInfo(inRef, kFSCatInfoVolume, &info, nullptr, nullptr, nullptr) != noErr) return 0;
  return info.volume;
}

SInt32 CXFileUtilities::FSRefGetFileType(const FSRef* inRef, UInt32* outType) {
  return Guard("CXFileUtilities::FSRefGetFileType failed", [&]() -> SInt32 {
    ThrowIfNil_(inRef);
    ThrowIfNil_(outType);
    FSCatalogInfo info;
    ThrowIfOSErr_(FSGetCatalogInfo(inRef, kFSCatInfoFinderInfo, &info, nullptr, nullptr, nullptr));
    // The catalog holds the Finder information as raw bytes; copying them into a FileInfo avoids
    // reading them through a pointer of another type. For a folder the same bytes have another
    // layout, so the type has meaning for files only.
    FileInfo finder;
    std::memcpy(&finder, info.finderInfo, sizeof finder);
    *outType = finder.fileType;
    return noErr;
  });
}

UInt64 CXFileUtilities::FSRefGetFileSize(const FSRef* inRef) {
  if (inRef == nullptr) return 0;
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(inRef, kFSCatInfoDataSizes, &info, nullptr, nullptr, nullptr);
  if (err != noErr) {
    Report("CXFileUtilities::FSRefGetFileSize failed", err);
    return 0;
  }
  // Space is given out in whole blocks: with blocks of 4096 bytes, a file of 1 byte gives 4096. Do
  // not use this as a count of bytes to read.
  return info.dataPhysicalSize;
}

UTCDateTime CXFileUtilities::FSRefGetCreateDate(const FSRef* inRef) {
  UTCDateTime zero{};
  if (inRef == nullptr) return zero;
  FSCatalogInfo info;
  OSErr err = FSGetCatalogInfo(inRef, kFSCatInfoCreateDate, &info, nullptr, nullptr, nullptr);
  if (err != noErr) {
    Report("CXFileUtilities::FSRefGetCreateDate failed", err);
    return zero;
  }
  return info.createDate;
}

namespace {

// What a reference leads to: its symbolic links followed; the reference itself when they lead nowhere.
FSRef LinkTarget(const FSRef& inRef) {
  // The call resolves in place, so it works on a copy and the reference given remains for the
  // failure case.
  FSRef target = inRef;
  Boolean isFolder = false, wasAliased = false;
  if (FSResolveAliasFile(&target, true, &isFolder, &wasAliased) != noErr) return inRef;
  return target;
}

}  // namespace

bool CXFileUtilities::CompareFSRefs(const FSRef* inA, const FSRef* inB) {
  if (inA == nullptr || inB == nullptr) return false;
  const FSRef a = LinkTarget(*inA), b = LinkTarget(*inB);
  // Any result other than noErr counts as different, including a comparison that failed.
  return FSCompareFSRefs(&a, &b) == noErr;
}

bool CXFileUtilities::ExistsOnDisk(const FSRef* inRef) {
  if (inRef == nullptr) return false;
  FSCatalogInfo info;
  // An FSRef can outlive its file, so the lookup itself is the test; no field of info is requested
  // or read.
  return FSGetCatalogInfo(inRef, kFSCatInfoNone, &info, nullptr, nullptr, nullptr) == noErr;
}

bool CXFileUtilities::ExistsOnDisk(CFURLRef inURL) {
  if (inURL == nullptr) return false;
  FSRef ref;
  // A URL converts to an FSRef only when its object exists, so success is the answer and the
  // reference is dropped.
  return CFURLGetFSRef(inURL, &ref);
}

// ---------------------------------------------------------------------------------------------------
// Folders and volumes

SInt32 CXFileUtilities::FSGetDirAccess(const FSRef* inFolder, SInt32* outOwnerID, SInt32* outGroupID,
                                       SInt32* outRights) {
  return Guard("CXFileUtilities::FSGetDirAccess failed", [&]() -> SInt32 {
    ThrowIfNot_(inFolder != nullptr && FSRefIsFolder(inFolder), err_AssertFailed);
    // The access call takes a volume, a parent directory ID and a name instead of an FSRef, hence
    // the detour. The parameter block points into spec.name, so spec must live until the call
    // returns.
    FSSpec spec;
    SInt32 result = FSRefGetFSSpec(inFolder, &spec);
    if (result != noErr) throw LException(result);
    HParamBlockRec pb{};
    pb.accessParam.ioNamePtr = spec.name;
    pb.accessParam.ioVRefNum = spec.vRefNum;
    pb.accessParam.ioDirID = spec.parID;
    ThrowIfOSErr_(PBHGetDirAccessSync(&pb));
    // Each output is optional, which lets VerifyDirRdWrPrivileges ask for the rights alone.
    if (outOwnerID != nullptr) *outOwnerID = pb.accessParam.ioACOwnerID;
    if (outGroupID != nullptr) *outGroupID = pb.accessParam.ioACGroupID;
    if (outRights != nullptr) *outRights = pb.accessParam.ioACAccess;
    return noErr;
  });
}

bool CXFileUtilities::VerifyDirRdWrPrivileges(const FSRef* inFolder) {
  // Covers a null argument too, since FSRefIsFolder returns false for it.
  if (!FSRefIsFolder(inFolder)) return false;
  SInt32 rights = 0;
  if (FSGetDirAccess(inFolder, nullptr, nullptr, &rights) != noErr) return false;
  const UInt32 both = 0x02000000 | 0x04000000;
  // Both bits must be set: rights of 0x02000000 alone leave 0x02000000 after the mask, not
  // 0x06000000, and give false.
  return (static_cast<UInt32>(rights) & both) == both;
}

SInt32 CXFileUtilities::GetDiskSpace(SInt16 inVolume, UInt64* outFree, UInt64* outTotal) {
  FSVolumeInfo info;
  // The index 0 makes the call use the volume reference number instead of counting through the
  // mounted volumes.
  OSErr err = FSGetVolumeInfo(inVolume, 0, nullptr, kFSVolInfoSizes, &info, nullptr, nullptr);
  if (err != noErr) return Report("CXFileUtilities::GetDiskSpace failed", err);
  if (outFree != nullptr) *outFree = info.freeBytes;
  if (outTotal != nullptr) *outTotal = info.totalBytes;
  return noErr;
}

SInt32 CXFileUtilities::DeleteDirectoryContents(FSRef* inFolder, UInt32 inFileType) {
  // The list still holds the references of the last call; without this they would be deleted along
  // with the new ones.
  gFileFSRefList.RemoveAllItems();
  return Guard("CXFileUtilities::DeleteDirectoryContents failed", [&]() -> SInt32 {
    ThrowIfNil_(inFolder);
    // The 0 sets no limit on depth. The two false arguments say that neither an FSSpec nor a name
    // is wanted, and the filter ignores both.
    OSErr result = FSIterateContainer(inFolder, 0, kFSCatInfoGettableInfo, false, false, DelDirContIterateFilterProc,
                                      &inFileType);
    // The array counts from 1. The loop runs even when the walk ended with an error, so the files
    // collected up to then are still deleted.
    for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(gFileFSRefList.GetCount()); ++i) {
      FSRef ref;
      if (gFileFSRefList.FetchItemAt(i, ref)) (void)FSDeleteObject(&ref);  // one that cannot go is skipped
    }
    return result;
  });
}

// ---------------------------------------------------------------------------------------------------
// URLs and new names

CFURLRef CXFileUtilities::GetFullURLFromDirURLAndFileName(CFURLRef inFolder, CFStringRef inName) {
  if (inFolder == nullptr || inName == nullptr) return nullptr;
  // The false says that the new component is not a folder, so the URL gets no trailing slash.
  return CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, inFolder, inName, false);
}

CFURLRef CXFileUtilities::GetFullURLFromDirFSRefAndFileName(FSRef* inFolder, CFStringRef inName) {
  if (inFolder == nullptr || inName == nullptr) return nullptr;
  // The holder releases the folder's URL on return; the caller owns only the combined one.
  CFHolder folder(CFURLCreateFromFSRef(kCFAllocatorDefault, inFolder));
  if (folder.mRef == nullptr) return nullptr;
  return GetFullURLFromDirURLAndFileName(static_cast<CFURLRef>(folder.mRef), inName);
}

namespace {

// The URL of the present number in the folder; the number then moves on.
CFURLRef NextTempName(CFURLRef inFolderURL) {
  char digits[16];
  // The digits are taken before the seed moves, so each call uses the present number and leaves a
  // new one for the next.
  SeedDigits(digits);
  AdvanceSeed();
  CFHolder name(CFStringCreateWithCString(kCFAllocatorDefault, digits, kCFStringEncodingUTF8));
  if (name.mRef == nullptr) return nullptr;
  return CXFileUtilities::GetFullURLFromDirURLAndFileName(inFolderURL, static_cast<CFStringRef>(name.mRef));
}

}  // namespace

CFURLRef CXFileUtilities::GetTempFileCFURL(SInt16 inVolume, const FSRef* inFolder) {
  CFURLRef found = nullptr;
  Guard("CXFileUtilities::GetTempFileCFURL failed", [&]() -> SInt32 {
    FSRef folder;
    if (inVolume < 0) {
      // Creates the temporary folder if the volume has none; inFolder is not looked at in this
      // branch.
      ThrowIfOSErr_(FSFindFolder(inVolume, kTemporaryFolderType, kCreateFolder, &folder));
    } else {
      ThrowIfNil_(inFolder);
      ThrowIfNot_(FSRefIsFolder(inFolder), err_AssertFailed);
      folder = *inFolder;
    }
    CFHolder folderURL(CFURLCreateFromFSRef(kCFAllocatorDefault, &folder));
    ThrowIfNil_(folderURL.mRef);
    // Moves away from the number an earlier call left, or from the initial 1, before the first
    // name is made.
    AdvanceSeed();
    for (int retries = 0;; ++retries) {
      CFHolder url(NextTempName(static_cast<CFURLRef>(folderURL.mRef)));
      ThrowIfNil_(url.mRef);
      FSRef existing;
      // No FSRef for the URL means that nothing has this name. The file is not created here, so
      // the name is known to be free only at this moment; CreateTempFile creates the file as well.
      if (!CFURLGetFSRef(static_cast<CFURLRef>(url.mRef), &existing)) {
        found = static_cast<CFURLRef>(url.Release());
        return noErr;
      }
      // Tested after a failed try and counted from 0, so 1026 names are tried before giving up;
      // found is then still null.
      if (retries >= 1025) Throw_(-1);
    }
  });
  return found;
}

SInt16 CXFileUtilities::CreateTempFile(const FSRef* inFolder, UInt32 inType, UInt32 inCreator, FSRef* outFile,
                                       SInt16* outDataFork) {
  // Set before the arguments are checked, so the caller sees -1 on the early return as well.
  if (outDataFork != nullptr) *outDataFork = -1;
  if (inFolder == nullptr || outFile == nullptr) return paramErr;
  // Made in the folder by name, with no lookup first: the creation is exclusive.
  const FSCatalogInfo info = CFile::FinderCatalogInfo(inType, inCreator);
  // Starting with the duplicate code lets the loop begin; any other result, success or failure,
  // ends it.
  SInt16 result = dupFNErr;
  for (int attempt = 0; attempt < 8 && result == dupFNErr; ++attempt) {
    AdvanceSeed();
    char digits[16];
    const int length = SeedDigits(digits);
    UniChar name[16];
    // Digits and a minus sign are ASCII, so widening each char gives its UTF-16 unit. The longest
    // number, -2147483648, has 11 characters and fits.
    for (int i = 0; i < length; ++i) name[i] = UniChar(digits[i]);
    if (outDataFork != nullptr)
      result = FSCreateFileAndOpenForkUnicode(inFolder, UniCharCount(length), name, kFSCatInfoFinderInfo, &info, 0,
                                              nullptr, fsRdWrPerm, outDataFork, outFile);
    else
      result = FSCreateFileUnicode(inFolder, UniCharCount(length), name, kFSCatInfoFinderInfo, &info, outFile, nullptr);
  }
  return result;
}

CFURLRef CXFileUtilities::GetNotExistingFileCFURL(const FSRef* inFolder, CFStringRef inName, CFStringRef inExtension,
                                                  UInt8 inNumberFirst, UInt32 inLimit) {
  // Declared outside the lambda because Guard returns only a status; it stays null when a step
  // throws.
  CFURLRef found = nullptr;
  Guard("CXFileUtilities::GetNotExistingFileCFURL failed", [&]() -> SInt32 {
    ThrowIfNil_(inName);
    ThrowIfNil_(inFolder);
    ThrowIfNot_(FSRefIsFolder(inFolder), err_AssertFailed);
    CFHolder folderURL(CFURLCreateFromFSRef(kCFAllocatorDefault, inFolder));
    ThrowIfNil_(folderURL.mRef);
    // the extension is cut off (and put back) only when the name ends with it
    CFIndex length = CFStringGetLength(inName);
    CFHolder stem(nullptr), suffix(nullptr);
    // The extension is matched as passed, dot included: "Song.aif" with ".aif" is cut to 8 - 4 = 4
    // characters, "Song", and the suffix is ".aif". "Song" alone stays whole and gets no extension
    // added.
    if (inExtension != nullptr && CFStringGetLength(inExtension) > 0 && CFStringHasSuffix(inName, inExtension)) {
      stem.mRef = CFStringCreateWithSubstring(kCFAllocatorDefault, inName,
                                              CFRangeMake(0, length - CFStringGetLength(inExtension)));
      suffix.mRef = CFStringCreateCopy(kCFAllocatorDefault, inExtension);
    } else {
      stem.mRef = CFStringCreateCopy(kCFAllocatorDefault, inName);
      suffix.mRef = CFStringCreateWithCString(kCFAllocatorDefault, "", kCFStringEncodingUTF8);
    }
    // Checked once here for both branches, before candidate uses them.
    ThrowIfNil_(stem.mRef);
    ThrowIfNil_(suffix.mRef);
    // Builds stem, counter and suffix into a new string that the caller must release; a counter of
    // 0 means no number.
    auto candidate = [&](UInt32 counter) {
      CFMutableStringRef name = CFStringCreateMutableCopy(kCFAllocatorDefault, 0, static_cast<CFStringRef>(stem.mRef));
      ThrowIfNil_(name);
      if (counter != 0) AppendPadded(name, counter);
      CFStringAppend(name, static_cast<CFStringRef>(suffix.mRef));
      return name;
    };
    UInt32 counter = inNumberFirst ? 1 : 0;
    for (;;) {
      CFHolder name(candidate(counter));
      CFHolder url(GetFullURLFromDirURLAndFileName(static_cast<CFURLRef>(folderURL.mRef),
                                                   static_cast<CFStringRef>(name.mRef)));
      ThrowIfNil_(url.mRef);
      if (!ExistsOnDisk(static_cast<CFURLRef>(url.mRef))) {
        found = static_cast<CFURLRef>(url.Release());
        return noErr;
      }
      // Both 0 and 1 lead to 2, so "001" never follows the plain name. With a limit of 4 and no
      // number first, the tries are the plain name, 002 and 003.
      counter = counter < 2 ? 2 : counter + 1;
      // The limit is tested only after a try, so the first name is looked up even with a limit of
      // 0. Running out counts as noErr and leaves no trace.
      if (counter >= inLimit) return noErr;  // the series is exhausted: no URL
    }
  });
  return found;
}

CFStringRef CXFileUtilities::GetNotExistingFileName(const FSRef* inFolder, CFStringRef inName, CFStringRef inExtension,
                                                    UInt8 inNumberFirst, UInt32 inLimit) {
  CFURLRef url = GetNotExistingFileCFURL(inFolder, inName, inExtension, inNumberFirst, inLimit);
  // Null stands both for a failure and for a series with no free name.
  if (url == nullptr) return nullptr;
  // The component comes back as a string of its own, with percent escapes decoded, so the URL can
  // be released before it is returned.
  CFStringRef name = CFURLCopyLastPathComponent(url);
  CFRelease(url);
  return name;
}
