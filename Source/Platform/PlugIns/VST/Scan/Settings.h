// The catalogue's settings: what the environment gives, what tests set instead.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "PlugIns/VST/Testing/VSTTesting.h"

namespace platform::vst {

struct Settings {
  std::optional<VSTTesting::ProbeMode> mode;
  std::optional<std::string> helper;
  std::optional<UInt32> timeoutMs;
  std::optional<std::vector<std::string>> userFolders;
  std::optional<std::vector<std::string>> localFolders;
  std::vector<VSTTesting::ProbeRecord> log;
  UInt32 spawns = 0;
};

// Main thread only.
Settings& CurrentSettings();

// TESSAPHON_VST_PROBE: "inprocess", else the helper.
VSTTesting::ProbeMode ProbeMode();
// TESSAPHON_VST_PROBE_TIMEOUT: whole seconds, 1 ... 300, else 10.
UInt32 ProbeTimeoutMs();
std::string ProbeHelperPath();
// The debug trace of the catalogue: stderr when TPH_DEBUG_TRACE is set.
void Trace(const std::string& inLine);

}  // namespace platform::vst
