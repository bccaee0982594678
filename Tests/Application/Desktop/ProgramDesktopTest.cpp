// The built program on a real X server (under Xvfb) with the null audio device and a home of its own: its
// "MainMenu" window is mapped once start-up is over, SIGTERM ends it with exit status 0 after the teardown
// (the recent-documents file written), as its Quit key does (pressed by xdotool, skipped without it), a
// second launch with files hands them to the running program and ends, a project named on the command line
// opens its audio input's window, and a program started without a display says so and ends with 1.
// Skipped without a display.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Support/ToolRunner.h"

namespace {

namespace fs = std::filesystem;

// The program started in a home of its own; the process is ended and waited for when the object goes.
class RunningProgram {
public:
  explicit RunningProgram(const fs::path& inHome, bool inWithDisplay = true,
                          const std::vector<std::string>& inArguments = {}) {
    fs::create_directories(inHome);
    // Private, as a runtime folder must be: else the launch socket would go to the user's shared folder and
    // a program started at the same time by another run would take this one's files and end it.
    fs::permissions(inHome, fs::perms::owner_all, fs::perm_options::replace);
    mPid = fork();
    if (mPid == 0) {
      setenv("HOME", inHome.c_str(), 1);
      unsetenv("XDG_CONFIG_HOME");
      unsetenv("XDG_DATA_HOME");
      unsetenv("XDG_STATE_HOME");
      unsetenv("XDG_CACHE_HOME");
      setenv("XDG_RUNTIME_DIR", inHome.c_str(), 1);  // a launch socket of its own
      setenv("TESSAPHON_AUDIO", "null", 1);
      if (!inWithDisplay) unsetenv("DISPLAY");
      std::vector<char*> argv{const_cast<char*>(TPH_PROGRAM)};
      for (const std::string& argument : inArguments) argv.push_back(const_cast<char*>(argument.c_str()));
      argv.push_back(nullptr);
      execv(TPH_PROGRAM, argv.data());
      _exit(127);
    }
  }
  ~RunningProgram() {
    if (mPid > 0) {
      kill(mPid, SIGKILL);
      waitpid(mPid, nullptr, 0);
    }
  }
  pid_t Pid() const { return mPid; }
  // The exit status once the process ends (-1 when it was killed by a signal or is still running after
  // the wait).
  int WaitForExit(int inSeconds) {
    for (int i = 0; i < inSeconds * 10; ++i) {
      int status = 0;
      if (waitpid(mPid, &status, WNOHANG) == mPid) {
        mPid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
  }

private:
  pid_t mPid = -1;
};

// The ID of a mapped top-level window of that exact title on the display; empty when there is none.
std::string MappedWindow(const std::string& inTitle) {
  const std::string tree = tph::test::RunCommand("xwininfo -root -tree 2>/dev/null");
  const std::string needle = "\"" + inTitle + "\":";
  size_t at = 0;
  while ((at = tree.find(needle, at)) != std::string::npos) {
    const size_t begin = tree.rfind('\n', at) + 1;
    const std::string id = tree.substr(begin, tree.find(' ', tree.find_first_not_of(' ', begin)) - begin);
    const std::string info = tph::test::RunCommand("xwininfo -id " + id + " 2>/dev/null");
    if (info.find("IsViewable") != std::string::npos) return id.substr(id.find_first_not_of(' '));
    at += needle.size();
  }
  return "";
}

bool WindowMapped(const std::string& inTitle) { return !MappedWindow(inTitle).empty(); }

// The keyboard's modifiers let go of on the display: a key chord of an earlier test whose window went
// away in the middle of it (the program quits on the chord's key) leaves its modifier held on the server,
// and the next test's Escape would arrive as Ctrl+Escape, which no alert takes.
void ReleaseModifiers() {
  if (tph::test::HaveTool("xdotool"))
    tph::test::RunCommand("xdotool keyup Control_L Control_R Shift_L Shift_R Alt_L Alt_R Super_L Super_R 2>/dev/null");
}

// Waits until every window of the titles is mapped; false when one is not within the time.
bool WaitForWindows(const std::vector<std::string>& inTitles, int inSeconds) {
  for (int i = 0; i < inSeconds * 10; ++i) {
    bool all = true;
    for (const std::string& title : inTitles) all = all && WindowMapped(title);
    if (all) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

// A short silent AIFF file (mono, 16 bits, 44100 Hz, 4410 frames).
void WriteSilentAIFF(const fs::path& inPath) {
  constexpr std::uint32_t kFrames = 4410;
  std::string bytes;
  auto be32 = [&bytes](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(char((v >> shift) & 0xFF));
  };
  auto be16 = [&bytes](unsigned v) {
    bytes.push_back(char((v >> 8) & 0xFF));
    bytes.push_back(char(v & 0xFF));
  };
  const std::uint32_t sound = kFrames * 2;
  bytes += "FORM";
  be32(4 + 8 + 18 + 8 + 8 + sound);
  bytes += "AIFFCOMM";
  be32(18);
  be16(1);
  be32(kFrames);
  be16(16);
  bytes += std::string("\x40\x0E\xAC\x44\x00\x00\x00\x00\x00\x00", 10);  // 44100 as an 80-bit float
  bytes += "SSND";
  be32(8 + sound);
  be32(0);
  be32(0);
  bytes.append(sound, '\0');
  std::ofstream(inPath, std::ios::binary) << bytes;
}

// Waits for the "MainMenu" window after start-up. The plug-in scan of a new home asks before it probes the
// VST plug-ins the machine has installed (an alert of the same title, shown while the splash is up): the
// question is answered with Skip, so that no plug-in of the machine is loaded. Without xdotool to answer it
// the test cannot go on: it is skipped (kUnanswerable).
enum class MenuWindow { kShown, kNotShown, kUnanswerable };
MenuWindow WaitForMenuWindow(int inSeconds) {
  const bool canAnswer = tph::test::HaveTool("xdotool");
  for (int i = 0; i < inSeconds * 10; ++i) {
    // The window first, then the splash: the question comes while the splash is up and the "MainMenu"
    // window after it has gone, so a splash seen after a window of the title means the question. (The other
    // order may see no splash yet and then the question.)
    const std::string window = MappedWindow("Tessaphon");
    const bool splash = WindowMapped("Tessaphon Starting");
    if (!window.empty()) {
      if (!splash) return MenuWindow::kShown;
      if (!canAnswer) return MenuWindow::kUnanswerable;
      tph::test::RunCommand("xdotool windowfocus --sync " + window + " key Escape 2>/dev/null");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return MenuWindow::kNotShown;
}

class ProgramDesktopTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr || !tph::test::HaveTool("xwininfo"))
      GTEST_SKIP() << "no display or no xwininfo";
    ReleaseModifiers();
    mHome = fs::path(::testing::TempDir()) / ("program-home-" + std::to_string(getpid()));
    fs::remove_all(mHome);
  }
  void TearDown() override { fs::remove_all(mHome); }
  fs::path mHome;
};

TEST_F(ProgramDesktopTest, TheMenuWindowShowsAfterStartUpAndSIGTERMEndsTheProgramCleanly) {
  RunningProgram program(mHome);
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  EXPECT_FALSE(WindowMapped("Tessaphon Starting")) << "the splash is closed once start-up is over";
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
  RunningProgram second(mHome, true, {(media / "first.aif").string(), (media / "second.aif").string()});
  EXPECT_EQ(second.WaitForExit(60), 0) << "the second launch ends once the running program took its files";
  EXPECT_TRUE(WaitForWindows({"first.aif", "second.aif"}, 60)) << "the running program opened both files";
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
}

TEST_F(ProgramDesktopTest, AProjectOnTheCommandLineOpensItsInputWindow) {
  const fs::path project = mHome / "media" / "Input.prj";
  fs::create_directories(project.parent_path());
  fs::copy_file(fs::path(TPH_FIXTURES) / "Projects" / "AudioInput.prj", project);
  RunningProgram program(mHome, true, {project.string()});
  const MenuWindow shown = WaitForMenuWindow(120);
  if (shown == MenuWindow::kUnanswerable) GTEST_SKIP() << "the plug-in scan asks, and there is no xdotool to answer";
  ASSERT_EQ(shown, MenuWindow::kShown) << "the \"MainMenu\" window did not show";
  EXPECT_TRUE(WaitForWindows({"Audio Input"}, 60)) << "the project's audio input opened its window";
  ASSERT_EQ(kill(program.Pid(), SIGTERM), 0);
  EXPECT_EQ(program.WaitForExit(120), 0);
}

TEST_F(ProgramDesktopTest, WithoutADisplayTheProgramEndsWithOne) {
  RunningProgram program(mHome, false);
  EXPECT_EQ(program.WaitForExit(120), 1);
}

}  // namespace
