// What the effect's output stage costs the render thread, beside the same mix made with the reference
// BLAS in the same run: FillOutBufferArray on 512 stereo frames at balance 0.5, accumulating into the out
// buffers, after output gains that are not 1 (0.5 and 2.0 in turn, so that the signal neither decays nor
// grows), against cblas_sscal (the gains) and two cblas_saxpy (the wet and the dry halves) per channel.
// The goal: at most 1.2 times the BLAS mix.
#include <benchmark/benchmark.h>
#include <cblas.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Effects/Hosting/CAudioEffect.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kFrames = 512;
constexpr float kBalance = 0.5f;

struct StereoBuffers {
  StereoBuffers() {
    for (UInt32 c = 0; c < 2; ++c) {
      dry[c].resize(kFrames);
      wet[c].resize(kFrames);
      out[c].assign(kFrames, 0.0f);
      for (UInt32 i = 0; i < kFrames; ++i) {
        dry[c][i] = 0.7f * std::sin(0.013f * float(i) + float(c));
        wet[c][i] = 0.6f * std::cos(0.029f * float(i) + float(c));
      }
      dryP[c] = dry[c].data();
      wetP[c] = wet[c].data();
      outP[c] = out[c].data();
    }
  }
  std::vector<float> dry[2], wet[2], out[2];
  float* dryP[2];
  float* wetP[2];
  float* outP[2];
};

void OutputStage(benchmark::State& ioState) {
  StereoBuffers b;
  CAudioEffect effect;
  CAudioGenerator::SetGainMsg half{0.5f}, twice{2.0f};
  for (auto _ : ioState) {
    effect.DoSetChannelGain(&half, 2);  // both channels
    effect.FillOutBufferArray(b.dryP, b.wetP, b.outP, 2, kFrames, true, kBalance);
    effect.DoSetChannelGain(&twice, 2);
    effect.FillOutBufferArray(b.dryP, b.wetP, b.outP, 2, kFrames, true, kBalance);
    benchmark::ClobberMemory();
  }
}

void ReferenceBLAS(benchmark::State& ioState) {
  StereoBuffers b;
  for (auto _ : ioState) {
    for (float gain : {0.5f, 2.0f}) {
      for (UInt32 c = 0; c < 2; ++c) {
        cblas_sscal(kFrames, gain, b.wetP[c], 1);
        cblas_saxpy(kFrames, kBalance, b.wetP[c], 1, b.outP[c], 1);
        cblas_saxpy(kFrames, 1.0f - kBalance, b.dryP[c], 1, b.outP[c], 1);
      }
    }
    benchmark::ClobberMemory();
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("output_stage/512", OutputStage);
  benchmark::RegisterBenchmark("reference_blas/512", ReferenceBLAS);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double blas = reporter.Time("reference_blas/512"), ours = reporter.Time("output_stage/512");
  std::printf("\nTime / time of the same mix with the reference BLAS (goal)\n");
  std::printf("%-40s %8.2f   (at most 1.2)\n", "output stage, 512 stereo frames", blas > 0 ? ours / blas : 0.0);
  benchmark::Shutdown();
  return 0;
}
