/*
 * Keeps the three shared objects of a list entry referenced from construction to destruction. Both
 * constructors go through Take, which adds a reference to each object that is not null, and the
 * destructor releases what is then held, with the entry itself as the argument both times. A
 * change of offset notes a layout change, while the player and the two fade flags are replaced
 * without one.
 */
#include "PlayList/CPlayListTrackPrms.h"

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/Objects/CReferenceable.h"
#include "PlayList/CPlayListTrack.h"

CPlayListTrackPrms::CPlayListTrackPrms(UInt32 inOffset, CPlayListTrack* inTrack, CAudioFilePlayer* inPlayer,
                                       CReferenceable* inGUI, UInt8 inFadeInManual, UInt8 inFadeOutManual) {
  Take(inOffset, inTrack, inPlayer, inGUI, inFadeInManual, inFadeOutManual);
}

CPlayListTrackPrms::CPlayListTrackPrms(const CPlayListTrackPrms* inOther) {
  if (inOther)
    Take(inOther->mOffset, inOther->mTrack, inOther->mPlayer, inOther->mGUI, inOther->mFadeInManual,
         inOther->mFadeOutManual);
}

CPlayListTrackPrms::~CPlayListTrackPrms() {
  if (mPlayer) mPlayer->Release(this);
  if (mTrack) mTrack->Release(this);
  if (mGUI) mGUI->Release(this);
  mPlayer = nullptr;
  mTrack = nullptr;
  mGUI = nullptr;
}

// Releases nothing held before, so it suits only an entry whose pointers are still null, as in the
// constructors.
void CPlayListTrackPrms::Take(UInt32 inOffset, CPlayListTrack* inTrack, CAudioFilePlayer* inPlayer,
                              CReferenceable* inGUI, UInt8 inFadeInManual, UInt8 inFadeOutManual) {
  mOffset = inOffset;
  mTrack = inTrack;
  mPlayer = inPlayer;
  mGUI = inGUI;
  mFadeInManual = inFadeInManual;
  mFadeOutManual = inFadeOutManual;
  if (mTrack) mTrack->AddRef(this);
  if (mPlayer) mPlayer->AddRef(this);
  if (mGUI) mGUI->AddRef(this);
}

void CPlayListTrackPrms::SetTrackOffset(UInt32 inOffset) {
  mOffset = inOffset;
  CAudioTrackItem::NoteLayoutChanged();
}

UInt32 CPlayListTrackPrms::GetTrackLength() const { return mTrack ? mTrack->GetAudioTrackItemLength() : 0; }
SInt32 CPlayListTrackPrms::GetTrackID() const { return mTrack ? mTrack->GetAudioTrackItemID() : 0; }

// The new reference is added before the old one is released, so setting the same player again
// cannot drop its last reference in between. Null leaves the entry without a player.
SInt16 CPlayListTrackPrms::SetAudioFileModifier(CAudioFilePlayer* inPlayer) {
  if (inPlayer) inPlayer->AddRef(this);
  if (mPlayer) mPlayer->Release(this);
  mPlayer = inPlayer;
  return 0;
}

SInt16 CPlayListTrackPrms::SetFadeInLengthManualModeOn(UInt8 inOn) {
  mFadeInManual = inOn;
  return 0;
}

SInt16 CPlayListTrackPrms::SetFadeOutLengthManualModeOn(UInt8 inOn) {
  mFadeOutManual = inOn;
  return 0;
}
