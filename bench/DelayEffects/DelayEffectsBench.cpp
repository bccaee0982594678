// The delay family's speed: 10 minutes of stereo 48 kHz audio in 512-frame blocks, as an effect slot runs
// them, through the chorus, the delay with feedback and the multi-tap delay, beside sox running its chorus
// and echos effects with matching settings over the same audio (a 32-bit float WAVE file) in the same run:
//   chorus     ours: 25 ms, depth 0.3, 0.1 Hz, balance 0.5   sox: chorus 0.7 0.9 25 0.4 0.1 7.5 -s
//   feedback   ours: 500 ms, feedback 0.5, 8 kHz, balance 0.5 sox: echos 0.8 0.7 500 0.5
//   multi-tap  ours: taps at 100 to 400 ms, levels 0.6 to 0.3  sox: echos 0.8 0.5 100 0.6 200 0.5 300 0.4 400 0.3
// The goals: each at least sox's rate (sox's time / ours at least 1.0, sox's time taking in its reading of
// the file, which `sox in.wav -n` alone shows), and the worst block under 1 % of a block's period (512
// frames at 48 kHz: 10.67 ms, so 107 us). --runs=N (3 by default) keeps the fastest run of each; the
// worst block is the worst of every run (on a busy machine it is the scheduler's: the 99.9th percentile of
// the fastest run's blocks is given beside it). Audio and files live in a folder of $TMPDIR, removed at the end.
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
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Support/SoxRuns.h"

namespace {

using tph::bench::RunSox;

constexpr UInt32 kRate = 48000;
constexpr UInt32 kBlock = 512;
constexpr size_t kFrames = size_t(600) * kRate;
constexpr double kBlockPeriod = double(kBlock) / double(kRate);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration inDuration) { return std::chrono::duration<double>(inDuration).count(); }

void Put32(std::ofstream& ioFile, uint32_t inValue) {
  const unsigned char bytes[] = {UInt8(inValue), UInt8(inValue >> 8), UInt8(inValue >> 16), UInt8(inValue >> 24)};
  ioFile.write(reinterpret_cast<const char*>(bytes), 4);
}
void Put16(std::ofstream& ioFile, uint16_t inValue) {
  const unsigned char bytes[] = {UInt8(inValue), UInt8(inValue >> 8)};
  ioFile.write(reinterpret_cast<const char*>(bytes), 2);
}

// A stereo 32-bit float WAVE file (little-endian, as the host's floats are).
bool WriteWave(const std::string& inPath, const std::vector<float>& inLeft, const std::vector<float>& inRight) {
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
  tph::bench::WriteInterleavedFloats(file, inLeft, inRight);
  return bool(file);
}

struct Result {
  double total = 1e30;  // the fastest run
  double worstBlock = 0.0;
  double p999Block = 0.0;  // of the fastest run
  double checksum = 0.0;
};

// One effect over the whole audio in blocks, runs times.
Result RunOurs(CEfxDelay& ioEffect, const std::vector<float>& inLeft, const std::vector<float>& inRight, int inRuns) {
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
      ioEffect.ProcessAudioBuffersASync(0, in, out, 2, kBlock, kBlock, &delivered, 0, float(kRate));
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

template <class Effect>
std::unique_ptr<Effect> Make() {
  auto effect = std::make_unique<Effect>();
  if (effect->Initialize(kRate, -1) != 0) return nullptr;
  UInt8 on = 1;
  effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return effect;
}

void Send(CManager& ioEffect, SInt32 inCommand, float inValue) { ioEffect.DoCommand(inCommand, &inValue); }
void SendTap(CManager& ioEffect, SInt32 inCommand, float inValue, UInt32 inTap) {
  CEfxMultiTapDelayWFbk::TapValueMsg message{inValue, inTap};
  ioEffect.DoCommand(inCommand, &message);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = tph::bench::RunsArgument(argc, argv);
  const bool haveSox = tph::bench::HaveSox();
  const std::string folder = tph::bench::MakeBenchFolder("tph-delay-bench");
  if (folder.empty()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  std::vector<float> left, right;
  tph::bench::MakeStereoTestSignal(kFrames, kRate, left, right);
  const std::string wave = folder + "/in.wav";
  if (haveSox && !WriteWave(wave, left, right)) {
    std::fprintf(stderr, "the audio file could not be written\n");
    return 1;
  }

  auto chorus = Make<CEfxChorus>();
  auto feedback = Make<CEfxDelayWFbk>();
  auto multiTap = Make<CEfxMultiTapDelayWFbk>();
  if (!chorus || !feedback || !multiTap) return 1;
  Send(*chorus, kEfxDelayCmd_SetDelayTime, 25.0f);
  Send(*chorus, kEfxChorusCmd_SetLFODepth, 0.3f);
  Send(*chorus, kEfxChorusCmd_SetLFORate, 0.1f);
  Send(*chorus, kEfxDelayCmd_SetBalance, 0.5f);
  Send(*feedback, kEfxDelayCmd_SetDelayTime, 500.0f);
  Send(*feedback, kEfxDelayWFbkCmd_SetFeedbackDepth, 0.5f);
  Send(*feedback, kEfxDelayWFbkCmd_SetFeedbackCutoff, 8000.0f);
  Send(*feedback, kEfxDelayCmd_SetBalance, 0.5f);
  const float levels[] = {0.6f, 0.5f, 0.4f, 0.3f};
  for (UInt32 tap = 0; tap < 4; ++tap) {
    SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 100.0f * float(tap + 1), tap);
    SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, levels[tap], tap);
    SendTap(*multiTap, kEfxMultiTapCmd_SetTapPanpot, tap % 2 ? 0.7f : 0.3f, tap);
  }
  Send(*multiTap, kEfxDelayCmd_SetBalance, 0.5f);

  struct Row {
    const char* name;
    CEfxDelay* effect;
    std::string sox;
  };
  const Row rows[] = {{"chorus", chorus.get(), "chorus 0.7 0.9 25 0.4 0.1 7.5 -s"},
                      {"feedback delay", feedback.get(), "echos 0.8 0.7 500 0.5"},
                      {"multi-tap delay", multiTap.get(), "echos 0.8 0.5 100 0.6 200 0.5 300 0.4 400 0.3"}};
  const double reading = haveSox ? RunSox("'" + wave + "' -n", runs) : -1.0;
  std::printf("10 min of stereo %u Hz in %u-frame blocks (block period %.2f ms), fastest of %d runs\n", kRate,
              kBlock, kBlockPeriod * 1000.0, runs);
  std::printf("%-16s %10s %10s %12s %14s %16s %14s\n", "effect", "ours s", "sox s", "sox / ours", "worst block us",
              "worst / period", "p99.9 block us");
  for (const Row& row : rows) {
    const Result ours = RunOurs(*row.effect, left, right, runs);
    const double sox = haveSox ? RunSox("'" + wave + "' -n " + row.sox, runs) : -1.0;
    std::printf("%-16s %10.3f %10.3f %12.2f %14.1f %15.3f%% %14.1f\n", row.name, ours.total, sox,
                sox > 0.0 ? sox / ours.total : 0.0, ours.worstBlock * 1e6, 100.0 * ours.worstBlock / kBlockPeriod,
                ours.p999Block * 1e6);
    if (!std::isfinite(ours.checksum)) std::printf("  (the output was not finite)\n");
  }
  if (haveSox)
    std::printf("sox reading the file alone: %.3f s\n", reading);
  else
    std::printf("sox is not installed: only our times are given\n");
  std::printf("goals: sox / ours at least 1.0, worst / period under 1 %%\n");
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return 0;
}
