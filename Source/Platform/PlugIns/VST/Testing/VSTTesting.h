// Test controls of the VST 2 catalogue's platform side (the probe and the plug-in folders). Only tests
// include this header; Reset() returns everything to the settings the environment gives.
#pragma once

#include <string>
#include <vector>

#include "PlugIns/VST/VSTFolders.h"
#include "PlugIns/VST/VSTProbe.h"

namespace VSTTesting {

enum class ProbeMode { Child, InProcess };
void SetProbeMode(ProbeMode inMode);
// The helper started for a probe (default: tessaphon-vst-probe beside the running executable).
void SetProbeHelper(const std::string& inPath);
void SetProbeTimeout(UInt32 inMilliseconds);
// The folders the domain answers from now on, in order (only those that exist are answered).
void SetPlugInFolders(VSTFolderDomain inDomain, const std::vector<std::string>& inFolders);

// One probe as it went.
struct ProbeRecord {
  std::string path;
  bool spawned = false;    // a helper was started
  int spawnError = 0;      // errno of a helper that could not be started (then the probe ran here)
  int exitStatus = -1;     // the helper's exit status, -1 when it did not exit
  int signal = 0;          // the signal that ended it
  bool timedOut = false;   // killed after the time-out
  UInt32 stage = 0;        // the report's stage (0 without a report)
  OSErr result = 0;
};
const std::vector<ProbeRecord>& ProbeLog();
// Helpers started since the last Reset.
UInt32 SpawnCount();

void Reset();

}  // namespace VSTTesting
