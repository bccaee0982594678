// A temporary home for tests of the platform layers: HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME, XDG_RUNTIME_DIR, TMPDIR and XDG_MUSIC_DIR point into a fresh folder under /tmp, which
// is removed (with everything in it) afterwards; the variables get their old values back.
//
// Use the fixture (class FooTest : public tph::test::PlatformSandbox) or the scope object alone.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tph::test {

class SandboxHome {
 public:
  // The folder is made under inBase (a fuzzer takes a memory file system when there is one).
  explicit SandboxHome(const std::string& inBase = "/tmp") {
    std::string pattern = inBase + "/tph-sandbox-XXXXXX";
    const char* made = ::mkdtemp(pattern.data());
    if (made == nullptr) throw std::runtime_error("mkdtemp failed");
    mRoot = made;
    Make("home");
    Make("home/.config");
    Make("home/.local/share");
    Make("home/.local/state");
    Make("home/Music");
    Make("run");
    Make("tmp");
    ::chmod(Path("run").c_str(), 0700);
    Set("HOME", Path("home"));
    Set("XDG_CONFIG_HOME", Path("home/.config"));
    Set("XDG_DATA_HOME", Path("home/.local/share"));
    Set("XDG_STATE_HOME", Path("home/.local/state"));
    Set("XDG_RUNTIME_DIR", Path("run"));
    Set("TMPDIR", Path("tmp"));
    Set("XDG_MUSIC_DIR", Path("home/Music"));
  }

  ~SandboxHome() {
    for (auto it = mSaved.rbegin(); it != mSaved.rend(); ++it) {
      if (it->second)
        ::setenv(it->first.c_str(), it->second->c_str(), 1);
      else
        ::unsetenv(it->first.c_str());
    }
    std::error_code ec;
    // folders a test made unreadable are opened up again so that everything can be removed
    for (auto i = std::filesystem::recursive_directory_iterator(
             mRoot, std::filesystem::directory_options::skip_permission_denied, ec);
         !ec && i != std::filesystem::recursive_directory_iterator(); i.increment(ec)) {
      if (i->is_directory(ec) && !i->is_symlink(ec)) ::chmod(i->path().c_str(), 0700);
    }
    std::filesystem::remove_all(mRoot, ec);
  }

  SandboxHome(const SandboxHome&) = delete;
  SandboxHome& operator=(const SandboxHome&) = delete;

  const std::string& Root() const { return mRoot; }
  std::string Path(const std::string& relative) const { return relative.empty() ? mRoot : mRoot + "/" + relative; }

  // Sets an environment variable for the sandbox's lifetime (unset when value is null).
  void Set(const std::string& name, const std::optional<std::string>& value) {
    const char* old = std::getenv(name.c_str());
    mSaved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }

  void Make(const std::string& relative) const { std::filesystem::create_directories(Path(relative)); }

  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }

 private:
  std::string mRoot;
  std::vector<std::pair<std::string, std::optional<std::string>>> mSaved;
};

// The fixture: a sandbox for each test. Layers whose state depends on the environment register a
// reset with RegisterSandboxReset; it runs once the sandbox is in place.
class PlatformSandbox : public ::testing::Test {
 protected:
  void SetUp() override {
    mSandbox.emplace();
    for (auto& reset : SandboxResets()) reset();
  }
  void TearDown() override {
    for (auto& reset : SandboxResets()) reset();
    mSandbox.reset();
  }

  SandboxHome& Sandbox() { return *mSandbox; }
  std::string Path(const std::string& relative) const { return mSandbox->Path(relative); }

 public:
  static std::vector<std::function<void()>>& SandboxResets() {
    static std::vector<std::function<void()>> resets;
    return resets;
  }
  static bool RegisterSandboxReset(std::function<void()> reset) {
    SandboxResets().push_back(std::move(reset));
    return true;
  }

 private:
  std::optional<SandboxHome> mSandbox;
};

}  // namespace tph::test
