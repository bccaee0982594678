// The events of the program's views: draw with its context and area (an opaque view's, a view's that keeps
// its drawing), hit test, track with the mouse in view coordinates, the modifiers and the click count, hit
// with the part the track answered (or the part under the release when the layer tracks), control data
// answered by the view or the layer, and events the view leaves going on to its superview, the window and
// the application.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/CoreGraphics.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/IBCarbonRuntime.h"
#include "Toolbox/Qt/Views/TBViewRecord.h"
#include "Toolbox/Qt/Views/TBViewWidget.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

// A draw that notes the bounds of each area it is asked for and fills the view (50 x 40) red.
std::function<void(RgnHandle, CGContextRef)> AreasNotedInRed(std::vector<Rect>& outAreas) {
  return [&outAreas](RgnHandle inRegion, CGContextRef inContext) {
    Rect box{};
    GetRegionBounds(inRegion, &box);
    outAreas.push_back(box);
    CGContextSetRGBFillColor(inContext, 1, 0, 0, 1);
    CGContextFillRect(inContext, CGRectMake(0, 0, 50, 40));
  };
}

// An opaque one-pixel line 40 high at x in the parent, filled green; null when it cannot be made.
HIViewRef AddGreenLine(HIViewRef inParent, CGFloat inX) {
  HIViewRef line = toolbox_test::AddTestView(inParent, CGRectMake(inX, 0, 1, 40));
  if (line == nullptr) return nullptr;
  HIViewChangeFeatures(line, kHIViewFeatureIsOpaque, 0);
  TestView::Of(line)->draw = [](RgnHandle, CGContextRef inContext) {
    CGContextSetRGBFillColor(inContext, 0, 1, 0, 1);
    CGContextFillRect(inContext, CGRectMake(0, 0, 1, 40));
  };
  return line;
}

// What a handler installed on a target heard.
struct Listener {
  std::vector<EventRef> events;  // retained
  OSStatus answer = eventNotHandledErr;
  ~Listener() {
    for (EventRef event : events) ReleaseEvent(event);
  }
  static OSStatus Proc(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
    auto* self = static_cast<Listener*>(inUserData);
    self->events.push_back(RetainEvent(inEvent));
    return self->answer;
  }
};

class ViewEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    mWindow = toolbox_test::MakeViewHost();
    ASSERT_NE(mWindow, nullptr);
    const ControlID paneID{'hPan', 1};
    GetControlByID(mWindow, &paneID, &mPane);
    mView = toolbox_test::AddTestView(mPane, CGRectMake(10, 20, 50, 40));
    ASSERT_NE(mView, nullptr);
    ShowWindow(mWindow);
    mObject = TestView::Of(mView);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  void Listen(EventTargetRef inTarget, UInt32 inClass, UInt32 inKind, Listener& ioListener) {
    const EventTypeSpec spec{inClass, inKind};
    ASSERT_EQ(InstallEventHandler(inTarget, &Listener::Proc, 1, &spec, &ioListener, nullptr), noErr);
  }

  WindowRef mWindow = nullptr;
  HIViewRef mPane = nullptr;
  HIViewRef mView = nullptr;
  TestView* mObject = nullptr;
};

TEST_F(ViewEventsTest, DrawingHearsItsContextAndTheAreaToPaint) {
  TBTest::Render(mView);
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlDraw), 1u);
  EXPECT_NE(mObject->drawnContext, nullptr);
  EXPECT_TRUE(CGRectEqualToRect(mObject->drawnArea, CGRectMake(0, 0, 50, 40)));
  HIRect part = CGRectMake(5, 6, 10, 4);
  EXPECT_EQ(HIViewSetNeedsDisplayInRect(mView, &part, true), noErr);
}

// A paint of several rectangles draws the view once per rectangle, each clipped to its own: a view that
// fills all it has covers those rectangles and nothing between them.
TEST_F(ViewEventsTest, ARegionOfSeveralRectanglesIsDrawnOneRectangleAtATime) {
  std::vector<Rect> areas;
  mObject->draw = AreasNotedInRed(areas);
  QWidget* widget = platform::toolbox::WidgetOf(mView);
  ASSERT_NE(widget, nullptr);
  struct Case {
    const char* name;
    QRegion region;
    std::vector<Rect> areas;  // top, left, bottom, right
  };
  const Case cases[] = {
      {"one rectangle", QRegion(5, 6, 10, 4), {{6, 5, 10, 15}}},
      {"two columns", QRegion(5, 0, 1, 40) + QRegion(30, 0, 2, 40), {{0, 5, 40, 6}, {0, 30, 40, 32}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    areas.clear();
    QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The region lands in the image where it lies in the view.
    widget->render(&image, c.region.boundingRect().topLeft(), c.region, QWidget::RenderFlags());
    ASSERT_EQ(areas.size(), c.areas.size());
    for (size_t i = 0; i < areas.size(); ++i) {
      EXPECT_TRUE(EqualRect(&areas[i], &c.areas[i])) << i;
    }
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 50; ++x) {
        ASSERT_EQ(image.pixel(x, y), c.region.contains(QPoint(x, y)) ? qRgb(255, 0, 0) : qRgb(255, 255, 255))
            << x << "," << y;
      }
    }
  }
}

// The areas of the paint events a widget received.
class PaintWatch : public QObject {
public:
  bool eventFilter(QObject*, QEvent* inEvent) override {
    if (inEvent->type() == QEvent::Paint) painted.push_back(static_cast<QPaintEvent*>(inEvent)->region());
    return false;
  }
  std::vector<QRegion> painted;
};

// What the program asks to be drawn again is painted where the asked area lies, cut to the view's
// ancestors, in the view and what lies under it and nothing else; a hidden view, or one whose updates are
// held, has nothing painted. An opaque view that keeps its drawing is drawn where asked (the test of it
// below).
TEST_F(ViewEventsTest, AnAskedAreaPaintsWhatLiesInItCutToTheViewsAncestors) {
  QWidget* pane = platform::toolbox::WidgetOf(mPane);
  ASSERT_NE(pane, nullptr);
  HIViewRef beside = toolbox_test::AddTestView(mPane, CGRectMake(70, 20, 30, 30));
  HIViewRef over = toolbox_test::AddTestView(mPane, CGRectMake(pane->width() - 20, 0, 50, 30));
  ASSERT_NE(beside, nullptr);
  ASSERT_NE(over, nullptr);
  QApplication::processEvents();
  struct Case {
    const char* name;
    HIViewRef view;
    HIRect area;  // CGRectNull: the whole view
    std::function<void()> before, after;
    QRegion painted;  // in the view's own coordinates; empty: nothing painted anywhere
  };
  const Case cases[] = {
      {"a part of the view", mView, CGRectMake(5, 6, 10, 4), nullptr, nullptr, QRegion(5, 6, 10, 4)},
      {"all of it", mView, CGRectNull, nullptr, nullptr, QRegion(0, 0, 50, 40)},
      {"an area beyond the view", mView, CGRectMake(40, 30, 30, 30), nullptr, nullptr, QRegion(40, 30, 10, 10)},
      {"a view over its parent's edge", over, CGRectNull, nullptr, nullptr, QRegion(0, 0, 20, 30)},
      {"a hidden view", mView, CGRectNull, [&] { HIViewSetVisible(mView, false); },
       [&] { HIViewSetVisible(mView, true); }, QRegion()},
      {"updates held", mView, CGRectNull, [&] { pane->setUpdatesEnabled(false); },
       [&] { pane->setUpdatesEnabled(true); }, QRegion()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    QApplication::processEvents();  // what hiding repaints
    QWidget* view = platform::toolbox::WidgetOf(c.view);
    PaintWatch viewWatch, paneWatch, besideWatch;
    view->installEventFilter(&viewWatch);
    pane->installEventFilter(&paneWatch);
    platform::toolbox::WidgetOf(beside)->installEventFilter(&besideWatch);
    if (CGRectIsNull(c.area)) {
      ASSERT_EQ(HIViewSetNeedsDisplay(c.view, true), noErr);
    } else {
      ASSERT_EQ(HIViewSetNeedsDisplayInRect(c.view, &c.area, true), noErr);
    }
    QApplication::processEvents();
    view->removeEventFilter(&viewWatch);
    pane->removeEventFilter(&paneWatch);
    platform::toolbox::WidgetOf(beside)->removeEventFilter(&besideWatch);
    EXPECT_TRUE(besideWatch.painted.empty()) << "the view beside";
    if (c.painted.isEmpty()) {
      EXPECT_TRUE(viewWatch.painted.empty());
      EXPECT_TRUE(paneWatch.painted.empty());
    } else {
      QRegion painted;
      for (const QRegion& region : viewWatch.painted) painted += region;
      EXPECT_EQ(painted, c.painted);
      QRegion under;
      for (const QRegion& region : paneWatch.painted) under += region;
      EXPECT_EQ(under, c.painted.translated(view->pos())) << "what lies under it, and no more";
    }
    if (c.after) c.after();
  }
}

// An opaque view (a program's, not Qt's own controls) is painted without what lies under it; one that keeps
// its drawing draws only what was asked of it: a one-pixel opaque line moving over it has its pixels copied
// and only the column it left painted, from the kept image. The view's colour changes below without a
// request for a paint, so that a pixel tells whether the view drew it again or it was given back.
TEST_F(ViewEventsTest, AViewThatKeepsItsDrawingDrawsOnlyWhatWasAskedOfIt) {
  std::vector<Rect> areas;
  float red = 1;
  mObject->draw = [&](RgnHandle inRegion, CGContextRef inContext) {
    Rect box{};
    GetRegionBounds(inRegion, &box);
    areas.push_back(box);
    CGContextSetRGBFillColor(inContext, red, 0, 1 - red, 1);
    CGContextFillRect(inContext, CGRectMake(0, 0, 60, 40));
  };
  QWidget* widget = platform::toolbox::WidgetOf(mView);
  ASSERT_NE(widget, nullptr);
  const OptionBits features = kHIViewFeatureAllowsSubviews | kHIViewFeatureIsOpaque | kHIViewFeatureKeepsDrawing;
  ASSERT_EQ(HIViewChangeFeatures(mView, features, 0), noErr);
  EXPECT_TRUE(widget->testAttribute(Qt::WA_OpaquePaintEvent));
  HIViewChangeFeatures(mPane, kHIViewFeatureIsOpaque, 0);
  EXPECT_FALSE(platform::toolbox::WidgetOf(mPane)->testAttribute(Qt::WA_OpaquePaintEvent)) << "Qt's own pane";
  HIViewChangeFeatures(mPane, 0, kHIViewFeatureIsOpaque);

  HIViewRef line = AddGreenLine(mView, 10);
  ASSERT_NE(line, nullptr);
  QApplication::processEvents();
  ASSERT_FALSE(areas.empty()) << "drawn once shown";
  // The column under the line was never the view's to paint: the line's first move has it drawn.
  ASSERT_EQ(HIViewMoveBy(line, 10, 0), noErr);
  QApplication::processEvents();
  PaintWatch watch;
  widget->installEventFilter(&watch);
  areas.clear();
  red = 0;
  ASSERT_EQ(HIViewMoveBy(line, 10, 0), noErr);
  QApplication::processEvents();
  EXPECT_TRUE(areas.empty()) << "not drawn for the line";
  ASSERT_EQ(watch.painted.size(), 1u);
  EXPECT_EQ(watch.painted[0], QRegion(20, 0, 1, 40)) << "only the column the line left";
  widget->removeEventFilter(&watch);
  EXPECT_EQ(TBTest::Pixel(mView, 20, 5), 0xFFFF0000u) << "given back";
  EXPECT_EQ(TBTest::Pixel(mView, 30, 5), 0xFF00FF00u) << "the line";

  // What the program asks for is drawn: an area, all of it after a resize; an area the view forgets while
  // drawing is drawn again at the next paint.
  const HIRect part = CGRectMake(2, 3, 5, 4);
  ASSERT_EQ(HIViewSetNeedsDisplayInRect(mView, &part, true), noErr);
  QApplication::processEvents();
  ASSERT_EQ(areas.size(), 1u);
  const Rect asked{3, 2, 7, 7};
  EXPECT_TRUE(EqualRect(&areas[0], &asked));
  EXPECT_EQ(TBTest::Pixel(mView, 4, 4), 0xFF0000FFu);
  EXPECT_EQ(TBTest::Pixel(mView, 10, 5), 0xFFFF0000u);
  const HIRect forgotten = CGRectMake(40, 30, 4, 4);
  mObject->draw = [&, paint = mObject->draw](RgnHandle inRegion, CGContextRef inContext) {
    paint(inRegion, inContext);
    if (areas.size() == 1) TBViewForgetKeptDrawing(mView, &forgotten);
  };
  areas.clear();
  red = 1;
  HIRect frame{};
  HIViewGetFrame(mView, &frame);
  frame.size.width = 60;
  ASSERT_EQ(HIViewSetFrame(mView, &frame), noErr);
  QApplication::processEvents();
  ASSERT_EQ(areas.size(), 2u) << "all of it but the line's column";
  const Rect left{0, 0, 40, 30}, right{0, 31, 40, 60};
  EXPECT_TRUE(EqualRect(&areas[0], &left));
  EXPECT_TRUE(EqualRect(&areas[1], &right));
  red = 0;
  EXPECT_EQ(TBTest::Pixel(mView, 41, 31), 0xFF0000FFu) << "the forgotten area drawn again";
  EXPECT_EQ(TBTest::Pixel(mView, 10, 5), 0xFFFF0000u);

  // While its drawing is recorded the view draws every paint.
  std::vector<TBDrawingCall> calls;
  platform::toolbox::SetDrawingRecording(mView, &calls);
  areas.clear();
  EXPECT_EQ(TBTest::Pixel(mView, 10, 5), 0xFF0000FFu);
  EXPECT_FALSE(areas.empty());
  platform::toolbox::SetDrawingRecording(mView, nullptr);
}

// A view that keeps its drawing is drawn again only where the program asks, or all of it on a resize or a
// change of the look; any other paint (a subview moved over it) comes from its kept image.
TEST_F(ViewEventsTest, AViewThatKeepsItsDrawingIsDrawnAgainOnlyWhereItIsInvalidated) {
  ASSERT_EQ(HIViewChangeFeatures(mView, kHIViewFeatureKeepsDrawing, 0), noErr);
  QWidget* widget = platform::toolbox::WidgetOf(mView);
  ASSERT_NE(widget, nullptr);
  QRgb colour = qRgb(255, 0, 0);
  std::vector<Rect> areas;
  mObject->draw = [&](RgnHandle inRegion, CGContextRef inContext) {
    Rect box{};
    GetRegionBounds(inRegion, &box);
    areas.push_back(box);
    CGContextSetRGBFillColor(inContext, qRed(colour) / 255.0, qGreen(colour) / 255.0, qBlue(colour) / 255.0, 1);
    CGContextFillRect(inContext, CGRectMake(0, 0, 100, 100));
  };
  const QRgb red = qRgb(255, 0, 0), green = qRgb(0, 255, 0), blue = qRgb(0, 0, 255), grey = qRgb(128, 128, 128);
  const HIRect part = CGRectMake(5, 6, 10, 4);
  const HIRect wider = CGRectMake(10, 20, 60, 40);
  struct Step {
    const char* name;
    std::function<void()> change;  // made before the paint
    QRgb colour;                   // what the view draws from then on
    std::vector<Rect> areas;       // what it is asked to draw at the paint (top, left, bottom, right)
    QRegion drawnAgain;            // where the new colour shows; the old one elsewhere
  };
  const QRegion whole(0, 0, 50, 40);
  const Step steps[] = {
      {"the first paint draws the whole view", [] {}, red, {{0, 0, 40, 50}}, whole},
      {"a paint the program did not ask for comes from the kept image", [] {}, green, {}, {}},
      {"an invalidated rectangle alone is drawn again",
       [&] { HIViewSetNeedsDisplayInRect(mView, &part, true); }, green, {{6, 5, 10, 15}}, QRegion(5, 6, 10, 4)},
      {"the whole view invalidated", [&] { HIViewSetNeedsDisplay(mView, true); }, blue, {{0, 0, 40, 50}}, whole},
      {"a change of the look", [&] { widget->setPalette(QPalette(Qt::darkGray)); }, grey, {{0, 0, 40, 50}}, whole},
      {"a resize: what is painted is drawn again", [&] { HIViewSetFrame(mView, &wider); }, red, {{0, 0, 40, 50}},
       whole},
  };
  QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
  QImage shown(50, 40, QImage::Format_ARGB32_Premultiplied);  // what the view should show after each paint
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    colour = step.colour;
    step.change();
    areas.clear();
    image.fill(Qt::white);
    widget->render(&image, QPoint(), whole, QWidget::RenderFlags());
    ASSERT_EQ(areas.size(), step.areas.size());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_TRUE(EqualRect(&areas[i], &step.areas[i])) << i;
    for (const QRect& rect : step.drawnAgain) QPainter(&shown).fillRect(rect, QColor(step.colour));
    EXPECT_TRUE(image == shown);
  }
}

// A view painted straight through the layer (no pass of Qt's over the window) has the pixels its render
// has, without its subviews, whether it keeps its drawing or not; one that keeps it is drawn again only
// once invalidated, and gives its kept image back otherwise.
TEST_F(ViewEventsTest, AViewPaintedStraightThroughTheLayerHasThePixelsOfItsRender) {
  QWidget* widget = platform::toolbox::WidgetOf(mView);
  ASSERT_NE(widget, nullptr);
  float red = 1;
  int draws = 0;
  mObject->draw = [&](RgnHandle, CGContextRef c) {
    ++draws;
    CGContextSetRGBFillColor(c, red, 0.5, 1 - red, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 50, 40));
    CGContextSetRGBStrokeColor(c, 0, 0, 0, 1);
    CGContextBeginPath(c);
    CGContextMoveToPoint(c, 1, 2);
    CGContextAddLineToPoint(c, 48, 37.5);
    CGContextStrokePath(c);
    CGContextSetShouldAntialias(c, false);
    CGContextStrokeRect(c, CGRectMake(5.5, 6, 20, 10));
  };
  HIViewRef sub = toolbox_test::AddTestView(mView, CGRectMake(30, 5, 10, 10));
  ASSERT_NE(sub, nullptr);
  TestView::Of(sub)->draw = [](RgnHandle, CGContextRef c) {
    CGContextSetRGBFillColor(c, 0, 1, 0, 1);
    CGContextFillRect(c, CGRectMake(0, 0, 10, 10));
  };
  const auto rendered = [&] {
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image.convertToFormat(QImage::Format_ARGB32);
  };
  const auto painted = [&] {
    const TBTest::Image alone = TBTest::PaintAlone(mView);
    QImage image(alone.width, alone.height, QImage::Format_ARGB32);
    for (int y = 0; y < alone.height; ++y) {
      for (int x = 0; x < alone.width; ++x) image.setPixel(x, y, alone.Pixel(x, y));
    }
    return image;
  };
  for (const bool keeps : {false, true}) {
    SCOPED_TRACE(keeps ? "keeps its drawing" : "draws every paint");
    if (keeps) {
      ASSERT_EQ(HIViewChangeFeatures(mView, kHIViewFeatureKeepsDrawing, 0), noErr);
    }
    red = 1;
    HIViewSetNeedsDisplay(mView, true);
    const QImage expected = rendered();
    EXPECT_EQ(painted(), expected);
    EXPECT_NE(expected.pixel(35, 10), qRgb(0, 255, 0)) << "no subview";
    // A change the program has not announced: a view that keeps its drawing gives the old one back.
    red = 0;
    draws = 0;
    const QImage after = painted();
    EXPECT_EQ(draws, keeps ? 0 : 1);
    EXPECT_EQ(after == expected, keeps);
    HIViewSetNeedsDisplay(mView, true);
    EXPECT_EQ(painted(), rendered());
    EXPECT_NE(painted(), expected);
  }
  EXPECT_TRUE(TBTest::PaintAlone(mPane).pixels.empty()) << "Qt's own pane is no view of the program's";
}

// A view that keeps its drawing and draws what shows through its subviews (a timeline under its regions'
// views) draws an area again where a subview that is not opaque changes: the old and new places of a move,
// a hide, a show, a paint asked of it; nothing for a subview inside a hidden one until that one shows. An
// opaque subview's old place is still given back, and without the feature nothing a subview does has the
// view draw again.
TEST_F(ViewEventsTest, AViewThatDrawsUnderItsSubviewsDrawsAgainWhereATransparentOneChanges) {
  std::vector<Rect> areas;
  mObject->draw = AreasNotedInRed(areas);
  ASSERT_EQ(HIViewChangeFeatures(mView,
                                 kHIViewFeatureAllowsSubviews | kHIViewFeatureIsOpaque | kHIViewFeatureKeepsDrawing |
                                     kHIViewFeatureDrawsUnderSubviews,
                                 0),
            noErr);
  HIViewRef clear = toolbox_test::AddTestView(mView, CGRectMake(5, 5, 4, 4));  // draws nothing
  HIViewRef line = AddGreenLine(mView, 30);
  // A hidden holder of a subview: what the subview does inside it shows nothing until the holder shows.
  HIViewRef holder = toolbox_test::AddTestView(mView, CGRectMake(20, 24, 8, 8));
  ASSERT_NE(clear, nullptr);
  ASSERT_NE(line, nullptr);
  ASSERT_NE(holder, nullptr);
  ASSERT_EQ(HIViewChangeFeatures(holder, kHIViewFeatureAllowsSubviews, 0), noErr);
  HIViewRef inner = toolbox_test::AddTestView(holder, CGRectMake(1, 1, 3, 3));
  ASSERT_NE(inner, nullptr);
  ASSERT_EQ(HIViewSetVisible(holder, false), noErr);
  QApplication::processEvents();
  ASSERT_EQ(HIViewMoveBy(line, 5, 0), noErr);  // the column under the line's first place drawn once
  QApplication::processEvents();
  const HIRect part = CGRectMake(1, 1, 2, 2);
  struct Case {
    const char* name;
    std::function<void()> change;
    std::vector<Rect> areas;  // what the view is asked to draw (top, left, bottom, right)
  };
  const Case cases[] = {
      {"moved: its old and new places", [&] { HIViewMoveBy(clear, 10, 0); }, {{5, 5, 9, 9}, {5, 15, 9, 19}}},
      {"hidden", [&] { HIViewSetVisible(clear, false); }, {{5, 15, 9, 19}}},
      {"moved while hidden", [&] { HIViewMoveBy(clear, 0, 10); }, {}},
      {"shown", [&] { HIViewSetVisible(clear, true); }, {{15, 15, 19, 19}}},
      {"asked to paint a part", [&] { HIViewSetNeedsDisplayInRect(clear, &part, true); }, {{16, 16, 18, 18}}},
      {"an opaque subview moved", [&] { HIViewMoveBy(line, 5, 0); }, {}},
      {"a subview inside a hidden one moved", [&] { HIViewMoveBy(inner, 4, 2); }, {}},
      {"the hidden one shown: all of it", [&] { HIViewSetVisible(holder, true); }, {{24, 20, 32, 28}}},
      {"without the feature",
       [&] {
         HIViewChangeFeatures(mView, 0, kHIViewFeatureDrawsUnderSubviews);
         HIViewMoveBy(clear, 10, 0);
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    areas.clear();
    c.change();
    QApplication::processEvents();
    QApplication::processEvents();  // a show asks for its paint through a posted event
    ASSERT_EQ(areas.size(), c.areas.size());
    for (size_t i = 0; i < areas.size(); ++i) EXPECT_TRUE(EqualRect(&areas[i], &c.areas[i])) << i;
  }
  EXPECT_EQ(TBTest::Pixel(mView, 35, 5), 0xFFFF0000u) << "the line's old place, given back";
  EXPECT_EQ(TBTest::Pixel(mView, 40, 5), 0xFF00FF00u);
}

// A view that draws nothing of its own gets no draw event when painted (what shows through it is still
// painted under it), unless its drawing is recorded.
TEST_F(ViewEventsTest, AViewThatDoesNotDrawGetsNoDrawEventUnlessRecorded) {
  int draws = 0;
  mObject->draw = [&](RgnHandle, CGContextRef) { ++draws; };
  ASSERT_EQ(HIViewChangeFeatures(mView, kHIViewFeatureDoesNotDraw, 0), noErr);
  PaintWatch watch;
  platform::toolbox::WidgetOf(mPane)->installEventFilter(&watch);
  HIViewSetNeedsDisplay(mView, true);
  QApplication::processEvents();
  platform::toolbox::WidgetOf(mPane)->removeEventFilter(&watch);
  EXPECT_EQ(draws, 0);
  EXPECT_FALSE(watch.painted.empty()) << "what lies under it";
  std::vector<TBDrawingCall> calls;
  platform::toolbox::SetDrawingRecording(mView, &calls);
  TBTest::Render(mView);
  platform::toolbox::SetDrawingRecording(mView, nullptr);
  EXPECT_EQ(draws, 1) << "recorded";
  ASSERT_EQ(HIViewChangeFeatures(mView, 0, kHIViewFeatureDoesNotDraw), noErr);
  TBTest::Render(mView);
  EXPECT_EQ(draws, 2);
}

TEST_F(ViewEventsTest, AClickIsHitTestedTrackedAndHitWithTheTrackedPart) {
  HIPoint location{};
  UInt32 modifiers = 0;
  UInt32 clicks = 0;
  HIPoint windowLocation{};
  mObject->track = [&](TCarbonEvent& inEvent, ControlPartCode* outPart) {
    inEvent.GetParameter(kEventParamMouseLocation, &location);
    inEvent.GetParameter(kEventParamKeyModifiers, &modifiers);
    inEvent.GetParameter(kEventParamClickCount, &clicks);
    inEvent.GetParameter(kEventParamWindowMouseLocation, &windowLocation);
    *outPart = 7;
    return noErr;
  };
  std::vector<ControlPartCode> hits;
  mObject->hit = [&](ControlPartCode inPart, UInt32) {
    hits.push_back(inPart);
    return noErr;
  };
  TBTest::ClickAt(mView, HIPoint{5.5f, 6}, cmdKey);
  TBTest::RunInput();
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlHitTest), 1u);
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlTrack), 1u);
  EXPECT_EQ(location.x, 5.5f);
  EXPECT_EQ(location.y, 6);
  EXPECT_EQ(modifiers, static_cast<UInt32>(cmdKey));
  EXPECT_EQ(clicks, 1u);
  // The window's coordinates: the pane at (20, 30) below the 22-pixel title bar.
  EXPECT_EQ(windowLocation.x, 35.5f);
  EXPECT_EQ(windowLocation.y, 78);
  EXPECT_EQ(hits, std::vector<ControlPartCode>{7});
  EXPECT_EQ(TBTest::PendingInput(), 0u);
}

TEST_F(ViewEventsTest, ALeftTrackIsTheLayersUntilTheReleaseAndHitsThePartUnderIt) {
  struct Case {
    const char* what;
    HIPoint release;
    size_t hits;
  };
  const Case cases[] = {{"released inside", {40, 30}, 1}, {"released outside", {80, 30}, 0}};
  for (const Case& c : cases) {
    std::vector<ControlPartCode> hits;
    mObject->hit = [&](ControlPartCode inPart, UInt32) {
      hits.push_back(inPart);
      return noErr;
    };
    TBTest::Press(mView, HIPoint{5, 5});
    TBTest::MoveTo(HIPoint{20, 20}, 0.1);
    TBTest::MoveTo(c.release, 0.1);
    TBTest::Release(0.1);
    TBTest::RunInput();
    EXPECT_EQ(hits.size(), c.hits) << c.what;
    EXPECT_EQ(GetControlHilite(mView), kControlNoPart) << c.what;
    EXPECT_FALSE(Button()) << c.what;
  }
}

TEST_F(ViewEventsTest, ControlDataIsTheViewsThenTheLayers) {
  struct Case {
    const char* what;
    ResType tag;
    Size buffer;
    bool nullBuffer;
    OSStatus status;
    Size size;
  };
  const Case cases[] = {
      {"the view's own tag", 'TsVd', 4, false, noErr, 4},
      {"the view's tag of another size", 'TsVd', 2, false, errDataSizeMismatch, 4},
      {"the size alone", 'TsVd', 0, true, noErr, 4},
      {"the kind", kControlKindTag, sizeof(ControlKind), false, noErr, sizeof(ControlKind)},
      {"the kind's size", kControlKindTag, 0, true, noErr, sizeof(ControlKind)},
      {"a tag no one answers", 'what', 4, false, errDataNotSupported, 0},
      {"the layer's control size", kControlSizeTag, sizeof(ControlSize), false, noErr, sizeof(ControlSize)},
  };
  for (const Case& c : cases) {
    UInt8 buffer[16] = {};
    Size size = 0;
    EXPECT_EQ(GetControlData(mView, 0, c.tag, c.buffer, c.nullBuffer ? nullptr : buffer, &size), c.status) << c.what;
    if (c.status != errDataNotSupported) {
      EXPECT_EQ(size, c.size) << c.what;
    }
  }
  Size size = 0;
  EXPECT_EQ(GetControlDataSize(mView, 0, 'TsVd', &size), noErr);
  EXPECT_EQ(size, 4u);
  const ControlSize small = kControlSizeSmall;
  EXPECT_EQ(SetControlData(mView, 0, kControlSizeTag, sizeof(small), &small), noErr);
  ControlSize back = 0;
  GetControlData(mView, 0, kControlSizeTag, sizeof(back), &back, nullptr);
  EXPECT_EQ(back, kControlSizeSmall);
  EXPECT_EQ(SetControlData(mView, 0, kControlSizeTag, 4, &small), errDataSizeMismatch);
  EXPECT_EQ(SetControlData(mView, 0, 'what', 0, nullptr), errDataNotSupported);
}

TEST_F(ViewEventsTest, EventsTheViewLeavesGoOnToItsSuperviewTheWindowAndTheApplication) {
  Listener paneHits, windowHits, paneWheel, windowWheel, applicationWheel;
  Listen(GetControlEventTarget(mPane), kEventClassControl, kEventControlHit, paneHits);
  Listen(GetWindowEventTarget(mWindow), kEventClassControl, kEventControlHit, windowHits);
  Listen(GetControlEventTarget(mPane), kEventClassMouse, kEventMouseWheelMoved, paneWheel);
  Listen(GetWindowEventTarget(mWindow), kEventClassMouse, kEventMouseWheelMoved, windowWheel);
  Listen(GetApplicationEventTarget(), kEventClassMouse, kEventMouseWheelMoved, applicationWheel);
  paneHits.answer = noErr;

  TBTest::ClickAt(mView, HIPoint{5, 5});  // the view leaves its hit (-9874)
  TBTest::Wheel(mView, HIPoint{5, 5}, kEventMouseWheelAxisY, -3);
  TBTest::RunInput();
  ASSERT_EQ(paneHits.events.size(), 1u);
  EXPECT_TRUE(windowHits.events.empty());  // the pane took it
  ControlPartCode part = 0;
  GetEventParameter(paneHits.events[0], kEventParamControlPart, typeControlPartCode, nullptr, sizeof(part), nullptr,
                    &part);
  EXPECT_EQ(part, 1);

  EXPECT_EQ(paneWheel.events.size(), 1u);
  EXPECT_EQ(windowWheel.events.size(), 1u);
  EXPECT_EQ(applicationWheel.events.size(), 1u);
  UInt16 axis = 99;
  SInt32 lines = 0;
  WindowRef window = nullptr;
  GetEventParameter(applicationWheel.events[0], kEventParamMouseWheelAxis, typeMouseWheelAxis, nullptr, sizeof(axis),
                    nullptr, &axis);
  GetEventParameter(applicationWheel.events[0], kEventParamMouseWheelDelta, typeSInt32, nullptr, sizeof(lines),
                    nullptr, &lines);
  GetEventParameter(applicationWheel.events[0], kEventParamWindowRef, typeWindowRef, nullptr, sizeof(window), nullptr,
                    &window);
  EXPECT_EQ(axis, kEventMouseWheelAxisY);
  EXPECT_EQ(lines, -3);
  EXPECT_EQ(window, mWindow);
}

TEST_F(ViewEventsTest, AWheelNoHandlerTakesScrollsAStandardControlAsTheWindowSystemsWould) {
  const ControlID id{'hScr', 1};
  HIViewRef scroller = nullptr;
  ASSERT_EQ(GetControlByID(mWindow, &id, &scroller), noErr);
  ASSERT_EQ(GetControl32BitValue(scroller), 50);
  Listener windowWheel;
  Listen(GetWindowEventTarget(mWindow), kEventClassMouse, kEventMouseWheelMoved, windowWheel);
  // Three lines down: three steps of one.
  TBTest::Wheel(scroller, HIPoint{8, 100}, kEventMouseWheelAxisY, -3);
  TBTest::RunInput();
  EXPECT_EQ(windowWheel.events.size(), 1u);  // the chain heard it first
  EXPECT_EQ(GetControl32BitValue(scroller), 53);
  // Taken by a handler: the control does not scroll.
  windowWheel.answer = noErr;
  TBTest::Wheel(scroller, HIPoint{8, 100}, kEventMouseWheelAxisY, 2);
  TBTest::RunInput();
  EXPECT_EQ(windowWheel.events.size(), 2u);
  EXPECT_EQ(GetControl32BitValue(scroller), 53);
}

TEST_F(ViewEventsTest, AViewDisposedByItsOwnTrackingHandlerEndsTheClick) {
  std::vector<ControlPartCode> hits;
  mObject->hit = [&](ControlPartCode inPart, UInt32) {
    hits.push_back(inPart);
    return noErr;
  };
  int destructs = TestView::Destructs();
  mObject->track = [&](TCarbonEvent&, ControlPartCode* outPart) {
    DisposeControl(mView);
    *outPart = 1;
    return noErr;
  };
  TBTest::ClickAt(mView, HIPoint{5, 5});
  TBTest::RunInput();
  EXPECT_TRUE(hits.empty());
  EXPECT_EQ(TestView::Destructs(), destructs + 1);
  mView = nullptr;
  // A window disposed by the handler the same.
  HIViewRef other = toolbox_test::AddTestView(mPane, CGRectMake(100, 100, 50, 50));
  TestView::Of(other)->track = [&](TCarbonEvent&, ControlPartCode* outPart) {
    DisposeWindow(mWindow);
    *outPart = 1;
    return noErr;
  };
  TBTest::ClickAt(other, HIPoint{5, 5});
  TBTest::RunInput();
  mWindow = nullptr;
  EXPECT_EQ(TestView::Destructs(), destructs + 2);
}

}  // namespace
