// The request to add one region to the PlayList: where (a play order, -1 after the last region, -4 at
// the insertion point; after the add, the new region's play order), the player whose file it plays (one
// reference held), the range [start, end) or the whole file, the CD track's pause (negative: the
// default), the file's stored CD-track record when it has one (carried as read: the add does not read
// it), whether a CD track is made with it, the gap opened before it afterwards, and the region made (one
// reference held, set once).
#pragma once

#include "AudioFiles/CAppSpecificChunk.h"
#include "System/MacTypes.h"

class CAudioFilePlayer;
class CPlayListTrack;

enum : SInt32 { kPLPositionAppend = -1, kPLPositionInsertionPoint = -4 };

class CPLNewTrackPrms {
public:
  CPLNewTrackPrms(SInt32 inPosition, CAudioFilePlayer* inPlayer, UInt8 inWholeFile, UInt32 inStart, UInt32 inEnd,
                  SInt32 inPause, UInt8 inAddCDTrack, UInt32 inExtraShift);
  CPLNewTrackPrms(const CPLNewTrackPrms&) = delete;
  CPLNewTrackPrms& operator=(const CPLNewTrackPrms&) = delete;
  virtual ~CPLNewTrackPrms();

  virtual void SetTrackRef(CPlayListTrack* inTrack);
  virtual CPlayListTrack* GetTrackRef() const { return mTrack; }
  // Copies the stored CD-track record out when there is one and the destination is not null; whether it did.
  virtual Boolean GetDiscImageTrackInfo(DiscImageTrackInfo* outInfo) const;
  // Copies the record in; null marks it absent.
  virtual void SetDiscImageTrackInfo(const DiscImageTrackInfo* inInfo);

  SInt32 mPosition;
  CAudioFilePlayer* mPlayer;
  UInt8 mWholeFile;
  UInt32 mStart;
  UInt32 mEnd;
  SInt32 mPause;
  UInt8 mAddCDTrack;
  UInt32 mExtraShift;

private:
  DiscImageTrackInfo mDiscImageTrack{};
  UInt8 mHasDiscImageTrack = 0;
  CPlayListTrack* mTrack = nullptr;
};
