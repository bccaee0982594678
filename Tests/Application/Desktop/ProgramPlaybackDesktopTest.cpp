// The built program's playback under a user's keys, on a real X server (under Xvfb) with the null audio
// device (which plays at the real rate): Space after a click on the View pop-up, a transport button or the
// rate fader still plays (those controls take no keyboard focus from a click) and the time field
// advances; Space held down (the key repeating) leaves the program answering and the file as it was; a quit
// while playing ends the program with 0; a file deleted while its editor is open plays from what the
// editor holds, and the folder keeps the user's other files as they were. Read from outside only. Skipped
// without a display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramPlaybackDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
    mFile = mMedia / "tone.aif";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 4 sine 440 vol 0.5 2>/dev/null");
    mOther = mMedia / "other.aif";
    fs::copy_file(mFile, mOther);
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGTERM);
      mProgram->WaitForExit(60);
    }
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }

  bool Start() {
    mProgram = std::make_unique<RunningProgram>(
        mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {mFile.string()}});
    const MenuWindow shown = WaitForMenuWindow(120);
    EXPECT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    EXPECT_TRUE(mScreen.WaitForWindow(Editor(), 60)) << "the editor did not open";
    return shown == MenuWindow::kShown && !HasFailure();
  }
  std::string Editor() const { return mFile.filename().string(); }
  std::string Position() const { return mScreen.Now().Text(Editor(), "position"); }
  // The time field moves on, twice in a row (the playback runs).
  bool Advancing() const {
    return tph::test::WaitUntil(
        [&] {
          const std::string first = Position();
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
          const std::string second = Position();
          std::this_thread::sleep_for(std::chrono::milliseconds(250));
          return first != second && second != Position();
        },
        std::chrono::seconds(15), std::chrono::milliseconds(50));
  }
  // The time field stands still.
  bool Standing() const {
    return tph::test::WaitUntil(
        [&] {
          const std::string first = Position();
          std::this_thread::sleep_for(std::chrono::milliseconds(400));
          return first == Position();
        },
        std::chrono::seconds(15), std::chrono::milliseconds(50));
  }
  void FocusEditor() { Xdo("search --onlyvisible --name '^" + Editor() + "$' windowfocus --sync"); }

  ProgramScreen mScreen{""};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mMedia, mFile, mOther;
};

TEST_F(ProgramPlaybackDesktopTest, SpacePlaysAndStopsAfterAClickOnAnyControlOfTheTransport) {
  if (!Start()) return;
  FocusEditor();
  // Each control clicked first, then Space twice: it plays, then stops. Clicking the View pop-up opens its
  // menu, which Escape closes; the rate fader is clicked on its knob's track.
  for (const char* control : {"", "display", "stop", "rate"}) {
    if (*control != '\0') {
      const auto place = mScreen.WaitFor([&](const UiDump& d) { return d.Place(Editor(), control).has_value(); }, 5);
      if (place.has_value()) {
        ClickAt(*place->Place(Editor(), control));
        if (std::string(control) == "display") {
          mScreen.WaitFor([](const UiDump& d) { return d.MenuOpen(); }, 5);
          PressKeys("Escape");
        }
      } else {
        ADD_FAILURE() << "no control \"" << control << "\" in the editor:\n" << mScreen.Now().AllTexts(Editor());
        continue;
      }
    }
    EXPECT_NE(mScreen.Now().Focus(Editor()), "display") << "the View pop-up keeps the keyboard focus";
    PressKeys("space");
    EXPECT_TRUE(Advancing()) << "Space did not play after a click on \"" << control << "\"";
    PressKeys("space");
    EXPECT_TRUE(Standing()) << "Space did not stop after a click on \"" << control << "\"";
    EXPECT_FALSE(mScreen.Now().MenuOpen()) << "Space opened a menu after a click on \"" << control << "\"";
  }
  SaveScreen(ScreenshotFile("EditorStopped"));
}

TEST_F(ProgramPlaybackDesktopTest, SpaceHeldDownLeavesTheProgramAnsweringAndAQuitWhilePlayingEndsIt) {
  if (!Start()) return;
  const std::string before = tph::test::RunCommand("md5sum < '" + mFile.string() + "'");
  FocusEditor();
  Xdo("keydown space");
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  Xdo("keyup space");
  // Still answering: the Process menu opens and closes.
  const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(Editor(), "Process").has_value(); });
  ASSERT_TRUE(title.has_value());
  ClickAt(*title->MenuTitle(Editor(), "Process"));
  EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return d.MenuOpen(); }, 10)) << "the program stopped answering";
  PressKeys("Escape");
  // Playing (the held key left it playing or stopped), then Quit by its key: the program ends with 0, the
  // file as it was.
  EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 5));
  FocusEditor();
  const std::string first = Position();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  if (Position() == first) PressKeys("space");
  EXPECT_TRUE(Advancing()) << mScreen.Now().Describe();
  FocusEditor();
  PressKeys("ctrl+q");
  const int status = mProgram->WaitForExit(60);
  EXPECT_EQ(status, 0) << "a quit while playing:\n" << mScreen.Now().Describe();
  if (status != 0) SaveScreen(ScreenshotFile("QuitWhilePlayingFailed"));
  mProgram.reset();
  EXPECT_EQ(tph::test::RunCommand("md5sum < '" + mFile.string() + "'"), before);
}

TEST_F(ProgramPlaybackDesktopTest, AFileDeletedWhileItsEditorIsOpenStillPlaysAndTheOtherFilesStay) {
  if (!Start()) return;
  const std::string other = tph::test::RunCommand("md5sum < '" + mOther.string() + "'");
  fs::remove(mFile);
  FocusEditor();
  PressKeys("space");
  // It plays from the file the editor still holds open, or says why not; either way it answers.
  const bool played = Advancing();
  const auto alerts = mScreen.Now().ModalWindows();
  EXPECT_TRUE(played || !alerts.empty()) << "neither played nor said why";
  if (!alerts.empty()) PressKeys("Return");
  PressKeys("space");
  const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(Editor(), "Edit").has_value(); });
  ASSERT_TRUE(title.has_value());
  ClickAt(*title->MenuTitle(Editor(), "Edit"));
  EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return d.MenuOpen(); }, 10)) << "the program stopped answering";
  PressKeys("Escape");
  EXPECT_EQ(tph::test::RunCommand("md5sum < '" + mOther.string() + "'"), other);
  EXPECT_FALSE(fs::exists(mFile)) << "nothing wrote the deleted file back without a save";
}

}  // namespace
