// The window's events and TWindow's operations on them: shown and hidden, bounds changing (whose handler may
// change the new bounds) and changed with the attributes and the rectangles, moves and resizes, the size
// requests answered in 'dims' and becoming the resize limits, and the content's drawing.
#include <gtest/gtest.h>

#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/HIFramework/TWindow.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Follows a resizable window, 400 wide and 200 high, through showing, moving, resizing and
// drawing. A window subclass counts the calls of its overrides, while a separate handler records
// each event and widens narrow bounds before they are applied. The tests then compare the recorded
// events, the counters and the bounds the window ended up with.
class ProbeWindow final : public TWindow {
public:
  explicit ProbeWindow(WindowRef inWindow) : TWindow(inWindow) {}
  void Moved() override { ++moves; }
  void Resized() override { ++resizes; }
  void Draw() override { ++draws; }
  Point GetMinimumSize() const override { return Point{100, 150}; }  // height, width
  Point GetMaximumSize() const override { return Point{600, 800}; }
  int moves = 0;
  int resizes = 0;
  int draws = 0;
};

struct Heard {
  UInt32 kind;
  UInt32 attributes;
  Rect original;
  Rect current;
};

// Hears the window's events; a bounds-changing handler that keeps the width at least 300.
OSStatus Listen(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  auto* heard = static_cast<std::vector<Heard>*>(inUserData);
  // The attributes and rectangles start at zero because the results of the reads below are not
  // checked.
  Heard h{GetEventKind(inEvent), 0, {}, {}};
  GetEventParameter(inEvent, kEventParamAttributes, typeUInt32, nullptr, sizeof(h.attributes), nullptr, &h.attributes);
  GetEventParameter(inEvent, kEventParamOriginalBounds, typeQDRectangle, nullptr, sizeof(Rect), nullptr, &h.original);
  GetEventParameter(inEvent, kEventParamCurrentBounds, typeQDRectangle, nullptr, sizeof(Rect), nullptr, &h.current);
  // Recorded before the width is corrected, so the entry holds the bounds as proposed: 350 on the
  // right in the log, though the event goes on with 400.
  heard->push_back(h);
  // Only the changing event is corrected. With left 100 and right 350 the width is 250, so right
  // becomes 400.
  if (h.kind == kEventWindowBoundsChanging && h.current.right - h.current.left < 300) {
    h.current.right = static_cast<SInt16>(h.current.left + 300);
    SetEventParameter(inEvent, kEventParamCurrentBounds, typeQDRectangle, sizeof(Rect), &h.current);
  }
  // Reported as not handled, so that the event goes on to the window's other handlers.
  return eventNotHandledErr;
}

class WindowEventsTest : public ::testing::Test {
protected:
  void SetUp() override {
    const Rect bounds{100, 100, 300, 500};
    WindowRef window = nullptr;
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowResizableAttribute, &bounds, &window), noErr);
    mWindow = new ProbeWindow(window);
    const EventTypeSpec kinds[] = {{kEventClassWindow, kEventWindowShown},
                                   {kEventClassWindow, kEventWindowHidden},
                                   {kEventClassWindow, kEventWindowBoundsChanging},
                                   {kEventClassWindow, kEventWindowBoundsChanged}};
    // The handler gets the address of mHeard and writes into it; the fixture deletes the window in
    // TearDown, before its members are destroyed.
    InstallWindowEventHandler(window, &Listen, GetEventTypeCount(kinds), kinds, &mHeard, nullptr);
  }
  void TearDown() override { delete mWindow; }

  ProbeWindow* mWindow = nullptr;
  std::vector<Heard> mHeard;
};

TEST_F(WindowEventsTest, ShowingAsksTheSizeRequestsAndHidingIsHeard) {
  WindowRef window = mWindow->GetWindowRef();
  mWindow->Show();
  mWindow->Hide();
  ASSERT_EQ(mHeard.size(), 2u);
  EXPECT_EQ(mHeard[0].kind, kEventWindowShown);
  EXPECT_EQ(mHeard[1].kind, kEventWindowHidden);
  HISize minimum{}, maximum{};
  GetWindowResizeLimits(window, &minimum, &maximum);
  // A Point holds the vertical value first, so {100, 150} becomes a minimum height of 100 and a
  // width of 150.
  EXPECT_EQ(minimum.width, 150);
  EXPECT_EQ(minimum.height, 100);
  EXPECT_EQ(maximum.width, 800);
  EXPECT_EQ(maximum.height, 600);
}

TEST_F(WindowEventsTest, ABoundsChangeIsHeardBeforeAndAfterAndAHandlerMayChangeIt) {
  WindowRef window = mWindow->GetWindowRef();
  const Rect narrower{120, 100, 320, 350};  // moved down and 250 wide: the handler makes it 300
  EXPECT_EQ(SetWindowBounds(window, kWindowContentRgn, &narrower), noErr);
  ASSERT_EQ(mHeard.size(), 2u);
  EXPECT_EQ(mHeard[0].kind, kEventWindowBoundsChanging);
  // The top goes from 100 to 120 and the width from 400 to 250, so both bits are set; the height
  // stays 200.
  EXPECT_EQ(mHeard[0].attributes, kWindowBoundsChangeSizeChanged | kWindowBoundsChangeOriginChanged);
  EXPECT_EQ(mHeard[0].original.right, 500);
  EXPECT_EQ(mHeard[0].current.right, 350);
  EXPECT_EQ(mHeard[1].kind, kEventWindowBoundsChanged);
  EXPECT_EQ(mHeard[1].current.right, 400);
  Rect content{};
  GetWindowBounds(window, kWindowContentRgn, &content);
  EXPECT_EQ(content.right - content.left, 300);
  // One call that changes both origin and size gives one call of each override.
  EXPECT_EQ(mWindow->moves, 1);
  EXPECT_EQ(mWindow->resizes, 1);
  // A move alone.
  MoveWindow(window, 40, 60, false);
  EXPECT_EQ(mHeard.back().attributes, kWindowBoundsChangeOriginChanged);
  EXPECT_EQ(mWindow->moves, 2);
  EXPECT_EQ(mWindow->resizes, 1);
  // The same bounds again: nothing.
  const size_t heard = mHeard.size();
  // Read again because the move above made the earlier copy stale; setting old bounds would be a
  // real change.
  GetWindowBounds(window, kWindowContentRgn, &content);
  SetWindowBounds(window, kWindowContentRgn, &content);
  EXPECT_EQ(mHeard.size(), heard);
}

TEST_F(WindowEventsTest, TheWindowSystemsResizeIsSeenAfterTheFactAndResizedAgainForAHandler) {
  WindowRef window = mWindow->GetWindowRef();
  const Rect dragged{100, 100, 300, 360};  // the user made it 260 wide
  // Here the bounds are already applied when the window hears of them, so the handler's correction
  // needs a second resize. That one adds no events: two are heard in all.
  TBWindowBoundsChangedByUser(window, dragged, true);
  ASSERT_EQ(mHeard.size(), 2u);
  EXPECT_NE(mHeard[0].attributes & kWindowBoundsChangeUserResize, 0u);
  EXPECT_EQ(mHeard[0].current.right, 360);  // the applied bounds
  Rect content{};
  GetWindowBounds(window, kWindowContentRgn, &content);
  EXPECT_EQ(content.right, 400);  // the handler's 300, applied by resizing again
  EXPECT_EQ(mHeard[1].current.right, 400);
}

TEST_F(WindowEventsTest, TheContentsDrawingBeginsWithTheWindowsDraw) {
  mWindow->Show();
  TBTest::Render(mWindow->GetWindowRef());
  // Showing the window may already have drawn it, so the count has no fixed upper value.
  EXPECT_GE(mWindow->draws, 1);
}

}  // namespace
