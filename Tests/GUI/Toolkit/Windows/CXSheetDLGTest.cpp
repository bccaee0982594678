// Sheets and drawers: a sheet locks its document's commands while shown and sends its OK or Cancel command
// after unlocking them, then deletes itself; a sheet without a parent, a moved sheet, a null command, a
// sheet deleted otherwise and a document that goes while its sheet is up. A drawer opens and closes at once
// beside its parent with the edge and offsets given, and is detached before its window goes, also when its
// parent went first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Objects/CCommandHandler.h"
#include "GUI/Toolkit/Views/ToolkitTestViews.h"
#include "GUI/Toolkit/Windows/CXDrawerWindow.h"
#include "GUI/Toolkit/Windows/CXSheetDLG.h"
#include "Support/TestTraceRecorder.h"

namespace {

constexpr SInt32 kOK = 5101;
constexpr SInt32 kCancel = 5102;

// A document's handler: the commands it obeys with their parameter and whether its commands were locked.
class CRecordingHandler : public CCommandHandler {
public:
  struct Obeyed {
    SInt32 command;
    void* param;
    bool lockedThen;
    bool operator==(const Obeyed&) const = default;
  };
  std::vector<Obeyed> obeyed;
  std::function<void()> onObey;
  Boolean ObeyCommand(SInt32 inCommand, void* ioParam) override {
    obeyed.push_back(Obeyed{inCommand, ioParam, AreCmdsLocked() != 0});
    if (onObey) onObey();
    return true;
  }
};

// A sheet that notes its own deletion.
class CTestSheet : public CXSheetDLG {
public:
  CTestSheet(WindowRef inParent, CCommandHandler* inHandler, int* outDeleted)
      : CXSheetDLG(CFSTR("ToolkitTests"), CFSTR("Sheet Window"), inParent, inHandler), mDeleted(outDeleted) {}
  ~CTestSheet() override {
    if (mDeleted != nullptr) ++*mDeleted;
  }

private:
  int* mDeleted;
};

class CXSheetDLGTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
  }
  // A sheet of the test window with the two commands (parameters pointing at the handler's own record).
  CTestSheet* MakeSheet(WindowRef inParent, SInt32 inOK, SInt32 inCancel) {
    auto* sheet = new CTestSheet(inParent, &mHandler, &mDeleted);
    ObeyCommandStruct ok{inOK, &mOKParam};
    ObeyCommandStruct cancel{inCancel, &mCancelParam};
    EXPECT_EQ(sheet->SetOKCmd(&ok), 0);
    EXPECT_EQ(sheet->SetCancelCmd(&cancel), 0);
    EXPECT_EQ(sheet->FinishCreate(), 0);
    return sheet;
  }
  // The user clicks the button (1 OK, 2 Cancel): its command goes from the control to the sheet.
  static void Click(CXSheetDLG* inSheet, SInt32 inButton) {
    ControlRef button = inSheet->FindControlByID('shTs', inButton);
    ASSERT_NE(button, nullptr);
    TBTest::Click(button);
    TBTest::RunUntilIdle();
  }

  CRecordingHandler mHandler;
  int mDeleted = 0;
  int mOKParam = 0;
  int mCancelParam = 0;
};

TEST_F(CXSheetDLGTest, OKAndCancelUnlockThenSendTheirOwnCommandAndDeleteTheSheet) {
  using Obeyed = CRecordingHandler::Obeyed;
  struct Case {
    const char* name;
    SInt32 button;  // 1 OK, 2 Cancel
    SInt32 okCommand;
    SInt32 cancelCommand;
    UInt8 result;
    bool sendsOK;
    bool sendsCancel;
  };
  const Case cases[] = {
      {"OK", 1, kOK, kCancel, 1, true, false},
      {"Cancel", 2, kOK, kCancel, 0, false, true},
      {"OKWithCommandZero", 1, 0, kCancel, 1, false, false},
      {"CancelWithCommandZero", 2, kOK, 0, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    mHandler.obeyed.clear();
    mDeleted = 0;
    UInt8 result = 9;
    CTestSheet* sheet = MakeSheet(mWindow->GetWindowRef(), c.okCommand, c.cancelCommand);
    EXPECT_FALSE(mHandler.AreCmdsLocked());
    sheet->Show();
    EXPECT_TRUE(mHandler.AreCmdsLocked());
    EXPECT_TRUE(sheet->IsVisible());
    WindowRef parent = nullptr;
    EXPECT_EQ(GetSheetWindowParent(sheet->GetWindowRef(), &parent), noErr);
    EXPECT_EQ(parent, mWindow->GetWindowRef());
    mHandler.onObey = [&] { result = sheet->GetResult(); };
    Click(sheet, c.button);
    mHandler.onObey = nullptr;
    EXPECT_EQ(mDeleted, 1);
    EXPECT_FALSE(mHandler.AreCmdsLocked());
    std::vector<Obeyed> expected;
    if (c.sendsOK) expected.push_back(Obeyed{kOK, &mOKParam, false});
    if (c.sendsCancel) expected.push_back(Obeyed{kCancel, &mCancelParam, false});
    EXPECT_EQ(mHandler.obeyed, expected);
    if (!expected.empty()) {
      EXPECT_EQ(result, c.result);
    }
    EXPECT_EQ(TBTest::Windows().size(), 1u);  // the parent alone
  }
}

TEST_F(CXSheetDLGTest, ASheetWithoutAParentIsNeverShownAndNeverLocks) {
  CTestSheet* sheet = MakeSheet(nullptr, kOK, kCancel);
  sheet->Show();
  EXPECT_FALSE(sheet->IsVisible());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  // Another part of the document locks its commands: a parentless sheet never unlocks them.
  mHandler.LockCmds();
  sheet->Hide();
  delete sheet;
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  EXPECT_EQ(mDeleted, 1);
}

TEST_F(CXSheetDLGTest, MovingAVisibleSheetHidesItAndUnlocksFirst) {
  CTestSheet* sheet = MakeSheet(mWindow->GetWindowRef(), kOK, kCancel);
  sheet->Show();
  ASSERT_TRUE(mHandler.AreCmdsLocked());
  CXWindow other(CFSTR("ToolkitTests"), CFSTR("View Window"));
  other.Show();
  EXPECT_EQ(sheet->SetSheetParent(other.GetWindowRef()), 0);
  EXPECT_FALSE(sheet->IsVisible());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  EXPECT_EQ(sheet->GetSheetParent(), other.GetWindowRef());
  sheet->Show();
  WindowRef parent = nullptr;
  EXPECT_EQ(GetSheetWindowParent(sheet->GetWindowRef(), &parent), noErr);
  EXPECT_EQ(parent, other.GetWindowRef());
  EXPECT_TRUE(mHandler.AreCmdsLocked());
  // No parent at all: hidden, and never shown again.
  EXPECT_EQ(sheet->SetSheetParent(nullptr), 0);
  sheet->Show();
  EXPECT_FALSE(sheet->IsVisible());
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  delete sheet;
}

TEST_F(CXSheetDLGTest, ANullCommandIsRefusedAndTheStoredOneKept) {
  CTestSheet* sheet = MakeSheet(mWindow->GetWindowRef(), kOK, kCancel);
  tph::test::TraceRecorder trace;
  EXPECT_EQ(sheet->SetOKCmd(nullptr), err_NilPointer);
  EXPECT_EQ(sheet->SetCancelCmd(nullptr), err_NilPointer);
  EXPECT_TRUE(trace.Has("CXSheetDLG::SetOKCmd FAILED", err_NilPointer));
  EXPECT_TRUE(trace.Has("CXSheetDLG::SetCancelCmd FAILED", err_NilPointer));
  EXPECT_EQ(sheet->GetOKCmd().mCommand, kOK);
  EXPECT_EQ(sheet->GetOKCmd().mParam, &mOKParam);
  EXPECT_EQ(sheet->GetCancelCmd().mCommand, kCancel);
  sheet->Show();
  Click(sheet, 1);
  ASSERT_EQ(mHandler.obeyed.size(), 1u);
  EXPECT_EQ(mHandler.obeyed[0].command, kOK);
}

TEST_F(CXSheetDLGTest, ASheetDeletedOtherwiseUnlocksAndSendsNothing) {
  CTestSheet* sheet = MakeSheet(mWindow->GetWindowRef(), kOK, kCancel);
  sheet->Show();
  delete sheet;
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  EXPECT_TRUE(mHandler.obeyed.empty());
  EXPECT_EQ(TBTest::Windows().size(), 1u);
}

TEST_F(CXSheetDLGTest, ADocumentThatGoesWhileItsSheetIsUpClosesItWithoutACommand) {
  // Gone before any click: the sheet closes, sending nothing.
  {
    auto* handler = new CRecordingHandler;
    auto* sheet = new CTestSheet(mWindow->GetWindowRef(), handler, &mDeleted);
    sheet->Show();
    CXSheetDLG::ForgetCommandHandler(handler);
    delete handler;
    EXPECT_EQ(mDeleted, 1);
    EXPECT_EQ(TBTest::Windows().size(), 1u);
  }
  // Gone from its own OK command (closing the document): the sheet is deleted once, after the command.
  mDeleted = 0;
  auto* handler = new CRecordingHandler;
  auto* sheet = new CTestSheet(mWindow->GetWindowRef(), handler, &mDeleted);
  ObeyCommandStruct ok{kOK, nullptr};
  sheet->SetOKCmd(&ok);
  sheet->Show();
  handler->onObey = [&] {
    CXSheetDLG::ForgetCommandHandler(handler);
    EXPECT_EQ(mDeleted, 0);
  };
  Click(sheet, 1);
  EXPECT_EQ(mDeleted, 1);
  EXPECT_EQ(handler->obeyed.size(), 1u);
  delete handler;
}

TEST_F(CXSheetDLGTest, ASheetWhoseParentWindowGoesFirstCanStillBeDeleted) {
  auto* parent = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
  parent->Show();
  CTestSheet* sheet = MakeSheet(parent->GetWindowRef(), kOK, kCancel);
  sheet->Show();
  delete parent;  // its sheet's window goes with it on the platform
  delete sheet;
  EXPECT_FALSE(mHandler.AreCmdsLocked());
  EXPECT_EQ(mDeleted, 1);
}

// --- Drawers ---

class CXDrawerWindowTest : public toolkit_test::ViewWindowTest {
protected:
  void SetUp() override {
    ViewWindowTest::SetUp();
    if (HasFatalFailure()) return;
    mWindow->Show();
  }
  CXDrawerWindow* MakeDrawer(WindowRef inParent, OptionBits inEdge) {
    return new CXDrawerWindow(CFSTR("ToolkitTests"), CFSTR("Drawer Window"), inParent, inEdge);
  }
};

TEST_F(CXDrawerWindowTest, ShowHideAndToggleOpenAndCloseAtOnceOnTheEdgeGiven) {
  struct Case {
    const char* name;
    OptionBits edge;
    OptionBits opensOn;
  };
  const Case cases[] = {
      {"Right", kWindowEdgeRight, kWindowEdgeRight},
      {"Bottom", kWindowEdgeBottom, kWindowEdgeBottom},
      {"Top", kWindowEdgeTop, kWindowEdgeTop},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CXDrawerWindow* drawer = MakeDrawer(mWindow->GetWindowRef(), c.edge);
    ASSERT_NE(drawer->GetWindowRef(), nullptr);
    EXPECT_EQ(drawer->GetDrawerParent(), mWindow->GetWindowRef());
    EXPECT_EQ(drawer->GetDrawerPreferredEdge(), c.edge);
    EXPECT_EQ(drawer->SetDrawerOffsets(0, 16), noErr);
    float leading = -1;
    float trailing = -1;
    EXPECT_EQ(drawer->GetDrawerOffsets(&leading, &trailing), noErr);
    EXPECT_EQ(leading, 0);
    EXPECT_EQ(trailing, 16);
    EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerClosed);
    drawer->Show();
    EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerOpen);
    EXPECT_EQ(drawer->GetDrawerCurrentEdge(), c.opensOn);
    drawer->Hide();
    EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerClosed);
    EXPECT_EQ(drawer->ToggleDrawer(), noErr);
    EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerOpen);
    EXPECT_EQ(drawer->ToggleDrawer(), noErr);
    EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerClosed);
    delete drawer;
  }
  // An edge the platform does not know: its answer, the edge kept.
  CXDrawerWindow* drawer = MakeDrawer(mWindow->GetWindowRef(), kWindowEdgeLeft);
  EXPECT_EQ(drawer->SetDrawerPreferredEdge(3), paramErr);
  EXPECT_EQ(drawer->GetDrawerPreferredEdge(), kWindowEdgeLeft);
  delete drawer;
}

TEST_F(CXDrawerWindowTest, ADrawerDestroyedWhileOpenIsDetachedFromItsParentFirst) {
  Rect closed{};
  ASSERT_EQ(GetWindowBounds(mWindow->GetWindowRef(), kWindowStructureRgn, &closed), noErr);
  CXDrawerWindow* drawer = MakeDrawer(mWindow->GetWindowRef(), kWindowEdgeRight);
  drawer->Show();
  Rect open{};
  GetWindowBounds(mWindow->GetWindowRef(), kWindowStructureRgn, &open);
  EXPECT_GT(open.right - open.left, closed.right - closed.left);  // the parent grew by the panel
  WindowRef drawerRef = drawer->GetWindowRef();
  CFRetain(drawerRef);
  delete drawer;
  EXPECT_EQ(GetDrawerParent(drawerRef), nullptr);
  EXPECT_EQ(GetDrawerState(drawerRef), kWindowDrawerClosed);
  CFRelease(drawerRef);
  Rect after{};
  GetWindowBounds(mWindow->GetWindowRef(), kWindowStructureRgn, &after);
  EXPECT_EQ(after.right - after.left, closed.right - closed.left);
  EXPECT_EQ(TBTest::Windows().size(), 1u);
}

TEST_F(CXDrawerWindowTest, ADrawerWhoseParentGoesFirstAnswersCodesAndCanBeDeleted) {
  auto* parent = new CXWindow(CFSTR("ToolkitTests"), CFSTR("View Window"));
  parent->Show();
  CXDrawerWindow* drawer = MakeDrawer(parent->GetWindowRef(), kWindowEdgeLeft);
  drawer->Show();
  delete parent;
  EXPECT_EQ(drawer->GetDrawerParent(), nullptr);
  EXPECT_NE(drawer->ToggleDrawer(), noErr);
  drawer->Show();
  EXPECT_EQ(drawer->GetDrawerState(), kWindowDrawerClosed);
  delete drawer;
}

}  // namespace
