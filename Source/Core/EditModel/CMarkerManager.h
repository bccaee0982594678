// All markers of one sound: four standing markers (playback position, edit position, loop start, loop
// end) and an ordered list of generic (user) markers. A mixin of the file player, the editor's audio
// sample and the PlayList, which provide the sound's length, its play position and the command entry.
//
// The manager owns every marker it holds and is the only code that changes them. Views change markers by
// sending numbered commands to the owner; the owner's command entry (CManager::DoCommand) calls the
// operation below (DoMarkerCommand does the mapping) and notifies its GUIs. The manager sends its own
// follow-up changes the same way (IssueCommand), so that a marker moved along with another, a marker
// removed after an edit or a name given on import take the same path as a change made by the user.
//
// Positions are unsigned 32-bit frames, limited to 0 ... GetNumOfFrames(); sums of positions and
// distances are taken in 64 bits and never wrap.
#pragma once

#include "ClassLib/TPPArray.h"
#include "System/MacTypes.h"

class CAudioLoop;
class CAudioMarker;
struct MarkerNameParams;
struct MarkerPositionParams;
struct MarkerReferenceParams;
struct MarkerStatusParams;

// Commands of the marker manager's owner (parameter: a pointer to the value shown).
enum : SInt32 {
  kCmdUpdatePlaybackPosition = 144,  // UInt32 frame, in/out
  kCmdSetLoopStartMarker = 2001,     // UInt32 frame, in/out
  kCmdSetLoopEndMarker = 2002,       // UInt32 frame, in/out
  kCmdSetEditPosition = 2003,        // UInt32 frame, in/out
  kCmdAddPositionMarker = 2004,      // MarkerPositionParams
  kCmdAddGenericMarker = 2005,       // MarkerPositionParams
  kCmdAddAudioMarker = 2006,         // MarkerReferenceParams
  kCmdRemoveGenericMarker = 2007,    // SInt32 marker ID
  kCmdRemoveSelectedMarkers = 2008,  // none
  kCmdRemoveAllGenericMrks = 2009,   // none
  kCmdSetGenericMarkerPosition = 2010,  // MarkerPositionParams
  kCmdSetGenericMarkerName = 2011,   // MarkerNameParams
  kCmdSelectMarker = 2012,           // MarkerStatusParams
  kCmdSwitchMarkerSelection = 2013,  // MarkerStatusParams
  kCmdDeselectAllMarkers = 2014,     // none
  kCmdSwitchMarkerFixed = 2015,      // MarkerStatusParams
  kCmdLockLoopMarkers = 2016,        // UInt16 mode: 0 unlock, 1 lock, 2 toggle
  kCmdActivateLoopMarkers = 2017,    // UInt32 flag, non-zero: active
  kCmdSetMarkerManagerDirty = 2018   // UInt32 flag, non-zero: dirty
};

// Kinds of MarkerStatusParams.
enum : UInt32 {
  kMarkerKindPlayback = 1,
  kMarkerKindEdit = 2,
  kMarkerKindLoopStart = 3,
  kMarkerKindLoopEnd = 4,
  kMarkerKindGeneric = 5
};

class CMarkerManager {
public:
  // No markers, an empty list, counter and flags 0; Initialize makes the standing markers.
  CMarkerManager();
  // Releases every marker.
  virtual ~CMarkerManager();
  CMarkerManager(const CMarkerManager&) = delete;
  CMarkerManager& operator=(const CMarkerManager&) = delete;

  virtual UInt8 IsMarkerManagerDirty() const;
  // Issues command 2018 with 0.
  virtual void ClearMarkerManagerDirtyFlag();
  // Hooks of the file player (copy the loop markers into the file's loop, open and close an undo step
  // around a drag); nothing here, 0.
  virtual SInt16 LoopMarkers2AudioLoop();
  // What the owner provides: its command entry, the sound's length and its play position.
  virtual SInt16 IssueCommand(SInt32 inCommand, void* ioParam) = 0;
  virtual UInt32 GetNumOfFrames() = 0;
  virtual UInt32 GetCurrentRelativePosition() = 0;
  // Moves the selected markers other than the moved one along by the distance (commands issued with the
  // checking flag set). 0; 2399 for distance 0.
  virtual SInt16 CheckMarkersMovement(CAudioMarker* inMoved, UInt32 inDistance, UInt16 inBackward);
  virtual SInt16 DoStartOfMarkerPositioning(CAudioMarker* inMarker);
  virtual SInt16 DoEndOfMarkerPositioning(CAudioMarker* inMarker, UInt8 inKeep);

  // Releases every marker, then makes the four standing markers afresh (playback at the play position,
  // loop 0 ... length, edit at 0). 0, or the failure's code (nothing standing then).
  SInt16 Initialize();
  // The owner's command entry calls this: true when the command is one of the marker commands, with the
  // operation's result in outResult (2397 for a missing parameter).
  Boolean DoMarkerCommand(SInt32 inCommand, void* ioParam, SInt16* outResult);

  // --- The operations behind the commands ---
  SInt16 DoUpdatePlaybackPosition(UInt32* ioFrame);
  SInt16 DoSetEditPosition(UInt32* ioFrame);
  SInt16 DoSetLoopStartMarker(UInt32* ioFrame);
  SInt16 DoSetLoopEndMarker(UInt32* ioFrame);
  SInt16 DoLockLoopMarkers(UInt16 inMode);
  SInt16 DoActivateLoopMarkers(UInt8 inFlag);
  SInt16 DoAddGenericMarker(MarkerPositionParams* ioParams);
  SInt16 DoAddPositionMarker(MarkerPositionParams* ioParams);
  SInt16 DoAddAudioMarker(MarkerReferenceParams* ioParams);
  SInt16 DoSetGenericMarkerName(MarkerNameParams* ioParams);
  SInt16 DoSetGenericMarkerPosition(MarkerPositionParams* ioParams);
  SInt16 DoSelectMarker(MarkerStatusParams* ioParams);
  SInt16 DoSwitchMarkerSelection(MarkerStatusParams* ioParams);
  SInt16 DoSwitchMarkerFixed(MarkerStatusParams* ioParams);
  SInt16 DoDeselectAllMarkers();
  SInt16 DoRemoveGenericMarker(SInt32 inID);
  SInt16 DoRemoveSelectedMarkers();
  SInt16 DoRemoveAllGenericMrks();
  void DoSetMarkerManagerDirty(UInt8 inFlag);

  // --- After edits and loads ---
  // Issues 2007 for every generic marker with from <= position <= to.
  SInt16 RemoveMarkersInRange(UInt32 inFrom, UInt32 inTo);
  // After editStart ... editEnd was replaced by newLength frames: generic markers inside a deleted span
  // are removed, the others (and the edit marker) go where CNumericalUtilities::GetNewPosition puts them.
  void AdjustGenericMarkers(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale);
  void AdjustEditMarker(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale);
  // The loop markers take the loop's start and end and are active unless its type is 3.
  void AdjustLoopMarkers(const CAudioLoop* inLoop);
  // Adds (2005) a copy of every generic marker of the other manager lying in from ... to, moved by the
  // offset, that then lies within this sound. 0, or the failure's code ("nilP" for no other manager).
  SInt16 ImportGenericMarkerList(CMarkerManager* inOther, UInt32 inFrom, UInt32 inTo, SInt32 inOffset);
  void ReleaseAllMarkers();

  // --- Queries ---
  CAudioMarker* GetPlaybackMarker() const { return mPlaybackMarker; }
  CAudioMarker* GetEditMarker() const { return mEditMarker; }
  CAudioMarker* GetLoopStartMarker() const { return mLoopStartMarker; }
  CAudioMarker* GetLoopEndMarker() const { return mLoopEndMarker; }
  UInt32 GetPlaybackPosition() const;
  UInt32 GetEditPosition() const;
  UInt32 GetLoopStartPosition() const;
  UInt32 GetLoopEndPosition() const;
  // loop end - loop start; 0 (with a developer note) when the end lies before the start.
  UInt32 GetLoopLength() const;
  Boolean IsLoopLengthLocked() const { return mLoopLocked; }
  UInt32 GetNumOfGenericMarkers() const { return mGenericMarkers.GetCount(); }
  // 1-based; null outside the list.
  CAudioMarker* GetGenericMarkerAtIndex(SInt32 inIndex) const;
  // The first generic marker at exactly the frame, active or not.
  CAudioMarker* GetGenericMarkerAt(UInt32 inFrame) const;
  // The first generic marker with the ID.
  CAudioMarker* GetGenericMarkerByID(SInt32 inID) const;
  Boolean IsThereASelectedGenericMarker() const;
  // The nearest active marker strictly before (after) the frame among the edit marker, the loop start,
  // the loop end and the generic markers in list order; ties go to the earlier candidate.
  CAudioMarker* GetPreviousMarker(UInt32 inFrame) const;
  CAudioMarker* GetNextMarker(UInt32 inFrame) const;
  CAudioMarker* GetNextGenericMarker(UInt32 inFrame) const;

  UInt32 GetGenericMarkerCounter() const { return mCounter; }
  // The owner's undo and project loads put back the counter they stored.
  void SetGenericMarkerCounter(UInt32 inCounter) { mCounter = inCounter; }

private:
  void* Key() { return static_cast<void*>(this); }
  CAudioMarker* FindMarkerByKind(const MarkerStatusParams* inParams) const;
  // The marker the parameters name, also written into them; a developer note when there is none.
  CAudioMarker* FindStatusMarker(MarkerStatusParams* ioParams, const char* inWarning) const;
  // Moves the loop start (end) within its limits; the other end moves along as CheckMarkersMovement says.
  SInt16 SetLoopMarker(UInt32* ioFrame, bool inEnd);
  // Takes a stored generic marker out of the list, releases it and marks the manager dirty.
  void RemoveGenericMarker(CAudioMarker* inMarker);
  CAudioMarker* GetNearestMarker(UInt32 inFrame, bool inAfter) const;
  // The default name of the next generic marker: the string-list base, " - " and counter + 1.
  void MakeDefaultName(unsigned char* outName) const;
  // Appends and claims the marker; false (marker released) when it cannot be stored.
  bool StoreGenericMarker(CAudioMarker* inMarker);
  void DropMarker(CAudioMarker*& ioMarker);
  void IssueDirty();

  UInt32 mCounter = 0;
  CAudioMarker* mPlaybackMarker = nullptr;
  CAudioMarker* mLoopStartMarker = nullptr;
  CAudioMarker* mLoopEndMarker = nullptr;
  CAudioMarker* mEditMarker = nullptr;
  TPPArray<CAudioMarker*> mGenericMarkers;
  UInt8 mChecking = 0;
  UInt8 mAdjusting = 0;
  UInt8 mLoopLocked = 0;
  UInt8 mDirty = 0;
};
