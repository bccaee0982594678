// The section list of an edited file. Its edits cost what the list holds, never what the file holds:
// 10 000 random cuts, pastes and replaces (spans and pasted sections of a second file of up to 1/3600 of
// the stream, so that the stream keeps about its length and both lists take the same shape) on the
// list of one hour of 16-bit stereo WAVE at 44.1 kHz take at most 2 times what the same edits take on one
// minute. A read of 49152 bytes (the streamed handle's block) at random frame positions after those
// 10 000 edits keeps at least half the rate of the same reads on the unedited hour.
//
// After the runs a table gives each time and the two ratios. The files are written into a folder of their
// own under TMPDIR (or /tmp), read once into the page cache, and removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "AudioFiles/CFileBuffer.h"
#include "AudioFiles/CMultiAudioFileManager.h"
#include "Core/Files/CFile.h"
#include "Files/Files.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kFrameBytes = 4;
constexpr UInt32 kSoundStart = 44;
constexpr int kEdits = 10000;
constexpr UInt32 kReadBytes = 49152;

std::string gHour, gMinute;
CFile* gHourFile = nullptr;
CFile* gMinuteFile = nullptr;

CFile* OpenFile(const std::string& inPath) {
  FSRef ref;
  if (FSPathMakeRef(reinterpret_cast<const UInt8*>(inPath.c_str()), &ref, nullptr) != noErr) return nullptr;
  auto* file = new CFile(&ref);
  if (file->OpenDataFork(fsRdPerm) != noErr) {
    file->Release(nullptr);
    return nullptr;
  }
  return file;
}

// A list over the file's samples.
std::unique_ptr<CMultiAudioFileManager> NewList(CFile* inFile, UInt32 inFrames) {
  auto list = std::make_unique<CMultiAudioFileManager>();
  list->Initialize();
  list->AssignOriginalFile(inFile, inFrames * kFrameBytes, kSoundStart);
  return list;
}

// The random edits, the same sequence for every file: positions, spans (up to 1/3600 of the stream, a
// second of the hour) and pasted lengths as fractions of the stream, so that both lists take the same
// shape and only the file's length differs.
void Edit(CMultiAudioFileManager& ioList, UInt32 inSeed) {
  std::mt19937 random(inSeed);
  for (int i = 0; i < kEdits; ++i) {
    const UInt32 frames = ioList.GetBytesLength() / kFrameBytes;
    const UInt32 unit = std::max<UInt32>(frames / 3600, 1);
    const UInt32 start = frames > 0 ? UInt32(random() % frames) : 0;
    const UInt32 end = std::min(frames, start + UInt32(random() % unit));
    const CAudioSectionItem pasted(gMinuteFile, start * kFrameBytes, (1 + UInt32(random() % unit)) * kFrameBytes,
                                   kSoundStart + UInt32(random() % (50 * kRate)) * kFrameBytes);
    switch (random() % 3) {
      case 0:
        ioList.Cut(start * kFrameBytes, end * kFrameBytes);
        break;
      case 1:
        ioList.Paste(start * kFrameBytes, &pasted);
        break;
      default:
        ioList.ReplaceWith(start * kFrameBytes, end * kFrameBytes, &pasted);
        break;
    }
  }
}

void Edits(benchmark::State& ioState, bool inHour) {
  for (auto _ : ioState) {
    ioState.PauseTiming();
    auto list = inHour ? NewList(gHourFile, kRate * 3600) : NewList(gMinuteFile, kRate * 60);
    ioState.ResumeTiming();
    Edit(*list, 42);
    benchmark::DoNotOptimize(list->GetBytesLength());
    ioState.PauseTiming();
    list.reset();
    ioState.ResumeTiming();
  }
}

void Reads(benchmark::State& ioState, bool inEdited) {
  auto list = NewList(gHourFile, kRate * 3600);
  if (inEdited) Edit(*list, 42);
  CFileBuffer buffer(kReadBytes, 0);
  std::mt19937 random(7);
  const UInt32 frames = list->GetBytesLength() / kFrameBytes;
  if (frames <= kReadBytes / kFrameBytes) {
    ioState.SkipWithError("the edited stream is too short");
    return;
  }
  for (auto _ : ioState) {
    const UInt32 at = UInt32(random() % (frames - kReadBytes / kFrameBytes)) * kFrameBytes;
    buffer.Prepare(at, kReadBytes);
    if (list->ReadSyncByFileBuffer(&buffer) != noErr) ioState.SkipWithError("read failed");
    benchmark::DoNotOptimize(buffer.GetDataBuffer());
  }
  ioState.SetBytesProcessed(int64_t(ioState.iterations()) * kReadBytes);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const std::string folder = tph::bench::MakeBenchFolder("tph-section-list-bench");
  if (folder.empty()) return 1;
  gHour = folder + "/hour.wav";
  gMinute = folder + "/minute.wav";
  std::printf("writing one hour and one minute of 16-bit stereo at 44.1 kHz: %s\n", folder.c_str());
  bool ok = tph::bench::WriteToneWAVE(gHour, kRate, kRate * 3600) && tph::bench::WriteToneWAVE(gMinute, kRate, kRate * 60);
  if (ok) {
    gHourFile = OpenFile(gHour);
    gMinuteFile = OpenFile(gMinute);
    ok = gHourFile != nullptr && gMinuteFile != nullptr;
  }
  if (ok) {
    benchmark::RegisterBenchmark("edits/hour", Edits, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("edits/minute", Edits, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("read/unedited", Reads, false)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("read/edited", Reads, true)->Unit(benchmark::kMicrosecond)->UseRealTime();
    tph::bench::RunTimesReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-40s %10s\n", "ratio", "value");
    std::printf("%-40s %10.2f  (goal: at most 2)\n", "edits on the hour / edits on the minute",
                reporter.Ratio("edits/hour", "edits/minute"));
    std::printf("%-40s %10.2f  (goal: at least 0.5)\n", "read rate edited / unedited",
                reporter.Ratio("read/unedited", "read/edited"));
  }
  if (gHourFile != nullptr) gHourFile->Release(nullptr);
  if (gMinuteFile != nullptr) gMinuteFile->Release(nullptr);
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  benchmark::Shutdown();
  return ok ? 0 : 1;
}
