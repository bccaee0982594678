// The PlayList: one timeline on which regions of audio files lie, each placed by its entry
// (CPlayListTrackPrms: the offset) in one ordered list; a region's play order is its 1-based place in
// the list. The list operations keep the timeline consistent: an insertion shifts the regions after the
// newcomer so it starts where its predecessor ends and the others keep their placement, a removal closes
// the span it leaves, and the total length is the end of the last region in play order. Offsets and
// lengths are summed in 64 bits; a shift that would pass the 32-bit frame axis is refused.
//
// Class-wide preferences: the default CD-track pause (2000 ms), whether new regions open it before them
// (0), dither on CD images (1).
//
// Threads: main thread. Every change of the list holds the PlayList's lock, so the render skips a
// cycle (3290) instead of meeting a half-changed list; the list's storage is reserved at construction so
// that it does not move while it grows within that capacity.
#pragma once

#include <vector>

#include "CoreFoundation/CFString.h"
#include "PlayList/CAudioTrack.h"
#include "System/MacTypes.h"

class CAudioFilePlayer;
class CPLNewTrackPrms;
class CPlayListTrack;
class CPlayListTrackPrms;
class CReferenceable;
class CXString;

enum : SInt32 {
  kPlayListCmd_SetPlaybackPosition = 144,
  kPlayListCmd_AddRegion = 153,
  kPlayListCmd_DeleteRegion = 154,
  kPlayListCmd_DuplicateRegion = 188,
  kPlayListCmd_SetRegionPlayOrder = 189,
  kPlayListCmd_SetMouseClickMode = 260
};

class CPlayList : public CAudioTrack {
public:
  // The parameter of the region commands that take an ID and values: frames are the first value clamped
  // to 0 .. 2^32 - 1, play orders likewise.
  struct TrackValueParams {
    SInt32 id = 0;
    double value = 0.0;
    double value2 = 0.0;
  };
  // Makes the GUI object of a new region (null: none); installed by the PlayList's window.
  using TrackGUIMaker = CReferenceable* (*)(CPlayListTrack* inTrack);

  CPlayList();
  ~CPlayList() override;

  static void SetTrackGUIMaker(TrackGUIMaker inMaker);
  static UInt32 GetPLDefaultPauseValue();  // milliseconds
  static void SetPLDefaultPauseValue(UInt32 inMilliseconds);
  static Boolean GetPLUseDefaultPauseValue();
  static void SetPLUseDefaultPauseValue(Boolean inUse);
  static Boolean GetPLDitherOnCDImage();
  static void SetPLDitherOnCDImage(Boolean inDither);

  // Under the lock (disposing first when asked): two render buffer sets of 4 x frames, 2 channels.
  virtual SInt16 Initialize(UInt32 inEffectSlots, UInt32 inFrames, UInt8 inReset);
  virtual SInt16 Dispose();
  Boolean IsInitializedPlayList() const { return mInitialized != 0; }
  UInt32 GetNumOfInsertEffects() override { return mEffectSlots; }

  // --- Lookups (never fail: 0, false, null or -1) ---
  UInt32 GetTracksCount() override;
  virtual Boolean GetTrackPrmsByPlayOrder(UInt32 inPlayOrder, CPlayListTrackPrms** outPrms);
  virtual Boolean GetTrackPrmsByID(SInt32 inID, CPlayListTrackPrms** outPrms);
  virtual UInt32 GetTrackPlayOrder(const CPlayListTrackPrms* inPrms);
  virtual UInt32 TrackIDToPlayOrder(SInt32 inID);
  virtual SInt32 PlayOrderToTrackID(UInt32 inPlayOrder);
  virtual CPlayListTrack* GetTrackByPlayOrder(UInt32 inPlayOrder);
  virtual CPlayListTrack* GetTrackByID(SInt32 inID);
  virtual UInt32 GetTrackOffsetByPlayOrder(UInt32 inPlayOrder);
  virtual UInt32 GetTrackOffsetByID(SInt32 inID);
  virtual UInt32 GetTrackStart(SInt32 inPlayOrder);
  virtual UInt32 GetTrackEnd(SInt32 inPlayOrder);
  virtual UInt32 GetTotalLength() const { return mTotalLength; }
  virtual UInt32 GetNumOfFrames() { return mTotalLength; }
  virtual Boolean TrackNameAlreadyExits(CFStringRef inName);
  // The name itself, then "name - 1", "name - 2" ... up to limit - 1 candidates; 2397 when all are
  // taken (the name stays), "nilP" for null.
  virtual SInt16 GetNotExistingTrackName(CXString* ioName, UInt32 inLimit);
  // False for null or another rate than the first region's file (the alert shown); true when empty.
  virtual Boolean IsNewTrackCompatible(CAudioFilePlayer* inPlayer);
  virtual float GetCurrentSampleRate();
  // The previous region's end less this one's offset (for the first, minus its offset); the next
  // region's overlap with this one (0 for the last). 0 for a play order with no region.
  virtual SInt64 GetPrevTrackOverlap(SInt32 inPlayOrder);
  virtual SInt64 GetNextTrackOverlap(SInt32 inPlayOrder);
  virtual Boolean IsPlayListDirty() const { return mDirty != 0; }
  virtual void ClearDirtyFlag() { mDirty = 0; }
  Boolean IsDirty() override { return IsPlayListDirty(); }

  // --- List operations ---
  // Adds a region of the request's player's file; the request's position becomes its play order.
  virtual SInt16 DoAddPlayListTrack(CPLNewTrackPrms* ioRequest);
  // The entry goes in at play order P (after the last for P outside 1 .. count); the list takes it.
  virtual SInt16 DoInsertPlayListTrackAt(SInt32 inPlayOrder, CPlayListTrackPrms** ioPrms);
  // 2397 for an unknown ID; the span it leaves closed. With dispose clear the caller takes the entry.
  virtual SInt16 DoRemovePlayListTrack(SInt32 inID, UInt8 inDispose, CPlayListTrackPrms** outPrms = nullptr);
  virtual SInt16 UpdatePlayListOffsetsByItemInsertion(UInt32 inPlayOrder);
  // Every region whose offset is above from moves by delta (not below 0).
  virtual SInt16 UpdatePlayListOffsetsBy(SInt64 inFrom, SInt64 inDelta);
  virtual SInt16 UpdatePlayListEnd();
  // The region moves by delta (its offset not below 0); with ripple every region placed after its old
  // offset moves along.
  virtual SInt16 DoMoveTrackBy(SInt32 inID, SInt64 inDelta, UInt8 inRipple);
  // When forced or automatic, the fade becomes 0; an overlap with the neighbour is opened up by moving
  // the regions after it later.
  virtual SInt16 ResetTrackFadeIn(UInt32 inPlayOrder, UInt8 inForce);
  virtual SInt16 ResetTrackFadeOut(UInt32 inPlayOrder, UInt8 inForce);
  // Both truncated to a multiple of 588 frames; with warn, a range shorter than 4 s at 44.1 kHz asks
  // first (-128 when the user cancels, nothing changed).
  virtual SInt16 AdjustRegionForRedBook(UInt32* ioStart, UInt32* ioEnd, UInt8 inWarn);

  // A new region of the same file range at play order P, after the gap that precedes the source; the
  // source stays. "asrt" for an unknown ID.
  virtual SInt16 DoDuplicatePlayListTrack(SInt32 inID, UInt32 inPlayOrder);
  // The region leaves its place and comes back at play order P (P counted without it, beyond the count
  // taken as the count) as a new region with the gap that preceded it; P = 0 changes nothing.
  virtual SInt16 DoSetTrackPlayOrder(SInt32 inID, UInt32 inPlayOrder);

  // Commands: 144 UInt32* the playback position (null 2397), 153 CPLNewTrackPrms* add, 154 SInt32* ID
  // delete, 188 / 189 TrackValueParams* {ID, play order} duplicate / reorder, 260 SInt32* the click
  // mode (0 .. 2, else 2397); a null parameter otherwise does nothing and answers 0. Other numbers go to
  // the track.
  using CAudioTrack::DoCommand;
  SInt16 DoCommandSelf(SInt32 inCommand, void* ioParam) override;
  static SInt32 GetMouseTrackClickMode();
  static SInt16 SetMouseTrackClickMode(SInt32 inMode);

  UInt32 GetPlaybackPosition() const { return mPlaybackPosition; }
  void SetPlaybackPosition(UInt32 inFrame) { mPlaybackPosition = inFrame; }

private:
  CPlayListTrackPrms* EntryAt(UInt32 inPlayOrder) const;
  // The region of the file range at play order P, then the gap before it (the request's extra shift).
  SInt16 AddCopyOf(CAudioFilePlayer* inPlayer, UInt32 inStart, UInt32 inEnd, UInt32 inPlayOrder, UInt32 inGap);
  // The gap before the region at a play order (its offset for the first, else the space after the
  // previous region's end; 0 where they overlap).
  UInt32 GapBefore(UInt32 inPlayOrder);
  void SetDirty() { mDirty = 1; }

  UInt8 mDirty = 0;
  UInt8 mInitialized = 0;
  std::vector<CPlayListTrackPrms*> mTracks;
  UInt32 mTotalLength = 0;
  UInt32 mPlaybackPosition = 0;
  UInt32 mEffectSlots = 0;
};
