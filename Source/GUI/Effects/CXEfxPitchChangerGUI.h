// The pane of the pitch change effect (CEfxPitchChanger) in the offline-effect sheet: the pitch change as
// a ratio on a slider and in semitones in a field with little arrows. Placeholder and kind 'ptcG' 6159 of
// the nib window "CXEfxPitchChangerGUI" of "AudioEditor".
//
//   'stSL' 2000  the ratio (its float field 'flEc' 5000, 3 decimals) over the ratios of -48, -24, -12,
//                -4, 0, +5 and +12 semitones at equal steps, interpolated linearly between them
//   'flEc' 1100  the semitones (little arrows 'larr' 1100), -48.00 to +12.00, "+0.00" to begin with
// Either sends 142 with the record {ratio, semitones} to the effect, every GUI told, this one too; the
// effect's 142 (what it applies: a ratio it refuses comes back as the one in force) moves the slider and
// sets the field without the field telling anyone. Attached to an effect the slider shows 1.0. Without an
// effect the controls' messages are dropped. A control the nib lacks is left out. Main thread only.
#pragma once

#include "GUI/Effects/CXDSPEffectGUI.h"

class CEfxPitchChanger;
class CXFloatEditCntrl;
class CXStandardSlider;

enum : OSType { kCXEfxPitchChangerKind = 'ptcG' };
enum : SInt32 {
  kCXEfxPitchChangerPane = 6159,
  kCXEfxPitchRatioSlider = 2000,
  kCXEfxPitchRatioField = 5000,
  kCXEfxPitchSemitoneField = 1100,
};

class CXEfxPitchChangerGUI : public CXDSPEffectGUI {
public:
  explicit CXEfxPitchChangerGUI(HIViewRef inView);
  ~CXEfxPitchChangerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxPitchChangerKind, kCXEfxPitchChangerKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the slider and the
  // field made (see above). Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no pitch changer; the slider at 1.0. Letting go of the effect 0.
  SInt16 SetManagerSelf() override;
  // 1100 and 2000 as above (a null parameter or no effect: nothing); the rest the base's. 0.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 142 shows the record; the rest the base's.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXStandardSlider* GetRatioSlider() const { return mRatioSlider; }
  CXFloatEditCntrl* GetSemitoneField() const { return mSemitoneField; }

private:
  CEfxPitchChanger* GetPitchEffect() const;

  CXStandardSlider* mRatioSlider = nullptr;     // a subview
  CXFloatEditCntrl* mSemitoneField = nullptr;   // a subview
};
