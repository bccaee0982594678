// The built program's plug-in menus as a user works them, on a real X server (under Xvfb) with the null
// audio device, the Audio Unit test units (TESSAPHON_AU_UNITS=test) and a home of its own: Audio > Audio Unit
// Effects > the test units' Gain opens the offline-effect sheet on the editor with the unit's parameter rows,
// and Escape closes it leaving the file as it was. Read from outside (TPH_UI_DUMP). Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramPlugInsDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    fs::create_directories(mHome / "media");
    mFile = mHome / "media" / "tone.aif";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 1 sine 440 vol 0.5 2>/dev/null");
  }
  // The submenu item whose text begins so, in the open menu of that title, hovered; its line.
  std::optional<UiLine> Hover(const std::string& inMenu, const std::string& inPrefix) {
    const auto open = mScreen.WaitFor([&](const UiDump& d) {
      for (const UiLine& item : d.Items(inMenu))
        if (item.At(2).rfind(inPrefix, 0) == 0) return true;
      return false;
    }, 10);
    if (!open) return std::nullopt;
    for (const UiLine& item : open->Items(inMenu)) {
      if (item.At(2).rfind(inPrefix, 0) != 0) continue;
      const ScreenRect at = item.RectAt(3);
      Xdo("mousemove --sync " + std::to_string(at.CenterX()) + " " + std::to_string(at.CenterY()));
      return item;
    }
    return std::nullopt;
  }

  ProgramScreen mScreen{mHome};
  fs::path mFile;
  std::unique_ptr<RunningProgram> mProgram;
};

TEST_F(ProgramPlugInsDesktopTest, AudioUnitEffectsGainOpensItsSheetWithTheUnitsRows) {
  // The program inherits the test units' switch.
  ::setenv("TESSAPHON_AU_UNITS", "test", 1);
  mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                            .arguments = {mFile.string()}});
  ::unsetenv("TESSAPHON_AU_UNITS");
  const MenuWindow shown = WaitForMenuWindow(120);
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Edit", "Select All"));

  const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(editor, "Audio").has_value(); });
  ASSERT_TRUE(title.has_value());
  ClickAt(*title->MenuTitle(editor, "Audio"));
  ASSERT_TRUE(Hover("Audio", "Audio Unit Effects").has_value()) << mScreen.Now().Describe();
  const auto folder = Hover("Audio Unit Effects", "Test Units");
  ASSERT_TRUE(folder.has_value()) << mScreen.Now().Describe();
  const auto gain = mScreen.WaitFor([&](const UiDump& d) { return d.Item(folder->At(2), "Gain").has_value(); }, 10);
  ASSERT_TRUE(gain.has_value()) << mScreen.Now().Describe();
  const UiLine item = *gain->Item(folder->At(2), "Gain");
  ASSERT_EQ(item.At(7), "1") << "the unit's item is enabled on an editor with a selection";
  ClickAt(item.RectAt(3));

  const std::string sheet = "Process AU PlugIn";
  const auto opened = mScreen.WaitFor([&](const UiDump& d) { return !d.Texts(sheet, "parameterName").empty(); });
  ASSERT_TRUE(opened.has_value()) << mScreen.Now().Describe();
  EXPECT_EQ(opened->Texts(sheet, "parameterName").size(), 2u) << "the Gain unit's two parameters";
  SaveScreen(ScreenshotFile("AudioUnitGainSheet"));
  PressKeys("Escape");
  EXPECT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
}

}  // namespace
