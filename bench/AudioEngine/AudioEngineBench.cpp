// What every node of the audio graph costs the render thread, against the plainest work on the same bytes:
// - the meter scan (SetLastVMeterLevels: both peaks, the clip test) over 512 and 8192 stereo frames beside
//   a memcpy of those bytes; the goal: at most 2 times the copy;
// - both gain stages at smoothing type 2 (settled on gains other than 1.0) over 128 stereo frames beside a
//   plain multiply loop over the two channels; the goal: at most 3 times the loop;
// - the longest pull of a list of generators by a render thread while the main thread locks, changes,
//   destroys and replaces them, beside the longest pull while the main thread sleeps; the goal: at most 2
//   times. Run it on an otherwise quiet machine: the longest call is what a busy machine shows first.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AudioEngine/CAudioGenerator.h"
#include "Core/Objects/CLockable.h"
#include "Support/RunTimesReporter.h"

namespace {

std::vector<float> Signal(UInt32 inFrames, float inPhase) {
  std::vector<float> v(inFrames);
  for (UInt32 i = 0; i < inFrames; ++i) v[i] = 0.8f * std::sin(inPhase + 0.031f * float(i));
  return v;
}

// A generator that renders a held signal through its gains and meters, as the sources do.
class SignalGenerator : public CAudioGenerator {
public:
  explicit SignalGenerator(UInt32 inFrames) : mLeft(Signal(inFrames, 0.0f)), mRight(Signal(inFrames, 1.0f)) {}
  ~SignalGenerator() override { Lock(); }
  using CAudioGenerator::ApplyChannelGains;

protected:
  SInt16 FillAudioBuffersSelf(UInt32, float** ioBuffers, UInt16 inChannels, UInt32 inFrames, UInt32* outDelivered,
                              UInt8, float) override {
    const UInt32 frames = std::min<UInt32>(inFrames, UInt32(mLeft.size()));
    std::memcpy(ioBuffers[0], mLeft.data(), frames * sizeof(float));
    if (inChannels > 1) std::memcpy(ioBuffers[1], mRight.data(), frames * sizeof(float));
    ApplyChannelGains(ioBuffers, inChannels, frames);
    SetLastVMeterLevels(ioBuffers, inChannels, frames);
    *outDelivered = frames;
    return 0;
  }

private:
  std::vector<float> mLeft, mRight;
};

void Copy(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> left = Signal(inFrames, 0.0f), right = Signal(inFrames, 1.0f), to(2 * size_t(inFrames));
  for (auto _ : ioState) {
    std::memcpy(to.data(), left.data(), inFrames * sizeof(float));
    std::memcpy(to.data() + inFrames, right.data(), inFrames * sizeof(float));
    benchmark::ClobberMemory();
  }
}

void MeterScan(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> left = Signal(inFrames, 0.0f), right = Signal(inFrames, 1.0f);
  const float* buffers[] = {left.data(), right.data()};
  CAudioGenerator generator;
  for (auto _ : ioState) {
    generator.SetLastVMeterLevels(buffers, 2, inFrames);
    benchmark::ClobberMemory();
  }
}

void Multiply(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> left = Signal(inFrames, 0.0f), right = Signal(inFrames, 1.0f);
  float gain = 0.999f;
  for (auto _ : ioState) {
    float* l = left.data();
    float* r = right.data();
    benchmark::DoNotOptimize(l);
    benchmark::DoNotOptimize(r);
    for (UInt32 i = 0; i < inFrames; ++i) l[i] *= gain;
    for (UInt32 i = 0; i < inFrames; ++i) r[i] *= gain;
    benchmark::ClobberMemory();
    gain = 2.0f - gain;  // the samples stay bounded
  }
}

void GainStages(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> left = Signal(inFrames, 0.0f), right = Signal(inFrames, 1.0f);
  float* buffers[] = {left.data(), right.data()};
  SignalGenerator generator(inFrames);
  CAudioGenerator::SetGainMsg gainLeft{0.999f}, gainRight{1.001f};
  generator.DoSetChannelGain(&gainLeft, 0);
  generator.DoSetChannelGain(&gainRight, 1);
  for (int i = 0; i < 2000; ++i) generator.ApplyChannelGains(buffers, 2, inFrames);  // settle the smoothing
  left = Signal(inFrames, 0.0f);
  right = Signal(inFrames, 1.0f);
  UInt32 turn = 0;
  for (auto _ : ioState) {
    generator.ApplyChannelGains(buffers, 2, inFrames);
    benchmark::ClobberMemory();
    if ((++turn & 1023) == 0) {  // keep the samples bounded
      left = Signal(inFrames, 0.0f);
      right = Signal(inFrames, 1.0f);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// The longest render call

constexpr UInt32 kGenerators = 16;
constexpr UInt32 kCycleFrames = 512;
constexpr UInt32 kCycles = 20000;

struct RenderList : public CLockable {
  CAudioGenerator* slots[kGenerators] = {};
};

std::unique_ptr<SignalGenerator> NewGenerator(UInt32 inTurn) {
  auto generator = std::make_unique<SignalGenerator>(kCycleFrames);
  CAudioGenerator::SetGainMsg gain{0.5f + 0.01f * float(inTurn % 17)};
  generator->DoSetChannelGain(&gain, 2);
  generator->DoTurnOn(1);
  return generator;
}

// Over kCycles pulls of the whole list (cycles skipped while the list is locked do not count), in
// seconds: the longest, the one that 999 in 1000 stay below, and the median.
struct Pulls {
  double longest = 0.0;
  double p999 = 0.0;
  double median = 0.0;
};

Pulls LongestPull(bool inChurn) {
  RenderList list;
  std::vector<std::unique_ptr<SignalGenerator>> owned;
  for (UInt32 i = 0; i < kGenerators; ++i) {
    owned.push_back(NewGenerator(i));
    list.slots[i] = owned.back().get();
  }
  std::atomic<bool> done{false};
  std::vector<double> times;
  times.reserve(kCycles);
  std::thread render([&] {
    std::vector<float> left(kCycleFrames), right(kCycleFrames);
    float* pair[] = {left.data(), right.data()};
    UInt32 position = 0;
    while (times.size() < kCycles) {
      const auto start = std::chrono::steady_clock::now();
      const CLockable::RenderCycleGuard cycle(list);
      if (!cycle.Entered()) continue;
      for (CAudioGenerator* generator : list.slots) {
        UInt32 delivered = 0;
        if (generator != nullptr) generator->FillAudioBuffers(position, pair, 2, kCycleFrames, &delivered, 0, 48000.0f);
      }
      times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      position += kCycleFrames;
    }
    done = true;
  });
  for (UInt32 turn = 0; !done; ++turn) {
    if (!inChurn) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    const UInt32 slot = turn % kGenerators;
    list.Lock();
    list.slots[slot] = nullptr;
    list.Unlock();
    owned[slot] = NewGenerator(turn);  // the old one goes here
    list.Lock();
    list.slots[slot] = owned[slot].get();
    list.Unlock();
    SignalGenerator& other = *owned[(slot + 5) % kGenerators];
    CAudioGenerator::SetGainMsg gain{float(turn % 10) / 10.0f};
    other.DoCommand(kAudioGenCmd_SetLeftGain, &gain);
    other.Lock();
    other.Unlock();
    for (auto& generator : owned) generator->DoTimePoll(nullptr);
    std::this_thread::yield();
  }
  render.join();
  std::sort(times.begin(), times.end());
  Pulls pulls;
  pulls.longest = times.back();
  pulls.p999 = times[times.size() * 999 / 1000];
  pulls.median = times[times.size() / 2];
  return pulls;
}

std::string Named(const char* inName, UInt32 inFrames) {
  std::string name = inName;
  name.append("/");
  name.append(std::to_string(inFrames));
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  for (UInt32 frames : {512u, 8192u}) {
    benchmark::RegisterBenchmark(Named("memcpy", frames).c_str(), Copy, frames);
    benchmark::RegisterBenchmark(Named("meter_scan", frames).c_str(), MeterScan, frames);
  }
  benchmark::RegisterBenchmark(Named("multiply", 128).c_str(), Multiply, 128u);
  benchmark::RegisterBenchmark(Named("gain_stages", 128).c_str(), GainStages, 128u);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nTime / time of the plain work on the same bytes (goal)\n");
  std::printf("%-28s %8.2f   (at most 2)\n", "meter scan, 512 frames", reporter.Ratio("meter_scan/512", "memcpy/512"));
  std::printf("%-28s %8.2f   (at most 2)\n", "meter scan, 8192 frames", reporter.Ratio("meter_scan/8192", "memcpy/8192"));
  std::printf("%-28s %8.2f   (at most 3)\n", "gain stages, 128 frames", reporter.Ratio("gain_stages/128", "multiply/128"));

  const Pulls quiet = LongestPull(false);
  const Pulls churn = LongestPull(true);
  std::printf(
      "\nPull of %u generators of %u stereo frames, %u cycles, microseconds: longest, 99.9th percentile, median\n",
      kGenerators, kCycleFrames, kCycles);
  std::printf("%-28s %8.1f %8.1f %8.1f\n", "main thread quiet", quiet.longest * 1e6, quiet.p999 * 1e6,
              quiet.median * 1e6);
  std::printf("%-28s %8.1f %8.1f %8.1f\n", "main thread churning", churn.longest * 1e6, churn.p999 * 1e6,
              churn.median * 1e6);
  std::printf("%-28s %8.2f %8.2f   (at most 2)\n", "churning / quiet",
              quiet.longest > 0 ? churn.longest / quiet.longest : 0.0, quiet.p999 > 0 ? churn.p999 / quiet.p999 : 0.0);
  benchmark::Shutdown();
  return 0;
}
