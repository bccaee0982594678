// The gain stage and the filters of the audio graph against a plain multiply loop over the same buffer:
// the amplifier (steady gain, linear ramp, smoothing filter gliding and settled), the one-pole low-pass and
// the state-variable filter (each type), on blocks of 64, 512 and 2048 frames of one channel. After the runs
// a table gives each one's time divided by the multiply loop's (the cost in multiply loops).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Signal/CAmplifier.h"
#include "Signal/CRCLowPassFilter.h"
#include "Signal/CStateVariableFilter.h"
#include "Support/RunTimesReporter.h"

namespace {

const UInt32 kBlocks[] = {64, 512, 2048};

std::vector<float> Block(UInt32 inFrames) {
  std::vector<float> v(inFrames);
  for (UInt32 i = 0; i < inFrames; ++i) v[i] = 0.5f * std::sin(0.031f * float(i));
  return v;
}

void Finish(benchmark::State& ioState, UInt32 inFrames) {
  ioState.SetItemsProcessed(int64_t(ioState.iterations()) * inFrames);
}

void Multiply(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> buffer = Block(inFrames);
  float gain = 0.999f;
  for (auto _ : ioState) {
    float* b = buffer.data();
    benchmark::DoNotOptimize(b);
    for (UInt32 i = 0; i < inFrames; ++i) b[i] *= gain;
    benchmark::ClobberMemory();
    gain = 2.0f - gain;  // 0.999, 1.001, ...: the samples stay bounded
  }
  Finish(ioState, inFrames);
}

// kind: 0 steady gain, 1 ramp to a new target every block, 2 smoothing towards a target that moves every
// block, 3 smoothing settled.
void Amplifier(benchmark::State& ioState, UInt32 inFrames, int inKind) {
  std::vector<float> buffer = Block(inFrames);
  CAmplifier amplifier;
  amplifier.Initialize(inKind >= 2 ? 2 : 1, 0.01f);
  amplifier.SetGain(0.999f);
  float targets[] = {0.999f, 1.001f};
  UInt32 turn = 0;
  for (auto _ : ioState) {
    float* target = &targets[inKind == 1 || inKind == 2 ? ++turn & 1 : 0];
    amplifier.Process(buffer.data(), inFrames, target);
    benchmark::ClobberMemory();
  }
  Finish(ioState, inFrames);
}

void OnePole(benchmark::State& ioState, UInt32 inFrames) {
  std::vector<float> buffer = Block(inFrames);
  CRCLowPassFilter filter;
  filter.SetFilterCutOffFreq(0.05f);
  float polarity = 1.0f;
  for (auto _ : ioState) {
    // a block that starts away from the state, so that the filter runs: 1, then the output so far
    buffer[0] = polarity;
    polarity = -polarity;
    filter.Process(buffer.data(), inFrames, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(ioState, inFrames);
}

void StateVariable(benchmark::State& ioState, UInt32 inFrames, SInt16 inType) {
  // From the same block every time into another: filtered again and again in place, the signal would decay
  // into denormal numbers.
  std::vector<float> source = Block(inFrames), buffer(inFrames);
  float* ins[] = {source.data()};
  float* outs[] = {buffer.data()};
  CStateVariableFilter filter;
  filter.SetFilterType(inType);
  filter.SetFilterCutOffFreq(0.05f);
  filter.SetFilterQFactor(0.3f);
  for (auto _ : ioState) {
    filter.Process(ins, outs, 1, inFrames, 0, nullptr);
    benchmark::ClobberMemory();
  }
  Finish(ioState, inFrames);
}


// "/" and the block size (appended, not concatenated: GCC 12 warns wrongly of the latter at -O3).
std::string Suffix(UInt32 inFrames) {
  std::string suffix = "/";
  suffix.append(std::to_string(inFrames));
  return suffix;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> kinds = {"amplifier_steady", "amplifier_ramp", "amplifier_gliding",
                                          "amplifier_settled", "one_pole", "svf_low", "svf_high", "svf_band",
                                          "svf_reject", "svf_damped"};
  for (UInt32 frames : kBlocks) {
    const std::string suffix = Suffix(frames);
    benchmark::RegisterBenchmark(("multiply" + suffix).c_str(), Multiply, frames);
    for (int kind = 0; kind < 4; ++kind)
      benchmark::RegisterBenchmark((kinds[size_t(kind)] + suffix).c_str(), Amplifier, frames, kind);
    benchmark::RegisterBenchmark(("one_pole" + suffix).c_str(), OnePole, frames);
    for (SInt16 type = 0; type < 5; ++type)
      benchmark::RegisterBenchmark((kinds[size_t(5 + type)] + suffix).c_str(), StateVariable, frames, type);
  }
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nTime / time of the multiply loop over the same block\n%-20s", "");
  for (UInt32 frames : kBlocks) std::printf(" %10u", frames);
  std::printf("\n");
  for (const std::string& kind : kinds) {
    std::printf("%-20s", kind.c_str());
    for (UInt32 frames : kBlocks) {
      const std::string suffix = Suffix(frames);
      const double base = reporter.Time("multiply" + suffix), ours = reporter.Time(kind + suffix);
      std::printf(" %10.2f", base > 0 && ours > 0 ? ours / base : 0.0);
    }
    std::printf("\n");
  }
  benchmark::Shutdown();
  return 0;
}
