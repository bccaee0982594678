/*
 * Exercises the time stretcher at three levels: whole streams through Process, single splices
 * through DoTimeStretching, and settings changed while another thread renders. Stream feeds input
 * at a given ratio and gathers the output, and SpliceAt rebuilds the expected result of one splice
 * as a reference. A ratio is input frames per output frame: above 1 the material is shortened,
 * below 1 lengthened. Ratio and grain changes wait for the next cycle, so the current values can
 * differ from those just set.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CRTTimeStretcher.h"
#include "GrainStreams.h"

using tph::test::StereoSignal;

namespace {

constexpr UInt32 kUnit = 512;
constexpr double kRate = 44100.0;

// Gives each frame used here its own non-zero value that float holds exactly. An output sample
// thus tells which input frame it came from, and 0 can only be silence.
float Ramp(std::size_t n) { return float(n + 1) / 65536.0f; }

// Streams the input through the stretcher: call k takes the frames from round(k U ratio) to round((k + 1) U
// ratio) and asks U output frames. Every answer other than 0 is counted.
struct StreamResult {
  StereoSignal out;
  int failures = 0;
  SInt32 lastFailure = 0;
};
StreamResult Stream(CRTTimeStretcher& ioStretcher, StereoSignal& inIn, double inRatio, UInt32 inCalls) {
  StreamResult result;
  StereoSignal block(kUnit);
  std::size_t taken = 0;
  for (UInt32 k = 0; k < inCalls; ++k) {
    // Rounding the running total instead of each block keeps the error from adding up. At ratio
    // 0.6 the calls end at 307, 614 and 922 and so take 307, 307 and 308 frames.
    const std::size_t next = std::size_t(std::llround(double(k + 1) * kUnit * inRatio));
    // Stops before reading past the input, so the result can hold fewer calls than asked; tests
    // that need the full length check the frame count.
    if (next > inIn.Frames()) break;
    UInt32 produced = 0;
    const SInt32 answer =
        ioStretcher.Process(inIn.At(taken), 2, UInt32(next - taken), block.At(0), kUnit, &produced, 0, nullptr);
    if (answer != 0) {
      ++result.failures;
      result.lastFailure = answer;
    }
    result.out.Append(block.At(0), produced);
    taken = next;
  }
  return result;
}

// Sets up a stretcher for two channels, units of 512 frames and ratios up to 2.0; grains are
// counted in units. The check is an EXPECT because the fatal ASSERT macros cannot be used in a
// constructor, so a test goes on after a failed set-up.
struct Stretcher {
  CRTTimeStretcher s;
  explicit Stretcher(UInt32 inGrain, UInt32 inMaxGrain = 17) { EXPECT_EQ(s.Initialize(inMaxGrain, inGrain, 2.0, 2, kUnit), 0); }
};

}  // namespace

TEST(CRTTimeStretcher, EqualInputAndOutputCopyTheGrainsThroughAfterTheLatency) {
  Stretcher t(4);
  EXPECT_EQ(t.s.GetIOLatency(), 3 * kUnit);
  StereoSignal in(40 * kUnit, Ramp, [](std::size_t n) { return -Ramp(n); });
  const StreamResult r = Stream(t.s, in, 1.0, 40);
  EXPECT_EQ(r.failures, 0);
  ASSERT_EQ(r.out.Frames(), in.Frames());
  for (std::size_t n = 0; n < 3 * kUnit; ++n) ASSERT_EQ(r.out.channel[0][n], 0.0f) << n;
  for (std::size_t n = 3 * kUnit; n < r.out.Frames(); ++n) {
    ASSERT_EQ(r.out.channel[0][n], in.channel[0][n - 3 * kUnit]) << n;
    ASSERT_EQ(r.out.channel[1][n], in.channel[1][n - 3 * kUnit]) << n;
  }
}

TEST(CRTTimeStretcher, ACutLongerThanHalfTheMaterialPlaysSilenceAndAnswers2397) {
  // one unit a cycle: more than twice the output in (1100 frames for 512) cannot be cut down
  Stretcher t(1, 2);
  StereoSignal in(1100, [](std::size_t) { return 0.5f; }, [](std::size_t) { return 0.5f; });
  StereoSignal out(kUnit);
  UInt32 produced = 0;
  // 1100 - 512 = 588 frames would have to go. A cut of D frames fades between two stretches of D
  // frames each, and 2 x 588 = 1176 is more than the 1100 at hand. The call still delivers a full
  // unit, of silence.
  EXPECT_EQ(t.s.Process(in.At(0), 2, 1100, out.At(0), kUnit, &produced, 0, nullptr), kResultBadValue);
  EXPECT_EQ(produced, kUnit);
  for (float v : out.channel[0]) ASSERT_EQ(v, 0.0f);
}

TEST(CRTTimeStretcher, SplicesThatWouldReadPastTheMaterialAreRefused) {
  CRTTimeStretcher s;
  StereoSignal in(1000, Ramp, Ramp);
  StereoSignal out(4000);
  UInt32 produced = 7;
  struct Case {
    const char* what;
    UInt32 frames, newFrames;
    SInt32 difference;
  };
  // Each case breaks one bound that SpliceAt below makes visible. Lengthening by 200 would fade
  // over 200 frames where 100 are new; lengthening by 100 reads 100 frames back where the history
  // holds 1000 - 950 = 50; shortening by 200 needs 2 x 200 = 400 of only 300 new frames.
  for (const Case& c : {Case{"lengthen by more than the new frames", 1000, 100, 200},
                        Case{"lengthen by more than the history", 1000, 950, 100},
                        Case{"shorten by more than half the new frames", 1000, 300, -200},
                        Case{"more new frames than material", 100, 200, 0}}) {
    EXPECT_EQ(s.DoTimeStretching(in.At(0), out.At(0), 2, c.frames, c.newFrames, c.difference, &produced),
              kResultBadValue)
        << c.what;
    EXPECT_EQ(produced, 0u) << c.what;
  }
}

TEST(CRTTimeStretcher, SettingsAreLimitedOrRefused) {
  Stretcher t(8);
  // A size that is too large is refused but still stored as the maximum, 17, whereas 0 is accepted
  // and changes nothing.
  EXPECT_EQ(t.s.SetGrainSize(100), kResultBadValue);
  EXPECT_EQ(t.s.GetGrainSize(), 17u);
  EXPECT_EQ(t.s.SetGrainSize(0), 0);
  EXPECT_EQ(t.s.GetGrainSize(), 17u);
  EXPECT_EQ(t.s.SetGrainSize(5), 0);
  EXPECT_EQ(t.s.GetGrainSize(), 5u);
  EXPECT_EQ(t.s.GetIOLatency(), 7 * kUnit);  // the running cycle keeps its grain

  struct Case {
    const char* what;
    double ratio;
    SInt16 answer;
    double next;
  };
  ASSERT_EQ(t.s.SetNextTStretchingRatio(1.5), 0);
  // The order matters, as refused values are compared with what the earlier cases left. 3.0 and
  // infinity are refused yet stored as the maximum 2.0; zero, negative and NaN keep the 1.25 set
  // before them.
  for (const Case& c : {Case{"above the maximum", 3.0, kResultBadValue, 2.0}, Case{"within", 1.25, 0, 1.25},
                        Case{"zero", 0.0, kResultBadValue, 1.25}, Case{"negative", -1.0, kResultBadValue, 1.25},
                        Case{"not a number", std::nan(""), kResultBadValue, 1.25},
                        Case{"infinite", INFINITY, kResultBadValue, 2.0}}) {
    EXPECT_EQ(t.s.SetNextTStretchingRatio(c.ratio), c.answer) << c.what;
    EXPECT_EQ(t.s.GetNextTStretchingRatio(), c.next) << c.what;
  }
  EXPECT_EQ(t.s.GetCurrentTStretchingRatio(), 1.0);  // until the next cycle starts
  EXPECT_EQ(t.s.SetSearchMethod(3), kResultBadValue);
  EXPECT_EQ(t.s.GetSearchMethod(), CRTTimeStretcher::kSearchPeak);

  CRTTimeStretcher fresh;  // nothing allocated
  EXPECT_EQ(fresh.GetIOLatency(), 0u);
  StereoSignal block(kUnit);
  UInt32 produced = 1;
  EXPECT_EQ(fresh.Process(block.At(0), 2, kUnit, block.At(0), kUnit, &produced, 0, nullptr), kResultFewerFrames);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(fresh.Initialize(17, 8, 2.5, 2, kUnit), kResultBadValue);
  EXPECT_EQ(fresh.Initialize(17, 8, 2.0, 2, 0), kResultBadValue);
}

TEST(CRTTimeStretcher, TheHeldFramesAreTheRestOfTheOutputThenTheNewInput) {
  Stretcher t(4);
  StereoSignal in(5 * kUnit, Ramp, Ramp);
  Stream(t.s, in, 1.0, 5);
  // Five units went in, 2560 frames. Of the 2560 that came out the first 1536 were the latency's
  // silence, so 1024 input frames have been played and 2560 - 1024 = 1536 are still held, starting
  // at input frame 1024.
  ASSERT_EQ(t.s.GetNumOfFramesOnBufferOut(), 1536u);
  StereoSignal held(2000);
  UInt32 given = 0;
  for (int pass = 0; pass < 2; ++pass) {  // reading the held frames does not move the read position
    ASSERT_EQ(t.s.GetAudioBufferOut(held.At(0), 2, 2000, 0, &given), 0);
    ASSERT_EQ(given, 1536u);
    for (UInt32 n = 0; n < given; ++n) ASSERT_EQ(held.channel[1][n], in.channel[1][1024 + n]) << n;
  }
  // The fourth argument skips held frames: 1536 - 1000 = 536 remain, and the first is input frame
  // 1024 + 1000 = 2024.
  EXPECT_EQ(t.s.GetAudioBufferOut(held.At(0), 2, 1000, 1000, &given), 0);
  EXPECT_EQ(given, 536u);
  EXPECT_EQ(held.channel[0][0], in.channel[0][2024]);
  EXPECT_EQ(t.s.GetAudioBufferOut(held.At(0), 3, 10, 0, &given), kResultBadValue);

  t.s.ClearHistory();
  // After clearing, the count is the whole grain, 4 x 512, and the stream starts over with its
  // latency of silence.
  EXPECT_EQ(t.s.GetNumOfFramesOnBufferOut(), 2048u);
  const StreamResult again = Stream(t.s, in, 1.0, 4);
  for (std::size_t n = 0; n < 3 * kUnit; ++n) ASSERT_EQ(again.out.channel[0][n], 0.0f) << n;
  EXPECT_EQ(again.out.channel[0][3 * kUnit], in.channel[0][0]);
}

namespace {

// The splice of the last w of N frames lengthened or shortened by D at the offset o from N - w: what the
// stretcher's output must be for the offset its search chooses.
std::vector<float> SpliceAt(const std::vector<float>& x, UInt32 N, UInt32 w, SInt32 d, UInt32 o) {
  // p is the frame where the fade starts. With N = 2048, w = 1024, d = 64 and o = 64 it is 1088:
  // 64 frames are copied, 64 faded and 960 copied, which gives w + 64 = 1088. With d = -64 and o =
  // 128 it is 1152: 128 + 64 + 768 gives w - 64 = 960.
  const UInt32 D = UInt32(std::abs(d)), p = N - w + o;
  std::vector<float> y(x.begin() + (N - w), x.begin() + p);
  for (UInt32 i = 0; i < D; ++i) {
    const float fi = float(i), fd = float(D);
    // Fades from the material at p to the same material D frames earlier (lengthening) or later
    // (shortening), so that the copy below continues where the fade ends. The test compares for
    // exact equality, so a different order of these float operations could make it fail.
    y.push_back((fi / fd) * x[d > 0 ? p - D + i : p + D + i] + ((fd - fi) / fd) * x[p + i]);
  }
  y.insert(y.end(), x.begin() + (d > 0 ? p : p + 2 * D), x.begin() + N);
  return y;
}

}  // namespace

TEST(CRTTimeStretcher, TheSearchChoosesTheQuietestCandidateAndTheEarliestOfEqualOnes) {
  constexpr UInt32 N = 2048, w = 1024;
  // every fourth frame silent: all peak candidates (64 apart) look equally quiet
  const auto gaps = [](std::size_t n) { return n % 4 == 0 ? 0.0f : 0.25f + float(n) / 8192.0f; };
  // loud, with one quiet segment where the third candidate of a shortening by 64 lies
  const auto hole = [](std::size_t n) { return n >= N - w + 128 && n < N - w + 192 ? 0.01f : 0.5f; };
  struct Case {
    const char* what;
    SInt16 method;
    std::function<float(std::size_t)> signal;
    SInt32 difference;
    UInt32 offset;
  };
  // Lengthening starts at offset 64 because the fade reads back 64 frames, which then still lie
  // within the new ones. The quiet segment is found at 128 by the peak search, but the average
  // search has a single candidate here and stays at 0.
  for (const Case& c : {Case{"none, lengthening with room: after the first cut", CRTTimeStretcher::kSearchNone,
                             gaps, 64, 64},
                        Case{"none, shortening: at the new frames", CRTTimeStretcher::kSearchNone, gaps, -64, 0},
                        Case{"peak, equal candidates: the first", CRTTimeStretcher::kSearchPeak, gaps, 64, 64},
                        Case{"peak, silence: the first", CRTTimeStretcher::kSearchPeak,
                             [](std::size_t) { return 0.0f; }, -64, 0},
                        Case{"peak, a quiet segment", CRTTimeStretcher::kSearchPeak, hole, -64, 128},
                        Case{"average, one candidate a grain", CRTTimeStretcher::kSearchAverage, hole, -64, 0}}) {
    // A new object for each case, so that no search method carries over from the case before.
    CRTTimeStretcher s;
    ASSERT_EQ(s.SetSearchMethod(c.method), 0);
    StereoSignal in(N, c.signal, c.signal);
    StereoSignal out(N);
    UInt32 produced = 0;
    ASSERT_EQ(s.DoTimeStretching(in.At(0), out.At(0), 2, N, w, c.difference, &produced), 0) << c.what;
    const std::vector<float> expected = SpliceAt(in.channel[0], N, w, c.difference, c.offset);
    ASSERT_EQ(produced, expected.size()) << c.what;
    for (UInt32 n = 0; n < produced; ++n) ASSERT_EQ(out.channel[0][n], expected[n]) << c.what << " frame " << n;
  }
}

class CRTTimeStretcherPitch : public testing::TestWithParam<std::tuple<SInt16, double>> {};


TEST_P(CRTTimeStretcherPitch, ASineKeepsItsPitchAndTheOutputItsLength) {
  const auto [method, ratio] = GetParam();
  Stretcher t(8);
  ASSERT_EQ(t.s.SetSearchMethod(method), 0);
  ASSERT_EQ(t.s.SetNextTStretchingRatio(ratio), 0);
  // The extra unit covers the rounding in Stream; without it the last call could ask for one frame
  // too many and be dropped.
  StereoSignal in(std::size_t(200 * kUnit * ratio) + kUnit, tph::test::Sine(1000.0, kRate),
                  tph::test::Sine(1000.0, kRate, 0.25f));
  const StreamResult r = Stream(t.s, in, ratio, 200);
  EXPECT_EQ(r.failures, 0);
  // Each of the 200 calls must give a full unit whatever the ratio. Plain resampling would also
  // keep this length but would move the tone, to 600 Hz at ratio 0.6, which the 1% limit below
  // catches.
  ASSERT_EQ(r.out.Frames(), 200 * kUnit);
  for (int c = 0; c < 2; ++c)
    EXPECT_NEAR(tph::test::ZeroCrossingFrequency(r.out.channel[c], 16 * kUnit, r.out.Frames(), kRate), 1000.0, 10.0);
}

using PitchCase = std::tuple<SInt16, double>;

// Builds names such as Peak_125Percent, since a test name cannot hold a decimal point. The
// method's value indexes the table, so the two must stay in the same order. Rounding guards
// against products that fall just below a whole number.
std::string PitchCaseName(const testing::TestParamInfo<PitchCase>& inInfo) {
  static const char* const names[] = {"None", "Peak", "Average"};
  return std::string(names[std::get<0>(inInfo.param)]) + "_" +
         std::to_string(int(std::lround(std::get<1>(inInfo.param) * 100))) + "Percent";
}

INSTANTIATE_TEST_SUITE_P(MethodsAndRatios, CRTTimeStretcherPitch,
                         testing::Combine(testing::Values(CRTTimeStretcher::kSearchNone, CRTTimeStretcher::kSearchPeak,
                                                          CRTTimeStretcher::kSearchAverage),
                                          testing::Values(0.6, 0.8, 1.25, 1.9)),
                         PitchCaseName);

TEST(CRTTimeStretcher, ARenderThreadStreamsWhileTheMainThreadResetsAndReconfigures) {
  Stretcher t(8);
  std::atomic<bool> stop{false};
  std::atomic<bool> sound{true};
  // The render thread reports through atomic flags, and the main thread checks the result after
  // the join. The lambda captures by reference, so the join must come before these locals go out
  // of scope.
  std::thread render([&] {
    StereoSignal in(2 * kUnit, tph::test::Sine(440.0, kRate), tph::test::Sine(440.0, kRate));
    StereoSignal out(kUnit);
    UInt32 produced = 0;
    while (!stop.load()) {
      t.s.Process(in.At(0), 2, 700, out.At(0), kUnit, &produced, 0, nullptr);
      for (UInt32 n = 0; n < produced; ++n) {
        // The negated comparison also catches NaN, for which every ordered comparison is false.
        if (produced > kUnit || !(std::fabs(out.channel[0][n]) <= 1.0f)) sound.store(false);
      }
    }
  });
  // Ratios run from 1.0 to 1.796, grains from 1 to 17 and methods from 0 to 2. History is cleared
  // 20 times and the stretcher initialized 4 times, the first time at k = 0.
  for (int k = 0; k < 200; ++k) {
    t.s.SetNextTStretchingRatio(1.0 + 0.004 * k);
    t.s.SetGrainSize(UInt32(1 + k % 17));
    t.s.SetSearchMethod(SInt16(k % 3));
    if (k % 10 == 0) t.s.ClearHistory();
    if (k % 50 == 0) {
      EXPECT_EQ(t.s.Initialize(17, 8, 2.0, 2, kUnit), 0);
    }
  }
  // Must come before the join, as the render loop ends only on this flag.
  stop.store(true);
  render.join();
  EXPECT_TRUE(sound.load());
}
