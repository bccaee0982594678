// The audio file factory's working folders: defaults, setters and getters, and the low-space warning.
#include <cstring>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CStrUtilities.h"
#include "Core/Utilities/CResourceUtilities.h"
#include "Core/Utilities/CUtilities.h"
#include "Files/Folders.h"
#include "Toolbox/Dialogs.h"

using tph::audiofiles::Guarded;
using tph::audiofiles::Result;

// The five FSRefs are the state that the setters write and the getters read. They sit outside the
// unnamed namespace, so they have external linkage and code elsewhere can reach them by name. As
// globals they start zeroed, and stay that way until an Initialize or Set call succeeds for that
// folder.
FSRef gTempFolderFSRef;
FSRef gOvrwFolderFSRef;
FSRef gRecFolderFSRef;
FSRef gSuppFolderFSRef;
FSRef gBatchProcFolderFSRef;
UInt8 gDelOvrwFilesOnDispose = 1;

namespace {

constexpr SInt16 kFolderNamesList = 6000;
constexpr SInt16 kAccessWarningsList = 12007;
const CFStringRef kTable = CFSTR("AudioFileFactory");

// What differs between the working folders.
struct FolderRole {
  // Points at the global itself, so a const role still lets SetupDefaultFolder and SetFolder store
  // a new folder through it.
  FSRef* folder;
  SInt16 nameItem;          // of string list 6000 (0: no default folder of its own)
  const char* defaultName;  // when the list has no such item
  SInt32 warningItem;       // of string list 12007
  // Takes effect when FolderIn creates the folder. One that already exists keeps the modes it has.
  bool programsOwn;         // made for the program's own files: nobody else may enter it
  CFStringRef missingKey;
  CFStringRef refusedKey;
};

const FolderRole kTempRole{&gTempFolderFSRef,
                           1,
                           "Temporary Files",
                           6,
                           true,
                           CFSTR("Error: It is impossible to assign this folder for Temp files. Please check if it "
                                 "exists on disk."),
                           CFSTR("Error: It is impossible to assign this folder for Temp files.")};
const FolderRole kOvrwRole{&gOvrwFolderFSRef,
                           2,
                           "Overview Files",
                           7,
                           true,
                           CFSTR("Error: It is impossible to assign this folder for Overview files. Please check if "
                                 "it exists on disk."),
                           CFSTR("Error: It is impossible to assign this folder for Overviews files.")};
const FolderRole kRecRole{&gRecFolderFSRef,
                          3,
                          "Recordings",
                          8,
                          false,
                          CFSTR("Error: It is impossible to assign this folder for New Audio files. Please check if "
                                "it exists on disk."),
                          CFSTR("Error: It is impossible to assign this folder for New Audio files.")};
const FolderRole kSuppRole{&gSuppFolderFSRef,
                           10,
                           "Support Files",
                           13,
                           true,
                           CFSTR("Error: It is impossible to assign this folder for Support files. Please check if "
                                 "it exists on disk."),
                           CFSTR("Error: It is impossible to assign this folder for Support files.")};
// No name item and no default name: this role must not go to SetupDefaultFolder, which would have
// nothing to name the folder with. It borrows the two messages of kRecRole, so it has to be
// defined after it.
const FolderRole kBatchRole{&gBatchProcFolderFSRef, 0,        nullptr, 8, false, kRecRole.missingKey,
                            kRecRole.refusedKey};

const CFStringRef kLowSpaceKey =
    CFSTR("WARNING: the free space on the HD volume used by the application for its internal files is critically low. "
          "The next operation may fail for this. Do you wish to continue?");

void ShowError(CFStringRef inKey) { DoErrorByID(kTable, inKey, 0, nullptr, kStandardButtonCFText); }

// A folder only its owner may enter. A file system that keeps no modes leaves it as it is.
void MakePrivate(const FSSpec& inFolder) {
  FSRef ref;
  FSCatalogInfo info{};
  OSErr err = FSpMakeFSRef(&inFolder, &ref);
  if (err == noErr) err = FSGetCatalogInfo(&ref, kFSCatInfoPermissions, &info, nullptr, nullptr, nullptr);
  if (err == noErr) {
    FSPermissionInfo permissions;
    // The block is copied out and back as bytes, so this works whichever type the headers give the
    // permissions field.
    std::memcpy(&permissions, info.permissions, sizeof permissions);
    // Clears the twelve permission bits, keeps the file-type bits above them, then grants the
    // owner read, write and enter. Octal 040755 becomes 040000 and then 040700.
    permissions.mode = static_cast<UInt16>((permissions.mode & ~07777) | 0700);
    std::memcpy(info.permissions, &permissions, sizeof permissions);
    err = FSSetCatalogInfo(&ref, kFSCatInfoPermissions, &info);
  }
  if (err != noErr) DoErrorDebug("CAudioFileFactory: the new folder could not be made private", err);
}

// The named folder in the folder dirID, made when missing (private when it is the program's own). A file
// or a link in its place is no folder: it cannot be made (dupFNErr).
SInt16 FolderIn(SInt16 inVRefNum, SInt32 inDirID, const unsigned char* inName, bool inProgramsOwn,
                FSSpec* outFolder) {
  Str255 name;
  CStrUtilities::Pstrcpy(inName, name);
  SInt16 err = noErr;
  // The first call asks without creating. Its answer has to be kept, since after the second call a
  // new folder can't be told from one that was there before, and only a new one may have its modes
  // changed.
  const bool existed = CFileUtilities::IsFolderExisting(inVRefNum, inDirID, name, false, &err);
  if (!existed && !CFileUtilities::IsFolderExisting(inVRefNum, inDirID, name, true, &err)) return err;
  err = FSMakeFSSpec(inVRefNum, inDirID, name, outFolder);
  if (err != noErr) return err;
  if (!existed && inProgramsOwn) MakePrivate(*outFolder);
  return noErr;
}

// The folder's own number (the parent number of the items in it).
SInt16 FolderDirID(const FSSpec& inFolder, SInt32* outDirID) {
  CInfoPBRec pb{};
  Str255 name;
  // The parameter block wants a writable name pointer and inFolder is const, hence the local copy.
  CStrUtilities::Pstrcpy(inFolder.name, name);
  pb.dirInfo.ioNamePtr = name;
  pb.dirInfo.ioVRefNum = inFolder.vRefNum;
  // This field works both ways: the parent's number goes in, and after the call it holds the
  // number of the folder found. The zeroed block leaves the index at 0, which makes the call look
  // up by name.
  pb.dirInfo.ioDrDirID = inFolder.parID;
  OSErr err = PBGetCatInfoSync(&pb);
  if (err != noErr) return err;
  // The lookup finds files too. For a file the field would hold no folder number, so the attribute
  // bit is tested before it is read.
  if ((pb.dirInfo.ioFlAttrib & ioDirMask) == 0) return dirNFErr;
  *outDirID = pb.dirInfo.ioDrDirID;
  return noErr;
}

// Finds the parent folder, makes the named folder in it and stores its FSRef. Recordings go under
// the user's music folder, the others under the application's support folder. The fallback name is
// written first, then replaced by the item of the string list if there is one.
SInt16 SetupDefaultFolder(const FolderRole& inRole) {
  SInt16 result = Guarded("CAudioFileFactory: the default folder could not be set up", [&]() -> SInt16 {
    Str255 name;
    CStrUtilities::C2PStrCpy(inRole.defaultName, name, 255);
    CResourceUtilities::GetStringByID(kFolderNamesList, inRole.nameItem, name);
    FSSpec parent{};
    // The role is recognised by its address, so callers must pass kRecRole itself; a copy of it
    // would take the other branch.
    if (&inRole == &kRecRole) {
      ThrowIfOSErr_(CFileUtilities::GetUserFolderFSSpecByID(parent, kMusicDocumentsFolderType));
      // Access is checked on the parent, before anything is made in it. The other branch has the
      // same check inside GetApplicationSupportFolder.
      ThrowIfOSErr_(CFileUtilities::VerifyDirRdWrPrivileges(&parent, kAccessWarningsList, inRole.warningItem));
    } else {
      ThrowIfOSErr_(CAudioFileFactory::GetApplicationSupportFolder(&parent, inRole.warningItem));
    }
    SInt32 parentID = 0;
    SInt16 err = FolderDirID(parent, &parentID);
    if (err != noErr) return err;
    FSSpec folder{};
    err = FolderIn(parent.vRefNum, parentID, name, inRole.programsOwn, &folder);
    if (err != noErr) return err;
    // The reference is made in a local, so an error here leaves the folder stored earlier
    // untouched.
    FSRef ref;
    ThrowIfOSErr_(FSpMakeFSRef(&folder, &ref));
    *inRole.folder = ref;
    return noErr;
  });
  // The batch folder has no default and takes over the recordings folder. This runs whatever the
  // result: after a failure it copies the value gRecFolderFSRef already had. Setting the
  // recordings folder through SetRecFolderFSSpec does not move the batch folder.
  if (&inRole == &kRecRole) gBatchProcFolderFSRef = gRecFolderFSRef;
  return result;
}

// A null folder means the default one. With a folder given, the setter's result is dropped and
// noErr comes back, so the caller learns of a refusal from the setter's message alone and the
// stored folder stays as it was.
SInt16 InitializeFolder(const FolderRole& inRole, const FSSpec* inFolder,
                        SInt16 (*inSetter)(const FSSpec&)) {
  if (inFolder != nullptr) {
    (void)inSetter(*inFolder);
    return noErr;
  }
  return SetupDefaultFolder(inRole);
}

// Replaces the stored folder once the new one exists, passes the access check and has an FSRef.
// Until then the old value stays in use.
SInt16 SetFolder(const FolderRole& inRole, const FSSpec& inFolder) {
  return Guarded("CAudioFileFactory: the folder could not be set", [&]() -> SInt16 {
    FSSpec folder{};
    if (FolderIn(inFolder.vRefNum, inFolder.parID, inFolder.name, inRole.programsOwn, &folder) != noErr) {
      ShowError(inRole.missingKey);
      return CAudioFileFactory::kFolderMissingErr;
    }
    if (CFileUtilities::VerifyDirRdWrPrivileges(&folder, kAccessWarningsList, inRole.warningItem) != noErr) {
      ShowError(inRole.refusedKey);
      // The user has been told and the old folder is kept. The result is still noErr, so success
      // alone doesn't prove that the folder changed; a caller that needs to know must read it
      // back.
      return noErr;
    }
    FSRef ref;
    ThrowIfOSErr_(FSpMakeFSRef(&folder, &ref));
    *inRole.folder = ref;
    return noErr;
  });
}

// Hands out the stored value without looking at the disk. For a folder that was never set this is
// a zeroed FSRef, returned with noErr.
SInt16 CopyFolder(const FSRef& inFolder, FSRef* outFolder) {
  if (outFolder == nullptr) return kResultBadValue;
  *outFolder = inFolder;
  return noErr;
}

// Unlike CopyFolder this has to resolve the reference, so it can fail when the folder is no longer
// there.
SInt16 FolderSpec(const FSRef& inFolder, FSSpec* outFolder) {
  return Result(CXFileUtilities::FSRefGetFSSpec(&inFolder, outFolder));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Defaults

SInt16 CAudioFileFactory::InitializeFolderFSSpecFromApp() {
  // The first error ends the chain and leaves the later folders as they were. The batch folder has
  // no step of its own: the recordings step sets it too.
  SInt16 err = InitializeTempFolderFSSpec(nullptr);
  if (err == noErr) err = InitializeOvrwFolderFSSpec(nullptr);
  if (err == noErr) err = InitializeRecFolderFSSpec(nullptr);
  if (err == noErr) err = InitializeSuppFolderFSSpec(nullptr);
  return err;
}

SInt16 CAudioFileFactory::InitializeTempFolderFSSpec(const FSSpec* inFolder) {
  return InitializeFolder(kTempRole, inFolder, SetTempFolderFSSpec);
}

SInt16 CAudioFileFactory::InitializeOvrwFolderFSSpec(const FSSpec* inFolder) {
  return InitializeFolder(kOvrwRole, inFolder, SetOvrwFolderFSSpec);
}

SInt16 CAudioFileFactory::InitializeRecFolderFSSpec(const FSSpec* inFolder) {
  return InitializeFolder(kRecRole, inFolder, SetRecFolderFSSpec);
}

SInt16 CAudioFileFactory::InitializeSuppFolderFSSpec(const FSSpec* inFolder) {
  return InitializeFolder(kSuppRole, inFolder, SetSuppFolderFSSpec);
}

// The warning item comes from the caller's role, so the access warning suits the folder being set
// up. The application's folder is created if missing, and then made private.
SInt16 CAudioFileFactory::GetApplicationSupportFolder(FSSpec* outFolder, SInt32 inWarningItem) {
  return Guarded("CAudioFileFactory::GetApplicationSupportFolder failed", [&]() -> SInt16 {
    ThrowIfNil_(outFolder);
    SInt16 vRefNum = 0;
    SInt32 dirID = 0;
    ThrowIfOSErr_(FindFolder(kUserDomain, kApplicationSupportFolderType, kCreateFolder, &vRefNum, &dirID));
    Str255 name;
    CUtilities::GetApplicationName(name);
    ThrowIfOSErr_(FolderIn(vRefNum, dirID, name, true, outFolder));
    return CFileUtilities::VerifyDirRdWrPrivileges(outFolder, kAccessWarningsList, inWarningItem);
  });
}

SInt16 CAudioFileFactory::VerifyRdWrPrivilegesAccessToFolders() { return noErr; }

// ---------------------------------------------------------------------------------------------------
// Setters

SInt16 CAudioFileFactory::SetTempFolderFSSpec(const FSSpec& inFolder) { return SetFolder(kTempRole, inFolder); }
SInt16 CAudioFileFactory::SetOvrwFolderFSSpec(const FSSpec& inFolder) { return SetFolder(kOvrwRole, inFolder); }
SInt16 CAudioFileFactory::SetRecFolderFSSpec(const FSSpec& inFolder) { return SetFolder(kRecRole, inFolder); }
SInt16 CAudioFileFactory::SetSuppFolderFSSpec(const FSSpec& inFolder) { return SetFolder(kSuppRole, inFolder); }
SInt16 CAudioFileFactory::SetBatchProcFolderFSSpec(const FSSpec& inFolder) {
  return SetFolder(kBatchRole, inFolder);
}

// Takes the folder as it stands: a missing one is reported and not created, unlike in
// SetBatchProcFolderFSSpec, which goes through FolderIn. A refused one again gives noErr and keeps
// the old folder.
SInt16 CAudioFileFactory::SetBatchProcFolderFSRef(const FSRef* inFolder) {
  if (inFolder == nullptr) return kResultBadValue;
  if (!CXFileUtilities::ExistsOnDisk(inFolder) || !CXFileUtilities::FSRefIsFolder(inFolder)) {
    ShowError(kBatchRole.missingKey);
    return kFolderMissingErr;
  }
  if (!CXFileUtilities::VerifyDirRdWrPrivileges(inFolder)) {
    ShowError(kBatchRole.refusedKey);
    return noErr;
  }
  gBatchProcFolderFSRef = *inFolder;
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// Getters

SInt16 CAudioFileFactory::GetTempFolderFSRef(FSRef* outFolder) { return CopyFolder(gTempFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetOvrwFolderFSRef(FSRef* outFolder) { return CopyFolder(gOvrwFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetRecFolderFSRef(FSRef* outFolder) { return CopyFolder(gRecFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetSuppFolderFSRef(FSRef* outFolder) { return CopyFolder(gSuppFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetBatchProcFolderFSRef(FSRef* outFolder) {
  return CopyFolder(gBatchProcFolderFSRef, outFolder);
}

SInt16 CAudioFileFactory::GetTempFolderFSSpec(FSSpec* outFolder) { return FolderSpec(gTempFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetOvrwFolderFSSpec(FSSpec* outFolder) { return FolderSpec(gOvrwFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetRecFolderFSSpec(FSSpec* outFolder) { return FolderSpec(gRecFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetSuppFolderFSSpec(FSSpec* outFolder) { return FolderSpec(gSuppFolderFSRef, outFolder); }
SInt16 CAudioFileFactory::GetBatchProcFolderFSSpec(FSSpec* outFolder) {
  return FolderSpec(gBatchProcFolderFSRef, outFolder);
}

// These three take no arguments because DoWarningLowHDSpace keeps them in a table as plain
// function pointers.
SInt16 CAudioFileFactory::GetTempFoldervRefNum() { return CXFileUtilities::FSRefGetVolumeRefNum(&gTempFolderFSRef); }
SInt16 CAudioFileFactory::GetOvrwFoldervRefNum() { return CXFileUtilities::FSRefGetVolumeRefNum(&gOvrwFolderFSRef); }
SInt16 CAudioFileFactory::GetRecFoldervRefNum() { return CXFileUtilities::FSRefGetVolumeRefNum(&gRecFolderFSRef); }

// ---------------------------------------------------------------------------------------------------
// Disk space and settings

SInt16 CAudioFileFactory::DoWarningLowHDSpace(UInt8 inOvrwVolume, UInt8 inTempVolume, UInt8 inRecVolume,
                                              UInt32 inBytes) {
  // Pairs each flag with the getter for its volume, so a volume is looked up only if the caller
  // asked about it.
  const struct {
    UInt8 asked;
    SInt16 (*volume)();
  } volumes[] = {{inOvrwVolume, GetOvrwFoldervRefNum}, {inTempVolume, GetTempFoldervRefNum},
                 {inRecVolume, GetRecFoldervRefNum}};
  bool low = false;
  for (const auto& v : volumes) {
    if (v.asked == 0) continue;
    UInt64 freeBytes = 0;
    // Exactly enough counts as low: with 1000 bytes wanted, 1000 free sets the flag and 1001
    // doesn't. Each volume is compared with the full amount on its own. One whose free space can't
    // be read is not counted as low.
    if (CXFileUtilities::GetDiskSpace(v.volume(), &freeBytes, nullptr) == noErr && freeBytes <= inBytes) low = true;
  }
  if (!low) return noErr;
  // Asked once, however many volumes are low. Cancel becomes userCanceledErr, and any other answer
  // lets the operation go on.
  const SInt16 answer = DoWarningConfirmByID(kTable, kLowSpaceKey, 0, nullptr, kStandardButtonCFText,
                                             kStandardButtonCFText, nullptr);
  return answer == kAlertStdAlertCancelButton ? SInt16(userCanceledErr) : SInt16(noErr);
}

SInt16 CAudioFileFactory::SetDelOvrwFilesOnDispose(UInt8 inFlag) {
  gDelOvrwFilesOnDispose = inFlag;
  return noErr;
}

UInt8 CAudioFileFactory::GetDelOvrwFilesOnDispose() { return gDelOvrwFilesOnDispose; }
