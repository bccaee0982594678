// The audio CD burner as a user reaches it, on a real X server (under Xvfb) with the null audio device and
// the disc image as the only writer: PlayList > "Disc Information…" shows the disc-information dialog, whose
// code field is edited in the text dialog; PlayList > "Burn Audio CD from File…" asks for the file in the
// open dialog and shows the burn dialog, whose Start at "Ready." burns the image (BIN and CUE in the folder of
// TESSAPHON_DISC_IMAGE_DIR, the code as its catalogue number) and whose Done closes it. Read from outside
// only: the windows (TPH_UI_DUMP), the files written, screenshots. Skipped without a display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramBurnerDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    mImages = mHome / "images";
    fs::create_directories(mMedia);
    fs::create_directories(mImages);
    mFile = mMedia / "song.wav";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 1.5 sine 440 vol 0.5 2>/dev/null");
    // The program inherits where the image burner writes, and the disc image as its only writer.
    ::setenv("TESSAPHON_DISC_IMAGE_DIR", mImages.c_str(), 1);
    ::setenv("TESSAPHON_DISC", "image", 1);
    mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {}});
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGTERM);
      EXPECT_EQ(mProgram->WaitForExit(60), 0);
      mProgram.reset();
    }
    ::unsetenv("TESSAPHON_DISC_IMAGE_DIR");
    ::unsetenv("TESSAPHON_DISC");
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }
  // The window of the modal alert whose texts hold the text, once it shows.
  bool WaitForAlertWith(const std::string& inText, int inSeconds = 30) {
    return mScreen
        .WaitFor(
            [&](const UiDump& d) {
              for (const UiLine& window : d.ModalWindows())
                if (d.AllTexts(window.At(1)).find(inText) != std::string::npos) return true;
              return false;
            },
            inSeconds)
        .has_value();
  }
  std::string ImageWith(const std::string& inExtension) {
    for (const auto& entry : fs::directory_iterator(mImages))
      if (entry.path().extension() == inExtension) return entry.path().string();
    return {};
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mMedia, mImages, mFile;
};

TEST_F(ProgramBurnerDesktopTest, TheDiscCodeAndABurnFromAFileMakeTheDiscImage) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  // The disc's code: the field of the disc-information dialog, edited in the text dialog.
  const std::string info = "Disc Information";
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "PlayList", "Disc Information…")) << mScreen.Now().Describe();
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Place(info, "code").has_value(); });
  ASSERT_TRUE(shown.has_value()) << "no disc information dialog\n" << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("DiscInformation"));
  const ScreenRect field = *shown->Place(info, "code");
  Xdo("mousemove --sync " + std::to_string(field.CenterX()) + " " + std::to_string(field.CenterY()) +
      " click --repeat 2 --delay 60 1");
  ASSERT_TRUE(mScreen.WaitForWindow("Text")) << "no text dialog over the code\n" << mScreen.Now().Describe();
  Xdo("type 012345678905");
  PressKeys("Return");
  ASSERT_TRUE(mScreen.WaitForNoWindow("Text"));
  ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.AllTexts(info).find("012345678905") != std::string::npos; }))
      << mScreen.Now().AllTexts(info);
  ClickAt(*mScreen.Now().Place(info, "okButton"));
  ASSERT_TRUE(mScreen.WaitForNoWindow(info));
  // The burn of a file.
  const std::string burn = "Burn Audio CD";
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "PlayList", "Burn Audio CD from File…"));
  ASSERT_TRUE(mScreen.WaitForWindow("Open")) << "no open dialog";
  Xdo("type --delay 20 '" + mFile.string() + "'");
  PressKeys("Return");
  const auto ready = mScreen.WaitFor(
      [&](const UiDump& d) { return d.Text(burn, "status") == "Please set the burning speed and click on Start"; }, 30);
  ASSERT_TRUE(ready.has_value()) << mScreen.Now().Describe() << mScreen.Now().AllTexts(burn);
  EXPECT_EQ(ready->Text(burn, "progress"), "Ready.");
  EXPECT_EQ(ready->Text(burn, "okButton"), "Start");
  EXPECT_FALSE(ready->Text(burn, "device").empty());
  SaveScreen(ScreenshotFile("BurnerReady"));
  ClickAt(*ready->Place(burn, "okButton"));  // Start
  ASSERT_TRUE(tph::test::WaitUntil([&] { return !ImageWith(".cue").empty(); }, std::chrono::seconds(60),
                                   std::chrono::milliseconds(200)))
      << "no disc image was written\n" << mScreen.Now().Describe();
  const auto done = mScreen.WaitFor([&](const UiDump& d) { return d.Text(burn, "okButton") == "Done"; }, 60);
  ASSERT_TRUE(done.has_value()) << mScreen.Now().AllTexts(burn);
  SaveScreen(ScreenshotFile("BurnerDone"));
  ClickAt(*done->Place(burn, "okButton"));  // Done
  EXPECT_TRUE(mScreen.WaitForNoWindow(burn, 30)) << "the burn dialog stays up";
  std::ifstream cue(ImageWith(".cue"));
  std::stringstream text;
  text << cue.rdbuf();
  EXPECT_NE(text.str().find("CATALOG 0012345678905"), std::string::npos) << text.str();
  // 1.5 s are 66150 frames: 113 sectors, the last padded.
  EXPECT_EQ(fs::file_size(ImageWith(".bin")), 113u * 2352u);
}

}  // namespace
