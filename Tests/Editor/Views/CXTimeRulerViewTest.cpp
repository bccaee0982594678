// The time ruler bound to a waveform view of a sample: its ticks and labels as drawn (pixels and the
// recorded drawing) in the clock mode, a label of the other modes, a drag scrolling the view by the mouse's
// movement, the cursor over a scrollable view, the tick colour, and a ruler with nothing to measure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Display/CTimeDisplayerSetter.h"
#include "Editor/EditorTestSupport.h"
#include "Editor/Views/CXMarkerPane.h"
#include "Editor/Views/CXTimeRulerView.h"

namespace {

using editor_test::CXTestSampleWaveform;
using editor_test::PixelOf;

class CXTimeRulerViewTest : public editor_test::SampleViewTest {
protected:
  void SetUp() override {
    SampleViewTest::SetUp();
    if (HasFatalFailure()) return;
    CTimeDisplayerSetter::AssignTimeDisplayerSetter(new CTimeDisplayerSetter);
    mView = View(2000);
    ASSERT_NE(mView, nullptr);
    // 441 frames per pixel at 44.1 kHz: 10 ms a pixel, a label every second.
    ASSERT_EQ(mView->Initialize(Sample("t.wav", {std::vector<SInt16>(882000, 0)})), 0);
    mView->StoreFramesPerPixForTests(441);
    mRuler = mView->GetTimeRuler();
    ASSERT_NE(mRuler, nullptr);
  }
  void TearDown() override {
    CTimeDisplayerSetter::ReleaseTimeDisplayerSetter();
    SampleViewTest::TearDown();
  }
  // The labels drawn, left to right.
  std::vector<std::string> Labels() {
    std::vector<std::string> labels;
    bool inked = true;
    for (const TBDrawingCall& call : TBTest::RecordDrawing(mRuler->GetViewRef())) {
      if (call.call == "SetTextDrawingMode") inked = int(call.args.at(0)) != int(kCGTextInvisible);
      if (call.call == "ShowText" && inked) labels.push_back(call.text);
    }
    return labels;
  }
  CXTestSampleWaveform* mView = nullptr;
  CXTimeRulerView* mRuler = nullptr;
};

TEST_F(CXTimeRulerViewTest, TicksEveryTenPixelsAndALabelEveryHundredFollowTheImage) {
  const TBTest::Image image = TBTest::Render(mRuler->GetViewRef());
  RGBColor background{};
  mRuler->GetBackgroundColor(&background);
  const UInt32 tick = PixelOf(CXRulerView::TickColor(background));
  EXPECT_EQ(image.Pixel(100, 20), tick);  // major: 16 high from 2 above the bottom
  EXPECT_EQ(image.Pixel(100, 11), tick);
  EXPECT_EQ(image.Pixel(110, 25), tick);  // minor: 2 high
  EXPECT_EQ(image.Pixel(110, 20), PixelOf(background));
  EXPECT_EQ(image.Pixel(105, 25), PixelOf(background));
  EXPECT_EQ(Labels().front(), "00:00:00:000");
  EXPECT_EQ(Labels().at(1), "00:00:01:000");
  // Scrolled by 250 pixels: the ticks move with the image, the label of 2 s is at 0 - 50 + 100.
  mView->ScrollTo(CGPoint{250, 0}, false);
  const TBTest::Image scrolled = TBTest::Render(mRuler->GetViewRef());
  EXPECT_EQ(scrolled.Pixel(50, 11), tick);
  EXPECT_EQ(scrolled.Pixel(100, 11), PixelOf(background));
  EXPECT_EQ(Labels().front(), "00:00:02:000");
}

TEST_F(CXTimeRulerViewTest, LabelsFollowTheUsersTimeMode) {
  struct Case {
    SInt16 mode;
    const char* second;  // the label of 1 s
  };
  for (const Case& c : {Case{1, "44100"}, Case{2, "+1.000"}, Case{3, "1000"}, Case{0, "00:00:01:000"}}) {
    SCOPED_TRACE(c.mode);
    ASSERT_EQ(CTimeDisplayerSetter::GetTimeDisplayerSetter()->SetDisplayMode(c.mode), 0);
    EXPECT_EQ(Labels().at(1), c.second);
  }
}

TEST_F(CXTimeRulerViewTest, DraggingTheRulerScrollsByTheMouseMovement) {
  TBTest::Press(mRuler->GetViewRef(), HIPoint{300, 10});
  TBTest::MoveTo(HIPoint{305, 10}, 0.05);
  TBTest::MoveTo(HIPoint{305, 14}, 0.05);  // vertical movement is not passed on
  TBTest::Release(0.05);
  TBTest::RunInput();
  ASSERT_EQ(mView->rulerDrags.size(), 1u);
  EXPECT_EQ(mView->rulerDrags[0], -5);
}

TEST_F(CXTimeRulerViewTest, TheDragCursorShowsOverAScrollableViewOnly) {
  TCarbonEvent event(kEventClassMouse, kEventMouseMoved);
  mRuler->AdjustMouse(event);
  EXPECT_EQ(TBTest::CursorID(), kTimeRulerDragCursorID);
  mView->ResizeImageTo(100, mView->ImageSize().height, false);  // the image fits: nothing to scroll
  mRuler->AdjustMouse(event);
  EXPECT_EQ(TBTest::CursorID(), 0);
}

TEST_F(CXTimeRulerViewTest, AHeadIsMadeCentredOnItsMarkersPixel) {
  CAudioMarker& marker = *Marker(kMarkerGeneric, 44100, 3);
  mView->StoreFramesPerPixForTests(100);
  mView->ScrollTo(CGPoint{200, 0}, false);
  CXMarkerHeadPane* head = mRuler->CreateMarkerHeadPane(&marker);
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->GetXPosition(), 237);
  EXPECT_EQ(head->Bounds().Width(), 9);
  EXPECT_EQ(head->Bounds().Height(), mRuler->Bounds().Height());
  // The head's image rows 3 to 13 and its line from 15 in the marker's colour.
  const TBTest::Image image = TBTest::Render(head->GetViewRef());
  EXPECT_EQ(image.Pixel(4, 20), PixelOf(RGBColor{5100, 5100, 51000}));
  EXPECT_NE(image.Pixel(4, 8), 0u);
  EXPECT_EQ(image.Pixel(0, 1), 0u);
  // Without a bound view: no head, "nilP" traced.
  mRuler->Initialize(nullptr);
  EXPECT_EQ(mRuler->CreateMarkerHeadPane(&marker), nullptr);
  EXPECT_EQ(mRuler->XCoordToSampleFrame(100), 0);
}

}  // namespace
