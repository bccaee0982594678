// What the knob and fader panes of the slot effects share (reverb, filters, equaliser): their controls
// made from the nib placeholders under the pane's view, the backdrops put behind every other view, and
// their base CXKnobPaneGUI with the bypass toggle and the output gain strip bound to the effect.
//
//   'cImg' 1000, 'bsVi' 2000 ..  the background image and panels, behind their siblings
//   'tBtn' 4300                  the bypass toggle (command 125, the sender not told)
//   'cBtn' 4400                  the reset button (command 115)
//   'asgG' 13000                 the output gain strip (faders, bars, readouts and lights of the strip)
//
// A placeholder the nib lacks gives null and no failure; one whose control cannot be made throws the
// creator's code. Main thread only.
#pragma once

#include <memory>

#include "GUI/Effects/CXDSPEffectGUI.h"
#include "System/MacTypes.h"
#include "Toolbox/HIView.h"

class CAudioEffect;
class CReceiver;
class CXAudioGeneratorGainCtrlGUI;
class CXButton;
class CXPictureSlider;
class CXRotarySlider;
class CXSlider;
class CXToggleButton;

enum : SInt32 {
  kCXKnobPaneImage = 1000,
  kCXKnobPaneFirstPanel = 2000,
  kCXKnobPaneBypass = 4300,
  kCXKnobPaneReset = 4400,
  kCXKnobPaneGainStrip = 13000,
};
enum : OSType { kCXKnobPaneGainStripKind = 'asgG' };

// The knob 'RotS' (ID) or the fader 'PctS' (ID): its value message the ID, heard by the listener, its field
// of the mode (0 'Enct', 1 'flEc') with the field ID.
CXRotarySlider* CXMakePaneKnob(HIViewRef inPane, SInt32 inID, SInt32 inDisplayMode, SInt32 inFieldID,
                               CReceiver* inListener);
CXPictureSlider* CXMakePaneFader(HIViewRef inPane, SInt32 inID, SInt32 inDisplayMode, SInt32 inFieldID,
                                 CReceiver* inListener);
// The toggle 'tBtn' or the button 'cBtn' (ID), its value message the ID, heard by the listener.
CXToggleButton* CXMakePaneToggle(HIViewRef inPane, SInt32 inID, CReceiver* inListener);
CXButton* CXMakePaneButton(HIViewRef inPane, SInt32 inID, CReceiver* inListener);
// The image 1000 and the panels 2000 to the last one given, each made and put behind its siblings.
void CXPutBackdropsBehind(HIViewRef inPane, SInt32 inLastPanel);

// The toggle pressed or released without telling anyone (null: nothing).
void CXShowToggle(CXToggleButton* inToggle, bool inOn);
// The slider at the value through its table, its field showing the value itself (a float's seven digits;
// a whole field the nearest whole number). A value past the table's ends (8820 Hz on a table that stops
// at 7500) puts the slider at that end, the field's range widened to hold the value until a value within
// the table comes back. A value that is not finite leaves the slider as it is. Null: nothing.
void CXShowTableValue(CXSlider* inSlider, double inValue);
// The slider at the normalised position (0 .. 1; a value that is not finite leaves it as it is), its
// field showing the position's table value as above.
void CXShowNormValue(CXSlider* inSlider, double inPosition);

// The output gain strip of the pane, made under its placeholder 'asgG' 13000 and bound to the effect:
// null when the pane's nib has none. Throws the strip's failure.
std::unique_ptr<CXAudioGeneratorGainCtrlGUI> CXMakeGainStrip(HIViewRef inPane, CAudioEffect* inEffect);

// The base of the knob panes: the backdrops, the bypass toggle and the gain strip. The bypass toggle sends
// 125 with its value (the sender not told), and shows the effect's flag on binding and the value whenever the
// effect tells 125 (another pane's toggle, a project giving the effect its state back). The gain strip is made and bound with the
// effect and let go with it.
class CXKnobPaneGUI : public CXDSPEffectGUI {
public:
  explicit CXKnobPaneGUI(HIViewRef inView);
  ~CXKnobPaneGUI() override;

  // 4300 as above (no effect of the pane's kind or a null value: nothing sent); the rest the base's.
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override;
  // 125 as above, then the base's, as every other message.
  SInt16 ListenFromManager(SInt32 inMessage, const void* inParam) override;

  CXToggleButton* GetBypassToggle() const { return mBypass; }
  CXAudioGeneratorGainCtrlGUI* GetGainStrip() const { return mGainStrip.get(); }

protected:
  // Whether the pane is bound to an effect of its kind.
  virtual bool HasItsEffect() const = 0;
  // In FinishCreate, once the nib's subviews are the pane's: the backdrops behind (panels 2000 to the
  // last) and the bypass toggle made.
  void MakeFrame(SInt32 inLastPanel);
  // The bypass toggle alone, from its placeholder (none without one).
  void MakeBypassToggle();
  // 125 with the flag to the effect, the other GUIs told.
  void SendBypassOf(bool inOn);
  // In SetManagerSelf, hearing nothing: the toggle at the effect's flag, the strip made and bound (a
  // failure thrown).
  void ShowFrame(CAudioEffect& inEffect);
  // The pane let go of its effect: the strip too.
  void LetGoOfFrame();

private:
  CXToggleButton* mBypass = nullptr;  // a subview
  std::unique_ptr<CXAudioGeneratorGainCtrlGUI> mGainStrip;
};
