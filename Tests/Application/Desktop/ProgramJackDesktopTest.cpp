// The built program on a JACK server of the test's own (jackd2 with its dummy driver), on a real X server
// under Xvfb: the system audio driver opens the server's device, the server lists the program's client
// while it runs, and once SIGTERM has ended the program with exit status 0 the client is gone; a file
// opened from the command line by a path relative to the folder the program starts in plays when the user
// presses Space (the server's output, recorded by a client of the test, holds the file's samples sample
// for sample, the time field advances while it plays) and stops at the next Space. Skipped without a
// display or without jackd (and the playing without xdotool or sox).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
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

class ProgramJackDesktopTest : public ProgramHomeTest {};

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

// Where the file's first frames begin in the recording (the output's latency); npos when they are not there.
size_t Onset(const std::vector<float>& inRecorded, const std::vector<float>& inFile) {
  constexpr size_t kMatch = 256;
  if (inFile.size() < kMatch || inRecorded.size() < kMatch) return std::string::npos;
  const auto found = std::search(inRecorded.begin(), inRecorded.end(), inFile.begin(), inFile.begin() + kMatch);
  return found == inRecorded.end() ? std::string::npos : size_t(found - inRecorded.begin());
}

TEST_F(ProgramJackDesktopTest, SpacePlaysAFileOpenedByARelativePathSampleForSampleAndSpaceStopsIt) {
  if (!AudioTest::JackTestServer::Installed()) GTEST_SKIP() << "jackd (jackd2) is not installed";
  if (!tph::test::HaveTool("xdotool") || !tph::test::HaveTool("sox")) GTEST_SKIP() << "no xdotool or no sox";
  AudioTest::JackTestServer server;
  ASSERT_TRUE(server.Running()) << "jackd did not start";
  constexpr UInt32 kFrames = 48000;  // a second at the server's rate: no rate conversion between them
  AudioTest::JackProbe probe("tph-probe", 5 * kFrames);
  ASSERT_TRUE(probe.Ready());
  const fs::path media = mHome / "media";
  fs::create_directories(media);
  tph::test::RunCommand("sox -n -r 48000 -c 2 -b 16 '" + (media / "sweep.aif").string() +
                        "' synth 1 sine 200-2000 sine 300-900 vol 0.5 2>/dev/null");
  const std::vector<std::vector<float>> file = Channels(media / "sweep.aif", 2);
  ASSERT_EQ(file[0].size(), kFrames);
  ProgramScreen screen(mHome);

  RunningProgram program(mHome, {.display = true, .nullAudio = false, .arguments = {"sweep.aif"}}, media);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  ASSERT_TRUE(screen.WaitForWindow("sweep.aif", 60)) << "the relative path did not open";
  std::vector<std::string> outputs;
  ASSERT_TRUE(WaitUntil([&] { return (outputs = probe.Ports("^Tessaphon:out_", false)).size() >= 2; },
                        std::chrono::seconds(60), std::chrono::milliseconds(100)));
  ASSERT_TRUE(probe.Connect({}, outputs));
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
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
}

}  // namespace
