// The holder of one region's entry and of the CD tracks it owns while the region changes its place: the
// PlayList fills one when it duplicates a region or moves it to another play order, removes and adds the
// region again, and cuts the held CD tracks in again at the region's new place. It owns its copies; the
// region copy holds references of its own on the region, its file player and its GUI object, so they
// outlive the removal of the region's entry. Main thread only.
#pragma once

#include <vector>

#include "System/MacTypes.h"

class CPlayListCDTrackPrms;
class CPlayListTrackPrms;

class CPLRegionClipboard {
public:
  CPLRegionClipboard() = default;
  CPLRegionClipboard(const CPLRegionClipboard&) = delete;
  CPLRegionClipboard& operator=(const CPLRegionClipboard&) = delete;
  virtual ~CPLRegionClipboard();

  // Deletes the region copy and every CD-track copy.
  virtual void DisposeClipboard();
  // Replaces the region copy with a copy of the entry ("nilP" for none); the CD-track copies stay.
  virtual SInt16 FillClipWRegionPrms(const CPlayListTrackPrms* inEntry);
  // The held region copy (the holder keeps it): 0, -30644 when none is held, "nilP" for a null out.
  virtual SInt16 GetClipRegionPrms(CPlayListTrackPrms** outEntry) const;
  virtual UInt32 GetCDTrackPrmsCount() const { return UInt32(mCDTracks.size()); }
  // Appends a copy of the record ("nilP" for none); like every copy it takes the next CD-track ID.
  virtual SInt16 FillClipWCDTrackPrms(const CPlayListCDTrackPrms* inTrack);
  // The copy at the index from 1 (the holder keeps it); null outside the list.
  virtual CPlayListCDTrackPrms* GetCDTrackPrmsAtIndex(UInt32 inIndex) const;

private:
  CPlayListTrackPrms* mRegion = nullptr;
  std::vector<CPlayListCDTrackPrms*> mCDTracks;
};
