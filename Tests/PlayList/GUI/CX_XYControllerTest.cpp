// The XY point controller in the test window, its presses, moves and releases scripted on the stepped
// clock: which deltas each axis setting reports and with which sign, the messages of a press, of a
// mouse held still and of a double click, an invisible handle (nothing drawn, still tracking), its cursor,
// and a receiver's error ending the tracking with the last message still sent.
#include <gtest/gtest.h>

#include "PlayList/GUI/CX_XYController.h"
#include "PlayList/GUI/PlayListGUITestSupport.h"
#include "Toolbox/Appearance.h"
#include "Toolbox/Testing/TBTest.h"

namespace playlist_gui_test {
namespace {

// The receiver decodes a parameter by message number: 1501 lies in its 1500 to 1504 range, read as
// two floats, while the other three fall to its single-long default. Moving kValue out of that
// range would leave Deltas() without a second entry.
enum : SInt32 { kValue = 1501, kFirst = 2001, kLast = 3001, kDouble = 4001 };

// The receiver is a member, so it is still alive while TearDown deletes the window. The handle is
// reached through a plain pointer and isn't deleted here.
class XYControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    toolkit_test::UseTestNibs();
    mWindow = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
    ASSERT_NE(mWindow->GetWindowRef(), nullptr);
    // The handle is 6 by 6 at (40, 40) in the pane, so its centre is (3, 3) in its own coordinates
    // and (43, 43) in the pane's. The tests below use both.
    ASSERT_EQ(CX_XYController::Create(nullptr, CGRectMake(40, 40, 6, 6), mWindow->FindControlByID('tPan', 1), &mHandle,
                                      nullptr),
              0);
    ASSERT_NE(mHandle, nullptr);
    mHandle->SetValueMessage(kValue);
    mHandle->SetFirstMessage(kFirst);
    mHandle->SetLastMessage(kLast);
    mHandle->SetDoubleClickMessage(kDouble);
    mHandle->AddReceiver(&mReceiver);
  }
  void TearDown() override { delete mWindow; }
  ControlRef View() const { return mHandle->GetViewRef(); }
  // A press at the centre, moves by the steps (each 0.02 s after the last), a release.
  void Drag(const std::vector<HIPoint>& inSteps) {
    // Steps are relative but MoveTo takes a position, so they are summed here: {1, 0}, {1, 0}, {2,
    // 0} visit x = 4, 5 and 7. A step may leave the 6-point frame, as {5, -2} does by reaching (8,
    // 1).
    HIPoint at{3, 3};
    TBTest::Press(View(), at);
    for (const HIPoint& step : inSteps) {
      at = HIPoint{at.x + step.x, at.y + step.y};
      TBTest::MoveTo(at, 0.02);
    }
    TBTest::Release(0.02);
    TBTest::RunInput();
  }
  // Picks out the value messages in the order they came. Each needs both deltas recorded, so it
  // relies on a non-null parameter.
  std::vector<std::pair<SInt32, SInt32>> Deltas() const {
    std::vector<std::pair<SInt32, SInt32>> out;
    for (const Heard& h : mReceiver.Of(kValue)) out.emplace_back(h.longs[0], h.longs[1]);
    return out;
  }
  CXWindow* mWindow = nullptr;
  CX_XYController* mHandle = nullptr;
  CRecordingReceiver mReceiver;
};

TEST_F(XYControllerTest, StartsWithBothAxesVisibleAndTheShortTimeOut) {
  EXPECT_EQ(mHandle->IsXEnabled(), 1);
  EXPECT_EQ(mHandle->IsYEnabled(), 1);
  EXPECT_EQ(mHandle->IsInvisible(), 0);
  EXPECT_DOUBLE_EQ(mHandle->GetMouseTrackingTimeOut(), 0.05);
  EXPECT_EQ(mHandle->GetKind().signature, OSType('xyCt'));
  // The last argument states visibility, not invisibility: 0 makes IsInvisible() return 1.
  EXPECT_EQ(mHandle->Initialize(0, 1, 0), 0);
  EXPECT_EQ(mHandle->IsXEnabled(), 0);
  EXPECT_EQ(mHandle->IsInvisible(), 1);
}

// View coordinates grow downwards, so a step of -3 in y is reported as +3. A disabled axis reports
// 0 when the other one moves, and a move along the disabled axis alone sends nothing.
TEST_F(XYControllerTest, ReportsTheEnabledAxesWithUpPositive) {
  struct Case {
    const char* name;
    UInt8 x, y;
    std::vector<HIPoint> steps;
    std::vector<std::pair<SInt32, SInt32>> deltas;
  };
  const Case cases[] = {
      {"UpThreeRightTwo", 1, 1, {{2, -3}}, {{2, 3}}},
      {"DownIsNegative", 1, 1, {{-1, 4}}, {{-1, -4}}},
      {"XDisabledDiagonal", 0, 1, {{5, -2}, {3, 1}}, {{0, 2}, {0, -1}}},
      {"XDisabledHorizontalReportsNothing", 0, 1, {{5, 0}, {-2, 0}}, {}},
      {"YDisabledVertical", 1, 0, {{0, 6}}, {}},
      {"RelativeToThePreviousMove", 1, 1, {{1, 0}, {1, 0}, {2, 0}}, {{1, 0}, {1, 0}, {2, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One handle and one receiver serve all the cases, so the messages of the case before must go
    // first.
    mReceiver.Clear();
    mHandle->SetXEnabled(c.x);
    mHandle->SetYEnabled(c.y);
    Drag(c.steps);
    EXPECT_EQ(Deltas(), c.deltas);
    // Fatal, because front() and back() below are undefined on an empty vector.
    ASSERT_FALSE(mReceiver.heard.empty());
    EXPECT_EQ(mReceiver.heard.front().message, kFirst);
    EXPECT_EQ(mReceiver.heard.front().longs, std::vector<SInt32>{1});  // pressed
    EXPECT_EQ(mReceiver.heard.back().message, kLast);
    EXPECT_EQ(mReceiver.heard.back().longs, std::vector<SInt32>{0});
    EXPECT_EQ(mHandle->GetValue(), 0);
    TBTest::Advance(1.0);  // the next press is no second click
  }
}

TEST_F(XYControllerTest, AMouseHeldStillSendsNoValueMessage) {
  TBTest::Press(View(), HIPoint{3, 3});
  // Each hold lasts 0.05 s, the tracking time-out the first test reads, so time passes without
  // movement and no value message may result.
  TBTest::Hold(0.05);
  TBTest::Hold(0.05);
  TBTest::Hold(0.05);
  TBTest::Release(0.5);
  TBTest::RunInput();
  EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{kFirst, kLast}));
}

TEST_F(XYControllerTest, ADoubleClickSendsItsMessageBeforeTheSecondPress) {
  TBTest::Press(View(), HIPoint{3, 3});
  TBTest::Release(0.02);
  TBTest::Press(View(), HIPoint{3, 3});
  TBTest::MoveTo(HIPoint{4, 3}, 0.02);
  TBTest::Release(0.02);
  TBTest::RunInput();
  // The second press yields two messages, kDouble and then its own kFirst; the single kValue comes
  // from the one-point move after it.
  EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{kFirst, kLast, kDouble, kFirst, kValue, kLast}));
  EXPECT_TRUE(mReceiver.Of(kDouble).front().longs.empty());  // a null parameter
}

TEST_F(XYControllerTest, AnInvisibleHandleDrawsNothingAndStillTracks) {
  HIViewRef pane = mWindow->FindControlByID('tPan', 1);
  // Sampled well away from the handle, as the colour to compare with.
  const UInt32 background = TBTest::Pixel(pane, 200, 150);
  // The handle must show up first, or matching the background after hiding it would prove nothing.
  EXPECT_NE(TBTest::Pixel(pane, 43, 43), background);
  EXPECT_EQ(mHandle->MakeItInvisible(1), 0);
  EXPECT_TRUE(TBTest::RecordDrawing(View()).empty());
  EXPECT_EQ(TBTest::Pixel(pane, 43, 43), background);
  Drag({{2, -1}});
  EXPECT_EQ(Deltas(), (std::vector<std::pair<SInt32, SInt32>>{{2, 1}}));
}

TEST_F(XYControllerTest, DrawsARingAroundADarkCore) {
  const TBTest::Image image = TBTest::Render(View());
  ASSERT_EQ(image.width, 6);
  for (int xy : {2, 3}) EXPECT_LT(image.Pixel(xy, xy) & 0xFF, 0x60u);  // the core, its rim smoothed
  // Only the lowest colour byte is compared; the tolerance accepts 0xAB to 0xCB.
  EXPECT_NEAR(double(image.Pixel(1, 3) & 0xFF), 0xBB, 0x10);         // the ring
}

TEST_F(XYControllerTest, PointsTheHandWhileAnAxisIsEnabled) {
  struct Case {
    UInt8 x, y;
    SInt32 cursor;
  };
  const Case cases[] = {{1, 1, kThemePointingHandCursor}, {0, 1, kThemePointingHandCursor},
                        {1, 0, kThemePointingHandCursor}, {0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.x) * 2 + c.y);
    // Puts the arrow back so that a hand left by the previous case can't pass for a new one. With
    // both axes off the expected 0 is the arrow itself, left alone.
    SetThemeCursor(kThemeArrowCursor);
    mHandle->SetXEnabled(c.x);
    mHandle->SetYEnabled(c.y);
    TCarbonEvent moved(kEventClassMouse, kEventMouseMoved);
    EXPECT_EQ(mHandle->AdjustMouse(moved), 0);
    EXPECT_EQ(TBTest::CursorID(), c.cursor);
    EXPECT_FALSE(TBTest::CursorIsColour());
  }
  // The last case left both axes off, which would give no hand whatever the visibility.
  mHandle->SetXEnabled(1);
  mHandle->MakeItInvisible(1);  // the invisible handle keeps its cursor
  TCarbonEvent moved(kEventClassMouse, kEventMouseMoved);
  mHandle->AdjustMouse(moved);
  EXPECT_EQ(TBTest::CursorID(), kThemePointingHandCursor);
}

TEST_F(XYControllerTest, AReceiversErrorEndsTheTrackingAndTheLastMessageStillComes) {
  mReceiver.failOn = kValue;
  mReceiver.failCode = -50;
  Drag({{1, 0}, {1, 0}, {1, 0}});
  // Three moves are scripted but one kValue is heard: the receiver records a message before
  // returning its error, and the tracking stops there.
  EXPECT_EQ(mReceiver.Messages(), (std::vector<SInt32>{kFirst, kValue, kLast}));
  EXPECT_EQ(mHandle->GetValue(), 0);
}

}  // namespace
}  // namespace playlist_gui_test
