// The pane of the frequency shifter (CEfxRTFreqShifter) in the offline-effect sheet: the pitch ratio on a
// slider and in semitones in a field, an octave down and up, and the grain size on a second slider.
// Placeholder and kind 'frsG' 6161 of the nib window "CXEfxRTFreqShifterGUI" of "AudioEditor".
//
//   'stSL' 2000  the ratio (its float field 'flEc' 2001, 2 decimals) over 0.5, 1.0, 2.0 at equal steps,
//                interpolated linearly (the middle of the travel is 1.0)
//   'flEc' 1100  the semitones (little arrows 'larr' 1100), -12.00 to +12.00, "+0.00" to begin with
//   'stSL' 2010  the grain in blocks of the audio driver's output buffer (its integer field 'Enct' 2011):
//                1 to 20 at 10 until an effect is attached, then the effect's range and grain
// The ratio controls send 142 with the record {ratio, semitones}, the grain slider 144 with its value (a
// double; the effect uses the whole blocks), every GUI told, this one too. The effect's 142 (what it
// applies) moves the ratio slider and sets the field without the field telling anyone; its 144 moves the
// grain slider to the value sent. Without an effect the controls' messages are dropped. A control the nib
// lacks is left out. Main thread only.
#pragma once

#include "GUI/Effects/CXDSPEffectGUI.h"

class CEfxRTFreqShifter;
class CXFloatEditCntrl;
class CXStandardSlider;

enum : OSType { kCXEfxRTFreqShifterKind = 'frsG' };
enum : SInt32 {
  kCXEfxRTFreqShifterPane = 6161,
  kCXEfxFreqShiftRatioSlider = 2000,
  kCXEfxFreqShiftRatioField = 2001,
  kCXEfxFreqShiftGrainSlider = 2010,
  kCXEfxFreqShiftGrainField = 2011,
  kCXEfxFreqShiftSemitoneField = 1100,
};

class CXEfxRTFreqShifterGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxRTFreqShifterGUI(HIViewRef inView);
  ~CXEfxRTFreqShifterGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxRTFreqShifterKind, kCXEfxRTFreqShifterKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the sliders and the
  // field made (see above). Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no frequency shifter; else, hearing nothing meanwhile, the ratio slider
  // at the effect's ratio and the grain slider over the effect's range at its grain. Letting go 0.
  SInt16 SetManagerSelf() override;
  // 2000, 1100 and 2010 as above (a null parameter or no effect: nothing); the rest the base's. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 142 and 144 shown; the rest the base's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetRatioSlider() const { return mRatioSlider; }
  CXStandardSlider* GetGrainSlider() const { return mGrainSlider; }
  CXFloatEditCntrl* GetSemitoneField() const { return mSemitoneField; }

private:
  CEfxRTFreqShifter* GetShifterEffect() const;

  CXStandardSlider* mRatioSlider = nullptr;    // a subview
  CXStandardSlider* mGrainSlider = nullptr;    // a subview
  CXFloatEditCntrl* mSemitoneField = nullptr;  // a subview
};
