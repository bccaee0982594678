// The panes of the chorus (CEfxChorus, 'efxC' 6106 of "CXEfxChorus2GUI" / "CXEfxChorus1GUI" in "Effx")
// and of the stereoizer (CEfxStereoizer, 'eStz' 6108 of "CXEfxStereoizer2GUI" / "CXEfxStereoizer1GUI"),
// on the delay family's frame (image, panels 2000-2001, bypass 4300, gain strip 13000):
//
//   'RotS' 4000  the delay, 0 to 30 ms (floating field 4001): 142 with the ms; both panes
//   'RotS' 4010  the LFO depth, 0 to 1 (field 4011, 2 decimals): 146 with the position
//   'RotS' 4020  the LFO rate, 0 to 5 Hz (field 4021, 2 decimals): 147 with the Hz
//   'RotS' 4030  the balance, 0 to 1 (field 4031, 2 decimals): 144 with the position
// Each knob's move is sent as a 32-bit float, every GUI told, this one too; the knob moves when the
// effect's echo comes back (142 and 147 as table values, 144 and 146 as positions), so a delay beyond 30
// ms shows the knob at its end. Without an effect nothing is sent. Main thread only.
#pragma once

#include "GUI/Effects/CXDelayFamilyPaneGUI.h"

class CEfxChorus;
class CEfxStereoizer;

enum : OSType { kCXEfxChorusKind = 'efxC', kCXEfxStereoizerKind = 'eStz' };
enum : SInt32 {
  kCXEfxChorusPane = 6106,
  kCXEfxStereoizerPane = 6108,
  kCXEfxChorusDelayKnob = 4000,
  kCXEfxChorusDelayField = 4001,
  kCXEfxChorusDepthKnob = 4010,
  kCXEfxChorusDepthField = 4011,
  kCXEfxChorusRateKnob = 4020,
  kCXEfxChorusRateField = 4021,
  kCXEfxChorusBalanceKnob = 4030,
  kCXEfxChorusBalanceField = 4031,
};

class CXEfxChorusGUI : public CXDelayFamilyPaneGUI {
public:
  static constexpr double kMaxDelay = 30.0;  // ms
  static constexpr double kMaxRate = 5.0;    // Hz

  explicit CXEfxChorusGUI(HIViewRef inView);
  ~CXEfxChorusGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxChorusKind, kCXEfxChorusKind}; }

  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no chorus; else, hearing nothing meanwhile, the bypass and the knobs
  // shown, the gain strip bound. Letting go 0.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXRotarySlider* GetDelayKnob() const { return mDelay; }
  CXRotarySlider* GetDepthKnob() const { return mDepth; }
  CXRotarySlider* GetRateKnob() const { return mRate; }
  CXRotarySlider* GetBalanceKnob() const { return mBalance; }

private:
  CEfxChorus* GetChorus() const;

  CXRotarySlider* mDelay = nullptr;  // subviews
  CXRotarySlider* mDepth = nullptr;
  CXRotarySlider* mRate = nullptr;
  CXRotarySlider* mBalance = nullptr;
};

class CXEfxStereoizerGUI : public CXDelayFamilyPaneGUI {
public:
  explicit CXEfxStereoizerGUI(HIViewRef inView);
  ~CXEfxStereoizerGUI() override;

  static CFStringRef GetClassID();
  static OSStatus RegisterClass();

  ControlKind GetKind() override { return ControlKind{kCXEfxStereoizerKind, kCXEfxStereoizerKind}; }

  SInt32 FinishCreate(ControlRef inRoot) override;
  // "nilP" for a manager that is no stereoizer; as the chorus's otherwise.
  SInt16 SetManagerSelf() override;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXRotarySlider* GetDelayKnob() const { return mDelay; }

private:
  CEfxStereoizer* GetStereoizer() const;

  CXRotarySlider* mDelay = nullptr;  // a subview
};
