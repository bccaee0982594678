// The built program on a JACK server of the test's own (jackd2 with its dummy driver), on a real X server
// under Xvfb: the system audio driver opens the server's device, the server lists the program's client
// while it runs, and once SIGTERM has ended the program with exit status 0 the client is gone; a file
// opened from the command line by a path relative to the folder the program starts in plays when the user
// presses Space (the server's output, recorded by a client of the test, holds the file's samples sample
// for sample, the time field advances while it plays) and stops at the next Space; the audio control
// window's master gains typed as -6.02 dB scale that output by the gain, and its on/off switch silences it.
// Skipped without a display or without jackd (and the playing without xdotool or sox).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Application/Desktop/ProgramUi.h"
#include "Audio/Testing/JackTestServer.h"
#include "Support/WaitUntil.h"

TPH_JACK_PROBE_TSAN_SUPPRESSIONS()

namespace {

using namespace programtest;
using tph::test::WaitUntil;

// The program's ports the server lists, asked through a client of the test's own.
std::vector<std::string> ProgramPorts(const AudioTest::JackProbe& inProbe) {
  return inProbe.Ports("^Tessaphon:", false);
}

std::string Joined(const std::vector<std::string>& inNames) {
  std::string text;
  for (const std::string& name : inNames) text += name + "\n";
  return text;
}

class ProgramJackDesktopTest : public ProgramHomeTest {
protected:
  void TearDown() override {
    mProgram.reset();
    mProbe.reset();
    mServer.reset();
    ProgramHomeTest::TearDown();
  }
  // Defined below, after the helpers it uses.
  void StartOnSweep();

  static constexpr UInt32 kFrames = 48000;  // a second at the server's rate: no rate conversion between them
  std::unique_ptr<AudioTest::JackTestServer> mServer;
  std::unique_ptr<AudioTest::JackProbe> mProbe;
  std::unique_ptr<RunningProgram> mProgram;
  std::vector<std::vector<float>> mFile;
  ProgramScreen mScreen{mHome};
};

TEST_F(ProgramJackDesktopTest, TheProgramIsAClientOfTheServerWhileItRunsAndLeavesItWhenItEnds) {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  AudioTest::JackTestServer server;
  ASSERT_TRUE(server.Running()) << "jackd did not start";
  AudioTest::JackProbe probe("tph-probe", 1024);
  ASSERT_TRUE(probe.Ready()) << "no client of the test's own on the server";
  const auto listed = [&] { return !ProgramPorts(probe).empty(); };
  ASSERT_FALSE(listed());
  {
    RunningProgram program(mHome, {.display = true, .nullAudio = false, .arguments = {}});
    const MenuWindow shown = WaitForMenuWindow(120);
    if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
    ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
    EXPECT_TRUE(WaitUntil(listed, std::chrono::seconds(60), std::chrono::milliseconds(100)))
        << "the server lists no port of the program";
    ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
    EXPECT_EQ(program.WaitForExit(120), 0);
  }
  EXPECT_TRUE(WaitUntil([&] { return !listed(); }, std::chrono::seconds(30), std::chrono::milliseconds(100)))
      << "the program's client stayed:\n" << Joined(ProgramPorts(probe));
}

// A file's samples as floats, one vector a channel, through sox.
std::vector<std::vector<float>> Channels(const fs::path& inFile, size_t inChannels) {
  return tph::test::Deinterleave(tph::test::RunCommand("sox '" + inFile.string() + "' -t f32 -L - 2>/dev/null"),
                                 inChannels);
}

// A second of a rising stereo sweep at half scale at the server's rate (no rate conversion between them),
// "sweep.aif" in the folder, as sox reads it back: one vector a channel.
std::vector<std::vector<float>> MakeSweep(const fs::path& inFolder) {
  fs::create_directories(inFolder);
  tph::test::RunCommand("sox -n -r 48000 -c 2 -b 16 '" + (inFolder / "sweep.aif").string() +
                        "' synth 1 sine 200-2000 sine 300-900 vol 0.5 2>/dev/null");
  return Channels(inFolder / "sweep.aif", 2);
}

// The program's outputs, once the server lists them, recorded by the probe.
bool RecordProgramOutputs(AudioTest::JackProbe& ioProbe) {
  std::vector<std::string> outputs;
  return WaitUntil([&] { return (outputs = ioProbe.Ports("^Tessaphon:out_", false)).size() >= 2; },
                   std::chrono::seconds(60), std::chrono::milliseconds(100)) &&
         ioProbe.Connect({}, outputs);
}

// The test's server and probe, the sweep in the home's media folder and the program started there on it by a
// relative path, its editor shown and its outputs recorded by the probe; skipped without jackd, xdotool or sox.
void ProgramJackDesktopTest::StartOnSweep() {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
  mServer = std::make_unique<AudioTest::JackTestServer>();
  ASSERT_TRUE(mServer->Running()) << "jackd did not start";
  mProbe = std::make_unique<AudioTest::JackProbe>("tph-probe", 5 * kFrames);
  ASSERT_TRUE(mProbe->Ready());
  const fs::path media = mHome / "media";
  mFile = MakeSweep(media);
  ASSERT_EQ(mFile[0].size(), kFrames);
  mScreen = ProgramScreen(mHome);
  mProgram = std::make_unique<RunningProgram>(
      mHome, RunningProgram::Launch{.display = true, .nullAudio = false, .arguments = {"sweep.aif"}}, media);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  ASSERT_TRUE(mScreen.WaitForWindow("sweep.aif", 60)) << "the relative path did not open";
  ASSERT_TRUE(RecordProgramOutputs(*mProbe));
}

// Where the file's first frames begin in the recording (the output's latency); npos when they are not there.
size_t Onset(const std::vector<float>& inRecorded, const std::vector<float>& inFile) {
  constexpr size_t kMatch = 256;
  if (inFile.size() < kMatch || inRecorded.size() < kMatch) return std::string::npos;
  const auto found = std::search(inRecorded.begin(), inRecorded.end(), inFile.begin(), inFile.begin() + kMatch);
  return found == inRecorded.end() ? std::string::npos : size_t(found - inRecorded.begin());
}

TEST_F(ProgramJackDesktopTest, SpacePlaysAFileOpenedByARelativePathSampleForSampleAndSpaceStopsIt) {
  StartOnSweep();
  if (IsSkipped() || HasFatalFailure()) return;
  AudioTest::JackProbe& probe = *mProbe;
  ProgramScreen& screen = mScreen;
  const std::vector<std::vector<float>>& file = mFile;
  probe.Arm();

  // Space, typed into the editor window as a user types it.
  Xdo("search --onlyvisible --name '^sweep.aif$' windowfocus --sync");
  PressKeys("space");
  const auto playing = screen.WaitFor(
      [](const UiDump& d) { return !d.Text("sweep.aif", "position").empty() && d.Text("sweep.aif", "position") != "00:00:00:000"; },
      30);
  EXPECT_TRUE(playing.has_value()) << "the time field does not advance:\n" << screen.Now().AllTexts("sweep.aif");
  ASSERT_TRUE(WaitUntil([&] { return probe.Recorded(0).size() >= 2 * kFrames; }, std::chrono::seconds(60),
                        std::chrono::milliseconds(50)));
  PressKeys("space");
  // Stopped: the field stands still.
  std::string before, after;
  EXPECT_TRUE(WaitUntil(
      [&] {
        before = screen.Now().Text("sweep.aif", "position");
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        after = screen.Now().Text("sweep.aif", "position");
        return before == after;
      },
      std::chrono::seconds(20), std::chrono::milliseconds(100)))
      << "the second Space did not stop the playback: " << before << " then " << after;
  SaveScreen(ScreenshotFile("EditorAfterPlaying"));
  const std::vector<float> left = probe.Recorded(0);
  const std::vector<float> right = probe.Recorded(1);

  const size_t onset = Onset(left, file[0]);
  ASSERT_NE(onset, std::string::npos) << "the file's samples are not in the server's output";
  ASSERT_GE(left.size(), onset + kFrames);
  size_t mismatches = 0;
  for (size_t k = 0; k < kFrames; ++k) {
    if (left[onset + k] != file[0][k] || right[onset + k] != file[1][k]) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0u) << "the output differs from the file (onset " << onset << ")";
  ASSERT_EQ(kill(mProgram->Pid(), SIGTERM), 0);
  EXPECT_EQ(mProgram->WaitForExit(120), 0);
}

// The audio control window over the master bus, as a user works it: both master gains typed as -6.02 dB scale
// what the editor plays by that gain, sample for sample within a float's rounding, while the window's peak
// readouts move; the master's on/off switch turned off silences it.
TEST_F(ProgramJackDesktopTest, TheMasterGainsScaleThePlaybackAndTheMasterSwitchSilencesIt) {
  StartOnSweep();
  if (IsSkipped() || HasFatalFailure()) return;
  AudioTest::JackProbe& probe = *mProbe;
  ProgramScreen& screen = mScreen;
  const std::vector<std::vector<float>>& file = mFile;
  ASSERT_TRUE(screen.WaitForWindow("Master", 30)) << "the audio control window shows at start-up";

  // Each master gain field: a double click asks its number, -6.02 typed.
  for (const char* field : {"leftGain", "rightGain"}) {
    const auto at = screen.WaitFor([&](const UiDump& d) { return d.Place("Master", field).has_value(); });
    ASSERT_TRUE(at.has_value()) << screen.Now().AllTexts("Master");
    const ScreenRect rect = *at->Place("Master", field);
    Xdo("mousemove --sync " + std::to_string(rect.CenterX()) + " " + std::to_string(rect.CenterY()) +
        " click --repeat 2 --delay 80 1");
    ASSERT_TRUE(screen.WaitForWindow("Number")) << field << ": a double click asks for its number";
    PressKeys("Home shift+End");
    Xdo("type -- -6.02");
    PressKeys("Return");
    ASSERT_TRUE(screen.WaitForNoWindow("Number"));
  }
  ASSERT_TRUE(screen.WaitFor([](const UiDump& d) {
    return d.Text("Master", "leftGain") == "-6.0" && d.Text("Master", "rightGain") == "-6.0";
  })) << screen.Now().AllTexts("Master");

  // Plays a second of the file from the editor and gives what the server's output carried; the window's peak
  // readouts leave what they showed before, when asked.
  auto play = [&](bool inMetersMove) -> std::pair<std::vector<float>, std::vector<float>> {
    const UiDump before = screen.Now();
    probe.Arm();
    Xdo("search --onlyvisible --name '^sweep.aif$' windowfocus --sync");
    PressKeys("space");
    if (inMetersMove) {
      // The two peak readouts (the dump names them by their view's class), each away from what it showed.
      const std::string readouts = "org.tessaphon.CXFloatEditCntrl";
      const std::vector<std::string> quiet = before.Texts("Master", readouts);
      EXPECT_EQ(quiet.size(), 2u) << screen.Now().AllTexts("Master");
      EXPECT_TRUE(screen.WaitFor([&](const UiDump& d) {
        const std::vector<std::string> now = d.Texts("Master", readouts);
        return now.size() == quiet.size() && !now.empty() && now[0] != quiet[0] && now.back() != quiet.back();
      })) << "the master meters move while the editor plays\n" << screen.Now().AllTexts("Master");
    }
    // Three seconds: the second of the file after the output's latency, whatever it is.
    EXPECT_TRUE(WaitUntil([&] { return probe.Recorded(0).size() >= 3 * kFrames; }, std::chrono::seconds(60),
                          std::chrono::milliseconds(50)));
    PressKeys("space");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    return {probe.Recorded(0), probe.Recorded(1)};
  };
  const float gain = std::pow(10.0f, -6.02f / 20.0f);
  const auto [left, right] = play(true);
  std::vector<float> scaled(file[0].begin(), file[0].begin() + 256);
  for (float& sample : scaled) sample *= gain;
  const auto near = [](float inA, float inB) { return std::fabs(inA - inB) <= 1e-6f; };
  const auto found = std::search(left.begin(), left.end(), scaled.begin(), scaled.end(), near);
  ASSERT_NE(found, left.end()) << "the scaled file is not in the server's output";
  const size_t onset = size_t(found - left.begin());
  ASSERT_GE(left.size(), onset + kFrames);
  size_t off = 0, first = 0;
  for (size_t k = 0; k < kFrames; ++k)
    if (!near(left[onset + k], file[0][k] * gain) || !near(right[onset + k], file[1][k] * gain)) {
      if (off++ == 0) first = k;
    }
  EXPECT_EQ(off, 0u) << "the output is not the file at -6.02 dB (onset " << onset << ", first at " << first << ": "
                     << left[onset + first] << " " << file[0][first] * gain << " / " << right[onset + first] << " "
                     << file[1][first] * gain << ")";

  // The master switched off: the playback is silent.
  const auto onOff = screen.Now().Place("Master", "onOff");
  ASSERT_TRUE(onOff.has_value()) << screen.Now().AllTexts("Master");
  ClickAt(*onOff);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const auto [quietLeft, quietRight] = play(false);
  float loudest = 0;
  for (size_t k = 0; k < quietLeft.size(); ++k)
    loudest = std::max({loudest, std::fabs(quietLeft[k]), std::fabs(quietRight[k])});
  EXPECT_EQ(loudest, 0.0f) << "the master's off leaves sound on the output";
  SaveScreen(ScreenshotFile("MasterAtMinus6dB"));
  ASSERT_EQ(kill(mProgram->Pid(), SIGTERM), 0);
  EXPECT_EQ(mProgram->WaitForExit(120), 0);
}

}  // namespace
