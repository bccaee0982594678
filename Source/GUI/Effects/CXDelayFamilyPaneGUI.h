// The frame every pane of the delay family shares (chorus, stereoizer, feedback delay, dual delay,
// multi-tap delay): the nib's subviews moved into the pane with the background image ('cImg' 1000) and
// panels ('bsVi' 2000 on) behind them, knobs and faders made from their placeholders with their value
// fields, the tempo fields, and from the knob panes' base (CXKnobPaneGUI) the bypass toggle ('tBtn' 4300,
// command 125 with its value, the sender not told; the effect's 125 shows on it) and the effect's output-gain
// strip ('asgG' 13000: faders, bars, readouts and lights of the effect). A control the nib lacks is left out and skipped everywhere; a placeholder that cannot be made
// into its control fails the pane ("nilP" or the creator's code).
//
// What the panes share besides: the feedback cut-off table (20, 200, 1000, 2000, 4000, 10000, 16000 Hz
// at equal steps) and the tempo of a delay, 60000 / ms, never above 60000 (a delay of 0 shows 60000).
// While the pane is being attached it hears none of its controls. Main thread only.
#pragma once

#include <memory>

#include "AudioEngine/CAudioIOProcessor.h"
#include "GUI/Effects/CXKnobPaneParts.h"
#include "GUI/Toolkit/Views/CXFailures.h"

class CXFloatEditCntrl;
class CXMessageSlider;
class CXPictureSlider;
class CXRotarySlider;
class CXToggleButton;

enum : OSType {
  kCXDelayPaneImageKind = 'cImg',
  kCXDelayPanePanelKind = 'bsVi',
  kCXDelayPaneKnobKind = 'RotS',
  kCXDelayPaneFaderKind = 'PctS',
  kCXDelayPaneFieldKind = 'flEc',
  kCXDelayPaneToggleKind = 'tBtn',
  kCXDelayPaneGainStripKind = 'asgG',
};
enum : SInt32 {
  kCXDelayPaneImage = kCXKnobPaneImage,
  kCXDelayPaneFirstPanel = kCXKnobPaneFirstPanel,
  kCXDelayPaneBypass = kCXKnobPaneBypass,
  kCXDelayPaneGainStrip = kCXKnobPaneGainStrip,
};

class CXDelayFamilyPaneGUI : public CXKnobPaneGUI {
public:
  static constexpr double kMaxTempo = 60000.0;

  explicit CXDelayFamilyPaneGUI(HIViewRef inView);
  ~CXDelayFamilyPaneGUI() override;

  // The tempo shown for a delay in ms (60000 for 0 or less, never above 60000); the delay in ms of a
  // tempo, 0 for a tempo that is not above 0 or not finite (nothing is sent for it).
  static double TempoOfDelay(double inMilliseconds);
  static double DelayOfTempo(double inTempo);

protected:
  // FinishCreate's first steps: the view's own, the root's subviews moved into the pane ("nilP" for a
  // null root), the image and the panels 2000 .. 2000 + count - 1 behind their siblings. Throws.
  void MakeFrame(ControlRef inRoot, SInt32 inPanels);
  // The control in place of its placeholder, the pane hearing it with its ID as value message; a knob or
  // fader also gets its value field of the kind (0 integer, 1 floating) with the field ID. Null when the
  // nib lacks the placeholder; throws when it cannot be made.
  CXRotarySlider* MakeKnob(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID);
  CXPictureSlider* MakeFader(SInt32 inID, SInt32 inFieldKind, SInt32 inFieldID);
  CXFloatEditCntrl* MakeTempoField(SInt32 inID);
  CXToggleButton* MakeToggle(SInt32 inID, SInt32 inValue);
  void MakeBypass() { MakeBypassToggle(); }

  // SetManagerSelf over the effect: hearing nothing meanwhile, the toggle showing a bypass that is on,
  // the controls shown by the step (whose failure is traced under the operation and returned), the gain
  // strip bound to the effect. 0 or the code.
  template <class Show>
  SInt16 Attach(CAudioEffect& inEffect, const char* inOperation, Show&& inShow) {
    StopReceiving();
    const SInt32 result = CXReportFailures(inOperation, [&]() -> SInt32 {
      inShow();
      return 0;
    });
    if (result != 0) {
      StartReceiving();
      return SInt16(result);
    }
    return FinishAttach(inEffect, inOperation);
  }
  // Whether the pane was let go of (no manager): its gain strip then let go of too.
  bool LetGo();

  // 4300: command 125 with the toggle's value, the other GUIs told; false for any other message.
  bool SendBypass(SInt32 inMessage);

  // The field set up over the maximum delay (30.0 at 2000 ms up to 60000.0): one decimal. Throws "nilP"
  // for a maximum of 0 (none without the field).
  static void SetUpTempoField(CXFloatEditCntrl* inField, double inMaxDelay);
  // The field shows the tempo of the delay without telling anyone (nothing without the field).
  static void ShowTempo(CXFloatEditCntrl* inField, double inMilliseconds);
  // A delay's knob or fader over 0 to the maximum delay in ms and its tempo field set up over it, both
  // showing the delay (either may be null; "nilP" thrown for a maximum of 0 with a field).
  static void SetUpDelay(CXMessageSlider* inSlider, CXFloatEditCntrl* inTempo, double inMaxDelay, double inMilliseconds);
  // Both show the delay, the field without telling anyone.
  static void ShowDelay(CXMessageSlider* inSlider, CXFloatEditCntrl* inTempo, double inMilliseconds);
  // The slider over the cut-off table (nothing for null).
  static void UseCutOffTable(CXMessageSlider* inSlider);
  // The slider takes the value as its table or normalised value (nothing for null); two decimals for
  // a floating field.
  static void ShowTable(CXMessageSlider* inSlider, double inValue);
  static void ShowNorm(CXMessageSlider* inSlider, double inValue);
  static void UseTwoDecimals(CXMessageSlider* inSlider);
  // The table value and the normalised value of a slider's message, as the effects take them.
  static float TableValueOf(const void* inSliderMsg);
  static float NormValueOf(const void* inSliderMsg);
  // The tempo of a tempo field's message (its value as a 32-bit float); 0 for null.
  static float TempoOf(const void* inFieldMsg);

  // Bound to an effect (the pane's own check of its kind comes with SetManagerSelf).
  bool HasItsEffect() const override { return GetAudioEffect() != nullptr; }

private:
  // The frame shown (the base's ShowFrame, its failure traced under the operation), hearing again.
  SInt16 FinishAttach(CAudioEffect& inEffect, const char* inOperation);
};
