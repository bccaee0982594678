// The peak and RMS statistics of one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB, in the page cache):
// CAudioFile::GetAudioFilePeakStatistic over the whole file, both channels (every sample read through
// the handle's synchronous reads and examined), beside `sox file.wav -n stat` on the same file in the same
// run (which reads every sample and computes its extremes, RMS and more). The goal: no slower than sox.
//
// After the runs a table gives the times and the ratio; with repetitions the fastest of each is
// compared. Everything is written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 3600;

std::string gPath;
CAudioFile* gHandle = nullptr;

void Ours(benchmark::State& ioState) {
  CAudioSelection all(2, 0, kFrames);
  CAudioFile::PeakStatistics out{};
  for (auto _ : ioState) {
    if (gHandle->GetAudioFilePeakStatistic(&all, &out) != noErr) {
      ioState.SkipWithError("GetAudioFilePeakStatistic failed");
      return;
    }
    benchmark::DoNotOptimize(out.mRMS);
  }
  ioState.SetBytesProcessed(SInt64(ioState.iterations()) * kFrames * 4);
}

void SoxStat(benchmark::State& ioState) {
  const std::string command = "sox " + gPath + " -n stat 2> /dev/null";
  for (auto _ : ioState) {
    if (std::system(command.c_str()) != 0) {
      ioState.SkipWithError("sox failed");
      return;
    }
  }
  ioState.SetBytesProcessed(SInt64(ioState.iterations()) * kFrames * 4);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-peak-statistics-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  gPath = folder + "/hour.wav";
  std::printf("writing one hour of 16-bit stereo at 44.1 kHz: %s\n", gPath.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(gPath, kRate, kFrames);
  {
    tph::bench::OpenedAudioFile file(gPath, CAudioFile::kSyncReading);
    ok = ok && file.Ready() && file.Handle()->GetNumOfFrames() == kFrames;
    if (ok) {
      gHandle = file.Handle();
      benchmark::RegisterBenchmark("stats/ours", Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
      if (haveSox) benchmark::RegisterBenchmark("stats/sox_stat", SoxStat)->Unit(benchmark::kMillisecond)->UseRealTime();
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      const double ours = reporter.Time("stats/ours");
      const double sox = reporter.Time("stats/sox_stat");
      std::printf("\nPeak and RMS statistics of the hour, the file in the page cache; with repetitions, of the fastest\n");
      std::printf("%-22s %12s %12s\n", "", "time (ms)", "MB/s");
      auto line = [](const char* inName, double inMs) {
        if (inMs > 0) std::printf("%-22s %12.1f %12.0f\n", inName, inMs, kFrames * 4.0 / 1e6 / (inMs / 1000.0));
      };
      line("ours", ours);
      line("sox -n stat", sox);
      if (ours > 0 && sox > 0) std::printf("sox's time / ours: %.2f (goal: at least 1.0)\n", sox / ours);
      if (!haveSox) std::printf("\nsox is not installed: the statistics are not compared with it\n");
      gHandle = nullptr;
    } else {
      std::fprintf(stderr, "the file could not be written or opened\n");
    }
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
