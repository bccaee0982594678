// The built program's failed opens as a user meets them, on a real X server (under Xvfb) with the null
// audio device: a file named on the command line that cannot be opened (a header cut short, random bytes,
// a folder, a pipe, a file that is not there) is told by exactly one alert, with what is wrong with that
// file; its OK leaves no editor and no second alert, and the program goes on to quit with 0. The alerts
// are read from outside (TPH_UI_DUMP), their screenshots written to Screenshots/. Skipped without a
// display or without xdotool.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramFailedOpensDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool")) GTEST_SKIP() << "no xdotool";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGKILL);
      mProgram.reset();
    }
    ProgramHomeTest::TearDown();
  }

  // The texts of every modal window shown, one block each.
  static std::vector<std::string> AlertTexts(const UiDump& inDump) {
    std::vector<std::string> texts;
    for (const UiLine& window : inDump.ModalWindows()) texts.push_back(inDump.AllTexts(window.At(1)));
    return texts;
  }

  ProgramScreen mScreen{fs::path()};
  fs::path mMedia;
  std::unique_ptr<RunningProgram> mProgram;
};

TEST_F(ProgramFailedOpensDesktopTest, AFileThatCannotBeOpenedIsToldByOneAlertOfWhatIsWrongWithIt) {
  std::string random(4000, '\0');
  for (size_t i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) % 251);
  enum class Kind { kFile, kFolder, kPipe, kMissing };
  struct Case {
    const char* name;
    Kind kind;
    std::string bytes;
    const char* text;  // what the alert says
    const char* shot;  // the screenshot's name, or none
  };
  const Case cases[] = {
      {"cut in its header.wav", Kind::kFile, std::string("RIFF\x10\0\0\0WAVEfmt ", 16),
       "This WAVE file cannot be opened: its fmt chunk (the sound's format) is missing or damaged.", "FailedOpenAlert"},
      {"random bytes.aif", Kind::kFile, random,
       "This AIFF file cannot be opened: its FORM chunk is missing or damaged.", nullptr},
      {"a folder.wav", Kind::kFolder, "",
       "This is a folder or a special file (a pipe or a device), not an audio file: it cannot be opened.", nullptr},
      {"a pipe.wav", Kind::kPipe, "",
       "This is a folder or a special file (a pipe or a device), not an audio file: it cannot be opened.", nullptr},
      {"never made.wav", Kind::kMissing, "", "File not found", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = mMedia / c.name;
    if (c.kind == Kind::kFile) std::ofstream(path, std::ios::binary) << c.bytes;
    if (c.kind == Kind::kFolder) fs::create_directory(path);
    if (c.kind == Kind::kPipe) {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    }

    mProgram = std::make_unique<RunningProgram>(
        mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {path.string()}});
    // The plug-in scan's question of a new home comes first (answered with Skip), then the alert.
    const MenuWindow shown = WaitForMenuWindow(120);
    ASSERT_NE(shown, MenuWindow::kUnanswerable) << "the plug-in scan's question could not be answered";
    const auto alert = mScreen.WaitFor(
        [&](const UiDump& d) {
          for (const std::string& texts : AlertTexts(d))
            if (texts.find(c.text) != std::string::npos) return true;
          return false;
        },
        60);
    ASSERT_TRUE(alert.has_value()) << "no alert saying \"" << c.text << "\":\n" << mScreen.Now().Describe();
    EXPECT_EQ(alert->ModalWindows().size(), 1u) << alert->Describe();
    if (c.shot != nullptr) SaveScreen(ScreenshotFile(c.shot));

    // OK: the alert goes, no other follows and no editor is left.
    PressKeys("Return");
    ASSERT_TRUE(mScreen.WaitFor([](const UiDump& d) { return d.ModalWindows().empty(); }, 10))
        << mScreen.Now().Describe();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const UiDump after = mScreen.Now();
    EXPECT_TRUE(after.ModalWindows().empty()) << "a second alert:\n" << after.Describe();
    for (const std::string& window : after.Windows()) {
      EXPECT_NE(window, path.filename().string()) << "an editor";
    }

    kill(mProgram->Pid(), SIGTERM);
    EXPECT_EQ(mProgram->WaitForExit(60), 0);
    mProgram.reset();
    if (c.kind == Kind::kFile) {
      EXPECT_EQ(fs::file_size(path), c.bytes.size()) << "the file was written";
    }
  }
}

}  // namespace
