/*
 * Saves a file by writing a new one beside it and exchanging the two, so the target keeps its
 * contents until the new ones are complete. BeginSave creates the new file and directs the data
 * fork to it, EndWriting flushes and closes, and PutInPlace exchanges; CommitSave runs the last
 * two. mSaving marks a save in progress, and a failure in any of these steps leads to AbandonSave,
 * which deletes the new file.
 */
#include "Core/Files/CSaveFile.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Files/Aliases.h"

namespace {

// A name taken between the choice and the creation only costs another try.
constexpr int kNameAttempts = 64;

}  // namespace

CSaveFile::CSaveFile(const FSRef* inRef) : CFile(inRef) {
  // The two references mean something once BeginSave has filled them; mSaving, not their zero
  // bytes, tells whether a save runs.
  std::memset(&mTarget, 0, sizeof mTarget);
  std::memset(&mNewRef, 0, sizeof mNewRef);
}

CSaveFile::~CSaveFile() { AbandonSave(); }

SInt16 CSaveFile::DeleteLeftovers(const FSRef* inFolder) {
  ItemCount deleted = 0;
  const OSErr err = platform::files::DeleteUnusedFiles(inFolder, platform::files::SaveFileNamePattern(), &deleted);
  if (err != noErr) DoErrorDebug("CSaveFile::DeleteLeftovers failed", err);
  return err;
}

SInt16 CSaveFile::CreateNewFile(const FSRef& inFolder, UInt32 inWhichInfo, const FSCatalogInfo* inInfo,
                                bool inWithResourceFork) {
  HFSUniStr255 forkName;
  FSGetResourceForkName(&forkName);
  // Starts as dupFNErr so that the loop is entered. Success or a different error ends it at once;
  // after 64 taken names dupFNErr itself is returned.
  SInt16 result = dupFNErr;
  for (int attempt = 0; attempt < kNameAttempts && result == dupFNErr; ++attempt) {
    char name[32];
    platform::files::MakeSaveFileName(name);
    UniChar unicode[32];
    const size_t length = std::strlen(name);
    for (size_t i = 0; i < length; ++i) unicode[i] = static_cast<UniChar>(name[i]);
    result = inWithResourceFork
                 ? FSCreateResourceFile(&inFolder, length, unicode, inWhichInfo, inInfo, forkName.length,
                                        forkName.unicode, &mNewRef, nullptr)
                 : FSCreateFileUnicode(&inFolder, length, unicode, inWhichInfo, inInfo, &mNewRef, nullptr);
  }
  return result;
}

SInt16 CSaveFile::BeginSave(UInt32 inWhichInfo, const FSCatalogInfo* inInfo, bool inWithResourceFork) {
  // An open fork would still belong to the old file, so its writes would miss the new one; -1
  // stands for no open resource fork.
  if (mSaving || IsFileOpen() || GetResourceForkRefNum() != -1) {
    DoErrorDebug("CSaveFile::BeginSave: a fork is open or a save runs", err_AssertFailed);
    return static_cast<SInt16>(err_AssertFailed);
  }
  FSRef target = mFileRef;
  Boolean isFolder = false, wasAliased = false;
  // Works on a copy of mFileRef: when that is an alias file, the exchange must reach the file it
  // points to, not the alias.
  SInt16 result = FSResolveAliasFile(&target, true, &isFolder, &wasAliased);
  FSCatalogInfo current;
  FSRef folder;
  if (result == noErr)
    result = FSGetCatalogInfo(&target, kFSCatInfoPermissions | kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo, &current,
                              nullptr, nullptr, &folder);
  if (result == noErr) {
    FSPermissionInfo permissions;
    // The type bits decide: octal mode 100644 masked with S_IFMT gives 100000, a regular file,
    // while a FIFO's 010644 gives 010000 and is refused.
    std::memcpy(&permissions, current.permissions, sizeof permissions);
    // a folder, a FIFO, a device: nothing the save could put a file in the place of
    if (isFolder || (permissions.mode & S_IFMT) != S_IFREG) result = notAFileErr;
  }
  if (result != noErr) {
    DoErrorDebug("CSaveFile::BeginSave failed", result);
    return result;
  }
  DeleteLeftovers(&folder);

  // Without a caller's record the target's Finder information is used, and the mask passed in is
  // replaced to match it.
  if (inInfo == nullptr) {
    inInfo = &current;
    inWhichInfo = kFSCatInfoFinderInfo | kFSCatInfoFinderXInfo;
  }
  result = CreateNewFile(folder, inWhichInfo, inInfo, inWithResourceFork);
  if (result != noErr) {
    DoErrorDebug("CSaveFile::BeginSave: the new file could not be made", result);
    return result;
  }
  mTarget = target;
  // Set before the fork is opened, because AbandonSave does nothing without it and a failed open
  // would leave the new file behind.
  mSaving = true;
  SInt16 refNum = -1;
  result = FSOpenFork(&mNewRef, 0, nullptr, fsRdWrPerm, &refNum);
  if (result == noErr) {
    AdoptDataFork(refNum, fsRdWrPerm);
    // before a byte is written: a private file is never readable by others meanwhile
    result = platform::files::CopyFileAttributes(&mTarget, &mNewRef);
  }
  if (result != noErr) {
    DoErrorDebug("CSaveFile::BeginSave failed", result);
    AbandonSave();
  }
  return result;
}

SInt16 CSaveFile::EndWriting() {
  if (!mSaving) return static_cast<SInt16>(err_AssertFailed);
  SInt16 result = GetWriteError();
  // the file first: its bytes on the disk before it is put in place
  if (result == noErr) result = FlushDataFork();
  // Both forks are closed even after an error, and the first error is the one returned. On success
  // mSaving stays set, as PutInPlace requires.
  const SInt16 closed = CloseDataFork();
  if (result == noErr) result = closed;
  const SInt16 resources = CloseResourceFork();  // writes the new file's resource map
  if (result == noErr) result = resources;
  if (result != noErr) {
    DoErrorDebug("CSaveFile::EndWriting failed", result);
    AbandonSave();
  }
  return result;
}

SInt16 CSaveFile::PutInPlace() { return PutInPlace(nullptr); }

SInt16 CSaveFile::PutInPlace(FSRef* outOldContents) {
  if (!mSaving || IsFileOpen()) return static_cast<SInt16>(err_AssertFailed);
  // then the folder: the Files layer flushes it before the exchange answers
  const SInt16 result = FSExchangeObjects(&mNewRef, &mTarget);
  if (result != noErr) {
    DoErrorDebug("CSaveFile::PutInPlace failed", result);
    AbandonSave();
    return result;
  }
  // From here mNewRef refers to the old contents. The save is over, so a later AbandonSave must
  // not delete them, above all when the caller has asked for them.
  mSaving = false;
  if (outOldContents != nullptr) {
    *outOldContents = mNewRef;
    return noErr;
  }
  // now the old contents; one left behind is a leftover the next save removes
  const OSErr removed = FSDeleteObject(&mNewRef);
  // Reported but not returned, since the new contents are already in place.
  if (removed != noErr) DoErrorDebug("CSaveFile: the old contents could not be deleted", removed);
  return noErr;
}

SInt16 CSaveFile::CommitSave() {
  SInt16 result = EndWriting();
  if (result == noErr) result = PutInPlace();
  return result;
}

void CSaveFile::AbandonSave() {
  if (!mSaving) return;
  // Cleared first, so that a second call, such as the destructor's, does nothing. The forks are
  // closed before the delete, as an open file cannot be deleted through this call.
  mSaving = false;
  CloseDataFork();
  CloseResourceFork();
  const OSErr removed = FSDeleteObject(&mNewRef);
  if (removed != noErr) DoErrorDebug("CSaveFile: an abandoned save's file could not be deleted", removed);
}

SInt16 CSaveFile::OpenResourceFork(SInt16 inPermission) {
  // During a save resources go to the new file, so that they are exchanged together with the data
  // fork.
  return OpenResourceForkOf(mSaving ? &mNewRef : &mFileRef, inPermission);
}
