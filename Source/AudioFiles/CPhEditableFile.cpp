/*
 * Edits audio by rearranging a list of byte ranges, leaving the disk file as it is until a save.
 * Positions arrive in frames, become list positions through BytesOf, and the resulting frame count
 * is read back from the list, which decides the length. An edit changes the list first, then drops
 * cached blocks (SamplesChanged), then updates the parameters and last the overview, which needs
 * the new frame count. Processing runs from BeginEdit through WriteEditSync to EndEdit or
 * AbortEdit. Prepare creates the list and Initialize fills it, so both come before any edit.
 */
#include "AudioFiles/CPhEditableFile.h"

#include <new>
#include <utility>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CAudioSectionItem.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMultiAudioFileManager.h"
#include "AudioFiles/CPhDirectFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Undo/CUndoRedoAction.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {

// A failure inside an edit becomes its result and goes to the debug trace with the operation's name.
template <class Steps>
SInt16 Guarded(const char* inNote, Steps&& inSteps) {
  // The steps may throw through the ThrowIf macros or simply return a code; both arrive here as
  // one SInt16, so callers test a result and need no handler of their own.
  const SInt16 err = CatchAsResult([&]() -> SInt16 { return inSteps(); });
  if (err != noErr) DoErrorDebug(inNote, err);
  return err;
}

// The list hands out raw bytes without converting them, so one byte position must mean the same
// frame in every section: 4 bytes are one 16-bit stereo frame but two 16-bit mono frames. The
// sample rate is not compared.
bool SameLayout(CPhysicalFile& inOne, CPhysicalFile& inOther) {
  return inOne.GetNumOfChannels() == inOther.GetNumOfChannels() &&
         inOne.GetNumOfBytesPerSample() == inOther.GetNumOfBytesPerSample() &&
         inOne.GetByteOrder() == inOther.GetByteOrder() && inOne.GetAre32BitsFloats() == inOther.GetAre32BitsFloats();
}

}  // namespace

CPhEditableFile::CPhEditableFile() { mAbleToUseEditFile = 1; }

// Dispose must run here, while the object is still a CPhEditableFile: once the base destructor
// runs, a virtual call no longer reaches this override, and the list and the edit file would be
// left behind.
CPhEditableFile::~CPhEditableFile() { Dispose(); }

// ---------------------------------------------------------------------------------------------------
// Life

SInt16 CPhEditableFile::Prepare(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                                CAudioFilePrms* inRawPrms) {
  // The base disposes of the former state first, through the override below, so a list from an
  // earlier Prepare is gone before the new one is made.
  SInt16 err = CPhysicalFile::Prepare(inFile, inTemporary, ioPermission, inRaw, inRawPrms);
  if (err != noErr) return err;
  mSections = new (std::nothrow) CMultiAudioFileManager;
  if (mSections == nullptr) {
    Dispose();
    return kNilResult;
  }
  return noErr;
}

SInt16 CPhEditableFile::PrepareAgain(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                                     CAudioFilePrms* inRawPrms) {
  CMultiAudioFileManager* kept = mSections;
  mSections = nullptr;  // not deleted by the Dispose inside Prepare
  // Clearing waits for the reads in flight and lets go of the sections of the old file before the
  // base reopens it. The saved copies of undo steps live in the list object, which is why the
  // object is kept and not replaced.
  if (kept != nullptr) kept->ClearAudioSectionItemList();
  SetOverviewAside();
  // The base version is called by name, since this class's own Prepare would create a second list.
  // The kept list goes back even when this fails, so that the undo steps still find their copies.
  const SInt16 err = CPhysicalFile::Prepare(inFile, inTemporary, ioPermission, inRaw, inRawPrms);
  mSections = kept;
  return err;
}

void CPhEditableFile::CloseAfterFailedReopen() {
  CMultiAudioFileManager* kept = std::exchange(mSections, nullptr);  // not deleted by the Dispose
  // Its sections may hold the file just prepared (a failure after they were given it): it closes now.
  if (kept != nullptr) kept->ClearAudioSectionItemList();
  CPhysicalFile::CloseAfterFailedReopen();
  mSections = kept;
}

SInt16 CPhEditableFile::Dispose() {
  // The list goes first because its destructor waits for reads in flight, and these still use the
  // file the base is about to close. A second call finds null pointers here and only runs the base
  // part.
  delete mSections;
  mSections = nullptr;
  ReleaseEditFile();
  return CPhysicalFile::Dispose();
}

SInt16 CPhEditableFile::Initialize(UInt8 inUseOverview, UInt8 inUseSampleBuffer, CFile* inOverviewFile,
                                   UInt8 inOverviewFlag) {
  if (mState == kStateClosed) return kPhysicalFileNotPreparedErr;
  if (mSections == nullptr) return kNilResult;
  const SInt16 err = Guarded("CPhEditableFile::Initialize failed", [&]() -> SInt16 {
    ThrowIfOSErr_(mSections->Initialize());
    // The base is told to make neither overview nor sample buffer: both are made further down,
    // once the list can deliver the samples.
    ThrowIfOSErr_(CPhysicalFile::Initialize(0, 0, nullptr, 0));
    UInt32 bytes = 0;
    ThrowIfOSErr_(BytesOf(mPrms->GetNumOfFrames(), &bytes));
    // The list must be empty at this point, otherwise the assignment answers -27385. The byte
    // count comes from the frame count, so anything in the file behind the sound data stays
    // outside the stream.
    ThrowIfOSErr_(mSections->AssignOriginalFile(mOrgFile, bytes, GetOrgFileSoundStartMarker()));
    if (inUseSampleBuffer) ThrowIfOSErr_(InitializeSampleDataBuffer(bytes));
    if (inUseOverview) ThrowIfOSErr_(InitializeGraphicOverview(inOverviewFile, inOverviewFlag));
    return noErr;
  });
  // The base step may already have raised the state when a later step fails. Going back to
  // prepared keeps the file from passing as initialized with an empty or half set up list.
  if (err != noErr) mState = kStatePrepared;
  return err;
}

SInt16 CPhEditableFile::BytesOf(UInt32 inFrames, UInt32* outBytes) {
  // The product is formed in 64 bits because list positions have only 32. At 4 bytes per frame,
  // 0x3FFFFFFF frames give 0xFFFFFFFC and pass, while 0x40000000 frames give 0x100000000 and are
  // refused instead of wrapping to 0.
  const UInt64 bytes = Frames2Bytes(inFrames);
  if (bytes > 0xFFFFFFFFu) return fsDataTooBigErr;
  *outBytes = UInt32(bytes);
  return noErr;
}

// Has to follow every change of the list, else the inner handle would go on serving samples read
// before it. The file may have no inner handle.
void CPhEditableFile::SamplesChanged() {
  mSamplesDirty = 1;
  if (mInnerHandle != nullptr) mInnerHandle->ResetSyncAudioBuffers(0);
}

// ---------------------------------------------------------------------------------------------------
// Transfers

SInt16 CPhEditableFile::IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) {
  if (mState < kStatePrepared) return kIOOnUnpreparedFileErr;
  if (ioBuffer == nullptr || mFileAccess == nullptr || mSections == nullptr) return kNilResult;
  switch (inOperation) {
    case kIOReadASync: {
      // The render thread's transfers: a save that replaces the disk file holds the lock.
      const RenderCycleGuard cycle(*this);
      // The guard covers only the queuing and ends with this call. The transfer that goes on
      // afterwards is counted by the list itself, which waits for it before it is cleared.
      if (!cycle.Entered()) return kResultLockedSkipped;
      return mSections->ReadASyncByFileBuffer(ioBuffer);
    }
    case kIOReadSync:
      return mSections->ReadSyncByFileBuffer(ioBuffer);
    case kIOWriteASync:
    case kIOWriteSync:
      // Frames reach the file through its edits; the disk file keeps what it holds until the save.
      return kResultNotImplemented;
    default:
      return noErr;
  }
}

SInt16 CPhEditableFile::IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) {
  if (mState < kStatePrepared) return kIOOnUnpreparedFileErr;
  // Only the save may write here, as MayWriteDiskFile tells. The count is set to 0 so that a
  // caller who looks only at it sees that nothing was written.
  if (inOperation == kIOWriteSync && !MayWriteDiskFile()) {
    if (outActual != nullptr) *outActual = 0;
    return kResultNotImplemented;
  }
  return TransferOrigFileSync(ioData, inCount, outActual, inOperation);
}

SInt16 CPhEditableFile::ReadEditSync(const void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  if (mEditFile == nullptr) return kNoEditFileErr;
  // The memory is filled by the read, so the caller must pass writable memory despite the const in
  // the signature. The position refers to the edit file and not to the edited stream.
  return mEditFile->ReadOrigSync(const_cast<void*>(outData), inCount, outActual, inPosition);
}

SInt16 CPhEditableFile::ReadEditSync(CFileBuffer* ioBuffer) {
  if (mEditFile == nullptr) return kNoEditFileErr;
  return mEditFile->ReadSync(ioBuffer);
}

SInt16 CPhEditableFile::WriteEditSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) {
  if (mEditFile == nullptr) return kNoEditFileErr;
  return mEditFile->WriteOrigSync(inData, inCount, outActual, inPosition);
}

SInt16 CPhEditableFile::WriteEditSync(CFileBuffer* ioBuffer) {
  if (mEditFile == nullptr) return kNoEditFileErr;
  return mEditFile->WriteOrigSync(ioBuffer);
}

// ---------------------------------------------------------------------------------------------------
// The edit file

SInt16 CPhEditableFile::BeginEdit(UInt8, SInt32) {
  if (mPrms == nullptr) return kNilResult;
  if (mEditFile != nullptr) return kEditFileAlreadyOpenErr;
  return Guarded("CPhEditableFile::BeginEdit failed", [&]() -> SInt16 {
    // Starting from a copy of this file's parameters gives the edit file the same sample layout,
    // which EndEdit relies on when it puts the file's bytes into the list.
    CAudioFilePrms prms(*mPrms);
    prms.SetNumOfFrames(0);
    prms.SetFileType('AIFF');
    CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
    ThrowIfNil_(factory);
    FSRef ref;
    ThrowIfOSErr_(factory->GetNewEmptyTempAudioFileFSRef(&ref, &prms, 0));
    mEditFile = new CPhDirectFile;
    SInt16 permission = fsRdWrPerm;
    ThrowIfOSErr_(mEditFile->Prepare(&ref, 1, &permission, 0, nullptr));
    // Prepare may hand back a lesser permission than was asked for. An edit file that cannot be
    // written is useless, so this counts as a failure.
    if (permission != fsRdWrPerm) Throw_(err_AssertFailed);
    ThrowIfOSErr_(mEditFile->Initialize(0, 0, nullptr, 0));
    return noErr;
  });
}

void CPhEditableFile::ReleaseEditFile() {
  if (mEditFile == nullptr) return;
  CPhDirectFile* file = mEditFile;
  // The member is cleared before the release, so nothing that runs during it can reach the file
  // through this object.
  mEditFile = nullptr;
  file->Release(nullptr);
}

SInt16 CPhEditableFile::AbortEdit() {
  if (mEditFile == nullptr) return kNoEditFileErr;
  ReleaseEditFile();
  return noErr;
}

SInt16 CPhEditableFile::EndEdit(UInt32 inFramesWritten, UInt32 inStart, UInt32 inEnd, UInt8 inAdjustPositions) {
  // Everything checked up to the end of the guarded steps happens before the list changes, so a
  // failure there leaves the edited audio as it was and the edit file open for another EndEdit or
  // an AbortEdit.
  if (mEditFile == nullptr || mPrms == nullptr || mSections == nullptr) return kNilResult;
  if (inEnd < inStart) return Result(err_AssertFailed);
  if (inEnd > mPrms->GetNumOfFrames()) return eofErr;
  const SInt16 err = Guarded("CPhEditableFile::EndEdit failed", [&]() -> SInt16 {
    UInt32 start = 0, end = 0, written = 0;
    ThrowIfOSErr_(BytesOf(inStart, &start));
    ThrowIfOSErr_(BytesOf(inEnd, &end));
    ThrowIfOSErr_(BytesOf(inFramesWritten, &written));
    CAudioFilePrms prms(*mPrms);
    prms.SetNumOfFrames(inFramesWritten);
    prms.SetFileType('AIFF');
    ThrowIfOSErr_(mEditFile->SetAudioFilePrms(&prms));
    // With 4 bytes per frame, a selection from 100 to 200 and 50 frames written, the section holds
    // 200 bytes and replaces bytes 400 to 800, so the stream gets 200 bytes shorter. With 0 frames
    // written the list inserts nothing and only removes the range.
    const CAudioSectionItem section(mEditFile->GetOrgFile(), start, written, mEditFile->GetOrgFileSoundStartMarker());
    ThrowIfOSErr_(mSections->ReplaceWith(start, end, &section));
    return noErr;
  });
  if (err != noErr) return err;
  SamplesChanged();
  UpdateAudioFilePrms(inFramesWritten, inStart, inEnd, inAdjustPositions, 0);
  // The edit file object can go now because the section in the list holds its disk file, from
  // which the new frames are read from here on.
  ReleaseEditFile();
  SInt16 rebuilt = noErr;
  // An equal length leaves the frames behind the selection where they were, so only the selection
  // is redrawn; otherwise all that follows has moved. A failure here does not take the edit back:
  // the broadcast still goes out and the code is returned after it.
  if (HasGraphicOverview())
    rebuilt = RebuildGraphicOverview(inStart, inFramesWritten == inEnd - inStart ? inEnd : GetNumOfFrames());
  EditEnded ended{inFramesWritten, inStart, inEnd};
  BroadcastMessage(kMsgEditEnded, &ended);
  return rebuilt;
}

// ---------------------------------------------------------------------------------------------------
// Edits

SInt16 CPhEditableFile::DoCut(const CAudioSelection* inSelection) {
  if (mSections == nullptr || inSelection == nullptr || mPrms == nullptr) return kNilResult;
  const UInt32 from = inSelection->GetStart(), to = inSelection->GetEnd();
  UInt32 start = 0, end = 0;
  SInt16 err = BytesOf(from, &start);
  if (err == noErr) err = BytesOf(to, &end);
  // The list checks the range and answers -39 for a position beyond the stream, so parameters and
  // overview are touched only after a cut that took place.
  if (err == noErr) err = mSections->Cut(start, end);
  if (err != noErr) return err;
  SamplesChanged();
  UpdateAudioFilePrms(0, from, to, 1, 0);
  return HasGraphicOverview() ? CutGraphicOverview(from, to) : SInt16(noErr);
}

SInt16 CPhEditableFile::DoTrim(CAudioSelection* inSelection) {
  if (mSections == nullptr || inSelection == nullptr || mPrms == nullptr) return kNilResult;
  const UInt32 from = inSelection->GetStart(), to = inSelection->GetEnd();
  const UInt32 kept = to - from;
  if (to > mPrms->GetNumOfFrames()) return eofErr;
  if (kept == mPrms->GetNumOfFrames()) return kResultUnchanged;
  UInt32 bytes = 0;
  // The front is cut first, which moves the selection to frame 0. Keeping 300 to 700 of 1000
  // frames cuts 0 to 300, leaving 700 frames, and then 400 to 700, leaving 400.
  if (from != 0) {
    SInt16 err = BytesOf(from, &bytes);
    if (err == noErr) err = mSections->Cut(0, bytes);
    if (err != noErr) return err;
    SamplesChanged();
    UpdateAudioFilePrms(0, 0, from, 1, 0);
  }
  // Read again, because the first cut has already shortened the file; the count from before it
  // would put the end of the second cut beyond the stream.
  const UInt32 frames = mPrms->GetNumOfFrames();
  if (kept < frames) {
    UInt32 end = 0;
    SInt16 err = BytesOf(kept, &bytes);
    if (err == noErr) err = BytesOf(frames, &end);
    if (err == noErr) err = mSections->Cut(bytes, end);
    if (err != noErr) return err;
    SamplesChanged();
    UpdateAudioFilePrms(0, kept, frames, 1, 0);
  }
  return RebuildGraphicOverview(0, GetNumOfFrames());
}

// Takes the whole source, not a selection of it, and gives each section its final place in this
// stream. Growing the vector may throw, so DoReplace calls this inside Guarded.
SInt16 CPhEditableFile::SourceSections(CPhysicalFile* inSource, UInt32 inAt, std::vector<CAudioSectionItem>* outSections,
                                       UInt32* outFrames) {
  if (!SameLayout(*this, *inSource)) return kResultBadValue;
  *outFrames = inSource->GetNumOfFrames();
  UInt64 at = inAt;
  auto* editable = dynamic_cast<CPhEditableFile*>(inSource);
  if (editable != nullptr && editable->mSections != nullptr) {
    // The edited audio of the source, copied before this list changes (the source may be this file).
    CMultiAudioFileManager* list = editable->mSections;
    // The list counts its sections from 1. For a start of 400 and sections of 1000 and 200 bytes,
    // the copies start at 400 and 1400; file and offset are taken over, so no audio is copied.
    for (UInt32 i = 1; i <= list->GetNumOfSections(); ++i) {
      CAudioSectionItem* item = nullptr;
      list->GetAudioSectionItemAtIndex(i, &item);
      outSections->emplace_back(item->GetFile(), UInt32(at), item->GetHowManyBytes(), item->GetOffset());
      at += item->GetHowManyBytes();
    }
    *outFrames = Bytes2Frames(list->GetBytesLength());
    return noErr;
  }
  // A source without a section list is a single range, from its first sample to its last frame.
  if (inSource->GetOrgFile() == nullptr) return kNilResult;
  const UInt64 bytes = inSource->Frames2Bytes(*outFrames);
  if (bytes > 0xFFFFFFFFu) return fsDataTooBigErr;
  outSections->emplace_back(inSource->GetOrgFile(), inAt, UInt32(bytes), inSource->GetOrgFileSoundStartMarker());
  return noErr;
}

SInt16 CPhEditableFile::DoReplace(CAudioSelection* inSelection, CPhysicalFile* inSource, UInt8 inMoveMarkers) {
  if (mSections == nullptr || inSource == nullptr || inSelection == nullptr || mPrms == nullptr) return kNilResult;
  const UInt32 from = inSelection->GetStart(), to = inSelection->GetEnd();
  if (to > mPrms->GetNumOfFrames()) return eofErr;
  UInt32 start = 0, end = 0, frames = 0;
  SInt16 err = BytesOf(from, &start);
  if (err == noErr) err = BytesOf(to, &end);
  std::vector<CAudioSectionItem> sections;
  // The copies must be complete before the cut below: when a file is pasted into itself, the cut
  // would otherwise change the very sections being copied.
  if (err == noErr) err = Guarded("CPhEditableFile::DoReplace failed", [&]() -> SInt16 {
      return SourceSections(inSource, start, &sections, &frames);
    });
  if (err != noErr) return err;
  if (end > start) {
    err = mSections->Cut(start, end);
    if (err != noErr) return err;
  }
  // The sections are in ascending order and each starts where the one before it ends, so every
  // paste lands directly behind the previous one and the audio after the selection moves back as a
  // whole.
  for (const CAudioSectionItem& section : sections) {
    err = mSections->Paste(section.GetFrom(), &section);
    if (err != noErr) break;
  }
  // The list has changed even when a paste failed, so the cached blocks are dropped and the frame
  // count is read from the list before the error is returned.
  SamplesChanged();
  UpdateAudioFilePrms(frames, from, to, 1, inMoveMarkers);
  if (err != noErr) return err;
  return HasGraphicOverview() ? ReplaceGraphicOverview(from, to, frames) : SInt16(noErr);
}

SInt16 CPhEditableFile::DoPaste(UInt32 inPosition, CPhysicalFile* inSource, UInt8 inMoveMarkers) {
  // An empty selection makes the replacement a pure insertion: start equals end, nothing is cut. A
  // position equal to the frame count appends, a greater one gives eofErr.
  CAudioSelection selection(kChannelBoth, inPosition, inPosition);
  return DoReplace(&selection, inSource, inMoveMarkers);
}

SInt16 CPhEditableFile::UpdateAudioFilePrms(UInt32 inNewLength, UInt32 inStart, UInt32 inEnd, UInt8 inScaleInside,
                                            UInt8 inMoveAtInsertPoint) {
  if (mPrms == nullptr || mSections == nullptr) return kNilResult;
  if (inEnd < inStart) return Result(err_AssertFailed);
  // The list must already hold the new state when this runs, since the frame count comes from it
  // and not from the arguments, which serve only to move the loop.
  mPrms->SetNumOfFrames(Bytes2Frames(mSections->GetBytesLength()));
  CAudioLoop loop;
  mPrms->GetAudioLoop(&loop);
  const UInt32 loopStart = CNumericalUtilities::GetNewPosition(loop.GetLoopStart(), inNewLength, inStart, inEnd,
                                                               inScaleInside != 0, inMoveAtInsertPoint != 0);
  const UInt32 loopEnd = CNumericalUtilities::GetNewPosition(loop.GetLoopEnd(), inNewLength, inStart, inEnd,
                                                             inScaleInside != 0, inMoveAtInsertPoint != 0);
  loop.SetLoopStart(loopStart);
  loop.SetLoopEnd(loopEnd);
  // Both ends can fall on the same frame, for instance when the audio between them was cut; a loop
  // without length is switched off.
  if (loopStart == loopEnd) loop.SetLoopType(kLoopNone);
  mPrms->SetAudioLoop(&loop);
  mPrmsDirty = 1;
  return noErr;
}

SInt16 CPhEditableFile::SetAudioFilePrms(CAudioFilePrms* inPrms) {
  // Until Initialize has filled the list its length is 0, which would wipe out the frame count, so
  // the base takes the parameters as given.
  if (inPrms == nullptr || mPrms == nullptr || mSections == nullptr || mState < kStateInitialized)
    return CPhysicalFile::SetAudioFilePrms(inPrms);
  CAudioFilePrms prms(*inPrms);
  prms.SetNumOfFrames(Bytes2Frames(mSections->GetBytesLength()));
  return CPhysicalFile::SetAudioFilePrms(&prms);
}

// ---------------------------------------------------------------------------------------------------
// Undo

SInt16 CPhEditableFile::PrepareUndoSelf(CUndoRedoAction* inAction) {
  return Guarded("CPhEditableFile::PrepareUndoSelf failed", [&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mSections);
    ThrowIfNil_(mPrms);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // The size of the parameter record is known only after writing it, so a 0 holds the place and
    // UpdateBlockLength fills it in at this marker. DoUndoSelf reads the parameters, the list and
    // the overview in the order written here.
    const SInt64 lengthField = stream->GetMarker();
    *stream << UInt32(0);
    UInt32 written = 0;
    ThrowIfOSErr_(mPrms->WriteToStream(stream, &written));
    ThrowIfOSErr_(UpdateBlockLength(stream, UInt32(lengthField)));
    ThrowIfOSErr_(mSections->PrepareUndo(inAction));
    if (HasGraphicOverview() && mOverview != nullptr) ThrowIfOSErr_(mOverview->PrepareUndo(inAction));
    return noErr;
  });
}

SInt16 CPhEditableFile::DoUndoSelf(CUndoRedoAction* inAction) {
  return Guarded("CPhEditableFile::DoUndoSelf failed", [&]() -> SInt16 {
    ThrowIfNil_(inAction);
    ThrowIfNil_(mSections);
    ThrowIfNil_(mPrms);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    // Read into a copy, so that a stream or list failure leaves the file's own parameters as they
    // were.
    CAudioFilePrms prms(*mPrms);
    UInt32 read = 0;
    ThrowIfOSErr_(prms.ReadFromStream(stream, &read));
    // The list first: when its block cannot be followed, nothing changes.
    ThrowIfOSErr_(mSections->DoUndo(inAction));
    // The list leaves itself as it is for a snapshot of no sections; the file's own record says whether
    // the step's audio was empty, and then it is emptied (an undo of a paste into an emptied file).
    if (prms.GetNumOfFrames() == 0 && mSections->GetBytesLength() > 0)
      ThrowIfOSErr_(mSections->Cut(0, mSections->GetBytesLength()));
    // Needed for the broadcast and lost with the assignment below. Undoing a cut from 1000 to 800
    // frames reports 1000 frames in place of the range 0 to 800.
    const UInt32 framesBefore = mPrms->GetNumOfFrames();
    *mPrms = prms;
    // The restored list has the last word over the frame count in the record, as after every other
    // edit.
    mPrms->SetNumOfFrames(Bytes2Frames(mSections->GetBytesLength()));
    mPrmsDirty = 1;
    SamplesChanged();
    // Every handle's cache of blocks read before holds samples of another state now.
    EditEnded whole{mPrms->GetNumOfFrames(), 0, framesBefore};
    BroadcastMessage(kMsgEditEnded, &whole);
    if (!HasGraphicOverview() || mOverview == nullptr) return noErr;
    const SInt16 restored = mOverview->DoUndo(inAction);
    // A step made before the file had an overview: the overview is made from the samples again.
    if (restored == kUndoRedoBlockNotFound) return RebuildGraphicOverview(0, GetNumOfFrames());
    return restored;
  });
}

SInt16 CPhEditableFile::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  if (inAction == nullptr || mSections == nullptr) return kNilResult;
  // The list drops the copies it saved for this step, and with them their hold on the files. Its
  // result is the one returned, whatever the overview answers.
  const SInt16 err = mSections->DisposeUndoRedoAction(inAction);
  // The overview's blocks too, also of an overview whose file is not initialized (a re-preparation after
  // a save that failed): the files the steps name go with them.
  CAudioFileOverviewHD* overview = StepsOverview();
  if (overview != nullptr && overview->NamesFilesInSteps()) overview->DisposeUndoRedoAction(inAction);
  return err;
}
