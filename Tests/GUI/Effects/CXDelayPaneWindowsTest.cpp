// The delay family's panes in the windows of real effect slots, each effect made by its slot index as the
// program registers them (9 chorus, 16 stereoizer, 17 feedback delay, 18 dual delay, 19 multi-tap
// delay): the window holds its pane bound to the slot's effect, sized to the pane, and the pane's gain
// strip follows the effect's meters on the time poll once audio passed through the slot, and its bypass
// toggle bypasses the slot's effect, which then passes what it is given.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Core/Progress/CTimePoller.h"
#include "Effects/DSP/IntEffectCreators.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXEffectWindowMaker.h"
#include "GUI/Effects/CXEfxChorusGUI.h"
#include "GUI/Effects/CXEfxDelayWFbkGUI.h"
#include "GUI/Effects/CXEfxMultiTapDelayWFbkGUI.h"
#include "GUI/Toolkit/Meters/CXAudioGeneratorGainCtrlGUI.h"
#include "GUI/Toolkit/Meters/CXVMeter.h"

namespace effects_test {
namespace {

class CXDelayPaneWindowsTest : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    InstallEffectWindows();
    CEffectSlotHost::Install();
    RegisterIntEffectCreators();
  }
  void TearDown() override {
    mSlots.clear();
    CAudioEffectCreators::Clear();
    CEffectSlotHost::SetWindowMaker(nullptr);
    EffectsTest::TearDown();
  }
  CAudioEffectControl& NewSlot() {
    mSlots.push_back(std::make_unique<CAudioEffectControl>());
    EXPECT_EQ(mSlots.back()->Initialize(0, 256), 0);
    return *mSlots.back();
  }
  static SInt16 Load(CAudioEffectControl& ioSlot, SInt32 inIndex) {
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, inIndex};
    return ioSlot.DoCommand(kAudioEffectCtrlCmd_NewEffect, &message);
  }

  std::vector<std::unique_ptr<CAudioEffectControl>> mSlots;
};

template <class TPane>
bool Is(CXAudioEffectGUI* inPane) {
  return dynamic_cast<TPane*>(inPane) != nullptr;
}

TEST_F(CXDelayPaneWindowsTest, EachSlotIndexOfTheFamilyOpensItsPaneAndItsMetersMoveOnThePoll) {
  struct Case {
    SInt32 index;
    const char* pane;
    bool (*is)(CXAudioEffectGUI*);
  } cases[] = {{9, "chorus", &Is<CXEfxChorusGUI>},
               {16, "stereoizer", &Is<CXEfxStereoizerGUI>},
               {17, "feedback delay", &Is<CXEfxDelayWFbkGUI>},
               {18, "dual delay", &Is<CXEfxDualDelayWFbkGUI>},
               {19, "multi-tap delay", &Is<CXEfxMultiTapDelayWFbkGUI>}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pane);
    CAudioEffectControl& slot = NewSlot();
    ASSERT_EQ(Load(slot, c.index), 0);
    ASSERT_NE(slot.GetEditWindow(), nullptr);
    auto* window = dynamic_cast<CXTphEffectDLG*>(slot.GetEditWindow()->GetGUIPart());
    ASSERT_NE(window, nullptr);
    auto* pane = dynamic_cast<CXDelayFamilyPaneGUI*>(window->GetAudioEffectGUI());
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(c.is(pane));
    auto* effect = dynamic_cast<CAudioEffect*>(slot.GetAudioEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(pane->GetManager(), effect);
    HIRect paneFrame{};
    HIViewGetFrame(pane->GetViewRef(), &paneFrame);
    Rect content{};
    GetWindowBounds(window->GetWindowRef(), kWindowContentRgn, &content);
    EXPECT_EQ(content.right - content.left, SInt32(paneFrame.size.width));
    EXPECT_EQ(content.bottom - content.top, SInt32(paneFrame.size.height));
    ASSERT_EQ(slot.DoCommand(kAudioEffectCtrlCmd_OpenEditWnd, nullptr), 0);
    EXPECT_TRUE(window->IsVisible());

    // Loud audio through the slot, then the poll: both bars of the strip rise.
    CXAudioGeneratorGainCtrlGUI* strip = pane->GetGainStrip();
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->GetManager(), effect);
    ASSERT_NE(strip->GetLeftVMeter(), nullptr);
    ASSERT_NE(strip->GetRightVMeter(), nullptr);
    EXPECT_EQ(strip->GetLeftVMeter()->GetVMeterValue(), 0.0f);
    std::vector<float> left(256), right(256), outLeft(256), outRight(256);
    for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = (i % 2 == 0) ? 0.5f : -0.5f;
    float* in[2] = {left.data(), right.data()};
    float* out[2] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 8; ++block) {
      UInt32 delivered = 0;
      ASSERT_EQ(slot.ProcessAudioBuffers(0, in, out, 2, 256, &delivered, 0, 44100.0f, 0), 0);
    }
    EventRecord poll = CTimePoller::MakeTimePollEvent();
    effect->DoTimePoll(&poll);
    EXPECT_GT(strip->GetLeftVMeter()->GetVMeterValue(), 0.0f);
    EXPECT_GT(strip->GetRightVMeter()->GetVMeterValue(), 0.0f);

    // The bypass toggle of the window bypasses the slot's effect; a second click lets it run again.
    ASSERT_NE(pane->GetBypassToggle(), nullptr);
    for (bool bypassed : {true, false}) {
      Click(pane->GetBypassToggle()->GetViewRef());
      EXPECT_EQ(bool(effect->IsEffectBypassON()), bypassed);
      EXPECT_EQ(pane->GetBypassToggle()->GetValue(), bypassed ? 1 : 0);
      if (!bypassed) continue;
      // bypassed, the slot passes what it is given: no echo, no chorus
      for (int block = 0; block < 4; ++block) {
        UInt32 delivered = 0;
        ASSERT_EQ(slot.ProcessAudioBuffers(0, in, out, 2, 256, &delivered, 0, 44100.0f, 0), 0);
        ASSERT_EQ(delivered, 256u);
      }
      EXPECT_EQ(outLeft, left);
      EXPECT_EQ(outRight, right);
    }
  }
}

}  // namespace
}  // namespace effects_test
