#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/C7BandGraphicEQ.h"
#include "Signal/SineFit.h"

namespace {

std::vector<float> Noise(size_t inFrames) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
  std::vector<float> x(inFrames);
  for (float& v : x) v = uniform(generator);
  return x;
}

// The equaliser's gain at a frequency, from a sine after the filters have settled.
double MeasuredGain(C7BandGraphicEQ& ioEQ, double inFrequency) {
  const double rate = ioEQ.GetSampleRate(), omega = 2.0 * 3.141592653589793 * inFrequency / rate;
  std::vector<float> y(size_t(rate / 4));
  for (size_t n = 0; n < y.size(); ++n) y[n] = float(std::sin(omega * double(n)));
  ioEQ.ClearHistory();
  ioEQ.ProcessInPlace(y.data(), UInt32(y.size()), nullptr);
  return std::abs(tph::test::FitSine(y.data(), y.size() / 2, y.size(), omega).Gain());
}

}  // namespace

TEST(C7BandGraphicEQ, FlatGainsPassTheInputBitForBit) {
  C7BandGraphicEQ eq;
  const std::vector<float> x = Noise(4096);
  std::vector<float> y = x;
  ASSERT_EQ(eq.ProcessInPlace(y.data(), UInt32(y.size()), nullptr), 0);
  EXPECT_EQ(y, x);
  EXPECT_EQ(eq.ProcessInPlace(nullptr, 16, nullptr), kResultMissingObject);
}

TEST(C7BandGraphicEQ, SettersStoreAddedGainsAndRefuseBadValues) {
  struct Case {
    const char* name;
    UInt32 band;
    float value;
    Boolean dB;
    SInt16 result;
    float stored;  // band 3's gain after the call (0.25 before it)
  };
  const Case cases[] = {
      {"six dB", 3, 6.0f, true, 0, 0.99526231f},
      {"minus six dB", 3, -6.0f, true, 0, -0.49881277f},
      {"zero dB switches the band off", 3, 0.0f, true, 0, 0.0f},
      {"a linear value is kept", 3, 0.75f, false, 0, 0.75f},
      {"band 7", 7, 6.0f, true, kResultBadValue, 0.25f},
      {"not a number", 3, NAN, false, kResultBadValue, 0.25f},
      {"infinite", 3, INFINITY, false, kResultBadValue, 0.25f},
      {"a dB value whose factor is infinite", 3, 1000.0f, true, kResultBadValue, 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    C7BandGraphicEQ eq;
    ASSERT_EQ(eq.SetBandGain(3, 0.25f, false), 0);
    EXPECT_EQ(eq.SetBandGain(c.band, c.value, c.dB), c.result);
    EXPECT_NEAR(eq.GetBandGain(3), c.stored, 1e-6f);
  }
  C7BandGraphicEQ eq;
  EXPECT_EQ(eq.GetBandGain(7), 0.0f);
  EXPECT_EQ(eq.GetNumOfEQBands(), 7u);
  C7BandGraphicEQPrms record = {{0, 1, 2, 3, 4, 5, 6}};
  ASSERT_EQ(eq.Set7BandGains(&record, true), 0);
  C7BandGraphicEQPrms read{};
  ASSERT_EQ(eq.Get7BandGains(&read), 0);
  EXPECT_EQ(read.gains[0], 0.0f);
  EXPECT_NEAR(read.gains[6], std::pow(10.0f, 6.0f / 20.0f) - 1.0f, 1e-6f);
  record.gains[4] = NAN;  // refuses the whole record
  EXPECT_EQ(eq.Set7BandGains(&record, false), kResultBadValue);
  EXPECT_EQ(eq.GetBandGain(1), read.gains[1]);
  EXPECT_EQ(eq.Set7BandGains(nullptr, false), kResultMissingObject);
  EXPECT_EQ(eq.Get7BandGains(nullptr), kResultMissingObject);
  eq.Reset();
  EXPECT_EQ(eq.GetBandGain(6), 0.0f);
}

TEST(C7BandGraphicEQ, ABandSwitchedOffAndOnStartsFromAClearedHistory) {
  const std::vector<float> x = Noise(512);
  C7BandGraphicEQ used, fresh;
  std::vector<float> y = x;
  used.SetBandGain(3, 6.0f, true);
  used.ProcessInPlace(y.data(), UInt32(y.size()), nullptr);
  used.SetBandGain(3, 0.0f, true);
  used.ProcessInPlace(y.data(), 1, nullptr);
  used.SetBandGain(3, 6.0f, true);
  fresh.SetBandGain(3, 6.0f, true);
  std::vector<float> a = x, b = x;
  used.ProcessInPlace(a.data(), UInt32(a.size()), nullptr);
  fresh.ProcessInPlace(b.data(), UInt32(b.size()), nullptr);
  EXPECT_EQ(a, b);
  // a per-call table replaces the stored gains for that call only
  C7BandGraphicEQPrms flat{};
  std::vector<float> c = x;
  used.ProcessInPlace(c.data(), UInt32(c.size()), &flat);
  EXPECT_EQ(c, x);
}

TEST(C7BandGraphicEQ, BandsActAtTheirLabelledFrequenciesAtEveryRate) {
  C7BandGraphicEQ table;
  EXPECT_EQ(table.GetBandCoefficients(3)[1], -1.8988473415374756f);
  EXPECT_EQ(table.GetBandCoefficients(6)[0], 0.376077800989151f);
  table.SetBandGain(3, 6.0f, true);
  const double tableGains[2] = {MeasuredGain(table, 500.0), MeasuredGain(table, 2000.0)};
  for (float rate : {44100.0f, 48000.0f, 96000.0f}) {
    SCOPED_TRACE(rate);
    C7BandGraphicEQ eq;
    ASSERT_EQ(eq.Initialize(rate), 0);
    eq.Reset();
    EXPECT_EQ(eq.GetBandCenterFrequency(3), 1000.0f);
    EXPECT_EQ(eq.GetBandCenterFrequency(6), 15000.0f);
    eq.SetBandGain(3, 6.0f, true);
    const double peak = MeasuredGain(eq, 1000.0);
    EXPECT_NEAR(peak, 1.99526, 2e-3);
    EXPECT_LT(MeasuredGain(eq, 980.0), peak);
    EXPECT_LT(MeasuredGain(eq, 1020.0), peak);
    // the band is as wide in Hz as at 44100 Hz
    for (double frequency : {500.0, 2000.0}) EXPECT_NEAR(MeasuredGain(eq, frequency), tableGains[frequency > 1000.0], 0.01);
  }
  C7BandGraphicEQ eq;
  EXPECT_EQ(eq.Initialize(0.0f), kResultBadValue);
  EXPECT_EQ(eq.Initialize(NAN), kResultBadValue);
  EXPECT_EQ(eq.GetSampleRate(), 44100.0f);
  EXPECT_EQ(eq.GetBandCenterFrequency(7), 0.0f);
}
