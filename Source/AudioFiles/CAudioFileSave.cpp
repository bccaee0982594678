/*
 * Writes an audio file under a temporary identity and gives it its final place only once it is
 * complete, so a failed save leaves the old file where it was. Begin creates the empty file,
 * through a CSaveFile if the URL names an existing file or under a hidden name in the same folder
 * if not, and opens it as mFile. After the samples are written, EndWriting flushes and closes it
 * and PutInPlace moves it; Commit does both. Failures in these steps lead to Abandon, which
 * discards whatever the members still hold.
 */
#include "AudioFiles/CAudioFileSave.h"

#include <new>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Wrappers/TCFType.h"
#include "Files/FSRefURL.h"

using tph::audiofiles::Guarded;
using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {

// A name taken between its choice and the creation only costs another try.
constexpr int kNameAttempts = 64;

// The properties of the handle the new file is written through: read and written synchronously.
constexpr UInt16 kWriterProperties = CAudioFile::kSyncReading | CAudioFile::kASyncReading | CAudioFile::kSyncWriting;

// Owns the result of a Core Foundation Create or Copy call, so the early returns and throws below
// need no explicit release. The reference may be null and is tested after construction.
class Adopted : public TCFType {
public:
  explicit Adopted(CFTypeRef inRef) { SetCFRef(inRef, kCFOwnershipAdopt); }
  CFURLRef URL() const { return static_cast<CFURLRef>(GetCFRef()); }
  CFStringRef String() const { return static_cast<CFStringRef>(GetCFRef()); }
};

// Whether the disk file of the physical file is the one the reference leads to.
bool IsDiskFileOf(const FSRef& inRef, CPhysicalFile* inFile) {
  FSRef own;
  return inFile != nullptr && inFile->GetOrgFileSpecifier(&own) == noErr &&
         CXFileUtilities::CompareFSRefs(&own, &inRef);
}

}  // namespace

// False for a URL where nothing exists yet, since no FSRef can be made for it.
bool CAudioFileSave::NamesDiskFileOf(CFURLRef inURL, CPhysicalFile* inFile) {
  FSRef named;
  return inURL != nullptr && CFURLGetFSRef(inURL, &named) && IsDiskFileOf(named, inFile);
}

CAudioFileSave::CAudioFileSave() = default;

// A save destroyed before PutInPlace has succeeded is discarded, its temporary file included.
CAudioFileSave::~CAudioFileSave() { Abandon(); }

SInt16 CAudioFileSave::Begin(CFURLRef inURL, CAudioFilePrms* inPrms, CPhysicalFile* inSavedInPlace) {
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (inURL == nullptr || inPrms == nullptr || factory == nullptr) return kNilResult;
  // Lets the object be used again: an unfinished earlier save is dropped first.
  Abandon();
  const SInt16 err = Guarded("CAudioFileSave::Begin failed", [&]() -> SInt16 {
    FSRef existing, newFile;
    SInt16 begun = noErr;
    // An FSRef can be made only for an existing item, so this call decides between replacing and
    // creating. A loaded file is refused as target unless it is the one being saved in place.
    if (CFURLGetFSRef(inURL, &existing)) {
      // What a link leads to is the file replaced, and the one that must not be loaded.
      if (!IsDiskFileOf(existing, inSavedInPlace) && factory->IsAudioFileLoaded(&existing))
        return CAudioFileFactory::kFileIsLoadedErr;
      begun = BeginReplace(existing, *inPrms, &newFile);
    } else {
      begun = BeginNewName(inURL, *inPrms, &newFile);
    }
    if (begun != noErr) return begun;
    CAudioFile* file = nullptr;
    begun = factory->CreateNewAudioFileHD(&file, &newFile, 0, kWriterProperties, 0, 0, 0, 0, nullptr);
    // Success without a file object counts as a failure, so mFile is never null after a successful
    // Begin.
    if (begun == noErr && file == nullptr) begun = kNilResult;
    if (begun != noErr) return begun;
    mFile = file;
    return noErr;
  });
  // Removes what was made before the failure, such as a hidden file that could not be opened.
  if (err != noErr) Abandon();
  return err;
}

SInt16 CAudioFileSave::BeginReplace(const FSRef& inExisting, const CAudioFilePrms& inPrms, FSRef* outNewFile) {
  // Stored in the member before anything can fail, so that Abandon finds it and releases it.
  mSave = new CSaveFile(&inExisting);
  const SInt16 err = CAudioFileFactory::BeginEmptyAudioFileSave(mSave, inPrms);
  if (err != noErr) return err;
  *outNewFile = mSave->GetNewFile();
  return noErr;
}

SInt16 CAudioFileSave::BeginNewName(CFURLRef inURL, const CAudioFilePrms& inPrms, FSRef* outNewFile) {
  Adopted folderURL(CFURLCreateCopyDeletingLastPathComponent(nullptr, inURL));
  Adopted leaf(CFURLCopyLastPathComponent(inURL));
  FSRef folder;
  if (folderURL.URL() == nullptr || leaf.String() == nullptr || !CFURLGetFSRef(folderURL.URL(), &folder))
    return dirNFErr;
  const CFIndex length = CFStringGetLength(leaf.String());
  // The name is copied into a fixed HFSUniStr255 buffer, which holds 255 UTF-16 units.
  if (length <= 0 || length > 255) return bdNamErr;
  CFStringGetCharacters(leaf.String(), CFRangeMake(0, length), mLeaf.unicode);
  mLeaf.length = UInt16(length);
  CSaveFile::DeleteLeftovers(&folder);
  // Starts as dupFNErr to enter the loop. Only that error leads to another name; any other result
  // ends the loop, and 64 collisions return dupFNErr.
  SInt16 err = dupFNErr;
  for (int attempt = 0; attempt < kNameAttempts && err == dupFNErr; ++attempt) {
    char name[32];
    platform::files::MakeSaveFileName(name);
    Adopted hiddenName(CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8));
    ThrowIfNil_(hiddenName.String());
    Adopted hiddenURL(CFURLCreateCopyAppendingPathComponent(nullptr, folderURL.URL(), hiddenName.String(), false));
    ThrowIfNil_(hiddenURL.URL());
    err = CAudioFileFactory::WriteNewEmptyAudioFile(hiddenURL.URL(), inPrms, &mHidden);
  }
  if (err != noErr) return err;
  // Set only once the file exists, because Abandon deletes mHidden on the strength of this flag.
  mHasHidden = true;
  *outNewFile = mHidden;
  return noErr;
}

SInt16 CAudioFileSave::EndWriting() {
  if (mFile == nullptr) return Result(err_AssertFailed);
  CAudioFile* file = mFile;
  // Cleared at once: this method releases the file itself, and the Abandon below must not release
  // it again.
  mFile = nullptr;
  // Stays the result if there is no physical or disk file to flush.
  SInt16 err = kNilResult;
  CPhysicalFile* physical = file->GetPhysicalFile();
  CFile* disk = physical != nullptr ? physical->GetOrgFile() : nullptr;
  if (disk != nullptr) {
    // Pending asynchronous transfers have to finish before the flush and the closing of the forks.
    file->WaitForIOASyncCompletition(60);
    // Its bytes on the disk before anything takes the place of the old file.
    err = disk->FlushDataFork();
    // Both forks are closed even after an error, and the first error is the one returned: a failed
    // flush is not hidden by a successful close.
    const SInt16 closed = disk->CloseDataFork();
    if (err == noErr) err = closed;
    const SInt16 resources = disk->CloseResourceFork();
    if (err == noErr) err = resources;
  }
  file->Release(nullptr);
  if (err != noErr) {
    DoErrorDebug("CAudioFileSave::EndWriting failed", err);
    Abandon();
    return err;
  }
  mWritten = true;
  return noErr;
}

SInt16 CAudioFileSave::PutInPlace(FSRef* outOldContents) {
  // Refuses a file that EndWriting has not completed, and also a second call, since success clears
  // mWritten.
  if (!mWritten) return Result(err_AssertFailed);
  SInt16 err = noErr;
  if (mSave != nullptr) {
    err = mSave->PutInPlace(outOldContents);
    if (err == noErr) mPlace = mSave->GetSaveTarget();
  } else {
    // A name taken meanwhile is not written over: the save fails (dupFNErr).
    err = FSRenameUnicode(&mHidden, mLeaf.length, mLeaf.unicode, kTextEncodingUnknown, &mPlace);
    // The file now bears its final name; with the flag still set, Abandon or the destructor would
    // try to delete it.
    if (err == noErr) mHasHidden = false;
  }
  if (err != noErr) {
    DoErrorDebug("CAudioFileSave::PutInPlace failed", err);
    Abandon();
    return err;
  }
  mWritten = false;
  if (mSave != nullptr) {
    // Released without AbandonSave, because the new file is already in place.
    mSave->Release(nullptr);
    mSave = nullptr;
  }
  return noErr;
}

// The old contents are not asked for here. Either step has already abandoned the save when it
// reports a failed write or move.
SInt16 CAudioFileSave::Commit() {
  SInt16 err = EndWriting();
  if (err == noErr) err = PutInPlace();
  return err;
}

// May be called in any state and repeatedly, as each member is cleared once dealt with. The
// writing handle is released before the file beneath it is removed.
void CAudioFileSave::Abandon() {
  mWritten = false;
  if (mFile != nullptr) {
    mFile->Release(nullptr);
    mFile = nullptr;
  }
  if (mSave != nullptr) {
    mSave->AbandonSave();
    mSave->Release(nullptr);
    mSave = nullptr;
  }
  if (mHasHidden) {
    mHasHidden = false;
    // A failed deletion is only reported, and not tried again, because the flag is already
    // cleared.
    const OSErr removed = FSDeleteObject(&mHidden);  // with its sidecar
    if (removed != noErr) DoErrorDebug("CAudioFileSave: an abandoned save's file could not be deleted", removed);
  }
}
