// The PlayList's CD-track upkeep on the main thread: 1000 random region moves (with and without ripple)
// and trims over 500 regions carrying 99 CD tracks, beside the same 1000 commands (the same seed) with one
// CD track, in the same run (goal: the CD-track upkeep adds at most 50 %, every command under 5 ms); the
// longest and the mean of each printed after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "AudioFiles/CAudioFileFactory.h"
#include "Files/Files.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Support/TonePlayer.h"

namespace {

constexpr UInt32 kRegionFrames = 44100;

std::string gFolder;
CAudioTrackItem* gPlayer = nullptr;

// 500 regions, the first CD tracks count of them with their own CD track.
void Fill(CPlayList& ioPlayList, int inCDTracks) {
  for (int i = 0; i < 500; ++i) {
    CPLNewTrackPrms request(kPLPositionAppend, gPlayer, 0, 0, kRegionFrames, 0, i < inCDTracks ? 1 : 0, 0);
    ioPlayList.DoCommand(kPlayListCmd_AddRegion, &request);
  }
}

void Empty(CPlayList& ioPlayList) {
  ioPlayList.Lock();
  while (ioPlayList.GetTracksCount() > 0) ioPlayList.DoRemovePlayListTrack(ioPlayList.PlayOrderToTrackID(1), 1);
  ioPlayList.Unlock();
}

// The 1000 commands of one seed; the longest and the total in milliseconds.
void Commands(CPlayList& ioPlayList, double& outLongest, double& outTotal) {
  std::mt19937 random(98);
  outLongest = outTotal = 0.0;
  for (int i = 0; i < 1000; ++i) {
    const UInt32 order = 1 + random() % ioPlayList.GetTracksCount();
    const SInt32 id = ioPlayList.PlayOrderToTrackID(order);
    const double amount = double(SInt32(random() % 8820) - 4410);
    const int kind = int(random() % 3);
    const auto start = std::chrono::steady_clock::now();
    if (kind == 0) {
      CPlayList::TrackValueParams move{id, amount, double(random() % 2)};
      ioPlayList.DoCommand(kPlayListCmd_MoveRegionBy, &move);
    } else {
      CPlayList::TrackValueParams trim{id, amount / 4.0, 0.0};
      ioPlayList.DoCommand(kind == 1 ? kPlayListCmd_TrimStart : kPlayListCmd_TrimEnd, &trim);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    outLongest = std::max(outLongest, ms);
    outTotal += ms;
  }
}

void Run(benchmark::State& ioState, int inCDTracks) {
  for (auto _ : ioState) {
    ioState.PauseTiming();
    CPlayList playList;
    if (playList.Initialize(0, 512, 1) != 0) {
      ioState.SkipWithError("the PlayList could not be made");
      return;
    }
    Fill(playList, inCDTracks);
    ioState.ResumeTiming();
    double longest = 0.0, total = 0.0;
    Commands(playList, longest, total);
    ioState.PauseTiming();
    ioState.counters["longest_ms"] = longest;
    Empty(playList);
    ioState.ResumeTiming();
  }
}

void WithCDTracks(benchmark::State& ioState) { Run(ioState, 99); }
void WithOneCDTrack(benchmark::State& ioState) { Run(ioState, 1); }

}  // namespace

int main(int argc, char** argv) {
  gPlayer = tph::bench::OpenTonePlayer("PlayListCDTracksBench", kRegionFrames, gFolder);
  if (!gPlayer) return 1;
  benchmark::RegisterBenchmark("moves_trims_99_cd_tracks", WithCDTracks)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::RegisterBenchmark("moves_trims_1_cd_track", WithOneCDTrack)->Unit(benchmark::kMillisecond)->Iterations(3);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\n99 CD tracks / 1 CD track over the same 1000 commands (goal: at most 1.5): %.2f\n",
              reporter.Ratio("moves_trims_99_cd_tracks", "moves_trims_1_cd_track"));
  for (int tracks : {99, 1}) {
    CPlayList playList;
    if (playList.Initialize(0, 512, 1) != 0) break;
    Fill(playList, tracks);
    double longest = 0.0, total = 0.0;
    Commands(playList, longest, total);
    std::printf("%d CD track(s): longest command %.3f ms, mean %.3f ms (goal: each under 5 ms)\n", tracks, longest,
                total / 1000.0);
    Empty(playList);
  }
  tph::bench::CloseTonePlayer(gPlayer, gFolder);
  return 0;
}
