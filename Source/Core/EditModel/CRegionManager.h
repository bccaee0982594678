// The regions of one sound in an ordered list, with at most one selected region. A mixin of the file
// player (and so of the editor's audio sample), which provides the sound's length and the command entry.
//
// The manager owns every region it holds and is the only code that changes them. Like the marker manager
// it is driven by numbered commands that its owner's command entry maps to the operations below
// (DoRegionCommand does the mapping), and it sends its own follow-up changes through the owner
// (IssueCommand), so that each change passes the owner's undo recording and GUI notification.
//
// A region never ends up reversed (end before start): a fixed boundary stays where it is and the other
// boundary is held on its side of it.
#pragma once

#include "ClassLib/TPPArray.h"
#include "System/MacTypes.h"

class CAudioMarker;
class CAudioRegion;
struct AudioRegionParams;
struct AudioRegionValueParams;

// Commands of the region manager's owner (parameter: a pointer to the value shown; ID = SInt16 region ID).
enum : SInt32 {
  kCmdAddRegion = 2501,             // AudioRegionParams; the new region is then selected
  kCmdInsertRegion = 2502,          // AudioRegionParams (region in)
  kCmdRemoveRegion = 2503,          // ID
  kCmdRemoveSelectedRegion = 2504,  // none
  kCmdRemoveAllRegions = 2505,      // none
  kCmdSelectRegion = 2506,          // ID
  kCmdDeselectRegion = 2507,        // ID
  kCmdFixRegionLength = 2508,       // ID
  kCmdFreeRegionLength = 2509,      // ID
  kCmdSelectRegionStart = 2510,     // ID
  kCmdDeselectRegionStart = 2511,   // ID
  kCmdSelectRegionEnd = 2512,       // ID
  kCmdDeselectRegionEnd = 2513,     // ID
  kCmdFixRegionStart = 2514,        // ID
  kCmdFreeRegionStart = 2515,       // ID
  kCmdFixRegionEnd = 2516,          // ID
  kCmdFreeRegionEnd = 2517,         // ID
  kCmdSetRegionPlayOrder = 2518,    // AudioRegionValueParams
  kCmdSetRegionName = 2519,         // AudioRegionParams
  kCmdSetRegionPosition = 2520,     // AudioRegionParams
  kCmdSetRegionStart = 2521,        // AudioRegionParams
  kCmdSetRegionEnd = 2522           // AudioRegionParams
};

// Results of the region manager's operations.
enum : SInt16 {
  kRegionBoundaryFixed = -14097  // a fixed boundary refuses
};

// Boundary points.
enum : SInt16 { kRegionPointStart = 0, kRegionPointEnd = 1 };

class CRegionManager {
public:
  CRegionManager();
  // Releases every region.
  virtual ~CRegionManager();
  CRegionManager(const CRegionManager&) = delete;
  CRegionManager& operator=(const CRegionManager&) = delete;

  // The sum of all regions' lengths (64 bits: many long regions may pass 2^32 frames).
  virtual UInt64 GetAudioRegionsTotLength() const;
  // What the owner provides: its command entry and the sound's length.
  virtual SInt16 IssueCommand(SInt32 inCommand, void* ioParam) = 0;
  virtual UInt32 GetNumOfFrames() = 0;

  // The owner's command entry calls this: true when the command is one of the region commands, with the
  // operation's result in outResult (2397 for a missing parameter).
  Boolean DoRegionCommand(SInt32 inCommand, void* ioParam, SInt16* outResult);

  // --- The operations behind the commands ---
  SInt16 DoAddRegion(AudioRegionParams* ioParams);
  SInt16 DoInsertRegion(AudioRegionParams* ioParams);
  SInt16 DoRemoveRegion(SInt16 inID);
  SInt16 DoRemoveAllRegions();
  SInt16 DoSelectRegion(SInt16 inID, bool inSelect);
  SInt16 DoFixRegionLength(SInt16 inID, bool inFixed);
  SInt16 DoSelectRegionPoint(SInt16 inID, SInt16 inPoint, bool inSelect);
  SInt16 DoFixRegionPoint(SInt16 inID, SInt16 inPoint, bool inFixed);
  SInt16 DoSetRegionPlayOrder(AudioRegionValueParams* ioParams);
  SInt16 DoSetRegionName(AudioRegionParams* ioParams);
  // Moves the region of the ID to the requested start and end (written back as applied).
  SInt16 DoSetRegionPosition(AudioRegionParams* ioParams);
  // Drag the start or the end of the selected region (the applied boundaries are written back).
  SInt16 DoSetRegionStart(AudioRegionParams* ioParams);
  SInt16 DoSetRegionEnd(AudioRegionParams* ioParams);

  // After editStart ... editEnd was replaced by newLength frames: every region goes where
  // CNumericalUtilities::GetNewPosition puts its boundaries (2520); a region inside a deleted span
  // collapses at editStart. Regions are never removed by an edit.
  void AdjustRegions(UInt32 inNewLength, UInt32 inEditStart, UInt32 inEditEnd, UInt8 inScale);
  void ReleaseAllRegions();

  // --- Queries ---
  UInt32 GetNumOfRegions() const { return mRegions.GetCount(); }
  // 1-based; null outside the list.
  CAudioRegion* GetAudioRegionAtIndex(SInt32 inIndex) const;
  CAudioRegion* GetAudioRegionByID(SInt16 inID) const;
  CAudioRegion* GetAudioRegionByPlayOrder(UInt32 inOrder) const;
  CAudioRegion* GetSelectedAudioRegion() const;
  // -1 when none is selected.
  SInt16 GetSelectedAudioRegionID() const;
  Boolean IsAudioRegionSelected() const { return GetSelectedAudioRegion() != nullptr; }
  CAudioMarker* GetAudioRegionStartMarker() const;
  CAudioMarker* GetAudioRegionEndMarker() const;

  // Set by every change of a region's name, boundaries, play order or membership.
  UInt8 IsRegionManagerDirty() const { return mDirty; }
  void ClearRegionManagerDirtyFlag() { mDirty = 0; }
  UInt32 GetRegionNameCounter() const { return mCounter; }
  // The owner's undo and project loads put back the counter they stored.
  void SetRegionNameCounter(UInt32 inCounter) { mCounter = inCounter; }

private:
  void* Key() { return static_cast<void*>(this); }
  // Appends and claims the region; false (region released) when it cannot be stored.
  bool StoreRegion(CAudioRegion* inRegion);
  // Gives the region's ownership up and releases it.
  void LetGo(CAudioRegion* inRegion);
  // The region's start or end flag (selected, fixed) set through the getter and setter of that point.
  template <class Get, class Set>
  SInt16 SetPointFlag(SInt16 inID, SInt16 inPoint, bool inOn, Get inGetStart, Get inGetEnd, Set inSetStart,
                      Set inSetEnd);
  // A boundary change applied: the manager dirty, the region's boundaries written back, the result passed on.
  SInt16 Applied(CAudioRegion* inRegion, AudioRegionParams* ioParams, SInt16 inResult);
  // Issues a boundary command for the region as a linked move.
  void IssueLinked(SInt32 inCommand, CAudioRegion* inRegion, UInt32 inStart, UInt32 inEnd);

  UInt32 mCounter = 0;
  UInt8 mDirty = 0;
  UInt8 mLinkedMove = 0;
  UInt8 mAdjusting = 0;
  TPPArray<CAudioRegion*> mRegions;
};
