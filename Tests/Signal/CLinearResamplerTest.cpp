#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Core/Text/CNumericalUtilities.h"
#include "Signal/CLinearResampler.h"
#include "System/Testing/SystemTesting.h"
#include "System/VectorUnits.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace {

struct Stereo {
  std::vector<float> left, right;
  float* channels[2];
  Stereo(std::vector<float> inLeft, std::vector<float> inRight) : left(std::move(inLeft)), right(std::move(inRight)) {
    channels[0] = left.data();
    channels[1] = right.data();
  }
  Stereo(UInt32 n, float inValue) : Stereo(std::vector<float>(n, inValue), std::vector<float>(n, inValue)) {}
};

UInt32 Resample(CLinearResampler& ioResampler, Stereo& inIn, Stereo& outOut, UInt8 inAdd = 0) {
  UInt32 produced = 999;
  EXPECT_EQ(ioResampler.Process(inIn.channels, 2, UInt32(inIn.left.size()), outOut.channels,
                                UInt32(outOut.left.size()), &produced, inAdd, nullptr),
            0);
  return produced;
}

}  // namespace

TEST(CLinearResampler, EqualCountsCopyAndResetThePosition) {
  CLinearResampler resampler;
  ASSERT_EQ(resampler.Initialize(), 0);
  Stereo first(3, 1.0f), firstOut(12, 0.0f);
  EXPECT_EQ(Resample(resampler, first, firstOut), 9u);
  EXPECT_EQ(resampler.GetPosition(), -0.75);
  std::vector<float> ramp(100);
  for (UInt32 i = 0; i < 100; ++i) ramp[i] = float(i) * 0.01f;
  Stereo in(ramp, ramp), out(100, 0.0f);
  EXPECT_EQ(Resample(resampler, in, out), 100u);
  EXPECT_EQ(out.left, ramp);
  EXPECT_EQ(out.right, ramp);
  EXPECT_EQ(resampler.GetPosition(), 0.0);
  Stereo added(100, 1.0f);
  EXPECT_EQ(Resample(resampler, in, added, 1), 100u);
  EXPECT_FLOAT_EQ(added.left[50], 1.5f);
}

// A block of 3 into 12 leaves the position at -0.75: the next block's first outputs lie between the last
// frame of that block and the first of this one.
TEST(CLinearResampler, UpsamplingCarriesThePositionAcrossBlocks) {
  CLinearResampler resampler;
  Stereo first({0.0f, 1.0f, 2.0f}, {0.0f, -1.0f, -2.0f}), firstOut(12, 0.0f);
  EXPECT_EQ(Resample(resampler, first, firstOut), 9u);
  EXPECT_EQ(firstOut.left, (std::vector<float>{0, 0.25f, 0.5f, 0.75f, 1, 1.25f, 1.5f, 1.75f, 2, 0, 0, 0}));
  Stereo second({4.0f, 8.0f}, {-4.0f, -8.0f}), out(8, 0.0f);
  EXPECT_EQ(Resample(resampler, second, out), 8u);
  EXPECT_EQ(out.left, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}));
  EXPECT_EQ(out.right, (std::vector<float>{-2.5f, -3.0f, -3.5f, -4.0f, -5.0f, -6.0f, -7.0f, -8.0f}));
  EXPECT_EQ(resampler.GetPosition(), -0.75);
}

TEST(CLinearResampler, Downsampling) {
  CLinearResampler resampler;
  std::vector<float> ramp(10);
  for (UInt32 i = 0; i < 10; ++i) ramp[i] = float(i);
  Stereo in(ramp, ramp), out(3, 0.0f);
  EXPECT_EQ(Resample(resampler, in, out), 3u);
  const double step = double(10.0f / 3.0f);
  EXPECT_EQ(out.left, (std::vector<float>{0.0f, float(step), float(2.0 * step)}));
  EXPECT_DOUBLE_EQ(resampler.GetPosition(), 3.0 * step - 10.0);
}

// Channels 0 and 1 are resampled; a third channel is left as it is.
TEST(CLinearResampler, ChannelsBeyondTheSecondAreLeftAlone) {
  CLinearResampler resampler;
  std::vector<float> a = {1, 2}, b = {3, 4}, c = {5, 6}, outA(4, 0.0f), outB(4, 0.0f), outC(4, 9.0f);
  float* ins[] = {a.data(), b.data(), c.data()};
  float* outs[] = {outA.data(), outB.data(), outC.data()};
  EXPECT_EQ(resampler.Process(ins, 3, 2, outs, 4, 0), 3u);
  EXPECT_EQ(outB, (std::vector<float>{3, 3.5f, 4, 0}));
  EXPECT_EQ(outC, std::vector<float>(4, 9.0f));
  CLinearResampler mono;
  EXPECT_EQ(mono.Process(ins, 1, 2, outs, 4, 0), 3u);
}

TEST(CLinearResampler, NothingToDo) {
  CLinearResampler resampler;
  Stereo in(4, 1.0f), out(4, 7.0f);
  UInt32 produced = 99;
  EXPECT_EQ(resampler.Process(in.channels, 2, 0, out.channels, 4, &produced, 0, nullptr), 0);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(resampler.Process(in.channels, 2, 4, out.channels, 0, &produced, 0, nullptr), 0);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(resampler.Process(in.channels, 0, 4, out.channels, 4, &produced, 0, nullptr), kResultBadValue);
  EXPECT_EQ(resampler.Process(nullptr, 2, 4, out.channels, 4, &produced, 0, nullptr), kResultMissingObject);
  float* half[] = {out.left.data(), nullptr};
  EXPECT_EQ(resampler.Process(in.channels, 2, 4, half, 8, &produced, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(produced, 0u);
  EXPECT_EQ(out.left, std::vector<float>(4, 7.0f));
  EXPECT_EQ(resampler.GetPosition(), 0.0);
}

namespace {

// The resampler's arithmetic written out plainly: each channel alone, the position summed one step at a
// time from the block's start, in doubles, each frame rounded to a float once.
struct PlainLinearResampler {
  double position = 0.0;
  float last[2] = {0.0f, 0.0f};

  UInt32 Process(float* const* inX, UInt16 inChannels, UInt32 inFrames, float* const* outY, UInt32 inOutFrames,
                 bool inAdd) {
    if (inFrames == 0 || inOutFrames == 0) return 0;
    if (inFrames == inOutFrames) {
      for (UInt16 c = 0; c < inChannels; ++c)
        for (UInt32 i = 0; i < inFrames; ++i) outY[c][i] = inAdd ? outY[c][i] + inX[c][i] : inX[c][i];
      position = 0.0;
      return inFrames;
    }
    const double step = float(inFrames) / float(inOutFrames);
    double p = position;
    UInt32 produced = 0;
    for (UInt16 c = 0; c < inChannels; ++c) {
      p = position;
      UInt32 i = 0;
      for (; i < inOutFrames && p < 0.0; ++i, p += step) {
        const float y = float(double(last[c]) + (p + 1.0) * (double(inX[c][0]) - double(last[c])));
        outY[c][i] = inAdd ? outY[c][i] + y : y;
      }
      for (; i < inOutFrames && p <= double(inFrames - 1); ++i, p += step) {
        const auto k = UInt32(p);
        const double f = p - double(k);
        const double a = inX[c][k];
        const float y = k + 1 < inFrames ? float(a + f * (double(inX[c][k + 1]) - a)) : float(a);
        outY[c][i] = inAdd ? outY[c][i] + y : y;
      }
      produced = i;
      last[c] = inX[c][inFrames - 1];
    }
    position = p - double(inFrames);
    return produced;
  }
};

// A sequence of blocks: input and output counts taken in turn.
struct BlockRun {
  const char* name;
  std::vector<std::pair<UInt32, UInt32>> blocks;
  UInt16 channels;
  bool add;
};

void PrintTo(const BlockRun& inRun, std::ostream* outStream) { *outStream << inRun.name; }

std::vector<std::pair<UInt32, UInt32>> Blocks(UInt32 inCount, UInt32 inSeed, UInt32 inMaxIn, UInt32 inMaxOut) {
  std::vector<std::pair<UInt32, UInt32>> blocks;
  UInt32 seed = inSeed;
  auto next = [&](UInt32 inMax) {
    seed = seed * 1103515245u + 12345u;
    return 1 + (seed >> 8) % inMax;
  };
  for (UInt32 n = 0; n < inCount; ++n) {
    const UInt32 in = next(inMaxIn);
    blocks.emplace_back(in, next(inMaxOut));
  }
  return blocks;
}

std::vector<std::pair<UInt32, UInt32>> Repeated(std::vector<std::pair<UInt32, UInt32>> inCycle, UInt32 inTimes) {
  std::vector<std::pair<UInt32, UInt32>> blocks;
  for (UInt32 n = 0; n < inTimes; ++n) blocks.insert(blocks.end(), inCycle.begin(), inCycle.end());
  return blocks;
}

class CLinearResamplerFrames : public ::testing::TestWithParam<BlockRun> {
protected:
  void TearDown() override { SystemTesting::LimitVectorUnit(platform::vector::VectorUnit::AVX512); }
};

}  // namespace

// Every vector unit gives the frames, the counts and the positions of the plain arithmetic to the last
// bit, over block sequences that keep the position on a coarse grid (a 48 kHz file on a 44.1 kHz bus in
// blocks of 128 and 512, twice and half the speed), on a fine one (counts that are no power of two) and
// with tiny steps, and with the position crossing block starts. Where the outputs are written, every
// other block also measures them: the peaks GetMaxAbsFVett gives over the plain outputs.
TEST_P(CLinearResamplerFrames, SameAsThePlainArithmeticOnEveryVectorUnit) {
  using platform::vector::VectorUnit;
  const BlockRun& run = GetParam();
  std::vector<float> left(9000), right(9000);
  for (size_t i = 0; i < left.size(); ++i) {
    left[i] = 0.7f * std::sin(0.01f * float(i)) + 1e-3f * float(i % 17);
    right[i] = 0.3f * std::cos(0.013f * float(i)) - 1e-4f * float(i % 29);
  }
  for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
    if (unit > platform::vector::DetectedVectorUnit()) continue;
    SystemTesting::LimitVectorUnit(unit);
    CLinearResampler resampler;
    PlainLinearResampler plain;
    std::vector<float> ours[2] = {std::vector<float>(9000), std::vector<float>(9000)};
    std::vector<float> theirs[2] = {std::vector<float>(9000), std::vector<float>(9000)};
    for (size_t b = 0; b < run.blocks.size(); ++b) {
      const auto [frames, outFrames] = run.blocks[b];
      // The block in buffers of its own length: a read past it shows under the address checks.
      std::vector<float> blockLeft(left.begin(), left.begin() + frames), blockRight(right.begin(), right.begin() + frames);
      float* block[2] = {blockLeft.data(), blockRight.data()};
      for (size_t i = 0; i < 9000; ++i)
        for (int c = 0; c < 2; ++c) ours[c][i] = theirs[c][i] = float((i + size_t(c)) % 11) * 0.25f;
      float* oursOut[2] = {ours[0].data(), ours[1].data()};
      float* theirsOut[2] = {theirs[0].data(), theirs[1].data()};
      const bool measured = !run.add && b % 2 == 1;
      float peaks[2] = {-1.0f, -1.0f};
      const UInt32 made = measured ? resampler.ProcessWithPeaks(block, run.channels, frames, oursOut, outFrames, peaks)
                                   : resampler.Process(block, run.channels, frames, oursOut, outFrames,
                                                       run.add ? 1 : 0);
      ASSERT_EQ(made, plain.Process(block, run.channels, frames, theirsOut, outFrames, run.add))
          << "unit " << int(unit) << ", block " << b;
      for (int c = 0; c < 2 && measured; ++c) {
        const float want =
            c < run.channels ? CNumericalUtilities::GetMaxAbsFVett(theirs[c].data(), SInt32(made)) : 0.0f;
        ASSERT_EQ(std::bit_cast<UInt32>(peaks[c]), std::bit_cast<UInt32>(want))
            << "unit " << int(unit) << ", block " << b;
      }
      for (int c = 0; c < 2; ++c)
        ASSERT_EQ(std::memcmp(ours[c].data(), theirs[c].data(), ours[c].size() * sizeof(float)), 0)
            << "unit " << int(unit) << ", block " << b << " (" << frames << " into " << outFrames << "), channel " << c;
      const double position = resampler.GetPosition();
      ASSERT_EQ(std::memcmp(&position, &plain.position, sizeof position), 0) << "unit " << int(unit) << ", block " << b;
    }
  }
}

// Winding (a step of 2) from whole positions, where each output is its pair's first frame, over frames of
// both zeros, infinities and NaNs beside ordinary ones: the plain arithmetic's bits on every unit, written
// and added (-0 stays -0 only before a negative frame; an infinite or NaN frame makes the product NaN).
TEST(CLinearResampler, WindingOverZerosInfinitiesAndNaNs) {
  using platform::vector::VectorUnit;
  const float inf = INFINITY, nan = std::nanf("");
  const std::vector<float> specials = {-0.0f, -1.0f, -0.0f, 0.0f, -0.0f, 2.0f, 0.0f, -0.0f, -0.0f, -0.0f, 0.5f, -3.0f};
  struct Case {
    const char* name;
    float extra;  // put at frame 100, or none
  };
  for (const Case& test : {Case{"finite", 1.0f}, Case{"infinite", inf}, Case{"NaN", nan}, Case{"negative infinite", -inf}}) {
    std::vector<float> left(2048), right(2048);
    for (size_t i = 0; i < left.size(); ++i) {
      left[i] = specials[i % specials.size()];
      right[i] = specials[(i * 7 + 3) % specials.size()];
    }
    left[100] = test.extra;
    right[1001] = test.extra;
    for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
      if (unit > platform::vector::DetectedVectorUnit()) continue;
      SystemTesting::LimitVectorUnit(unit);
      for (const bool add : {false, true}) {
        CLinearResampler resampler;
        PlainLinearResampler plain;
        for (const UInt32 frames : {2048u, 1024u, 34u}) {
          float* in[2] = {left.data(), right.data()};
          std::vector<float> ours[2] = {std::vector<float>(1024, -0.0f), std::vector<float>(1024, 0.25f)};
          std::vector<float> theirs[2] = {ours[0], ours[1]};
          float* oursOut[2] = {ours[0].data(), ours[1].data()};
          float* theirsOut[2] = {theirs[0].data(), theirs[1].data()};
          ASSERT_EQ(resampler.Process(in, 2, frames, oursOut, frames / 2, add ? 1 : 0),
                    plain.Process(in, 2, frames, theirsOut, frames / 2, add));
          for (int c = 0; c < 2; ++c)
            ASSERT_EQ(std::memcmp(ours[c].data(), theirs[c].data(), ours[c].size() * sizeof(float)), 0)
                << test.name << ", unit " << int(unit) << (add ? ", added" : "") << ", " << frames << " frames, channel " << c;
        }
      }
    }
  }
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, CLinearResamplerFrames,
    ::testing::Values(
        BlockRun{"FileAt48kOnBusAt44k1In128", Repeated({{139, 128}, {140, 128}, {139, 128}, {139, 128}}, 40), 2, false},
        BlockRun{"FileAt48kOnBusAt44k1In512Added", Repeated({{557, 512}, {557, 512}, {558, 512}}, 20), 2, true},
        BlockRun{"FileAt48kOnBusAt44k1In4096MonoAdded", Repeated({{4459, 4096}, {4458, 4096}}, 4), 1, true},
        BlockRun{"HalfAndTwiceTheSpeed", Repeated({{64, 128}, {256, 128}, {65, 128}, {255, 128}, {128, 128}}, 20), 2,
                 false},
        BlockRun{"CountsOfAnySize", Blocks(400, 1, 300, 400), 2, false},
        BlockRun{"CountsOfAnySizeMonoAdded", Blocks(400, 2, 400, 300), 1, true},
        BlockRun{"LongBlocks", Blocks(60, 3, 8192, 8192), 2, false},
        // Steps of exactly 2 (winding), from whole positions and from positions other steps left.
        BlockRun{"TwiceTheSpeedAddedAfterOtherSteps",
                 Repeated({{557, 512}, {1024, 512}, {255, 128}, {256, 128}, {2, 1}, {1000, 500}, {34, 17}}, 10), 2,
                 true},
        BlockRun{"TwiceTheSpeedMono", Repeated({{139, 128}, {256, 128}, {7, 3}, {18, 9}, {8192, 4096}}, 8), 1, false},
        BlockRun{"TinyStepsThenLongBlocks", Repeated({{1, 4000}, {2, 8191}, {1, 3}, {8000, 7919}}, 10), 2, false},
        // Steps just below and just above what each unit's lanes take at once (8/7 for eight doubles, 4/3
        // for four), and blocks ending within a turn's reach of the last frame.
        BlockRun{"StepsAtTheLanesLimitsAdded",
                 Repeated({{146, 128}, {147, 128}, {170, 128}, {171, 128}, {129, 128}, {1023, 512}, {13, 12}}, 10), 2,
                 true},
        BlockRun{"StepsAtTheLanesLimitsMono", Repeated({{146, 128}, {171, 128}, {9, 8}, {17, 16}, {5, 4}}, 10), 1,
                 false}),
    [](const ::testing::TestParamInfo<BlockRun>& inInfo) { return std::string(inInfo.param.name); });

namespace {

// Frames of one kind for the table below: 16-bit samples (multiples of 2^-15), samples with full mantissas,
// stretches of either (and of 16-bit samples under a gain ramp), zero crossings with both zeros, tiny
// normals near 2^-126, numbers too small to be normal, infinities and NaNs, and huge numbers whose
// differences overflow.
struct FrameKind {
  const char* name;
  float (*make)(UInt32 inIndex, UInt32 inRandom);
};

float SixteenBit(UInt32 inRandom) { return float(SInt32(inRandom >> 16) - 32768) / 32768.0f; }
float FullMantissa(UInt32 inRandom) { return float(double(inRandom) / 4294967296.0 * 1.8 - 0.9); }

const FrameKind kFrameKinds[] = {
    {"SixteenBit", [](UInt32, UInt32 r) { return SixteenBit(r); }},
    {"FullMantissa", [](UInt32, UInt32 r) { return FullMantissa(r); }},
    {"Stretches",
     [](UInt32 i, UInt32 r) {
       switch ((i / 37 + i / 301) % 4) {
         case 0: return FullMantissa(r);
         case 1: return SixteenBit(r) * (float(i % 1000) / 1000.0f);
         default: return SixteenBit(r);
       }
     }},
    {"ZeroCrossings",
     [](UInt32 i, UInt32 r) {
       const float v[] = {0.0f, -0.0f, 1.0f / 32768.0f, -1.0f / 32768.0f, -0.0f, -0.5f, 0.0f, 0.25f};
       return (r >> 29) == 0 ? SixteenBit(r) : v[(i + (r >> 8)) % 8];
     }},
    {"TinyNormals",
     [](UInt32, UInt32 r) {
       const float tiny = std::ldexp(1.0f + float(r % 5) * 0x1p-23f, -126 + SInt32((r >> 4) % 3));
       return (r >> 31) != 0 ? -tiny : tiny;
     }},
    {"Subnormals",
     [](UInt32 i, UInt32 r) {
       const float v[] = {0x1p-149f, -0x1p-140f, 0x1.fffffcp-127f, 0.0f, -0.0f, 0x1p-126f, -0x1p-126f, 0x3p-149f};
       return (r >> 30) == 0 ? SixteenBit(r) * 0x1p-120f : v[(i + (r >> 8)) % 8];
     }},
    {"InfinitiesAndNaNs",
     [](UInt32, UInt32 r) {
       if ((r & 63) == 0) return INFINITY;
       if ((r & 63) == 1) return -INFINITY;
       if ((r & 63) == 2) return std::nanf("");
       return SixteenBit(r);
     }},
    {"Huge",
     [](UInt32, UInt32 r) {
       const float huge = std::ldexp(SixteenBit(r), 128);
       return (r & 3) == 0 ? huge : (r & 3) == 1 ? 0x1.fffffep127f : (r & 3) == 2 ? -0x1.fffffep127f : huge * 0.5f;
     }},
    {"SignedZeros", [](UInt32, UInt32 r) { return (r >> 31) != 0 ? -0.0f : 0.0f; }},
};

// The processor's mode of numbers too small to be normal: read as 0 and flushed to 0 (as the render sets
// it), or not, for the length of a scope.
class FlushMode {
public:
  explicit FlushMode(bool inFlush) {
#if defined(__x86_64__)
    mSaved = _mm_getcsr();
    _mm_setcsr(inFlush ? (mSaved | 0x8040u) : (mSaved & ~0x8040u));
#else
    (void)inFlush;
#endif
  }
  ~FlushMode() {
#if defined(__x86_64__)
    _mm_setcsr(mSaved);
#endif
  }
  FlushMode(const FlushMode&) = delete;
  FlushMode& operator=(const FlushMode&) = delete;

private:
  unsigned mSaved = 0;
};

}  // namespace

// The rate path over frames of every kind, in blocks of the PlayList's 48 to 44.1 kHz pattern, of counts
// around the units' turns and of winding (a step of 2, first from whole positions, last from others): the
// plain arithmetic's bits on every unit, written, added and written with the peaks measured (those
// GetMaxAbsFVett gives over the plain outputs, bit for bit), mono and stereo, with and without the flush
// mode.
TEST(CLinearResampler, EveryKindOfFrameGivesThePlainArithmeticsBits) {
  using platform::vector::VectorUnit;
  const std::vector<std::pair<UInt32, UInt32>> blocks = {
      {1024, 512}, {34, 17},   {256, 128}, {557, 512}, {558, 512}, {557, 512}, {139, 128}, {140, 128},
      {9, 8},      {10, 9},    {18, 16},   {19, 17},   {26, 24},   {27, 25},   {35, 32},   {36, 33},
      {557, 512},  {45, 41},   {139, 128}, {558, 512}, {70, 64},   {1024, 512}, {34, 17}};
  constexpr UInt32 kFrames = 12000;
  for (const FrameKind& kind : kFrameKinds) {
    std::vector<float> source[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    UInt32 seed = 12345;
    for (UInt32 i = 0; i < kFrames; ++i)
      for (int c = 0; c < 2; ++c) {
        seed = seed * 1664525u + 1013904223u;
        source[c][i] = kind.make(i + UInt32(c) * 7, seed);
      }
    for (const bool flush : {false, true}) {
      FlushMode mode(flush);
      for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
        if (unit > platform::vector::DetectedVectorUnit()) continue;
        SystemTesting::LimitVectorUnit(unit);
        for (const UInt16 channels : {UInt16(1), UInt16(2)})
          for (const int way : {0, 1, 2}) {  // written, added, written with the peaks
            const bool add = way == 1;
            CLinearResampler resampler;
            PlainLinearResampler plain;
            UInt32 at = 0;
            for (size_t b = 0; b < blocks.size(); ++b) {
              const auto [frames, outFrames] = blocks[b];
              std::vector<float> in[2] = {std::vector<float>(source[0].begin() + at, source[0].begin() + at + frames),
                                          std::vector<float>(source[1].begin() + at, source[1].begin() + at + frames)};
              at += frames;
              std::vector<float> ours[2] = {std::vector<float>(outFrames), std::vector<float>(outFrames)};
              for (UInt32 i = 0; i < outFrames; ++i)
                for (int c = 0; c < 2; ++c) ours[c][i] = float(SInt32((i * 7 + UInt32(c)) % 9) - 4) * 0.125f;
              std::vector<float> theirs[2] = {ours[0], ours[1]};
              float* inPointers[2] = {in[0].data(), in[1].data()};
              float* oursOut[2] = {ours[0].data(), ours[1].data()};
              float* theirsOut[2] = {theirs[0].data(), theirs[1].data()};
              const std::string where = std::string(kind.name) + (flush ? ", flushing" : "") + ", unit " +
                                        std::to_string(int(unit)) + ", " + std::to_string(channels) + " channels" +
                                        (way == 1 ? ", added" : way == 2 ? ", measured" : "") + ", block " +
                                        std::to_string(b);
              float peaks[2] = {-1.0f, -1.0f};
              const UInt32 produced =
                  way == 2 ? resampler.ProcessWithPeaks(inPointers, channels, frames, oursOut, outFrames, peaks)
                           : resampler.Process(inPointers, channels, frames, oursOut, outFrames, add ? 1 : 0);
              ASSERT_EQ(produced, plain.Process(inPointers, channels, frames, theirsOut, outFrames, add)) << where;
              for (int c = 0; c < channels; ++c)
                ASSERT_EQ(std::memcmp(ours[c].data(), theirs[c].data(), outFrames * sizeof(float)), 0)
                    << where << ", channel " << c;
              if (way == 2)
                for (int c = 0; c < 2; ++c) {
                  const float want =
                      c < channels ? CNumericalUtilities::GetMaxAbsFVett(theirs[c].data(), SInt32(produced)) : 0.0f;
                  ASSERT_EQ(std::bit_cast<UInt32>(peaks[c]), std::bit_cast<UInt32>(want))
                      << where << ", channel " << c << ": " << peaks[c] << " against " << want;
                }
            }
          }
      }
    }
  }
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
}
