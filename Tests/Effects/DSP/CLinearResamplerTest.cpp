/*
 * Feeds the linear resampler short blocks and compares the frames, the produced counts and the
 * position left over. The position is the read point relative to the current block: it advances by
 * input count / output count for each output frame and is carried into the next call, so the order
 * of calls within a test matters. Stereo owns the samples of both channels, and Resample makes one
 * two-channel call that must answer 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/Errors/ResultCodes.h"
#include "Effects/DSP/Base/CLinearResampler.h"

namespace {

// The channel pointers refer to this object's own vectors. A copy would still point at the samples
// of the object it was copied from, and resizing a vector would require setting its pointer again.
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
  // Starts at a count that no block here produces, so a call that leaves it unwritten shows up.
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
  // The step is 3 / 12 = 0.25. Positions 0 to 2.0 give 9 frames; the next one, 2.25, lies past the
  // last frame and is carried over as 2.25 - 3 = -0.75. That leftover lets the equal-count call
  // below prove that it resets the position.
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
  // At -0.75 the output lies a quarter of the way from the kept frame 2 to the new frame 4: 2 +
  // 0.25 x 2 = 2.5.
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
  // The ratio is rounded to float before it is widened, so three steps miss 10 by a tiny amount
  // and the final position is not exactly 0.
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
  // A new object is needed: the first one now stands at 1.5 - 2 = -0.5 and would produce 4 frames.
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
  // The refused call had a valid left pointer and a null right one; the left channel keeping its
  // 7s shows that nothing was written before the refusal.
  EXPECT_EQ(out.left, std::vector<float>(4, 7.0f));
  EXPECT_EQ(resampler.GetPosition(), 0.0);
}
