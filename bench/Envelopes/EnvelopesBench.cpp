// The fades' speed: 10 minutes of stereo 48 kHz audio in 512-frame blocks, as a PlayList region runs them at
// their file frames, through a Fade effect laid over the whole file, beside sox fading the same audio (a
// 32-bit float WAVE file) with the same lengths in the same run:
//   fade-in    ours: levels 0, 1, 1, a fade-in of 60 s (linear)         sox: fade t 60
//   fade-out   ours: levels 1, 1, 0, a fade-out of the last 60 s        sox: fade t 0 600 60
// The goal: each at least sox's rate (sox's time / ours at least 1.0, sox's time taking in its reading of the
// file, which `sox in.wav -n` alone shows). Then the time to build the table of a Bezier curve through 64
// control points: the first (which evaluates the curve's Bernstein values), a second stage of the same
// degree (which shares them), and one point moved. --runs=N (3 by default) keeps the fastest run.
#include <chrono>
#include <cstdio>
#include <memory>

#include "Core/EditModel/CAudioSelection.h"
#include "Effects/DSP/CEfxInOutGain.h"
#include "Effects/DSP/CEnvelopeStage.h"
#include "Support/BuiltInEffectRuns.h"

// The blocks' allocations counted on the thread that runs them.
TPH_COUNTED_OPERATOR_NEW()

namespace {

using tph::bench::kFrames;
using tph::bench::kRate;

// A fade over the whole audio with the levels and the fade of the command, in seconds.
std::unique_ptr<CEfxInOutGain> MakeFade(float inBefore, float inMain, float inAfter, SInt32 inCommand,
                                        UInt32 inSeconds) {
  auto fade = std::make_unique<CEfxInOutGain>();
  const CAudioSelection all(2, 0, UInt32(kFrames));
  if (fade->Initialize(kRate, &all, inBefore, inMain, inAfter) != 0) return nullptr;
  CEfxInOutGain::SetEfxInOutFadeMsg length{2, 0, inSeconds * kRate};
  if (fade->DoCommand(inCommand, &length) != 0) return nullptr;
  UInt8 on = 1;
  fade->DoCommand(kAudioGenCmd_TurnOn, &on);
  return fade;
}

double Microseconds(tph::bench::Clock::time_point inBegin) {
  return std::chrono::duration<double, std::micro>(tph::bench::Clock::now() - inBegin).count();
}

// The fastest of the runs of a stage's table from 64 points: a new degree, the same degree again, a point moved.
void PrintBezierTimes(int inRuns) {
  double first = 1e30, shared = 1e30, moved = 1e30;
  EnvelopeFadePrms curve{};
  curve.kind = kEnvFadeByControlPoints;
  curve.controlPoints.count = kEnvMaxControlPoints;
  for (SInt32 i = 0; i < kEnvMaxControlPoints; ++i) {
    curve.controlPoints.x[i] = (i + 1) / 65.0;
    curve.controlPoints.y[i] = ((i * 37) % 65) / 65.0;
  }
  for (int run = 0; run < inRuns; ++run) {
    // each run starts without any stage holding the degree, so the first build evaluates the basis
    auto a = std::make_unique<CEnvelopeStage>(0.0, 1.0, 1000, 0);
    auto begin = tph::bench::Clock::now();
    if (a->SetEnvelopeFadePrms(&curve) != 0) std::printf("the curve was refused\n");
    first = std::min(first, Microseconds(begin));
    CEnvelopeStage b(0.0, 1.0, 1000, 0);
    begin = tph::bench::Clock::now();
    b.SetEnvelopeFadePrms(&curve);
    shared = std::min(shared, Microseconds(begin));
    begin = tph::bench::Clock::now();
    a->SetEnvFadeControlPoint(31, 0.5, 0.9);
    moved = std::min(moved, Microseconds(begin));
  }
  std::printf("\nthe table of a 64-point Bezier curve (4097 curve points, 4096 entries), fastest of %d runs\n", inRuns);
  std::printf("%-34s %12.1f us\n", "first stage (basis evaluated)", first);
  std::printf("%-34s %12.1f us\n", "second stage (basis shared)", shared);
  std::printf("%-34s %12.1f us\n", "one control point moved", moved);
}

}  // namespace

int main(int argc, char** argv) {
  tph::bench::EffectTable table(argc, argv, "tph-envelope-bench");
  if (!table.Ready()) {
    std::fprintf(stderr, "the audio file could not be written\n");
    return 1;
  }
  auto fadeIn = MakeFade(0.0f, 1.0f, 1.0f, kFadeCmd_SetFadeIn, 60);
  auto fadeOut = MakeFade(1.0f, 1.0f, 0.0f, kFadeCmd_SetFadeOut, 60);
  if (!fadeIn || !fadeOut) return 1;
  const int result =
      table.Print({{"fade-in", fadeIn.get(), "fade t 60"}, {"fade-out", fadeOut.get(), "fade t 0 600 60"}});
  PrintBezierTimes(tph::bench::RunsArgument(argc, argv));
  return result;
}
