// The PlayList document as a user reaches it, on a real X server (under Xvfb) with the null audio device:
// Window > "Show PlayList" shows its window, PlayList > "Add Open Audio Files" fills it from a file chosen
// in the open dialog, "Save PlayList As…" writes the ".pls" file and names the window after it, "Export CD
// Image…" writes the image, "Burn Audio CD…" burns its CD track on the disc image, "Remove All Regions"
// asks and empties it, and "Open PlayList…" reads the file back; Ctrl+Shift+L adds an editor's whole file
// (the window opening on the screen, its menu band included) and Ctrl+L hides and shows the window; the
// PlayList's own play button plays it on the null device, its position display moving on and standing
// still at the end; the window's buttons open the region and CD-track sheets and "Set All Pauses…" its
// sheet; "Export as Audio File…" writes the mix; a project saved and opened again brings the PlayList back;
// an editor's selection dragged with the mouse onto the PlayList's timeline becomes a second region of the
// selection's length; the window's Effx button opens the selected region's sends window; its zoom buttons
// narrow and widen the span the timeline shows. Read from outside
// only: the windows (TPH_UI_DUMP), the files written, screenshots. Skipped without a display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramPlayListDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
    mImages = mHome / "images";
    fs::create_directories(mImages);
    mFile = mMedia / "song.wav";
    tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + mFile.string() + "' synth 2 sine 440 vol 0.5 2>/dev/null");
    // The disc image as the only writer, written into the home's images folder.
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
  // Waits until the PlayList window's caption tells that many regions.
  bool WaitForRegions(const std::string& inCount) {
    const std::string wanted = inCount + (inCount == "1" ? " region," : " regions,");
    return mScreen
        .WaitFor([&](const UiDump& d) { return d.AllTexts(mWindow).find(wanted) != std::string::npos; }, 30)
        .has_value();
  }
  // The file opened in an editor from the File menu, then added whole by Ctrl+Shift+L (PlayList > Add Whole
  // File): the PlayList's window comes with one region.
  void AddWholeFileByKeys(const fs::path& inFile) {
    ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
    ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "File", "Open…")) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitForWindow("Open")) << "no open dialog\n" << mScreen.Now().Describe();
    TypePath(inFile);
    const std::string editor = inFile.filename().string();
    ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << mScreen.Now().Describe();
    Xdo("search --name '^" + editor + "$' windowactivate --sync");
    PressKeys("ctrl+shift+l");
    ASSERT_TRUE(mScreen.WaitForWindow("PlayList", 30)) << mScreen.Now().Describe();
    ASSERT_TRUE(WaitForRegions("1")) << mScreen.Now().AllTexts(mWindow);
  }
  // The PlayList caption's total length ("2 regions, 2 CD tracks, 0:03.250") in seconds; -1 without one.
  double CaptionSeconds() {
    const std::string texts = mScreen.Now().AllTexts(mWindow);
    const size_t at = texts.find(" region");
    if (at == std::string::npos) return -1;
    const size_t line = texts.find('\n', at);
    const std::string caption = texts.substr(at, line == std::string::npos ? std::string::npos : line - at);
    const size_t time = caption.find_last_of(' ');
    unsigned minutes = 0, seconds = 0, milliseconds = 0;
    if (time == std::string::npos ||
        std::sscanf(caption.c_str() + time + 1, "%u:%u.%u", &minutes, &seconds, &milliseconds) != 3)
      return -1;
    return minutes * 60.0 + seconds + milliseconds / 1000.0;
  }
  // The window's rectangle on the screen as the dump lists it.
  static std::optional<ScreenRect> WindowRect(const UiDump& inDump, const std::string& inTitle) {
    for (const UiLine& line : inDump.OfKind("window"))
      if (line.At(1) == inTitle) return line.RectAt(2);
    return std::nullopt;
  }
  // The PlayList window's title: "PlayList", then the name of its file.
  std::string mWindow = "PlayList";
  // Types a path into the file dialog that has the keyboard (or into the name field of the dialog named,
  // clicked first: a sheet leaves the keyboard with its window) and confirms it.
  void TypePath(const fs::path& inPath, const std::string& inDialog = std::string()) {
    TypePathInto(mScreen, inPath, inDialog);
  }
  std::vector<unsigned char> Head(const fs::path& inFile, size_t inCount) {
    std::ifstream in(inFile, std::ios::binary);
    std::vector<unsigned char> bytes(inCount);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(inCount));
    bytes.resize(size_t(in.gcount()));
    return bytes;
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
  std::string ImageWith(const std::string& inExtension) {
    for (const auto& entry : fs::directory_iterator(mImages))
      if (entry.path().extension() == inExtension) return entry.path().string();
    return {};
  }

  fs::path mMedia, mImages, mFile;

  // The PlayList window shown and filled with the song through "Add Open Audio Files".
  void ShowAndFill() {
    ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
    ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Window", "Show PlayList")) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitForWindow("PlayList")) << "no PlayList window\n" << mScreen.Now().Describe();
    ASSERT_TRUE(WaitForRegions("0")) << mScreen.Now().AllTexts(mWindow);
    ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Add Open Audio Files")) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitForWindow("Open")) << "no open dialog\n" << mScreen.Now().Describe();
    TypePath(mFile);
    ASSERT_TRUE(WaitForRegions("1")) << mScreen.Now().Describe() << mScreen.Now().AllTexts(mWindow);
  }
  // The window of that title as the window system places it: its top left on the screen and its size
  // (xwininfo's "Absolute upper-left" and its extents); all zero when it is not mapped.
  static ScreenRect MappedPlace(const std::string& inTitle) {
    const std::string id = MappedWindow(inTitle);
    if (id.empty()) return {};
    const std::string info = tph::test::RunCommand("xwininfo -id " + id + " 2>/dev/null");
    auto field = [&](const std::string& inName) {
      const size_t at = info.find(inName);
      return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + inName.size());
    };
    return {field("Absolute upper-left X:"), field("Absolute upper-left Y:"), field("Width:"), field("Height:")};
  }
  // A file of the folder whose name starts so, or none.
  fs::path FileStarting(const fs::path& inFolder, const std::string& inStart) {
    for (const auto& entry : fs::directory_iterator(inFolder))
      if (entry.path().filename().string().rfind(inStart, 0) == 0) return entry.path();
    return {};
  }
  std::string Contents(const fs::path& inFile) {
    std::ifstream in(inFile, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Chooses the menu item of the window's menu bar whose save dialog asks, types the file's path into it and
  // waits for the file, written with more bytes than given.
  void SaveThrough(const std::string& inMenu, const std::string& inItem, const fs::path& inFile,
                   uintmax_t inMoreThan = 0) {
    ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, inMenu, inItem)) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitForWindow("Save As", 30)) << mScreen.Now().Describe();
    TypePath(inFile);
    ASSERT_TRUE(tph::test::WaitUntil([&] { return fs::exists(inFile) && fs::file_size(inFile) > inMoreThan; },
                                     std::chrono::seconds(60), std::chrono::milliseconds(200)))
        << "no " << inFile << "\n" << mScreen.Now().Describe();
  }
  // PlayList > "Burn Audio CD…": Start in the burn dialog at "Ready.", the disc image written, Done.
  void BurnThroughTheDialog() {
    ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Burn Audio CD…")) << mScreen.Now().Describe();
    const std::string burn = "Burn Audio CD";  // the burn dialog
    const auto ready = mScreen.WaitFor(
        [&](const UiDump& d) { return d.Text(burn, "status") == "Please set the burning speed and click on Start"; }, 60);
    ASSERT_TRUE(ready.has_value()) << mScreen.Now().Describe();
    ASSERT_TRUE(ready->Place(burn, "okButton").has_value());
    ClickAt(*ready->Place(burn, "okButton"));  // Start
    ASSERT_TRUE(tph::test::WaitUntil([&] { return !ImageWith(".bin").empty(); }, std::chrono::seconds(60),
                                     std::chrono::milliseconds(200)))
        << "no disc image was written\n" << mScreen.Now().Describe();
    const auto done = mScreen.WaitFor([&](const UiDump& d) { return d.Text(burn, "okButton") == "Done"; }, 60);
    ASSERT_TRUE(done.has_value()) << mScreen.Now().Describe();
    ClickAt(*done->Place(burn, "okButton"));  // Done
    EXPECT_TRUE(mScreen.WaitForNoWindow(burn, 30)) << "the burn dialog stays up";
  }
  // Clicks the window's control of that name; false when it is not on the screen.
  bool ClickOn(const std::string& inWindow, const std::string& inName) {
    const auto place = mScreen.WaitFor([&](const UiDump& d) { return d.Place(inWindow, inName).has_value(); }, 30);
    if (!place.has_value()) return false;
    ClickAt(*place->Place(inWindow, inName));
    return true;
  }
  // Types a text into the sheet's text field: a double click opens its text dialog, where the text is typed
  // and confirmed; the field then shows it.
  void TypeInto(const std::string& inSheet, const std::string& inField, const std::string& inText) {
    const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Place(inSheet, inField).has_value(); }, 30);
    ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
    const ScreenRect field = *shown->Place(inSheet, inField);
    Xdo("mousemove --sync " + std::to_string(field.CenterX()) + " " + std::to_string(field.CenterY()) +
        " click --repeat 2 --delay 60 1");
    ASSERT_TRUE(mScreen.WaitForWindow("Text")) << "no text dialog over the field\n" << mScreen.Now().Describe();
    PressKeys("ctrl+a");
    Xdo("type --delay 20 '" + inText + "'");
    PressKeys("Return");
    ASSERT_TRUE(mScreen.WaitForNoWindow("Text"));
    ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Text(inSheet, inField) == inText; }, 20).has_value())
        << mScreen.Now().AllTexts(inSheet);
  }
};

TEST_F(ProgramPlayListDesktopTest, ThePlayListIsFilledSavedExportedEmptiedAndOpenedFromTheMenus) {
  ShowAndFill();
  if (HasFatalFailure()) return;
  SaveScreen(ScreenshotFile("PlayListWindow"));

  // Saved as a PlayList file: the document's code and version, then the PlayList's record.
  const fs::path list = mMedia / "songs.pls";
  ASSERT_NO_FATAL_FAILURE(SaveThrough("PlayList", "Save PlayList As…", list, 16));
  EXPECT_EQ(Head(list, 8), (std::vector<unsigned char>{0, 0, 0, 7, 0x3F, 0x8C, 0xCC, 0xCD}));
  // The window takes the file's name.
  mWindow = "songs";
  ASSERT_TRUE(mScreen.WaitForWindow(mWindow)) << mScreen.Now().Describe();

  // Exported as a CD image.
  const fs::path image = mMedia / "songs.sd2";
  ASSERT_NO_FATAL_FAILURE(SaveThrough("PlayList", "Export CD Image…", image));

  // Burned as an audio CD: the disc image of the PlayList's one CD track, 2 s padded to its sector.
  ASSERT_NO_FATAL_FAILURE(BurnThroughTheDialog());
  EXPECT_EQ(fs::file_size(ImageWith(".bin")), 150u * 2352u) << "88200 frames, 150 sectors";

  // Emptied after the question.
  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Remove All Regions")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) {
                      return d.AllTexts(mWindow).find("Do you really want to remove all Audio Regions?") !=
                                 std::string::npos ||
                             !d.ModalWindows().empty();
                    }, 20)
                  .has_value())
      << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("PlayListClearQuestion"));
  PressKeys("Return");
  ASSERT_TRUE(WaitForRegions("0")) << mScreen.Now().Describe();
  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Open PlayList…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Open")) << mScreen.Now().Describe();
  TypePath(mMedia / "songs.pls", "Open");
  ASSERT_TRUE(WaitForRegions("1")) << mScreen.Now().Describe() << mScreen.Now().AllTexts(mWindow);
}

// The keys: with an editor open on the file, Ctrl+Shift+L (PlayList > Add Whole File) adds the whole file as a
// region, the PlayList's window showing it; Ctrl+L (Window > Show PlayList, which toggles) hides the window and
// shows it again.
TEST_F(ProgramPlayListDesktopTest, TheKeysAddTheEditorsWholeFileAndShowAndHideThePlayList) {
  AddWholeFileByKeys(mFile);
  if (HasFatalFailure()) return;
  SaveScreen(ScreenshotFile("PlayListByKeys"));
  // The window fills the screen below its top margin, its menu band on the screen with it (it was placed
  // before its band was counted, and opened with the band above the screen's top).
  const std::string root = tph::test::RunCommand("xwininfo -root 2>/dev/null");
  const size_t height = root.find("Height:");
  ASSERT_NE(height, std::string::npos);
  const int screenHeight = std::atoi(root.c_str() + height + 7);
  const ScreenRect placed = MappedPlace("PlayList");
  EXPECT_GE(placed.y, 0) << "the window's top lies above the screen";
  EXPECT_LE(placed.y + placed.height, screenHeight) << "the window's bottom lies below the screen";
  EXPECT_GT(placed.height, screenHeight / 2);
  PressKeys("ctrl+l");  // Window > Show PlayList: hidden
  EXPECT_TRUE(mScreen.WaitForNoWindow("PlayList", 30)) << mScreen.Now().Describe();
  PressKeys("ctrl+l");  // and shown again
  EXPECT_TRUE(mScreen.WaitForWindow("PlayList", 30)) << mScreen.Now().Describe();
}

// A selection made in the editor with the mouse, held still inside and dragged onto the PlayList window's
// timeline: the PlayList gains a second region, of the selection's length (the caption's total the file's
// 2 s and the selection the editor's start and end fields tell).
TEST_F(ProgramPlayListDesktopTest, AnEditorsSelectionDraggedOntoTheTimelineBecomesARegion) {
  AddWholeFileByKeys(mFile);
  if (HasFatalFailure()) return;
  const double whole = CaptionSeconds();
  ASSERT_NEAR(whole, 2.0, 0.01) << mScreen.Now().AllTexts(mWindow);
  // The editor's window raised over the PlayList's, which came to the front with the addition.
  const std::string editor = mFile.filename().string();
  Xdo("search --name '^" + editor + "$' windowraise windowactivate --sync");
  const auto shown = mScreen.WaitFor([&](const UiDump& d) {
    return d.Place(editor, "waveform").has_value() && d.Place(mWindow, "timeline").has_value() &&
           WindowRect(d, editor).has_value();
  });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  const ScreenRect wave = *shown->Place(editor, "waveform");
  const ScreenRect timeline = *shown->Place(mWindow, "timeline");
  const ScreenRect editorWindow = *WindowRect(*shown, editor);
  const int y = wave.CenterY();
  const auto at = [&](double inPart) { return std::to_string(wave.x + int(wave.width * inPart)); };
  // The selection, from a fifth of the view to its middle.
  Xdo("mousemove --sync " + at(0.2) + " " + std::to_string(y) + " mousedown 1");
  for (double part : {0.3, 0.4, 0.5}) Xdo("mousemove --sync " + at(part) + " " + std::to_string(y));
  Xdo("mouseup 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The editor's fields of the selection's start and end ("00:00:00:398", "00:00:01:001"), read once they
  // stand still: they follow the selection a poll after the release.
  const auto seconds = [&](const std::string& inField) {
    std::string text = mScreen.Now().Text(editor, inField);
    tph::test::WaitUntil(
        [&] {
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          const std::string again = mScreen.Now().Text(editor, inField);
          const bool still = again == text;
          text = again;
          return still;
        },
        std::chrono::seconds(10), std::chrono::milliseconds(10));
    int h = 0, m = 0, sec = 0, ms = 0;
    if (std::sscanf(text.c_str(), "%d:%d:%d:%d", &h, &m, &sec, &ms) != 4) return -1.0;
    return h * 3600.0 + m * 60.0 + sec + ms / 1000.0;
  };
  const double start = seconds("cycleStart");
  const double selected = seconds("cycleEnd") - start;
  ASSERT_GE(start, 0.0) << mScreen.Now().AllTexts(editor);
  const std::string length = std::to_string(selected);
  ASSERT_GT(selected, 0.3) << length;
  ASSERT_LT(selected, 1.9) << length;
  // A point of the timeline's upper lane that the editor's window does not cover.
  int dropX = -1;
  const int dropY = timeline.y + timeline.height / 4;
  for (int x = timeline.x + timeline.width - 20; x > timeline.x + 10; x -= 20) {
    const bool covered = x >= editorWindow.x && x < editorWindow.x + editorWindow.width && dropY >= editorWindow.y &&
                         dropY < editorWindow.y + editorWindow.height;
    if (!covered) {
      dropX = x;
      break;
    }
  }
  ASSERT_GE(dropX, 0) << "the editor's window covers the timeline";
  // Pressed inside the selection and held still past the hold, then moved onto the timeline and let go.
  Xdo("mousemove --sync " + at(0.35) + " " + std::to_string(y) + " mousedown 1");
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  const int fromX = wave.x + int(wave.width * 0.35);
  for (int step = 1; step <= 12; ++step) {
    const int x = fromX + (dropX - fromX) * step / 12;
    const int stepY = y + (dropY - y) * step / 12;
    Xdo("mousemove --sync " + std::to_string(x) + " " + std::to_string(stepY));
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  Xdo("mouseup 1");
  ASSERT_TRUE(WaitForRegions("2")) << mScreen.Now().Describe() << mScreen.Now().AllTexts(mWindow);
  // The regions follow each other: the total is the file and the selection (the times shown to the
  // millisecond).
  EXPECT_NEAR(CaptionSeconds(), whole + selected, 0.0025) << mScreen.Now().AllTexts(mWindow);
}

// The timeline's zoom buttons: a click on zoom in (1103) narrows the span the timeline shows (its ruler's
// marks closer in time), a click on zoom out (1104) widens it again. Read from the ruler's
// texts as the window shows them, screenshots of each step beside.
TEST_F(ProgramPlayListDesktopTest, TheZoomButtonsNarrowAndWidenTheTimelinesSpan) {
  AddWholeFileByKeys(mFile);
  if (HasFatalFailure()) return;
  const auto ruler = [&](const UiDump& inDump) { return inDump.Text(mWindow, "timelineRuler"); };
  // The ruler's second mark, in seconds ("00:00:00:195"); -1 without one.
  const auto secondMark = [](const std::string& inRuler) {
    const size_t bar = inRuler.find(" | ");
    int h = 0, m = 0, sec = 0, ms = 0;
    if (bar == std::string::npos || std::sscanf(inRuler.c_str() + bar + 3, "%d:%d:%d:%d", &h, &m, &sec, &ms) != 4)
      return -1.0;
    return h * 3600.0 + m * 60.0 + sec + ms / 1000.0;
  };
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return secondMark(ruler(d)) > 0.0; }, 30);
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  const std::string before = ruler(*shown);
  SaveScreen(ScreenshotFile("PlayListBeforeZoom"));

  ASSERT_TRUE(ClickOn(mWindow, "zoom1103")) << mScreen.Now().Describe();
  const auto closer = mScreen.WaitFor([&](const UiDump& d) {
    const double mark = secondMark(ruler(d));
    return mark > 0.0 && mark < secondMark(before);
  }, 30);
  ASSERT_TRUE(closer.has_value()) << "zoom in left the ruler at " << before << "\n" << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("PlayListZoomedIn"));

  // Zoom out steps by its own table (not the inverse of zoom in's): the marks spread again, past the
  // zoomed-in span.
  const double zoomedIn = secondMark(ruler(*closer));
  ASSERT_TRUE(ClickOn(mWindow, "zoom1104")) << mScreen.Now().Describe();
  EXPECT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return secondMark(ruler(d)) > zoomedIn; }, 30).has_value())
      << "zoom out left the ruler at " << ruler(mScreen.Now());
  SaveScreen(ScreenshotFile("PlayListZoomedOut"));
}

// The window's Effx button (2218): with the region selected by a click on it in the timeline, a real click
// opens the region's sends window, titled "<region name> - Effx".
TEST_F(ProgramPlayListDesktopTest, TheEffxButtonOpensTheSelectedRegionsSendsWindow) {
  ShowAndFill();
  if (HasFatalFailure()) return;
  const auto shown = mScreen.WaitFor([&](const UiDump& d) { return d.Place(mWindow, "timeline").has_value(); });
  ASSERT_TRUE(shown.has_value()) << mScreen.Now().Describe();
  const ScreenRect timeline = *shown->Place(mWindow, "timeline");
  ClickAt(timeline.x + timeline.width / 8, timeline.y + timeline.height / 4);  // the region, in the upper lane
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(ClickOn(mWindow, "button2218")) << mScreen.Now().Describe();
  const std::string sends = mFile.stem().string() + " - Effx";  // the region takes the file's name
  EXPECT_TRUE(mScreen.WaitForWindow(sends, 30)) << "no \"" << sends << "\"\n" << mScreen.Now().Describe();
}

// Played from the PlayList window's own transport on the null device (the real rate): the position display
// moves on while it plays, a 4-s region, and stands still once the end is reached.
TEST_F(ProgramPlayListDesktopTest, ThePlayListPlaysFromItsTransportAndItsPositionMovesToTheEnd) {
  const fs::path song = mMedia / "four.wav";
  tph::test::RunCommand("sox -n -r 44100 -c 2 -b 16 '" + song.string() + "' synth 4 sine 440 vol 0.5 2>/dev/null");
  AddWholeFileByKeys(song);
  if (HasFatalFailure()) return;
  const auto position = [&] { return mScreen.Now().Text(mWindow, "position"); };
  const std::string before = position();
  ASSERT_FALSE(before.empty()) << mScreen.Now().AllTexts(mWindow);

  const auto shown = mScreen.Now();
  ASSERT_TRUE(shown.Place(mWindow, "play").has_value()) << shown.Describe();
  ClickAt(*shown.Place(mWindow, "play"));
  // Moving on: three readings a quarter of a second apart, each new.
  EXPECT_TRUE(tph::test::WaitUntil(
      [&] {
        const std::string first = position();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const std::string second = position();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        return first != before && first != second && second != position();
      },
      std::chrono::seconds(10), std::chrono::milliseconds(50)))
      << "the position display did not move: " << position() << "\n" << mScreen.Now().AllTexts(mWindow);
  SaveScreen(ScreenshotFile("PlayListPlaying"));
  // At the end it stands still (the region is 4 s long).
  EXPECT_TRUE(tph::test::WaitUntil(
      [&] {
        const std::string first = position();
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        return first == position();
      },
      std::chrono::seconds(20), std::chrono::milliseconds(100)))
      << "still moving: " << position();
}

// The sheets of the PlayList window as a user opens them: its button "Prms" (2219) opens the region's
// parameters, whose name typed and confirmed is the region's; its button of the CD track (2226) the CD track's,
// whose title is the CD track's; PlayList > "Set All Pauses…" (1707) its sheet, whose Cancel closes it. The
// names reach the PlayList's file, saved after, and the CD track's ISRC the CUE of its burn. Screenshots of each
// sheet on the real window.
TEST_F(ProgramPlayListDesktopTest, TheWindowsButtonsAndSetAllPausesOpenTheSheets) {
  ShowAndFill();
  if (HasFatalFailure()) return;

  struct ButtonSheet {
    const char* button;
    const char* sheet;
    std::vector<std::pair<const char*, const char*>> fields;  // name and text typed
    const char* screenshot;
    const char* ok;
  };
  const ButtonSheet sheets[] = {
      {"button2219", "Region Parameters", {{"field6", "Morning Song"}}, "PlayListRegionSheetDesktop", "button39"},
      {"button2226", "CD Track Parameters", {{"field6", "First Light"}, {"field17", "USABC9912345"}},
       "PlayListCDTrackSheetDesktop", "button21"},
  };
  for (const ButtonSheet& b : sheets) {
    SCOPED_TRACE(b.sheet);
    ASSERT_TRUE(ClickOn(mWindow, b.button)) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitForWindow(b.sheet, 30)) << "no sheet\n" << mScreen.Now().Describe();
    for (const auto& [field, text] : b.fields) ASSERT_NO_FATAL_FAILURE(TypeInto(b.sheet, field, text));
    SaveScreen(ScreenshotFile(b.screenshot));
    ASSERT_TRUE(ClickOn(b.sheet, b.ok)) << mScreen.Now().Describe();
    EXPECT_TRUE(mScreen.WaitForNoWindow(b.sheet, 30)) << "the sheet stays up";
  }

  const std::string pauses = "Set All Pauses";
  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Set All Pauses…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow(pauses, 30)) << "no pauses sheet\n" << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("PlayListPausesSheetDesktop"));
  ASSERT_TRUE(ClickOn(pauses, "button12")) << mScreen.Now().Describe();  // Cancel
  EXPECT_TRUE(mScreen.WaitForNoWindow(pauses, 30)) << "the pauses sheet stays up";

  // What the sheets set is the PlayList's: its file holds the region's name and the CD track's title.
  const fs::path list = mMedia / "named.pls";
  ASSERT_NO_FATAL_FAILURE(SaveThrough("PlayList", "Save PlayList As…", list, 16));
  const std::string saved = Contents(list);
  EXPECT_NE(saved.find("Morning Song"), std::string::npos);
  EXPECT_NE(saved.find("First Light"), std::string::npos);

  // Burned (from the window, now named after its file): the disc image's CUE carries the ISRC the CD-track
  // sheet set.
  mWindow = "named";
  ASSERT_TRUE(mScreen.WaitForWindow(mWindow)) << mScreen.Now().Describe();
  ASSERT_NO_FATAL_FAILURE(BurnThroughTheDialog());
  const std::string cue = Contents(ImageWith(".cue"));
  EXPECT_NE(cue.find("ISRC USABC9912345"), std::string::npos) << cue;
}

// PlayList > "Export as Audio File…" writes the mix where the save dialog says; File > "Save Project As…"
// keeps the PlayList in the project, which "Open Project…" brings back after the PlayList was emptied.
TEST_F(ProgramPlayListDesktopTest, TheMixIsExportedAndAProjectBringsThePlayListBack) {
  ShowAndFill();
  if (HasFatalFailure()) return;

  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Export as Audio File…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Save As", 30)) << mScreen.Now().Describe();
  TypePath(mMedia / "mix");
  fs::path mix;
  EXPECT_TRUE(tph::test::WaitUntil(
      [&] {
        mix = FileStarting(mMedia, "mix");
        return !mix.empty() && fs::file_size(mix) > 2u * 44100u * 2u * 2u;
      },
      std::chrono::seconds(60), std::chrono::milliseconds(200)))
      << "no exported mix\n" << mScreen.Now().Describe();
  if (!mix.empty()) {
    const std::string head = Contents(mix).substr(0, 4);
    EXPECT_TRUE(head == "RIFF" || head == "FORM") << head;
  }

  const fs::path project = mMedia / "session.prj";
  ASSERT_NO_FATAL_FAILURE(SaveThrough("File", "Save Project As…", project));

  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "PlayList", "Remove All Regions")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return !d.ModalWindows().empty(); }, 20).has_value())
      << mScreen.Now().Describe();
  PressKeys("Return");
  ASSERT_TRUE(WaitForRegions("0")) << mScreen.Now().Describe();

  ASSERT_TRUE(ChooseMenuItem(mScreen, mWindow, "File", "Open Project…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Open", 30)) << mScreen.Now().Describe();
  TypePath(project, "Open");
  EXPECT_TRUE(WaitForRegions("1")) << mScreen.Now().Describe() << mScreen.Now().AllTexts(mWindow);
}

}  // namespace
