// The control base: clicks tracked by its own loop (the hooks in their order, the inside flag, the end
// part and the part stored in the event), double clicks, the loop's time-outs while the mouse rests, the
// clamped value, and a view disposed of by its own hook.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Objects/CReceiver.h"
#include "Support/TestTraceRecorder.h"
#include "ToolkitTestViews.h"

namespace {

using toolkit_test::CXTestControl;

class CXControlTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
    mControl = toolkit_test::MakeView<CXTestControl>(mWindow->FindControlByID('tPan', 1), CGRectMake(200, 100, 100, 40));
    ASSERT_NE(mControl, nullptr);
    mRef = mControl->GetViewRef();
  }
  std::vector<std::string> Hooks() const {
    std::vector<std::string> hooks;
    for (const auto& c : mControl->calls) hooks.push_back(c.hook);
    return hooks;
  }

  CXTestControl* mControl = nullptr;
  HIViewRef mRef = nullptr;
};

TEST_F(CXControlTest, AClickOutsideEveryPartCallsNoHook) {
  // The layer sends no track for a hit test of part 0; the track event itself, on the right half.
  EventRef track = nullptr;
  CreateEvent(nullptr, kEventClassControl, kEventControlTrack, 0, 0, &track);
  const HIPoint where{75, 10};
  const UInt32 modifiers = 0;
  SetEventParameter(track, kEventParamMouseLocation, typeHIPoint, sizeof(where), &where);
  SetEventParameter(track, kEventParamKeyModifiers, typeUInt32, sizeof(modifiers), &modifiers);
  EXPECT_EQ(SendEventToEventTarget(track, GetControlEventTarget(mRef)), noErr);
  ReleaseEvent(track);
  EXPECT_TRUE(mControl->calls.empty());
  ASSERT_EQ(mControl->trackedParts.size(), 1u);
  EXPECT_EQ(mControl->trackedParts[0], 0);
  EXPECT_EQ(mControl->storedParts[0], 0);
}

TEST_F(CXControlTest, TheInsideFlagAndTheEndPartFollowThePointer) {
  struct Case {
    const char* name;
    HIPoint move, release;
    std::vector<bool> inside;  // the actions' flags: start, the move, the release
    ControlPartCode endPart;
  };
  const Case cases[] = {
      // StartTracking's, the two moves', the release's.
      {"ReleasedInside", {20, 10}, {30, 10}, {true, true, true, true}, 1},
      // The pass that leaves the part says outside; the next pass tracks the part the pointer is in.
      {"ReleasedOutside", {80, 10}, {90, 10}, {true, false, true, true}, 0},
      {"BackInsideForTheRelease", {80, 10}, {10, 10}, {true, false, false, true}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mControl->calls.clear();
    mControl->trackedParts.clear();
    mControl->storedParts.clear();
    TBTest::RunFor(1.0);  // no double click of the case before
    TBTest::Press(mRef, HIPoint{10, 10});
    TBTest::MoveTo(c.move, 0.01);
    TBTest::MoveTo(c.release, 0.01);
    TBTest::Release(0.01);  // where the last move left the pointer
    TBTest::RunInput();
    std::vector<bool> inside;
    for (const auto& call : mControl->calls) {
      if (call.hook == "action") inside.push_back(call.inside);
    }
    ASSERT_FALSE(mControl->calls.empty());
    EXPECT_EQ(mControl->calls.front().hook, "start");
    EXPECT_EQ(mControl->calls.back().hook, "end");
    EXPECT_EQ(mControl->calls.back().startPart, 1);
    EXPECT_EQ(mControl->calls.back().endPart, c.endPart);
    ASSERT_EQ(mControl->trackedParts.size(), 1u);
    EXPECT_EQ(mControl->trackedParts[0], c.endPart);
    EXPECT_EQ(mControl->storedParts[0], c.endPart);
    EXPECT_EQ(inside, c.inside);
  }
}

class DoubleClickReceiver : public CReceiver {
public:
  std::vector<SInt32> messages;
  SInt16 ListenToMessageFromController(SInt32 inMessage, void*) override {
    messages.push_back(inMessage);
    return 0;
  }
};

TEST_F(CXControlTest, ADoubleClickRunsItsHookFirstAndANonZeroAnswerAbortsTheClick) {
  DoubleClickReceiver receiver;
  mControl->AddReceiver(&receiver);
  mControl->SetDoubleClickMessage(777);
  TBTest::DoubleClick(mRef, HIPoint{10, 10});
  TBTest::RunInput();
  EXPECT_EQ(mControl->clickCounts, (std::vector<UInt32>{1, 2}));
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"start", "action", "action", "end", "double", "start", "action",
                                               "action", "end"}));
  EXPECT_EQ(receiver.messages, std::vector<SInt32>{777});

  mControl->calls.clear();
  TBTest::RunFor(1.0);  // a new pair, not a third and fourth click
  mControl->doubleClickAnswer = kResultRefused;
  tph::test::TraceRecorder trace;
  TBTest::DoubleClick(mRef, HIPoint{10, 10});
  TBTest::RunInput();
  EXPECT_EQ(Hooks(), (std::vector<std::string>{"start", "action", "action", "end", "double"}));
  EXPECT_TRUE(trace.Has("Error into CXControl::Track", kResultRefused));
  EXPECT_EQ(mControl->trackedParts.back(), 1);  // the part known so far
}

TEST_F(CXControlTest, WhileTheMouseRestsTheActionRunsOncePerTimeOut) {
  struct Case {
    const char* name;
    double timeOut;
    size_t actions;  // StartTracking's, one per time-out in 0.35 s, the release's
  };
  const Case cases[] = {{"TheDefaultTenthOfASecond", 0.1, 1 + 3 + 1}, {"TwentiethsOfASecond", 0.05, 1 + 7 + 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mControl->calls.clear();
    mControl->SetMouseTrackingTimeOut(c.timeOut);
    EXPECT_EQ(mControl->GetMouseTrackingTimeOut(), c.timeOut);
    TBTest::Press(mRef, HIPoint{10, 10});
    TBTest::Hold(0.35);
    TBTest::Release();
    TBTest::RunInput();
    EXPECT_EQ(mControl->Count("action"), c.actions);
    EXPECT_EQ(mControl->Count("end"), 1u);
  }
}

TEST_F(CXControlTest, AnActionsNonZeroAnswerEndsTheTracking) {
  mControl->onAction = [this]() -> SInt32 { return mControl->Count("action") >= 2 ? 1 : 0; };
  TBTest::Press(mRef, HIPoint{10, 10});
  TBTest::Hold(1.0);
  TBTest::Release();
  TBTest::RunInput();
  EXPECT_EQ(mControl->Count("action"), 2u);
  EXPECT_EQ(mControl->Count("end"), 1u);
}

TEST_F(CXControlTest, TheValueIsClampedAndTheSameValueWithoutForceDoesNothing) {
  SetControl32BitMinimum(mRef, 0);
  SetControl32BitMaximum(mRef, 10);
  mControl->SetValue(20, 0);
  EXPECT_EQ(mControl->GetValue(), 10);
  mControl->SetValue(-5, 0);
  EXPECT_EQ(mControl->GetValue(), 0);
  mControl->SetValue(0, 1);
  EXPECT_EQ(mControl->GetValue(), 0);
}

TEST_F(CXControlTest, AViewDisposedByItsOwnHookEndsTheClickWithACode) {
  HIViewRef ref = mRef;
  mControl->onAction = [ref]() -> SInt32 {
    DisposeControl(ref);
    return 0;
  };
  const int destructs = toolkit_test::CXTestView::Destructs();
  tph::test::TraceRecorder trace;
  TBTest::Press(mRef, HIPoint{10, 10});
  TBTest::Hold(0.3);
  TBTest::Release();
  TBTest::RunInput();
  EXPECT_TRUE(trace.Has("Error into CXControl::Track", kResultMissingObject));
  EXPECT_EQ(toolkit_test::CXTestView::Destructs(), destructs);  // a control, not a test view
  mControl = nullptr;
}

}  // namespace
