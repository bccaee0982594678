/*
 * Presents ranges of several files as one run of bytes: an ordered list of sections, each starting
 * where the one before ends, that can be edited, read across borders and restored by undo. Edits
 * prepare new sections first and swap them in through ChangeScope, which keeps out render cycles
 * with the lock count and completions with the mutex. A synchronous read loops over the sections;
 * an asynchronous one queues its first piece, and the completion routine queues the following
 * ones. Initialize has to run before any read, since it makes the transfer engine and the
 * completion routine.
 */
#include "AudioFiles/CMultiAudioFileManager.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_set>

#include "AudioFiles/AudioFileBytes.h"
#include "AudioFiles/CFileAccessImpPrms.h"
#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMacOSFileAccessImp.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CFile.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoAction.h"

using tph::audiofiles::kNilResult;
using tph::audiofiles::Result;

namespace {
constexpr UInt64 kLargestPosition = 0xFFFFFFFFu;  // positions and offsets are unsigned 32-bit
}  // namespace

// A change of the list: the lock count raised (render cycles inside waited for, new ones refused) for
// the whole change, the mutex for the change of the sections. Sections taken out are deleted once the
// mutex is released (closing a file waits for the transfers queued on it, whose completions need the
// mutex), before the lock goes down.
class CMultiAudioFileManager::ChangeScope {
public:
  explicit ChangeScope(CMultiAudioFileManager& inList) : mList(inList) { mList.Lock(); }
  ~ChangeScope() {
    mRemoved.clear();
    mList.Unlock();
  }
  ChangeScope(const ChangeScope&) = delete;
  ChangeScope& operator=(const ChangeScope&) = delete;

  // The sections, with the mutex held, for the length of the call; the change count goes up.
  template <class Steps>
  void Change(Steps&& inChange) {
    std::lock_guard<std::mutex> guard(mList.mMutex);
    // Raised under the mutex that Continue also holds, so a completion sees either the old number
    // with the old sections or the new number with the new ones.
    mList.mChanges.fetch_add(1, std::memory_order_relaxed);
    inChange(mList.mSections, mRemoved);
  }

private:
  CMultiAudioFileManager& mList;
  Sections mRemoved;
};

CMultiAudioFileManager::CMultiAudioFileManager() = default;

CMultiAudioFileManager::~CMultiAudioFileManager() {
  // The raised lock count refuses new reads and makes a chained read end at its next border, so
  // the wait covers only pieces already queued. The completion routine goes last, when no read is
  // left that could call it.
  Lock();
  WaitForReadsInFlight();
  Sections sections;
  {
    std::lock_guard<std::mutex> guard(mMutex);
    sections.swap(mSections);
  }
  sections.clear();
  mSaved.clear();
  DisposeIOCompletionUPP(mCompletion);
}

SInt16 CMultiAudioFileManager::Initialize() {
  // A read in flight still uses the engine and the completion routine that are replaced below.
  WaitForReadsInFlight();
  mFileAccess = std::make_unique<CMacOSFileAccessImp>();
  DisposeIOCompletionUPP(mCompletion);
  mCompletion = NewIOCompletionUPP(PBReadIOCompletion);
  return noErr;
}

// ---------------------------------------------------------------------------------------------------
// The list

size_t CMultiAudioFileManager::FindIndex(UInt32 inPosition) const {
  // The sections before the answer end at or before the position and do not start at it.
  const auto at = std::partition_point(mSections.begin(), mSections.end(), [&](const auto& inSection) {
    // With sections 0-100 and 100-250, position 100 skips the first and finds index 1, while 250
    // skips both and gives 2, the size of the list. The second condition lets an empty section be
    // found at its own start. The search is binary, so it depends on the sections being in order.
    return inSection->GetEnd() <= inPosition && inSection->GetFrom() != inPosition;
  });
  return size_t(at - mSections.begin());
}

SInt16 CMultiAudioFileManager::GetAudioSectionItemAt(UInt32 inPosition, CAudioSectionItem** outItem,
                                                     UInt32* outIndex, UInt32* outRemaining) {
  if (inPosition > mLength) return eofErr;
  const size_t index = FindIndex(inPosition);
  // A position equal to the length usually ends here and one beyond it above: with a length of
  // 250, 251 gives eofErr and 250 this code.
  if (index >= mSections.size()) return kNoSectionAtPositionErr;
  const CAudioSectionItem& section = *mSections[index];
  // The list keeps ownership: the pointer holds only until a change takes this section out.
  if (outItem != nullptr) *outItem = mSections[index].get();
  if (outIndex != nullptr) *outIndex = UInt32(index + 1);
  if (outRemaining != nullptr) *outRemaining = UInt32(section.GetEnd() - inPosition);
  return noErr;
}

SInt16 CMultiAudioFileManager::GetAudioSectionItemAtIndex(UInt32 inIndex, CAudioSectionItem** outItem) {
  if (inIndex < 1 || inIndex > mSections.size()) return kResultIndexOutOfRange;
  if (outItem != nullptr) *outItem = mSections[inIndex - 1].get();
  return noErr;
}

UInt32 CMultiAudioFileManager::GetBytesLength() const { return mLength; }

UInt32 CMultiAudioFileManager::GetNumOfSections() const { return UInt32(mSections.size()); }

UInt32 CMultiAudioFileManager::UpdateLength() {
  UInt64 length = 0;
  for (const auto& section : mSections) length += section->GetHowManyBytes();
  mLength = UInt32(std::min(length, kLargestPosition));
  return mLength;
}

SInt16 CMultiAudioFileManager::AssignOriginalFile(CFile* inFile, UInt32 inBytes, UInt32 inOffset) {
  if (inFile == nullptr) return kNilResult;
  if (!mSections.empty()) return kOriginalFileNotFirstErr;
  // The end is exclusive, hence the 1 added: offset 4294967295 with 1 byte is accepted, because
  // that byte still has a 32-bit position, and with 2 bytes it is refused.
  if (UInt64(inOffset) + inBytes > kLargestPosition + 1) return posErr;
  return CatchAsResult([&]() -> SInt16 {
    auto section = std::make_unique<CAudioSectionItem>(inFile, 0, inBytes, inOffset);
    ChangeScope scope(*this);
    scope.Change([&](Sections& ioSections, Sections&) { ioSections.push_back(std::move(section)); });
    mLength = inBytes;
    return noErr;
  });
}

SInt16 CMultiAudioFileManager::Append(const CAudioSectionItem* inItem) {
  if (inItem == nullptr) return noErr;
  // A start equal to the length selects no section to replace, so the item goes in behind the last
  // one.
  return ReplaceWith(mLength, mLength, inItem);
}

SInt16 CMultiAudioFileManager::Cut(UInt32 inStart, UInt32 inEnd) { return ReplaceWith(inStart, inEnd, nullptr); }

SInt16 CMultiAudioFileManager::Paste(UInt32 inPosition, const CAudioSectionItem* inItem) {
  return ReplaceWith(inPosition, inPosition, inItem);
}

// Copies what remains of the sections at both ends of the range, puts the item between them and
// exchanges the three parts for the sections touched. With A at 0-100 and B at 100-250, replacing
// 50-120 by 30 bytes keeps 50 bytes of A and the last 130 of B, whose file offset moves up by 20.
// Three parts then replace two sections, and the list reads 0-50, 50-80, 80-210.
SInt16 CMultiAudioFileManager::ReplaceWith(UInt32 inStart, UInt32 inEnd, const CAudioSectionItem* inItem) {
  if (inEnd < inStart) return Result(err_AssertFailed);
  if (inStart > mLength || inEnd > mLength) return eofErr;
  const UInt32 added = inItem != nullptr ? inItem->GetHowManyBytes() : 0;
  if (UInt64(mLength) - (inEnd - inStart) + added > kLargestPosition) return fsDataTooBigErr;
  if (inItem != nullptr && UInt64(inItem->GetOffset()) + added > kLargestPosition + 1) return posErr;
  return CatchAsResult([&]() -> SInt16 {
    // Everything that may fail is made before the list changes.
    std::unique_ptr<CAudioSectionItem> left, right, middle;
    size_t first = mSections.size();
    size_t last = first;  // one past the last section replaced
    if (inStart < mLength) {
      first = FindIndex(inStart);
      if (first >= mSections.size()) return kNoSectionAtPositionErr;
      left = std::make_unique<CAudioSectionItem>(*mSections[first]);
      // This is 0 when the start lies on a section's first byte; the part is then dropped below,
      // as is any other without bytes.
      left->SetHowManyBytes(inStart - left->GetFrom());
      if (inEnd < mLength) {
        const size_t holder = FindIndex(inEnd);
        if (holder >= mSections.size()) return kNoSectionAtPositionErr;
        right = std::make_unique<CAudioSectionItem>(*mSections[holder]);
        const UInt32 into = inEnd - right->GetFrom();
        right->SetOffset(right->GetOffset() + into);
        right->SetHowManyBytes(right->GetHowManyBytes() - into);
        last = holder + 1;
      } else {
        last = mSections.size();
      }
    }
    if (inItem != nullptr && added > 0) {
      middle = std::make_unique<CAudioSectionItem>(*inItem);
      middle->SetFrom(inStart);
    }
    Sections parts;
    parts.reserve(3);
    for (auto* part : {&left, &middle, &right})
      if (*part != nullptr && (*part)->GetHowManyBytes() > 0) parts.push_back(std::move(*part));
    // Reads in flight are not waited for here: the new change number makes a chained one stop
    // before its next section, whose index may now mean another section.
    ChangeScope scope(*this);
    scope.Change([&](Sections& ioSections, Sections& outRemoved) {
      // Reserved before the first move, so that running out of memory here finds the list still
      // whole and the moves that follow need no allocation.
      outRemoved.reserve(last - first);
      for (size_t i = first; i < last; ++i) outRemoved.push_back(std::move(ioSections[i]));
      // Replaced in place as far as they go, the rest inserted or erased.
      const size_t common = std::min(parts.size(), last - first);
      for (size_t i = 0; i < common; ++i) ioSections[first + i] = std::move(parts[i]);
      if (parts.size() > common)
        ioSections.insert(ioSections.begin() + std::ptrdiff_t(first + common),
                          std::make_move_iterator(parts.begin() + std::ptrdiff_t(common)),
                          std::make_move_iterator(parts.end()));
      else
        ioSections.erase(ioSections.begin() + std::ptrdiff_t(first + common),
                         ioSections.begin() + std::ptrdiff_t(last));
      // Sections before the first one replaced keep their positions; the others are renumbered
      // without gaps, which FindIndex and the reads across borders rely on.
      UInt64 running = first > 0 ? ioSections[first - 1]->GetEnd() : 0;
      for (size_t i = first; i < ioSections.size(); ++i) {
        ioSections[i]->SetFrom(UInt32(running));
        running += ioSections[i]->GetHowManyBytes();
      }
      UpdateLength();
    });
    return noErr;
  });
}

SInt16 CMultiAudioFileManager::ClearAudioSectionItemList() {
  ChangeScope scope(*this);
  // Follows the lock, so that no new read can start behind the wait, and precedes Change, because
  // the completions waited for need the mutex that Change holds.
  WaitForReadsInFlight();
  scope.Change([&](Sections& ioSections, Sections& outRemoved) {
    outRemoved.swap(ioSections);
    mLength = 0;
  });
  return noErr;
}

void CMultiAudioFileManager::WaitForReadsInFlight() {
  for (;;) {
    {
      // A completion decrements the count inside the mutex and touches nothing of the list afterwards.
      std::lock_guard<std::mutex> guard(mMutex);
      if (mReadsInFlight.load(std::memory_order_acquire) <= 0) return;
    }
    // The mutex is released during the sleep so that completions can get in; for the same reason a
    // caller must not hold it.
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// ---------------------------------------------------------------------------------------------------
// Reads

SInt16 CMultiAudioFileManager::PieceAt(size_t inIndex, UInt32 inPosition, UInt32 inWanted, Piece* outPiece) const {
  if (inIndex >= mSections.size()) return eofErr;
  const CAudioSectionItem& section = *mSections[inIndex];
  if (inPosition < section.GetFrom() || inPosition > section.GetEnd()) return kNoSectionAtPositionErr;
  // For a section at 100-250 with file offset 4000, position 130 lies at file position 4030; a
  // wish for 500 bytes is cut to the 120 left in the section.
  const UInt64 filePosition = UInt64(section.GetOffset()) + (inPosition - section.GetFrom());
  if (filePosition > kLargestPosition) return posErr;
  outPiece->refNum = section.GetFile() != nullptr ? section.GetFile()->GetDataForkRefNum() : SInt16(-1);
  outPiece->filePosition = UInt32(filePosition);
  outPiece->bytes = UInt32(std::min<UInt64>(inWanted, section.GetEnd() - inPosition));
  return noErr;
}

SInt16 CMultiAudioFileManager::ReadSyncByFileBuffer(CFileBuffer* ioBuffer) {
  if (IsLocked()) {
    if (ioBuffer != nullptr) {
      ioBuffer->SetioActCount(0);
      ioBuffer->SetioResult(kResultLockedSkipped);
    }
    return kResultLockedSkipped;
  }
  if (ioBuffer == nullptr || mFileAccess == nullptr) return kResultMissingObject;
  if (ioBuffer->IsInFlight()) return Result(err_AssertFailed);
  const UInt32 requested = ioBuffer->GetioReqCount();
  const UInt32 marker = ioBuffer->GetioMarker();
  UInt32 done = 0;
  SInt16 result = noErr;
  if (requested > 0) {
    if (marker > mLength) {
      result = eofErr;
    } else {
      // Only the main thread changes the list, and no I/O runs under the mutex: the completions of
      // transfers this read waits for take it.
      size_t index = FindIndex(marker);
      // Each round reads up to the end of one section, so the next position is the start of the
      // following one and the index just moves on. With sections 0-100 and 100-250, 200 bytes from
      // 130 give 120 in the first round; the next finds no section, and the read ends with eofErr
      // and a count of 120.
      while (done < requested) {
        Piece piece{};
        result = PieceAt(index, marker + done, requested - done, &piece);
        if (result != noErr) break;
        // A record of its own for each piece leaves the one inside the buffer as Prepare described
        // it.
        CFileAccessImpPrms prms;
        prms.FillSingleFileAccessPrms(ioBuffer->GetDataBuffer() + done, piece.bytes, piece.filePosition,
                                      piece.refNum);
        result = mFileAccess->ReadSync(&prms);
        // Bounded below by 0 here and above by the piece on the next line, so the total cannot
        // exceed the request or run past the buffer.
        const UInt32 got = UInt32(std::max<SInt32>(prms.GetPBioActCount(), 0));
        done += std::min(got, piece.bytes);
        if (result != noErr) break;
        if (got < piece.bytes) {
          result = eofErr;
          break;
        }
        ++index;
      }
    }
  }
  ioBuffer->SetioActCount(SInt32(done));
  ioBuffer->SetioResult(result);
  return result;
}

SInt16 CMultiAudioFileManager::ReadASyncByFileBuffer(CFileBuffer* ioBuffer) {
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) {
    // A refused read leaves the buffer idle with no bytes, and the caller learns of the refusal
    // from the return value alone. A buffer in flight is left untouched, since its completion will
    // still store the outcome.
    if (ioBuffer != nullptr && !ioBuffer->IsInFlight()) {
      ioBuffer->SetioActCount(0);
      ioBuffer->SetioResult(noErr);
    }
    return kResultLockedSkipped;
  }
  if (ioBuffer == nullptr || mFileAccess == nullptr) return kResultMissingObject;
  if (ioBuffer->IsInFlight()) return Result(err_AssertFailed);
  const UInt32 requested = ioBuffer->GetioReqCount();
  const UInt32 marker = ioBuffer->GetioMarker();
  if (requested == 0) {
    ioBuffer->SetioActCount(0);
    ioBuffer->SetioResult(noErr);
    return noErr;
  }
  // Inside a render cycle the list does not change: a change waits for the cycle to leave.
  const size_t index = marker <= mLength ? FindIndex(marker) : mSections.size();
  Piece piece{};
  // A marker past the end was given the list's size as its index, which comes back from here as
  // eofErr.
  SInt16 err = PieceAt(index, marker, requested, &piece);
  if (err != noErr) {
    ioBuffer->SetioActCount(0);
    ioBuffer->SetioResult(err);
    return err;
  }
  CFileAccessImpPrms* prms = ioBuffer->GetFileAccessImpPrms();
  prms->FillFirstMultiFileAccessPrms(ioBuffer->GetDataBuffer(), piece.bytes, piece.filePosition, piece.refNum,
                                     mCompletion, UInt32(index + 1), requested, this, ioBuffer);
  prms->GetRecord().listChanges = mChanges.load(std::memory_order_relaxed);
  // Lock, result and read count are set before queueing because the completion may run before
  // ReadASync returns. Set afterwards, the 1 could overwrite a final result and leave the buffer
  // in flight for good.
  ioBuffer->Lock();
  ioBuffer->SetioActCount(0);
  ioBuffer->SetioResult(1);
  mReadsInFlight.fetch_add(1, std::memory_order_acq_rel);
  err = mFileAccess->ReadASync(prms);
  if (err != noErr) {
    // Refused at once: no completion comes.
    mReadsInFlight.fetch_sub(1, std::memory_order_acq_rel);
    ioBuffer->Unlock();
    ioBuffer->SetioResult(err);
  }
  return err;
}

// Reads the file range the caller's record describes, without consulting the sections or the lock
// count.
SInt16 CMultiAudioFileManager::ReadSync(CFileAccessImpPrms* ioPrms) {
  if (mFileAccess == nullptr) return kResultMissingObject;
  return mFileAccess->ReadSync(ioPrms);
}

Boolean CMultiAudioFileManager::IsASyncInProgress() const { return mReadsInFlight.load(std::memory_order_acquire) > 0; }

void CMultiAudioFileManager::PBReadIOCompletion(ParmBlkPtr inBlock) {
  if (inBlock == nullptr) return;
  const CFileAccessImpPrms::Record* record = CFileAccessImpPrms::RecordOf(inBlock);
  if (record->multiFileManager == nullptr || record->fileBuffer == nullptr) return;
  record->multiFileManager->Continue(inBlock);
}

void CMultiAudioFileManager::Continue(ParmBlkPtr inBlock) {
  CFileAccessImpPrms::Record* record = CFileAccessImpPrms::RecordOf(inBlock);
  CFileBuffer* buffer = record->fileBuffer;
  std::lock_guard<std::mutex> guard(mMutex);
  // The buffer is the owner's again once its result is final: nothing touches it after that store.
  auto finish = [&](UInt32 inCount, SInt16 inResult) {
    buffer->SetioActCount(SInt32(inCount));
    // The lock goes before the result: an owner that sees a final result may call Prepare at once,
    // which would refuse a buffer still locked.
    buffer->Unlock();
    buffer->SetioResult(inResult);
    mReadsInFlight.fetch_sub(1, std::memory_order_acq_rel);
  };
  const SInt16 pieceResult = inBlock->ioParam.ioResult.load(std::memory_order_acquire);
  const UInt32 pieceWanted = UInt32(std::max<SInt32>(inBlock->ioParam.ioReqCount, 0));
  const UInt32 pieceGot = std::min(UInt32(std::max<SInt32>(inBlock->ioParam.ioActCount, 0)), pieceWanted);
  const UInt32 done = record->bytesDone + pieceGot;
  if (pieceResult != noErr) return finish(done, pieceResult);
  if (pieceGot < pieceWanted) return finish(done, eofErr);
  // Tested before the change number, so a read whose last piece has arrived succeeds even if the
  // list was changed meanwhile.
  if (done >= record->totalBytes) return finish(done, noErr);
  // The recorded index belongs to the list as it was when the read began; the bytes already
  // delivered are still reported.
  if (IsLocked() || mChanges.load(std::memory_order_relaxed) != record->listChanges)
    return finish(done, kResultLockedSkipped);
  const size_t index = record->sectionIndex;  // 1-based: the next section's 0-based index
  if (index >= mSections.size()) return finish(done, eofErr);
  const CAudioSectionItem& section = *mSections[index];
  // For 150 bytes from position 50 over sections 0-100 and 100-250, the first piece brings 50. The
  // recorded index 1 then names the second section, and min(100, 150) asks for the remaining 100
  // from its first byte.
  const UInt32 n = UInt32(std::min<UInt64>(record->totalBytes - done, section.GetHowManyBytes()));
  const SInt16 refNum = section.GetFile() != nullptr ? section.GetFile()->GetDataForkRefNum() : SInt16(-1);
  // The buffer's own record: the completion routine and the words stay.
  buffer->GetFileAccessImpPrms()->FillNextMultiFileAccessPrms(buffer->GetDataBuffer() + done, n, section.GetOffset(),
                                                              refNum);
  record->sectionIndex = UInt32(index + 1);
  record->bytesDone = done;
  // The whole chain counts as one read in flight, so the count is not raised again; finish lowers
  // it once, here too if the block is refused.
  const SInt16 queued = PBReadAsync(inBlock);
  if (queued != noErr) finish(done, queued);
}

// ---------------------------------------------------------------------------------------------------
// Undo

size_t CMultiAudioFileManager::GetNumOfSavedSections() const {
  size_t count = 0;
  for (const auto& entry : mSaved) count += entry.second.size();
  return count;
}

SInt16 CMultiAudioFileManager::PrepareUndoSelf(CUndoRedoAction* inAction) {
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    Sections copies;
    copies.reserve(mSections.size());
    for (const auto& section : mSections) copies.push_back(std::make_unique<CAudioSectionItem>(*section));
    // The length is written as 0 first and filled in by UpdateBlockLength once the tokens are in
    // the stream.
    const SInt64 lengthField = stream->GetMarker();
    *stream << UInt32(0) << UInt32(copies.size());
    // The raw pointers registered here stay valid when the copies move into mSaved, because moving
    // a unique_ptr does not move its object.
    for (const auto& copy : copies) *stream << inAction->RegisterReferencedObject(copy.get());
    ThrowIfOSErr_(UpdateBlockLength(stream, UInt32(lengthField)));
    // Only a complete block holds copies: its disposal gives them back.
    Sections& saved = mSaved[inAction];
    for (auto& copy : copies) saved.push_back(std::move(copy));
    return noErr;
  });
  if (err != noErr) DoErrorDebug("CMultiAudioFileManager::PrepareUndoSelf failed", err);
  return err;
}

SInt16 CMultiAudioFileManager::DoUndoSelf(CUndoRedoAction* inAction) {
  const SInt16 err = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inAction);
    CXStream* stream = inAction->GetDataStream();
    ThrowIfNil_(stream);
    UInt32 count = 0;
    *stream >> count;
    if (count == 0) return noErr;
    // Every token must name one of this step's copies of this list, before anything changes.
    const auto saved = mSaved.find(inAction);
    // More tokens than this step holds copies cannot be right, and refusing here also bounds the
    // reserve below.
    if (saved == mSaved.end() || count > saved->second.size()) return kResultBadValue;
    std::unordered_set<const void*> known;
    for (const auto& copy : saved->second) known.insert(copy.get());
    Sections restored;
    restored.reserve(count);
    UInt64 running = 0;
    for (UInt32 i = 0; i < count; ++i) {
      UInt32 token = 0;
      *stream >> token;
      if (token == 0) continue;
      const void* object = inAction->GetReferencedObject(token);
      // The object comes back as an untyped pointer; only being found among the step's own copies
      // justifies the cast below.
      if (object == nullptr || known.count(object) == 0) return kResultBadValue;
      // The list receives a fresh copy, so the saved one stays with the step and its tokens remain
      // usable.
      auto copy = std::make_unique<CAudioSectionItem>(*static_cast<const CAudioSectionItem*>(object));
      copy->SetFrom(UInt32(running));
      running += copy->GetHowManyBytes();
      if (running > kLargestPosition) return kResultBadValue;
      restored.push_back(std::move(copy));
    }
    // From here on no token can be refused any more. The old sections leave through outRemoved and
    // are deleted after the mutex is released.
    ChangeScope scope(*this);
    WaitForReadsInFlight();
    scope.Change([&](Sections& ioSections, Sections& outRemoved) {
      outRemoved.swap(ioSections);
      ioSections.swap(restored);
      UpdateLength();
    });
    return noErr;
  });
  if (err != noErr) DoErrorDebug("CMultiAudioFileManager::DoUndoSelf failed", err);
  return err;
}

// Deletes the copies saved for this step, so its tokens must not be used afterwards; an action
// without an entry is no error.
SInt16 CMultiAudioFileManager::DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) {
  // The step's copies are known here: the block need not be trusted to find them.
  mSaved.erase(inAction);
  return noErr;
}
