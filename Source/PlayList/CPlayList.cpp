/*
 * Keeps the PlayList's regions in play order, each entry with its offset on a common time line,
 * and keeps offsets, fades, CD tracks and total length consistent while regions are added,
 * removed, copied or reordered. Play orders count from 1, and the lookups go through EntryAt. An
 * add or a removal first clears automatic fades and overlaps at the seam, changes the list, shifts
 * the later regions, then moves the CD tracks by the same distance. Duplicating and reordering are
 * built from these two through a clipboard. Changes are made under the PlayList's lock.
 */
#include "PlayList/CPlayList.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Application/Shell/CAppSeams.h"
#include "AudioEngine/CAudioFilePlayer.h"
#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Errors/CAppError.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Files/CXFileUtilities.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Core/Text/CXString.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPLRegionClipboard.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListCDTrackPrms.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"
#include "Signal/CLinearResampler.h"
#include "System/Ticks.h"

namespace {

using namespace playlist;

// The list's storage is reserved once for this many regions, and an insertion that would pass the
// capacity is refused.
constexpr size_t kPinnedRegions = 4096;
// One CD sector holds 44100 / 75 = 588 frames; the shortest track is 4 seconds, 4 * 44100 = 176400
// frames.
constexpr UInt32 kRedBookBlock = 588;
constexpr UInt32 kRedBookShortest = 176400;
constexpr SInt32 kNameLimit = 1000;

// The maker is optional: while it is null, regions are added without a GUI object.
std::atomic<CPlayList::TrackGUIMaker> gTrackGUIMaker{nullptr};
std::atomic<SInt32> gMouseClickMode{0};

std::u16string UnitsOf(CFStringRef inText) {
  std::u16string units(size_t(inText ? CFStringGetLength(inText) : 0), u'\0');
  if (!units.empty())
    CFStringGetCharacters(inText, CFRangeMake(0, CFIndex(units.size())), reinterpret_cast<UniChar*>(units.data()));
  return units;
}

}  // namespace

CPlayList::CPlayList() : mClickStamp(TickCount()) {
  mProjectVersion = 3.1f;
  mTracks.reserve(kPinnedRegions);
  // Stored after the reserve and with release order, so a thread that sees the 1 through an
  // acquire load also sees the reserved storage.
  mListPinned.store(1, std::memory_order_release);
}

// Open undo steps are released first, while the regions and CD tracks still exist. The entries are
// deleted under the lock and the layout stamp is raised after the list is empty.
CPlayList::~CPlayList() {
  // A step still open goes with the PlayList: it never reaches the history.
  if (mDragAction) ReleaseUndoRedoAction(kResultUnchanged, &mDragAction);
  if (mSheetAction) ReleaseUndoRedoAction(kResultUnchanged, &mSheetAction);
  if (mCDMarkerAction) ReleaseUndoRedoAction(kResultUnchanged, &mCDMarkerAction);
  DestroyCDTracks();
  Lock();
  for (CPlayListTrackPrms* entry : mTracks) delete entry;
  mTracks.clear();
  CAudioTrackItem::NoteLayoutChanged();
  Dispose();
}

void CPlayList::SetTrackGUIMaker(TrackGUIMaker inMaker) { gTrackGUIMaker.store(inMaker); }
// The three preferences the editor's preference record carries are kept where that record (below the
// PlayList) reaches them: the shell's settings, with their defaults there (pause 2000 ms, dither on).
UInt32 CPlayList::GetPLDefaultPauseValue() {
  return UInt32(CAppSeams::GetSetting(EAppSetting::PlayListDefaultPause));
}
void CPlayList::SetPLDefaultPauseValue(UInt32 inMilliseconds) {
  CAppSeams::SetSetting(EAppSetting::PlayListDefaultPause, inMilliseconds);
}
Boolean CPlayList::GetPLUseDefaultPauseValue() {
  return CAppSeams::GetSetting(EAppSetting::PlayListUseDefaultPause) != 0;
}
void CPlayList::SetPLUseDefaultPauseValue(Boolean inUse) {
  CAppSeams::SetSetting(EAppSetting::PlayListUseDefaultPause, inUse ? 1 : 0);
}
Boolean CPlayList::GetPLDitherOnCDImage() { return CAppSeams::GetSetting(EAppSetting::PlayListDitherOnCDImage) != 0; }
void CPlayList::SetPLDitherOnCDImage(Boolean inDither) {
  CAppSeams::SetSetting(EAppSetting::PlayListDitherOnCDImage, inDither ? 1 : 0);
}
SInt32 CPlayList::GetMouseTrackClickMode() { return gMouseClickMode.load(); }

SInt16 CPlayList::SetMouseTrackClickMode(SInt32 inMode) {
  if (inMode < 0 || inMode > 2) return kResultBadValue;
  gMouseClickMode.store(inMode);
  return 0;
}

SInt16 CPlayList::Initialize(UInt32 inEffectSlots, UInt32 inFrames, UInt8 inReset) {
  const LockGuard lock(*this);
  if (inReset) Dispose();
  // Multiplied in 64 bits: 0x40000000 frames would give 0x100000000, which no longer fits the
  // 32-bit count and is refused.
  const UInt64 frames = UInt64(inFrames) * 4;
  SInt16 result = frames > 0xFFFFFFFFu ? SInt16(kResultBadValue) : AllocateAudioBuffers(2, UInt32(frames), 2);
  if (result == 0)
    result = CatchAsResult([&]() -> SInt16 {
      // Owned by a unique_ptr until it is set up and handed over, so a throw in between leaves
      // nothing behind.
      auto resampler = std::make_unique<CLinearResampler>();
      ThrowIfOSErr_(resampler->Initialize());
      SetResampler(std::move(resampler));
      auto chain = std::make_unique<CAudioSendsMgr>();
      ThrowIfOSErr_(chain->Initialize(UInt32(frames), inEffectSlots, this));
      // the chain on, as every source's is: an effect loaded into a send is heard while the sends are on
      UInt8 on = 1;
      ThrowIfOSErr_(chain->DoCommand(kAudioGenCmd_TurnOn, &on));
      SetAudioSendsManager(chain.release());
      return 0;
    });
  // A failure at any step takes down what the earlier steps set up; the slots and the initialized
  // flag are set once everything has succeeded.
  if (result != 0) {
    Dispose();
    return result;
  }
  mEffectSlots = inEffectSlots;
  mInitialized = 1;
  return 0;
}

// Drops the audio buffers, the resampler and the sends and rewinds the positions. The regions and
// CD tracks stay, so Initialize with inReset keeps the list. It runs inside callers that already
// hold the lock, so the lock must be one its owner can take again.
SInt16 CPlayList::Dispose() {
  const LockGuard lock(*this);
  DeallocateAudioBuffers();
  SetResampler(nullptr);
  SetAudioSendsManager(nullptr);
  mInitialized = 0;
  SetPlaybackPosition(0);
  SetLastStartPlayPosition(0);
  return 0;
}

// --- Lookups ---

UInt32 CPlayList::GetTracksCount() { return static_cast<UInt32>(mTracks.size()); }

// Null for 0 and for orders past the end. The lookups by ID rely on this: an unknown ID becomes
// play order 0 and ends here as null.
CPlayListTrackPrms* CPlayList::EntryAt(UInt32 inPlayOrder) const {
  return inPlayOrder >= 1 && inPlayOrder <= mTracks.size() ? mTracks[inPlayOrder - 1] : nullptr;
}

Boolean CPlayList::GetTrackPrmsByPlayOrder(UInt32 inPlayOrder, CPlayListTrackPrms** outPrms) {
  if (!outPrms) return false;
  *outPrms = EntryAt(inPlayOrder);
  return *outPrms != nullptr;
}

Boolean CPlayList::GetTrackPrmsByID(SInt32 inID, CPlayListTrackPrms** outPrms) {
  if (!outPrms) return false;
  *outPrms = EntryAt(TrackIDToPlayOrder(inID));
  return *outPrms != nullptr;
}

// Compares the entry's address, not its contents, so a copy of an entry answers 0.
UInt32 CPlayList::GetTrackPlayOrder(const CPlayListTrackPrms* inPrms) {
  const auto found = std::find(mTracks.begin(), mTracks.end(), inPrms);
  return inPrms && found != mTracks.end() ? UInt32(found - mTracks.begin()) + 1 : 0;
}

// Rejects negative IDs at once, so the -1 that PlayOrderToTrackID answers for a miss leads back to
// 0. Entries without a region are passed over.
UInt32 CPlayList::TrackIDToPlayOrder(SInt32 inID) {
  if (inID < 0) return 0;
  for (size_t i = 0; i < mTracks.size(); ++i)
    if (mTracks[i]->GetPlayListTrackRef() && mTracks[i]->GetTrackID() == inID) return UInt32(i) + 1;
  return 0;
}

SInt32 CPlayList::PlayOrderToTrackID(UInt32 inPlayOrder) {
  const CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  return entry ? entry->GetTrackID() : -1;
}

CPlayListTrack* CPlayList::GetTrackByPlayOrder(UInt32 inPlayOrder) {
  const CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  return entry ? entry->GetPlayListTrackRef() : nullptr;
}

CPlayListTrack* CPlayList::GetTrackByID(SInt32 inID) { return GetTrackByPlayOrder(TrackIDToPlayOrder(inID)); }

UInt32 CPlayList::GetTrackOffsetByPlayOrder(UInt32 inPlayOrder) {
  const CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  return entry ? entry->GetTrackOffset() : 0;
}

UInt32 CPlayList::GetTrackOffsetByID(SInt32 inID) { return GetTrackOffsetByPlayOrder(TrackIDToPlayOrder(inID)); }

UInt32 CPlayList::GetTrackStart(SInt32 inPlayOrder) {
  return inPlayOrder > 0 ? GetTrackOffsetByPlayOrder(UInt32(inPlayOrder)) : 0;
}

// The frame after the region's last one: offset 1000 and length 500 give 1500. It answers 0 for
// play order 0, so code that asks for the end before the first region needs no case of its own.
UInt32 CPlayList::GetTrackEnd(SInt32 inPlayOrder) {
  const CPlayListTrackPrms* entry = inPlayOrder > 0 ? EntryAt(UInt32(inPlayOrder)) : nullptr;
  return entry ? ClampFrames(SInt64(entry->GetTrackOffset()) + entry->GetTrackLength()) : 0;
}

Boolean CPlayList::TrackNameAlreadyExits(CFStringRef inName) {
  if (!inName) return false;
  for (const CPlayListTrackPrms* entry : mTracks) {
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    CFStringRef name = track ? track->GetAudioTrackItemName() : nullptr;
    if (!name) continue;
    // No options: the comparison is exact, and names that differ in case count as different.
    const bool same = CFStringCompare(name, inName, 0) == kCFCompareEqualTo;
    CFRelease(name);
    if (same) return true;
  }
  return false;
}

SInt16 CPlayList::GetNotExistingTrackName(CXString* ioName, UInt32 inLimit) {
  if (!ioName) return kNil;
  // One pass over the names in use marks the candidates they take: the base itself is candidate 0, the base
  // with " - " and a number written as it is appended (decimal, no leading zero) candidate that number. The
  // first candidate left is then found without making or comparing any other name; of n names at most n
  // candidates are taken, so one of the first n + 1 is free.
  const CXString base(*ioName);
  const std::u16string stem = UnitsOf(base.GetStringRef());
  const std::u16string separator = u" - ";
  // The limit counts one above the highest number tried: 1000 allows the plain name and the
  // suffixes 1 to 999. A limit of 0 or 1 leaves at most the plain name.
  const size_t candidates = std::min<size_t>(inLimit > 0 ? inLimit - 1 : 0, mTracks.size() + 1);
  std::vector<bool> taken(candidates, false);
  for (const CPlayListTrackPrms* entry : mTracks) {
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    CFStringRef name = track ? track->GetAudioTrackItemName() : nullptr;
    if (!name) continue;
    const std::u16string units = UnitsOf(name);
    CFRelease(name);
    if (units.compare(0, stem.size(), stem) != 0) continue;
    if (units.size() == stem.size()) {
      if (candidates > 0) taken[0] = true;
      continue;
    }
    const size_t digits = stem.size() + separator.size();
    // Passes over names that cannot equal a candidate, such as "Song - 01". At most 10 digits get
    // through, so the number cannot overflow, and the size test must come first because it guards
    // the access to units[digits].
    if (units.size() <= digits || units.size() - digits > 10 || units.compare(stem.size(), separator.size(), separator) != 0 ||
        units[digits] == u'0')
      continue;
    UInt64 number = 0;
    bool decimal = true;
    for (size_t i = digits; i < units.size() && decimal; ++i) {
      decimal = units[i] >= u'0' && units[i] <= u'9';
      number = number * 10 + UInt64(units[i] - u'0');
    }
    if (decimal && number < candidates) taken[number] = true;
  }
  // With "Song", "Song - 1" and "Song - 3" in use there are 4 candidates, 0, 1 and 3 are taken,
  // and the result is "Song - 2".
  for (size_t candidate = 0; candidate < candidates; ++candidate) {
    if (taken[candidate]) continue;
    CXString name(base);
    if (candidate > 0) {
      name += " - ";
      name += SInt32(candidate);
    }
    *ioName = name;
    return 0;
  }
  // Reached when the limit leaves no free candidate; the caller's name is unchanged.
  return kResultBadValue;
}

// The first region sets the rate for the whole list. An empty list answers 44100, and a player's
// -1 is turned into 0.
float CPlayList::GetCurrentSampleRate() {
  CPlayListTrack* first = GetTrackByPlayOrder(1);
  if (!first) return 44100.0f;
  const float rate = first->GetSamplingFreq();
  return rate == -1.0f ? 0.0f : rate;
}

Boolean CPlayList::IsNewTrackCompatible(CAudioFilePlayer* inPlayer) {
  if (!inPlayer) return false;
  // With no region yet there is no rate to match, so the first file of any rate is accepted.
  if (mTracks.empty()) return true;
  if (inPlayer->GetSamplingFreq() == GetCurrentSampleRate()) return true;
  DoErrorByID(CFSTR("PlayList"),
              CFSTR("Sorry, you cannot mix files having different sample rates into the PlayList. Use the resample "
                    "function first. "),
              kResultEffectNoData, nullptr, kStandardButtonCFText);
  return false;
}

// Positive for an overlap, negative for a gap: with the previous region ending at 1000, a start at
// 800 gives 200 and a start at 1300 gives -300. The first region answers its own offset as a gap.
SInt64 CPlayList::GetPrevTrackOverlap(SInt32 inPlayOrder) {
  if (inPlayOrder < 1 || UInt32(inPlayOrder) > mTracks.size()) return 0;
  const SInt64 offset = GetTrackOffsetByPlayOrder(UInt32(inPlayOrder));
  return inPlayOrder == 1 ? -offset : SInt64(GetTrackEnd(inPlayOrder - 1)) - offset;
}

// Same signs as GetPrevTrackOverlap. The last region has no follower and answers 0.
SInt64 CPlayList::GetNextTrackOverlap(SInt32 inPlayOrder) {
  if (inPlayOrder < 1 || UInt32(inPlayOrder) >= mTracks.size()) return 0;
  return SInt64(GetTrackEnd(inPlayOrder)) - GetTrackOffsetByPlayOrder(UInt32(inPlayOrder) + 1);
}

// --- Offsets ---

SInt16 CPlayList::UpdatePlayListOffsetsByItemInsertion(UInt32 inPlayOrder) {
  const LockGuard lock(*this);
  const UInt32 count = GetTracksCount();
  if (inPlayOrder < 1 || inPlayOrder > count) return kAssert;
  const SInt32 p = SInt32(inPlayOrder);
  // The later regions move by what the newcomer adds behind the previous end, plus any overlap the
  // old neighbours had. Previous end 1000, next start 900, newcomer 1000 to 1500: 500 + 100 = 600,
  // so the next region starts at 1500. A newcomer at the front shifts the rest by its whole end.
  SInt64 shift = GetTrackEnd(p);
  if (p > 1) {
    const SInt64 before = GetTrackEnd(p - 1);
    shift -= before;
    if (inPlayOrder < count && SInt64(GetTrackOffsetByPlayOrder(inPlayOrder + 1)) < before)
      shift += before - SInt64(GetTrackOffsetByPlayOrder(inPlayOrder + 1));
  }
  if (shift < 0) return kAssert;
  // Index inPlayOrder is the region after the newcomer. All of them are tested before the first is
  // moved, so a refusal leaves no half-shifted list.
  for (UInt32 i = inPlayOrder; i < count; ++i) {
    const SInt64 moved = SInt64(mTracks[i]->GetTrackOffset()) + shift;
    if (moved + mTracks[i]->GetTrackLength() > 0xFFFFFFFF) return kResultBadValue;
  }
  for (UInt32 i = inPlayOrder; i < count; ++i) mTracks[i]->SetTrackOffset(UInt32(mTracks[i]->GetTrackOffset() + shift));
  UpdatePlayListEnd();
  SetDirty();
  return 0;
}

// Moves the regions that start strictly after inFrom; one that starts exactly there stays. Callers
// use this by passing the offset of the region that must keep its place. A negative delta closes a
// span.
SInt16 CPlayList::UpdatePlayListOffsetsBy(SInt64 inFrom, SInt64 inDelta) {
  if (inDelta == 0) return 0;
  const LockGuard lock(*this);
  // The 32-bit limit is tested for all the regions concerned before any offset changes.
  for (const CPlayListTrackPrms* entry : mTracks)
    if (SInt64(entry->GetTrackOffset()) > inFrom && SInt64(entry->GetTrackOffset()) + inDelta + entry->GetTrackLength() > 0xFFFFFFFF)
      return kResultBadValue;
  for (CPlayListTrackPrms* entry : mTracks)
    if (SInt64(entry->GetTrackOffset()) > inFrom) entry->SetTrackOffset(ClampFrames(SInt64(entry->GetTrackOffset()) + inDelta));
  UpdatePlayListEnd();
  SetDirty();
  return 0;
}

SInt16 CPlayList::UpdatePlayListEnd() {
  // The end of the last region in play order; an empty list gives 0. The playback position is
  // pulled back when it lies past the new end.
  const UInt32 end = GetTrackEnd(SInt32(GetTracksCount()));
  mTotalLength = end;
  if (GetPlaybackPosition() > end) SetPlaybackPosition(end);
  CheckCycleMode();
  return 0;
}

// Sets the fade-in to 0 unless its length was set by hand, which inForce overrides, and then
// removes an overlap with the region before. With that one ending at 1000 and this one starting at
// 800, this and the later regions move 200 frames on, and the earlier fade-out is cleared unless
// it is manual.
SInt16 CPlayList::ResetTrackFadeIn(UInt32 inPlayOrder, UInt8 inForce) {
  const LockGuard lock(*this);
  CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  if (!entry) return kAssert;
  UInt32 zero = 0;
  if (inForce || !entry->GetFadeInLengthManualModeOn())
    entry->GetPlayListTrackRef()->DoCommand(kRegionCmd_SetFadeInLength, &zero);
  const SInt64 overlap = inPlayOrder > 1 ? GetPrevTrackOverlap(SInt32(inPlayOrder)) : 0;
  if (overlap > 0) {
    CPlayListTrackPrms* before = EntryAt(inPlayOrder - 1);
    if (SInt16 err = UpdatePlayListOffsetsBy(before->GetTrackOffset(), overlap)) return err;
    if (!before->GetFadeOutLengthManualModeOn()) before->GetPlayListTrackRef()->DoCommand(kRegionCmd_SetFadeOutLength, &zero);
  }
  return 0;
}

// The mirror of ResetTrackFadeIn: this region stays where it is, the later ones move behind its
// end, and the next region's automatic fade-in is cleared.
SInt16 CPlayList::ResetTrackFadeOut(UInt32 inPlayOrder, UInt8 inForce) {
  const LockGuard lock(*this);
  CPlayListTrackPrms* entry = EntryAt(inPlayOrder);
  if (!entry) return kAssert;
  UInt32 zero = 0;
  if (inForce || !entry->GetFadeOutLengthManualModeOn())
    entry->GetPlayListTrackRef()->DoCommand(kRegionCmd_SetFadeOutLength, &zero);
  const SInt64 overlap = GetNextTrackOverlap(SInt32(inPlayOrder));
  if (overlap > 0) {
    CPlayListTrackPrms* after = EntryAt(inPlayOrder + 1);
    if (SInt16 err = UpdatePlayListOffsetsBy(entry->GetTrackOffset(), overlap)) return err;
    if (!after->GetFadeInLengthManualModeOn()) after->GetPlayListTrackRef()->DoCommand(kRegionCmd_SetFadeInLength, &zero);
  }
  return 0;
}

// --- List operations ---

SInt16 CPlayList::DoInsertPlayListTrackAt(SInt32 inPlayOrder, CPlayListTrackPrms** ioPrms) {
  const LockGuard lock(*this);
  if (!ioPrms || !*ioPrms || !(*ioPrms)->GetPlayListTrackRef()) return kNil;
  if (!IsNewTrackCompatible((*ioPrms)->GetPlayListTrackRef())) return kAssert;
  if (mTracks.size() >= mTracks.capacity()) return kResultBadValue;  // the storage never moves under a render
  // The render's spans grow here, on this thread and under the lock, never on the render's.
  if (mRenderSpans.size() <= mTracks.size()) {
    // The size doubles from 64 up to the list's capacity. Both arrays grow together and hold at
    // least one span more than the list has regions before this insertion.
    const size_t spans = std::min(mTracks.capacity(), std::max<size_t>(2 * mRenderSpans.size(), 64));
    mRenderSpans.resize(spans);
    mRenderSpanReach.resize(spans);
  }
  const UInt32 count = GetTracksCount();
  UInt32 order = 0;
  if (inPlayOrder >= 1 && UInt32(inPlayOrder) <= count) {
    order = UInt32(inPlayOrder);
    // Inserting between two regions ends the crossfade at that seam. Both resets come before the
    // insertion, while order and order - 1 still name the old neighbours.
    if (SInt16 err = ResetTrackFadeIn(order, false)) return err;
    if (order > 1)
      if (SInt16 err = ResetTrackFadeOut(order - 1, false)) return err;
    // The entry brings its own offset; the update further down moves just the regions after it.
    mTracks.insert(mTracks.begin() + (order - 1), *ioPrms);
  } else {
    mTracks.push_back(*ioPrms);
    order = GetTracksCount();
  }
  CAudioTrackItem::NoteLayoutChanged();
  SetDirty();
  UpdatePlayListOffsetsByItemInsertion(order);
  return 0;
}

// Makes a region from the request, puts it into the list, then brings the CD tracks and gaps into
// line. The references from creating the region and its GUI object are given back at the end or on
// failure; the list's entry and the request keep their own.
SInt16 CPlayList::DoAddPlayListTrack(CPLNewTrackPrms* ioRequest) {
  const LockGuard lock(*this);
  if (!ioRequest || !ioRequest->mPlayer) return kNil;
  CAudioFilePlayer* player = ioRequest->mPlayer;
  if (!IsNewTrackCompatible(player)) return kAssert;
  UInt32 start = ioRequest->mStart;
  UInt32 end = ioRequest->mEnd;
  if (ioRequest->mWholeFile) {
    start = 0;
    end = player->GetNumOfFrames();
  }
  FSRef file{};
  if (SInt16 err = player->GetSpecifier(&file)) return err;
  CXString name;
  if (CFStringRef fileName = CXFileUtilities::FSRefGetName(&file)) {
    name.Assign(fileName);
    CFRelease(fileName);
  }
  // The extension goes before the search, so that a number is appended to the bare name.
  CAudioFileFactory::RemoveExtension(&name);
  GetNotExistingTrackName(&name, kNameLimit);

  auto* track = new CPlayListTrack();
  CReferenceable* gui = nullptr;
  CPlayListTrackPrms* entry = nullptr;
  SInt64 overlap = 0;  // between the regions the newcomer goes between
  const SInt16 result = CatchAsResult([&]() -> SInt16 {
    ThrowIfOSErr_(track->Initialize(&file, start, end, name.GetStringRef(), GetNumOfInsertEffects(), nullptr, nullptr,
                                    kRegionBufferFrames));
    EnvelopeFadePrms centre{};
    centre.kind = kEnvFadeByControlPoints;
    centre.controlPoints.count = 2;
    centre.controlPoints.x[0] = centre.controlPoints.y[0] = 0.5;
    centre.controlPoints.x[1] = centre.controlPoints.y[1] = 0.5;
    track->DoCommand(kRegionCmd_SetFadeInCurve, &centre);
    track->DoCommand(kRegionCmd_SetFadeOutCurve, &centre);
    if (TrackGUIMaker maker = gTrackGUIMaker.load()) gui = maker(track);

    // Where it goes: a position the request does not define is taken as after the last region.
    const SInt32 count = SInt32(GetTracksCount());
    SInt32 position = ioRequest->mPosition;
    // The insertion point counts when it is set or the list is empty; otherwise the region is
    // appended. With 3 regions, positions -1, 0 and 5 all become 4.
    if (position == kPLPositionInsertionPoint) position = GetInsertionID() > 0 || count == 0 ? GetInsertionID() : -1;
    if (position < 1 || position > count + 1) position = count + 1;
    const UInt32 offset = position <= 1 ? 0 : GetTrackEnd(position - 1);
    // Measured now, because the insertion resets the fades at the seam and closes this overlap.
    overlap = position >= 2 && position <= count ? std::max<SInt64>(GetPrevTrackOverlap(position), 0) : 0;
    entry = new CPlayListTrackPrms(offset, track, player, gui, 0, 0);
    ThrowIfOSErr_(DoInsertPlayListTrackAt(position, &entry));
    return 0;
  });
  if (result != 0) {
    // An entry that failed to get in belongs to nobody else: DoInsertPlayListTrackAt refuses
    // before it touches the list. It is null when the failure came earlier.
    delete entry;
    track->Release(nullptr);
    if (gui) gui->Release(nullptr);
    return result;
  }
  const SInt32 id = track->GetAudioTrackItemID();
  ioRequest->SetTrackRef(track);
  player->AddReceiver(this);  // its file's messages: may it go, it goes, it was edited
  ioRequest->mPosition = SInt32(TrackIDToPlayOrder(id));

  // The CD tracks: a CD track of its own, or the later ones moved as far as the regions.
  const UInt32 newOffset = GetTrackOffsetByID(id);
  const UInt32 newLength = track->GetAudioTrackItemLength();
  if (ioRequest->mAddCDTrack) {
    SInt64 cdPause = ioRequest->mPause;
    // A CD track made with a region at offset 0 gets the default pause, for example 2000 ms =
    // 88200 frames at 44100 Hz. Elsewhere the record gets 0 unless the request names a pause.
    if (cdPause < 0)
      cdPause = newOffset == 0 ? SInt64(std::llround(CNumericalUtilities::MSecToFrames(GetPLDefaultPauseValue(),
                                                                                       GetCurrentSampleRate())))
                               : 0;
    CFStringRef title = track->GetAudioTrackItemName();
    const SInt16 made = CatchAsResult([&]() -> SInt16 {
      auto* record = new CPlayListCDTrackPrms(newOffset, ClampFrames(cdPause), newLength, title, id, nullptr, 1, 0,
                                              nullptr);
      return DoCommand(kPlayListCmd_AddCDTrack, record);
    });
    if (title) CFRelease(title);
    // A CD track that cannot be made is reported, but the region stays and the add still succeeds.
    if (made != 0) DoErrorDebug("DoAddPlayListTrack: CD track", made);
  } else {
    // Starts where the following region stood before the insertion. Previous end 1000, overlap
    // 100, length 500: CD tracks from 900 on move by 600, as the regions did.
    const SInt64 from = overlap >= SInt64(newOffset) ? SInt64(newOffset) : SInt64(newOffset) - overlap;
    UpdatePlayListCDTracksBy(from, SInt64(newLength) + overlap, 1);
  }

  // The pause before it, then the extra gap, for a region that is not the first.
  SInt64 pause = ioRequest->mPause;
  // For the gap itself a negative pause means the default just when the preference is on,
  // otherwise no gap.
  if (pause < 0)
    pause = GetPLUseDefaultPauseValue()
                ? SInt64(std::llround(CNumericalUtilities::MSecToFrames(GetPLDefaultPauseValue(), GetCurrentSampleRate())))
                : 0;
  // A later region is moved away from its predecessor. The first has none, so its pause goes to
  // the first CD track, if there is one.
  if (ioRequest->mPosition > 1) {
    if (pause > 0) DoMoveTrackBy(id, pause, true);
    if (ioRequest->mExtraShift > 0) DoMoveTrackBy(id, ioRequest->mExtraShift, true);
  } else if (pause > 0 && GetCDTracksCount() > 0) {
    DoSetCDTrackPause(CDIndexToCDTrackID(1), ClampFrames(pause));
  }
  UpdateAllCDTracksLengths();  // the last CD track ends at the new end
  ResyncTrackPlayingID();
  ResyncSendEffxSampleRate();
  track->Release(nullptr);
  if (gui) gui->Release(nullptr);
  return 0;
}

// Takes a region out and closes its span, including a gap before it. The entry is deleted with
// inDispose, otherwise it passes to the caller through outPrms. Undo is off from here to the end,
// so every path after this check must reach EnableUndoRedo.
SInt16 CPlayList::DoRemovePlayListTrack(SInt32 inID, UInt8 inDispose, CPlayListTrackPrms** outPrms) {
  const LockGuard lock(*this);
  const UInt32 order = TrackIDToPlayOrder(inID);
  CPlayListTrackPrms* entry = EntryAt(order);
  if (!entry) return kResultBadValue;  // nothing changes: the transport stays where it is
  DisableUndoRedo();
  UInt32 zero = 0;
  DoCommand(kTransportCmd_GoTo, &zero);
  SInt16 result = 0;
  {
    const SInt64 offset = entry->GetTrackOffset();
    const SInt64 length = entry->GetTrackLength();
    // The span to close. Previous end 1000, region at 1300 with length 500: from 1000, span 800,
    // so a follower at 1800 moves to 1000. For the first region it runs from 0 to the region's
    // end.
    SInt64 from = offset;
    SInt64 span = length;
    if (order == 1) {
      from = 0;
      span = offset + length;
    } else if (offset > SInt64(GetTrackEnd(SInt32(order) - 1))) {
      from = GetTrackEnd(SInt32(order) - 1);
      span = length + (offset - from);
    }
    // Both overlaps are read before the resets below, which remove them by shifting regions; the
    // CD tracks have not taken part in those shifts.
    const SInt64 overlapBefore = GetPrevTrackOverlap(SInt32(order));
    const SInt64 overlapAfter = GetNextTrackOverlap(SInt32(order));
    if (order > 1) result = ResetTrackFadeOut(order - 1, false);
    if (result == 0 && order < GetTracksCount()) result = ResetTrackFadeIn(order + 1, false);
    if (result == 0) {
      mTracks.erase(mTracks.begin() + (order - 1));
      CAudioTrackItem::NoteLayoutChanged();
      if (inDispose)
        delete entry;
      else if (outPrms)
        *outPrms = entry;
      SetDirty();
      UpdatePlayListOffsetsBy(from, -span);
      UpdatePlayListEnd();
      ResyncTrackPlayingID();
      // Its own CD tracks go; the later ones close the span as the regions did.
      DoRemoveCDTracksByOwnerID(inID, 1);
      // Previous end 1000, region 900 to 1400, next at 1300: the resets move the next region to
      // 1500 and closing 500 brings it to 1000, a net -300. The CD tracks take that in one step,
      // 500 - 200, from 900 + 100 on.
      const SInt64 kept = std::max<SInt64>(overlapBefore, 0) + std::max<SInt64>(overlapAfter, 0);
      UpdatePlayListCDTracksBy(from + std::max<SInt64>(overlapBefore, 0), -std::max<SInt64>(span - kept, 0), 1);
      UpdateAllCDTracksLengths();
    } else {
      DoErrorByID(CFSTR("PlayList"), CFSTR("Sorry, an error happened removing this track from the PlayList."), result,
                  nullptr, kStandardButtonCFText);
    }
  }
  EnableUndoRedo();
  return result;
}

// Rounds both ends down to whole sectors: 1000 becomes 588 and 200000 becomes 199920. With inWarn,
// a result under 4 seconds needs the user's consent; a refusal answers userCanceledErr and leaves
// both values as they were.
SInt16 CPlayList::AdjustRegionForRedBook(UInt32* ioStart, UInt32* ioEnd, UInt8 inWarn) {
  if (!ioStart || !ioEnd) return kNil;
  const UInt32 start = *ioStart / kRedBookBlock * kRedBookBlock;
  const UInt32 end = *ioEnd / kRedBookBlock * kRedBookBlock;
  if (inWarn && UInt64(end) < UInt64(start) + kRedBookShortest &&
      CAppError::DoWarningConfirmByID(12003, 5, kResultRefused, kStandardButtonText, kStandardButtonText, nullptr) != 1)
    return userCanceledErr;
  *ioStart = start;
  *ioEnd = end;
  return 0;
}

// --- Duplication and play order ---

UInt32 CPlayList::GapBefore(UInt32 inPlayOrder) {
  if (inPlayOrder == 1) return GetTrackOffsetByPlayOrder(1);
  const SInt64 overlap = GetPrevTrackOverlap(SInt32(inPlayOrder));
  // A region that overlaps its predecessor has no gap and answers 0; an overlap of -300 answers
  // 300.
  return overlap <= 0 ? ClampFrames(-overlap) : 0;
}

// Adds a new region with the held one's file and range, then cuts the held CD tracks in at the
// same distance from its start. The callers switch undo off around it, as the add and the cuts run
// as commands.
SInt16 CPlayList::AddCopyOf(const CPLRegionClipboard& inClip, UInt32 inPlayOrder, UInt32 inGap) {
  CPlayListTrackPrms* held = nullptr;
  SInt16 result = inClip.GetClipRegionPrms(&held);
  if (result != 0) return result;
  const CPlayListTrack* source = held->GetPlayListTrackRef();
  if (source == nullptr) return kAssert;
  // The order is capped so that the cast cannot turn a huge value into -1 or -4, which have
  // meanings of their own. A pause of 0 keeps the default pause out; the gap travels as the extra
  // shift.
  CPLNewTrackPrms request(SInt32(std::min<UInt32>(inPlayOrder, 0x7FFFFFFF)), held->GetAudioFileModifier(), 0,
                          source->GetAudioTrackItemStartFrame(), source->GetAudioTrackItemEndFrame(), 0, 0, inGap);
  result = DoCommand(kPlayListCmd_AddRegion, &request);
  CPlayListTrack* made = request.GetTrackRef();
  if (result == 0 && !made) result = kAssert;
  if (result != 0) return result;
  // The source's CD tracks come along at the same place in the copy.
  const SInt32 id = made->GetAudioTrackItemID();
  // Held region at 1000, copy at 5000: the shift is 4000 and a CD track at 1200 is cut in at 5200.
  // Places at or before 0, or past the PlayList's end, are left out.
  const SInt64 shift = SInt64(GetTrackOffsetByID(id)) - SInt64(held->GetTrackOffset());
  for (UInt32 i = 1; i <= inClip.GetCDTrackPrmsCount(); ++i) {
    CPlayListCDTrackPrms* copy = inClip.GetCDTrackPrmsAtIndex(i);
    const SInt64 at = SInt64(copy->GetCDTrackStart()) + shift;
    if (at <= 0 || at > SInt64(mTotalLength)) continue;
    // The new owner is set before the cut, so that removing the copy later finds its CD tracks by
    // owner ID.
    copy->SetOwnerID(id);
    CDTrackCutParams cut{UInt32(at), copy};
    DoCommand(kPlayListCmd_CutCDTrack, &cut);
  }
  return 0;
}

// Throws on failure, so it must be called inside CatchAsResult. The CD tracks are those whose
// owner ID is the region's.
void CPlayList::FillClipboard(const CPlayListTrackPrms* inEntry, CPLRegionClipboard& ioClip) {
  ThrowIfOSErr_(ioClip.FillClipWRegionPrms(inEntry));
  const SInt32 id = inEntry->GetTrackID();
  for (const CPlayListCDTrackPrms* track : mCDTracks)
    if (track->GetOwnerID() == id) ThrowIfOSErr_(ioClip.FillClipWCDTrackPrms(track));
}

// The copy keeps the source's gap before it, except in first place, where no gap is opened. An
// unknown ID answers kAssert.
SInt16 CPlayList::DoDuplicatePlayListTrack(SInt32 inID, UInt32 inPlayOrder) {
  const LockGuard lock(*this);
  DisableUndoRedo();
  SInt16 result = kAssert;
  CPlayListTrackPrms* source = nullptr;
  if (GetTrackPrmsByID(inID, &source)) {
    // Catching here turns a throw into a result, so that EnableUndoRedo below is still reached.
    result = CatchAsResult([&]() -> SInt16 {
      CPLRegionClipboard clip;
      FillClipboard(source, clip);
      return AddCopyOf(clip, inPlayOrder, GapBefore(GetTrackPlayOrder(source)));
    });
  }
  EnableUndoRedo();
  return result;
}

// Moves a region by removing it and adding it again from the clipboard. The region that comes back
// is a new object with a new ID, so the caller must not go on using inID. Play order 0 changes
// nothing.
SInt16 CPlayList::DoSetTrackPlayOrder(SInt32 inID, UInt32 inPlayOrder) {
  if (inPlayOrder == 0) return 0;
  const LockGuard lock(*this);
  DisableUndoRedo();
  SInt16 result = kAssert;
  CPlayListTrackPrms* source = nullptr;
  if (GetTrackPrmsByID(inID, &source)) {
    result = CatchAsResult([&]() -> SInt16 {
      // The held copy keeps the region's file player and objects alive across the removal.
      CPLRegionClipboard clip;
      FillClipboard(source, clip);
      // Read before the removal, which closes the gap and deletes the entry source points to.
      const UInt32 gap = GapBefore(GetTrackPlayOrder(source));
      SInt32 id = inID;
      SInt16 removed = DoCommand(kPlayListCmd_DeleteRegion, &id);
      if (removed != 0) return removed;
      // The count is taken after the removal: in a list of 3, order 9 becomes min(9, 2 + 1) = 3,
      // the last place.
      return AddCopyOf(clip, std::min(inPlayOrder, GetTracksCount() + 1), gap);
    });
  }
  EnableUndoRedo();
  return result;
}
