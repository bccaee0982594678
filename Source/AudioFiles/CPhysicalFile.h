// The one object that stands for an audio file on disk while the program has it open. Every audio-file
// handle (CAudioFile) that views the same disk file holds a reference on the same physical file; the
// handles keep their own positions, buffers and players, the physical file what belongs to the disk file
// itself: the open file and its data fork, the format header, the sample coder, the file's parameters,
// the in-memory copy of the samples, the waveform overview, the dirty state and the undo data of the
// file.
//
// Life: Prepare opens the disk file and builds the objects of its format (state 1); Initialize reads the
// header and makes the file usable (state 2); Dispose closes and releases everything (state 0). Prepare
// may run again on a prepared file (a save reopens it on the saved disk file): every handle keeps its
// pointer to the same object. Only the audio file factory makes physical files; the concrete kinds are
// CPhDirectFile (transfers go straight to the file) and CPhEditableFile (reads through a section list).
//
// Transfers: the handles' buffer logic hands file buffers to ReadASync, ReadSync, WriteOrigASync and
// WriteOrigSync, which the subclasses carry out by operation code (IOFunc: 0 asynchronous read, 1
// synchronous read, 2 asynchronous write, 3 synchronous write); a buffer's marker counts from the first
// sample. The headers read and write their chunks with the synchronous void* overloads at absolute
// positions of the data fork (IOSyncFunc at the original file's marker). An asynchronous transfer ends in
// PBReadIOCompletion on the Files layer's I/O worker, which only stores the outcome in the buffer.
//
// Results are signed 16-bit, 0 for success; the parameter getters never fail (0 before Prepare). Main
// thread, but for the asynchronous buffer transfers, which the render thread queues: they allocate
// nothing, take no lock and throw nothing.
#pragma once

#include "Core/Objects/CController.h"
#include "Core/Objects/CReferenceable.h"
#include "Core/Streams/CXStream.h"
#include "Core/Undo/CUndoRedoClient.h"
#include "CoreFoundation/CFBase.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAppSpecificChunk;
class CAudioFileHD;
class CAudioFileOverviewHD;
class CAudioFileHeader;
class CAudioFileSampleData;
class CAudioFilePrms;
class CAudioLoop;
class CAudioSelection;
class CBuffer;
class CFile;
class CFileBuffer;
class CMacOSFileAccessImp;
class COverviewBuffer;
class CRegionManager;

// Operation codes of IOFunc and IOSyncFunc.
enum : UInt16 { kIOReadASync = 0, kIOReadSync = 1, kIOWriteASync = 2, kIOWriteSync = 3 };

enum : SInt16 {
  kOverviewIsRebuildingErr = -2889,    // the overview is asked for while it is being rebuilt
  kOpCodeNotSupportedErr = -2890,      // an IO operation code that is not allowed
  kObjectIsNotInitializedErr = -2891,  // parameters asked for before Prepare
  kIOOnUnpreparedFileErr = -2892,      // a transfer of a file that is not prepared
  kPhysicalFileNotPreparedErr = -2893  // Initialize before Prepare
};

class CPhysicalFile : public CController, public CReferenceable, public CUndoRedoClient {
public:
  // States of the object.
  enum : SInt16 { kStateClosed = 0, kStatePrepared = 1, kStateInitialized = 2 };

  CPhysicalFile();
  // Dispose.
  ~CPhysicalFile() override;
  CPhysicalFile(const CPhysicalFile&) = delete;
  CPhysicalFile& operator=(const CPhysicalFile&) = delete;

  // --- Life ---
  // Opens the file's data fork with the permission *ioPermission asks (1 read when null): when writing is
  // refused the fork opens read-only, OpenWithWrPermissionFailed then answers true and *ioPermission 1.
  // With inTemporary the file is deleted from the disk with the last reference to it. The file type is
  // "BIN " with inRaw (the parameters of a headerless file are inRawPrms), else the type the factory
  // finds for the file; it chooses the header and the sample coder ('Sd2f', 'WAVE', 'AIFF', any other
  // raw). A prepared file is disposed first. On a failure everything made so far is released again and
  // the state is 0.
  virtual SInt16 Prepare(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                         CAudioFilePrms* inRawPrms);
  // Releases the original file (closing its forks), the sample buffer, the overview and the inner
  // handle, the parameters, the header, the coder and the file access object; the dirty flags, the
  // able-to-use-edit-file flag and the file type keep their values.
  virtual SInt16 Dispose();
  // Initializes the inner handle, reads the header into the parameters, sets up the coder, and, when
  // asked, the in-memory copy of the samples and the overview (the overview file and flag go to it
  // unchanged). -2893 before Prepare; "nilP" without inner handle, header or coder. A failure leaves
  // state 1.
  virtual SInt16 Initialize(UInt8 inUseOverview, UInt8 inUseSampleBuffer, CFile* inOverviewFile, UInt8 inOverviewFlag);
  virtual SInt16 GetCurrentState() const;

  // --- The original file (forwarded to its CFile) ---
  virtual CFile* GetOrgFile();
  // "nilP" for a null argument or without a file.
  virtual SInt16 GetOrgFileSpecifier(FSRef* outRef);
  virtual SInt16 GetOrgFileSpecifier(FSSpec& outSpec);
  virtual SInt16 GetOrgFileDataForkRefNum();
  virtual SInt16 SetOrgFileMarker(SInt64 inOffset, EStreamFrom inFrom);
  virtual SInt64 GetOrgFileMarker();
  // Permission 1 to read, 3 to read and write; -10245 without a file.
  virtual SInt16 OpenOrgFileResourceFork(SInt16 inPermission);
  virtual SInt16 CloseOrgFileResourceFork();
  virtual SInt16 GetOrgFileResourceForkRefNum();
  // The data fork's length; 0 without a file.
  virtual SInt64 GetLength();
  // The permissions the forks were opened with (-1 closed).
  virtual SInt16 GetFileDataPrivileges();
  virtual SInt16 GetFileResourcePrivileges();
  // Offset of the first sample in the data fork, from the header; 0 without a header.
  virtual UInt32 GetOrgFileSoundStartMarker();
  // The type the factory finds for the disk file (its type code, else its extension), stored as the
  // file type; a file prepared as headerless raw samples stays "BIN ".
  virtual OSType GetAudioFileType();

  // --- Parameters ---
  // A new copy the caller releases; null before Prepare.
  virtual CAudioFilePrms* GetAudioFilePrms();
  // Copies the given parameters into the file's, brings them into the header and the coder and writes
  // the header; the write's result. An AIFF or WAVE header of another layout than the program's is not
  // written over the samples that follow it, and an editable file's disk file is written only by its
  // save: the parameters then wait, dirty, for the file's save. "nilP" for null or before Prepare.
  virtual SInt16 SetAudioFilePrms(CAudioFilePrms* inPrms);
  // The parameters' values; 0 before Prepare (with a trace of -2891).
  virtual UInt16 GetNumOfBitsPerSample();
  virtual UInt32 GetNumOfBytesPerSample();
  virtual SInt32 GetByteOrder();
  virtual UInt16 GetNumOfChannels();
  virtual UInt32 GetNumOfFrames();
  virtual UInt32 GetSampleDataFileOffset();
  virtual float GetSamplingFreq();
  // Neither setter marks the parameters dirty; before Prepare the rate is not set and the tempo answers
  // -2891.
  virtual void SetSamplingFreq(float inRate);
  virtual Boolean GetAre32BitsFloats();
  virtual SInt16 SetBPMTempo(float inTempo);
  virtual float GetBPMTempo();
  // -2891 before Prepare, "nilP" for a null loop. Setting the loop marks the parameters dirty.
  virtual SInt16 GetAudioLoop(CAudioLoop* outLoop);
  virtual SInt16 SetAudioLoop(CAudioLoop* inLoop);

  // --- Header and chunks (forwarded to the header) ---
  // On success of a load or save the parameters are clean. The writes answer 2394 while the disk file
  // may not be written (MayWriteDiskFile).
  virtual SInt16 LoadAudioFileHeader();
  virtual SInt16 SaveAudioFileHeader();
  virtual SInt16 SaveAppChunk(CAppSpecificChunk* inChunk);
  // A new chunk the caller deletes, or null.
  virtual CAppSpecificChunk* LoadAppChunk();
  // 0 when there is no header.
  virtual SInt16 SaveAdaptecCDInfo(CAppSpecificChunk* inChunk);
  virtual SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk);

  // frames x bytes per sample x channels, in 64 bits.
  virtual UInt64 Frames2Bytes(UInt32 inFrames);
  // bytes / (bytes per sample x channels); 0 while the frame size is 0; at most 2^32 - 1.
  virtual UInt32 Bytes2Frames(UInt64 inBytes);

  // --- Saving ---
  virtual Boolean OpenWithWrPermissionFailed() const { return mWritePermissionRefused != 0; }
  // The header supports saving, the fork was not opened read-only against the caller's wish, and the
  // file is not locked on the disk.
  virtual Boolean CanSave();
  // CanSave, and the data fork is open for writing.
  virtual Boolean CanSaveIntoOriginal();
  // Saves in place. Only the header is rewritten in the file itself (one write of its image at the
  // start of the file, then flushed), when the samples are clean, the header has the program's layout,
  // the chunk on the disk is absent or the program's own, the fork is open for writing and the chunk
  // given holds the markers and regions the file holds already; the chunk counts as changed when none is
  // given or it is dirty. 2399 when neither the parameters nor the chunk changed (nothing touched).
  // Otherwise the whole file is written beside it (samples that have not changed copied as stored) and
  // exchanged in (CAudioFileSave), so that a kill or a full disk leaves the old file or the new one
  // whole: the disk file keeps its name,
  // FSRef, mode and attributes, this object and every handle stay valid, and the file is prepared and
  // initialized again on the new contents (an editable file with one section over the whole file). The
  // old contents stay, read-only, as long as undo steps hold the file object that named them. A file
  // locked, made read-only or immutable since it was opened is refused with the Files layer's code, one
  // deleted with -43; one another program put in the place of the disk file is replaced whole (the open
  // fork goes on reading the contents this file opened). A failure before the exchange leaves the disk
  // file and this object as they were.
  virtual SInt16 DoSave(CAppSpecificChunk* inChunk);
  // A whole new file at the URL with the parameters, then this file is prepared and initialized on it
  // (an editable file keeps its access, a direct one is opened for reading and writing) with the same
  // overview data; "nilP" for a null URL or parameters.
  virtual SInt16 DoSaveAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAppSpecificChunk* inChunk);
  // A copy of the whole file at the URL; this file stays on its disk file.
  virtual SInt16 DoSaveACopyAs(CFURLRef inURL, CAudioFilePrms* inPrms, UInt8 inMix, CAppSpecificChunk* inChunk);
  // The selection's frames in a new file at the URL (mix: the channels mixed to the new file's count);
  // the loop goes with what it covers of the selection, moved by the selection's start (one crossing an
  // end of the selection is cut there), one with no length inside keeps what the parameters say; the
  // chunk, when given, is written with the header. "nilP" for a null URL or selection, 2397 for a
  // selection of no frame of a file that has frames. An existing file at the URL is replaced only by the
  // complete new file (23489 for one the program has loaded).
  virtual SInt16 DoSaveAudioSelectionAs(CFURLRef inURL, CAudioFilePrms* inPrms, CAudioSelection* inSelection,
                                        UInt8 inMix, CAppSpecificChunk* inChunk);
  // The regions, in their play order, one after the other in one new file at the URL; "nilP" for a null
  // URL or region manager.
  virtual SInt16 DoExportRegionList(CFURLRef inURL, CAudioFilePrms* inPrms, CRegionManager* inRegions,
                                    UInt8 inMix);

  // --- Transfers ---
  // Buffer transfers by operation code (IOFunc 0, 1, 2, 3).
  virtual SInt16 ReadASync(CFileBuffer* ioBuffer);
  virtual SInt16 ReadSync(CFileBuffer* ioBuffer);
  virtual SInt16 WriteOrigASync(CFileBuffer* ioBuffer);
  virtual SInt16 WriteOrigSync(CFileBuffer* ioBuffer);
  // Synchronous transfers at an absolute position of the data fork (a negative one: the original file's
  // current marker), through IOSyncFunc. The marker is neither used for anything else nor moved by the
  // transfer itself. A read that meets the end returns -39 with the bytes it got.
  virtual SInt16 ReadOrigSync(void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);
  virtual SInt16 WriteOrigSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);
  // The edit file's transfers: 2394 here (the editable file supplies them).
  virtual SInt16 ReadEditSync(const void* outData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);
  virtual SInt16 ReadEditSync(CFileBuffer* ioBuffer);
  virtual SInt16 WriteEditSync(const void* inData, UInt32 inCount, UInt32* outActual, SInt64 inPosition);
  virtual SInt16 WriteEditSync(CFileBuffer* ioBuffer);
  virtual SInt16 WriteEditASync(CFileBuffer* ioBuffer);

  // --- The in-memory copy of the samples ---
  virtual Boolean HasSampleDataBuffer() const;
  // The sample buffer's Initialize (zero-filled); -10245 without it.
  virtual SInt16 InitializeBuffer(UInt32 inSize);
  virtual void* GetBuffer();
  virtual UInt32 GetBufferLength();

  // --- The waveform overview (CAudioFileOverviewHD), made with the file, read through the inner handle ---
  // The overview's Initialize with the inner handle, the file (null: a new temporary one) and the flag
  // (1: the file holds the overview already); on success the file has an overview. Overview requests
  // that come while it builds answer -2889.
  virtual SInt16 InitializeGraphicOverview(CFile* inOverviewFile, UInt8 inExisting);
  // -10245 without overview, -2889 while it is rebuilt, cut or replaced; else the overview's answer.
  virtual SInt16 GetOverviews(COverviewBuffer* outOverview, UInt32 inCount);
  // "nilP" before Prepare. On a file without overview a new kept overview file from the factory
  // ("TPov") and InitializeGraphicOverview with it build the whole overview; otherwise the overview's
  // rebuild of the frames start up to end, with the rebuilding flag raised.
  virtual SInt16 RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd);
  // After the samples changed (start and end in the numbering before the edit): -10245 without
  // overview; the overview's operation with the rebuilding flag raised.
  virtual SInt16 CutGraphicOverview(UInt32 inStart, UInt32 inEnd);
  virtual SInt16 ReplaceGraphicOverview(UInt32 inStart, UInt32 inEnd, UInt32 inNewLength);
  virtual Boolean HasGraphicOverview() const;
  virtual Boolean IsRebuildingOverview() const;
  // The overview object (null before Prepare): its undo client, its saving.
  CAudioFileOverviewHD* GetGraphicOverview() const { return mOverview; }

  // --- State flags ---
  virtual Boolean IsDirty() const;
  virtual void SetDirty(UInt8 inFlag);
  virtual UInt8 AreAudioFilePrmsDirty() const { return mPrmsDirty; }
  virtual UInt8 AreAudioFileSamplesDirty() const { return mSamplesDirty; }
  virtual void DoSetAudioFilePrmsDirty(UInt8 inFlag) { mPrmsDirty = inFlag != 0; }
  virtual void DoSetAudioFileSamplesDirty(UInt8 inFlag) { mSamplesDirty = inFlag != 0; }
  virtual Boolean IsAbleToUseEditFile() const { return mAbleToUseEditFile != 0; }

  // --- Edits: 2394 here (the editable file implements them) ---
  virtual SInt16 DoCut(const CAudioSelection* inSelection);
  virtual SInt16 DoTrim(CAudioSelection* inSelection);
  virtual SInt16 DoPaste(UInt32 inPosition, CPhysicalFile* inSource, UInt8 inMoveMarkers);
  virtual SInt16 DoReplace(CAudioSelection* inSelection, CPhysicalFile* inSource, UInt8 inMoveMarkers);
  virtual SInt16 BeginEdit(UInt8 inBitResolution, SInt32 inVolume);
  virtual SInt16 EndEdit(UInt32 inFramesWritten, UInt32 inStart, UInt32 inEnd, UInt8 inAdjustPositions);
  virtual SInt16 AbortEdit();

  // Sizes the sample buffer (zero-filled) and sets has-sample-buffer; -10245 without it, -108 for a size
  // beyond 32 bits.
  virtual SInt16 InitializeSampleDataBuffer(UInt64 inSize);
  virtual CBuffer* GetSampleBuffer();
  // The sample coder's conversions between the file's sample bytes and per-channel floats, every
  // argument passed on; "nilP" before Prepare.
  virtual SInt16 GetData(float** ioBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                         const char* inData, UInt32 inDataLength, UInt32 inDataOffset, UInt32* outFramesRead,
                         UInt8 inAdd);
  virtual SInt16 PutData(float** inBuffers, UInt32 inChannels, UInt32 inFrames, UInt32 inBufferOffset,
                         char* outData, UInt32 inDataOffset, UInt8 inDither);

  // Buffer transfer by operation code; other codes do nothing and answer 0.
  virtual SInt16 IOFunc(CFileBuffer* ioBuffer, UInt16 inOperation) = 0;
  // Direct synchronous transfer (operation 1 read, 3 write) at the original file's marker; other codes
  // answer -2890.
  virtual SInt16 IOSyncFunc(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation) = 0;

  // The completion routine of every asynchronous single-file transfer: the block's actual count, then its
  // result, into the buffer the block's record names. Nothing for a null block or buffer.
  static void PBReadIOCompletion(ParmBlkPtr inBlock);

  // The objects of the format, as the factory chose them.
  CAudioFileHeader* GetAudioFileHeader() const { return mHeader; }
  CAudioFileSampleData* GetAudioFileSampleData() const { return mSampleData; }
  CAudioFileHD* GetInnerHandle() const { return mInnerHandle; }

  // The header class of a file type: 'Sd2f' Sound Designer II, 'WAVE' WAVE, 'AIFF' AIFF and AIFC, any
  // other type raw. Null when it cannot be made. NewAudioFileSampleData likewise for the coder.
  static CAudioFileHeader* NewAudioFileHeader(OSType inFileType);
  static CAudioFileSampleData* NewAudioFileSampleData(OSType inFileType);

protected:
  // Whether the disk file may be written now: a direct file's always; an editable file's only while its
  // own save writes the header into it (mWritingSave).
  virtual bool MayWriteDiskFile() const { return true; }

  // The header's and the inner handle's references do not count, so that neither keeps its file alive.
  Boolean ValidateAddRefCaller(void* inCaller) override;
  Boolean ValidateReleaseCaller(void* inCaller) override;

  // The transfers of the original file itself, at the buffer's marker from the first sample (what
  // CPhDirectFile's IOFunc and IOSyncFunc say). Operations 0 and 2 queue the transfer with the completion
  // routine (the buffer reads as in flight, result 1 and count 0, until the routine stores the outcome); 1
  // and 3 transfer at once and copy the count, then the result, into the buffer. "nilP" for a null buffer
  // or before Prepare; "asrt" for a buffer still in flight; other codes do nothing (0). The synchronous
  // form transfers at the original file's marker: "nilP" for a null count pointer (the count is set to 0
  // first), -2890 for other codes.
  SInt16 TransferOrigFile(CFileBuffer* ioBuffer, UInt16 inOperation);
  SInt16 TransferOrigFileSync(void* ioData, UInt32 inCount, UInt32* outActual, UInt16 inOperation);

  // Prepare once more on the disk file a save wrote, for the same object: the base's Prepare with the
  // same overview object (SetOverviewAside). An editable file keeps its section list object too, which holds
  // the copies of its sections that the undo steps made before the save name.
  virtual SInt16 PrepareAgain(const FSRef* inFile, UInt8 inTemporary, SInt16* ioPermission, UInt8 inRaw,
                              CAudioFilePrms* inRawPrms);
  // After a re-preparation or its initialization failed: the file closed as a failed Prepare leaves it,
  // the objects the undo steps name kept (the overview set aside; an editable file's section list), so
  // that an undo fails instead of reading a file half made, and the steps still release what they name.
  virtual void CloseAfterFailedReopen();
  // DoSave's whole-file path and the initialization of a saved file (an overview without a file gets
  // a new temporary one, flagged to be built).
  // With replaced, another program has put another file in the place of the disk file, and the data
  // fork still reads the contents this file opened.
  // The whole file written anew in place, in the parameters given (null: its own).
  SInt16 SaveWholeFile(CAppSpecificChunk* inChunk, bool inReplaced, CAudioFilePrms* inPrms = nullptr);
  SInt16 InitializeSaved(UInt8 inHadOverview, UInt8 inHadSampleBuffer, CFile* inOverviewFile);

  // Before a Prepare of a file opened again: the overview object set aside, without its audio file,
  // before the old objects are disposed, and taken by Prepare in place of a new one. The undo steps made
  // before the save name the overview's files in blocks that only this object finds again (its client
  // ID), so that undoing still gives the overview back and clearing the history releases the files. When
  // Prepare fails the object stays set aside, the file closed: the steps' disposal still reaches it
  // (StepsOverview), and it goes with the file.
  void SetOverviewAside();
  // The overview object whose blocks the undo steps hold: the file's own, else the one set aside.
  CAudioFileOverviewHD* StepsOverview() const { return mOverview != nullptr ? mOverview : mKeptOverview; }

  // Takes one reference on the file (the old one is released).
  void SetOrgFile(CFile* inFile);
  // Takes ownership of the header (the old one is deleted).
  void SetAudioFileHeader(CAudioFileHeader* inHeader);
  // Holds the parameters (one reference; the old ones are released).
  void SetPrms(CAudioFilePrms* inPrms);
  // Whether the parameters exist; traces -2891 when not.
  bool HasPrms() const;

  IOCompletionUPP mReadCompletion = nullptr;
  IOCompletionUPP mWriteCompletion = nullptr;
  CMacOSFileAccessImp* mFileAccess = nullptr;
  UInt8 mWritePermissionRefused = 0;
  SInt16 mState = kStateClosed;
  CAudioFilePrms* mPrms = nullptr;
  OSType mFileType = '****';
  CAudioFileHeader* mHeader = nullptr;
  CAudioFileSampleData* mSampleData = nullptr;
  CFile* mOrgFile = nullptr;
  CBuffer* mSampleBuffer = nullptr;
  CAudioFileOverviewHD* mOverview = nullptr;
  CAudioFileOverviewHD* mKeptOverview = nullptr;  // set aside (SetOverviewAside) until the next Prepare
  CAudioFileHD* mInnerHandle = nullptr;
  UInt8 mHasSampleBuffer = 0;
  UInt8 mHasOverview = 0;
  UInt8 mRebuildingOverview = 0;
  UInt8 mAbleToUseEditFile = 0;
  UInt8 mWritingSave = 0;  // raised while DoSave writes the header into the disk file
  UInt8 mPrmsDirty = 0;
  UInt8 mSamplesDirty = 0;
  UInt8 mRaw = 0;
};
