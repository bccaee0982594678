// The streamed read and write of an audio-file handle as fast as they go, against libsndfile in the same
// run: one hour of 16-bit stereo WAVE at 44.1 kHz (635 MB, in the page cache) read through ReadASync in
// cycles of 1024 frames (the read-ahead pair refilled by the Files layer's I/O worker while the cycles
// read; a cycle the worker has not answered yet is asked again) beside sf_readf_float over the same file in
// blocks of 1024 frames; and one hour written through SaveASync in cycles of 1024 frames into an empty
// WAVE made by the audio file factory, the take ended (EndSaveOrigASync), beside sf_writef_float of the
// same floats into a 16-bit WAVE, the file closed.
//
// After the runs a table gives each one's time for the hour, our rate in frames per second and
// libsndfile's time divided by ours (the goal: at least 1.0, libsndfile's rate), whether the streamed read
// gives libsndfile's samples and whether both written files hold the same samples (within one 16-bit step:
// libsndfile scales floats by 32767). With repetitions the fastest of each is compared. The files are
// written into a folder of their own under TMPDIR (or /tmp) and removed at the end. libsndfile is used here
// only, never by the program.
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Errors/ResultCodes.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Support/SndfileReading.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrames = kRate * 3600;
constexpr UInt32 kCycle = 1024;
constexpr UInt16 kPlay = CAudioFile::kSyncReading | CAudioFile::kASyncReading;
constexpr UInt16 kRecord = CAudioFile::kSyncReading | CAudioFile::kSyncWriting | CAudioFile::kASyncWriting;

std::string gFolder;
std::string gHour;
// One second of the hour's samples as floats, the source of both writers.
std::vector<float> gLeft, gRight, gInterleaved;

void OursReadASync(benchmark::State& ioState) {
  tph::bench::OpenedAudioFile opened(gHour, kPlay);
  if (!opened.Ready()) {
    ioState.SkipWithError("the file could not be opened");
    return;
  }
  CAudioFileHD* handle = opened.Handle();
  std::vector<float> left(kCycle), right(kCycle);
  float* buffers[] = {left.data(), right.data()};
  UInt64 retries = 0;
  for (auto _ : ioState) {
    handle->ResetAudioBuffers(0);
    handle->PreLoadSync(0);
    UInt32 position = 0;
    while (position < kFrames) {
      UInt32 got = 0;
      const SInt16 result = handle->ReadASync(buffers, 2, kCycle, &got, position, 0, 1);
      position += got;
      if (result == kResultEndOfReading) break;
      if (got == 0) {
        ++retries;
        std::this_thread::yield();
      }
      benchmark::DoNotOptimize(left.data());
      benchmark::DoNotOptimize(right.data());
    }
  }
  ioState.counters["retries"] = double(retries);
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kFrames);
}

void SndfileReadf(benchmark::State& ioState) {
  tph::bench::SndfileReadWhole(ioState, gHour, sf_count_t(kFrames), kCycle);
}

void OursSaveASync(benchmark::State& ioState) {
  const std::string path = gFolder + "/ours.wav";
  UInt64 retries = 0;
  for (auto _ : ioState) {
    ioState.PauseTiming();
    const bool made = tph::bench::NewEmptyWAVE(path, 2, 16, false, float(kRate));
    ioState.ResumeTiming();
    if (!made) {
      ioState.SkipWithError("the take's file could not be made");
      return;
    }
    tph::bench::OpenedAudioFile opened(path, kRecord, fsRdWrPerm);
    if (!opened.Ready()) {
      ioState.SkipWithError("the take's file could not be opened");
      return;
    }
    CAudioFileHD* handle = opened.Handle();
    for (UInt32 at = 0; at < kFrames;) {
      const UInt32 in = at % kRate;
      const UInt32 count = std::min({kCycle, kFrames - at, kRate - in});
      float* buffers[] = {gLeft.data() + in, gRight.data() + in};
      UInt32 written = 0;
      handle->SaveOrigASync(buffers, 2, count, &written, 0);
      // what a call did not take is offered again (a recorder would lose it)
      if (written == 0) {
        ++retries;
        std::this_thread::yield();
      }
      at += written;
    }
    if (handle->EndSaveOrigASync() != noErr || handle->GetNumOfFrames() != kFrames) {
      ioState.SkipWithError("the take did not end whole");
      return;
    }
  }
  ioState.counters["retries"] = double(retries);
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kFrames);
}

void SndfileWritef(benchmark::State& ioState) {
  const std::string path = gFolder + "/sndfile.wav";
  for (auto _ : ioState) {
    SF_INFO info{};
    info.samplerate = int(kRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    if (sf == nullptr) {
      ioState.SkipWithError("sf_open failed");
      return;
    }
    for (UInt32 at = 0; at < kFrames;) {
      const UInt32 in = at % kRate;
      const UInt32 count = std::min({kCycle, kFrames - at, kRate - in});
      if (sf_writef_float(sf, gInterleaved.data() + size_t(in) * 2, count) != count) {
        ioState.SkipWithError("sf_writef_float failed");
        break;
      }
      at += count;
    }
    sf_close(sf);
  }
  ioState.SetItemsProcessed(SInt64(ioState.iterations()) * kFrames);
}

// The streamed read gives libsndfile's samples: a stretch at the start, one in the middle, the last ones.
bool StreamedReadIsSndfiles() {
  tph::bench::OpenedAudioFile opened(gHour, kPlay);
  SF_INFO info{};
  SNDFILE* sf = sf_open(gHour.c_str(), SFM_READ, &info);
  bool same = opened.Ready() && sf != nullptr;
  std::vector<float> left(kCycle), right(kCycle), theirs(size_t(kCycle) * 2);
  float* buffers[] = {left.data(), right.data()};
  for (UInt32 at : {0u, kFrames / 2 + 17, kFrames - 10 * kCycle}) {
    if (!same) break;
    opened.Handle()->PreLoadSync(at);
    sf_seek(sf, at, SEEK_SET);
    for (UInt32 n = 0; same && n < 10; ++n) {
      UInt32 got = 0;
      while (got == 0) {
        const SInt16 result = opened.Handle()->ReadASync(buffers, 2, kCycle, &got, at, 0, 1);
        const bool waiting = result == 1 || result == CAudioFileHD::kBufferNotLoadedErr;
        if (result != noErr && result != kResultEndOfReading && !waiting) same = false;
        if (!same) break;
        if (got == 0) std::this_thread::yield();
      }
      same = same && got == kCycle && sf_readf_float(sf, theirs.data(), kCycle) == kCycle;
      for (UInt32 i = 0; same && i < kCycle; ++i) same = left[i] == theirs[2 * i] && right[i] == theirs[2 * i + 1];
      at += got;
    }
  }
  if (sf != nullptr) sf_close(sf);
  return same;
}

// Both written files hold the same hour, within one 16-bit step.
bool WrittenFilesAgree() {
  SF_INFO a{}, b{};
  SNDFILE* ours = sf_open((gFolder + "/ours.wav").c_str(), SFM_READ, &a);
  SNDFILE* theirs = sf_open((gFolder + "/sndfile.wav").c_str(), SFM_READ, &b);
  bool same = ours != nullptr && theirs != nullptr && a.frames == sf_count_t(kFrames) && b.frames == a.frames;
  std::vector<float> x(size_t(kRate) * 2), y(size_t(kRate) * 2);
  for (sf_count_t at = 0; same && at < a.frames; at += kRate) {
    const sf_count_t count = std::min<sf_count_t>(kRate, a.frames - at);
    same = sf_readf_float(ours, x.data(), count) == count && sf_readf_float(theirs, y.data(), count) == count;
    for (sf_count_t i = 0; same && i < count * 2; ++i) same = std::abs(x[i] - y[i]) <= 1.0f / 32768.0f + 1e-9f;
  }
  if (ours != nullptr) sf_close(ours);
  if (theirs != nullptr) sf_close(theirs);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  gFolder = tph::bench::MakeBenchFolder("tph-stream-bench");
  if (gFolder.empty()) return 1;
  gHour = gFolder + "/hour.wav";
  std::printf("writing one hour of 16-bit stereo at 44.1 kHz: %s\n", gHour.c_str());
  bool ok = tph::bench::WriteToneWAVE(gHour, kRate, kFrames) &&
            CAudioFileFactory::CreateAudioFileFactoryStaticInstance() == noErr;
  gLeft.resize(kRate);
  gRight.resize(kRate);
  gInterleaved.resize(size_t(kRate) * 2);
  for (UInt32 i = 0; i < kRate; ++i) {
    gLeft[i] = gInterleaved[2 * i] = float(tph::bench::ToneSample(0, 0, i)) / 32768.0f;
    gRight[i] = gInterleaved[2 * i + 1] = float(tph::bench::ToneSample(1, 0, i)) / 32768.0f;
  }
  bool readSame = false, writtenSame = false;
  if (ok) {
    readSame = StreamedReadIsSndfiles();
    benchmark::RegisterBenchmark("stream/read/ours", OursReadASync)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("stream/read/sndfile", SndfileReadf)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("stream/write/ours", OursSaveASync)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("stream/write/sndfile", SndfileWritef)->Unit(benchmark::kMillisecond)->UseRealTime();
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    writtenSame = WrittenFilesAgree();

    std::printf("\nOne hour streamed through a handle (ReadASync, SaveASync) and through libsndfile, %u-frame\n"
                "cycles, the files in the page cache; libsndfile's time / ours (goal: at least 1.0); with\n"
                "repetitions, of the fastest\n",
                kCycle);
    std::printf("%-8s %12s %14s %16s %8s\n", "", "ours (ms)", "sndfile (ms)", "ours (Mframe/s)", "ratio");
    for (const char* what : {"read", "write"}) {
      const std::string ours = std::string("stream/") + what + "/ours";
      const std::string theirs = std::string("stream/") + what + "/sndfile";
      const double ratio = reporter.Ratio(theirs, ours);
      if (ratio == 0) continue;  // filtered out
      std::printf("%-8s %12.1f %14.1f %16.1f %8.2f\n", what, reporter.Time(ours), reporter.Time(theirs),
                  kFrames / reporter.Time(ours) / 1000.0, ratio);
    }
    std::printf("\nthe streamed read gives libsndfile's samples: %s\n", readSame ? "yes" : "NO");
    std::printf("both written files hold the same samples: %s\n", writtenSame ? "yes" : "NO (or not written)");
  } else {
    std::fprintf(stderr, "the file could not be written or the factory made\n");
  }
  CAudioFileFactory::DisposeAudioFileFactoryStaticInstance();
  std::error_code error;
  std::filesystem::remove_all(gFolder, error);
  benchmark::Shutdown();
  return ok && readSame ? 0 : 1;
}
