// What the built-in effects' speed benchmarks share: 10 minutes of stereo 48 kHz audio (a sine pair under
// noise) in memory and as a 32-bit float WAVE file for sox, an effect run over it in 512-frame blocks as a
// slot runs them (the fastest of the runs, the worst block of every run and the fastest run's 99.9th
// percentile), sox timed on the same file with an effect chain, and the table that sets them side by side.
#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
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
#include <thread>
#include <vector>

#include "AudioEngine/CFlushDenormalsScope.h"
#include "Effects/DSP/CEfxGain.h"
#include "Effects/DSP/CTphEffect.h"
#include "Support/AllocationCounter.h"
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

// What one block met besides its own work, read around it on the thread that ran it.
struct BlockEvents {
  long minorFaults = 0;  // pages touched for the first time (or taken back from the page cache)
  long majorFaults = 0;
  long preempted = 0;  // involuntary context switches: the scheduler gave the core to another thread
  long waited = 0;     // voluntary switches: the block slept or waited for a lock
  int allocations = 0;  // operator new on the thread (Support/AllocationCounter.h)
  bool first = false;   // the first block after the effect's preparation
};

// The cause of a block's length, as the reader of the table wants it named.
inline std::string CauseOf(const BlockEvents& inEvents) {
  std::string cause;
  auto add = [&](long inCount, const char* inWhat) {
    if (inCount == 0) return;
    if (!cause.empty()) cause += ", ";
    cause += std::to_string(inCount) + " " + inWhat;
  };
  add(inEvents.allocations, "allocation(s)");
  add(inEvents.minorFaults + inEvents.majorFaults, "page fault(s)");
  add(inEvents.preempted, "preemption(s) by the scheduler");
  add(inEvents.waited, "wait(s)");
  if (inEvents.first) cause += cause.empty() ? "the first block" : " (the first block)";
  return cause.empty() ? "nothing the thread saw (the machine's: an interrupt, the host taking the core, the caches)" : cause;
}

struct Result {
  double total = 1e30;  // the fastest run
  double worstBlock = 0.0;
  BlockEvents worstEvents;
  double worstOnCPU = 0.0;  // the worst block that met neither the scheduler nor a wait
  BlockEvents worstOnCPUEvents;
  size_t worstOnCPUBlock = 0;  // its number in its run
  int worstOnCPURun = 0;
  size_t overOnCPU = 0;  // blocks on the CPU over 2 % of the period, every run
  double p999Block = 0.0;  // of the fastest run
  double checksum = 0.0;
  int allocations = 0;  // over every run
  long faults = 0;      // over every run, after the first block
  BlockEvents firstEvents;  // the first block after the preparation
  double firstBlock = 0.0;
  bool realTime = false;  // the blocks ran at a real-time priority
};

// An effect or plug-in switched on, as a slot switches it.
inline void TurnOn(CManager& ioEffect) {
  UInt8 on = 1;
  ioEffect.DoCommand(kAudioGenCmd_TurnOn, &on);
}

inline void ReadEvents(rusage& outUsage) { getrusage(RUSAGE_THREAD, &outUsage); }

// A new thread's stack is mapped as it is first touched; a render thread's has been, by the cycles before.
__attribute__((noinline)) inline void TouchStack() {
  volatile char stack[256 * 1024];
  for (size_t i = 0; i < sizeof stack; i += 1024) stack[i] = 0;
}

// One effect over the whole audio in blocks, runs times, on a thread of its own as the render thread runs
// it: at the real-time priority the Audio layer's clock thread asks for (where the system grants it) and
// with numbers too small to be normal flushed to zero, as every render entry of the engine sets.
inline Result RunOurs(CAudioIOProcessor& ioEffect, const std::vector<float>& inLeft, const std::vector<float>& inRight,
                      int inRuns) {
  Result result;
  std::thread render([&] {
    sched_param param{};
    param.sched_priority = std::min(sched_get_priority_min(SCHED_FIFO) + 9, sched_get_priority_max(SCHED_FIFO));
    result.realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    const CFlushDenormalsScope floatingPointMode;
    TouchStack();
    const tph::test::CountAllocationsHere counted;
    // a slot's own block buffers, the block's audio copied in outside the timing: the ten minutes' pages
    // are the benchmark's, not the effect's
    std::vector<float> inLeftBlock(kBlock), inRightBlock(kBlock), outLeft(kBlock), outRight(kBlock);
    std::vector<double> blocks;
    blocks.reserve(kFrames / kBlock);
    for (int run = 0; run < inRuns; ++run) {
      ioEffect.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
      blocks.clear();
      double total = 0.0, sum = 0.0;
      for (size_t start = 0; start + kBlock <= kFrames; start += kBlock) {
        std::copy_n(inLeft.data() + start, kBlock, inLeftBlock.data());
        std::copy_n(inRight.data() + start, kBlock, inRightBlock.data());
        float* in[] = {inLeftBlock.data(), inRightBlock.data()};
        float* out[] = {outLeft.data(), outRight.data()};
        UInt32 delivered = 0;
        rusage before{}, after{};
        ReadEvents(before);
        const int allocations = tph::test::CountedAllocations();
        const Clock::time_point begin = Clock::now();
        // at the block's frame, as a slot playing the audio gives it (the fades are laid over file frames)
        ioEffect.ProcessAudioBuffersASync(UInt32(start), in, out, 2, kBlock, kBlock, &delivered, 0, float(kRate));
        const double seconds = Seconds(Clock::now() - begin);
        ReadEvents(after);
        BlockEvents events;
        events.allocations = tph::test::CountedAllocations() - allocations;
        events.minorFaults = after.ru_minflt - before.ru_minflt;
        events.majorFaults = after.ru_majflt - before.ru_majflt;
        events.preempted = after.ru_nivcsw - before.ru_nivcsw;
        events.waited = after.ru_nvcsw - before.ru_nvcsw;
        events.first = run == 0 && start == 0;
        if (events.first) {
          result.firstEvents = events;
          result.firstBlock = seconds;
        }
        result.allocations += events.allocations;
        if (!events.first) result.faults += events.minorFaults + events.majorFaults;
        total += seconds;
        blocks.push_back(seconds);
        if (seconds > result.worstBlock) {
          result.worstBlock = seconds;
          result.worstEvents = events;
        }
        const bool onCPU = events.preempted == 0 && events.waited == 0;
        if (onCPU && seconds > 0.02 * kBlockPeriod) ++result.overOnCPU;
        if (onCPU && seconds > result.worstOnCPU) {
          result.worstOnCPU = seconds;
          result.worstOnCPUEvents = events;
          result.worstOnCPUBlock = start / kBlock;
          result.worstOnCPURun = run;
        }
        sum += double(outLeft[0]) + double(outRight[kBlock - 1]);
      }
      if (total < result.total) {
        result.total = total;
        std::sort(blocks.begin(), blocks.end());
        result.p999Block = blocks[blocks.size() * 999 / 1000];
      }
      result.checksum = sum;
    }
  });
  render.join();
  return result;
}

// The audio, the file sox reads (in a new folder of $TMPDIR) and sox's own time reading it; then one
// row per effect: ours, sox's chain, their ratio and the worst block against the block's period.
class EffectTable {
public:
  struct Row {
    const char* name;
    CAudioIOProcessor* effect;  // a built-in effect, or a plug-in's instance as a slot holds it
    std::string sox;            // sox's effect chain (empty: no peer to run beside it)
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
    std::printf("%-18s %10s %10s %12s %14s %16s %14s %14s\n", "effect", "ours s", "sox s", "sox / ours",
                "worst block us", "worst / period", "p99.9 block us", "worst on CPU us");
    std::vector<std::string> causes;
    bool realTime = true;
    // The lightest effect first, for scale: what its worst blocks show is the machine's (interrupts, the
    // other hardware thread of the core, the caches), not an effect's.
    CEfxGain gain;
    gain.Initialize(2);
    TurnOn(gain);
    std::vector<Row> rows{{"gain 1.0 (scale)", &gain, "vol 1.0"}};
    rows.insert(rows.end(), inRows.begin(), inRows.end());
    for (const Row& row : rows) {
      const Result ours = RunOurs(*row.effect, mLeft, mRight, mRuns);
      const bool peer = mHaveSox && !row.sox.empty();
      const double sox = peer ? RunSox("'" + mWave + "' -n " + row.sox, mRuns) : -1.0;
      std::printf("%-18s %10.3f %10.3f %12.2f %14.1f %15.3f%% %14.1f %14.1f\n", row.name, ours.total, sox,
                  sox > 0.0 ? sox / ours.total : 0.0, ours.worstBlock * 1e6, 100.0 * ours.worstBlock / kBlockPeriod,
                  ours.p999Block * 1e6, ours.worstOnCPU * 1e6);
      if (!std::isfinite(ours.checksum)) std::printf("  (the output was not finite)\n");
      const bool met = ours.worstBlock < 0.02 * kBlockPeriod && ours.p999Block < 0.01 * kBlockPeriod;
      const bool metOnCPU = ours.worstOnCPU < 0.02 * kBlockPeriod && ours.p999Block < 0.01 * kBlockPeriod;
      char line[768];
      const double ratio = sox > 0.0 ? sox / ours.total : 0.0;
      std::snprintf(line, sizeof line,
                    "%-18s goals: sox / ours %.2f at least 1.0: %s; worst block %.1f us < 2 %% and p99.9 %.1f us < "
                    "1 %% of the period: %s (on the CPU %.1f us: %s)\n"
                    "%-18s   worst block: %s; worst on the CPU (block %zu of run %d): %s, %zu block(s) on the CPU "
                    "over 2 %%; the first block %.1f us: %s; allocations %d, page faults after the first block %ld",
                    row.name, ratio, !mHaveSox ? "no sox" : !peer ? "no peer" : ratio >= 1.0 ? "met" : "NOT MET", ours.worstBlock * 1e6,
                    ours.p999Block * 1e6, met ? "met" : "NOT MET", ours.worstOnCPU * 1e6,
                    metOnCPU ? "met" : "NOT MET", "", CauseOf(ours.worstEvents).c_str(), ours.worstOnCPUBlock,
                    ours.worstOnCPURun + 1, CauseOf(ours.worstOnCPUEvents).c_str(), ours.overOnCPU,
                    ours.firstBlock * 1e6, CauseOf(ours.firstEvents).c_str(), ours.allocations, ours.faults);
      causes.push_back(line);
      realTime = realTime && ours.realTime;
    }
    std::printf("the blocks ran on a thread of their own, %s, numbers below the normal range flushed to zero\n",
                realTime ? "at real-time priority (SCHED_FIFO)" : "at normal priority (real-time refused)");
    for (const std::string& cause : causes) std::printf("%s\n", cause.c_str());
    if (mHaveSox)
      std::printf("sox reading the file alone: %.3f s\n", reading);
    else
      std::printf("sox is not installed: only our times are given\n");
    return 0;
  }

private:
  int mRuns = 3;
  bool mHaveSox = false;
  std::string mFolder, mWave;
  std::vector<float> mLeft, mRight;
};

}  // namespace tph::bench
