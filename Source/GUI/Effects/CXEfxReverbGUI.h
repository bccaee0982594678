// The pane of both reverbs ("Reverb 1" over feedback delay networks, "Reverb 2" over parallel combs, the
// CEfxReverb members) in a slot's window and in the offline-effect sheet. Placeholder and kind 'eRVx' 6116
// of the nib windows "CXEfxReverb2GUI" (slots, sheets on files of two channels) and "CXEfxReverb1GUI"
// (sheets on files of one channel), nib "Effx".
//
//   'RotS' 4000  pre-delay, its integer field 'Enct' 4001: 0 to the effect's longest (100 ms), sends 142
//                with the knob's value in ms
//   'RotS' 4020  decay, its field 'flEc' 4021 (2 decimals): sends 143 with the knob's position 0 .. 1
//   'RotS' 4010  high-frequency damping, its field 'flEc' 4011 (2 decimals): sends 144 with the position
//   'RotS' 4030  internal balance, its field 'flEc' 4031 (2 decimals): sends 145 with the knob's value over
//                the range the nib gives it (0 to 1)
//   the bypass toggle, the backdrops (panels 2000 to 2002) and the gain strip of CXKnobPaneParts
// The knobs send a float, every GUI told, this one too; the effect's 142 to 145 (each a program change
// sends) move them. The pane never sends the networks' ranges (146 to 149). Without an effect nothing is
// sent. A control the nib lacks is left out. Main thread only.
#pragma once

#include "GUI/Effects/CXKnobPaneParts.h"

class CEfxReverb;
class CXRotarySlider;

enum : OSType { kCXEfxReverbKind = 'eRVx' };
enum : SInt32 {
  kCXEfxReverbPane = 6116,
  kCXEfxReverbPreDelayKnob = 4000,
  kCXEfxReverbPreDelayField = 4001,
  kCXEfxReverbDampingKnob = 4010,
  kCXEfxReverbDampingField = 4011,
  kCXEfxReverbDecayKnob = 4020,
  kCXEfxReverbDecayField = 4021,
  kCXEfxReverbBalanceKnob = 4030,
  kCXEfxReverbBalanceField = 4031,
};

class CXEfxReverbGUI : public CXKnobPaneGUI {
public:
  explicit CXEfxReverbGUI(HIViewRef inView);
  ~CXEfxReverbGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxReverbKind, kCXEfxReverbKind}; }

  // The view's step; "nilP" without the nib pane; its subviews moved into this pane; the controls made.
  // Failures traced and returned.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no reverb; else, hearing nothing meanwhile, the toggle pressed when the
  // effect is bypassed, the knobs at the effect's values and the gain strip bound to it. Letting go 0.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXRotarySlider* GetPreDelayKnob() const { return mPreDelay; }
  CXRotarySlider* GetDecayKnob() const { return mDecay; }
  CXRotarySlider* GetDampingKnob() const { return mDamping; }
  CXRotarySlider* GetBalanceKnob() const { return mBalance; }

protected:
  bool HasItsEffect() const override { return GetReverb() != nullptr; }

private:
  CEfxReverb* GetReverb() const;

  CXRotarySlider* mPreDelay = nullptr;  // subviews
  CXRotarySlider* mDecay = nullptr;
  CXRotarySlider* mDamping = nullptr;
  CXRotarySlider* mBalance = nullptr;
};
