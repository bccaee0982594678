// The scroller view: the bars found by ControlID and driven by their action procedure (arrows, pages,
// the thumb), the view's resizes and scrolls moving the bars, the scroll factor of images beyond the bars'
// range, the flag that keeps the view's answers from moving the bars while the scroller scrolls, a second
// installed view, bars that are absent or of another kind, the installed view disposed of first, and the
// window's resize.
#include <gtest/gtest.h>

#include <vector>

#include "GUI/Toolkit/Views/CXScrollerView.h"
#include "PictureViewTestSupport.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestScroller;

// A scrollable test view that counts the scroll messages it sends.
class CXCountingScroller : public CXTestScroller {
public:
  explicit CXCountingScroller(HIViewRef inView) : CXTestScroller(inView) {}
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CXCountingScroller");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CXCountingScroller>(GetClassID()); }
  static int& Destructs() {
    static int sCount = 0;
    return sCount;
  }
  ~CXCountingScroller() override { ++Destructs(); }
};

class CXScrollerViewTest : public ::testing::Test {
protected:
  void SetUp() override {
    toolkit_test::UseTestNibs();
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("Scroller Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mWindow->Show();
    SInt32 err = 0;
    mScroller = toolkit_test::FromPlaceholder<CXScrollerView, CXScrollerViewPrms>(*mWindow, 'tScr', 1, &err);
    ASSERT_NE(mScroller, nullptr);
    ASSERT_EQ(err, 0);
    mH = mScroller->GetHorizontalBar();
    mV = mScroller->GetVerticalBar();
    ASSERT_NE(mH, nullptr);
    ASSERT_NE(mV, nullptr);
  }
  void TearDown() override { delete mWindow; }

  // A view made without a parent and installed (the scroller's from then on).
  CXCountingScroller* Install(double inWidth, double inHeight) {
    CXCountingScroller* view = nullptr;
    HIViewRef ref = nullptr;
    CXViewCreator<CXCountingScroller>::Create(&ref, CXCountingScroller::GetClassID(), nullptr, CGRectMake(0, 0, 10, 10),
                                              nullptr, &view, nullptr);
    if (view == nullptr) return nullptr;
    view->ResizeImageToD(CXImageSize{inWidth, inHeight}, false);
    EXPECT_EQ(mScroller->InstallView(view), 0);
    return view;
  }
  // The bar's action procedure, as the bar calls it.
  static void Act(ControlRef inBar, ControlPartCode inPart) {
    ControlActionUPP action = GetControlAction(inBar);
    ASSERT_NE(action, nullptr);
    action(inBar, inPart);
  }

  CXWindow* mWindow = nullptr;
  CXScrollerView* mScroller = nullptr;
  ControlRef mH = nullptr;
  ControlRef mV = nullptr;
};

TEST_F(CXScrollerViewTest, TheBarsFollowTheInstalledViewAndTheViewFillsTheScroller) {
  CXCountingScroller* view = Install(5000, 800);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(mScroller->GetInstalledView(), view);
  EXPECT_TRUE(CGRectEqualToRect(view->Frame(), CGRectMake(0, 0, 406, 306)));
  EXPECT_EQ(GetControl32BitMaximum(mH), 5000 - 406);
  EXPECT_EQ(GetControlViewSize(mH), 406);
  EXPECT_EQ(GetControl32BitMaximum(mV), 800 - 306);
  EXPECT_EQ(GetControlViewSize(mV), 306);
  // Scrolled from elsewhere: the bars follow.
  view->ScrollToD(CXImagePoint{1234, 56}, true);
  EXPECT_EQ(GetControl32BitValue(mH), 1234);
  EXPECT_EQ(GetControl32BitValue(mV), 56);
  // The image resized: the ranges follow.
  view->ResizeImageToD(CXImageSize{3000, 306}, true);
  EXPECT_EQ(GetControl32BitMaximum(mH), 3000 - 406);
  EXPECT_EQ(GetControl32BitMaximum(mV), 0);
}

TEST_F(CXScrollerViewTest, TheBarsActionsScrollTheView) {
  struct Case {
    const char* name;
    bool horizontal;
    SInt32 start;  // the bar's value before
    ControlPartCode part;
    SInt32 value;  // after
    double moved;  // the view's origin, by
  };
  // An image 5000 x 3000 in a view 406 x 306: ranges 0 .. 4594 and 0 .. 2694.
  const Case cases[] = {
      {"RightArrowNearTheEnd", true, 4592, kControlDownButtonPart, 4594, -2},
      {"RightArrow", true, 100, kControlDownButtonPart, 105, -5},
      {"LeftArrowAtTheStart", true, 0, kControlUpButtonPart, 0, 0},
      {"RightArrowAtTheEnd", true, 4594, kControlDownButtonPart, 4594, 0},
      {"PageRight", true, 0, kControlPageDownPart, 405, -405},
      {"PageLeftNearTheStart", true, 100, kControlPageUpPart, 0, 100},
      {"PageDown", false, 0, kControlPageDownPart, 305, -305},
      {"UpArrow", false, 10, kControlUpButtonPart, 5, 5},
      {"AnotherPart", true, 100, 5, 100, 0},
  };
  CXCountingScroller* view = Install(5000, 3000);
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ControlRef bar = c.horizontal ? mH : mV;
    view->ScrollToD(c.horizontal ? CXImagePoint{static_cast<double>(c.start), 0}
                                 : CXImagePoint{0, static_cast<double>(c.start)},
                    false);
    ASSERT_EQ(GetControl32BitValue(bar), c.start);
    const CXImagePoint before = view->ImageOriginD();
    Act(bar, c.part);
    EXPECT_EQ(GetControl32BitValue(bar), c.value);
    const CXImagePoint after = view->ImageOriginD();
    EXPECT_EQ(c.horizontal ? after.x - before.x : after.y - before.y, c.moved);
    EXPECT_FALSE(mScroller->IsScrolling());
  }
  // The thumb dragged to 1500: the view's position follows.
  SetControl32BitValue(mH, 1500);
  Act(mH, kControlIndicatorPart);
  EXPECT_EQ(view->ImageOriginD().x, -1500);
}

TEST_F(CXScrollerViewTest, ThePageOfAViewOfNoWidthStillMovesForward) {
  CXCountingScroller* view = Install(5000, 3000);
  ASSERT_NE(view, nullptr);
  mScroller->ResizeFrameTo(0, 306, 0);
  view->ScrollToD(CXImagePoint{0, 0}, false);
  Act(mH, kControlPageDownPart);
  EXPECT_EQ(GetControl32BitValue(mH), 1);
  EXPECT_EQ(view->ImageOriginD().x, -1);
}

TEST_F(CXScrollerViewTest, ImagesBeyondTheBarsRangeCountSeveralUnitsPerBarUnit) {
  struct Case {
    const char* name;
    double width;
    float factor;
  };
  const Case cases[] = {{"AtTheLimit", 2147483648.0, 1}, {"FiveBillion", 5000000000.0, 3}, {"OneHourAtAFrameAPixel", 158760000, 1}};
  CXCountingScroller* view = Install(1000, 306);
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->ResizeImageToD(CXImageSize{c.width, 306}, false);
    EXPECT_EQ(mScroller->GetScrollFactor().x, c.factor);
    EXPECT_EQ(mScroller->GetScrollFactor().y, 1);
    EXPECT_EQ(GetControl32BitMaximum(mH), static_cast<SInt32>((c.width - 406) / c.factor));
  }
  // One bar unit for three image units, both ways.
  view->ResizeImageToD(CXImageSize{5000000000.0, 306}, false);
  SetControl32BitValue(mH, 1000000000);
  Act(mH, kControlIndicatorPart);
  EXPECT_EQ(view->ImageOriginD().x, -3000000000.0);
  Act(mH, kControlDownButtonPart);
  EXPECT_EQ(view->ImageOriginD().x, -3000000015.0);
  // A view whose image is that large before it is installed.
  CXCountingScroller* large = Install(5000000000.0, 306);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(mScroller->GetScrollFactor().x, 3);
  EXPECT_EQ(GetControl32BitMaximum(mH), static_cast<SInt32>((5000000000.0 - 406) / 3));
  mScroller->SetScrollFactor(CGPoint{0.25, -3});
  EXPECT_EQ(mScroller->GetScrollFactor().x, 1);
  EXPECT_EQ(mScroller->GetScrollFactor().y, 1);
}

TEST_F(CXScrollerViewTest, WhileTheScrollerScrollsTheViewsAnswerDoesNotMoveTheBars) {
  CXCountingScroller* view = Install(5000, 3000);
  ASSERT_NE(view, nullptr);
  // A receiver after the scroller that counts the scrolls and notes the bar's value when each arrives.
  struct Counter : CReceiver {
    ControlRef bar = nullptr;
    std::vector<SInt32> seen;
    SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
      if (inMessage == kCXImageScrolledMessage) seen.push_back(GetControl32BitValue(bar));
      return 0;
    }
  } counter;
  counter.bar = mH;
  view->AddReceiver(&counter);
  SetControl32BitValue(mH, 700);  // the thumb, its value set before the action
  Act(mH, kControlIndicatorPart);
  Act(mH, kControlDownButtonPart);
  EXPECT_EQ(counter.seen, (std::vector<SInt32>{700, 705}));
  EXPECT_EQ(GetControl32BitValue(mH), 705);
  // Scrolled from elsewhere, the bar follows: the scroller heard 2002 outside its own step.
  view->ScrollToD(CXImagePoint{10, 0}, true);
  EXPECT_EQ(GetControl32BitValue(mH), 10);
  view->RemoveReceiver(&counter);
}

TEST_F(CXScrollerViewTest, ASecondViewReplacesTheFirstAndAViewDisposedOfFirstIsForgotten) {
  const int before = CXCountingScroller::Destructs();
  CXCountingScroller* first = Install(2000, 2000);
  ASSERT_NE(first, nullptr);
  CXCountingScroller* second = Install(900, 900);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(mScroller->GetInstalledView(), second);
  EXPECT_EQ(CXCountingScroller::Destructs(), before + 1);  // taken out and released
  EXPECT_EQ(GetControl32BitMaximum(mH), 900 - 406);
  // Its owner disposes of the installed view: the scroller carries on without it.
  DisposeControl(second->GetViewRef());
  EXPECT_EQ(mScroller->GetInstalledView(), nullptr);
  EXPECT_EQ(mScroller->AdjustScrollBars(), 0);
  EXPECT_EQ(GetControl32BitMaximum(mH), 0);
  tph::test::TraceRecorder trace;
  Act(mH, kControlDownButtonPart);
  EXPECT_TRUE(trace.Has("CXScrollerView::DoScrollAction()", err_NilPointer));
  EXPECT_EQ(mScroller->InstallView(nullptr), err_NilPointer);
}

TEST_F(CXScrollerViewTest, TheScrollerFollowsItsWindowsResizeAndKeepsTheBarsAtTheEdges) {
  CXCountingScroller* view = Install(5000, 3000);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(mWindow->ResizeWindowTo(620, 420), noErr);
  EXPECT_TRUE(CGRectEqualToRect(mScroller->Frame(), CGRectMake(0, 0, 606, 406)));
  EXPECT_TRUE(CGRectEqualToRect(view->Frame(), CGRectMake(0, 0, 606, 406)));
  HIRect h{};
  HIRect v{};
  HIViewGetFrame(mH, &h);
  HIViewGetFrame(mV, &v);
  // The bars share the scroller's edges and cover the window's.
  EXPECT_TRUE(CGRectEqualToRect(h, CGRectMake(0, 406, 606, 14)));
  EXPECT_TRUE(CGRectEqualToRect(v, CGRectMake(606, 0, 14, 406)));
  EXPECT_EQ(GetControlViewSize(mH), 606);
  EXPECT_EQ(GetControl32BitMaximum(mH), 5000 - 606);
}

TEST_F(CXScrollerViewTest, BarsThatAreAbsentOrOfAnotherKindAreLeftOut) {
  toolkit_test::PictureCases window;
  auto* plain = window.Make<CXScrollerView, CXScrollerViewPrms>('tScr', 3);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetHorizontalBar(), nullptr);
  EXPECT_EQ(plain->GetVerticalBar(), nullptr);
  CXCountingScroller* view = nullptr;
  HIViewRef ref = nullptr;
  CXViewCreator<CXCountingScroller>::Create(&ref, CXCountingScroller::GetClassID(), nullptr, CGRectMake(0, 0, 10, 10),
                                            nullptr, &view, nullptr);
  ASSERT_NE(view, nullptr);
  view->ResizeImageToD(CXImageSize{5000, 5000}, false);
  EXPECT_EQ(plain->InstallView(view), 0);
  EXPECT_TRUE(CGRectEqualToRect(view->Frame(), CGRectMake(0, 0, 100, 100)));  // a plain frame
  view->ScrollToD(CXImagePoint{40, 40}, true);
  EXPECT_EQ(view->ImageOriginD().x, -40);

  tph::test::TraceRecorder trace;
  auto* miskind = window.Make<CXScrollerView, CXScrollerViewPrms>('tScr', 4);
  ASSERT_NE(miskind, nullptr);
  EXPECT_EQ(miskind->GetHorizontalBar(), nullptr);  // a label
  EXPECT_EQ(miskind->GetVerticalBar(), nullptr);    // no control of that ID
  EXPECT_TRUE(trace.Has("CXScrollerView::FinishCreate() the control of a scroll bar's ID is no scroll bar", 5));
  EXPECT_EQ(CXScrollerView::GetProperties(window.Placeholder('tScr', 4), nullptr),
            err_NilPointer);
}

}  // namespace
