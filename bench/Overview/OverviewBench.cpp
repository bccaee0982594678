// The waveform overview of one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB, in the page cache):
// - the full build (CAudioFileOverviewHD::RebuildGraphicOverview of the whole file: every sample read
//   through the physical file's inner handle, one point per 128 frames written to the overview file, the
//   memory overview filled), beside `sox file.wav -n stat` (which reads every sample and finds its
//   extremes, among other figures) and `cat file > /dev/null` in the same run. The goals: faster than
//   sox, and at least half cat's rate;
// - GetOverviews of 4096 pixels at 16383 frames per pixel (from the overview file: 127 points a pixel),
//   beside a plain read of the same bytes of the overview file and their minima and maxima; and at 65536
//   frames per pixel (from the memory overview), beside the minima and maxima of the same entries. The
//   goal: each within 2 times of what stands beside it.
//
// After the runs a table gives the times and the ratios. With repetitions the fastest of each is
// compared. Everything is written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CAudioFileOverviewHD.h"
#include "AudioFiles/CPhDirectFile.h"
#include "Core/Buffers/COverviewBuffer.h"
#include "Core/Files/CFile.h"
#include "Files/Files.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "System/ByteOrder.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 3600;
constexpr UInt32 kPixels = 4096;
constexpr SInt32 kFileZoom = 16383;
constexpr SInt32 kMemoryZoom = 65536;

std::string gPath;
CPhDirectFile* gFile = nullptr;

CAudioFileOverviewHD* Overview() { return gFile->GetGraphicOverview(); }

bool OpenWithOverview(const std::string& inPath) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return false;
  gFile = new CPhDirectFile;
  SInt16 permission = fsRdPerm;
  return gFile->Prepare(&ref, 0, &permission, 0, nullptr) == noErr && gFile->Initialize(1, 0, nullptr, 0) == noErr &&
         gFile->GetNumOfFrames() == kFrames;
}

void OursBuild(benchmark::State& ioState) {
  for (auto _ : ioState) {
    if (gFile->RebuildGraphicOverview(0, kFrames) != noErr) {
      ioState.SkipWithError("RebuildGraphicOverview failed");
      return;
    }
  }
  ioState.SetBytesProcessed(SInt64(ioState.iterations()) * kFrames * 4);
}

void Command(benchmark::State& ioState, const std::string& inCommand) {
  for (auto _ : ioState) {
    if (std::system(inCommand.c_str()) != 0) {
      ioState.SkipWithError(("failed: " + inCommand).c_str());
      return;
    }
  }
  ioState.SetBytesProcessed(SInt64(ioState.iterations()) * kFrames * 4);
}

void SoxStat(benchmark::State& ioState) { Command(ioState, "sox " + gPath + " -n stat 2> /dev/null"); }
void Cat(benchmark::State& ioState) { Command(ioState, "cat " + gPath + " > /dev/null"); }

void OursGetOverviews(benchmark::State& ioState) {
  COverviewBuffer out;
  out.Initialize(2, kPixels, 0, SInt32(ioState.range(0)));
  for (auto _ : ioState) {
    if (gFile->GetOverviews(&out, kPixels) != noErr) {
      ioState.SkipWithError("GetOverviews failed");
      return;
    }
    benchmark::DoNotOptimize(out.GetBufferArray()[0][kPixels - 1]);
  }
}

// The overview file's points for 4096 pixels at 16383 frames per pixel, read with one plain read, and
// their minima and maxima per pixel.
void PlainReadAndMinMax(benchmark::State& ioState) {
  CFile* file = Overview()->GetOverviewFile();
  const UInt64 firstPoint = 0;
  const UInt64 lastPoint = (UInt64(kPixels) * kFileZoom) >> 7;
  std::vector<SInt16> points(size_t(lastPoint - firstPoint) * 4);
  std::vector<SInt16> pixels(size_t(kPixels) * 4);
  for (auto _ : ioState) {
    SInt32 bytes = SInt32(points.size() * 2);
    file->GetBytesAt(Overview()->GetDataOffset(), points.data(), bytes);
    for (UInt32 i = 0; i < kPixels; ++i) {
      const size_t first = (UInt64(i) * kFileZoom) >> 7;
      const size_t last = std::max(first + 1, size_t((UInt64(i + 1) * kFileZoom) >> 7));
      SInt16 lo0 = 32767, hi0 = -32768, lo1 = 32767, hi1 = -32768;
      for (size_t p = first; p < last; ++p) {
        const SInt16* point = &points[p * 4];
        lo0 = std::min(lo0, point[0]);
        hi0 = std::max(hi0, point[1]);
        lo1 = std::min(lo1, point[2]);
        hi1 = std::max(hi1, point[3]);
      }
      pixels[size_t(i) * 4] = lo0;
      pixels[size_t(i) * 4 + 1] = hi0;
      pixels[size_t(i) * 4 + 2] = lo1;
      pixels[size_t(i) * 4 + 3] = hi1;
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}

// The memory overview's entries of 4096 pixels at 65536 frames per pixel (as many as the file holds),
// and their minima and maxima per pixel.
void MemoryMinMax(benchmark::State& ioState) {
  COverviewBuffer* memory = Overview()->GetMemoryOverview();
  SInt16** arrays = memory->GetBufferArray();
  // The entries of a pixel as the memory overview's zoom gives them (not a constant the loop could be
  // built for).
  const UInt32 step = UInt32(kMemoryZoom / memory->GetFramesPerPixel());
  const UInt32 pixels = std::min<UInt32>(kPixels, memory->GetBufferLength() / step);
  std::vector<SInt16> out(size_t(pixels) * 4);
  for (auto _ : ioState) {
    for (UInt32 a = 0; a < 4; a += 2) {
      for (UInt32 i = 0; i < pixels; ++i) {
        const SInt16* maxima = arrays[a] + size_t(i) * step;
        const SInt16* minima = arrays[a + 1] + size_t(i) * step;
        SInt16 max = maxima[0], min = minima[0];
        for (UInt32 k = 1; k < step; ++k) {
          max = std::max(max, maxima[k]);
          min = std::min(min, minima[k]);
        }
        out[size_t(a) * pixels + i] = max;
        out[size_t(a + 1) * pixels + i] = min;
      }
    }
    benchmark::DoNotOptimize(out.data());
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-overview-bench");
  if (folder.empty()) return 1;
  // The factory's working folders (the overview's temporary files) inside the folder.
  const bool haveSox = tph::bench::HaveSox();
  gPath = folder + "/hour.wav";
  std::printf("writing one hour of 16-bit stereo at 44.1 kHz: %s\n", gPath.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(gPath, kRate, kFrames);
  ok = ok && OpenWithOverview(gPath);
  if (ok) {
    benchmark::RegisterBenchmark("build/ours", OursBuild)->Unit(benchmark::kMillisecond)->UseRealTime();
    if (haveSox) benchmark::RegisterBenchmark("build/sox_stat", SoxStat)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("build/cat", Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("read/ours_file_16383", OursGetOverviews)
        ->Arg(kFileZoom)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("read/plain_file_16383", PlainReadAndMinMax)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("read/ours_memory_65536", OursGetOverviews)
        ->Arg(kMemoryZoom)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("read/plain_memory_65536", MemoryMinMax)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    const double ours = reporter.Time("build/ours");
    const double sox = reporter.Time("build/sox_stat");
    const double cat = reporter.Time("build/cat");
    std::printf("\nThe full build of the hour's overview, the file in the page cache; with repetitions, of the fastest\n");
    std::printf("%-22s %12s %12s\n", "", "time (ms)", "MB/s");
    auto line = [](const char* inName, double inMs) {
      if (inMs > 0) std::printf("%-22s %12.1f %12.0f\n", inName, inMs, kFrames * 4.0 / 1e6 / (inMs / 1000.0));
    };
    line("ours (build)", ours);
    line("sox -n stat", sox);
    line("cat > /dev/null", cat);
    if (ours > 0 && sox > 0) std::printf("sox's time / ours: %.2f (goal: above 1.0)\n", sox / ours);
    if (ours > 0 && cat > 0) std::printf("our rate / cat's: %.2f (goal: at least 0.5)\n", cat / ours);

    std::printf("\nGetOverviews of 4096 pixels beside the same work done plainly; ours / plain (goal: at most 2.0)\n");
    std::printf("%-34s %12s %12s %8s\n", "", "ours (us)", "plain (us)", "ratio");
    const struct {
      const char* name;
      const char* ours;
      const char* plain;
    } reads[] = {{"16383 frames a pixel (the file)", "read/ours_file_16383", "read/plain_file_16383"},
                 {"65536 frames a pixel (memory)", "read/ours_memory_65536", "read/plain_memory_65536"}};
    for (const auto& read : reads) {
      const double a = reporter.Time(read.ours), b = reporter.Time(read.plain);
      if (a > 0 && b > 0) std::printf("%-34s %12.1f %12.1f %8.2f\n", read.name, a, b, a / b);
    }
    if (!haveSox) std::printf("\nsox is not installed: the build is not compared with it\n");
  } else {
    std::fprintf(stderr, "the file could not be written or opened with its overview\n");
  }
  if (gFile != nullptr) gFile->Release(nullptr);
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
