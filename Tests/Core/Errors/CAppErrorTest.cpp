// Error reports as the user sees them, through the headless host's alert log and scripted answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Errors/CAppError.h"
#include "Core/Errors/CXAlert.h"
#include "CoreFoundation/CFString.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "Support/PascalString.h"
#include "Support/TestEnvironment.h"
#include "Support/TestTraceRecorder.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

using tph::test::PascalString;

std::string P(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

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
  void SetUp() override { ResourcesTesting::SetAppResourceDir(tph::test::ResourcesDir() + "/Rsrc"); }

  static const TBTest::AlertEntry& LastAlert() { return TBTest::AlertLog().back(); }

  static WindowRef NewWindow() {
    Rect bounds{100, 100, 300, 400};
    WindowRef window = nullptr;
    EXPECT_EQ(CreateNewWindow(kDocumentWindowClass, 0, &bounds, &window), noErr);
    return window;
  }

  static std::string GeneralErrorText() {
    Str255 text;
    text[0] = 0;
    GetIndString(text, 12000, 1);
    return P(text);
  }
};

}  // namespace

// Every entry of the table: the text it gives, and whether DoErrorByCode shows it.
TEST_F(AlertsTest, ErrorTableTextsAndWhatTheyShow) {
  struct Row {
    SInt32 code;
    const char* text;
  };
  const Row rows[] = {
      {-33, "Error: Directory is full"},
      {-34, "Error: Disk is full"},
      {-35, "Error: no such volume"},
      {-36, "Error: I/O error (bummers)"},
      {-37, "Error: there may be no bad names in the final system!"},
      {-38, "Error: File not open"},
      {-39, "Error: End of file"},
      {-40, "Error: tried to position to before start of file (r/w)"},
      {-41, "Error: memory full (open) or file won't fit (load)"},
      {-42, "Error: too many files open"},
      {-43, "Error: File not found"},
      {-44, "Error: diskette is write protected."},
      {-45, "Error: file is locked"},
      {-46, "Error: volume is locked"},
      {-47, "Error: File is busy (delete)"},
      {-48, "Error: duplicate filename (rename)"},
      {-49, "Error: file already open with write permission"},
      {-50, "Error in user parameter list"},
      {-51, "Error: refnum error"},
      {-52, "Error: get file position error"},
      {-53, "Error: volume not on line error (was Ejected)"},
      {-54, "Error: permissions error (on file open)"},
      {-55, "Error: drive volume already on-line at MountVol"},
      {-57, "Error: not a mac diskette (sig bytes are wrong)"},
      {-58, "Error: volume in question belongs to an external fs"},
      {-59, "Error: file system internal error:during rename the old entry was deleted but could not be restored."},
      {-60, "Error: bad master directory block"},
      {-61, "Error: write permissions error"},
      {-108, "Sorry, memory is getting low. It is not possible to complete this operation."},
      {-120, "Error: Directory not found"},
      {-124, "Error: Server volume has been disconnected."},
      {-5000, "Error: Insufficient access privileges for operation."},
      {-5001, "Error: Further information required to complete AFPLogin call."},
      {-5002, "Error: Unknown user authentication method specified."},
      {-5003, "Error: Unknown AFP protocol version number specified."},
      {-5004, "Error: Bitmap contained bits undefined for call."},
      {-5005, "Error: Move destination is offspring of source, or root was specified."},
      {-5006, "Error: Specified open/deny modes conflict with current open modes."},
      {-5007, "Error: Cannot delete non-empty directory."},
      {-5008, "Error: Insufficient free space on volume for operation."},
      {-5009, "Error: Read beyond logical end-of-file."},
      {-5010, "Error: Cannot delete an open file."},
      {-5011, "Error: Cannot create directory on specified volume."},
      {-5012, "Error: Unknown UserName/UserID or missing comment/APPL entry."},
      {-5013, "Error: Some or all of requested range is locked by another user."},
      {-5014, "Error: Unexpected error encountered during execution."},
      {-5015, "Error: Maximum lock limit reached."},
      {-5016, "Error: Server not responding."},
      {-5017, "Error: Specified destination file or directory already exists ."},
      {-5018, "Error: Specified file or directory does not exist ."},
      {-5019, "Error: A specified parameter was out of allowable range."},
      {-5020, "Error: Tried to unlock range that was not locked by user."},
      {-5021, "Error: Some or all of range already locked by same user."},
      {-5022, "Error: Session closed."},
      {-5023, "Error: No AFPLogin call has successfully been made for this session."},
      {-5024, "Error: Unsupported AFP call was made."},
      {-5025, "Error: File/Directory specified where Directory/File expected ."},
      {-5026, "Error: Maximum open file count reached."},
      {-5027, "Error: Server is shutting down ."},
      {-5028, "Error: AFPRename cannot rename volume."},
      {-5029, "Error: Unknown directory specified."},
      {-5030, "Error: Icon size specified different from existing icon size."},
      {-5031, "Error: Volume is Read-Only."},
      {-5032, "Error: Object is M/R/D/W inhibited."},
      {-5033, "Error: the folder being shared contains a shared folder."},
      {-5034, "Error: AFP Protocol Error."},
      {-5035, "Error: AFP Protocol Error."},
      {-5036, "Error: AFP Protocol Error."},
      {-5037, "Error: AFP Protocol Error."},
      {-5038, "Error: AFP Protocol Error."},
      {-5039, "Error: AFP Protocol Error."},
      {-5040, "Error: Someone tried to change their password to the same password on a mantadory password change."},
      {-5041, "Error: The password being set is too short: there is a minimum length that must be met or exceeded."},
      {-5042,
       "Error: The password being used is too old: this requires the user to change the password before log-in can "
       "continue."},
      {-5043,
       "Error: The folder being shared is inside a shared folder OR the folder contains a shared folder and is "
       "being moved into a shared folder."},
      {-5044,
       "Error: The folder being shared is inside the trash folder OR the shared folder is being moved into the "
       "trash folder."},
      {-5045, "Error: The password needs to be changed."},
      {-5046, "Error: Password does not conform to servers password policy."},
      {-5047,
       "Error: User has been authenticated but is already logged in from another machine (and that's not allowed "
       "on this server)."},
      {-5048, "Error: The server knows what you wanted to do, but won't let you do it just now."},
      {2396, "Unknown Internal Error"},
  };
  for (const Row& row : rows) {
    Str255 text;
    ASSERT_TRUE(CAppError::GetTextByCode(row.code, text)) << row.code;
    EXPECT_EQ(P(text), row.text) << row.code;

    const size_t before = TBTest::AlertLog().size();
    TBTest::Alert(1);
    EXPECT_TRUE(DoErrorByCode(row.code, false)) << row.code;
    ASSERT_EQ(TBTest::AlertLog().size(), before + 1) << row.code;
    EXPECT_EQ(LastAlert().message, row.text);
    EXPECT_EQ(LastAlert().explanation, "[ Error ID =" + std::to_string(row.code) + " ]\n");
    EXPECT_EQ(LastAlert().kind, kAlertStopAlert);
    EXPECT_EQ(LastAlert().buttons[0], "OK");
    EXPECT_FALSE(LastAlert().present[1]);
  }
}

TEST_F(AlertsTest, CodesWithoutTextShowNothing) {
  for (SInt32 code : {0, -128, 2415}) {
    EXPECT_TRUE(DoErrorByCode(code, false)) << code;
    Str255 text;
    EXPECT_TRUE(CAppError::GetTextByCode(code, text));
    EXPECT_EQ(text[0], 0);
  }
  for (SInt32 code : {-56, 1, 2397, -9999}) {
    EXPECT_FALSE(DoErrorByCode(code, false)) << code;
    Str255 text;
    EXPECT_FALSE(CAppError::GetTextByCode(code, text));
    EXPECT_EQ(P(text), "Unknown Error");
  }
  EXPECT_TRUE(TBTest::AlertLog().empty());
}

TEST_F(AlertsTest, StringListMessagesFallBack) {
  ASSERT_FALSE(GeneralErrorText().empty()) << "list 12000 item 1 must exist in the repository's resources";
  TBTest::Alert(1);
  DoErrorByID(31999, 1, -43, false);  // no such list: the general error text
  EXPECT_EQ(LastAlert().message, GeneralErrorText());
  EXPECT_EQ(LastAlert().explanation, "[ Error ID =-43 ]\n");

  TBTest::Alert(1);
  DoErrorByID(12000, 200, 5, false);  // no such item
  EXPECT_EQ(LastAlert().message, GeneralErrorText());

  // Without any string list at all, "Unknown Error".
  ResourcesTesting::SetAppResourceDir(::testing::TempDir() + "/no-resources-here");
  TBTest::Alert(1);
  DoErrorByID(12000, 1, 7, false);
  EXPECT_EQ(LastAlert().message, "Unknown Error");
}

TEST_F(AlertsTest, FatalReportsEndTheProgramAfterTheAlert) {
  TBTest::Alert(1);
  EXPECT_THROW(DoMemError(true), TBExitToShell);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  Str255 lowMemory;
  lowMemory[0] = 0;
  GetIndString(lowMemory, 12000, 3);
  EXPECT_EQ(LastAlert().message, P(lowMemory));
  EXPECT_EQ(LastAlert().explanation, "[ Error ID =-108 ]\n");
  EXPECT_EQ(LastAlert().answer, 1);

  // A failing alert still ends the program.
  TBTest::FailNext("CreateStandardAlert", -108);
  EXPECT_THROW(DoError(PascalString("x"), 1, true), TBExitToShell);
}

TEST_F(AlertsTest, Str255WarningsConfirm) {
  for (DialogItemIndex answer : {1, 2}) {
    TBTest::Alert(answer);
    EXPECT_EQ(CAppError::DoWarningConfirmByID(12000, 1, 2396, kStandardButtonText, kStandardButtonText, nullptr),
              answer);
    const auto& alert = LastAlert();
    EXPECT_EQ(alert.kind, kAlertCautionAlert);
    EXPECT_EQ(alert.buttons[0], "OK");
    EXPECT_EQ(alert.buttons[1], "Cancel");
    EXPECT_FALSE(alert.present[2]);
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
  EXPECT_EQ(CAppError::DoWarningConfirm(PascalString("x"), 0, nullptr, nullptr, nullptr), 2);
}

TEST_F(AlertsTest, LocalizedAlertsUseTheKeyAsDefault) {
  TBTest::Alert(1);
  EXPECT_EQ(DoErrorByID(CFSTR("AppErrors"), CFSTR("The file could not be opened."), 5, nullptr, kStandardButtonCFText),
            0);
  EXPECT_EQ(LastAlert().message, "The file could not be opened.");
  EXPECT_EQ(LastAlert().explanation, "");  // the error number is not shown by the error alert

  TBTest::Alert(2);
  EXPECT_EQ(DoWarningConfirmByID(CFSTR("NoSuchTable"), CFSTR("Discard the take?"), 11, CFSTR("It is not saved."),
                                 kStandardButtonCFText, kStandardButtonCFText, nullptr),
            2);
  EXPECT_EQ(LastAlert().message, "Discard the take?");
  EXPECT_EQ(LastAlert().explanation, "It is not saved.\n[ ErrorID=11 ]");

  TBTest::FailNext("CreateStandardAlert", -108);
  EXPECT_EQ(DoErrorByID(CFSTR("AppErrors"), CFSTR("x"), 0, nullptr, kStandardButtonCFText), -108);
}

TEST_F(AlertsTest, ErrorSheetAnswersThroughTheHandler) {
  RecordingHandler handler;
  ObeyCommandStruct command{4242, &handler};

  // Without a window, a modal alert.
  TBTest::Alert(1);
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
  ASSERT_EQ(TBTest::PendingSheets().size(), 1u);
  EXPECT_EQ(TBTest::PressSheetButton(0, 1), noErr);
  ASSERT_EQ(handler.mCommands.size(), 1u);
  EXPECT_EQ(handler.mCommands[0].first, 4242);
  EXPECT_EQ(handler.mCommands[0].second, &handler);
  EXPECT_TRUE(TBTest::PendingSheets().empty());
  DisposeWindow(window);
}

TEST_F(AlertsTest, WarningSheetButtonsSendTheirCommands) {
  WindowRef window = NewWindow();
  RecordingHandler handler;
  ObeyCommandStruct ok{1, nullptr}, cancel{2, nullptr}, other{3, nullptr};
  for (DialogItemIndex button : {1, 2, 3}) {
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
  EXPECT_EQ(DoWarningSheetByID(CFSTR("AppErrors"), CFSTR("x"), nullptr, nullptr, &handler, &ok, &cancel, &other,
                               kStandardButtonCFText, nullptr, nullptr),
            static_cast<SInt32>('nilP'));
  EXPECT_EQ(TBTest::AlertLog().size(), shown);
  DisposeWindow(window);
}

TEST_F(AlertsTest, HandleCommandIgnoresOtherCommands) {
  auto* alert = new CXAlert;
  RecordingHandler handler;
  ObeyCommandStruct ok{77, nullptr};
  EXPECT_EQ(alert->Initialize(&handler, &ok, nullptr, nullptr), 0);
  HICommandExtended other{};
  other.commandID = 'save';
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
    tph::test::TraceRecorder trace;
    DoErrorDebug(PascalString("CThing::DoIt FAILED"), -43, 0);
    EXPECT_EQ(DoErrorDebug(CFSTR("direct"), 2), 0);
    traced = trace.Entries();
  }
#ifdef NDEBUG
  EXPECT_TRUE(traced.empty());
#else
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[0].first, "CThing::DoIt FAILED");
  EXPECT_EQ(traced[0].second, -43);
#endif
  EXPECT_TRUE(TBTest::AlertLog().empty());
}
