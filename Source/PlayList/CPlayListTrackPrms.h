// The entry of one region in the PlayList's list: its offset on the timeline, the region, the region's
// GUI object (null without a window maker), the file player whose file it plays and the two manual-fade
// flags. The entry holds one reference on each object and releases the player, the region and the GUI
// as it goes; a copy shares the three objects with references of its own.
#pragma once

#include "System/MacTypes.h"

class CAudioFilePlayer;
class CPlayListTrack;
class CReferenceable;

class CPlayListTrackPrms final {
public:
  CPlayListTrackPrms(UInt32 inOffset, CPlayListTrack* inTrack, CAudioFilePlayer* inPlayer, CReferenceable* inGUI,
                     UInt8 inFadeInManual, UInt8 inFadeOutManual);
  // A null source gives an entry of zeros.
  explicit CPlayListTrackPrms(const CPlayListTrackPrms* inOther);
  CPlayListTrackPrms(const CPlayListTrackPrms&) = delete;
  CPlayListTrackPrms& operator=(const CPlayListTrackPrms&) = delete;
  virtual ~CPlayListTrackPrms();

  virtual UInt32 GetTrackOffset() const { return mOffset; }
  // The region's length and ID; 0 without a region.
  virtual UInt32 GetTrackLength() const;
  virtual SInt32 GetTrackID() const;
  virtual UInt32 GetTrackStart() const { return GetTrackOffset(); }
  virtual UInt32 GetTrackEnd() const { return GetTrackStart() + GetTrackLength(); }
  virtual CPlayListTrack* GetPlayListTrackRef() const { return mTrack; }
  virtual CAudioFilePlayer* GetAudioFileModifier() const { return mPlayer; }
  virtual CReferenceable* GetPlayListItemGUI() const { return mGUI; }
  virtual UInt8 GetFadeInLengthManualModeOn() const { return mFadeInManual; }
  virtual UInt8 GetFadeOutLengthManualModeOn() const { return mFadeOutManual; }
  // Raises the layout stamp (CAudioTrackItem).
  virtual void SetTrackOffset(UInt32 inOffset);
  virtual SInt16 SetAudioFileModifier(CAudioFilePlayer* inPlayer);
  virtual SInt16 SetFadeInLengthManualModeOn(UInt8 inOn);
  virtual SInt16 SetFadeOutLengthManualModeOn(UInt8 inOn);

private:
  void Take(UInt32 inOffset, CPlayListTrack* inTrack, CAudioFilePlayer* inPlayer, CReferenceable* inGUI,
            UInt8 inFadeInManual, UInt8 inFadeOutManual);

  UInt32 mOffset = 0;
  CPlayListTrack* mTrack = nullptr;
  CReferenceable* mGUI = nullptr;
  CAudioFilePlayer* mPlayer = nullptr;
  UInt8 mFadeInManual = 0;
  UInt8 mFadeOutManual = 0;
};
