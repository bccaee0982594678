// The equalisers' and reverbs' speed: 10 minutes of stereo 48 kHz audio in 512-frame blocks, as an effect
// slot runs them, through the seven-band equaliser, the four-stage resonant low-pass and both reverbs,
// beside sox running matching effects over the same audio (a 32-bit float WAVE file) in the same run:
//   equaliser  ours: all 7 bands at +3 dB                 sox: equalizer at the 7 centres, 1 octave wide, +3 dB
//   low-pass   ours: 4 stages at 4 kHz, resonance 0       sox: lowpass 4000 four times
//   reverbs    ours: the defaults (decay 0.5, damping 0.3) sox: reverb (its defaults)
// The goals: each at least sox's rate (sox's time / ours at least 1.0, sox's time taking in its reading of
// the file, which `sox in.wav -n` alone shows), the worst block under 2 % of a block's period (512 frames
// at 48 kHz: 10.67 ms, so 213 us) and the 99.9th percentile under 1 %; each effect's line names what its
// worst block met (Support/BuiltInEffectRuns.h runs the blocks as the render thread does). --runs=N (3 by default) keeps the fastest run of each; the
// worst block is the worst of every run (the fastest run's 99.9th percentile is given beside it). Audio and
// files live in a folder of $TMPDIR, removed at the end.
#include <memory>
#include <string>

#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Support/BuiltInEffectRuns.h"

// The blocks' allocations counted on the thread that runs them.
TPH_COUNTED_OPERATOR_NEW()

namespace {

using tph::bench::kRate;
using tph::bench::TurnOn;

template <class Reverb>
std::unique_ptr<Reverb> MakeReverb() {
  auto reverb = std::make_unique<Reverb>();
  if (reverb->Initialize(kRate) != 0) return nullptr;
  TurnOn(*reverb);
  return reverb;
}

}  // namespace

int main(int argc, char** argv) {
  tph::bench::EffectTable table(argc, argv, "tph-filter-reverb-bench");
  if (!table.Ready()) {
    std::fprintf(stderr, "the audio file could not be written\n");
    return 1;
  }
  auto equaliser = std::make_unique<CEfx7BandsEQ>();
  equaliser->DoSetSampleRate(kRate);
  auto lowPass = std::make_unique<CEfxSVFilter>();
  auto reverb1 = MakeReverb<CEfxReverbFDN>();
  auto reverb2 = MakeReverb<CEfxReverbPAllPass>();
  if (equaliser->Initialize() != 0 || lowPass->Initialize(0, kRate) != 0 || !reverb1 || !reverb2) return 1;
  TurnOn(*equaliser);
  TurnOn(*lowPass);
  std::string soxEqualiser;
  for (UInt32 band = 0; band < C7BandGraphicEQ::kNumOfBands; ++band) {
    CEfx7BandsEQ::EQChannelGainMsg gain{0, band, 3.0f};  // linked: both channels
    equaliser->DoCommand(kEfx7BandsEQCmd_SetChannelGain, &gain);
    const float centre = equaliser->GetBandCenterFrequency(SInt32(band));
    soxEqualiser += "equalizer " + std::to_string(int(centre)) + " 1o 3 ";
  }
  float cutOff = 4000.0f;
  UInt32 stages = 4;
  lowPass->DoCommand(kEfxSVFilterCmd_SetCutOff, &cutOff);
  lowPass->DoCommand(kEfxSVFilterCmd_SetSlope, &stages);
  return table.Print({{"7-band equaliser", equaliser.get(), soxEqualiser},
                      {"4-stage low-pass", lowPass.get(), "lowpass 4000 lowpass 4000 lowpass 4000 lowpass 4000"},
                      {"Reverb 1", reverb1.get(), "reverb"},
                      {"Reverb 2", reverb2.get(), "reverb"}});
}
