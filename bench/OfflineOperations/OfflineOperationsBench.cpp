// Ten minutes of 16-bit stereo WAVE at 44.1 kHz (106 MB, in the page cache) through the full offline
// engine into a 16-bit file: the normalize (two passes) beside `sox -D in out gain -n`, the reverse
// beside `sox in out reverse` (goal for both: no slower than sox), and the band-limited resample to
// 48 kHz with the 90 dB pair beside `sox in -r 48000 out rate -v` (goal: within 3 times sox's time), in
// the same run; and the declick pass over one minute of the same material with a click of 1 to 8 samples
// every half second, in place into the file's pending edit (opened and aborted around every run, so the
// file stays as it was), beside `ffmpeg -af adeclick` on the same file (goal: within 3 times ffmpeg's
// time). After the runs a table gives the times, the ratios and the process's peak memory. Everything is
// written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 600;
constexpr UInt32 kClickedFrames = kRate * 60;

std::string gSource, gDestination, gClicked;
CAudioFile* gIn = nullptr;
CAudioFile* gOut = nullptr;
tph::bench::OpenedEditableAudioFile* gEditable = nullptr;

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

// The declick pass over the whole clicked file, in place: the pending edit opened before and aborted
// after each run (inside the timing, as the editor's command pays for them too).
void OursDeclick(benchmark::State& ioState) {
  CDSPAudioFileProcessor engine;
  CEPrmsForTesting prms;
  for (auto _ : ioState) {
    UInt32 frames = 0;
    const SInt16 begun = gEditable->File()->BeginEdit(16, 0);
    const SInt16 err = begun == noErr ? engine.DoDevelopment(gEditable->Handle(), gEditable->Handle(), &prms, &frames, 0)
                                      : begun;
    if (begun == noErr) gEditable->File()->AbortEdit();
    if (err != noErr || frames != kClickedFrames) {
      ioState.SkipWithError("the declick pass failed");
      return;
    }
  }
}

// Clicks into the 16-bit stereo WAVE: every half second one of 1 to 8 samples at 0.6 of full scale on
// both channels, of alternating sign.
bool AddClicks(const std::string& inPath, UInt32 inFrames) {
  FILE* file = std::fopen(inPath.c_str(), "r+b");
  if (file == nullptr) return false;
  bool ok = true;
  for (UInt32 i = 0, at = kRate / 4; ok && at + 8 < inFrames; ++i, at += kRate / 2) {
    const UInt32 width = 1 + i % 8;
    const SInt16 level = i % 2 ? SInt16(-19660) : SInt16(19660);
    UInt8 frame[4];
    platform::byteorder::StoreLE16(frame, UInt16(level));
    platform::byteorder::StoreLE16(frame + 2, UInt16(level));
    ok = std::fseek(file, long(44 + UInt64(at) * 4), SEEK_SET) == 0;
    for (UInt32 k = 0; ok && k < width; ++k) ok = std::fwrite(frame, 1, 4, file) == 4;
  }
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-offline-operations-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  const bool haveFfmpeg = std::system("command -v ffmpeg > /dev/null 2>&1") == 0;
  gSource = folder + "/in.wav";
  gDestination = folder + "/out.wav";
  gClicked = folder + "/clicked.wav";
  const std::string soxOut = folder + "/sox.wav";
  std::printf("writing ten minutes of 16-bit stereo at 44.1 kHz: %s\n", gSource.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(gSource, kRate, kFrames) &&
            tph::bench::NewEmptyWAVE(gDestination, 2, 16, false, float(kRate)) &&
            tph::bench::WriteToneWAVE(gClicked, kRate, kClickedFrames) && AddClicks(gClicked, kClickedFrames);
  {
    tph::bench::OpenedAudioFile in(gSource, CAudioFile::kSyncReading);
    tph::bench::OpenedAudioFile out(gDestination, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, fsRdWrPerm);
    tph::bench::OpenedEditableAudioFile clicked(gClicked, CAudioFile::kSyncReading | CAudioFile::kSyncWriting);
    ok = ok && in.Ready() && out.Ready() && clicked.Ready() && in.Handle()->GetNumOfFrames() == kFrames &&
         clicked.Handle()->GetNumOfFrames() == kClickedFrames;
    if (ok) {
      gIn = in.Handle();
      gOut = out.Handle();
      gEditable = &clicked;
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
      reg("declick/ours", OursDeclick);
      static std::string normalize, reverse, resample, declick;
      normalize = "sox -D " + gSource + " " + soxOut + " gain -n";
      reverse = "sox " + gSource + " " + soxOut + " reverse";
      resample = "sox " + gSource + " -r 48000 " + soxOut + " rate -v";
      declick = "ffmpeg -nostdin -loglevel error -y -i " + gClicked + " -af adeclick " + folder + "/ffmpeg.wav";
      if (haveSox) {
        reg("normalize/tool", [](benchmark::State& s) { tph::bench::RunCommandEachIteration(s, normalize); });
        reg("reverse/tool", [](benchmark::State& s) { tph::bench::RunCommandEachIteration(s, reverse); });
        reg("resample/tool", [](benchmark::State& s) { tph::bench::RunCommandEachIteration(s, resample); });
      }
      if (haveFfmpeg) reg("declick/tool", [](benchmark::State& s) { tph::bench::RunCommandEachIteration(s, declick); });
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nTen minutes of stereo (the declick: one minute), the source in the page cache; with\n"
                  "repetitions, of the fastest. The tool: sox, for the declick ffmpeg -af adeclick\n");
      std::printf("%-12s %14s %14s %13s %s\n", "", "ours (ms)", "tool (ms)", "tool / ours", "goal");
      for (const char* name : {"normalize", "reverse", "resample", "declick"}) {
        const double ours = reporter.Time(std::string(name) + "/ours");
        const double tool = reporter.Time(std::string(name) + "/tool");
        const bool slower = std::string(name) == "resample" || std::string(name) == "declick";
        std::printf("%-12s %14.1f %14.1f %13.2f %s\n", name, ours, tool, ours > 0 && tool > 0 ? tool / ours : 0.0,
                    slower ? "at least 0.33" : "at least 1.0");
      }
      struct rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("peak memory of the process: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
      if (!haveSox) std::printf("\nsox is not installed: the operations are not compared with it\n");
      if (!haveFfmpeg) std::printf("\nffmpeg is not installed: the declick pass is not compared with it\n");
      gIn = gOut = nullptr;
      gEditable = nullptr;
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
