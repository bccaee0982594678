/*
 * Carries one add request to the PlayList and the region made back to the caller. It holds counted
 * references on the player and on the region under its own address, so both stay valid while the
 * request lives.
 */
#include "PlayList/CPLNewTrackPrms.h"

#include "AudioEngine/CAudioFilePlayer.h"
#include "PlayList/CPlayListTrack.h"

CPLNewTrackPrms::CPLNewTrackPrms(SInt32 inPosition, CAudioFilePlayer* inPlayer, UInt8 inWholeFile, UInt32 inStart,
                                 UInt32 inEnd, SInt32 inPause, UInt8 inAddCDTrack, UInt32 inExtraShift)
    : mPosition(inPosition), mPlayer(inPlayer), mWholeFile(inWholeFile), mStart(inStart), mEnd(inEnd), mPause(inPause),
      mAddCDTrack(inAddCDTrack), mExtraShift(inExtraShift) {
  if (mPlayer) mPlayer->AddRef(this);
}

// Gives back the references taken in the constructor and in SetTrackRef; either pointer may be
// null.
CPLNewTrackPrms::~CPLNewTrackPrms() {
  if (mTrack) mTrack->Release(this);
  if (mPlayer) mPlayer->Release(this);
}

void CPLNewTrackPrms::SetTrackRef(CPlayListTrack* inTrack) {
  mTrack = inTrack;
  if (mTrack) mTrack->AddRef(this);
}

Boolean CPLNewTrackPrms::GetDiscImageTrackInfo(DiscImageTrackInfo* outInfo) const {
  if (!mHasDiscImageTrack || outInfo == nullptr) return false;
  *outInfo = mDiscImageTrack;
  return true;
}

// Null also clears the stored record, so no values of an earlier one stay behind the cleared flag.
void CPLNewTrackPrms::SetDiscImageTrackInfo(const DiscImageTrackInfo* inInfo) {
  mHasDiscImageTrack = inInfo != nullptr ? 1 : 0;
  mDiscImageTrack = inInfo != nullptr ? *inInfo : DiscImageTrackInfo{};
}
