// The Batch Processor as a user reaches it, on a real X server (under Xvfb) with the null audio device: a
// file from the command line opens in its editor; Batch > "Add This File" (its key) adds it to the Batch
// Processor; Window > "Show Batch Processor" (its key) maps the window "Batch Processor"; its "Run All"
// button writes the file into the destination folder (the program's recordings folder), the source left as
// it was. Read from outside only: the windows (TPH_UI_DUMP), the files, screenshots. Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <memory>
#include <string>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramBatchDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
    mFile = mMedia / "tune.wav";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 1 sine 440 vol 0.5 2>/dev/null");
    mSource = tph::test::RunCommand("md5sum < '" + mFile.string() + "'");
    mProgram = std::make_unique<RunningProgram>(
        mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {mFile.string()}});
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGTERM);
      EXPECT_EQ(mProgram->WaitForExit(60), 0);
      mProgram.reset();
    }
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }
  // The outputs named after the source anywhere in the home but the media folder.
  std::string Outputs() {
    return tph::test::RunCommand("find '" + mHome.string() + "' -path '" + mMedia.string() +
                                 "' -prune -o -name 'tune*' -type f -print 2>/dev/null");
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mMedia, mFile;
  std::string mSource;
};

TEST_F(ProgramBatchDesktopTest, AFileAddedWithItsKeyIsRunIntoTheFolder) {
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown);
  ASSERT_TRUE(WaitForWindows({"tune.wav"}, 60)) << mScreen.Now().Describe();
  Xdo("search --name '^tune.wav$' windowactivate --sync");
  PressKeys("ctrl+alt+b");  // Batch > Add This File
  PressKeys("ctrl+shift+b");  // Window > Show Batch Processor
  ASSERT_TRUE(mScreen.WaitForWindow("Batch Processor", 30)) << mScreen.Now().Describe();
  EXPECT_TRUE(WindowMapped("Batch Processor"));
  SaveScreen(ScreenshotFile("BatchProcessor"));
  const auto run = mScreen.WaitFor([](const UiDump& d) { return d.Place("Batch Processor", "runAll").has_value(); });
  ASSERT_TRUE(run.has_value()) << mScreen.Now().Describe();
  ClickAt(*run->Place("Batch Processor", "runAll"));
  ASSERT_TRUE(tph::test::WaitUntil([&] { return !Outputs().empty(); }, std::chrono::seconds(60),
                                   std::chrono::milliseconds(200)))
      << "nothing was written\n" << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("BatchProcessorRun"));
  const std::string output = Outputs().substr(0, Outputs().find('\n'));
  const std::string info = tph::test::RunCommand("soxi '" + output + "' 2>&1");
  EXPECT_NE(info.find("44100"), std::string::npos) << info;
  EXPECT_EQ(tph::test::RunCommand("md5sum < '" + mFile.string() + "'"), mSource) << "the source is untouched";
}

}  // namespace
