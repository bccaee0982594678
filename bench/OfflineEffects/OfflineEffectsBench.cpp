// Ten minutes of 16-bit stereo WAVE at 44.1 kHz (106 MB, in the page cache) through the full engine's
// effect run into a 16-bit file: the feedback delay (500 ms, feedback 0.5) beside
// `sox -D in out echos 0.8 0.7 500 0.5` (goal: no slower than sox), and an effect that passes its input
// through beside the engine's plain gain operation on the same file (goal: at most 1.2 times its time),
// in the same run. After the runs a table gives the times, the ratios and the process's peak memory.
// Everything is written into a folder of its own under TMPDIR (or /tmp) and removed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CAudioFileHD.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Effects/Hosting/CAudioEffect.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 600;

CAudioFile* gIn = nullptr;
CAudioFile* gOut = nullptr;

// An effect that hands its input on unchanged.
class PassThrough : public CAudioEffect {
public:
  ~PassThrough() override { Lock(); }
  using CAudioEffect::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8, float, UInt8) override {
    for (UInt16 c = 0; c < inChannels; ++c) std::copy_n(inBuffers[c], inFrames, outBuffers[c]);
    *outDelivered = inFrames;
    return 0;
  }
};

// The step once per iteration; one that fails ends the benchmark with the text.
void Repeat(benchmark::State& ioState, const std::function<bool()>& inStep, const char* inFailure) {
  for (auto _ : ioState)
    if (!inStep()) {
      ioState.SkipWithError(inFailure);
      return;
    }
}

// An operation of the engine over the whole file, which must write every frame.
using Operation = std::function<SInt16(CDSPAudioFileProcessor&, CAudioSelection*, UInt32*)>;
void Ours(benchmark::State& ioState, const Operation& inOperation) {
  CDSPAudioFileProcessor engine;
  CAudioSelection all(2, 0, kFrames);
  Repeat(
      ioState,
      [&] {
        UInt32 frames = 0;
        return inOperation(engine, &all, &frames) == noErr && frames == kFrames;
      },
      "the operation failed");
}

// The effect run of the effect over the whole file, straight into the destination.
SInt16 RunEffect(CDSPAudioFileProcessor& ioEngine, CAudioEffect* inEffect, CAudioSelection* inAll, UInt32* outFrames) {
  auto* prms = new CEPrmsProcessEffx;
  prms->mEffect = inEffect;
  prms->mAudioSelection = inAll;
  prms->mBufferLength = 2048;
  const SInt16 err = ioEngine.DoProcessEffx(gIn, gOut, prms, outFrames, 0, 0);
  prms->mAudioSelection = nullptr;
  prms->Release(nullptr);
  return err;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-offline-effects-bench");
  if (folder.empty()) return 1;
  const bool haveSox = tph::bench::HaveSox();
  const std::string source = folder + "/in.wav", destination = folder + "/out.wav", soxOut = folder + "/sox.wav";
  std::printf("writing ten minutes of 16-bit stereo at 44.1 kHz: %s\n", source.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(source, kRate, kFrames) &&
            tph::bench::NewEmptyWAVE(destination, 2, 16, false, float(kRate));
  {
    tph::bench::OpenedAudioFile in(source, CAudioFile::kSyncReading);
    tph::bench::OpenedAudioFile out(destination, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, fsRdWrPerm);
    ok = ok && in.Ready() && out.Ready() && in.Handle()->GetNumOfFrames() == kFrames;
    static CEfxDelayWFbk delay;
    float delayTime = 500.0f, feedback = 0.5f;
    ok = ok && delay.Initialize(kRate, -1) == 0 && delay.DoCommand(kEfxDelayCmd_SetDelayTime, &delayTime) == 0 &&
         delay.DoCommand(kEfxDelayWFbkCmd_SetFeedbackDepth, &feedback) == 0;
    if (ok) {
      gIn = in.Handle();
      gOut = out.Handle();
      const auto reg = [](const char* inName, auto inFunction) {
        benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
      };
      reg("delay/ours", [](benchmark::State& s) {
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) { return RunEffect(e, &delay, a, n); });
      });
      reg("pass/ours", [](benchmark::State& s) {
        static PassThrough pass;
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) { return RunEffect(e, &pass, a, n); });
      });
      reg("gain/ours", [](benchmark::State& s) {
        Ours(s, [](CDSPAudioFileProcessor& e, CAudioSelection* a, UInt32* n) {
          return e.DoApplyGain(gIn, gOut, a, n, 0.5f, 0);
        });
      });
      static std::string echos;
      echos = "-D " + source + " " + soxOut + " echos 0.8 0.7 500 0.5";
      if (haveSox)
        reg("delay/sox", [](benchmark::State& s) {
          const std::string command = "sox " + echos + " 2> /dev/null";
          Repeat(s, [&] { return std::system(command.c_str()) == 0; }, "sox failed");
        });
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      const double delayOurs = reporter.Time("delay/ours"), delaySox = reporter.Time("delay/sox");
      const double pass = reporter.Time("pass/ours"), gain = reporter.Time("gain/ours");
      std::printf("\nTen minutes of stereo, the source in the page cache; with repetitions, of the fastest\n");
      std::printf("%-28s %12s %12s %10s %s\n", "", "ours (ms)", "other (ms)", "ratio", "goal");
      std::printf("%-28s %12.1f %12.1f %10.2f %s\n", "feedback delay / sox echos", delayOurs, delaySox,
                  delayOurs > 0 && delaySox > 0 ? delaySox / delayOurs : 0.0, "sox / ours at least 1.0");
      std::printf("%-28s %12.1f %12.1f %10.2f %s\n", "pass-through / plain gain", pass, gain,
                  pass > 0 && gain > 0 ? pass / gain : 0.0, "ours / gain at most 1.2");
      struct rusage usage{};
      getrusage(RUSAGE_SELF, &usage);
      std::printf("peak memory of the process: %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
      if (!haveSox) std::printf("\nsox is not installed: the delay is not compared with it\n");
      gIn = gOut = nullptr;
    } else {
      std::fprintf(stderr, "the files could not be written or opened, or the delay not set up\n");
    }
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
