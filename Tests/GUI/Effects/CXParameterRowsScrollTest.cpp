// A plug-in of 2000 parameters (a scripted unit) in the generic window and in the sheet's rows pane: the
// height is held (the screen's free height, 480), the rows scroll by the bar and by the wheel, and the last
// row, scrolled into view, is reached and its slider sets its parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "EffectsGUITestSupport.h"
#include "Effects/Hosting/CAUPlugIn.h"
#include "GUI/Effects/CXAUPlugInGUI.h"
#include "GUI/Effects/CXAudioEffectDLG.h"
#include "GUI/Effects/CXAudioEffectParamGUI.h"
#include "GUI/Toolkit/Sliders/CXStandardSlider.h"
#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "PlugIns/AudioUnits/AURegistry.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/MacWindows.h"

namespace effects_test {
namespace {

constexpr int kParameters = 2000;

CAUPlugIn* LoadManyParameters() {
  platform::au::UnitSpec spec;
  for (int i = 0; i < kParameters; ++i)
    spec.parameters.push_back({AudioUnitParameterID(i), "Parameter " + std::to_string(i + 1),
                               kAudioUnitParameterUnit_Generic, 0.0f, 1.0f, 0.25f});
  const ComponentDescription description{kAudioUnitType_Effect, 'p2k ', 'Scri', 0, 0};
  AUTesting::RegisterScriptedUnit(description, "Script: 2000 Parameters", spec);
  auto* unit = new CAUPlugIn;
  EXPECT_EQ(unit->Load(&description, 44100.0f, kEffectTypeEffect), 0);
  return unit;
}

// Where the view lies in the list's scroller, and whether all of it is inside the scroller's bounds.
HIRect InScroller(HIViewRef inView, const CXParameterRowsList& inList) {
  HIRect frame{};
  HIViewGetBounds(inView, &frame);
  HIViewConvertRect(&frame, inView, inList.GetScroller()->GetViewRef());
  return frame;
}
bool InView(HIViewRef inView, const CXParameterRowsList& inList) {
  const HIRect frame = InScroller(inView, inList);
  HIRect bounds{};
  HIViewGetBounds(inList.GetScroller()->GetViewRef(), &bounds);
  return frame.origin.y >= bounds.origin.y && frame.origin.y + frame.size.height <= bounds.origin.y + bounds.size.height;
}

class ParameterRowsScroll : public EffectsTest {
protected:
  void SetUp() override {
    EffectsTest::SetUp();
    if (HasFatalFailure()) return;
    mUnit = LoadManyParameters();
    ASSERT_EQ(mUnit->GetNumOfParameters(), kParameters);
  }
  void TearDown() override {
    if (mUnit != nullptr) mUnit->Release(nullptr);
    AUTesting::Reset();
    EffectsTest::TearDown();
  }

  // The list held at its height scrolls by its bar to the end, by the wheel back up, and its last row,
  // shown, is the one the point of its slider hits; the slider's move sets the last parameter.
  void ExpectScrolls(const CXParameterRowsList& inList, float inMostHeight, WindowRef inWindow) {
    ASSERT_EQ(inList.GetRows().size(), size_t(kParameters));
    const float rowHeight = inList.GetRowsHeight() / kParameters;
    EXPECT_TRUE(inList.Scrolls());
    EXPECT_EQ(inList.GetSize().height, inMostHeight);
    ControlRef bar = inList.GetBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(HIViewIsVisible(bar));
    EXPECT_EQ(GetControl32BitMaximum(bar), SInt32(inList.GetRowsHeight() - inMostHeight));

    CXAudioEffectParamGUI* first = inList.GetRows().front();
    CXAudioEffectParamGUI* last = inList.GetRows().back();
    EXPECT_TRUE(InView(first->GetViewRef(), inList));
    EXPECT_FALSE(InView(last->GetViewRef(), inList));

    // The thumb dragged to the bottom, as the bar reports it to its action procedure.
    SetControl32BitValue(bar, GetControl32BitMaximum(bar));
    CXScrollerView::ScrollingFeedbackProc(bar, kControlIndicatorPart);
    EXPECT_FALSE(InView(first->GetViewRef(), inList));
    ASSERT_TRUE(InView(last->GetViewRef(), inList));
    HIRect slider = InScroller(last->GetSlider()->GetViewRef(), inList);
    HIPoint centre{slider.origin.x + slider.size.width / 2, slider.origin.y + slider.size.height / 2};
    HIViewConvertPoint(&centre, inList.GetScroller()->GetViewRef(), HIViewGetRoot(inWindow));
    HIViewRef hit = nullptr;
    ASSERT_EQ(HIViewGetSubviewHit(HIViewGetRoot(inWindow), &centre, true, &hit), noErr);
    bool onSlider = false;  // the slider or a part of it
    for (HIViewRef view = hit; view != nullptr && !onSlider; view = HIViewGetSuperview(view))
      onSlider = view == last->GetSlider()->GetViewRef();
    EXPECT_TRUE(onSlider);

    SliderValueMsg moved{0.75, 0.75, 0};
    last->GetSlider()->BroadcastMessageToReceivers(kCXParamRowSlider, &moved);
    EXPECT_FLOAT_EQ(mUnit->GetParameterValue(kParameters - 1), 0.75f);
    EXPECT_FLOAT_EQ(mUnit->GetParameterValue(kParameters - 2), 0.25f);

    // Three wheel lines up: three rows back, the bar following.
    const SInt32 bottom = GetControl32BitValue(bar);
    TBTest::Wheel(last->GetViewRef(), HIPoint{4, 4}, kEventMouseWheelAxisY, 3);
    TBTest::RunUntilIdle();
    EXPECT_EQ(GetControl32BitValue(bar), bottom - SInt32(3 * rowHeight));
    EXPECT_FALSE(InView(last->GetViewRef(), inList));
    EXPECT_TRUE(InView(inList.GetRows()[kParameters - 4]->GetViewRef(), inList));

    // The navigation keys to the front window: home to the top, page down a page less one row (the row
    // that was partly shown at the bottom then the first one wholly shown), page up back, end to the bottom.
    const auto key = [&](TBTest::Key inKey) {
      TBTest::PressKey(inKey);
      TBTest::RunInput();
    };
    const auto firstAfterPage = size_t(std::ceil((inMostHeight - rowHeight) / rowHeight));
    key(TBTest::Key::kHome);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    EXPECT_TRUE(InView(first->GetViewRef(), inList));
    key(TBTest::Key::kPageDown);
    EXPECT_EQ(GetControl32BitValue(bar), SInt32(inMostHeight - rowHeight));
    EXPECT_FALSE(InView(first->GetViewRef(), inList));
    EXPECT_TRUE(InView(inList.GetRows()[firstAfterPage]->GetViewRef(), inList));
    EXPECT_FALSE(InView(inList.GetRows()[firstAfterPage - 1]->GetViewRef(), inList));
    key(TBTest::Key::kPageUp);
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    key(TBTest::Key::kPageUp);  // held at the top
    EXPECT_EQ(GetControl32BitValue(bar), 0);
    key(TBTest::Key::kEnd);
    EXPECT_EQ(GetControl32BitValue(bar), GetControl32BitMaximum(bar));
    EXPECT_TRUE(InView(last->GetViewRef(), inList));
  }

  CAUPlugIn* mUnit = nullptr;
};

TEST_F(ParameterRowsScroll, TheGenericWindowHoldsItsHeightAndScrollsToTheLastRow) {
  Rect screen{};
  GetAvailableWindowPositioningBounds(GetMainDevice(), &screen);
  auto window = std::make_unique<CXAUPlugInNoEditorDLG>();
  ASSERT_EQ(window->SetManager(mUnit), 0);
  window->Show();
  const Rect content = window->GetContentBounds();
  const CXParameterRowsList& list = window->GetRowsList();
  EXPECT_EQ(content.bottom - content.top, screen.bottom - screen.top);
  EXPECT_EQ(content.right - content.left, SInt16(list.GetSize().width));
  ExpectScrolls(list, float(screen.bottom - screen.top), window->GetWindowRef());
  window->SetManager(nullptr);
}

TEST_F(ParameterRowsScroll, TheSheetsRowsPaneHoldsItsHeightAndScrollsToTheLastRow) {
  WithInstrumentPaneSheet(mUnit, kCXAUPlugInNoEditorKind, kCXAUPlugInNoEditorPaneID, CFSTR("CXAUPlugInNoEditorGUI"),
                          [&](CXOffLineEfxPlugDLG& inSheet) {
                            auto* pane = dynamic_cast<CXAUPlugInNoEditorGUI*>(inSheet.GetAudioEffectGUI());
                            ASSERT_NE(pane, nullptr);
                            EXPECT_EQ(pane->GetHeight(), kCXPlugInRowsPaneMostHeight);
                            EXPECT_EQ(pane->GetWidth(), pane->GetRowsList().GetSize().width);
                            ExpectScrolls(pane->GetRowsList(), kCXPlugInRowsPaneMostHeight, inSheet.GetWindowRef());
                          });
}

}  // namespace
}  // namespace effects_test
