// The algorithms run on the render thread: their processing calls allocate nothing, and their settings
// may change on the main thread meanwhile (ThreadSanitizer checks the sharing). This executable counts
// operator new on an armed thread (Support/AllocationCounter.h).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "Signal/CAllPassFilter.h"
#include "Signal/CAmplifier.h"
#include "Signal/CDigitalDelay.h"
#include "Signal/CDSPUtilities.h"
#include "Signal/CIIR2OrderFilter.h"
#include "Signal/CLinearResampler.h"
#include "Signal/CRCLowPassFilter.h"
#include "Signal/CSampleRateConverter.h"
#include "Signal/CStateVariableFilter.h"
#include "Support/AllocationCounter.h"

// Replaces the global operator new for the whole program, which C++ allows once per executable, so
// it stands here at namespace scope and nowhere else.
TPH_COUNTED_OPERATOR_NEW()

namespace {

constexpr UInt32 kFrames = 512;

// A source that gives a sine without end.
class CSineGiver : public CSampleGiver {
public:
  SInt32 Give(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32* outFramesGiven,
              UInt32 inStartIndex) override {
    // The frame counter runs on from call to call, so successive blocks join up. 628 frames at
    // 0.01 radian come to almost exactly one turn, which makes the wrap nearly seamless and keeps
    // the argument small.
    for (UInt32 i = 0; i < inFramesWanted; ++i, ++mFrame)
      for (UInt16 c = 0; c < inChannels; ++c) outBuffers[c][inStartIndex + i] = std::sin(0.01f * float(mFrame % 628));
    *outFramesGiven = inFramesWanted;
    return 0;
  }

private:
  UInt32 mFrame = 0;
};

// Everything the render thread drives, set up on the main thread.
struct Graph {
  CAmplifier ramp, smooth, jump;
  CDigitalDelay delay;
  CRCLowPassFilter onePole;
  CAllPassFilter allPass;
  CIIR2OrderFilter resonator;
  CStateVariableFilter svf[5];
  CLinearResampler linear;
  // Declared before pulled, which holds its address: members are destroyed in reverse order, so
  // the source outlives the converter that draws on it.
  CSineGiver source;
  std::unique_ptr<CSampleRateConverter> pushed, pulled;
  std::vector<float> left, right, outLeft, outRight;

  // All buffers get their full size here, before the render thread starts, and twice the block
  // leaves room for the resampler's longer outputs.
  Graph() : left(kFrames), right(kFrames), outLeft(2 * kFrames), outRight(2 * kFrames) {
    EXPECT_EQ(smooth.Initialize(2, 0.01f), 0);
    EXPECT_EQ(jump.Initialize(0, 0.0f), 0);
    EXPECT_EQ(delay.Initialize(100.5, 2000, 0.5, 0.2), 0);
    EXPECT_EQ(allPass.Initialize(0.6f, 37.0f, 100.0f), 0);
    EXPECT_EQ(resonator.Initialize(), 0);
    for (SInt16 type = 0; type < 5; ++type) EXPECT_EQ(svf[type].SetFilterType(type), 0);
    // Designing the filters allocates, so both converters are made during set-up and Cycle merely
    // runs them.
    pushed = CSampleRateConverter::MakeSampleRateConverter(2, 160, 147, 70.0, 500.0, 44100, nullptr);
    pulled = CSampleRateConverter::MakeSampleRateConverter(2, 147, 160, 50.0, 1500.0, 48000, &source);
    EXPECT_TRUE(pushed && pulled);
  }

  // One render cycle through every processing call.
  void Cycle(UInt32 inCycle) {
    for (UInt32 i = 0; i < kFrames; ++i) left[i] = right[i] = std::sin(0.05f * float(i + inCycle));
    float* ins[] = {left.data(), right.data()};
    float* outs[] = {outLeft.data(), outRight.data()};
    float* mono[] = {left.data()};
    // The target alternates from cycle to cycle, so the amplifiers keep having a gain change to
    // work through.
    float target = inCycle % 2 ? 0.25f : 1.0f;
    ramp.Process(left.data(), kFrames, &target);
    smooth.Process(left.data(), kFrames, &target);
    jump.Process(right.data(), kFrames, &target);
    delay.DelayWFeedback(left.data(), kFrames);
    delay.DelayWFeedback2(right.data(), kFrames);
    // The single-sample forms get a short run of their own, since the block calls need not pass
    // through them.
    for (UInt32 i = 0; i < 64; ++i) {
      left[i] += delay.InterpolatedDelayWFeedback(left[i]) + delay.InterpolatedDelayWFeedback2(right[i]);
      right[i] += delay.InterpolatedDelay(7.25) + delay.Delay(3) + allPass.Process(left[i]) + onePole.Process(right[i]);
    }
    onePole.Process(right.data(), kFrames, nullptr);
    allPass.ProcessInPlace(left.data(), kFrames, nullptr);
    resonator.Process(mono, outs, 1, kFrames, 1, nullptr);
    // The five filters add into the right output one after another, on top of what is already
    // there.
    for (CStateVariableFilter& filter : svf) filter.Process(mono, outs + 1, 1, kFrames, 1, nullptr);
    UInt32 produced = 0;
    // The output length goes from 512 to 518 for the same 512 input frames, so the ratio changes
    // between cycles.
    linear.Process(ins, 2, kFrames, outs, kFrames + inCycle % 7, &produced, 0, nullptr);
    // left and right hold only 512 frames, so a larger request is cut. Once the filter is filled,
    // 512 output frames need about 147/160 of that, some 471.
    const UInt32 need = std::min(pushed->GetRequiredFrames(kFrames), kFrames);
    pushed->Process(ins, 2, need, outs, kFrames, &produced, 1, nullptr);
    pulled->Give(outs, 2, kFrames, &produced, 0);
    float dot = 0, dotB = 0;
    CDSPUtilities::DotProduct(left.data(), right.data(), &dot, kFrames);
    CDSPUtilities::DotProduct2(left.data(), right.data(), outLeft.data(), &dot, &dotB, kFrames);
    // Cycles 49, 99, 149 and 199 clear the histories on the armed thread, so clearing is held to
    // the same rule as processing. The initializer list's array does not come from operator new.
    if (inCycle % 50 == 49) {
      for (CAlgorithmInPlace* a : std::initializer_list<CAlgorithmInPlace*>{&ramp, &delay, &onePole, &allPass,
                                                                             &resonator, &svf[2]})
        a->ClearHistory();
      linear.ClearHistory();
      pushed->ClearHistory();
    }
  }
};

}  // namespace

TEST(DSPRenderThread, ProcessingAllocatesNothingWhileSettingsChange) {
  // the counter works: an allocation on an armed thread is seen
  {
    tph::test::CountAllocationsHere armed;
    tph::test::AllocateOnce();
  }
  // Without this proof a counter that never counted would let the final check for 0 pass.
  ASSERT_GE(tph::test::CountedAllocations(), 1);
  tph::test::ResetCountedAllocations();

  Graph graph;
  std::atomic<bool> done{false};
  std::thread render([&] {
    {
      // Arms the render thread only, and only for the cycles; creating the graph and the thread
      // itself may allocate freely.
      tph::test::CountAllocationsHere armed;
      for (UInt32 cycle = 0; cycle < 200; ++cycle) graph.Cycle(cycle);
    }
    done = true;
  });
  // the main thread turns the knobs meanwhile, as panes and the engine do
  for (UInt32 turn = 0; !done; ++turn) {
    const float x = float(turn % 100) / 100.0f;
    graph.ramp.SetGain(x);
    graph.smooth.SetInterpolationFilterFc(0.001f + 0.02f * x);
    // Reaches 1971.1 at most, inside the 2000 the delay was initialised with; the all-pass delay
    // below likewise stops at 90.1 of 100.
    graph.delay.SetCurrentDelay(1.0 + 1990.0 * x);
    graph.delay.SetDelayFeedback(x);
    graph.delay.SetLPCutOff(0.5f * x);
    graph.onePole.SetFilterCutOffFreq(0.3f * x);
    graph.allPass.SetAllPassFilterGain(0.7f * x);
    graph.allPass.SetAllPassFilterDelay(1.0 + 90.0 * x);
    graph.resonator.SetFilterFrequency(0.01f + 0.4f * x);
    graph.resonator.SetFilterQFactor(0.5f + 10.0f * x);
    for (CStateVariableFilter& filter : graph.svf) {
      // Goes up to 0.2475, so the hold at 0.2 is exercised too.
      filter.SetFilterCutOffFreq(0.25f * x);
      filter.SetFilterQFactor(0.5f * x);
    }
    std::this_thread::yield();
  }
  // The outputs are read without a lock, which is sound only after the join. No ASSERT may stand
  // between starting the thread and this line, since returning with the thread still joinable
  // would end the program.
  render.join();
  EXPECT_EQ(tph::test::CountedAllocations(), 0);
  for (float v : graph.outLeft) ASSERT_TRUE(std::isfinite(v));
  for (float v : graph.outRight) ASSERT_TRUE(std::isfinite(v));
}
