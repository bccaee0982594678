// The window's events and the views' cursors: tracking areas and the window's cursor adjustment reaching
// the toolkit view under the mouse, the wheel, keys reaching the window's handlers (and passed on when
// they decline), live bounds changes, the ideal-size request, and the sizes and moves.
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestView;

// A window that records its keys and bounds changes.
class CXRecordingWindow : public CXWindow {
public:
  // The nib is read here, so toolkit_test::UseTestNibs() has to run before an object of this class
  // is made; SetUp keeps that order.
  CXRecordingWindow() : CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window")) {}
  struct Key {
    char kind;  // 'd' down, 'u' up, 'p' press
    char charCode;
    UInt32 keyCode, modifiers, keyboard;
  };
  std::vector<Key> keys;
  // What all three key handlers return. With noErr the window takes the key; with
  // eventNotHandledErr the key travels on to the application's handlers. The key is recorded
  // either way.
  OSStatus keyAnswer = noErr;
  struct Bounds {
    UInt32 attributes;
    CGRect original, current;
  };
  // One entry for each BoundsChanged call, oldest first, so front() holds the bounds from before
  // the first change.
  std::vector<Bounds> bounds;

  OSStatus HandleKeyDown(EventHandlerCallRef, char inChar, UInt32 inCode, UInt32 inMods, UInt32 inKbd) override {
    keys.push_back(Key{'d', inChar, inCode, inMods, inKbd});
    return keyAnswer;
  }
  OSStatus HandleKeyUp(EventHandlerCallRef, char inChar, UInt32 inCode, UInt32 inMods, UInt32 inKbd) override {
    keys.push_back(Key{'u', inChar, inCode, inMods, inKbd});
    return keyAnswer;
  }
  OSStatus HandleKeyPress(EventHandlerCallRef, char inChar, UInt32 inCode, UInt32 inMods, UInt32 inKbd) override {
    keys.push_back(Key{'p', inChar, inCode, inMods, inKbd});
    return keyAnswer;
  }
  // Only records: it neither calls the base method nor touches the window, so a size that still
  // changes was not applied from here.
  void BoundsChanged(UInt32 inAttributes, const CGRect& inOriginal, const CGRect& inCurrent) override {
    bounds.push_back(Bounds{inAttributes, inOriginal, inCurrent});
  }
};

// Gives each test a shown window in which the nib's control 'tsVw' 1 has been replaced by a
// CXTestView. That view counts the calls it gets and answers as the test tells it to.
class CXWindowEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    toolkit_test::UseTestNibs();
    mWindow = new CXRecordingWindow;
    // A fatal failure in SetUp skips the test body but not TearDown, which then still deletes the
    // window.
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    mWindow->Show();
    mView = CXTestView::Replace(mWindow->FindControlByID('tsVw', 1));
    ASSERT_NE(mView, nullptr);
  }
  void TearDown() override { delete mWindow; }

  // A mouse-moved event naming the window, at a point of the view (the window's coordinates).
  OSStatus SendMoved(WindowRef inNamed, HIPoint inViewPoint) {
    HIPoint where = inViewPoint;
    // A null destination view means the window's own coordinates, which is what the window mouse
    // location parameter carries.
    HIViewConvertPoint(&where, mView->GetViewRef(), nullptr);
    EventRef event = nullptr;
    CreateEvent(nullptr, kEventClassMouse, kEventMouseMoved, 0, 0, &event);
    // The window named in the event is independent of the window it is sent to. The target below
    // is always mWindow, so a test can name another window and see whether mWindow ignores the
    // event.
    SetEventParameter(event, kEventParamWindowRef, typeWindowRef, sizeof(inNamed), &inNamed);
    SetEventParameter(event, kEventParamWindowMouseLocation, typeHIPoint, sizeof(where), &where);
    // Sent directly rather than queued, so the handlers have finished on return and the view's
    // counters can be read at once.
    const OSStatus status = SendEventToEventTarget(event, GetWindowEventTarget(mWindow->GetWindowRef()));
    ReleaseEvent(event);
    return status;
  }

  CXRecordingWindow* mWindow = nullptr;
  CXTestView* mView = nullptr;
};

TEST_F(CXWindowEventsTest, ATrackingAreaSetsTheViewsCursorAndLeavingItTheArrow) {
  ASSERT_EQ(mView->RegisterAdjustMouse(), 0);
  EXPECT_TRUE(mView->HasTrackingArea());
  HIViewRef content = mWindow->GetRootControl();
  // Start outside the view, so that the next move is a real entry into the tracking area.
  TBTest::MoveTo(content, HIPoint{300, 250});
  TBTest::MoveTo(mView->GetViewRef(), HIPoint{10, 10}, 0.1);
  TBTest::RunInput();
  EXPECT_GE(mView->adjusts, 1);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeCrossCursor));
  // Entering may adjust the cursor more than once, so the move inside is measured against this
  // count and not against a fixed number.
  const int entered = mView->adjusts;
  TBTest::MoveTo(mView->GetViewRef(), HIPoint{20, 10}, 0.1);  // moved inside
  TBTest::RunInput();
  EXPECT_GT(mView->adjusts, entered);
  TBTest::MoveTo(content, HIPoint{300, 250}, 0.1);
  TBTest::RunInput();
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeArrowCursor));
  // The area follows the view's size.
  mView->ResizeFrameTo(200, 40, 1);
  // With the view now 200 wide and 40 high, (180, 10) lies 20 short of its right edge. The cursor
  // was the arrow before this move, so the cross can only come from the area at its new size.
  TBTest::MoveTo(mView->GetViewRef(), HIPoint{180, 10}, 0.1);
  TBTest::RunInput();
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeCrossCursor));
}

TEST_F(CXWindowEventsTest, TheWindowsCursorAdjustmentReachesTheDeepestToolkitViewOfItsOwnWindowOnly) {
  EXPECT_EQ(SendMoved(mWindow->GetWindowRef(), HIPoint{5, 5}), eventNotHandledErr);  // not asked for yet
  EXPECT_EQ(mView->adjusts, 0);
  ASSERT_EQ(mWindow->ActivateInterface('adjM'), noErr);
  EXPECT_EQ(SendMoved(mWindow->GetWindowRef(), HIPoint{5, 5}), noErr);
  EXPECT_EQ(mView->adjusts, 1);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeCrossCursor));
  // A view that declines: the arrow.
  mView->adjustAnswer = eventNotHandledErr;
  // The window answers noErr although the view declined: it handles the move itself by setting the
  // arrow. The view was still asked, which brings its count to 2.
  EXPECT_EQ(SendMoved(mWindow->GetWindowRef(), HIPoint{5, 5}), noErr);
  EXPECT_EQ(TBTest::CursorID(), static_cast<SInt32>(kThemeArrowCursor));
  // Another window's move is not this window's.
  CXWindow other(CFSTR("ToolkitTests"), CFSTR("View Window"));
  // The view would accept again, so the refusal that follows comes from the window named in the
  // event and not from the view's answer.
  mView->adjustAnswer = noErr;
  EXPECT_EQ(SendMoved(other.GetWindowRef(), HIPoint{5, 5}), eventNotHandledErr);
  EXPECT_EQ(mView->adjusts, 2);
  // Over no toolkit view: the arrow.
  EXPECT_EQ(SendMoved(mWindow->GetWindowRef(), HIPoint{-8, -8}), noErr);
  // Still the two calls from before, one accepted and one declined. (-8, -8) lies above and to the
  // left of the view's origin, so the view is not asked.
  EXPECT_EQ(mView->adjusts, 2);
  EXPECT_EQ(mWindow->ActivateInterface('none'), noErr);
}

TEST_F(CXWindowEventsTest, TheWheelReachesTheViewOnceItAsksForIt) {
  TBTest::Wheel(mView->GetViewRef(), HIPoint{5, 5}, kEventMouseWheelAxisY, -3);
  TBTest::RunInput();
  EXPECT_EQ(mView->wheels, 0);
  ASSERT_EQ(mView->ActivateInterface('mouW'), noErr);
  EXPECT_EQ(mView->ActivateInterface('adjM'), noErr);
  TBTest::Wheel(mView->GetViewRef(), HIPoint{5, 5}, kEventMouseWheelAxisY, -3);
  TBTest::RunInput();
  // Exactly one: the wheel turned before 'mouW' was active is not delivered afterwards.
  EXPECT_EQ(mView->wheels, 1);
}

TEST_F(CXWindowEventsTest, KeysReachTheWindowsHandlersAndADeclinedKeyGoesOn) {
  // Counts the raw key-downs that get past the window to the application target. The handler
  // declines each one, so it only observes.
  int applicationKeys = 0;
  const EventTypeSpec rawDown{kEventClassKeyboard, kEventRawKeyDown};
  EventHandlerRef handler = nullptr;
  InstallApplicationEventHandler(
      [](EventHandlerCallRef, EventRef, void* inData) -> OSStatus {
        ++*static_cast<int*>(inData);
        return eventNotHandledErr;
      },
      1, &rawDown, &applicationKeys, &handler);
  TBTest::PressKey(TBTest::Key::kLeft);
  TBTest::RunInput();
  EXPECT_TRUE(mWindow->keys.empty());  // "hdlk" not active yet
  // Taken after the first key, which the window did not handle, so that key cannot disturb the
  // comparisons below.
  const int before = applicationKeys;
  ASSERT_EQ(mWindow->ActivateInterface('hdlk'), noErr);
  TBTest::PressKey(TBTest::Key::kLeft, cmdKey);
  TBTest::RunInput();
  ASSERT_FALSE(mWindow->keys.empty());
  std::vector<char> kinds;
  for (const auto& k : mWindow->keys) kinds.push_back(k.kind);
  // One stroke gives three calls: the raw key-down yields the down and then the press, and the
  // release yields the up.
  EXPECT_EQ(kinds, (std::vector<char>{'d', 'p', 'u'}));
  EXPECT_EQ(mWindow->keys[0].charCode, 28);
  EXPECT_EQ(mWindow->keys[0].keyCode, 123u);
  // Masked, so that other modifier bits in the event do not matter.
  EXPECT_EQ(mWindow->keys[0].modifiers & cmdKey, static_cast<UInt32>(cmdKey));
  EXPECT_EQ(mWindow->keys[0].keyboard, 0u);
  EXPECT_EQ(mWindow->keys[1].keyCode, 123u);  // the press carries the raw key's codes
  EXPECT_EQ(applicationKeys, before);          // taken by the window
  mWindow->keyAnswer = eventNotHandledErr;
  TBTest::PressKey(TBTest::Key::kRight);
  TBTest::RunInput();
  // One more and not two, because the handler is installed for kEventRawKeyDown alone and the
  // release is not counted.
  EXPECT_EQ(applicationKeys, before + 1);  // passed on
  // The handler holds the address of the local applicationKeys, so it must be gone before this
  // function returns.
  RemoveEventHandler(handler);
}

TEST_F(CXWindowEventsTest, LiveBoundsChangesAreHeardAndStillApplied) {
  ASSERT_EQ(mWindow->ActivateInterface('BndC'), noErr);
  Rect before{};
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &before);
  EXPECT_EQ(mWindow->ResizeWindowTo(500, 420), noErr);
  ASSERT_FALSE(mWindow->bounds.empty());
  // The first change heard, whose original bounds must match the content size read before the
  // resize.
  const auto& heard = mWindow->bounds.front();
  EXPECT_NE(heard.attributes & kWindowBoundsChangeSizeChanged, 0u);
  EXPECT_EQ(heard.original.size.width, before.right - before.left);
  EXPECT_EQ(heard.current.size.width, 500);
  EXPECT_EQ(heard.current.size.height, 420);
  Rect after{};
  // Read back from the window itself: hearing the change must not stop it from taking effect.
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &after);
  EXPECT_EQ(after.right - after.left, 500);
  EXPECT_EQ(after.bottom - after.top, 420);
}

TEST_F(CXWindowEventsTest, TheIdealSizeRequestIsLeftUnansweredByTheBase) {
  EventRef event = nullptr;
  CreateEvent(nullptr, kEventClassWindow, kEventWindowGetIdealSize, 0, 0, &event);
  EXPECT_EQ(SendEventToEventTarget(event, GetWindowEventTarget(mWindow->GetWindowRef())), eventNotHandledErr);
  Point size{};
  // Besides declining, the window must not have written a size into the event, since the sender
  // could read it from there.
  EXPECT_EQ(GetEventParameter(event, kEventParamDimensions, typeQDPoint, nullptr, sizeof(size), nullptr, &size),
            eventParameterNotFoundErr);
  ReleaseEvent(event);
}

TEST_F(CXWindowEventsTest, MovesPutTheContentAtTheStructurePlusTheOffset) {
  Rect structure{};
  ASSERT_EQ(mWindow->GetBounds(&structure), noErr);
  EXPECT_EQ(mWindow->MoveWindowBy(10, 20), noErr);
  Rect content{};
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &content);
  // The offset is added to the rectangle GetBounds reported, not to the old content corner. If
  // that rectangle starts at left 100, top 80, a move by (10, 20) puts the content at left 110,
  // top 100.
  EXPECT_EQ(content.left, structure.left + 10);
  EXPECT_EQ(content.top, structure.top + 20);
  EXPECT_EQ(mWindow->MoveTopLeftOfContentTo(200, 150), noErr);
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &content);
  EXPECT_EQ(content.left, 200);
  EXPECT_EQ(content.top, 150);
  EXPECT_EQ(mWindow->SetContentSize(420, 320), noErr);
  GetWindowBounds(mWindow->GetWindowRef(), kWindowContentRgn, &content);
  EXPECT_EQ(content.right - content.left, 420);
  EXPECT_EQ(content.bottom - content.top, 320);
}

TEST_F(CXWindowEventsTest, MaximisingLeavesOutOnlyTheMarginsThatFitTheScreen) {
  struct Case {
    const char* name;
    SInt32 left, top;
    Rect expected;  // the structure (headless: the available area (0, 22)-(1440, 900))
  };
  // Rect lists top, left, bottom, right. Margins of 100 and 50 give left 0 + 100 = 100 and top 22
  // + 50 = 72, while bottom and right stay at the screen's edges. A margin equal to the whole
  // extent (1440 wide, or 900 - 22 = 878 high) is already dropped, and the other one is still
  // applied.
  const Case cases[] = {
      {"NoMargins", 0, 0, Rect{22, 0, 900, 1440}},
      {"BothMargins", 100, 50, Rect{72, 100, 900, 1440}},
      {"LeftBeyondTheWidth", 1440, 50, Rect{72, 0, 900, 1440}},
      {"TopBeyondTheHeight", 100, 878, Rect{22, 100, 900, 1440}},
  };
  // The same window goes through all rows, so each result must depend on the screen and the
  // margins, not on the bounds the previous row left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mWindow->MaximazeWindowToMainDisplay(c.left, c.top), noErr);
    Rect structure{};
    ASSERT_EQ(mWindow->GetGlobalBounds(structure), noErr);
    EXPECT_EQ(structure.top, c.expected.top);
    EXPECT_EQ(structure.left, c.expected.left);
    EXPECT_EQ(structure.bottom, c.expected.bottom);
    EXPECT_EQ(structure.right, c.expected.right);
  }
}

}  // namespace
