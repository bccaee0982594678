// Ten minutes of 16-bit stereo WAVE at 44.1 kHz (106 MB, in the page cache) through the full offline
// engine into a 16-bit file: the normalize (two passes) beside `sox -D in out gain -n`, the reverse
// beside `sox in out reverse` (goal for both: no slower than sox), and the band-limited resample to
// 48 kHz with the 90 dB pair beside `sox in -r 48000 out rate -v` (goal: within 3 times sox's time), in
// the same run. After the runs a table gives the times, the ratios and the process's peak memory.
// Everything is written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 600;

std::string gSource, gDestination;
CAudioFile* gIn = nullptr;
CAudioFile* gOut = nullptr;

using Operation = std::function<SInt16(CDSPAudioFileProcessor&, CAudioSelection*, UInt32*)>;

void Ours(benchmark::State& ioState, const Operation& inOperation) {
  CDSPAudioFileProcessor engine;
  CAudioSelection all(2, 0, kFrames);
  for (auto _ : ioState) {
    UInt32 frames = 0;
    if (inOperation(engine, &all, &frames) != noErr || frames == 0) {
      ioState.SkipWithError("the operation failed");
      return;
    }
    benchmark::DoNotOptimize(frames);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-offline-operations-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  gSource = folder + "/in.wav";
  gDestination = folder + "/out.wav";
  const std::string soxOut = folder + "/sox.wav";
  std::printf("writing ten minutes of 16-bit stereo at 44.1 kHz: %s\n", gSource.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(gSource, kRate, kFrames) &&
            tph::bench::NewEmptyWAVE(gDestination, 2, 16, false, float(kRate));
  {
    tph::bench::OpenedAudioFile in(gSource, CAudioFile::kSyncReading);
    tph::bench::OpenedAudioFile out(gDestination, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, fsRdWrPerm);
    ok = ok && in.Ready() && out.Ready() && in.Handle()->GetNumOfFrames() == kFrames;
    if (ok) {
      gIn = in.Handle();
      gOut = out.Handle();
      const auto reg = [](const char* inName, auto inFunction) {
        benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
      };
      reg("normalize/ours", [](benchmark::State& s) {
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) {
          return e.DoNormalize(gIn, gOut, a, n, 0, 1.0f);
        });
      });
      reg("reverse/ours", [](benchmark::State& s) {
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) { return e.DoReverse(gIn, gOut, a, n, 0); });
      });
      reg("resample/ours", [](benchmark::State& s) {
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) {
          return e.DoResample(gIn, gOut, a, n, 48000.0f, 90.0f, 0.011337869f, 0);
        });
      });
      static std::string normalize, reverse, resample;
      normalize = "-D " + gSource + " " + soxOut + " gain -n";
      reverse = gSource + " " + soxOut + " reverse";
      resample = gSource + " -r 48000 " + soxOut + " rate -v";
      if (haveSox) {
        reg("normalize/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, normalize); });
        reg("reverse/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, reverse); });
        reg("resample/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, resample); });
      }
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nTen minutes of stereo, the source in the page cache; with repetitions, of the fastest\n");
      std::printf("%-12s %14s %14s %12s %s\n", "", "ours (ms)", "sox (ms)", "sox / ours", "goal");
      for (const char* name : {"normalize", "reverse", "resample"}) {
        const double ours = reporter.Time(std::string(name) + "/ours");
        const double sox = reporter.Time(std::string(name) + "/sox");
        std::printf("%-12s %14.1f %14.1f %12.2f %s\n", name, ours, sox, ours > 0 && sox > 0 ? sox / ours : 0.0,
                    std::string(name) == "resample" ? "at least 0.33" : "at least 1.0");
      }
      struct rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("peak memory of the process: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
      if (!haveSox) std::printf("\nsox is not installed: the operations are not compared with it\n");
      gIn = gOut = nullptr;
    } else {
      std::fprintf(stderr, "the files could not be written or opened\n");
    }
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
