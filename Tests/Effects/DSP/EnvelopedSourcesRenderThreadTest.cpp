// The effects that sum enveloped sources on the render thread: one thread processes each of them
// without pause (the sources refilled before every block, since the envelopes work in place) while the
// main thread sends the panes' messages and sets the effects up again, which replaces their envelopes.
// The render thread allocates nothing, always gets a finite output of every frame or a skip, and
// nothing it reads is freed under it (AddressSanitizer in the ci preset, ThreadSanitizer in the tsan
// preset). Operator new is counted by DSPRenderThreadTest.cpp's replacement.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Core/EditModel/CAudioLoop.h"
#include "Core/EditModel/CAudioSelection.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CEfxMix.h"
#include "Effects/DSP/CEfxXFade.h"
#include "Effects/DSP/CEfxXFadeLoop.h"
#include "Effects/DSP/CEfxXPaste.h"
#include "EnvelopedSourcesTestSupport.h"
#include "RenderLoop.h"
#include "Support/AllocationCounter.h"

namespace tph::test {
namespace {

constexpr UInt32 kFrames = 256;

struct Rendered {
  CTphEffect* effect;
  UInt32 sources;
};

// One render cycle: every effect processes a block of its sources, each refilled first (the envelopes
// work in place), at a position running through the envelopes' ranges; the results a cycle may not get.
class SourcesCycle {
public:
  explicit SourcesCycle(const std::vector<Rendered>& inEffects)
      : mEffects(inEffects), mIn(6, std::vector<float>(kFrames)), mOut(2, std::vector<float>(kFrames)) {}
  int operator()() {
    float* inputs[6];
    for (UInt32 b = 0; b < 6; ++b) inputs[b] = mIn[b].data();
    float* outputs[] = {mOut[0].data(), mOut[1].data()};
    int unexpected = 0;
    for (const Rendered& r : mEffects) {
      for (UInt32 b = 0; b < 2 * r.sources; ++b)
        for (UInt32 i = 0; i < kFrames; ++i) mIn[b][i] = std::sin(0.01f * float(b + 1) * float(mPosition + i));
      UInt32 delivered = 0;
      const SInt16 result =
          r.effect->ProcessAudioBuffersASync(mPosition, inputs, outputs, 2, kFrames, kFrames, &delivered, 0, 44100.0f);
      bool sane = result == kResultLockedSkipped || (result == 0 && delivered == kFrames);
      if (result == 0)
        for (UInt32 i = 0; i < kFrames; ++i) sane = sane && std::isfinite(mOut[0][i]) && std::isfinite(mOut[1][i]);
      if (!sane) ++unexpected;
    }
    mPosition = (mPosition + kFrames) % 20000;
    return unexpected;
  }

private:
  std::vector<Rendered> mEffects;
  std::vector<std::vector<float>> mIn, mOut;
  UInt32 mPosition = 0;
};

class EnvelopedSourcesRenderThread : public BuiltInEffectTest {};

}  // namespace

TEST_F(EnvelopedSourcesRenderThread, PanesAndSetUpChangeTheEffectsWhileTheRenderThreadProcesses) {
  CAudioSelection selection(2, 2000, 12000);
  UInt8 on = 1;
  const auto mix = std::make_unique<CEfxMix>();
  const auto loop = std::make_unique<CEfxXFadeLoop>();
  const auto replace = std::make_unique<CEfxXReplace>();
  const auto copy = std::make_unique<CEfxXCopyChannel>();
  const auto paste = std::make_unique<CEfxXPaste>();
  CAudioSelection left(0, 2000, 12000);
  const auto setUp = [&] {
    ASSERT_EQ(mix->Initialize(44100, &selection, nullptr), 0);
    ASSERT_EQ(loop->Initialize(44100, 4000, 12000), 0);
    ASSERT_EQ(replace->Initialize(44100, &selection, nullptr), 0);
    ASSERT_EQ(copy->Initialize(44100, &left, nullptr), 0);
    ASSERT_EQ(paste->Initialize(44100, &selection, 5000, 2000), 0);
  };
  setUp();
  for (CTphEffect* effect : std::vector<CTphEffect*>{mix.get(), loop.get(), replace.get(), copy.get(), paste.get()})
    effect->DoCommand(kAudioGenCmd_TurnOn, &on);
  ResetCountedAllocations();
  {
    RenderLoop render(
        SourcesCycle({{mix.get(), 2}, {loop.get(), 2}, {replace.get(), 2}, {copy.get(), 1}, {paste.get(), 3}}));
    for (UInt32 turn = 0; turn < 40; ++turn) {
      const float t = float(turn % 5);
      SetEnvelopeLevels(*mix->GetEnvelope2(), 0.1f * t, 0.2f * t, 0.3f * t);
      SendFadeLength(*mix->GetEnvelope2(), kFadeCmd_SetFadeIn, 500 * (turn % 4));
      UInt32 length = 1000 * (turn % 6);
      loop->DoCommand(kXFadeLoopCmd_SetXFadeLength, &length);
      float curve = 0.1f + 0.2f * t;
      loop->DoCommand(kXFadeLoopCmd_SetXFadeCurve, &curve);
      CAudioLoop points(3000 + 100 * turn, 15000, 0);
      loop->DoCommand(kXFadeLoopCmd_SetLoopPoints, &points);
      SendFadeLength(*replace, kFadeCmd_SetFadeIn, 700 * (turn % 3));
      SendFadeExponent(*replace, kFadeCmd_SetFadeOutCurveByExp, 0.2f * t);
      SendFadeLength(*copy, kFadeCmd_SetFadeOut, 300 * (turn % 4));
      SendFadeLength(*paste, kXPasteCmd_SetFadeIn, 400 * (turn % 5));
      SendFadeLength(*paste, kXPasteCmd_SetFadeOut, 300 * (turn % 3));
      if (turn % 8 == 7) setUp();
      render.WaitForCycles(2);
    }
    render.ExpectCleanRun();
  }
}

}  // namespace tph::test
