// The full engine's pieces with cross-fades over 16-bit stereo WAVE at 44.1 kHz (in the page cache) into a
// 16-bit file, in the same run: the mix of two ten-minute files (both gains 1.0, code 20 with the
// clipboard file) beside `sox -m a.wav b.wav out.wav`, and a 4-second loop repeated 100 times with
// cross-fades of half a second (the loop operation) beside `sox loop.wav out.wav repeat 99` (goals: no
// slower than sox, our cross-fades included). After the runs a table gives the times, sox's time divided
// by ours and the process's peak memory. Everything is written into a folder of its own under TMPDIR (or
// /tmp) and removed at the end.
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
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kMixFrames = kRate * 600;
constexpr UInt32 kLoopStart = kRate, kLoopEnd = 5 * kRate, kFade = kRate / 2, kCycles = 99;

CAudioFile* gFirst = nullptr;
CAudioFile* gSecond = nullptr;
CAudioFile* gLoopFile = nullptr;
CAudioFile* gOut = nullptr;
CEfxMix* gMix = nullptr;
CEfxXFadeLoop* gLoop = nullptr;

// The operation once per iteration, which must write every frame expected.
void Ours(benchmark::State& ioState, UInt32 inExpected, const std::function<SInt16(UInt32*)>& inOperation) {
  for (auto _ : ioState) {
    UInt32 frames = 0;
    if (inOperation(&frames) != noErr || frames != inExpected) {
      ioState.SkipWithError("the operation failed");
      return;
    }
  }
}

SInt16 Mix(UInt32* outFrames) {
  CDSPAudioFileProcessor engine;
  CAudioSelection all(2, 0, kMixFrames);
  auto* prms = new CEPrmsMultiAudioFileEffx;
  CAudioFile* files[] = {gSecond};
  prms->InitializeAudioFileArray(files, 1);
  prms->mEffect = gMix;
  prms->mAudioSelection = &all;
  prms->mProcessCode = CEPrmsProcessEffx::kProcessMultiFileEffect;
  const SInt16 err = engine.DoMultiAudioFileEffx(gFirst, gOut, prms, outFrames, 0);
  prms->mAudioSelection = nullptr;
  prms->mEffect = nullptr;
  prms->Release(nullptr);
  return err;
}

SInt16 Loop(UInt32* outFrames) {
  CDSPAudioFileProcessor engine;
  CAudioSelection loop(2, kLoopStart, kLoopEnd);
  auto* prms = new CEPrmsFaderEffx;
  prms->mEffect = gLoop;
  prms->mAudioSelection = &loop;
  prms->mXFadeLength = gLoop->GetXFadeLength();
  prms->mNumOfCycles = gLoop->GetNumOfCycles();
  prms->mProcessCode = CEPrmsProcessEffx::kProcessXFadeLoop;
  const SInt16 err = engine.DoXFadeLoop(gLoopFile, gOut, prms, outFrames, 0);
  prms->mAudioSelection = nullptr;
  prms->mEffect = nullptr;
  prms->Release(nullptr);
  return err;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-xfades-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  const std::string a = folder + "/a.wav", b = folder + "/b.wav", five = folder + "/five.wav";
  const std::string loopFile = folder + "/loop.wav", destination = folder + "/out.wav", soxOut = folder + "/sox.wav";
  std::printf("writing two ten-minute files and a five-second one of 16-bit stereo at 44.1 kHz in %s\n",
              folder.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(a, kRate, kMixFrames) &&
            tph::bench::WriteToneWAVE(b, kRate, kMixFrames) && tph::bench::WriteToneWAVE(five, kRate, kLoopEnd) &&
            tph::bench::NewEmptyWAVE(destination, 2, 16, false, float(kRate));
  // sox repeats the loop alone: the four seconds from the loop start
  if (ok && haveSox)
    ok = std::system(("sox " + five + " " + loopFile + " trim 1 2> /dev/null").c_str()) == 0;
  {
    tph::bench::OpenedAudioFile first(a, CAudioFile::kSyncReading), second(b, CAudioFile::kSyncReading),
        loopSource(five, CAudioFile::kSyncReading);
    tph::bench::OpenedAudioFile out(destination, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, fsRdWrPerm);
    ok = ok && first.Ready() && second.Ready() && loopSource.Ready() && out.Ready();
    static CEfxMix mix;
    static CEfxXFadeLoop loop;
    CAudioSelection all(2, 0, kMixFrames);
    ok = ok && mix.Initialize(kRate, &all, nullptr) == 0 && loop.Initialize(kRate, kLoopStart, kLoopEnd) == 0;
    if (ok) {
      CEfxInOutGain::SetEfxInOutGainMsg unit{2, 0, 1.0f};
      for (const SInt32 command : {kFadeCmd_SetHold1Gain, kFadeCmd_SetGain, kFadeCmd_SetHold3Gain})
        ok = ok && mix.GetEnvelope2()->DoCommand(command, &unit) == 0;
      UInt32 fade = kFade, cycles = kCycles;
      ok = ok && loop.DoCommand(kXFadeLoopCmd_SetXFadeLength, &fade) == 0 &&
           loop.DoCommand(kXFadeLoopCmd_SetNumOfCycles, &cycles) == 0;
    }
    if (ok) {
      gFirst = first.Handle();
      gSecond = second.Handle();
      gLoopFile = loopSource.Handle();
      gOut = out.Handle();
      gMix = &mix;
      gLoop = &loop;
      const auto reg = [](const char* inName, auto inFunction) {
        benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
      };
      reg("mix/ours", [](benchmark::State& s) { Ours(s, kMixFrames, Mix); });
      reg("loop/ours", [](benchmark::State& s) { Ours(s, (kCycles + 1) * (kLoopEnd - kLoopStart), Loop); });
      static std::string mixArguments, repeatArguments;
      mixArguments = "-m " + a + " " + b + " " + soxOut;
      repeatArguments = loopFile + " " + soxOut + " repeat 99";
      if (haveSox) {
        reg("mix/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, mixArguments); });
        reg("loop/sox", [](benchmark::State& s) { tph::bench::RunSoxEachIteration(s, repeatArguments); });
      }
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      std::printf("\nThe sources in the page cache; with repetitions, of the fastest\n");
      std::printf("%-40s %12s %12s %10s %s\n", "", "ours (ms)", "sox (ms)", "sox / ours", "goal");
      for (const char* name : {"mix", "loop"}) {
        const double ours = reporter.Time(std::string(name) + "/ours"), sox = reporter.Time(std::string(name) + "/sox");
        const char* what = name[0] == 'm' ? "mix of two ten-minute files / sox -m"
                                          : "4-s loop 100 times, faded / sox repeat";
        std::printf("%-40s %12.1f %12.1f %10.2f %s\n", what, ours, sox, ours > 0 && sox > 0 ? sox / ours : 0.0,
                    "at least 1.0");
      }
      struct rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("peak memory of the process: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
      if (!haveSox) std::printf("\nsox is not installed: nothing is compared with it\n");
      gFirst = gSecond = gLoopFile = gOut = nullptr;
    } else {
      std::fprintf(stderr, "the files could not be written or opened, or the effects not set up\n");
    }
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
