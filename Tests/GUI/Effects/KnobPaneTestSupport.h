// What the knob pane suites share (reverb, filters, equaliser): the real effects made at a rate, their
// panes made from the bundle's "Effx" windows (or a test window) and bound beside a GUI that hears the
// effect, each pane noting what its effect told it; the user's turn of a knob or fader and press of a
// toggle or button as the control sends them; and the effect's own broadcasts, as another GUI or a
// program change causes them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "AudioEngine/CAudioIOProcessor.h"
#include "FadePaneTestSupport.h"
#include "GUI/Toolkit/Fields/CXEditNumCntrl.h"
#include "GUI/Toolkit/Sliders/CXMessageSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace effects_test {

class KnobPaneTest : public FadePaneTest {
protected:
  // A new effect of the class, initialised at the rate.
  template <class TEffect>
  TEffect* MakeEffect(UInt32 inRate) {
    auto* effect = new TEffect();
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(inRate), 0);
    return effect;
  }
  // The pane of the table made from the window of the nib, noting what it is told, bound to the effect
  // beside the hearing GUI (its answer expected 0), the window shown; null when there is none.
  template <class TPane>
  NotedPane<TPane>* Bound(CAudioEffect* inEffect, const char* inWindow, OSType inSignature, SInt32 inID,
                          CFStringRef inNib = CFSTR("Effx")) {
    auto* pane = MakePaneAs<NotedPane<TPane>>(inWindow, inSignature, inID, inNib);
    if (pane == nullptr) return nullptr;
    EXPECT_EQ(Attach(pane, inEffect), 0);
    mHeard.heardList.clear();
    pane->told.clear();
    ShowLastWindow();
    return pane;
  }

  // The pane bound to the effect beside the hearing GUI, which keeps the first 4 bytes of each record (the
  // smallest record of these effects; a test keeps more where it needs to): the pane's answer.
  SInt16 Attach(CXAudioEffectGUI* inPane, CAudioEffect* inEffect) {
    const SInt16 result = Bind(inPane, inEffect);
    mHeard.keep = 4;
    return result;
  }

  // The user turns a knob or moves a fader to the position: its value message as it sends it.
  static void Turn(CXAudioEffectGUI& inPane, CXMessageSlider* inKnob, double inPosition) {
    ASSERT_NE(inKnob, nullptr);
    SliderValueMsg message{inPosition, inKnob->Norm2TableValue(inPosition), 0};
    inPane.ListenToMessageFromController(inKnob->GetValueMessage(), &message);
  }
  // The user presses a toggle (its value flips first) or a button, as the control sends it.
  static void Press(CXAudioEffectGUI& inPane, CXButton* inButton) {
    ASSERT_NE(inButton, nullptr);
    if (dynamic_cast<CXToggleButton*>(inButton) != nullptr) inButton->SetValue(inButton->GetValue() == 0 ? 1 : 0, 0);
    SInt32 value = inButton->GetValue();
    inPane.ListenToMessageFromController(inButton->GetValueMessage(), &value);
  }
  // The effect runs a command from the hearing GUI, every GUI told (the hearing one too); its answer.
  SInt16 FromElsewhere(CAudioEffect* inEffect, SInt32 inCommand, void* ioParam) {
    return inEffect->DoCommand(mHeard.GetGUIID(), inCommand, ioParam, true, true);
  }

  // What the effect told the hearing GUI since the last clear, its commands of interest only (gain strip
  // and meters left out, and the history cleared on a bypass, 123).
  std::vector<SInt32> Commands() const {
    std::vector<SInt32> commands;
    for (SInt32 message : mHeard.Messages())
      if (message >= 115 && message <= 160 && message != kAudioProcCmd_ClearHistory) commands.push_back(message);
    return commands;
  }
  // A command's told count on a noted pane.
  template <class TPane>
  static size_t ToldCount(const NotedPane<TPane>& inPane, SInt32 inCommand) {
    return size_t(std::count(inPane.told.begin(), inPane.told.end(), inCommand));
  }
  void ClearHeard() { mHeard.heardList.clear(); }

  // A slider's field's number as shown ("(none)" without a field).
  static std::string FieldText(CXSlider* inSlider) {
    return inSlider != nullptr ? TextOf(inSlider->GetValueField()) : "(none)";
  }
};

}  // namespace effects_test
