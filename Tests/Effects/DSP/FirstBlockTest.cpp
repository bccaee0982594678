// The real-time built-in effects prepared once on the main thread, as a slot prepares them, then their
// first block on a render thread that has run another of the same kind before (its stack, the code and the
// runtime's own pages are the thread's already, as a render thread's are after its first cycles): the block
// allocates nothing and touches no page of the effect's for the first time (the preparation touched every
// buffer's pages), so that the first block costs what the others cost. The suite's operator new is counted
// here for every file of it (Support/AllocationCounter.h).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "BuiltInEffectsTestSupport.h"
#include "Effects/DSP/CEfx7BandsEQ.h"
#include "Effects/DSP/CEfxChorus.h"
#include "Effects/DSP/CEfxDelayWFbk.h"
#include "Effects/DSP/CEfxDualDelayWFbk.h"
#include "Effects/DSP/CEfxGain.h"
#include "Effects/DSP/CEfxMultiTapDelayWFbk.h"
#include "Effects/DSP/CEfxParametricFilter.h"
#include "Effects/DSP/CEfxReverbFDN.h"
#include "Effects/DSP/CEfxReverbPAllPass.h"
#include "Effects/DSP/CEfxSVFilter.h"
#include "Effects/DSP/CEfxStereoizer.h"
#include "Support/AllocationCounter.h"

TPH_COUNTED_OPERATOR_NEW()

namespace tph::test {
namespace {

// Under ThreadSanitizer the tool's own shadow pages are touched as a new thread's accesses are recorded:
// the pages are then not the effect's to count.
#if defined(__SANITIZE_THREAD__)
constexpr bool kPagesCounted = false;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kPagesCounted = false;
#else
constexpr bool kPagesCounted = true;
#endif
#else
constexpr bool kPagesCounted = true;
#endif

constexpr UInt32 kRate = 48000;
constexpr UInt32 kFrames = 8192;  // the longest block a slot gives: every page of the work buffers

template <class Effect>
std::unique_ptr<CTphEffect> On(std::unique_ptr<Effect> inEffect, SInt16 inPrepared) {
  EXPECT_EQ(inPrepared, 0);
  UInt8 on = 1;
  inEffect->DoCommand(kAudioGenCmd_TurnOn, &on);
  return inEffect;
}
template <class Effect>
std::unique_ptr<CTphEffect> Delay() {
  return MakeEffect<Effect>(kRate);
}
template <class Reverb>
std::unique_ptr<CTphEffect> MadeReverb() {
  auto reverb = std::make_unique<Reverb>();
  const SInt16 prepared = reverb->Initialize(kRate);
  return On(std::move(reverb), prepared);
}

// What the thread met while it ran the block.
struct FirstBlock {
  SInt16 result = -1;
  UInt32 delivered = 0;
  int allocations = -1;
  long faults = -1;
  bool finite = false;
};

// A new thread's stack is mapped as it is first touched; a render thread's has been, by its cycles before.
__attribute__((noinline)) void TouchStack() {
  volatile char stack[256 * 1024];
  for (size_t i = 0; i < sizeof stack; i += 1024) stack[i] = 0;
}

// The warm-up effect's block, then the tested one's first, on one new thread.
FirstBlock RunFirstBlock(CTphEffect& ioWarmUp, CTphEffect& ioEffect) {
  std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames, 0.0f), outRight(kFrames, 0.0f);
  for (UInt32 i = 0; i < kFrames; ++i) {
    left[i] = 0.5f * std::sin(0.03f * float(i));
    right[i] = 0.5f * std::cos(0.05f * float(i));
  }
  FirstBlock block;
  std::thread render([&] {
    TouchStack();
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    UInt32 warmed = 0;
    ioWarmUp.ProcessAudioBuffersASync(0, in, out, 2, kFrames, kFrames, &warmed, 0, float(kRate));
    rusage before{}, after{};
    ResetCountedAllocations();
    {
      const CountAllocationsHere counted;
      getrusage(RUSAGE_THREAD, &before);
      block.result = ioEffect.ProcessAudioBuffersASync(0, in, out, 2, kFrames, kFrames, &block.delivered, 0,
                                                       float(kRate));
      getrusage(RUSAGE_THREAD, &after);
    }
    block.allocations = CountedAllocations();
    block.faults = (after.ru_minflt - before.ru_minflt) + (after.ru_majflt - before.ru_majflt);
  });
  render.join();
  block.finite = true;
  for (UInt32 i = 0; i < kFrames; ++i) block.finite = block.finite && std::isfinite(outLeft[i]) && std::isfinite(outRight[i]);
  return block;
}

TEST(FirstBlock, TheCounterSeesAnAllocationOnTheArmedThread) {
  int counted = 0;
  std::thread armed([&] {
    ResetCountedAllocations();
    const CountAllocationsHere here;
    AllocateOnce();
    counted = CountedAllocations();
  });
  armed.join();
  EXPECT_EQ(counted, 1);
}

class FirstBlockTest : public BuiltInEffectTest {};

TEST_F(FirstBlockTest, APreparedEffectsFirstBlockAllocatesNothingAndTouchesNoNewPage) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CTphEffect>()> make;
  };
  const Case cases[] = {
      {"Chorus", Delay<CEfxChorus>},
      {"FeedbackDelay", Delay<CEfxDelayWFbk>},
      {"MultiTapDelay", Delay<CEfxMultiTapDelayWFbk>},
      {"DualDelay", Delay<CEfxDualDelayWFbk>},
      {"Stereoizer", Delay<CEfxStereoizer>},
      {"Equaliser",
       [] {
         auto equaliser = std::make_unique<CEfx7BandsEQ>();
         equaliser->DoSetSampleRate(kRate);
         const SInt16 prepared = equaliser->Initialize();
         return On(std::move(equaliser), prepared);
       }},
      {"LowPass",
       [] {
         auto filter = std::make_unique<CEfxSVFilter>();
         const SInt16 prepared = filter->Initialize(0, kRate);
         UInt32 stages = 4;
         filter->DoCommand(kEfxSVFilterCmd_SetSlope, &stages);
         return On(std::move(filter), prepared);
       }},
      {"Parametric",
       [] {
         auto filter = std::make_unique<CEfxParametricFilter>();
         const SInt16 prepared = filter->Initialize(kRate);
         return On(std::move(filter), prepared);
       }},
      {"Reverb1", MadeReverb<CEfxReverbFDN>},
      {"Reverb2", MadeReverb<CEfxReverbPAllPass>},
      {"Gain",
       [] {
         auto gain = std::make_unique<CEfxGain>();
         const SInt16 prepared = gain->Initialize(2);
         return On(std::move(gain), prepared);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CTphEffect> warmUp = c.make(), effect = c.make();
    ASSERT_NE(warmUp, nullptr);
    ASSERT_NE(effect, nullptr);
    const FirstBlock block = RunFirstBlock(*warmUp, *effect);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(block.delivered, kFrames);
    EXPECT_TRUE(block.finite);
    EXPECT_EQ(block.allocations, 0);
    if (kPagesCounted) {
      EXPECT_EQ(block.faults, 0) << "pages first touched on the render thread";
    }
  }
}

}  // namespace
}  // namespace tph::test
