// The PlayList's CD tracks: the list and its lookups, getters, selection, adding and removing, owners and
// setters; the layout kept after every change (lengths from the froms, start and pause within their
// neighbours, split and cut, pause auto mode, every pause at once, the updates after region edits); the
// transport by CD track; the CD-track block of the record.
#include <algorithm>
#include <cstring>

#include "AudioEngine/CTransportUser.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Core/Errors/CAppError.h"
#include "Core/Streams/CXStream.h"
#include "Core/Text/CXString.h"
#include "PlayList/CAudioCDROMBurner.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"

using namespace playlist;

namespace {

// The smallest stream record of a CD track: the fixed fields, three empty texts and two markers of
// 24 bytes with empty names.
constexpr SInt64 kSmallestCDTrackRecord = 4 + 4 + 1 + 4 + 4 + 1 + 1 + 2 * 25;

// Saturates at 0 instead of wrapping: Sub(5, 8) gives 0, where plain UInt32 subtraction would give
// a frame near the top of the 32-bit range.
UInt32 Sub(UInt32 inA, UInt32 inB) { return inA > inB ? inA - inB : 0; }
// The sum is formed in signed 64 bits, so a negative change or a sum past 32 bits reaches
// ClampFrames unwrapped.
UInt32 Add(UInt32 inA, SInt64 inB) { return ClampFrames(SInt64(inA) + inB); }

}  // namespace

// --- Lookups ---

CPlayListCDTrackPrms* CPlayList::CDTrackAt(UInt32 inCDIndex) const {
  // CD indexes count from 1, so index 1 is mCDTracks[0]. Index 0, which CDTrackIDToCDIndex returns
  // for an unknown ID, gives null here, so the two can be chained without a check between them.
  return inCDIndex >= 1 && inCDIndex <= mCDTracks.size() ? mCDTracks[inCDIndex - 1] : nullptr;
}

CPlayListCDTrackPrms* CPlayList::CDTrackByID(SInt32 inID) const {
  for (CPlayListCDTrackPrms* track : mCDTracks)
    if (track->GetCDTrackItemID() == inID) return track;
  return nullptr;
}

Boolean CPlayList::GetCDTrackPrmsByCDIndex(SInt32 inCDIndex, CPlayListCDTrackPrms** outPrms) {
  if (!outPrms) return false;
  *outPrms = inCDIndex >= 1 ? CDTrackAt(UInt32(inCDIndex)) : nullptr;
  return *outPrms != nullptr;
}

Boolean CPlayList::GetCDTrackPrmsByID(SInt32 inID, CPlayListCDTrackPrms** outPrms) {
  CPlayListCDTrackPrms* track = CDTrackByID(inID);
  if (outPrms) *outPrms = track;
  return track != nullptr;
}

SInt32 CPlayList::CDIndexToCDTrackID(SInt32 inCDIndex) {
  const CPlayListCDTrackPrms* track = inCDIndex >= 1 ? CDTrackAt(UInt32(inCDIndex)) : nullptr;
  return track ? track->GetCDTrackItemID() : -1;
}

UInt32 CPlayList::CDTrackIDToCDIndex(SInt32 inID) {
  // CDIndexToCDTrackID answers -1 for a bad index; turning negative IDs away here makes that -1
  // come back as index 0.
  if (inID < 0) return 0;
  for (UInt32 i = 0; i < mCDTracks.size(); ++i)
    if (mCDTracks[i]->GetCDTrackItemID() == inID) return i + 1;
  return 0;
}

// The search goes by track ends, so a frame in a pause belongs to the track after it. With track 1
// ending at 1000 and track 2 from 1000, start 1200, end 3000, frame 1100 gives 2. When no track
// ends after the frame the answer is 1, even for an empty list, so the result has to pass through
// a range check such as CDTrackAt before it is used.
UInt32 CPlayList::GetCDTrackIndexAt(UInt32 inFrame) {
  if (inFrame > mTotalLength) return GetCDTracksCount();
  for (UInt32 i = 0; i < mCDTracks.size(); ++i)
    if (mCDTracks[i]->GetCDTrackTo() > inFrame) return i + 1;
  return 1;
}

Boolean CPlayList::IsItACDTrackFrom(UInt32 inFrame) {
  for (const CPlayListCDTrackPrms* track : mCDTracks) {
    if (track->GetCDTrackFrom() == inFrame) return true;
    // Leaving early relies on the tracks lying in ascending order; the layout methods below keep
    // that order.
    if (track->GetCDTrackFrom() > inFrame) return false;
  }
  return false;
}

Boolean CPlayList::IsItACDTrackStart(UInt32 inFrame) {
  for (const CPlayListCDTrackPrms* track : mCDTracks) {
    if (track->GetCDTrackStart() == inFrame) return true;
    if (track->GetCDTrackStart() > inFrame) return false;
  }
  return false;
}

// Index 0 gives the first track's from, and the last index or one past it gives the PlayList's
// end, so the result can serve as the right-hand limit of a track.
UInt32 CPlayList::GetNextCDTrackFrom(UInt32 inCDIndex) {
  const CPlayListCDTrackPrms* next = inCDIndex < mCDTracks.size() ? CDTrackAt(inCDIndex + 1) : nullptr;
  return next ? next->GetCDTrackFrom() : mTotalLength;
}

UInt32 CPlayList::GetPrevCDTrackTo(UInt32 inCDIndex) {
  const CPlayListCDTrackPrms* prev = inCDIndex > 1 ? CDTrackAt(inCDIndex - 1) : nullptr;
  return prev ? prev->GetCDTrackTo() : 0;
}

CAudioMarker* CPlayList::GetCDTrackStartMarkerByCDIndex(SInt32 inCDIndex) {
  const CPlayListCDTrackPrms* track = inCDIndex >= 1 ? CDTrackAt(UInt32(inCDIndex)) : nullptr;
  return track ? track->GetCDTrackStartMarker() : nullptr;
}

CAudioMarker* CPlayList::GetCDTrackPauseMarkerByCDIndex(SInt32 inCDIndex) {
  const CPlayListCDTrackPrms* track = inCDIndex >= 1 ? CDTrackAt(UInt32(inCDIndex)) : nullptr;
  return track ? track->GetCDTrackPauseMarker() : nullptr;
}

SInt16 CPlayList::GetCDTrackMarkersByCDIndex(SInt32 inCDIndex, CAudioMarker** outFirst, CAudioMarker** outSecond) {
  if (outFirst) *outFirst = GetCDTrackPauseMarkerByCDIndex(inCDIndex);
  if (outSecond) *outSecond = GetCDTrackStartMarkerByCDIndex(inCDIndex);
  return 0;
}

CAudioMarker* CPlayList::GetCDTrackStartMarkerByTrackID(SInt32 inID) {
  return GetCDTrackStartMarkerByCDIndex(SInt32(CDTrackIDToCDIndex(inID)));
}

CAudioMarker* CPlayList::GetCDTrackPauseMarkerByTrackID(SInt32 inID) {
  return GetCDTrackPauseMarkerByCDIndex(SInt32(CDTrackIDToCDIndex(inID)));
}

SInt16 CPlayList::GetCDTrackMarkersByTrackID(SInt32 inID, CAudioMarker** outFirst, CAudioMarker** outSecond) {
  return GetCDTrackMarkersByCDIndex(SInt32(CDTrackIDToCDIndex(inID)), outFirst, outSecond);
}

// --- Getters by ID ---

UInt32 CPlayList::GetCDTrackStart(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track ? track->GetCDTrackStart() : 0;
}

UInt32 CPlayList::GetCDTrackLength(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track ? track->GetCDTrackLength() : 0;
}

UInt32 CPlayList::GetCDTrackEnd(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track ? track->GetCDTrackTo() : 0;
}

UInt32 CPlayList::GetCDTrackPause(SInt32 inID) {
  const UInt32 index = CDTrackIDToCDIndex(inID);
  if (index == 0) return 0;
  // The first track's pause is a number kept apart in mFirstCDTrackPause, not the distance between
  // its markers; DoSetCDTrackPause makes the same distinction when it writes.
  return index == 1 ? mFirstCDTrackPause : CDTrackAt(index)->GetCDTrackPause();
}

Boolean CPlayList::IsCDTrackCopyProtected(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track && track->IsCDTrackCopyProtected();
}

Boolean CPlayList::GetCDTrackPreemphasis(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track && track->HasCDTrackEmphasis();
}

Boolean CPlayList::GetCDTrackPauseAutoModeOn(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track && track->GetPauseAutoModeOn();
}

Boolean CPlayList::IsCDTrackSelected(SInt32 inID) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return track && track->IsItemSelected();
}

namespace {

// Takes over inText, a copy the caller made, and releases it once it is assigned or when there is
// nowhere to put it. A null track must come with a null text, since that path releases nothing;
// both callers ask for the copy only when track and output exist. A track that yields no copy is
// shown as untitled.
SInt16 TextOut(const CPlayListCDTrackPrms* inTrack, CFStringRef inText, CXString* outText) {
  if (!outText) {
    if (inText) CFRelease(inText);
    return kNil;
  }
  if (!inTrack) return kAssert;
  if (inText) {
    outText->Assign(inText);
    CFRelease(inText);
  } else {
    AssignUntitled(outText);
  }
  return 0;
}

}  // namespace

SInt16 CPlayList::GetCDTrackName(SInt32 inID, CXString* outName) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return TextOut(track, track && outName ? track->GetCDTrackTitle() : nullptr, outName);
}

SInt16 CPlayList::GetCDTrackComment(SInt32 inID, CXString* outComment) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  return TextOut(track, track && outComment ? track->GetCDTrackComment() : nullptr, outComment);
}

SInt16 CPlayList::GetCDTrackISRCCode(SInt32 inID, CXString* outCode) {
  if (!outCode) return kNil;
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  if (!track) return kAssert;
  outCode->Assign(track->GetCDTrackISRCCode());
  return 0;
}

// --- Selection ---

SInt16 CPlayList::DoSelectCDTrack(SInt32 inID, Boolean inSelect) {
  CPlayListCDTrackPrms* track = CDTrackByID(inID);
  if (!track) return kAssert;
  track->SetItemSelected(inSelect);
  return 0;
}

Boolean CPlayList::IsThereASelectedCDTrack() {
  return std::any_of(mCDTracks.begin(), mCDTracks.end(), [](auto* t) { return t->IsItemSelected(); });
}

SInt16 CPlayList::DoUnselectAllCDTracks() {
  for (CPlayListCDTrackPrms* track : mCDTracks) track->SetItemSelected(false);
  return 0;
}

// --- Adding and removing ---

UInt32 CPlayList::DefaultCDPauseFrames() {
  // The default pause is in milliseconds: 2000 at a rate of 44100 gives 2000 * 44100 / 1000 =
  // 88200 frames.
  const double frames = double(GetPLDefaultPauseValue()) * double(GetCurrentSampleRate()) / 1000.0;
  return FramesOf(frames);
}

// The list stores the pointer itself and not a copy, so the record must be on the heap;
// DestroyCDTracks later deletes it. The new track goes before the first one whose from is at or
// after its start, and everything behind it moves right by its length. With none behind it, it is
// appended and nothing moves.
SInt16 CPlayList::DoAddPlayListCDTrack(CPlayListCDTrackPrms* inPrms) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inPrms);
    const UInt32 start = inPrms->GetCDTrackStart();
    UInt32 index = 0;
    for (UInt32 i = 0; i < mCDTracks.size() && index == 0; ++i)
      if (start <= mCDTracks[i]->GetCDTrackFrom()) index = i + 1;
    if (index == 0) {
      mCDTracks.push_back(inPrms);
    } else {
      // The new record becomes the first track, whose pause is not read from its markers, so the
      // separate value starts again from the default.
      if (index == 1) mFirstCDTrackPause = DefaultCDPauseFrames();
      mCDTracks.insert(mCDTracks.begin() + (index - 1), inPrms);
      const UInt32 shift = inPrms->GetCDTrackLength();
      // The new record sits at index - 1, so the loop begins with the track after it. Each pause
      // travels with its start, which keeps the gaps as they were.
      for (UInt32 i = index; i < mCDTracks.size(); ++i) {
        CPlayListCDTrackPrms* track = mCDTracks[i];
        ThrowIfOSErr_(track->SetCDTrackStart(Add(track->GetCDTrackStart(), shift)));
        // mTotalLength must already include the added length when this method is called; otherwise
        // the shifted tracks run past the end and the add fails here.
        if (track->GetCDTrackTo() > mTotalLength) Throw_(err_AssertFailed);
      }
    }
    return 0;
  });
  if (result != 0) DoErrorDebug("DoAddPlayListCDTrack", result);
  if (inPrms) BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return result;
}

SInt16 CPlayList::DoRemovePlayListCDTrack(SInt32 inID, UInt8 inDestroy, UInt8 inNotify) {
  // While the PlayList has any length, one CD track has to remain to cover it; the last one can go
  // only when mTotalLength is 0.
  if (mCDTracks.size() == 1 && mTotalLength != 0) return kPlayListKeepsOneCDTrack;
  SInt16 result = kResultBadValue;
  const UInt32 index = CDTrackIDToCDIndex(inID);
  if (index != 0) {
    CPlayListCDTrackPrms* track = mCDTracks[index - 1];
    // The stretch set free is the length plus the pause before it. The first track's pause takes
    // up no room between tracks, so it counts as 0.
    const UInt32 span = Add(track->GetCDTrackLength(), index == 1 ? 0 : track->GetCDTrackPause());
    result = CatchAsResult([&]() -> SInt16 {
      if (index >= 2) {
        CPlayListCDTrackPrms* prev = mCDTracks[index - 2];
        // The previous track grows over the gap, so nothing behind it moves. With a previous
        // length of 1000 and a removed track of pause 200 and length 800, the span is 1000 and the
        // previous track becomes 2000 long.
        prev->SetCDTrackLength(Add(prev->GetCDTrackLength(), span));
      } else if (mCDTracks.size() > 1) {
        // The next track takes the removed one's from; its own pause and its end stay.
        CPlayListCDTrackPrms* next = mCDTracks[1];
        // The old positions are read before the setters move the markers. If the removed track
        // began at 0 and the next has from 1000, start 1200 and end 3000, its pause of 200 puts
        // the start at 200 and the from at 0, and the length becomes 2800 so that the end stays at
        // 3000.
        const UInt32 from = track->GetCDTrackFrom();
        const UInt32 end = next->GetCDTrackTo();
        const UInt32 pause = next->GetCDTrackPause();
        ThrowIfOSErr_(next->SetCDTrackStart(Add(from, pause)));
        ThrowIfOSErr_(next->SetCDTrackPause(pause));
        next->SetCDTrackLength(Sub(end, next->GetCDTrackStart()));
      }
      mCDTracks.erase(mCDTracks.begin() + (index - 1));
      // With inDestroy zero the record lives on outside the list, and whoever holds the pointer
      // has to delete it.
      if (inDestroy) delete track;
      SetDirty();
      return 0;
    });
    if (result != 0)
      DoErrorByID(CFSTR("PlayList"), CFSTR("Sorry, an error happened removing this track from the PlayList."), 0,
                  nullptr, kStandardButtonCFText);
  }
  if (inNotify) BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return result;
}

SInt16 CPlayList::DoRemoveAllSelectedCDTracks() {
  DisableUndoRedo();
  // The IDs are gathered before any command runs, because erasing from mCDTracks during a walk
  // over it would invalidate the iterator. IDs also stay valid as the indexes shift with each
  // deletion.
  std::vector<SInt32> ids;
  for (const CPlayListCDTrackPrms* track : mCDTracks)
    if (track->IsItemSelected()) ids.push_back(track->GetCDTrackItemID());
  for (SInt32 id : ids) DoCommand(kPlayListCmd_DeleteCDTrack, &id);
  EnableUndoRedo();
  return 0;
}

SInt16 CPlayList::DoRemoveAllCDTracks() {
  DisableUndoRedo();
  std::vector<SInt32> ids;
  for (const CPlayListCDTrackPrms* track : mCDTracks) ids.push_back(track->GetCDTrackItemID());
  for (SInt32 id : ids) DoCommand(kPlayListCmd_DeleteCDTrack, &id);
  EnableUndoRedo();
  return 0;
}

SInt16 CPlayList::DoRemoveCDTracksByOwnerID(SInt32 inOwnerID, UInt8) {
  std::vector<SInt32> ids;
  for (const CPlayListCDTrackPrms* track : mCDTracks)
    if (track->GetOwnerID() == inOwnerID) ids.push_back(track->GetCDTrackItemID());
  // Unlike the two removals above, this one leaves undo recording as it finds it.
  for (SInt32 id : ids) DoCommand(kPlayListCmd_DeleteCDTrack, &id);
  return 0;
}

void CPlayList::DestroyCDTracks() {
  for (CPlayListCDTrackPrms* track : mCDTracks) delete track;
  mCDTracks.clear();
}

// --- Owners ---

SInt16 CPlayList::DoUpdateCDTrackOwner(CPlayListCDTrackPrms* ioPrms) {
  if (!ioPrms) return kNil;
  CPlayListTrackPrms* first = nullptr;
  CPlayListTrackPrms* second = nullptr;
  GetRegionsPlayingAt(ioPrms->GetCDTrackStart(), &first, &second);
  const SInt32 owner = ioPrms->GetOwnerID();
  // An owner that still plays at the track's start is kept, even where two regions overlap. With
  // regions 5 and 7 playing there, owner 7 stays 7, owner 3 becomes 5, and with no region playing
  // the owner becomes 0.
  if ((first && first->GetTrackID() == owner) || (second && second->GetTrackID() == owner)) return 0;
  ioPrms->SetOwnerID(first ? first->GetTrackID() : second ? second->GetTrackID() : 0);
  return 0;
}

SInt16 CPlayList::SetCDTracksOwnerByRegionID(SInt32 inRegionID) {
  CPlayListTrackPrms* region = nullptr;
  if (!GetTrackPrmsByID(inRegionID, &region)) return kAssert;
  // The region's end is summed in 64 bits so that it cannot wrap. The range is half open: a CD
  // track starting exactly at the region's end is not claimed.
  const UInt64 from = region->GetTrackOffset();
  const UInt64 to = from + region->GetTrackLength();
  for (CPlayListCDTrackPrms* track : mCDTracks)
    if (track->GetCDTrackStart() >= from && track->GetCDTrackStart() < to) track->SetOwnerID(inRegionID);
  return 0;
}

SInt16 CPlayList::FreeCDTracksOwnerByRegionID(SInt32 inRegionID) {
  for (CPlayListCDTrackPrms* track : mCDTracks)
    if (track->GetOwnerID() == inRegionID) track->SetOwnerID(0);
  return 0;
}

SInt16 CPlayList::FreeAllCDTracksOwners() {
  for (CPlayListCDTrackPrms* track : mCDTracks) track->SetOwnerID(0);
  return 0;
}

// --- Setters ---

SInt16 CPlayList::DoSetCDTrackComment(const TrackNameParams* inParams) {
  if (!inParams) return kNil;
  CPlayListCDTrackPrms* track = CDTrackByID(inParams->id);
  if (!track) return kAssert;
  if (const SInt16 result = track->SetCDTrackComment(inParams->text)) return result;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetCDTrackTitle(const TrackNameParams* inParams) {
  if (!inParams) return kNil;
  CPlayListCDTrackPrms* track = CDTrackByID(inParams->id);
  if (!track) return kAssert;
  if (const SInt16 result = track->SetCDTrackTitle(inParams->text)) return result;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetCDTrackISRCCode(const TrackNameParams* inParams) {
  if (!inParams) return kNil;
  // The code starts out empty, so a null text takes the same path as an empty one and clears the
  // stored code.
  Str255 code{};
  if (inParams->text && !CFStringGetPascalString(inParams->text, code, sizeof code, kCFStringEncodingMacRoman))
    return kAssert;
  CPlayListCDTrackPrms* track = CDTrackByID(inParams->id);
  if (!track) return kAssert;
  // An empty text clears the code; a code the disc cannot carry is refused and the view shows the stored one.
  if (code[0] != 0 && !CAudioCDROMBurner::CheckISRCCode(static_cast<ConstStr255Param>(code), true))
    return kResultUnchanged;
  track->SetCDTrackISRCCode(code);
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetCDTrackCopyProt(const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  CPlayListCDTrackPrms* track = CDTrackByID(inParams->id);
  if (!track) return kAssert;
  track->SetCDTrackCopyProtected(UInt8(AmountOf(inParams->value) & 0xFF));
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetCDTrackEmphasis(const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  CPlayListCDTrackPrms* track = CDTrackByID(inParams->id);
  if (!track) return kAssert;
  track->SetCDTrackEmphasis(UInt8(AmountOf(inParams->value) & 0xFF));
  SetDirty();
  return 0;
}

// Runs the switch in test mode, which changes nothing. The first track and an unknown ID return 0
// there, so both count as allowed.
Boolean CPlayList::CDTrackPauseAutoModeAllowed(SInt32 inID) { return DoSetCDTrackPauseAutoMode(inID, 1, 1) == 0; }

// --- The layout ---

SInt16 CPlayList::UpdateCDtrackByPlayListEnd(CPlayListCDTrackPrms* ioPrms) {
  // Brings one track back inside the PlayList without moving its neighbours. With the end at 1000:
  // from 1200 collapses the track to an empty one at 1000; from 900 with start 1100 gives start
  // 1000, pause 100 and length 0; start 800 with length 500 is cut to length 200.
  if (!ioPrms) return kNil;
  const UInt32 end = mTotalLength;
  const UInt32 from = ioPrms->GetCDTrackFrom();
  const UInt32 start = ioPrms->GetCDTrackStart();
  if (from > end) {
    // The pause is cleared first because SetCDTrackStart carries it along; this way both markers
    // land on the end.
    ioPrms->SetCDTrackPause(0);
    ioPrms->SetCDTrackStart(end);
    ioPrms->SetCDTrackLength(0);
  } else if (start > end) {
    ioPrms->SetCDTrackStart(end);
    // Moving the start also moved the pause marker, so the pause is set again from the from read
    // earlier, which puts the marker back where it was.
    ioPrms->SetCDTrackPause(end - from);
    ioPrms->SetCDTrackLength(0);
  } else if (ioPrms->GetCDTrackTo() > end) {
    ioPrms->SetCDTrackLength(end - start);
  }
  return 0;
}

SInt16 CPlayList::UpdateAllCDTracksLengths() {
  return CatchAsResult([&]() -> SInt16 {
    if (mCDTracks.empty()) return 0;
    // Only a track reaching past the PlayList's end needs its place held to it.
    const auto heldToTheEnd = [&](CPlayListCDTrackPrms* ioTrack) {
      if (ioTrack->GetCDTrackTo() > mTotalLength || ioTrack->GetCDTrackFrom() > mTotalLength)
        UpdateCDtrackByPlayListEnd(ioTrack);
    };
    // The first track has no predecessor to be ordered against, so it is only held to the end; its
    // length is set in the first pass of the loop, or after it when it is the sole track.
    heldToTheEnd(mCDTracks[0]);
    for (size_t i = 1; i < mCDTracks.size(); ++i) {
      CPlayListCDTrackPrms* prev = mCDTracks[i - 1];
      CPlayListCDTrackPrms* track = mCDTracks[i];
      heldToTheEnd(track);
      // A track that a region edit left reaching back over the previous start gives up its pause (and,
      // started before it, its place) so that the tracks keep their order.
      if (track->GetCDTrackFrom() < prev->GetCDTrackStart()) {
        if (track->GetCDTrackStart() < prev->GetCDTrackStart()) ThrowIfOSErr_(track->SetCDTrackStart(prev->GetCDTrackStart()));
        // The start is at or after the previous start by now, so the subtraction cannot wrap. With
        // the previous start at 1000 and this track at from 900, start 1100, the pause is cut to
        // 100 and the from becomes 1000.
        ThrowIfOSErr_(track->SetCDTrackPause(track->GetCDTrackStart() - prev->GetCDTrackStart()));
      }
      // This keeps the rule the lookups rely on: each track ends exactly where the next one's
      // pause begins. A previous start of 1000 and a from of 2500 give a length of 1500.
      prev->SetCDTrackLength(track->GetCDTrackFrom() - prev->GetCDTrackStart());
    }
    CPlayListCDTrackPrms* last = mCDTracks.back();
    // Checked before the unsigned subtraction below, which would otherwise wrap to a huge length.
    if (last->GetCDTrackStart() > mTotalLength) Throw_(err_AssertFailed);
    last->SetCDTrackLength(mTotalLength - last->GetCDTrackStart());
    return 0;
  });
}

// Opens one undo action when a marker begins to move and keeps it in mCDMarkerAction until
// DoEndSetCDTrackMarker releases it, so the two calls belong in a pair. Playback and sub-index
// markers are accepted without an action; other types are only logged.
SInt16 CPlayList::DoStartSetCDTrackMarker(CAudioMarker* inMarker) {
  if (!inMarker) return kNil;
  const UInt32 type = inMarker->GetMarkerType();
  if (type == kMarkerCDIndex || type == kMarkerCDPause) {
    // An action still open from an earlier start is released first, since the setup below would
    // overwrite its pointer.
    if (mCDMarkerAction) ReleaseUndoRedoAction(0, &mCDMarkerAction);
    SetupUndoRedoAction(&mCDMarkerAction, type == kMarkerCDIndex ? CFSTR("Set CD-Track Start") : CFSTR("Set CD-Track Pause"),
                        type == kMarkerCDIndex ? 1026 : 1025);
  } else if (type != kMarkerPlayback && type != kMarkerCDSubIndex) {
    DoErrorDebug("DoStartSetCDTrackMarker: not a CD marker", SInt32(type));
  }
  return 0;
}

SInt16 CPlayList::DoEndSetCDTrackMarker(CAudioMarker* inMarker) {
  if (!inMarker) return kNil;
  const UInt32 type = inMarker->GetMarkerType();
  if (type == kMarkerCDIndex || type == kMarkerCDPause) {
    if (mCDMarkerAction) return ReleaseUndoRedoAction(0, &mCDMarkerAction);
  } else if (type != kMarkerPlayback && type != kMarkerCDSubIndex) {
    DoErrorDebug("DoEndSetCDTrackMarker: not a CD marker", SInt32(type));
  }
  return 0;
}

// Moves the border between a track and the one before it; the track's end and its pause length
// stay. The first track's start does not move, and asking for it counts as success.
SInt16 CPlayList::DoSetCDTrackStart(SInt32 inID, UInt32 inStart) {
  const UInt32 k = CDTrackIDToCDIndex(inID);
  if (k == 0) return kAssert;
  if (k == 1) return 0;
  CPlayListCDTrackPrms* track = mCDTracks[k - 1];
  CPlayListCDTrackPrms* prev = mCDTracks[k - 2];
  const UInt32 old = track->GetCDTrackStart();
  if (inStart == old) return 0;
  UInt32 s = std::min(inStart, k < mCDTracks.size() ? mCDTracks[k]->GetCDTrackFrom() : mTotalLength);
  // The start goes no further right than the next from or the PlayList's end, and no further left
  // than leaves room for its own pause after the previous start. This lower limit is applied last,
  // so it wins if the two conflict.
  s = std::max(s, Add(prev->GetCDTrackStart(), track->GetCDTrackPause()));
  // Positive when the start moves earlier: the previous track loses d and this one gains it. From
  // start 1200, pause 200 and length 800, a move to 1100 gives d = 100, so the previous length
  // drops from 1000 to 900, the from is 900, and the length becomes 900 with the end still at
  // 2000.
  const SInt64 d = SInt64(old) - SInt64(s);
  prev->SetCDTrackLength(ClampFrames(SInt64(prev->GetCDTrackLength()) - d));
  if (const SInt16 result = track->SetCDTrackStart(s)) return result;
  track->SetCDTrackLength(ClampFrames(SInt64(track->GetCDTrackLength()) + d));
  DoUpdateCDTrackOwner(track);
  SetDirty();
  BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return 0;
}

SInt16 CPlayList::DoSetCDTrackPause(SInt32 inID, UInt32 inPause) {
  const UInt32 k = CDTrackIDToCDIndex(inID);
  if (k == 0) return kAssert;
  if (k == 1) {
    mFirstCDTrackPause = inPause;
  } else {
    CPlayListCDTrackPrms* track = mCDTracks[k - 1];
    CPlayListCDTrackPrms* prev = mCDTracks[k - 2];
    const UInt32 start = track->GetCDTrackStart();
    // The start stays fixed and the pause grows back into the previous track, at most to that
    // track's start. With the previous start at 0, its length 1000 and this start at 1200 with
    // pause 200, asking for 500 leaves the previous track 700 long; asking for 5000 is cut to 1200
    // and leaves it empty.
    const UInt32 p = std::min({inPause, start, Sub(start, prev->GetCDTrackStart())});
    const SInt64 change = SInt64(track->GetCDTrackPause()) - SInt64(p);
    prev->SetCDTrackLength(ClampFrames(SInt64(prev->GetCDTrackLength()) + change));
    if (const SInt16 result = track->SetCDTrackPause(p)) return result;
  }
  SetDirty();
  BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return 0;
}

SInt16 CPlayList::DoSetCDTrackLength(SInt32, UInt32) { return 0; }

// Ties a track to the region playing at its start: the start snaps to the region's offset and the
// pause becomes the gap before that region. Target values are worked out first and applied only if
// they fit. The first track and an unknown ID return 0 with nothing done.
SInt16 CPlayList::DoSetCDTrackPauseAutoMode(SInt32 inID, UInt8 inOn, UInt8 inTestOnly) {
  const UInt32 k = CDTrackIDToCDIndex(inID);
  if (k <= 1) return 0;
  CPlayListCDTrackPrms* track = mCDTracks[k - 1];
  CPlayListCDTrackPrms* prev = mCDTracks[k - 2];
  UInt32 newStart = 0, newPause = 0;
  SInt32 owner = 0;
  SInt16 result = 0;
  if (inOn) {
    CPlayListTrackPrms* first = nullptr;
    CPlayListTrackPrms* second = nullptr;
    GetRegionsPlayingAt(track->GetCDTrackStart(), &first, &second);
    CPlayListTrackPrms* anchor = second ? second : first;
    if (anchor) {
      newStart = anchor->GetTrackOffset();
      owner = anchor->GetTrackID();
      const UInt32 order = GetTrackPlayOrder(anchor);
      // The first region in play order has nothing before it, so its own offset stands in and the
      // pause comes out as 0. Otherwise a region at 5000 after one ending at 4200 gives a pause of
      // 800, and one that overlaps its predecessor gives 0.
      const UInt32 prevEnd = order > 1 ? GetTrackEnd(SInt32(order) - 1) : newStart;
      newPause = prevEnd < newStart ? newStart - prevEnd : 0;
    }
    // The pause is compared with the start first, so the subtraction after it cannot wrap. The new
    // from must lie strictly after the previous start, so the previous track keeps at least one
    // frame.
    const bool allowed = anchor && newPause <= newStart && prev->GetCDTrackStart() < newStart - newPause;
    if (!allowed) result = kPlayListPauseAutoModeRefused;
  }
  // Tests and refusals leave here, before anything has been written to the track.
  if (inTestOnly || result != 0) return result;
  track->SetPauseAutoModeOn(inOn);
  SetDirty();
  // Switching the mode off only clears the flag; start, pause and owner stay where auto mode had
  // put them.
  if (!inOn) return 0;
  const UInt32 old = track->GetCDTrackStart();
  track->SetCDTrackStart(newStart);
  track->SetCDTrackPause(newPause);
  // The track's end is kept: a start moving from 5200 to 5000 turns a length of 1800 into 2000,
  // ending at 7000 either way.
  track->SetCDTrackLength(ClampFrames(SInt64(track->GetCDTrackLength()) + SInt64(old) - SInt64(newStart)));
  prev->SetCDTrackLength(Sub(track->GetCDTrackFrom(), prev->GetCDTrackStart()));
  track->SetOwnerID(owner);
  BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return 0;
}

// Besides the answer, outFrame receives the next border after the frame: the track's start when on
// its pause, otherwise the track's end, or the PlayList's end when no track begins at or before
// the frame. For a track with from 1000, start 1200 and end 3000, frame 1100 gives true and 1200,
// frame 1200 gives false and 3000.
Boolean CPlayList::IsItOnCDTrackPause(UInt32 inFrame, UInt32* outFrame) {
  UInt32 out = inFrame;
  Boolean on = false;
  // The last CD track beginning at or before the frame; the tracks lie in order along the timeline.
  const auto after = std::upper_bound(mCDTracks.begin(), mCDTracks.end(), inFrame,
                                      [](UInt32 inAt, const CPlayListCDTrackPrms* inTrack) {
                                        // The strict comparison makes upper_bound stop at the
                                        // first track beginning after the frame, so a track
                                        // beginning exactly on it is the one found just before.
                                        return inAt < inTrack->GetCDTrackFrom();
                                      });
  const CPlayListCDTrackPrms* found = after != mCDTracks.begin() ? *(after - 1) : nullptr;
  if (!found) {
    out = mTotalLength;
  } else if (inFrame < found->GetCDTrackStart() && found->GetCDTrackPause() > 0) {
    on = true;
    out = found->GetCDTrackStart();
  } else {
    out = found->GetCDTrackTo();
  }
  if (outFrame) *outFrame = out;
  return on;
}

SInt16 CPlayList::DoSplitPlayListCDTrack(UInt32 inFrame, UInt8) {
  if (inFrame > mTotalLength || IsItOnCDTrackPause(inFrame, nullptr) || IsItACDTrackStart(inFrame))
    return kResultBadValue;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const CPlayListCDTrackPrms* at = CDTrackAt(GetCDTrackIndexAt(inFrame));
    const UInt32 to = at ? at->GetCDTrackTo() : mTotalLength;
    CXString title;
    AssignUntitled(&title);
    // A template on the stack is enough, because DoCutPlayListCDTrack puts a heap copy of it into
    // the list.
    CPlayListCDTrackPrms temp(inFrame, 0, Sub(to, inFrame), title.GetStringRef(), 0, nullptr, 1, 0, nullptr);
    // A split may fall anywhere, so auto mode starts off; it is tried below only when a region
    // begins at this very frame.
    temp.SetPauseAutoModeOn(0);
    DoUpdateCDTrackOwner(&temp);
    CDTrackCutParams cut{inFrame, &temp};
    ThrowIfOSErr_(DoCommand(kPlayListCmd_CutCDTrack, &cut));
    if (IsItARegionStart(inFrame, nullptr)) {
      // The new track is looked up by its start, since the copy in the list took an ID of its own
      // and the template's ID finds nothing.
      for (const CPlayListCDTrackPrms* track : mCDTracks)
        if (track->GetCDTrackStart() == inFrame) {
          DoSetCDTrackPauseAutoMode(track->GetCDTrackItemID(), 1, 0);
          break;
        }
    }
    return 0;
  });
  SetDirty();
  return result;
}

// Does one of four things. Inside a track, it shortens the track and, with a template, adds a new
// one for the rest. On a track's from, it replaces the track by the template's copy or, without a
// template, removes it and closes the gap. A frame before every track changes nothing.
SInt16 CPlayList::DoCutPlayListCDTrack(UInt32 inFrame, CPlayListCDTrackPrms* inTemplate, UInt8 inNotify) {
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    UInt32 t = 0;
    for (UInt32 i = 0; i < mCDTracks.size(); ++i)
      if (mCDTracks[i]->GetCDTrackFrom() <= inFrame) t = i + 1;
    if (t == 0) return 0;
    CPlayListCDTrackPrms* track = mCDTracks[t - 1];
    const bool atFrom = inFrame == track->GetCDTrackFrom();
    // A cut within a pause, or on the start that follows one, is refused. Past this check a cut
    // that is not on the from lies after the start, so the subtraction below cannot wrap.
    if (!atFrom && track->GetCDTrackPause() > 0 && inFrame <= track->GetCDTrackStart()) Throw_(err_AssertFailed);
    UInt32 cut = 0;
    if (atFrom) {
      // The whole track goes, so the amount covers its pause as well as its length.
      cut = Sub(track->GetCDTrackTo(), track->GetCDTrackFrom());
    } else {
      const UInt32 into = inFrame - track->GetCDTrackStart();
      if (into >= track->GetCDTrackLength()) Throw_(err_AssertFailed);
      // For a start of 1000 and a length of 2000, a cut at 1600 leaves 600 to the old track and
      // hands 1400 to the new one.
      cut = track->GetCDTrackLength() - into;
      track->SetCDTrackLength(into);
    }
    if (inTemplate) {
      auto* made = new CPlayListCDTrackPrms(inTemplate);
      // With the pause at 0 both markers land on the cut frame. The template's own pause is
      // applied afterwards by a command.
      made->SetCDTrackPause(0);
      made->SetCDTrackLength(cut);
      made->SetCDTrackStart(inFrame);
      if (atFrom) {
        // The slot gets the new record before the old one is deleted, so the list does not hold a
        // dead pointer.
        mCDTracks[t - 1] = made;
        delete track;
        if (inNotify) BroadcastMessageToGUI(kPlayListMsg_CDTracksRebuilt, nullptr, 0, true);
      } else {
        // t counts from 1, so begin() + t is the place right after the track just shortened.
        mCDTracks.insert(mCDTracks.begin() + t, made);
        if (inNotify) BroadcastMessageToGUI(kPlayListCmd_AddCDTrack, made, 0, true);
      }
      if (const UInt32 pause = inTemplate->GetCDTrackPause()) {
        TrackValueParams values{made->GetCDTrackItemID(), double(pause), 0.0};
        DoCommand(kPlayListCmd_SetCDTrackPause, &values);
      }
      DoCommand(kPlayListCmd_UnselectAllCDTracks, nullptr);
      SInt32 id = made->GetCDTrackItemID();
      DoCommand(kPlayListCmd_SelectCDTrack, &id);
    } else if (atFrom) {
      mCDTracks.erase(mCDTracks.begin() + (t - 1));
      delete track;
      // After the erase, t - 1 is the track that followed. Removing a track that ran from 1000 to
      // 3000 brings a next start of 3200 to 1200, with its pause moving along.
      for (UInt32 i = t - 1; i < mCDTracks.size(); ++i)
        mCDTracks[i]->SetCDTrackStart(Sub(mCDTracks[i]->GetCDTrackStart(), cut));
      if (inNotify) BroadcastMessageToGUI(kPlayListMsg_CDTracksRebuilt, nullptr, 0, true);
    }
    return 0;
  });
  SetDirty();
  return result;
}

SInt16 CPlayList::DoSetAllCDTrackPausesTo(const PlayListSetAllPauseMsg* inMessage) {
  const LockGuard lock(*this);
  // Undo is switched back on after CatchAsResult has returned, so that also happens when the work
  // inside throws.
  DisableUndoRedo();
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inMessage);
    if (mCDTracks.empty()) return 0;
    const UInt32 pause = inMessage->pause;
    if (inMessage->firstTrackToo) mFirstCDTrackPause = pause;
    bool tooShort = false;
    for (size_t i = 1; i < mCDTracks.size(); ++i) {
      CPlayListCDTrackPrms* track = mCDTracks[i];
      CPlayListCDTrackPrms* prev = mCDTracks[i - 1];
      if (!inMessage->moveRegions) {
        // Summed in 64 bits so that a huge pause cannot wrap and pass. With starts at 1000 and
        // 1500, a pause of 500 just fits and empties the previous track, while 600 is skipped and
        // remembered for the single warning after the loop.
        if (UInt64(track->GetCDTrackStart()) < UInt64(prev->GetCDTrackStart()) + pause) {
          tooShort = true;
          continue;
        }
        track->SetCDTrackPause(pause);
        // The pause is now a chosen value and no longer the gap before a region, so the track
        // leaves auto mode.
        track->SetPauseAutoModeOn(0);
        prev->SetCDTrackLength(track->GetCDTrackFrom() - prev->GetCDTrackStart());
      } else {
        CPlayListTrackPrms* region = nullptr;
        // Regions can be moved only for CD tracks that start exactly on one; the others are passed
        // over without a warning.
        if (!IsItARegionStart(track->GetCDTrackStart(), &region) || !region) continue;
        const SInt64 overlap = GetPrevTrackOverlap(SInt32(GetTrackPlayOrder(region)));
        if (overlap > 0) continue;
        // Zero or a negative overlap stands for the gap already there, so the sum is the distance
        // still missing: an overlap of -300 and a pause of 500 move the region by 200. Regions
        // overlapping their predecessor were skipped above.
        TrackValueParams move{region->GetTrackID(), double(overlap + SInt64(pause)), 1.0};
        DoCommand(kPlayListCmd_MoveRegionBy, &move);
      }
    }
    if (tooShort)
      DoWarningConfirmByID(CFSTR("PlayList"),
                           CFSTR("WARNING: sorry, it was not possible to set all the pauses to the requested value, "
                                 "one or more cdtracks were too short."),
                           0, nullptr, kStandardButtonCFText, nullptr, nullptr);
    return 0;
  });
  EnableUndoRedo();
  if (result == 0) {
    SetDirty();
    BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  }
  return result;
}

SInt16 CPlayList::UpdatePlayListCDTracksBy(SInt64 inPosition, SInt64 inDelta, UInt8 inShiftFollowing) {
  if (inDelta == 0 || mCDTracks.empty() || mCDTracksFrozen) return 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    // The list size stands for no track found. The search takes the first track starting at or
    // after the position and passes over a start of 0, so a track at the very beginning stays in
    // place.
    size_t k = mCDTracks.size();
    for (size_t i = 0; i < mCDTracks.size() && k == mCDTracks.size(); ++i) {
      const UInt32 start = mCDTracks[i]->GetCDTrackStart();
      if (start > 0 && SInt64(start) >= inPosition) k = i;
    }
    SInt64 d = inDelta;
    if (k == mCDTracks.size()) {
      CPlayListCDTrackPrms* last = mCDTracks.back();
      // No track starts after the edit, so the last one absorbs the whole change: length 1000 with
      // a change of 300 becomes 1300.
      last->SetCDTrackLength(ClampFrames(SInt64(last->GetCDTrackLength()) + d));
      return 0;
    }
    CPlayListCDTrackPrms* track = mCDTracks[k];
    if (!inShiftFollowing && k + 1 < mCDTracks.size()) {
      const UInt32 nextFrom = mCDTracks[k + 1]->GetCDTrackFrom();
      if (SInt64(nextFrom) <= SInt64(track->GetCDTrackStart()) + d) {
        if (nextFrom < track->GetCDTrackStart()) Throw_(err_AssertFailed);
        // When the tracks behind stay put, the start may go no further than the next from: start
        // 1000, next from 1500 and a change of 800 leave a change of 500.
        d = SInt64(nextFrom) - track->GetCDTrackStart();
      }
    }
    SInt64 e = 0;
    if (k > 0) {
      CPlayListCDTrackPrms* prev = mCDTracks[k - 1];
      prev->SetCDTrackLength(ClampFrames(SInt64(prev->GetCDTrackLength()) + d));
      // e is the earliest frame the next track may occupy, here the previous track's new end; it
      // stays 0 when the first track is the one that moves.
      e = prev->GetCDTrackTo();
    }
    if (!inShiftFollowing) {
      ThrowIfOSErr_(track->SetCDTrackStart(ClampFrames(std::max(SInt64(track->GetCDTrackStart()) + d, e))));
      track->SetCDTrackPause(Sub(track->GetCDTrackStart(), UInt32(e)));
    } else {
      for (size_t i = k; i < mCDTracks.size(); ++i) {
        CPlayListCDTrackPrms* t = mCDTracks[i];
        // Read before the move, because SetCDTrackStart can cut the pause when the new start is
        // too small to hold it.
        const UInt32 pause = t->GetCDTrackPause();
        const UInt32 start = ClampFrames(std::max(SInt64(t->GetCDTrackStart()) + d, e));
        ThrowIfOSErr_(t->SetCDTrackStart(start));
        // The pause is kept unless it would reach back over the track before. With e at 0, a start
        // of 400, a pause of 100 and a change of -500, the start stops at 0 and the pause becomes
        // 0; e then advances to this track's end for the next one.
        t->SetCDTrackPause(SInt64(start) - pause < e ? UInt32(start - e) : pause);
        e = t->GetCDTrackTo();
      }
    }
    return 0;
  });
  SetDirty();
  BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return result;
}

// Carries CD tracks along after a region has moved. The region must already stand at its new
// offset, with inOldOffset telling where it was, since the new gaps are read from the regions
// themselves.
SInt16 CPlayList::DoUpdatePlayListCDTracksByRegionShift(SInt32 inRegionID, UInt32 inOldOffset, SInt64 inDelta,
                                                        UInt8 inRipple) {
  if (inDelta == 0 || mCDTracksFrozen) return 0;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const UInt32 order = TrackIDToPlayOrder(inRegionID);
    if (order == 0) Throw_(err_AssertFailed);
    CPlayListTrackPrms* region = EntryAt(order);
    const UInt32 total = mTotalLength;
    UInt64 threshold = UInt64(inOldOffset) + region->GetTrackLength();
    CPlayListTrackPrms* following = order < GetTracksCount() ? EntryAt(order + 1) : nullptr;
    // Where the next region began before this one's old end, the ripple limit is that region's
    // offset, so CD tracks on the overlapping region count as following.
    if (following && following->GetTrackOffset() < threshold) threshold = following->GetTrackOffset();
    if (!inRipple && following) {
      const UInt32 nextOffset = following->GetTrackOffset();
      const UInt64 newEnd = UInt64(region->GetTrackOffset()) + region->GetTrackLength();
      for (CPlayListCDTrackPrms* t : mCDTracks)
        if (t->GetCDTrackStart() == nextOffset && t->GetPauseAutoModeOn())
          t->SetCDTrackPause(newEnd < nextOffset ? UInt32(nextOffset - newEnd) : 0);
    }
    const UInt32 newOffset = region->GetTrackOffset();
    const UInt32 gapBefore = GapBefore(order);
    const size_t count = mCDTracks.size();
    SInt64 upper = total;
    SInt64 lower = 0;
    auto visit = [&](size_t i) {
      CPlayListCDTrackPrms* t = mCDTracks[i];
      const SInt64 start = t->GetCDTrackStart();
      const bool moves = t->GetOwnerID() == inRegionID ||
                         (inRipple && (inDelta > 0 ? UInt64(std::max<SInt64>(start + inDelta, 0)) >= threshold
                                                   : UInt64(start) >= threshold));
      // A track that stays is a barrier for those visited after it: its from limits moves to the
      // right, its start limits moves to the left.
      if (!moves) {
        if (inDelta > 0)
          upper = t->GetCDTrackFrom();
        else
          lower = start;
        return;
      }
      SInt64 newStart = start + inDelta;
      SInt64 pause = t->GetCDTrackPause();
      bool anchored = false;
      // Only an auto-mode track that sat exactly on the region's old offset takes the region's new
      // gap as its pause; other moving tracks keep their own pause as far as it fits.
      if (t->GetPauseAutoModeOn() && UInt32(start) == inOldOffset) {
        pause = gapBefore;
        anchored = true;
      }
      // A start of 5000 moved by 800 stops at 5500 if a track that stays begins there. The lower
      // limit is applied last and is at least 0, so the casts to UInt32 below get no negative
      // start.
      newStart = std::max<SInt64>(std::min(newStart, upper), std::max<SInt64>(lower, 0));
      pause = std::min(pause, newStart);
      // Moving left, the pause may not reach back past the start of the last track that stayed.
      if (inDelta < 0) pause = std::min(pause, newStart - lower);
      t->SetCDTrackStart(UInt32(newStart));
      t->SetCDTrackPause(UInt32(pause));
      // A barrier kept the track off the region's new offset, so the link that auto mode stands
      // for no longer holds.
      if (anchored && UInt32(newStart) != newOffset) t->SetPauseAutoModeOn(0);
    };
    // The walk goes against the movement: to the right from the last track down, to the left from
    // the second up, so that each barrier is known before the tracks that could run into it. Index
    // 0 is left out, so the first CD track keeps its place.
    if (inDelta > 0) {
      for (size_t i = count; i >= 2; --i) visit(i - 1);
    } else {
      for (size_t i = 1; i < count; ++i) visit(i);
    }
    // The visits set only starts and pauses; the lengths are rebuilt here in one go, together with
    // the order and the hold to the PlayList's end.
    return UpdateAllCDTracksLengths();
  });
  SetDirty();
  BroadcastMessageToGUI(kPlayListMsg_CDTracksChanged, nullptr, 0, true);
  return result;
}

// --- The transport by CD track ---

SInt16 CPlayList::DoGoToCDTrack(UInt32 inCDIndex) {
  if (inCDIndex < 1 || inCDIndex > mCDTracks.size()) return kAssert;
  // The target is the from and not the start, so playback there begins with the track's pause.
  UInt32 from = mCDTracks[inCDIndex - 1]->GetCDTrackFrom();
  return DoCommand(kTransportCmd_GoTo, &from);
}

SInt16 CPlayList::DoGoToNextCDTrack() {
  const UInt32 index = GetCDTrackIndexAt(GetPlaybackPosition());
  // On the last track the index stays, so the command goes back to that track's own beginning.
  return DoGoToCDTrack(index < GetCDTracksCount() ? index + 1 : index);
}

SInt16 CPlayList::DoGoToPrevCDTrack() {
  const UInt32 index = GetCDTrackIndexAt(GetPlaybackPosition());
  // From inside a track the first press returns to its beginning. Only when already standing on
  // its from, or on a double click, does it go one track further back; on track 1 it always
  // returns to track 1.
  if (index > 1 && (IsItACDTrackFrom(GetPlaybackPosition()) || IsDoubleClickOnTransport()))
    return DoGoToCDTrack(index - 1);
  return DoGoToCDTrack(index);
}

SInt16 CPlayList::DoSetPlaybackCycleOnCDTrack(SInt32 inID, UInt8 inExtend) {
  const CPlayListCDTrackPrms* track = CDTrackByID(inID);
  if (!track) return kAssert;
  return SetCycleOnSpan(track->GetCDTrackFrom(), track->GetCDTrackTo(), inExtend);
}

SInt16 CPlayList::SetCycleModeOnCDTrackAt(UInt32 inFrame, UInt8 inExtend) {
  const UInt32 index = GetCDTrackIndexAt(inFrame);
  if (index == 0) return 0;
  return DoSetPlaybackCycleOnCDTrack(CDIndexToCDTrackID(SInt32(index)), inExtend);
}

SInt32 CPlayList::GetPlaybackPositionRelativeToCDTrack(CPlayListCDTrackPrms** outTrack) {
  CPlayListCDTrackPrms* track = CDTrackAt(GetCDTrackIndexAt(GetPlaybackPosition()));
  if (outTrack) *outTrack = track;
  // Negative while the pause plays: position 1100 in a track starting at 1200 gives -100. The
  // difference is taken in 64 bits so the unsigned positions cannot wrap.
  return track ? SInt32(SInt64(GetPlaybackPosition()) - track->GetCDTrackStart()) : 0;
}

SInt32 CPlayList::GetPlaybackPositionRelativeToCDTrackEnd(CPlayListCDTrackPrms** outTrack) {
  CPlayListCDTrackPrms* track = CDTrackAt(GetCDTrackIndexAt(GetPlaybackPosition()));
  if (outTrack) *outTrack = track;
  // Counts up towards 0 as the track runs out: position 2900 in a track ending at 3000 gives -100.
  return track ? SInt32(SInt64(GetPlaybackPosition()) - track->GetCDTrackTo()) : 0;
}

// --- The CD-track block ---

SInt16 CPlayList::WriteCDTracksBlock(CXStream* inStream) {
  return CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    *inStream << UInt32(mCDTracks.size());
    // The first record that fails ends the block, after the count and the earlier records have
    // already gone into the stream.
    for (CPlayListCDTrackPrms* track : mCDTracks) ThrowIfOSErr_(track->WriteInternalDataToStream(inStream));
    return 0;
  });
}

SInt16 CPlayList::ReadCDTracksBlock(CXStream* inStream, UInt8 inQuiet) {
  // The records are collected apart from mCDTracks, so a damaged block leaves the present CD
  // tracks as they are.
  std::vector<CPlayListCDTrackPrms*> read;
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfNil_(inStream);
    // Each record takes at least 69 bytes, so a count of 1000 needs 69000 bytes left. The product
    // is taken in 64 bits, where no 32-bit count can overflow it.
    UInt32 count = 0;
    *inStream >> count;
    // A count the bytes left cannot hold is damage, refused before anything is made.
    if (SInt64(count) * kSmallestCDTrackRecord > inStream->GetLength() - inStream->GetMarker())
      Throw_(kResultBadValue);
    for (UInt32 i = 0; i < count; ++i) {
      auto* track = new CPlayListCDTrackPrms(0, 0, 0, nullptr, 0, nullptr, 1, 0, nullptr);
      // Added before it is read, so that the cleanup below also deletes a record whose reading
      // failed halfway.
      read.push_back(track);
      ThrowIfOSErr_(track->ReadInternalDataFromStream(inStream));
    }
    return 0;
  });
  if (result != 0) {
    for (CPlayListCDTrackPrms* track : read) delete track;
    return result;
  }
  // The old records are deleted only now that every new one has been read; after this the list
  // owns the new ones.
  DestroyCDTracks();
  mCDTracks = std::move(read);
  if (!inQuiet) BroadcastMessageToGUI(kPlayListMsg_CDTracksRead, nullptr, 0, true);
  return 0;
}
