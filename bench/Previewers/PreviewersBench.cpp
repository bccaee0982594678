// What a preview costs the render thread, beside libsamplerate in the same run: the previewer's render path
// on 512 stereo frames of a 48 kHz file for a 44.1 kHz device through an effect that needs sample-accurate
// cycling and only copies (so the effect's own work is left out): the player's 557 frames read, copied and
// resampled to 512, against libsamplerate's SRC_LINEAR converting the same 557 stereo frames to 512 (goal:
// at most 1.2 times its time). And eight effect slots in a row, each holding an effect that copies, on 512
// stereo frames (goal: under 20 us). libsamplerate is used here only, never by the program.
#include <benchmark/benchmark.h>
#include <samplerate.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "AudioEngine/CAudioEffectControl.h"
#include "Effects/Hosting/CAudioEffectCreators.h"
#include "Effects/Hosting/CEffectSlotHost.h"
#include "Effects/Previewers/CAEPreviewer.h"
#include "Effects/Previewers/PreviewerTestSupport.h"
#include "Support/RunTimesReporter.h"

namespace {

constexpr UInt32 kFrames = 512;
constexpr UInt32 kFileFrames = 557;  // trunc(48000 / 44100 x 512)

// Copies its input: the effect's own work left out of the figures.
class CopyEffect : public CAudioEffect {
public:
  explicit CopyEffect(bool inSampleAccurate) : mSampleAccurate(inSampleAccurate) {}
  ~CopyEffect() override { Lock(); }
  Boolean NeedsSampleAccurateCycling() override { return mSampleAccurate; }
  using CAudioIOProcessor::ProcessAudioBuffers;
  SInt16 ProcessAudioBuffers(UInt32, float** inBuffers, float** outBuffers, UInt16 inChannels, UInt32 inFrames,
                             UInt32* outDelivered, UInt8, float, UInt8) override {
    for (UInt16 c = 0; c < inChannels; ++c) std::memcpy(outBuffers[c], inBuffers[c], inFrames * sizeof(float));
    *outDelivered = inFrames;
    return 0;
  }

private:
  bool mSampleAccurate;
};

void PreviewerRender(benchmark::State& ioState) {
  auto* player = new tph::test::FramePlayer(48000.0f, 2, 0, 1u << 30);
  auto* effect = new CopyEffect(true);
  auto* previewer = new CAEPreviewer;
  previewer->Initialize(player, effect, 2);
  previewer->DoCommand(kTransportCmd_PlayForward, nullptr);
  std::vector<float> left(kFrames), right(kFrames);
  float* out[2] = {left.data(), right.data()};
  for (auto _ : ioState) {
    UInt32 done = 0;
    previewer->FillAudioBuffers(0, out, 2, kFrames, &done, 0, 44100.0f);
    if (player->GetSamplePosition() > (1u << 29)) player->Place(0);
    benchmark::DoNotOptimize(done);
    benchmark::ClobberMemory();
  }
  previewer->Release(nullptr);
  effect->Release(nullptr);
  player->Release(nullptr);
}

void LibsamplerateLinear(benchmark::State& ioState) {
  int error = 0;
  SRC_STATE* state = src_new(SRC_LINEAR, 2, &error);
  std::vector<float> in(kFileFrames * 2), out(kFrames * 2);
  for (UInt32 k = 0; k < kFileFrames; ++k) {
    in[2 * k] = tph::test::FrameValue(k, 0) * 1e-4f;
    in[2 * k + 1] = tph::test::FrameValue(k, 1) * 1e-4f;
  }
  SRC_DATA data{};
  data.data_in = in.data();
  data.data_out = out.data();
  data.input_frames = kFileFrames;
  data.output_frames = kFrames;
  data.src_ratio = 44100.0 / 48000.0;
  for (auto _ : ioState) {
    src_process(state, &data);
    benchmark::DoNotOptimize(data.output_frames_gen);
    benchmark::ClobberMemory();
  }
  src_delete(state);
}

void EightSlots(benchmark::State& ioState) {
  CAudioEffectCreators::RegisterIntEffect(
      6,
      [](UInt32, CAudioEffect** outEffect) -> SInt16 {
        auto* effect = new CopyEffect(false);
        effect->AllocateAudioBuffers(8192, 2);
        *outEffect = effect;
        return 0;
      },
      CAudioEffectCreators::Pane{});
  CEffectSlotHost::Install();
  std::vector<std::unique_ptr<CAudioEffectControl>> slots;
  for (int n = 0; n < 8; ++n) {
    slots.push_back(std::make_unique<CAudioEffectControl>());
    slots.back()->Initialize(0, 8192);
    CAudioEffectControl::NewEffectMsg message{kAudioEffectTypeIntEffect, 6};
    slots.back()->DoCommand(kAudioEffectCtrlCmd_NewEffect, &message);
  }
  std::vector<float> aL(kFrames, 0.25f), aR(kFrames, -0.25f), bL(kFrames), bR(kFrames);
  float* a[2] = {aL.data(), aR.data()};
  float* b[2] = {bL.data(), bR.data()};
  for (auto _ : ioState) {
    for (auto& slot : slots) {
      UInt32 done = 0;
      slot->ProcessAudioBuffersASync(0, a, b, 2, kFrames, kFrames, &done, 0, 44100.0f);
      std::swap(a[0], b[0]);
      std::swap(a[1], b[1]);
    }
    benchmark::ClobberMemory();
  }
  slots.clear();
  CAudioEffectHost::Install(nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("previewer_render/512", PreviewerRender);
  benchmark::RegisterBenchmark("src_linear/512", LibsamplerateLinear);
  benchmark::RegisterBenchmark("eight_slots/512", EightSlots);
  benchmark::Initialize(&argc, argv);
  tph::bench::RunTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const double src = reporter.Time("src_linear/512"), ours = reporter.Time("previewer_render/512");
  std::printf("\nTime / time of libsamplerate's SRC_LINEAR on the same frames (goal)\n");
  std::printf("%-48s %8.2f   (at most 1.2)\n", "previewer render, 512 stereo frames 48 -> 44.1", src > 0 ? ours / src : 0.0);
  std::printf("%-48s %8.2f us (under 20)\n", "eight slots of copying effects, 512 frames", reporter.Time("eight_slots/512") / 1000.0);
  benchmark::Shutdown();
  return 0;
}
