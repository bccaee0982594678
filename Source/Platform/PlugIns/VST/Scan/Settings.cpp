/*
 * Holds the one set of settings that the probe and the folder search consult, and the test
 * controls that change it. Each getter prefers a value set by a test, then the environment or a
 * default, and works it out anew on each call. The probe log and the spawn count live in the same
 * object, so Reset clears them along with the settings.
 */
#include "Settings.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::vst {

Settings& CurrentSettings() {
  static Settings settings;
  return settings;
}

VSTTesting::ProbeMode ProbeMode() {
  if (CurrentSettings().mode) return *CurrentSettings().mode;
  const char* mode = std::getenv("TESSAPHON_VST_PROBE");
  return mode != nullptr && std::strcmp(mode, "inprocess") == 0 ? VSTTesting::ProbeMode::InProcess
                                                                 : VSTTesting::ProbeMode::Child;
}

UInt32 ProbeTimeoutMs() {
  if (CurrentSettings().timeoutMs) return *CurrentSettings().timeoutMs;
  const char* text = std::getenv("TESSAPHON_VST_PROBE_TIMEOUT");
  if (text != nullptr) {
    char* end = nullptr;
    const long seconds = std::strtol(text, &end, 10);
    // The whole text must be a number in range: "30" gives 30000 ms, while "30s", "", "0" and
    // "301" fall through to 10000.
    if (end != text && *end == 0 && seconds >= 1 && seconds <= 300) return UInt32(seconds) * 1000;
  }
  return 10000;
}

std::string ProbeHelperPath() {
  if (CurrentSettings().helper) return *CurrentSettings().helper;
  char self[PATH_MAX] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "tessaphon-vst-probe";
  // readlink adds no terminator, so the length comes from n.
  std::string path(self, size_t(n));
  // "/opt/app/bin/host" is cut after its last slash to "/opt/app/bin/", and the helper's name is
  // appended.
  return path.substr(0, path.find_last_of('/') + 1) + "tessaphon-vst-probe";
}

void Trace(const std::string& inLine) {
  if (std::getenv("TPH_DEBUG_TRACE") != nullptr) std::fprintf(stderr, "VST catalogue: %s\n", inLine.c_str());
}

}  // namespace platform::vst

void VSTTesting::SetProbeMode(ProbeMode inMode) { platform::vst::CurrentSettings().mode = inMode; }
void VSTTesting::SetProbeHelper(const std::string& inPath) { platform::vst::CurrentSettings().helper = inPath; }
// Taken as milliseconds and without the range check the environment's seconds get.
void VSTTesting::SetProbeTimeout(UInt32 inMilliseconds) { platform::vst::CurrentSettings().timeoutMs = inMilliseconds; }
void VSTTesting::SetPlugInFolders(VSTFolderDomain inDomain, const std::vector<std::string>& inFolders) {
  auto& settings = platform::vst::CurrentSettings();
  (inDomain == VSTFolderDomain::User ? settings.userFolders : settings.localFolders) = inFolders;
}
// A reference to the live log: later probes append to it and Reset empties it.
const std::vector<VSTTesting::ProbeRecord>& VSTTesting::ProbeLog() { return platform::vst::CurrentSettings().log; }
UInt32 VSTTesting::SpawnCount() { return platform::vst::CurrentSettings().spawns; }
void VSTTesting::Reset() { platform::vst::CurrentSettings() = platform::vst::Settings(); }
