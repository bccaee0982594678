// What the file player's main-thread work costs beside one period of the 30 Hz poll (33.3 ms), the time
// a user waits for at most before the views move:
// - regions from 1 000 generic markers (command 162, the old regions removed first);
// - FindNextStop from the start to the end across those markers (1 001 searches);
// - the snap of a released marker to a zero crossing that lies ten seconds on in a one-hour file (the file
//   is silent up to there: 0.0 counts as non-negative), through the release command with snapping on.
// The goal for each: at most 0.5 of the poll period. The one-hour file is sparse in its silent stretch.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AudioEngine/CAudioFilePlayer.h"
#include "Core/EditModel/CAudioMarker.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "System/ByteOrder.h"

namespace {

constexpr UInt32 kRate = 44100;
constexpr UInt32 kHourFrames = 3600 * kRate;
constexpr UInt32 kSnapFrom = 600 * kRate;                 // the marker is released ten minutes in
constexpr UInt32 kCrossingAt = kSnapFrom + 10 * kRate;    // the first sign change after it
constexpr double kPollPeriodMs = 1000.0 / 30.0;

// A 16-bit stereo WAVE of an hour: silence (a hole in the file) up to the crossing, then one second at
// -0.5 and the rest silent again.
bool WriteHourWAVE(const std::string& inPath) {
  const int fd = ::open(inPath.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  if (fd < 0) return false;
  using namespace platform::byteorder;
  UInt8 header[44];
  tph::bench::StereoWAVEHeader16(header, kRate, kHourFrames);
  bool ok = ::write(fd, header, sizeof header) == ssize_t(sizeof header);
  std::vector<UInt8> negative(size_t(kRate) * 4);
  for (size_t i = 0; i < negative.size(); i += 2) StoreLE16(&negative[i], UInt16(SInt16(-16384)));
  ok = ok && ::pwrite(fd, negative.data(), negative.size(), off_t(44) + off_t(kCrossingAt) * 4) == ssize_t(negative.size());
  ok = ok && ::ftruncate(fd, off_t(44) + off_t(kHourFrames) * 4) == 0;
  return ::close(fd) == 0 && ok;
}

struct PlayerOnFile {
  explicit PlayerOnFile(const std::string& inPath)
      : file(inPath, CAudioFile::kSyncReading | CAudioFile::kASyncReading), player(new CAudioFilePlayer) {
    player->SetAudioFile(file.Handle());
    ready = file.Ready() && player->Initialize(0, 8192, 0) == 0;
  }
  ~PlayerOnFile() { player->Release(nullptr); }
  tph::bench::OpenedAudioFile file;
  CAudioFilePlayer* player;
  bool ready = false;
};

std::string gPath;

void AddMarkers(CAudioFilePlayer& ioPlayer, UInt32 inCount) {
  for (UInt32 i = 0; i < inCount; ++i) {
    MarkerPositionParams params{0, 2, UInt32(UInt64(kHourFrames) * (i + 1) / (inCount + 1)), nullptr, nullptr};
    ioPlayer.DoCommand(kCmdAddGenericMarker, &params);
  }
}

// The player on the hour's file with the markers; false (the run skipped) when it could not be set up.
bool SetUp(benchmark::State& ioState, PlayerOnFile& ioOn, UInt32 inMarkers) {
  if (!ioOn.ready) {
    ioState.SkipWithError("the player could not be set up");
    return false;
  }
  AddMarkers(*ioOn.player, inMarkers);
  return true;
}

void RegionsFromMarkers(benchmark::State& ioState) {
  PlayerOnFile on(gPath);
  if (!SetUp(ioState, on, 1000)) return;
  for (auto _ : ioState) {
    UInt8 removeOld = 1;
    benchmark::DoNotOptimize(on.player->DoCommand(kPlayerCmd_CreateRegionsFromMarkers, &removeOld));
  }
  if (on.player->GetNumOfRegions() != 1000) ioState.SkipWithError("not 1000 regions");
}

void FindStops(benchmark::State& ioState) {
  PlayerOnFile on(gPath);
  if (!SetUp(ioState, on, 1000)) return;
  for (auto _ : ioState) {
    UInt32 position = 0, stops = 0;
    while (position < kHourFrames) {
      position = on.player->FindNextStop(position, true);
      ++stops;
    }
    benchmark::DoNotOptimize(stops);
  }
}

void SnapToZeroCrossing(benchmark::State& ioState) {
  PlayerOnFile on(gPath);
  if (!SetUp(ioState, on, 0)) return;
  MarkerPositionParams params{0, 2, kSnapFrom, nullptr, nullptr};
  on.player->DoCommand(kCmdAddGenericMarker, &params);
  CAudioMarker* marker = params.marker;
  CAudioFilePlayer::SetAutoZeroPositionFlag(1);
  CAudioFilePlayer::SetAutoZeroLooksForward(1);
  for (auto _ : ioState) {
    ioState.PauseTiming();
    MarkerPositionParams back{marker->GetMarkerID(), 2, kSnapFrom, nullptr, nullptr};
    on.player->DoCommand(kCmdSetGenericMarkerPosition, &back);
    ioState.ResumeTiming();
    on.player->DoCommand(kPlayerCmd_StartMarkerPositioning, marker);
    on.player->DoCommand(kPlayerCmd_EndMarkerPositioning, marker);
  }
  if (marker->GetPosition() != kCrossingAt) ioState.SkipWithError("the crossing was not found");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = tph::bench::MakeBenchFolder("AudioPlayerBench");
  if (folder.empty()) return 1;
  gPath = folder + "/hour.wav";
  if (!WriteHourWAVE(gPath)) {
    std::perror("the one-hour file");
    return 1;
  }
  benchmark::RegisterBenchmark("regions_from_1000_markers", RegionsFromMarkers)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("find_next_stop_across_1000", FindStops)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("snap_10_seconds_on", SnapToZeroCrossing)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTime / one period of the 30 Hz poll (goal: at most 0.5)\n");
  for (const char* name : {"regions_from_1000_markers", "find_next_stop_across_1000", "snap_10_seconds_on"})
    std::printf("%-30s %8.3f\n", name, reporter.Time(name) / kPollPeriodMs);
  std::remove(gPath.c_str());
  ::rmdir(folder.c_str());
  return 0;
}
