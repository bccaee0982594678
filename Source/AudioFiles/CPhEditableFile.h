// The physical file that edits without touching the disk file: its audio is a section list
// (CMultiAudioFileManager) of byte ranges of the unchanged original file and of temporary edit files.
// Cut, trim, paste and replace only rearrange the list; processing writes its frames into a new
// temporary AIFF edit file of this file's own sample layout (between BeginEdit and EndEdit), whose frames
// then replace the selection. Buffer reads go through the list. The disk file changes only when the
// document saves: buffer writes, and writes of the header and the chunk outside the save, are refused
// (2394), and new parameters wait, dirty, for the save.
//
// Every file in the list has this file's sample layout (channels, bytes per sample, byte order, float
// flag): a paste source of another layout is refused with 2397 (the handle converts such material first).
// A source that is itself an editable file gives its own sections, so that what is pasted is its edited
// audio.
//
// Undo: the block holds the parameters; the section list's block follows, then the overview's when the
// file has one. Positions are frames; the list counts bytes (B(n) = Frames2Bytes(n)).
//
// Main thread, but for the asynchronous buffer transfers (operations 0 and 2), which the render thread
// queues: they enter the physical file as a render cycle and answer 3290 while it is locked.
#pragma once

#include <vector>

#include "AudioFiles/CPhysicalFile.h"

class CAudioSectionItem;
class CMultiAudioFileManager;
class CPhDirectFile;

class CPhEditableFile : public CPhysicalFile {
public:
  enum : SInt16 {
    kNoEditFileErr = 9203,          // no edit file is open
    kEditFileAlreadyOpenErr = 9204  // an edit file is open already
  };
  // Broadcast to the receivers after an edit ended: a record of three UInt32, the frames written, the
  // selection's start and end.
  enum : SInt32 { kMsgEditEnded = 5724 };
  struct EditEnded {
    UInt32 framesWritten;
    UInt32 start;
    UInt32 end;
  };

  CPhEditableFile();
  ~CPhEditableFile() override;

  // The base Prepare, then a new empty section list.
  SInt16 Prepare(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                 CAudioFilePrms* inRawPrms) override;
  // The section list (after the reads in flight), the edit file, then the base.
  SInt16 Dispose() override;
  // The base's Prepare with the same section list object, emptied (the undo steps' copies of its
  // sections stay with it), and the same overview object (SetOverviewAside).
  SInt16 PrepareAgain(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                      CAudioFilePrms* inRawPrms) override;
  // The base's, with the same section list object (emptied by the re-preparation).
  void CloseAfterFailedReopen() override;
  // The base steps, the original file as the list's one section (B(frames) bytes from the sound start),
  // then the sample buffer and the overview. -2893 before Prepare; "nilP" without the list.
  SInt16 Initialize(UInt8 inUseOverview, UInt8 inUseSampleBuffer, CFile* inOverviewFile, UInt8 inOverviewFlag) override;

  // -2892 before Prepare; "nilP" for a null buffer. 0: 3290 while the physical file is locked, else the
  // list's asynchronous read; 1: the list's synchronous read; 2 and 3 (writes): 2394, nothing written;
  // other codes 0.
  SInt16 IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) override;
  // -2892 before Prepare; 1 as the direct file; 3 as the direct file while the save writes the header,
  // else 2394; other codes -2890.
  SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) override;

  // The edit file's transfers (its ReadOrigSync, ReadSync, WriteOrigSync); 9203 without one.
  SInt16 ReadEditSync(const void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) override;
  SInt16 ReadEditSync(CFileBuffer* ioBuffer) override;
  SInt16 WriteEditSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition) override;
  SInt16 WriteEditSync(CFileBuffer* ioBuffer) override;

  // A new empty temporary AIFF file with this file's parameters (0 frames) from the factory, opened as a
  // direct temporary file for reading and writing; both arguments are not used. 9204 when one is open.
  // On a failure the edit file stays attached (the caller aborts it).
  SInt16 BeginEdit(UInt8 inBitResolution, SInt32 inVolume) override;
  // The edit file's first W frames in place of the selection (W = 0: the selection cut): the edit file's
  // header takes W frames, the list replaces the range, the parameters follow (the flag scales positions
  // inside), the edit file is let go, the overview is rebuilt over the selection when W equals its
  // length and from its start to the end otherwise, and 5724 is broadcast. The overview's result (0
  // without one). "asrt" for an end before the start; -39 beyond the stream: the list and the edit file
  // then stay as they were.
  SInt16 EndEdit(UInt32 inFramesWritten, UInt32 inStart, UInt32 inEnd, UInt8 inAdjustPositions) override;
  // 9203 when no edit file is open.
  SInt16 AbortEdit() override;
  void ReleaseEditFile();
  Boolean HasEditFile() const { return mEditFile != nullptr; }
  CPhDirectFile* GetEditFile() const { return mEditFile; }

  SInt16 DoCut(const CAudioSelection* inSelection) override;
  // 2399 when the selection is the whole file; one cut before it, one after it; the overview rebuilt
  // (made when the file had none).
  SInt16 DoTrim(CAudioSelection* inSelection) override;
  SInt16 DoPaste(UInt32 inPosition, CPhysicalFile* inSource, UInt8 inMoveMarkers) override;
  SInt16 DoReplace(CAudioSelection* inSelection, CPhysicalFile* inSource, UInt8 inMoveMarkers) override;
  // The frame count from the list; the loop's start and end moved as positions after the range
  // [start, end] that became new-length frames (GetNewPosition); a loop of length 0 becomes type 3.
  // "asrt" for an end before the start.
  virtual SInt16 UpdateAudioFilePrms(UInt32 inNewLength, UInt32 inStart, UInt32 inEnd, UInt8 inScaleInside,
                                     UInt8 inMoveAtInsertPoint);

  // The base's, the frame count kept as the list says it: the frames of this file are its sections'.
  SInt16 SetAudioFilePrms(CAudioFilePrms* inPrms) override;

  CMultiAudioFileManager* GetSectionList() const { return mSections; }

  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;

protected:
  bool MayWriteDiskFile() const override { return mWritingSave != 0; }

private:
  // B(frames) for a list position: fsDataTooBigErr past 4 GB.
  SInt16 BytesOf(UInt32 inFrames, UInt32* outBytes);
  // After the list changed: the inner handle's cached blocks are stale.
  void SamplesChanged();
  // The source's audio as sections starting at the stream position; 2397 for another sample layout.
  SInt16 SourceSections(CPhysicalFile* inSource, UInt32 inAt, std::vector<CAudioSectionItem>* outSections,
                        UInt32* outFrames);

  CMultiAudioFileManager* mSections = nullptr;
  CPhDirectFile* mEditFile = nullptr;
};
