// The program's application object on the headless host, in a sandbox home with the null audio device:
// the start-up's 21 steps behind the splash with their lines and bar, each step failing in turn (the
// alert of its code, the splash closed, a teardown that leaves no singleton), an old system, a foreign
// exception, and the quit request's answers.
#include "Application/TessaphonAppFixture.h"

#include <sys/stat.h>

#include <csignal>

namespace tph::test {
namespace {


// A full start-up is run and then undone by leaving the inner block, so the checks after it see
// the state once the application has been destroyed. The fixture's StepApp records the splash
// lines, the bar values and the bar's maximum as the steps pass, which lets the order be compared
// after the splash itself has gone.
TEST_F(CTessaphonAppTest, StartUpRunsTheStepsInOrderBehindTheSplashAndTheTeardownUndoesThem) {
  {
    // The block bounds the application's life: its destructor runs the teardown, and the
    // preferences file is looked for afterwards.
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    ASSERT_EQ(application.InitApplication(), 0);
    // The streamed message reads the first entry of the log, which is evaluated just when the
    // expectation fails, so an empty log is not indexed on success.
    EXPECT_TRUE(TBTest::AlertLog().empty()) << TBTest::AlertLog()[0].message;
    std::vector<std::string> lines;
    std::vector<SInt32> bars;
    for (SInt16 step = 1; step <= 21; ++step) {
      lines.push_back(ListItem(kAppStartUpStepsList, step));
      // Step 1 gives 0, step 2 gives 255 and step 20 gives 19 * 255 = 4845, which is already the
      // maximum. Steps 20 and 21 therefore show the same full bar.
      bars.push_back(std::min<SInt32>((step - 1) * 255, 4845));  // 5100 at the last step, held at the maximum
    }
    EXPECT_EQ(application.lines, lines);
    EXPECT_EQ(application.bars, bars);
    EXPECT_EQ(application.maximum, 4845);
    // The splash has to be gone by the time InitApplication returns, not merely by the time the
    // application is destroyed.
    EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);

    EXPECT_NE(CTimePoller::GetTimePoller(), nullptr);
    EXPECT_NE(CAudioDriverRouter::GetAudioDriverRouter(), nullptr);
    // The singleton and the application's own accessor must name the same manager. The line after
    // rules out that they agree by both being null.
    EXPECT_EQ(CAudioGeneratorManager::GetAudioGeneratorManager(), application.GetAudioGeneratorManager());
    EXPECT_NE(application.GetAudioGeneratorManager(), nullptr);
    EXPECT_NE(CAudioFileFactory::GetAudioFileFactory(), nullptr);
    EXPECT_NE(CAudioFileClipboard::GetAudioFileClipboard(), nullptr);
    EXPECT_NE(CProgressBarUser::GetDefaultProgressBarImp(), nullptr);
    EXPECT_NE(CAppTextTraits::GetCAppTextTraits(), nullptr);
    EXPECT_NE(application.GetPrefManager(), nullptr);
    EXPECT_NE(application.GetMasterOutRecDoc(), nullptr);
    // With no document objecting, an attempted quit answers 0. Elsewhere in these tests a refusal
    // is the code 'asrt'.
    EXPECT_EQ(application.DoAttemptQuit('ask '), 0);
  }
  // The preferences file of the product's name was written by the first start.
  FSRef folder;
  ASSERT_EQ(FSFindFolder(kOnSystemDisk, kPreferencesFolderType, kCreateFolder, &folder), noErr);
  UInt8 path[1024] = {};
  ASSERT_EQ(FSRefMakePath(&folder, path, sizeof path), noErr);
  // The content is not examined, just that the file can be read and has some bytes. An absent file
  // would fail here as well, provided that reading it gives an empty string.
  EXPECT_FALSE(SandboxHome::ReadFile(reinterpret_cast<const char*>(path) + std::string("/Tessaphon 3.0 Preferences")).empty());
}

// The MIDI step: its start in the second step (before the sends clipboard of the fourth), its stop in the
// teardown after the sends clipboard went; a start that fails is shown once (12005 item 7) and start-up
// goes on.
TEST_F(CTessaphonAppTest, TheMIDIStepStartsInTheSecondStepAndAFailureIsShownOnceWithoutStoppingStartUp) {
  // The first pass uses a start that succeeds, the second one that fails with -10230. The expected
  // order of calls is the same for both, so a failed start is still followed by the stop in the
  // teardown.
  for (const SInt32 code : {SInt32(0), SInt32(-10230)}) {
    TBTest::Reset();
    // The answer to the expected alert is queued before start-up begins, because the alert comes
    // up in the middle of InitApplication. The successful pass queues nothing and expects an empty
    // log.
    if (code != 0) TBTest::Alert(1);
    std::vector<std::string> calls;
    // Both hooks capture locals of this loop pass by reference, so they have to be cleared before
    // the pass ends. The clipboard's singleton serves as the clock: null means that it is not made
    // yet in the start, and already gone in the stop.
    CTessaphonApp::SetMIDIHooks({[&] {
                                   calls.push_back(CAESendsMgrClipboard::GetAESendsMgrClip() == nullptr
                                                       ? "start before the clipboard"
                                                       : "start after the clipboard");
                                   return code;
                                 },
                                 [&] {
                                   calls.push_back(CAESendsMgrClipboard::GetAESendsMgrClip() == nullptr
                                                       ? "stop after the clipboard"
                                                       : "stop before the clipboard");
                                 }});
    {
      StepApp application;
      ASSERT_EQ(application.PreInitialize(), 0);
      // The result stays 0 even when the MIDI start returned an error, which is what separates
      // this from a failing step.
      ASSERT_EQ(application.InitApplication(), 0) << code;
      if (code == 0) {
        EXPECT_TRUE(TBTest::AlertLog().empty()) << code;
      } else {
        ASSERT_EQ(TBTest::AlertLog().size(), 1u) << code;
        EXPECT_EQ(TBTest::AlertLog()[0].message, ListItem(kAppStartUpAlertsList, 7));
        EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(code)), std::string::npos);
      }
      EXPECT_NE(application.GetAudioGeneratorManager(), nullptr) << code;
      EXPECT_EQ(application.DoAttemptQuit('ask '), 0);
    }
    // Compared after the block, because the stop is called while the application is being
    // destroyed. The exact vector also proves that neither hook ran twice.
    EXPECT_EQ(calls, (std::vector<std::string>{"start before the clipboard", "stop after the clipboard"})) << code;
    // Drops the hooks that refer to this pass's calls and code. Left in place, a later application
    // would call into variables that no longer exist.
    CTessaphonApp::SetMIDIHooks({});
  }
}

// A mixer-window maker that cannot make the audio control window (a nib without its master section): the
// alert of list 12005 item 2 with the code, once, and start-up goes on without the window or its drawer.
TEST_F(CTessaphonAppTest, AnAudioControlWindowThatCannotBeMadeIsShownOnceAndStartUpGoesOn) {
  TBTest::Reset();
  TBTest::Alert(1);
  int asked = 0;
  // The replacement ignores its arguments, counts the request and fails. The maker it displaces is
  // kept so that it can be put back at the end.
  const auto previous = CAppSeams::SetMixerWindowMaker(
      [&](EAppMixerWindow, CAudioManager*, CAudioOutputManager*, CAppMixerWindow*,
          std::unique_ptr<CAppMixerWindow>&) -> SInt32 {
        ++asked;
        return -10245;
      });
  {
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    ASSERT_EQ(application.InitApplication(), 0);
    ASSERT_EQ(TBTest::AlertLog().size(), 1u);
    EXPECT_EQ(TBTest::AlertLog()[0].message, ListItem(kAppStartUpAlertsList, 2));
    EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(-10245)), std::string::npos);
    // The maker is asked for the window once. A count of 2 would mean that the drawer was
    // requested although there was no window to attach it to.
    EXPECT_EQ(asked, 1) << "no drawer is asked for without its window";
    EXPECT_EQ(application.GetAudioControlWnd(), nullptr);
    EXPECT_NE(application.GetAudioGeneratorManager(), nullptr) << "start-up went on";
    EXPECT_EQ(application.DoAttemptQuit('ask '), 0);
  }
  // Restored after the application has been destroyed, and before asked goes out of scope, since
  // the replacement captures it by reference.
  CAppSeams::SetMixerWindowMaker(previous);
}

// Runs start-up once for each row, with the step of that row made to fail with the code of that
// row. Every pass has an application of its own, and the check for leftovers comes after its
// destruction, so a singleton surviving one failure is reported under that step and not under the
// next.
TEST_F(CTessaphonAppTest, AFailingStepStopsStartUpWithTheAlertOfItsCodeAndTheTeardownTouchesOnlyWhatWasMade) {
  struct Case {
    SInt32 step;
    SInt32 code;
    const char* message;  // null: the code's own text
  };
  // Steps 5 and 11 use system file errors, whose alert carries a text belonging to the code. The
  // test leaves that wording open and checks just the error ID in the explanation. The other rows
  // expect the general start-up failure message.
  const Case cases[] = {
      {1, 12345, kStartUpFailed}, {5, fnfErr, nullptr},      {6, 12345, kStartUpFailed},
      {7, err_NilPointer, kStartUpFailed}, {8, 12345, kStartUpFailed}, {9, 12345, kStartUpFailed},
      {10, 12345, kStartUpFailed}, {11, ioErr, nullptr},     {12, 12345, kStartUpFailed},
      {13, err_NilPointer, kStartUpFailed}, {21, 12345, kStartUpFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("step " + std::to_string(c.step));
    // Empties the alert log, so that a size of 1 below refers to this case alone.
    TBTest::Reset();
    {
      StepApp application;
      // The failure is set before PreInitialize and takes effect when InitApplication reaches the
      // step.
      application.failStep = c.step;
      application.failCode = c.code;
      ASSERT_EQ(application.PreInitialize(), 0);
      TBTest::Alert(1);
      // The step's code must come back unchanged as the result, for instance fnfErr from step 5,
      // and not be replaced by a general failure code.
      EXPECT_EQ(application.InitApplication(), c.code);
      ASSERT_EQ(TBTest::AlertLog().size(), 1u);
      if (c.message != nullptr) {
        EXPECT_EQ(TBTest::AlertLog()[0].message, c.message);
      }
      EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(c.code)), std::string::npos)
          << TBTest::AlertLog()[0].explanation;
      // A step's line is shown before its work is done, so the failing step counts too: a failure
      // in step 5 leaves five lines, and step 6 is not announced.
      EXPECT_EQ(application.lines.size(), size_t(c.step));
      EXPECT_EQ(CXSplashDLG::GetSplashDLG(), nullptr);
      // The state stays where the constructor left it, so a failed start-up cannot be mistaken for
      // a running or a quitting application.
      EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
    }
    // Outside the block on purpose: the teardown belongs to the destructor, and the singletons may
    // still exist before it.
    ExpectNothingLeft();
  }
}

// An exception that is not of the program's own kind carries no result code. Start-up must catch
// it all the same and report memFullErr, both as its result and in the alert.
TEST_F(CTessaphonAppTest, AForeignExceptionIsAMemoryShortage) {
  {
    StepApp application;
    application.failStep = 4;
    // Makes step 4 throw the foreign exception in place of a failure with a code, so failCode is
    // left unset.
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
  // The version is binary-coded decimal: 0x1015 reads as 10.1.5, just below the 10.2 that start-up
  // accepts.
  SystemTesting::SetGestalt('sysv', 0x1015);
  {
    StepApp application;
    ASSERT_EQ(application.PreInitialize(), 0);
    // Two answers are queued because two alerts follow one another: the first tells of the system
    // version, the second of the failed start-up.
    TBTest::Alert(1);
    TBTest::Alert(1);
    EXPECT_EQ(application.InitApplication(), kResultSystemTooOld);
    ASSERT_EQ(TBTest::AlertLog().size(), 2u);
    EXPECT_EQ(TBTest::AlertLog()[0].message, ListItem(kAppStartUpAlertsList, 6));
    // The two alerts carry different IDs, 2396 in the first and 2413 in the second, so a swapped
    // order would be noticed.
    EXPECT_NE(TBTest::AlertLog()[0].explanation.find(ErrorID(2396)), std::string::npos);
    EXPECT_EQ(TBTest::AlertLog()[1].message, kStartUpFailed);
    EXPECT_NE(TBTest::AlertLog()[1].explanation.find(ErrorID(2413)), std::string::npos);
    // No step line was recorded, which shows that the version is checked before step 1.
    EXPECT_TRUE(application.lines.empty());
  }
  // 10.2 is enough.
  SystemTesting::SetGestalt('sysv', 0x1020);
  StepApp application;
  EXPECT_EQ(application.CheckSystemVersion(), 0);
}

// A document with locked commands blocks the quit without being asked to close. The refusal must
// leave the application state untouched, so that the same application can quit once the lock is
// released.
TEST_F(CTessaphonAppTest, QuitIsRefusedWhileADocumentsCommandsAreLocked) {
  StepApp application;
  apptest::TestDocument document(false);
  document.LockCmds();
  EXPECT_EQ(application.DoAttemptQuit('ask '), SInt32('asrt'));
  EXPECT_EQ(application.GetAppState(), kAppStateConstructed);
  document.UnlockCmds();
  // DoQuit is used here and not DoAttemptQuit, because the state has to change to quitting after
  // the accepted request.
  EXPECT_EQ(application.DoQuit('ask '), 0);
  EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
}

// The alerts of a failed start-up and of the conversion question, as the desktop shows them.
std::string SaveAlertScreenshot(const std::string& inName, const std::string& inScheme) {
  // An empty result stands for having no alert or no picture of it. The callers expect a non-empty
  // path, so a missing picture fails their test and nothing is copied.
  if (TBTest::AlertLog().empty() || TBTest::AlertLog().back().imagePath.empty()) return {};
  const std::filesystem::path folder = std::string(TPH_BUNDLE_DIR) + "/../Screenshots";
  // The folder is made by whichever screenshot comes first: this test may run alone, or first.
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / (inName + "-" + inScheme + ".png");
  // Takes the picture of the latest alert. Overwriting is needed because the name depends only on
  // the subject and the scheme, and so is the same in every run.
  std::filesystem::copy_file(TBTest::AlertLog().back().imagePath, path,
                             std::filesystem::copy_options::overwrite_existing);
  return path.string();
}

// Provokes the same failure, step 6 with code 12345, once in each colour scheme and keeps the
// picture of its alert.
TEST_F(CTessaphonAppTest, ScreenshotsOfTheStartUpFailureAlert) {
  const std::string folder = Path("alerts");
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::Reset();
    // The scheme and the snapshot folder are set before the application starts, since the alert is
    // drawn during InitApplication.
    TBTest::SetColorScheme(scheme);
    TBTest::SnapshotAlerts(folder);
    {
      StepApp application;
      application.failStep = 6;
      application.failCode = 12345;
      ASSERT_EQ(application.PreInitialize(), 0);
      TBTest::Alert(1);
      EXPECT_EQ(application.InitApplication(), 12345);
    }
    EXPECT_FALSE(SaveAlertScreenshot("ApplicationStartUpFailure", name).empty()) << name;
  }
  // Snapshots and the dark scheme are settings outside the application object, so they are put
  // back by hand for the tests that follow.
  TBTest::SnapshotAlerts("");
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

// A document of the test whose commands a timer unlocks, while another notes the menu bar window.
struct RunningLoop {
  apptest::TestDocument document{false};
  StepApp* application = nullptr;
  bool menuBarWindowShown = false;
  int quitsBeforeUnlock = 0;
  int quits = 0;
  // Counts first and posts second, so that the number includes the request being made.
  static void Quit(EventLoopTimerRef inTimer, void* inSelf) {
    ++static_cast<RunningLoop*>(inSelf)->quits;
    PostQuitCommand(inTimer, nullptr);
  }
  // Samples the window and the quit count while the loop is still running, as both would look
  // different after it has ended. The window pointer is tested before use, so a missing window is
  // recorded as not shown.
  static void Unlock(EventLoopTimerRef, void* inSelf) {
    auto* self = static_cast<RunningLoop*>(inSelf);
    CXAppMenuWindow* window = self->application->GetMenuBarWindow();
    self->menuBarWindowShown = window != nullptr && IsWindowVisible(window->GetWindowRef());
    self->document.UnlockCmds();
    self->quitsBeforeUnlock = self->quits;
  }
};

TEST_F(CTessaphonAppTest, TheLoopRunsUntilAQuitIsAcceptedAndTheMenuBarWindowShowsMeanwhile) {
  RunningLoop loop;
  {
    StepApp application;
    loop.application = &application;
    // Locked before the loop starts, so that the first quit request is certain to meet a refusal.
    loop.document.LockCmds();
    EventLoopTimerRef quit = nullptr;
    EventLoopTimerRef unlock = nullptr;
    // Repeats every 0.2 s, so it posts at 0.2 and again at 0.4. The unlocking timer has an
    // interval of 0, fires once at 0.3, and falls between the two.
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0.2, &RunningLoop::Quit, &loop, &quit);
    InstallEventLoopTimer(GetMainEventLoop(), 0.3, 0, &RunningLoop::Unlock, &loop, &unlock);
    // Blocks until a quit is accepted. Were the lock not released, the repeated requests would be
    // refused without end and the test would hang.
    EXPECT_EQ(application.RunApplication(), 0);
    // The quit at 0.2 s was refused while the document's commands were locked; the next one ended it.
    EXPECT_EQ(loop.quitsBeforeUnlock, 1);
    EXPECT_EQ(loop.quits, 2);
    EXPECT_TRUE(loop.menuBarWindowShown);
    EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
    // Visible during the loop and hidden after it: the accepted quit hides the menu bar window
    // before the application is destroyed.
    EXPECT_FALSE(IsWindowVisible(application.GetMenuBarWindow()->GetWindowRef()));
    // The quit timer repeats and holds a pointer to loop, so it must not outlive this test. The
    // unlocking timer has fired its one time.
    RemoveEventLoopTimer(quit);
  }
  ExpectNothingLeft();
}

// A quit signal ends the program through its quit whatever question is up: a question of start-up (as the
// plug-in scan asks), taking its Cancel, start-up then finishing and the loop quitting at its first turn;
// or the raw-format dialog in the loop, cancelled so that nothing opens.
TEST_F(CTessaphonAppTest, AQuitSignalEndsTheProgramThroughItsQuitWhateverQuestionIsUp) {
  // Has to come before the first signal, because SIGTERM's default action would end the test
  // process itself.
  ASSERT_EQ(TBWatchQuitSignals(), noErr);
  {
    StepApp application;
    // Makes step 10 put up a question, during which the signal arrives. No button is queued for
    // it: the signal is what has to answer it.
    application.askStep = 10;
    TBTest::SignalDuringAlert(SIGTERM);
    EXPECT_EQ(application.RunApplication(), 0);
    EXPECT_EQ(application.questionAnswer, kAlertStdAlertCancelButton);
    // The signal does not abort start-up halfway. All 21 steps are announced, and the pending quit
    // is taken when the loop begins.
    EXPECT_EQ(application.lines.size(), 21u) << "start-up went on to its end";
    EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
  }
  ExpectNothingLeft();
  {
    // The list of editors is shared between tests, so it is emptied first. Otherwise the check
    // that nothing opened could meet older entries.
    apptest::EditorsMade().clear();
    apptest::InstallEditorMaker();
    StepApp application;
    const std::string notes = Path("notes.txt");
    // Sixty-four letters are no audio file, so opening the file leads to the raw-format dialog.
    SandboxHome::WriteFile(notes, std::string(64, 'x'));
    // Carries the application and the file into the timer and the result back out. The start value
    // of -1 tells a callback that did not run from one that succeeded with 0.
    struct Opening {
      StepApp* application;
      FSRef file;
      SInt32 result = -1;
    } opening{&application, RefOf(notes)};
    EventLoopTimerRef open = nullptr;
    // The file is opened from inside the loop, 0.2 s after it starts, so the dialog's modal loop
    // is nested in the application's. The lambda captures nothing because the timer takes a plain
    // function pointer.
    InstallEventLoopTimer(GetMainEventLoop(), 0.2, 0, [](EventLoopTimerRef, void* inOpening) {
      auto* o = static_cast<Opening*>(inOpening);
      o->result = o->application->OpenDocument(&o->file);
    }, &opening, &open);
    bool dialogUp = false;
    // Acts once the dialog is up and sends the signal to this very process. It presses no button,
    // so the dialog can end only through the signal.
    toolkit_test::WhenModal user([&](WindowRef) {
      dialogUp = true;
      kill(getpid(), SIGTERM);
    });
    EXPECT_EQ(application.RunApplication(), 0);
    EXPECT_TRUE(dialogUp);
    // Cancelling the dialog counts as success for OpenDocument: 0, with no editor made.
    EXPECT_EQ(opening.result, 0);
    EXPECT_TRUE(apptest::EditorsMade().empty()) << "the dialog's Cancel opened nothing";
    EXPECT_EQ(application.GetAppState(), kAppStateQuitting);
  }
  ExpectNothingLeft();
  CAppSeams::Reset();
  // Undone at the end, after both applications have gone, so that the watching does not extend to
  // later tests.
  TBStopWatchingQuitSignals();
}

// Three files of different kinds get an editor each, in the order of opening. Opening one again
// must find the existing editor through its file.
TEST_F(OpeningByKindTest, AudioFilesOpenInAnEditorAndAnOpenOneComesToTheFront) {
  for (const char* name : {"Take.aif", "Take.wav", "Take.sd2"}) EXPECT_EQ(Open(File(name)), 0) << name;
  EXPECT_EQ(EditorNames(), (std::vector<std::string>{"Take.aif", "Take.wav", "Take.sd2"}));
  // Clears the entries of the three openings, so that the log below holds the effect of the
  // repeated opening alone.
  apptest::Log().clear();
  EXPECT_EQ(Open(Folder() + "/Take.wav"), 0);
  EXPECT_EQ(EditorNames().size(), 3u);
  // The single entry shows that the second opening brought the window forward and neither made nor
  // closed a document.
  EXPECT_EQ(apptest::Log(), std::vector<std::string>{"front Take.wav"});
  EXPECT_EQ(mApplication->OpenDocument(nullptr), SInt32(err_NilPointer));
}

TEST_F(OpeningByKindTest, AnyOtherFileOpensAsHeaderlessAudioProposing44100) {
  // A different rate is set beforehand, so that a dialog which took over the previous value would
  // propose 22050 and fail the test.
  CXRawFileFormatDLG::SetRawFileSampleRate(22050.0f);
  std::string proposed;
  {
    toolkit_test::WhenModal user([&](WindowRef inDialog) {
      auto* dialog = CXWindow::GetCXWindowFromWindowRef(inDialog);
      // Reads the proposed rate before Cancel is clicked, since the control goes away with the
      // dialog.
      proposed = TBTest::ControlText(dialog->FindControlByID('afFu', 1003));
      TBTest::Click(dialog->FindControlByID(kCXDialogSignature, kCXDialogCancelButtonID));
    });
    EXPECT_EQ(Open(File("notes.txt")), 0);
    // One run means that a single dialog came up; cancelling did not bring a second question.
    EXPECT_EQ(user.runs, 1);
  }
  EXPECT_EQ(proposed, "44100");
  EXPECT_TRUE(EditorNames().empty()) << "Cancel opens nothing";
}

// What is no file of any kind is refused before anything reads it, with the factory's one alert: a folder
// (whatever its name), a pipe (which would block its reader) and a file gone since it was named; the
// command line's file that is not there is told of the same way.
TEST_F(OpeningByKindTest, AFolderAPipeOrAFileGoneIsRefusedUnreadWithOneAlert) {
  struct Case {
    const char* name;
    enum { kFolder, kPipe, kGone } kind;
    std::string message;
    SInt32 code;
  };
  const Case cases[] = {
      {"Takes", Case::kFolder, ListItem(12001, 20), notAFileErr},
      {"Takes.wav", Case::kFolder, ListItem(12001, 20), notAFileErr},
      {"live feed", Case::kPipe, ListItem(12001, 20), notAFileErr},
      {"live feed.aif", Case::kPipe, ListItem(12001, 20), notAFileErr},
      {"gone.wav", Case::kGone, "Error: File not found", fnfErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Folder() + "/" + c.name;
    if (c.kind == Case::kFolder) std::filesystem::create_directory(path);
    if (c.kind == Case::kPipe) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }
    // The file must exist while its reference is made and vanish before it is opened, hence the
    // creation here and the removal two lines further down.
    if (c.kind == Case::kGone) File(c.name);
    FSRef file = RefOf(path);
    if (c.kind == Case::kGone) std::filesystem::remove(path);
    // The log is not reset between rows, so the count is taken anew and compared as a difference
    // of one.
    const size_t alerts = TBTest::AlertLog().size();
    TBTest::Alert(1);
    EXPECT_EQ(mApplication->OpenDocument(&file), c.code);
    ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1) << "no raw-format dialog, no second alert";
    EXPECT_EQ(TBTest::AlertLog().back().message, c.message);
    // The whole explanation is compared, not searched: the error ID and a line end, with nothing
    // added.
    EXPECT_EQ(TBTest::AlertLog().back().explanation, ErrorID(c.code) + "\n");
    EXPECT_TRUE(EditorNames().empty());
  }
  const size_t alerts = TBTest::AlertLog().size();
  TBTest::Alert(1);
  ::testing::internal::CaptureStderr();
  // Launching reports noErr although the named file does not exist. The user learns of it from the
  // alert, and the program starts regardless.
  ASSERT_EQ(TBTest::LaunchWith({Folder() + "/never there.aif"}), noErr);
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(TBTest::AlertLog().size(), alerts + 1);
  EXPECT_EQ(TBTest::AlertLog().back().message, "Error: File not found");
}

TEST_F(OpeningByKindTest, AnImportableFileIsConvertedOnlyAfterTheQuestionAndAFailedConversionLeavesNothing) {
  // Cancel: nothing asked further, nothing made.
  const std::string song = File("song.mp3", "not an mp3 at all");
  // Button 2 is the Cancel of the conversion question. Since no answer for a file dialog is
  // queued, an empty NavLog confirms that the question comes first.
  TBTest::Alert(2);
  EXPECT_EQ(Open(song), 0);
  ASSERT_EQ(TBTest::AlertLog().size(), 1u);
  EXPECT_NE(TBTest::AlertLog()[0].message.find("needs to be converted"), std::string::npos);
  EXPECT_TRUE(TBTest::NavLog().empty());

  // OK: the destination proposed as the file's name with ".aif"; the conversion of bytes that are no
  // sound fails with its alert, the file the user named keeps its contents and no hidden file is left.
  File("song.aif", "the user's own file");
  // The answers are queued in the order in which they are needed: OK to the question, the
  // destination, and finally the dismissal of the failure alert.
  TBTest::Alert(1);
  TBTest::Nav().SaveAs(Folder(), "song.aif", true);
  TBTest::Alert(1);
  // The result is 0 although the conversion failed, because the user has been told by the alert. A
  // caller cannot infer from 0 that an editor opened.
  EXPECT_EQ(Open(song), 0);
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  EXPECT_EQ(TBTest::NavLog()[0].saveName, "song.aif");
  // The log has grown across both openings: the cancelled question, the accepted question and the
  // failure make three, so the failure is at index 2.
  ASSERT_EQ(TBTest::AlertLog().size(), 3u);
  EXPECT_EQ(TBTest::AlertLog()[2].message, ListItem(12015, 1));
  EXPECT_NE(TBTest::AlertLog()[2].explanation.find(ErrorID(2396)), std::string::npos);
  // The exact list of names would reveal a temporary file left behind by the failed conversion.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"song.aif", "song.mp3"}));
  EXPECT_EQ(SandboxHome::ReadFile(Folder() + "/song.aif"), "the user's own file");
  EXPECT_TRUE(EditorNames().empty());
}

// The successful counterpart, with a real MP3 from the fixtures. The source stays beside the
// result, and the editor belongs to the converted file, not to the MP3.
TEST_F(OpeningByKindTest, AnMP3IsConvertedToAIFFBesideAndOpensInAnEditor) {
  const std::string song = Folder() + "/tone.mp3";
  std::filesystem::copy_file(SourceDir() + "/Tests/Platform/Media/Fixtures/Fuzz/tone.mp3", song);
  TBTest::Alert(1);
  TBTest::Nav().SaveAs(Folder(), "tone.aif");
  EXPECT_EQ(Open(song), 0);
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"tone.aif", "tone.mp3"}));
  // An AIFF file begins with the chunk identifier FORM, so four bytes are enough to tell the
  // result from a renamed MP3.
  EXPECT_EQ(SandboxHome::ReadFile(Folder() + "/tone.aif").substr(0, 4), "FORM");
  EXPECT_EQ(EditorNames(), std::vector<std::string>{"tone.aif"});
}

TEST_F(OpeningByKindTest, QuitAsksEachDocumentAndACancelKeepsTheProgramRunning) {
  ASSERT_EQ(Open(File("Take.aif")), 0);
  ASSERT_EQ(Open(File("Mix.wav")), 0);
  ASSERT_EQ(apptest::EditorsMade().size(), 2u);
  // The documents stand in the order of opening, so index 1 is Mix.wav.
  apptest::ManagedDoc* mix = apptest::EditorsMade()[1];
  mix->modified = true;
  // Scripts the answer to the document's close question, so that the quit meets a cancel at the
  // second document.
  mix->closeAnswer = userCanceledErr;  // the user cancels its question
  apptest::Log().clear();
  // A cancelled document makes the whole quit answer 'asrt', but what was closed before it stays
  // closed: Take.aif does not come back.
  EXPECT_EQ(mApplication->DoQuit('ask '), SInt32('asrt'));
  EXPECT_NE(mApplication->GetAppState(), kAppStateQuitting);
  EXPECT_EQ(CAudioGeneratorDoc::GetAudioGeneratorDocList().GetCount(), 2u) << "the modified one and the master-output recorder";
  // Asked through the attempt path: the first document closed, the modified one kept.
  EXPECT_EQ(apptest::Log(), (std::vector<std::string>{"attempt close Take.aif", "close Take.aif",
                                                      "generator document deleted", "window deleted",
                                                      "attempt close Mix.wav"}));
  // The log shows that the first document was deleted, so its pointer is taken out of the list by
  // hand. What remains is Mix.wav at index 0.
  apptest::EditorsMade().erase(apptest::EditorsMade().begin());

  mix->closeAnswer = noErr;  // now the user saves it
  apptest::Log().clear();
  EXPECT_EQ(mApplication->DoQuit('ask '), 0);
  EXPECT_EQ(mApplication->GetAppState(), kAppStateQuitting);
  // The second attempt has just Mix.wav left to ask, which confirms that the first one is no
  // longer in the application's list.
  EXPECT_EQ(apptest::Log(), (std::vector<std::string>{"attempt close Mix.wav", "close Mix.wav",
                                                      "generator document deleted", "window deleted"}));
  apptest::EditorsMade().clear();
}

TEST_F(OpeningByKindTest, TheOpenDialogOpensEachChosenFileAndListsOnlyAudioFiles) {
  const std::string take = File("Take.aif");
  const std::string mix = File("Mix.wav");
  File("Loud.AIF");
  File("notes.txt");
  // Two of the files are chosen in one dialog, with Take.aif ahead of Mix.wav. The editors follow
  // this order of choice, while the dialog lists its items by name.
  TBTest::Nav().Open({take, mix});
  mApplication->DoOpenAudioFileByUser(1);
  ASSERT_EQ(TBTest::NavLog().size(), 1u);
  // ".AIF" fails the extension filter, but the file's type is "AIFF".
  EXPECT_EQ(TBTest::NavLog()[0].visibleItems, (std::vector<std::string>{"Loud.AIF", "Mix.wav", "Take.aif"}));
  EXPECT_EQ(EditorNames(), (std::vector<std::string>{"Take.aif", "Mix.wav"}));

  // A cancelled dialog adds nothing: the two editors from before remain the whole count.
  TBTest::Nav().Cancel();
  mApplication->DoOpenAudioFileByUser(1);
  EXPECT_EQ(EditorNames().size(), 2u);
}

TEST_F(OpeningByKindTest, TheRawDialogOpensTheChosenFileAsHeaderlessAudio) {
  // Equal bytes cannot contain a sound file's header, so an editor for this file means that it was
  // taken as bare samples.
  const std::string data = File("capture.pcm", std::string(4096, '\x10'));
  TBTest::Nav().Choose(data);
  EXPECT_EQ(mApplication->AskImportRawAudioFile(1), 0);
  EXPECT_EQ(EditorNames(), std::vector<std::string>{"capture.pcm"});
}

TEST_F(OpeningByKindTest, ANewFileIsMadeWhereTheUserSaysAndAReplacedOneIsExchangedWhole) {
  // The name is free, so no replacement is confirmed. In the second round below the third argument
  // agrees to replace the old file.
  TBTest::Nav().SaveAs(Folder(), "Fresh.aif");
  EXPECT_EQ(mApplication->AskNewAudioFileByUser(), 0);
  EXPECT_EQ(SandboxHome::ReadFile(Folder() + "/Fresh.aif").substr(0, 4), "FORM");
  EXPECT_EQ(EditorNames(), std::vector<std::string>{"Fresh.aif"});

  File("Old.aif", "the user's old file");
  TBTest::Nav().SaveAs(Folder(), "Old.aif", true);
  EXPECT_EQ(mApplication->AskNewAudioFileByUser(), 0);
  // The old text is gone and a complete AIFF stands in its place. Together with the list of names
  // this shows that the new file was not left under another name.
  EXPECT_EQ(SandboxHome::ReadFile(Folder() + "/Old.aif").substr(0, 4), "FORM");
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Fresh.aif", "Old.aif"})) << "no file left beside";

  TBTest::Nav().Cancel();
  // Cancelling answers 0 here, unlike the import below, which answers userCanceledErr.
  EXPECT_EQ(mApplication->AskNewAudioFileByUser(), 0);
  EXPECT_EQ(EditorNames().size(), 2u);
}

TEST_F(OpeningByKindTest, TheImportDialogChoosesTheFileThenConvertsIt) {
  TBTest::Nav().Cancel();
  // The import passes the cancel on to its caller as a code, and does so without an alert.
  EXPECT_EQ(mApplication->DoImportByQuickTime(), SInt32(userCanceledErr));
  EXPECT_TRUE(EditorNames().empty());

  const std::string song = Folder() + "/tone.mp3";
  std::filesystem::copy_file(SourceDir() + "/Tests/Platform/Media/Fixtures/Fuzz/tone.mp3", song);
  // Two file dialogs follow one another, first the one for the source and then the one for the
  // destination, and the answers are queued in that order. No alert answer is queued, unlike in
  // the test that opens an MP3 directly.
  TBTest::Nav().Choose(song);
  TBTest::Nav().SaveAs(Folder(), "tone.aif");
  EXPECT_EQ(mApplication->DoImportByQuickTime(), 0);
  EXPECT_EQ(EditorNames(), std::vector<std::string>{"tone.aif"});
}

TEST_F(OpeningByKindTest, CloseAllAndQuitTellTheEditorsThatEveryDocumentIsClosing) {
  std::vector<std::string> notices;
  // Writes to two places: notices holds the notifications alone, and the common log shows where
  // they fall among the closings of the documents.
  CAppSeams::SetClosingAllNotifier([&](bool inClosingAll) {
    notices.push_back(inClosingAll ? "closing all" : "closing all ended");
    apptest::Log().push_back(notices.back());
  });
  ASSERT_EQ(Open(File("Take.aif")), 0);
  ASSERT_EQ(Open(File("Mix.wav")), 0);
  apptest::EditorsMade()[1]->closeAnswer = userCanceledErr;
  apptest::Log().clear();
  // The menu's close-all asks each document; a cancel ends it, and the notice is withdrawn.
  EXPECT_TRUE(mApplication->ObeyCommand(1206, nullptr));
  EXPECT_EQ(apptest::Log(), (std::vector<std::string>{"closing all", "attempt close Take.aif", "close Take.aif",
                                                      "generator document deleted", "window deleted",
                                                      "attempt close Mix.wav", "closing all ended"}));
  apptest::EditorsMade().erase(apptest::EditorsMade().begin());
  // After the erasure Mix.wav has moved from index 1 to 0. It now agrees to close, so the quit can
  // pass.
  apptest::EditorsMade()[0]->closeAnswer = noErr;
  notices.clear();
  EXPECT_EQ(mApplication->DoQuit('ask '), 0);
  // The notice is withdrawn after a successful quit as well as after a cancel, so the two calls
  // stay paired either way.
  EXPECT_EQ(notices, (std::vector<std::string>{"closing all", "closing all ended"}));
  apptest::EditorsMade().clear();
}

TEST_F(OpeningByKindTest, MissingArgumentsAndClientsAreRefused) {
  CAudioFilePrms* prms = new CAudioFilePrms;
  // The length is the number of bytes in the path, 19 without the terminator. It names a place
  // that does not exist, so the calls that get as far as the file system fail there.
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>("/nowhere/at/all.aif"), 19, false);
  EXPECT_EQ(mApplication->DoNewAudioFileByUser(nullptr, false, prms), SInt32(err_NilPointer));
  EXPECT_EQ(mApplication->DoNewAudioFileByUser(url, false, nullptr), SInt32(err_NilPointer));
  // The same address and parameters with true as the second argument answer 'asrt', a refusal of
  // its own kind beside the null checks.
  EXPECT_EQ(mApplication->DoNewAudioFileByUser(url, true, prms), SInt32('asrt'));
  EXPECT_NE(mApplication->DoNewAudioFileByUser(url, false, prms), 0) << "a folder that does not exist";
  // These three are static callbacks and have no object of their own. Given null for their last
  // two arguments they answer -1 and do not crash.
  EXPECT_EQ(CTessaphonApp::CXAFFactoryDoNewAudioFile(url, false, prms, nullptr, nullptr), -1);
  EXPECT_EQ(CTessaphonApp::CXAFFactoryDoOpenAudioFile(url, 1, nullptr, nullptr), -1);
  EXPECT_EQ(CTessaphonApp::NavDoOpenRawDataCallback(url, 1, prms, nullptr, nullptr), -1);
  LArray list(sizeof(FSRef));
  FSRef item = RefOf(File("a.aif"));
  list.AddItem(&item, sizeof item);
  EXPECT_EQ(mApplication->GetAudioFileListByUser(nullptr, &item, 0), SInt32(err_NilPointer));
  EXPECT_EQ(mApplication->GetAudioFileListByUser(&list, nullptr, 0), SInt32(err_NilPointer));
  // A count of 0 is valid and empties the list: the item added above is gone afterwards, so the
  // call replaces the content and does not append to it.
  EXPECT_EQ(mApplication->GetAudioFileListByUser(&list, &item, 0), 0);
  EXPECT_EQ(list.GetCount(), 0u);
  EXPECT_TRUE(EditorNames().empty());
  // The address came from a Create function, so the test owns it and has to release it. The
  // parameters are given back through their own Release and not with delete.
  CFRelease(url);
  prms->Release(nullptr);
}

// This application was constructed but not started, so it has no document manager. The first two
// requests do nothing and answer 0, while the import reports err_NilPointer; the empty NavLog
// shows that each stopped before its dialog.
TEST_F(CTessaphonAppTest, WithoutTheDocumentManagerTheDialogsOfNewRawAndImportedFilesDoNotOpen) {
  StepApp bare;
  EXPECT_EQ(bare.AskImportRawAudioFile(1), 0);
  EXPECT_EQ(bare.AskNewAudioFileByUser(), 0);
  EXPECT_EQ(bare.DoImportByQuickTime(), SInt32(err_NilPointer));
  EXPECT_TRUE(TBTest::NavLog().empty());
}

TEST_F(OpeningByKindTest, ScreenshotsOfTheConversionQuestion) {
  const std::string song = File("song.mp3", "not an mp3 at all");
  for (TBTest::ColorScheme scheme : {TBTest::ColorScheme::kLight, TBTest::ColorScheme::kDark}) {
    const std::string name = scheme == TBTest::ColorScheme::kLight ? "light" : "dark";
    TBTest::SetColorScheme(scheme);
    // A folder for each scheme keeps the pictures of the two passes apart.
    TBTest::SnapshotAlerts(Path("alerts-" + name));
    // Cancel is enough here, as the picture is taken of the question and no conversion is wanted.
    TBTest::Alert(2);
    EXPECT_EQ(Open(song), 0);
    EXPECT_FALSE(SaveAlertScreenshot("ApplicationConversionQuestion", name).empty()) << name;
  }
  TBTest::SnapshotAlerts("");
  TBTest::SetColorScheme(TBTest::ColorScheme::kLight);
}

TEST(ApplicationFileFilters, TypesAndCaseSensitiveExtensions) {
  struct Case {
    const char* name;
    bool accepted;
  };
  // The rejected names mark the limits: a.AIF differs in case alone, aif has no dot, and a.aif.txt
  // has the right extension in the wrong place, so the last extension decides.
  const Case cases[] = {{"a.aif", true},  {"a.wav", true},  {"a.sd2", true},  {"a.aiff", true}, {"a.wave", true},
                        {"a.sd2f", true}, {"a.AIF", false}, {"a.mp3", false}, {"aif", false},   {"a.aif.txt", false}};
  StepApp application;
  for (const Case& c : cases) {
    // The created string belongs to the test and is released once the filter has answered.
    CFStringRef name = CFStringCreateWithCString(nullptr, c.name, kCFStringEncodingUTF8);
    EXPECT_EQ(application.SupportFileIdentifiedByDotExtension(name), c.accepted) << c.name;
    CFRelease(name);
  }
  // A missing name is simply not accepted, with no crash.
  EXPECT_FALSE(application.SupportFileIdentifiedByDotExtension(nullptr));
  for (UInt32 type : {UInt32('AIFF'), UInt32('WAVE'), UInt32('Sd2f')}) EXPECT_TRUE(application.SupportFileIdentifiedByOSType(type));
  // AIFC is refused by type although AIFF is accepted, and so is a type of 0. A file without a
  // type therefore depends on its extension.
  for (UInt32 type : {UInt32('AIFC'), UInt32('TPpj'), UInt32(0)}) EXPECT_FALSE(application.SupportFileIdentifiedByOSType(type));
}

}  // namespace
}  // namespace tph::test
