// What the tests of the built program on a real X server share: the program started in a home of its own
// (with the null audio device unless a test says otherwise), the windows it maps as xwininfo lists them,
// the plug-in scan's question answered, and a test fixture with the home and the keyboard let go of.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <thread>
#include <vector>

#include "Support/ToolRunner.h"
#include "Support/WaitUntil.h"

namespace programtest {

namespace fs = std::filesystem;

// The file in the program's home where it writes what it shows (TPH_UI_DUMP).
inline constexpr const char* kUiDumpName = "ui-dump.txt";

// The program started in a home of its own; the process is ended and waited for when the object goes.
class RunningProgram {
public:
  struct Launch {
    bool display = true;
    bool nullAudio = true;  // else the system audio, as the program finds it
    std::vector<std::string> arguments;
  };
  explicit RunningProgram(const fs::path& inHome) : RunningProgram(inHome, Launch{}) {}
  // Started in the working folder given (empty: the test's).
  RunningProgram(const fs::path& inHome, const Launch& inLaunch, const fs::path& inFolder = {}) {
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
      if (inLaunch.nullAudio)
        setenv("TESSAPHON_AUDIO", "null", 1);
      else
        unsetenv("TESSAPHON_AUDIO");
      if (!inLaunch.display) unsetenv("DISPLAY");
      // What the program shows, for the tests that read it from outside (UiDump).
      setenv("TPH_UI_DUMP", (inHome / kUiDumpName).c_str(), 1);
      if (!inFolder.empty() && chdir(inFolder.c_str()) != 0) _exit(126);
      std::vector<char*> argv{const_cast<char*>(TPH_PROGRAM)};
      for (const std::string& argument : inLaunch.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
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
    int exitStatus = -1;
    tph::test::WaitUntil(
        [&] {
          int status = 0;
          if (waitpid(mPid, &status, WNOHANG) != mPid) return false;
          mPid = -1;
          exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
          return true;
        },
        std::chrono::seconds(inSeconds), std::chrono::milliseconds(100));
    return exitStatus;
  }

private:
  pid_t mPid = -1;
};

// The ID of a mapped top-level window of that exact title on the display; empty when there is none.
inline std::string MappedWindow(const std::string& inTitle) {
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

inline bool WindowMapped(const std::string& inTitle) { return !MappedWindow(inTitle).empty(); }

// The keyboard's modifiers and the chords' keys let go of on the display: a key chord of an earlier test
// whose window went away in the middle of it (the program quits on the chord's key) leaves its keys held
// on the server, so that the next test's Escape would arrive as Ctrl+Escape, which no alert takes, and its
// Ctrl+Q as a repeat of a Q held down, which chooses no command.
inline void ReleaseModifiers() {
  if (tph::test::HaveTool("xdotool"))
    tph::test::RunCommand("xdotool keyup Control_L Control_R Shift_L Shift_R Alt_L Alt_R Super_L Super_R q space 2>/dev/null");
}

// Waits until every window of the titles is mapped; false when one is not within the time.
inline bool WaitForWindows(const std::vector<std::string>& inTitles, int inSeconds) {
  return tph::test::WaitUntil(
      [&] {
        for (const std::string& title : inTitles)
          if (!WindowMapped(title)) return false;
        return true;
      },
      std::chrono::seconds(inSeconds), std::chrono::milliseconds(100));
}


// Waits for the "MainMenu" window after start-up. The plug-in scan of a new home asks before it probes the
// VST plug-ins the machine has installed (an alert of the same title, shown while the splash is up): the
// question is answered with Skip, so that no plug-in of the machine is loaded. Without xdotool to answer it
// the test cannot go on: it is skipped (kUnanswerable).
enum class MenuWindow { kShown, kNotShown, kUnanswerable };
inline MenuWindow WaitForMenuWindow(int inSeconds) {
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

class ProgramHomeTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr || !tph::test::HaveTool("xwininfo"))
      GTEST_SKIP() << "no display or no xwininfo";
    ReleaseModifiers();
    mHome = fs::path(::testing::TempDir()) / ("program-home-" + std::to_string(getpid()));
    fs::remove_all(mHome);
  }
  // A program a test still runs may be writing there until its fixture ends it: what it leaves goes at the
  // next SetUp.
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(mHome, ignored);
  }
  fs::path mHome;
};

}  // namespace programtest
