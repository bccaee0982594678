// Editing the regions on the timeline: selection, the overlap tests, the automatic cross-fades, moves
// with their limits, trims, cuts, and the region properties (name, comment, length, gain, fades).
//
// The layout the moves keep: offsets and ends do not decrease along the play order, and a region starts
// no earlier than the end of the region two places before it, so at most two regions sound at a frame.
// Where neighbours overlap, the fade-out of the first and the fade-in of the second are as long as the
// overlap, unless a fade's manual flag is set. Every offset and length is summed in 64 bits: a change
// that would carry a region past frame 2^32 - 1 is refused with 2397 and changes nothing.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/Errors/CAppError.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListItemGUI.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"

using namespace playlist;

namespace {

// Held as a signed 64-bit value so that sums compared with it are 64-bit as well. An offset of
// 4294967000 plus 500 gives 4294967500 and is refused; in 32 bits it would wrap to 204 and pass.
constexpr SInt64 kLastFrame = 0xFFFFFFFF;

// A fade that follows its overlap takes the length, unless it is manual or has it already.
void SetAutomaticFade(CPlayListTrackPrms* inEntry, UInt32 inFadeID, UInt32 inLength) {
  // A null entry is accepted, so the cross-fade methods can pass the neighbour of the first or
  // last region without testing for it.
  CPlayListTrack* track = inEntry ? inEntry->GetPlayListTrackRef() : nullptr;
  if (!track) return;
  const bool in = inFadeID == kRegionFadeIn;
  if ((in ? inEntry->GetFadeInLengthManualModeOn() : inEntry->GetFadeOutLengthManualModeOn()) != 0) return;
  // Skips the command when nothing would change, as the cross-fade methods run after every move,
  // often with the same overlap.
  if (track->GetItemFadeLength(inFadeID) == inLength) return;
  track->DoCommand(in ? kRegionCmd_SetFadeInLength : kRegionCmd_SetFadeOutLength, &inLength);
}

}  // namespace

SInt16 CPlayList::SendToRegion(SInt32 inID, SInt32 inCommand, void* ioParam) {
  // An unknown ID answers kNil, and the property setters below rely on that instead of looking the
  // region up themselves.
  CPlayListTrack* track = GetTrackByID(inID);
  return track ? track->DoCommand(inCommand, ioParam) : kNil;
}

// --- Overlaps ---

Boolean CPlayList::IsARegionOverlapPoint(UInt32 inFrame) {
  // No more than two regions sound at one frame, so a second entry is all the proof of an overlap
  // that is needed.
  CPlayListTrackPrms* second = nullptr;
  GetRegionsPlayingAt(inFrame, nullptr, &second);
  return second != nullptr;
}

Boolean CPlayList::IsARegionOverlapPoint(SInt32 inID, UInt32 inFrameInRegion) {
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inID, &entry)) return false;
  // Turns a position within the region into one on the timeline: offset 1000 and frame 250 test
  // frame 1250. The sum is 64-bit and checked before it is narrowed, so a position past the last
  // frame answers false and does not wrap to the start.
  const SInt64 frame = SInt64(entry->GetTrackOffset()) + inFrameInRegion;
  return frame <= kLastFrame && IsARegionOverlapPoint(UInt32(frame));
}

Boolean CPlayList::IsItARegionStart(UInt32 inFrame, CPlayListTrackPrms** outFound) {
  if (outFound) *outFound = nullptr;
  for (CPlayListTrackPrms* entry : mTracks) {
    // Offsets never decrease along mTracks, so the search can stop at the first region that starts
    // later. Of several regions with the same start, the first in play order is found.
    if (entry->GetTrackOffset() > inFrame) break;
    if (entry->GetTrackOffset() == inFrame) {
      if (outFound) *outFound = entry;
      return true;
    }
  }
  return false;
}

// --- Selection ---

SInt16 CPlayList::DoSelectTrack(SInt32 inID, Boolean inSelect) {
  CPlayListTrack* track = GetTrackByID(inID);
  if (!track) return kNil;
  // Changes this region only; the selection of the others stays. Selecting does not mark the
  // PlayList as changed.
  track->SetItemSelected(inSelect ? 1 : 0);
  return 0;
}

SInt16 CPlayList::DoUnselectAllTracks() {
  for (CPlayListTrackPrms* entry : mTracks)
    if (CPlayListTrack* track = entry->GetPlayListTrackRef()) track->SetItemSelected(0);
  return 0;
}

Boolean CPlayList::IsRegionSelected(SInt32 inID) {
  CPlayListTrack* track = GetTrackByID(inID);
  return track && track->IsItemSelected();
}

UInt32 CPlayList::GetSelectedRegionCount() {
  UInt32 count = 0;
  for (const CPlayListTrackPrms* entry : mTracks)
    if (entry->GetPlayListTrackRef() && entry->GetPlayListTrackRef()->IsItemSelected()) ++count;
  return count;
}

// The counter starts at 1 and counts selected regions only. With regions 1, 3 and 5 selected,
// counter 2 answers region 3. Counter 0, or one above the number selected, answers null.
CPlayListTrackPrms* CPlayList::GetSelectedRegionPrmsByCounter(UInt32 inCounter) {
  UInt32 seen = 0;
  for (CPlayListTrackPrms* entry : mTracks)
    if (entry->GetPlayListTrackRef() && entry->GetPlayListTrackRef()->IsItemSelected() && ++seen == inCounter)
      return entry;
  return nullptr;
}

namespace {
CPlayListItemGUI* ItemGUIOf(const CPlayListTrackPrms* inEntry) {
  // Null for an entry without an interface item, and also for an item of another class; callers
  // treat both as nothing to show.
  return inEntry != nullptr ? dynamic_cast<CPlayListItemGUI*>(inEntry->GetPlayListItemGUI()) : nullptr;
}
}  // namespace

SInt16 CPlayList::DoShowHideRegionSends(SInt32 inID, Boolean inShow) {
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inID, &entry) || entry == nullptr) return kResultBadValue;
  // A region without an interface item still counts as success. Only an unknown ID is an error.
  if (CPlayListItemGUI* gui = ItemGUIOf(entry)) gui->ShowHideMixerWnd(inShow);
  return 0;
}

SInt16 CPlayList::DoShowHideSelectedSends(Boolean inShow) {
  // By ID, looked up again for each: what a window does as it shows may change the list.
  std::vector<SInt32> ids;
  for (const CPlayListTrackPrms* entry : mTracks) {
    const CPlayListTrack* track = entry->GetPlayListTrackRef();
    if (track != nullptr && track->IsItemSelected()) ids.push_back(track->GetAudioTrackItemID());
  }
  for (SInt32 id : ids) {
    CPlayListTrackPrms* entry = nullptr;
    // A region that has gone since the IDs were collected is passed over, and the rest are still
    // handled.
    if (!GetTrackPrmsByID(id, &entry)) continue;
    if (CPlayListItemGUI* gui = ItemGUIOf(entry)) gui->ShowHideMixerWnd(inShow);
  }
  return 0;
}

SInt16 CPlayList::DoRemoveAllSelectedPlayListTracks() {
  // The IDs are collected first because each deletion changes mTracks, which must not happen while
  // a loop is walking it.
  std::vector<SInt32> ids;
  for (const CPlayListTrackPrms* entry : mTracks)
    if (entry->GetPlayListTrackRef() && entry->GetPlayListTrackRef()->IsItemSelected()) ids.push_back(entry->GetTrackID());
  DisableUndoRedo();  // the command's one step covers them all
  SInt16 result = 0;
  // A failed deletion does not stop the others. The first error is kept as the answer, and the
  // loop has no early return, so EnableUndoRedo is always reached.
  for (SInt32 id : ids)
    if (SInt16 err = DoCommand(kPlayListCmd_DeleteRegion, &id); err != 0 && result == 0) result = err;
  EnableUndoRedo();
  return result;
}

// --- Automatic cross-fades ---

SInt16 CPlayList::UpdateTrackXFadeIn(UInt32 inPlayOrder) {
  // DoMoveTrackBy already holds this lock when it calls here, so the lock must allow the same
  // thread to take it twice.
  const LockGuard lock(*this);
  CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  if (!entry || !entry->GetPlayListTrackRef()) return kAssert;
  // One overlap sets two fades. If region 1 ends at 5000 and region 2 starts at 4600, the overlap
  // is 400 frames, and both the fade-in of region 2 and the fade-out of region 1 become 400 long,
  // unless their manual flags are set.
  const UInt32 length = ClampFrames(GetPrevTrackOverlap(SInt32(inPlayOrder)));
  SetAutomaticFade(entry, kRegionFadeIn, length);
  SetAutomaticFade(EntryAt(inPlayOrder - 1), kRegionFadeOut, length);
  return 0;
}

SInt16 CPlayList::UpdateTrackXFadeOut(UInt32 inPlayOrder) {
  const LockGuard lock(*this);
  CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  if (!entry || !entry->GetPlayListTrackRef()) return kAssert;
  // The same rule seen from the other side: the overlap with the next region sets this region's
  // fade-out and the next one's fade-in.
  const UInt32 length = ClampFrames(GetNextTrackOverlap(SInt32(inPlayOrder)));
  SetAutomaticFade(entry, kRegionFadeOut, length);
  SetAutomaticFade(EntryAt(inPlayOrder + 1), kRegionFadeIn, length);
  return 0;
}

// --- Moves ---

SInt16 CPlayList::GetMaximunTrackDeltaX(SInt32 inID, SInt64* ioDelta, UInt8 inRipple) {
  // Cuts the wished move down to what the layout allows and hands it back through ioDelta. Nothing
  // is moved here. The answer may be 0 frames with a success code, which means the region can't go
  // further that way.
  if (!ioDelta) return kNil;
  const UInt32 k = TrackIDToPlayOrder(inID);
  const UInt32 count = GetTracksCount();
  if (k == 0) {
    *ioDelta = 0;
    return kAssert;
  }
  const SInt64 offset = GetTrackOffsetByPlayOrder(k);
  const SInt64 end = GetTrackEnd(SInt32(k));
  SInt64 delta = *ioDelta;
  if (delta < 0) {
    if (k == 1) {
      // The first region has only the start of the timeline before it, so it can go back by its
      // own offset at most.
      delta = std::max(delta, -offset);
    } else {
      const SInt64 pOffset = GetTrackOffsetByPlayOrder(k - 1);
      const SInt64 pEnd = GetTrackEnd(SInt32(k) - 1);
      // How far back the region may go: its end may not fall before the previous region's end, nor
      // its start before the previous start. Two more limits join when the neighbours exist: its
      // start against the end of the region two places before, and the next region's start against
      // the previous region's end, which matters when ripple carries the next one along.
      SInt64 limits[4] = {end - pEnd, offset - pOffset, 0, 0};
      size_t used = 2;
      if (k > 2) limits[used++] = offset - GetTrackEnd(SInt32(k) - 2);
      if (k < count) limits[used++] = SInt64(GetTrackOffsetByPlayOrder(k + 1)) - pEnd;
      for (size_t i = 0; i < used; ++i) {
        // A negative limit means the regions already break the layout, so no move can be measured
        // against them and the call is refused.
        if (limits[i] < 0) {
          *ioDelta = 0;
          return kAssert;
        }
        // The tightest limit wins. With a previous region at 0 to 1000 and this one, the last, at
        // 800 to 2000, a move of -900 meets the limits 1000 and 800 and becomes -800.
        delta = std::max(delta, -limits[i]);
      }
      delta = std::min<SInt64>(delta, 0);
    }
  } else if (!inRipple && k < count) {
    const SInt64 nOffset = GetTrackOffsetByPlayOrder(k + 1);
    // Forward without ripple, the region may not overtake the next one's start or end, nor run
    // into the region after that. With this one at 0 to 1000 and the next at 1000 to 1500, a move
    // of 2000 becomes 500. With ripple the later regions move too, so only the last frame limits
    // the move, and DoMoveTrackBy checks that.
    delta = std::min({delta, nOffset - offset, SInt64(GetTrackEnd(SInt32(k) + 1)) - end});
    if (k + 1 < count) delta = std::min(delta, SInt64(GetTrackOffsetByPlayOrder(k + 2)) - end);
    // Keeps a forward wish from turning into a backward move when a limit comes out negative.
    delta = std::max<SInt64>(delta, 0);
  }
  *ioDelta = delta;
  return 0;
}

SInt16 CPlayList::DoMoveTrackBy(SInt32 inID, SInt64 inDelta, UInt8 inRipple) {
  const LockGuard lock(*this);
  const UInt32 k = TrackIDToPlayOrder(inID);
  if (k == 0) return kAssert;
  SInt64 delta = inDelta;
  if (SInt16 err = GetMaximunTrackDeltaX(inID, &delta, inRipple)) return err;
  // A move that the limits cut to nothing counts as success but does not mark the PlayList as
  // changed.
  if (delta == 0) return 0;
  CPlayListTrackPrms* entry = EntryAt(k);
  const SInt64 old = entry->GetTrackOffset();
  // Nothing may pass the last frame: the region, nor with ripple any region after it.
  const UInt32 last = inRipple ? GetTracksCount() : k;
  // All the ends are tested before the first offset is written, so a refusal leaves every region
  // where it was.
  for (UInt32 i = k; i <= last; ++i)
    if (SInt64(GetTrackEnd(SInt32(i))) + delta > kLastFrame) return kResultBadValue;
  entry->SetTrackOffset(UInt32(old + delta));
  if (inRipple) {
    // Every region after it in play order moves as far, so none is overtaken.
    for (UInt32 i = k + 1; i <= GetTracksCount(); ++i) EntryAt(i)->SetTrackOffset(UInt32(GetTrackOffsetByPlayOrder(i) + delta));
  } else if (k < GetTracksCount()) {
    // Without ripple the distance to the next region changes as well, so that cross-fade has to
    // follow. With ripple the later regions keep their distance, and only the overlap with the
    // previous region changes.
    UpdateTrackXFadeIn(k + 1);
  }
  UpdateTrackXFadeIn(k);
  UpdatePlayListEnd();
  UInt32 cycleStart = 0, cycleEnd = 0;
  const SInt16 mode = GetCycle(&cycleStart, &cycleEnd);
  // A cycle that starts at or after the region's old start travels with it: with the region at
  // 10000, a cycle of 12000 to 16000 and a move of 500, it becomes 12500 to 16500. Mode 0 leaves
  // the cycle alone.
  if (mode != 0 && SInt64(cycleStart) >= old)
    SetCycleMode(mode, ClampFrames(SInt64(cycleStart) + delta), ClampFrames(SInt64(cycleEnd) + delta));
  ResyncTrackPlayingID();
  DoUpdatePlayListCDTracksByRegionShift(inID, UInt32(old), delta, inRipple);
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoMoveTrackTo(SInt32 inID, UInt32 inOffset, UInt8 inRipple) {
  if (TrackIDToPlayOrder(inID) == 0) return kAssert;
  // Becomes a relative move, so the same limits apply and the region may stop short of inOffset.
  // The subtraction is 64-bit because a move to the left is negative.
  return DoMoveTrackBy(inID, SInt64(inOffset) - SInt64(GetTrackOffsetByID(inID)), inRipple);
}

SInt16 CPlayList::DoStartMoveTrackBy(SInt32 inID, UInt32 inFrameInRegion) {
  const UInt32 k = TrackIDToPlayOrder(inID);
  if (k == 0) return kAssert;
  // This moves the transport, not the region: it goes to a frame counted from the region's start,
  // and no further than the PlayList's end.
  UInt32 frame = ClampFrames(std::min<SInt64>(SInt64(GetTrackOffsetByPlayOrder(k)) + inFrameInRegion, mTotalLength));
  return DoCommand(kTransportCmd_GoTo, &frame);
}

// --- Trims and cuts ---

SInt16 CPlayList::DoTrimTrack(SInt32 inSide, const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  SInt32 amount = AmountOf(inParams->value);
  if (amount == 0) return 0;
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inParams->id, &entry) || !entry->GetPlayListTrackRef()) return kNil;
  if (inSide != 0 && inSide != 1) return kResultBadValue;
  const LockGuard lock(*this);
  CPlayListTrack* track = entry->GetPlayListTrackRef();
  const SInt32 command = inSide == 0 ? kItemCmd_TrimStart : kItemCmd_TrimEnd;
  // The region is trimmed before anything else moves, so if it refuses, the later regions have not
  // been touched.
  if (SInt16 err = track->DoCommand(command, &amount)) return err;
  // The later regions follow the change of length: a shorter head or a longer tail.
  const SInt64 shift = inSide == 0 ? -SInt64(amount) : SInt64(amount);
  // The earlier of the old and the new end. The length read here is the new one, and taking shift
  // off gives the old one back. At offset 1000 with 5000 frames, a tail made 300 longer gives
  // min(5300, 5000), so 6000; a head cut by 300 gives min(4700, 5000), so 5700.
  const SInt64 keptEnd = SInt64(entry->GetTrackOffset()) + std::min<SInt64>(entry->GetTrackLength(),
                                                                             SInt64(entry->GetTrackLength()) - shift);
  SInt16 result = SInt64(entry->GetTrackOffset()) + entry->GetTrackLength() > kLastFrame ? SInt16(kResultBadValue) : 0;
  if (result == 0) result = UpdatePlayListOffsetsBy(entry->GetTrackOffset(), shift);
  if (result != 0) {
    SInt32 back = -amount;  // refused: the region as it was
    track->DoCommand(command, &back);
    return result;
  }
  UpdatePlayListEnd();
  // The CD tracks after the region follow the later regions.
  UpdatePlayListCDTracksBy(keptEnd, shift, 1);
  UpdateAllCDTracksLengths();
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoCutTrackAt(const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  const LockGuard lock(*this);
  // The cut is built from several PlayList commands, and recording is off so that they do not each
  // become an undo step of their own.
  DisableUndoRedo();
  mCDTracksFrozen = 1;  // the halves lie where the region lay: the CD tracks stay
  // Failures inside are thrown and caught here, so the lines after the block always run: the CD
  // tracks are released, their lengths brought up to date and undo switched on again.
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    const SInt32 id = inParams->id;
    const UInt32 cut = FramesOf(inParams->value);
    if (IsARegionOverlapPoint(id, cut)) {
      DoErrorByID(CFSTR("PlayList"), CFSTR("Sorry, it is no possible to cut regions on overlapping area"), 0,
                  nullptr, kStandardButtonCFText);
      return kResultErrorShown;
    }
    CPlayListTrackPrms* entry = nullptr;
    if (!GetTrackPrmsByID(id, &entry)) return kAssert;
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    CAudioFilePlayer* player = entry->GetAudioFileModifier();
    if (!track || !player) return kNil;
    const UInt32 length = track->GetAudioTrackItemLength();
    const UInt32 k = GetTrackPlayOrder(entry);
    // A cut at the first frame, or at or past the end, would leave an empty half, so nothing is
    // done and 0 is answered.
    if (cut == 0 || cut >= length) return 0;
    CAudioTrackItemFadePrms fadeOut;
    CAudioTrackItemFadePrms nextFadeIn;
    // Both fades are copied before any change. The region's fade-out belongs to the second half
    // later, and the next region's fade-in can be altered when the new region is inserted before
    // it.
    ThrowIfOSErr_(track->GetItemFadeOut(&fadeOut));
    const bool hasNext = k < GetTracksCount();
    if (hasNext) ThrowIfOSErr_(GetTrackByPlayOrder(k + 1)->GetItemFadeIn(&nextFadeIn));
    const UInt32 start = track->GetAudioTrackItemStartFrame();
    // Positions in the source, not on the timeline. With start 2000, length 5000 and cut 1500, s
    // is 3500 and e is 7000: the first half plays 2000 to 3500 and the second 3500 to 7000.
    const UInt32 s = start + cut;
    const UInt32 e = start + length;
    const UInt32 offset = entry->GetTrackOffset();

    TrackValueParams zero{id, 0.0, 0.0};
    // The first half must end at full level where the second takes over, so its fade-out goes to
    // zero length before the region is shortened.
    ThrowIfOSErr_(DoCommand(kPlayListCmd_SetRegionFadeOutLength, &zero));
    TrackValueParams shorter{id, double(cut), 0.0};
    ThrowIfOSErr_(DoCommand(kPlayListCmd_SetRegionLength, &shorter));
    CPLNewTrackPrms request(SInt32(k + 1), player, 0, s, e, 0, 0, 0);
    ThrowIfOSErr_(DoCommand(kPlayListCmd_AddRegion, &request));
    CPlayListTrack* second = request.GetTrackRef();
    ThrowIfNil_(second);
    // The insertion pushed the later regions back by the new region's length: the halves now abut
    // where the region was.
    ThrowIfOSErr_(UpdatePlayListOffsetsBy(GetTrackOffsetByPlayOrder(k + 1), SInt64(s) - SInt64(e)));
    fadeOut.SetFadeID(SInt32(kRegionFadeOut));
    second->DoCommand(kItemCmd_SetFade, &fadeOut);
    // The region that was at k + 1 is now at k + 2, because the second half took its place.
    if (hasNext && k + 2 <= GetTracksCount()) {
      nextFadeIn.SetFadeID(SInt32(kRegionFadeIn));
      GetTrackByPlayOrder(k + 2)->DoCommand(kItemCmd_SetFade, &nextFadeIn);
    }
    // The CD tracks that start in the second half now belong to it.
    SetCDTracksOwnerByRegionID(second->GetAudioTrackItemID());
    // The timeline position where the second half begins. It can't overflow, as cut is smaller
    // than the region's length.
    UInt32 at = offset + cut;
    DoCommand(kTransportCmd_GoTo, &at);
    SetDirty();
    return 0;
  });
  mCDTracksFrozen = 0;
  UpdateAllCDTracksLengths();
  EnableUndoRedo();
  return result;
}

// --- Properties ---

SInt16 CPlayList::DoSetTrackName(const TrackNameParams* inParams) {
  if (!inParams || !GetTrackByID(inParams->id)) return kNil;
  if (SInt16 err = SendToRegion(inParams->id, kItemCmd_SetName, const_cast<void*>(static_cast<const void*>(inParams->text)))) return err;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetTrackComment(const TrackNameParams* inParams) {
  if (!inParams || !GetTrackByID(inParams->id)) return kNil;
  if (SInt16 err = SendToRegion(inParams->id, kItemCmd_SetComment, const_cast<void*>(static_cast<const void*>(inParams->text))))
    return err;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetTrackLength(const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inParams->id, &entry)) return kNil;
  // Only this region's end moves. Unlike DoTrimTrack, the later regions stay where they are.
  UInt32 length = FramesOf(inParams->value);
  if (SInt64(entry->GetTrackOffset()) + length > kLastFrame) return kResultBadValue;
  if (SInt16 err = SendToRegion(inParams->id, kItemCmd_SetLength, &length)) return err;
  UpdatePlayListEnd();  // the PlayList's end follows its last region
  // While DoCutTrackAt runs, the flag is set and the lengths are left for it to update once at the
  // end.
  if (!mCDTracksFrozen) UpdateAllCDTracksLengths();
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetTrackGain(const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  float gain = float(inParams->value);
  if (SInt16 err = SendToRegion(inParams->id, kRegionCmd_SetGain, &gain)) return err;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetTrackFade(UInt32 inFadeID, TrackFadeParams* ioParams) {
  if (!ioParams) return kNil;
  // Overwrites the ID in the caller's record, so one record can serve for either fade whatever it
  // held before.
  ioParams->fade.SetFadeID(SInt32(inFadeID));
  if (SInt16 err = SendToRegion(ioParams->id, kItemCmd_SetFade, &ioParams->fade)) return err;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoSetTrackFadeLength(UInt32 inFadeID, const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  // Checked before the conversion, since a negative value has no meaning as an unsigned frame
  // count.
  if (inParams->value < 0.0) return kAssert;
  // The manual flag is not set here. While it is off, the next cross-fade update may replace this
  // length with that of the overlap.
  UInt32 length = FramesOf(inParams->value);
  const SInt16 result =
      SendToRegion(inParams->id, inFadeID == kRegionFadeIn ? kRegionCmd_SetFadeInLength : kRegionCmd_SetFadeOutLength,
                   &length);
  if (result != kNil) SetDirty();
  return result;
}

SInt16 CPlayList::DoSetTrackFadeControlPoint(UInt32 inFadeID, SInt32 inID, float inX, float inY) {
  // Zero for both coordinates means no change and answers success, so a control point can't be put
  // at exactly 0, 0 through this method.
  if (inX == 0.0f && inY == 0.0f) return 0;
  if (inFadeID != kRegionFadeIn && inFadeID != kRegionFadeOut) return kResultBadValue;
  CEnvelopeStage::EnvFadeControlPointArray points{};
  points.count = 2;
  // The curve takes two control points, and both get the same position: 0.3 and 0.7 give point 0
  // at (0.3, 0.7) and point 1 at (0.3, 0.7).
  for (SInt32 i = 0; i < 2; ++i) points.points[i] = {i, double(inX), double(inY)};
  if (SInt16 err = SendToRegion(inID, inFadeID == kRegionFadeIn ? kRegionCmd_SetFadeInPoints : kRegionCmd_SetFadeOutPoints,
                                &points))
    return err;
  SetDirty();
  return 0;
}

SInt16 CPlayList::DoResetTrackFadeCurve(UInt32 inFadeID, SInt32 inID) {
  // Resetting means placing both control points at 0.5, 0.5 by the ordinary setter, which also
  // marks the PlayList as changed.
  return DoSetTrackFadeControlPoint(inFadeID, inID, 0.5f, 0.5f);
}

SInt16 CPlayList::DoMoveTrackFadeControlPointBy(UInt32 inFadeID, const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  if (inParams->value == 0.0 && inParams->value2 == 0.0) return 0;
  if (inFadeID != kRegionFadeIn && inFadeID != kRegionFadeOut) return kResultBadValue;
  CPlayListTrack* track = GetTrackByID(inParams->id);
  if (!track) return kNil;
  CEnvelopeStage::EnvFadeControlPoint point{0, 0.0, 0.0};
  if (SInt16 err = track->GetItemFadeCntrlPoint(inFadeID, &point)) return err;
  // The movement comes in hundredths: a point at x 0.25 moved by 10 goes to 0.25 + 0.10 = 0.35.
  // The result is set through DoSetTrackFadeControlPoint, so both control points end up there.
  return DoSetTrackFadeControlPoint(inFadeID, inParams->id, float(point.x + inParams->value * 0.01),
                                    float(point.y + inParams->value2 * 0.01));
}

SInt16 CPlayList::DoSetTrackFadeLenManualMode(UInt32 inFadeID, const TrackValueParams* inParams) {
  if (!inParams) return kNil;
  if (inFadeID != kRegionFadeIn && inFadeID != kRegionFadeOut) return kResultBadValue;
  CPlayListTrackPrms* entry = nullptr;
  if (!GetTrackPrmsByID(inParams->id, &entry)) return kNil;
  const UInt8 manual = inParams->value != 0.0 ? 1 : 0;
  if (inFadeID == kRegionFadeIn)
    entry->SetFadeInLengthManualModeOn(manual);
  else
    entry->SetFadeOutLengthManualModeOn(manual);
  const UInt32 k = GetTrackPlayOrder(entry);
  // Both sides are refreshed at once. A fade whose manual flag was just cleared takes the length
  // of its overlap now and does not wait for the next move; one just made manual keeps its length.
  UpdateTrackXFadeIn(k);
  UpdateTrackXFadeOut(k);
  return 0;
}
