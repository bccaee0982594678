// A slot's plug-in paths on the render thread's blocks: 10 minutes of stereo 48 kHz audio in 512-frame blocks
// through a VST 2 plug-in's instance (the test plug-in tvst_gain, replacing, at unity) and two Audio Units of
// the test units (Gain at 0 dB and Delay at its defaults), each as the instance a slot holds, run as the render
// thread runs them (Support/BuiltInEffectRuns.h: a thread of its own at real-time priority, denormals flushed,
// each block's allocations, page faults, preemptions and waits counted), beside sox's "vol 1.0" for the gains.
// The goals are the built-in effects': the worst block under 2 % of a block's period (213 us) and the 99.9th
// percentile under 1 %; each line names what the worst block met. --runs=N (3 by default). A plain program.
#include <cstdio>
#include <memory>

#include "Effects/Hosting/CAUPlugIn.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Files/Files.h"
#include "PlugIns/AudioUnits/TestUnits/TestUnits.h"
#include "PlugIns/AudioUnits/Testing/AUTesting.h"
#include "Support/BuiltInEffectRuns.h"

// The blocks' allocations counted on the thread that runs them.
TPH_COUNTED_OPERATOR_NEW()

namespace {

using tph::bench::kRate;
using tph::bench::TurnOn;

CVSTMachOPlugIn* LoadVST(const char* inPath) {
  FSRef ref{};
  FSSpec spec{};
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath), &ref, nullptr) != noErr ||
      FSRefMakeFSSpec(&ref, &spec) != noErr)
    return nullptr;
  auto* plugIn = new CVSTMachOPlugIn;
  if (plugIn->Load(&spec, float(kRate)) != 0) {
    plugIn->Release(nullptr);
    return nullptr;
  }
  TurnOn(*plugIn);
  return plugIn;
}

CAUPlugIn* LoadUnit(OSType inSubType) {
  const ComponentDescription description{kAudioUnitType_Effect, inSubType, platform::au::kTestUnitsManufacturer, 0, 0};
  auto* unit = new CAUPlugIn;
  if (unit->Load(&description, float(kRate), kEffectTypeEffect) != 0) {
    unit->Release(nullptr);
    return nullptr;
  }
  TurnOn(*unit);
  return unit;
}

}  // namespace

int main(int argc, char** argv) {
  tph::bench::EffectTable table(argc, argv, "tph-plugin-blocks-bench");
  if (!table.Ready()) {
    std::fprintf(stderr, "the audio file could not be written\n");
    return 1;
  }
  AUTesting::RegisterTestUnits();
  CVSTMachOPlugIn* vst = LoadVST(TVST_GAIN_PATH);
  CAUPlugIn* gain = LoadUnit(platform::au::kTestGainSubType);
  CAUPlugIn* delay = LoadUnit(platform::au::kTestDelaySubType);
  if (vst == nullptr || gain == nullptr || delay == nullptr) {
    std::fprintf(stderr, "a plug-in did not load\n");
    return 1;
  }
  const int result = table.Print({{"VST tvst_gain", vst, "vol 1.0"},
                                  {"AU Gain (test)", gain, "vol 1.0"},
                                  {"AU Delay (test)", delay, ""}});
  delay->Release(nullptr);
  gain->Release(nullptr);
  vst->Release(nullptr);
  return result;
}
