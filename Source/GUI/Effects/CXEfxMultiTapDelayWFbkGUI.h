// The pane of the multi-tap delay (CEfxMultiTapDelayWFbk, 'eMtD' 6114 of "CXEfxMultiTapDelayWFbk2GUI" /
// "...1GUI" in "Effx"), on the delay family's frame (image, panels 2000-2004, bypass 4300, gain strip
// 13000). For tap k (0 to 3) the IDs start at b = 3100 + 100 x k:
//
//   'PctS' b       the delay fader, 0 to the effect's maximum in ms (floating field b + 1): 149
//   'flEc' b + 3   the same delay as a tempo (the family's tempo field; a tempo of 0 sends nothing): 149
//   'RotS' b + 10  the feedback depth, 0 to 1 (field b + 11, 2 decimals): 150
//   'RotS' b + 20  the feedback cut-off over the family's table (integer field b + 21): 151
//   'RotS' b + 30  the level, 0 to 1 (field b + 31): 152
//   'RotS' b + 40  the stereo position, the knob's position 0 (left) to 1 (right) shown as -64 to +64
//                  (integer field b + 41): 153
// each sent as the record {value, tap}, and 'RotS' 3000 the balance (field 3001, 2 decimals): 144 with a
// plain float; every GUI told, this one too. The effect's echo moves the control of the tap it names (a
// tap beyond the fourth is ignored), the tempo field showing the tempo of the delay. Without an effect
// nothing is sent. Main thread only.
#pragma once

#include "GUI/Effects/CXDelayFamilyPaneGUI.h"

class CEfxMultiTapDelayWFbk;

enum : OSType { kCXEfxMultiTapDelayWFbkKind = 'eMtD' };
enum : SInt32 {
  kCXEfxMultiTapDelayWFbkPane = 6114,
  kCXEfxMultiTapFirstTap = 3100,  // tap k's controls from 3100 + 100 x k
  kCXEfxMultiTapTapStep = 100,
  kCXEfxMultiTapFader = 0,  // added to the tap's first ID
  kCXEfxMultiTapTempo = 3,
  kCXEfxMultiTapFeedback = 10,
  kCXEfxMultiTapCutOff = 20,
  kCXEfxMultiTapLevel = 30,
  kCXEfxMultiTapPosition = 40,
  kCXEfxMultiTapBalanceKnob = 3000,
};

class CXEfxMultiTapDelayWFbkGUI : public CXDelayFamilyPaneGUI {
public:
  static constexpr UInt32 kTaps = 4;
  static constexpr double kPositionRange = 64.0;  // the position field's -64 to +64

  // One tap's controls (any may be null).
  struct Tap {
    CXFloatEditCntrl* tempo = nullptr;
    CXPictureSlider* delay = nullptr;
    CXRotarySlider* level = nullptr;
    CXRotarySlider* position = nullptr;
    CXRotarySlider* feedback = nullptr;
    CXRotarySlider* cutOff = nullptr;
  };

  explicit CXEfxMultiTapDelayWFbkGUI(HIViewRef inView);
  ~CXEfxMultiTapDelayWFbkGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxMultiTapDelayWFbkKind, kCXEfxMultiTapDelayWFbkKind}; }

  // The frame with five panels; per tap the level, fader, position, feedback and cut-off, then the
  // tempo field; the balance knob and the bypass.
  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no multi-tap delay, "asrt" for one without a maximum delay; else, hearing
  // nothing meanwhile, the bypass and every tap shown, the gain strip bound.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  // Tap 0 to 3 (any other: the fourth).
  const Tap& GetTap(UInt32 inTap) const { return mTaps[inTap < kTaps ? inTap : kTaps - 1]; }
  CXRotarySlider* GetBalanceKnob() const { return mBalance; }

private:
  CEfxMultiTapDelayWFbk* GetMultiTap() const;

  Tap mTaps[kTaps];
  CXRotarySlider* mBalance = nullptr;  // a subview
};
