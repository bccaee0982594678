/*
 * Holds copies of a region's entry and of its CD tracks, and deletes them when emptied or
 * destroyed. Pointers handed out by the getters stay the holder's and end with DisposeClipboard;
 * the region's also ends with the next FillClipWRegionPrms.
 */
#include "PlayList/CPLRegionClipboard.h"

#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"

using namespace playlist;

namespace {
constexpr SInt16 kNothingHeld = -30644;
}

CPLRegionClipboard::~CPLRegionClipboard() { DisposeClipboard(); }

void CPLRegionClipboard::DisposeClipboard() {
  delete mRegion;
  mRegion = nullptr;
  for (CPlayListCDTrackPrms* track : mCDTracks) delete track;
  mCDTracks.clear();
}

SInt16 CPLRegionClipboard::FillClipWRegionPrms(const CPlayListTrackPrms* inEntry) {
  if (inEntry == nullptr) return kNil;
  // Copied before the old one is deleted: if the copy throws, the held region stays.
  auto* copy = new CPlayListTrackPrms(inEntry);
  delete mRegion;
  mRegion = copy;
  return 0;
}

SInt16 CPLRegionClipboard::GetClipRegionPrms(CPlayListTrackPrms** outEntry) const {
  if (outEntry == nullptr) return kNil;
  *outEntry = mRegion;
  return mRegion != nullptr ? 0 : kNothingHeld;
}

SInt16 CPLRegionClipboard::FillClipWCDTrackPrms(const CPlayListCDTrackPrms* inTrack) {
  if (inTrack == nullptr) return kNil;
  // Room is made first, so that push_back cannot throw and lose the new copy.
  mCDTracks.reserve(mCDTracks.size() + 1);
  mCDTracks.push_back(new CPlayListCDTrackPrms(inTrack));
  return 0;
}

CPlayListCDTrackPrms* CPLRegionClipboard::GetCDTrackPrmsAtIndex(UInt32 inIndex) const {
  return inIndex == 0 || inIndex > mCDTracks.size() ? nullptr : mCDTracks[inIndex - 1];
}
