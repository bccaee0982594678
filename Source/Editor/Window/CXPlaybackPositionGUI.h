// The editor window's time display: a caption and three milliseconds fields beside the transport, a GUI
// of the file's player in the user's time display mode. The main field shows the playback position (or,
// while the user drags, what is dragged: a marker's position, the selection's or the selected region's
// length) and the two cycle fields the cycle's bounds (or the selection's, the region's); typing a time
// into the main field locates the player there.
//
// Placeholders (all required): 'cMec' 1221 the main field (message 3672, the display its receiver),
// 'cMec' 1230 and 1231 the cycle start and end, 'TxCT' 1225 the caption. The fields hold whole numbers:
// sample frames in the frames mode, milliseconds in the others, shown as a clock text (clock mode), as
// seconds with three decimals (seconds mode) or plain (frames and milliseconds modes).
//
// Conversions from frames: the main field to the nearest millisecond; its maximum, the file's length, in
// the mode's units (frames in the frames mode); the cycle fields frames x (1000 / rate) in single
// precision, truncated; all held in 0 .. 4294967295 (and by the fields in 0 .. 2147483647). A typed value
// goes to the nearest frame. A sampling rate of 0 leaves every value in frames (a debug report, 2397).
//
// Focus: 0 a marker (the playback marker at rest, the dragged one during a marker drag), 1 the selection
// (a mouse selection, 176 to 177), 2 the selected region (a drag of a region bound, 173 to 174 on a
// region start or end marker); the caption shows the marker's name, "Selection Length" or "Region Length".
//
// Made by the editor window: the constructor, FinishCreate with the window's root view, then SetManager
// with the player. Main thread only; the moving position (144) comes from the player's time poll.
#pragma once

#include "Core/Display/CTimeDisplayer.h"
#include "Core/Objects/CManagerGUI.h"
#include "Toolbox/Controls.h"

class CAudioFilePlayer;
class CAudioMarker;
class CXMultiEditNumCntrl;
class CXTextControl;

enum : SInt32 {
  kPositionMainFieldID = 1221,
  kPositionCycleStartFieldID = 1230,
  kPositionCycleEndFieldID = 1231,
  kPositionCaptionID = 1225,
  kPositionEnteredMsg = 3672
};

enum : SInt16 {
  kPositionFocusMarker = 0,
  kPositionFocusSelection = 1,
  kPositionFocusRegion = 2
};

enum : SInt16 { kPositionNoPlaybackMarker = 2400 };  // the player has no playback marker

class CXPlaybackPositionGUI : public CManagerGUI, public CTimeDisplayer {
public:
  CXPlaybackPositionGUI();
  // Releases the shown marker; the time displayer part leaves its setter.
  ~CXPlaybackPositionGUI() override;

  // The four controls under the root, the fields in the present mode, range 0 .. 2147483647 and that
  // value until a player is bound: "nilP" for a null root or a missing placeholder (traced as
  // " CXPlaybackPositionGUI::FinishCreate() FAILED").
  virtual SInt32 FinishCreate(HIViewRef inRoot);
  // The fields' ranges, values and display modes in the new mode: "nilP" without the fields or a player.
  SInt16 SetDisplayModeSelf() override;
  // The main field from the focus (nothing without a player, a shown marker or the field).
  virtual void RefreshTimeDisplay();
  // The cycle fields from the focus (nothing without a player or the fields).
  virtual void RefreshCyclePoints();
  // A marker drag began (null: nothing) or ended.
  virtual void SetFocusOnMarker(CAudioMarker* inMarker);
  virtual void SetFocusOffMarker(CAudioMarker* inMarker);
  virtual void SetSelectionFocus(bool inOn);
  virtual void SetRegionFocus(bool inOn);
  // The three fields' broadcasting.
  virtual void StartDisplayBroadcasting();
  virtual void StopDisplayBroadcasting();

  // 3672 (SInt32* the typed value): the player locates there (command 135, the others told); 0. Others
  // go to the time poll's receiver.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // Lets go of the shown marker; 0.
  SInt16 SetupSetManager(CManager* inManager) override;
  // Shows the player's playback marker: 2400 when it has none; 0 (also without a player).
  SInt16 SetManagerSelf() override;

  SInt16 GetFocus() const { return mFocus; }
  CAudioMarker* GetShownMarker() const { return mShownMarker; }
  CXTextControl* GetCaption() const { return mCaption; }
  CXMultiEditNumCntrl* GetMainField() const { return mMainField; }
  CXMultiEditNumCntrl* GetCycleStartField() const { return mCycleStartField; }
  CXMultiEditNumCntrl* GetCycleEndField() const { return mCycleEndField; }
  CAudioFilePlayer* GetPlayer() const;

  // The field display mode of a time display mode (clock 2, seconds 1, frames and milliseconds 0).
  static SInt16 FieldModeOf(SInt16 inTimeMode);

private:
  // Frames in display units: the main field's rounding, the maximum's truncation, the cycle fields' single
  // precision. The rate is the player's; 0 or less keeps frames, reported under the operation's name.
  enum class Conversion { kNearest, kTruncated, kCycle };
  UInt32 ToDisplay(UInt32 inFrames, Conversion inHow, const char* inReport) const;
  UInt32 ToFrames(UInt32 inValue) const;
  // The shown marker replaced by the given one (a reference taken; null shows none).
  void Show(CAudioMarker* inMarker);
  void CaptionFromFocus();
  void SetCaption(const unsigned char* inText);
  void SetFieldValue(CXMultiEditNumCntrl* inField, UInt32 inValue);
  // The fields' maximum: the file's length in display units.
  void TakeLength(UInt32 inFrames);
  void SetFieldModes();
  void SetRangeFocus(bool inOn, SInt16 inFocus);

  SInt16 mFocus = kPositionFocusMarker;
  CXTextControl* mCaption = nullptr;
  CAudioMarker* mShownMarker = nullptr;
  CXMultiEditNumCntrl* mMainField = nullptr;
  CXMultiEditNumCntrl* mCycleStartField = nullptr;
  CXMultiEditNumCntrl* mCycleEndField = nullptr;
};
