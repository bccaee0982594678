// The scrollable view: the origin held in 0 .. -(image - view), its messages (2001 after every resize,
// 2002 after a scroll that moved), visibility of image rectangles, the pull-back when the view grows,
// the scrollable-view protocol, and exact pixels on an image of an hour of audio.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Core/Objects/CReceiver.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestScroller;

// Drives one CXTestScroller through its own calls, its size constraints and Carbon events, then
// reads back the origin, the image size and the messages it sent. Scroll calls take a position
// counted from 0 upwards, while ImageOrigin returns the same distance negated, so a scroll to 50
// shows as -50. This receiver logs what the view announces; tests clear the log or count from a
// known state, because resizes and scrolls land in the same list.
class MessageReceiver : public CReceiver {
public:
  struct Heard {
    SInt32 message;
    CGPoint origin;  // 2002's
    bool null;
  };
  std::vector<Heard> heard;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void* ioParam) override {
    // The origin stays (0, 0) for a resize or for a null parameter, so only a logged scroll
    // carries a real one.
    Heard h{inMessage, CGPoint{0, 0}, ioParam == nullptr};
    // The parameter is read as a point for the scroll message alone, and copied so that the log
    // does not depend on the sender's storage after the call.
    if (inMessage == kCXImageScrolledMessage && ioParam != nullptr) h.origin = *static_cast<CGPoint*>(ioParam);
    heard.push_back(h);
    return 0;
  }
  size_t Count(SInt32 inMessage) const {
    size_t n = 0;
    for (const Heard& h : heard) n += h.message == inMessage ? 1 : 0;
    return n;
  }
};

// A 100 x 50 scroller in the test window's pane, its image 300 x 200.
class CXScrollableViewTest : public toolkit_test::ViewWindowTest {
protected:
  // A fatal failure in the base SetUp only leaves that function, so it is tested for here before
  // mWindow is used.
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mView = toolkit_test::MakeView<CXTestScroller>(mWindow->FindControlByID('tPan', 1), CGRectMake(200, 100, 100, 50));
    ASSERT_NE(mView, nullptr);
    mView->ResizeImageTo(300, 200, true);
    // Added after the first resize, so that resize is not in the log and a test's counts begin at
    // zero.
    mView->AddReceiver(&mReceiver);
  }

  CXTestScroller* mView = nullptr;
  MessageReceiver mReceiver;
};

TEST_F(CXScrollableViewTest, TheImageStartsAsTheViewAndTheConstraintsAreTheImage) {
  HIViewRef made = nullptr;
  // Made without any ResizeImageTo, so the image size read below is the one the view takes from
  // its 80 x 30 frame.
  CXViewCreator<CXTestScroller>::Create(&made, CXTestScroller::GetClassID(), nullptr, CGRectMake(0, 0, 80, 30),
                                        mWindow->GetRootControl(), nullptr, nullptr);
  auto* fresh = static_cast<CXTestScroller*>(CXView::GetXViewRef(made));
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->ImageSize().width, 80);
  EXPECT_EQ(fresh->ImageSize().height, 30);
  HISize minimum{}, maximum{};
  // The maximum is the image's 300 x 200, not the frame's 100 x 50, and the minimum width is 0.
  EXPECT_EQ(HIViewGetSizeConstraints(mView->GetViewRef(), &minimum, &maximum), noErr);
  EXPECT_EQ(minimum.width, 0);
  EXPECT_EQ(maximum.width, 300);
  EXPECT_EQ(maximum.height, 200);
  EXPECT_EQ(mView->LineSize().width, 20);
  mView->SetScrollUnit(5, 7);
  EXPECT_EQ(mView->GetScrollUnit().x, 1);  // one pixel whatever is asked
  EXPECT_EQ(mView->GetScrollUnit().y, 1);
}

TEST_F(CXScrollableViewTest, ScrollsAreClampedAndOnlyAMoveIsAnnounced) {
  struct Case {
    const char* name;
    CGSize image;
    CGPoint position;  // ScrollTo's
    bool moved;
    CGPoint origin;    // afterwards
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The cases build on each other: each starts at the origin the one before left, which is why the
  // same target again does not move. In a 100 x 50 view an image of 300 x 200 ends at 300 - 100 =
  // 200 and 200 - 50 = 150. The NaN in x drops the whole scroll, the finite y of 10 included. With
  // the 80 wide image the range across is 0, and the move reported there includes y going from
  // -150 to 0.
  const Case cases[] = {
      {"BeforeTheStartStaysAtZero", {300, 200}, {-10, -10}, false, {0, 0}},
      {"Inside", {300, 200}, {50, 30}, true, {-50, -30}},
      {"TheSameTargetAgain", {300, 200}, {50, 30}, false, {-50, -30}},
      {"PastTheEndStopsAtIt", {300, 200}, {1000, 1000}, true, {-200, -150}},
      {"NotAFiniteTarget", {300, 200}, {nan, 10}, false, {-200, -150}},
      {"ANarrowImageNeverScrollsAcross", {80, 200}, {50, 0}, true, {0, 0}},
      {"NorDown", {80, 40}, {0, 30}, false, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGSize image = c.image;
    mView->ResizeImageTo(image, false);
    // Cleared after the resize, which sends a message of its own, so that only the scroll is
    // counted.
    mReceiver.heard.clear();
    EXPECT_EQ(mView->ScrollTo(c.position, true), c.moved);
    EXPECT_EQ(mView->ImageOrigin().x, c.origin.x);
    EXPECT_EQ(mView->ImageOrigin().y, c.origin.y);
    EXPECT_EQ(mReceiver.Count(kCXImageScrolledMessage), c.moved ? 1u : 0u);
    if (c.moved) {
      EXPECT_EQ(mReceiver.heard.back().origin.x, c.origin.x);
      EXPECT_EQ(mReceiver.heard.back().origin.y, c.origin.y);
    }
  }
  mReceiver.heard.clear();
  EXPECT_FALSE(mView->ScrollBy(CGPoint{0, 0}, true));
  EXPECT_TRUE(mReceiver.heard.empty());
  mView->ResizeImageTo(300, 200, false);
  // The amount is added to the origin, not to the position: from 0, -30 gives origin -30 and so
  // position 30.
  EXPECT_TRUE(mView->ScrollBy(CGPoint{-30, -5}, true));
  EXPECT_EQ(mView->GetScrollingPosition().x, 30);
  EXPECT_EQ(mView->GetScrollingPosition().y, 5);
  EXPECT_EQ(mView->GetScrollingMaxValue().x, 200);
  EXPECT_TRUE(mView->IsScrollable());
}

TEST_F(CXScrollableViewTest, EveryResizeIsAnnouncedAndSizesStayFiniteAndPositive) {
  mView->ResizeImageTo(300, 200, false);  // the present size
  ASSERT_EQ(mReceiver.Count(kCXImageResizedMessage), 1u);
  EXPECT_TRUE(mReceiver.heard.back().null);
  // 300 - 1000 would be negative and is held at 0, while 200 - 50 gives 150; each side is worked
  // out by itself.
  CGSize shrink{-1000, -50};
  mView->ResizeImageBy(shrink, true);
  EXPECT_EQ(mView->ImageSize().width, 0);  // held at 0
  EXPECT_EQ(mView->ImageSize().height, 150);
  // One side that is not finite drops the whole call: the height stays 150 instead of becoming 10,
  // and no message goes out, so the count stays at the two earlier resizes.
  mView->ResizeImageTo(std::numeric_limits<float>::infinity(), 10, true);
  EXPECT_EQ(mView->ImageSize().height, 150);  // ignored
  EXPECT_EQ(mReceiver.Count(kCXImageResizedMessage), 2u);
  // The image is now 0 x 150 in a 100 x 50 view; the excess height alone does not make it
  // scrollable.
  EXPECT_FALSE(mView->IsScrollable());
}

TEST_F(CXScrollableViewTest, ImageRectanglesAreVisibleThroughTheOrigin) {
  mView->ScrollTo(0, 100, false);
  ASSERT_EQ(mView->ImageOrigin().y, -100);
  // With the origin at -100, image row 100 is the frame's row 0. The rectangle starting at row 0
  // ends up 100 above the view and is not visible.
  EXPECT_TRUE(mView->ImageRectIntersectsFrame(0, 100, 10, 120));
  EXPECT_FALSE(mView->ImageRectIntersectsFrame(0, 0, 10, 20));
  EXPECT_TRUE(mView->ImageRectIntersectsBounds(0, 0, 10, 20));  // no conversion
  EXPECT_EQ(mView->ImageToFrameY(120), 20);
  EXPECT_EQ(mView->FrameToImageY(20), 120);
  CGRect frame{};
  // Only the position is shifted, 110 - 100 = 10; the size passes through unchanged.
  mView->ImageToFrameRect(CGRectMake(5, 110, 10, 10), frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(5, 10, 10, 10)));
  // Frame coordinates of the image point, against the frame in the pane's: (205, 110) inside.
  EXPECT_TRUE(mView->ImagePointIsInFrame(205, 210));
  // 110 - 100 = 10 lies above the frame's top at 100 in the pane, whereas 210 above became 110,
  // inside 100 .. 150.
  EXPECT_FALSE(mView->ImagePointIsInFrame(205, 110));
  // Row 120 goes through the origin of -100 and becomes 20 in the pane.
  mView->PlaceInSuperviewAt(10, 120, true);          // image coordinates
  EXPECT_TRUE(CGRectEqualToRect(mView->Frame(), CGRectMake(10, 20, 100, 50)));
}

TEST_F(CXScrollableViewTest, AViewGrownPastItsPositionIsPulledBack) {
  mView->ScrollTo(1000, 1000, false);
  ASSERT_EQ(mView->ImageOrigin().x, -200);
  mReceiver.heard.clear();
  // The range shrinks to 300 - 200 = 100 across and 200 - 100 = 100 down, so -200 and -150 both
  // come back to -100. The two axes are announced in one message.
  mView->ResizeFrameTo(200, 100, 1);
  EXPECT_EQ(mView->ImageOrigin().x, -100);
  EXPECT_EQ(mView->ImageOrigin().y, -100);
  ASSERT_EQ(mReceiver.Count(kCXImageScrolledMessage), 1u);
  EXPECT_EQ(mReceiver.heard.back().origin.x, -100);
  // A growth that leaves the position inside: no scroll.
  mView->ResizeFrameTo(200, 90, 1);
  // At a height of 90 the range down is 110, so position 100 still fits and the count stays at
  // one.
  EXPECT_EQ(mReceiver.Count(kCXImageScrolledMessage), 1u);
}

TEST_F(CXScrollableViewTest, TheScrollProtocolAnswersAndScrolls) {
  mView->ScrollTo(30, 40, false);
  EventTargetRef target = GetControlEventTarget(mView->GetViewRef());
  EventRef info = nullptr;
  CreateEvent(nullptr, kEventClassScrollable, kEventScrollableGetInfo, 0, 0, &info);
  ASSERT_EQ(SendEventToEventTarget(info, target), noErr);
  // These start at zero, so a parameter missing from the answer fails the expectations below
  // although the calls' results are not checked.
  HISize image{}, view{}, line{};
  HIPoint origin{};
  GetEventParameter(info, kEventParamImageSize, typeHISize, nullptr, sizeof(image), nullptr, &image);
  GetEventParameter(info, kEventParamViewSize, typeHISize, nullptr, sizeof(view), nullptr, &view);
  GetEventParameter(info, kEventParamOrigin, typeHIPoint, nullptr, sizeof(origin), nullptr, &origin);
  GetEventParameter(info, kEventParamLineSize, typeHISize, nullptr, sizeof(line), nullptr, &line);
  ReleaseEvent(info);
  EXPECT_EQ(image.width, 300);
  EXPECT_EQ(view.height, 50);
  EXPECT_EQ(origin.x, 30);  // the position: the negated origin
  EXPECT_EQ(origin.y, 40);
  EXPECT_EQ(line.width, 20);
  EXPECT_EQ(line.height, 20);

  EventRef scroll = nullptr;
  CreateEvent(nullptr, kEventClassScrollable, kEventScrollableScrollTo, 0, 0, &scroll);
  // The event carries a position, like ScrollTo; 120 and 10 lie inside the ranges 0 .. 200 and 0
  // .. 150, so the origin is their exact negative.
  const HIPoint to{120, 10};
  SetEventParameter(scroll, kEventParamOrigin, typeHIPoint, sizeof(to), &to);
  EXPECT_EQ(SendEventToEventTarget(scroll, target), noErr);
  ReleaseEvent(scroll);
  EXPECT_EQ(mView->ImageOrigin().x, -120);
  EXPECT_EQ(mView->ImageOrigin().y, -10);

  EventRef other = nullptr;
  CreateEvent(nullptr, kEventClassScrollable, 5, 0, 0, &other);
  // An event of the same class that the view does not answer must come back as not handled, not be
  // swallowed.
  EXPECT_EQ(SendEventToEventTarget(other, target), eventNotHandledErr);
  ReleaseEvent(other);
}

TEST_F(CXScrollableViewTest, AnHourOfAudioAtOneFramePerPixelScrollsByExactPixelsAtItsEnd) {
  // At this size neighbouring float values are 16 apart, so single pixels need the calls that work
  // in double.
  const double hour = 3600.0 * 44100.0;  // 158,760,000 pixels
  mView->ResizeImageToD(CXImageSize{hour, 50}, false);
  EXPECT_TRUE(mView->ScrollToD(CXImagePoint{hour, 0}, false));
  EXPECT_EQ(mView->ImageOriginD().x, -(hour - 100));
  // The small step is exact even in a float; added to the double origin it moves back 5 pixels,
  // leaving the position at hour - 105.
  EXPECT_TRUE(mView->ScrollBy(CGPoint{5, 0}, false));
  EXPECT_EQ(mView->ImageOriginD().x, -(hour - 100) + 5);
  EXPECT_EQ(mView->FrameToImageXD(0), hour - 105);
  EXPECT_EQ(mView->GetScrollingMaxValueD().x, hour - 100);
  EXPECT_EQ(mView->ImageSizeD().width, hour);
}

TEST_F(CXScrollableViewTest, ANewFrameTellsAToolkitSuperview) {
  // The view must allow subviews before the inner one is made inside it.
  HIViewChangeFeatures(mView->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
  auto* inner = toolkit_test::MakeView<CXTestScroller>(mView->GetViewRef(), CGRectMake(0, 0, 10, 10));
  ASSERT_NE(inner, nullptr);
  // Drops whatever making the inner view reported, so the one entry expected below comes from
  // SetFrame.
  mView->subImages.clear();
  inner->SetFrame(CGRectMake(5, 5, 20, 20));
  ASSERT_EQ(mView->subImages.size(), 1u);
  EXPECT_EQ(mView->subImages[0], inner);
}

// The superview's object is kept between frame changes: moved under another toolkit view, under a plain
// pane and back, the view tells the one it stands under each time, and nobody under the pane.
TEST_F(CXScrollableViewTest, AFrameChangeTellsTheSuperviewItStandsUnderNow) {
  HIViewRef pane = mWindow->FindControlByID('tPan', 1);
  auto* other = toolkit_test::MakeView<CXTestScroller>(pane, CGRectMake(0, 0, 100, 50));
  ASSERT_NE(other, nullptr);
  for (CXTestScroller* view : {mView, other}) HIViewChangeFeatures(view->GetViewRef(), kHIViewFeatureAllowsSubviews, 0);
  auto* inner = toolkit_test::MakeView<CXTestScroller>(mView->GetViewRef(), CGRectMake(0, 0, 10, 10));
  ASSERT_NE(inner, nullptr);
  struct Case {
    HIViewRef under;
    CXTestScroller* hears;  // null: no toolkit view
  };
  for (const Case& c : {Case{mView->GetViewRef(), mView}, Case{other->GetViewRef(), other}, Case{pane, nullptr},
                        Case{mView->GetViewRef(), mView}}) {
    // In the first case the inner view already stands there, so it is not added again.
    if (HIViewGetSuperview(inner->GetViewRef()) != c.under) {
      ASSERT_EQ(HIViewAddSubview(c.under, inner->GetViewRef()), noErr);
    }
    // Cleared after the move, so that only the two frame changes count.
    mView->subImages.clear();
    other->subImages.clear();
    // The frames differ in x, 5 and then 6, so each is a real change; the second one also checks
    // the superview found by the first.
    for (int i = 0; i < 2; ++i) inner->SetFrame(CGRectMake(5 + i, 5, 20, 20));
    EXPECT_EQ(inner->GetSuperCXView(), static_cast<CXView*>(c.hears));
    for (CXTestScroller* view : {mView, other}) {
      // Under the plain pane hears is null and matches neither view, so both must have heard
      // nothing.
      EXPECT_EQ(view->subImages.size(), view == c.hears ? 2u : 0u) << (view == mView ? "the first" : "the other");
    }
  }
}

}  // namespace
