// The built program on a real X server (under Xvfb) with the null audio device and a home of its own: its
// "MainMenu" window is mapped once start-up is over (none of FFmpeg's libraries mapped yet), SIGTERM ends it
// with exit status 0 after the teardown (the recent-documents file written), as its Quit key does (pressed by xdotool, skipped without it), a
// second launch with files hands them to the running program and ends, a project named on the command line
// opens its audio input's window, and a program started without a display says so and ends with 1.
// Skipped without a display.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Application/Desktop/ProgramDesktopSupport.h"
#include "Support/ByteStrings.h"
#include "Support/ToolRunner.h"

namespace {

using namespace programtest;

// A short silent AIFF file (mono, 16 bits, 44100 Hz, 4410 frames).
void WriteSilentAIFF(const fs::path& inPath) {
  using namespace tph::test;
  constexpr UInt32 kFrames = 4410;
  constexpr UInt32 kSound = kFrames * 2;
  const ByteString rate = {0x40, 0x0E, 0xAC, 0x44, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};  // 44100 as an 80-bit float
  const ByteString bytes = Cat({Code('FORM'), BE32(4 + 8 + 18 + 8 + 8 + kSound), Code('AIFF'),
                                Code('COMM'), BE32(18), BE16(1), BE32(kFrames), BE16(16), rate,
                                Code('SSND'), BE32(8 + kSound), BE32(0), BE32(0), Zeros(kSound)});
  std::ofstream(inPath, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
}

// The shared objects of FFmpeg the process has mapped (their paths).
std::set<std::string> MappedFFmpegObjects(pid_t inPid) {
  std::ifstream maps("/proc/" + std::to_string(inPid) + "/maps");
  std::set<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const size_t path = line.find('/');
    if (path == std::string::npos) continue;
    const std::string name = fs::path(line.substr(path)).filename().string();
    for (const char* library : {"libavutil.so", "libavcodec.so", "libavformat.so", "libswresample.so"}) {
      if (name.rfind(library, 0) == 0) found.insert(line.substr(path));
    }
  }
  return found;
}

class ProgramDesktopTest : public ProgramHomeTest {};

TEST_F(ProgramDesktopTest, TheMenuWindowShowsAfterStartUpAndSIGTERMEndsTheProgramCleanly) {
  RunningProgram program(mHome);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  EXPECT_FALSE(WindowMapped("Tessaphon Starting")) << "the splash is closed once start-up is over";
  // Other audio formats wait for their first use: the start-up maps none of FFmpeg's libraries.
  EXPECT_EQ(MappedFFmpegObjects(program.Pid()), std::set<std::string>{});
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
  EXPECT_TRUE(fs::exists(mHome / ".local/share/Tessaphon/Support Files/Tessaphon RecentFiles"));
  EXPECT_TRUE(fs::exists(mHome / ".config/Tessaphon/Tessaphon 3.0 Preferences"));
}

TEST_F(ProgramDesktopTest, TheQuitKeyEndsTheProgramCleanly) {
  if (!tph::test::HaveTool("xdotool")) GTEST_SKIP() << "no xdotool to press the key";
  RunningProgram program(mHome);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  tph::test::RunCommand("xdotool search --onlyvisible --name '^Tessaphon$' windowfocus --sync key --clearmodifiers ctrl+q");
  EXPECT_EQ(program.WaitForExit(120), 0);
  ReleaseModifiers();
  EXPECT_TRUE(fs::exists(mHome / ".local/share/Tessaphon/Support Files/Tessaphon RecentFiles"));
}

TEST_F(ProgramDesktopTest, ASecondLaunchHandsItsFilesToTheRunningProgramAndEnds) {
  RunningProgram program(mHome);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  const fs::path media = mHome / "media";
  fs::create_directories(media);
  WriteSilentAIFF(media / "first.aif");
  WriteSilentAIFF(media / "second.aif");
  RunningProgram second(
      mHome, {.display = true, .nullAudio = true, .arguments = {(media / "first.aif").string(), (media / "second.aif").string()}});
  EXPECT_EQ(second.WaitForExit(60), 0) << "the second launch ends once the running program took its files";
  EXPECT_TRUE(WaitForWindows({"first.aif", "second.aif"}, 60)) << "the running program opened both files";
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
}

TEST_F(ProgramDesktopTest, AProjectOnTheCommandLineOpensItsInputWindow) {
  const fs::path project = mHome / "media" / "Input.prj";
  fs::create_directories(project.parent_path());
  fs::copy_file(fs::path(TPH_FIXTURES) / "Projects" / "AudioInput.prj", project);
  RunningProgram program(mHome, {.display = true, .nullAudio = true, .arguments = {project.string()}});
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  EXPECT_TRUE(WaitForWindows({"Audio Input"}, 60)) << "the project's audio input opened its window";
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
}

TEST_F(ProgramDesktopTest, WithoutADisplayTheProgramEndsWithOne) {
  RunningProgram program(mHome, {.display = false, .nullAudio = true, .arguments = {}});
  EXPECT_EQ(program.WaitForExit(120), 1);
}

}  // namespace
