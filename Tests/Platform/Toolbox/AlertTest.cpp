// Modal standard alerts: parameters, button texts, the headless host's script, log and strict mode.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "CoreFoundation/CFString.h"
#include "System/MacErrors.h"
#include "Toolbox/Dialogs.h"
#include "Toolbox/TBHost.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Marker pointer, never a real string: it asks for the standard text of whichever button it is
// given to, so the same value yields "OK", "Cancel" or "Don't Save" by position.
const CFStringRef kStandard = reinterpret_cast<CFStringRef>(static_cast<intptr_t>(-1));

// Starts from the version one defaults so that the version and the fields not set here hold valid
// values. A null text leaves that button out. The cancel item is set to 2 even when inSecond is
// null, a combination that CancelButtonNamingAnAbsentButtonIsNone depends on.
AlertStdCFStringAlertParamRec Params(CFStringRef inFirst, CFStringRef inSecond, CFStringRef inThird) {
  AlertStdCFStringAlertParamRec params;
  EXPECT_EQ(GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne), noErr);
  params.defaultText = inFirst;
  params.cancelText = inSecond;
  params.otherText = inThird;
  params.defaultButton = kAlertStdAlertOKButton;
  params.cancelButton = kAlertStdAlertCancelButton;
  return params;
}

// Creates and runs an alert; returns the item pressed (0 when it could not run).
DialogItemIndex RunAlert(AlertType inKind, CFStringRef inMessage, CFStringRef inExplanation,
                    const AlertStdCFStringAlertParamRec& inParams) {
  DialogRef alert = nullptr;
  EXPECT_EQ(CreateStandardAlert(inKind, inMessage, inExplanation, &inParams, &alert), noErr);
  // The failed expectation above does not stop the helper, so a null alert must be caught here
  // before it is run.
  if (alert == nullptr) return 0;
  DialogItemIndex item = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &item), noErr);
  return item;
}

TEST(StandardAlertTest, DefaultParametersOfVersionOne) {
  AlertStdCFStringAlertParamRec params;
  ASSERT_EQ(GetStandardAlertDefaultParams(&params, kStdCFStringAlertVersionOne), noErr);
  EXPECT_EQ(params.version, 1u);
  EXPECT_EQ(reinterpret_cast<intptr_t>(params.defaultText), -1);
  EXPECT_EQ(params.cancelText, nullptr);
  EXPECT_EQ(params.otherText, nullptr);
  EXPECT_EQ(params.defaultButton, kAlertStdAlertOKButton);
  // Items count from 1, so 0 stands for no cancel button.
  EXPECT_EQ(params.cancelButton, 0);
  EXPECT_EQ(GetStandardAlertDefaultParams(&params, 2), paramErr);
  EXPECT_EQ(GetStandardAlertDefaultParams(nullptr, 1), paramErr);
}

TEST(StandardAlertTest, ModalAlertIsLoggedAndAnsweredFromTheScript) {
  // Answers are queued before the alert runs, because RunStandardAlert takes its answer during the
  // call and returns with it.
  TBTest::Alert(kAlertStdAlertCancelButton);
  const AlertStdCFStringAlertParamRec params = Params(kStandard, kStandard, nullptr);
  EXPECT_EQ(RunAlert(kAlertCautionAlert, CFSTR("Replace the file “Take 1”?"), CFSTR("[ ErrorID=2396 ]"), params),
            kAlertStdAlertCancelButton);

  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  const TBTest::AlertEntry& entry = TBTest::AlertLog()[0];
  EXPECT_EQ(entry.kind, kAlertCautionAlert);
  EXPECT_EQ(entry.message, "Replace the file “Take 1”?");
  EXPECT_EQ(entry.explanation, "[ ErrorID=2396 ]");
  // The log's arrays count from 0 and the items from 1: buttons[1], "Cancel", is item 2, the
  // answer logged below.
  EXPECT_EQ(entry.buttons[0], "OK");
  EXPECT_EQ(entry.buttons[1], "Cancel");
  EXPECT_EQ(entry.buttons[2], "");
  EXPECT_FALSE(entry.present[2]);
  EXPECT_EQ(entry.defaultButton, 1);
  EXPECT_EQ(entry.cancelButton, 2);
  EXPECT_FALSE(entry.sheet);
  EXPECT_EQ(entry.parent, nullptr);
  EXPECT_EQ(entry.answer, 2);
  // The run used up the one queued answer; a leftover would go to the next alert.
  EXPECT_EQ(TBTest::PendingAnswers(), 0u);
  EXPECT_TRUE(TBWindows().empty()) << "RunStandardAlert disposes the alert";
}

TEST(StandardAlertTest, ScriptAnswersAlertsInOrder) {
  // The queue is first in, first out: "first" gets 1 and "second" gets 3. All three buttons are
  // present, so 3 is a valid answer here.
  TBTest::Alert(1);
  TBTest::Alert(3);
  const AlertStdCFStringAlertParamRec params = Params(kStandard, kStandard, kStandard);
  EXPECT_EQ(RunAlert(kAlertNoteAlert, CFSTR("first"), nullptr, params), 1);
  EXPECT_EQ(RunAlert(kAlertNoteAlert, CFSTR("second"), nullptr, params), 3);
  ASSERT_EQ(TBTest::AlertLog().size(), 2u);
  EXPECT_EQ(TBTest::AlertLog()[1].message, "second");
  // A null explanation is logged as an empty string.
  EXPECT_EQ(TBTest::AlertLog()[1].explanation, "");
}

// Runs each mix of marker, custom and null texts and reads back what was shown. For example,
// "Retry", the marker and null give "Retry", "Cancel" and no third button.
TEST(StandardAlertTest, ButtonTexts) {
  struct Case {
    CFStringRef first, second, third;
    const char* shown[3];
  } cases[] = {
      {kStandard, kStandard, kStandard, {"OK", "Cancel", "Don't Save"}},
      {kStandard, nullptr, nullptr, {"OK", "", ""}},
      {CFSTR("Save"), CFSTR("Discard"), CFSTR("Review…"), {"Save", "Discard", "Review…"}},
      {CFSTR("Retry"), kStandard, nullptr, {"Retry", "Cancel", ""}},
      {nullptr, nullptr, nullptr, {"OK", "", ""}},  // an alert always keeps a way out
  };
  for (const Case& c : cases) {
    // Item 1 fits every case, since even three null texts leave an OK button.
    TBTest::Alert(1);
    RunAlert(kAlertStopAlert, CFSTR("texts"), nullptr, Params(c.first, c.second, c.third));
    const TBTest::AlertEntry& entry = TBTest::AlertLog().back();
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(entry.buttons[i], c.shown[i]) << "button " << i + 1 << " of case " << c.shown[0];
      // An empty expected text stands for an absent button, so the text and the presence flag are
      // checked against the same table entry.
      EXPECT_EQ(entry.present[i], *c.shown[i] != '\0');
    }
  }
}

TEST(StandardAlertTest, CancelButtonNamingAnAbsentButtonIsNone) {
  TBTest::Alert(1);
  // Params names item 2 as the cancel button while the second text is null, so the log must show 0
  // in its place; the default item is untouched.
  RunAlert(kAlertStopAlert, CFSTR("one button"), nullptr, Params(kStandard, nullptr, nullptr));
  EXPECT_EQ(TBTest::AlertLog().back().cancelButton, 0);
  EXPECT_EQ(TBTest::AlertLog().back().defaultButton, 1);
}

TEST(StandardAlertTest, UnansweredAlertFailsTheTestAndIsCancelled) {
  DialogItemIndex item = 0;
  const AlertStdCFStringAlertParamRec two = Params(kStandard, kStandard, nullptr);
  // The macro catches the failure that strict mode raises and passes only if its message contains
  // the given text. The alert's own message is looked for, so that a failing test tells which
  // alert went unanswered.
  EXPECT_NONFATAL_FAILURE(item = RunAlert(kAlertCautionAlert, CFSTR("Delete the take?"), nullptr, two),
                          "Delete the take?");
  // With no scripted answer the alert falls back to its cancel button, item 2.
  EXPECT_EQ(item, kAlertStdAlertCancelButton);

  AlertStdCFStringAlertParamRec one;
  GetStandardAlertDefaultParams(&one, kStdCFStringAlertVersionOne);
  EXPECT_NONFATAL_FAILURE(item = RunAlert(kAlertStopAlert, CFSTR("Disk is full"), nullptr, one), "Disk is full");
  // This alert has no cancel button, so the fallback is its only button, item 1.
  EXPECT_EQ(item, kAlertStdAlertOKButton);
}

TEST(StandardAlertTest, OutsideStrictModeAnUnansweredAlertIsCancelledQuietly) {
  TBTest::SetStrict(false);
  EXPECT_EQ(RunAlert(kAlertCautionAlert, CFSTR("quiet"), nullptr, Params(kStandard, kStandard, nullptr)), 2);
}

TEST(StandardAlertTest, ScriptedAnswerNamingNoButtonFails) {
  // Item 3 is absent because the third text is null. The answer is reported as a failure and the
  // alert then ends as cancelled, with item 2, so the caller still gets a button that exists.
  TBTest::Alert(3);
  DialogItemIndex item = 0;
  EXPECT_NONFATAL_FAILURE(item = RunAlert(kAlertNoteAlert, CFSTR("two buttons"), nullptr,
                                     Params(kStandard, kStandard, nullptr)),
                          "names no button");
  EXPECT_EQ(item, 2);
}

TEST(StandardAlertTest, BadArgumentsAreRefused) {
  DialogRef alert = nullptr;
  AlertStdCFStringAlertParamRec params = Params(kStandard, nullptr, nullptr);
  // The kinds are checked at both ends: 4 lies above the last one and -1 below the first.
  EXPECT_EQ(CreateStandardAlert(4, CFSTR("kind"), nullptr, &params, &alert), paramErr);
  EXPECT_EQ(CreateStandardAlert(-1, CFSTR("kind"), nullptr, &params, &alert), paramErr);
  EXPECT_EQ(alert, nullptr);
  params.version = 2;
  EXPECT_EQ(CreateStandardAlert(kAlertStopAlert, CFSTR("version"), nullptr, &params, &alert), paramErr);
  // Null parameters are allowed, as NullParametersMeanTheDefaults shows, so what is refused here
  // is the null output pointer.
  EXPECT_EQ(CreateStandardAlert(kAlertStopAlert, CFSTR("out"), nullptr, nullptr, nullptr), paramErr);
  // Starts at 7 so that the 0 expected below proves the refused call wrote to it.
  DialogItemIndex item = 7;
  EXPECT_EQ(RunStandardAlert(nullptr, nullptr, &item), paramErr);
  EXPECT_EQ(item, 0);
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST(StandardAlertTest, NullParametersMeanTheDefaults) {
  TBTest::Alert(1);
  DialogRef alert = nullptr;
  // The null message and explanation become empty texts, and the null parameters give the same
  // single OK button as the version one defaults.
  ASSERT_EQ(CreateStandardAlert(kAlertPlainAlert, nullptr, nullptr, nullptr, &alert), noErr);
  DialogItemIndex item = 0;
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &item), noErr);
  EXPECT_EQ(item, 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, "");
  EXPECT_EQ(TBTest::AlertLog().back().buttons[0], "OK");
}

TEST(StandardAlertTest, ScriptedFailuresReachTheCaller) {
  DialogRef alert = nullptr;
  const AlertStdCFStringAlertParamRec params = Params(kStandard, nullptr, nullptr);
  // A scripted failure applies to the next call of that name and is then spent, which is why the
  // second creation below succeeds.
  TBTest::FailNext("CreateStandardAlert", memFullErr);
  EXPECT_EQ(CreateStandardAlert(kAlertStopAlert, CFSTR("fails"), nullptr, &params, &alert), memFullErr);
  EXPECT_EQ(alert, nullptr);
  EXPECT_EQ(CreateStandardAlert(kAlertStopAlert, CFSTR("next one runs"), nullptr, &params, &alert), noErr);
  TBTest::FailNext("RunStandardAlert", paramErr);
  DialogItemIndex item = 0;
  // Since the alert is disposed on failure too, the caller must not use or dispose it after this
  // call, whatever the result.
  EXPECT_EQ(RunStandardAlert(alert, nullptr, &item), paramErr);
  EXPECT_TRUE(TBWindows().empty()) << "a failed run still disposes the alert";
}

TEST(StandardAlertTest, WithoutAHostAlertsCannotBeCreated) {
  TBSetHost(nullptr);
  DialogRef alert = nullptr;
  const AlertStdCFStringAlertParamRec params = Params(kStandard, nullptr, nullptr);
  // The results are gathered in locals while no host is set, and the headless host is put back
  // before anything is checked.
  const OSStatus err = CreateStandardAlert(kAlertStopAlert, CFSTR("no host"), nullptr, &params, &alert);
  const size_t windows = TBWindows().size();
  TBTest::InstallHeadlessHost();
  EXPECT_EQ(err, unimpErr);
  EXPECT_EQ(alert, nullptr);
  EXPECT_EQ(windows, 0u);
}

// Changes the message between creation and run. The alert must show "before", not "before and
// after", so a caller may alter or release its strings once CreateStandardAlert returns.
TEST(StandardAlertTest, TextsAreCopiedAtCreation) {
  CFMutableStringRef message = CFStringCreateMutable(nullptr, 0);
  CFStringAppend(message, CFSTR("before"));
  DialogRef alert = nullptr;
  const AlertStdCFStringAlertParamRec params = Params(kStandard, nullptr, nullptr);
  ASSERT_EQ(CreateStandardAlert(kAlertStopAlert, message, nullptr, &params, &alert), noErr);
  CFStringAppend(message, CFSTR(" and after"));
  CFRelease(message);
  TBTest::Alert(1);
  DialogItemIndex item = 0;
  RunStandardAlert(alert, nullptr, &item);
  EXPECT_EQ(TBTest::AlertLog().back().message, "before");
}

TEST(StandardAlertTest, DisposeDialogWithoutRunning) {
  DialogRef alert = nullptr;
  const AlertStdCFStringAlertParamRec params = Params(kStandard, nullptr, nullptr);
  ASSERT_EQ(CreateStandardAlert(kAlertStopAlert, CFSTR("never shown"), nullptr, &params, &alert), noErr);
  // The dialog and its window convert into each other, so the round trip must give back the same
  // reference.
  EXPECT_EQ(GetDialogFromWindow(GetDialogWindow(alert)), alert);
  DisposeDialog(alert);
  EXPECT_TRUE(TBWindows().empty());
  // Alerts enter the log when they run, so one disposed unshown leaves no entry.
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

}  // namespace
