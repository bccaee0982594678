// The pane of the normalize-to effect in the offline-effect sheet: the peak and RMS figures the editor
// measured on the selection, a slider of the target level in dB and a check box ("Mark the peak"). It
// starts the slider at the peak's own level, so that the effect's gain starts at 1.0; moving the slider
// to a level makes the gain bring the peak there. Placeholder 'nrTG' 6163 of the nib window
// "CXEfxNormalizeToGUI" of "AudioEditor"; kind 'GTrn'.
//
//   'stSL' 2002  the level slider (its float field 'flEc' 5002): over -96, -48, -24, -12, -6, -3, 0, +6 dB,
//                equally spaced; "-INF" at -96. Its moves send 143 with the level (float dB).
//   'ctrW' 2105  the check box: 145 with its value (the record's option flag: mark the peak on OK).
//   'TxCT' 2100 the peak's frame, 2101 its time (hh:mm:ss:mmm), 2102 the peak's value (2 decimals),
//          2103 its level in dB, 2104 the RMS in percent, 2106 its level in dB, 2107 the clipped
//          samples, 2108 the clipped ratio (6 decimals)
// 143 from the effect sets the slider (no message goes out); everything else is the pane base's.
#pragma once

#include <memory>

#include "GUI/Effects/CXDSPEffectGUI.h"

class CXControlWrapper;
class CXStandardSlider;
class CXTextControl;

enum : OSType { kCXEfxNormalizeToKind = 'GTrn', kCXEfxNormalizeToPlaceholder = 'nrTG' };
enum : SInt32 {
  kCXEfxNormalizeToPane = 6163,
  kCXEfxNormalizeToSlider = 2002,
  kCXEfxNormalizeToField = 5002,
  kCXEfxNormalizeToCheckBox = 2105,
  kCXEfxNormalizeToPeakFrame = 2100,
  kCXEfxNormalizeToPeakTime = 2101,
  kCXEfxNormalizeToPeak = 2102,
  kCXEfxNormalizeToPeakdB = 2103,
  kCXEfxNormalizeToRMS = 2104,
  kCXEfxNormalizeToRMSdB = 2106,
  kCXEfxNormalizeToClipped = 2107,
  kCXEfxNormalizeToClippedRatio = 2108,
};

class CXEfxNormalizeToGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxNormalizeToGUI(HIViewRef inView);
  ~CXEfxNormalizeToGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxNormalizeToKind, kCXEfxNormalizeToKind}; }

  // The view's step; the root's subviews moved into the pane; the check box wrapped (value 0, command
  // 2105; "nilP" without it); the slider made when its placeholder is there, with its field, table,
  // 0 dB and "-INF". Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no normalize effect; the effect's record shown (Initialize) and the slider
  // at the peak's level. Let go of its effect (no manager): nothing to do, 0.
  SInt16 SetManagerSelf() override;
  // The eight texts (made in place of their placeholders the first time: "nilP" when one cannot be).
  virtual SInt32 Initialize(UInt32 inPeakPosition, UInt32 inPeakTimeMSec, float inPeakValue, float inRMS,
                            UInt32 inClippedSamples, float inClippedRatio);
  // 2002 (SliderValueMsg*) 143 with its table value; 2105 145 with the check box's value; a null
  // parameter nothing; the rest the base's. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetLevelSlider() const { return mSlider; }
  CXControlWrapper* GetCheckBox() const { return mCheckBox.get(); }
  // The text control of a figure (null before Initialize made it).
  CXTextControl* GetFigure(SInt32 inID) const;

private:
  std::unique_ptr<CXControlWrapper> mCheckBox;
  CXStandardSlider* mSlider = nullptr;  // a subview
  CXTextControl* mFigures[8] = {};      // subviews, in the order of the table above
};
