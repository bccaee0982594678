// View geometry: float frames kept exactly, rows placed and hit past 16 bits, the coordinate spaces of a
// window (view, root, content, port, global) agreeing with the headless host's 22-pixel title bar, and
// layouts (bindings to the parent and to siblings, scale, position) following a window's resize.
#include <gtest/gtest.h>

#include <QWidget>

#include <limits>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Controls.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

// A view's frame as a case expects it.
struct FrameCase {
  const char* what;
  HIViewRef view;
  HIRect frame;
};

template <size_t N>
void ExpectFrames(const FrameCase (&inCases)[N]) {
  for (const FrameCase& c : inCases) {
    HIRect frame{};
    HIViewGetFrame(c.view, &frame);
    EXPECT_TRUE(CGRectEqualToRect(frame, c.frame))
        << c.what << ": " << frame.origin.x << ", " << frame.origin.y << ", " << frame.size.width << ", "
        << frame.size.height;
  }
}

class ViewGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    mWindow = toolbox_test::MakeViewHost();
    ASSERT_NE(mWindow, nullptr);
    GetRootControl(mWindow, &mContent);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  HIViewRef Find(OSType inSignature, SInt32 inID) {
    HIViewRef view = nullptr;
    const ControlID id{inSignature, inID};
    EXPECT_EQ(GetControlByID(mWindow, &id, &view), noErr);
    return view;
  }

  static HIViewRef AddView(HIViewRef inParent, const HIRect& inFrame) {
    return toolbox_test::AddTestView(inParent, inFrame);
  }

  WindowRef mWindow = nullptr;
  HIViewRef mContent = nullptr;
};

TEST_F(ViewGeometryTest, FractionalFramesAreKeptExactly) {
  const HIRect frames[] = {
      CGRectMake(10.25f, 20.5f, 33.75f, 10.125f),
      CGRectMake(-3.5f, 0.0625f, 0.5f, 1000.75f),
      CGRectMake(0, 0, 0, 0),
  };
  HIViewRef view = AddView(mContent, frames[0]);
  for (const HIRect& frame : frames) {
    EXPECT_EQ(HIViewSetFrame(view, &frame), noErr);
    HIRect back{};
    HIViewGetFrame(view, &back);
    EXPECT_EQ(back.origin.x, frame.origin.x);
    EXPECT_EQ(back.origin.y, frame.origin.y);
    EXPECT_EQ(back.size.width, frame.size.width);
    EXPECT_EQ(back.size.height, frame.size.height);
  }
  // Moves add exactly; bounds start at 0.
  HIViewSetFrame(view, &frames[0]);
  HIViewMoveBy(view, 0.125f, -0.25f);
  HIRect frame{};
  HIViewGetFrame(view, &frame);
  EXPECT_EQ(frame.origin.x, 10.375f);
  EXPECT_EQ(frame.origin.y, 20.25f);
  HIViewPlaceInSuperviewAt(view, 1.5f, 2.5f);
  HIRect bounds{};
  HIViewGetBounds(view, &bounds);
  EXPECT_TRUE(CGRectEqualToRect(bounds, CGRectMake(0, 0, 33.75f, 10.125f)));
  const HIRect bad = CGRectMake(std::numeric_limits<float>::quiet_NaN(), 0, 1, 1);
  EXPECT_EQ(HIViewSetFrame(view, &bad), paramErr);
}

// A fractional frame covers the pixels its edges round to, halves away from zero, on both sides of 0.
TEST_F(ViewGeometryTest, FractionalFramesPlaceTheirWidgetsAtTheRoundedEdges) {
  struct Case {
    HIRect frame;
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {CGRectMake(10.25f, 20.5f, 33.75f, 10.125f), 10, 21, 44, 31},
      {CGRectMake(-3.5f, -0.5f, 0.5f, 1000.75f), -4, -1, -3, 1000},
      {CGRectMake(0.49999997f, 2.4999f, 1.0f, 0.0002f), 0, 2, 1, 3},
      {CGRectMake(-2.5000002f, 7.5f, 2.0000002f, 0.5f), -3, 8, -1, 8},
  };
  // Inside a pane at the root's origin: the root's own subviews are offset by the structure widths.
  HIViewRef pane = AddView(mContent, CGRectMake(0, 0, 200, 200));
  HIViewRef view = AddView(pane, cases[0].frame);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame.origin.x);
    ASSERT_EQ(HIViewSetFrame(view, &c.frame), noErr);
    const QRect placed = platform::toolbox::WidgetOf(view)->geometry();
    EXPECT_EQ(placed.x(), c.left);
    EXPECT_EQ(placed.y(), c.top);
    EXPECT_EQ(placed.x() + placed.width(), c.right);
    EXPECT_EQ(placed.y() + placed.height(), c.bottom);
    HIRect back{};
    HIViewGetFrame(view, &back);
    EXPECT_TRUE(CGRectEqualToRect(back, c.frame)) << "the frame is kept as set";
  }
}

// A frame change is told to the view's handlers that take it: as handlers come and go and take or drop
// the event, each move is heard by exactly those there are then (the layer keeps its last answer to
// whether any does).
TEST_F(ViewGeometryTest, AFrameChangeIsHeardByTheHandlersThatTakeItAsTheyComeAndGo) {
  const Rect bounds{10, 10, 30, 110};
  ControlRef button = nullptr;
  ASSERT_EQ(CreatePushButtonControl(mWindow, &bounds, CFSTR("Move"), &button), noErr);
  int heard = 0;
  const auto hear = +[](EventHandlerCallRef, EventRef, void* inHeard) -> OSStatus {
    ++*static_cast<int*>(inHeard);
    return eventNotHandledErr;
  };
  static constexpr EventTypeSpec kBounds[] = {{kEventClassControl, kEventControlBoundsChanged}};
  static constexpr EventTypeSpec kOther[] = {{kEventClassControl, kEventControlDraw}};
  CGFloat x = 0;
  const auto moved = [&] {
    heard = 0;
    x += 3;
    EXPECT_EQ(HIViewPlaceInSuperviewAt(button, x, 10), noErr);
    return heard;
  };
  EXPECT_EQ(moved(), 0) << "no handler";
  EventHandlerRef handler = nullptr;
  ASSERT_EQ(InstallEventHandler(GetControlEventTarget(button), NewEventHandlerUPP(hear), 1, kOther, &heard, &handler),
            noErr);
  EXPECT_EQ(moved(), 0) << "a handler of another event";
  ASSERT_EQ(AddEventTypesToHandler(handler, 1, kBounds), noErr);
  EXPECT_EQ(moved(), 1) << "the event added to it";
  ASSERT_EQ(RemoveEventTypesFromHandler(handler, 1, kBounds), noErr);
  EXPECT_EQ(moved(), 0) << "the event removed from it";
  EventHandlerRef second = nullptr;
  ASSERT_EQ(InstallEventHandler(GetControlEventTarget(button), NewEventHandlerUPP(hear), 1, kBounds, &heard, &second),
            noErr);
  EXPECT_EQ(moved(), 1) << "a second handler, for the event";
  ASSERT_EQ(RemoveEventHandler(second), noErr);
  EXPECT_EQ(moved(), 0) << "that handler removed";
  ASSERT_EQ(RemoveEventHandler(handler), noErr);
}

// A view's superview is asked at every move and kept from the last time: it follows a move through the
// layer and a reparent by the toolkit alone (under a widget that is no view, straight under another view,
// the widget that is no view moved with the view in it), and the view is placed in the superview it has.
TEST_F(ViewGeometryTest, AViewsSuperviewFollowsEveryReparentAndItsParentsRecord) {
  HIViewRef first = AddView(mContent, CGRectMake(0, 0, 100, 100));
  HIViewRef second = AddView(mContent, CGRectMake(100, 0, 100, 100));
  for (HIViewRef pane : {first, second}) ASSERT_EQ(HIViewChangeFeatures(pane, kHIViewFeatureAllowsSubviews, 0), noErr);
  HIViewRef view = AddView(first, CGRectMake(10, 10, 20, 20));
  QWidget* widget = platform::toolbox::WidgetOf(view);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(HIViewGetSuperview(view), first);
  EXPECT_EQ(HIViewGetSuperview(view), first) << "asked again";
  ASSERT_EQ(HIViewAddSubview(second, view), noErr);
  EXPECT_EQ(HIViewGetSuperview(view), second) << "moved through the layer";
  auto* plain = new QWidget(platform::toolbox::WidgetOf(second));
  widget->setParent(plain);
  EXPECT_EQ(HIViewGetSuperview(view), second) << "under a plain widget of the superview";
  widget->setParent(platform::toolbox::WidgetOf(first));
  EXPECT_EQ(HIViewGetSuperview(view), first) << "moved by the toolkit alone";
  EXPECT_EQ(HIViewPlaceInSuperviewAt(view, 4, 5), noErr);
  EXPECT_EQ(widget->pos(), QPoint(4, 5));
  widget->setParent(plain);
  plain->setParent(platform::toolbox::WidgetOf(first));
  EXPECT_EQ(HIViewGetSuperview(view), first) << "under the plain widget, moved into the first";
  plain->setParent(platform::toolbox::WidgetOf(mContent));
  EXPECT_EQ(HIViewGetSuperview(view), mContent) << "the plain widget moved, the view's own parent the same";
  widget->setParent(platform::toolbox::WidgetOf(second));
  EXPECT_EQ(HIViewGetSuperview(view), second);
  delete plain;
}

// A resize of a program view lays out its bound subviews however they came since a resize found none: a
// view added and bound, bindings given to a view that had none, a bound view moved in by the toolkit alone.
TEST_F(ViewGeometryTest, AResizeLaysOutTheBoundSubviewsAViewGainedSinceItsLastResize) {
  HIViewRef pane = AddView(mContent, CGRectMake(0, 0, 200, 100));
  HIViewRef other = AddView(mContent, CGRectMake(0, 100, 200, 100));
  for (HIViewRef view : {pane, other}) ASSERT_EQ(HIViewChangeFeatures(view, kHIViewFeatureAllowsSubviews, 0), noErr);
  HIViewRef plain = AddView(pane, CGRectMake(10, 10, 20, 20));
  HILayoutInfo right{};
  right.binding.right.kind = kHILayoutBindRight;
  CGFloat width = 200;
  const auto widen = [&] {
    width += 20;
    const HIRect frame = CGRectMake(0, 0, width, 100);
    EXPECT_EQ(HIViewSetFrame(pane, &frame), noErr);
  };
  const auto x = [](HIViewRef inView) {
    HIRect frame{};
    HIViewGetFrame(inView, &frame);
    return frame.origin.x;
  };
  widen();
  widen();  // none bound, twice
  EXPECT_EQ(x(plain), 10);
  HIViewRef added = AddView(pane, CGRectMake(150, 10, 20, 20));
  ASSERT_EQ(HIViewSetLayoutInfo(added, &right), noErr);
  widen();
  EXPECT_EQ(x(added), 170) << "added and bound";
  ASSERT_EQ(HIViewSetLayoutInfo(plain, &right), noErr);
  widen();
  EXPECT_EQ(x(plain), 30) << "bound afterwards";
  EXPECT_EQ(x(added), 190);
  HIViewRef moved = AddView(other, CGRectMake(100, 10, 20, 20));
  ASSERT_EQ(HIViewSetLayoutInfo(moved, &right), noErr);
  const HILayoutInfo unbound{};
  for (HIViewRef view : {added, plain}) ASSERT_EQ(HIViewSetLayoutInfo(view, &unbound), noErr);
  widen();
  widen();  // none bound again, twice
  platform::toolbox::WidgetOf(moved)->setParent(platform::toolbox::WidgetOf(pane));
  ASSERT_EQ(HIViewGetSuperview(moved), pane);
  widen();
  EXPECT_EQ(x(moved), 240) << "moved in by the toolkit alone";  // 80 px from the right edge, as in its own
  EXPECT_EQ(x(added), 190);
}

TEST_F(ViewGeometryTest, RowsPast16BitsArePlacedAndHit) {
  constexpr int kRows = 5000;
  constexpr CGFloat kRowHeight = 20;
  HIViewRef table = AddView(mContent, CGRectMake(0, 0, 300, kRows * kRowHeight));
  HIViewChangeFeatures(table, kHIViewFeatureAllowsSubviews, 0);
  std::vector<HIViewRef> rows;
  for (int row = 0; row < kRows; ++row) rows.push_back(AddView(table, CGRectMake(0, row * kRowHeight, 300, kRowHeight)));

  struct Case {
    CGFloat y;
    int row;
  };
  for (const Case c : {Case{5, 0}, Case{32767, 1638}, Case{32780.5f, 1639}, Case{70001, 3500}, Case{99999, 4999}}) {
    const HIPoint point{10, c.y};
    HIViewRef hit = nullptr;
    EXPECT_EQ(HIViewGetSubviewHit(table, &point, false, &hit), noErr);
    EXPECT_EQ(hit, rows[static_cast<size_t>(c.row)]) << c.y;
  }
  HIRect frame{};
  HIViewGetFrame(rows[4999], &frame);
  EXPECT_EQ(frame.origin.y, 99980);
  // Its origin in the root's coordinates: past the title bar and the content's top.
  HIPoint origin{0, 0};
  EXPECT_EQ(HIViewConvertPoint(&origin, rows[4999], nullptr), noErr);
  EXPECT_EQ(origin.y, 99980 + 22);
  const HIPoint below{10, kRows * kRowHeight};
  HIViewRef none = nullptr;
  HIViewGetSubviewHit(table, &below, false, &none);
  EXPECT_EQ(none, nullptr);
}

TEST_F(ViewGeometryTest, TheCoordinateSpacesOfAWindowAgree) {
  HIViewRef pane = Find('hPan', 1);
  HIViewRef view = AddView(pane, CGRectMake(10, 20, 50, 40));
  Rect widths{};
  ASSERT_EQ(GetWindowStructureWidths(mWindow, &widths), noErr);
  EXPECT_EQ(widths.top, 22);
  EXPECT_EQ(widths.left, 0);
  Rect content{}, structure{};
  GetWindowBounds(mWindow, kWindowContentRgn, &content);
  GetWindowBounds(mWindow, kWindowStructureRgn, &structure);
  EXPECT_EQ(content.top - structure.top, widths.top);

  // The content view sits in the root at the structure widths; the root covers the structure.
  HIRect frame{};
  HIViewGetFrame(mContent, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(0, 22, 400, 300)));
  EXPECT_EQ(HIViewGetSuperview(mContent), HIViewGetRoot(mWindow));
  HIViewGetFrame(HIViewGetRoot(mWindow), &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(0, 0, 400, 322)));

  struct Case {
    const char* space;
    HIViewRef to;
    HIPoint expected;
  };
  // The view's (5, 6): pane at (20, 30) of the content, view at (10, 20) of the pane.
  const Case cases[] = {
      {"the pane", pane, {15, 26}},
      {"the content", mContent, {35, 56}},
      {"the root", nullptr, {35, 78}},
  };
  for (const Case& c : cases) {
    HIPoint point{5, 6};
    EXPECT_EQ(HIViewConvertPoint(&point, view, c.to), noErr) << c.space;
    EXPECT_EQ(point.x, c.expected.x) << c.space;
    EXPECT_EQ(point.y, c.expected.y) << c.space;
  }
  // The port: content coordinates; its pixel map: the structure, the title bar above 0; the screen's
  // points: the content's top-left added.
  CGrafPtr port = GetWindowPort(mWindow);
  ASSERT_NE(port, nullptr);
  EXPECT_EQ(GetWindowFromPort(port), mWindow);
  Rect portBounds{}, pixBounds{};
  GetPortBounds(port, &portBounds);
  GetPixBounds(GetPortPixMap(port), &pixBounds);
  EXPECT_EQ(portBounds.bottom, 300);
  EXPECT_EQ(pixBounds.top, -22);
  EXPECT_EQ(pixBounds.right, 400);
  Point global{56, 35};  // the content's (35, 56)
  QDLocalToGlobalPoint(port, &global);
  EXPECT_EQ(global.h, content.left + 35);
  EXPECT_EQ(global.v, content.top + 56);
  // Port point + structure widths = root point (what the tracking loops of the views add).
  Point local = global;
  QDGlobalToLocalPoint(port, &local);
  EXPECT_EQ(local.v + widths.top, 78);
  // A view of another window converts to nothing.
  WindowRef other = nullptr;
  const Rect bounds{50, 50, 100, 100};
  CreateNewWindow(kDocumentWindowClass, 0, &bounds, &other);
  HIViewRef otherContent = nullptr;
  GetRootControl(other, &otherContent);
  HIPoint point{0, 0};
  EXPECT_EQ(HIViewConvertPoint(&point, view, otherContent), paramErr);
  DisposeWindow(other);
  GDHandle device = GetMainDevice();
  Rect available{};
  EXPECT_EQ(GetAvailableWindowPositioningBounds(device, &available), noErr);
  EXPECT_EQ(available.top, 22);
  EXPECT_EQ(available.right, 1440);
}

TEST_F(ViewGeometryTest, BindingsFollowTheWindowsResize) {
  HIViewRef pane = Find('hPan', 1);    // 1122 in the content: grows with it
  HIViewRef label = Find('hLbl', 1);   // 1100 in the pane: stays
  HIViewRef button = Find('hBtn', 1);  // 0022: keeps its size at the bottom right
  HIViewRef stretch = AddView(pane, CGRectMake(10, 20, 120, 60));
  HILayoutInfo layout{};
  layout.binding.top.kind = kHILayoutBindTop;
  layout.binding.left.kind = kHILayoutBindLeft;
  layout.binding.right.kind = kHILayoutBindRight;
  EXPECT_EQ(HIViewSetLayoutInfo(stretch, &layout), noErr);
  TestView* object = TestView::Of(stretch);
  object->heard.clear();

  SizeWindow(mWindow, 500, 350, true);
  const FrameCase cases[] = {
      {"the pane", pane, CGRectMake(20, 30, 400, 250)},
      {"the label", label, CGRectMake(0, 0, 100, 18)},
      {"the button", button, CGRectMake(404, 310, 84, 28)},
      {"the view bound left and right", stretch, CGRectMake(10, 20, 220, 60)},
  };
  ExpectFrames(cases);
  EXPECT_EQ(object->Count(kEventClassControl, kEventControlBoundsChanged), 1u);
  // And back.
  SizeWindow(mWindow, 400, 300, true);
  HIRect frame{};
  HIViewGetFrame(stretch, &frame);
  EXPECT_TRUE(CGRectEqualToRect(frame, CGRectMake(10, 20, 120, 60)));
  EXPECT_EQ(HIViewSetLayoutInfo(stretch, nullptr), paramErr);
  layout.binding.top.kind = 3;
  EXPECT_EQ(HIViewSetLayoutInfo(stretch, &layout), paramErr);
}

// The user's resize (the window system's, seen after the fact) lays the content out as the program's does;
// a bound view the program moved keeps its bindings from where it was put.
TEST_F(ViewGeometryTest, BindingsFollowTheWindowSystemsResizeToo) {
  HIViewRef pane = Find('hPan', 1);
  HIViewRef button = Find('hBtn', 1);
  ASSERT_EQ(HIViewMoveBy(button, -100, 0), noErr);
  Rect content{};
  ASSERT_EQ(GetWindowBounds(mWindow, kWindowContentRgn, &content), noErr);
  content.right = SInt16(content.left + 500);
  content.bottom = SInt16(content.top + 350);
  TBWindowBoundsChangedByUser(mWindow, content, true);
  const FrameCase cases[] = {
      {"the pane", pane, CGRectMake(20, 30, 400, 250)},
      {"the button, 100 left of its place", button, CGRectMake(304, 310, 84, 28)},
  };
  ExpectFrames(cases);
}

HILayoutInfo Bound(UInt16 inTop, UInt16 inLeft, UInt16 inBottom, UInt16 inRight, HIViewRef inTo = nullptr) {
  HILayoutInfo layout{};
  layout.binding.top = HISideBinding{inTo, inTop, 0};
  layout.binding.left = HISideBinding{inTo, inLeft, 0};
  layout.binding.bottom = HISideBinding{inTo, inBottom, 0};
  layout.binding.right = HISideBinding{inTo, inRight, 0};
  return layout;
}

TEST_F(ViewGeometryTest, LayoutsReferToSiblingsAndScaleAndPositionOnTheResize) {
  // The content grows by 100 x 50 (400 x 300 to 500 x 350).
  HIViewRef anchor = AddView(mContent, CGRectMake(20, 200, 100, 40));  // follows the bottom right
  HILayoutInfo layout = Bound(kHILayoutBindNone, kHILayoutBindNone, kHILayoutBindMax, kHILayoutBindMax);
  ASSERT_EQ(HIViewSetLayoutInfo(anchor, &layout), noErr);
  // Its top 10 above the anchor's top, its left 30 right of the anchor's right; laid out after the
  // anchor though it lies behind it.
  HIViewRef follower = AddView(mContent, CGRectMake(150, 190, 50, 20));
  layout = Bound(kHILayoutBindMin, kHILayoutBindMax, kHILayoutBindNone, kHILayoutBindNone, anchor);
  ASSERT_EQ(HIViewSetLayoutInfo(follower, &layout), noErr);
  ASSERT_EQ(HIViewSetZOrder(follower, kHIViewZOrderBelow, nullptr), noErr);
  // Half the content's width, centred; 10 above the bottom.
  HIViewRef scaled = AddView(mContent, CGRectMake(0, 0, 10, 30));
  layout = HILayoutInfo{};
  layout.scale.x = HIAxisScale{nullptr, kHILayoutScaleAbsolute, 0.5f};
  layout.position.x = HIAxisPosition{nullptr, kHILayoutPositionCenter, 0};
  layout.position.y = HIAxisPosition{nullptr, kHILayoutPositionBottom, -10};
  ASSERT_EQ(HIViewSetLayoutInfo(scaled, &layout), noErr);
  // Bound to a view of another parent: left where it is.
  HIViewRef stranger = AddView(mContent, CGRectMake(300, 10, 40, 40));
  layout = Bound(kHILayoutBindMin, kHILayoutBindNone, kHILayoutBindNone, kHILayoutBindNone, Find('hLbl', 1));
  ASSERT_EQ(HIViewSetLayoutInfo(stranger, &layout), noErr);
  // Bound to a sibling released since: left where it is (the sibling's memory is not touched).
  HIViewRef gone = AddView(mContent, CGRectMake(300, 100, 20, 20));
  HIViewRef orphan = AddView(mContent, CGRectMake(300, 130, 20, 20));
  layout = Bound(kHILayoutBindMin, kHILayoutBindMin, kHILayoutBindNone, kHILayoutBindNone, gone);
  ASSERT_EQ(HIViewSetLayoutInfo(orphan, &layout), noErr);
  const int destructs = TestView::Destructs();
  HIViewRemoveFromSuperview(gone);
  CFRelease(gone);
  ASSERT_EQ(TestView::Destructs(), destructs + 1);

  SizeWindow(mWindow, 500, 350, true);
  const FrameCase cases[] = {
      {"the anchor", anchor, CGRectMake(120, 250, 100, 40)},
      {"the view bound to the anchor", follower, CGRectMake(250, 240, 50, 20)},
      {"the view scaled and positioned", scaled, CGRectMake(125, 310, 250, 30)},
      {"the view bound to another parent's view", stranger, CGRectMake(300, 10, 40, 40)},
      {"the view bound to a released sibling", orphan, CGRectMake(300, 130, 20, 20)},
  };
  ExpectFrames(cases);
  // What the layer refuses.
  const auto refused = [&](auto inChange) {
    HILayoutInfo bad{};
    inChange(bad);
    return HIViewSetLayoutInfo(scaled, &bad) == paramErr;
  };
  EXPECT_TRUE(refused([](HILayoutInfo& l) { l.scale.y.ratio = -1; }));
  EXPECT_TRUE(refused([](HILayoutInfo& l) { l.scale.x = HIAxisScale{nullptr, 1, 0.5f}; }));
  EXPECT_TRUE(refused([](HILayoutInfo& l) { l.position.y.kind = 4; }));
  EXPECT_TRUE(refused([](HILayoutInfo& l) { l.position.x.offset = std::numeric_limits<CGFloat>::infinity(); }));
  EXPECT_TRUE(refused([](HILayoutInfo& l) { l.binding.left.offset = std::numeric_limits<CGFloat>::quiet_NaN(); }));
}

}  // namespace
