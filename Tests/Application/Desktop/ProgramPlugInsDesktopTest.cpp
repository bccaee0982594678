// The built program's plug-in menus as a user works them, on a real X server (under Xvfb) with the null
// audio device, the Audio Unit test units (TESSAPHON_AU_UNITS=test) and a home of its own: Audio > Audio Unit
// Effects > the test units' Gain opens the offline-effect sheet on the editor with the unit's parameter rows,
// the Delay (which lists the program's Parameter View) with the unit's own view, VST Effects > ZamDelay (when
// installed, the scan's question answered OK) with the plug-in's own editor, and Escape closes them leaving
// the file as it was; ZamDelay chosen in a slot of "Master Effx" opens its own editor in the slot's window. Read from outside (TPH_UI_DUMP). Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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

  // The program started on the file (with the test units when asked), the VST scan's question answered
  // (Skip, or OK to examine the machine's plug-ins), the whole file selected, Audio > the submenu > the
  // folder (when given) > the item clicked: the sheet open with texts (null when it did not open).
  std::optional<UiDump> OpenPlugInSheet(const std::string& inSubmenu, const std::string& inFolder,
                                        const std::string& inItem, const std::string& inSheet, bool inTestUnits,
                                        bool inExaminePlugIns) {
    if (inTestUnits) ::setenv("TESSAPHON_AU_UNITS", "test", 1);  // the program inherits the switch
    mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                              .arguments = {mFile.string()}});
    ::unsetenv("TESSAPHON_AU_UNITS");
    if (inExaminePlugIns) AnswerTheScanWithOK();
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
    if (!Hover("Audio", inSubmenu).has_value()) {
      ADD_FAILURE() << mScreen.Now().Describe();
      return std::nullopt;
    }
    std::string menu = inSubmenu;
    if (!inFolder.empty()) {
      const auto folder = Hover(inSubmenu, inFolder);
      if (!folder.has_value()) {
        ADD_FAILURE() << mScreen.Now().Describe();
        return std::nullopt;
      }
      menu = folder->At(2);
    }
    const auto unit = mScreen.WaitFor([&](const UiDump& d) { return d.Item(menu, inItem).has_value(); }, 10);
    if (!unit.has_value()) {
      std::string items;
      for (const UiLine& line : mScreen.Now().Items(menu)) items += "\"" + line.At(2) + "\" ";
      ADD_FAILURE() << "no \"" << inItem << "\" in " << menu << ": " << items << "\n" << mScreen.Now().Describe();
      return std::nullopt;
    }
    const UiLine item = *unit->Item(menu, inItem);
    EXPECT_EQ(item.At(7), "1") << "the plug-in's item is enabled on an editor with a selection";
    ClickAt(item.RectAt(3));
    const auto opened = mScreen.WaitFor([&](const UiDump& d) {
      return d.AllTexts(inSheet).find("Dry / Wet") != std::string::npos;
    });
    if (!opened.has_value()) ADD_FAILURE() << mScreen.Now().Describe();
    return opened;
  }
  std::optional<UiDump> OpenUnitsSheet(const std::string& inUnit, const std::string& inSheet) {
    return OpenPlugInSheet("Audio Unit Effects", "Test Units", inUnit, inSheet, true, false);
  }
  // The scan's question (the "Tessaphon" alert shown while the splash is up) answered with its OK button.
  void AnswerTheScanWithOK() {
    const auto asked = mScreen.WaitFor([](const UiDump& d) {
      return d.AllTexts("Tessaphon").find("Examine them now?") != std::string::npos;
    }, 60);
    ASSERT_TRUE(asked.has_value()) << "the scan's question was not asked";
    for (const UiLine& line : asked->OfKind("text"))
      if (line.At(1) == "Tessaphon" && line.At(2) == "QPushButton" && line.At(3) == "OK") ClickAt(line.RectAt(4));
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

// A VST plug-in with an editor of its own, on a display that gives native windows: the sheet holds the
// plug-in's editor (an X window of the plug-in's size inside the program's), not the generic rows, and it
// goes with the sheet. Skipped when the plug-in is not installed.
TEST_F(ProgramPlugInsDesktopTest, VSTEffectsZamDelayOpensItsSheetWithThePlugInsOwnEditor) {
  if (!fs::exists("/usr/lib/vst/ZamDelay-vst.so")) GTEST_SKIP() << "ZamDelay is not installed";
  const std::string sheet = "Audio Unit";  // the title of the editor pane's sheet
  const auto opened = OpenPlugInSheet("VST Effects", "", "ZamDelay-vst", sheet, false, true);
  ASSERT_TRUE(opened.has_value());
  EXPECT_TRUE(opened->Texts(sheet, "parameterName").empty()) << "no generic rows beside the editor";
  const auto editorShown = [] {
    return tph::test::RunCommand("xwininfo -root -tree 2>/dev/null").find(" 418x290+") != std::string::npos;
  };
  bool shown = false;
  for (int i = 0; i < 100 && !shown; ++i) {
    shown = editorShown();
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(shown) << "no 418 x 290 window (ZamDelay's editor) in the window tree";
  SaveScreen(ScreenshotFile("VSTZamDelayEditorSheet"));
  PressKeys("Escape");
  EXPECT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  EXPECT_FALSE(editorShown()) << "the editor's window went with the sheet";
}

// The same plug-in chosen in a slot of the master bus's chain, from the slot's Effect menu in "Master Effx":
// its Edit button opens the slot's window with the plug-in's own editor in it. Skipped when the plug-in is
// not installed.
TEST_F(ProgramPlugInsDesktopTest, VSTEffectsZamDelayInAMasterSlotOpensItsOwnEditorWindow) {
  if (!fs::exists("/usr/lib/vst/ZamDelay-vst.so")) GTEST_SKIP() << "ZamDelay is not installed";
  mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                            .arguments = {mFile.string()}});
  AnswerTheScanWithOK();
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Window", "Show Master Effects"));
  const std::string sends = "Master Effx";
  // The first slot's Effect button: of the window's views of that name, the topmost but for the chain's own
  // Effects menu at the window's left.
  const auto slotMenu = [&](const UiDump& d) -> std::optional<ScreenRect> {
    std::optional<ScreenRect> first;
    for (const UiLine& line : d.Lines()) {
      if ((line.At(0) != "view" && line.At(0) != "text") || line.At(1) != sends || line.At(2) != "effectsMenu") continue;
      const ScreenRect at = line.RectAt(line.At(0) == "view" ? 3 : 4);
      if (at.width > 0 && at.x > 200 && (!first || at.y < first->y)) first = at;
    }
    return first;
  };
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return slotMenu(d).has_value(); });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  ClickAt(*slotMenu(*shown));
  const auto menu = mScreen.WaitFor([](const UiDump& d) { return d.MenuOpen(); }, 10);
  ASSERT_TRUE(menu.has_value()) << "the slot's Effect menu did not open";
  const std::string title = menu->OfKind("menu").front().At(1);
  ASSERT_TRUE(Hover(title, "VST Effects").has_value()) << mScreen.Now().Describe();
  const auto item = mScreen.WaitFor([&](const UiDump& d) { return d.Item("VST Effects", "ZamDelay-vst").has_value(); }, 10);
  ASSERT_TRUE(item.has_value()) << mScreen.Now().Describe();
  ClickAt(item->Item("VST Effects", "ZamDelay-vst")->RectAt(3));
  const auto loaded = mScreen.WaitFor([&](const UiDump& d) {
    for (const std::string& name : d.Texts(sends, "effectName"))
      if (name == "ZamDelay-vst") return true;
    return false;
  });
  ASSERT_TRUE(loaded.has_value()) << mScreen.Now().AllTexts(sends);
  const auto edit = loaded->Place(sends, "slotEdit");
  ASSERT_TRUE(edit.has_value());
  ClickAt(*edit);
  const std::string window = "ZamDelay-vst Editor";
  EXPECT_TRUE(mScreen.WaitForWindow(window)) << mScreen.Now().Describe();
  bool inTree = false;
  for (int i = 0; i < 100 && !inTree; ++i) {
    inTree = tph::test::RunCommand("xwininfo -root -tree 2>/dev/null").find(" 418x290+") != std::string::npos;
    if (!inTree) std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_TRUE(inTree) << "no 418 x 290 window (ZamDelay's editor) in the window tree";
  SaveScreen(ScreenshotFile("VSTZamDelaySlotEditor"));
}

// Audio > Instruments > Test Units > Sine opens the instrument's window: the slot's strip showing the unit,
// the gain strip bound to the instrument, and (with the MIDI loopback and a simulated instrument on it) the
// port view on the default input device, with its channel field and the field's arrows, which step it.
TEST_F(ProgramPlugInsDesktopTest, AnAudioUnitInstrumentOpensItsWindowWithTheSlotAndGainStrips) {
  ::setenv("TESSAPHON_AU_UNITS", "test", 1);
  ::setenv("TESSAPHON_MIDI", "loopback", 1);
  ::setenv("TESSAPHON_MIDI_SIM", "sds", 1);
  mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true,
                                                                            .arguments = {mFile.string()}});
  ::unsetenv("TESSAPHON_AU_UNITS");
  ::unsetenv("TESSAPHON_MIDI");
  ::unsetenv("TESSAPHON_MIDI_SIM");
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
  const auto port = mScreen.WaitFor([&](const UiDump& d) {
    const auto shown = d.Texts(window, "portPopup");
    return !shown.empty() && shown.front().find("SDS Sampler") != std::string::npos;
  }, 10);
  EXPECT_TRUE(port.has_value()) << "the port view shows the input device\n" << mScreen.Now().AllTexts(window);
  SaveScreen(ScreenshotFile("InstrumentWindow"));
  // The channel field beside it, "ALL" (the views made in the placeholders carry their class's name), and
  // its two arrows drawn with their labels.
  const auto channel = mScreen.WaitFor([&](const UiDump& d) {
    return d.Text(window, "org.tessaphon.CXMidiChannelEditCntrl") == "ALL" && d.Text(window, "channelUp") == "+" &&
           d.Text(window, "channelDown") == "-";
  }, 10);
  ASSERT_TRUE(channel.has_value()) << "the channel field and its arrows\n" << mScreen.Now().AllTexts(window);
  // The arrows clicked: "-" on all channels gives channel 16, "+" all channels again.
  for (const auto& [arrow, shows] : {std::pair{"channelDown", "16"}, {"channelUp", "ALL"}}) {
    const auto at = mScreen.Now().Place(window, arrow);
    ASSERT_TRUE(at.has_value()) << arrow;
    ClickAt(*at);
    const auto stepped = mScreen.WaitFor([&](const UiDump& d) {
      return d.Text(window, "org.tessaphon.CXMidiChannelEditCntrl") == shows;
    }, 10);
    EXPECT_TRUE(stepped.has_value()) << arrow << " should show " << shows << "\n" << mScreen.Now().AllTexts(window);
  }
}

}  // namespace
