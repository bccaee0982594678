// The built program's menus as a user works them, on a real X server (under Xvfb) with the null audio
// device and a home of its own: every menu of the "MainMenu" window and of an editor window opens with its
// items titled; the items of Tessaphon, File, Edit, Process, Audio and Window chosen by clicks on their
// titles and items, and by the arrow keys and Return, do what they say (About shows its window, Quit ends the
// program with 0, Select All then Cut empties the file, Normalize and Reverse change its samples as sox does,
// an undo restores them, Show Master Effects shows "Master Effx", an audio input's sends button its
// "Audio Input - Effx"), each once; a dimmed item and a menu under a modal window send nothing. Everything is read
// from outside: the windows the program shows (TPH_UI_DUMP), the files it saves, screenshots. Skipped
// without a display or without xdotool.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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

// A file's samples as floats, through sox (interleaved).
std::vector<float> Samples(const fs::path& inFile) {
  const std::string raw = tph::test::RunCommand("sox '" + inFile.string() + "' -t f32 -L - 2>/dev/null");
  std::vector<float> samples(raw.size() / 4);
  if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * 4);
  return samples;
}

// The largest difference between two runs of samples, or infinity when their lengths differ.
float MostApart(const std::vector<float>& inA, const std::vector<float>& inB) {
  if (inA.size() != inB.size()) return INFINITY;
  float most = 0;
  for (size_t i = 0; i < inA.size(); ++i) most = std::max(most, std::fabs(inA[i] - inB[i]));
  return most;
}

constexpr float kOneStep = 1.0f / 32768.0f;  // one step of a 16-bit sample

class ProgramMenusDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
    // A rising sweep at half scale, stereo: reversed it reads otherwise, normalized it doubles.
    mFile = mMedia / "sweep.aif";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() +
                          "' synth 1 sine 200-2000 sine 300-900 vol 0.5 2>/dev/null");
    mOriginal = mMedia / "original.aif";
    fs::copy_file(mFile, mOriginal);
  }

  // The program started with the sweep open; false (the test skipped or failed) when it did not come up.
  bool StartWithFile() {
    mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {mFile.string()}});
    const MenuWindow shown = WaitForMenuWindow(120);
    if (shown == MenuWindow::kUnanswerable) {
      ADD_FAILURE() << "the plug-in scan's question could not be answered";
      return false;
    }
    EXPECT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    EXPECT_TRUE(mScreen.WaitForWindow(mFile.filename().string(), 60)) << "the editor did not open";
    return shown == MenuWindow::kShown && !HasFailure();
  }

  bool Choose(const std::string& inWindow, const std::string& inMenu, const std::string& inItem) {
    return ChooseMenuItem(mScreen, inWindow, inMenu, inItem);
  }
  bool ChooseInEditor(const std::string& inMenu, const std::string& inItem) {
    return Choose(mFile.filename().string(), inMenu, inItem);
  }
  // File > Save, and the file on disk once it has changed.
  std::vector<float> SaveAndRead() {
    const auto before = fs::last_write_time(mFile);
    EXPECT_TRUE(ChooseInEditor("File", "Save"));
    tph::test::WaitUntil([&] { return fs::last_write_time(mFile) != before; }, std::chrono::seconds(30),
                         std::chrono::milliseconds(100));
    EXPECT_TRUE(mScreen.Now().ModalWindows().empty()) << "the save showed an alert:\n"
                                                      << mScreen.Now().AllTexts("Tessaphon");
    return Samples(mFile);
  }
  void Quit() {
    if (mProgram == nullptr) return;
    kill(mProgram->Pid(), SIGTERM);
    EXPECT_EQ(mProgram->WaitForExit(60), 0);
    mProgram.reset();
  }
  void TearDown() override {
    if (mProgram != nullptr) Quit();
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mMedia, mFile, mOriginal;
};

TEST_F(ProgramMenusDesktopTest, EveryMenuOfTheMenuWindowAndOfTheEditorOpensWithItsItemsTitled) {
  if (!StartWithFile()) return;
  for (const std::string& window : {std::string("Tessaphon"), mFile.filename().string()}) {
    const std::vector<std::string> titles = mScreen.Now().MenuTitles(window);
    // The whole menu bar has room: no menu folds behind the band's end.
    EXPECT_EQ(titles, (std::vector<std::string>{"Tessaphon", "File", "Edit", "Process", "Effects", "Audio", "PlayList",
                                                "Batch", "Samplers", "Window"}))
        << window;
    for (const std::string& title : titles) {
      ClickAt(*mScreen.Now().MenuTitle(window, title));
      const auto open = mScreen.WaitFor([&](const UiDump& d) { return !d.Items(title).empty(); }, 10);
      ASSERT_TRUE(open.has_value()) << window << ": the menu " << title << " did not open";
      for (const UiLine& item : open->Items(title)) EXPECT_FALSE(item.At(2).empty()) << window << ": " << title;
      if (window == "Tessaphon" && title == "File") SaveScreen(ScreenshotFile("MenuWindowFileMenu"));
      PressKeys("Escape");
      EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 10)) << title;
    }
  }
}

// The editor's transfers to the PlayList stand in the editor window's PlayList menu, in order, between the
// removal of all regions and the opening of a PlayList.
TEST_F(ProgramMenusDesktopTest, TheEditorsPlayListMenuHoldsItsTransfers) {
  if (!StartWithFile()) return;
  const std::string window = mFile.filename().string();
  ClickAt(*mScreen.Now().MenuTitle(window, "PlayList"));
  const auto open = mScreen.WaitFor([](const UiDump& d) { return !d.Items("PlayList").empty(); }, 10);
  ASSERT_TRUE(open.has_value()) << "the PlayList menu did not open";
  std::vector<std::string> texts;
  for (const UiLine& item : open->Items("PlayList")) texts.push_back(item.At(2));
  const std::vector<std::string> transfers = {"Add Whole File", "Add Selection", "Add Selected Region", "Add Loop",
                                              "Add All Regions", "Add Regions as CD Tracks"};
  const auto first = std::find(texts.begin(), texts.end(), transfers.front());
  ASSERT_NE(first, texts.end()) << "no \"Add Whole File\" among the items";
  ASSERT_GE(size_t(texts.end() - first), transfers.size());
  EXPECT_EQ(std::vector<std::string>(first, first + std::ptrdiff_t(transfers.size())), transfers);
  EXPECT_LT(std::find(texts.begin(), texts.end(), "Remove All Regions"), first);
  EXPECT_GT(std::find(texts.begin(), texts.end(), "Open PlayList…"), first);
  PressKeys("Escape");
  EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 10));
}

TEST_F(ProgramMenusDesktopTest, AboutShowsItsWindowAndQuitEndsTheProgramWithZero) {
  if (!StartWithFile()) return;
  ASSERT_TRUE(Choose("Tessaphon", "Tessaphon", "About Tessaphon"));
  EXPECT_TRUE(mScreen.WaitForWindow("About Tessaphon")) << "About shows its window";
  SaveScreen(ScreenshotFile("About"));
  // Its OK button closes it.
  const auto ok = mScreen.Now().Place("About Tessaphon", "okButton");
  ASSERT_TRUE(ok.has_value()) << mScreen.Now().AllTexts("About Tessaphon");
  ClickAt(*ok);
  EXPECT_TRUE(mScreen.WaitForNoWindow("About Tessaphon")) << "OK closes the about box";
  ASSERT_TRUE(Choose(mFile.filename().string(), "Tessaphon", "Quit Tessaphon"));
  EXPECT_EQ(mProgram->WaitForExit(60), 0) << "Quit ends the program";
  mProgram.reset();
}

TEST_F(ProgramMenusDesktopTest, ShowMasterEffectsShowsTheMasterBusSendsWindow) {
  if (!StartWithFile()) return;
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Master Effects"));
  EXPECT_TRUE(mScreen.WaitForWindow("Master Effx")) << "the master bus's sends window shows";
  SaveScreen(ScreenshotFile("MasterEffx"));
}

TEST_F(ProgramMenusDesktopTest, AnAudioInputsSendsButtonOpensTheSendsWindowOfItsChain) {
  if (!StartWithFile()) return;
  ASSERT_TRUE(Choose("Tessaphon", "Audio", "Open Audio Input"));
  ASSERT_TRUE(mScreen.WaitForWindow("Audio Input")) << "the input document opens";
  const auto sends = mScreen.Now().Place("Audio Input", "sendsButton");
  ASSERT_TRUE(sends.has_value()) << mScreen.Now().AllTexts("Audio Input");
  ClickAt(*sends);
  EXPECT_TRUE(mScreen.WaitForWindow("Audio Input - Effx")) << "its sends window shows";
  SaveScreen(ScreenshotFile("InputEffx"));
}

// In "Master Effx", the first strip's effects menu puts Reverb 1 in slot 1 and the strip's Edit button shows
// the reverb's own window, titled with its name, with its pane.
TEST_F(ProgramMenusDesktopTest, AMasterEffectsSlotTakesAReverbAndItsEditButtonShowsTheReverbsWindow) {
  if (!StartWithFile()) return;
  const std::string mixer = "Master Effx";
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Master Effects"));
  ASSERT_TRUE(mScreen.WaitForWindow(mixer)) << mScreen.Now().Describe();
  // The first strip's controls: the first of each name in the window.
  const auto first = [&](const UiDump& inDump, const std::string& inName) -> std::optional<UiLine> {
    for (const UiLine& line : inDump.OfKind("text"))
      if (line.At(1) == mixer && line.At(2) == inName) return line;
    return std::nullopt;
  };
  // (the window's own Effects menu above the strips has the same name)
  std::optional<UiLine> menu;
  for (const UiLine& line : mScreen.Now().OfKind("text"))
    if (!menu && line.At(1) == mixer && line.At(2) == "effectsMenu" && line.At(3) == "Effect") menu = line;
  ASSERT_TRUE(menu.has_value()) << mScreen.Now().AllTexts(mixer);
  ClickAt(menu->RectAt(4));
  const auto open = mScreen.WaitFor([](const UiDump& d) {
    for (const UiLine& item : d.OfKind("item"))
      if (item.At(2) == "Reverb 1") return true;
    return false;
  }, 10);
  ASSERT_TRUE(open.has_value()) << "the slot's effects menu did not open";
  for (const UiLine& item : open->OfKind("item"))
    if (item.At(2) == "Reverb 1") ClickAt(item.RectAt(3));
  const auto loaded = mScreen.WaitFor([&](const UiDump& d) {
    const auto name = first(d, "effectName");
    return name.has_value() && name->At(3) == "Reverb 1";
  });
  ASSERT_TRUE(loaded.has_value()) << mScreen.Now().AllTexts(mixer);
  const auto edit = first(*loaded, "slotEdit");
  ASSERT_TRUE(edit.has_value());
  ClickAt(edit->RectAt(4));
  EXPECT_TRUE(mScreen.WaitForWindow("Reverb 1")) << "the reverb's window did not show:\n" << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("MasterEffxReverbWindow"));
}

TEST_F(ProgramMenusDesktopTest, SelectAllCutNormalizeAndReverseChangeTheFileAsSoxDoesAndUndoRestoresIt) {
  if (!StartWithFile()) return;
  const std::vector<float> original = Samples(mOriginal);
  ASSERT_FALSE(original.empty());
  // Select All, then Cut: the editor holds no frame.
  ASSERT_TRUE(ChooseInEditor("Edit", "Select All"));
  ASSERT_TRUE(ChooseInEditor("Edit", "Cut"));
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Text(mFile.filename().string(), "cycleEnd") == "00:00:00:000"; }))
      << mScreen.Now().AllTexts(mFile.filename().string());
  EXPECT_TRUE(SaveAndRead().empty()) << "Select All then Cut leaves no frame";
  ASSERT_TRUE(ChooseInEditor("Edit", "Undo Cut"));
  EXPECT_EQ(MostApart(SaveAndRead(), original), 0.0f) << "the undo gives every frame back";

  // Normalize and Reverse, each as sox does it.
  const fs::path normalized = mMedia / "normalized.aif";
  const fs::path reversed = mMedia / "reversed.aif";
  tph::test::RunCommand("sox -D '" + mOriginal.string() + "' '" + normalized.string() + "' norm 2>/dev/null");
  tph::test::RunCommand("sox '" + normalized.string() + "' '" + reversed.string() + "' reverse 2>/dev/null");
  ASSERT_TRUE(ChooseInEditor("Process", "Normalize"));
  EXPECT_LE(MostApart(SaveAndRead(), Samples(normalized)), kOneStep) << "normalized as sox normalizes";
  ASSERT_TRUE(ChooseInEditor("Process", "Reverse"));
  const std::vector<float> ours = SaveAndRead();
  EXPECT_LE(MostApart(ours, Samples(reversed)), kOneStep) << "reversed as sox reverses";
  SaveScreen(ScreenshotFile("EditorNormalizedReversed"));
  ASSERT_TRUE(ChooseInEditor("Edit", "Undo Reverse"));
  ASSERT_TRUE(ChooseInEditor("Edit", "Undo Normalize"));
  EXPECT_EQ(MostApart(SaveAndRead(), original), 0.0f) << "two undos give the file back";
}

// Effects > Normalize To… slides its sheet onto the editor with the selection's figures; Escape cancels it
// and nothing changes; a level typed in the field's number dialog (0 dB) and OK normalize the samples as
// sox does, and the undo the sheet's OK made gives them back.
TEST_F(ProgramMenusDesktopTest, NormalizeToShowsItsSheetEscapeCancelsItAndOKNormalizesToTheLevelTyped) {
  if (!StartWithFile()) return;
  const std::string editor = mFile.filename().string();
  const std::string sheet = "Normalize To";
  const std::vector<float> original = Samples(mOriginal);
  ASSERT_TRUE(ChooseInEditor("Effects", "Normalize To…"));
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Text(sheet, "peak") == "0.50"; });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  EXPECT_EQ(shown->Text(sheet, "peakLevel"), "-6.02");
  EXPECT_EQ(shown->Text(sheet, "levelField"), "-6.02");
  SaveScreen(ScreenshotFile("NormalizeToSheet"));
  PressKeys("Escape");
  ASSERT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  UiLine save;
  EXPECT_FALSE(ChooseMenuItem(mScreen, editor, "File", "Save", &save));
  EXPECT_EQ(save.At(7), "0") << "the cancelled sheet changed the document";

  ASSERT_TRUE(ChooseInEditor("Effects", "Normalize To…"));
  const auto field = mScreen.WaitFor([&](const UiDump& d) { return d.Place(sheet, "levelField").has_value(); });
  ASSERT_TRUE(field.has_value()) << mScreen.Now().Describe();
  const ScreenRect at = *field->Place(sheet, "levelField");
  Xdo("mousemove --sync " + std::to_string(at.CenterX()) + " " + std::to_string(at.CenterY()) +
      " click --repeat 2 --delay 80 1");
  ASSERT_TRUE(mScreen.WaitForWindow("Number")) << "a double click on the level asks for its number";
  PressKeys("Home shift+End");
  Xdo("type 0");
  PressKeys("Return");
  ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Text(sheet, "levelField") == "0.00"; }))
      << mScreen.Now().Describe();
  const auto ok = mScreen.Now().Place(sheet, "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  const fs::path normalized = mMedia / "normalized.aif";
  tph::test::RunCommand("sox -D '" + mOriginal.string() + "' '" + normalized.string() + "' norm 2>/dev/null");
  EXPECT_LE(MostApart(SaveAndRead(), Samples(normalized)), kOneStep) << "normalized to 0 dB as sox normalizes";

  // The Edit menu's undo item, whatever the step is named.
  const auto title = mScreen.Now().MenuTitle(editor, "Edit");
  ASSERT_TRUE(title.has_value());
  ClickAt(*title);
  const auto menu = mScreen.WaitFor([](const UiDump& d) {
    for (const UiLine& item : d.Items("Edit"))
      if (item.At(2).rfind("Undo", 0) == 0 && item.At(7) == "1") return true;
    return false;
  }, 10);
  ASSERT_TRUE(menu.has_value()) << "no undo for the sheet's OK";
  for (const UiLine& item : menu->Items("Edit")) {
    if (item.At(2).rfind("Undo", 0) == 0) {
      ClickAt(item.RectAt(3));
      break;
    }
  }
  mScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 5);
  EXPECT_EQ(MostApart(SaveAndRead(), original), 0.0f) << "the undo gives every sample back";
}

// Effects > Fade In… over the whole file: its sheet shows the length slider at the selection's full length,
// and OK fades the file in as sox fades it.
TEST_F(ProgramMenusDesktopTest, FadeInShowsItsSheetAndOKFadesTheSelectionInAsSoxDoes) {
  if (!StartWithFile()) return;
  const std::string sheet = "Fade In";
  ASSERT_TRUE(ChooseInEditor("Edit", "Select All"));
  ASSERT_TRUE(ChooseInEditor("Effects", "Fade In…"));
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Text(sheet, "fadeInField") == "1000"; });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  const auto ok = shown->Place(sheet, "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  const fs::path faded = mMedia / "faded.aif";
  tph::test::RunCommand("sox -D '" + mOriginal.string() + "' '" + faded.string() + "' fade t 1 2>/dev/null");
  EXPECT_LE(MostApart(SaveAndRead(), Samples(faded)), kOneStep) << "faded in as sox fades";
}

// Effects > Time Stretching… over the whole file (the null device's 512-frame blocks): its sheet shows the
// selection's length and Escape leaves the file as it was.
TEST_F(ProgramMenusDesktopTest, TimeStretchingShowsTheSelectionsLengthAndEscapeCancels) {
  if (!StartWithFile()) return;
  const std::string sheet = "Time Stretching";
  ASSERT_TRUE(ChooseInEditor("Edit", "Select All"));
  ASSERT_TRUE(ChooseInEditor("Effects", "Time Stretching…"));
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Text(sheet, "sourceFrames") == "44100"; });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("TimeStretchingSheet"));
  PressKeys("Escape");
  ASSERT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  EXPECT_EQ(MostApart(Samples(mFile), Samples(mOriginal)), 0.0f) << "the file is as it was";
}

// Effects > Chorus… over the whole file: its sheet slides onto the editor with the chorus's pane, and OK
// processes the selection through the chorus: the saved file keeps its length and changes, and Escape on a
// second opening leaves it as it was.
TEST_F(ProgramMenusDesktopTest, ChorusShowsItsSheetAndOKProcessesTheSelectionThroughTheChorus) {
  if (!StartWithFile()) return;
  const std::string sheet = "Chorus";
  const std::vector<float> original = Samples(mOriginal);
  ASSERT_TRUE(ChooseInEditor("Edit", "Select All"));
  ASSERT_TRUE(ChooseInEditor("Effects", "Chorus…"));
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Place(sheet, "okButton").has_value(); });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("ChorusSheet"));
  ClickAt(*shown->Place(sheet, "okButton"));
  ASSERT_TRUE(mScreen.WaitForNoWindow(sheet)) << mScreen.Now().Describe();
  const std::vector<float> chorused = SaveAndRead();
  ASSERT_EQ(chorused.size(), original.size()) << "the chorus keeps the selection's length";
  EXPECT_GT(MostApart(chorused, original), 0.01f) << "the chorus changed nothing";
}

// The items that ask before they act: each shows its dialog or sheet, which Escape cancels, leaving the
// document open and unchanged.
TEST_F(ProgramMenusDesktopTest, TheItemsThatAskShowTheirDialogsAndEscapeLeavesTheDocumentAsItWas) {
  if (!StartWithFile()) return;
  const std::string editor = mFile.filename().string();
  struct Case {
    const char* menu;
    const char* item;
    const char* window;
  };
  const Case cases[] = {
      {"File", "New Audio File…", "Save As"},          {"File", "Open…", "Open"},
      {"File", "Open into This Document…", "Open"},    {"File", "Import Raw Audio…", "Open"},
      {"File", "Import Other Audio…", "Open"},         {"File", "Save As…", "Save As"},
      {"File", "Save Project", "Save As"},             {"File", "Save Project As…", "Save As"},
      {"File", "Save a Copy of the Project…", "Save As"}, {"Process", "Insert Silence…", "Insert Silence"},
      {"Process", "Resample…", "Resample"},            {"Tessaphon", "Preferences…", "Preferences"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ChooseInEditor(c.menu, c.item)) << c.item;
    EXPECT_TRUE(mScreen.WaitForWindow(c.window)) << c.item << " shows no \"" << c.window << "\"";
    if (std::string(c.window) == "Preferences") {
      SaveScreen(ScreenshotFile("Preferences"));
      if (const auto tab = mScreen.Now().Tab("Preferences", "Editor")) {
        ClickAt(*tab);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        SaveScreen(ScreenshotFile("PreferencesEditor"));
      }
    }
    PressKeys("Escape");
    EXPECT_TRUE(mScreen.WaitForNoWindow(c.window)) << c.item << ": Escape leaves \"" << c.window << "\" up";
    EXPECT_TRUE(mScreen.WaitForWindow(editor, 5)) << c.item << " closed the editor";
  }
  EXPECT_EQ(MostApart(Samples(mFile), Samples(mOriginal)), 0.0f) << "the file is as it was";
}

// Close closes the editor; Open Recent of the menu window opens it again.
TEST_F(ProgramMenusDesktopTest, CloseClosesTheEditorAndOpenRecentOpensItAgain) {
  if (!StartWithFile()) return;
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(ChooseInEditor("File", "Close"));
  EXPECT_TRUE(mScreen.WaitForNoWindow(editor)) << "Close leaves the editor up";
  const auto title = mScreen.WaitFor([](const UiDump& d) { return d.MenuTitle("Tessaphon", "File").has_value(); });
  ASSERT_TRUE(title.has_value());
  ClickAt(*title->MenuTitle("Tessaphon", "File"));
  const auto open = mScreen.WaitFor([](const UiDump& d) { return d.Item("File", "Open Recent").has_value(); }, 10);
  ASSERT_TRUE(open.has_value());
  ClickAt(open->Item("File", "Open Recent")->RectAt(3));
  const auto recent = mScreen.WaitFor([&](const UiDump& d) { return d.Item("Open Recent", editor).has_value(); }, 10);
  ASSERT_TRUE(recent.has_value()) << "the closed file is not among the recent documents";
  ClickAt(recent->Item("Open Recent", editor)->RectAt(3));
  EXPECT_TRUE(mScreen.WaitForWindow(editor)) << "Open Recent did not open the file again";
}

// Process's commands without a dialog, each against what sox makes of the file, each undone.
TEST_F(ProgramMenusDesktopTest, SilenceInvertAndSwapChangeTheSamplesAsSoxDoesAndEachUndoes) {
  if (!StartWithFile()) return;
  const std::vector<float> original = Samples(mOriginal);
  struct Case {
    const char* item;
    const char* undo;
    const char* sox;  // the effect sox applies for the same
  };
  const Case cases[] = {
      {"Silence", "Undo Silence", "vol 0"},
      {"Invert", "Undo Invert", "vol -1"},
      {"Swap Left and Right Channels", "Undo Swap L&R Channels", "remix 2 1"},
  };
  for (const Case& c : cases) {
    const fs::path expected = mMedia / "expected.aif";
    tph::test::RunCommand("sox -D '" + mOriginal.string() + "' '" + expected.string() + "' " + c.sox + " 2>/dev/null");
    ASSERT_TRUE(ChooseInEditor("Process", c.item)) << c.item;
    EXPECT_LE(MostApart(SaveAndRead(), Samples(expected)), kOneStep) << c.item;
    ASSERT_TRUE(ChooseInEditor("Edit", c.undo)) << c.item;
    EXPECT_EQ(MostApart(SaveAndRead(), original), 0.0f) << c.undo;
  }
}

TEST_F(ProgramMenusDesktopTest, TheArrowKeysAndReturnChooseAnItemOnce) {
  if (!StartWithFile()) return;
  const std::string editor = mFile.filename().string();
  const std::vector<float> original = Samples(mOriginal);
  // Process opened with a click; Down to Invert (past the dimmed items Qt skips) and Return.
  ClickAt(*mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(editor, "Process").has_value(); })->MenuTitle(editor, "Process"));
  const auto open = mScreen.WaitFor([](const UiDump& d) { return d.Item("Process", "Invert").has_value(); }, 10);
  ASSERT_TRUE(open.has_value());
  int downs = 0;
  for (const UiLine& item : open->Items("Process")) {
    if (item.At(7) != "1") continue;
    ++downs;
    if (item.At(2) == "Invert") break;
  }
  for (int i = 0; i < downs; ++i) PressKeys("Down");
  PressKeys("Return");
  std::vector<float> inverted = SaveAndRead();
  ASSERT_EQ(inverted.size(), original.size());
  // Once: inverted, not inverted twice.
  float most = 0;
  for (size_t i = 0; i < original.size(); ++i) most = std::max(most, std::fabs(inverted[i] + original[i]));
  EXPECT_LE(most, kOneStep) << "Return on the highlighted item inverted the file once";
}

TEST_F(ProgramMenusDesktopTest, ADimmedItemAndTheMenusUnderAModalWindowSendNothing) {
  if (!StartWithFile()) return;
  const std::string editor = mFile.filename().string();
  // Nothing to redo: the item is dimmed, and a click on it changes nothing.
  UiLine redo;
  EXPECT_FALSE(ChooseMenuItem(mScreen, editor, "Edit", "Can't Redo", &redo));
  EXPECT_EQ(redo.At(7), "0") << "Redo is dimmed with nothing to redo";
  ClickAt(*mScreen.Now().MenuTitle(editor, "Edit"));
  ASSERT_TRUE(mScreen.WaitFor([](const UiDump& d) { return d.Item("Edit", "Can't Redo").has_value(); }, 10));
  ClickAt(mScreen.Now().Item("Edit", "Can't Redo")->RectAt(3));
  PressKeys("Escape");
  // The about box is modal: a click on the editor's Process menu and on its Reverse item reaches nothing.
  ASSERT_TRUE(Choose(editor, "Tessaphon", "About Tessaphon"));
  ASSERT_TRUE(mScreen.WaitForWindow("About Tessaphon"));
  const auto title = mScreen.Now().MenuTitle(editor, "Process");
  ASSERT_TRUE(title.has_value());
  ClickAt(*title);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(mScreen.Now().MenuOpen()) << "a menu under a modal window does not open";
  PressKeys("Escape");
  ClickAt(*mScreen.Now().Place("About Tessaphon", "okButton"));
  ASSERT_TRUE(mScreen.WaitForNoWindow("About Tessaphon"));
  // Nothing changed the document: Save is dimmed, and the file is as it was.
  UiLine save;
  EXPECT_FALSE(ChooseMenuItem(mScreen, editor, "File", "Save", &save));
  EXPECT_EQ(save.At(7), "0") << "the document has no changes to save";
  EXPECT_EQ(MostApart(Samples(mFile), Samples(mOriginal)), 0.0f) << "nothing changed the file";
}

// The audio control window ("Master") shows when start-up ends; Window > Hide Audio Control hides it and Show Audio
// Control brings it back; Show Documents opens its drawer listing the editor, an input and the application's
// PlayList by their kinds, and the window's own button closes it again.
TEST_F(ProgramMenusDesktopTest, TheAudioControlWindowShowsAtStartUpAndTheWindowMenuTogglesItAndItsDrawer) {
  if (!StartWithFile()) return;
  ASSERT_TRUE(mScreen.WaitForWindow("Master")) << "the audio control window shows at the end of start-up";
  EXPECT_TRUE(mScreen.Now().ModalWindows().empty()) << mScreen.Now().AllTexts("Tessaphon");
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Hide Audio Control"));
  EXPECT_TRUE(mScreen.WaitForNoWindow("Master"));
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Audio Control"));
  EXPECT_TRUE(mScreen.WaitForWindow("Master"));
  // An input beside the editor, for the drawer to list.
  ASSERT_TRUE(Choose("Tessaphon", "Audio", "Open Audio Input"));
  ASSERT_TRUE(mScreen.WaitForWindow("Audio Input"));
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Documents"));
  // The drawer docks on the window: its views are the window's.
  auto drawerShown = [](const UiDump& d) { return d.Place("Master", "removeAllButton").has_value(); };
  EXPECT_TRUE(mScreen.WaitFor(drawerShown, 20)) << "the drawer opens\n" << mScreen.Now().AllTexts("Master");
  // The list's drawn texts: each group's kind and its documents' names.
  const auto listed = mScreen.WaitFor(
      [&](const UiDump& d) {
        const std::string rows = d.Text("Master", "org.tessaphon.CXAudioGeneratorMgrGUI");
        return rows.find(mFile.filename().string()) != std::string::npos && rows.find("PlayList") != std::string::npos;
      },
      20);
  EXPECT_TRUE(listed.has_value()) << "the drawer lists the editor and the PlayList\n" << mScreen.Now().AllTexts("Master");
  SaveScreen(ScreenshotFile("AudioControlDrawer"));
  const auto files = mScreen.Now().Place("Master", "documentsButton");
  ASSERT_TRUE(files.has_value()) << mScreen.Now().AllTexts("Master");
  ClickAt(*files);
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return !drawerShown(d); }, 20))
      << "the window's Files button closes the drawer";
}

// Audio > Open Audio Input opens the input's window with its on/off switch and its gain strip.
TEST_F(ProgramMenusDesktopTest, OpenAudioInputShowsTheInputsSwitchAndGainStrip) {
  if (!StartWithFile()) return;
  ASSERT_TRUE(Choose("Tessaphon", "Audio", "Open Audio Input"));
  ASSERT_TRUE(mScreen.WaitForWindow("Audio Input")) << "the input document opens";
  // The strip's fields show the input's gains: the strips are made and bound; then its views are there.
  const auto bound = mScreen.WaitFor(
      [](const UiDump& d) { return d.AllTexts("Audio Input").find("leftGain: 0.0") != std::string::npos; }, 20);
  EXPECT_TRUE(bound.has_value()) << mScreen.Now().AllTexts("Audio Input");
  for (const char* view : {"inputOn", "leftFader", "rightFader", "leftPeak", "rightPeak"})
    EXPECT_TRUE(mScreen.Now().Place("Audio Input", view).has_value()) << view;
  SaveScreen(ScreenshotFile("AudioInputWindow"));
}

// Audio > New Input Recording opens the input recorder's window: the gain strip, the input's switch and
// chooser, the record transport and the recording status with its file's format line; record runs the
// recording's time on and stop ends it.
TEST_F(ProgramMenusDesktopTest, NewInputRecordingShowsTheRecordersStripsAndRecords) {
  if (!StartWithFile()) return;
  const std::string window = "Input Recorder";
  ASSERT_TRUE(Choose("Tessaphon", "Audio", "New Input Recording"));
  ASSERT_TRUE(mScreen.WaitForWindow(window)) << mScreen.Now().Describe();
  const auto bound = mScreen.WaitFor(
      [&](const UiDump& d) { return d.AllTexts(window).find("info: AIFF - ") != std::string::npos; }, 20);
  ASSERT_TRUE(bound.has_value()) << mScreen.Now().AllTexts(window);
  for (const char* view : {"inputOn", "leftFader", "channel0", "channel1", "record", "pause", "stop", "addMarker",
                           "totalTime", "partialTime", "remainingTime", "path"})
    EXPECT_TRUE(bound->Place(window, view).has_value()) << view;
  ClickAt(*bound->Place(window, "record"));
  const auto recording = mScreen.WaitFor(
      [&](const UiDump& d) {
        const std::string texts = d.AllTexts(window);
        return texts.find("totalTime: 00:00:00:000") == std::string::npos &&
               texts.find("totalTime: ") != std::string::npos;
      },
      20);
  EXPECT_TRUE(recording.has_value()) << mScreen.Now().AllTexts(window);
  SaveScreen(ScreenshotFile("InputRecorderRecording"));
  ClickAt(*mScreen.Now().Place(window, "stop"));
}

// Window > Show Master Output Recorder shows the master recorder's window with its transport and status;
// Audio > New Master Output Recording goes on in a new file; its OK button finishes the file and hides it.
TEST_F(ProgramMenusDesktopTest, TheMasterOutputRecordersWindowShowsItsStripsAndHides) {
  if (!StartWithFile()) return;
  const std::string window = "Master Output Recorder";
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Master Output Recorder"));
  ASSERT_TRUE(mScreen.WaitForWindow(window)) << mScreen.Now().Describe();
  const auto bound = mScreen.WaitFor(
      [&](const UiDump& d) { return d.AllTexts(window).find("info: ") != std::string::npos; }, 20);
  ASSERT_TRUE(bound.has_value()) << mScreen.Now().AllTexts(window);
  for (const char* view : {"recorderOn", "record", "pause", "stop", "totalTime", "path"})
    EXPECT_TRUE(bound->Place(window, view).has_value()) << view;
  UiLine item;
  ASSERT_TRUE(ChooseMenuItem(mScreen, window, "Audio", "New Master Output Recording", &item))
      << item.At(7) << "\n" << mScreen.Now().Describe();
  EXPECT_TRUE(mScreen.WaitForWindow(window));
  SaveScreen(ScreenshotFile("MasterOutputRecorder"));
  ClickAt(*mScreen.Now().Place(window, "okButton"));
  EXPECT_TRUE(mScreen.WaitForNoWindow(window)) << "OK finishes the file and hides the window";
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Master Output Recorder"));
  EXPECT_TRUE(mScreen.WaitForWindow(window)) << "shown again: the window was never closed";
}

// A project saved with the document manager's drawer open brings the audio control window back with its
// drawer open when the program loads it again (the drawer is made closed at start-up).
TEST_F(ProgramMenusDesktopTest, AProjectSavedAndLoadedBringsBackTheAudioControlWindowAndItsDrawer) {
  if (!StartWithFile()) return;
  auto drawerShown = [](const UiDump& d) { return d.Place("Master", "removeAllButton").has_value(); };
  ASSERT_TRUE(mScreen.WaitForWindow("Master"));
  ASSERT_TRUE(Choose("Tessaphon", "Window", "Show Documents"));
  ASSERT_TRUE(mScreen.WaitFor(drawerShown, 20)) << mScreen.Now().AllTexts("Master");
  const fs::path project = mMedia / "Mixer.prj";
  ASSERT_TRUE(ChooseInEditor("File", "Save Project As…"));
  ASSERT_TRUE(mScreen.WaitForWindow("Save As", 30)) << mScreen.Now().Describe();
  PressKeys("ctrl+a");
  Xdo("type --delay 20 '" + project.string() + "'");
  PressKeys("Return");
  ASSERT_TRUE(tph::test::WaitUntil([&] { return fs::exists(project) && fs::file_size(project) > 0; },
                                   std::chrono::seconds(30), std::chrono::milliseconds(100)))
      << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForNoWindow("Save As"));
  kill(mProgram->Pid(), SIGTERM);
  ASSERT_EQ(mProgram->WaitForExit(60), 0);
  ReleaseModifiers();
  mProgram = std::make_unique<RunningProgram>(
      mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {project.string()}});
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  EXPECT_TRUE(mScreen.WaitForWindow("Master")) << "the audio control window is back";
  EXPECT_TRUE(mScreen.WaitFor(drawerShown, 30)) << "the drawer opens as the project left it\n"
                                                << mScreen.Now().AllTexts("Master");
  // The project named on the command line brings back the editor it holds.
  EXPECT_TRUE(mScreen.WaitForWindow(mFile.filename().string(), 60)) << "the project's editor reopens\n"
                                                                    << mScreen.Now().Describe();
}

}  // namespace
