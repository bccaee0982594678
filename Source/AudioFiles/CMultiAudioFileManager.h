// The section list of an edited file: its audio as one continuous stream of sample bytes assembled from
// sections of several disk files (the unchanged original, temporary edit files, paste sources). Cut,
// paste, trim, replace and every processing step change this list only; reading the edited audio finds
// the section that holds a stream position and reads the file bytes behind it, one transfer per section a
// read crosses, each straight into its place in the caller's buffer. Everything counts bytes; the owner
// keeps positions on frame boundaries, and every file in the list has the same sample layout.
//
// Invariant between changes: the sections are contiguous from 0 (section k + 1 starts where section k
// ends) and the length is the sum of their lengths. ReplaceWith never inserts a section of 0 bytes.
// A lookup finds the first section whose start is the position or that holds it (binary search).
//
// Threads. Changes (AssignOriginalFile, Append, ReplaceWith and through it Cut and Paste, the clear and
// DoUndoSelf) and the synchronous reads run on the main thread. The asynchronous read starts on the
// render thread and goes on in the completion routine on the Files layer's I/O worker, which queues one
// piece per section. A change raises the lock count first (CLockable: render cycles inside the list are
// waited for, new ones refused: an asynchronous read then answers 3290 at once, a synchronous one 3290
// with nothing read) and then changes the sections under a mutex that the completion routine also holds
// while it looks at them (the worker may wait for it briefly; the render thread never takes it). Sections
// a change removes are deleted only after the mutex is released, since closing a file waits for the
// transfers queued on it. A read the list changed under ends at its next completion with the bytes read
// so far and 3290, so that its owner loads it again. No I/O is done while the mutex is held. The list is
// cleared, and destroyed, only once no read is in flight.
//
// Undo: the list is an undo client whose block holds whole-list snapshots: the number of sections, then
// one token per saved copy of a section (CUndoRedoAction::RegisterReferencedObject), never an address.
// The copies belong to the step and hold their files; a token that does not name one of that step's
// copies of this list makes the restore fail with 2397 before the list changes.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "AudioFiles/CAudioSectionItem.h"
#include "Core/Objects/CLockable.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CFile;
class CFileAccessImpPrms;
class CFileBuffer;
class CMacOSFileAccessImp;

class CMultiAudioFileManager : public CLockable, public CUndoRedoClient {
public:
  enum : SInt16 {
    kOriginalFileNotFirstErr = -27385,  // the original file is assigned to a list that is not empty
    kNoSectionAtPositionErr = -27386    // no section holds the position
  };

  CMultiAudioFileManager();
  // Waits for the reads in flight, then deletes every section and the saved copies still held for steps.
  ~CMultiAudioFileManager() override;
  CMultiAudioFileManager(const CMultiAudioFileManager&) = delete;
  CMultiAudioFileManager& operator=(const CMultiAudioFileManager&) = delete;

  // Creates (or makes again) the file access object and the completion routine; 0.
  virtual SInt16 Initialize();
  // The one section {file, 0, bytes, offset}; -27385 when the list is not empty, "nilP" for no file.
  virtual SInt16 AssignOriginalFile(CFile* inFile, UInt32 inBytes, UInt32 inOffset);
  // ReplaceWith of the range by nothing.
  virtual SInt16 Cut(UInt32 inStart, UInt32 inEnd);
  // A copy of the section inserted at the position (at the end: appended).
  virtual SInt16 Paste(UInt32 inPosition, const CAudioSectionItem* inItem);
  // A copy of the section at the end of the stream (its start becomes the stream's length); nothing for
  // null; 0.
  virtual SInt16 Append(const CAudioSectionItem* inItem);
  // The bytes from start to end replaced by a copy of the section (its start becomes the range's start),
  // or removed for null; a start at the stream's end appends. "asrt" for an end before the start, -39
  // for a position beyond the stream, fsDataTooBigErr (-1310) when the stream would pass 4 GB; the list
  // then stays as it was.
  virtual SInt16 ReplaceWith(UInt32 inStart, UInt32 inEnd, const CAudioSectionItem* inItem);
  // Waits until no read is in flight, then deletes every section (the length becomes 0); 0.
  virtual SInt16 ClearAudioSectionItemList();
  // The section that holds the position, its 1-based index and the bytes from the position to its end;
  // -39 beyond the stream, -27386 when no section holds it. Main thread: the pointer is the list's own
  // and valid until the list changes.
  virtual SInt16 GetAudioSectionItemAt(UInt32 inPosition, CAudioSectionItem** outItem, UInt32* outIndex,
                                       UInt32* outRemaining);
  // 2407 when there is no section at the 1-based index.
  virtual SInt16 GetAudioSectionItemAtIndex(UInt32 inIndex, CAudioSectionItem** outItem);
  virtual UInt32 GetBytesLength() const;
  virtual UInt32 GetNumOfSections() const;
  // Recomputes the length from the sections and returns it.
  virtual UInt32 UpdateLength();

  // The buffer's request (marker: a stream position) read from the stream. The asynchronous read locks
  // the buffer, marks it in flight (result 1, count 0) and queues the first piece; the completion
  // routine queues the rest and stores the count, then the result. The synchronous one reads before it
  // returns. A read that runs past the stream's end ends with the bytes there are and -39; a piece that
  // fails ends it with the bytes before it and that piece's code. While the list is locked: 3290, the
  // buffer holding 0 bytes. -10245 without buffer or file access object; "asrt" for a buffer whose
  // transfer is in flight.
  virtual SInt16 ReadASyncByFileBuffer(CFileBuffer* ioBuffer);
  virtual SInt16 ReadSyncByFileBuffer(CFileBuffer* ioBuffer);
  // An already filled record read synchronously through the file access object; -10245 without one.
  virtual SInt16 ReadSync(CFileAccessImpPrms* ioPrms);
  virtual Boolean IsASyncInProgress() const;

  // Undo client (main thread).
  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;

  // The completion routine of the asynchronous reads (the Files layer's I/O worker).
  static void PBReadIOCompletion(ParmBlkPtr inBlock);

  // The saved copies held for steps (tests: the files an undo history keeps).
  size_t GetNumOfSavedSections() const;

private:
  using Sections = std::vector<std::unique_ptr<CAudioSectionItem>>;
  class ChangeScope;

  // The index (0-based) of the first section whose start is the position or that holds it; the count of
  // sections when none does.
  size_t FindIndex(UInt32 inPosition) const;
  // One piece of a read: where the bytes of the stream position lie and how many of them the section
  // holds. False when no section holds the position.
  struct Piece {
    SInt16 refNum;
    UInt32 filePosition;
    UInt32 bytes;
  };
  SInt16 PieceAt(size_t inIndex, UInt32 inPosition, UInt32 inWanted, Piece* outPiece) const;
  // The completion's step, under the mutex.
  void Continue(ParmBlkPtr inBlock);
  // Blocks until no read is in flight and no completion routine is inside the list.
  void WaitForReadsInFlight();

  Sections mSections;
  UInt32 mLength = 0;
  std::unique_ptr<CMacOSFileAccessImp> mFileAccess;
  IOCompletionUPP mCompletion = nullptr;
  std::atomic<SInt32> mReadsInFlight{0};
  // Raised under the mutex at every change: a read that began before a change sees another value.
  std::atomic<UInt32> mChanges{0};
  mutable std::mutex mMutex;
  // The copies saved for each step, in the order of its block (main thread).
  std::unordered_map<const CUndoRedoAction*, Sections> mSaved;
};
