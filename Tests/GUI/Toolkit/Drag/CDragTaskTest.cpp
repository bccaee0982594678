// Drags from a view and drops on one: the task's outcomes (taken, refused, cancelled, failed) with the cursor
// after each, the outline of its item, a subclass without an item, the drag disposed with the task; the views'
// drop hooks (the first acceptable item, the last item's answer) and their send-data procedure's answers; the
// window's drag interface.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "GUI/Toolkit/Drag/CDragTask.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "Support/TestTraceRecorder.h"
#include "Toolbox/Appearance.h"

namespace {

// The flavour that both sides of these tests share: the drop view accepts it and the test task
// offers it. kOther marks items the view must turn down.
constexpr FlavorType kTaken = 'TpAD';
constexpr FlavorType kOther = 'PtFv';

// A view that takes items holding the flavour kTaken and answers each received item from its list.
class CDropView : public CXView {
public:
  explicit CDropView(HIViewRef inView) : CXView(inView) {}
  // Built once and kept, so registering the class and creating a view use the same identifier.
  static CFStringRef GetClassID() {
    static const CFStringRef sID = MakeClassID("CDropView");
    return sID;
  }
  static OSStatus RegisterClass() { return RegisterViewClass<CDropView>(GetClassID()); }
  ControlKind GetKind() override { return ControlKind{'tsDr', 'tsDr'}; }

  // Items in the order the view was asked about them, which shows where the search for an
  // acceptable one stopped.
  std::vector<DragItemRef> asked;
  std::vector<DragItemRef> received;
  std::vector<SInt32> answers;  // by item, in order; 0 past the end
  // Run in place of sending data; it may throw, which is how the error answers of the send-data
  // procedure are tested.
  std::function<void()> sendData;

  // Notes the item before deciding, so refused items are listed too. The flags are not used:
  // GetFlavorFlags answers noErr only when the item has the flavour.
  Boolean ItemIsAcceptable(DragRef inDrag, DragItemRef inItem) override {
    asked.push_back(inItem);
    FlavorFlags flags = 0;
    return GetFlavorFlags(inDrag, inItem, kTaken, &flags) == noErr;
  }
  // The index is taken before the item is added, so the first item gets answers[0].
  SInt32 ReceiveDragItem(DragRef, DragItemRef inItem) override {
    const size_t index = received.size();
    received.push_back(inItem);
    return index < answers.size() ? answers[index] : 0;
  }
  void DoDragSendData(FlavorType, DragItemRef, DragRef) override {
    if (sendData) sendData();
  }
  using CXView::DragEnter;
  using CXView::DragReceive;

protected:
  // The base class goes first, and its error is handed on without activating the interface, so a
  // view that failed to set up doesn't ask for drags.
  OSStatus Initialize(TCarbonEvent& inEvent) override {
    if (OSStatus err = CXView::Initialize(inEvent); err != noErr) return err;
    return ActivateInterface('drag');
  }
};

// A drag of the items given: each one a list of flavours (references from 1).
DragRef MakeDrag(const std::vector<std::vector<FlavorType>>& inItems) {
  // The caller disposes the drag. Flavours added under the same reference belong to one item:
  // {{kOther}, {kOther, kTaken}} makes item 1 with one flavour and item 2 with two. An empty list
  // gives a drag without items.
  DragRef drag = nullptr;
  EXPECT_EQ(NewDrag(&drag), noErr);
  const UInt32 data = 7;
  for (size_t i = 0; i < inItems.size(); ++i) {
    for (FlavorType type : inItems[i]) {
      AddDragItemFlavor(drag, static_cast<DragItemRef>(i + 1), type, &data, sizeof(data), 0);
    }
  }
  return drag;
}

// A task that drags one item of the flavour kTaken (or none), outlined at a rectangle, and notes the cursor
// while it adds its flavours; it can fail there.
class CTestDragTask : public CDragTask {
public:
  CTestDragTask(const EventRecord& inEvent, bool inAddsItem) : CDragTask(inEvent, nullptr), mAddsItem(inAddsItem) {
    // Rect is in the order top, left, bottom, right, so the outline is 100 wide and 40 high.
    // Without an item the base class's rectangle is left alone.
    if (inAddsItem) mDragRect = Rect{100, 120, 140, 220};
  }
  SInt32 throwInFlavors = 0;
  // -1 means not called yet, so a test can tell a step that never ran from one that answered 0;
  // madeRect uses the same mark.
  SInt32 cursorInFlavors = -1;
  SInt32 madeRect = -1;

  // The cursor is noted before the throw, so the failing cases can check it as well.
  void AddFlavors(DragRef inDrag) override {
    cursorInFlavors = TBTest::CursorID();
    if (throwInFlavors != 0) Throw_(throwInFlavors);
    const UInt32 data = 1;
    if (mAddsItem) ThrowIfOSErr_(AddDragItemFlavor(inDrag, 1, kTaken, &data, sizeof(data), 0));
  }
  // Keeps the base class's answer, which DoDrag doesn't pass on to its caller.
  SInt32 MakeDragRect(DragRef inDrag, Rect& inRect) override {
    madeRect = CDragTask::MakeDragRect(inDrag, inRect);
    return madeRect;
  }

private:
  bool mAddsItem;
};

class CDragTaskTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    // A failed ASSERT in the base SetUp leaves only that function, so without this check the code
    // below would go on with a window that may not be there.
    if (HasFatalFailure()) return;
    mWindow->Show();
    ASSERT_EQ(mWindow->ActivateInterface('drag'), noErr);  // its views that take drags hear them
    HIViewRef pane = mWindow->FindControlByID('tPan', 1);
    ASSERT_NE(pane, nullptr);
    CXViewCreator<CDropView>::Create(nullptr, CDropView::GetClassID(), nullptr, CGRectMake(200, 100, 100, 60), pane,
                                     &mTarget, nullptr);
    ASSERT_NE(mTarget, nullptr);
    // The mouse-down each task starts from; the other fields stay zero.
    mEvent.what = mouseDown;
    mEvent.where = Point{150, 150};
  }

  CDropView* mTarget = nullptr;
  EventRecord mEvent{};
};

// Every case shares one view and checks the same things: the open hand while flavours are added,
// the arrow afterwards, the code answered and the number of items received. DoDrag answers 16
// bits, so paramErr comes back as it is, while the wider err_NilPointer becomes
// dragNotAcceptedErr.
TEST_F(CDragTaskTest, EveryOutcomeLeavesTheArrowAndAnswersTheTracking) {
  struct Case {
    const char* name;
    std::function<void(CDropView*)> answer;
    SInt32 throwInFlavors;
    SInt16 result;
    size_t received;
  };
  const Case cases[] = {
      {"TakenByTheView", [](CDropView* inView) { TBTest::Drop(inView->GetViewRef(), HIPoint{10, 10}); }, 0, noErr, 1},
      {"RefusedByTheView",
       [](CDropView* inView) {
         inView->answers = {dragNotAcceptedErr};
         TBTest::Drop(inView->GetViewRef(), HIPoint{10, 10});
       },
       0, dragNotAcceptedErr, 1},
      {"Cancelled", [](CDropView*) { TBTest::DragCancel(); }, 0, userCanceledErr, 0},
      {"FailedBeforeTracking", [](CDropView*) {}, paramErr, paramErr, 0},
      {"FailedWithAWideCode", [](CDropView*) {}, err_NilPointer, dragNotAcceptedErr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The view outlives the cases, so what the last one left must go first; a refusal still in
    // answers would spoil the next drop.
    mTarget->received.clear();
    mTarget->answers.clear();
    // Queues the drop or cancel before DoDrag, which uses it up while tracking and returns only
    // when that is over.
    c.answer(mTarget);
    tph::test::TraceRecorder trace;
    CTestDragTask task(mEvent, true);
    task.throwInFlavors = c.throwInFlavors;
    EXPECT_EQ(task.DoDrag(), c.result);
    EXPECT_EQ(TBTest::CursorID(), SInt32{kThemeArrowCursor});
    EXPECT_EQ(task.cursorInFlavors, SInt32{kThemeOpenHandCursor});
    EXPECT_EQ(mTarget->received.size(), c.received);
    // Both sides are compared as booleans: the trace must hold the error with its full code when
    // one was thrown, and must not when none was.
    EXPECT_EQ(trace.Has("ERROR into CDragTask::DoDrag()", c.throwInFlavors), c.throwInFlavors != 0);
    // An answer left in the queue would steer the next case's drag.
    EXPECT_EQ(TBTest::PendingAnswers(), 0u);
  }
}

TEST_F(CDragTaskTest, TheItemIsOutlinedByTheTasksRectangle) {
  // How the drag ends doesn't matter here; the cancel only lets DoDrag return.
  TBTest::DragCancel();
  CTestDragTask task(mEvent, true);
  task.DoDrag();
  EXPECT_EQ(task.madeRect, 0);
  Rect bounds{};
  // The task is still alive, so its drag can be asked after the tracking. Item 1 is the reference
  // used in AddFlavors.
  EXPECT_EQ(GetDragItemBounds(task.GetDragReference(), 1, &bounds), noErr);
  EXPECT_EQ(bounds.top, 100);
  EXPECT_EQ(bounds.left, 120);
  EXPECT_EQ(bounds.bottom, 140);
  EXPECT_EQ(bounds.right, 220);
}

TEST_F(CDragTaskTest, ATaskWithoutAnItemGets2397ForItsOutlineAndIsStillTracked) {
  TBTest::DragCancel();
  CTestDragTask task(mEvent, false);
  const Rect& outline = task.GetDragRect();
  EXPECT_TRUE(outline.top == 0 && outline.left == 0 && outline.bottom == 0 && outline.right == 0);
  EXPECT_EQ(task.DoDrag(), userCanceledErr);
  // The outline failed, yet DoDrag answered the cancel and not this code: a missing outline
  // doesn't stop the tracking.
  EXPECT_EQ(task.madeRect, kResultBadValue);
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);  // the cancel answer went to the tracking
  // Asked directly, with the all-zero rectangle and no drag, it gives the same answer. The cast is
  // needed because GetDragRect hands out a const reference.
  EXPECT_EQ(task.MakeDragRect(nullptr, const_cast<Rect&>(outline)), kResultBadValue);
}

TEST_F(CDragTaskTest, TheDragGoesWithTheTask) {
  DragRef drag = nullptr;
  {
    // The inner block ends the task's life while the reference is kept outside, so the second
    // count asks about a drag that has been disposed.
    CTestDragTask task(mEvent, true);
    drag = task.GetDragReference();
    UInt16 count = 9;
    EXPECT_EQ(CountDragItems(drag, &count), noErr);
  }
  UInt16 count = 0;
  EXPECT_EQ(CountDragItems(drag, &count), badDragRefErr);
}

TEST_F(CDragTaskTest, AViewAcceptsAtTheFirstAcceptableItemAndAnswersTheLastItemReceived) {
  struct Case {
    const char* name;
    std::vector<std::vector<FlavorType>> items;
    bool accepted;
    std::vector<DragItemRef> asked;
  };
  // In SecondOfThree item 1 lacks the flavour and item 2 has it, so the view is asked about 1 and
  // 2 and never about 3. A drag without items is refused with nothing asked.
  const Case enters[] = {
      {"SecondOfThree", {{kOther}, {kOther, kTaken}, {kTaken}}, true, {1, 2}},
      {"First", {{kTaken}, {kOther}}, true, {1}},
      {"None", {{kOther}, {kOther}}, false, {1, 2}},
      {"NoItems", {}, false, {}},
  };
  for (const Case& c : enters) {
    SCOPED_TRACE(c.name);
    mTarget->asked.clear();
    DragRef drag = MakeDrag(c.items);
    EXPECT_EQ(mTarget->DragEnter(drag), c.accepted);
    EXPECT_EQ(mTarget->asked, c.asked);
    DisposeDrag(drag);
  }
  struct Receive {
    const char* name;
    size_t items;
    std::vector<SInt32> answers;
    OSStatus result;
  };
  // The last answer wins, even over an earlier error: {paramErr, 0} gives noErr and {0, paramErr}
  // gives paramErr. With no items there is no answer to take, and the result is
  // dragNotAcceptedErr.
  const Receive receives[] = {
      {"LastFails", 2, {0, paramErr}, paramErr},
      {"LastSucceeds", 2, {paramErr, 0}, noErr},
      {"One", 1, {dragNotAcceptedErr}, dragNotAcceptedErr},
      {"NoItems", 0, {}, dragNotAcceptedErr},
  };
  for (const Receive& c : receives) {
    SCOPED_TRACE(c.name);
    mTarget->received.clear();
    mTarget->answers = c.answers;
    DragRef drag = MakeDrag(std::vector<std::vector<FlavorType>>(c.items, {kTaken}));
    EXPECT_EQ(mTarget->DragReceive(drag), c.result);
    // Each item is received, also those after one that failed.
    EXPECT_EQ(mTarget->received.size(), c.items);
    DisposeDrag(drag);
  }
}

TEST_F(CDragTaskTest, TheSendDataProcedureAnswersZeroTheThrownCodeOrARefusal) {
  struct Case {
    const char* name;
    std::function<void()> body;
    OSErr result;
  };
  // Codes that fit an OSErr come back as thrown; a wider code, or an exception that isn't an
  // LException, becomes dragNotAcceptedErr. The braces in OSErr{kResultBadValue} make the compiler
  // reject a value that doesn't fit.
  const Case cases[] = {
      {"Given", [] {}, noErr},
      {"OSError", [] { Throw_(fnfErr); }, fnfErr},
      {"ProgramError", [] { Throw_(kResultBadValue); }, OSErr{kResultBadValue}},
      {"FourCharacterCode", [] { Throw_(err_NilPointer); }, dragNotAcceptedErr},
      {"SomethingElse", [] { throw std::runtime_error("no"); }, dragNotAcceptedErr},
  };
  DragRef drag = MakeDrag({{kTaken}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mTarget->sendData = c.body;
    EXPECT_EQ(CXView::HandleDragSendData(kTaken, mTarget, 1, drag), c.result);
  }
  // Without a view there is nobody to ask for the data, and the procedure answers noErr.
  EXPECT_EQ(CXView::HandleDragSendData(kTaken, nullptr, 1, drag), noErr);
  DisposeDrag(drag);
}

TEST_F(CDragTaskTest, TheWindowsDragInterfaceTurnsOnDragTrackingOfItsViews) {
  // A window of its own, because SetUp has already activated the interface on the fixture's
  // window.
  CXWindow window(CFSTR("ToolkitTests"), CFSTR("View Window"));
  // Starts as the opposite of what is expected, so the check below passes only if the call really
  // wrote false.
  Boolean tracks = true;
  ASSERT_EQ(IsAutomaticControlDragTrackingEnabledForWindow(window.GetWindowRef(), &tracks), noErr);
  EXPECT_FALSE(tracks);
  EXPECT_EQ(window.ActivateInterface('drag'), noErr);
  ASSERT_EQ(IsAutomaticControlDragTrackingEnabledForWindow(window.GetWindowRef(), &tracks), noErr);
  EXPECT_TRUE(tracks);
}

}  // namespace
