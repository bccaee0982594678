// The PlayList model's main-thread work:
// - an undoable command (a move of the last region, command 186) on a PlayList of 99 regions with an undo
//   history, whose step stores every region's entry with its two 1040-byte fade records, beside writing
//   the same number of bytes to a temporary file in turns with it (goal: at most 1.5 times that, of the
//   two sides' fastest times);
// - 1000 random adds, removes and reorders over a PlayList of 500 regions (goal: each under 2 ms),
//   printed as the longest and the mean after the runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "AudioFiles/CAudioFileFactory.h"
#include "Core/Undo/CUndoRedoManager.h"
#include "Files/Files.h"
#include "PlayList/CPLNewTrackPrms.h"
#include "PlayList/CPlayList.h"
#include "PlayList/CPlayListTrack.h"
#include "Support/LongAudioFile.h"
#include "Support/RunTimesReporter.h"
#include "Support/TonePlayer.h"

namespace {

constexpr UInt32 kRegionFrames = 44100;
// A region's entry in a step: ten numbers, two names of a few characters, the gain, two fade records and
// three flags.
constexpr size_t kEntryBytes = 10 * 4 + 2 * 16 + 4 + 2 * 1040 + 3;

std::string gFolder;
CAudioTrackItem* gPlayer = nullptr;

SInt32 Add(CPlayList& ioPlayList, SInt32 inPosition) {
  CPLNewTrackPrms request(inPosition, gPlayer, 0, 0, kRegionFrames, 0, 0, 0);
  if (ioPlayList.DoCommand(kPlayListCmd_AddRegion, &request) != 0 || !request.GetTrackRef()) return -1;
  return request.GetTrackRef()->GetAudioTrackItemID();
}

void Empty(CPlayList& ioPlayList) {
  ioPlayList.Lock();
  while (ioPlayList.GetTracksCount() > 0) ioPlayList.DoRemovePlayListTrack(ioPlayList.PlayOrderToTrackID(1), 1);
  ioPlayList.Unlock();
}

// Every time of each side of the pair below, in milliseconds, over all its iterations and repetitions.
struct TurnTimes {
  std::vector<double> step, write;
};
TurnTimes gTurns;

double Milliseconds(std::chrono::steady_clock::time_point inFrom) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inFrom).count();
}

double MedianOf(std::vector<double> inTimes) {
  if (inTimes.empty()) return 0.0;
  const auto middle = inTimes.begin() + std::ptrdiff_t(inTimes.size() / 2);
  std::nth_element(inTimes.begin(), middle, inTimes.end());
  return *middle;
}

// The peer: the step's number of bytes written to a new temporary file, made, closed and removed.
bool WriteTheSameBytes(const std::vector<char>& inBytes, const std::string& inPath) {
  FILE* out = std::fopen(inPath.c_str(), "wb");
  const bool written = out && std::fwrite(inBytes.data(), 1, inBytes.size(), out) == inBytes.size();
  if (out) std::fclose(out);
  std::remove(inPath.c_str());
  return written;
}

// The step and its peer in turns: each iteration makes one undoable move and one write of the step's
// bytes, the first of the two alternating, each timed alone (the history's clear after the step is not),
// so that a load coming and going on the machine falls on both sides alike.
void UndoableMoveBesideWrite(benchmark::State& ioState) {
  CPlayList playList;
  CUndoRedoManager history;
  if (playList.Initialize(0, 512, 1) != 0) {
    ioState.SkipWithError("the PlayList could not be made");
    return;
  }
  for (int i = 0; i < 99; ++i) Add(playList, kPLPositionAppend);
  history.AddUndoRedoClient(&playList);
  const SInt32 last = playList.PlayOrderToTrackID(99);
  double offset = playList.GetTrackOffsetByID(last);
  const std::vector<char> bytes(99 * kEntryBytes, 'x');
  const std::string path = gFolder + "/step.bytes";
  bool stepFirst = true;
  for (auto _ : ioState) {
    double pair = 0.0;
    for (int k = 0; k < 2; ++k) {
      const auto start = std::chrono::steady_clock::now();
      if ((k == 0) == stepFirst) {
        offset += 1.0;
        CPlayList::TrackValueParams to{last, offset, 0.0};
        const bool moved = playList.DoCommand(kPlayListCmd_MoveRegionTo, &to) == 0;
        const double ms = Milliseconds(start);
        history.DoClearUndoRedoHistory();
        if (!moved) {
          ioState.SkipWithError("the move failed");
          break;
        }
        gTurns.step.push_back(ms);
        pair += ms;
      } else {
        const bool written = WriteTheSameBytes(bytes, path);
        const double ms = Milliseconds(start);
        if (!written) {
          ioState.SkipWithError("the write failed");
          break;
        }
        gTurns.write.push_back(ms);
        pair += ms;
      }
    }
    stepFirst = !stepFirst;
    ioState.SetIterationTime(pair / 1000.0);
  }
  history.DoClearUndoRedoHistory();
  history.RemoveUndoRedoClient(&playList);
  Empty(playList);
}

// 1000 random operations on 500 regions; the longest and the mean in milliseconds.
void RandomOperations(double& outLongest, double& outMean) {
  CPlayList playList;
  outLongest = outMean = 0.0;
  if (playList.Initialize(0, 512, 1) != 0) return;
  for (int i = 0; i < 500; ++i) Add(playList, kPLPositionAppend);
  std::mt19937 random(7);
  double total = 0.0;
  for (int i = 0; i < 1000; ++i) {
    const UInt32 count = playList.GetTracksCount();
    std::uniform_int_distribution<UInt32> order(1, std::max<UInt32>(count, 1));
    const int kind = i % 3;
    const auto start = std::chrono::steady_clock::now();
    if (kind == 0 || count < 2) {
      Add(playList, SInt32(order(random)));
    } else if (kind == 1) {
      SInt32 id = playList.PlayOrderToTrackID(order(random));
      playList.DoCommand(kPlayListCmd_DeleteRegion, &id);
    } else {
      CPlayList::TrackValueParams to{playList.PlayOrderToTrackID(order(random)), double(order(random)), 0.0};
      playList.DoCommand(kPlayListCmd_SetRegionPlayOrder, &to);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    outLongest = std::max(outLongest, ms);
    total += ms;
  }
  outMean = total / 1000.0;
  Empty(playList);
}

}  // namespace

int main(int argc, char** argv) {
  gPlayer = tph::bench::OpenTonePlayer("PlayListModelBench", kRegionFrames, gFolder);
  if (!gPlayer) return 1;
  benchmark::RegisterBenchmark("undoable_move_99_regions_beside_writing_its_bytes", UndoableMoveBesideWrite)
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  double longest = 0.0, mean = 0.0;
  RandomOperations(longest, mean);

  // The goal's figure is of each side's fastest time, which a load that comes and goes moves least (the
  // medians, whose ratio grows with the machine's load, are printed beside it).
  const auto fastest = [](const std::vector<double>& inTimes) {
    return inTimes.empty() ? 0.0 : *std::min_element(inTimes.begin(), inTimes.end());
  };
  const double step = fastest(gTurns.step), write = fastest(gTurns.write);
  const double stepMedian = MedianOf(gTurns.step), writeMedian = MedianOf(gTurns.write);
  std::printf("\nin turns, %zu of each: the undoable move's fastest %.3f ms (median %.3f), the write's %.3f ms (median %.3f);"
              " the medians' ratio %.2f\n",
              gTurns.step.size(), step, stepMedian, write, writeMedian, writeMedian > 0 ? stepMedian / writeMedian : 0.0);
  std::printf("undoable move / writing its bytes (goal: at most 1.5): %.2f\n", write > 0 ? step / write : 0.0);
  // The longest last, beside the goal, where the goals' reader takes a line's figure from.
  std::printf("1000 random adds, removes, reorders over 500 regions: mean %.3f ms, longest %.3f ms (goal: each under 2 ms)\n",
              mean, longest);
  tph::bench::CloseTonePlayer(gPlayer, gFolder);
  return 0;
}
