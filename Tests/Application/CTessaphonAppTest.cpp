// The program's application object on the headless host, in a sandbox home with the null audio device:
// the start-up's 21 steps behind the splash with their lines and bar, each step failing in turn (the
// alert of its code, the splash closed, a teardown that leaves no singleton), an old system, a foreign
// exception, and the quit request's answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Application/CAudioGeneratorManager.h"
#include "Application/CDocument.h"
#include "Application/CTessaphonApp.h"
#include "Application/CXAppMenuWindow.h"
#include "Application/CXSplashDLG.h"
#include "AudioEngine/CAESendsMgrClipboard.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioFileClipboard.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "ClassLib/LException.h"
#include "Core/Display/CLevelDisplayerSetter.h"
#include "Core/Display/CTimeDisplayerSetter.h"
#include "Core/Progress/CProgressBarUser.h"
#include "Core/Progress/CTimePoller.h"
#include "Core/Projects/CProjectManager.h"
#include "DocumentDoubles.h"
#include "Files/Folders.h"
#include "Files/Resources/Resources.h"
#include "Files/Resources/Testing/ResourcesTesting.h"
#include "GUI/Toolkit/Text/CAppTextTraits.h"
#include "Support/FilesTestSupport.h"
#include "Support/PostQuitCommand.h"
#include "Support/TestEnvironment.h"
#include "System/MacErrors.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/Controls.h"
#include "Toolbox/Testing/TBTest.h"

namespace tph::test {
namespace {

const char* const kStartUpFailed = "Sorry, the process to initialize the application FAILED";

// GetIndString fills a Pascal string: byte 0 is the length and the characters start at byte 1.
// Because the array is zeroed first, an item that isn't filled in reads as an empty string.
std::string ListItem(SInt16 inList, SInt16 inItem) {
  Str255 text = {0};
  GetIndString(text, inList, inItem);
  return std::string(reinterpret_cast<const char*>(text) + 1, text[0]);
}

// The text must match the alert's explanation to the character, as the tests search for it there:
// 2396 gives "[ Error ID =2396 ]", with no space after the equals sign.
std::string ErrorID(SInt32 inCode) { return "[ Error ID =" + std::to_string(inCode) + " ]"; }

// The application with a step made to fail (a code, or a foreign exception), which notes the splash's
// line and bar as each step begins.
class StepApp : public CTessaphonApp {
public:
  StepApp() : CTessaphonApp(CFSTR("MainMenu"), CFSTR("MainMenu")) {}

  // The splash is read before the step does its work, so the step that fails is noted too: a
  // failure at step 5 leaves five lines. Without a splash nothing is noted, which the old-system
  // test relies on.
  void RunStartUpStep(SInt32 inStep) override {
    if (CXSplashDLG* splash = CXSplashDLG::GetSplashDLG()) {
      lines.push_back(TBTest::ControlText(splash->FindControlByID(kSplashSignature, kSplashStatusID)));
      bars.push_back(GetControl32BitValue(splash->GetProgressBar()));
      maximum = GetControl32BitMaximum(splash->GetProgressBar());
    }
    // The throw comes before the base class's step, so the failing step's own work is never done
    // and the teardown meets just what the earlier steps made.
    if (inStep == failStep) {
      // An int stands for an exception of a type that the program doesn't throw itself, so no
      // error code travels with it.
      if (foreign) throw 7;
      Throw_(failCode);
    }
    CTessaphonApp::RunStartUpStep(inStep);
  }

  // Steps count from 1, so the default 0 matches none and start-up runs through.
  SInt32 failStep = 0;
  SInt32 failCode = 0;
  bool foreign = false;
  std::vector<std::string> lines;
  std::vector<SInt32> bars;
  SInt32 maximum = 0;
};

class CTessaphonAppTest : public FilesSandbox {
protected:
  void SetUp() override {
    FilesSandbox::SetUp();
    TBTest::Reset();
    SystemTesting::Reset();
    // The tests' expected texts come from these resources through ListItem, so the directory must
    // be set before a test body runs.
    ResourcesTesting::SetAppResourceDir(ResourcesDir() + "/Rsrc");
    ResetFolders();
    // The system audio kind on the device the environment names (the null device in CTest).
    CCoreAudioDriverManager::InstallInRouter();
  }
  void TearDown() override {
    // The test body's locals are destroyed by now, the application among them. The check has to
    // precede the resets below, so that they can't hide an object left behind.
    ExpectNothingLeft();
    CAudioDriverRouter::SetCoreAudioDriverManagerFactory(nullptr);
    ResetFolders();
    TBTest::Reset();
    SystemTesting::Reset();
    FilesSandbox::TearDown();
  }
  // These folder references are globals that outlive a test. Zeroing them at both ends keeps a
  // folder found in one sandbox from being used in the next.
  static void ResetFolders() {
    for (FSRef* folder : {&gTempFolderFSRef, &gOvrwFolderFSRef, &gRecFolderFSRef, &gSuppFolderFSRef})
      std::memset(folder, 0, sizeof *folder);
  }
  // After the application is gone no program-wide object of start-up is left.
  static void ExpectNothingLeft() {
    // EXPECT rather than ASSERT lets one run report all the objects left over, not just the first.
    EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
    EXPECT_EQ(CTimePoller::GetTimePoller(), nullptr);
    EXPECT_EQ(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
    EXPECT_EQ(CAudioGeneratorManager::GetAudioGeneratorManager(), nullptr);
    EXPECT_EQ(CAudioFileFactory::GetAudioFileFactory(), nullptr);
    EXPECT_EQ(CAudioFileClipboard::GetAudioFileClipboard(), nullptr);
    EXPECT_EQ(CAESendsMgrClipboard::GetAESendsMgrClip(), nullptr);
    EXPECT_EQ(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
    EXPECT_EQ(CTimeDisplayerSetter::GetTimeDisplayerSetter(), nullptr);
    EXPECT_EQ(CLevelDisplayerSetter::GetLevelDisplayerSetter(), nullptr);
    EXPECT_EQ(CAppTextTraits::GetCAppTextTraits(), nullptr);
    EXPECT_EQ(CProjectManager::GetProjectManager(), nullptr);
  }
};

TEST_F(CTessaphonAppTest, StartUpRunsTheStepsInOrderBehindTheSplashAndTheTeardownUndoesThem) {
  {
    // The inner scope destroys the application before the preferences file is looked for, so the
    // file must outlast the teardown.
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    ASSERT_EQ(application.InitApplication(), 0);
    // The streamed [0] is evaluated only when the expectation fails, and then the log has an
    // entry.
    EXPECT_TRUE(TBTest::AlertLog().empty()) << TBTest::AlertLog()[0].message;
    std::vector<std::string> lines;
    std::vector<SInt32> bars;
    for (SInt16 step = 1; step <= 21; ++step) {
      lines.push_back(ListItem(kAppStartUpStepsList, step));
      // The bar is noted as a step begins, so it counts the finished steps: 0 at step 1, 255 at
      // step 2 and 19 x 255 = 4845 at step 20, which is already the maximum.
      bars.push_back(std::min<SInt32>((step - 1) * 255, 4845));  // 5100 at the last step, held at the maximum
    }
    EXPECT_EQ(application.lines, lines);
    EXPECT_EQ(application.bars, bars);
    EXPECT_EQ(application.maximum, 4845);
    EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);

    EXPECT_NE(CTimePoller::GetTimePoller(), nullptr);
    EXPECT_NE(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
    // Equality alone would also hold if both were null, hence the check on the next line.
    EXPECT_EQ(CAudioGeneratorManager::GetAudioGeneratorManager(), application.GetAudioGeneratorManager());
    EXPECT_NE(application.GetAudioGeneratorManager(), nullptr);
    EXPECT_NE(CAudioFileFactory::GetAudioFileFactory(), nullptr);
    EXPECT_NE(CAudioFileClipboard::GetAudioFileClipboard(), nullptr);
    EXPECT_NE(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
    EXPECT_NE(CAppTextTraits::GetCAppTextTraits(), nullptr);
    EXPECT_NE(application.GetPrefManager(), nullptr);
    EXPECT_NE(application.GetMasterOutRecDoc(), nullptr);
    EXPECT_EQ(application.DoAttemptQuit('ask '), 0);
  }
  // The preferences file of the product's name was written by the first start.
  FSRef folder;
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &folder), noErr);
  UInt8 path[1024] = {};
  ASSERT_EQ(FSRefMakePath(&folder, path, sizeof path), noErr);
  EXPECT_FALSE(SandboxHome::ReadFile(reinterpret_cast<const char*>(path) + std::string("/Tessaphon 3.0 Preferences")).empty());
}

TEST_F(CTessaphonAppTest, AFailingStepStopsStartUpWithTheAlertOfItsCodeAndTheTeardownTouchesOnlyWhatWasMade) {
  // One failure to provoke and the alert it must bring. A null message skips the message check,
  // but the code must still appear in the explanation.
  struct Case {
    SInt32 step;
    SInt32 code;
    const char* message;  // null: the code's own text
  };
  const Case cases[] = {
      {1, 12345, kStartUpFailed}, {5, fnfErr, nullptr},      {6, 12345, kStartUpFailed},
      {7, err_NilPointer, kStartUpFailed}, {8, 12345, kStartUpFailed}, {9, 12345, kStartUpFailed},
      {10, 12345, kStartUpFailed}, {11, ioErr, nullptr},     {12, 12345, kStartUpFailed},
      {13, err_NilPointer, kStartUpFailed}, {21, 12345, kStartUpFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // The alert log is emptied for every case, so the count of one below refers to this case
    // alone.
    TBTest::Reset();
    {
      StepApp application;
      application.failStep = c.step;
      application.failCode = c.code;
      ASSERT_EQ(application.PreInitialize(), 0);
      // This is called before InitApplication, once for each alert that the start-up is expected
      // to show: once here, twice for the old system.
      TBTest::Alert(1);
      EXPECT_EQ(application.InitApplication(), c.code);
      ASSERT_EQ(TBTest::AlertLog().size(), 1u);
      if (c.message != nullptr) {
        EXPECT_EQ(TBTest::AlertLog()[0].message, c.message);
      }
      EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(c.code)), std::string::npos)
          << TBTest::AlertLog()[0].explanation;
      // A step notes its line when it begins, so a count equal to the failing step shows that no
      // later step began behind the splash.
      EXPECT_EQ(application.lines.size(), size_t(c.step));
      EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
      EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
    }
    // The application's scope has ended, so its destructor has run. Checking inside the loop lets
    // the trace name the step whose teardown left something.
    ExpectNothingLeft();
  }
}

TEST_F(CTessaphonAppTest, AForeignExceptionIsAMemoryShortage) {
  {
    StepApp application;
    application.failStep = 4;
    // failCode stays 0, so the memFullErr expected below can't come from StepApp: it has to be
    // what InitApplication makes of an exception that carries no code.
    application.foreign = true;
    ASSERT_EQ(application.PreInitialize(), 0);
    TBTest::Alert(1);
    EXPECT_EQ(application.InitApplication(), memFullErr);
    ASSERT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(memFullErr)), std::string::npos);
  }
  ExpectNothingLeft();
}

TEST_F(CTessaphonAppTest, AnOldSystemIsToldTwiceAndNoSplashShows) {
  // The version is binary-coded decimal: 0x1015 is 10.1.5, and the 0x1020 used further down is
  // 10.2.0.
  SystemTesting::SetGestalt('sysv', 0x1015);
  {
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    TBTest::Alert(1);
    TBTest::Alert(1);
    EXPECT_EQ(application.InitApplication(), kAppErrOldSystem);
    ASSERT_EQ(TBTest::AlertLog().size(), 2u);
    // The first alert names the old system and carries 2396. The second is the general start-up
    // failure and carries 2413, so the order of the two entries matters.
    EXPECT_EQ(TBTest::AlertLog()[0].message, ListItem(kAppStartUpAlertsList, 6));
    EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(2396)), std::string::npos);
    EXPECT_EQ(TBTest::AlertLog()[1].message, kStartUpFailed);
    EXPECT_NE(TBTest::AlertLog()[1].explanation.find(ErrorID(2413)), std::string::npos);
    EXPECT_TRUE(application.lines.empty());
  }
  // 10.2 is enough.
  SystemTesting::SetGestalt('sysv', 0x1020);
  // The version check is called by itself, without PreInitialize or InitApplication, so the
  // start-up steps play no part in the result.
  StepApp application;
  EXPECT_EQ(application.CheckSystemVersion(), 0);
}

TEST_F(CTessaphonAppTest, QuitIsRefusedWhileADocumentsCommandsAreLocked) {
  StepApp application;
  apptest::TestDocument document(false);
  document.LockCmds();
  EXPECT_EQ(application.DoAttemptQuit('ask '), SInt32('asrt'));
  // A refused request must leave the state alone, so that the program can go on and a later quit
  // can succeed, as DoQuit does once the commands are unlocked.
  EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
  document.UnlockCmds();
  EXPECT_EQ(application.DoQuit('ask '), 0);
  EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
}

// A document of the test whose commands a timer unlocks, while another notes the menu bar window.
struct RunningLoop {
  apptest::TestDocument document{false};
  // Not owned. It must be set before the timers can fire, because Unlock uses it without a null
  // check.
  StepApp* application = nullptr;
  bool menuBarWindowShown = false;
  int quitsBeforeUnlock = 0;
  int quits = 0;
  static void Quit(EventLoopTimerRef inTimer, void* inSelf) {
    // The request is counted before it is posted, so refused quits count as well.
    ++static_cast<RunningLoop*>(inSelf)->quits;
    PostQuitCommand(inTimer, nullptr);
  }
  static void Unlock(EventLoopTimerRef, void* inSelf) {
    auto* self = static_cast<RunningLoop*>(inSelf);
    // The window has to be looked at from inside the loop, since the accepted quit hides it again
    // before RunApplication returns.
    CXAppMenuWindow* window = self->application->GetMenuBarWindow();
    self->menuBarWindowShown = window != nullptr && IsWindowVisible(window->GetWindowRef());
    self->document.UnlockCmds();
    self->quitsBeforeUnlock = self->quits;
  }
};

TEST_F(CTessaphonAppTest, TheLoopRunsUntilAQuitIsAcceptedAndTheMenuBarWindowShowsMeanwhile) {
  // Declared outside the application's scope, so the document and the counters that the timers
  // write to outlive the application.
  RunningLoop loop;
  {
    StepApp application;
    loop.application = &application;
    loop.document.LockCmds();
    EventLoopTimerRef quit = nullptr;
    EventLoopTimerRef unlock = nullptr;
    // Quit repeats at 0.2 s and 0.4 s, while Unlock, with interval 0, fires once at 0.3 s between
    // them. That yields one quit before the unlocking and two in all; moving either time changes
    // the counts expected below.
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0.2, &RunningLoop::Quit, &loop, &quit);
    InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &RunningLoop::Unlock, &loop, &unlock);
    EXPECT_EQ(application.RunApplication(), 0);
    // The quit at 0.2 s was refused while the document's commands were locked; the next one ended it.
    EXPECT_EQ(loop.quitsBeforeUnlock, 1);
    EXPECT_EQ(loop.quits, 2);
    EXPECT_TRUE(loop.menuBarWindowShown);
    EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
    // The window still exists after the loop and is merely hidden; it goes with the application.
    EXPECT_FALSE(IsWindowVisible(application.GetMenuBarWindow()->GetWindowRef()));
    // The repeating timer holds a pointer to loop, so it must be removed before loop goes out of
    // scope.
    RemoveEventLoopTimer(quit);
  }
  ExpectNothingLeft();
}

}  // namespace
}  // namespace tph::test
