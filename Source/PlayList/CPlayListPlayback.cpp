// The PlayList as a source of the audio graph: the transport, locating, the cycle range, the render and
// the main thread's time poll.
//
// The render (audio thread, inside the PlayList's render cycle) plays from the PlayList's own position.
// The range is the whole PlayList, or the cycle range when a cycle mode is set and its end lies above
// its start. Each stretch of output takes output x ratio source frames (ratio = speed x the PlayList's
// rate / the output's; speed 2 while winding), at most the render capacity: every region in play order
// adds the frames it covers into render set 0, in chunks of at most its own buffers; the PlayList's
// sends run on the sum; the rate is converted into the output. A stretch that reaches the range's end
// renders only up to it and fills round(source frames / ratio) output frames, the rest silent; the
// fraction of a source frame a buffer leaves is carried into the next, so the speed is exact; the
// position goes back to the range's start, and either the play mode drops to 0 (the next poll stops the
// transport) or, with the cycle on, the rest of the output buffer plays on from the range's start.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "AudioEngine/CAudioSendsMgr.h"
#include "AudioEngine/CFlushDenormalsScope.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Files/Files.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "PlayList/CPlayListTrackPrms.h"
#include "PlayList/CPlayListValues.h"
#include "Signal/CLinearResampler.h"
#include "System/Ticks.h"

using namespace playlist;

namespace {

constexpr UInt32 kDoubleClickTicks = 30;
constexpr int kMostCyclePasses = 64;  // a cycle range far shorter than a buffer still ends the buffer

}  // namespace

// --- Transport ---

SInt16 CPlayList::DoPlay(SInt32 inDirection) {
  const SInt16 result = CAudioTrack::DoPlay(inDirection);
  SetLastStartPlayPosition(GetPlaybackPosition());
  return result;
}

SInt16 CPlayList::DoStop(UInt8 inReturnToStart) {
  const SInt16 result = CAudioTrack::DoStop(inReturnToStart);
  const LockGuard lock(*this);
  SetLastVMeterLevels(nullptr, 0, 0);
  if (CAudioSendsMgr* chain = GetAudioSendsManager()) chain->DoCommand(kTransportCmd_Stop, nullptr);
  for (CPlayListTrackPrms* entry : mTracks)
    if (CPlayListTrack* track = entry->GetPlayListTrackRef()) track->DoCommand(kTransportCmd_Stop, nullptr);
  DoPrepareIOLatencyBuffers(0);
  return result;
}

SInt16 CPlayList::DoPause() { return DoStop(0); }

namespace {

// After the transport's winding operation: the same command to every region.
SInt16 WindRegions(CPlayList& ioPlayList, SInt16 inBaseResult, SInt32 inCommand) {
  const CLockable::LockGuard lock(ioPlayList);
  for (UInt32 order = 1; order <= ioPlayList.GetTracksCount(); ++order)
    if (CPlayListTrack* track = ioPlayList.GetTrackByPlayOrder(order)) track->DoCommand(inCommand, nullptr);
  return inBaseResult;
}

}  // namespace

SInt16 CPlayList::DoStartFastForward() {
  return WindRegions(*this, CAudioTrack::DoStartFastForward(), kTransportCmd_StartFastForward);
}
SInt16 CPlayList::DoStopFastForward() {
  return WindRegions(*this, CAudioTrack::DoStopFastForward(), kTransportCmd_StopFastForward);
}
SInt16 CPlayList::DoStartFastBackward() {
  return WindRegions(*this, CAudioTrack::DoStartFastBackward(), kTransportCmd_StartFastBackward);
}
SInt16 CPlayList::DoStopFastBackward() {
  return WindRegions(*this, CAudioTrack::DoStopFastBackward(), kTransportCmd_StopFastBackward);
}

SInt16 CPlayList::DoPrepareIOLatencyBuffers(UInt32) {
  const LockGuard lock(*this);
  if (CAudioSendsMgr* chain = GetAudioSendsManager()) chain->DoCommand(kTransportCmd_Record, nullptr);
  for (CPlayListTrackPrms* entry : mTracks) {
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    if (!track) return kNil;
    UInt32 zero = 0;
    track->DoCommand(kRegionCmd_PrepareLatency, &zero);
  }
  return 0;
}

// --- Locating ---

SInt16 CPlayList::DoGoTo(UInt32 inFrame) {
  {
    const LockGuard lock(*this);
    SetPlaybackPosition(std::min(inFrame, mTotalLength));
    mPublishedPosition = GetPlaybackPosition();
    mSourceCarry = 0.0;
  }
  UInt32 published = mPublishedPosition;
  DoCommand(kPlayListCmd_SetPlaybackPosition, &published);
  return ResyncTrackPlayingID();
}

SInt16 CPlayList::DoGoToRegion(UInt32 inPlayOrder) {
  if (inPlayOrder > GetTracksCount()) return kResultBadValue;
  UInt32 frame = GetTrackStart(SInt32(inPlayOrder));
  return DoCommand(kTransportCmd_GoTo, &frame);
}

SInt16 CPlayList::DoGoToNextRegion() {
  const UInt32 number = UInt32(std::max<SInt32>(mTrackPlayingID, 0));
  return DoGoToRegion(number < GetTracksCount() ? number + 1 : number);
}

SInt16 CPlayList::DoGoToPrevRegion() {
  const UInt32 number = UInt32(std::max<SInt32>(mTrackPlayingID, 0));
  if (number > 1 && (IsItARegionStart(GetPlaybackPosition(), nullptr) || IsDoubleClickOnTransport()))
    return DoGoToRegion(number - 1);
  return DoGoToRegion(number);
}

Boolean CPlayList::IsDoubleClickOnTransport() {
  const UInt32 now = TickCount();
  const UInt32 before = mClickStamp;
  mClickStamp = now;
  return now - before < kDoubleClickTicks;
}

SInt16 CPlayList::DoSetTransportTimeDisplayMode(SInt32 inMode) {
  if (inMode != 0 && inMode != 1) return kResultBadValue;
  mTimeDisplayMode = inMode;
  return 0;
}

// --- The cycle range ---

SInt16 CPlayList::SetCycleMode(SInt16 inMode, UInt32 inStart, UInt32 inEnd) {
  if (inMode != 3) return CAudioTrack::SetCycleMode(0, 0, mTotalLength);
  UInt32 start = std::min(inStart, inEnd);
  UInt32 end = std::min(std::max(inStart, inEnd), mTotalLength);
  start = std::min(start, end);
  return CAudioTrack::SetCycleMode(3, start, end);
}

SInt16 CPlayList::CheckCycleMode() {
  UInt32 start = 0, end = 0;
  const SInt16 mode = GetCycle(&start, &end);
  return SetCycleMode(mode, start, end);
}

SInt16 CPlayList::SetCycleModeOn(UInt32 inStart, UInt32 inEnd) { return SetCycleMode(3, inStart, inEnd); }

SInt16 CPlayList::SetCycleModeOnPlayLIst() { return SetCycleModeOn(0, mTotalLength); }

SInt16 CPlayList::SetCycleModeOnSelectedRegions() {
  const UInt32 count = GetSelectedRegionCount();
  if (count == 0) return kResultParameterOutOfRange;
  const CPlayListTrackPrms* first = GetSelectedRegionPrmsByCounter(1);
  const CPlayListTrackPrms* last = GetSelectedRegionPrmsByCounter(count);
  if (first == nullptr || last == nullptr) return kNil;
  const CPlayListTrack* lastTrack = last->GetPlayListTrackRef();
  if (lastTrack == nullptr) return kNil;
  const UInt64 end = UInt64(last->GetTrackOffset()) + lastTrack->GetAudioTrackItemLength();
  return SetCycleModeOn(first->GetTrackOffset(), ClampFrames(SInt64(end)));
}

SInt16 CPlayList::DoSetPlaybackCycleOnRegion(SInt32 inID, UInt8 inExtend) {
  const UInt32 order = TrackIDToPlayOrder(inID);
  if (order == 0) return kAssert;
  return SetCycleOnSpan(GetTrackStart(SInt32(order)), GetTrackEnd(SInt32(order)), inExtend);
}

SInt16 CPlayList::SetCycleOnSpan(UInt32 inStart, UInt32 inEnd, UInt8 inExtend) {
  if (inExtend) {
    UInt32 cycleStart = 0, cycleEnd = 0;
    GetCycle(&cycleStart, &cycleEnd);
    inStart = std::min(inStart, cycleStart);
    inEnd = std::max(inEnd, cycleEnd);
  }
  SetCycleModeOn(inStart, inEnd);
  DoCommand(kTransportCmd_GoTo, &inStart);
  return 0;
}

// --- The playing region and the position queries ---

SInt16 CPlayList::ResyncTrackPlayingID() {
  const UInt32 position = GetPlaybackPosition();
  SInt32 number = 0;
  for (const CPlayListTrackPrms* entry : mTracks) {
    if (entry->GetTrackOffset() > position) break;
    ++number;
  }
  mTrackPlayingID = number;
  if (mRenderPlayingID.load(std::memory_order_acquire) != number) {
    mRenderPlayingID.store(number, std::memory_order_release);
    DoCommand(kPlayListMsg_PlayingRegionChanged, &number);
  }
  return 0;
}

SInt16 CPlayList::ResyncSendEffxSampleRate() {
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (mTracks.empty() || !chain) return 0;
  UInt32 rate = FramesOf(GetCurrentSampleRate());
  return chain->DoCommand(kAudioProcCmd_SetSampleRate, &rate);
}

SInt16 CPlayList::GetRegionsPlayingAt(UInt32 inFrame, CPlayListTrackPrms** outFirst, CPlayListTrackPrms** outSecond) {
  if (outFirst) *outFirst = nullptr;
  if (outSecond) *outSecond = nullptr;
  bool first = true;
  for (CPlayListTrackPrms* entry : mTracks) {
    if (!entry) return kNil;
    const UInt64 offset = entry->GetTrackOffset();
    if (offset <= inFrame && inFrame < offset + entry->GetTrackLength()) {
      if (!first) {
        if (outSecond) *outSecond = entry;
        break;
      }
      if (outFirst) *outFirst = entry;
      first = false;
    }
  }
  return 0;
}

UInt32 CPlayList::GetPlayListTracksInRange(CPlayListTrackPrms** outArray, UInt32 inSize, UInt32 inFrom, UInt32 inTo,
                                           SInt32* outFirstPlayOrder) {
  if (!outFirstPlayOrder) return kResultBadValue;
  *outFirstPlayOrder = 0;
  if (!outArray || IsLocked()) return 0;
  UInt32 stored = 0;
  for (UInt32 i = 0; i < mTracks.size(); ++i) {
    const CPlayListTrackPrms* entry = mTracks[i];
    const UInt64 offset = entry->GetTrackOffset();
    if (offset > inTo) break;
    if (offset < inTo && inFrom < offset + entry->GetTrackLength()) {
      if (stored >= inSize) break;
      if (stored == 0) *outFirstPlayOrder = SInt32(i + 1);
      outArray[stored++] = mTracks[i];
    }
  }
  return stored;
}

SInt32 CPlayList::GetPlaybackPositionRelativeToRegion(CPlayListTrackPrms** outRegion) {
  CPlayListTrackPrms* entry = EntryAt(UInt32(std::max<SInt32>(mTrackPlayingID, 0)));
  if (outRegion) *outRegion = entry;
  return entry ? SInt32(SInt64(GetPlaybackPosition()) - entry->GetTrackOffset()) : 0;
}

SInt32 CPlayList::GetPlaybackPositionRelativeToRegionEnd(CPlayListTrackPrms** outRegion) {
  CPlayListTrackPrms* entry = EntryAt(UInt32(std::max<SInt32>(mTrackPlayingID, 0)));
  if (outRegion) *outRegion = entry;
  return entry ? SInt32(SInt64(GetPlaybackPosition()) - SInt64(entry->GetTrackOffset()) - entry->GetTrackLength()) : 0;
}

// --- The time poll ---

void CPlayList::DoTimePoll(EventRecord* inEvent) {
  CAudioGenerator::DoTimePoll(inEvent);
  const UInt32 position = GetPlaybackPosition();
  if (position != mPublishedPosition) {
    mPublishedPosition = position;
    UInt32 published = position;
    DoCommand(kPlayListCmd_SetPlaybackPosition, &published);
  }
  const SInt16 mode = GetRequestedPlayingState();
  const SInt16 state = GetPlayingState();
  if (mode != state && state != kTransportFastForward && state != kTransportFastBackward) {
    SetPlayingState(mode);
    UInt32 published = mPublishedPosition;
    DoCommand(kTransportCmd_GoTo, &published);
  }
  SInt32 rendered = mRenderPlayingID.load(std::memory_order_acquire);
  if (rendered != mTrackPlayingID) {
    mTrackPlayingID = rendered;
    DoCommand(kPlayListMsg_PlayingRegionChanged, &rendered);
  }
}

// --- The render ---

SInt16 CPlayList::FillAudioBuffers(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                   UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  if (outFramesDelivered) *outFramesDelivered = 0;
  if (inFrames == 0) return kAudioGeneratorNoFrames;
  const RenderCycleGuard cycle(*this);
  if (!cycle.Entered()) {
    SetLastVMeterLevels(nullptr, 0, 0);
    return kResultLockedSkipped;
  }
  // The render entry's floating-point mode, as every generator's (the regions' fades then set none).
  const CFlushDenormalsScope floatingPointMode;
  const platform::files::DeferredWorkerWakes wakes;  // the regions' read-ahead asked for once, after the buffer
  return RenderInCycle(inPosition, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix, inSampleRate, inAsync);
}

SInt16 CPlayList::FillAudioBuffersSelf(UInt32 inPosition, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                       UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate) {
  return RenderInCycle(inPosition, ioBuffers, inChannels, inFrames, outFramesDelivered, inMix, inSampleRate, 1);
}

SInt16 CPlayList::RenderInCycle(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames,
                                UInt32* outFramesDelivered, UInt8 inMix, float inSampleRate, UInt8 inAsync) {
  if (outFramesDelivered) *outFramesDelivered = 0;
  if (!mInitialized || !GetAudioBufferSet(0) || !GetAudioBufferSet(1) || !GetResampler())
    return kResultBuffersNotAllocated;
  if (!ioBuffers) return kResultMissingObject;
  const UInt16 channels = std::min<UInt16>(inChannels, 2);
  for (UInt16 c = 0; c < channels; ++c)
    if (!ioBuffers[c]) return kResultMissingObject;
  // Without a mix the output starts silent: the spans rendered below write their frames, the rest is
  // cleared.
  const auto clearFrom = [&](UInt32 inFrom) {
    if (!inMix && inFrom < inFrames)
      for (UInt16 c = 0; c < channels; ++c) std::memset(ioBuffers[c] + inFrom, 0, sizeof(float) * (inFrames - inFrom));
  };
  const SInt16 mode = GetRequestedPlayingState();
  const float playListRate = GetCurrentSampleRate();
  if (channels == 0 || !IsAudioGeneratorOn() || mode == kTransportStopped || !(inSampleRate > 0.0f)) {
    clearFrom(0);
    SetLastVMeterLevels(nullptr, 0, 0);
    return 0;
  }

  UInt32 rangeStart = 0, rangeEnd = mTotalLength;
  if (GetCycleMode() != 0) {
    UInt32 start = 0, end = 0;
    GetCycle(&start, &end);
    if (end > start) {
      rangeStart = start;
      rangeEnd = std::min(end, mTotalLength);
    }
  }
  const double speed = mode == kTransportFastForward || mode == kTransportFastBackward ? 2.0 : 1.0;
  const double ratio = speed * playListRate / double(inSampleRate);
  const UInt64 capacity = GetAudioBufferFrames();
  const bool backward = GetPlaybackDirection() == -1;

  UInt32 position = GetPlaybackPosition();
  UInt32 outDone = 0;
  UInt32 delivered = 0;
  for (int pass = 0; pass < kMostCyclePasses && outDone < inFrames; ++pass) {
    const UInt32 remaining = inFrames - outDone;
    const double exact = ratio > 0.0 ? double(remaining) * ratio + mSourceCarry : 0.0;
    UInt64 wanted = UInt64(exact);
    mSourceCarry = exact - double(wanted);
    UInt32 covered = remaining;
    const auto coveredBy = [&](UInt64 inSource) {
      return ratio == 1.0 ? UInt32(inSource) : UInt32(std::min<UInt64>(std::llround(double(inSource) / ratio), remaining));
    };
    if (position >= rangeEnd) {
      wanted = 0;
      mSourceCarry = 0.0;
    } else if (UInt64(position) + wanted > rangeEnd) {
      wanted = rangeEnd - position;
      covered = coveredBy(wanted);
      mSourceCarry = 0.0;
    }
    if (wanted > capacity) {
      wanted = capacity;
      covered = coveredBy(wanted);
      mSourceCarry = 0.0;
    }
    const UInt32 n = UInt32(wanted);
    if (n > 0)
      delivered += RenderSpan(position, n, ioBuffers, outDone, covered, channels, inMix, ratio, playListRate, inAsync);
    outDone += n > 0 ? covered : 0;
    UInt32 next = backward ? (n >= position ? 0 : position - n) : UInt32(std::min<UInt64>(UInt64(position) + n, 0xFFFFFFFF));
    const bool atEnd = next >= rangeEnd;
    if (atEnd) next = rangeStart;
    position = next;
    if (atEnd && !IsCycleON()) {
      RequestPlayingState(kTransportStopped);
      break;
    }
    if (!atEnd || n == 0) break;  // the buffer is full, or the range holds nothing to play
  }
  clearFrom(outDone);
  SetPlaybackPosition(position);
  if (outFramesDelivered) *outFramesDelivered = delivered;
  return 0;
}

UInt32 CPlayList::RenderSpan(UInt32 inPosition, UInt32 inSourceFrames, float** ioOut, UInt32 inOutOffset,
                             UInt32 inCovered, UInt16 inChannels, UInt8 inMix, double inRatio, float inPlayListRate,
                             UInt8 inAsync) {
  float** mixSet = GetAudioBufferSet(0);
  float** otherSet = GetAudioBufferSet(1);
  const UInt32 n = inSourceFrames;
  float* out[2] = {ioOut[0] + inOutOffset, inChannels > 1 ? ioOut[1] + inOutOffset : nullptr};
  // At the PlayList's own rate, without sends and without a mix, the regions sound straight into the
  // output (the same sums as in the mix buffer).
  CAudioSendsMgr* chain = nullptr;
  const bool sends = IsSendsManagerOn() && (chain = GetAudioSendsManager()) != nullptr && chain->WillProcessAudioBuffers();
  const bool direct = inMix == 0 && inRatio == 1.0 && !sends;
  float** target = direct ? out : mixSet;
  // The target's n frames are not cleared first: the first region that covers all of them writes them
  // (its frames in place of silence plus its frames) and clears what it could not read; before any
  // other first contribution, and where no region sounds, the frames are cleared.
  bool written = false;
  const auto clearTarget = [&](UInt32 inFrom) {
    if (inFrom < n)
      for (UInt16 c = 0; c < inChannels; ++c) std::memset(target[c] + inFrom, 0, sizeof(float) * (n - inFrom));
    written = true;
  };
  const float playListRate = inPlayListRate;
  SInt32 sounding = 0;
  // The region asked last, and whether it was asked for the whole span (its frames as stored are then
  // the output's, and it may know their peaks).
  CPlayListTrack* last = nullptr;
  bool lastWhole = false;
  // One region over the span: relative is the span's start less the region's offset.
  const auto renderRegion = [&](CPlayListTrack* inTrack, SInt64 inRelative, SInt64 inLength, SInt32 inPlayOrder) {
    if (!written && inRelative >= 0 && inRelative + SInt64(n) <= inLength && n <= kRegionBufferFrames) {
      // the first to sound, over the whole span: written in place of the target's frames
      UInt32 got = 0;
      inTrack->SetMeasureStored(direct);
      inTrack->FillAudioBuffers(SInt32(inRelative), target, inChannels, n, &got, 0, playListRate, inAsync);
      last = inTrack;
      lastWhole = true;
      if (got > 0) sounding = inPlayOrder;
      clearTarget(std::min(got, n));
      return;
    }
    if (!written) clearTarget(0);
    // In chunks the region's own buffers hold.
    for (UInt32 done = 0; done < n;) {
      const UInt32 chunk = std::min<UInt32>(n - done, kRegionBufferFrames);
      const SInt64 at = inRelative + done;
      if (at >= inLength) break;
      if (at + chunk > 0) {
        float* into[2] = {target[0] + done, inChannels > 1 ? target[1] + done : nullptr};
        UInt32 got = 0;
        inTrack->SetMeasureStored(direct);
        inTrack->FillAudioBuffers(SInt32(at), into, inChannels, chunk, &got, 1, playListRate, inAsync);
        last = inTrack;
        lastWhole = done == 0 && chunk == n;
        if (got > 0) sounding = inPlayOrder;
      }
      done += chunk;
    }
  };
  const SInt64 from = inPosition;
  const SInt64 to = from + SInt64(n);
  if (!mRenderWalksEveryEntry && TakeRenderSpans()) {
    // The first span whose reach passes the stretch's start: most often the one the last stretch began at.
    const SInt64* reach = mRenderSpanReach.data();
    size_t i = mRenderSpanFirst;
    if (i > mRenderSpanCount || (i > 0 && reach[i - 1] > from) || (i < mRenderSpanCount && reach[i] <= from))
      i = size_t(std::upper_bound(reach, reach + mRenderSpanCount, from) - reach);
    mRenderSpanFirst = i;
    for (; i < mRenderSpanCount && mRenderSpans[i].lowestLaterFrom < to; ++i) {
      const RenderSpanEntry& span = mRenderSpans[i];
      if (span.from >= to || span.to <= from) continue;  // it starts after the span or ended before it
      renderRegion(span.track, from - span.from, span.to - span.from, span.playOrder);
    }
  } else {
    // Every entry is looked at; the entry and region classes are final, so offsets and lengths are read
    // without calls.
    for (size_t i = 0; i < mTracks.size(); ++i) {
      const CPlayListTrackPrms* entry = mTracks[i];
      const SInt64 relative = from - SInt64(entry->GetTrackOffset());
      if (relative + SInt64(n) <= 0) continue;  // it starts after the span
      CPlayListTrack* track = entry->GetPlayListTrackRef();
      if (!track) continue;
      const SInt64 length = track->GetAudioTrackItemLength();
      if (relative >= length) continue;  // it ended before the span
      renderRegion(track, relative, length, SInt32(i + 1));
    }
  }
  if (!written) clearTarget(0);

  if (direct) {
    // Where the region asked last stored every frame of the span as it measured them, its peaks are the
    // output's; else the output is measured.
    float peaks[2] = {0.0f, 0.0f};
    if (last != nullptr && lastWhole && inChannels == 2 && last->StoredPeaksOf(out[0], n, peaks))
      SetLastVMeterLevelsFromPeaks(out, inChannels, n, peaks[0], peaks[1]);
    else
      SetLastVMeterLevels(out, inChannels, n);
    if (sounding > 0) mRenderPlayingID.store(sounding, std::memory_order_release);
    return n;
  }
  float** sound = mixSet;
  UInt32 delivered = n;
  UInt32 produced = n;
  // With the sends off the chain is not asked again (it would refuse).
  if (sends && ProcessAudioSendsManager(inPosition, mixSet, otherSet, inChannels, n, &produced, playListRate, inAsync) == 0) {
    sound = otherSet;
    delivered = std::min(produced, n);
  }
  UInt32 made = delivered;
  // Without a mix, the output's covered frames are written here, the ones the sound does not reach
  // cleared.
  const auto clearOut = [&](UInt32 inFrom, UInt32 inTo) {
    if (inFrom < inTo)
      for (UInt16 c = 0; c < inChannels; ++c) std::memset(out[c] + inFrom, 0, sizeof(float) * (inTo - inFrom));
  };
  if (inRatio != 1.0 && inMix == 0) {
    // Converted straight into the output.
    const UInt32 covered = UInt32(std::min<UInt64>(inCovered, GetAudioBufferFrames()));
    // The converter measures the frames it writes: the levels the meters' own pass over them would give.
    float peaks[2] = {0.0f, 0.0f};
    made = delivered > 0 && covered > 0
               ? std::min(GetResampler()->ProcessWithPeaks(sound, inChannels, delivered, out, covered, peaks), covered)
               : 0;
    clearOut(made, inCovered);
    SetLastVMeterLevelsFromPeaks(out, inChannels, made, peaks[0], peaks[1]);
  } else if (inRatio != 1.0) {
    float** converted = sound == mixSet ? otherSet : mixSet;
    const UInt32 covered = UInt32(std::min<UInt64>(inCovered, GetAudioBufferFrames()));
    made = ResampleWithSilence(sound, inChannels, delivered, converted, covered, covered);
    sound = converted;
    SetLastVMeterLevels(sound, inChannels, made);
    CNumericalUtilities::CopyBufferArray(sound, out, inChannels, covered, true);
  } else {
    SetLastVMeterLevels(sound, inChannels, made);
    CNumericalUtilities::CopyBufferArray(sound, out, inChannels, made, inMix != 0);
    if (inMix == 0) clearOut(made, n);
  }
  if (sounding > 0) mRenderPlayingID.store(sounding, std::memory_order_release);
  return made;
}

bool CPlayList::TakeRenderSpans() {
  // The stamp before the entries: a change made while they are read raises it again for the next buffer.
  const UInt64 stamp = CAudioTrackItem::GetLayoutStamp();
  if (stamp == mRenderSpansStamp) return true;
  const size_t count = mTracks.size();
  if (count > mRenderSpans.size() || count > mRenderSpanReach.size()) return false;
  size_t kept = 0;
  SInt64 reach = 0;
  for (size_t i = 0; i < count; ++i) {
    const CPlayListTrackPrms* entry = mTracks[i];
    CPlayListTrack* track = entry->GetPlayListTrackRef();
    if (!track) continue;
    RenderSpanEntry& span = mRenderSpans[kept];
    span.from = entry->GetTrackOffset();
    span.to = span.from + SInt64(track->GetAudioTrackItemLength());
    span.track = track;
    span.playOrder = SInt32(i + 1);
    reach = std::max(reach, span.to);
    mRenderSpanReach[kept++] = reach;
  }
  SInt64 lowest = SInt64(1) << 62;
  for (size_t i = kept; i > 0; --i) {
    lowest = std::min(lowest, mRenderSpans[i - 1].from);
    mRenderSpans[i - 1].lowestLaterFrom = lowest;
  }
  mRenderSpanCount = kept;
  mRenderSpansStamp = stamp;
  return true;
}

SInt16 CPlayList::ProcessAudioSendsManager(UInt32 inFrame, float** inBuffers, float** outBuffers, UInt16 inChannels,
                                           UInt32 inFrames, UInt32* outFrames, float inSampleRate, UInt8 inAsync) {
  if (!mInitialized || !GetAudioBufferSet(0)) return kResultBuffersNotAllocated;
  CAudioSendsMgr* chain = GetAudioSendsManager();
  if (!IsSendsManagerOn() || !chain || !chain->WillProcessAudioBuffers()) return -1;
  const UInt32 frames = std::min(GetAudioBufferFrames(), inFrames);
  UInt32 produced = 0;
  const SInt16 result =
      inAsync ? chain->ProcessAudioBuffersASync(inFrame, inBuffers, outBuffers, inChannels, frames, frames, &produced, 0,
                                                inSampleRate)
              : chain->ProcessAudioBuffersSync(inFrame, inBuffers, outBuffers, inChannels, frames, frames, &produced, 0,
                                               inSampleRate);
  if (outFrames) *outFrames = produced;
  return result;
}
