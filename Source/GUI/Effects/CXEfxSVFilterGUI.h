// The pane of the resonant filters (CEfxSVFilter: low-pass, high-pass, band-pass, band-reject and damped
// band-pass share it) in a slot's window and in the offline-effect sheet. Placeholder and kind 'eLPf' 6102
// of the nib windows "CXEfxSVFilter2GUI" (slots, sheets on files of two channels) and "CXEfxSVFilter1GUI"
// (sheets on files of one channel), nib "Effx".
//
//   'RotS' 4000  cut-off, its integer field 'Enct' 4001: over 20, 300, 750, 1250, 2250, 4000, 7500 Hz at
//                equal steps, linear between them; sends 142 with the knob's value in Hz. A cut-off above
//                7500 Hz (a new low-pass at 44.1 kHz has 8820) puts the knob at its end and the field
//                shows the cut-off itself
//   'RotS' 4010  resonance, its integer field 'Enct' 4011 showing 0 to 255; sends 143 with the knob's
//                position 0 .. 1
//   'tBtn' 7001  one stage: sends 144 with 1;   'tBtn' 7002  two stages: sends 144 with 2
//   the bypass toggle, the backdrops (panels 2000 and 2001) and the gain strip of CXKnobPaneParts
// The knobs and stage toggles send every GUI told, this one too. The stage toggles are a pair the effect
// drives: its 144 of slope 1 presses the one-stage toggle and releases the other, 2 the reverse, any other
// slope changes neither. Its 142 and 143 move the knobs; 145 (the type) shows nothing. Without an effect
// nothing is sent. A control the nib lacks is left out. Main thread only.
#pragma once

#include "GUI/Effects/CXKnobPaneParts.h"

class CEfxSVFilter;
class CXRotarySlider;
class CXToggleButton;

enum : OSType { kCXEfxSVFilterKind = 'eLPf' };
enum : SInt32 {
  kCXEfxSVFilterPane = 6102,
  kCXEfxSVFilterCutOffKnob = 4000,
  kCXEfxSVFilterCutOffField = 4001,
  kCXEfxSVFilterResonanceKnob = 4010,
  kCXEfxSVFilterResonanceField = 4011,
  kCXEfxSVFilterOneStage = 7001,
  kCXEfxSVFilterTwoStages = 7002,
};

class CXEfxSVFilterGUI : public CXKnobPaneGUI {
public:
  explicit CXEfxSVFilterGUI(HIViewRef inView);
  ~CXEfxSVFilterGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxSVFilterKind, kCXEfxSVFilterKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the controls made.
  // Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no resonant filter; else, hearing nothing meanwhile, the toggle pressed
  // when the effect is bypassed, the knobs at its cut-off and resonance, the stage toggles at its slope
  // (when both are there) and the gain strip bound to it. Letting go 0.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXRotarySlider* GetCutOffKnob() const { return mCutOff; }
  CXRotarySlider* GetResonanceKnob() const { return mResonance; }
  CXToggleButton* GetOneStageToggle() const { return mOneStage; }
  CXToggleButton* GetTwoStagesToggle() const { return mTwoStages; }

protected:
  bool HasItsEffect() const override { return GetFilter() != nullptr; }

private:
  CEfxSVFilter* GetFilter() const;
  // The stage toggles at the slope (1 or 2; another slope traced and nothing changed).
  void ShowSlope(double inSlope);

  CXRotarySlider* mCutOff = nullptr;  // subviews
  CXRotarySlider* mResonance = nullptr;
  CXToggleButton* mOneStage = nullptr;
  CXToggleButton* mTwoStages = nullptr;
};
