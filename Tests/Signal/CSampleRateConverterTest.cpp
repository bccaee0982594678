/*
 * Holds the converter to a slow, direct evaluation of the resampling sum. Made-up coefficients and
 * signals go through a converter, either pushed block by block with Process or pulled through Give
 * from a sample giver, and the collected frames are compared with that sum over the same input.
 * Both helpers keep calling until eofErr, so the filter's tail is part of what is compared. The
 * other tests cover chaining, restarts, input accounting, the Kaiser design, the quality of a
 * resampled sine and refused settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CSampleRateConverter.h"
#include "SineFit.h"

namespace {

constexpr double kPi = 3.141592653589793;
using Channels = std::vector<std::vector<float>>;

// What the converter computes, by the definition: the input upsampled by L (zeros between the frames),
// filtered by h centred on its middle tap, every M-th frame kept. Frames past the input are silence.
std::vector<float> Reference(const std::vector<float>& inX, UInt32 inL, UInt32 inM, const std::vector<float>& inH,
                             size_t inCount) {
  // Signed, because the positions derived from it go below zero near the start. 31 taps give
  // centre 15; an even length rounds down to the earlier of its two middle taps.
  const SInt64 centre = SInt64(inH.size() - 1) / 2;
  std::vector<float> y(inCount);
  for (size_t m = 0; m < inCount; ++m) {
    double sum = 0;
    for (size_t k = 0; k < inH.size(); ++k) {
      // j is a position in the upsampled stream, where only multiples of L hold input. With L 3, M
      // 2, 31 taps and m = 1, tap 14 lands on j = 3 and reads input frame 1, tap 17 lands on 0 and
      // reads frame 0, and tap 18 lands on -1 and adds nothing.
      const SInt64 j = SInt64(m) * inM + centre - SInt64(k);
      if (j >= 0 && j % inL == 0 && size_t(j / inL) < inX.size()) sum += double(inH[k]) * inX[size_t(j / inL)];
    }
    // The sum is kept in double and rounded once here, so the reference adds little error of its
    // own to the comparison.
    y[m] = float(sum);
  }
  return y;
}

// Deliberately not symmetric: a converter that applied its taps in reverse or off centre would
// still match a symmetric filter in part, but not this one.
std::vector<float> Prototype(UInt32 inN) {
  std::vector<float> h(inN);
  for (UInt32 k = 0; k < inN; ++k) h[k] = float(std::sin(0.7 * k + 0.3) / (1.0 + 0.05 * k));
  return h;
}

// Frequency and phase of the first sine depend on the channel, so swapped or mixed channels can't
// pass for the right ones.
Channels Signal(UInt16 inChannels, UInt32 inFrames) {
  Channels x(inChannels, std::vector<float>(inFrames));
  for (UInt16 c = 0; c < inChannels; ++c)
    for (UInt32 i = 0; i < inFrames; ++i) x[c][i] = float(std::sin(0.01 * (c + 1) * i + c) + 0.3 * std::cos(0.37 * i));
  return x;
}

// Pushes the input in blocks, then the end, until -39; every output frame in order.
Channels ConvertPushed(CSampleRateConverter& ioConverter, const Channels& inX, UInt32 inInBlock, UInt32 inOutBlock) {
  const UInt16 channels = UInt16(inX.size());
  const UInt32 frames = UInt32(inX[0].size());
  Channels y(channels);
  std::vector<std::vector<float>> out(channels, std::vector<float>(inOutBlock));
  UInt32 position = 0;
  for (int call = 0; call < 100000; ++call) {
    // Once the input is used up n is 0, and the calls go on with the end announced so that the
    // tail can drain.
    const UInt32 n = std::min(inInBlock, frames - position);
    if (n == 0) ioConverter.SetEOF();
    std::vector<float*> ins, outs;
    for (UInt16 c = 0; c < channels; ++c) {
      ins.push_back(const_cast<float*>(inX[c].data()) + position);
      outs.push_back(out[c].data());
    }
    UInt32 produced = 0;
    const SInt32 result = ioConverter.Process(ins.data(), channels, n, outs.data(), inOutBlock, &produced, 0, nullptr);
    // Frames are collected before the result is looked at, since the call that answers eofErr may
    // still deliver some.
    for (UInt16 c = 0; c < channels; ++c) y[c].insert(y[c].end(), out[c].begin(), out[c].begin() + produced);
    // Frames the converter left over are offered again: 37 offered with 5 unprocessed moves on by
    // 32. Advancing by n would drop input whenever the output block fills first.
    position += n - ioConverter.GetUnprocessedFrames();
    if (result == eofErr) return y;
    // ASSERT needs a function returning void, so the expectation records the failure and the next
    // line leaves by hand.
    EXPECT_TRUE(result == 0 || result == kResultConverterInputLeftOver) << result;
    if (result != 0 && result != kResultConverterInputLeftOver) return y;
  }
  // The call limit turns a converter that never reaches its end into a failure instead of a hang.
  ADD_FAILURE() << "the stream never ended";
  return y;
}

// Gives its frames in runs of at most a chunk, then -39.
class CChannelsGiver : public CSampleGiver {
public:
  // Keeps a reference to the channels, so they must outlive the giver.
  CChannelsGiver(const Channels& inX, UInt32 inChunk) : mX(inX), mChunk(inChunk) {}
  SInt32 Give(float** outBuffers, UInt16 inChannels, UInt32 inFramesWanted, UInt32* outFramesGiven,
              UInt32 inStartIndex) override {
    // The smallest of the three limits wins: 1500 frames in chunks of 333 come as four full runs
    // and a last one of 168, provided the caller wants that many.
    const UInt32 n = std::min({inFramesWanted, mChunk, UInt32(mX[0].size()) - mPosition});
    for (UInt16 c = 0; c < inChannels; ++c)
      std::copy_n(mX[c].begin() + mPosition, n, outBuffers[c] + inStartIndex);
    mPosition += n;
    *outFramesGiven = n;
    // The end is reported together with the last frames, not by an empty call after them, so a
    // caller must use the frames given even when the answer is eofErr.
    return mPosition == mX[0].size() ? eofErr : 0;
  }

private:
  const Channels& mX;
  UInt32 mChunk;
  UInt32 mPosition = 0;
};

Channels ConvertPulled(CSampleRateConverter& ioConverter, UInt16 inChannels, UInt32 inOutBlock) {
  Channels y(inChannels);
  // Three spare frames in front match the start index of 3 passed to Give. A converter that
  // ignored the index would put its output three frames early, and the comparison would fail.
  std::vector<std::vector<float>> out(inChannels, std::vector<float>(inOutBlock + 3));
  for (int call = 0; call < 100000; ++call) {
    std::vector<float*> outs;
    for (UInt16 c = 0; c < inChannels; ++c) outs.push_back(out[c].data());
    UInt32 given = 0;
    const SInt32 result = ioConverter.Give(outs.data(), inChannels, inOutBlock, &given, 3);
    for (UInt16 c = 0; c < inChannels; ++c) y[c].insert(y[c].end(), out[c].begin() + 3, out[c].begin() + 3 + given);
    if (result == eofErr) return y;
    EXPECT_EQ(result, 0);
    if (result != 0) return y;
  }
  ADD_FAILURE() << "the stream never ended";
  return y;
}

// The tolerance grows with the expected value: 2e-5 around zero, 8e-5 around 3. Lengths are
// compared first, because the loop indexes both vectors by the size of one.
void ExpectNear(const std::vector<float>& inGot, const std::vector<float>& inExpected, const char* inName) {
  ASSERT_EQ(inGot.size(), inExpected.size()) << inName;
  for (size_t i = 0; i < inGot.size(); ++i)
    ASSERT_NEAR(inGot[i], inExpected[i], 2e-5 * (1.0 + std::fabs(inExpected[i]))) << inName << " frame " << i;
}

// l and m are the up and down factors and n the number of coefficients, so the output rate is l /
// m times the input rate.
struct Factors {
  const char* name;
  UInt32 l, m, n;
  UInt16 channels;
};

// The last row takes steps far longer than its 5-tap filter: in blocks of 37 it needs about 81
// blocks of input for one output frame.
const Factors kFactors[] = {
    {"unity", 1, 1, 1, 1},           {"unity, longer filter", 1, 1, 9, 2},   {"up 3/2 stereo", 3, 2, 31, 2},
    {"down 2/3 mono", 2, 3, 25, 1},  {"up 2 three channels", 2, 1, 7, 3},     {"160/147", 160, 147, 1601, 2},
    {"147/160", 147, 160, 1601, 1},  {"steep reduction", 1, 3000, 5, 1},
};

}  // namespace

// The converter's output is the definition's, frame for frame, pushed in blocks of any size or pulled
// from a giver; after the end it runs on over zeros until the filter's tail is out, then answers -39.
TEST(CSampleRateConverter, ComputesTheDefinition) {
  for (const Factors& f : kFactors) {
    const std::vector<float> h = Prototype(f.n);
    // With M 3000 the usual 1500 frames would amount to half an output frame; 40000 give about 13.
    const UInt32 frames = f.m > 1000 ? 40000 : 1500;
    const Channels x = Signal(f.channels, frames);
    const double ratio = double(f.l) / f.m;
    for (UInt32 inBlock : {1u, 37u, 4096u}) {
      CSampleRateConverter converter;
      ASSERT_EQ(converter.Initialize(f.channels, f.l, f.m, h.data(), f.n, nullptr), 0) << f.name;
      // Room for only 50 frames a call makes the large input blocks overrun the output, which
      // brings the left-over input path into play.
      const Channels y = ConvertPushed(converter, x, inBlock, 50);
      // The length may be off by one input frame's worth of output plus one: for 3/2, 1500 frames
      // must give 2250 within 2.5.
      ASSERT_NEAR(double(y[0].size()), frames * ratio, ratio + 1.0) << f.name << " in blocks of " << inBlock;
      for (UInt16 c = 0; c < f.channels; ++c)
        ExpectNear(y[c], Reference(x[c], f.l, f.m, h, y[c].size()), f.name);
    }
    CChannelsGiver giver(x, 333);
    CSampleRateConverter pulled;
    ASSERT_EQ(pulled.Initialize(f.channels, f.l, f.m, h.data(), f.n, &giver), 0) << f.name;
    const Channels y = ConvertPulled(pulled, f.channels, 77);
    ASSERT_NEAR(double(y[0].size()), frames * ratio, ratio + 1.0) << f.name;
    for (UInt16 c = 0; c < f.channels; ++c) ExpectNear(y[c], Reference(x[c], f.l, f.m, h, y[c].size()), f.name);
  }
}

TEST(CSampleRateConverter, UnityWithOneCoefficientIsTheInput) {
  const float one = 1.0f;
  CSampleRateConverter converter;
  ASSERT_EQ(converter.Initialize(1, 1, 1, &one, 1, nullptr), 0);
  // One coefficient still occupies a phase of four taps. The exact equality below holds only if
  // the other three contribute nothing.
  EXPECT_EQ(converter.GetTapsPerPhase(), 4u);
  EXPECT_EQ(converter.GetStartAdvance(), 1u);
  EXPECT_EQ(converter.GetIOLatency(), 0u);
  const Channels x = Signal(1, 100);
  const Channels y = ConvertPushed(converter, x, 100, 100);
  EXPECT_EQ(y[0], x[0]);
}

// Converters chain: the second pulls from the first, which pulls from the source.
TEST(CSampleRateConverter, ConvertersChain) {
  const Channels x = Signal(2, 3000);
  const std::vector<float> h1 = Prototype(41), h2 = Prototype(23);
  CChannelsGiver source(x, 500);
  // source and first are declared ahead of second, which pulls through them, so they are still
  // alive when it is destroyed.
  CSampleRateConverter first, second, alone;
  ASSERT_EQ(first.Initialize(2, 3, 2, h1.data(), 41, &source), 0);
  ASSERT_EQ(second.Initialize(2, 4, 5, h2.data(), 23, &first), 0);
  const Channels y = ConvertPulled(second, 2, 64);
  // Same settings as first but pushed, this one yields the intermediate stream that second saw,
  // and the reference for the second stage is worked out from it.
  ASSERT_EQ(alone.Initialize(2, 3, 2, h1.data(), 41, nullptr), 0);
  const Channels middle = ConvertPushed(alone, x, 1000, 1000);
  for (UInt16 c = 0; c < 2; ++c) ExpectNear(y[c], Reference(middle[c], 4, 5, h2, y[c].size()), "chained");
}

// A restarted stream hears nothing of the one before it.
TEST(CSampleRateConverter, ClearHistoryRestartsTheStream) {
  const std::vector<float> h = Prototype(61);
  const Channels loud = Signal(2, 700), quiet(2, std::vector<float>(700, 0.0f));
  CSampleRateConverter used, fresh;
  ASSERT_EQ(used.Initialize(2, 3, 2, h.data(), 61, nullptr), 0);
  ASSERT_EQ(fresh.Initialize(2, 3, 2, h.data(), 61, nullptr), 0);
  // Runs to the end of the stream, so the restart has to undo the end announced by SetEOF as well
  // as the stored samples.
  ConvertPushed(used, loud, 128, 64);
  used.ClearHistory();
  // Compared exactly, lengths included: silence gives no rounding to excuse, and a remnant of the
  // loud signal would show.
  EXPECT_EQ(ConvertPushed(used, quiet, 128, 64), ConvertPushed(fresh, quiet, 128, 64));
}

// 44.1 to 48 kHz is 160/147, and back 147/160; fed exactly what GetRequiredFrames asks, every call gives
// its 4096 frames and leaves no input over, within the offline resample's input block.
TEST(CSampleRateConverter, RequiredFramesOfTheCDAndVideoRates) {
  struct Rates {
    int from, to;
    UInt32 l, m, block;
  };
  for (const Rates r : {Rates{44100, 48000, 160, 147, 3764}, Rates{48000, 44100, 147, 160, 4459}}) {
    // The greatest common divisor of the two rates is 300, and 48000 / 300 = 160, 44100 / 300 =
    // 147.
    const int g = CNumericalUtilities::GCD(r.from, r.to);
    ASSERT_EQ(UInt32(r.to / g), r.l);
    ASSERT_EQ(UInt32(r.from / g), r.m);
    // Integer division, then one more frame to cover the fraction: 147 x 4096 / 160 is 3763 and a
    // bit, hence 3764.
    ASSERT_EQ((r.m * 4096) / r.l + 1, r.block);
    std::unique_ptr<CSampleRateConverter> converter =
        CSampleRateConverter::MakeSampleRateConverter(2, r.l, r.m, 60.0, 1000.0, UInt32(r.from), nullptr);
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->GetRequiredFrames(0), 0u);
    // L further output frames cost exactly M input frames, wherever in the phase cycle the count
    // starts.
    EXPECT_EQ(converter->GetRequiredFrames(r.l + 1) - converter->GetRequiredFrames(1), r.m);
    // Enough for eight blocks of at most 4459 frames, 35672 in all, and the 500 pushed at the end.
    const Channels x = Signal(2, 40000);
    std::vector<float> left(4096), right(4096);
    float* outs[] = {left.data(), right.data()};
    UInt32 position = 0;
    for (int call = 0; call < 8; ++call) {
      // the first call also takes up the filter's delay: more than a block, so the block is read
      const UInt32 required = converter->GetRequiredFrames(4096);
      if (call > 0) {
        ASSERT_LE(required, r.block) << call;
      }
      // Only the first call can be cut short here, as the later ones have just been shown to need
      // no more than a block.
      const UInt32 need = std::min(required, r.block);
      float* ins[] = {const_cast<float*>(x[0].data()) + position, const_cast<float*>(x[1].data()) + position};
      UInt32 produced = 0;
      ASSERT_EQ(converter->Process(ins, 2, need, outs, 4096, &produced, 0, nullptr), 0) << call;
      if (call > 0) {
        EXPECT_EQ(produced, 4096u) << call;
      }
      EXPECT_EQ(converter->GetUnprocessedFrames(), 0u) << call;
      position += need;
    }
    // more input than is needed: the answer is never negative
    float* ins[] = {const_cast<float*>(x[0].data()) + position, const_cast<float*>(x[1].data()) + position};
    UInt32 produced = 0;
    converter->Process(ins, 2, 500, outs, 0, &produced, 0, nullptr);
    EXPECT_EQ(converter->GetRequiredFrames(1), 0u);
  }
}

// The offline resample's best setting: 90 dB, 500 Hz transition.
TEST(CSampleRateConverter, ASineKeepsItsSignalToNoiseRatio) {
  struct Rates {
    UInt32 from, to, l, m;
  };
  for (const Rates r : {Rates{44100, 48000, 160, 147}, Rates{48000, 44100, 147, 160}}) {
    std::unique_ptr<CSampleRateConverter> converter =
        CSampleRateConverter::MakeSampleRateConverter(1, r.l, r.m, 90.0, 500.0, r.from, nullptr);
    ASSERT_TRUE(converter);
    const UInt32 frames = r.from / 2;
    Channels x(1, std::vector<float>(frames));
    for (UInt32 i = 0; i < frames; ++i) x[0][i] = float(0.5 * std::sin(2.0 * kPi * 1000.0 * i / r.from));
    const Channels y = ConvertPushed(*converter, x, 4096, 4096);
    ASSERT_GT(y[0].size(), size_t(r.to / 2 - 10));
    // The fit skips 2000 frames at each end, where the filter overlaps the silence around the
    // signal. The phase step uses the output rate, because the tone must still be 1000 Hz there.
    const tph::test::SineFit fit = tph::test::FitSine(y[0].data(), 2000, r.to / 2 - 2000, 2.0 * kPi * 1000.0 / r.to);
    // 5 dB are allowed below the 90 dB the filter is designed for.
    EXPECT_GE(fit.SignalToNoise(), 85.0) << r.from << " to " << r.to;
    EXPECT_NEAR(std::abs(fit.Gain()), 0.5, 0.001);
  }
}

TEST(CSampleRateConverter, KaiserDesign) {
  std::unique_ptr<float[]> h;
  UInt32 n = 0;
  ASSERT_EQ(CSampleRateConverter::KaiserFilter(160, 147, 90.0, 500.0, 44100.0, h, n), 0);
  EXPECT_EQ(n, 80635u);
  double sum = 0;
  for (UInt32 i = 0; i < n; ++i) sum += h[i];
  EXPECT_NEAR(sum, 160.0, 1e-3);          // unity gain after the 160-fold interpolation
  EXPECT_EQ(h[0], h[n - 1]);              // symmetric
  EXPECT_NEAR(h[n / 2], 160.0 / 160.0, 0.01);  // the middle tap: L x cut-off / pi
  // The window divides by this Bessel value, so it is 1 in the middle and I0(0) / I0(5) = 1 / i0
  // at both ends.
  const double i0 = CNumericalUtilities::BesselI0(5.0f);
  EXPECT_NEAR(CSampleRateConverter::KaiserWindow(0.0, 10.0, 5.0, i0), 1.0, 1e-6);
  EXPECT_NEAR(CSampleRateConverter::KaiserWindow(10.0, 10.0, 5.0, i0), 1.0 / i0, 1e-9);
  EXPECT_NEAR(CSampleRateConverter::KaiserWindow(-10.0, 10.0, 5.0, i0), 1.0 / i0, 1e-9);
  // NaN needs a row of its own because comparisons with it are false, so a plain test for <= 0
  // would let it through.
  for (double bad : {0.0, -10.0, double(NAN)}) {
    EXPECT_EQ(CSampleRateConverter::KaiserFilter(2, 1, bad, 500.0, 44100.0, h, n), err_AssertFailed) << bad;
    EXPECT_EQ(CSampleRateConverter::KaiserFilter(2, 1, 60.0, bad, 44100.0, h, n), err_AssertFailed) << bad;
    // h still owned the long design when the loop began, so null here shows that a refused call
    // also drops the filter passed in.
    EXPECT_FALSE(h);
  }
  EXPECT_EQ(CSampleRateConverter::KaiserFilter(2, 1, 60.0, 1e-9, 44100.0, h, n), memFullErr);  // far too long
}

TEST(CSampleRateConverter, BadSettingsFailCleanly) {
  const std::vector<float> h = Prototype(9);
  struct Case {
    const char* name;
    UInt16 channels;
    UInt32 l, m, n;
    const float* coefficients;
  };
  const Case cases[] = {{"no channels", 0, 2, 1, 9, h.data()}, {"L 0", 2, 0, 1, 9, h.data()},
                        {"M 0", 2, 2, 0, 9, h.data()},         {"N 0", 2, 2, 1, 0, h.data()},
                        {"no coefficients", 2, 2, 1, 9, nullptr}};
  for (const Case& c : cases) {
    CSampleRateConverter converter;
    // A good set-up comes first, so the refusal that follows has to take down a working converter,
    // not merely leave an empty one empty.
    ASSERT_EQ(converter.Initialize(2, 2, 1, h.data(), 9, nullptr), 0);
    EXPECT_EQ(converter.Initialize(c.channels, c.l, c.m, c.coefficients, c.n, nullptr), kResultBadValue) << c.name;
    // disposed: it converts nothing
    float sample = 0.5f;
    float* buffers[] = {&sample, &sample};
    // Starts at 9 so that the 0 checked below must have been written by the call.
    UInt32 produced = 9;
    EXPECT_EQ(converter.Process(buffers, 2, 1, buffers, 1, &produced, 0, nullptr), kResultBadValue) << c.name;
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(converter.GetRequiredFrames(10), 0u);
    EXPECT_EQ(converter.GetIOLatency(), 0u);
  }
  struct Made {
    const char* name;
    UInt16 channels;
    UInt32 l, m;
    double attenuation, width;
    UInt32 rate;
  };
  // One argument is spoiled in each row and the rest stay usable, so a converter that comes back
  // points to the missing check.
  const Made made[] = {{"no channels", 0, 160, 147, 90, 500, 44100}, {"L 0", 2, 0, 147, 90, 500, 44100},
                       {"M 0", 2, 160, 0, 90, 500, 44100},         {"rate 0", 2, 160, 147, 90, 500, 0},
                       {"attenuation 0", 2, 160, 147, 0, 500, 44100}, {"width 0", 2, 160, 147, 90, 0, 44100},
                       {"NaN attenuation", 2, 160, 147, NAN, 500, 44100}};
  for (const Made& c : made)
    EXPECT_FALSE(CSampleRateConverter::MakeSampleRateConverter(c.channels, c.l, c.m, c.attenuation, c.width, c.rate,
                                                               nullptr))
        << c.name;
  // the channel count must be the converter's; null buffers are refused
  CSampleRateConverter converter;
  ASSERT_EQ(converter.Initialize(2, 2, 1, h.data(), 9, nullptr), 0);
  float sample = 0.5f;
  float* buffers[] = {&sample, &sample};
  UInt32 produced = 9;
  EXPECT_EQ(converter.Process(buffers, 1, 1, buffers, 1, &produced, 0, nullptr), kResultBadValue);
  EXPECT_EQ(converter.Process(nullptr, 2, 1, buffers, 1, &produced, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(converter.Process(buffers, 2, 1, nullptr, 1, &produced, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(converter.Give(buffers, 3, 1, &produced, 0), kResultBadValue);
  EXPECT_EQ(converter.Give(buffers, 2, 4, &produced, 0), kResultBadValue);  // no giver
  EXPECT_EQ(produced, 0u);
}
