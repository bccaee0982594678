// The pane of the four-band parametric equaliser (CEfxParametricFilter) in a slot's window and in the
// offline-effect sheet. Placeholder and kind 'ePRf' 6104 of the nib windows "CXEfxParametricFilter2GUI"
// (slots, sheets on files of two channels) and "CXEfxParametricFilter1GUI" (sheets on files of one
// channel), nib "Effx". For band b (0 to 3):
//
//   'RotS' 4000 + 10b  frequency, its integer field 'Enct' 5000 + 10b: over 20, 200, 1000, 2000, 4000,
//                      10000, 16000 Hz at equal steps, linear between them; sends 142 {b, the value in Hz}
//                      (a frequency past 16000 Hz puts the knob at its end, the field showing it)
//   'RotS' 4001 + 10b  Q, its field 'flEc' 5001 + 10b showing 0 to 5; sends 143 {b, the position 0 .. 1}
//   'RotS' 4002 + 10b  gain, its field 'flEc' 5002 + 10b: -18 to +18 dB; sends 144 {b, the value in dB}
//   the bypass toggle, the reset button (115), the backdrops (panels 2000 to 2004) and the gain strip of
//   CXKnobPaneParts
// The knobs and the reset send every GUI told, this one too. The effect's 142 to 144 move the band's knob,
// its 145 {b, gain, Q, frequency} all three when the band has all three (else none), its 115 every knob;
// bands past 3 are ignored. Without an effect nothing is sent. A control the nib lacks is left out. Main
// thread only.
#pragma once

#include <array>
#include "GUI/Effects/CXKnobPaneParts.h"

class CEfxParametricFilter;
class CXButton;
class CXRotarySlider;

enum : OSType { kCXEfxParametricFilterKind = 'ePRf' };
enum : SInt32 {
  kCXEfxParametricFilterPane = 6104,
  kCXEfxParametricFrequencyKnob = 4000,  // + 10 x band; Q + 1, gain + 2
  kCXEfxParametricFrequencyField = 5000,
  kCXEfxParametricBandStep = 10,
};

class CXEfxParametricFilterGUI : public CXKnobPaneGUI {
public:
  static constexpr size_t kBands = 4;
  // A band's knobs (null where the nib has none).
  struct Band {
    CXRotarySlider* frequency = nullptr;
    CXRotarySlider* q = nullptr;
    CXRotarySlider* gain = nullptr;
  };

  explicit CXEfxParametricFilterGUI(HIViewRef inView);
  ~CXEfxParametricFilterGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxParametricFilterKind, kCXEfxParametricFilterKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the controls made.
  // Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no parametric equaliser; else, hearing nothing meanwhile, the toggle
  // pressed when the effect is bypassed, every knob at the effect's value and the gain strip bound to it.
  // Letting go 0.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;
  // Every knob at the effect's value (hearing nothing meanwhile), then the base's redraw.
  SInt16 DoUpdateAllParameters() override;

  const Band& GetBand(size_t inBand) const { return mBands.at(inBand); }
  CXButton* GetResetButton() const { return mReset; }

protected:
  bool HasItsEffect() const override { return GetFilter() != nullptr; }

private:
  CEfxParametricFilter* GetFilter() const;
  void ShowEffectValues(CEfxParametricFilter& inEffect);

  std::array<Band, kBands> mBands;  // subviews
  CXButton* mReset = nullptr;
};
