// The Sample Dump exchange as a user reaches it, on a real X server (under Xvfb) with the MIDI loopback
// alone and the simulated Sample Dump sampler on it (TESSAPHON_MIDI=loopback, TESSAPHON_MIDI_SIM=sds):
// Samplers > "Send by Sample Dump…" in an editor shows the send dialog, whose OK sends the file to the
// sampler behind the progress window; Samplers > "Receive Sample Dump…" shows the receive dialog, then the
// save dialog, and the sample comes back into the file chosen, opened in an editor, sample for sample.
// The SCSI samplers are simulated too (TESSAPHON_SCSI=sim): SMDI at target 5, Akai at 4, the S-760 at 3. The
// other samplers from the Samplers menu (SMDI, Akai, S-760, Roland), and the preferences' system-exclusive
// choosers picked with the mouse into the preferences file. Read from outside only: the windows (TPH_UI_DUMP),
// the file written, screenshots. Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A file's samples as 16-bit words, through sox.
std::string Words(const fs::path& inFile) {
  return tph::test::RunCommand("sox '" + inFile.string() + "' -t s16 -L - 2>/dev/null");
}

class ProgramSampleDumpDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
    mScreen = ProgramScreen(mHome);
    mMedia = mHome / "media";
    fs::create_directories(mMedia);
    // Mono 16 bits, so the sample comes back word for word.
    mFile = mMedia / "tone.aif";
    tph::test::RunCommand("sox -n -r 22050 -c 1 -b 16 '" + mFile.string() + "' synth 2 sine 440 vol 0.5 2>/dev/null");
    MakeFiles();
    ::setenv("TESSAPHON_MIDI", "loopback", 1);
    if (*MIDISimulation() != '\0') ::setenv("TESSAPHON_MIDI_SIM", MIDISimulation(), 1);
    ::setenv("TESSAPHON_SCSI", "sim", 1);
    if (*SCSISimulation() != '\0') ::setenv("TESSAPHON_SCSI_SIM", SCSISimulation(), 1);
    mProgram = std::make_unique<RunningProgram>(
        mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {mFile.string()}});
  }
  void TearDown() override {
    if (mProgram != nullptr) {
      kill(mProgram->Pid(), SIGTERM);
      EXPECT_EQ(mProgram->WaitForExit(60), 0);
      mProgram.reset();
    }
    ::unsetenv("TESSAPHON_MIDI");
    ::unsetenv("TESSAPHON_MIDI_SIM");
    ::unsetenv("TESSAPHON_SCSI");
    ::unsetenv("TESSAPHON_SCSI_SIM");
    ReleaseModifiers();
    ProgramHomeTest::TearDown();
  }

  // The simulated instruments on the MIDI loopback and the simulated SCSI targets the program runs with.
  virtual const char* MIDISimulation() const { return "sds,roland"; }
  virtual const char* SCSISimulation() const { return "smdi@5,akai@4,s760@3"; }
  // Files made before the program starts (mFile is opened in an editor at the start).
  virtual void MakeFiles() {}

  // In the folder dialog: into the folder typed, then Choose takes the folder shown.
  bool ChooseFolder(const fs::path& inFolder, const char* inScreenshot = nullptr) {
    if (!mScreen.WaitForWindow("Find Directory", 30)) return false;
    if (inScreenshot != nullptr) SaveScreen(ScreenshotFile(inScreenshot));
    PressKeys("ctrl+a");
    Xdo("type --delay 20 '" + inFolder.string() + "/'");
    PressKeys("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PressKeys("Return");
    return true;
  }

  // The text line of a window's control (by its nib name).
  std::optional<UiLine> Control(const UiDump& inDump, const std::string& inWindow, const std::string& inName) {
    for (const UiLine& line : inDump.OfKind("text"))
      if (line.At(1) == inWindow && line.At(2) == inName) return line;
    return std::nullopt;
  }
  // Opens a popup with a click (a screenshot of it open when named) and clicks the item whose text holds
  // inText: its index among the popup's items but "No Device" (a chooser's device index), or nothing.
  std::optional<int> Pick(const std::string& inWindow, const std::string& inPopup, const std::string& inText,
                          const char* inScreenshot = nullptr) {
    const auto control = Control(mScreen.Now(), inWindow, inPopup);
    if (!control) return std::nullopt;
    ClickAt(control->RectAt(4));
    const auto found = [&](const UiDump& d) -> std::optional<std::pair<int, UiLine>> {
      int index = 0;
      for (const UiLine& item : d.OfKind("item")) {
        if (item.At(2).empty() || item.At(2) == "No Device") continue;
        if (item.At(2).find(inText) != std::string::npos) return std::make_pair(index, item);
        ++index;
      }
      return std::nullopt;
    };
    const auto open = mScreen.WaitFor([&](const UiDump& d) { return found(d).has_value(); }, 10);
    if (!open) {
      std::string items;
      for (const UiLine& item : mScreen.Now().OfKind("item")) items += "[" + item.At(2) + "] ";
      ADD_FAILURE() << inPopup << " shows no item holding " << inText << ": " << items;
      PressKeys("Escape");
      return std::nullopt;
    }
    if (inScreenshot != nullptr) SaveScreen(ScreenshotFile(inScreenshot));
    const auto [index, item] = *found(*open);
    ClickAt(item.RectAt(3));
    const bool shown = mScreen.WaitFor([&](const UiDump& d) {
      const auto now = Control(d, inWindow, inPopup);
      return !d.MenuOpen() && now.has_value() && now->At(3).find(inText) != std::string::npos;
    }, 10).has_value();
    return shown ? std::optional<int>(index) : std::nullopt;
  }
  // Preferences… on its Samplers tab, until the pane's output chooser shows.
  void OpenSamplersPane() {
    ASSERT_TRUE(OpenPreferencesTab(mScreen, "Samplers")) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return Control(d, "Preferences", "port68popup").has_value(); }))
        << mScreen.Now().AllTexts("Preferences");
  }
  // A big-endian long of a record in the preferences file, inOffset bytes into the record that follows its
  // chunk's tag, length and version; nothing without the record.
  std::optional<long> StoredField(const std::string& inTag, size_t inOffset) {
    std::ifstream in(mHome / ".config/Tessaphon/Tessaphon 3.0 Preferences", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t tag = bytes.find(inTag);
    const size_t at = tag + 12 + inOffset;
    if (tag == std::string::npos || bytes.size() < at + 4) return std::nullopt;
    return long((uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
                (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3])));
  }
  // The system-exclusive devices (input, output) of the network record ("ntpD"): its first two fields.
  std::optional<std::pair<long, long>> StoredSysExDevices() {
    const auto in = StoredField("ntpD", 0), out = StoredField("ntpD", 4);
    if (!in || !out) return std::nullopt;
    return std::make_pair(*in, *out);
  }
  // The editor's file sent by the Samplers item under the name typed, then brought back by the receive item
  // into a new folder: the file received, once it opened in an editor.
  fs::path SendAndReceive(const std::string& inSend, const std::string& inReceive, const std::string& inName,
                          const fs::path& inFolder) {
    const std::string editor = mFile.filename().string();
    EXPECT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", inSend)) << mScreen.Now().Describe();
    if (!mScreen.WaitForWindow("Send to Sampler", 60)) return {};
    const auto field = mScreen.Now().Place("Send to Sampler", "nameField");
    if (!field) return {};
    ClickAt(*field);
    PressKeys("ctrl+a");
    Xdo("type --delay 20 '" + inName + "'");
    PressKeys("Return");
    if (!mScreen.WaitForNoWindow("Send to Sampler", 30) || !mScreen.WaitForNoWindow("Progress", 120)) return {};
    EXPECT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", inReceive)) << mScreen.Now().Describe();
    if (!mScreen.WaitForWindow("Receive from Sampler", 120)) return {};
    fs::create_directories(inFolder);
    PressKeys("Return");
    if (!ChooseFolder(inFolder)) return {};
    const fs::path received = inFolder / (inName + ".aif");
    if (!mScreen.WaitForWindow(received.filename().string(), 120)) return {};
    return received;
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
  fs::path mMedia, mFile;
};

TEST_F(ProgramSampleDumpDesktopTest, AFileSentComesBackIntoANewFileOpenedInAnEditor) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";

  // The send: the dialog on the system-exclusive ports, OK, the progress window while it goes.
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Send by Sample Dump…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Send by Sample Dump")) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("SendBySampleDump"));
  PressKeys("Return");
  // Some 1100 packets, each answered: the progress window stays up meanwhile.
  EXPECT_TRUE(mScreen.WaitForWindow("Progress", 10)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("SendBySampleDumpProgress"));
  ASSERT_TRUE(mScreen.WaitForNoWindow("Send by Sample Dump", 30));
  ASSERT_TRUE(mScreen.WaitForNoWindow("Progress", 60)) << "the send does not end";

  // The receive of the same sample into a file of the user's choice.
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Receive Sample Dump…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Receive Sample Dump")) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("ReceiveSampleDump"));
  PressKeys("Return");
  ASSERT_TRUE(mScreen.WaitForWindow("Save As", 30)) << mScreen.Now().Describe();
  const fs::path received = mMedia / "MIDI SDS - 0.aif";
  PressKeys("ctrl+a");
  Xdo("type --delay 20 '" + received.string() + "'");
  PressKeys("Return");
  ASSERT_TRUE(mScreen.WaitForWindow(received.filename().string(), 60))
      << "the received sample did not open\n" << mScreen.Now().Describe();
  ASSERT_TRUE(fs::exists(received));
  const std::string sent = Words(mFile);
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(Words(received), sent) << "the sample came back changed";
}

// The Samplers menu as a user opens it: every receive and every send of the editor, each item saying what
// it does; with the MIDI client signed in and an editor in front, all are there to choose, from the
// editor's band and from the menu window's.
TEST_F(ProgramSampleDumpDesktopTest, TheSamplersMenuOffersEveryReceiveAndSend) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  const std::vector<std::string> receives = {
      "Receive Sample Dump…", "Receive from Roland Sampler, Model 10…", "Receive from Roland Sampler, Model 11…",
      "Receive from Roland Sampler, Model 12…", "Receive from Roland S-760…", "Receive from Akai…",
      "Receive from SMDI Sampler 0…", "Receive from SMDI Sampler 1…", "Receive from SMDI Sampler 2…",
      "Receive from SMDI Sampler 3…"};
  const std::vector<std::string> sends = {
      "Send by Sample Dump…", "Send to Roland Sampler, Model 10…", "Send to Roland Sampler, Model 11…",
      "Send to Roland Sampler, Model 12…", "Send to Roland S-760…", "Send to Akai…", "Send to SMDI Sampler 0…",
      "Send to SMDI Sampler 1…", "Send to SMDI Sampler 2…", "Send to SMDI Sampler 3…"};
  for (const std::string& window : {editor, std::string("Tessaphon")}) {
    SCOPED_TRACE(window);
    const auto title = mScreen.WaitFor([&](const UiDump& d) { return d.MenuTitle(window, "Samplers").has_value(); });
    ASSERT_TRUE(title.has_value());
    ClickAt(*title->MenuTitle(window, "Samplers"));
    const auto open = mScreen.WaitFor([&](const UiDump& d) { return !d.Items("Samplers").empty(); }, 10);
    ASSERT_TRUE(open.has_value()) << "the Samplers menu did not open";
    if (window == editor) SaveScreen(ScreenshotFile("SamplersMenu"));
    for (const std::string& text : receives) {
      const auto item = open->Item("Samplers", text);
      ASSERT_TRUE(item.has_value()) << text;
      EXPECT_EQ(item->At(7), "1") << text << " is dimmed";
    }
    for (const std::string& text : sends) {
      const auto item = open->Item("Samplers", text);
      ASSERT_TRUE(item.has_value()) << text;
      EXPECT_EQ(item->At(7), "1") << text << " is dimmed";
    }
    PressKeys("Escape");
    EXPECT_TRUE(mScreen.WaitFor([](const UiDump& d) { return !d.MenuOpen(); }, 10));
  }
}

// A list receive as a user makes it: Samplers > "Receive from SMDI Sampler 0…" lists the simulated SMDI
// sampler's samples (at target 5, where the preferences look), OK asks the folder, and the sample it holds
// comes in as a file named after it, opened in an editor.
TEST_F(ProgramSampleDumpDesktopTest, AListReceiveBringsTheSamplersSampleIntoAFolder) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Receive from SMDI Sampler 0…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Receive from Sampler", 60)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("SamplerReceiveList"));
  const fs::path folder = mHome / "received";
  fs::create_directories(folder);
  PressKeys("Return");
  ASSERT_TRUE(ChooseFolder(folder, "SamplerReceiveFolder")) << mScreen.Now().Describe();
  const fs::path received = folder / "TONE 440.aif";
  ASSERT_TRUE(mScreen.WaitForWindow(received.filename().string(), 60))
      << "the received sample did not open\n" << mScreen.Now().Describe();
  ASSERT_TRUE(fs::exists(received));
  EXPECT_EQ(Words(received).size(), 44100u * 2) << "one second of 16-bit words";
}

// A round trip through the menu: Samplers > "Send to SMDI Sampler 0…" sends the editor's file under a
// name typed in the send dialog, Samplers > "Receive from SMDI Sampler 0…" brings it back into a file of
// that name, sample for sample.
TEST_F(ProgramSampleDumpDesktopTest, ASendToAnSMDISamplerComesBackThroughTheListReceive) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Send to SMDI Sampler 0…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Send to Sampler", 60)) << mScreen.Now().Describe();
  const auto field = mScreen.Now().Place("Send to Sampler", "nameField");
  ASSERT_TRUE(field.has_value()) << mScreen.Now().AllTexts("Send to Sampler");
  ClickAt(*field);
  PressKeys("ctrl+a");
  Xdo("type --delay 20 'ROUND TRIP'");
  SaveScreen(ScreenshotFile("SamplerSendDialog"));
  PressKeys("Return");
  ASSERT_TRUE(mScreen.WaitForNoWindow("Send to Sampler", 30));
  ASSERT_TRUE(mScreen.WaitForNoWindow("Progress", 60)) << "the send does not end";

  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Receive from SMDI Sampler 0…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Receive from Sampler", 60)) << mScreen.Now().Describe();
  const fs::path folder = mHome / "back";
  fs::create_directories(folder);
  PressKeys("Return");
  ASSERT_TRUE(ChooseFolder(folder)) << mScreen.Now().Describe();
  const fs::path received = folder / "ROUND TRIP.aif";
  ASSERT_TRUE(mScreen.WaitForWindow(received.filename().string(), 60))
      << "the received sample did not open\n" << mScreen.Now().Describe();
  const std::string sent = Words(mFile);
  EXPECT_FALSE(sent.empty());
  EXPECT_EQ(Words(received), sent) << "the sample came back changed";
}

// An Akai receive as a user makes it: the sampler answers at target 4, so the user first sets the target
// the transfers address (Preferences…, Samplers, "Target ID:"); Samplers > "Receive from Akai…" then lists
// its samples, OK asks the folder, and its one-second tone comes in as a file named after it, opened in an
// editor.
TEST_F(ProgramSampleDumpDesktopTest, AnAkaiAtTheTargetThePreferencesNameIsReceivedIntoAFolder) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  const std::string prefs = "Preferences";
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Tessaphon", "Preferences…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow(prefs)) << mScreen.Now().Describe();
  ASSERT_TRUE(ClickTab(mScreen, prefs, "Samplers")) << mScreen.Now().Describe();
  const auto target = mScreen.WaitFor([&](const UiDump& d) { return ControlText(d, prefs, "popup79").has_value(); });
  ASSERT_TRUE(target.has_value()) << mScreen.Now().AllTexts(prefs);
  EXPECT_EQ(ControlText(*target, prefs, "popup79")->At(3), "5") << "the preferences' default target";
  // The pop-up's list opens over the control with its current item, 5, under the pointer: 4 is the row
  // above it (the list's rows are some 23 pixels high).
  const ScreenRect popup = ControlText(*target, prefs, "popup79")->RectAt(4);
  ClickAt(popup);
  std::this_thread::sleep_for(std::chrono::milliseconds(800));
  SaveScreen(ScreenshotFile("PreferencesSamplerTargetList"));
  ClickAt(popup.CenterX(), popup.CenterY() - 23);
  ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) {
    const auto now = ControlText(d, prefs, "popup79");
    return now.has_value() && now->At(3) == "4";
  }, 10)) << mScreen.Now().AllTexts(prefs);
  SaveScreen(ScreenshotFile("PreferencesSamplerTarget"));
  const auto ok = mScreen.Now().Place(prefs, "okButton");
  ASSERT_TRUE(ok.has_value()) << mScreen.Now().AllTexts(prefs);
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow(prefs)) << "OK closes the preferences";

  ASSERT_TRUE(ChooseMenuItem(mScreen, editor, "Samplers", "Receive from Akai…")) << mScreen.Now().Describe();
  ASSERT_TRUE(mScreen.WaitForWindow("Receive from Sampler", 60)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("AkaiReceiveList"));
  const fs::path folder = mHome / "akai";
  fs::create_directories(folder);
  PressKeys("Return");
  ASSERT_TRUE(ChooseFolder(folder)) << mScreen.Now().Describe();
  // One file, named after the sampler's "TONE 440", opened in an editor: a second of mono 16-bit words.
  std::optional<fs::path> received;
  ASSERT_TRUE(tph::test::WaitUntil([&] {
    for (const auto& entry : fs::directory_iterator(folder))
      if (entry.path().filename().string().rfind("TONE 440", 0) == 0) received = entry.path();
    return received.has_value();
  }, std::chrono::seconds(60), std::chrono::milliseconds(200))) << mScreen.Now().Describe();
  EXPECT_TRUE(mScreen.WaitForWindow(received->filename().string(), 60))
      << "the received sample did not open\n" << mScreen.Now().Describe();
  EXPECT_EQ(Words(*received).size(), 44100u * 2) << "one second of 16-bit words";
}

// The Samplers pane's choosers as a user sets them: a click opens the output chooser (a screenshot of it open),
// the Roland sampler is picked for both system-exclusive ports, OK: the preferences file holds that device
// for both; the pane shows it again when it opens next.
TEST_F(ProgramSampleDumpDesktopTest, TheSysExPortsChosenInThePreferencesReachTheFile) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  ASSERT_NO_FATAL_FAILURE(OpenSamplersPane());
  const auto out = Pick("Preferences", "port68popup", "Roland Sampler", "SamplersPaneChooserOpen");
  ASSERT_TRUE(out.has_value()) << mScreen.Now().AllTexts("Preferences");
  const auto in = Pick("Preferences", "port70popup", "Roland Sampler");
  ASSERT_TRUE(in.has_value()) << mScreen.Now().AllTexts("Preferences");
  EXPECT_EQ(*out, 1) << "the second device of the loopback";
  const auto ok = mScreen.Now().Place("Preferences", "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow("Preferences"));
  std::optional<std::pair<long, long>> stored;
  tph::test::WaitUntil([&] { return (stored = StoredSysExDevices()).has_value() && stored->first == *in; },
                       std::chrono::seconds(10), std::chrono::milliseconds(100));
  ASSERT_TRUE(stored.has_value()) << "no network record in the preferences file";
  EXPECT_EQ(stored->first, *in);
  EXPECT_EQ(stored->second, *out);
  ASSERT_NO_FATAL_FAILURE(OpenSamplersPane());
  const auto shown = Control(mScreen.Now(), "Preferences", "port68popup");
  ASSERT_TRUE(shown.has_value());
  EXPECT_NE(shown->At(3).find("Roland Sampler"), std::string::npos) << shown->At(3);
  const auto cancel = mScreen.Now().Place("Preferences", "cancelButton");
  ASSERT_TRUE(cancel.has_value());
  ClickAt(*cancel);
  EXPECT_TRUE(mScreen.WaitForNoWindow("Preferences"));
}

// The Plug-Ins pane's chooser of the instruments' MIDI input as a user sets it: a click opens it (a screenshot
// of it open), the Roland sampler is picked, OK: the plug-ins record ("plpD", its default input device at
// byte 140) holds that device; the pane shows it again when it opens next.
TEST_F(ProgramSampleDumpDesktopTest, TheInstrumentsInputChosenInThePlugInsPaneReachesTheFile) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string prefs = "Preferences";
  const auto openPane = [&] {
    EXPECT_TRUE(OpenPreferencesTab(mScreen, "Plug-Ins")) << mScreen.Now().Describe();
    return mScreen.WaitFor([&](const UiDump& d) { return Control(d, prefs, "port103popup").has_value(); }).has_value();
  };
  ASSERT_TRUE(openPane()) << mScreen.Now().AllTexts(prefs);
  EXPECT_EQ(Control(mScreen.Now(), prefs, "port103popup")->At(3).find("Roland Sampler"), std::string::npos)
      << "the default input is not the Roland sampler yet";
  const auto picked = Pick(prefs, "port103popup", "Roland Sampler", "PlugInsPaneChooserOpen");
  ASSERT_TRUE(picked.has_value()) << mScreen.Now().AllTexts(prefs);
  EXPECT_EQ(*picked, 1) << "the second device of the loopback";
  const auto ok = mScreen.Now().Place(prefs, "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow(prefs));
  std::optional<long> stored;
  tph::test::WaitUntil([&] { return (stored = StoredField("plpD", 140)).has_value() && *stored == *picked; },
                       std::chrono::seconds(10), std::chrono::milliseconds(100));
  ASSERT_TRUE(stored.has_value()) << "no plug-ins record in the preferences file";
  EXPECT_EQ(*stored, *picked);
  ASSERT_TRUE(openPane()) << mScreen.Now().AllTexts(prefs);
  EXPECT_NE(Control(mScreen.Now(), prefs, "port103popup")->At(3).find("Roland Sampler"), std::string::npos);
  SaveScreen(ScreenshotFile("PlugInsPaneChooser"));
  const auto cancel = mScreen.Now().Place(prefs, "cancelButton");
  ASSERT_TRUE(cancel.has_value());
  ClickAt(*cancel);
  EXPECT_TRUE(mScreen.WaitForNoWindow(prefs));
}

// The S-760 as a user reaches it: its MIDI device (the remote mode's line) is listed from the start, so the
// Samplers pane puts both system-exclusive ports on it and the target on the S-760's 3 before anything was
// sent; Samplers > "Send to Roland S-760…" takes the
// editor's file under the name typed and Samplers > "Receive from Roland S-760…" brings it back sample for
// sample, followed by the zeros of its last segment (the S-760's header has no length).
TEST_F(ProgramSampleDumpDesktopTest, TheEditorsFileComesBackFromTheS760) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  const std::string editor = mFile.filename().string();
  ASSERT_TRUE(mScreen.WaitForWindow(editor, 60)) << "the editor did not open";
  ASSERT_NO_FATAL_FAILURE(OpenSamplersPane());
  ASSERT_TRUE(Pick("Preferences", "port68popup", "S-760 MIDI").has_value()) << mScreen.Now().AllTexts("Preferences");
  ASSERT_TRUE(Pick("Preferences", "port70popup", "S-760 MIDI").has_value()) << mScreen.Now().AllTexts("Preferences");
  ASSERT_TRUE(Pick("Preferences", "popup79", "3").has_value()) << mScreen.Now().AllTexts("Preferences");
  const auto ok = mScreen.Now().Place("Preferences", "okButton");
  ASSERT_TRUE(ok.has_value());
  ClickAt(*ok);
  ASSERT_TRUE(mScreen.WaitForNoWindow("Preferences"));

  const fs::path received = SendAndReceive("Send to Roland S-760…", "Receive from Roland S-760…", "ROUND TRIP",
                                           mHome / "s760");
  ASSERT_FALSE(received.empty()) << mScreen.Now().Describe();
  const std::string sent = Words(mFile);
  const std::string back = Words(received);
  ASSERT_FALSE(sent.empty());
  constexpr size_t kSegmentBytes = 4608 * 2;
  EXPECT_EQ(back.size(), (sent.size() + kSegmentBytes - 1) / kSegmentBytes * kSegmentBytes);
  EXPECT_EQ(back.substr(0, sent.size()), sent) << "the sample came back changed";
  EXPECT_EQ(back.find_first_not_of('\0', sent.size()), std::string::npos) << "the padding is not silence";
}

// The Roland sampler (model 0x1E) alone on the MIDI loopback: Samplers > "Send to Roland Sampler, Model 11…"
// writes a short file of 12 significant bits into its first record (one segment), Samplers > "Receive from
// Roland Sampler, Model 11…" lists the directory (the records without segments empty) and brings the
// record back word for word.
class ProgramRolandDesktopTest : public ProgramSampleDumpDesktopTest {
protected:
  const char* MIDISimulation() const override { return "roland"; }
  const char* SCSISimulation() const override { return ""; }
  void MakeFiles() override {
    // 8000 frames of a ramp whose low 4 bits are zero: what the sampler's 12-bit words keep.
    const fs::path raw = mMedia / "ramp.raw";
    {
      std::ofstream out(raw, std::ios::binary);
      for (int i = 0; i < 8000; ++i) {
        const auto word = static_cast<uint16_t>(static_cast<int16_t>(((i * 7) % 4096 - 2048) * 16));
        out.put(char(word & 0xFF));
        out.put(char(word >> 8));
      }
    }
    mFile = mMedia / "ramp.aif";
    tph::test::RunCommand("sox -t s16 -L -r 30000 -c 1 '" + raw.string() + "' '" + mFile.string() + "' 2>/dev/null");
  }
};

TEST_F(ProgramRolandDesktopTest, AShortFileComesBackFromTheRolandSampler) {
  ASSERT_EQ(WaitForMenuWindow(120), MenuWindow::kShown);
  ASSERT_TRUE(mScreen.WaitForWindow(mFile.filename().string(), 60)) << "the editor did not open";
  const fs::path received = SendAndReceive("Send to Roland Sampler, Model 11…",
                                           "Receive from Roland Sampler, Model 11…", "RTRIP", mHome / "roland");
  ASSERT_FALSE(received.empty()) << mScreen.Now().Describe();
  const std::string sent = Words(mFile);
  ASSERT_EQ(sent.size(), 16000u);
  EXPECT_EQ(Words(received), sent) << "the sample came back changed";
}

}  // namespace
