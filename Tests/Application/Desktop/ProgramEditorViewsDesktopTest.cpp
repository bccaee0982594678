// The built program's editor views as a user sees them, on a real X server (under Xvfb) with the null
// audio device: the rulers label their scales (the time ruler its times, the level ruler its levels),
// the time ruler's labels span the whole file at open and again after the window system resizes the window
// (the views follow the window), after a cut and after its undo; the position field shows the length the
// undo restores. Read from outside: the texts the rulers drew and their places (TPH_UI_DUMP), screenshots.
// Skipped without a display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

// The times of the time ruler's labels ("00:00:01:258 | ..."), in seconds, in the order drawn.
std::vector<double> LabelTimes(const std::string& inLabels) {
  std::vector<double> times;
  std::stringstream labels(inLabels);
  for (std::string label; std::getline(labels, label, '|');) {
    int h = 0, m = 0, s = 0, ms = 0;
    if (std::sscanf(label.c_str(), " %d:%d:%d:%d", &h, &m, &s, &ms) == 4) times.push_back(h * 3600 + m * 60 + s + ms / 1000.0);
  }
  return times;
}

double LastLabel(const std::vector<double>& inTimes) {
  double last = 0;
  for (double t : inTimes) last = std::max(last, t);
  return last;
}

class ProgramEditorViewsDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    fs::create_directories(mHome / "media");
    mFile = mHome / "media" / "three.aif";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 3 sine 440 vol 0.5 2>/dev/null");
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGTERM);
      mProgram->WaitForExit(60);
    }
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }
  std::string Editor() const { return mFile.filename().string(); }
  std::string Ruler() const { return mScreen.Now().Text(Editor(), "timeRuler"); }
  // The time ruler's labels reach the file's end: the last one within the last tenth of the three seconds
  // (a view that shows the whole file labels every 100 pixels of it).
  bool LabelsSpanTheFile() const {
    return mScreen
        .WaitFor([&](const UiDump& d) {
          const double last = LastLabel(LabelTimes(d.Text(Editor(), "timeRuler")));
          return last >= 2.6 && last <= 3.0;
        })
        .has_value();
  }

  ProgramScreen mScreen{""};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mFile;
};

TEST_F(ProgramEditorViewsDesktopTest, TheRulersLabelTheirScalesAndTheViewsShowTheWholeFileThroughResizesCutsAndUndos) {
  mProgram = std::make_unique<RunningProgram>(
      mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {mFile.string()}});
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  ASSERT_TRUE(mScreen.WaitForWindow(Editor(), 60));
  // Both rulers label their scales.
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return LabelTimes(d.Text(Editor(), "timeRuler")).size() >= 5; }))
      << "the time ruler draws no labels: " << Ruler();
  const std::string levels = mScreen.Now().Text(Editor(), "levelRuler");
  EXPECT_NE(levels.find("1.0"), std::string::npos) << "the level ruler draws no numbers: " << levels;
  EXPECT_NE(levels.find("0.0"), std::string::npos) << levels;
  EXPECT_TRUE(LabelsSpanTheFile()) << "the waveform does not show the whole file at open: " << Ruler();
  SaveScreen(ScreenshotFile("EditorOpened"));

  // The window system makes the window larger: the views follow it and still show the whole file.
  const auto before = mScreen.Now().Place(Editor(), "timeRuler");
  ASSERT_TRUE(before.has_value());
  Xdo("search --onlyvisible --name '^" + Editor() + "$' windowsize --sync 1180 800");
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) {
    const auto after = d.Place(Editor(), "timeRuler");
    return after.has_value() && after->width >= before->width + 200;
  })) << "the time ruler did not grow with the window";
  EXPECT_TRUE(LabelsSpanTheFile()) << "after the resize: " << Ruler();
  SaveScreen(ScreenshotFile("EditorResized"));

  // Select All and Cut by their keys: nothing left; the undo gives the length back, and the views show it.
  Xdo("search --onlyvisible --name '^" + Editor() + "$' windowfocus --sync");
  PressKeys("ctrl+a");
  PressKeys("ctrl+x");
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Text(Editor(), "cycleEnd") == "00:00:00:000"; }))
      << mScreen.Now().AllTexts(Editor());
  PressKeys("ctrl+z");
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Text(Editor(), "cycleEnd") == "00:00:03:000"; }))
      << mScreen.Now().AllTexts(Editor());
  EXPECT_TRUE(LabelsSpanTheFile()) << "after the undo: " << Ruler();
}

}  // namespace
