#include "System/InternetConfig.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "SystemInternal.h"
#include "System/TextFolding.h"
#include "System/Testing/SystemTesting.h"

extern char** environ;

struct OpaqueICInstance {
  OSType signature;
};

namespace {

std::mutex sLaunchMutex;
bool sCapture = false;
std::vector<std::string> sCaptured;

bool HasScheme(std::string_view url, std::string_view scheme) {
  if (url.size() <= scheme.size()) return false;  // something must follow the scheme
  for (size_t i = 0; i < scheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  }
  return true;
}

bool IsAcceptableURL(std::string_view url) {
  if (url.empty() || url.size() > kICMaxURLLength) return false;
  for (unsigned char c : url) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  if (!platform::system::IsValidUTF8(reinterpret_cast<const UInt8*>(url.data()), static_cast<UInt32>(url.size())))
    return false;
  return HasScheme(url, "http://") || HasScheme(url, "https://");
}

OSStatus Spawn(const std::string& url) {
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0) return fnfErr;
  for (int fd = 0; fd <= 2; ++fd)
    posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  char program[] = "xdg-open";
  std::string argument = url;
  char* argv[] = {program, argument.data(), nullptr};
  pid_t pid = 0;
  const int result = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) return fnfErr;
  // The child is reaped so that it does not linger as a zombie; its answer is not waited for.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return noErr;
}

}  // namespace

OSStatus ICStart(ICInstance* inst, OSType signature) {
  if (inst == nullptr) return paramErr;
  *inst = new OpaqueICInstance{signature};
  return noErr;
}

OSStatus ICStop(ICInstance inst) {
  if (inst == nullptr) return paramErr;
  delete inst;
  return noErr;
}

OSStatus ICLaunchURL(ICInstance inst, ConstStr255Param /*hint*/, const void* data, SInt32 len, SInt32* selStart,
                     SInt32* selEnd) {
  if (inst == nullptr || data == nullptr || len < 0) return paramErr;
  SInt32 start = 0;
  SInt32 end = len;
  if (selStart != nullptr || selEnd != nullptr) {
    if (selStart == nullptr || selEnd == nullptr) return paramErr;
    start = *selStart;
    end = *selEnd;
  }
  if (start < 0 || end > len || start > end) return paramErr;
  const std::string url(static_cast<const char*>(data) + start, static_cast<size_t>(end - start));
  if (!IsAcceptableURL(url)) return paramErr;
  {
    std::lock_guard<std::mutex> lock(sLaunchMutex);
    if (sCapture) {
      sCaptured.push_back(url);
      return noErr;
    }
  }
  return Spawn(url);
}

namespace platform::system::internal {

void ResetInternetConfigForTesting() {
  std::lock_guard<std::mutex> lock(sLaunchMutex);
  sCapture = true;
  sCaptured.clear();
}

}  // namespace platform::system::internal

namespace SystemTesting {

void CaptureURLLaunches(bool capture) {
  std::lock_guard<std::mutex> lock(sLaunchMutex);
  sCapture = capture;
}

std::vector<std::string> CapturedURLs() {
  std::lock_guard<std::mutex> lock(sLaunchMutex);
  return sCaptured;
}

}  // namespace SystemTesting
