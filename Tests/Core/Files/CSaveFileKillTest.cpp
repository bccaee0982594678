// Saves killed at random moments: the save driver (SaveDriver/) saves a project or the preferences file
// again and again and is killed with SIGKILL at a random moment of its saves, fifty times for each. After
// every kill the file holds one complete save, the last one that answered success or the one after it;
// what a kill leaves beside it is only the program's own hidden temporary files, and one more save
// removes them all.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Core/Files/CSaveFile.h"
#include "Core/Files/SaveDriver/SaveTrial.h"
#include "Support/FilesTestSupport.h"

extern char** environ;

namespace tph::savetrial {
inline void PrintTo(Kind inKind, std::ostream* outStream) {
  *outStream << (inKind == Kind::Project ? "Project" : "Preferences");
}
}  // namespace tph::savetrial

namespace tph::test {
namespace {

using savetrial::Kind;

constexpr int kTrials = 50;

// One run of the driver: started, then killed (or left to end), with the lines it wrote.
class DriverRun {
public:
  explicit DriverRun(const std::vector<std::string>& inArguments) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<std::string> words = {TPH_SAVE_DRIVER};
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

class SaveKillTest : public FilesSandbox, public ::testing::WithParamInterface<Kind> {
protected:
  std::string Folder() {
    return GetParam() == Kind::Project ? Path("projects") : Path("home/.config/Tessaphon");
  }
  std::string Target() {
    return GetParam() == Kind::Project ? Folder() + "/Trial.prj" : Folder() + "/" + savetrial::kPreferencesName;
  }
  std::vector<std::string> Arguments(UInt32 inFirst, UInt32 inSaves) {
    std::vector<std::string> words;
    if (GetParam() == Kind::Project) words = {"project", Target()};
    else words = {"preferences"};
    words.push_back(std::to_string(inFirst));
    if (inSaves != 0) words.push_back(std::to_string(inSaves));
    return words;
  }
  // What lies beside the file: the names that are not its own, each checked to be a leftover's.
  std::vector<std::string> Others() {
    std::vector<std::string> others;
    const std::string target = std::filesystem::path(Target()).filename();
    for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
      const std::string name = entry.path().filename();
      if (name != target) others.push_back(name);
    }
    return others;
  }
  static bool IsLeftoverName(const std::string& inName) {
    const std::string prefix = CSaveFile::kNamePrefix;
    if (inName.size() != prefix.size() + 12 || inName.compare(0, prefix.size(), prefix) != 0) return false;
    return inName.find_first_not_of("0123456789abcdef", prefix.size()) == std::string::npos;
  }
};

TEST_P(SaveKillTest, EveryKillLeavesOneCompleteSaveAndALastSaveNoLeftovers) {
  Sandbox().Make("projects");
  if (GetParam() == Kind::Project) MakeFile("projects/Trial.prj");
  {
    DriverRun first(Arguments(1, 1));
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Wait(), 0);
  }
  std::string why;
  ASSERT_EQ(savetrial::CheckSave(Target(), GetParam(), &why), 1u) << why;

  std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<int> delayUs(0, 20000);
  UInt32 known = 1;  // the newest save known to be done
  for (int trial = 0; trial < kTrials; ++trial) {
    DriverRun run(Arguments(known + 1, 0));
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.WaitUntilReady()) << "trial " << trial;
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    const int status = run.Kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "trial " << trial << " status " << status;
    const UInt32 reported = std::max(run.LastReported(), known);
    const UInt32 held = savetrial::CheckSave(Target(), GetParam(), &why);
    ASSERT_NE(held, 0u) << "trial " << trial << ": " << why;
    // the save that answered success, or the one under way when the kill came
    EXPECT_TRUE(held == reported || held == reported + 1) << "trial " << trial << ": save " << held
                                                          << ", last reported " << reported;
    known = std::max(held, reported);
    for (const std::string& name : Others()) EXPECT_TRUE(IsLeftoverName(name)) << name;
  }

  DriverRun last(Arguments(known + 1, 1));
  ASSERT_EQ(last.Wait(), 0);
  EXPECT_EQ(savetrial::CheckSave(Target(), GetParam(), &why), known + 1) << why;
  EXPECT_EQ(Others(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Files, SaveKillTest, ::testing::Values(Kind::Project, Kind::Preferences),
                         [](const auto& inInfo) {
                           return std::string(inInfo.param == Kind::Project ? "Project" : "Preferences");
                         });

}  // namespace
}  // namespace tph::test
