#include "System/MainBundle.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <system_error>

#include "System/Testing/SystemTesting.h"

#ifndef TPH_INSTALL_PREFIX
#define TPH_INSTALL_PREFIX "/usr/local"
#endif

namespace fs = std::filesystem;

namespace platform::system {
namespace {

std::mutex sBundleMutex;
std::optional<std::string> sOverride;

bool HoldsBundle(const fs::path& root) {
  std::error_code error;
  return !root.empty() && fs::is_regular_file(root / "Resources" / "Info.txt", error);
}

std::string SearchBundleRoot() {
  std::error_code error;
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (!error && executable.has_parent_path()) {
    const fs::path folder = executable.parent_path();
    if (HoldsBundle(folder.parent_path())) return folder.parent_path().string();
    if (HoldsBundle(folder)) return folder.string();
  }
  const fs::path installed = fs::path(TPH_INSTALL_PREFIX) / "share" / "tessaphon";
  if (HoldsBundle(installed)) return installed.string();
  return {};
}

}  // namespace

std::string MainBundleRoot() {
  {
    std::lock_guard<std::mutex> lock(sBundleMutex);
    if (sOverride) return *sOverride;
  }
  // The executable and the installation do not move while the program runs: searched once.
  static const std::string sSearched = SearchBundleRoot();
  return sSearched;
}

}  // namespace platform::system

namespace SystemTesting {

void SetMainBundleRoot(const std::string& root) {
  std::lock_guard<std::mutex> lock(platform::system::sBundleMutex);
  platform::system::sOverride = root;
}

void ClearMainBundleRoot() {
  std::lock_guard<std::mutex> lock(platform::system::sBundleMutex);
  platform::system::sOverride.reset();
}

}  // namespace SystemTesting
