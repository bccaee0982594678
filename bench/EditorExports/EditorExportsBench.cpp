// The editor document's regions to files: an hour of 16-bit stereo at 44.1 kHz (TPH_EDITOR_BENCH_SECONDS=N
// for another length) with 100 regions spread over it, each written to a file of its own in a folder,
// beside 100 runs of `sox in.wav out.wav trim <start>s <length>s` over the same ranges in the same run.
// Goal: at most 1.5 times sox's time. Everything is written into a folder of its own under TMPDIR (or
// /tmp) and removed at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CAudioManager.h"
#include "AudioEngine/CAudioSample.h"
#include "Core/EditModel/CAudioRegion.h"
#include "Core/EditModel/CRegionManager.h"
#include "Core/Progress/CTimePoller.h"
#include "Editor/Document/CAudioFileEditorDoc.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Support/SoxRuns.h"
#include "Toolbox/TBHost.h"

namespace {

constexpr UInt32 kRegions = 100;
constexpr UInt32 kRate = 44100;

// The benchmark function and the sox lambda receive nothing but their State, so main hands them
// the output folder, the joined command and the document through these globals. All three are set
// before the benchmarks run.
std::string gFolder, gOurs, gSoxCommand;
// Not owned: main's unique_ptr holds the document, and main sets this back to null before
// destroying it.
CAudioFileEditorDoc* gDoc = nullptr;

void RegionsToFiles(benchmark::State& ioState) {
  CFURLRef folder = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(gOurs.c_str()),
                                                            CFIndex(gOurs.size()), true);
  for (auto _ : ioState) {
    ioState.PauseTiming();
    std::error_code error;
    // Each run starts from an empty folder, and the clearing is kept out of the time. The
    // error_code overloads don't throw.
    std::filesystem::remove_all(gOurs, error);
    std::filesystem::create_directories(gOurs, error);
    ioState.ResumeTiming();
    if (gDoc->DoRegionsToFiles(folder, 1) != noErr) {
      ioState.SkipWithError("the export failed");
      // Leaves the loop rather than the function, so that the folder's URL is still released
      // below.
      break;
    }
  }
  CFRelease(folder);
}

}  // namespace

int main(int argc, char** argv) {
  if (TBStartUp(argc, argv, kTBHeadlessHost) != noErr) return 1;
  benchmark::Initialize(&argc, argv);
  const char* seconds = std::getenv("TPH_EDITOR_BENCH_SECONDS");
  // Text that atoi can't read gives 0, which is raised to 1 second. The product is 32 bits wide,
  // enough for up to 97391 seconds.
  const UInt32 frames = kRate * UInt32(seconds != nullptr ? std::max(1, std::atoi(seconds)) : 3600);
  gFolder = tph::bench::MakeBenchFolder("tph-editor-exports-bench");
  if (gFolder.empty()) return 1;
  gOurs = gFolder + "/ours";
  const std::string source = gFolder + "/hour.wav", soxFolder = gFolder + "/sox";
  std::filesystem::create_directories(soxFolder);
  CAudioManager bus;
  // Each step runs only if those before it succeeded; ok then carries the result through opening
  // the document and adding the regions.
  bool ok = tph::bench::MakeFactoryIn(gFolder) && tph::bench::WriteToneWAVE(source, kRate, frames) &&
            bus.Initialize(512, 0, nullptr) == noErr &&
            CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == noErr &&
            CTimePoller::CreateTimePollerStaticInstance() == noErr;
  auto doc = std::make_unique<CAudioFileEditorDoc>();
  FSRef ref{};
  ok = ok && FSPathMakeRef(reinterpret_cast<const UInt8*>(source.c_str()), &ref, nullptr) == noErr &&
       doc->Initialize(&ref, &bus, 2, 0, nullptr) == noErr;
  // The regions: a tenth of each hundredth of the file, from its middle.
  const UInt32 step = frames / kRegions, length = std::max<UInt32>(1, step / 10);
  for (UInt32 i = 0; ok && i < kRegions; ++i) {
    const UInt32 start = i * step + step / 2;
    AudioRegionParams region{0, start, start + length, nullptr, nullptr};
    ok = doc->GetAudioSample()->DoCommand(kCmdAddRegion, &region) == noErr;
    // The runs are joined with && into one shell line, so the first sox that fails stops the rest.
    // The "s" suffix makes trim count in samples, giving exactly the region's range.
    gSoxCommand += (i == 0 ? "" : " && ") + std::string("sox -V1 ") + source + " " + soxFolder + "/" +
                   std::to_string(i) + ".wav trim " + std::to_string(start) + "s " + std::to_string(length) + "s";
  }
  gDoc = doc.get();
  if (ok) {
    const bool haveSox = tph::bench::HaveSox();
    const auto reg = [](const char* inName, auto inFunction) {
      // Real time, because sox works in child processes whose CPU time isn't counted as this
      // process's. One iteration is already a whole set of 100 files.
      benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
    };
    reg("regions/ours", RegionsToFiles);
    if (haveSox)
      reg("regions/sox", [](benchmark::State& s) { tph::bench::RunCommandEachIteration(s, gSoxCommand, "sox failed"); });
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.Time("regions/ours"), sox = reporter.Time("regions/sox");
    std::printf("\n%u regions of %u s of stereo, each to its own file; with repetitions, of the fastest\n", kRegions,
                frames / kRate);
    std::printf("%14s %14s %12s %s\n", "ours (ms)", "sox (ms)", "ours / sox", "goal");
    // The ratio prints as 0.00 unless both times are positive, which also avoids dividing by zero.
    std::printf("%14.1f %14.1f %12.2f %s\n", ours, sox, ours > 0 && sox > 0 ? ours / sox : 0.0, "at most 1.5");
    if (!haveSox) std::printf("\nsox is not installed: the export is not compared with it\n");
  } else {
    std::fprintf(stderr, "the file could not be written or opened, or its regions made\n");
  }
  gDoc = nullptr;
  // The document goes before the poller, the router and the bus; the bus is a local of main and so
  // lives until the return.
  doc.reset();
  CTimePoller::DisposeTimePollerStaticInstance();
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(gFolder, error);
  benchmark::Shutdown();
  TBShutDown();
  return ok ? 0 : 1;
}
