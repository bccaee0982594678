// The panes of the feedback delay (CEfxDelayWFbk, 'eDFx' 6110 of "CXEfxDelayWFbk2GUI" / "...1GUI" in
// "Effx") and of the dual delay (CEfxDualDelayWFbk, 'eDDx' 6112 of "CXEfxDualDelayWFbk2GUI" / "...1GUI"),
// on the delay family's frame (image, panels 2000-2001, bypass 4300, gain strip 13000). Per line:
//
//   'RotS' 4000  the delay, 0 to the effect's maximum in ms (integer field 4001)
//   'flEc' 4004  the same delay as a tempo, 60000 / ms (one decimal, from 60000 / the maximum to 60000);
//                a tempo of 0 sends nothing
//   'RotS' 4010  the feedback depth, 0 to 1 (field 4011, 2 decimals)
//   'RotS' 4020  the feedback cut-off over the family's table, 20 Hz to 16 kHz (integer field 4021)
//   'RotS' 4030  the balance, 0 to 1 (field 4031, 2 decimals)
// The feedback delay sends 142, 146 and 147 (both lines); the dual delay's left line (the IDs above)
// 149, 150 and 151 and its right line (IDs 14000, 14004, 14010, 14020 and their fields 10000 above) 152,
// 153 and 154. While the dual pane's link toggle ('tBtn' 4200, on when the pane is made; the effect knows
// nothing of it) is on, every change of one line is sent for the other line as well. Every value goes as
// a 32-bit float, every GUI told, this one too; the controls move when the echo comes back, the tempo
// fields showing the tempo of the delay (60000 for 0, never above). The dual pane shows nothing of the
// both-line commands 142, 146, 147. Without an effect nothing is sent. Main thread only.
#pragma once

#include "GUI/Effects/CXDelayFamilyPaneGUI.h"

class CEfxDelayWFbk;
class CEfxDualDelayWFbk;

enum : OSType { kCXEfxDelayWFbkKind = 'eDFx', kCXEfxDualDelayWFbkKind = 'eDDx' };
enum : SInt32 {
  kCXEfxDelayWFbkPane = 6110,
  kCXEfxDualDelayWFbkPane = 6112,
  kCXEfxDelayKnob = 4000,
  kCXEfxDelayTempoField = 4004,
  kCXEfxDelayFeedbackKnob = 4010,
  kCXEfxDelayCutOffKnob = 4020,
  kCXEfxDelayBalanceKnob = 4030,
  kCXEfxDelayLinkToggle = 4200,
  kCXEfxDelayRightLine = 10000,  // added to the left line's IDs
};

class CXEfxDelayWFbkGUI : public CXDelayFamilyPaneGUI {
public:
  explicit CXEfxDelayWFbkGUI(HIViewRef inView);
  ~CXEfxDelayWFbkGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxDelayWFbkKind, kCXEfxDelayWFbkKind}; }

  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no feedback delay (the multi-tap delay is none) or has no maximum
  // delay; else, hearing nothing meanwhile, the bypass and the controls shown, the gain strip bound.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXRotarySlider* GetDelayKnob() const { return mDelay; }
  CXFloatEditCntrl* GetTempoField() const { return mTempo; }
  CXRotarySlider* GetFeedbackKnob() const { return mFeedback; }
  CXRotarySlider* GetCutOffKnob() const { return mCutOff; }
  CXRotarySlider* GetBalanceKnob() const { return mBalance; }

private:
  CEfxDelayWFbk* GetDelayEffect() const;

  CXRotarySlider* mDelay = nullptr;  // subviews
  CXFloatEditCntrl* mTempo = nullptr;
  CXRotarySlider* mFeedback = nullptr;
  CXRotarySlider* mCutOff = nullptr;
  CXRotarySlider* mBalance = nullptr;
};

class CXEfxDualDelayWFbkGUI : public CXDelayFamilyPaneGUI {
public:
  enum : UInt32 { kLeft = 0, kRight = 1 };
  // One line's controls (any may be null).
  struct Line {
    CXFloatEditCntrl* tempo = nullptr;
    CXRotarySlider* delay = nullptr;
    CXRotarySlider* feedback = nullptr;
    CXRotarySlider* cutOff = nullptr;
  };

  explicit CXEfxDualDelayWFbkGUI(HIViewRef inView);
  ~CXEfxDualDelayWFbkGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxDualDelayWFbkKind, kCXEfxDualDelayWFbkKind}; }

  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no dual delay or has no maximum delay; else as the feedback delay's.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  const Line& GetLine(UInt32 inLine) const { return mLines[inLine != kLeft ? kRight : kLeft]; }
  CXRotarySlider* GetBalanceKnob() const { return mBalance; }
  CXToggleButton* GetLinkToggle() const { return mLinkToggle; }
  bool IsLinked() const { return mLinked != 0; }

private:
  CEfxDualDelayWFbk* GetDualEffect() const;
  // The value for the line, then, linked, for the other one.
  void SendLines(UInt32 inLine, SInt32 inLeftCommand, float inValue);

  Line mLines[2];
  CXRotarySlider* mBalance = nullptr;       // a subview
  CXToggleButton* mLinkToggle = nullptr;    // a subview
  UInt8 mLinked = 1;
};
