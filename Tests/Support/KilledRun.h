// A run of a driver program for the kill tests: started with its standard output on a pipe, then
// killed with SIGKILL (or left to end), with the lines it wrote. A driver writes "ready" on a line when
// its work begins, then the number of each save that answered success, one a line. And the trials of
// the kill tests: a driver killed at a random moment of its saves, again and again.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "System/MacTypes.h"

extern char** environ;

namespace tph::test {

class DriverRun {
public:
  DriverRun(const std::string& inProgram, const std::vector<std::string>& inArguments) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {inProgram};
    words.insert(words.end(), inArguments.begin(), inArguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&mPid, argv[0], &actions, nullptr, argv.data(), environ) != 0) mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    mOut = out[0];
  }
  ~DriverRun() {
    if (mPid > 0) Kill();
    if (mOut >= 0) ::close(mOut);
  }

  // Reads until the driver's "ready" line; false when it ended before.
  bool WaitUntilReady() {
    while (mText.find("ready\n") == std::string::npos)
      if (!ReadSome()) return false;
    return true;
  }
  // SIGKILL, then everything it wrote before it died; its wait status.
  int Kill() {
    ::kill(mPid, SIGKILL);
    return Wait();
  }
  int Wait() {
    int status = 0;
    while (ReadSome()) {
    }
    ::waitpid(mPid, &status, 0);
    mPid = -1;
    return status;
  }
  // The number of the last save it reported done (0: none).
  UInt32 LastReported() const {
    UInt32 last = 0;
    size_t at = mText.find("ready\n");
    if (at == std::string::npos) return 0;
    for (at += 6; at < mText.size();) {
      const size_t end = mText.find('\n', at);
      if (end == std::string::npos) break;  // a line cut by the kill
      last = static_cast<UInt32>(std::stoul(mText.substr(at, end - at)));
      at = end + 1;
    }
    return last;
  }
  bool Started() const { return mPid > 0; }

private:
  bool ReadSome() {
    char buffer[256];
    const ssize_t got = ::read(mOut, buffer, sizeof buffer);
    if (got <= 0) return false;
    mText.append(buffer, static_cast<size_t>(got));
    return true;
  }

  pid_t mPid = -1;
  int mOut = -1;
  std::string mText;
};

// Each trial starts the driver with the arguments for its first save (inArguments(n)), waits for its
// "ready", kills it after a random delay of up to 20 ms and asks what the file holds (inHeld: the number
// of a save, or 0 with why). That must be the last save the driver reported done, or the one under way
// when the kill came; then inAfter looks at what lies beside the file. Answers the newest save known to
// be done, from inKnown on; a trial that goes wrong is a failure of the test and ends the trials.
template <typename Arguments, typename Held, typename After>
UInt32 RunKillTrials(const std::string& inProgram, int inTrials, UInt32 inKnown, Arguments&& inArguments,
                     Held&& inHeld, After&& inAfter) {
  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> delayUs(0, 20000);
  UInt32 known = inKnown;
  for (int trial = 0; trial < inTrials; ++trial) {
    SCOPED_TRACE("trial " + std::to_string(trial));
    DriverRun run(inProgram, inArguments(known + 1));
    if (!run.Started() || !run.WaitUntilReady()) {
      ADD_FAILURE() << "the driver did not start its saves";
      return known;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const int status = run.Kill();
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
      ADD_FAILURE() << "the driver ended before the kill, status " << status;
      return known;
    }
    const UInt32 reported = std::max(run.LastReported(), known);
    std::string why;
    const UInt32 held = inHeld(&why);
    if (held == 0) {
      ADD_FAILURE() << why;
      return known;
    }
    EXPECT_TRUE(held == reported || held == reported + 1) << "save " << held << ", last reported " << reported;
    known = std::max(held, reported);
    inAfter();
  }
  return known;
}

}  // namespace tph::test
