// The built program on a real X server (under Xvfb) with the null audio device and a home of its own: its
// "MainMenu" window is mapped once start-up is over, SIGTERM ends it with exit status 0 after the teardown
// (the recent-documents file written), as its Quit key does (pressed by xdotool, skipped without it), and a
// program started without a display says so and ends with 1.
// Skipped without a display.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "Support/ToolRunner.h"

namespace {

namespace fs = std::filesystem;

// The program started in a home of its own; the process is ended and waited for when the object goes.
class RunningProgram {
public:
  explicit RunningProgram(const fs::path& inHome, bool inWithDisplay = true) {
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
      execl(TPH_PROGRAM, TPH_PROGRAM, static_cast<char*>(nullptr));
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

// Waits for the "MainMenu" window after start-up. The plug-in scan of a new home asks before it probes the
// VST plug-ins the machine has installed (an alert of the same title, shown while the splash is up): the
// question is answered with Skip, so that no plug-in of the machine is loaded. Without xdotool to answer it
// the test cannot go on: it is skipped (kUnanswerable).
enum class MenuWindow { kShown, kNotShown, kUnanswerable };
MenuWindow WaitForMenuWindow(int inSeconds) {
  const bool canAnswer = tph::test::HaveTool("xdotool");
  for (int i = 0; i < inSeconds * 10; ++i) {
    const bool splash = WindowMapped("Tessaphon Starting");
    const std::string window = MappedWindow("Tessaphon");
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
  EXPECT_TRUE(fs::exists(mHome / ".local/share/Tessaphon/Support Files/Tessaphon RecentFiles"));
}

TEST_F(ProgramDesktopTest, WithoutADisplayTheProgramEndsWithOne) {
  RunningProgram program(mHome, false);
  EXPECT_EQ(program.WaitForExit(120), 1);
}

}  // namespace
