// Import speed: a 10-minute stereo MP3 and a 10-minute stereo FLAC file imported into a 16-bit AIFF as the
// program imports (CQTUtilities::OpenMovie and SaveMovieToAIFF: decoding, conversion, the temporary file
// flushed and exchanged in), beside `ffmpeg -i in -c:a pcm_s16be out.aif` on the same files in the same run.
// The goal: at most 1.2 times ffmpeg's time. After the runs a table gives our time divided by ffmpeg's.
//
// The source files are made first with libavcodec's encoders (a sine tone, 44.1 kHz) in a temporary folder
// of $TMPDIR, which is removed at the end. Run with --benchmark_repetitions=N for steadier ratios on a busy
// machine: they then compare the fastest repetitions. ffmpeg must be on the PATH.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "Core/Utilities/CQTUtilities.h"
#include "Files/Files.h"
#include "Files/Testing/FilesTesting.h"
#include "Media/Movies.h"
#include "Media/Testing/MediaTesting.h"

namespace {

constexpr double kSeconds = 600;

struct Source {
  const char* name;
  const char* file;
  const char* codec;
};
constexpr Source kSources[] = {{"mp3", "source.mp3", "libmp3lame"}, {"flac", "source.flac", "flac"}};

std::string& Folder() {
  static std::string sFolder;
  return sFolder;
}

std::string PathOf(const std::string& inName) { return Folder() + "/" + inName; }

// The fastest time of each run, by benchmark and source.
std::map<std::string, double>& Fastest() {
  static std::map<std::string, double> sFastest;
  return sFastest;
}

void Record(const std::string& inKey, double inSeconds) {
  auto found = Fastest().find(inKey);
  if (found == Fastest().end() || inSeconds < found->second) Fastest()[inKey] = inSeconds;
}

FSSpec SpecOf(const std::string& inPath) {
  FSRef ref{};
  FSSpec spec{};
  FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr);
  FSRefMakeFSSpec(&ref, &spec);
  return spec;
}

void BM_Ours(benchmark::State& ioState) {
  const Source& source = kSources[ioState.range(0)];
  const std::string target = PathOf(std::string("ours-") + source.name + ".aif");
  FSSpec in = SpecOf(PathOf(source.file));
  for (auto _ : ioState) {
    std::fclose(std::fopen(target.c_str(), "w"));  // the destination, made first as the application does
    FSSpec out = SpecOf(target);
    const auto start = std::chrono::steady_clock::now();
    Movie movie = CQTUtilities::OpenMovie(&in);
    const SInt16 result = movie != nullptr ? CQTUtilities::SaveMovieToAIFF(movie, &out) : -1;
    if (movie != nullptr) DisposeMovie(movie);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result != 0) ioState.SkipWithError("the import failed");
    ioState.SetIterationTime(seconds);
    Record(std::string("ours ") + source.name, seconds);
  }
  ioState.SetLabel(source.name);
}

void BM_FFmpeg(benchmark::State& ioState) {
  const Source& source = kSources[ioState.range(0)];
  const std::string command = "ffmpeg -v error -y -i '" + PathOf(source.file) + "' -c:a pcm_s16be '" +
                              PathOf(std::string("ffmpeg-") + source.name + ".aif") + "'";
  for (auto _ : ioState) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) ioState.SkipWithError("ffmpeg failed");
    ioState.SetIterationTime(seconds);
    Record(std::string("ffmpeg ") + source.name, seconds);
  }
  ioState.SetLabel(source.name);
}

BENCHMARK(BM_Ours)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FFmpeg)->DenseRange(0, 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  char pattern[PATH_MAX];
  const char* tmp = std::getenv("TMPDIR");
  std::snprintf(pattern, sizeof pattern, "%s/tph-import-bench-XXXXXX", tmp != nullptr && *tmp == '/' ? tmp : "/tmp");
  if (::mkdtemp(pattern) == nullptr) return 1;
  Folder() = pattern;
  FilesTesting::UseMemoryIdRegistry(true);  // nothing of the run in the user's state folder
  EnterMovies();
  for (const Source& source : kSources) {
    std::printf("making %.0f s of %s...\n", kSeconds, source.name);
    if (MediaTesting::MakeToneFile(PathOf(source.file), source.codec, 2, 44100, kSeconds) != noErr) {
      std::fprintf(stderr, "could not make the %s source\n", source.name);
      return 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf("\nimport time / ffmpeg time (goal: at most 1.2), fastest runs\n");
  for (const Source& source : kSources) {
    const double ours = Fastest()[std::string("ours ") + source.name];
    const double theirs = Fastest()[std::string("ffmpeg ") + source.name];
    if (ours > 0 && theirs > 0) {
      std::printf("  %-5s %8.0f ms / %8.0f ms = %.2f %s\n", source.name, ours * 1000, theirs * 1000, ours / theirs,
                  ours / theirs <= 1.2 ? "" : "(above the goal)");
    }
  }
  std::error_code error;
  std::filesystem::remove_all(Folder(), error);
  return 0;
}
