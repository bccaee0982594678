// The built program's audio dialogs as a user works them, on a real X server (under Xvfb) with the null audio
// device and a home of its own: Audio > Master Outputs… shows "Master Outputs", a channel routed to None from
// its button's menu stays so when the dialog opens again; Audio > Audio Device Settings… shows "Audio Device
// Settings" with the null device, a buffer size chosen there is the device's when the dialog opens again;
// the audio preferences' Outputs…, Device Settings… and Inputs… buttons open their dialogs over the pane.
// Everything is read from outside (TPH_UI_DUMP, screenshots). Skipped without a display or without xdotool.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

class ProgramAudioDialogsDesktopTest : public ProgramHomeTest {
protected:
  void SetUp() override {
    ProgramHomeTest::SetUp();
    if (IsSkipped()) return;
    if (!tph::test::HaveTool("xdotool")) GTEST_SKIP() << "no xdotool";
    mScreen = ProgramScreen(mHome);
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
  bool Start() {
    mProgram = std::make_unique<RunningProgram>(mHome, RunningProgram::Launch{.display = true, .nullAudio = true, .arguments = {}});
    const MenuWindow shown = WaitForMenuWindow(120);
    EXPECT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    return shown == MenuWindow::kShown;
  }
  // The text a control of the window shows (by its nib name).
  std::optional<UiLine> Control(const UiDump& inDump, const std::string& inWindow, const std::string& inName) {
    return ControlText(inDump, inWindow, inName);
  }
  bool Pick(const std::string& inWindow, const std::string& inName, const std::string& inItem) {
    return PickItem(mScreen, inWindow, inName, inItem);
  }
  // Preferences… and its Audio tab, until the pane's Inputs… button shows.
  void OpenAudioPane() {
    const std::string prefs = "Preferences";
    ASSERT_TRUE(OpenPreferencesTab(mScreen, "Audio")) << mScreen.Now().Describe();
    ASSERT_TRUE(mScreen.WaitFor([&](const UiDump& d) { return d.Place(prefs, "button116").has_value(); }))
        << mScreen.Now().AllTexts(prefs);
  }
  // The default assigned inputs (left, right) of the audio record ("aupD") in the preferences file: its
  // chunk's tag, length and version, then the record, whose two big-endian 16-bit fields stand at 874.
  std::optional<std::pair<int, int>> StoredDefaultInputs() {
    std::ifstream in(mHome / ".config/Tessaphon/Tessaphon 3.0 Preferences", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t tag = bytes.find("aupD");
    const size_t at = tag + 12 + 874;
    if (tag == std::string::npos || bytes.size() < at + 4) return std::nullopt;
    auto field = [&](size_t inAt) {
      return int(static_cast<int16_t>((uint8_t(bytes[inAt]) << 8) | uint8_t(bytes[inAt + 1])));
    };
    return std::make_pair(field(at), field(at + 2));
  }
  void Press(const std::string& inWindow, const std::string& inButton) {
    const auto button = mScreen.Now().Place(inWindow, inButton);
    ASSERT_TRUE(button.has_value()) << mScreen.Now().AllTexts(inWindow);
    ClickAt(*button);
    EXPECT_TRUE(mScreen.WaitForNoWindow(inWindow)) << inButton << " closes " << inWindow;
  }

  ProgramScreen mScreen{mHome};
  std::unique_ptr<RunningProgram> mProgram;
};

TEST_F(ProgramAudioDialogsDesktopTest, MasterOutputsRoutesAChannelToNoneAndKeepsIt) {
  if (!Start()) return;
  const std::string dialog = "Master Outputs";
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Audio", "Master Outputs…"));
  ASSERT_TRUE(mScreen.WaitForWindow(dialog)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("MasterOutputs"));
  const auto right = Control(mScreen.Now(), dialog, "channel1");
  ASSERT_TRUE(right.has_value()) << mScreen.Now().AllTexts(dialog);
  EXPECT_NE(right->At(3), "None") << "the right channel plays on a device channel at first";
  ASSERT_TRUE(Pick(dialog, "channel1", "None")) << mScreen.Now().AllTexts(dialog);
  Press(dialog, "okButton");
  // Opened again, the manager's routing shows.
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Audio", "Master Outputs…"));
  ASSERT_TRUE(mScreen.WaitForWindow(dialog));
  const auto again = mScreen.WaitFor([&](const UiDump& d) { return Control(d, dialog, "channel1").has_value(); });
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(Control(*again, dialog, "channel1")->At(3), "None");
  Press(dialog, "cancelButton");
}

TEST_F(ProgramAudioDialogsDesktopTest, AudioDeviceSettingsSetsTheBufferSizeOfTheDevice) {
  if (!Start()) return;
  const std::string dialog = "Audio Device Settings";
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Audio", "Audio Device Settings…"));
  ASSERT_TRUE(mScreen.WaitForWindow(dialog)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("AudioDeviceSettings"));
  const auto device = Control(mScreen.Now(), dialog, "settingsDevice");
  ASSERT_TRUE(device.has_value()) << mScreen.Now().AllTexts(dialog);
  EXPECT_FALSE(device->At(3).empty());
  const auto size = Control(mScreen.Now(), dialog, "outputBufferSize");
  ASSERT_TRUE(size.has_value()) << mScreen.Now().AllTexts(dialog);
  const std::string chosen = size->At(3) == "256" ? "1024" : "256";
  ASSERT_TRUE(Pick(dialog, "outputBufferSize", chosen)) << mScreen.Now().AllTexts(dialog);
  // One choice sets both sides.
  const auto both = mScreen.WaitFor([&](const UiDump& d) {
    const auto input = Control(d, dialog, "inputBufferSize");
    return input.has_value() && input->At(3) == chosen;
  }, 10);
  EXPECT_TRUE(both.has_value()) << mScreen.Now().AllTexts(dialog);
  Press(dialog, "cancelButton");
  // Cancel undoes nothing: the device's size shows when the dialog opens again.
  ASSERT_TRUE(ChooseMenuItem(mScreen, "Tessaphon", "Audio", "Audio Device Settings…"));
  ASSERT_TRUE(mScreen.WaitForWindow(dialog));
  const auto again = mScreen.WaitFor([&](const UiDump& d) {
    const auto output = Control(d, dialog, "outputBufferSize");
    return output.has_value() && output->At(3) == chosen;
  }, 10);
  EXPECT_TRUE(again.has_value()) << mScreen.Now().AllTexts(dialog);
  Press(dialog, "okButton");
}

TEST_F(ProgramAudioDialogsDesktopTest, TheAudioPanesButtonsOpenTheDeviceAndRoutingDialogs) {
  if (!Start()) return;
  const std::string prefs = "Preferences";
  ASSERT_NO_FATAL_FAILURE(OpenAudioPane());
  const auto pane = mScreen.WaitFor([&](const UiDump& d) { return d.Place(prefs, "button116").has_value(); });
  ASSERT_TRUE(pane.has_value()) << mScreen.Now().AllTexts(prefs);
  // Outputs… and Device Settings…: their dialogs over the pane.
  ClickAt(*pane->Place(prefs, "button118"));
  EXPECT_TRUE(mScreen.WaitForWindow("Master Outputs")) << mScreen.Now().Describe();
  Press("Master Outputs", "cancelButton");
  ClickAt(*mScreen.Now().Place(prefs, "button113"));
  EXPECT_TRUE(mScreen.WaitForWindow("Audio Device Settings")) << mScreen.Now().Describe();
  Press("Audio Device Settings", "okButton");
  // Inputs…: the input routing dialog, whose choice the pane keeps as the default inputs.
  const std::string inputs = "Audio Inputs";
  ClickAt(*mScreen.Now().Place(prefs, "button116"));
  ASSERT_TRUE(mScreen.WaitForWindow(inputs)) << mScreen.Now().Describe();
  SaveScreen(ScreenshotFile("AudioInputs"));
  const auto left = Control(mScreen.Now(), inputs, "channel1");
  ASSERT_TRUE(left.has_value()) << mScreen.Now().AllTexts(inputs);
  // The left channel takes what the right one takes: the device's second input.
  ASSERT_TRUE(Pick(inputs, "channel0", left->At(3))) << mScreen.Now().AllTexts(inputs);
  Press(inputs, "okButton");
  Press(prefs, "cancelButton");
}

// Inputs… of the audio preferences: the left input routed to the right one's device channel, OK in the
// routing dialog and OK in the preferences: the preferences file holds the choice as the default inputs, after
// the program quit too, and the dialog shows it when the program runs again.
TEST_F(ProgramAudioDialogsDesktopTest, AnInputChoiceOfThePreferencesReachesThePreferencesFile) {
  if (!Start()) return;
  const std::string prefs = "Preferences";
  const std::string inputs = "Audio Inputs";
  ASSERT_NO_FATAL_FAILURE(OpenAudioPane());
  ClickAt(*mScreen.Now().Place(prefs, "button116"));
  ASSERT_TRUE(mScreen.WaitForWindow(inputs)) << mScreen.Now().Describe();
  const auto right = Control(mScreen.Now(), inputs, "channel1");
  const auto left = Control(mScreen.Now(), inputs, "channel0");
  ASSERT_TRUE(right.has_value() && left.has_value()) << mScreen.Now().AllTexts(inputs);
  ASSERT_NE(right->At(3), "None") << "the null device has two inputs";
  ASSERT_NE(left->At(3), right->At(3));
  ASSERT_TRUE(Pick(inputs, "channel0", right->At(3))) << mScreen.Now().AllTexts(inputs);
  Press(inputs, "okButton");
  Press(prefs, "okButton");
  std::optional<std::pair<int, int>> stored;
  tph::test::WaitUntil([&] { return (stored = StoredDefaultInputs()).has_value() && stored->first == stored->second; },
                       std::chrono::seconds(10), std::chrono::milliseconds(100));
  ASSERT_TRUE(stored.has_value()) << "no audio record in the preferences file";
  EXPECT_EQ(stored->first, stored->second) << "the left input takes the right one's channel";
  EXPECT_EQ(stored->second, 1);
  // The program quits and starts again: the file keeps the choice and the dialog shows it.
  kill(mProgram->Pid(), SIGTERM);
  ASSERT_EQ(mProgram->WaitForExit(60), 0);
  mProgram.reset();
  EXPECT_EQ(StoredDefaultInputs(), stored) << "quitting keeps the choice";
  ReleaseModifiers();
  if (!Start()) return;
  ASSERT_NO_FATAL_FAILURE(OpenAudioPane());
  ClickAt(*mScreen.Now().Place(prefs, "button116"));
  ASSERT_TRUE(mScreen.WaitForWindow(inputs)) << mScreen.Now().Describe();
  const auto again = mScreen.WaitFor([&](const UiDump& d) { return Control(d, inputs, "channel0").has_value(); });
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(Control(*again, inputs, "channel0")->At(3), right->At(3));
  Press(inputs, "cancelButton");
  Press(prefs, "cancelButton");
}

}  // namespace
