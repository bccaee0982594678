/*
 * Keeps the markers, regions and CD information of an audio file in memory, between the file's
 * header and the managers of the editor. Markers and regions each live in two lists that run in
 * step, the records and the owned copies of their names, and a record's name pointer leads into
 * the copy at the same index. Every change therefore touches both lists, after the steps that can
 * run out of memory. The Release methods replay the lists into a manager as commands.
 */
#include "AudioFiles/CAppSpecificChunk.h"

#include <cstring>
#include <new>

#include "Core/Errors/CAppError.h"
#include "Core/EditModel/CMarkerManager.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Errors/ResultCodes.h"

CAppSpecificChunk::CAppSpecificChunk(unsigned char inDirty) : mDirty(inDirty != 0 ? 1 : 0) {
  std::memset(&mDiscInfo, 0, sizeof mDiscInfo);
}

CAppSpecificChunk::~CAppSpecificChunk() = default;

CAppSpecificChunk::Name CAppSpecificChunk::CopyName(const unsigned char* inName) {
  if (inName == nullptr) return nullptr;
  Name name(new unsigned char[256]());
  // The length byte is at most 255, so at most 256 bytes are copied and the buffer holds any name;
  // a name of 5 characters copies 6 bytes and the rest stays zero.
  std::memcpy(name.get(), inName, size_t(inName[0]) + 1);
  return name;
}

SInt16 CAppSpecificChunk::AddMarkerData(MarkerPositionParams inRecord) {
  try {
    Name name = CopyName(inRecord.name);
    inRecord.name = name.get();
    // Both lists get their room before either grows, so nothing can throw between the two
    // push_backs and leave a record without its name. When a list moves to new memory only the
    // owning pointers move, not the buffers, so the name pointers in the records stay good.
    mMarkers.reserve(mMarkers.size() + 1);
    mMarkerNames.reserve(mMarkerNames.size() + 1);
    mMarkers.push_back(inRecord);
    mMarkerNames.push_back(std::move(name));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SInt16 CAppSpecificChunk::SetMarkerData(SInt32 inIndex, MarkerPositionParams inRecord) {
  if (inIndex < 1 || inIndex > GetMarkersCount()) return kResultBadValue;
  try {
    // Copied before the old name is touched, so a record from GetMarkerData can be passed back
    // with its name still pointing into the chunk. The steps that can throw come first; a failure
    // leaves the marker as it was.
    Name name = CopyName(inRecord.name);
    mRetiredNames.reserve(mRetiredNames.size() + 1);
    inRecord.name = name.get();
    mRetiredNames.push_back(std::move(mMarkerNames[inIndex - 1]));
    mMarkerNames[inIndex - 1] = std::move(name);
    mMarkers[inIndex - 1] = inRecord;
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SInt16 CAppSpecificChunk::GetMarkerData(SInt32 inIndex, MarkerPositionParams& outRecord) const {
  if (inIndex < 1 || inIndex > GetMarkersCount()) return -1;
  outRecord = mMarkers[inIndex - 1];
  return noErr;
}

SInt16 CAppSpecificChunk::RemoveMarkerData(SInt32 inIndex) {
  if (inIndex < 1 || inIndex > GetMarkersCount()) return kResultBadValue;
  try {
    mRetiredNames.reserve(mRetiredNames.size() + 1);
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
  // Retired and not freed, because records handed out earlier may still point to this name. The
  // markers behind the removed one move down by one index.
  mRetiredNames.push_back(std::move(mMarkerNames[inIndex - 1]));
  mMarkerNames.erase(mMarkerNames.begin() + (inIndex - 1));
  mMarkers.erase(mMarkers.begin() + (inIndex - 1));
  return noErr;
}

void CAppSpecificChunk::ClearMarkersData() {
  mMarkers.clear();
  mMarkerNames.clear();
  // The retired names go here as well, so records fetched before this call lose their names.
  mRetiredNames.clear();
}

SInt16 CAppSpecificChunk::AddRegionData(AudioRegionParams inRecord) {
  try {
    Name name = CopyName(inRecord.name);
    inRecord.name = name.get();
    mRegions.reserve(mRegions.size() + 1);
    mRegionNames.reserve(mRegionNames.size() + 1);
    mRegions.push_back(inRecord);
    mRegionNames.push_back(std::move(name));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SInt16 CAppSpecificChunk::GetRegionData(SInt32 inIndex, AudioRegionParams& outRecord) const {
  if (inIndex < 1 || inIndex > GetRegionsCount()) return -1;
  outRecord = mRegions[inIndex - 1];
  return noErr;
}

void CAppSpecificChunk::ClearRegionsData() {
  mRegions.clear();
  // Regions need no retired names, since no single region is replaced or removed here.
  mRegionNames.clear();
}

SInt16 CAppSpecificChunk::AddDiscImageTrackInfo(DiscImageTrackInfo inRecord) {
  try {
    mTracks.push_back(inRecord);
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

SInt16 CAppSpecificChunk::GetDiscImageTrackInfo(SInt32 inIndex, DiscImageTrackInfo& outRecord) const {
  if (inIndex < 1 || inIndex > GetDiscImageTrackInfoCount()) return -1;
  outRecord = mTracks[inIndex - 1];
  return noErr;
}

SInt16 CAppSpecificChunk::GetDiscImageDiscInfo(DiscImageDiscInfo& outInfo) const {
  outInfo = mDiscInfo;
  return noErr;
}

SInt16 CAppSpecificChunk::SetDiscImageDiscInfo(DiscImageDiscInfo& inInfo) {
  mDiscInfo = inInfo;
  return noErr;
}

SInt16 CAppSpecificChunk::ReleaseMarkersData(CMarkerManager* inManager) {
  if (inManager == nullptr) return noErr;
  const SInt32 count = GetMarkersCount();
  for (SInt32 i = 1; i <= count; ++i) {
    MarkerPositionParams record;
    if (GetMarkerData(i, record) != noErr) {
      DoErrorDebug("CAppSpecificChunk::ReleaseMarkersData: a marker could not be fetched", kResultRefused);
      continue;
    }
    // The record is a local copy, but its name still points into the chunk. The chunk keeps its
    // list, so a second call would issue the same commands again.
    inManager->IssueCommand(kCmdAddGenericMarker, &record);
  }
  return noErr;
}

SInt16 CAppSpecificChunk::ReleaseRegionsData(CRegionManager* inManager) {
  if (inManager == nullptr) return noErr;
  const SInt32 count = GetRegionsCount();
  for (SInt32 i = 1; i <= count; ++i) {
    AudioRegionParams record;
    if (GetRegionData(i, record) != noErr) {
      DoErrorDebug("CAppSpecificChunk::ReleaseRegionsData: a region could not be fetched", kResultRefused);
      continue;
    }
    inManager->IssueCommand(kCmdAddRegion, &record);
  }
  return noErr;
}

namespace {

bool SameName(const unsigned char* inOne, const unsigned char* inOther) {
  const unsigned char none[1] = {0};
  const unsigned char* one = inOne != nullptr ? inOne : none;
  const unsigned char* other = inOther != nullptr ? inOther : none;
  // The length byte is compared with the characters, so "ab" and "abc" already differ in their
  // first byte.
  return std::memcmp(one, other, size_t(one[0]) + 1) == 0;
}

}  // namespace

bool CAppSpecificChunk::HoldsTheSameMarksAs(const CAppSpecificChunk& inOther) const {
  // Equal counts are settled first, so the loops below can index both chunks with the same number.
  if (mMarkers.size() != inOther.mMarkers.size() || mRegions.size() != inOther.mRegions.size()) return false;
  for (size_t i = 0; i < mMarkers.size(); ++i) {
    const MarkerPositionParams &one = mMarkers[i], &other = inOther.mMarkers[i];
    if (one.position != other.position || !SameName(one.name, other.name)) return false;
  }
  for (size_t i = 0; i < mRegions.size(); ++i) {
    const AudioRegionParams &one = mRegions[i], &other = inOther.mRegions[i];
    if (one.start != other.start || one.end != other.end || !SameName(one.name, other.name)) return false;
  }
  return true;
}
