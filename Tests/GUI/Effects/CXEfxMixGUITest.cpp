// The mix pane made from the bundle's nib windows over a real mix: its two halves side by side, each
// bound to its own envelope (a new mix: the selection at 0 dB, the clipboard silent, no fades), each
// half's messages reaching its envelope alone, and a pane whose halves' window is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "Effects/DSP/CEfxMix.h"
#include "FadePaneTestSupport.h"
#include "GUI/Effects/CXEfxMixGUI.h"

namespace effects_test {
namespace {

class CXEfxMixGUITest : public FadePaneTest {
protected:
  CEfxMix* MakeMix() {
    auto* mix = new CEfxMix();
    mEffects.push_back(mix);
    CAudioSelection first(2, 1000, 89200);
    CAudioSelection second(2, 0, 88200);
    EXPECT_EQ(mix->Initialize(44100, &first, &second), 0);
    return mix;
  }
  CXEfxMixGUI* MakeMixPane() { return MakePane<CXEfxMixGUI>("CXEfxMixGUI", kCXEfxMixPlaceholder, kCXEfxMixPane); }
  // A new mix and its pane bound to it, with both halves: the halves, or nulls after a failure.
  std::pair<CXEfxInOutGainGUI*, CXEfxInOutGainGUI*> BindNewMix() {
    mMix = MakeMix();
    CXEfxMixGUI* pane = MakeMixPane();
    EXPECT_NE(pane, nullptr);
    if (pane == nullptr) return {};
    EXPECT_EQ(Bind(pane, mMix), 0);
    EXPECT_NE(pane->GetSubPane1(), nullptr);
    EXPECT_NE(pane->GetSubPane2(), nullptr);
    return {pane->GetSubPane1(), pane->GetSubPane2()};
  }
  CEfxMix* mMix = nullptr;
};

TEST_F(CXEfxMixGUITest, ANewMixShowsTheSelectionAtFullLevelAndTheClipboardSilent) {
  const auto [left, right] = BindNewMix();
  ASSERT_NE(right, nullptr);
  CEfxMix* mix = mMix;
  EXPECT_EQ(left->GetManager(), mix->GetEnvelope1());
  EXPECT_EQ(right->GetManager(), mix->GetEnvelope2());
  EXPECT_EQ(left->Frame().origin.x, 0.0f);
  EXPECT_EQ(right->Frame().origin.x, left->Frame().size.width) << "side by side";
  EXPECT_EQ(right->Frame().origin.y, 0.0f);
  EXPECT_EQ(left->GetGainSlider()->GetSliderTableValue(), 0.0);
  EXPECT_EQ(right->GetGainSlider()->GetSliderNormValue(), 0.0);
  EXPECT_EQ(TextOf(right->GetGainSlider()->GetValueField()), "-INF");
  for (CXEfxInOutGainGUI* half : {left, right}) {
    ASSERT_NE(half->GetFadeInSlider(), nullptr);
    ASSERT_NE(half->GetFadeOutSlider(), nullptr);
    EXPECT_EQ(half->GetFadeInSlider()->GetSliderNormValue(), 0.0);
    EXPECT_EQ(half->GetFadeOutSlider()->GetSliderNormValue(), 0.0);
    EXPECT_EQ(half->GetFadeInSlider()->GetTableMaxValue(), 1000.0);
    EXPECT_NE(half->GetFadeInMenu(), nullptr);
  }
}

TEST_F(CXEfxMixGUITest, EachHalfsMessagesReachItsOwnEnvelopeOnly) {
  const auto [left, right] = BindNewMix();
  ASSERT_NE(right, nullptr);
  CEfxInOutGain* selection = mMix->GetEnvelope1();
  CEfxInOutGain* clipboard = mMix->GetEnvelope2();
  Slide(*right, *right->GetGainSlider(), 6.0 / 7.0);     // 0 dB
  Slide(*right, *right->GetFadeInSlider(), 0.1);         // 100 ms
  Choose(*right, kCXFadeOutShapeMenu, 3);
  EXPECT_FLOAT_EQ(clipboard->GetGain(0), 1.0f);
  EXPECT_EQ(clipboard->GetFadeInLength(0), 4410);
  EXPECT_EQ(clipboard->GetFadeOutCurveExp(0), 0.25f);
  EXPECT_EQ(selection->GetGain(0), 1.0f);
  EXPECT_EQ(selection->GetFadeInLength(0), 0);
  EXPECT_EQ(selection->GetFadeOutCurveExp(0), 0.5f);
  EXPECT_FLOAT_EQ(float(right->GetFadeInSlider()->GetSliderNormValue()), 0.1f) << "its echo";
  EXPECT_EQ(left->GetFadeInSlider()->GetSliderNormValue(), 0.0) << "not the other's";
  Slide(*left, *left->GetGainSlider(), 0.0);
  EXPECT_EQ(selection->GetGain(0), 0.0f);
  EXPECT_FLOAT_EQ(clipboard->GetGain(0), 1.0f);
  EXPECT_NEAR(right->GetGainSlider()->GetSliderTableValue(), 0.0, 1e-6);
}

TEST_F(CXEfxMixGUITest, WithoutTheHalvesWindowThePaneHasNoHalvesAndStillAttaches) {
  std::filesystem::remove(std::filesystem::path(Path("nibs")) / "AudioEditor" / "CXEfxMixSubGUI.ui");
  CEfxMix* mix = MakeMix();
  CXEfxMixGUI* pane = MakeMixPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetSubPane1(), nullptr);
  EXPECT_EQ(pane->GetSubPane2(), nullptr);
  EXPECT_EQ(Bind(pane, mix), 0);
  EXPECT_EQ(pane->SetManager(nullptr), 0);
}

TEST_F(CXEfxMixGUITest, AnEffectThatIsNoMixIsRefusedAndLettingGoFreesTheHalves) {
  CEfxMix* mix = MakeMix();
  CXEfxMixGUI* pane = MakeMixPane();
  ASSERT_NE(pane, nullptr);
  ASSERT_EQ(Bind(pane, mix), 0);
  EXPECT_EQ(pane->SetManager(nullptr), 0);
  EXPECT_EQ(pane->GetSubPane1()->GetManager(), nullptr);
  EXPECT_EQ(pane->GetSubPane2()->GetManager(), nullptr);
  SteeredFade* fade = MakeFade(100);
  EXPECT_EQ(pane->SetManager(fade), SInt16(kResultMissingObject));
  // A mix not yet initialised has no envelopes: the halves stay free.
  auto* bare = new CEfxMix();
  mEffects.push_back(bare);
  EXPECT_EQ(pane->SetManager(bare), 0);
  EXPECT_EQ(pane->GetSubPane1()->GetManager(), nullptr);
}

}  // namespace
}  // namespace effects_test
