// The generator that stands for one audio file in the audio graph: it holds the file handle, the current
// and previous selection, the file's markers and regions, the loop and the transport's cycle range, and
// the objects a real-time renderer needs (a resampler, two low-pass filters, a sends chain and temporary
// buffers). It is the base of every player: the editor's sample, the audio clipboard, the recorders, the
// tracks of the PlayList and of the Batch Processor, and the file player inside the preview. It renders
// nothing itself (the generator's default fill); each subclass renders through ReadASync and ReadSync.
// Generator type and project-client ID code "afPl"; reference-counted (a new player holds one reference).
//
// Set-up: a subclass sets the audio file (SetAudioFile) and calls Initialize; Dispose returns the player
// to the empty state, and a new Initialize may follow. Without a file every file query answers its
// default ("****", 0, 0.0, null, -10245) and nothing dereferences the missing file.
//
// Commands (DoCommandSelf, CAudioFilePlayerCommands.cpp): the player's own table (144 to 175, the marker
// commands 2001 to 2018 and the region commands 2501 to 2522), each with the undo step the table names,
// opened before the command and kept in the history only when it answers 0; every other number goes to
// the transport. Marker dragging (173 to 175) opens a step of its own, snaps to zero crossings and moves
// the selected region's points along. Undo and project data: CAudioFilePlayerData.cpp.
//
// Messages to the receivers (BroadcastMessage): 165 may the player go (any non-zero answer refuses), 166
// it will go, 167 a region boundary was dragged (PlayerRegionMsg), 168 a region was removed
// (PlayerRegionMsg), 169 all regions were removed (PlayerMsg), 170 an undo or redo is complete (the
// player). To the GUIs: 117 after an overview rebuild, 172 the frame count, 113 after an undo restored it.
//
// Threads. The main thread changes the player under its lock (Initialize, the buffers, Dispose, DoGoTo,
// overview rebuilds). The render thread reads through ReadASync (and an offline reader through ReadSync):
// each enters the player's render cycle and answers 3290 while it is locked, so that the first Lock waits
// for a read inside. The render side writes only the current position, the requested state and the
// meters; the position, the fine tune and the transport's fields are atomic.
#pragma once

#include <atomic>
#include <memory>

#include "AudioEngine/CRenderBufferBlock.h"
#include "AudioEngine/CTransportUser.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CReferenceable.h"
#include "CoreFoundation/CFBase.h"
#include "Files/Files.h"
#include "System/MacTypes.h"

class CAudioFile;
class CAudioFilePrms;
class CAudioLoop;
class CAudioMarker;
class CAppSpecificChunk;
class CAudioSelection;
class COverviewBuffer;
class CUndoRedoAction;

enum : UInt32 { kAudioFilePlayerTypeCode = 'afPl' };

// The player's own refusals.
enum : SInt16 {
  kPlayerNoSelectionToLoop = -9372,   // LoopSelection without a selection
  kPlayerLoopOff = kResultParameterOutOfRange,  // SelectLoop while the loop is off
  kPlayerBadCycleMode = -9375,        // a cycle mode other than 0 to 3
  kPlayerRightChannelOnMono = kResultEffectNoData  // a selection of the second channel on a one-channel file
};

enum : SInt32 {
  kPlayerCmd_SetTune = 148,
  kPlayerCmd_SetBPMTempo = 149,
  kPlayerCmd_SetAudioLoopMode = 150,
  kPlayerCmd_SetDirty = 151,
  kPlayerCmd_SetSelection = 152,
  kPlayerCmd_SetAudioLoop = 154,
  kPlayerCmd_ResetPrevSelection = 155,
  kPlayerCmd_StorePrevSelection = 156,
  kPlayerCmd_RestorePrevSelection = 157,
  kPlayerCmd_SetSyncMode = 158,
  kPlayerCmd_SyncOn = 159,
  kPlayerCmd_SyncOff = 160,
  kPlayerCmd_CreateRegionsFromMarkers = 162,
  kPlayerCmd_RebuildOverview = 163,
  kPlayerCmd_RecordState = 164,
  kPlayerCmd_UpdateNumOfFrames = 172,
  kPlayerCmd_StartMarkerPositioning = 173,
  kPlayerCmd_EndMarkerPositioning = 174,
  kPlayerCmd_EndMarkerPositioningNoSnap = 175,

  kPlayerMsg_AskPermissionToDispose = 165,
  kPlayerMsg_WillDispose = 166,
  kPlayerMsg_RegionBoundaryDragged = 167,
  kPlayerMsg_RegionRemoved = 168,
  kPlayerMsg_AllRegionsRemoved = 169,
  kPlayerMsg_UndoRedoDone = 170,
  kPlayerMsg_OverviewChanged = 117,
  kPlayerMsg_NumOfFrames = 172
};

class CAudioFilePlayer;

// The parameter of command 152: the selection and whether the current one becomes the previous one.
struct PlayerSelectionParams {
  CAudioSelection* selection;
  UInt8 storePrevious;
};

// The parameter of messages 167 and 168.
struct PlayerRegionMsg {
  SInt32 regionID;
  CAudioFilePlayer* player;
};

// The parameter of message 169.
struct PlayerMsg {
  CAudioFilePlayer* player;
};

// A marker released after a drag snaps to a zero crossing (0 at start), searched forward (1) or backward
// (0 at start). Read by the preferences and the editor.
extern std::atomic<UInt8> gAutoZeroPositionFlag;
extern std::atomic<UInt8> gAutoZeroLooksForward;

class CAudioFilePlayer : public CTransportUser,
                         public CMarkerManager,
                         public CRegionManager,
                         public CReferenceable {
public:
  // Empty: no file, no selections, fine tune 1.0, type "afPl", one reference.
  CAudioFilePlayer();
  // Locks, disposes, then the bases go.
  ~CAudioFilePlayer() override;

  static UInt8 SetAutoZeroPositionFlag(UInt8 inFlag);  // the old value
  static void SetAutoZeroLooksForward(UInt8 inFlag);
  static Boolean IsAutoZeroPositionEnabled();
  static Boolean IsAutoZeroLookingForward();

  // --- Set-up ---
  // The file the player stands for: the player takes a reference of its own (released by Dispose or by
  // the next file); null lets go of the file. Before Initialize.
  virtual void SetAudioFile(CAudioFile* inFile);
  CAudioFile* GetAudioFile() const { return mAudioFile; }
  // Under the lock: Dispose first when asked (the file set for this set-up stays); the selections, the resampler and the scrub filters, the
  // temporary buffers, the sends chain (with the slots), the standing markers, the loop markers at the
  // file's loop (active when it is on), the cycle, cycle off, both gains at 1.0 and the chain on. A
  // failure disposes again and is the answer.
  virtual SInt16 Initialize(UInt32 inNumOfEffectSlots, UInt32 inTempBufferFrames, UInt8 inDisposeFirst);
  // Under the lock: the three buffer pairs of the frames (none for 0); "nilP" when they cannot be had.
  virtual SInt16 InitializeTempAudioBuffer(UInt32 inFrames);
  // Under the lock: the file, the filters, the chain, the buffers, every marker and region, the
  // selections; the positions and the initialised flag cleared.
  virtual SInt16 Dispose();
  Boolean IsInitialized() const { return mInitialized != 0; }
  // 0 when forced; otherwise the receivers' answer to message 165.
  virtual SInt16 AskPermissionToDispose(UInt8 inForce);
  virtual SInt16 BroadcastItWillDispose();

  // --- The file ---
  virtual Boolean HasGraphicOverview();
  // 3290 while locked, -10245 without a file, else the file's answer.
  virtual SInt16 GetOverviews(COverviewBuffer* outOverview, UInt32 inFramesPerPixel);
  // Under the lock, the file rebuilds its overview of [start, end), then message 117; -10245 without a file.
  virtual SInt16 RebuildGraphicOverview();
  virtual SInt16 RebuildGraphicOverview(UInt32 inStart, UInt32 inEnd);
  virtual OSType GetAudioFileType();
  virtual CAudioFilePrms* GetAudioFilePrms();  // a copy the caller releases
  UInt32 GetNumOfFrames() override;
  virtual UInt16 GetNumOfChannels();
  virtual float GetSamplingFreq();
  virtual float GetFineTune();  // 1.0
  virtual UInt16 GetNumOfBitsPerSample();
  virtual UInt32 GetNumOfBytesPerSample();
  virtual Boolean GetAre32BitsFloats();
  virtual CFStringRef GetName();  // a new string the caller releases
  virtual SInt16 GetSpecifier(FSRef* outRef);
  virtual CFStringRef GetFullPathName();
  virtual SInt16 GetFullPathName(unsigned char* outPath);
  // The free and total bytes of the file's volume (both 0 first); -10245 without a file.
  virtual SInt16 GetCurrentHDFreeSpace(UInt64* outFree, UInt64* outTotal);
  virtual Boolean GetNextZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inLimit);
  virtual Boolean GetPrevZeroCrossing(UInt32 inFrom, UInt32* outFound, SInt32 inLimit);
  virtual float GetBPMTempo();
  virtual SInt16 GetAudioLoop(CAudioLoop* outLoop);
  virtual Boolean IsAudioLoopOn();   // the file's loop type is not 3
  virtual UInt32 GetAudioLoopStart();
  virtual UInt32 GetAudioLoopEnd();
  virtual SInt16 GetAudioLoopMode();  // 3 without a file
  virtual Boolean CanSave();
  virtual Boolean CanSaveIntoOriginal();
  virtual Boolean IsMono();
  virtual Boolean IsAudioFileDirty();
  virtual SInt16 LoadAdaptecCDInfo(CAppSpecificChunk* inChunk);
  Boolean IsDirty() override;  // the file, the markers or the regions
  // 1 - 1 / (2^(b-1) - 1) for b bits; 1.0 below 2 bits (no file among them).
  float GetClipMaxSignalLevel() override;
  UInt32 GetSamplePosition() override;

  // --- Selection ---
  virtual UInt8 GetSyncMode() const { return mSyncMode; }
  // A new reference-counted copy the caller releases; "nilP" is thrown without a selection object.
  virtual CAudioSelection* GetAudioSelection();
  virtual UInt32 GetAudioSelectionStart();
  virtual UInt32 GetAudioSelectionEnd();
  virtual UInt32 GetAudioSelectionLength();
  virtual UInt16 GetAudioSelectionChannel();
  virtual Boolean IsThereAudioSelection();
  const CAudioSelection* GetPreviousSelection() const { return mPrevSelection; }
  virtual SInt16 SelectAll();
  virtual SInt16 SelectLoop();
  virtual SInt16 LoopSelection();
  // "nilP" without either selection; -9376 for channel 1 on a mono file; 2399 when equal; otherwise the
  // selection (its bounds in order) is taken, clipped to the file (2398, the clipped value written back
  // into the argument), and the cycle is updated (command 146).
  virtual SInt16 DoSetSelection(CAudioSelection* ioSelection, UInt8 inStorePrevious);
  virtual SInt16 DoResetPrevSelection();
  virtual SInt16 DoStorePrevSelection();
  virtual SInt16 DoRestorePrevSelection();

  // --- Reading (render thread: ReadASync; offline readers: ReadSync) ---
  // 3290 while locked, -10245 without a file; else the file's streamed read (ReadASync) or its
  // synchronous block read (ReadSync), whose code is the answer.
  virtual SInt16 ReadASync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                           UInt32 inPosition, UInt8 inAdd, SInt16 inDirection);
  virtual SInt16 ReadSync(float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outFramesRead,
                          UInt32 inPosition, UInt8 inAdd, SInt16 inDirection);
  UInt32 GetTempBufferFrames() const { return mTempBufferFrames; }

  // --- Notifications ---
  virtual SInt16 BroadcastNumOfFrames();
  SInt16 IssueCommand(SInt32 inCommand, void* ioParam) override;

  // --- Transport, loop and cycle ---
  using CTransportUser::DoStop;
  UInt32 GetCurrentRelativePosition() override;
  // Mode 0 and 2 the whole file, 1 the loop when its type is 0 (else the whole file; without a file the
  // range stays), 3 the given range in order; -9375 for any other mode. The file gets the range.
  SInt16 SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd) override;
  // The cycle as a loop: type 3 for mode 0, else 0; answers the mode.
  virtual SInt16 GetCycle(CAudioLoop* outLoop);
  using CTransportUser::GetCycle;
  SInt16 DoPlay(SInt32 inDirection) override;
  SInt16 DoStop(UInt8 inReturnToStart) override;
  SInt16 DoPause() override;
  SInt16 DoUpdateCycleMode() override;
  SInt16 DoGoTo(UInt32 inPosition) override;
  SInt16 DoGoToNextMarker() override;
  SInt16 DoGoToPrevMarker() override;
  void DoTimePoll(EventRecord* inEvent) override;
  virtual UInt32 FindNextStop(UInt32 inPosition, Boolean inUseSelection);
  virtual UInt32 FindPreviousStop(UInt32 inPosition, Boolean inUseSelection);
  virtual SInt16 DoSetDirty(UInt8 inFlag);
  // Values below 0.0 or above 2.0 (or not a number) are ignored: 2399.
  virtual SInt16 DoSetTune(float inTune);
  float GetTune() const { return mFineTune.load(std::memory_order_relaxed); }
  virtual SInt16 DoSetBPMTempo(float inTempo);
  virtual SInt16 DoUpdateNumOfFrames(UInt32* ioFrames);
  virtual SInt16 SetAudioLoop(CAudioLoop* inLoop);
  virtual SInt16 DoSetAudioLoop(CAudioLoop* inLoop);
  virtual SInt16 DoSetAudioLoopMode(SInt16 inType);
  SInt16 LoopMarkers2AudioLoop() override;
  virtual SInt16 AudioLoop2LoopMarkers();
  // Command 162: undo is off during the walk (the command's one step covers it); each generic marker
  // begins a region up to the next one (or the file's end), named after it; none before the first marker
  // and none of 0 frames.
  virtual SInt16 DoCreateRegionsFromMarkerList(UInt8 inRemoveOld);

  // --- Marker dragging ---
  SInt16 CheckMarkersMovement(CAudioMarker* inMoved, UInt32 inDistance, UInt16 inBackward) override;
  SInt16 DoStartOfMarkerPositioning(CAudioMarker* inMarker) override;
  SInt16 DoEndOfMarkerPositioning(CAudioMarker* inMarker, UInt8 inSnap) override;
  Boolean HasPendingMarkerMovement() const { return mMrkMovementUndoRedoAction != nullptr; }

  // --- Commands ---
  using CTransportUser::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;

  // --- Undo and project data ---
  SInt16 PrepareUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 DoUndoSelf(CUndoRedoAction* inAction) override;
  SInt16 PrepareFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) override;
  SInt16 DoFullDataUndoSelf(CUndoRedoAction* inAction, CXStream* inStream) override;
  SInt16 GetActionBeforeUndo(CUndoRedoAction* inAction) override;
  SInt16 DisposeUndoRedoActionSelf(CUndoRedoAction* inAction) override;
  SInt16 WriteProjectData(CXStream* inStream, UInt32* outLength) override;
  SInt16 ReadProjectData(CXStream* inStream, UInt32* outLength) override;
  Boolean IsOverviewRebuildPending() const { return mRebuildOverview != 0; }

  // The user data word of a step the player prepares: 1 for its own marker, region and loop steps (action
  // IDs 1000 to 1026) and for the gain gesture (2000), which leave the samples alone; else 0.
  static UInt32 UndoUserDataFor(UInt32 inActionID);

protected:
  // Render side: where playback stands (the renderer's own write).
  void SetCurrentSamplePosition(UInt32 inFrame) { mCurrentSamplePosition.store(inFrame, std::memory_order_relaxed); }
  float* mReadBuffers[2] = {nullptr, nullptr};
  float* mSendsBuffers[2] = {nullptr, nullptr};
  float* mResampledBuffers[2] = {nullptr, nullptr};
  CRenderBufferBlock mTempBuffers;  // the storage of the three pairs

private:
  SInt16 RunCommand(SInt32 inCommand, void* ioParam);
  void FreeTempBuffers();
  // The step a drag opened goes back to the history for disposal.
  void DisposeMarkerMovementAction();
  // Sends a region message (167 or 168) with the ID.
  void BroadcastRegionMessage(SInt32 inMessage, SInt32 inRegionID);
  // The region removal behind 2503 and 2504: its answer, then message 168 when it was removed.
  SInt16 RemoveRegionCommand(SInt32 inCommand, void* ioParam);

  UInt8 mInitialized = 0;
  CAudioFile* mAudioFile = nullptr;
  std::atomic<UInt32> mCurrentSamplePosition{0};
  UInt8 mSyncMode = 0;
  CAudioSelection* mCurrentSelection = nullptr;
  CAudioSelection* mPrevSelection = nullptr;
  std::atomic<float> mFineTune{1.0f};
  // The clip level last worked out and the sample size it is for (bits in the high half, the float's
  // bits in the low half, one value so that a reader never pairs a level with another size); 0 before
  // the first.
  std::atomic<UInt64> mClipLevelOfBits{0};
  UInt32 mTempBufferFrames = 0;
  CUndoRedoAction* mMrkMovementUndoRedoAction = nullptr;
  UInt32 mMarkerPositionAtDragStart = 0;
  UInt8 mRebuildOverview = 0;
  UInt8 mRemovingAllRegions = 0;  // 2505 runs: its removals send no message of their own
  UInt8 mDeferCycleUpdate = 0;    // the regions from markers run: one cycle update at the end
  UInt8 mCycleUpdatePending = 0;
};
