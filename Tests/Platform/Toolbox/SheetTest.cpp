// Standard sheets on a bare window: the command reaches the sheet's handlers, then the sheet's standard
// handler hides and disposes it.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// All bits set is no real string but a marker that asks for the button's built-in title, so it
// must never be read, retained or released as one. With it as otherText the third button comes out
// as "Don't Save".
const CFStringRef kStandard = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));
const EventTypeSpec kCommandEvent = {kEventClassCommand, kEventCommandProcess};

// Compares handles against the list of open windows and never looks inside inWindow, so it can be
// asked about a sheet that has already been disposed.
bool IsLive(WindowRef inWindow) {
  for (WindowRef window : TBWindows()) {
    if (window == inWindow) return true;
  }
  return false;
}

// What a sheet handler saw: the command, and whether the sheet was still up when it ran.
struct Seen {
  // Grows in step with sheetVisible: each call of the handler adds one entry to both.
  std::vector<UInt32> commands;
  std::vector<bool> sheetVisible;
  // Has to be filled in before a command arrives; while it is null the handler records the sheet
  // as not visible.
  WindowRef sheet = nullptr;
  // The default lets the command travel on to the sheet's standard handler; noErr stops it at the
  // recording handler.
  OSStatus answer = eventNotHandledErr;
};

// Serves both the sheet and its parent, with the Seen passed at installation telling the two
// apart. Visibility is sampled in here because the sheet is normally gone by the time
// PressSheetButton returns.
OSStatus SheetHandler(EventHandlerCallRef, EventRef inEvent, void* inUserData) {
  auto* seen = static_cast<Seen*>(inUserData);
  HICommandExtended command{};
  EXPECT_EQ(GetEventParameter(inEvent, kEventParamDirectObject, typeHICommand, nullptr, sizeof(command), nullptr,
                              &command),
            noErr);
  seen->commands.push_back(command.commandID);
  seen->sheetVisible.push_back(seen->sheet != nullptr && IsWindowVisible(seen->sheet) && IsLive(seen->sheet));
  return seen->answer;
}

class SheetTest : public ::testing::Test {
protected:
  void SetUp() override {
    // A Rect runs top, left, bottom, right, so this window is 640 wide and 340 high.
    const Rect bounds{60, 60, 400, 700};
    ASSERT_EQ(CreateNewWindow(kDocumentWindowClass, kWindowStandardDocumentAttributes, &bounds, &mParent), noErr);
    ShowWindow(mParent);
  }
  void TearDown() override { DisposeWindow(mParent); }

  // A caution sheet with OK, Cancel and Don't Save, shown on the parent, with the recording handler.
  DialogRef ShowSheet(Seen& inSeen, EventTargetRef inNotify = nullptr, OptionBits inFlags = 0) {
    AlertStdCFStringAlertParamRec params;
    GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne);
    params.cancelText = kStandard;
    params.otherText = kStandard;
    params.defaultButton = kAlertStdAlertOKButton;
    params.cancelButton = kAlertStdAlertCancelButton;
    params.flags = inFlags;
    DialogRef sheet = nullptr;
    EXPECT_EQ(CreateStandardSheet(kAlertCautionAlert, CFSTR("Save changes?"), CFSTR("detail\n"), &params, inNotify,
                                  &sheet),
              noErr);
    // The check above does not stop the function, so a failed creation ends here and the callers'
    // ASSERT_NE ends the test.
    if (sheet == nullptr) return nullptr;
    inSeen.sheet = GetDialogWindow(sheet);
    // The handler holds the address of inSeen, so the caller's Seen must stay in place for as long
    // as a command can still reach the sheet.
    EXPECT_EQ(InstallWindowEventHandler(inSeen.sheet, SheetHandler, 1, &kCommandEvent, &inSeen, nullptr), noErr);
    EXPECT_EQ(ShowSheetWindow(inSeen.sheet, mParent), noErr);
    return sheet;
  }

  // A test that disposes the parent itself sets this to null, so that TearDown does not get a
  // stale handle.
  WindowRef mParent = nullptr;
};

TEST_F(SheetTest, ShownSheetIsLoggedAndPending) {
  Seen seen;
  ASSERT_NE(ShowSheet(seen), nullptr);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const TBTest::AlertEntry& entry = TBTest::AlertLog()[0];
  EXPECT_TRUE(entry.sheet);
  EXPECT_EQ(entry.parent, mParent);
  EXPECT_EQ(entry.kind, kAlertCautionAlert);
  EXPECT_EQ(entry.message, "Save changes?");
  EXPECT_EQ(entry.explanation, "detail\n");
  // The index is zero-based while button numbers start at 1: entry 2 is button 3, the one made by
  // otherText.
  EXPECT_EQ(entry.buttons[2], "Don't Save");
  // No button has the number 0, so 0 stands for a sheet that is still unanswered.
  EXPECT_EQ(entry.answer, 0);
  EXPECT_EQ(TBTest::PendingSheets(), std::vector<WindowRef>{seen.sheet});
  WindowRef parent = nullptr;
  EXPECT_EQ(GetSheetWindowParent(seen.sheet, &parent), noErr);
  EXPECT_EQ(parent, mParent);
  EXPECT_TRUE(seen.commands.empty());
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);
}

// Each round shows a fresh sheet on the same parent, which works only because the sheet of the
// round before has let go of it.
TEST_F(SheetTest, ButtonsSendTheirCommandsAndTheStandardHandlerDisposesAfter) {
  const struct {
    DialogItemIndex button;
    UInt32 command;
  } cases[] = {{1, kHICommandOK}, {2, kHICommandCancel}, {3, kHICommandOther}};
  for (const auto& c : cases) {
    Seen seen;
    ASSERT_NE(ShowSheet(seen), nullptr);
    WindowRef sheet = seen.sheet;
    // The 0 is a position among the pending sheets, not a null window; the other form of the call
    // takes the sheet's window.
    EXPECT_EQ(TBTest::PressSheetButton(0, c.button), noErr);
    EXPECT_EQ(seen.commands, std::vector<UInt32>{c.command});
    EXPECT_EQ(seen.sheetVisible, std::vector<bool>{true}) << "the handler runs before the sheet goes";
    EXPECT_FALSE(IsLive(sheet));
    EXPECT_TRUE(TBTest::PendingSheets().empty());
    EXPECT_EQ(TBTest::AlertLog().back().answer, c.button);
  }
  EXPECT_TRUE(IsLive(mParent));
  // The parent takes a new sheet once the old one is gone.
  Seen again;
  EXPECT_NE(ShowSheet(again), nullptr);
  EXPECT_EQ(TBTest::PressSheetButton(again.sheet, 1), noErr);
}

// The recording handler ends the command here, so the sheet's removal cannot depend on the command
// reaching the standard handler.
TEST_F(SheetTest, SheetGoesEvenWhenAHandlerTakesTheCommand) {
  Seen seen;
  seen.answer = noErr;  // the standard handler is not reached
  ASSERT_NE(ShowSheet(seen), nullptr);
  WindowRef sheet = seen.sheet;
  EXPECT_EQ(TBTest::PressSheetButton(sheet, 2), noErr);
  EXPECT_EQ(seen.commands, std::vector<UInt32>{kHICommandCancel});
  EXPECT_FALSE(IsLive(sheet));
}

TEST_F(SheetTest, NotifyTargetGetsTheCommandAndTheSheetStillGoes) {
  Seen onSheet;
  Seen onParent;
  ASSERT_EQ(InstallWindowEventHandler(mParent, SheetHandler, 1, &kCommandEvent, &onParent, nullptr), noErr);
  ASSERT_NE(ShowSheet(onSheet, GetWindowEventTarget(mParent)), nullptr);
  // The sheet's window exists only after ShowSheet, so the parent's record learns of it here,
  // before the press; left null, it would record false for visibility.
  onParent.sheet = onSheet.sheet;
  WindowRef sheet = onSheet.sheet;
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  EXPECT_TRUE(onSheet.commands.empty());
  EXPECT_EQ(onParent.commands, std::vector<UInt32>{kHICommandOK});
  EXPECT_EQ(onParent.sheetVisible, std::vector<bool>{true});
  EXPECT_FALSE(IsLive(sheet));
  EXPECT_TRUE(IsLive(mParent));
}

TEST_F(SheetTest, DoNotDisposeFlagOnlyHides) {
  Seen seen;
  DialogRef sheet = ShowSheet(seen, nullptr, kStdAlertDoNotDisposeSheet);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  EXPECT_TRUE(IsLive(seen.sheet));
  EXPECT_FALSE(IsWindowVisible(seen.sheet));
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  // With the flag the press leaves the window alive, so disposing it is up to the code that
  // created it.
  DisposeDialog(sheet);
  EXPECT_FALSE(IsLive(seen.sheet));
}

TEST_F(SheetTest, OneSheetPerParent) {
  Seen first;
  ASSERT_NE(ShowSheet(first), nullptr);
  DialogRef second = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, CFSTR("second"), nullptr, nullptr, nullptr, &second), noErr);
  // The second sheet is fine in itself; it is refused because the parent already carries one.
  EXPECT_EQ(ShowSheetWindow(GetDialogWindow(second), mParent), windowWrongStateErr);
  EXPECT_EQ(ShowSheetWindow(first.sheet, mParent), windowWrongStateErr);
  // This sheet is already up as well, yet the answer is paramErr: a bad parent is reported ahead
  // of a wrong state.
  EXPECT_EQ(ShowSheetWindow(first.sheet, first.sheet), paramErr);
  EXPECT_EQ(ShowSheetWindow(GetDialogWindow(second), nullptr), paramErr);
  DisposeDialog(second);
  // None of the four refused calls added a sheet or took the first one down.
  EXPECT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
}

TEST_F(SheetTest, PressingAbsentButtonsOrNoSheetIsRefused) {
  DialogRef sheet = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, CFSTR("one button"), nullptr, nullptr, nullptr, &sheet), noErr);
  EXPECT_EQ(TBTest::PressSheetButton(GetDialogWindow(sheet), 1), paramErr) << "not shown yet";
  ASSERT_EQ(ShowSheetWindow(GetDialogWindow(sheet), mParent), noErr);
  // Without parameters the sheet has a single button, so 2 is absent here, and 4 lies beyond the
  // three a sheet can have.
  EXPECT_EQ(TBTest::PressSheetButton(0, 2), paramErr);
  EXPECT_EQ(TBTest::PressSheetButton(0, 4), paramErr);
  // Only one sheet is pending, at position 0, so position 1 names nothing.
  EXPECT_EQ(TBTest::PressSheetButton(1, 1), paramErr);
  EXPECT_EQ(TBTest::PressSheetButton(mParent, 1), paramErr);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  // Only the parent is left, so the accepted press disposed the sheet and the refused ones left
  // nothing behind.
  EXPECT_TRUE(TBWindows().size() == 1u);
}

TEST_F(SheetTest, CloseStandardSheetSendsTheResultCommand) {
  Seen seen;
  DialogRef sheet = ShowSheet(seen);
  ASSERT_NE(sheet, nullptr);
  WindowRef window = seen.sheet;
  EXPECT_EQ(CloseStandardSheet(sheet, kHICommandCancel), noErr);
  EXPECT_EQ(seen.commands, std::vector<UInt32>{kHICommandCancel});
  EXPECT_FALSE(IsLive(window));

  Seen quiet;
  sheet = ShowSheet(quiet);
  window = quiet.sheet;
  // A result command of 0 means none is sent, but the sheet is still taken down and disposed.
  EXPECT_EQ(CloseStandardSheet(sheet, 0), noErr);
  EXPECT_TRUE(quiet.commands.empty());
  EXPECT_FALSE(IsLive(window));
}

TEST_F(SheetTest, DisposingTheParentTakesTheSheetWithIt) {
  Seen seen;
  ASSERT_NE(ShowSheet(seen), nullptr);
  WindowRef sheet = seen.sheet;
  DisposeWindow(mParent);
  mParent = nullptr;
  EXPECT_FALSE(IsLive(sheet));
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  // Losing the parent is not an answer: the sheet goes without any command to its handlers.
  EXPECT_TRUE(seen.commands.empty());
}

TEST_F(SheetTest, HideSheetWindowDetachesIt) {
  Seen seen;
  DialogRef sheet = ShowSheet(seen);
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(HideSheetWindow(seen.sheet), noErr);
  // The first call already detached the sheet, so the second finds nothing to hide and reports the
  // state instead of passing quietly.
  EXPECT_EQ(HideSheetWindow(seen.sheet), windowWrongStateErr);
  EXPECT_FALSE(IsWindowVisible(seen.sheet));
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  WindowRef parent = nullptr;
  EXPECT_EQ(GetSheetWindowParent(seen.sheet, &parent), windowWrongStateErr);
  // Hiding only detaches the sheet. It no longer goes with the parent, so the test disposes it.
  DisposeDialog(sheet);
}

TEST_F(SheetTest, RunStandardAlertRefusesSheets) {
  DialogRef sheet = nullptr;
  ASSERT_EQ(CreateStandardSheet(kAlertNoteAlert, CFSTR("sheet"), nullptr, nullptr, nullptr, &sheet), noErr);
  DialogItemIndex item = 0;
  // The refusal does not consume the sheet, which is why it is disposed below.
  EXPECT_EQ(RunStandardAlert(sheet, nullptr, &item), paramErr);
  DisposeDialog(sheet);
}

}  // namespace
