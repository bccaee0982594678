// The Sample Dump exchange as a user reaches it, on a real X server (under Xvfb) with the MIDI loopback
// alone and the simulated Sample Dump sampler on it (TESSAPHON_MIDI=loopback, TESSAPHON_MIDI_SIM=sds):
// Samplers > "Send by Sample Dump…" in an editor shows the send dialog, whose OK sends the file to the
// sampler behind the progress window; Samplers > "Receive Sample Dump…" shows the receive dialog, then the
// save dialog, and the sample comes back into the file chosen, opened in an editor, sample for sample.
// The SCSI samplers are simulated too (TESSAPHON_SCSI=sim): SMDI at target 5, Akai at 4, the S-760 at 3.
// Read from outside only: the windows (TPH_UI_DUMP), the file written, screenshots. Skipped without a
// display, xdotool or sox.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    ::setenv("TESSAPHON_MIDI", "loopback", 1);
    ::setenv("TESSAPHON_MIDI_SIM", "sds,roland", 1);
    ::setenv("TESSAPHON_SCSI", "sim", 1);
    ::setenv("TESSAPHON_SCSI_SIM", "smdi@5,akai@4,s760@3", 1);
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

}  // namespace
