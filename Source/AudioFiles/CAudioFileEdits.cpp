// The handle's edits: DoEdit's routing, the section-list edits under the handle's lock, in-place
// processing into the pending edit, exports, pastes and the conversion of paste material.
#include <memory>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CAFProcessorOpPrms.h"
#include "AudioFiles/CAudioFile.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileProcessor.h"
#include "AudioFiles/CEditParameters.h"
#include "AudioFiles/CPhEditableFile.h"
#include "AudioFiles/CPhysicalFile.h"
#include "ClassLib/LException.h"
#include "Core/EditModel/CAudioFilePrms.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFileUtilities.h"
#include "System/MacErrors.h"

using tph::audiofiles::kNilResult;

namespace {

// One clipboard shared by the handles in the process. It is a plain pointer with no reference
// taken here, so whoever sets it must keep the object alive until another value replaces it.
CAudioClipFiller* sClipboard = nullptr;

// Before an edit: the overview and temporary folders' volumes must have more than this free.
constexpr UInt32 kEditLowSpaceBytes = 10485760;
// An export needs this much beyond its samples on the destination's volume.
constexpr UInt64 kExportSpareBytes = 2097152;
// How long an edit waits for the handle's outstanding streamed transfers before it drops them.
constexpr UInt32 kBufferWaitTicks = 60;

// The record the physical file's edit broadcast carries: the frames that took the range's place, and the
// range [start, end) in the numbering before the edit.
struct EditEnded {
  // Cutting frames 100 to 300 gives {0, 100, 300}; pasting 500 frames at 1000 gives {500, 1000,
  // 1000}, an empty range. The length change is written - (end - start).
  UInt32 written, start, end;
};

// A reference released at the end of a scope.
template <typename Object>
struct Held {
  Object* object = nullptr;
  Held() = default;
  explicit Held(Object* inObject) : object(inObject) {}
  // A copy would release the same reference twice, so copying is ruled out.
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() {
    // A null object is allowed, so a holder can be set up before the result of the call that
    // filled its pointer has been checked.
    if (object != nullptr) object->Release(nullptr);
  }
};

// The handle's buffers after its file's samples changed: the synchronous ones at once (the next
// processing must not read pre-edit bytes from them), the streamed ones once their transfers ended:
// at once when they end within the wait, else as soon as they have.
void DropBuffers(CAudioFile* inFile) {
  inFile->ResetSyncAudioBuffers(true);
  if (inFile->WaitForIOASyncCompletition(kBufferWaitTicks) == noErr)
    inFile->ResetAudioBuffers(true);
  else
    inFile->ResetAudioBuffersWhenTransfersEnd();
}

// A change of the physical file's section list under the handle's lock (released on every exit), the
// buffers dropped; on success every handle on the file hears of it.
template <typename Change>
SInt16 ChangeSections(CAudioFile* inFile, const EditEnded& inRange, Change inChange) {
  CPhysicalFile* file = inFile->GetPhysicalFile();
  SInt16 err = noErr;
  inFile->Lock();
  try {
    // A returned code and a throw are handled differently: a code goes on to the buffer drop
    // below, even when it is an error, while a throw only unlocks and passes on to the caller.
    err = inChange(file);
  } catch (...) {
    inFile->Unlock();
    throw;
  }
  // Dropped while the lock is still held, so the old samples are gone from the buffers before the
  // handle is free again.
  DropBuffers(inFile);
  inFile->Unlock();
  if (err == noErr) {
    // Sent after the unlock, so listeners do not run under this handle's lock. The record is a
    // local copy: its address is good only for the duration of the broadcast.
    EditEnded record = inRange;
    file->BroadcastMessage(CPhEditableFile::kMsgEditEnded, &record);
  }
  return err;
}

// Passes the code through unchanged and reports it when it is an error. Nested calls report at
// each level, so a failed paste shows up under DoPaste and again under DoEdit.
SInt16 Traced(const char* inOperation, SInt16 inErr) {
  if (inErr != noErr) DoErrorDebug(inOperation, inErr);
  return inErr;
}

}  // namespace

// Hands back the previous clipboard so that a caller can put it back later. Null is accepted:
// copies then fail with kNilResult, and so do pastes that bring no source of their own.
CAudioClipFiller* tph::SetAudioFileClipboard(CAudioClipFiller* inClipboard) {
  CAudioClipFiller* before = sClipboard;
  sClipboard = inClipboard;
  return before;
}

CAudioClipFiller* tph::GetAudioFileClipboard() { return sClipboard; }

// ---------------------------------------------------------------------------------------------------
// The entry

SInt16 CAudioFile::DoEdit(SInt32 inOpCode, CEditParameters* inPrms) {
  // Tested outside the lambda because its first statement already reads the record.
  if (inPrms == nullptr) return Traced("CAudioFile::DoEdit() failed", kNilResult);
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    CAudioSelection* selection = inPrms->mAudioSelection;
    // Set anew for each edit. The commits of the pending edits read it only after the processor
    // has run and hand it to EndEdit as the flag for adjusting positions.
    inPrms->mScalePositions = 1;
    // Comes before the dispatch, so an error from the space check ends any operation, a plain copy
    // included, with nothing changed.
    ThrowIfOSErr_(CAudioFileFactory::DoWarningLowHDSpace(1, 1, 0, kEditLowSpaceBytes));

    // Channel values 0 and 1 name one channel; 2 is the value this code uses for selections over
    // the whole file. A mono file never takes this route, whatever its selection says.
    const bool oneChannel = GetEnableSingleChannelCutPaste() && GetNumOfChannels() > 1 && selection != nullptr &&
                            selection->GetChannel() < 2;
    if (oneChannel) {
      // Cut, clear, paste and replace have one-channel forms. They run through the processor into
      // a pending edit instead of changing the section list, so the other operations, such as
      // trim, keep their code and their usual route.
      switch (inOpCode) {
        case kOpCodeCut:
          inOpCode = kOpCodeSingleChannelCut;
          break;
        case kOpCodeClear:
          inOpCode = kOpCodeSingleChannelClear;
          break;
        case kOpCodePaste:
          inOpCode = kOpCodeSingleChannelInsert;
          break;
        case kOpCodeReplace:
          inOpCode = kOpCodeSingleChannelReplace;
          break;
        default:
          break;
      }
    }

    switch (inOpCode) {
      case kOpCodeCut:
        // The copy has to succeed before anything is removed: its failure throws here, and the
        // frames stay in the file. After that, a cut is the same as a clear.
        ThrowIfOSErr_(DoCopyToClipboard(selection, inPrms->mMarkerManager));
        [[fallthrough]];
      case kOpCodeClear: {
        if (mPhysicalFile == nullptr) return noErr;
        ThrowIfNil_(selection);
        // Taken before the edit, because the broadcast describes the range in the old numbering
        // and the selection is collapsed afterwards.
        const EditEnded range{0, selection->GetStart(), selection->GetEnd()};
        ThrowIfOSErr_(ChangeSections(this, range, [&](CPhysicalFile* inFile) { return inFile->DoCut(selection); }));
        // The selected frames are gone, so the selection shrinks to an insertion point where they
        // began: 100 to 300 becomes 100 to 100. This is skipped when the cut fails, since the line
        // above throws.
        selection->SetEnd(selection->GetStart());
        return noErr;
      }
      case kOpCodeCopy:
        return DoCopyToClipboard(selection, inPrms->mMarkerManager);
      case kOpCodePaste:
        return DoPaste(inPrms);
      case kOpCodeTrim: {
        if (mPhysicalFile == nullptr) return noErr;
        ThrowIfNil_(selection);
        // A trim is reported as the whole file being replaced by the selection. Keeping 100 to 300
        // of 1000 frames gives {200, 0, 1000}; the frame count must be read here, before the trim
        // changes it.
        const EditEnded range{selection->GetSelectionLength(), 0, GetNumOfFrames()};
        return ChangeSections(this, range, [&](CPhysicalFile* inFile) { return inFile->DoTrim(selection); });
      }
      case kOpCodeReplace:
        return DoReplace(inPrms);
      case kOpCodeExport:
        return DoExport(inPrms);
      case kOpCodeProcessIntoNewFile:
        return DoProcessIntoNewFile(inPrms);
      case kOpCodeLRToStereo:
        return DoLRToStereo(inPrms);
      case kOpCodeSingleChannelCut:
        // Same order as the ordinary cut: the clipboard is filled first, and an error there stops
        // the edit before the processor touches the channel.
        ThrowIfOSErr_(DoCopyToClipboard(selection, inPrms->mMarkerManager));
        return DoCommonProcess(inOpCode, inPrms);
      case kOpCodeSingleChannelReplace:
        return DoSingleChannelReplace(inPrms);
      case kOpCodeSingleChannelInsert:
        // An insert replaces nothing, so a selection that still has length is reported and then
        // collapsed to its start; the operation goes on instead of failing. Replace and insert
        // share one method and differ only in this step.
        if (selection != nullptr && selection->GetSelectionLength() > 0) {
          DoErrorDebug("theAudioSelection->GetSelectionLength() > 0 in [CAudioFile::DoEdit] - kOpCodeSingleChannelInsert",
                       kResultBadValue);
          selection->SetEnd(selection->GetStart());
        }
        return DoSingleChannelReplace(inPrms);
      default:
        // Operations without a case of their own go to the processor, the one-channel clear among
        // them. The code passed on is the one after the one-channel translation above.
        return DoCommonProcess(inOpCode, inPrms);
    }
  });
  return Traced("CAudioFile::DoEdit() failed", err);
}

// ---------------------------------------------------------------------------------------------------
// The pending edit

SInt16 CAudioFile::DoBeginEditing() {
  // Opens the pending edit at the resolution set for temporary files. A successful begin must be
  // followed by DoEndEditing or by the physical file's AbortEdit; InPendingEdit pairs them.
  if (mPhysicalFile == nullptr) return Traced("CAudioFile::DoBeginEditing() failed", kNilResult);
  return Traced("CAudioFile::DoBeginEditing() failed",
                mPhysicalFile->BeginEdit(true, GetTempFileBitResolutionCode()));
}

SInt16 CAudioFile::DoEndEditing(UInt32 inNewLength, UInt32 inStart, UInt32 inEnd, UInt8 inAdjustPositions) {
  if (mPhysicalFile == nullptr) return Traced("CAudioFile::DoEndEditing() failed", kNilResult);
  // Commits the edit: inNewLength frames take the place of [inStart, inEnd), in the numbering
  // before the edit.
  const SInt16 err = mPhysicalFile->EndEdit(inNewLength, inStart, inEnd, inAdjustPositions);
  if (err != noErr) return Traced("CAudioFile::DoEndEditing() failed", err);
  Lock();
  // The buffers may still hold samples from before the commit. They are dropped under the lock,
  // and only once the commit has succeeded, since a failed one returns above.
  DropBuffers(this);
  Unlock();
  return noErr;
}

namespace {

// Begins the pending edit, runs the operation into it and commits what it wrote in place of the range
// the commit names (asked once the operation ran); any failure aborts the edit, the file unchanged. An
// edit already open (9204) is another's and is left alone.
template <typename Operation, typename Commit>
SInt16 InPendingEdit(CAudioFile* inFile, Operation inOperation, Commit inCommit) {
  SInt16 err = inFile->DoBeginEditing();
  // Leaving here skips the abort below, which would otherwise throw away the edit that someone
  // else has open.
  if (err == CPhEditableFile::kEditFileAlreadyOpenErr) return err;
  UInt32 processed = 0;
  // Throws are turned into codes here so that they cannot bypass the abort. The commit runs only
  // if the operation succeeded, and it gets the number of frames the operation reported.
  if (err == noErr) err = CatchAsResult([&]() -> SInt16 { return inOperation(&processed); });
  if (err == noErr) err = CatchAsResult([&]() -> SInt16 { return inCommit(processed); });
  if (err != noErr) {
    // Nothing open any more (9203) is what a failed commit may leave too.
    inFile->GetPhysicalFile()->AbortEdit();
  }
  return err;
}

}  // namespace

SInt16 CAudioFile::DoCommonProcess(SInt32 inOpCode, CEditParameters* inPrms) {
  // The physical file is checked here for InPendingEdit's sake as well, which relies on it when it
  // aborts.
  if (mProcessor == nullptr || mPhysicalFile == nullptr || inPrms == nullptr)
    return Traced("CAudioFile::DoCommonProcess() failed", kNilResult);
  CAudioSelection* given = inPrms->mAudioSelection;
  std::unique_ptr<CAudioSelection> whole;
  if (given == nullptr) {
    whole = std::make_unique<CAudioSelection>(2, 0, GetNumOfFrames());
    inPrms->mAudioSelection = whole.get();
  }
  CAudioSelection* selection = inPrms->mAudioSelection;
  // Holds the selection through the processing, because the commit reads and may change it after
  // the processor has returned.
  selection->AddRef(nullptr);
  CAFProcessorOpPrms op;
  CAudioFile* self = this;
  // Done before the edit is opened: if it fails, there is no pending edit to abort, and only the
  // clean-up below runs.
  SInt16 err = op.Initialize(inPrms, &self, 1, nullptr, 0);
  if (err == noErr)
    err = InPendingEdit(
        this, [&](UInt32* outProcessed) { return mProcessor->DoProcess(inOpCode, &op, outProcessed); },
        [&](UInt32 inProcessed) -> SInt16 {
          // Read after the processor has run, so a range it moved is the one that gets replaced.
          const UInt32 start = selection->GetStart(), end = selection->GetEnd();
          const SInt16 ended = DoEndEditing(inProcessed, start, end, UInt8(inPrms->mScalePositions != 0));
          // Fits the selection to a result of another length. With 100 to 300 selected and 150
          // frames written, the commit replaces [100, 300) and the selection becomes 100 to 250;
          // with 200 written it stays as it is.
          if (ended == noErr && inProcessed != end - start) selection->SetEnd(start + inProcessed);
          return ended;
        });
  op.Dispose();
  selection->Release(nullptr);
  if (given == nullptr) inPrms->mAudioSelection = nullptr;
  return Traced("CAudioFile::DoCommonProcess() failed", err);
}

SInt16 CAudioFile::DoSingleChannelReplace(CEditParameters* inPrms) {
  // The record must be a CEPrmsReplace with its source filled in. Unlike Splice, this method does
  // not fall back to the clipboard's file.
  auto* prms = dynamic_cast<CEPrmsReplace*>(inPrms);
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (mProcessor == nullptr || mPhysicalFile == nullptr || prms == nullptr || prms->mAudioSelection == nullptr ||
      prms->mSource == nullptr || factory == nullptr)
    return Traced("CAudioFile::DoSingleChannelReplace() failed", kNilResult);
  CAudioFile* clip = nullptr;
  // The processor works on handles, so the source file gets a reading handle of its own, which the
  // holder below releases on every way out.
  SInt16 err = factory->GetAudioFileFromPhFile(&clip, prms->mSource, kSyncReading);
  if (err == noErr && clip == nullptr) err = kNilResult;
  if (err != noErr) return Traced("CAudioFile::DoSingleChannelReplace() failed", err);
  Held<CAudioFile> held(clip);
  CAudioSelection* selection = prms->mAudioSelection;
  CAFProcessorOpPrms op;
  // The order counts: the file being edited is source 0 and the material is source 1.
  CAudioFile* sources[2] = {this, clip};
  err = op.Initialize(prms, sources, 2, nullptr, 0);
  if (err == noErr)
    err = InPendingEdit(
        this,
        [&](UInt32* outProcessed) { return mProcessor->DoProcess(kOpCodeSingleChannelReplace, &op, outProcessed); },
        [&](UInt32 inProcessed) -> SInt16 {
          const UInt32 start = selection->GetStart();
          // The replaced range runs from the selection's start to the end of the file, not to the
          // selection's end. With a start of 100 in a file of 1000 frames, [100, 1000) is
          // replaced, so the operation's output has to include the frames after the edited
          // stretch; 900 frames written keep the length.
          const SInt16 ended = DoEndEditing(inProcessed, start, GetNumOfFrames(), UInt8(prms->mScalePositions != 0));
          // The selection then covers whatever was written, which by the range above reaches to
          // the new end of the file.
          if (ended == noErr) selection->SetEnd(start + inProcessed);
          return ended;
        });
  op.Dispose();
  return Traced("CAudioFile::DoSingleChannelReplace() failed", err);
}

// ---------------------------------------------------------------------------------------------------
// Processing into other files

SInt16 CAudioFile::DoCopyToClipboard(CAudioSelection* inRange, CMarkerManager* inMarkers) {
  // A clipboard must have been set with SetAudioFileClipboard; without one, both copy and cut fail
  // here.
  if (mPhysicalFile == nullptr || inRange == nullptr || sClipboard == nullptr)
    return Traced("CAudioFile::DoCopyToClipboard() failed", kNilResult);
  return Traced("CAudioFile::DoCopyToClipboard() failed", sClipboard->FillClipboardWith(this, inRange, inMarkers));
}

SInt16 CAudioFile::DoExport(CEditParameters* inPrms) {
  auto* prms = dynamic_cast<CEPrmsExport*>(inPrms);
  if (mProcessor == nullptr || mPhysicalFile == nullptr || prms == nullptr || prms->mAudioSelection == nullptr ||
      prms->mDestination == nullptr)
    return Traced("CAudioFile::DoExport() failed", kNilResult);
  CAudioFile* destination = prms->mDestination;
  FSSpec spec{};
  UInt64 free = 0, total = 0;
  // The space check is made only when the destination's place and its volume's free space can be
  // found out; otherwise the export goes ahead without it.
  if (destination->GetSpecifier(spec) == noErr && CFileUtilities::GetDiskSpace(spec.vRefNum, &free, &total) == noErr) {
    // Widened to 64 bits before the multiplication, because the byte count of a long file does not
    // fit in 32. For 44100 stereo frames of 3 bytes this is 264600 + 2097152 = 2361752, and the
    // free space must be greater than that, not equal.
    const UInt64 needed = UInt64(prms->mAudioSelection->GetSelectionLength()) * destination->GetNumOfChannels() *
                              destination->GetNumOfBytesPerSample() +
                          kExportSpareBytes;
    if (free <= needed) return Traced("CAudioFile::DoExport() failed", dskFulErr);
  }
  // The handle's setting overwrites whatever the caller put in the record.
  prms->mDither = GetDitherApplyOnSave() ? 1 : 0;
  CAFProcessorOpPrms op;
  CAudioFile* self = this;
  SInt16 err = op.Initialize(prms, &self, 1, &destination, 1);
  UInt32 processed = 0;
  // Writes into the destination handle without a pending edit, as this file is only read. A
  // failure on the way therefore has no abort that would take back what was already written there.
  if (err == noErr) err = mProcessor->DoProcess(kOpCodeExport, &op, &processed);
  op.Dispose();
  return Traced("CAudioFile::DoExport() failed", err);
}

SInt16 CAudioFile::DoProcessIntoNewFile(CEditParameters* inPrms) {
  auto* prms = dynamic_cast<CEPrmsMultiAudioFileEffx*>(inPrms);
  if (mProcessor == nullptr || mPhysicalFile == nullptr || prms == nullptr || prms->mAudioSelection == nullptr ||
      prms->GetAudioFileAt(0) == nullptr)
    return Traced("CAudioFile::DoProcessIntoNewFile() failed", kNilResult);
  // The first file of the record's list is the destination; this file is the only source.
  CAudioFile* destination = prms->GetAudioFileAt(0);
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    CAFProcessorOpPrms op;
    CAudioFile* self = this;
    ThrowIfOSErr_(op.Initialize(prms, &self, 1, &destination, 1));
    UInt32 processed = 0;
    ThrowIfOSErr_(mProcessor->DoProcess(kOpCodeProcessIntoNewFile, &op, &processed));
    // The destination's parameters are changed in a held copy and take effect together when they
    // are set below.
    Held<CAudioFilePrms> copy(destination->GetAudioFilePrms());
    ThrowIfNil_(copy.object);
    // The length comes from what the processor wrote, which may differ from the length of the
    // selection.
    copy.object->SetNumOfFrames(processed);
    CAudioLoop loop;
    const UInt32 start = prms->mAudioSelection->GetStart(), end = prms->mAudioSelection->GetEnd();
    // The loop is carried over only if both its ends lie within the processed range, the borders
    // included. A loop that is partly outside leaves the destination's loop setting as the copy
    // has it.
    if (GetAudioLoop(&loop) == noErr && loop.GetLoopStart() >= start && loop.GetLoopStart() <= end &&
        loop.GetLoopEnd() >= start && loop.GetLoopEnd() <= end) {
      CAudioLoop moved;
      // Positions are counted from the start of the range: with 1000 to 5000 processed, a loop
      // from 2000 to 4000 becomes 1000 to 3000. Frames are not rescaled if the operation changed
      // the length.
      moved.SetLoop(loop.GetLoopStart() - start, loop.GetLoopEnd() - start, loop.GetLoopType());
      copy.object->SetAudioLoop(&moved);
    }
    ThrowIfOSErr_(destination->SetAudioFilePrms(copy.object));
    // Optional, and saved only after the parameters were accepted.
    if (prms->mAppChunk != nullptr) ThrowIfOSErr_(destination->SaveAppChunk(prms->mAppChunk));
    return noErr;
  });
  return Traced("CAudioFile::DoProcessIntoNewFile() failed", err);
}

SInt16 CAudioFile::DoLRToStereo(CEditParameters* inPrms) {
  auto* prms = dynamic_cast<CEPrmsLRToStereo*>(inPrms);
  if (mProcessor == nullptr || mPhysicalFile == nullptr || prms == nullptr || prms->mAudioSelection == nullptr ||
      prms->mLeftFile == nullptr || prms->mRightFile == nullptr)
    return Traced("CAudioFile::DoLRToStereo() failed", kNilResult);
  CAFProcessorOpPrms op;
  // Left comes first, then right; this handle is the destination of the join.
  CAudioFile* sources[2] = {prms->mLeftFile, prms->mRightFile};
  CAudioFile* self = this;
  SInt16 err = op.Initialize(prms, sources, 2, &self, 1);
  // Both conditions are needed: an editable file goes through the pending edit even when the
  // record asks for direct writing.
  if (err == noErr && prms->mLRWriteDirect != 0 && !mPhysicalFile->IsAbleToUseEditFile()) {
    // A file that takes no pending edit (one made for writing) is filled directly.
    UInt32 processed = 0;
    err = mProcessor->DoProcess(kOpCodeLRToStereo, &op, &processed);
  } else if (err == noErr) {
    // An editable file takes the join into a pending edit that replaces all its frames once the join is
    // whole: a failure on the way leaves its frames and length as they were, and its disk file is
    // written only when it is saved.
    const tph::audiofiles::ChangedForScope<UInt8> throughTheEdit(prms->mLRWriteDirect, 0);
    CAudioSelection* selection = prms->mAudioSelection;
    err = InPendingEdit(
        this, [&](UInt32* outProcessed) { return mProcessor->DoProcess(kOpCodeLRToStereo, &op, outProcessed); },
        [&](UInt32 inProcessed) -> SInt16 {
          // The range spans the old frames, so the frame count must be read before the commit.
          // Afterwards the selection covers the joined result from 0 on and keeps its channel.
          const SInt16 ended = DoEndEditing(inProcessed, 0, GetNumOfFrames(), UInt8(prms->mScalePositions != 0));
          if (ended == noErr) selection->SetAudioSelection(0, inProcessed, selection->GetChannel(), 0);
          return ended;
        });
  }
  op.Dispose();
  return Traced("CAudioFile::DoLRToStereo() failed", err);
}

// ---------------------------------------------------------------------------------------------------
// Pastes

namespace {

// The clip's generic markers as new markers of the record, moved to where the clip's frames went.
void TakeClipMarkers(CEditParameters* ioPrms, UInt32 inStart) {
  // No clipboard, or a clip without markers, means there is nothing to add and is no error.
  CMarkerManager* markers = sClipboard != nullptr ? sClipboard->GetClipMarkers() : nullptr;
  if (markers == nullptr) return;
  // Generic markers are numbered from 1, so the last index equals the count.
  for (UInt32 i = 1; i <= markers->GetNumOfGenericMarkers(); ++i) {
    const CAudioMarker* marker = markers->GetGenericMarkerAtIndex(SInt32(i));
    if (marker != nullptr)
      ThrowIfOSErr_(ioPrms->AddNewMarkerData(UInt16(marker->GetChannelCode()), inStart + marker->GetPosition(),
                                             marker->GetMarkerName()));
  }
}

// Paste (a CEPrmsPaste: at its position) or replace (of the selection) by the source's frames.
SInt16 Splice(CAudioFile* inFile, CEditParameters* inPrms, bool inPaste) {
  if (inPrms == nullptr || inPrms->mAudioSelection == nullptr) return kNilResult;
  // A handle without a physical file has nothing to edit, and that counts as success, as in
  // DoEdit's clear and trim.
  if (inFile->GetPhysicalFile() == nullptr) return noErr;
  auto* prms = dynamic_cast<CEPrmsReplace*>(inPrms);
  auto* paste = dynamic_cast<CEPrmsPaste*>(inPrms);
  // A paste record has to pass both casts: the source is read through CEPrmsReplace, the position
  // and the marker flag through CEPrmsPaste.
  if (prms == nullptr || (inPaste && paste == nullptr)) return kNilResult;
  CPhysicalFile* const clip = sClipboard != nullptr ? sClipboard->GetClipPhysicalFile() : nullptr;
  // A source named in the record wins over the clipboard's file.
  CPhysicalFile* const source = prms->mSource != nullptr ? prms->mSource : clip;
  if (source == nullptr) return kNilResult;
  CPhysicalFile* material = nullptr;
  SInt16 err = inFile->PreparePhFileToPaste(source, &material);
  // Held before the code is looked at, because PreparePhFileToPaste may already have handed out a
  // temporary file when a later step of the conversion fails.
  Held<CPhysicalFile> held(material);
  if (err != noErr) return err;
  if (material == nullptr) return kNilResult;
  CAudioSelection* selection = prms->mAudioSelection;
  // Counted from the prepared material, not from the source, since those are the frames that
  // actually go in.
  const UInt32 frames = material->GetNumOfFrames();
  // A paste takes its place from the record and ignores where the selection starts; a replace uses
  // the selection.
  const UInt32 start = inPaste ? paste->mPastePosition : selection->GetStart();
  // With 500 frames at 1000, a paste reports {500, 1000, 1000}, while replacing 1000 to 1200
  // reports {500, 1000, 1200}.
  const EditEnded range{frames, start, inPaste ? start : selection->GetEnd()};
  err = ChangeSections(inFile, range, [&](CPhysicalFile* inTarget) {
    return inPaste ? inTarget->DoPaste(start, material, paste->mMoveMarkers)
                   : inTarget->DoReplace(selection, material, false);
  });
  if (err != noErr) return err;
  // Compares the source and not the material, which may be a converted copy of the clip. Naming
  // the clipboard's file in the record thus brings its markers along too.
  if (source == clip) TakeClipMarkers(inPrms, start);
  // Selects the new frames and keeps the channel: 500 frames at 1000 leave 1000 to 1500 selected.
  return selection->SetAudioSelection(start, start + frames, selection->GetChannel(), 0);
}

}  // namespace

SInt16 CAudioFile::DoPaste(CEditParameters* inPrms) {
  // Splice can throw, from the section change or while adding markers, so the call is wrapped to
  // give a result code here.
  return Traced("CAudioFile::DoPaste() failed", CatchAsResult([&]() { return Splice(this, inPrms, true); }));
}

SInt16 CAudioFile::DoReplace(CEditParameters* inPrms) {
  return Traced("CAudioFile::DoReplace() failed", CatchAsResult([&]() { return Splice(this, inPrms, false); }));
}

// Gives out a file whose format matches this handle's: the source itself when it already fits,
// else a converted temporary copy. In both cases the caller receives a reference that it must
// release.
SInt16 CAudioFile::PreparePhFileToPaste(CPhysicalFile* inSource, CPhysicalFile** outReady) {
  if (mPhysicalFile == nullptr) return noErr;
  if (inSource == nullptr || outReady == nullptr) return Traced("CAudioFile::PreparePhFileToPaste() failed", kNilResult);
  // Four-byte samples can be integers or floats, so equal sizes are not enough there. For other
  // sizes the float flag is left out of the comparison.
  const bool floats = GetNumOfBytesPerSample() == 4 && inSource->GetNumOfBytesPerSample() == 4;
  // File type and byte order count as well as the sample layout: an 'AIFF' source for a 'WAVE'
  // file is converted even if channels and sample size agree.
  if (inSource->GetNumOfChannels() == GetNumOfChannels() &&
      inSource->GetNumOfBytesPerSample() == GetNumOfBytesPerSample() && inSource->GetAudioFileType() == GetAudioFileType() &&
      inSource->GetByteOrder() == GetByteOrder() && (!floats || inSource->GetAre32BitsFloats() == GetAre32BitsFloats())) {
    // The extra reference makes this case look like the temporary file to the caller, who releases
    // either one the same way.
    inSource->AddRef(nullptr);
    *outReady = inSource;
    return noErr;
  }
  CAudioFileFactory* factory = CAudioFileFactory::GetAudioFileFactory();
  if (factory == nullptr) return Traced("CAudioFile::PreparePhFileToPaste() failed", kNilResult);
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    Held<CAudioFilePrms> prms(GetAudioFilePrms());
    ThrowIfNil_(prms.object);
    const OSType type = prms.object->GetAudioFileType();
    // The temporary file is made as 'AIFF' or 'WAVE' only; a handle of another type gets its
    // material as 'AIFF'.
    if (type != 'AIFF' && type != 'WAVE') prms.object->SetFileType('AIFF');
    // The parameters come from this handle, so its length and loop are cleared: the new file
    // starts empty and grows with the export.
    prms.object->SetNumOfFrames(0);
    CAudioLoop noLoop;
    prms.object->SetAudioLoop(&noLoop);
    ThrowIfOSErr_(factory->GetTempPhysicalFile(outReady, prms.object, 0, 0, 0, 0));
    ThrowIfNil_(*outReady);
    CAudioFile* ready = nullptr;
    // Two handles are needed: one that writes the temporary file and one that reads the source.
    // Both are released at the end of the lambda, while the reference in outReady stays with the
    // caller.
    ThrowIfOSErr_(factory->GetAudioFileFromPhFile(&ready, *outReady, kSyncReading | kSyncWriting));
    Held<CAudioFile> readyHeld(ready);
    CAudioFile* source = nullptr;
    ThrowIfOSErr_(factory->GetAudioFileFromPhFile(&source, inSource, kSyncReading));
    Held<CAudioFile> sourceHeld(source);
    ThrowIfNil_(ready);
    ThrowIfNil_(source);
    // The whole source is converted. The selection and the record are locals, which is enough
    // because the export below finishes before they go out of scope.
    CAudioSelection whole(2, 0, inSource->GetNumOfFrames());
    CEPrmsExport exportPrms;
    exportPrms.mAudioSelection = &whole;
    exportPrms.mWriteDirect = 1;
    exportPrms.mMixChannels = 1;
    exportPrms.mDestination = ready;
    // The conversion is an ordinary export run by the source's handle, so it also goes through
    // DoEdit's low-space check and DoExport's check of the destination volume; an error from
    // either ends the paste before this file is changed.
    return source->DoEdit(kOpCodeExport, &exportPrms);
  });
  return Traced("CAudioFile::PreparePhFileToPaste() failed", err);
}
