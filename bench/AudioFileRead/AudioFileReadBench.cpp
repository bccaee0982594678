// Reading a whole file through an audio-file handle: ReadSync of the streamed handle (CAudioFileHD, through
// its block cache, on a direct physical file) over one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB),
// against libsndfile's sf_readf_float over the same file, in the same run, with the file in the page cache
// (read once before the runs). Both read blocks of the same length, 12288 frames (one block of the
// handle's cache) and 1024 frames (a caller asking for little at a time): ours into two float channels,
// libsndfile into interleaved floats.
//
// After the runs a table gives each one's time for the whole file, our rate in frames per second and
// libsndfile's time divided by ours (the goal: at least 1.0, libsndfile's rate), and whether both read the
// same samples. With repetitions the fastest of each is compared. The file is written into a folder of its
// own under TMPDIR (or /tmp) and removed at the end. libsndfile is used here only, never by the program.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Support/SndfileReading.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 3600;
constexpr SInt64 kBlocks[] = {12288, 1024};

std::string gPath;
tph::bench::OpenedAudioFile* gOpened = nullptr;
CAudioFileHD* gHandle = nullptr;

void OursReadSync(benchmark::State& ioState) {
  const UInt32 block = UInt32(ioState.range(0));
  std::vector<float> left(block), right(block);
  float* buffers[] = {left.data(), right.data()};
  for (auto _ : ioState) {
    for (UInt32 at = 0; at < kFrames; at += block) {
      UInt32 read = 0;
      const UInt32 count = std::min(block, kFrames - at);
      if (gHandle->ReadSync(buffers, 2, count, &read, at, 0, 1) != noErr || read != count) {
        ioState.SkipWithError("ReadSync failed");
        return;
      }
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
  }
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kFrames);
}

void SndfileReadf(benchmark::State& ioState) {
  tph::bench::SndfileReadWhole(ioState, gPath, sf_count_t(kFrames), ioState.range(0));
}

// Both read the same samples: a stretch at the start, one in the middle, the last frames.
bool SameSamples() {
  SF_INFO info{};
  SNDFILE* sf = sf_open(gPath.c_str(), SFM_READ, &info);
  if (sf == nullptr || info.frames != sf_count_t(kFrames)) return false;
  bool same = true;
  const UInt32 count = 30000;
  std::vector<float> left(count), right(count), theirs(size_t(count) * 2);
  float* buffers[] = {left.data(), right.data()};
  for (UInt32 at : {0u, kFrames / 2 + 17, kFrames - count}) {
    UInt32 read = 0;
    sf_seek(sf, at, SEEK_SET);
    same = same && gHandle->ReadSync(buffers, 2, count, &read, at, 0, 1) == noErr && read == count &&
           sf_readf_float(sf, theirs.data(), count) == count;
    for (UInt32 i = 0; same && i < count; ++i) same = left[i] == theirs[2 * i] && right[i] == theirs[2 * i + 1];
  }
  sf_close(sf);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-read-bench");
  if (folder.empty()) return 1;
  gPath = folder + "/hour.wav";
  std::printf("writing one hour of 16-bit stereo at 44.1 kHz: %s\n", gPath.c_str());
  bool ok = tph::bench::WriteToneWAVE(gPath, kRate, kFrames);
  if (ok) {
    gOpened = new tph::bench::OpenedAudioFile(gPath, CAudioFile::kSyncReading);
    gHandle = gOpened->Handle();
    ok = gOpened->Ready() && gHandle->GetNumOfFrames() == kFrames;
  }
  const bool same = ok && SameSamples();
  if (ok) {
    for (SInt64 block : kBlocks) {
      const std::string suffix = "/" + std::to_string(block) + "_frames";
      benchmark::RegisterBenchmark(("read/ours" + suffix).c_str(), OursReadSync)
          ->Arg(block)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
      benchmark::RegisterBenchmark(("read/sndfile" + suffix).c_str(), SndfileReadf)
          ->Arg(block)
          ->Unit(benchmark::kMillisecond)
          ->UseRealTime();
    }
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\nThe whole hour read through a handle (ReadSync) and with sf_readf_float, the file in the page\n"
                "cache; libsndfile's time / ours (goal: at least 1.0); with repetitions, of the fastest\n");
    std::printf("%-14s %12s %14s %16s %8s\n", "block", "ours (ms)", "sndfile (ms)", "ours (Mframe/s)", "ratio");
    for (SInt64 block : kBlocks) {
      const std::string suffix = "/" + std::to_string(block) + "_frames";
      const double ours = reporter.Time("read/ours" + suffix);
      const double theirs = reporter.Time("read/sndfile" + suffix);
      if (ours == 0 || theirs == 0) continue;  // filtered out
      std::printf("%-14s %12.1f %14.1f %16.1f %8.2f\n", (std::to_string(block) + " frames").c_str(), ours, theirs,
                  kFrames / ours / 1000.0, theirs / ours);
    }
    std::printf("\nthe handle reads the samples libsndfile reads: %s\n", same ? "yes" : "NO");
  } else {
    std::fprintf(stderr, "the file could not be written or opened\n");
  }
  delete gOpened;
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok && same ? 0 : 1;
}
