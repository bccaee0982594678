// Error reports as the user sees them, through the headless host's alert log and scripted answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "Core/Errors/ResultCodes.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/PascalString.h"
#include "Support/TestEnvironment.h"
#include "Support/TestTraceRecorder.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PascalString;

// Turns a Pascal string into a std::string. p[0] is the length and the text starts at p[1], so {3,
// 'O', 'u', 't'} gives "Out". No terminating zero is needed.
std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Stands in for the receiver of button commands. It keeps each command with its parameter pointer
// in the order received and answers true, that is, handled.
class RecordingHandler : public CCommandHandler {
public:
  std::vector<std::pair<SInt32, void*>> mCommands;
  Boolean ObeyCommand(SInt32 inCommand, void* inParam) override {
    mCommands.emplace_back(inCommand, inParam);
    return true;
  }
};

class AlertsTest : public ::testing::Test {
protected:
  // Set again for each test, because one of them points the resources to a folder that does not
  // exist.
  void SetUp() override { ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc"); }

  // The log must not be empty: back() on an empty container is undefined. Call this only after an
  // alert is known to have been shown.
  static const TBTest::AlertEntry& LastAlert() { return TBTest::AlertLog().back(); }

  // The caller owns the window and has to dispose of it. A failed creation is reported as a test
  // failure and gives null.
  static WindowRef NewWindow() {
    Rect bounds{100, 100, 300, 400};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    return window;
  }

  static std::string GeneralErrorText() {
    Str255 text;
    // A length of 0 first, so that the buffer reads as an empty string if the lookup writes
    // nothing.
    text[0] = 0;
    GetIndString(text, 12000, 1);
    return P(text);
  }
};

}  // namespace

// The table's structure: every code once, each with its text, a Str255 of plain ASCII (the same in Mac
// OS Roman); the empty texts are those of the codes that show nothing; every other code shows its text
// in a stop alert with its error number line. The string-list items the reports fall back to exist.
TEST_F(AlertsTest, ErrorTableHoldsEveryCodeOnceWithItsText) {
  std::set<SInt32> codes;
  std::set<SInt32> silent;
  for (const CAppError::CodeText& entry : CAppError::GetCodeTexts()) {
    // insert() reports false in second when the code is already in the set, which finds
    // duplicates.
    EXPECT_TRUE(codes.insert(entry.code).second) << "code twice: " << entry.code;
    // Has to stop the test, since building a std::string from a null pointer is undefined.
    ASSERT_NE(entry.text, nullptr) << entry.code;
    const std::string text = entry.text;
    // 255 is the most the single length byte of a Str255 can express.
    EXPECT_LE(text.size(), 255u) << entry.code;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; })) << entry.code;
    Str255 found;
    ASSERT_TRUE(CAppError::GetTextByCode(entry.code, found)) << entry.code;
    EXPECT_EQ(P(found), text) << entry.code;
    // Codes with an empty text show no alert, so they are collected for the comparison after the
    // loop and skip the alert checks.
    if (text.empty()) {
      silent.insert(entry.code);
      continue;
    }
    // The log grows through the whole loop, so exactly one new alert is proved by comparing with
    // the size before.
    const size_t before = TBTest::AlertLog().size();
    // Scripts the answer, button 1, before the alert comes up.
    TBTest::Alert(1);
    EXPECT_TRUE(DoErrorByCode(entry.code, false)) << entry.code;
    ASSERT_EQ(TBTest::AlertLog().size(), before + 1) << entry.code;
    EXPECT_EQ(LastAlert().message, text);
    // For code -43 this line reads "[ Error ID =-43 ]" with a line end after it.
    EXPECT_EQ(LastAlert().explanation, "[ Error ID =" + std::to_string(entry.code) + " ]\n");
    EXPECT_EQ(LastAlert().kind, kAlertStopAlert);
    EXPECT_EQ(LastAlert().buttons[0], "OK");
    EXPECT_FALSE(LastAlert().present[1]);
  }
  // Comparing the whole set works both ways: a code that lost its text shows up, and so does a
  // silent code that gained one.
  EXPECT_EQ(silent, (std::set<SInt32>{0, userCanceledErr, kResultErrorShown}));
  for (SInt16 item : {1, 3}) {  // the general error text and the low-memory text
    Str255 text;
    text[0] = 0;
    GetIndString(text, 12000, item);
    EXPECT_NE(text[0], 0) << "list 12000 item " << item;
  }
}

// A few rows that matter: the common file errors, the low-memory text the program words itself, the
// longest text, one of the codes that share a text, and the program's own code.
TEST_F(AlertsTest, ErrorTableTexts) {
  struct Row {
    SInt32 code;
    const char* text;
  };
  const Row rows[] = {
      {-34, "Error: Disk is full"},
      {-43, "Error: File not found"},
      {-50, "Error in user parameter list"},
      {-108, "Sorry, memory is getting low. It is not possible to complete this operation."},
      {-5037, "Error: AFP Protocol Error."},
      {-5043,
       "Error: The folder being shared is inside a shared folder OR the folder contains a shared folder and is "
       "being moved into a shared folder."},
      {kResultRefused, "Unknown Internal Error"},
  };
  for (const Row& row : rows) {
    Str255 text;
    // The lookup has to succeed, not merely give a text, because an unknown code also fills the
    // buffer, with "Unknown Error".
    ASSERT_TRUE(CAppError::GetTextByCode(row.code, text)) << row.code;
    EXPECT_EQ(P(text), row.text) << row.code;
  }
}

TEST_F(AlertsTest, CodesWithoutTextShowNothing) {
  for (SInt32 code : std::initializer_list<SInt32>{0, userCanceledErr, kResultErrorShown}) {
    // True means that the code is known, even though nothing appears on the screen.
    EXPECT_TRUE(DoErrorByCode(code, false)) << code;
    Str255 text;
    EXPECT_TRUE(CAppError::GetTextByCode(code, text));
    EXPECT_EQ(text[0], 0);
  }
  // Codes outside the table give false and show no alert. The text buffer is still filled, so a
  // caller that ignores the result has something to print.
  for (SInt32 code : std::initializer_list<SInt32>{-56, 1, kResultBadValue, -9999}) {
    EXPECT_FALSE(DoErrorByCode(code, false)) << code;
    Str255 text;
    EXPECT_FALSE(CAppError::GetTextByCode(code, text));
    EXPECT_EQ(P(text), "Unknown Error");
  }
  // Covers both loops: neither the silent codes nor the unknown ones reached the alert log.
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(AlertsTest, StringListMessagesFallBack) {
  ASSERT_FALSE(GeneralErrorText().empty()) << "list 12000 item 1 must exist in the repository's resources";
  TBTest::Alert(1);
  DoErrorByID(31999, 1, -43, false);  // no such list: the general error text
  EXPECT_EQ(LastAlert().message, GeneralErrorText());
  EXPECT_EQ(LastAlert().explanation, "[ Error ID =-43 ]\n");

  TBTest::Alert(1);
  // The list exists but has no item 200. A missing item falls back in the same way as a missing
  // list.
  DoErrorByID(12000, 200, 5, false);  // no such item
  EXPECT_EQ(LastAlert().message, GeneralErrorText());

  // Without any string list at all, "Unknown Error".
  ResourcesTesting::SetAppResourceDir(::testing::TempDir() + "/no-resources-here");
  TBTest::Alert(1);
  // Item 1 is the general error text itself. With no resources to read, the fallback cannot be
  // found either, and the fixed text is the last step.
  DoErrorByID(12000, 1, 7, false);
  EXPECT_EQ(LastAlert().message, "Unknown Error");
}

TEST_F(AlertsTest, FatalReportsEndTheProgramAfterTheAlert) {
  TBTest::Alert(1);
  // The test host throws TBExitToShell in place of ending the process, so the test can go on and
  // look at what was shown before the exit.
  EXPECT_THROW(DoMemError(true), TBExitToShell);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  Str255 lowMemory;
  lowMemory[0] = 0;
  // The expected message is read from the same list item, so the test does not depend on its
  // wording.
  GetIndString(lowMemory, 12000, 3);
  EXPECT_EQ(LastAlert().message, P(lowMemory));
  EXPECT_EQ(LastAlert().explanation, "[ Error ID =-108 ]\n");
  EXPECT_EQ(LastAlert().answer, 1);

  // A failing alert still ends the program.
  TBTest::FailNext("CreateStandardAlert", -108);
  EXPECT_THROW(DoError(PascalString("x"), 1, true), TBExitToShell);
}

TEST_F(AlertsTest, Str255WarningsConfirm) {
  // The number of the pressed button is handed back unchanged, 1 for OK and 2 for Cancel.
  for (DialogItemIndex answer : {1, 2}) {
    TBTest::Alert(answer);
    EXPECT_EQ(
        CAppError::DoWarningConfirmByID(12000, 1, kResultRefused, kStandardButtonText, kStandardButtonText, nullptr),
        answer);
    const auto& alert = LastAlert();
    EXPECT_EQ(alert.kind, kAlertCautionAlert);
    EXPECT_EQ(alert.buttons[0], "OK");
    EXPECT_EQ(alert.buttons[1], "Cancel");
    // The third button was given as null, so it is left out.
    EXPECT_FALSE(alert.present[2]);
    // The warning words its number line differently from the error alert: "ErrorID=" without
    // spaces, and no line end when it stands alone.
    EXPECT_EQ(alert.explanation, "[ ErrorID=2396 ]");
  }
  // A null first button still has the standard text; own texts pass through; code 0 shows no line.
  TBTest::Alert(3);
  EXPECT_EQ(CAppError::DoWarningConfirm(PascalString("Replace?"), 0, nullptr, PascalString("Keep"), PascalString("Both")), 3);
  EXPECT_EQ(LastAlert().message, "Replace?");
  EXPECT_EQ(LastAlert().buttons[0], "OK");
  EXPECT_EQ(LastAlert().buttons[1], "Keep");
  EXPECT_EQ(LastAlert().buttons[2], "Both");
  EXPECT_EQ(LastAlert().explanation, "");

  // An alert that cannot be shown answers as cancelled.
  TBTest::FailNext("CreateStandardAlert", -108);
  // 2 is the number of the Cancel button, so a caller that asks before a risky step will not go
  // ahead when the question could not be put.
  EXPECT_EQ(CAppError::DoWarningConfirm(PascalString("x"), 0, nullptr, nullptr, nullptr), 2);
}

TEST_F(AlertsTest, LocalizedAlertsUseTheKeyAsDefault) {
  TBTest::Alert(1);
  // The key doubles as the message when the table has no entry for it, so the English text is
  // shown as written.
  EXPECT_EQ(DoErrorByID(CFSTR("AppErrors"), CFSTR("The file could not be opened."), 5, nullptr, kStandardButtonCFText),
            0);
  EXPECT_EQ(LastAlert().message, "The file could not be opened.");
  EXPECT_EQ(LastAlert().explanation, "");  // the error number is not shown by the error alert

  TBTest::Alert(2);
  EXPECT_EQ(DoWarningConfirmByID(CFSTR("NoSuchTable"), CFSTR("Discard the take?"), 11, CFSTR("It is not saved."),
                                 kStandardButtonCFText, kStandardButtonCFText, nullptr),
            2);
  EXPECT_EQ(LastAlert().message, "Discard the take?");
  // The caller's explanation comes first and the number follows on a line of its own.
  EXPECT_EQ(LastAlert().explanation, "It is not saved.\n[ ErrorID=11 ]");

  TBTest::FailNext("CreateStandardAlert", -108);
  // This function returns the system's error code, while the Pascal-string warning turns the same
  // failure into the answer 2.
  EXPECT_EQ(DoErrorByID(CFSTR("AppErrors"), CFSTR("x"), 0, nullptr, kStandardButtonCFText), -108);
}

TEST_F(AlertsTest, ErrorSheetAnswersThroughTheHandler) {
  RecordingHandler handler;
  // Pairs a command number with a parameter. The handler's own address serves here as a pointer
  // that is easy to recognise when it comes back.
  ObeyCommandStruct command{4242, &handler};

  // Without a window, a modal alert.
  TBTest::Alert(1);
  // The modal alert is answered before the call returns, and the handler is not told anything.
  EXPECT_EQ(DoErrorSheetByID(CFSTR("AppErrors"), CFSTR("Modal instead"), nullptr, &handler, &command, 0, nullptr,
                             kStandardButtonCFText),
            0);
  EXPECT_FALSE(LastAlert().sheet);
  EXPECT_TRUE(handler.mCommands.empty());

  WindowRef window = NewWindow();
  EXPECT_EQ(DoErrorSheetByID(CFSTR("AppErrors"), CFSTR("On the window"), window, &handler, &command, 9, nullptr,
                             kStandardButtonCFText),
            0);
  EXPECT_TRUE(LastAlert().sheet);
  EXPECT_EQ(LastAlert().kind, kAlertNoteAlert);
  EXPECT_EQ(LastAlert().parent, window);
  EXPECT_TRUE(handler.mCommands.empty()) << "the call returns before the user answers";
  // Must hold before the sheet at index 0 is pressed in the next step.
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  ASSERT_EQ(handler.mCommands.size(), 1u);
  EXPECT_EQ(handler.mCommands[0].first, 4242);
  // The parameter reaches the handler as the same pointer that was put into the command.
  EXPECT_EQ(handler.mCommands[0].second, &handler);
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  DisposeWindow(window);
}

TEST_F(AlertsTest, WarningSheetButtonsSendTheirCommands) {
  WindowRef window = NewWindow();
  RecordingHandler handler;
  // The command numbers equal the button numbers, so pressing button n must deliver command n. A
  // mix-up between the three would show at once.
  ObeyCommandStruct ok{1, nullptr}, cancel{2, nullptr}, other{3, nullptr};
  for (DialogItemIndex button : {1, 2, 3}) {
    // The handler is shared by all rounds, so its list is emptied for the count of one to hold
    // each time.
    handler.mCommands.clear();
    EXPECT_EQ(DoWarningSheetByID(CFSTR("AppErrors"), CFSTR("Save changes?"), nullptr, window, &handler, &ok, &cancel,
                                 &other, kStandardButtonCFText, kStandardButtonCFText, CFSTR("Don't Save")),
              0);
    EXPECT_EQ(LastAlert().kind, kAlertCautionAlert);
    ASSERT_EQ(TBTest::PressSheetButton(0, button), noErr);
    ASSERT_EQ(handler.mCommands.size(), 1u);
    EXPECT_EQ(handler.mCommands[0].first, button);
  }

  // Commands given as null send command 0 with a null parameter.
  handler.mCommands.clear();
  EXPECT_EQ(DoWarningSheetByID(CFSTR("AppErrors"), CFSTR("x"), nullptr, window, &handler, nullptr, nullptr, nullptr,
                               kStandardButtonCFText, kStandardButtonCFText, nullptr),
            0);
  ASSERT_EQ(TBTest::PressSheetButton(0, 2), noErr);
  ASSERT_EQ(handler.mCommands.size(), 1u);
  EXPECT_EQ(handler.mCommands[0].first, 0);
  EXPECT_EQ(handler.mCommands[0].second, nullptr);

  // No window: "nilP" and nothing shown.
  const size_t shown = TBTest::AlertLog().size();
  // The warning sheet has no modal substitute as the error sheet has: without a window it returns
  // an error code. The log size taken before the call shows that no alert was added.
  EXPECT_EQ(DoWarningSheetByID(CFSTR("AppErrors"), CFSTR("x"), nullptr, nullptr, &handler, &ok, &cancel, &other,
                               kStandardButtonCFText, nullptr, nullptr),
            static_cast<SInt32>('nilP'));
  EXPECT_EQ(TBTest::AlertLog().size(), shown);
  DisposeWindow(window);
}

TEST_F(AlertsTest, HandleCommandIgnoresOtherCommands) {
  // Created with new because the alert deletes itself once a button command is handled. The test
  // must neither delete it nor use it after that.
  auto* alert = new CXAlert;
  RecordingHandler handler;
  ObeyCommandStruct ok{77, nullptr};
  EXPECT_EQ(alert->Initialize(&handler, &ok, nullptr, nullptr), 0);
  HICommandExtended other{};
  other.commandID = 'save';
  // A command that is not one of its buttons is left unhandled, and the alert stays alive for the
  // real press below.
  EXPECT_FALSE(alert->HandleCommand(other));
  EXPECT_TRUE(handler.mCommands.empty());
  HICommandExtended press{};
  press.commandID = kHICommandOK;
  EXPECT_TRUE(alert->HandleCommand(press));  // deletes the alert
  ASSERT_EQ(handler.mCommands.size(), 1u);
  EXPECT_EQ(handler.mCommands[0].first, 77);
}

TEST(ErrorDebug, TraceReachesTheSinkOnlyInDevelopmentBuilds) {
  std::vector<std::pair<std::string, SInt32>> traced;
  {
    // The recorder lives only in this block. Its entries are copied out before it is destroyed, so
    // they can be checked afterwards.
    tph::test::TraceRecorder trace;
    DoErrorDebug(PascalString("CThing::DoIt FAILED"), -43, 0);
    // The CFString form returns 0 in both kinds of build; only the tracing depends on NDEBUG.
    EXPECT_EQ(DoErrorDebug(CFSTR("direct"), 2), 0);
    traced = trace.Entries();
  }
#ifdef NDEBUG
  // With NDEBUG defined neither of the two calls leaves an entry.
  EXPECT_TRUE(traced.empty());
#else
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0].first, "CThing::DoIt FAILED");
  EXPECT_EQ(traced[0].second, -43);
#endif
  // Debug reports go to the trace alone and never open an alert, whichever way the tests are
  // built.
  EXPECT_TRUE(TBTest::AlertLog().empty());
}
