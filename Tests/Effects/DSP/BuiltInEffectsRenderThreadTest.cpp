// The delay family, the equalisers, the filter, the reverbs and the normalize-to gain on the render thread: one thread processes every effect without pause while the main
// thread changes their settings through the panes' commands, selects and loads programs and initialises
// them again (which replaces their lines and buffers). The render thread allocates nothing, always gets a
// finite output or a skip, and nothing it reads is freed under it (AddressSanitizer in the ci preset; the
// sharing is written to be ThreadSanitizer-clean). Operator new is counted by DSPRenderThreadTest.cpp's
// replacement (Support/AllocationCounter.h).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxNormalizeTo.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "RenderLoop.h"
#include "Support/AllocationCounter.h"
#include "Support/TestMemoryStream.h"

namespace tph::test {
namespace {

// The block length for every call: the cycle's buffers are sized to it, and a successful call has
// to deliver exactly this many frames.
constexpr UInt32 kFrames = 256;

// One render cycle: every effect processes a block of a sine; the results a cycle may not get.
class EffectsCycle {
public:
  // All four buffers get their full size here, so that operator() makes no allocation of its own
  // on the render thread. Both input channels hold the same sine, 0.05 radians a frame, which is
  // about 351 Hz at 44100.
  explicit EffectsCycle(const std::vector<CTphEffect*>& inEffects)
      : mEffects(inEffects), mLeft(kFrames), mRight(kFrames), mOutLeft(kFrames), mOutRight(kFrames) {
    for (UInt32 i = 0; i < kFrames; ++i) mLeft[i] = mRight[i] = std::sin(0.05f * float(i));
  }
  // Returns how many effects gave an unexpected result, 0 for a good cycle. The pointer arrays are
  // rebuilt from this object's own vectors on each call, so a copied or moved cycle never points
  // into another's buffers.
  int operator()() {
    float* in[] = {mLeft.data(), mRight.data()};
    float* out[] = {mOutLeft.data(), mOutRight.data()};
    int unexpected = 0;
    for (CTphEffect* effect : mEffects) {
      // Starts at 0 for each effect: a count left over from the one before would let a call that
      // delivered nothing pass.
      UInt32 delivered = 0;
      const SInt16 result = effect->ProcessAudioBuffersASync(0, in, out, 2, kFrames, kFrames, &delivered, 0, 44100.0f);
      bool sane = result == kResultLockedSkipped || (result == 0 && delivered == kFrames);
      // between the freeing of the old buffers and the making of the new ones
      sane = sane || result == kResultMissingObject || result == kResultBuffersNotAllocated;
      // Samples are judged only after a result of 0. The effects share one pair of output buffers,
      // so after a skip these may still hold the previous effect's block.
      if (result == 0)
        for (UInt32 i = 0; i < kFrames; ++i) sane = sane && std::isfinite(mOutLeft[i]) && std::isfinite(mOutRight[i]);
      // Counts the effect once, however many of its samples are not finite.
      if (!sane) ++unexpected;
    }
    return unexpected;
  }

private:
  // Not owned: the effects have to outlive the cycle.
  std::vector<CTphEffect*> mEffects;
  std::vector<float> mLeft, mRight, mOutLeft, mOutRight;
};

class BuiltInEffectsRenderThread : public BuiltInEffectTest {};

TEST_F(BuiltInEffectsRenderThread, SettingsProgramsBanksAndSetUpChangeWhileTheRenderThreadProcesses) {
  const auto chorus = MakeEffect<CEfxChorus>();
  const auto dual = MakeEffect<CEfxDualDelayWFbk>();
  const auto multiTap = MakeEffect<CEfxMultiTapDelayWFbk>();
  const auto stereoizer = MakeEffect<CEfxStereoizer>();
  const auto equaliser = std::make_unique<CEfx7BandsEQ>();
  ASSERT_EQ(equaliser->Initialize(), 0);
  UInt8 on = 1;
  equaliser->DoCommand(kAudioGenCmd_TurnOn, &on);
  const auto filter = std::make_unique<CEfxSVFilter>();
  ASSERT_EQ(filter->Initialize(0, 44100), 0);
  filter->DoCommand(kAudioGenCmd_TurnOn, &on);
  const auto parametric = std::make_unique<CEfxParametricFilter>();
  ASSERT_EQ(parametric->Initialize(44100), 0);
  parametric->DoCommand(kAudioGenCmd_TurnOn, &on);
  const auto reverb1 = std::make_unique<CEfxReverbFDN>();
  const auto reverb2 = std::make_unique<CEfxReverbPAllPass>();
  // The casts give both elements one pointer type, without which the braced list has no type to
  // deduce.
  for (CEfxReverb* reverb : {static_cast<CEfxReverb*>(reverb1.get()), static_cast<CEfxReverb*>(reverb2.get())}) {
    ASSERT_EQ(reverb->Initialize(44100), 0);
    reverb->DoCommand(kAudioGenCmd_TurnOn, &on);
  }
  const auto normalize = std::make_unique<CEfxNormalizeTo>();
  CEfxNormalizeTo::NormalizeToPrms peak;
  // Kept in the outer scope because the loop passes the same settings again at each new
  // Initialize.
  peak.mPeakValue = 0.5;
  ASSERT_EQ(normalize->Initialize(2, &peak), 0);
  normalize->DoCommand(kAudioGenCmd_TurnOn, &on);
  SendTap(*multiTap, kEfxMultiTapCmd_SetTapLevel, 0.8f, 0);
  SendTap(*multiTap, kEfxMultiTapCmd_SetTapFeedbackDepth, 1.0f, 0);
  // Saved once, before the render loop starts; every turn then loads this same bank again.
  TestMemoryStream dualBank;
  ASSERT_EQ(dual->DoSaveBank(&dualBank), 0);
  // Comes after the set-up, so that the allocations made there do not count towards the run.
  ResetCountedAllocations();
  {
    // The inner block ends the render loop's life before that of the effects, to which the cycle
    // holds bare pointers.
    RenderLoop render(EffectsCycle({chorus.get(), dual.get(), multiTap.get(), stereoizer.get(), equaliser.get(), filter.get(),
                               parametric.get(), reverb1.get(), reverb2.get(), normalize.get()}));
    for (UInt32 turn = 0; turn < 60; ++turn) {
      // Runs 0 to 6, so every setting below sweeps a small range that includes its lowest value:
      // the chorus delay time goes from 1 to 19, and t / 7 stays between 0 and about 0.857.
      const float t = float(turn % 7);
      Send(*chorus, kEfxDelayCmd_SetDelayTime, 1.0f + 3.0f * t);
      Send(*chorus, kEfxChorusCmd_SetLFODepth, 0.1f * t);
      Send(*chorus, kEfxChorusCmd_SetLFORate, 0.5f * t);
      Send(*dual, kEfxDualDelayCmd_SetLeftDelayTime, 10.0f * t);
      Send(*dual, kEfxDualDelayCmd_SetRightFeedbackDepth, 0.15f * t);
      Send(*dual, kEfxDualDelayCmd_SetLeftFeedbackCutoff, 3000.0f * t);
      // The tap cycles through 0 to 3 while t cycles through seven values. As 4 and 7 share no
      // factor, each tap meets every value within 28 turns.
      SendTap(*multiTap, kEfxMultiTapCmd_SetTapDelayTime, 2.0f * t, turn % 4);
      SendTap(*multiTap, kEfxMultiTapCmd_SetTapPanpot, 0.1f * t, turn % 4);
      Send(*stereoizer, kEfxDelayCmd_SetDelayTime, 2.0f * t);
      UInt32 program = turn % 16;
      // The second field equals t, so each of its values always comes with the same gain: 0 with
      // -6, 3 with 0, 6 with +6.
      CEfx7BandsEQ::EQChannelGainMsg band{turn % 2, turn % 7, 2.0f * t - 6.0f};
      equaliser->DoCommand(kEfx7BandsEQCmd_SetChannelGain, &band);
      equaliser->DoSetParameterValue(SInt32(turn % 14), t);
      equaliser->DoCommand(kAudioEffectCmd_SetProgram, &program);
      Send(*filter, kEfxSVFilterCmd_SetCutOff, 1000.0f * t);
      Send(*filter, kEfxSVFilterCmd_SetResonance, t / 7.0f);
      UInt32 slope = turn % 5, type = turn % 5;
      filter->DoCommand(kEfxSVFilterCmd_SetSlope, &slope);
      filter->DoCommand(kEfxSVFilterCmd_SetType, &type);
      multiTap->DoCommand(kAudioEffectCmd_SetProgram, &program);
      // On turn 5, for example, this sends {1, 6, 0.714, 2500}.
      CEfxParametricFilter::EQPrmsMsg band2{turn % 4, 3.0f * t - 9.0f, t / 7.0f, 500.0f * t};
      parametric->DoCommand(kEfxParametricCmd_SetBand, &band2);
      parametric->DoSetParameterValue(SInt32(turn % 14), t / 7.0f);
      parametric->DoCommand(kAudioEffectCmd_SetProgram, &program);
      for (CEfxReverb* reverb : {static_cast<CEfxReverb*>(reverb1.get()), static_cast<CEfxReverb*>(reverb2.get())}) {
        Send(*reverb, kEfxReverbCmd_SetPreDelay, 10.0f * t);
        Send(*reverb, kEfxReverbCmd_SetDecay, t / 7.0f);
        Send(*reverb, kEfxReverbCmd_SetHFDump, t / 7.0f);
        Send(*reverb, kEfxReverbCmd_SetBalance, t / 7.0f);
        Send(*reverb, kEfxReverbCmd_SetMaxDelayLine, 80.0f + 10.0f * t);
        Send(*reverb, kEfxReverbCmd_SetMaxAllPass, 5.0f + t);
        reverb->DoCommand(kAudioEffectCmd_SetProgram, &program);
        // On every third turn, while the render thread may be inside the same reverb.
        if (turn % 3 == 0) reverb->DoCommand(kAudioProcCmd_ClearHistory, nullptr);
      }
      Send(*normalize, kEfxNormalizeToCmd_SetTargetLevel, -t);
      normalize->DoSetParameterValue(SInt32(turn % 2), 0.1f * t);
      // The load before left the marker further on in the stream; without the rewind this one
      // would not start at the bank's beginning.
      dualBank.SetMarker(0, streamFrom_Start);
      EXPECT_EQ(dual->DoLoadBank(&dualBank), 0);
      // Six times in the run, on turns 0, 10, 20 to 50. The rate alternates where it depends on
      // the turn: 44100 on 0, 20 and 40, 48000 on 10, 30 and 50.
      if (turn % 10 == 0) {
        EXPECT_EQ(chorus->Initialize(turn % 20 ? 48000 : 44100, -1), 0);
        // The second argument differs each time, 4410 to 4460, so no two of these calls ask for
        // the same set-up.
        EXPECT_EQ(multiTap->Initialize(44100, 4410 + turn), 0);
        // The equaliser's Initialize takes no rate, so the rate is given first, in a call of its
        // own.
        EXPECT_EQ(equaliser->DoSetSampleRate(turn % 20 ? 48000 : 44100), 0);
        EXPECT_EQ(equaliser->Initialize(), 0);
        EXPECT_EQ(filter->Initialize(turn % 5, 44100), 0);
        EXPECT_EQ(parametric->Initialize(turn % 20 ? 48000 : 44100), 0);
        EXPECT_EQ(reverb1->Initialize(turn % 20 ? 48000 : 44100), 0);
        EXPECT_EQ(reverb2->Initialize(44100), 0);
        // Sets up one inner network again by itself, right after the whole reverb.
        EXPECT_EQ(reverb2->GetNetworkA()->Initialize(44100.0f, 20.0f, 40.0f), 0);
        EXPECT_EQ(normalize->Initialize(2, &peak), 0);
        // Holds until the next tenth turn: bypassed on turns 10 to 19, processing again on 20 to
        // 29.
        UInt8 bypass = turn % 20 ? 1 : 0;
        stereoizer->DoCommand(kAudioProcCmd_SetBypass, &bypass);
      }
      // Ties the two threads together: without a wait, all 60 turns could be over before the
      // render thread had met most of the changes.
      render.WaitForCycles(1);
    }
    render.ExpectCleanRun();
  }
}

}  // namespace
}  // namespace tph::test
