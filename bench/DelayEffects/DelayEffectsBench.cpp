// The delay family's speed: 10 minutes of stereo 48 kHz audio in 512-frame blocks, as an effect slot runs
// them, through the chorus, the delay with feedback and the multi-tap delay, beside sox running its chorus
// and echos effects with matching settings over the same audio (a 32-bit float WAVE file) in the same run:
//   chorus     ours: 25 ms, depth 0.3, 0.1 Hz, balance 0.5   sox: chorus 0.7 0.9 25 0.4 0.1 7.5 -s
//   feedback   ours: 500 ms, feedback 0.5, 8 kHz, balance 0.5 sox: echos 0.8 0.7 500 0.5
//   multi-tap  ours: taps at 100 to 400 ms, levels 0.6 to 0.3  sox: echos 0.8 0.5 100 0.6 200 0.5 300 0.4 400 0.3
// The goals: each at least sox's rate (sox's time / ours at least 1.0, sox's time taking in its reading of
// the file, which `sox in.wav -n` alone shows), the worst block under 2 % of a block's period (512 frames
// at 48 kHz: 10.67 ms, so 213 us) and the 99.9th percentile under 1 %; each effect's line names what its
// worst block met (Support/BuiltInEffectRuns.h runs the blocks as the render thread does). --runs=N (3 by default) keeps the fastest run of each; the
// worst block is the worst of every run (on a busy machine it is the scheduler's: the 99.9th percentile of
// the fastest run's blocks is given beside it). Audio and files live in a folder of $TMPDIR, removed at the end.
#include <memory>
#include <vector>

#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Support/BuiltInEffectRuns.h"

// The blocks' allocations counted on the thread that runs them.
TPH_COUNTED_OPERATOR_NEW()

namespace {

using tph::bench::kRate;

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
  tph::bench::EffectTable table(argc, argv, "tph-delay-bench");
  if (!table.Ready()) {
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
  return table.Print({{"chorus", chorus.get(), "chorus 0.7 0.9 25 0.4 0.1 7.5 -s"},
                      {"feedback delay", feedback.get(), "echos 0.8 0.7 500 0.5"},
                      {"multi-tap delay", multiTap.get(), "echos 0.8 0.5 100 0.6 200 0.5 300 0.4 400 0.3"}});
}
