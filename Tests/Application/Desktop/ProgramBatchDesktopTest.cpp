// The Batch Processor as a user reaches it, on a real X server (under Xvfb) with the null audio device: a
// file from the command line opens in its editor; Batch > "Add This File" (its key) adds it to the Batch
// Processor; Window > "Show Batch Processor" (its key) maps the window "Batch Processor"; its "Run All"
// button writes the file into the destination folder (the program's recordings folder), the source left as
// it was. The window's buttons open their sheets: the destination folder chosen in its sheet shows in the
// strip, the output format changed in its sheet, a preset saved in the put-file sheet and loaded again in
// the open sheet brings the format back. Read from outside only: the windows (TPH_UI_DUMP), the files,
// screenshots. Skipped without a display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

  // The Batch Processor window shown by its key once the program is up; false when it did not show.
  bool ShowBatchProcessor() {
    const MenuWindow shown = WaitForMenuWindow(120);
    if (shown != MenuWindow::kShown) return false;
    if (!WaitForWindows({"tune.wav"}, 60)) return false;
    Xdo("search --name '^tune.wav$' windowactivate --sync");
    PressKeys("ctrl+shift+b");  // Window > Show Batch Processor
    return mScreen.WaitForWindow("Batch Processor", 30);
  }
  // Clicks the Batch Processor window's control of that nib name; false when it is not shown.
  bool Press(const std::string& inName) {
    const auto control =
        mScreen.WaitFor([&](const UiDump& d) { return d.Place("Batch Processor", inName).has_value(); });
    if (!control) return false;
    ClickAt(*control->Place("Batch Processor", inName));
    return true;
  }
  bool WaitForText(const std::string& inName, const std::string& inPart) {
    return mScreen
        .WaitFor([&](const UiDump& d) { return d.Text("Batch Processor", inName).find(inPart) != std::string::npos; }, 30)
        .has_value();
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

TEST_F(ProgramBatchDesktopTest, TheFolderFormatAndPresetSheetsAnswerTheirButtons) {
  ASSERT_TRUE(ShowBatchProcessor()) << mScreen.Now().Describe();
  // the destination folder's sheet: the folder typed and chosen shows in the strip
  const fs::path folder = mHome / "outputs";
  fs::create_directories(folder);
  ASSERT_TRUE(Press("chooseFolder")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Destination Folder:", 30)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("BatchFolderSheet"));
  TypePathInto(mScreen, folder, "Destination Folder:");
  ASSERT_TRUE(mScreen.WaitForNoWindow("Destination Folder:", 30)) << mScreen.Now().Describe();
  EXPECT_TRUE(WaitForText("destination", folder.string())) << mScreen.Now().AllTexts("Batch Processor");

  // the output format's sheet: AIFF chosen and confirmed shows in the strip
  const std::string format = "Output File Format";
  const std::string before = mScreen.Now().Text("Batch Processor", "out0");
  ASSERT_TRUE(Press("outputFormat"));
  ASSERT_TRUE(mScreen.WaitForWindow(format, 30)) << mScreen.Now().Describe();
  ASSERT_TRUE(PickItem(mScreen, format, "popup2", "AIFF")) << mScreen.Now().AllTexts(format);
  const auto ok = mScreen.Now().Place(format, "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow(format, 30));
  ASSERT_TRUE(WaitForText("out0", "AIFF")) << mScreen.Now().AllTexts("Batch Processor");

  // saved as a preset in the put-file sheet: the file of the preset, beginning with the generator's record
  const fs::path preset = mMedia / "aiff.bpc";
  ASSERT_TRUE(Press("savePreset"));
  ASSERT_TRUE(mScreen.WaitForWindow("Save As", 30)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("BatchPresetSheet"));
  TypePathInto(mScreen, preset, "Save As");
  ASSERT_TRUE(tph::test::WaitUntil([&] { return fs::exists(preset) && fs::file_size(preset) >= 196; },
                                   std::chrono::seconds(30), std::chrono::milliseconds(200)))
      << mScreen.Now().Describe();
  std::ifstream in(preset, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.substr(0, 4), "aGen");

  // the format set back, then the preset loaded in the open sheet: AIFF again
  ASSERT_TRUE(Press("outputFormat"));
  ASSERT_TRUE(mScreen.WaitForWindow(format, 30));
  ASSERT_TRUE(PickItem(mScreen, format, "popup2", "WAVE")) << mScreen.Now().AllTexts(format);
  ClickAt(*mScreen.Now().Place(format, "okButton"));
  ASSERT_TRUE(WaitForText("out0", "WAVE")) << mScreen.Now().AllTexts("Batch Processor");
  ASSERT_TRUE(Press("loadPreset"));
  ASSERT_TRUE(mScreen.WaitForWindow("Open", 30)) << mScreen.Now().Describe();
  TypePathInto(mScreen, preset, "Open");
  EXPECT_TRUE(WaitForText("out0", "AIFF")) << mScreen.Now().Describe();
  EXPECT_TRUE(WaitForText("destination", folder.string())) << "a preset leaves the folder as it was";
  EXPECT_NE(before, "AIFF");
}

}  // namespace
