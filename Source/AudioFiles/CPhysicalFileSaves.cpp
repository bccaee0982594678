// The physical file's saves: in place (the header alone, or a whole new file exchanged with the disk
// file), under a new name, copies of the file or of a selection, and the export of a region list. Every
// write of samples is the export edit of a private handle on this file into a new file that a
// CAudioFileSave puts in place once it is complete.
#include <algorithm>
#include <memory>
#include <vector>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAppSpecificChunk.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileHeader.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CAudioFileSave.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhysicalFile.h"
#include "AudioFiles/EditOpCodes.h"
#include "AudioFiles/ProcessorParts.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Files/CSaveFile.h"
#include "Core/Files/CTempFile.h"
#include "Core/Progress/CProgressBarUser.h"
#include "CoreFoundation/Wrappers/TCFType.h"
#include "Files/Aliases.h"
#include "Files/FSRefURL.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {

// The private handle a copy reads this file through.
constexpr UInt16 kCopyProperties = CAudioFile::kSyncReading | CAudioFile::kASyncReading | CAudioFile::kSyncWriting;

// The stored samples are copied in blocks of this size, under the export's progress texts.
constexpr UInt64 kCopyBlockBytes = 1 << 20;
constexpr SInt16 kCopyProgressTitle = 12, kCopyProgressText = 6;

struct ReleaseObject {
  void operator()(CReferenceable* inObject) const { inObject->Release(nullptr); }
};
template <typename Object>
using Held = std::unique_ptr<Object, ReleaseObject>;

SInt16 Traced(const char* inOperation, SInt16 inErr) {
  if (inErr != noErr) DoErrorDebug(inOperation, inErr);
  return inErr;
}

// The bytes of the samples of a file whose samples have not changed, copied as they lie on its disk
// file into a new file of the same parameters (the samples alone: the frame count follows), so that
// a save that changes only the header and the chunk neither converts nor dithers a sample. A short read
// is -39; the shared progress display shows the copy, whose cancel (-128) ends it.
void CopyStoredSamples(CPhysicalFile* inFile, CAudioFile* inDestination, UInt32 inFrames) {
  CPhysicalFile* destination = inDestination->GetPhysicalFile();
  ThrowIfNil_(destination);
  const UInt64 total = inFile->Frames2Bytes(inFrames);
  const SInt64 from = inFile->GetOrgFileSoundStartMarker(), to = destination->GetOrgFileSoundStartMarker();
  std::vector<char> block(size_t(std::min<UInt64>(total, kCopyBlockBytes)));
  CProgressBarUser user;
  tph::audiofiles::ProgressScope progress(user);
  progress.Begin(UInt32((total + kCopyBlockBytes - 1) / kCopyBlockBytes), kCopyProgressTitle, kCopyProgressText, 1);
  UInt32 blocks = 0;
  for (UInt64 done = 0; done < total; done += block.size()) {
    const UInt32 count = UInt32(std::min<UInt64>(block.size(), total - done));
    UInt32 actual = 0;
    ThrowIfOSErr_(inFile->ReadOrigSync(block.data(), count, &actual, from + SInt64(done)));
    if (actual != count) Throw_(eofErr);
    ThrowIfOSErr_(destination->WriteOrigSync(block.data(), count, &actual, to + SInt64(done)));
    if (actual != count) Throw_(ioErr);
    progress.Update(++blocks);
  }
  Held<CAudioFilePrms> prms(inDestination->GetAudioFilePrms());
  ThrowIfNil_(prms);
  prms->SetNumOfFrames(inFrames);
  ThrowIfOSErr_(inDestination->SetAudioFilePrms(prms.get()));
}

// What reaches the new file of a whole-file save: the frames through the export edit, or the sample
// bytes as they are stored.
enum class Samples { kExported, kAsStored };

// Copies the selection's frames of the file (or, with regions, the regions one after the other) into
// the destination, through a private handle's export edit or, for the whole file whose samples are
// unchanged, as stored; then the loop goes with what it covers of the selection, moved by the
// selection's start, and the chunk, when given, with its header.
SInt16 WriteInto(CPhysicalFile* inFile, CAudioFile* inDestination, CAudioSelection* inSelection, UInt8 inMix,
                 CAppSpecificChunk* inChunk, CRegionManager* inRegions, Samples inSamples = Samples::kExported) {
  if (inDestination == nullptr || inSelection == nullptr) return kNilResult;
  if (inSamples == Samples::kAsStored) {
    CopyStoredSamples(inFile, inDestination, inSelection->GetEnd());
  } else if (inRegions != nullptr || inSelection->GetEnd() > inSelection->GetStart() ||
             inFile->GetNumOfFrames() != 0) {
    // A file cut down to nothing has no frame to copy: the destination keeps its header alone. (An empty
    // selection of a file that has frames is refused by the export, as there is nothing to save.)
    Held<CAudioFileHD> handle(new CAudioFileHD);
    ThrowIfOSErr_(handle->Initialize(inFile, kCopyProperties));
    CEPrmsExport prms;
    prms.mAudioSelection = inSelection;
    prms.mWriteDirect = 1;
    prms.mDestination = inDestination;
    prms.mMixChannels = inMix;
    if (inRegions != nullptr) {
      prms.mExportKind = CEPrmsExport::kExportRegionList;
      prms.mRegionManager = inRegions;
    }
    ThrowIfOSErr_(handle->DoEdit(kOpCodeExport, &prms));
  }
  if (inRegions != nullptr) return noErr;
  CAudioLoop loop;
  if (inFile->GetAudioLoop(&loop) == noErr) {
    // A loop that crosses an end of the selection keeps the part inside it; one that has no length
    // there is not taken.
    const UInt32 start = std::max(loop.GetLoopStart(), inSelection->GetStart());
    const UInt32 end = std::min(loop.GetLoopEnd(), inSelection->GetEnd());
    if (end > start) {
      Held<CAudioFilePrms> copy(inDestination->GetAudioFilePrms());
      ThrowIfNil_(copy);
      CAudioLoop moved;
      moved.SetLoop(start - inSelection->GetStart(), end - inSelection->GetStart(), loop.GetLoopType());
      copy->SetAudioLoop(&moved);
      ThrowIfOSErr_(inDestination->SetAudioFilePrms(copy.get()));
    }
  }
  if (inChunk != nullptr) {
    // A format without the program's chunk (headerless raw data) keeps the audio alone.
    const SInt16 stored = inDestination->SaveAppChunk(inChunk);
    if (stored == kResultNotImplemented) return noErr;
    ThrowIfOSErr_(stored);
    ThrowIfOSErr_(inDestination->SaveAudioFileHeader());
  }
  return noErr;
}

// A new file at the URL written from the file and put in place when complete.
SInt16 SaveInto(CPhysicalFile* inFile, CFURLRef inURL, CAudioFilePrms* inPrms, CAudioSelection* inSelection,
                UInt8 inMix, CAppSpecificChunk* inChunk, CRegionManager* inRegions, FSRef* outPlace) {
  CAudioFileSave save;
  SInt16 err = save.Begin(inURL, inPrms, nullptr);
  if (err == noErr)
    err = CatchAsResult([&]() { return WriteInto(inFile, save.GetAudioFile(), inSelection, inMix, inChunk, inRegions); });
  if (err == noErr) err = save.Commit();
  if (err == noErr && outPlace != nullptr) *outPlace = save.GetPlace();
  return err;
}

// The permission a saved file is opened with again: an editable file keeps its access (its edits go to
// edit files), any other file is opened for reading and writing.
SInt16 ReopenPermission(bool inAbleToUseEditFile, SInt16 inOld) {
  return !inAbleToUseEditFile && inOld != fsRdWrPerm ? SInt16(fsRdWrPerm) : inOld;
}

// Whether the file's own chunk on the disk holds the chunk's markers and regions already (none when it
// has no chunk).
bool IsOnDisk(CPhysicalFile& inFile, const CAppSpecificChunk& inChunk) {
  const std::unique_ptr<CAppSpecificChunk> stored(inFile.LoadAppChunk());
  if (!stored) return inChunk.GetMarkersCount() == 0 && inChunk.GetRegionsCount() == 0;
  return stored->HoldsTheSameMarksAs(inChunk);
}

// What saves a kill cut short left beside the disk file (a link followed) goes, as it does before every
// save that writes a new file there.
void DeleteLeftoversBeside(const FSRef& inFile) {
  FSRef target = inFile, folder;
  Boolean isFolder = false, wasAliased = false;
  if (FSResolveAliasFile(&target, true, &isFolder, &wasAliased) != noErr) return;
  if (FSGetCatalogInfo(&target, kFSCatInfoNone, nullptr, nullptr, nullptr, &folder) == noErr)
    CSaveFile::DeleteLeftovers(&folder);
}

class AdoptedURL : public TCFType {
public:
  explicit AdoptedURL(CFURLRef inRef) { SetCFRef(inRef, kCFOwnershipAdopt); }
  CFURLRef URL() const { return static_cast<CFURLRef>(GetCFRef()); }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Whether the file may be saved

Boolean CPhysicalFile::CanSave() {
  if (mHeader != nullptr && !mHeader->IsSaveSupported()) return false;
  if (OpenWithWrPermissionFailed() || mOrgFile == nullptr) return false;
  FSRef ref;
  if (mOrgFile->GetSpecifier(&ref) != noErr) return false;
  return FSCheckLock(&ref) == noErr;
}

Boolean CPhysicalFile::CanSaveIntoOriginal() {
  const SInt16 permission = GetFileDataPrivileges();
  return CanSave() && (permission == fsWrPerm || permission == fsRdWrPerm);
}

// ---------------------------------------------------------------------------------------------------
// Copies

SInt16 CPhysicalFile::DoSaveAudioSelectionAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAudioSelection* inSelection,
                                             UInt8 inMix, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr || inSelection == nullptr)
    return Traced("CPhysicalFile::DoSaveAudioSelectionAs failed", kNilResult);
  // No frame selected of a file that has frames is nothing to save (a file cut down to nothing is saved
  // whole, empty).
  if (inSelection->GetEnd() <= inSelection->GetStart() && GetNumOfFrames() > 0)
    return Traced("CPhysicalFile::DoSaveAudioSelectionAs failed", kResultBadValue);
  return Traced("CPhysicalFile::DoSaveAudioSelectionAs failed",
                SaveInto(this, inURL, inPrms, inSelection, inMix, inChunk, nullptr, nullptr));
}

SInt16 CPhysicalFile::DoSaveACopyAs(CFURLRef inURL, CAudioFilePrms* inPrms, UInt8 inMix, CAppSpecificChunk* inChunk) {
  CAudioSelection whole(2, 0, GetNumOfFrames());
  return DoSaveAudioSelectionAs(inURL, inPrms, &whole, inMix, inChunk);
}

SInt16 CPhysicalFile::DoExportRegionList(CFURLRef inURL, CAudioFilePrms* inPrms, CRegionManager* inRegions,
                                         UInt8 inMix) {
  if (inURL == nullptr || inRegions == nullptr) return Traced("CPhysicalFile::DoExportRegionList failed", kNilResult);
  const UInt64 total = inRegions->GetAudioRegionsTotLength();
  CAudioSelection all(2, 0, UInt32(std::min<UInt64>(total, 0xFFFFFFFFu)));
  return Traced("CPhysicalFile::DoExportRegionList failed",
                SaveInto(this, inURL, inPrms, &all, inMix, nullptr, inRegions, nullptr));
}

// ---------------------------------------------------------------------------------------------------
// Save in place and save as

SInt16 CPhysicalFile::DoSave(CAppSpecificChunk* inChunk) {
  if (mHeader == nullptr) return Traced("CPhysicalFile::DoSave failed", kNilResult);
  bool wholeFile = mSamplesDirty != 0 || !mHeader->IsOrgAudioFileHeaderCompatible();
  if (!wholeFile) {
    // Another program's chunk cannot be rewritten in place: the file is written whole.
    if (!mHeader->IsOrgAppSpecificChunkCompatible()) {
      wholeFile = true;
    } else {
      const bool chunkChanged = inChunk == nullptr || inChunk->IsDirtyFlagOn();
      if (!mPrmsDirty && !chunkChanged) return kResultUnchanged;
      // A fork open for reading only cannot take the header, and new markers or regions would take
      // writes at two places of the file (the header and the chunk), which a kill or a full disk could
      // leave half done: the file is written whole, beside it (its samples as they are stored).
      if (!CanSaveIntoOriginal() || (inChunk != nullptr && inChunk->IsDirtyFlagOn() && !IsOnDisk(*this, *inChunk)))
        wholeFile = true;
    }
  }
  // A file made read-only, immutable or locked since it was opened is not replaced either.
  FSRef original;
  SInt16 err = mOrgFile != nullptr ? mOrgFile->GetSpecifier(&original) : kNilResult;
  if (err == noErr) err = FSCheckLock(&original);
  if (err != noErr) return Traced("CPhysicalFile::DoSave failed", err);
  // Another program may have put another file in the place of the disk file: the fork still reads the
  // contents this file opened, and the header is not written into them.
  const SInt16 fork = mOrgFile->GetDataForkRefNum();
  const bool replaced = fork != -1 && !FSForkIsOfFile(fork, &original);
  if (wholeFile || replaced) return Traced("CPhysicalFile::DoSave failed", SaveWholeFile(inChunk, replaced));
  // The header alone: one write of its image at the start of the file (the first block of the disk,
  // where a kill leaves the old image or the new one, and whose bytes take no new room), then flushed.
  DeleteLeftoversBeside(original);
  {
    const tph::audiofiles::ChangedForScope<UInt8> writing(mWritingSave, 1);
    err = SaveAudioFileHeader();
  }
  if (err == noErr) {
    err = mOrgFile->FlushDataFork();
    if (err != noErr) mPrmsDirty = 1;  // saved again next time
  }
  return Traced("CPhysicalFile::DoSave failed", err);
}

SInt16 CPhysicalFile::SaveWholeFile(CAppSpecificChunk* inChunk, bool inReplaced, CAudioFilePrms* inPrms) {
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  FSRef original;
  if (factory == nullptr || mOrgFile == nullptr || mOrgFile->GetSpecifier(&original) != noErr) return kNilResult;
  Held<CAudioFilePrms> prms(GetAudioFilePrms());
  if (!prms) return kNilResult;
  if (inPrms != nullptr) {
    // The new format with the file's own frames.
    const UInt32 frames = prms->GetNumOfFrames();
    *prms = *inPrms;
    prms->SetNumOfFrames(frames);
  }
  const UInt8 hadOverview = mHasOverview, hadSampleBuffer = mHasSampleBuffer;
  const bool temporary = dynamic_cast<CTempFile*>(mOrgFile) != nullptr;
  AdoptedURL url(CFURLCreateFromFSRef(nullptr, &original));
  if (url.URL() == nullptr) return kNilResult;

  // Samples that have not changed are copied as stored, unless the format changes.
  const Samples samples = mSamplesDirty == 0 && inPrms == nullptr && !mRaw ? Samples::kAsStored : Samples::kExported;
  CAudioFileSave save;
  SInt16 err = save.Begin(url.URL(), prms.get(), this);
  CAudioSelection whole(2, 0, GetNumOfFrames());
  if (err == noErr)
    err = CatchAsResult([&]() { return WriteInto(this, save.GetAudioFile(), &whole, 0, inChunk, nullptr, samples); });
  if (err == noErr) err = save.EndWriting();
  if (err != noErr) return err;  // the disk file untouched

  Held<CFile> overviewFile;
  if (hadOverview && mOverview != nullptr) {
    err = mOverview->DoSave();
    if (err != noErr) return err;
    if (CFile* file = mOverview->GetOverviewFile(); file != nullptr) {
      file->AddRef(nullptr);
      overviewFile.reset(file);
    }
  }

  // While it is locked the render thread's transfers of an editable file are refused (3290) instead of
  // reaching a closed fork; lowered on every exit.
  const LockGuard locked(*this);
  const SInt16 permission = GetFileDataPrivileges();
  if (inReplaced) {
    // The other program's file goes; the open fork goes on reading what this file opened, for the
    // undo steps that name it, until its last holder closes it.
    err = save.PutInPlace();
    if (err != noErr) return err;
  } else {
    CloseOrgFileResourceFork();
    mOrgFile->CloseDataFork();
    FSRef oldContents;
    err = save.PutInPlace(&oldContents);
    if (err != noErr) {
      // The disk file as it was: it is read on as before.
      const SInt16 reopened = mOrgFile->OpenDataFork(permission);
      if (reopened != noErr) DoErrorDebug("CPhysicalFile::DoSave: the file could not be opened again", reopened);
      return err;
    }
    // The sections of undo steps made before the save read the old contents through the file object
    // that named the disk file: it moves onto them, and they leave the disk with its last holder.
    mOrgFile->MoveOntoOldContents(&oldContents);
    const SInt16 kept = mOrgFile->OpenDataFork(fsRdPerm);
    if (kept != noErr) DoErrorDebug("CPhysicalFile::DoSave: the old contents could not be opened", kept);
  }

  SInt16 reopen = ReopenPermission(mAbleToUseEditFile != 0, permission);
  err = PrepareAgain(&original, temporary, &reopen, mRaw, prms.get());
  if (err == noErr) err = InitializeSaved(hadOverview, hadSampleBuffer, overviewFile.get());
  if (err != noErr) {
    CloseAfterFailedReopen();
    return err;
  }
  SetDirty(0);
  return noErr;
}

SInt16 CPhysicalFile::PrepareAgain(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                                   CAudioFilePrms* inRawPrms) {
  SetOverviewAside();
  return Prepare(inFile, inTemporary, ioPermission, inRaw, inRawPrms);
}

void CPhysicalFile::CloseAfterFailedReopen() {
  SetOverviewAside();
  Dispose();
}

SInt16 CPhysicalFile::InitializeSaved(UInt8 inHadOverview, UInt8 inHadSampleBuffer, CFile* inOverviewFile) {
  if (!inHadOverview || inOverviewFile != nullptr)
    return Initialize(inHadOverview, inHadSampleBuffer, inOverviewFile, inOverviewFile != nullptr ? 1 : 0);
  // An overview without a file of its own gets a new one, which it builds.
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return kNilResult;
  CFile* file = nullptr;
  SInt16 err = factory->GetTempFile(&file, 0, false, CAudioFileFactory::kTrashFileType,
                                    CAudioFileFactory::kTrashFileType);
  if (err != noErr) return err;
  Held<CFile> held(file);
  return Initialize(inHadOverview, inHadSampleBuffer, file, 0);
}

SInt16 CPhysicalFile::DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAppSpecificChunk* inChunk) {
  if (inURL == nullptr) return Traced("CPhysicalFile::DoSaveAs failed", kNilResult);
  // Onto its own disk file: the file is written whole in the new format and exchanged with the old one,
  // as a save in place is.
  if (mOrgFile != nullptr && dynamic_cast<CTempFile*>(mOrgFile) == nullptr && CAudioFileSave::NamesDiskFileOf(inURL, this))
    return Traced("CPhysicalFile::DoSaveAs failed", SaveWholeFile(inChunk, false, inPrms));
  const SInt16 permission = GetFileDataPrivileges();
  const UInt8 hadOverview = mOverview != nullptr && mHasOverview;
  const UInt8 hadSampleBuffer = mHasSampleBuffer;
  FSRef place;
  CAudioSelection whole(2, 0, GetNumOfFrames());
  SInt16 err = SaveInto(this, inURL, inPrms, &whole, 0, inChunk, nullptr, &place);
  if (err != noErr) return Traced("CPhysicalFile::DoSaveAs failed", err);
  // The new file has the same waveform: the overview's data is reused as it is, by the same overview
  // object (PrepareAgain), whose files the undo steps made before name.
  Held<CFile> overviewFile;
  if (hadOverview) {
    if (CFile* file = mOverview->GetOverviewFile(); file != nullptr) {
      file->AddRef(nullptr);
      overviewFile.reset(file);
    }
  }
  const LockGuard locked(*this);
  SInt16 reopen = ReopenPermission(mAbleToUseEditFile != 0, permission);
  err = PrepareAgain(&place, 0, &reopen, 0, nullptr);
  if (err == noErr) err = InitializeSaved(hadOverview, hadSampleBuffer, overviewFile.get());
  if (err != noErr) {
    CloseAfterFailedReopen();
    return Traced("CPhysicalFile::DoSaveAs failed", err);
  }
  SetDirty(0);
  return noErr;
}
