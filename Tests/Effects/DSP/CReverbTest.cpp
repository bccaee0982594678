/*
 * Tests two reverb networks through their common base: the typed tests run once for each, and the
 * plain ones cover the shared line lengths and what is particular to one network. MakeReverb
 * supplies an initialized reverb and RunReverb sends one mono block through it. A delay range in
 * milliseconds becomes three whole-frame lengths, each raised to a prime, and most expected delays
 * come from the trial division here instead of the reverb's own table. Reverbs keep their tails
 * between calls, so tests that compare outputs use new or cleared objects.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "ClassLib/LException.h"
#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/CFDNReverb.h"
#include "Effects/DSP/CPAllPassReverb.h"

namespace tph::test {
namespace {

bool IsPrime(UInt32 inValue) {
  if (inValue < 2) return false;
  for (UInt32 d = 2; d * d <= inValue; ++d)
    if (inValue % d == 0) return false;
  return true;
}

// The smallest prime above the value, 1 for 0, at most 8147: what a line's length must be.
UInt32 ExpectedPrimeAbove(UInt32 inValue) {
  if (inValue == 0) return 1;
  // The search starts above the value, so a prime moves on to the next one: 2381 gives 2383.
  for (UInt32 n = inValue + 1; n < 8147; ++n)
    if (IsPrime(n)) return n;
  return 8147;
}

// The fixed seed makes each call with the same arguments return the same samples.
std::vector<float> Noise(size_t inFrames, unsigned inSeed = 5) {
  std::mt19937 generator(inSeed);
  std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
  std::vector<float> x(inFrames);
  for (float& sample : x) sample = uniform(generator);
  return x;
}

// The frame count comes from the input alone, so the output must be at least as long. Passing one
// vector for both processes in place.
SInt32 RunReverb(CReverb& ioReverb, std::vector<float>& inX, std::vector<float>& outY, UInt8 inAdd = 0) {
  float* in[] = {inX.data()};
  float* out[] = {outY.data()};
  return ioReverb.Process(in, out, 1, UInt32(inX.size()), inAdd, nullptr);
}

template <class Reverb>
std::unique_ptr<Reverb> MakeReverb(float inMin = 54.5f, float inMax = 115.6f, float inRate = 44100.0f) {
  auto reverb = std::make_unique<Reverb>();
  EXPECT_EQ(reverb->Initialize(inRate, inMin, inMax), 0);
  return reverb;
}

template <class Reverb>
class ReverbNetwork : public ::testing::Test {};
using Networks = ::testing::Types<CFDNReverb, CPAllPassReverb>;
// Puts the network's name in the test names instead of an index. Any type other than CFDNReverb
// gets the second name, so a third network would need a branch of its own.
class NetworkNames {
public:
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, CFDNReverb> ? "FeedbackDelayNetwork" : "ParallelCombs";
  }
};
TYPED_TEST_SUITE(ReverbNetwork, Networks, NetworkNames);

TEST(ReverbLines, PrimeTableAndLineLengths) {
  EXPECT_EQ(CReverb::GetPrimeNumber(0), 1u);
  EXPECT_EQ(CReverb::GetPrimeNumber(1), 2u);
  EXPECT_EQ(CReverb::GetPrimeNumber(2), 3u);
  EXPECT_EQ(CReverb::GetPrimeNumber(1023), 8147u);
  // The table has 1024 entries; an index past the end answers 0.
  EXPECT_EQ(CReverb::GetPrimeNumber(1024), 0u);
  for (UInt32 value : {0u, 1u, 2u, 100u, 2381u, 5070u, 8146u, 8147u, 100000u})
    EXPECT_EQ(CReverb::PrimeAbove(value), ExpectedPrimeAbove(value)) << value;

  // Line k gets the maximum less k thirds of the range. From 54.5 to 115.6 ms a third is about
  // 20.4, giving 115.6, 95.2 and 74.9 ms; 74 whole ms x 44.1 is 3263 frames. The minimum itself is
  // thus not reached unless the range is empty.
  struct Case {
    float rate, minimum, maximum;
    UInt32 lengths[3];  // whole ms x rate / 1000 before the prime
  };
  const Case cases[] = {
      {44100.0f, 54.5f, 115.6f, {5071, 4189, 3263}},  // 115, 95, 74 ms: each length truncated to whole ms
      {44100.0f, 115.6f, 54.5f, {5071, 5071, 5071}},  // a maximum below the minimum: all at the larger
      {44100.0f, 0.0f, 0.0f, {0, 0, 0}},
      {48000.0f, -30.0f, 30.0f, {1440, 480, 0}},      // 30, 10, -10 ms: a negative length counts as 0
      {44100.0f, 190.0f, 250.0f, {11025, 10143, 9261}},
  };
  for (const Case& c : cases) {
    const std::array<UInt32, 3> lengths = CReverb::LineLengths(c.rate, c.minimum, c.maximum);
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(lengths[size_t(k)], ExpectedPrimeAbove(c.lengths[k])) << c.minimum << " " << c.maximum << " line " << k;
  }
}

TYPED_TEST(ReverbNetwork, LinesFollowTheRangeWithinTheirLength) {
  const auto reverb = MakeReverb<TypeParam>(0.0f, 0.0f);
  for (UInt32 k = 0; k < 3; ++k) {
    EXPECT_EQ(reverb->GetDelayLine(k)->GetCurrentDelay(), 1.0) << "0 to 0 ms: lines of 1 frame";
    EXPECT_EQ(reverb->GetDiffuser(k)->GetAllPassFilterDelay(), 1.0);
  }
  ASSERT_EQ(reverb->SetDelayLinesRange(190.0f, 250.0f), 0);
  for (UInt32 k = 0; k < 3; ++k) {
    EXPECT_EQ(reverb->GetDelayLine(k)->GetCurrentDelay(), 8147.0) << "above the table: its largest prime";
    // 814 is the whole part of a tenth of 8147, and the next prime is 821.
    EXPECT_EQ(reverb->GetDiffuser(k)->GetAllPassFilterDelay(), double(ExpectedPrimeAbove(814)));
  }
  // at a low rate the 200 ms lines are shorter than the table's largest prime
  const auto low = MakeReverb<TypeParam>(190.0f, 250.0f, 8000.0f);
  // At 8000 Hz this range asks for 2000, 1840 and 1680 frames while 200 ms are 1600, so each line
  // is held at its maximum.
  for (UInt32 k = 0; k < 3; ++k)
    EXPECT_EQ(low->GetDelayLine(k)->GetCurrentDelay(), double(low->GetDelayLine(k)->GetMaxDelay()));

  // A range that is not a number is refused as a whole and the earlier delays stay.
  EXPECT_EQ(reverb->SetDelayLinesRange(NAN, 10.0f), kResultBadValue);
  EXPECT_EQ(reverb->GetDelayLine(0)->GetCurrentDelay(), 8147.0);
  TypeParam bare;
  EXPECT_EQ(bare.SetDelayLinesRange(10.0f, 20.0f), SInt16(err_NilPointer));
  // A rate of 0 fails before there are lines, so the getter below answers null.
  EXPECT_EQ(bare.Initialize(0.0f, 10.0f, 20.0f), SInt16(err_AssertFailed));
  EXPECT_EQ(bare.GetDelayLine(0), nullptr);
}

TYPED_TEST(ReverbNetwork, SettersRefuseWhatTheyCannotHold) {
  const auto reverb = MakeReverb<TypeParam>();
  // Covers values that are not finite and values on either side of the range 0 to 1.
  for (float bad : {NAN, INFINITY, -0.1f, 1.5f}) {
    EXPECT_EQ(reverb->SetReverbDecayTime(bad), kResultBadValue) << bad;
    EXPECT_EQ(reverb->SetReverbHFDump(bad), kResultBadValue) << bad;
    EXPECT_EQ(reverb->SetReverbAllPassGain(bad), kResultBadValue) << bad;
  }
  EXPECT_EQ(reverb->GetReverbDecayTime(), 0.5f);
  ASSERT_EQ(reverb->SetReverbAllPassGain(0.7f), 0);
  ASSERT_EQ(reverb->SetReverbHFDump(0.4f), 0);
  std::vector<float> x(64, 0.0f), y(64);
  x[0] = 1.0f;
  ASSERT_EQ(RunReverb(*reverb, x, y), 0);
}

TYPED_TEST(ReverbNetwork, EveryFrameOfACallIsProcessedInOrder) {
  const auto whole = MakeReverb<TypeParam>(0.0f, 5.0f);
  const auto pieces = MakeReverb<TypeParam>(0.0f, 5.0f);
  std::vector<float> x = Noise(10000), y(10000, 99.0f);
  ASSERT_EQ(RunReverb(*whole, x, y), 0);
  // The lines' contents must carry over from the first call to the second for the joined halves to
  // match exactly.
  std::vector<float> first(x.begin(), x.begin() + 5000), second(x.begin() + 5000, x.end());
  std::vector<float> y1(5000), y2(5000);
  ASSERT_EQ(RunReverb(*pieces, first, y1), 0);
  ASSERT_EQ(RunReverb(*pieces, second, y2), 0);
  y1.insert(y1.end(), y2.begin(), y2.end());
  EXPECT_EQ(y, y1) << "a call of 10000 frames is the two halves";

  // in place, and added to what the output holds
  const auto inPlace = MakeReverb<TypeParam>(0.0f, 5.0f);
  std::vector<float> z = x;
  // With one buffer for both, each input frame has to be read before its output overwrites it.
  ASSERT_EQ(RunReverb(*inPlace, z, z), 0);
  EXPECT_EQ(z, y);
  const auto adding = MakeReverb<TypeParam>(0.0f, 5.0f);
  std::vector<float> sum(10000, 1.0f);
  ASSERT_EQ(RunReverb(*adding, x, sum, 1), 0);
  // Checks every 997th frame, and within float tolerance, because the sum with 1.0 is rounded.
  for (size_t n = 0; n < sum.size(); n += 997) EXPECT_FLOAT_EQ(sum[n], 1.0f + y[n]) << n;
}

TYPED_TEST(ReverbNetwork, TheFirstEchoLeavesAfterTheShortestLineAndTheDampingsLag) {
  const auto reverb = MakeReverb<TypeParam>(0.0f, 3.0f);  // lines of 137, 89 and 47 frames
  ASSERT_EQ(reverb->GetDelayLine(2)->GetCurrentDelay(), 47.0);
  std::vector<float> x(64, 0.0f), y(64, 0.0f);
  x[0] = 1.0f;
  // One input pointer is enough although two channels are passed, since the reverb reads just the
  // first.
  float* in[] = {x.data()};
  std::vector<float> untouched(64, 7.0f);
  float* out[] = {y.data(), untouched.data()};
  ASSERT_EQ(reverb->Process(in, out, 2, 64, 0, nullptr), 0);
  // The range of 0 to 3 ms gives 3, 2 and 1 ms, so the shortest line has 44 frames, raised to the
  // prime 47. The damping delays its output by one more frame, which makes 48 the first frame with
  // sound.
  for (size_t n = 0; n <= 47; ++n) ASSERT_EQ(y[n], 0.0f) << n;
  EXPECT_NE(y[48], 0.0f);
  EXPECT_EQ(untouched, std::vector<float>(64, 7.0f)) << "mono: the second channel is not written";

  reverb->ClearHistory();
  std::vector<float> again(64, 0.0f);
  ASSERT_EQ(RunReverb(*reverb, x, again), 0);
  EXPECT_EQ(again, y) << "a cleared reverb starts as a new one";
}

TYPED_TEST(ReverbNetwork, ALockedReverbWritesNothing) {
  const auto reverb = MakeReverb<TypeParam>();
  std::vector<float> x = Noise(256), y(256, 3.0f);
  reverb->Lock();
  // A locked reverb answers at once with its own code and leaves the output alone, so the 3s must
  // still be there.
  EXPECT_EQ(RunReverb(*reverb, x, y), kResultLockedSkipped);
  EXPECT_EQ(y, std::vector<float>(256, 3.0f));
  reverb->Unlock();
  EXPECT_EQ(RunReverb(*reverb, x, y), 0);

  float* none[] = {nullptr};
  float* out[] = {y.data()};
  EXPECT_EQ(reverb->Process(none, out, 1, 256, 0, nullptr), kResultMissingObject);
  EXPECT_EQ(reverb->Process(nullptr, out, 1, 256, 0, nullptr), kResultMissingObject);
  // No frames at all is answered like a missing buffer, not as success.
  EXPECT_EQ(reverb->Process(out, out, 1, 0, 0, nullptr), kResultMissingObject);
  ASSERT_EQ(reverb->Dispose(), 0);
  EXPECT_EQ(RunReverb(*reverb, x, y), kResultMissingObject);
  EXPECT_EQ(reverb->GetWorkFrames(), 0u);
}

TEST(FDNReverb, DecayScalesAnOrthogonalMatrix) {
  const auto reverb = MakeReverb<CFDNReverb>();
  ASSERT_EQ(reverb->SetReverbDecayTime(1.0f), 0);
  const std::array<float, 9> m = reverb->GetFeedbackMatrix();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double dot = 0.0;
      // Multiplies row i by row j. In an orthogonal matrix this gives 1 for a row with itself and
      // 0 otherwise, so at full decay time the feedback neither adds nor removes energy. The first
      // row's squares, 4/9 + 4/9 + 1/9, sum to 1.
      for (int k = 0; k < 3; ++k) dot += double(m[size_t(3 * i + k)]) * double(m[size_t(3 * j + k)]);
      EXPECT_NEAR(dot, i == j ? 1.0 : 0.0, 1e-6) << i << " " << j;
    }
  EXPECT_EQ(m[0], float(0.6666666666666666));
  EXPECT_EQ(m[2], float(-0.3333333333333333));
  ASSERT_EQ(reverb->SetReverbDecayTime(0.0f), 0);
  for (float value : reverb->GetFeedbackMatrix()) EXPECT_EQ(value, 0.0f);

  // without feedback an impulse leaves nothing once the lines and the diffusers' tails are out
  const auto dry = MakeReverb<CFDNReverb>(0.0f, 1.0f);
  // The range of 0 to 1 ms makes lines of 47, 1 and 1 frames, so frame 1000 lies far behind the
  // last direct echo. The limit is 1e-6 because a tail may fade without becoming exactly 0.
  ASSERT_EQ(dry->SetReverbDecayTime(0.0f), 0);
  ASSERT_EQ(dry->SetReverbAllPassGain(0.0f), 0);
  std::vector<float> x(2000, 0.0f), y(2000);
  x[0] = 1.0f;
  ASSERT_EQ(RunReverb(*dry, x, y), 0);
  for (size_t n = 1000; n < y.size(); ++n) ASSERT_LT(std::fabs(y[n]), 1e-6f) << n;
}

TEST(PAllPassReverb, TheDiffusersTakeARangeOfTheirOwn) {
  const auto reverb = MakeReverb<CPAllPassReverb>(51.213f, 88.219f);
  // 5 to 10 ms become 10, 8 and 6 whole ms, or 441, 352 and 264 frames, and then the primes 443,
  // 353 and 269. The diffusers must take these instead of lengths derived from the delay lines.
  const std::array<UInt32, 3> lengths = CReverb::LineLengths(44100.0f, 5.0f, 10.0f);
  ASSERT_EQ(reverb->SetAllPassDelayRange(5.0f, 10.0f), 0);
  for (UInt32 k = 0; k < 3; ++k) EXPECT_EQ(reverb->GetDiffuser(k)->GetAllPassFilterDelay(), double(lengths[k]));
  // A range far beyond the filters is accepted, but the delays are held within each filter's
  // maximum.
  ASSERT_EQ(reverb->SetAllPassDelayRange(900.0f, 1000.0f), 0);
  for (UInt32 k = 0; k < 3; ++k)
    EXPECT_LE(reverb->GetDiffuser(k)->GetAllPassFilterDelay(), reverb->GetDiffuser(k)->GetAllPassFilterMaxDelay());
  EXPECT_EQ(reverb->SetAllPassDelayRange(INFINITY, 1.0f), kResultBadValue);
  CPAllPassReverb bare;
  EXPECT_EQ(bare.SetAllPassDelayRange(5.0f, 10.0f), SInt16(err_NilPointer));
}

}  // namespace
}  // namespace tph::test
