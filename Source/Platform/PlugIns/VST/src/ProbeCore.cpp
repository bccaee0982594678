// The probe sequence itself, in the process that runs it (the helper, or the program as a fallback). The
// module is never unloaded: a plug-in may leave threads and exit handlers behind.
#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "PlugIns/VST/VSTProbe.h"

namespace {

// Loads a plug-in, calls its entry point, identifies it, then opens and closes it, raising the
// report's stage after each step. A refusal returns early with the stage reached. While the
// plug-in runs it may call ProbeHost, which answers from the constants and tFolder, so the folder
// must be set before the entry call.
constexpr float kProbeRate = 44100.0f;
constexpr VstIntPtr kProbeBlock = 8192;
constexpr VstIntPtr kHostVersion = 2400;
// The limit is inclusive: 128 channels pass, 129 are refused.
constexpr VstInt32 kMaxChannels = 128;
constexpr OSErr kRefused = -30200;

// The folder of the plug-in being probed (audioMasterGetDirectory).
thread_local std::string tFolder;

// The host of a probe: no instance behind it.
VstIntPtr ProbeHost(AEffect*, VstInt32 inOpcode, VstInt32, VstIntPtr, void*, float) noexcept {
  switch (inOpcode) {
    case audioMasterVersion:
      return kHostVersion;
    case audioMasterGetSampleRate:
      return VstIntPtr(kProbeRate);
    case audioMasterGetBlockSize:
      return kProbeBlock;
    case audioMasterGetDirectory:
      // The address stays good until tFolder is next assigned. The variable is per thread, so a
      // callback from a thread the plug-in started finds it empty and gets 0.
      return tFolder.empty() ? 0 : reinterpret_cast<VstIntPtr>(tFolder.c_str());
    default:
      return 0;
  }
}

// inRoom must be at least 1, or inRoom - 1 wraps round. With a room of 16, a text of 20 bytes
// keeps 15 and the terminator.
void Copy(char* outText, size_t inRoom, const char* inText) {
  if (inText == nullptr) inText = "";
  const size_t n = std::min(std::strlen(inText), inRoom - 1);
  std::memcpy(outText, inText, n);
  outText[n] = 0;
}

}  // namespace

OSErr VSTProbeInThisProcess(const char* inPath, VSTProbeReport* outReport) {
  if (outReport == nullptr) return -50;
  *outReport = VSTProbeReport();
  if (inPath == nullptr) return kRefused;
  // RTLD_NOW makes unresolved functions fail here, with a text from dlerror, rather than in the
  // middle of a later call.
  void* module = dlopen(inPath, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (module == nullptr) {
    Copy(outReport->error, sizeof outReport->error, dlerror());
    return kRefused;
  }
  outReport->stage = kVSTProbeLoaded;
  const char* entryName = "VSTPluginMain";
  auto entry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(module, entryName));
  if (entry == nullptr) {
    entryName = "main";
    entry = reinterpret_cast<VSTPlugInEntryProc>(dlsym(module, entryName));
  }
  if (entry == nullptr) return kRefused;
  Copy(outReport->entryName, sizeof outReport->entryName, entryName);
  outReport->stage = kVSTProbeEntryFound;

  const std::string path(inPath);
  const size_t slash = path.find_last_of('/');
  // "/a/b.so" gives "/a", "/b.so" keeps "/", and a bare "b.so" gives an empty folder.
  tFolder = slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
  AEffect* effect = entry(&ProbeHost);
  if (effect == nullptr) return kRefused;
  outReport->stage = kVSTProbeEntryReturned;
  // The magic is checked before the dispatcher is used.
  if (effect->magic != kEffectMagic || effect->dispatcher == nullptr) return kRefused;
  if (effect->numInputs < 0 || effect->numInputs > kMaxChannels || effect->numOutputs < 0 ||
      effect->numOutputs > kMaxChannels)
    return kRefused;
  outReport->identifyAnswer = SInt32(effect->dispatcher(effect, effIdentify, 0, 0, nullptr, 0.0f));
  outReport->stage = kVSTProbeIdentified;
  effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, kProbeRate);
  effect->dispatcher(effect, effSetBlockSize, 0, kProbeBlock, nullptr, 0.0f);
  effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
  outReport->stage = kVSTProbeOpened;
  // Read after effOpen, so that the report holds what opening left in the record.
  outReport->numPrograms = effect->numPrograms;
  outReport->numParams = effect->numParams;
  outReport->numInputs = effect->numInputs;
  outReport->numOutputs = effect->numOutputs;
  outReport->flags = effect->flags;
  outReport->uniqueID = effect->uniqueID;
  outReport->version = effect->version;
  outReport->initialDelay = effect->initialDelay;
  // A plug-in may free its AEffect here, so everything needed was copied before.
  effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
  outReport->stage = kVSTProbeClosed;
  return 0;
}
