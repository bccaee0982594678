// The PlayList window's position display: where playback is, measured from the start of the playing region
// or CD track, with that region's name (or the CD track's title), start and end, in the user's time format;
// two toggles choose the reference (the PlayList's transport time display mode, command 242: 0 region, 1 CD
// track), and a position typed into the position field locates playback there.
//
// Placeholders under the root: 'TxCT' 1225 the name (optional), 'TxCT' 1227 the sign ("-" while the position
// lies before the start), 'tBtn' 1240 and 1241 the region and CD-track toggles, 'cMec' 1221 the position
// (message 3672), 'cMec' 1230 and 1231 the start and end; a missing required one is "nilP".
//
// Values are sample frames in the frames format and milliseconds in the others (value x (1000 / rate),
// truncated; a rate of 0 keeps frames, traced); the fields' own format is 2 for the clock, 1 for seconds,
// 0 otherwise. A typed value is taken as frames or as milliseconds (rate / 1000 x value), held in 0 ..
// 4294967295, and sent as command 135 naming this display as the sender, which is not told back. Showing
// a position never sends a locate. The playback notification (144) changes only the position and the
// sign; every other notification also the name, start and end. Without a region or CD track the name is
// " -- " and start and end 0.
//
// Made by the PlayList window: the constructor, FinishCreate with the window's root, then SetManager with
// the PlayList. Main thread only.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "Core/Objects/CManagerGUI.h"
#include "Toolbox/Controls.h"

class CPlayList;
class CXMultiEditNumCntrl;
class CXTextControl;
class CXToggleButton;

class CXPlayListPositionGUI : public CManagerGUI, public CTimeDisplayer {
public:
  enum : SInt32 {
    kNameID = 1225,
    kSignID = 1227,
    kRegionToggleID = 1240,
    kCDTrackToggleID = 1241,
    kPositionID = 1221,
    kStartID = 1230,
    kEndID = 1231,
    kPositionEnteredMsg = 3672,
  };

  CXPlayListPositionGUI();
  ~CXPlayListPositionGUI() override;

  // The controls in place of their placeholders, the fields in the present format with the range 0 ..
  // 2147483647 and the value 0, then the track data: "nilP" for a null root or a missing required control.
  virtual SInt32 FinishCreate(HIViewRef inRoot);
  // The reference: the PlayList's transport time display mode (0 without a PlayList).
  virtual SInt32 GetTimeDisplayMode() const;
  // Name, start and end from the reference's current region or CD track, then the position.
  virtual void RefreshTrackData();
  // The position relative to the reference with its sign; the toggles show the reference.
  virtual void RefreshTimeDisplay();

  SInt16 SetManagerSelf() override;
  // 144 the position; any other notification the track data too.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // 1240 / 1241: command 242 with 0 / 1; 3672 (SInt32* the typed value): the locate. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 SetDisplayModeSelf() override;

  // The fields' format of a time format (clock 2, seconds 1, frames and milliseconds 0).
  static SInt16 FieldModeOf(SInt16 inTimeMode);
  // Frames in the display's units: frames in the frames format or without a rate, else milliseconds
  // (truncated towards zero, in single precision as the PlayList's rate is).
  static SInt64 ToDisplayUnits(SInt64 inFrames, SInt16 inTimeMode, float inRate);
  // A typed value in frames, held in 0 .. 4294967295.
  static UInt32 TypedToFrames(SInt32 inValue, SInt16 inTimeMode, float inRate);

  CPlayList* GetPlayList() const;
  CXTextControl* GetNameField() const { return mName; }
  CXTextControl* GetSignField() const { return mSign; }
  CXToggleButton* GetRegionToggle() const { return mRegionToggle; }
  CXToggleButton* GetCDTrackToggle() const { return mCDTrackToggle; }
  CXMultiEditNumCntrl* GetPositionField() const { return mPosition; }
  CXMultiEditNumCntrl* GetStartField() const { return mStart; }
  CXMultiEditNumCntrl* GetEndField() const { return mEnd; }

private:
  void SetFieldModes();
  float Rate() const;

  CXTextControl* mName = nullptr;
  CXTextControl* mSign = nullptr;
  CXToggleButton* mRegionToggle = nullptr;
  CXToggleButton* mCDTrackToggle = nullptr;
  CXMultiEditNumCntrl* mPosition = nullptr;
  CXMultiEditNumCntrl* mStart = nullptr;
  CXMultiEditNumCntrl* mEnd = nullptr;
  bool mQuiet = false;  // while the display sets its own controls
  SInt8 mShownSign = -1;  // the sign's text as last set: 1 "-", 0 none, -1 not yet set
};
