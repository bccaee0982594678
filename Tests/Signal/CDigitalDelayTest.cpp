/*
 * Checks a delay line: its settings, plain and interpolated reads, and feedback with and without a
 * low-pass filter. Most calls write a sample, then read back at a delay counted from that newest
 * sample, so the order of calls decides every expected value. Initialize makes the line, two
 * frames longer than the maximum asked for. A refused call must leave the existing line and
 * settings in place. The block forms are compared for exact equality with the per-sample forms,
 * run on a second line with the same settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Signal/CDigitalDelay.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// The setters and Initialize report 16-bit results, so the exception code is narrowed the same way
// before comparing.
constexpr SInt16 kAssert = static_cast<SInt16>(err_AssertFailed);

// A line of maximum delay 10 (length 12) holding the samples 1, 2, ... 20: the sample k writes back is
// 20 - k.
CDigitalDelay& Filled(CDigitalDelay& ioLine) {
  // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in a
  // function that returns a reference.
  EXPECT_EQ(ioLine.Initialize(0.0, 10, 0.0, 0.5), 0);
  // Twenty samples into twelve places: 1 to 8 are overwritten and 9 to 20 remain, so 9 is the
  // oldest that can be read.
  for (int i = 1; i <= 20; ++i) ioLine.FillDelayBuffer(float(i));
  return ioLine;
}

}  // namespace

TEST(CDigitalDelay, SettingsAndTheirLimits) {
  CDigitalDelay line;
  ASSERT_EQ(line.Initialize(1.0, 10, 0.25, 0.25), 0);
  // The limit for the current delay is this 12, not the 10 asked for, which is why 12.0 is
  // accepted below and 12.5 refused.
  EXPECT_EQ(line.GetMaxDelay(), 12);
  struct Case {
    const char* setting;
    double value;
    SInt16 result;
  };
  const Case cases[] = {
      {"delay", 0.0, 0},          {"delay", 12.0, 0},          {"delay", 12.5, kResultBadValue},
      {"delay", -0.5, kResultBadValue}, {"delay", kNaN, kResultBadValue},
      {"feedback", 0.0, 0},       {"feedback", 1.0, 0},        {"feedback", 1.0001, kResultBadValue},
      {"feedback", -0.1, kResultBadValue}, {"feedback", kNaN, kResultBadValue},
      {"cut-off", 0.0, 0},        {"cut-off", 0.5, 0},         {"cut-off", 0.51, kResultBadValue},
      {"cut-off", -0.01, kResultBadValue}, {"cut-off", kNaN, kResultBadValue},
  };
  for (const Case& c : cases) {
    const std::string setting = c.setting;
    // Each case starts from the same three values, so a refused value shows as the old one still
    // standing, and a setter that touched another setting would show too.
    ASSERT_EQ(line.SetCurrentDelay(3.0), 0);
    ASSERT_EQ(line.SetDelayFeedback(0.5), 0);
    ASSERT_EQ(line.SetLPCutOff(0.25f), 0);
    const SInt16 result = setting == "delay"      ? line.SetCurrentDelay(c.value)
                          : setting == "feedback" ? line.SetDelayFeedback(c.value)
                                                  : line.SetLPCutOff(float(c.value));
    EXPECT_EQ(result, c.result) << setting << " " << c.value;
    const bool taken = c.result == 0;
    EXPECT_EQ(line.GetCurrentDelay(), taken && setting == "delay" ? c.value : 3.0) << setting << " " << c.value;
    EXPECT_EQ(line.GetDelayFeedback(), taken && setting == "feedback" ? c.value : 0.5) << setting << " " << c.value;
    EXPECT_EQ(line.GetLPCutOff(), taken && setting == "cut-off" ? float(c.value) : 0.25f) << setting << " " << c.value;
  }
}

// Initialize must check all its arguments before it gives up the old line. The largest 32-bit
// maximum is refused because adding the two extra frames would overflow.
TEST(CDigitalDelay, InitializeRefusals) {
  struct Case {
    const char* name;
    double delay;
    SInt32 maximum;
    double feedback, cutOff;
    SInt16 result;
  };
  const Case cases[] = {
      {"maximum 0", 0.0, 0, 0.0, 0.5, kAssert},
      {"negative maximum", 0.0, -5, 0.0, 0.5, kAssert},
      {"maximum past 32 bits", 0.0, std::numeric_limits<SInt32>::max(), 0.0, 0.5, kAssert},
      {"delay past the line", 12.5, 10, 0.0, 0.5, kResultBadValue},
      {"feedback above 1", 1.0, 10, 1.5, 0.5, kResultBadValue},
      {"cut-off above Nyquist", 1.0, 10, 0.0, 0.6, kResultBadValue},
      {"NaN cut-off", 1.0, 10, 0.0, kNaN, kResultBadValue},
  };
  for (const Case& c : cases) {
    CDigitalDelay line;
    Filled(line).SetCurrentDelay(2.0);
    EXPECT_EQ(line.Initialize(c.delay, c.maximum, c.feedback, c.cutOff), c.result) << c.name;
    // nothing changed: the old line, its samples and settings
    EXPECT_EQ(line.GetMaxDelay(), 12) << c.name;
    EXPECT_EQ(line.GetCurrentDelay(), 2.0) << c.name;
    // 20 - 2 = 18: the old samples are still there and still read at the old delay.
    EXPECT_EQ(line.Delay(), 18.0f) << c.name;
  }
}

TEST(CDigitalDelay, ASecondInitializeReplacesTheLine) {
  CDigitalDelay line;
  Filled(line);
  ASSERT_EQ(line.Initialize(5.0, 100, 0.5, 0.1), 0);  // the old line is released (the leak check sees it)
  EXPECT_EQ(line.GetMaxDelay(), 102);
  EXPECT_EQ(line.GetCurrentDelay(), 5.0);
  // Reads the whole new line, as none of the old samples may carry over.
  for (SInt32 d = 0; d < 102; ++d) EXPECT_EQ(line.Delay(d), 0.0f) << d;
}

// Without a line every read gives silence and writes are ignored. The length is 0, so even a delay
// of 0.5 is out of range. The cut-off setter differs from the rest: it throws because its filter
// does not exist yet.
TEST(CDigitalDelay, NothingBeforeInitialize) {
  CDigitalDelay line;
  EXPECT_EQ(line.GetMaxDelay(), 0);
  EXPECT_EQ(line.SetCurrentDelay(0.5), kResultBadValue);
  try {
    line.SetLPCutOff(0.25f);
    ADD_FAILURE() << "no feedback filter: SetLPCutOff throws";
  } catch (const LException& e) {
    EXPECT_EQ(e.GetErrorCode(), err_NilPointer);
  }
  line.FillDelayBuffer(1.0f);
  EXPECT_EQ(line.Delay(1.0f), 0.0f);
  EXPECT_EQ(line.InterpolatedDelay(0.5, 1.0f, 1), 0.0f);
  EXPECT_EQ(line.DelayWFeedback(1.0f), 0.0f);
  EXPECT_EQ(line.InterpolatedDelayWFeedback2(1.0f), 0.0f);
  float block[4] = {1, 2, 3, 4};
  // The block form overwrites its input with silence and reports success; just the null buffer is
  // an error.
  EXPECT_EQ(line.DelayWFeedback(block, 4), 0);
  EXPECT_EQ(block[3], 0.0f);
  EXPECT_EQ(line.DelayWFeedback(nullptr, 4), kResultMissingObject);
  EXPECT_EQ(line.DelayWFeedback2(nullptr, 4), kResultMissingObject);
}

// Reads count back from the sample just written (delay 0) and stop at the oldest sample held (11 back in a
// line of length 12). Fractional reads interpolate between floor(d) and floor(d) + 1 back.
TEST(CDigitalDelay, Reads) {
  CDigitalDelay line;
  Filled(line);
  struct Case {
    const char* name;
    double delay;
    float integer, interpolated;
  };
  // At 2.25 the frames 2 and 3 back hold 18 and 17, giving 18 - 0.25 = 17.75. At 11.5 the second
  // frame would lie past the oldest, so both reads stop at 9.
  const Case cases[] = {
      {"0", 0.0, 20.0f, 20.0f},
      {"2", 2.0, 18.0f, 18.0f},
      {"2.25", 2.25, 18.0f, 17.75f},
      {"0.5", 0.5, 20.0f, 19.5f},
      {"10.5", 10.5, 10.0f, 9.5f},
      {"the oldest", 11.0, 9.0f, 9.0f},
      {"between the oldest and the length", 11.5, 9.0f, 9.0f},
      {"the length", 12.0, 9.0f, 9.0f},
      {"far past the line", 1e12, 9.0f, 9.0f},
      {"negative", -3.0, 20.0f, 20.0f},
  };
  for (const Case& c : cases) {
    // Converting 1e12 to a 32-bit integer is undefined, so the integer read gets the largest value
    // instead.
    const SInt32 whole = c.delay > 1e9 ? std::numeric_limits<SInt32>::max() : SInt32(c.delay);
    // The argument type picks the overload: an integer is a delay and only reads, while a float is
    // a sample to be written first.
    EXPECT_EQ(line.Delay(whole), c.integer) << c.name;
    EXPECT_EQ(line.InterpolatedDelay(c.delay), c.interpolated) << c.name;
  }
  // the current delay: truncated for the integer reads
  ASSERT_EQ(line.SetCurrentDelay(2.5), 0);
  EXPECT_EQ(line.Delay(), 18.0f);
  // The 0 as second argument means the sample is not written, so the line still ends in 20:
  // halfway between 18 and 17.
  EXPECT_EQ(line.InterpolatedDelay(0.0f, 0), 17.5f);
  EXPECT_EQ(line.Delay(21.0f), 19.0f);  // written, then read 2 back
  // Here the 1 has 22 written first. The frames 2 and 3 back are then 20 and 19, hence 19.5.
  EXPECT_EQ(line.InterpolatedDelay(22.0f, 1), 19.5f);
  EXPECT_EQ(line.Delay(0, 23.0f), 23.0f);
}

TEST(CDigitalDelay, ClearHistorySilencesEveryRead) {
  CDigitalDelay line;
  Filled(line).SetDelayFeedback(0.5);
  // Leaves a non-zero last output behind, which the feedback would add to the next write if
  // ClearHistory forgot it.
  line.DelayWFeedback(1.0f);
  line.ClearHistory();
  for (SInt32 d = 0; d < 12; ++d) EXPECT_EQ(line.Delay(d), 0.0f) << d;
  EXPECT_EQ(line.InterpolatedDelay(3.5), 0.0f);
  EXPECT_EQ(line.DelayWFeedback(0.0f), 0.0f);  // the last output was cleared too
}

// Feedback writes: w = x + feedback x the last output, y = w read back at the delay. The block forms equal
// the sample forms and count their frames in 32 bits.
TEST(CDigitalDelay, FeedbackWrites) {
  // More frames than a signed 16-bit counter can hold; the second impulse, near the end, shows
  // that the block form gets there.
  const UInt32 frames = 40000;
  for (bool filtered : {false, true}) {
    CDigitalDelay sample, block;
    ASSERT_EQ(sample.Initialize(3.0, 10, 0.5, 0.5), 0);
    ASSERT_EQ(block.Initialize(3.0, 10, 0.5, 0.5), 0);
    std::vector<float> expected(frames), got(frames, 0.0f);
    got[0] = 1.0f;
    got[frames - 4] = 1.0f;
    // The expected values must be taken first, as the block forms write their output over the
    // input in got.
    for (UInt32 i = 0; i < frames; ++i) expected[i] = filtered ? sample.DelayWFeedback2(got[i]) : sample.DelayWFeedback(got[i]);
    EXPECT_EQ(filtered ? block.DelayWFeedback2(got.data(), frames) : block.DelayWFeedback(got.data(), frames), 0);
    EXPECT_EQ(got, expected) << filtered;
    EXPECT_EQ(got[frames - 1], 1.0f) << "the impulse 3 back, past frame 32767";
  }
  // without the filter: echoes every 4 frames, halving
  CDigitalDelay line;
  ASSERT_EQ(line.Initialize(3.0, 10, 0.5, 0.5), 0);
  std::vector<float> echoes;
  for (int i = 0; i < 12; ++i) echoes.push_back(line.DelayWFeedback(i == 0 ? 1.0f : 0.0f));
  // An output is fed back with the next write, so echoes are delay + 1 = 4 frames apart: 1 at
  // frame 3 is written as 0.5 at frame 4 and heard at frame 7.
  EXPECT_EQ(echoes, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0, 0.25f}));
}

// Full feedback through a fractional delay never gains: an echo is at most as loud as the sound.
TEST(CDigitalDelay, FullFeedbackThroughAFractionalDelayStaysBounded) {
  for (double delay : {0.5, 2.25, 2.5, 7.75}) {
    CDigitalDelay plain, filtered;
    ASSERT_EQ(plain.Initialize(delay, 10, 1.0, 0.5), 0);
    ASSERT_EQ(filtered.Initialize(delay, 10, 1.0, 0.5), 0);
    float largest = 0.0f;
    // The long run exposes even a slight gain per round. At delay 7.75 a round takes 8.75 frames,
    // so a gain of 1.001 would grow nearly tenfold over some 2285 rounds.
    for (int i = 0; i < 20000; ++i) {
      const float x = i % 2 == 0 && i < 8 ? 1.0f : i < 8 ? -1.0f : 0.0f;  // a burst at Nyquist
      largest = std::max({largest, std::fabs(plain.InterpolatedDelayWFeedback(x)),
                          std::fabs(filtered.InterpolatedDelayWFeedback2(x))});
    }
    EXPECT_LE(largest, 4.0f) << delay;
  }
}

TEST(CDigitalDelay, TheBlockFormsOfTheFilteredFeedbackReadMatchThePerSampleForm) {
  // delays at the sample just written, between two frames, on a frame, at and beyond the oldest sample
  for (const double delay : {0.0, 3.25, 7.0, 11.0, 12.0}) {
    CDigitalDelay perSample, block;
    ASSERT_EQ(perSample.Initialize(delay, 10, 0.9, 0.3), 0);
    ASSERT_EQ(block.Initialize(delay, 10, 0.9, 0.3), 0);
    std::vector<float> input(64), expected(64);
    for (size_t i = 0; i < input.size(); ++i) input[i] = std::sin(0.7f * float(i)) + (i == 0 ? 1.0f : 0.0f);
    for (size_t i = 0; i < input.size(); ++i) expected[i] = perSample.InterpolatedDelayWFeedback2(input[i]);
    std::vector<float> output(64);
    // The 64 frames are split into 40 and 24, so write position, last output and filter state must
    // carry over from one block call to the next. Both parts are longer than the 12-frame line, so
    // each also wraps around.
    ASSERT_EQ(block.InterpolatedDelayWFeedback2(input.data(), output.data(), 40), 0);
    std::vector<float> rest(input.begin() + 40, input.end());
    ASSERT_EQ(block.InterpolatedDelayWFeedback2(rest.data(), rest.data(), 24), 0);  // in place
    std::copy(rest.begin(), rest.end(), output.begin() + 40);
    EXPECT_EQ(output, expected) << delay;
    // and the two lines go on alike
    EXPECT_EQ(block.InterpolatedDelayWFeedback2(0.5f), perSample.InterpolatedDelayWFeedback2(0.5f)) << delay;
  }
  // two lines side by side, each as on its own
  CDigitalDelay left, right, leftAlone, rightAlone;
  // The two lines differ in delay, feedback and cut-off, and get different input, so any mixing of
  // their states would show against the lines run alone.
  for (CDigitalDelay* line : {&left, &leftAlone}) ASSERT_EQ(line->Initialize(2.5, 10, 0.5, 0.1), 0);
  for (CDigitalDelay* line : {&right, &rightAlone}) ASSERT_EQ(line->Initialize(9.0, 10, 1.0, 0.5), 0);
  std::vector<float> in0(32), in1(32), out0(32), out1(32);
  for (size_t i = 0; i < 32; ++i) {
    in0[i] = std::cos(0.3f * float(i));
    in1[i] = i % 5 == 0 ? 1.0f : 0.0f;
  }
  const float* ins[] = {in0.data(), in1.data()};
  float* outs[] = {out0.data(), out1.data()};
  ASSERT_EQ(CDigitalDelay::InterpolatedDelayWFeedback2(left, right, ins, outs, 32), 0);
  for (size_t i = 0; i < 32; ++i) {
    EXPECT_EQ(out0[i], leftAlone.InterpolatedDelayWFeedback2(in0[i])) << i;
    EXPECT_EQ(out1[i], rightAlone.InterpolatedDelayWFeedback2(in1[i])) << i;
  }
  CDigitalDelay none;
  std::vector<float> buffer(8, 1.0f);
  // Without a line the output is filled with zeros and the call succeeds, as in the other block
  // forms.
  EXPECT_EQ(none.InterpolatedDelayWFeedback2(buffer.data(), buffer.data(), 8), 0);
  EXPECT_EQ(buffer, std::vector<float>(8, 0.0f));
  EXPECT_EQ(none.InterpolatedDelayWFeedback2(nullptr, buffer.data(), 8), kResultMissingObject);
}
