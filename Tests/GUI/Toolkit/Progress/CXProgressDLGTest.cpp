// The shared progress window on the headless host: shown only after its delay, the count still to do,
// the bar, Cancel turning into -128 for abortable operations only, modality while shown, the previous
// window active again afterwards, missing controls, and a screenshot for review.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "ClassLib/LException.h"
#include "Core/Progress/CProgressBarUser.h"
#include "GUI/Toolkit/Progress/CXProgressDLG.h"
#include "Support/PascalString.h"
#include "System/MacErrors.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PascalString;

// Each test gets a dialog of its own, built from the nib window "Progress DLG1". The window
// reference comes from that dialog, so both pointers are for use only until TearDown releases it.
class ProgressTest : public ::testing::Test {
protected:
  void SetUp() override {
    mDialog = new CXProgressDLG(CFSTR("Progress DLG1"));
    mWindow = mDialog->GetWindowRef();
    ASSERT_NE(mWindow, nullptr);
  }
  void TearDown() override { mDialog->Release(nullptr); }

  ControlRef Control(SInt32 inID) { return mDialog->FindControlByID(kProgressSignature, inID); }
  std::string CountText() { return TBTest::ControlText(Control(kProgressCountID)); }
  SInt32 Bar() { return GetControl32BitValue(Control(kProgressBarID)); }

  // Starts an operation with a delay of 20 ticks. Nothing is visible when this returns: a test has
  // to let the delay pass and then call ProgressUpdate, since it is an update that brings the
  // window up.
  void Begin(SInt32 inTotal, bool inAbortable) {
    PascalString title("Building the overview");
    PascalString text("Take 3.aif");
    mDialog->ProgressInitialize(inTotal, 20, title.bytes, text.bytes, inAbortable, 1);
    mDialog->ProgressStart(false);
  }

  CXProgressDLG* mDialog = nullptr;
  WindowRef mWindow = nullptr;
};

TEST_F(ProgressTest, AnOperationEndingWithinTheDelayNeverShowsTheWindow) {
  Begin(100, true);
  // The updates come at 6, 12 and 18 ticks, each still short of the 20-tick delay, so none of them
  // may show the window.
  for (SInt32 done = 30; done <= 90; done += 30) {  // 18 ticks in all
    TBTest::AdvanceTicks(6);
    EXPECT_EQ(mDialog->ProgressUpdate(done), 0);
  }
  EXPECT_FALSE(IsWindowVisible(mWindow));
  mDialog->ProgressEnd();
  EXPECT_FALSE(IsWindowVisible(mWindow));
}

TEST_F(ProgressTest, AfterTheDelayAnUpdateShowsTheWindowWithTheCountLeftAndTheBar) {
  Begin(100, false);
  EXPECT_EQ(CountText(), "100");
  // Exactly the delay, not one tick more: an update at tick 20 already counts as late enough.
  TBTest::AdvanceTicks(20);
  // SInt32{30} picks the update by count done; a float argument picks the one by fraction.
  EXPECT_EQ(mDialog->ProgressUpdate(SInt32{30}), 0);
  EXPECT_TRUE(IsWindowVisible(mWindow));
  EXPECT_TRUE(IsWindowActive(mWindow));
  EXPECT_TRUE(TBIsWindowAppModal(mWindow));
  // The text shows what is left and the bar what is done: 100 - 30 = 70 against 30.
  EXPECT_EQ(CountText(), "70");
  EXPECT_EQ(Bar(), 30);
  EXPECT_EQ(TBTest::ControlText(Control(kProgressTitleID)), "Building the overview");
  // Throttled: the next update within the delay changes nothing.
  TBTest::AdvanceTicks(5);
  mDialog->ProgressUpdate(SInt32{50});
  EXPECT_EQ(CountText(), "70");
  TBTest::AdvanceTicks(20);
  // More done than the total: the bar stops at its end, 100, and the text reads the total instead
  // of 100 - 150 = -50.
  mDialog->ProgressUpdate(SInt32{150});
  EXPECT_EQ(CountText(), "100");
  EXPECT_EQ(Bar(), 100);
  mDialog->ProgressEnd();
  EXPECT_FALSE(IsWindowVisible(mWindow));
  EXPECT_FALSE(TBIsWindowAppModal(mWindow));
}

TEST_F(ProgressTest, AFractionUpdatesByTheTruncatedCount) {
  Begin(7, false);
  TBTest::AdvanceTicks(20);
  // 0.5 of 7 is 3.5, cut to 3 done, which leaves 7 - 3 = 4 in the text.
  mDialog->ProgressUpdate(0.5f);
  EXPECT_EQ(Bar(), 3);
  EXPECT_EQ(CountText(), "4");
  mDialog->ProgressEnd();
}

TEST_F(ProgressTest, ANegativeTotalHidesTheCount) {
  Begin(-1, false);
  EXPECT_FALSE(IsControlVisible(Control(kProgressCountID)));
  // A total that becomes known later brings the count back without a new ProgressInitialize.
  mDialog->ProgressSetNTotData(10);
  EXPECT_TRUE(IsControlVisible(Control(kProgressCountID)));
}

TEST_F(ProgressTest, CancelMakesTheNextUpdateOfAnAbortableOperationAnswerMinus128) {
  Begin(100, true);
  TBTest::AdvanceTicks(20);
  // This update brings the window up first, so that there is a visible Cancel button to click.
  EXPECT_EQ(mDialog->ProgressUpdate(SInt32{10}), 0);
  ASSERT_TRUE(IsWindowVisible(mWindow));
  ControlRef cancel = Control(kProgressAbortID);
  EXPECT_TRUE(IsControlActive(cancel));
  TBTest::Click(cancel);  // the user's click waits in the queue until the operation looks
  // A full delay again, so that the next update is not a throttled one.
  TBTest::AdvanceTicks(20);
  EXPECT_EQ(mDialog->ProgressUpdate(SInt32{20}), userCanceledErr);
  mDialog->ProgressEnd();
  // A new operation starts without the cancel.
  Begin(100, true);
  TBTest::AdvanceTicks(20);
  // Answers 0 only if the earlier cancel was forgotten when the second operation began.
  EXPECT_EQ(mDialog->ProgressUpdate(SInt32{10}), 0);
  mDialog->ProgressEnd();
}

TEST_F(ProgressTest, AnOperationThatCannotBeCancelledIsNotAskedAndItsCancelIsDimmed) {
  Begin(100, false);
  EXPECT_FALSE(IsControlActive(Control(kProgressAbortID)));
  // The command goes straight to the dialog, past the dimmed button. It is reported as handled,
  // yet the next update still answers 0.
  HICommandExtended command{};
  command.commandID = kHICommandCancel;
  EXPECT_TRUE(mDialog->HandleCommand(command));
  TBTest::AdvanceTicks(20);
  EXPECT_EQ(mDialog->ProgressUpdate(SInt32{10}), 0);
  mDialog->ProgressEnd();
}

TEST_F(ProgressTest, ThePreviouslyActiveWindowIsActiveAgainAfterwards) {
  CXWindow other(CFSTR("ApplicationDLGs"), CFSTR("Progress DLG1"));
  // Has to be active before the operation starts, because the progress window takes over from it
  // and hands activity back to it at the end.
  other.Show();
  ASSERT_TRUE(IsWindowActive(other.GetWindowRef()));
  Begin(100, false);
  TBTest::AdvanceTicks(20);
  mDialog->ProgressUpdate(SInt32{10});
  EXPECT_TRUE(IsWindowActive(mWindow));
  EXPECT_FALSE(IsWindowActive(other.GetWindowRef()));
  mDialog->ProgressEnd();
  EXPECT_TRUE(IsWindowActive(other.GetWindowRef()));
}

TEST_F(ProgressTest, TheProgramsWindowBecomesTheDefaultDisplay) {
  EXPECT_EQ(CXProgressDLG::InstallAsDefault(), noErr);
  ASSERT_NE(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
  // The default is shared by the whole program, so it is taken down here and does not reach later
  // tests.
  CProgressBarUser::ReleaseProgressBarImp();
  EXPECT_EQ(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
}

TEST(ProgressWindow, AMissingBarFailsWithNilP) {
  // These nibs hold a progress window that lacks the bar control.
  TBTest::SetNibRoot(std::string(TPH_SOURCE_DIR) + "/Tests/GUI/Toolkit/Nibs");
  try {
    CXProgressDLG dialog(CFSTR("Progress Without Bar"));
    ADD_FAILURE() << "made without its bar";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
  // A constructor that throws never gets its destructor run, so the window must already have been
  // disposed of on the way out.
  EXPECT_TRUE(TBWindows().empty());
}

TEST_F(ProgressTest, Screenshot) {
  // Curly quotes and the ellipsis as UTF-8 bytes. The checks below read the same bytes back from
  // the controls, so the texts have to survive the Pascal string conversion.
  PascalString title("Building the overview of \xE2\x80\x9CTake 3.aif\xE2\x80\x9D");
  PascalString text("Reading the audio data\xE2\x80\xA6");
  mDialog->ProgressInitialize(1200, 20, title.bytes, text.bytes, true, 1);
  mDialog->ProgressStart(true);
  TBTest::AdvanceTicks(20);
  mDialog->ProgressUpdate(SInt32{480});
  const std::string path = std::string(TPH_BUNDLE_DIR) + "/../Screenshots/progress-window.png";
  ASSERT_TRUE(TBTest::SaveRender(mWindow, path));
  // The picture holds the window as it stands: its texts, the count left, the bar and the Cancel button.
  EXPECT_EQ(TBTest::ControlText(Control(kProgressTitleID)), "Building the overview of \xE2\x80\x9CTake 3.aif\xE2\x80\x9D");
  EXPECT_EQ(TBTest::ControlText(Control(kProgressTextID)), "Reading the audio data\xE2\x80\xA6");
  // 1200 - 480 = 720 left.
  EXPECT_EQ(CountText(), "720");
  EXPECT_EQ(Bar(), 480);
  EXPECT_TRUE(IsControlVisible(Control(kProgressAbortID)));
  EXPECT_EQ(TBTest::ControlText(Control(kProgressAbortID)), "Cancel");
  Rect content{};
  GetWindowBounds(mWindow, kWindowContentRgn, &content);
  QImage image(QString::fromStdString(path));
  // The picture covers the content region alone, one pixel to a unit, without the window's frame.
  EXPECT_EQ(image.width(), content.right - content.left);
  EXPECT_EQ(image.height(), content.bottom - content.top);
  mDialog->ProgressEnd();
}

}  // namespace
