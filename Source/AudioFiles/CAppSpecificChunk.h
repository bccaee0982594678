// The program's own data that travels inside an audio file: markers, regions and audio-CD information.
// A format header fills one from the file (LoadAppChunk) and writes one into it (SaveAppChunk); the
// editor's audio player hands the markers to its marker manager and the regions to its region manager.
//
// Names: the chunk keeps its own copy of every name it is given (a 256-byte buffer holding a Str255), so
// callers never give up or free a buffer; the records it hands out point into its copies, which stay
// valid until the list is cleared or the chunk is deleted (also after the record was removed).
#pragma once

#include <memory>
#include <vector>

#include "Core/EditModel/CAudioMarker.h"
#include "Core/EditModel/CAudioRegion.h"
#include "System/MacTypes.h"

class CMarkerManager;
class CRegionManager;

// One CD track record of a Sound Designer II file, kept exactly as read and handed to the PlayList's
// new-track request without interpretation.
struct DiscImageTrackInfo {
  UInt8 byte0;
  UInt8 byte1;
  UInt8 data[14];
};
static_assert(sizeof(DiscImageTrackInfo) == 16);

// The disc's EAN/UPC code: a length byte (0 = no code, at most 13) and the characters.
struct DiscImageDiscInfo {
  UInt8 eanUPC[14];
};
static_assert(sizeof(DiscImageDiscInfo) == 14);

class CAppSpecificChunk {
public:
  // Empty lists, zeroed disc information; any non-zero argument stores dirty flag 1.
  explicit CAppSpecificChunk(unsigned char inDirty);
  virtual ~CAppSpecificChunk();
  CAppSpecificChunk(const CAppSpecificChunk&) = delete;
  CAppSpecificChunk& operator=(const CAppSpecificChunk&) = delete;

  Boolean IsDirtyFlagOn() const { return mDirty; }
  SInt32 GetMarkersCount() const { return SInt32(mMarkers.size()); }
  SInt32 GetRegionsCount() const { return SInt32(mRegions.size()); }
  SInt32 GetDiscImageTrackInfoCount() const { return SInt32(mTracks.size()); }

  // Indexes are 1-based. Add and Set: 0, or -108 when the list cannot grow; Set with an invalid index
  // 2397. Get: 0, or -1 for an index that is not in the list. Remove: 0, or 2397.
  SInt16 AddMarkerData(MarkerPositionParams inRecord);
  SInt16 SetMarkerData(SInt32 inIndex, MarkerPositionParams inRecord);
  SInt16 GetMarkerData(SInt32 inIndex, MarkerPositionParams& outRecord) const;
  SInt16 RemoveMarkerData(SInt32 inIndex);
  void ClearMarkersData();
  SInt16 AddRegionData(AudioRegionParams inRecord);
  SInt16 GetRegionData(SInt32 inIndex, AudioRegionParams& outRecord) const;
  void ClearRegionsData();
  SInt16 AddDiscImageTrackInfo(DiscImageTrackInfo inRecord);
  SInt16 GetDiscImageTrackInfo(SInt32 inIndex, DiscImageTrackInfo& outRecord) const;
  SInt16 GetDiscImageDiscInfo(DiscImageDiscInfo& outInfo) const;
  SInt16 SetDiscImageDiscInfo(DiscImageDiscInfo& inInfo);

  // Whether the two hold the same markers and regions, in the same order, as a file stores them: their
  // positions and names (a null name is the empty one).
  bool HoldsTheSameMarksAs(const CAppSpecificChunk& inOther) const;

  // Every marker in list order as command 2005 (add a generic marker) of the manager; every region as
  // command 2501 (add a region). A null manager does nothing. Always 0.
  SInt16 ReleaseMarkersData(CMarkerManager* inManager);
  SInt16 ReleaseRegionsData(CRegionManager* inManager);

private:
  using Name = std::unique_ptr<unsigned char[]>;
  // A 256-byte copy of the Str255 (null for a null name).
  static Name CopyName(const unsigned char* inName);

  UInt8 mDirty;
  std::vector<MarkerPositionParams> mMarkers;
  std::vector<Name> mMarkerNames;
  std::vector<AudioRegionParams> mRegions;
  std::vector<Name> mRegionNames;
  std::vector<DiscImageTrackInfo> mTracks;
  DiscImageDiscInfo mDiscInfo;
  // Names of removed records, kept for whoever took the record.
  std::vector<Name> mRetiredNames;
};
