// The two panes of the preferences dialog over the editor record; both send every change to it in the
// notify-all form and neither follows the record's notifications.
//
// The editor pane ("edpG" 6002): the default level display (2101: mode m as item m + 1), time display
// (2001: mode m as item m + 1, both ways) and playback-marker mode (2201: modes 0, 2, 1 as items 1, 2, 3),
// the editing switches 2301 to 2306, the trim margins 2401 and 2402 (numeric fields, 0 to 1000 frames),
// the waveform views' five colours (swatches 2520 waveform, 2522 selection, 2521 back plane, 2523
// selection back, 2524 zero line) and the button 2530 that gives the swatches the default colours, each
// sent as if the user had picked it. A choice outside its items sends nothing.
//
// The editor 2 pane ("ed2G" 6010): the dithering switches 3100 to 3104, the format of new recordings
// (popups 3200 to 3202: the stored number is the item), whether recordings ask for their parameters
// (3203), the extensions of saved files (text fields 3400 AIFF, 3401 WAVE, 3402 SDII; the record keeps
// 15 characters) and the default pause of new CD tracks (3500, and 3501 in milliseconds, 0 to 32767: the
// record's field is 16-bit).
//
// A stored value outside every range shows a valid state (the first item, the field's nearest end).
#pragma once

#include "Application/Preferences/CTphEditorPref.h"
#include "Application/PrefsDialog/CXPrefPaneView.h"
#include "GUI/Toolkit/Meters/CXWaveformGUI.h"
#include "Toolbox/QuickDraw.h"

class CXColorSwatchControl;
class CXEditNumCntrl;
class CXPopupMenuController;
class CXTextControl;

enum : OSType { kCXTphEditorPrefSignature = 'edpG', kCXTphEditor2PrefSignature = 'ed2G' };

// The waveform views' default colours, which the default-colours button restores.
inline constexpr RGBColor kXDefaultWaveformColor = CXWaveformGUI::kXDefaultWaveformColor;
inline constexpr RGBColor kXDefaultSelectionColor = CXWaveformGUI::kXDefaultSelectionColor;
inline constexpr RGBColor kXDefaultBackPlaneColor = CXWaveformGUI::kXDefaultBackPlaneColor;
inline constexpr RGBColor kXDefaultSelectionBackColor = CXWaveformGUI::kXDefaultSelectionBackColor;
inline constexpr RGBColor kXDefaultXAxeColor = CXWaveformGUI::kXDefaultXAxeColor;

class CXTphEditorPrefGUI : public CXPrefPane<CXTphEditorPrefGUI, CTphEditorPref> {
public:
  static constexpr const char* kClassName = "CXTphEditorPrefGUI";

  explicit CXTphEditorPrefGUI(HIViewRef inView);
  ~CXTphEditorPrefGUI() override;

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;

private:

  CXControlWrapper* mTimeDisplayChoice = nullptr;      // 2001
  CXControlWrapper* mLevelDisplayChoice = nullptr;     // 2101
  CXControlWrapper* mPlaybackMarkerChoice = nullptr;   // 2201
  CXControlWrapper* mAutoZeroBox = nullptr;            // 2301
  CXControlWrapper* mModKeyBox = nullptr;              // 2302
  CXControlWrapper* mCycleBox = nullptr;               // 2303
  CXControlWrapper* mSetCreatorBox = nullptr;          // 2304
  CXEditNumCntrl* mOffsetBeforeTrim = nullptr;         // 2401
  CXEditNumCntrl* mOffsetAfterTrim = nullptr;          // 2402
  CXControlWrapper* mClipboardMarkersBox = nullptr;    // 2305
  CXControlWrapper* mReturnToStartBox = nullptr;       // 2306
  CXColorSwatchControl* mWaveformSwatch = nullptr;     // 2520
  CXColorSwatchControl* mSelectionSwatch = nullptr;    // 2522
  CXColorSwatchControl* mBackPlaneSwatch = nullptr;    // 2521
  CXColorSwatchControl* mSelectionBackSwatch = nullptr;// 2523
  CXColorSwatchControl* mXAxeSwatch = nullptr;         // 2524
  CXControlWrapper* mDefaultColorsButton = nullptr;    // 2530
};

class CXTphEditor2PrefGUI : public CXPrefPane<CXTphEditor2PrefGUI, CTphEditorPref> {
public:
  static constexpr const char* kClassName = "CXTphEditor2PrefGUI";

  explicit CXTphEditor2PrefGUI(HIViewRef inView);
  ~CXTphEditor2PrefGUI() override;

protected:
  SInt32 BuildControls() override;
  void LoadControls() override;
  bool HandleMessage(SInt32 inMessage, void* ioParam) override;

private:

  CXControlWrapper* mDitherOnSaveBox = nullptr;        // 3100
  CXControlWrapper* mNoDitherOn24BitBox = nullptr;     // 3102
  CXControlWrapper* mDitherOnCDImageBox = nullptr;     // 3103
  CXControlWrapper* mDitherOnRecordBox = nullptr;      // 3104
  CXPopupMenuController* mRecFormatPopup = nullptr;    // 3200
  CXPopupMenuController* mRecResolutionPopup = nullptr;// 3201
  CXPopupMenuController* mRecChannelsPopup = nullptr;  // 3202
  CXControlWrapper* mAskRecPrmsBox = nullptr;          // 3203
  CXTextControl* mAIFFExtension = nullptr;             // 3400
  CXTextControl* mWAVEExtension = nullptr;             // 3401
  CXTextControl* mSDIIExtension = nullptr;             // 3402
  CXControlWrapper* mUseDefaultPauseBox = nullptr;     // 3500
  CXEditNumCntrl* mDefaultPause = nullptr;             // 3501
};
