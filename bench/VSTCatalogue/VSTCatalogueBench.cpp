// The VST 2 catalogue's scan. Warm: 500 plug-ins (links to the test plug-in tvst_gain in ten folders) that
// the database knows, scanned by a new manager each time (the database read, the walk, every candidate
// looked up, the database saved), beside `find <folder> -name '*.so' -printf '%T@ %p\n'` over the same tree
// in the same run: the goal is at most 3 times find's time, and no helper spawned. Cold: 20 plug-ins the
// scan has never met (hard links to a copy of tvst_gain, so that each is a file of its own), the database
// off, each probed in the helper: reported in probes per second.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "Effects/Hosting/CVSTMachOPlugIn.h"
#include "Effects/Hosting/CVSTPlugInManager.h"
#include "Effects/Hosting/VSTPlugInDatabase.h"
#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"
#include "PlugIns/VST/Testing/VSTTesting.h"
#include "Support/RunTimesReporter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmPlugIns = 500;
constexpr int kColdPlugIns = 20;

std::string gRoot;

FSSpec SpecAt(const std::string& inPath) {
  FSRef ref{};
  FSSpec spec{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr);
  FSRefMakeFSSpec(&ref, &spec);
  return spec;
}

// A private home, the plug-in trees and the database that knows the warm tree.
bool Prepare() {
  char pattern[] = "/tmp/tph-vstbench-XXXXXX";
  if (mkdtemp(pattern) == nullptr) return false;
  gRoot = pattern;
  for (const char* folder : {"home", "support", "warm", "cold", "none"}) fs::create_directories(gRoot + "/" + folder);
  setenv("HOME", (gRoot + "/home").c_str(), 1);
  setenv("XDG_STATE_HOME", (gRoot + "/home").c_str(), 1);
  FilesTesting::UseMemoryIdRegistry(true);
  for (int n = 0; n < kWarmPlugIns; ++n) {
    const std::string folder = gRoot + "/warm/f" + std::to_string(n / 50);
    fs::create_directories(folder);
    fs::create_symlink(TVST_GAIN_PATH, folder + "/p" + std::to_string(n) + ".so");
  }
  const std::string copy = gRoot + "/cold/gain.so";
  fs::copy_file(TVST_GAIN_PATH, copy);
  for (int n = 0; n < kColdPlugIns; ++n) fs::create_hard_link(copy, gRoot + "/cold/c" + std::to_string(n) + ".so");
  fs::remove(copy);

  VSTTesting::SetProbeHelper(TVST_PROBE_HELPER);
  CVSTPlugInManager::SetVSTPlugInFolderFSSpec(SpecAt(gRoot + "/none"));
  FSRef support{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>((gRoot + "/support").c_str()), &support, nullptr);
  gSuppFolderFSRef = support;
  // Every link resolves to the module itself: one entry knows them all.
  CVSTMachOPlugIn probe;
  const FSSpec gain = SpecAt(TVST_GAIN_PATH);
  VSTDatabaseRecord record;
  if (probe.GetPlugInInfo(&gain, &record.description) != 0) return false;
  record.path = TVST_GAIN_PATH;
  const std::vector<UInt8> bytes = VSTWriteDatabase({record});
  FILE* file = std::fopen((gRoot + "/support/VSTPlugInDBX").c_str(), "wb");
  if (file == nullptr) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return true;
}

void Scan(benchmark::State& ioState, const char* inTree, bool inDatabase) {
  VSTTesting::SetPlugInFolders(VSTFolderDomain::User, {gRoot + "/" + inTree});
  VSTTesting::SetPlugInFolders(VSTFolderDomain::Local, {});
  CVSTPlugInManager::SetUseVST_DBFlag(inDatabase);
  const UInt32 spawned = VSTTesting::SpawnCount();
  size_t listed = 0;
  for (auto _ : ioState) {
    CVSTPlugInManager::CreateVSTPlugInManagerStaticInstance();
    CVSTPlugInManager::GetVSTPlugInManager()->Initialize();
    listed = CVSTPlugInManager::GetVSTPlugInManager()->GetNumOfEffects();
    CVSTPlugInManager::DisposeVSTPlugInManagerStaticInstance();
  }
  ioState.counters["listed"] = double(listed);
  ioState.counters["spawned"] = double(VSTTesting::SpawnCount() - spawned);
  if (!inDatabase)
    ioState.counters["probes_per_s"] =
        benchmark::Counter(double(kColdPlugIns) * double(ioState.iterations()), benchmark::Counter::kIsRate);
}

void Find(benchmark::State& ioState) {
  const std::string command = "find " + gRoot + "/warm -name '*.so' -printf '%T@ %p\\n' > /dev/null";
  for (auto _ : ioState) benchmark::DoNotOptimize(std::system(command.c_str()));
}

}  // namespace

int main(int argc, char** argv) {
  if (!Prepare()) {
    std::fprintf(stderr, "the plug-in trees could not be made\n");
    return 1;
  }
  benchmark::RegisterBenchmark("warm_scan/500", [](benchmark::State& s) { Scan(s, "warm", true); })
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("find/500", Find)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("cold_scan/20", [](benchmark::State& s) { Scan(s, "cold", false); })
      ->Unit(benchmark::kMillisecond)
      ->Iterations(3);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nWarm scan of 500 known plug-ins / find over the same tree (goal)\n");
  std::printf("%-44s %8.3f    (at most 3)\n", "scan time / find time", reporter.Ratio("warm_scan/500", "find/500"));
  const double cold = reporter.Time("cold_scan/20");
  std::printf("\nCold scan, each plug-in probed in the helper\n");
  std::printf("%-44s %8.1f\n", "probes per second", cold > 0.0 ? kColdPlugIns / (cold / 1000.0) : 0.0);
  benchmark::Shutdown();
  fs::remove_all(gRoot);
  return 0;
}
