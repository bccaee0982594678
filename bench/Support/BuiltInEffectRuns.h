// What the built-in effects' speed benchmarks share: 10 minutes of stereo 48 kHz audio (a sine pair under
// noise) in memory and as a 32-bit float WAVE file for sox, an effect run over it in 512-frame blocks as a
// slot runs them (the fastest of the runs, the worst block of every run and the fastest run's 99.9th
// percentile), sox timed on the same file with an effect chain, and the table that sets them side by side.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Effects/DSP/CTphEffect.h"
#include "Support/SoxRuns.h"

namespace tph::bench {

constexpr UInt32 kRate = 48000;
constexpr UInt32 kBlock = 512;
constexpr size_t kFrames = size_t(600) * kRate;
constexpr double kBlockPeriod = double(kBlock) / double(kRate);

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration inDuration) { return std::chrono::duration<double>(inDuration).count(); }

inline void Put32(std::ofstream& ioFile, uint32_t inValue) {
  const unsigned char bytes[] = {UInt8(inValue), UInt8(inValue >> 8), UInt8(inValue >> 16), UInt8(inValue >> 24)};
  ioFile.write(reinterpret_cast<const char*>(bytes), 4);
}
inline void Put16(std::ofstream& ioFile, uint16_t inValue) {
  const unsigned char bytes[] = {UInt8(inValue), UInt8(inValue >> 8)};
  ioFile.write(reinterpret_cast<const char*>(bytes), 2);
}

// A stereo 32-bit float WAVE file (little-endian, as the host's floats are).
inline bool WriteWave(const std::string& inPath, const std::vector<float>& inLeft,
                      const std::vector<float>& inRight) {
  std::ofstream file(inPath, std::ios::binary);
  const uint32_t dataBytes = uint32_t(kFrames * 2 * sizeof(float));
  file.write("RIFF", 4);
  Put32(file, 36 + dataBytes);
  file.write("WAVEfmt ", 8);
  Put32(file, 16);
  Put16(file, 3);  // IEEE float
  Put16(file, 2);
  Put32(file, kRate);
  Put32(file, kRate * 2 * 4);
  Put16(file, 8);
  Put16(file, 32);
  file.write("data", 4);
  Put32(file, dataBytes);
  return WriteInterleavedFloats(file, inLeft, inRight);
}

struct Result {
  double total = 1e30;  // the fastest run
  double worstBlock = 0.0;
  double p999Block = 0.0;  // of the fastest run
  double checksum = 0.0;
};

// One effect over the whole audio in blocks, runs times.
inline Result RunOurs(CTphEffect& ioEffect, const std::vector<float>& inLeft, const std::vector<float>& inRight,
                      int inRuns) {
  Result result;
  std::vector<float> outLeft(kBlock), outRight(kBlock);
  std::vector<double> blocks;
  blocks.reserve(kFrames / kBlock);
  for (int run = 0; run < inRuns; ++run) {
    ioEffect.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
    blocks.clear();
    double total = 0.0, sum = 0.0;
    for (size_t start = 0; start + kBlock <= kFrames; start += kBlock) {
      float* in[] = {const_cast<float*>(inLeft.data()) + start, const_cast<float*>(inRight.data()) + start};
      float* out[] = {outLeft.data(), outRight.data()};
      UInt32 delivered = 0;
      const Clock::time_point begin = Clock::now();
      // at the block's frame, as a slot playing the audio gives it (the fades are laid over file frames)
      ioEffect.ProcessAudioBuffersASync(UInt32(start), in, out, 2, kBlock, kBlock, &delivered, 0, float(kRate));
      const double seconds = Seconds(Clock::now() - begin);
      total += seconds;
      blocks.push_back(seconds);
      result.worstBlock = std::max(result.worstBlock, seconds);
      sum += double(outLeft[0]) + double(outRight[kBlock - 1]);
    }
    if (total < result.total) {
      result.total = total;
      std::sort(blocks.begin(), blocks.end());
      result.p999Block = blocks[blocks.size() * 999 / 1000];
    }
    result.checksum = sum;
  }
  return result;
}

// The audio, the file sox reads (in a new folder of $TMPDIR) and sox's own time reading it; then one
// row per effect: ours, sox's chain, their ratio and the worst block against the block's period.
class EffectTable {
public:
  struct Row {
    const char* name;
    CTphEffect* effect;
    std::string sox;  // sox's effect chain
  };

  EffectTable(int argc, char** argv, const char* inFolderName) {
    mRuns = RunsArgument(argc, argv);
    mHaveSox = HaveSox();
    mFolder = MakeBenchFolder(inFolderName);
    if (mFolder.empty()) return;
    MakeStereoTestSignal(kFrames, kRate, mLeft, mRight);
    mWave = mFolder + "/in.wav";
    if (mHaveSox && !WriteWave(mWave, mLeft, mRight)) mWave.clear();
  }
  ~EffectTable() {
    std::error_code ignored;
    if (!mFolder.empty()) std::filesystem::remove_all(mFolder, ignored);
  }
  bool Ready() const { return !mFolder.empty() && (!mHaveSox || !mWave.empty()); }

  // 0 when every row ran.
  int Print(const std::vector<Row>& inRows) {
    const double reading = mHaveSox ? RunSox("'" + mWave + "' -n", mRuns) : -1.0;
    std::printf("10 min of stereo %u Hz in %u-frame blocks (block period %.2f ms), fastest of %d runs\n", kRate,
                kBlock, kBlockPeriod * 1000.0, mRuns);
    std::printf("%-18s %10s %10s %12s %14s %16s %14s\n", "effect", "ours s", "sox s", "sox / ours",
                "worst block us", "worst / period", "p99.9 block us");
    for (const Row& row : inRows) {
      const Result ours = RunOurs(*row.effect, mLeft, mRight, mRuns);
      const double sox = mHaveSox ? RunSox("'" + mWave + "' -n " + row.sox, mRuns) : -1.0;
      std::printf("%-18s %10.3f %10.3f %12.2f %14.1f %15.3f%% %14.1f\n", row.name, ours.total, sox,
                  sox > 0.0 ? sox / ours.total : 0.0, ours.worstBlock * 1e6, 100.0 * ours.worstBlock / kBlockPeriod,
                  ours.p999Block * 1e6);
      if (!std::isfinite(ours.checksum)) std::printf("  (the output was not finite)\n");
    }
    if (mHaveSox)
      std::printf("sox reading the file alone: %.3f s\n", reading);
    else
      std::printf("sox is not installed: only our times are given\n");
    std::printf("goals: sox / ours at least 1.0, worst / period under 1 %%\n");
    return 0;
  }

private:
  int mRuns = 3;
  bool mHaveSox = false;
  std::string mFolder, mWave;
  std::vector<float> mLeft, mRight;
};

}  // namespace tph::bench
