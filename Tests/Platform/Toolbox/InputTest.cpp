// Input as the views see it: click counts, a tracking loop on TrackMouseLocationWithOptions with its
// time-outs (and the timers that keep running), WaitMouseMoved's 4 pixels, the mouse moving over views
// and their tracking areas, the moves of a press no loop tracks, and the keys with their character and
// virtual key codes (the window system's modifier and command keys too).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "TestViews.h"
#include "Toolbox/CarbonEvents.h"
#include "Toolbox/Events.h"
#include "Toolbox/HIView.h"
#include "Toolbox/Qt/Windows/TBQtWindow.h"
#include "Toolbox/QuickDraw.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using toolbox_test::TestView;

class InputTest : public ::testing::Test {
protected:
  void SetUp() override {
    const Rect bounds{100, 100, 300, 400};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow), noErr);
    GetRootControl(mWindow, &mContent);
    mView = toolbox_test::AddTestView(mContent, CGRectMake(50, 40, 100, 60));
    ShowWindow(mWindow);
    mObject = TestView::Of(mView);
  }
  void TearDown() override { DisposeWindow(mWindow); }

  WindowRef mWindow = nullptr;
  HIViewRef mContent = nullptr;
  HIViewRef mView = nullptr;
  TestView* mObject = nullptr;
};

TEST_F(InputTest, PressesCountUpWithinTheIntervalAndFourPixels) {
  std::vector<UInt32> counts;
  mObject->track = [&](TCarbonEvent& inEvent, ControlPartCode* outPart) {
    UInt32 count = 0;
    inEvent.GetParameter(kEventParamClickCount, &count);
    counts.push_back(count);
    *outPart = 1;
    return noErr;
  };
  const HIPoint at{20, 20};
  TBTest::ClickAt(mView, at);
  TBTest::Hold(0.1);
  TBTest::ClickAt(mView, HIPoint{at.x + 4, at.y - 4});  // within 4 pixels
  TBTest::Hold(0.1);
  TBTest::ClickAt(mView, at);
  TBTest::Hold(1.0);  // past the interval
  TBTest::ClickAt(mView, at);
  TBTest::Hold(0.1);
  TBTest::ClickAt(mView, HIPoint{at.x + 5, at.y});  // past 4 pixels
  TBTest::RunInput();
  EXPECT_EQ(counts, (std::vector<UInt32>{1, 2, 3, 1, 1}));
  EXPECT_GT(GetDblTime(), 0u);
}

TEST_F(InputTest, AHeldPressTimesOutWithTheSamePointUntilItsRelease) {
  struct Pass {
    MouseTrackingResult result;
    Point point;
  };
  std::vector<Pass> passes;
  double pressedAt = 0;
  double releasedAt = 0;
  mObject->track = [&](TCarbonEvent&, ControlPartCode* outPart) {
    pressedAt = TBTest::Now();
    MouseTrackingResult result = kMouseTrackingMouseDown;
    while (result != kMouseTrackingMouseUp && passes.size() < 200) {
      Point point{};
      UInt32 modifiers = 0;
      EXPECT_EQ(TrackMouseLocationWithOptions(GetWindowPort(mWindow), 0, 0.05, &point, &modifiers, &result), noErr);
      passes.push_back(Pass{result, point});
    }
    releasedAt = TBTest::Now();
    *outPart = 1;
    return noErr;
  };
  int fired = 0;
  EventLoopTimerRef timer = nullptr;
  InstallEventLoopTimer(GetMainEventLoop(), 0.5, 0.5,
                        [](EventLoopTimerRef, void* inData) { ++*static_cast<int*>(inData); }, &fired, &timer);
  TBTest::Press(mView, HIPoint{10, 12});
  TBTest::Hold(2);
  TBTest::Release();
  TBTest::RunInput();
  RemoveEventLoopTimer(timer);

  // One pass every 0.05 s for the 2 s the mouse rests (the release may take the last one's place).
  ASSERT_GE(passes.size(), 40u);
  ASSERT_LE(passes.size(), 41u);
  for (size_t i = 0; i + 1 < passes.size(); ++i) {
    EXPECT_EQ(passes[i].result, kMouseTrackingTimedOut) << i;
    // The port's point: the view's (10, 12) in the content.
    EXPECT_EQ(passes[i].point.h, 60) << i;
    EXPECT_EQ(passes[i].point.v, 52) << i;
  }
  EXPECT_EQ(passes.back().result, kMouseTrackingMouseUp);
  EXPECT_NEAR(releasedAt - pressedAt, 2.0, 1e-6);
  EXPECT_EQ(fired, 4);  // the timers ran while the mouse was held
  EXPECT_FALSE(StillDown());
  // Without a press the answer is the release at once.
  MouseTrackingResult result = kMouseTrackingMouseDown;
  TrackMouseLocation(nullptr, nullptr, &result);
  EXPECT_EQ(result, kMouseTrackingMouseUp);
}

TEST_F(InputTest, TheMouseHasMovedOnceItIsFourPixelsAway) {
  struct Case {
    const char* what;
    std::vector<HIPoint> moves;
    bool moved;
  };
  const Case cases[] = {
      {"3 pixels, then the release", {{11, 10}, {13, 10}}, false},
      {"4 pixels", {{12, 10}, {14, 10}}, true},
      {"up 4 pixels", {{10, 6}}, true},
  };
  for (const Case& c : cases) {
    bool moved = false;
    bool stillDown = false;
    mObject->track = [&](TCarbonEvent&, ControlPartCode* outPart) {
      Point start{};
      GetGlobalMouse(&start);
      moved = WaitMouseMoved(start);
      stillDown = StillDown();
      MouseTrackingResult result = kMouseTrackingMouseDown;
      while (StillDown()) TrackMouseLocation(nullptr, nullptr, &result);
      *outPart = 1;
      return noErr;
    };
    TBTest::Press(mView, HIPoint{10, 10});
    for (const HIPoint& move : c.moves) TBTest::MoveTo(move, 0.05);
    TBTest::Release(0.05);
    TBTest::RunInput();
    EXPECT_EQ(moved, c.moved) << c.what;
    EXPECT_EQ(stillDown, c.moved) << c.what;
    EXPECT_EQ(TBTest::PendingInput(), 0u) << c.what;
  }
}

TEST_F(InputTest, MovesReachTheViewsAndTheirTrackingAreas) {
  HIViewTrackingAreaRef area = nullptr;
  ASSERT_EQ(HIViewNewTrackingArea(mView, nullptr, 7, &area), noErr);
  HIViewTrackingAreaID id = 0;
  HIViewGetTrackingAreaID(area, &id);
  EXPECT_EQ(id, 7u);
  struct Moved {
    WindowRef window = nullptr;
    HIPoint inWindow{};
    HIPoint global{};
    int count = 0;
  } moved;
  const EventTypeSpec kind{kEventClassMouse, kEventMouseMoved};
  InstallEventHandler(
      GetControlEventTarget(mView),
      [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
        auto* m = static_cast<Moved*>(inData);
        if (m->count++ > 0) return eventNotHandledErr;
        GetEventParameter(inEvent, kEventParamWindowRef, typeWindowRef, nullptr, sizeof(WindowRef), nullptr, &m->window);
        GetEventParameter(inEvent, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof(HIPoint), nullptr,
                          &m->inWindow);
        GetEventParameter(inEvent, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof(HIPoint), nullptr, &m->global);
        return eventNotHandledErr;
      },
      1, &kind, &moved, nullptr);
  TBTest::MoveTo(mContent, HIPoint{10, 10});
  TBTest::MoveTo(mView, HIPoint{20, 20}, 0.1);
  TBTest::MoveTo(mView, HIPoint{30, 20}, 0.1);
  TBTest::MoveTo(mContent, HIPoint{10, 10}, 0.1);
  TBTest::RunInput();
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlTrackingAreaEntered), 1u);
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlTrackingAreaExited), 1u);
  EXPECT_EQ(mObject->Count(kEventClassMouse, kEventMouseEntered), 1u);
  EXPECT_EQ(mObject->Count(kEventClassMouse, kEventMouseExited), 1u);
  EXPECT_EQ(mObject->Count(kEventClassMouse, kEventMouseMoved), 2u);
  // The window, the point in the window's (structure) coordinates and on the screen.
  EXPECT_EQ(moved.window, mWindow);
  EXPECT_EQ(moved.inWindow.x, 70);  // the view at (50, 40) of the content, below the 22-pixel title bar
  EXPECT_EQ(moved.inWindow.y, 82);
  EXPECT_EQ(moved.global.x, 170);
  EXPECT_EQ(moved.global.y, 160);
  // A shaped area: only its own part of the view.
  const HIRect corner = CGRectMake(0, 0, 10, 10);
  HIShapeRef shape = HIShapeCreateWithRect(&corner);
  EXPECT_EQ(HIViewChangeTrackingArea(area, shape), noErr);
  CFRelease(shape);
  mObject->heard.clear();
  TBTest::MoveTo(mView, HIPoint{50, 50});
  TBTest::MoveTo(mView, HIPoint{5, 5}, 0.1);
  TBTest::RunInput();
  EXPECT_EQ(mObject->Count(kEventClassControl, kEventControlTrackingAreaEntered), 1u);
  EXPECT_EQ(HIViewDisposeTrackingArea(area), noErr);
  EXPECT_EQ(HIViewDisposeTrackingArea(area), paramErr);
}

TEST_F(InputTest, MovesOfAPressNoLoopTracksAreDraggedToThePressedView) {
  mObject->track = [](TCarbonEvent&, ControlPartCode* outPart) {
    *outPart = 1;  // answered at once: the button stays down
    return noErr;
  };
  struct Dragged {
    std::vector<HIPoint> inWindow;
    int window = 0;
  } dragged;
  const EventTypeSpec kind{kEventClassMouse, kEventMouseDragged};
  InstallEventHandler(
      GetControlEventTarget(mView),
      [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
        HIPoint point{};
        GetEventParameter(inEvent, kEventParamWindowMouseLocation, typeHIPoint, nullptr, sizeof(point), nullptr, &point);
        static_cast<Dragged*>(inData)->inWindow.push_back(point);
        return eventNotHandledErr;
      },
      1, &kind, &dragged, nullptr);
  InstallWindowEventHandler(
      mWindow, [](EventHandlerCallRef, EventRef, void* inData) -> OSStatus {
        ++static_cast<Dragged*>(inData)->window;
        return eventNotHandledErr;
      },
      1, &kind, &dragged, nullptr);
  TBTest::Press(mView, HIPoint{10, 10});
  TBTest::MoveTo(HIPoint{20, 10}, 0.1);
  TBTest::MoveTo(HIPoint{200, 10}, 0.1);  // out of the view: still the pressed view's
  TBTest::Release(0.1);
  TBTest::RunInput();
  ASSERT_EQ(dragged.inWindow.size(), 2u);
  EXPECT_EQ(dragged.window, 2);
  // The view at (50, 40) of the content, below the 22-pixel title bar.
  EXPECT_EQ(dragged.inWindow[1].x, 250);
  EXPECT_EQ(dragged.inWindow[1].y, 72);
  EXPECT_EQ(mObject->Count(kEventClassMouse, kEventMouseMoved), 0u);
  EXPECT_FALSE(StillDown());
}

struct RawKeys {
  std::vector<std::pair<UInt8, UInt32>> codes;  // 'kchr', 'kcod' of each raw key down
  static OSStatus Proc(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
    UInt8 character = 0;
    UInt32 code = 0;
    GetEventParameter(inEvent, kEventParamKeyMacCharCodes, typeChar, nullptr, 1, nullptr, &character);
    GetEventParameter(inEvent, kEventParamKeyCode, typeUInt32, nullptr, sizeof(code), nullptr, &code);
    static_cast<RawKeys*>(inUserData)->codes.emplace_back(character, code);
    return eventNotHandledErr;
  }
};

TEST_F(InputTest, KeysComeWithTheirCharacterAndVirtualKeyCodes) {
  RawKeys keys;
  const EventTypeSpec raw{kEventClassKeyboard, kEventRawKeyDown};
  InstallWindowEventHandler(mWindow, &RawKeys::Proc, 1, &raw, &keys, nullptr);
  struct Case {
    TBTest::Key key;
    UInt8 character;
    UInt32 code;
  };
  const Case cases[] = {
      {TBTest::Key::kReturn, 13, 36},        {TBTest::Key::kEnter, 3, 76},      {TBTest::Key::kEscape, 27, 53},
      {TBTest::Key::kClear, 27, 71},         {TBTest::Key::kLeft, 28, 123},     {TBTest::Key::kRight, 29, 124},
      {TBTest::Key::kUp, 30, 126},           {TBTest::Key::kDown, 31, 125},     {TBTest::Key::kHome, 1, 115},
      {TBTest::Key::kEnd, 4, 119},           {TBTest::Key::kPageUp, 11, 116},   {TBTest::Key::kPageDown, 12, 121},
      {TBTest::Key::kTab, 9, 48},            {TBTest::Key::kBackspace, 8, 51},  {TBTest::Key::kForwardDelete, 127, 117},
      {TBTest::Key::kSpace, 32, 49},         {TBTest::Key::kF1, 16, 122},       {TBTest::Key::kF5, 16, 96},
      {TBTest::Key::kF12, 16, 111},          {TBTest::Key::kF15, 16, 113},
  };
  for (const Case& c : cases) TBTest::PressKey(c.key);
  TBTest::Type("aZ9\xC3\xA9");  // letters and digits by their place on the ANSI layout; é in Mac OS Roman
  TBTest::RunInput();
  ASSERT_EQ(keys.codes.size(), std::size(cases) + 4);
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(keys.codes[i].first, cases[i].character) << i;
    EXPECT_EQ(keys.codes[i].second, cases[i].code) << i;
  }
  const size_t typed = std::size(cases);
  EXPECT_EQ(keys.codes[typed], (std::pair<UInt8, UInt32>{'a', 0}));
  EXPECT_EQ(keys.codes[typed + 1], (std::pair<UInt8, UInt32>{'Z', 6}));
  EXPECT_EQ(keys.codes[typed + 2], (std::pair<UInt8, UInt32>{'9', 25}));
  EXPECT_EQ(keys.codes[typed + 3].first, 0x8E);
}

TEST_F(InputTest, TextInputGoesToTheKeyboardFocusWithItsRawKey) {
  std::vector<UInt32> codes;
  std::u16string text;
  mObject->textInput = [&](TCarbonEvent& inEvent) {
    EventRef raw = nullptr;
    inEvent.GetParameter(kEventParamTextInputSendKeyboardEvent, typeEventRef, &raw);
    UInt32 code = 0;
    GetEventParameter(raw, kEventParamKeyCode, typeUInt32, nullptr, sizeof(code), nullptr, &code);
    codes.push_back(code);
    UniChar unit = 0;
    inEvent.GetParameter(kEventParamTextInputSendText, typeUnicodeText, sizeof(unit), &unit);
    text.push_back(static_cast<char16_t>(unit));
    return noErr;
  };
  ASSERT_EQ(SetKeyboardFocus(mWindow, mView, 1), noErr);
  ControlRef focus = nullptr;
  GetKeyboardFocus(mWindow, &focus);
  EXPECT_EQ(focus, mView);
  EXPECT_EQ(GetUserFocusEventTarget(), GetControlEventTarget(mView));
  TBTest::Type("ok");
  TBTest::PressKey(TBTest::Key::kReturn);
  TBTest::RunInput();
  EXPECT_EQ(codes, (std::vector<UInt32>{31, 40, 36}));
  EXPECT_EQ(text, u"ok\r");
  ClearKeyboardFocus(mWindow);
  EXPECT_EQ(GetUserFocusEventTarget(), GetWindowEventTarget(mWindow));
}

// Keys as the window system gives them (Qt's key events on the window's widgets): a modifier key alone
// is a modifiers change (never a raw key, whose code 0 is the A key), a command key its own character, a
// key without a code in the table nothing.
TEST_F(InputTest, TheWindowSystemsModifierCommandAndUnknownKeys) {
  RawKeys keys;
  const EventTypeSpec raw[] = {{kEventClassKeyboard, kEventRawKeyDown}, {kEventClassKeyboard, kEventRawKeyUp}};
  InstallWindowEventHandler(mWindow, &RawKeys::Proc, 2, raw, &keys, nullptr);
  std::vector<UInt32> modifiers;
  const EventTypeSpec changed{kEventClassKeyboard, kEventRawKeyModifiersChanged};
  InstallWindowEventHandler(
      mWindow,
      [](EventHandlerCallRef, EventRef inEvent, void* inData) -> OSStatus {
        UInt32 held = 0;
        GetEventParameter(inEvent, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof(held), nullptr, &held);
        static_cast<std::vector<UInt32>*>(inData)->push_back(held);
        return noErr;
      },
      1, &changed, &modifiers, nullptr);
  std::u16string typed;
  mObject->textInput = [&](TCarbonEvent& inEvent) {
    UniChar unit = 0;
    inEvent.GetParameter(kEventParamTextInputSendText, typeUnicodeText, sizeof(unit), &unit);
    typed.push_back(static_cast<char16_t>(unit));
    return noErr;
  };
  ASSERT_EQ(SetKeyboardFocus(mWindow, mView, 1), noErr);
  QWidget* structure = platform::toolbox::TBWindowStructure(mWindow);
  ASSERT_NE(structure, nullptr);
  auto send = [&](QEvent::Type inType, int inKey, Qt::KeyboardModifiers inModifiers, const QString& inText = {}) {
    QKeyEvent event(inType, inKey, inModifiers, inText);
    QCoreApplication::sendEvent(structure, &event);
  };
  send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier);  // the key not counted in yet
  send(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
  send(QEvent::KeyRelease, Qt::Key_S, Qt::ControlModifier, QStringLiteral("\x13"));
  send(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier);  // still counted in
  send(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  send(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
  send(QEvent::KeyPress, Qt::Key_VolumeUp, Qt::NoModifier);
  send(QEvent::KeyRelease, Qt::Key_VolumeUp, Qt::NoModifier);
  EXPECT_EQ(modifiers, (std::vector<UInt32>{cmdKey, 0, shiftKey, 0}));
  EXPECT_EQ(keys.codes, (std::vector<std::pair<UInt8, UInt32>>{{'s', 1}, {'s', 1}}));
  EXPECT_EQ(typed, u"s");
}

}  // namespace

namespace {

// A window disposed while keys for it are still queued (a key typed as it closes): its widgets wait for
// their deletion, and the keys that reach them go to no window, the disposed one's record included.
TEST(InputOfAClosedWindowTest, KeysQueuedForADisposedWindowReachNothing) {
  const Rect bounds{100, 100, 300, 400};
  WindowRef window = nullptr;
  ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
  ShowWindow(window);
  QPointer<QWidget> structure = platform::toolbox::TBWindowStructure(window);
  ASSERT_FALSE(structure.isNull());
  DisposeWindow(window);  // the record freed; the widgets deleted at the loop's next turn
  ASSERT_FALSE(structure.isNull());
  for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(structure, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(structure, &release);
  }
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(structure.isNull());
}

}  // namespace
