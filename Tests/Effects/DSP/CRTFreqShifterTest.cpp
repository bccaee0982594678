/*
 * Streams stereo signals through the frequency shifter in blocks of 512 frames and examines the
 * joined output. A ratio of 1 must return the input exactly, only later; a ratio of 2 must double
 * the pitch of a sine and keep the length. Stream carries the data for both tests, while the range
 * test calls the setters directly. A new ratio is first held as the next one and takes effect when
 * a cycle starts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CRTFreqShifter.h"
#include "GrainStreams.h"
#include "Signal/SineFit.h"

using tph::test::StereoSignal;

namespace {

constexpr UInt32 kUnit = 512;
constexpr double kRate = 44100.0;

// Blocks of U frames in and U asked out; the frames given appended.
StereoSignal Stream(CRTFreqShifter& ioShifter, StereoSignal& inIn, int* outFailures = nullptr) {
  // The block is reused for each call and Append takes only the produced frames. Input frames
  // after the last whole block are not fed.
  StereoSignal out;
  StereoSignal block(kUnit);
  for (std::size_t at = 0; at + kUnit <= inIn.Frames(); at += kUnit) {
    UInt32 produced = 0;
    const SInt32 answer = ioShifter.Process(inIn.At(at), 2, kUnit, block.At(0), kUnit, &produced, 0, nullptr);
    if (answer != 0 && outFailures != nullptr) ++*outFailures;
    out.Append(block.At(0), produced);
  }
  return out;
}

}  // namespace

TEST(CRTFreqShifter, RatioOneGivesTheInputDelayedByTheLatency) {
  CRTFreqShifter s;
  // A grain of 4 units gives a latency of (4 - 1) x 512 = 1536 frames.
  ASSERT_EQ(s.Initialize(17, 4, 2.0, 2, kUnit), 0);
  ASSERT_EQ(s.GetIOLatency(), 3 * kUnit);
  // The channels differ in sign and in period, 1000 and 777 frames, so swapped channels or a wrong
  // delay would not match.
  StereoSignal in(30 * kUnit, [](std::size_t n) { return float(n % 1000) / 1000.0f; },
                  [](std::size_t n) { return -float(n % 777) / 777.0f; });
  int failures = 0;
  const StereoSignal out = Stream(s, in, &failures);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(out.Frames(), in.Frames());
  for (std::size_t n = 3 * kUnit; n < out.Frames(); ++n)
    for (int c = 0; c < 2; ++c) ASSERT_EQ(out.channel[c][n], in.channel[c][n - 3 * kUnit]) << c << " " << n;
}

TEST(CRTFreqShifter, ShiftsAreHeldToTheStretchersRange) {
  CRTFreqShifter s;
  ASSERT_EQ(s.Initialize(17, 8, 2.0, 2, kUnit), 0);
  struct Case {
    const char* what;
    double shift;
    SInt16 answer;
    double next;
  };
  // The cases depend on their order: the two refused without a change must still find the 0.75 set
  // by the case before them. A ratio below 0.5 is refused as well, yet the limit 0.5 is stored.
  for (const Case& c : {Case{"an octave up", 2.0, 0, 2.0}, Case{"below half: half", 0.4, kResultBadValue, 0.5},
                        Case{"zero: half", 0.0, kResultBadValue, 0.5}, Case{"within", 0.75, 0, 0.75},
                        Case{"negative: unchanged", -2.0, kResultBadValue, 0.75},
                        Case{"not a number: unchanged", std::nan(""), kResultBadValue, 0.75}}) {
    EXPECT_EQ(s.SetNextFreqShiftingRatio(c.shift), c.answer) << c.what;
    EXPECT_DOUBLE_EQ(s.GetNextFreqShiftingRatio(), c.next) << c.what;
  }
  // No cycle has run yet, so the current ratio is still 1.0 although the next one has changed.
  EXPECT_EQ(s.GetCurrentFreqShiftingRatio(), 1.0);

  CRTFreqShifter fresh;
  EXPECT_EQ(fresh.SetGrainSize(4), kResultMissingObject);
  EXPECT_EQ(fresh.SetNextFreqShiftingRatio(2.0), kResultMissingObject);
  EXPECT_EQ(fresh.GetCurrentFreqShiftingRatio(), 1.0);
  EXPECT_EQ(fresh.GetNextFreqShiftingRatio(), 0.0);
  EXPECT_EQ(fresh.GetIOLatency(), 0u);
  StereoSignal block(kUnit);
  UInt32 given = 5;
  EXPECT_EQ(fresh.GetAudioBufferOut(block.At(0), 2, kUnit, 0, &given), kResultMissingObject);
  EXPECT_EQ(given, 0u);
  EXPECT_EQ(fresh.Process(block.At(0), 2, kUnit, block.At(0), kUnit, &given, 0, nullptr), kResultFewerFrames);
  EXPECT_EQ(s.Process(block.At(0), 2, 20000, block.At(0), kUnit, &given, 0, nullptr), kResultFewerFrames);
}

TEST(CRTFreqShifter, AnOctaveUpMovesASineToTwiceItsFrequencyAndKeepsTheLength) {
  CRTFreqShifter s;
  ASSERT_EQ(s.Initialize(17, 8, 2.0, 2, kUnit), 0);
  ASSERT_EQ(s.SetNextFreqShiftingRatio(2.0), 0);
  s.ClearHistory();  // the shift applies from the first cycle
  StereoSignal in(200 * kUnit, tph::test::Sine(440.0, kRate), tph::test::Sine(440.0, kRate, 0.25f));
  int failures = 0;
  const StereoSignal out = Stream(s, in, &failures);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(out.Frames(), in.Frames());
  // Skips 8192 frames, well past the latency of 7 x 512 = 3584.
  const std::size_t first = 16 * kUnit;
  for (int c = 0; c < 2; ++c) {
    EXPECT_NEAR(tph::test::ZeroCrossingFrequency(out.channel[c], first, out.Frames(), kRate), 880.0, 8.8) << c;
    // a fit over short spans, since every splice may move the phase
    double at880 = 0.0, at440 = 0.0;
    for (std::size_t at = first; at + 1024 <= out.Frames(); at += 1024) {
      // In 1024 frames 880 Hz makes about 20 periods and 440 Hz about 10, enough for the two fits
      // to tell the tones apart. The powers are summed over the spans, and the new tone must
      // outweigh the old one by 100 to 1.
      at880 += tph::test::FitSine(out.channel[c].data() + at, 0, 1024, 2.0 * std::numbers::pi * 880.0 / kRate).signalPower;
      at440 += tph::test::FitSine(out.channel[c].data() + at, 0, 1024, 2.0 * std::numbers::pi * 440.0 / kRate).signalPower;
    }
    EXPECT_GT(at880, 100.0 * at440) << c;
  }
}
