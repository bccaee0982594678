// The pitch change and the two grain effects processed on a render thread while the main thread changes
// their ratios, grains and bypass and sets them up again (clean under ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/Errors/ResultCodes.h"
#include "DriverBlock.h"
#include "Effects/DSP/CEfxPitchChanger.h"
#include "Effects/DSP/CEfxRTFreqShifter.h"
#include "Effects/DSP/CEfxRTTimeStretcher.h"
#include "GrainStreams.h"

namespace tph::test {
namespace {

// Runs three effects on a render thread in 512-frame blocks while the main thread makes 60 turns
// of commands and set-ups on the same objects. The threads share the effects and three atomics: a
// stop flag, a count of unexpected outcomes and a count of finished render cycles. The cycle count
// paces the main loop, and the outcome count is judged after the join.
constexpr UInt32 kBlock = 512;

using GrainEffectsRenderThread = BuiltInEffectTest;

}  // namespace

TEST_F(GrainEffectsRenderThread, RatiosGrainsAndSetUpChangeWhileTheRenderThreadProcesses) {
  DriverBlock driver(kBlock);
  CEfxPitchChanger pitch;
  CEfxRTFreqShifter shifter;
  CEfxRTTimeStretcher stretcher;
  ASSERT_EQ(pitch.Initialize(), 0);
  ASSERT_EQ(shifter.Initialize(44100.0f), 0);
  ASSERT_EQ(stretcher.Initialize(441000, 44100, 0.0f), 0);
  UInt8 on = 1;
  for (CTphEffect* effect : {static_cast<CTphEffect*>(&pitch), static_cast<CTphEffect*>(&shifter),
                             static_cast<CTphEffect*>(&stretcher)})
    effect->DoCommand(kAudioGenCmd_TurnOn, &on);

  std::atomic<bool> stop{false};
  std::atomic<int> unexpected{0};
  std::atomic<UInt32> cycles{0};
  std::thread render([&] {
    // Two blocks long because the pitch changer is fed 1024 input frames a call and the stretcher
    // 700.
    StereoSignal in(2 * kBlock, Sine(440.0, 44100.0), Sine(660.0, 44100.0));
    StereoSignal out(2 * kBlock);
    while (!stop.load()) {
      for (CTphEffect* effect : {static_cast<CTphEffect*>(&pitch), static_cast<CTphEffect*>(&shifter),
                                 static_cast<CTphEffect*>(&stretcher)}) {
        UInt32 delivered = 0;
        const UInt32 inFrames = effect == &pitch ? 2 * kBlock : effect == &stretcher ? 700 : kBlock;
        const SInt16 result =
            effect->ProcessAudioBuffersSync(0, in.At(0), out.At(0), 2, inFrames, kBlock, &delivered, 0, 44100.0f);
        // Two non-zero codes are tolerated, since a call can meet an effect while the main thread
        // is changing it. A delivered count above 512 clears the flag, and the && below then stops
        // the loop from reading the output.
        bool sane = result == 0 || result == kResultLockedSkipped || result == kResultMissingObject;
        sane = sane && delivered <= kBlock;
        for (UInt32 i = 0; i < delivered; ++i) sane = sane && std::isfinite(out.channel[0][i]);
        if (!sane) unexpected.fetch_add(1);
      }
      cycles.fetch_add(1);
    }
  });
  for (UInt32 turn = 0; turn < 60; ++turn) {
    // Runs 0 to 6, so the pitch ratio spans 0.5 to 2.0, the grain 1 to 13 and the stretch 0.6 to
    // 1.8.
    const double t = double(turn % 7);
    CEfxPitchChanger::SetPitchChangeMsg ratio{0.5 + 0.25 * t, 0.0};
    pitch.DoCommand(kPitchChangerCmd_SetRatio, &ratio);
    shifter.DoCommand(kPitchChangerCmd_SetRatio, &ratio);
    double grain = 1.0 + 2.0 * t, stretch = 0.6 + 0.2 * t;
    shifter.DoCommand(kFreqShifterCmd_SetGrainSize, &grain);
    stretcher.DoCommand(kTimeStretcherCmd_SetRatio, &stretch);
    stretcher.DoCommand(kTimeStretcherCmd_SetGrainSize, &grain);
    UInt8 bypass = turn % 4 == 0 ? 1 : 0;
    shifter.DoCommand(kAudioProcCmd_SetBypass, &bypass);
    stretcher.DoCommand(kAudioProcCmd_SetBypass, &bypass);
    if (turn % 5 == 0) stretcher.DoCommand(kAudioProcCmd_ClearHistory, nullptr);
    // Turns 0, 20 and 40, with the shifter at 44100, 48000 and 44100.
    if (turn % 20 == 0) {
      EXPECT_EQ(pitch.Initialize(), 0);
      EXPECT_EQ(shifter.Initialize(turn % 40 ? 48000.0f : 44100.0f), 0);
      EXPECT_EQ(stretcher.Initialize(441000, 44100, 0.0f), 0);
    }
    // Waits for a cycle to finish; otherwise all the turns could pass before the render thread had
    // processed anything.
    for (const UInt32 seen = cycles.load(); cycles.load() == seen;) std::this_thread::yield();
  }
  stop.store(true);
  // The lambda holds the locals by reference, so the thread must end before they are destroyed.
  render.join();
  EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace tph::test
