/*
 * Finds or creates the versioned preferences file and frames each save of its chunks.
 * CreatePreferencesFile decides from GetVersion whether an existing file is used or replaced. A
 * save runs BeginSaveChunks, then the caller's own chunk writes, then EndSaveChunks, which commits
 * or abandons the save begun in CSaveFile. mVersion links reading and writing: GetVersion sets it
 * to the stored version, and BeginSaveChunks writes it out.
 */
#include "Core/Files/CPreferencesFile.h"

#include <cstring>

#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/FSRefURL.h"
#include "Files/Folders.h"

namespace {

constexpr UInt32 kMainChunk = 'main';

}  // namespace

Boolean CPreferencesFile::KeepAsBackup(FSRef* ioRef) {
  HFSUniStr255 name;
  if (FSGetCatalogInfo(ioRef, kFSCatInfoNone, nullptr, &name, nullptr, nullptr) != noErr) return false;
  static const UniChar kSuffix[] = {'.', 'o', 'l', 'd'};
  // The name record holds 255 characters: a name of 251 grows to 255 and fits, one of 252 is
  // refused before the copy could run past the array.
  if (name.length + 4 > 255) return false;
  std::memcpy(name.unicode + name.length, kSuffix, sizeof kSuffix);
  name.length = static_cast<UInt16>(name.length + 4);
  FSRef parent, old;
  if (FSGetCatalogInfo(ioRef, kFSCatInfoNone, nullptr, nullptr, nullptr, &parent) != noErr) return false;
  if (FSMakeFSRefUnicode(&parent, name.length, name.unicode, kTextEncodingUnknown, &old) == noErr)
    FSDeleteObject(&old);
  return FSRenameUnicode(ioRef, name.length, name.unicode, kTextEncodingUnknown, nullptr) == noErr;
}

CPreferencesFile::CPreferencesFile(const FSRef* inRef, const NumVersion& inVersion, Boolean inIsNewFile)
    : CSaveFile(inRef), mVersion(inVersion), mNewFile(inIsNewFile) {}

// A save that never ended: its new file goes, the preferences stay (CSaveFile).
CPreferencesFile::~CPreferencesFile() = default;

CPreferencesFile* CPreferencesFile::CreatePreferencesFile(CFStringRef inName, UInt32 inFileType, UInt32 inCreator,
                                                          NumVersion inVersion) {
  CPreferencesFile* file = nullptr;
  CFURLRef url = nullptr;
  try {
    ThrowIfNil_(inName);
    FSRef folder;
    ThrowIfOSErr_(FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &folder));
    CSaveFile::DeleteLeftovers(&folder);  // of saves a crash or a kill cut short
    url = CXFileUtilities::GetFullURLFromDirFSRefAndFileName(&folder, inName);
    ThrowIfNil_(url);
    FSRef ref;
    if (CFURLGetFSRef(url, &ref)) {
      file = new CPreferencesFile(&ref, inVersion, false);
      NumVersion stored;
      // The comparison is byte for byte, so an older and a newer version both count as different.
      // After a failed read mVersion still holds inVersion, which the next save then writes.
      if (file->GetVersion(&stored) != noErr || std::memcmp(&stored, &inVersion, sizeof stored) == 0) {
        CFRelease(url);
        return file;
      }
      // another version: reported, and replaced by a new file
      DoErrorByID(12000, 11, -1, false);
      file->Release(nullptr);
      // Cleared so that a throw below returns null, not the released object.
      file = nullptr;
      // Renaming or deleting takes the old file off its name before the new one is created there;
      // if both fail, the throw skips the creation.
      if (!KeepAsBackup(&ref)) ThrowIfOSErr_(FSDeleteObject(&ref));
    }
    SInt16 err = CFile::CreateFileUsingCFURL(&ref, url, inFileType, inCreator, false);
    if (err != noErr) Throw_(err);
    file = new CPreferencesFile(&ref, inVersion, true);
    err = file->SaveMainChunk();
    if (err != noErr) Throw_(err);
  } catch (const LException& e) {
    DoErrorDebug("CPreferencesFile::GetVersion failed", e.GetErrorCode());
  } catch (const std::bad_alloc&) {
    DoErrorDebug("CPreferencesFile::GetVersion failed", memFullErr);
  }
  if (url != nullptr) CFRelease(url);
  return file;
}

SInt16 CPreferencesFile::GetVersion(NumVersion* outVersion) {
  if (outVersion == nullptr) {
    DoErrorDebug("CPreferencesFile::GetVersion failed", err_NilPointer);
    return static_cast<SInt16>(err_NilPointer);
  }
  // Read into a local first, so that a failed read leaves mVersion and the caller's record
  // unchanged.
  NumVersion version;
  std::memset(&version, 0, sizeof version);
  SInt16 err = LoadChunk(kMainChunk, &version, sizeof version);
  if (err != noErr) {
    DoErrorDebug("CPreferencesFile::GetVersion failed", err);
    return err;
  }
  mVersion = version;
  *outVersion = version;
  return noErr;
}

SInt16 CPreferencesFile::BeginSaveChunks() {
  if (IsFileOpen()) {
    DoErrorDebug("BeginSaveChunks called but file is already open.", kResultRefused);
  } else {
    // The save goes into a new file beside the preferences file, with the file's Finder information.
    const SInt16 err = BeginSave(kFSCatInfoNone, nullptr, false);
    if (err != noErr) {
      DoErrorDebug("CPreferencesFile::BeginSaveChunks failed", err);
      return err;
    }
  }
  SInt16 err = SaveChunk(kMainChunk, &mVersion, sizeof mVersion, 0);
  if (err != noErr) DoErrorDebug("CPreferencesFile::BeginSaveChunks failed", err);
  return err;
}

SInt16 CPreferencesFile::EndSaveChunks() {
  if (!IsFileOpen()) return noErr;
  // The fork is cut at the marker: with the last chunk ending at 300 in a fork of 500 bytes, the
  // final 200 go. After a write error the length is left alone.
  SInt16 result = GetWriteError();
  // nothing of an older, longer save may follow the last chunk
  if (result == noErr) result = SetLength(GetMarker(), streamFrom_Start);
  if (IsSaving()) {
    if (result == noErr)
      result = CommitSave();
    else
      AbandonSave();
  } else {
    // A fork opened outside a save has no new file to exchange, so it is just closed; the close
    // error counts when nothing failed before it.
    SInt16 closed = CloseDataFork();
    if (result == noErr) result = closed;
  }
  if (result != noErr) DoErrorDebug("CPreferencesFile::EndSaveChunks failed", result);
  return result;
}

Boolean CPreferencesFile::IsItNewFile() const { return mNewFile; }

SInt16 CPreferencesFile::LoadChunk(UInt32 inType, void* outBuffer, UInt32 inSize) {
  // a fork open for a save in progress is not this read's to close
  const bool wasOpen = IsFileOpen();
  SInt16 err = OpenDataFork(fsRdPerm);
  // The qualified name reaches the base class's search; without it this override would call
  // itself.
  if (err == noErr) err = CFile::LoadChunk(inType, outBuffer, inSize);
  if (!wasOpen) CloseDataFork();
  if (err != noErr) DoErrorDebug("CPreferencesFile::LoadChunk() FAILED", err);
  return err;
}

SInt16 CPreferencesFile::SaveMainChunk() {
  SInt16 err = BeginSaveChunks();
  // Runs even after a failed begin, so that a fork left open is closed and its save ended; the
  // begin's error takes precedence.
  SInt16 ended = EndSaveChunks();
  return err != noErr ? err : ended;
}
