// The application's file dialogs on the headless host: the put-file dialog handing the chosen file to
// its callback (application-modal and as a sheet), the save-changes and discard-changes questions with
// their callbacks and results, the open dialog's object filter, the default location, and the object's
// ownership by the dialog.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Application/FileDialogs/CXNavFileDialogService.h"
#include "Application/FileDialogs/CXNavFileUtilities.h"
#include "ClassLib/LArray.h"
#include "Core/Files/CXFileNavigationClient.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/CFURL.h"
#include "Files/Files.h"
#include "Files/FSRefURL.h"
#include "Files/Testing/FilesTesting.h"
#include "Support/CaseName.h"
#include "Support/PlatformSandbox.h"
#include "System/MacErrors.h"
#include "Toolbox/MacWindows.h"
#include "Toolbox/Testing/TBTest.h"

namespace {

// Gives an empty string for a null reference and also when the conversion fails, for example when
// the UTF-8 text and its terminator don't fit in 1024 bytes.
std::string Text(CFStringRef inText) {
  char buffer[1024] = {};
  return inText != nullptr && CFStringGetCString(inText, buffer, sizeof buffer, kCFStringEncodingUTF8) ? buffer : "";
}

// Resolves the URL against its base, so the result is an absolute path. It is empty if the URL has
// no file path or the path is too long for the buffer.
std::string PathOf(CFURLRef inURL) {
  UInt8 path[1024] = {};
  return CFURLGetFileSystemRepresentation(inURL, true, path, sizeof path) ? reinterpret_cast<char*>(path) : "";
}

// A client that records what the dialogs asked of it.
class RecordingClient : public CXFileNavigationClient {
public:
  // The call is recorded even when saveResult makes it fail, so a test can see both that saving
  // was tried and what followed from its error.
  SInt32 DoSave() override {
    calls.push_back("save");
    return saveResult;
  }
  SInt32 DoClose() override {
    calls.push_back("close");
    return 0;
  }
  SInt32 DoRevert() override {
    calls.push_back("revert");
    return 0;
  }
  SInt32 DoSaveAs(CFURLRef inURL, bool inReplacing) override {
    // The whole path is recorded, so a test checks folder and name together. The suffix appears
    // only when the dialog says that an existing file is being replaced.
    calls.push_back(std::string("save as ") + PathOf(inURL) + (inReplacing ? " replacing" : ""));
    return 0;
  }
  SInt32 DoOpen(CFURLRef inURL) override {
    calls.push_back("open " + std::filesystem::path(PathOf(inURL)).filename().string());
    return 0;
  }
  // Locks and unlocks are counted apart, so a test can see the state between them (1 and 0 while a
  // sheet is up) as well as the balance at the end.
  void LockCmds() override { ++locks; }
  void UnlockCmds() override { ++unlocks; }
  // The two filter answers are independent: this one looks at the type alone, the next at the end
  // of the name alone and with case respected. A file can thus pass one and fail the other.
  Boolean SupportFileIdentifiedByOSType(UInt32 inType) override { return inType == 'TPpj'; }
  Boolean SupportFileIdentifiedByDotExtension(CFStringRef inName) override {
    return Text(inName).ends_with(".prj");
  }

  std::vector<std::string> calls;
  SInt32 saveResult = 0;
  int locks = 0;
  int unlocks = 0;
};

// The cast holds only because the tests that install this callback pass a RecordingClient as the
// client.
SInt32 CancelCallback(CXFileNavigationClient* inClient, SInt32*) {
  static_cast<RecordingClient*>(inClient)->calls.push_back("cancel");
  return 0;
}

// Counts the objects alive, to see that a dialog deletes its own.
class CountedNavFileUtilities : public CXNavFileUtilities {
public:
  CountedNavFileUtilities() { ++sAlive; }
  ~CountedNavFileUtilities() override { --sAlive; }
  // Shared by all objects of the class, so the fixture sets it to zero before each test and
  // expects zero after it.
  static inline int sAlive = 0;
};

class NavFileUtilitiesTest : public tph::test::PlatformSandbox {
protected:
  void SetUp() override {
    PlatformSandbox::SetUp();
    FilesTesting::Reset();
    Sandbox().Make("docs");
    CountedNavFileUtilities::sAlive = 0;
  }
  void TearDown() override {
    // Most tests create the object with new and never delete it, because the dialog does so when
    // it ends. This check turns a missed delete, or a sheet that was never answered, into a
    // failure of the test that caused it.
    EXPECT_EQ(CountedNavFileUtilities::sAlive, 0) << "a dialog's object was left behind";
    if (mWindow != nullptr) DisposeWindow(mWindow);
    FilesTesting::Reset();
    PlatformSandbox::TearDown();
  }
  WindowRef Window() {
    // A Rect runs top, left, bottom, right, so this window is 500 wide and 300 high.
    const Rect bounds{100, 100, 400, 600};
    // Created on first use. Later calls return the same window, which lets a test pass Window() to
    // a dialog and then compare the sheet's parent with Window().
    if (mWindow == nullptr) CreateNewWindow(kDocumentWindowClass, 0, &bounds, &mWindow);
    return mWindow;
  }
  void WriteTyped(const std::string& inRelative, OSType inType) {
    // The file has to exist first, since an FSRef can be made only for something on disk.
    tph::test::SandboxHome::WriteFile(Path(inRelative), "data");
    FSRef ref{};
    ASSERT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(Path(inRelative).c_str()), &ref, nullptr), noErr);
    FSCatalogInfo info{};
    FileInfo finder{};
    finder.fileType = inType;
    // The catalog info holds the Finder info as raw bytes, so the typed structure is copied in.
    // Its other fields are zero, and only the file type is set.
    std::memcpy(info.finderInfo, &finder, sizeof finder);
    ASSERT_EQ(FSSetCatalogInfo(&ref, kFSCatInfoFinderInfo, &info), noErr);
  }

  RecordingClient client;
  WindowRef mWindow = nullptr;
};

TEST_F(NavFileUtilitiesTest, APutFileAnsweredByScriptDeliversTheChosenNameAndFolder) {
  TBTest::Nav().SaveAs(Path("docs"), "Session 2.prj");
  // The object belongs to the dialog from here on. With a scripted answer the dialog has ended by
  // the time AskPutFile returns, so this pointer must not be used after the call.
  auto* dialogs = new CountedNavFileUtilities;
  ASSERT_EQ(dialogs->AskPutFile(CFSTR("Session.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr,
                                &client, nullptr, CFSTR("Tessaphon"), CFSTR("Where should it go?"), nullptr),
            0);
  // The callback gets the name from the answer, "Session 2.prj", while the log below keeps the
  // name that was proposed, "Session.prj".
  EXPECT_EQ(client.calls, std::vector<std::string>{"save as " + Path("docs") + "/Session 2.prj"});
  // Commands are locked and unlocked once each, even though the modal dialog is over within the
  // call.
  EXPECT_EQ(client.locks, 1);
  EXPECT_EQ(client.unlocks, 1);
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  const TBTest::NavEntry& asked = TBTest::NavLog().front();
  EXPECT_EQ(asked.kind, TBNavKind::kPutFile);
  EXPECT_EQ(asked.saveName, "Session.prj");
  EXPECT_EQ(asked.clientName, "Tessaphon");
  EXPECT_EQ(asked.message, "Where should it go?");
  EXPECT_FALSE(asked.sheet);
}

TEST_F(NavFileUtilitiesTest, APutFileSheetAnswersLaterAndReportsReplacing) {
  tph::test::SandboxHome::WriteFile(Path("docs/Old.prj"), "x");
  auto* dialogs = new CountedNavFileUtilities;
  // No answer is queued yet, so the 0 means only that the sheet is up. The client has heard
  // nothing so far.
  ASSERT_EQ(dialogs->AskPutFile(CFSTR("Old.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, Window(),
                                &client, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_TRUE(TBTest::NavLog().back().sheet);
  EXPECT_EQ(client.locks, 1);  // locked while the sheet is up
  EXPECT_EQ(client.unlocks, 0);
  EXPECT_TRUE(client.calls.empty());
  // The answer is queued while the sheet waits, and the Step below delivers it. Only then does the
  // callback run and the lock go.
  TBTest::Nav().SaveAs(Path("docs"), "Old.prj", true);
  TBTest::Step();
  EXPECT_EQ(client.calls, std::vector<std::string>{"save as " + Path("docs") + "/Old.prj replacing"});
  EXPECT_EQ(client.unlocks, 1);
}

TEST_F(NavFileUtilitiesTest, ACancelledDialogCallsOnlyTheCancelCallback) {
  auto* dialogs = new CountedNavFileUtilities;
  // Must be set before the question is asked, because the dialog deletes the object when it ends.
  dialogs->SetCancelCallback(CancelCallback);
  TBTest::Nav().Cancel();
  ASSERT_EQ(dialogs->AskPutFile(CFSTR("A.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr, &client,
                                nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(client.calls, std::vector<std::string>{"cancel"});
  // without a cancel callback the client hears nothing
  TBTest::Nav().Cancel();
  ASSERT_EQ((new CountedNavFileUtilities)
                ->AskPutFile(CFSTR("A.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr, &client,
                             nullptr, nullptr, nullptr, nullptr),
            0);
  // Still the one "cancel" from the first dialog, so the second added nothing.
  EXPECT_EQ(client.calls.size(), 1u);
}

TEST_F(NavFileUtilitiesTest, ADialogThatCannotBeShownDeletesItsObject) {
  // The failure is forced at two points: first when the dialog is created, then when an existing
  // dialog is run. Both must return the error and delete the object, which TearDown's count
  // confirms.
  TBTest::FailNext("NavCreatePutFileDialog", memFullErr);
  EXPECT_EQ((new CountedNavFileUtilities)
                ->AskPutFile(CFSTR("A.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr, &client,
                             nullptr, nullptr, nullptr, nullptr),
            memFullErr);
  TBTest::FailNext("NavDialogRun", memFullErr);
  EXPECT_EQ((new CountedNavFileUtilities)
                ->AskDiscardChanges(CFSTR("A.prj"), CXFileNavigationClient::NavDoRevertCallback, nullptr, &client),
            memFullErr);
  // Compares the two counts instead of expecting fixed numbers: the rule is that a failed dialog
  // leaves no lock behind, whether or not it had taken one.
  EXPECT_EQ(client.locks, client.unlocks);
  EXPECT_TRUE(client.calls.empty());
}

// The save-changes question: each answer, quitting or closing, with or without closing after saving.
struct SaveCase {
  // Used for failure messages and, through CaseName, for the name of the generated test, so each
  // case needs a text of its own.
  const char* what;
  // Chooses the modal form, in which the caller owns the object and gets the outcome as the
  // result.
  bool quitting;
  bool closeAfterSaving;
  NavUserAction answer;
  // What the client's DoSave returns. It matters only in the cases answered with Save.
  SInt32 saveResult;
  SInt32 result;
  std::vector<std::string> calls;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of SaveCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const SaveCase& inCase, std::ostream* outStream) { *outStream << inCase.what; }

class SaveChangesTest : public NavFileUtilitiesTest, public ::testing::WithParamInterface<SaveCase> {};

TEST_P(SaveChangesTest, AnswersAndCallbacks) {
  const SaveCase& c = GetParam();
  client.saveResult = c.saveResult;
  switch (c.answer) {
    case kNavUserActionSaveChanges:
      TBTest::Nav().SaveChanges();
      break;
    case kNavUserActionDontSaveChanges:
      TBTest::Nav().DontSave();
      break;
    default:
      TBTest::Nav().Cancel();
      break;
  }
  SInt32 result = 0;
  if (c.quitting) {
    // On the stack, so the dialog must not delete it. A window is passed on purpose, to show that
    // quitting never turns the question into a sheet.
    CountedNavFileUtilities dialogs;  // the caller's in the modal form
    result = dialogs.AskSaveChanges(true, CFSTR("Mix.prj"), c.closeAfterSaving,
                                    CXFileNavigationClient::NavDoSaveCallback,
                                    CXFileNavigationClient::NavDoCloseCallback, Window(), &client, nullptr, nullptr,
                                    nullptr, nullptr);
  } else {
    // On the heap, because this form deletes its object. No window is passed, so the question is
    // modal and its callbacks have run by the time the result is checked.
    result = (new CountedNavFileUtilities)
                 ->AskSaveChanges(false, CFSTR("Mix.prj"), c.closeAfterSaving,
                                  CXFileNavigationClient::NavDoSaveCallback,
                                  CXFileNavigationClient::NavDoCloseCallback, nullptr, &client, nullptr, nullptr,
                                  nullptr, nullptr);
  }
  EXPECT_EQ(result, c.result) << c.what;
  EXPECT_EQ(client.calls, c.calls) << c.what;
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog().front().kind, TBNavKind::kAskSaveChanges);
  EXPECT_EQ(TBTest::NavLog().front().saveName, "Mix.prj");
  EXPECT_FALSE(TBTest::NavLog().front().sheet) << c.what;  // quitting: application-modal even with a window
}

// The two forms differ in three ways. A save failing with -34 returns -34 when quitting but 0 when
// closing. Cancel gives userCanceledErr when quitting but 0 when closing. Don't Save calls nothing
// when quitting, even with closeAfterSaving set, but calls close when closing. In both forms a
// failed save keeps the close callback from running.
INSTANTIATE_TEST_SUITE_P(
    Answers, SaveChangesTest,
    ::testing::Values(
        SaveCase{"quitting, Save", true, true, kNavUserActionSaveChanges, 0, 0, {"save", "close"}},
        SaveCase{"quitting, Save fails", true, true, kNavUserActionSaveChanges, -34, -34, {"save"}},
        SaveCase{"quitting, Save, no close", true, false, kNavUserActionSaveChanges, 0, 0, {"save"}},
        SaveCase{"quitting, Don't Save", true, true, kNavUserActionDontSaveChanges, 0, 0, {}},
        SaveCase{"quitting, Cancel", true, true, kNavUserActionCancel, 0, userCanceledErr, {}},
        SaveCase{"closing, Save", false, true, kNavUserActionSaveChanges, 0, 0, {"save", "close"}},
        SaveCase{"closing, Save fails", false, true, kNavUserActionSaveChanges, -34, 0, {"save"}},
        SaveCase{"closing, Don't Save", false, true, kNavUserActionDontSaveChanges, 0, 0, {"close"}},
        SaveCase{"closing, Don't Save, no close", false, false, kNavUserActionDontSaveChanges, 0, 0, {}},
        SaveCase{"closing, Cancel", false, true, kNavUserActionCancel, 0, 0, {}}),
    [](const auto& inInfo) { return tph::test::CaseName(inInfo.param.what); });

TEST_F(NavFileUtilitiesTest, TheSaveChangesSheetOnAWindow) {
  // The same question as the closing cases above, but with a window, so it becomes a sheet and
  // returns before there is an answer.
  ASSERT_EQ((new CountedNavFileUtilities)
                ->AskSaveChanges(false, CFSTR("Mix.prj"), true, CXFileNavigationClient::NavDoSaveCallback,
                                 CXFileNavigationClient::NavDoCloseCallback, Window(), &client, nullptr, nullptr,
                                 nullptr, nullptr),
            0);
  EXPECT_TRUE(TBTest::NavLog().back().sheet);
  EXPECT_EQ(TBTest::NavLog().back().parent, Window());
  TBTest::Nav().SaveChanges();
  TBTest::Step();
  // The order counts: closing comes after a successful save.
  EXPECT_EQ(client.calls, (std::vector<std::string>{"save", "close"}));
}

TEST_F(NavFileUtilitiesTest, DiscardChanges) {
  // Two answers are queued for the two dialogs below and are used in this order.
  TBTest::Nav().Discard().Cancel();
  ASSERT_EQ((new CountedNavFileUtilities)
                ->AskDiscardChanges(CFSTR("Mix.prj"), CXFileNavigationClient::NavDoRevertCallback, nullptr, &client),
            0);
  EXPECT_EQ(client.calls, std::vector<std::string>{"revert"});
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kAskDiscardChanges);
  EXPECT_EQ(TBTest::NavLog().back().saveName, "Mix.prj");
  ASSERT_EQ((new CountedNavFileUtilities)
                ->AskDiscardChanges(CFSTR("Mix.prj"), CXFileNavigationClient::NavDoRevertCallback, nullptr, &client),
            0);
  // The count hasn't moved since the first question, so Cancel didn't reach the revert callback.
  EXPECT_EQ(client.calls.size(), 1u);
}

TEST_F(NavFileUtilitiesTest, TheSaveNameTakesTheExtensionOfTheChosenFormat) {
  CXNavFileUtilities dialogs;
  NavDialogRef dialog = nullptr;
  ASSERT_EQ(NavCreatePutFileDialog(nullptr, 'AIFF', 'Tph+', nullptr, nullptr, &dialog), noErr);
  // The error is a four-character code carried in an SInt32, hence the casts. It stands for a
  // missing list here, a null array on the next line and a null dialog at the end.
  EXPECT_EQ(dialogs.SetCurrentFileFileFormat(dialog, 0), static_cast<SInt32>('nilP'));  // no list yet
  EXPECT_EQ(dialogs.InitFileExtensionCFArray(nullptr), static_cast<SInt32>('nilP'));
  // The order is what the format index refers to: 0 is ".aif", 1 is ".sd2" and 2 is ".wav".
  const void* extensions[] = {CFSTR(".aif"), CFSTR(".sd2"), CFSTR(".wav")};
  CFArrayRef list = CFArrayCreate(nullptr, extensions, 3, &kCFTypeArrayCallBacks);
  ASSERT_EQ(dialogs.InitFileExtensionCFArray(list), 0);
  CFRelease(list);  // the object keeps its own copy
  struct Case {
    CFStringRef name;
    UInt32 index;
    const char* result;
  };
  // An extension found in the list is taken off before the new one is added, so "Take.aif" with
  // index 2 becomes "Take.wav". The match respects case: "Take.AIF" isn't recognised and becomes
  // "Take.AIF.wav". An empty name ends up as the bare extension.
  for (const Case& c : {Case{CFSTR("Take.aif"), 2, "Take.wav"}, Case{CFSTR("Take"), 2, "Take.wav"},
                        Case{CFSTR("Take.AIF"), 2, "Take.AIF.wav"}, Case{CFSTR("Take.wav"), 1, "Take.sd2"},
                        Case{CFSTR(""), 0, ".aif"}}) {
    NavDialogSetSaveFileName(dialog, c.name);
    ASSERT_EQ(dialogs.SetCurrentFileFileFormat(dialog, c.index), 0) << Text(c.name);
    EXPECT_EQ(Text(NavDialogGetSaveFileName(dialog)), c.result) << Text(c.name);
  }
  NavDialogSetSaveFileName(dialog, CFSTR("Take.aif"));
  // The list has three entries, so 3 is the first index out of range. The name must come through
  // the refused call unchanged.
  EXPECT_EQ(dialogs.SetCurrentFileFileFormat(dialog, 3), paramErr);
  EXPECT_EQ(Text(NavDialogGetSaveFileName(dialog)), "Take.aif");
  EXPECT_EQ(dialogs.SetCurrentFileFileFormat(nullptr, 0), static_cast<SInt32>('nilP'));
  // The test created this dialog itself and never ran it, so it also has to dispose of it.
  NavDialogDispose(dialog);
}

TEST_F(NavFileUtilitiesTest, ReviewDocumentsAnswersTheUsersAction) {
  CXNavFileUtilities dialogs;
  TBTest::Nav().Review().DiscardDocuments().Cancel();
  // The result is the user's action itself, not an error code, so Cancel comes back as
  // kNavUserActionCancel and not as userCanceledErr.
  EXPECT_EQ(dialogs.AskReviewDocuments(3), static_cast<SInt32>(kNavUserActionReviewDocuments));
  EXPECT_EQ(TBTest::NavLog().back().documentCount, 3u);
  EXPECT_EQ(dialogs.AskReviewDocuments(1), static_cast<SInt32>(kNavUserActionDiscardDocuments));
  EXPECT_EQ(TBTest::NavLog().back().documentCount, 0u);  // one document goes as 0
  EXPECT_EQ(dialogs.AskReviewDocuments(2), static_cast<SInt32>(kNavUserActionCancel));
  TBTest::FailNext("NavCreateAskReviewDocumentsDialog", memFullErr);
  // A dialog that can't be created gives 0, and the memFullErr behind it doesn't reach the caller.
  EXPECT_EQ(dialogs.AskReviewDocuments(2), 0);
}

TEST_F(NavFileUtilitiesTest, ChooseOneFileThroughTheFilters) {
  // Each file tries one way through the filters: "typed" has the right type but no extension,
  // "Named.prj" the right name but the wrong type, and "Other.txt" neither, so only the last is
  // hidden.
  WriteTyped("docs/typed", 'TPpj');
  WriteTyped("docs/Named.prj", 'TEXT');
  WriteTyped("docs/Other.txt", 'TEXT');
  Sandbox().Make("docs/folder");
  CXNavFileUtilities dialogs;
  FSRef chosen{};
  TBTest::Nav().Choose(Path("docs/typed"));
  ASSERT_EQ(dialogs.ModalAskChooseOneFile(&chosen, CXFileNavigationClient::NavNavSupportFileByOSTypeCallback,
                                          CXFileNavigationClient::NavNavSupportFileByDotExtCallback, &client, nullptr,
                                          nullptr, nullptr, CFSTR("Open a Project")),
            0);
  // the type or the name lets a file through; folders always show
  EXPECT_EQ(TBTest::NavVisibleItems(), (std::vector<std::string>{"Named.prj", "folder", "typed"}));
  FSRef typed{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(Path("docs/typed").c_str()), &typed, nullptr);
  // noErr from the comparison means that both references name the same file.
  EXPECT_EQ(FSCompareFSRefs(&chosen, &typed), noErr);
  EXPECT_EQ(TBTest::NavLog().back().kind, TBNavKind::kChooseFile);
  EXPECT_EQ(TBTest::NavLog().back().title, "Open a Project");

  // only a name filter: a refused name is hidden whatever its type
  TBTest::Nav().Open({Path("docs/Named.prj")});
  // With no type filter the name decides alone: "typed" disappears although its type is right, and
  // the folder stays.
  ASSERT_EQ(dialogs.ModalAskChooseOneFile(&chosen, nullptr, CXFileNavigationClient::NavNavSupportFileByDotExtCallback,
                                          &client, nullptr, nullptr, nullptr, nullptr),
            0);
  EXPECT_EQ(TBTest::NavVisibleItems(), (std::vector<std::string>{"Named.prj", "folder"}));
  // no filter: everything
  TBTest::Nav().Cancel();
  EXPECT_EQ(dialogs.ModalAskChooseOneFile(&chosen, nullptr, nullptr, &client, nullptr, nullptr, nullptr, nullptr),
            userCanceledErr);
  // There is nowhere to put the chosen file, so the call fails with 'nilP'. No answer is queued
  // for it.
  EXPECT_EQ(dialogs.ModalAskChooseOneFile(nullptr, nullptr, nullptr, &client, nullptr, nullptr, nullptr, nullptr),
            static_cast<SInt32>('nilP'));
}

TEST_F(NavFileUtilitiesTest, OpenSeveralFilesCallsTheOpenCallbackOncePerFileInOrder) {
  WriteTyped("docs/b.prj", 'TPpj');
  WriteTyped("docs/a.prj", 'TPpj');
  // Chosen against alphabetical order, so a list that had been sorted on the way would fail the
  // check.
  TBTest::Nav().Open({Path("docs/b.prj"), Path("docs/a.prj")});
  ASSERT_EQ((new CountedNavFileUtilities)
                ->AskGetFileList(CXFileNavigationClient::NavDoOpenCallback,
                                 CXFileNavigationClient::NavNavSupportFileByOSTypeCallback, nullptr, nullptr, &client),
            0);
  EXPECT_EQ(client.calls, (std::vector<std::string>{"open b.prj", "open a.prj"}));

  CXNavFileUtilities modal;
  // The element size must be that of an FSRef, since the chosen files are stored in the array as
  // FSRefs.
  LArray files(sizeof(FSRef));
  TBTest::Nav().Open({Path("docs/a.prj"), Path("docs/b.prj")});
  // This form has no open callback: the files are handed back in the array, and the object stays
  // with the caller.
  ASSERT_EQ(modal.ModalAskGetFileList(&files, nullptr, nullptr, &client, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(files.GetCount(), 2u);
}

TEST_F(NavFileUtilitiesTest, TheDefaultLocationIsWhereTheDialogOpensWhileItExists) {
  Sandbox().Make("docs/takes");
  FSRef takes{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(Path("docs/takes").c_str()), &takes, nullptr);
  auto* dialogs = new CountedNavFileUtilities;
  // The location has to be set before AskPutFile, which runs the dialog and ends the object's
  // life.
  dialogs->SetDefaultLocation(&takes);
  TBTest::Nav().Cancel();
  dialogs->AskPutFile(CFSTR("A.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr, &client, nullptr,
                      nullptr, nullptr, nullptr);
  // Compared as paths and not as strings, so a doubled separator makes no difference.
  EXPECT_EQ(std::filesystem::path(TBTest::NavLog().back().location), std::filesystem::path(Path("docs/takes")));

  // The first object went with its dialog, so the second half needs a new one.
  dialogs = new CountedNavFileUtilities;
  dialogs->SetDefaultLocation(&takes);
  // Removed after the location was set, so the object now holds a reference to a folder that is
  // gone. The dialog must still open, just without a location.
  std::filesystem::remove(Path("docs/takes"));
  TBTest::Nav().Cancel();
  dialogs->AskPutFile(CFSTR("A.prj"), 'TPpj', CXFileNavigationClient::NavDoSaveAsCallback, nullptr, &client, nullptr,
                      nullptr, nullptr, nullptr);
  EXPECT_EQ(TBTest::NavLog().back().location, "");
}

TEST_F(NavFileUtilitiesTest, ModalAskPutFileGivesTheURL) {
  CFURLRef url = nullptr;
  // Starts as neither 0 nor 1, so the 0 expected below shows that the call wrote the flag.
  unsigned char replacing = 9;
  TBTest::Nav().SaveAs(Path("docs"), "Copy.prj").Cancel();
  ASSERT_EQ(CXNavFileUtilities::ModalAskPutFile(&url, &replacing, CFSTR("Copy.prj"), 'TPpj', nullptr, nullptr, nullptr),
            0);
  ASSERT_NE(url, nullptr);
  EXPECT_EQ(PathOf(url), Path("docs") + "/Copy.prj");
  EXPECT_EQ(replacing, 0);
  // The URL belongs to the caller, who releases it.
  CFRelease(url);
  // Cleared so that the null check after the cancelled call shows that no URL was handed out, and
  // not a leftover of the first call.
  url = nullptr;
  EXPECT_EQ(CXNavFileUtilities::ModalAskPutFile(&url, &replacing, CFSTR("Copy.prj"), 'TPpj', nullptr, nullptr, nullptr),
            userCanceledErr);
  EXPECT_EQ(url, nullptr);
  EXPECT_EQ(CXNavFileUtilities::ModalAskPutFile(nullptr, &replacing, nullptr, 'TPpj', nullptr, nullptr, nullptr),
            static_cast<SInt32>('nilP'));
}

}  // namespace
