// The split view: the panes' rectangles for both bars, a resize keeping the ratio, the bar dragged past
// the view's edges, clicks that start no drag, the control data and their sizes, ratios held in range,
// the image table shared by every split view, and what it draws enabled and disabled.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GUI/Toolkit/Views/CXSplitView.h"
#include "PictureViewTestSupport.h"
#include "ToolkitTestViews.h"

namespace {

// Makes split views in the test window's pane and compares what CalculateRects and HitTest say
// with the frames the two subviews really get. The ratio is the state that lasts: rectangles are
// worked out from it and the view's length less the bar, and a drag or control data change it.
// Tests that loop over cases dispose of each split view before making the next, so the views do
// not pile up in the pane. The image table is shared by all split views, so the test that counts
// its users needs none left alive when it starts.
class CXSplitViewTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // The base's fatal failure does not stop this function by itself, and mWindow is used next.
    if (HasFatalFailure()) return;
    mWindow->Show();
    mPane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(mPane, nullptr);
    TBTest::RunFor(1.0);
  }
  // Orientation 0 lays the bar across and shares out the height, 1 stands it upright and shares
  // out the width. The result stays null if Create hands nothing back, so callers check it.
  CXSplitView* Make(UInt8 inOrientation, const HIRect& inFrame, float inRatio = 0.5f) {
    CXSplitViewPrms prms;
    prms.mOrientation = inOrientation;
    prms.mRatio = inRatio;
    CXSplitView* split = nullptr;
    CXSplitView::Create(nullptr, &prms, inFrame, mPane, &split, nullptr);
    return split;
  }
  // Two test views as the panes.
  void FillPanes(CXSplitView* inSplit) {
    for (int i = 0; i < 2; ++i) {
      HIViewRef pane = nullptr;
      // Made without a parent, since the split view takes it in; the 10 x 10 frame is only a
      // start, replaced when the panes are laid out.
      CXViewCreator<toolkit_test::CXTestView>::Create(&pane, toolkit_test::CXTestView::GetClassID(), nullptr,
                                                      CGRectMake(0, 0, 10, 10), nullptr, nullptr, nullptr);
      // A failed assertion leaves only this helper, and the calling test runs on.
      ASSERT_EQ(i == 0 ? inSplit->SetSubViewA(pane) : inSplit->SetSubViewB(pane), noErr);  // the split view's now
    }
  }
  static HIRect FrameOf(HIViewRef inView) {
    HIRect frame{};
    HIViewGetFrame(inView, &frame);
    return frame;
  }
  HIViewRef mPane = nullptr;
};

TEST_F(CXSplitViewTest, ThePanesShareTheLengthWithoutTheBarByTheRatio) {
  struct Case {
    const char* name;
    UInt8 orientation;
    HIRect frame;
    float ratio;
    HIRect a, bar, b;
  };
  // The bar takes 7 of 301, leaving 294 to share: half is 147, so B begins at 147 + 7 = 154. When
  // A is cut to 73, B gets the rest, 301 - 80 = 221, and no pixel is lost. At ratio 1 B keeps a
  // frame of zero length at the far edge.
  const Case cases[] = {
      {"HorizontalBar", 0, {{0, 0}, {120, 301}}, 0.5f, {{0, 0}, {120, 147}}, {{0, 147}, {120, 7}}, {{0, 154}, {120, 147}}},
      {"VerticalBar", 1, {{0, 0}, {301, 120}}, 0.5f, {{0, 0}, {147, 120}}, {{147, 0}, {7, 120}}, {{154, 0}, {147, 120}}},
      // Cut toward zero: (301 - 7) x 0.25 = 73.5.
      {"AQuarter", 0, {{0, 0}, {120, 301}}, 0.25f, {{0, 0}, {120, 73}}, {{0, 73}, {120, 7}}, {{0, 80}, {120, 221}}},
      {"AllToA", 1, {{0, 0}, {301, 120}}, 1.0f, {{0, 0}, {294, 120}}, {{294, 0}, {7, 120}}, {{301, 0}, {0, 120}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXSplitView* split = Make(c.orientation, c.frame, c.ratio);
    ASSERT_NE(split, nullptr);
    FillPanes(split);
    EXPECT_TRUE(CGRectEqualToRect(FrameOf(split->GetSubViewA()), c.a));
    EXPECT_TRUE(CGRectEqualToRect(FrameOf(split->GetSubViewB()), c.b));
    CGRect a{}, bar{}, b{};
    // Asked separately from the subviews' frames, because the bar is no subview and its rectangle
    // can only be had here.
    split->CalculateRects(a, bar, b);
    EXPECT_TRUE(CGRectEqualToRect(bar, c.bar));
    // Parts: A, the bar, B; nothing outside.
    const HIPoint inBar{bar.origin.x + 1, bar.origin.y + 1};
    EXPECT_EQ(split->HitTest(inBar), kCXSplitBarPart);
    EXPECT_EQ(split->HitTest(HIPoint{a.origin.x + 1, a.origin.y + 1}), kCXSplitPaneAPart);
    // Five pixels beyond the right edge, so outside A, the bar and B for both orientations.
    EXPECT_EQ(split->HitTest(HIPoint{CGRectGetMaxX(c.frame) + 5, 1}), kControlNoPart);
    DisposeControl(split->GetViewRef());
  }
}

TEST_F(CXSplitViewTest, AResizeKeepsTheRatio) {
  CXSplitView* split = Make(0, CGRectMake(0, 0, 100, 107), 0.25f);
  ASSERT_NE(split, nullptr);
  FillPanes(split);
  // (107 - 7) x 0.25 = 25. After the resize it is (207 - 7) x 0.25 = 50, B starts at 50 + 7 = 57
  // and keeps 150.
  EXPECT_EQ(FrameOf(split->GetSubViewA()).size.height, 25);
  split->ResizeFrameTo(100, 207, 1);
  EXPECT_EQ(split->GetRatio(), 0.25f);
  EXPECT_EQ(FrameOf(split->GetSubViewA()).size.height, 50);
  EXPECT_EQ(FrameOf(split->GetSubViewB()).origin.y, 57);
  EXPECT_EQ(FrameOf(split->GetSubViewB()).size.height, 150);
}

TEST_F(CXSplitViewTest, DraggingTheBarMovesItWithThePointerAndStopsInsideTheView) {
  struct Case {
    const char* name;
    UInt8 orientation;
    CGFloat to;  // along the split axis
    CGFloat barStart;
    // The bar's start over the 294 pixels it can travel: 197 / 294 is the starting half plus 50 /
    // 294. Past either end the ratio stops at 0 or 1.
    float ratio;
  };
  // A 301-long view: the bar at 147, grabbed 3 pixels into it (at 150).
  const Case cases[] = {
      {"DownByFifty", 0, 200, 197, 0.5f + 50.0f / 294},
      {"PastTheBottom", 0, 900, 294, 1.0f},
      {"PastTheTop", 0, -400, 0, 0.0f},
      {"PastTheRight", 1, 1200, 294, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXSplitView* split = Make(c.orientation, c.orientation == 0 ? CGRectMake(0, 0, 100, 301) : CGRectMake(0, 0, 301, 100));
    ASSERT_NE(split, nullptr);
    FillPanes(split);
    const bool horizontal = c.orientation == 0;
    // The press lands on the bar 3 pixels from its start, and that distance is kept during the
    // drag: a pointer at 200 puts the bar at 197, not at 200.
    TBTest::Press(split->GetViewRef(), horizontal ? HIPoint{50, 150} : HIPoint{150, 50});
    // A stop halfway gives the drag more than one step, so an error that adds up from step to step
    // would show in the final ratio.
    TBTest::MoveTo(horizontal ? HIPoint{50, (150 + c.to) / 2} : HIPoint{(150 + c.to) / 2, 50}, 0.01);
    TBTest::MoveTo(horizontal ? HIPoint{50, c.to} : HIPoint{c.to, 50}, 0.01);
    TBTest::Release(0.01);
    TBTest::RunInput();
    CGRect a{}, bar{}, b{};
    split->CalculateRects(a, bar, b);
    EXPECT_NEAR(split->GetRatio(), c.ratio, 1e-5);
    // One pixel of tolerance, because the length is cut toward zero and a ratio a hair too small
    // gives 196 instead of 197.
    EXPECT_NEAR(horizontal ? bar.origin.y : bar.origin.x, c.barStart, 1.0);
    EXPECT_GE(horizontal ? bar.origin.y : bar.origin.x, 0);
    EXPECT_LE(horizontal ? CGRectGetMaxY(bar) : CGRectGetMaxX(bar), 301);
    // The pane must have followed the bar, not just the stored ratio.
    EXPECT_TRUE(CGRectEqualToRect(FrameOf(split->GetSubViewA()), a));
    // No part may stay highlighted once the button is released.
    EXPECT_EQ(split->GetHilite(), 0);
    DisposeControl(split->GetViewRef());
    TBTest::RunFor(1.0);
  }
}

TEST_F(CXSplitViewTest, ClicksOffTheBarOrInAViewNoLongerThanTheBarStartNoDrag) {
  struct Case {
    const char* name;
    HIRect frame;
    HIPoint where;
  };
  // The first point is below the view's 301, the second is in pane A, which ends at 147. The third
  // is on the bar, but a view 7 long leaves 7 - 7 = 0 pixels of travel, so there is nothing to
  // work a ratio out from.
  const Case cases[] = {
      {"OutsideThePanes", {{0, 0}, {100, 301}}, {50, 400}},
      {"InPaneA", {{0, 0}, {100, 301}}, {50, 20}},
      {"AViewAsShortAsTheBar", {{0, 0}, {100, 7}}, {50, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXSplitView* split = Make(0, c.frame);
    ASSERT_NE(split, nullptr);
    const float ratio = split->GetRatio();
    TCarbonEvent track(kEventClassControl, kEventControlTrack);
    track.SetParameter(kEventParamMouseLocation, c.where);
    track.SetParameter(kEventParamKeyModifiers, UInt32{0});
    // The track event is sent straight to the view and counts as handled even though no drag
    // starts; the part it answers with tells the difference.
    EXPECT_EQ(SendEventToEventTarget(track.GetEventRef(), GetControlEventTarget(split->GetViewRef())), noErr);
    // Starts at a value that is not kControlNoPart, so the check below passes only if the handler
    // set the part.
    ControlPartCode part = -1;
    track.GetParameter(kEventParamControlPart, &part);
    EXPECT_EQ(part, kControlNoPart);
    EXPECT_EQ(split->GetRatio(), ratio);
    DisposeControl(split->GetViewRef());
  }
}

TEST_F(CXSplitViewTest, ControlDataHaveTheirSizesAndRatiosAreHeldInRange) {
  CXSplitView* split = Make(0, CGRectMake(0, 0, 100, 301));
  ASSERT_NE(split, nullptr);
  HIViewRef ref = split->GetViewRef();
  struct SizeCase {
    OSType tag;
    Size size;
  };
  for (const SizeCase& c : {SizeCase{'sv_a', sizeof(HIViewRef)}, SizeCase{'sv_b', sizeof(HIViewRef)},
                            SizeCase{'svot', 1}, SizeCase{'svsr', 4}}) {
    Size size = 0;
    // A null buffer of size 0 asks for the size alone.
    EXPECT_EQ(GetControlData(ref, 0, c.tag, 0, nullptr, &size), noErr);
    EXPECT_EQ(size, c.size);
    SInt64 wide = 1;
    // The size passed is wrong for every tag: 1 where 4 is right, otherwise 4. The variable is
    // eight bytes wide, so even a read of 4 bytes stays inside it.
    EXPECT_EQ(SetControlData(ref, 0, c.tag, c.size == 4 ? 1 : 4, &wide), errDataSizeMismatch);
  }
  // The refused calls above must have changed nothing: orientation, ratio and the empty pane A are
  // still as made.
  EXPECT_EQ(split->GetOrientation(), 0);
  EXPECT_EQ(split->GetRatio(), 0.5f);
  EXPECT_EQ(split->GetSubViewA(), nullptr);
  EXPECT_EQ(split->SetSubViewA(nullptr), err_NilPointer);

  struct RatioCase {
    const char* name;
    float set;
    float held;
  };
  // Finite values go to the nearer end of 0 .. 1, the others to 0.5. The order matters: the case
  // before NaN leaves 1.0, so reading 0.5 shows that the ratio was replaced and not merely left
  // alone.
  const RatioCase ratios[] = {{"InRange", 0.3f, 0.3f},
                              {"Negative", -2.0f, 0.0f},
                              {"AboveOne", 7.0f, 1.0f},
                              {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0.5f},
                              {"Infinite", std::numeric_limits<float>::infinity(), 0.5f}};
  for (const RatioCase& c : ratios) {
    SCOPED_TRACE(c.name);
    // A value out of range is no error: the call succeeds and the correction shows only when the
    // ratio is read back.
    EXPECT_EQ(SetControlData(ref, 0, 'svsr', 4, &c.set), noErr);
    // -1 can never be a held ratio, so a read that wrote nothing is noticed.
    float got = -1;
    EXPECT_EQ(GetControlData(ref, 0, 'svsr', 4, &got, nullptr), noErr);
    EXPECT_EQ(got, c.held);
  }
  const UInt8 vertical = 1;
  EXPECT_EQ(SetControlData(ref, 0, 'svot', 1, &vertical), noErr);
  EXPECT_EQ(split->GetOrientation(), 1);

  // From the nib: a ratio beyond 1 held at 1, the orientation read.
  toolkit_test::PictureCases window;
  auto* fromNib = window.Make<CXSplitView, CXSplitViewPrms>('splW', 1);
  ASSERT_NE(fromNib, nullptr);
  EXPECT_EQ(fromNib->GetOrientation(), 0);
  EXPECT_EQ(fromNib->GetRatio(), 1.0f);
  EXPECT_EQ(CXSplitView::GetProperties(window.Placeholder('splW', 1), nullptr), err_NilPointer);
}

TEST_F(CXSplitViewTest, TheImageTableIsLoadedOnceForAllAndReleasedWithTheLast) {
  // The table belongs to the class, not to a view, so a split view still alive from an earlier
  // test would fail here.
  ASSERT_FALSE(CXSplitView::HasImageTable());
  CXSplitView* first = Make(0, CGRectMake(0, 0, 100, 100));
  CXSplitView* second = Make(1, CGRectMake(0, 0, 100, 100));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(CXSplitView::ImageTableUsers(), 2);
  EXPECT_EQ(CXSplitView::BarThickness(0), 7);
  EXPECT_EQ(CXSplitView::BarThickness(1), 7);
  DisposeControl(first->GetViewRef());
  // The table has to outlive the first view, because the second still draws from it; only the last
  // disposal releases it.
  EXPECT_EQ(CXSplitView::ImageTableUsers(), 1);
  EXPECT_TRUE(CXSplitView::HasImageTable());
  DisposeControl(second->GetViewRef());
  EXPECT_EQ(CXSplitView::ImageTableUsers(), 0);
  EXPECT_FALSE(CXSplitView::HasImageTable());
  EXPECT_EQ(CXSplitView::BarThickness(0), 7);  // kept for the run
}

// Samples single pixels instead of comparing whole pictures, each picked to lie in one part of the
// bar's image. The bar starts at (101 - 7) / 2 = 47, and the point (50, 50) is its centre in both
// orientations.
TEST_F(CXSplitViewTest, TheBarIsDrawnFromItsImagesEnabledAndDisabled) {
  struct Case {
    const char* name;
    UInt8 orientation;
    bool enabled;
    HIPoint fill;      // on the bar, off its ridges and edges
    UInt32 fillColour;
    HIPoint ridge;     // the middle ridge
    UInt32 ridgeColour;
    HIPoint light;     // the bar's first row or column, lit
    UInt32 lightColour;
    HIPoint dark;      // its last, the dark edge
  };
  // A 101 x 101 view: the bar at 47 .. 53, its ridges 19 long around the middle (41 .. 59). A horizontal
  // bar's image has its lit row on top: drawn upside down, the dark edge would be there.
  const Case cases[] = {
      {"Horizontal", 0, true, {10, 50}, 0xFF3A3A3Eu, {50, 50}, 0xFF8A8A8Fu, {10, 47}, 0xFF4A4A4Fu, {10, 53}},
      {"HorizontalDisabled", 0, false, {10, 50}, 0xFF2D2D30u, {50, 50}, 0xFF55555Au, {10, 47}, 0xFF38383Cu, {10, 53}},
      {"Vertical", 1, true, {50, 10}, 0xFF3A3A3Eu, {50, 50}, 0xFF8A8A8Fu, {47, 10}, 0xFF4A4A4Fu, {53, 10}},
      {"VerticalDisabled", 1, false, {50, 10}, 0xFF2D2D30u, {50, 50}, 0xFF55555Au, {47, 10}, 0xFF38383Cu, {53, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXSplitView* split = Make(c.orientation, CGRectMake(0, 0, 101, 101));
    ASSERT_NE(split, nullptr);
    // Has to come before the pixels are read, since the state decides which image the bar is drawn
    // from.
    if (!c.enabled) split->Disable();
    HIViewRef ref = split->GetViewRef();
    EXPECT_EQ(TBTest::Pixel(ref, static_cast<int>(c.fill.x), static_cast<int>(c.fill.y)), c.fillColour);
    EXPECT_EQ(TBTest::Pixel(ref, static_cast<int>(c.ridge.x), static_cast<int>(c.ridge.y)), c.ridgeColour);
    EXPECT_EQ(TBTest::Pixel(ref, static_cast<int>(c.light.x), static_cast<int>(c.light.y)), c.lightColour);
    // The dark edge has the same colour enabled and disabled, so it is written here and not in the
    // cases.
    EXPECT_EQ(TBTest::Pixel(ref, static_cast<int>(c.dark.x), static_cast<int>(c.dark.y)), 0xFF1A1A1Cu);
    if (c.orientation != 0) {
      // The two lines of the vertical bar along its top and bottom edges.
      EXPECT_EQ(TBTest::Pixel(ref, 50, 0), 0xFF222222u);
      // The view is 101 high, so row 100 is its last, and x = 50 is the middle of the bar's 47 ..
      // 53.
      EXPECT_EQ(TBTest::Pixel(ref, 50, 100), 0xFF222222u);
    }
    DisposeControl(ref);
  }
}

}  // namespace
