// The audio file factory's instance: temporary files, overview files, recording names, empty audio files,
// and what it leaves behind at disposal.
#include "AudioFiles/CAudioFileFactory.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Files/CTempFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CXString.h"
#include "CoreFoundation/Wrappers/TCFType.h"
#include "Files/FSRefURL.h"
#include "Files/MoreFilesX.h"

using tph::audiofiles::Guarded;
using tph::audiofiles::kNilResult;

CAudioFileFactory* gAudioFileFactory = nullptr;

namespace {

// How many fresh names a creation draws before it gives up: each try fails only when another program
// took the name between its choice and the creation.
constexpr int kNameAttempts = 8;

// A new Core Foundation reference, released at the end of the scope.
class Adopted : public TCFType {
public:
  explicit Adopted(CFTypeRef inRef) { SetCFRef(inRef, kCFOwnershipAdopt); }
};

struct ReleaseObject {
  void operator()(CReferenceable* inObject) const { inObject->Release(nullptr); }
};

// Creates something under a name drawn from the URL source, drawing again while the name is taken.
template <class Source, class Create>
SInt16 CreateUnderFreshName(Source inSource, Create inCreate) {
  SInt16 err = dupFNErr;
  for (int attempt = 0; attempt < kNameAttempts && err == dupFNErr; ++attempt) {
    CFURLRef url = inSource();
    if (url == nullptr) return kNilResult;
    Adopted holder(url);
    err = inCreate(url);
  }
  return err;
}

// Writes the empty audio file of the parameters (0 frames, the default loop) into the file, whose data
// fork is open for writing, from offset 0.
SInt16 WriteEmptyAudioFile(CFile& ioFile, const CAudioFilePrms& inPrms) {
  return Guarded("CAudioFileFactory: the empty audio file could not be written", [&]() -> SInt16 {
    std::unique_ptr<CAudioFilePrms, ReleaseObject> prms(new CAudioFilePrms(inPrms));
    const CAudioLoop loop;
    prms->SetAudioLoop(&loop);
    prms->SetNumOfFrames(0);
    std::unique_ptr<CAudioFileHeader> header(CPhysicalFile::NewAudioFileHeader(prms->GetAudioFileType()));
    ThrowIfNil_(header);
    SInt16 err = header->Initialize(prms.get(), nullptr);
    if (err == noErr) err = header->SaveTo(&ioFile);
    return err;
  });
}

// The walk of the overview folder's clean-up: the program's overview files lying directly in it.
Boolean CollectOverviewFile(Boolean, ItemCount inLevel, const FSCatalogInfo* inInfo, const FSRef* inRef, const FSSpec*,
                            const HFSUniStr255*, void* ioFound) {
  if (inInfo == nullptr || inRef == nullptr || inLevel != 1) return false;
  FSPermissionInfo permissions;
  std::memcpy(&permissions, inInfo->permissions, sizeof permissions);
  if ((permissions.mode & S_IFMT) != S_IFREG) return false;  // folders, links and the like stay
  FileInfo finder;
  std::memcpy(&finder, inInfo->finderInfo, sizeof finder);
  if (finder.fileType != CAudioFileFactory::kOverviewFileType) return false;
  SInt16 refNum = -1;
  if (FSOpenFork(inRef, 0, nullptr, fsRdPerm, &refNum) != noErr) return false;
  char start[4] = {};
  ByteCount actual = 0;
  const OSErr err = FSReadFork(refNum, fsFromStart, 0, sizeof start, start, &actual);
  FSCloseFork(refNum);
  if (err == noErr && actual == sizeof start && std::memcmp(start, "afOh", sizeof start) == 0)
    static_cast<std::vector<FSRef>*>(ioFound)->push_back(*inRef);
  return false;
}

// A name the temporary files have: the decimal text of a number, with a sign or without.
bool IsTempFileName(const HFSUniStr255& inName) {
  UInt16 at = inName.length > 0 && inName.unicode[0] == '-' ? 1 : 0;
  if (inName.length == at || inName.length > at + 10) return false;
  for (; at < inName.length; ++at)
    if (inName.unicode[at] < '0' || inName.unicode[at] > '9') return false;
  return true;
}

// The walk of the temporary folder's clean-up: the program's temporary files lying directly in it.
Boolean CollectTempFile(Boolean, ItemCount inLevel, const FSCatalogInfo* inInfo, const FSRef* inRef, const FSSpec*,
                        const HFSUniStr255* inName, void* ioFound) {
  if (inInfo == nullptr || inRef == nullptr || inName == nullptr || inLevel != 1 || !IsTempFileName(*inName))
    return false;
  FSPermissionInfo permissions;
  std::memcpy(&permissions, inInfo->permissions, sizeof permissions);
  if ((permissions.mode & S_IFMT) != S_IFREG) return false;
  FileInfo finder;
  std::memcpy(&finder, inInfo->finderInfo, sizeof finder);
  if (finder.fileCreator == CAudioFileFactory::kProgramCreator || finder.fileCreator == CAudioFileFactory::kTrashFileType)
    static_cast<std::vector<FSRef>*>(ioFound)->push_back(*inRef);
  return false;
}

// The claims of the program on its temporary folders, as long as it runs.
std::vector<SInt32> sTempFolderClaims;

}  // namespace

SInt16 CAudioFileFactory::ClaimTempFolder() {
  if (GetTempFoldervRefNum() == 0) {
    const SInt16 made = InitializeTempFolderFSSpec(nullptr);
    if (made != noErr) return made;
  }
  Boolean alone = false;
  SInt32 claim = -1;
  OSErr err = platform::files::ClaimFolder(&gTempFolderFSRef, &alone, &claim);
  if (err != noErr) {
    DoErrorDebug("CAudioFileFactory: the temporary folder could not be claimed", err);
    return err;
  }
  sTempFolderClaims.push_back(claim);
  if (!alone) return noErr;
  std::vector<FSRef> found;
  try {
    err = FSIterateContainer(&gTempFolderFSRef, 1,
                             kFSCatInfoNodeFlags | kFSCatInfoPermissions | kFSCatInfoFinderInfo, false, true,
                             CollectTempFile, &found);
  } catch (const std::bad_alloc&) {
    err = memFullErr;
  }
  if (err == noErr) err = platform::files::DeleteFilesNotInUse(found.data(), found.size(), nullptr);
  if (err != noErr) DoErrorDebug("CAudioFileFactory: the temporary folder could not be cleaned up", err);
  return platform::files::ShareFolderClaim(claim);
}

void CAudioFileFactory::ReleaseTempFolderClaims() {
  for (SInt32 claim : sTempFolderClaims) platform::files::ReleaseFolderClaim(claim);
  sTempFolderClaims.clear();
}

// ---------------------------------------------------------------------------------------------------
// The instance

SInt16 CAudioFileFactory::CreateAudioFileFactoryStaticInstance() {
  DisposeAudioFileFactoryStaticInstance();
  try {
    gAudioFileFactory = new CAudioFileFactory;
  } catch (const std::bad_alloc&) {
    return kNilResult;
  }
  return noErr;
}

CAudioFileFactory* CAudioFileFactory::GetAudioFileFactory() { return gAudioFileFactory; }

void CAudioFileFactory::DisposeAudioFileFactoryStaticInstance() {
  delete gAudioFileFactory;
  gAudioFileFactory = nullptr;
}

namespace {
CAudioFileFactory::GUIMaker sGUIMaker{nullptr, nullptr};
}  // namespace

CAudioFileFactory::CAudioFileFactory() {
  mPreviousUndoSource = CUndoRedoAction::SetDataStreamSource([this](CXStream** outStream) -> SInt16 {
    if (outStream == nullptr) return kNilResult;
    *outStream = nullptr;
    CFile* file = nullptr;
    const SInt16 err = GetTempFile(&file, 0, false, kTrashFileType, kTrashFileType);
    if (err == noErr) *outStream = file;
    return err;
  });
  if (sGUIMaker.make != nullptr) {
    mGUI = sGUIMaker.make(this);
    mDisposeGUI = sGUIMaker.dispose;
  }
}

void CAudioFileFactory::SetGUIMaker(const GUIMaker& inMaker) { sGUIMaker = inMaker; }

CAudioFileFactory::~CAudioFileFactory() {
  if (mGUI != nullptr && mDisposeGUI != nullptr) mDisposeGUI(mGUI);
  CUndoRedoAction::SetDataStreamSource(std::move(mPreviousUndoSource));
  ReleaseAll();
}

// ---------------------------------------------------------------------------------------------------
// Temporary files and names

CFURLRef CAudioFileFactory::GetTempFileCFURL(SInt16 inVolume) {
  CFURLRef url = nullptr;
  Guarded("CAudioFileFactory::GetTempFileCFURL failed", [&]() -> SInt16 {
    if (inVolume >= 0) {
      if (GetTempFoldervRefNum() == 0) ThrowIfOSErr_(InitializeTempFolderFSSpec(nullptr));
      url = CXFileUtilities::GetTempFileCFURL(0, &gTempFolderFSRef);
    } else {
      url = CXFileUtilities::GetTempFileCFURL(inVolume, nullptr);
    }
    ThrowIfNil_(url);
    return noErr;
  });
  return url;
}

SInt16 CAudioFileFactory::GetTempFile(CFile** outFile, SInt16 inVolume, UInt8 inKeep, UInt32 inType,
                                      UInt32 inCreator) {
  return Guarded("CAudioFileFactory::GetTempFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    FSRef ref;
    SInt16 err = noErr;
    SInt16 fork = -1;  // the data fork when the create opened it
    if (inVolume >= 0) {
      // In the temporary folder by name, exclusively, with no lookup first, made and opened in one go;
      // a folder not set up yet or gone meanwhile is set up once more.
      err = CXFileUtilities::CreateTempFile(&gTempFolderFSRef, inType, inCreator, &ref, &fork);
      if (err != noErr && GetTempFoldervRefNum() == 0) {
        ThrowIfOSErr_(InitializeTempFolderFSSpec(nullptr));
        err = CXFileUtilities::CreateTempFile(&gTempFolderFSRef, inType, inCreator, &ref, &fork);
      }
    } else {
      err = CreateUnderFreshName([&] { return GetTempFileCFURL(inVolume); },
                                 [&](CFURLRef inURL) {
                                   return CFile::CreateFileUsingCFURL(&ref, inURL, inType, inCreator, false);
                                 });
    }
    if (err != noErr) return err;
    CTempFile* file = nullptr;
    try {
      file = fork != -1 ? new CTempFile(&ref, fork, fsRdWrPerm) : new CTempFile(&ref);
    } catch (const std::bad_alloc&) {
      if (fork != -1) FSCloseFork(fork);
      FSDeleteObject(&ref);
      throw;
    }
    if (fork == -1) err = file->OpenDataFork(fsRdWrPerm);
    if (err == noErr && inKeep) {
      try {
        mKeptTempFiles.AddItem(file);
      } catch (const std::bad_alloc&) {
        err = memFullErr;
      }
    }
    if (err != noErr) {
      file->Release(this);  // its last reference: the file goes from the disk
      return err;
    }
    *outFile = file;
    return noErr;
  });
}

SInt16 CAudioFileFactory::GetOvrwFile(CFile** outFile) {
  return Guarded("CAudioFileFactory::GetOvrwFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    if (GetOvrwFoldervRefNum() == 0) ThrowIfOSErr_(InitializeOvrwFolderFSSpec(nullptr));
    return GetTempFile(outFile, 0, true, kOverviewFileType, kProgramCreator);
  });
}

CFURLRef CAudioFileFactory::GetNewRecCFURL(CFStringRef inName) {
  CFURLRef url = nullptr;
  Guarded("CAudioFileFactory::GetNewRecCFURL failed", [&]() -> SInt16 {
    if (GetRecFoldervRefNum() == 0) ThrowIfOSErr_(InitializeRecFolderFSSpec(nullptr));
    CXString name(inName != nullptr ? inName : CFSTR("New Recording"), 0, kCFOwnershipCopy);
    CXString extension;
    ThrowIfOSErr_(AddExtension(&name, NewRecordingFileType(), &extension));
    // a name with '/' or NUL is none: no URL
    Adopted found(CXFileUtilities::GetNotExistingFileCFURL(&gRecFolderFSRef, name, extension, 0, 0xFFFFFFFF));
    ThrowIfNil_(found.GetCFRef());
    Adopted last(CFURLCopyLastPathComponent(static_cast<CFURLRef>(found.GetCFRef())));
    ThrowIfNil_(last.GetCFRef());
    const CFStringRef leaf = static_cast<CFStringRef>(last.GetCFRef());
    CFIndex bytes = 0;
    CFStringGetBytes(leaf, CFRangeMake(0, CFStringGetLength(leaf)), kCFStringEncodingUTF8, 0, false, nullptr, 0,
                     &bytes);
    if (bytes > 255) return bdNamErr;  // longer than a file name may be
    url = static_cast<CFURLRef>(CFRetain(found.GetCFRef()));
    return noErr;
  });
  return url;
}

// ---------------------------------------------------------------------------------------------------
// Empty audio files

SInt16 CAudioFileFactory::WriteNewEmptyAudioFile(CFURLRef inURL, const CAudioFilePrms& inPrms, FSRef* outRef) {
  FSRef ref;
  const OSType type = inPrms.GetAudioFileType();
  SInt16 err = CFile::CreateFileUsingCFURL(&ref, inURL, type, kProgramCreator, type == 'Sd2f');
  if (err != noErr) return err;
  err = Guarded("CAudioFileFactory: the empty audio file could not be written", [&]() -> SInt16 {
    std::unique_ptr<CFile, ReleaseObject> file(new CFile(&ref));
    SInt16 written = file->OpenDataFork(fsRdWrPerm);
    if (written == noErr) written = WriteEmptyAudioFile(*file, inPrms);
    if (written == noErr) written = file->FlushDataFork();
    const SInt16 closed = file->CloseDataFork();
    return written != noErr ? written : closed;
  });
  if (err != noErr) {
    FSDeleteObject(&ref);  // with its sidecar
    return err;
  }
  *outRef = ref;
  return noErr;
}

SInt16 CAudioFileFactory::ReplaceWithEmptyAudioFile(const FSRef& inExisting, const CAudioFilePrms& inPrms,
                                                    FSRef* outRef) {
  // A save by exchange: the existing file (what a link leads to) stays until the empty one is complete.
  std::unique_ptr<CSaveFile, ReleaseObject> file(new CSaveFile(&inExisting));
  SInt16 err = BeginEmptyAudioFileSave(file.get(), inPrms);
  if (err == noErr) err = file->PutInPlace();
  if (err != noErr) return err;  // the save abandoned: the existing file as it was
  *outRef = file->GetSaveTarget();
  return noErr;
}

SInt16 CAudioFileFactory::BeginEmptyAudioFileSave(CSaveFile* ioSave, const CAudioFilePrms& inPrms) {
  if (ioSave == nullptr) return kNilResult;
  const OSType type = inPrms.GetAudioFileType();
  const FSCatalogInfo info = CFile::FinderCatalogInfo(type, kProgramCreator);
  SInt16 err = ioSave->BeginSave(kFSCatInfoFinderInfo, &info, type == 'Sd2f');
  if (err == noErr) err = WriteEmptyAudioFile(*ioSave, inPrms);
  if (err == noErr) return ioSave->EndWriting();  // abandons on a failure
  ioSave->AbandonSave();
  return err;
}

SInt16 CAudioFileFactory::GetNewAudioFileFSRef(CFURLRef inURL, CAudioFilePrms* inPrms, FSRef* outRef) {
  return Guarded("CAudioFileFactory::GetNewAudioFileFSRef failed", [&]() -> SInt16 {
    ThrowIfNil_(inPrms);
    ThrowIfNil_(inURL);
    ThrowIfNil_(outRef);
    FSRef existing;
    if (CFURLGetFSRef(inURL, &existing)) return ReplaceWithEmptyAudioFile(existing, *inPrms, outRef);
    return WriteNewEmptyAudioFile(inURL, *inPrms, outRef);
  });
}

SInt16 CAudioFileFactory::GetNewEmptyTempAudioFileFSRef(FSRef* outRef, CAudioFilePrms* inPrms, SInt16 inVolume) {
  return Guarded("CAudioFileFactory::GetNewEmptyTempAudioFileFSRef failed", [&]() -> SInt16 {
    ThrowIfNil_(outRef);
    CAudioFilePrms prms = inPrms != nullptr ? CAudioFilePrms(*inPrms) : CAudioFilePrms();
    if (inPrms == nullptr) ThrowIfOSErr_(GetNewAudioFileDefaults(&prms, nullptr));
    return CreateUnderFreshName([&] { return GetTempFileCFURL(inVolume); },
                                [&](CFURLRef inURL) { return WriteNewEmptyAudioFile(inURL, prms, outRef); });
  });
}

// ---------------------------------------------------------------------------------------------------
// Disposal

void CAudioFileFactory::ReleaseAll() {
  // Taken out of the list first: a physical file that goes releases its inner handle, which asks the
  // factory again.
  std::vector<CPhysicalFile*> loaded;
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(mLoadedFiles.GetCount()); ++i) {
    CPhysicalFile* file = nullptr;
    if (mLoadedFiles.FetchItemAt(i, file) && file != nullptr) loaded.push_back(file);
  }
  mLoadedFiles.RemoveAllItems();
  for (CPhysicalFile* file : loaded) file->Release(this);
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(mKeptTempFiles.GetCount()); ++i) {
    CFile* file = nullptr;
    if (!mKeptTempFiles.FetchItemAt(i, file) || file == nullptr) continue;
    if (file->GetNumOfReferences() > 1)
      DoErrorDebug("tempFileEntry still referenced in CAudioFileFactory::ReleaseAll()", file->GetNumOfReferences());
    file->Release(this);
  }
  mKeptTempFiles.RemoveAllItems();
  if (gDelOvrwFilesOnDispose) DeleteOverviewFiles();
}

void CAudioFileFactory::DeleteOverviewFiles() {
  if (GetOvrwFoldervRefNum() == 0) return;  // no overview folder was set up
  std::vector<FSRef> found;
  OSErr err = noErr;
  try {
    err = FSIterateContainer(&gOvrwFolderFSRef, 1,
                             kFSCatInfoNodeFlags | kFSCatInfoPermissions | kFSCatInfoFinderInfo, false,
                             false, CollectOverviewFile, &found);
  } catch (const std::bad_alloc&) {
    err = memFullErr;
  }
  if (err != noErr) {
    DoErrorDebug("CAudioFileFactory: the overview folder could not be cleaned up", err);
    return;
  }
  for (const FSRef& file : found) {
    const OSErr removed = FSDeleteObject(&file);  // one in use stays
    if (removed != noErr) DoErrorDebug("CAudioFileFactory: an overview file could not be deleted", removed);
  }
}
