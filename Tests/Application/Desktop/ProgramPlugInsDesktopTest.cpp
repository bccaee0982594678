// The built program's plug-in menus as a user works them, on a real X server (under Xvfb) with the null
// audio device, the Audio Unit test units (TESSAPHON_AU_UNITS=test) and a home of its own: Audio > Audio Unit
// Effects > the test units' Gain opens the offline-effect sheet on the editor with the unit's parameter rows,
// the Delay (which lists the program's Parameter View) with the unit's own view, and Escape closes them
// leaving the file as it was. Read from outside (TPH_UI_DUMP). Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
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
  // The program ends before its home goes (it may still be writing there).
  void TearDown() override {
    mProgram.reset();
    ProgramHomeTest::TearDown();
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

  // The program started on the file with the test units, the whole file selected, Audio > Audio Unit
  // Effects > Test Units > the unit clicked: the sheet open with texts (null when it did not open).
  std::optional<UiDump> OpenUnitsSheet(const std::string& inUnit, const std::string& inSheet) {
    // The program inherits the test units' switch.
    ::setenv("TESSAPHON_AU_UNITS", "test", 1);
    mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                              .arguments = {mFile.string()}});
    ::unsetenv("TESSAPHON_AU_UNITS");
    const MenuWindow shown = WaitForMenuWindow(120);
    EXPECT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    if (shown != MenuWindow::kShown) return std::nullopt;
    const std::string editor = mFile.filename().string();
    if (!mScreen.WaitForWindow(editor, 60)) {
      ADD_FAILURE() << "the editor did not open";
      return std::nullopt;
    }
    EXPECT_TRUE(ChooseMenuItem(mScreen, editor, "Edit", "Select All"));
    const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(editor, "Audio").has_value(); });
    if (!title.has_value()) return std::nullopt;
    ClickAt(*title->MenuTitle(editor, "Audio"));
    if (!Hover("Audio", "Audio Unit Effects").has_value()) {
      ADD_FAILURE() << mScreen.Now().Describe();
      return std::nullopt;
    }
    const auto folder = Hover("Audio Unit Effects", "Test Units");
    if (!folder.has_value()) {
      ADD_FAILURE() << mScreen.Now().Describe();
      return std::nullopt;
    }
    const auto unit = mScreen.WaitFor([&](const UiDump& d) { return d.Item(folder->At(2), inUnit).has_value(); }, 10);
    if (!unit.has_value()) {
      ADD_FAILURE() << mScreen.Now().Describe();
      return std::nullopt;
    }
    const UiLine item = *unit->Item(folder->At(2), inUnit);
    EXPECT_EQ(item.At(7), "1") << "the unit's item is enabled on an editor with a selection";
    ClickAt(item.RectAt(3));
    const auto opened = mScreen.WaitFor([&](const UiDump& d) {
      return d.AllTexts(inSheet).find("Dry / Wet") != std::string::npos;
    });
    if (!opened.has_value()) ADD_FAILURE() << mScreen.Now().Describe();
    return opened;
  }

  ProgramScreen mScreen{mHome};
  fs::path mFile;
  std::unique_ptr<RunningProgram> mProgram;
};

TEST_F(ProgramPlugInsDesktopTest, AudioUnitEffectsGainOpensItsSheetWithTheUnitsRows) {
  const std::string sheet = "Process AU PlugIn";
  const auto opened = OpenUnitsSheet("Gain", sheet);
  ASSERT_TRUE(opened.has_value());
  const auto rows = mScreen.WaitFor([&](const UiDump& d) { return !d.Texts(sheet, "parameterName").empty(); });
  ASSERT_TRUE(rows.has_value()) << mScreen.Now().Describe();
  EXPECT_EQ(rows->Texts(sheet, "parameterName").size(), 2u) << "the Gain unit's two parameters";
  SaveScreen(ScreenshotFile("AudioUnitGainSheet"));
  PressKeys("Escape");
  EXPECT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
}

// A unit that lists a view the program registered: the sheet holds the unit's own view (its labelled
// sliders), not the generic rows.
TEST_F(ProgramPlugInsDesktopTest, AudioUnitEffectsDelayOpensItsSheetWithTheUnitsOwnView) {
  const std::string sheet = "Audio Unit";  // the title of the editor pane's sheet
  const auto opened = OpenUnitsSheet("Delay", sheet);
  ASSERT_TRUE(opened.has_value());
  const auto view = mScreen.WaitFor([&](const UiDump& d) {
    const std::string texts = d.AllTexts(sheet);
    return texts.find(": Time\n") != std::string::npos && texts.find(": Feedback\n") != std::string::npos &&
           texts.find(": Mix\n") != std::string::npos;
  });
  ASSERT_TRUE(view.has_value()) << mScreen.Now().Describe();
  EXPECT_TRUE(view->Texts(sheet, "parameterName").empty()) << "no generic rows beside the view";
  SaveScreen(ScreenshotFile("AudioUnitDelayViewSheet"));
  PressKeys("Escape");
  EXPECT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
}

// Audio > Instruments > Test Units > Sine opens the instrument's window: the slot's strip showing the unit and
// the gain strip bound to the instrument.
TEST_F(ProgramPlugInsDesktopTest, AnAudioUnitInstrumentOpensItsWindowWithTheSlotAndGainStrips) {
  ::setenv("TESSAPHON_AU_UNITS", "test", 1);
  mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                            .arguments = {mFile.string()}});
  ::unsetenv("TESSAPHON_AU_UNITS");
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(editor, "Audio").has_value(); });
  ASSERT_TRUE(title.has_value());
  ClickAt(*title->MenuTitle(editor, "Audio"));
  ASSERT_TRUE(Hover("Audio", "Instruments").has_value()) << mScreen.Now().Describe();
  const auto folder = Hover("Instruments", "Test Units");
  ASSERT_TRUE(folder.has_value()) << mScreen.Now().Describe();
  const auto unit = mScreen.WaitFor([&](const UiDump& d) { return d.Item(folder->At(2), "Sine").has_value(); }, 10);
  ASSERT_TRUE(unit.has_value()) << mScreen.Now().Describe();
  ClickAt(unit->Item(folder->At(2), "Sine")->RectAt(3));
  const std::string window = "Test Units: Sine";
  ASSERT_TRUE(mScreen.WaitForWindow(window, 30)) << mScreen.Now().Describe();
  // Bound: the gain strip's fader and the slot's strip showing the unit by name.
  const auto bound = mScreen.WaitFor([&](const UiDump& d) {
    return d.Place(window, "leftFader").has_value() && d.Place(window, "slotOn").has_value() &&
           d.AllTexts(window).find(": Sine\n") != std::string::npos;
  }, 20);
  ASSERT_TRUE(bound.has_value()) << "the slot's strip shows the unit\n" << mScreen.Now().AllTexts(window);
  SaveScreen(ScreenshotFile("InstrumentWindow"));
}

}  // namespace
