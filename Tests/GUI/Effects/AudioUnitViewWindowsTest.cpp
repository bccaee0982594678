// An Audio Unit's own view in the effect windows, on the Toolbox's headless host: the test units' Delay
// with its Parameter View registered opens in the slot's editor window and in the sheet's editor pane, each
// at the view's size; a parameter set elsewhere (as a generic row sets it) moves the view's slider; the
// window's or the sheet's going closes the view, its observer with it.
#include <gtest/gtest.h>

#include "Effects/Hosting/CAUPlugIn.h"
#include "EffectsGUITestSupport.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "PlugIns/AudioUnitViews/AudioUnitCarbonView.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"

namespace effects_test {
namespace {

constexpr SInt16 kViewWidth = 370;
constexpr SInt16 kViewHeight = 8 + 3 * 28 + 8;  // the Delay's three rows

// The first slider under the view, depth first.
ControlRef FirstSlider(HIViewRef inView) {
  for (HIViewRef child = HIViewGetLastSubview(inView); child != nullptr; child = HIViewGetPreviousView(child)) {
    ControlKindRec kind{};
    if (HIViewGetKind(child, &kind) == noErr && kind.kind == 'sldr') return child;
    if (ControlRef inner = FirstSlider(child)) return inner;
  }
  return nullptr;
}

class AudioUnitViewWindows : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    AUTesting::RegisterTestUnits();
    platform::au::RegisterAudioUnitViews();
    mDelay = new CAUPlugIn;
    const ComponentDescription delay{kAudioUnitType_Effect, platform::au::kTestDelaySubType,
                                     platform::au::kTestUnitsManufacturer, 0, 0};
    ASSERT_EQ(mDelay->Load(&delay, 44100.0f, kEffectTypeEffect), 0);
    ASSERT_TRUE(mDelay->HasCustomEditor());
    mObservers = AUTesting::ObserverCount(mDelay->GetAudioUnit());
  }
  void TearDown() override {
    if (mDelay != nullptr) mDelay->Release(nullptr);
    AUTesting::Reset();
    platform::au::UnregisterAudioUnitViews();
    EffectsTest::TearDown();
  }
  // The view's first slider follows the first parameter set as a generic row sets it.
  void ExpectFollows(HIViewRef inWithin) {
    ControlRef slider = FirstSlider(inWithin);
    ASSERT_NE(slider, nullptr);
    ASSERT_EQ(mDelay->DoSetParameterValue(0, 1.0f), 0);
    EXPECT_EQ(GetControl32BitValue(slider), 1000);
    ASSERT_EQ(mDelay->DoSetParameterValue(0, 0.0f), 0);
    EXPECT_EQ(GetControl32BitValue(slider), 0);
  }

  CAUPlugIn* mDelay = nullptr;
  size_t mObservers = 0;
};

TEST_F(AudioUnitViewWindows, TheSlotsEditorWindowShowsTheViewAtItsSizeAndItsGoingClosesIt) {
  {
    CXAUPlugInEditorDLG window;
    ASSERT_EQ(window.SetManager(mDelay), 0);
    EXPECT_TRUE(mDelay->IsEditorOpen());
    const Rect content = window.GetContentBounds();
    EXPECT_EQ(content.right - content.left, kViewWidth);
    EXPECT_EQ(content.bottom - content.top, kViewHeight);
    EXPECT_EQ(AUTesting::ObserverCount(mDelay->GetAudioUnit()), mObservers + 1);
    ExpectFollows(window.GetRootControl());
  }
  EXPECT_FALSE(mDelay->IsEditorOpen());
  EXPECT_EQ(AUTesting::ObserverCount(mDelay->GetAudioUnit()), mObservers);
}

TEST_F(AudioUnitViewWindows, TheSheetsEditorPaneHoldsTheViewAtItsSizeAndTheSheetsGoingClosesIt) {
  WithInstrumentPaneSheet(mDelay, kCXAUPlugInEditorKind, kCXAUPlugInEditorPaneID, CFSTR("CXAUPlugInEditorGUI"),
                          [&](CXOffLineEfxPlugDLG& inSheet) {
                            auto* pane = dynamic_cast<CXAUPlugInEditorGUI*>(inSheet.GetAudioEffectGUI());
                            ASSERT_NE(pane, nullptr);
                            EXPECT_TRUE(mDelay->IsEditorOpen());
                            EXPECT_EQ(pane->GetWidth(), kViewWidth);
                            EXPECT_EQ(pane->GetHeight(), kViewHeight);
                            EXPECT_EQ(AUTesting::ObserverCount(mDelay->GetAudioUnit()), mObservers + 1)
                                << "one view: the sheet opened no second one";
                            ExpectFollows(pane->GetViewRef());
                          });
  EXPECT_FALSE(mDelay->IsEditorOpen());
  EXPECT_EQ(AUTesting::ObserverCount(mDelay->GetAudioUnit()), mObservers);
}

}  // namespace
}  // namespace effects_test
