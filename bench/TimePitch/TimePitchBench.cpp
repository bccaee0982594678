// Ten minutes of 16-bit stereo WAVE at 44.1 kHz (106 MB, in the page cache) through the full engine into a
// 16-bit file: the time stretch by 1.25 (a quarter faster) beside `sox in out tempo 1.25` (goal: within
// twice sox's time) and `ffmpeg -af atempo=1.25`, and the pitch change by 2.0 through the effect run
// beside `sox in out speed 2.0` (goal: no slower than sox), in the same run. The stretcher's grains count
// in the blocks of the audio driver, here a test device of 512-frame buffers. After the runs a table gives
// the times and the ratios. Everything is written into a folder of its own under TMPDIR (or /tmp) and
// removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Audio/AudioLayer.h"
#include "Audio/Testing/AudioTestDevice.h"
#include "AudioEngine/CAudioDriverRouter.h"
#include "AudioEngine/CCoreAudioDriver.h"
#include "AudioEngine/CCoreAudioDriverManager.h"
#include "AudioFiles/CAudioFileFactory.h"
#include "AudioFiles/CEditParameters.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "Effects/DSP/Offline/CDSPAudioFileProcessor.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 600;
constexpr UInt32 kBlock = 512;

CAudioFile* gIn = nullptr;
CAudioFile* gOut = nullptr;

void Repeat(benchmark::State& ioState, const std::function<bool()>& inStep, const char* inFailure) {
  for (auto _ : ioState)
    if (!inStep()) {
      ioState.SkipWithError(inFailure);
      return;
    }
}

// The record of a run over the whole file in blocks of the frames.
SInt16 Run(CAudioEffect* inEffect, UInt32 inBlock, bool inStretch, UInt32* outFrames) {
  CDSPAudioFileProcessor engine;
  CAudioSelection all(2, 0, kFrames);
  auto* prms = new CEPrmsProcessEffx;
  prms->mEffect = inEffect;
  prms->mAudioSelection = &all;
  prms->mBufferLength = inBlock;
  const SInt16 err = inStretch ? engine.DoTimeStretching(gIn, gOut, prms, outFrames, 0)
                               : engine.DoProcessEffx(gIn, gOut, prms, outFrames, 0, 0);
  prms->mAudioSelection = nullptr;
  prms->Release(nullptr);
  return err;
}

void Tool(benchmark::State& ioState, const std::string& inCommand) {
  Repeat(ioState, [&] { return std::system(inCommand.c_str()) == 0; }, "the tool failed");
}

bool Have(const char* inTool) { return std::system((std::string("command -v ") + inTool + " > /dev/null 2>&1").c_str()) == 0; }

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-time-pitch-bench");
  if (folder.empty()) return 1;
  const std::string source = folder + "/in.wav", destination = folder + "/out.wav", other = folder + "/other.wav";
  std::printf("writing ten minutes of 16-bit stereo at 44.1 kHz: %s\n", source.c_str());
  bool ok = tph::bench::MakeFactoryIn(folder) && tph::bench::WriteToneWAVE(source, kRate, kFrames) &&
            tph::bench::NewEmptyWAVE(destination, 2, 16, false, float(kRate));
  // the system driver on a test device of 512-frame buffers, opened and never started
  AudioTest::ResetForTests();
  AudioLayer::Configure({.portAudio = false, .listNullDevice = false});
  gUseDefaultIODevices = 1;
  auto device = AudioTestDevice::Create(
      {.name = "Bench", .inputStreams = {2}, .outputStreams = {2}, .rates = {double(kRate)}, .frameSize = kBlock});
  AudioTest::SetDefaultDevices(device->ID(), device->ID());
  AudioTest::DrainNotifications();
  CCoreAudioDriverManager::InstallInRouter();
  ok = ok && CAudioDriverRouter::CreateAudioDriverRouterStaticInstance() == 0 &&
       CAudioDriverRouter::GetAudioDriverRouter()->PreInitialize() == 0 &&
       CAudioDriverRouter::GetAudioDriverRouter()->OpenAudioDriver(kCoreAudioDriverID, 0) == 0 &&
       CAudioDriverRouter::sGetAudioDriverBufferOutputSize() == kBlock;
  {
    tph::bench::OpenedAudioFile in(source, CAudioFile::kSyncReading);
    tph::bench::OpenedAudioFile out(destination, CAudioFile::kSyncReading | CAudioFile::kSyncWriting, fsRdWrPerm);
    ok = ok && in.Ready() && out.Ready() && in.Handle()->GetNumOfFrames() == kFrames;
    static CEfxRTTimeStretcher stretcher;
    static CEfxPitchChanger pitch;
    ok = ok && stretcher.Initialize(kFrames, kRate, 0.0f) == 0 && stretcher.DoSetTimeStretchingRatio(1.25) == 0 &&
         pitch.Initialize() == 0 && pitch.DoSetPitchChangeRatio(2.0) == 0;
    if (ok) {
      gIn = in.Handle();
      gOut = out.Handle();
      const auto reg = [](const char* inName, auto inFunction) {
        benchmark::RegisterBenchmark(inName, inFunction)->Unit(benchmark::kMillisecond)->UseRealTime();
      };
      reg("stretch/ours", [](benchmark::State& s) {
        // the stretched length (written straight into the file: the held frames beyond it stand)
        Repeat(s, [] { UInt32 n = 0; return Run(&stretcher, kBlock, true, &n) == noErr && n >= UInt32(kFrames / 1.25); },
               "the stretch failed");
      });
      reg("pitch/ours", [](benchmark::State& s) {
        Repeat(s, [] { UInt32 n = 0; return Run(&pitch, 2048, false, &n) == noErr && n + 2 >= kFrames / 2; },
               "the pitch change failed");
      });
      static std::string tempo, atempo, speed;
      tempo = "sox -D " + source + " " + other + " tempo 1.25 2> /dev/null";
      atempo = "ffmpeg -y -loglevel error -i " + source + " -af atempo=1.25 " + other;
      speed = "sox -D " + source + " " + other + " speed 2.0 2> /dev/null";
      const bool sox = Have("sox"), ffmpeg = Have("ffmpeg");
      if (sox) reg("stretch/sox", [](benchmark::State& s) { Tool(s, tempo); });
      if (ffmpeg) reg("stretch/ffmpeg", [](benchmark::State& s) { Tool(s, atempo); });
      if (sox) reg("pitch/sox", [](benchmark::State& s) { Tool(s, speed); });
      tph::bench::RunTimesReporter reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter);
      const double stretch = reporter.Time("stretch/ours"), stretchSox = reporter.Time("stretch/sox"),
                   stretchFfmpeg = reporter.Time("stretch/ffmpeg"), pitchOurs = reporter.Time("pitch/ours"),
                   pitchSox = reporter.Time("pitch/sox");
      const auto ratio = [](double inOurs, double inOther) { return inOurs > 0 && inOther > 0 ? inOurs / inOther : 0.0; };
      std::printf("\nTen minutes of stereo, the source in the page cache; with repetitions, of the fastest\n");
      std::printf("%-30s %12s %12s %12s %s\n", "", "ours (ms)", "other (ms)", "ours/other", "goal");
      std::printf("%-30s %12.1f %12.1f %12.2f %s\n", "stretch 1.25 / sox tempo", stretch, stretchSox,
                  ratio(stretch, stretchSox), "at most 2.0");
      std::printf("%-30s %12.1f %12.1f %12.2f %s\n", "stretch 1.25 / ffmpeg atempo", stretch, stretchFfmpeg,
                  ratio(stretch, stretchFfmpeg), "(for comparison)");
      std::printf("%-30s %12.1f %12.1f %12.2f %s\n", "pitch 2.0 / sox speed", pitchOurs, pitchSox,
                  ratio(pitchOurs, pitchSox), "at most 1.0");
      if (!sox || !ffmpeg) std::printf("\nsox or ffmpeg is not installed: its rows stay empty\n");
      gIn = gOut = nullptr;
    } else {
      std::fprintf(stderr, "the files, the driver or the effects could not be set up\n");
    }
  }
  CAudioDriverRouter::DisposeAudioDriverRouterStaticInstance();
  device.reset();
  AudioTest::ResetForTests();
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
