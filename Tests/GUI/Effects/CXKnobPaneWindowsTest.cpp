// The knob panes in the windows of real effect slots: each slot index of the reverbs, filters and
// equaliser loaded as the program registers the built-in effects (command 129) gets its pane in the
// window titled with the effect's name, bound to the effect with its gain strip; a project reopens a
// shown window with the pane showing the effect's saved state (a bypass included).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Effects/DSP/CEfxReverb.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "EffectsGUITestSupport.h"
#include "SlotWindowsTestSupport.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXEfx7BandsEQGUI.h"
#include "GUI/Effects/CXEfxParametricFilterGUI.h"
#include "GUI/Effects/CXEfxReverbGUI.h"
#include "GUI/Effects/CXEfxSVFilterGUI.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Sliders/CXPictureSlider.h"
#include "Support/CFTestSupport.h"
#include "Support/TestMemoryStream.h"

namespace effects_test {
namespace {

class KnobPaneWindows : public EffectsTest, protected EffectSlots {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    RegisterIntEffectCreators();
    InstallEffectWindows();
    CEffectSlotHost::Install();
  }
  void TearDown() override {
    mSlots.clear();
    CAudioEffectCreators::Clear();
    CEffectSlotHost::SetWindowMaker(nullptr);
    EffectsTest::TearDown();
  }
  static CXTphEffectDLG* Window(CAudioEffectControl& inSlot) { return WindowOf<CXTphEffectDLG>(inSlot); }
  static std::string NameOf(CAudioEffect* inEffect) {
    Str255 name{};
    inEffect->GetEffectName(name);
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
  }
};

template <class TPane>
CXAudioGeneratorGainCtrlGUI* StripOf(CXAudioEffectGUI* inPane) {
  auto* pane = dynamic_cast<TPane*>(inPane);
  return pane != nullptr ? pane->GetGainStrip() : nullptr;
}

TEST_F(KnobPaneWindows, EachSlotIndexGetsItsPaneInAWindowOfItsName) {
  struct Case {
    SInt32 index;
    CXAudioGeneratorGainCtrlGUI* (*strip)(CXAudioEffectGUI*);
  } cases[] = {
      {6, &StripOf<CXEfxParametricFilterGUI>}, {7, &StripOf<CXEfx7BandsEQGUI>},  {8, &StripOf<CXEfxReverbGUI>},
      {11, &StripOf<CXEfxSVFilterGUI>},        {12, &StripOf<CXEfxSVFilterGUI>}, {13, &StripOf<CXEfxSVFilterGUI>},
      {14, &StripOf<CXEfxSVFilterGUI>},        {15, &StripOf<CXEfxSVFilterGUI>}, {20, &StripOf<CXEfxReverbGUI>},
  };
  CAudioEffectControl& slot = NewSlot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    ASSERT_EQ(LoadInto(slot, kAudioEffectTypeIntEffect, c.index), 0);
    CXTphEffectDLG* window = Window(slot);
    ASSERT_NE(window, nullptr);
    auto* effect = dynamic_cast<CAudioEffect*>(slot.GetAudioEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(Title(window), NameOf(effect));
    CXAudioEffectGUI* pane = window->GetAudioEffectGUI();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->GetManager(), effect);
    CXAudioGeneratorGainCtrlGUI* strip = c.strip(pane);
    ASSERT_NE(strip, nullptr) << "the pane of the index's effect, with its gain strip";
    EXPECT_EQ(strip->GetManager(), effect);
    const Rect content = window->GetContentBounds();
    HIRect frame{};
    HIViewGetFrame(pane->GetViewRef(), &frame);
    EXPECT_EQ(content.right - content.left, SInt16(frame.size.width));
    EXPECT_EQ(content.bottom - content.top, SInt16(frame.size.height));
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
    EXPECT_TRUE(window->IsVisible());
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_CloseEditWnd, nullptr), 0);
  }
  EXPECT_EQ(Title(Window(slot)), "Reverb 2");
}

TEST_F(KnobPaneWindows, AProjectReopensAShownReverbWindowShowingTheSavedState) {
  CAudioEffectControl& saved = NewSlot();
  ASSERT_EQ(LoadInto(saved, kAudioEffectTypeIntEffect, 8), 0);
  auto* reverb = dynamic_cast<CEfxReverb*>(saved.GetAudioEffect());
  ASSERT_NE(reverb, nullptr);
  float preDelay = 60.0f;
  ASSERT_EQ(reverb->DoCommand(kEfxReverbCmd_SetPreDelay, &preDelay), 0);
  UInt32 bypass = 1;
  ASSERT_EQ(reverb->DoCommand(kAudioProcCmd_SetBypass, &bypass), 0);
  ASSERT_EQ(saved.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
  CAudioEffectControl& loaded = Reopened(saved);
  ASSERT_FALSE(HasFailure());
  CXTphEffectDLG* window = Window(loaded);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->IsVisible());
  EXPECT_EQ(Title(window), "Reverb 1");
  auto* pane = dynamic_cast<CXEfxReverbGUI*>(window->GetAudioEffectGUI());
  ASSERT_NE(pane, nullptr);
  EXPECT_NEAR(pane->GetPreDelayKnob()->GetSliderTableValue(), 60.0, 1e-4);
  EXPECT_EQ(pane->GetBypassToggle()->GetValue(), 1);
}

}  // namespace
}  // namespace effects_test
