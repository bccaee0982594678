// What the suites of the delay family's panes share: the panes made from the bundle's nib windows of
// "Effx" (or a test window) as their class or as a class that notes what its effect told it, bound to
// real effects beside a GUI that hears every command the effect accepted; a knob or fader turned as the
// user turns it; and the one value of a command the effect told since the last clear.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <type_traits>

#include "Effects/Hosting/CAudioEffect.h"
#include "FadePaneTestSupport.h"
#include "GUI/Effects/CXDelayFamilyPaneGUI.h"
#include "GUI/Toolkit/Fields/CXFloatEditCntrl.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "GUI/Toolkit/Views/CXButton.h"

namespace effects_test {

// Whether a pane that notes what it was told heard the command.
inline bool WasTold(const std::vector<SInt32>& inTold, SInt32 inCommand) {
  return std::find(inTold.begin(), inTold.end(), inCommand) != inTold.end();
}

class DelayPaneTest : public FadePaneTest {
protected:
  // An effect of the class at the rate with the family's default maximum delay, held by the test.
  template <class TEffect>
  TEffect* MakeEffect(UInt32 inRate = 44100) {
    auto* effect = new TEffect();
    mEffects.push_back(effect);
    EXPECT_EQ(effect->Initialize(inRate, -1), 0);
    return effect;
  }
  // The pane in place of the placeholder of the window of "Effx", bound to the effect, its window shown.
  template <class TPane>
  TPane* Pane(CAudioEffect* inEffect, const char* inWindow, OSType inSignature, SInt32 inID,
              CFStringRef inNib = CFSTR("Effx")) {
    TPane* pane = MakePaneAs<TPane>(inWindow, inSignature, inID, inNib);
    if (pane == nullptr) return nullptr;
    EXPECT_EQ(Bind(pane, inEffect), 0);
    mHeard.keep = mKeep;
    ShowLastWindow();
    mHeard.heardList.clear();
    return pane;
  }
  // The user's turn of a knob or fader to the position: its value message as the slider sends it.
  static void Turn(CXAudioEffectGUI& inPane, CXMessageSlider* inSlider, double inPosition) {
    ASSERT_NE(inSlider, nullptr);
    SliderValueMsg message{inPosition, inSlider->Norm2TableValue(inPosition), 0};
    inPane.ListenToMessageFromController(inSlider->GetValueMessage(), &message);
  }
  // The user's tempo typed into a field: its message with the value as the field tells it.
  static void Tempo(CXAudioEffectGUI& inPane, SInt32 inFieldID, float inTempo) {
    inPane.ListenToMessageFromController(inFieldID, &inTempo);
  }
  // The one value of the command the effect told since the last clear (none: NaN, ~0 for a count, a
  // record of NaN for the rest).
  template <class TValue = float>
  TValue Sent(SInt32 inCommand) const {
    EXPECT_EQ(mHeard.Count(inCommand), 1u) << "command " << inCommand;
    if constexpr (std::is_floating_point_v<TValue>) {
      return LastHeard<TValue>(inCommand).value_or(std::numeric_limits<TValue>::quiet_NaN());
    } else if constexpr (std::is_integral_v<TValue>) {
      return LastHeard<TValue>(inCommand).value_or(~TValue{});
    } else {
      return LastHeard<TValue>(inCommand).value_or(TValue{std::numeric_limits<float>::quiet_NaN()});
    }
  }
  // Every command told since the last clear, in order.
  std::vector<SInt32> Told() const { return mHeard.Messages(); }
  // The knob's table value, NaN without the knob.
  static double TableOf(CXMessageSlider* inSlider) {
    return inSlider != nullptr ? inSlider->GetSliderTableValue() : std::nan("");
  }
  static double NormOf(CXMessageSlider* inSlider) {
    return inSlider != nullptr ? inSlider->GetSliderNormValue() : std::nan("");
  }
  // The user's click on the bypass toggle.
  static void ClickBypass(CXDelayFamilyPaneGUI& inPane) {
    ASSERT_NE(inPane.GetBypassToggle(), nullptr);
    Click(inPane.GetBypassToggle()->GetViewRef());
  }

  size_t mKeep = sizeof(float);  // the bytes of each command's value kept
};

}  // namespace effects_test
