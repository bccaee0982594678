// The audio file factory's opening and sharing: the list of loaded physical files, the handles made on
// them, their release, and the alerts of file failures.
#include <memory>
#include <new>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileRAM.h"
#include "AudioFiles/CPhDirectFile.h"
#include "AudioFiles/CPhEditableFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/Errors/CAppError.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CXFileUtilities.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"
#include "Files/MoreFilesX.h"

using tph::audiofiles::Guarded;
using tph::audiofiles::kNilResult;

// Turns file references into reference-counted audio file handles, so that one physical file can
// serve several of them. A request first searches the factory's list of loaded files and opens the
// file from disk when it is not there. A handle takes its own reference on its physical file, and
// the list keeps one more for a shared file, which ReleasePhysicalFile gives up. Failures inside
// the guarded bodies, thrown or returned, become result codes, and the outer entry points turn
// those into alerts. The inner steps SearchForFSRef, CreateNewAudioFileHD and ReadAudioFileInfo
// return the code without an alert, so a failure is shown once.
UInt8 gSetFileCreatorOnOpen = 0;

namespace {

// The string list of the factory's file alerts.
constexpr SInt32 kFileErrorStrings = 12001;

// The 12001 item of a file error code; 0 for a code without its own text.
SInt32 FileErrorItem(SInt32 inCode) {
  // Several codes may share one text: 11300, 11301 and 11406 all give item 19. A result of 0 is no
  // item, and sends PostFileErrorMessage on to its general alerts.
  switch (inCode) {
    case -10890: return 7;
    case notAFileErr: return 20;
    case 11100: return 2;
    case 11101: return 3;
    case 11102: return 4;
    case 11560: return 5;
    case 11561: return 6;
    case 11400: return 15;
    case 11401: return 16;
    case 11402: return 17;
    case 11404: return 18;
    case 11300:
    case 11301:
    case 11406: return 19;
    default: return 0;
  }
}

// A new handle or physical file, released on a failure before it is handed on.
struct ReleaseObject {
  // These objects are reference counted, so a holder must give up its one reference instead of
  // deleting: a handle may still be using the physical file.
  void operator()(CReferenceable* inObject) const { inObject->Release(nullptr); }
};
template <class T>
using Held = std::unique_ptr<T, ReleaseObject>;

}  // namespace

void CAudioFileFactory::SetSetFileCreatorOnOpen(UInt8 inFlag) { gSetFileCreatorOnOpen = inFlag; }
UInt8 CAudioFileFactory::GetSetFileCreatorOnOpen() { return gSetFileCreatorOnOpen; }

// Tries the most specific alert first: memory, then the factory's own text, then the program's
// general text for the code, and last item 10 of the factory's list. For example 11402 shows item
// 17 at once, while a code without an item reaches item 10 only if DoErrorByCode answers false.
// Callers may pass noErr, which shows nothing.
void CAudioFileFactory::PostFileErrorMessage(SInt32 inCode) {
  if (inCode == noErr) return;
  if (inCode == memFullErr) {
    DoMemError(false);
    return;
  }
  const SInt32 item = FileErrorItem(inCode);
  if (item != 0) {
    DoErrorByID(kFileErrorStrings, item, inCode, false);
    return;
  }
  if (!DoErrorByCode(inCode, false)) DoErrorByID(kFileErrorStrings, 10, inCode, false);
}

// ---------------------------------------------------------------------------------------------------
// Opening

SInt16 CAudioFileFactory::GetAudioFileFromFile(CAudioFile** outFile, FSRef* inFile, UInt8 inWithOverview,
                                               UInt16 inProperties, UInt8 inShare, UInt8 inEditable, UInt8 inRaw,
                                               CAudioFilePrms* inRawPrms) {
  // For a file already loaded, the sharing, editable, raw and property arguments have no effect:
  // the handle is made on the physical file as it was first opened. They count only when the file
  // has to be opened here.
  const SInt16 err = Guarded("CAudioFileFactory::GetAudioFileFromFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    ThrowIfNil_(inFile);
    SInt16 found = SearchForFSRef(outFile, inFile, inProperties, inWithOverview, 0);
    // Only "not loaded" leads on to opening. Success returns with the handle, and any other
    // failure returns as it is, so that a loaded file is not opened a second time.
    if (found != kFileNotLoadedErr) return found;
    found = CreateNewAudioFileHD(outFile, inFile, inWithOverview, inProperties, inShare, inEditable, 0, inRaw,
                                 inRawPrms);
    if (found != noErr) return found;
    if (gSetFileCreatorOnOpen) {
      // The type stays; a creator that cannot be set is no reason to refuse the open.
      const OSErr changed = FSChangeCreatorType(inFile, kProgramCreator, 0);
      if (changed != noErr) DoErrorDebug("CAudioFileFactory: the creator could not be set", changed);
    }
    return noErr;
  });
  PostFileErrorMessage(err);
  return err;
}

SInt16 CAudioFileFactory::SearchForFSRef(CAudioFile** outFile, FSRef* inFile, UInt16, UInt8 inWithOverview,
                                         UInt8 inInMemory) {
  // The answer kFileNotLoadedErr is an ordinary result that callers test for. The properties
  // argument is unnamed because it is not used: a disk handle gets synchronous and asynchronous
  // reading plus synchronous writing, a memory handle the full mask.
  return Guarded(nullptr, [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    ThrowIfNil_(inFile);
    CPhysicalFile* const loaded = LoadedFileOf(inFile);
    if (loaded == nullptr) return kFileNotLoadedErr;
    if (!inInMemory) {
      Held<CAudioFileHD> handle(new CAudioFileHD);
      ThrowIfOSErr_(handle->Initialize(loaded, CAudioFile::kSyncReading | CAudioFile::kASyncReading |
                                                   CAudioFile::kSyncWriting));
      // The file may have been loaded earlier without an overview. It is added to the shared
      // physical file, so later requests find it there and skip this step.
      if (inWithOverview && !loaded->HasGraphicOverview()) {
        CFile* overview = nullptr;
        ThrowIfOSErr_(GetOvrwFile(&overview));
        ThrowIfOSErr_(loaded->InitializeGraphicOverview(overview, 0));
      }
      *outFile = handle.release();
      return noErr;
    }
    Held<CAudioFileRAM> handle(new CAudioFileRAM);
    ThrowIfOSErr_(handle->Initialize(loaded, CAudioFile::kPropertiesMask));
    // The sample buffer belongs to the physical file, so only the first memory handle sizes and
    // fills it; later ones use what is there.
    if (!loaded->HasSampleDataBuffer()) {
      // The first factor is widened so that the whole product is computed in 64 bits. 800,000,000
      // stereo frames of 3 bytes need 4,800,000,000 bytes, which is more than 32 bits can hold.
      const UInt64 bytes =
          UInt64(handle->GetNumOfFrames()) * handle->GetNumOfBytesPerSample() * handle->GetNumOfChannels();
      ThrowIfOSErr_(loaded->InitializeSampleDataBuffer(bytes));
      const SInt16 filled = handle->LoadAudioSamplesIntoBuffer();
      // Samples that were cut short still give a usable handle; any other failure refuses it, and
      // the holder releases the handle.
      if (filled != noErr && filled != CAudioFileRAM::kSamplesCutErr) return filled;
    }
    *outFile = handle.release();
    return noErr;
  });
}

SInt16 CAudioFileFactory::CreateNewAudioFileHD(CAudioFile** outFile, FSRef* inFile, UInt8 inWithOverview,
                                               UInt16 inProperties, UInt8 inShare, UInt8 inEditable,
                                               UInt8 inTemporary, UInt8 inRaw, CAudioFilePrms* inRawPrms) {
  // The steps depend on each other: the physical file is prepared, the handle is attached, then
  // the file is initialized. On a failure the holders unwind in reverse, the handle first and the
  // physical file after it.
  return Guarded("CAudioFileFactory::CreateNewAudioFileHD failed", [&]() -> SInt16 {
    ThrowIfNil_(inFile);
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    if (inRaw) {
      // Headerless samples are read as the parameters say: a frame of no bytes would read nothing forever.
      ThrowIfNil_(inRawPrms);
      // Only mono or stereo at 8, 16, 24 or 32 bits passes. The smallest frame is therefore 1 byte
      // (mono, 8 bits) and the largest 8 bytes (stereo, 32 bits).
      const UInt16 channels = inRawPrms->GetNumOfChannels();
      const UInt16 bits = inRawPrms->GetBitPerSample();
      if (channels != 1 && channels != 2) return kAudioFileChannelsErr;
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return kAudioFileBitsErr;
    }
    // Either kind of writing, synchronous or asynchronous, asks for read and write access; a
    // handle meant for reading alone opens the file read-only.
    SInt16 permission =
        (inProperties & (CAudioFile::kSyncWriting | CAudioFile::kASyncWriting)) != 0 ? fsRdWrPerm : fsRdPerm;
    Held<CPhysicalFile> file(inEditable ? static_cast<CPhysicalFile*>(new CPhEditableFile)
                                        : static_cast<CPhysicalFile*>(new CPhDirectFile));
    ThrowIfOSErr_(file->Prepare(inFile, inTemporary, &permission, inRaw, inRawPrms));
    Held<CAudioFileHD> handle(new CAudioFileHD);
    ThrowIfOSErr_(handle->Initialize(file.get(), inProperties));
    if (inWithOverview) {
      CFile* overview = nullptr;  // kept by the factory until it is disposed
      ThrowIfOSErr_(GetOvrwFile(&overview));
      ThrowIfOSErr_(file->Initialize(1, 0, overview, 0));
    } else {
      ThrowIfOSErr_(file->Initialize(0, 0, nullptr, 0));
    }
    if (inShare) {
      // The list takes over the reference the file was created with. The holder lets go only after
      // the item is added, so a failure while adding still releases the file.
      mLoadedFiles.AddItem(file.get());  // the list keeps the first reference
      file.release();
    } else {
      // The handle took its own reference in Initialize, so dropping the creation reference leaves
      // the file alive exactly as long as its handles. Being absent from the list, it is not found
      // by later searches.
      file.release()->Release(this);  // the handle alone holds it
    }
    *outFile = handle.release();
    (*outFile)->PreLoadASync(0, 0);
    return noErr;
  });
}

SInt16 CAudioFileFactory::GetAudioFileFromPhFile(CAudioFile** outFile, CPhysicalFile* inFile, UInt16 inProperties) {
  const SInt16 err = Guarded("CAudioFileFactory::GetAudioFileFromPhFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    ThrowIfNil_(inFile);
    // The comparison accepts the prepared state and every later one. The new handle takes its own
    // reference; the caller's stays with the caller, and the loaded list is not touched.
    if (inFile->GetCurrentState() < CPhysicalFile::kStatePrepared) return kNotPreparedErr;
    Held<CAudioFileHD> handle(new CAudioFileHD);
    ThrowIfOSErr_(handle->Initialize(inFile, inProperties));
    *outFile = handle.release();
    return noErr;
  });
  PostFileErrorMessage(err);
  return err;
}

// ---------------------------------------------------------------------------------------------------
// The loaded files

CPhysicalFile* CAudioFileFactory::LoadedFileOf(const FSRef* inFile) {
  if (inFile == nullptr) return nullptr;
  // List positions count from 1. An entry whose original file cannot be told is passed over, so it
  // counts as not loaded.
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(mLoadedFiles.GetCount()); ++i) {
    CPhysicalFile* entry = nullptr;
    mLoadedFiles.FetchItemAt(i, entry);
    FSRef ref;
    if (entry != nullptr && entry->GetOrgFileSpecifier(&ref) == noErr && CXFileUtilities::CompareFSRefs(&ref, inFile))
      return entry;
  }
  return nullptr;
}

bool CAudioFileFactory::IsAudioFileLoaded(const FSRef* inFile) { return LoadedFileOf(inFile) != nullptr; }

bool CAudioFileFactory::IsAudioFileLoaded(const FSSpec* inFile) {
  if (inFile == nullptr) return false;
  FSRef ref;
  // A spec that cannot be turned into a reference, such as one for a file that does not exist yet,
  // answers false like a file that is not loaded.
  if (FSpMakeFSRef(inFile, &ref) != noErr) return false;
  return IsAudioFileLoaded(&ref);
}

SInt16 CAudioFileFactory::ReleasePhysicalFile(CPhysicalFile* inFile) {
  for (ArrayIndexT i = 1; i <= static_cast<ArrayIndexT>(mLoadedFiles.GetCount()); ++i) {
    CPhysicalFile* entry = nullptr;
    mLoadedFiles.FetchItemAt(i, entry);
    if (entry == nullptr) return kNilResult;
    if (entry != inFile) continue;
    // One reference is the list's own; a second means that a handle or another holder still uses
    // the file. With a count of 2 the file stays listed, with 1 it goes.
    if (entry->GetNumOfReferences() >= 2) return kStillViewedErr;
    // The entry leaves the list before its reference is dropped, so the list does not keep a
    // pointer to a destroyed file. Later items move down one place, which does no harm because the
    // loop ends here.
    mLoadedFiles.RemoveItemsAt(1, i);
    entry->Release(this);
    return noErr;
  }
  return kNotLoadedByFactoryErr;
}

// ---------------------------------------------------------------------------------------------------
// Information and deletion

SInt16 CAudioFileFactory::GetAudioFileInfo(FSRef* ioFile, CAudioFilePrms* outPrms) {
  const SInt16 err = ReadAudioFileInfo(ioFile, outPrms);
  PostFileErrorMessage(err);
  return err;
}

SInt16 CAudioFileFactory::ReadAudioFileInfo(FSRef* ioFile, CAudioFilePrms* outPrms) {
  return Guarded("CAudioFileFactory::GetAudioFileInfo failed", [&]() -> SInt16 {
    ThrowIfNil_(ioFile);
    ThrowIfNil_(outPrms);
    Boolean isFolder = false;
    Boolean wasAliased = false;
    // The caller's reference is rewritten here: for an alias it names the target afterwards,
    // through a whole chain of aliases if need be. The search below must compare the real file,
    // not the alias.
    ThrowIfOSErr_(FSResolveAliasFile(ioFile, true, &isFolder, &wasAliased));
    if (isFolder) return notAFileErr;
    CAudioFile* found = nullptr;
    SInt16 searched = SearchForFSRef(&found, ioFile, CAudioFile::kSyncReading, 0, 0);
    // A loaded file answers through a short-lived handle, which the holder releases at the end.
    // When nothing was found the holder is empty and releases nothing.
    Held<CAudioFile> handle(found);
    Held<CPhysicalFile> file;
    if (searched == kFileNotLoadedErr) {
      // Only for the question: read-only, its header read, released again at once (no handle on it).
      file.reset(new CPhDirectFile);
      SInt16 permission = fsRdPerm;
      ThrowIfOSErr_(file->Prepare(ioFile, 0, &permission, 0, nullptr));
      ThrowIfOSErr_(file->Initialize(0, 0, nullptr, 0));
    } else if (searched != noErr) {
      return searched;
    }
    // Exactly one source is set here: the file just opened, or else the handle from the search.
    // The parameters come with a reference to release, so their contents are copied out before the
    // holder lets go.
    Held<CAudioFilePrms> prms(file ? file->GetAudioFilePrms() : handle->GetAudioFilePrms());
    ThrowIfNil_(prms);
    *outPrms = *prms;
    return noErr;
  });
}

SInt16 CAudioFileFactory::GetAudioFileInfo(FSSpec* inFile, CAudioFilePrms* outPrms) {
  if (inFile == nullptr) return kNilResult;
  FSRef ref;
  const OSErr made = FSpMakeFSRef(inFile, &ref);
  // A failure to make the reference is returned without an alert; only the call below shows one.
  if (made != noErr) return made;
  return GetAudioFileInfo(&ref, outPrms);
}

SInt16 CAudioFileFactory::DeleteFile(const FSRef* inFile) {
  if (inFile == nullptr || gAudioFileFactory == nullptr) return kNilResult;
  // Loaded files are refused before the disk is touched, with an explanation of their own. This
  // path returns directly, so PostFileErrorMessage does not add a second alert.
  if (gAudioFileFactory->IsAudioFileLoaded(inFile)) {
    DoErrorByID(CFSTR("AudioFileFactory"),
                CFSTR("Error: this file is already loaded into the Project and cannot be replaced by this command. "
                      "Please use a different name or, if applicable, the 'Save As' command"),
                kFileIsLoadedErr, nullptr, kStandardButtonCFText);
    return kFileIsLoadedErr;
  }
  const OSErr err = FSDeleteObject(inFile);  // a file held open elsewhere in the program stays (fBsyErr)
  PostFileErrorMessage(err);
  return err;
}

SInt16 CAudioFileFactory::DeleteFile(const FSSpec* inFile) {
  if (inFile == nullptr) return kNilResult;
  FSRef ref;
  const OSErr made = FSpMakeFSRef(inFile, &ref);
  if (made != noErr) return made;
  return DeleteFile(&ref);
}

// ---------------------------------------------------------------------------------------------------
// New files with their handles

SInt16 CAudioFileFactory::GetNewEmptyAudioFile(CAudioFile** outFile, CFURLRef inURL, CAudioFilePrms* inPrms,
                                               UInt8 inWithOverview, UInt16 inProperties, UInt8 inShare,
                                               UInt8 inEditable, UInt8 inRaw) {
  const SInt16 err = Guarded("CAudioFileFactory::GetNewEmptyAudioFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    FSRef ref;
    ThrowIfOSErr_(GetNewAudioFileFSRef(inURL, inPrms, &ref));
    // The parameters that shaped the new file are also passed as the raw ones, but they are read
    // there only when the file is to be treated as headerless.
    return CreateNewAudioFileHD(outFile, &ref, inWithOverview, inProperties, inShare, inEditable, 0, inRaw, inPrms);
  });
  PostFileErrorMessage(err);
  return err;
}

SInt16 CAudioFileFactory::GetNewRecAudioFile(CAudioFile** outFile, CFStringRef inName, FSRef* inFile,
                                             CAudioFilePrms* inPrms) {
  // GetNewEmptyAudioFile shows its own failure.
  return Guarded("CAudioFileFactory::GetNewRecAudioFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    // The name matters only when no file is given; otherwise the URL is made from that file.
    CFURLRef url = inFile == nullptr ? GetNewRecCFURL(inName) : CFURLCreateFromFSRef(nullptr, inFile);
    ThrowIfNil_(url);
    // The URL is owned here whichever way it was made, so the holder releases it on every way out,
    // including a throw.
    std::unique_ptr<const void, decltype(&CFRelease)> urlHolder(url, &CFRelease);
    // Works on a copy, so the caller's parameters stay unchanged. Without any, the factory's
    // defaults for new files fill it in.
    CAudioFilePrms prms = inPrms != nullptr ? CAudioFilePrms(*inPrms) : CAudioFilePrms();
    if (inPrms == nullptr) ThrowIfOSErr_(GetNewAudioFileDefaults(&prms, nullptr));
    // The recording file gets all access properties but no overview, and is neither shared,
    // editable nor raw. It therefore lives as long as its handle.
    return GetNewEmptyAudioFile(outFile, url, &prms, 0, CAudioFile::kPropertiesMask, 0, 0, 0);
  });
}

SInt16 CAudioFileFactory::GetNewEmptyTempAudioFile(CAudioFile** outFile, CAudioFilePrms* inPrms, SInt16 inVolume) {
  const SInt16 err = Guarded("CAudioFileFactory::GetNewEmptyTempAudioFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    FSRef ref;
    ThrowIfOSErr_(GetNewEmptyTempAudioFileFSRef(&ref, inPrms, inVolume));
    // The result is editable with full access and stays out of the loaded list, so the returned
    // handle alone keeps it alive.
    return CreateNewAudioFileHD(outFile, &ref, 0, CAudioFile::kPropertiesMask, 0, 1, 0, 0, nullptr);
  });
  PostFileErrorMessage(err);
  return err;
}

SInt16 CAudioFileFactory::GetTempPhysicalFile(CPhysicalFile** outFile, CAudioFilePrms* inPrms, UInt8 inEditable,
                                              UInt8 inWithOverview, UInt8 inInMemory, SInt16 inVolume) {
  // Hands out the physical file itself, without a handle. The caller receives the creation
  // reference and must release it; handles can be made on it with GetAudioFileFromPhFile.
  const SInt16 err = Guarded("CAudioFileFactory::GetTempPhysicalFile failed", [&]() -> SInt16 {
    ThrowIfNil_(outFile);
    *outFile = nullptr;
    FSRef ref;
    ThrowIfOSErr_(GetNewEmptyTempAudioFileFSRef(&ref, inPrms, inVolume));
    Held<CPhysicalFile> file(inEditable ? static_cast<CPhysicalFile*>(new CPhEditableFile)
                                        : static_cast<CPhysicalFile*>(new CPhDirectFile));
    SInt16 permission = fsRdWrPerm;
    const SInt16 prepared = file->Prepare(&ref, 1, &permission, 0, nullptr);
    if (prepared != noErr) {
      FSDeleteObject(&ref);  // never handed to a physical file that would delete it
      return prepared;
    }
    // Prepare receives the permission by address and may change it. A temporary file that cannot
    // be written is of no use, so anything less than read and write access fails.
    if (permission != fsRdWrPerm) Throw_(err_AssertFailed);
    ThrowIfOSErr_(file->Initialize(inWithOverview, inInMemory, nullptr, 0));
    *outFile = file.release();
    return noErr;
  });
  PostFileErrorMessage(err);
  return err;
}
