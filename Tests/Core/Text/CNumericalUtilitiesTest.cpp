/*
 * Checks the static numeric helpers of the audio code by feeding them small inputs with results
 * worked out by hand: unit and sample format conversions, mixing and gains, peak searches,
 * mathematics, byte swaps, edit positions and autoregressive modelling. Most tests walk a table of
 * cases and stream the inputs into the failure message. Helpers with vector loops are run again
 * under each vector unit the processor has, by way of a limit that is set before the calls and
 * raised again at the end. Buffers often carry one extra element or a marker value, so that a
 * write out of place shows.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "Core/Text/CNumericalUtilities.h"
#include "Core/Errors/ResultCodes.h"
#include "Files/Files.h"
#include "Support/TestTraceRecorder.h"
#include "System/Testing/SystemTesting.h"
#include "Toolbox/QuickDraw.h"

using NU = CNumericalUtilities;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
// The low half of the four-character code is 'l' and 'P', 0x6C50. A 16-bit result can carry only
// this half, while the debug trace is searched for the full 32-bit code.
constexpr SInt16 kNilPointer16 = SInt16('nilP' & 0xFFFF);  // 27728
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Units

TEST(CNumericalUtilitiesUnits, LevelConversionsAreDefinedForEveryInput) {
  struct Case {
    float amplitude;
    float dB;
  };
  // Whatever is not above zero, NaN included, gets the floor of -400 dB instead of the infinity or
  // NaN a logarithm would give. Above zero the rule is 20 * log10, so 0.1 gives -20.
  for (const Case& c : {Case{0.0f, -400.0f}, Case{-0.5f, -400.0f}, Case{kNaN, -400.0f}, Case{-kInf, -400.0f},
                        Case{1.0f, 0.0f}, Case{0.1f, -20.0f}, Case{kInf, kInf}}) {
    EXPECT_FLOAT_EQ(NU::AmpTodB(c.amplitude), c.dB) << c.amplitude;
  }
  EXPECT_NEAR(NU::dBToAmp(-6.0f), 0.501f, 0.001f);
  EXPECT_FLOAT_EQ(NU::dBToAmp(0.0f), 1.0f);
  EXPECT_FLOAT_EQ(NU::dBToAmp(-20.0f), 0.1f);
  // On the way back NaN becomes silence, so a bad level cannot spread NaN into the samples it
  // scales.
  EXPECT_EQ(NU::dBToAmp(kNaN), 0.0f);
  EXPECT_EQ(NU::dBToAmp(-kInf), 0.0f);
  EXPECT_EQ(NU::dBToAmp(kInf), kInf);
}

TEST(CNumericalUtilitiesUnits, TimeAndTempoConversions) {
  // Both directions divide one billion by their input, 1e9 / 44100 being about 22675.7, and zero
  // yields 4294967295, the largest 32-bit unsigned value, in place of infinity.
  EXPECT_EQ(NU::Hz2nsec(0.0), 4294967295.0);
  EXPECT_NEAR(NU::Hz2nsec(44100.0), 22675.7, 0.05);
  EXPECT_EQ(NU::nsec2Hz(0.0), 4294967295.0);
  EXPECT_NEAR(NU::nsec2Hz(22675.7), 44100.0, 0.1);

  // Four beats in 88200 frames at 44100 frames a second last two seconds, which is 120 beats a
  // minute. A length or tempo that would divide by zero gives 0 in both directions.
  EXPECT_DOUBLE_EQ(NU::FramesToBpm(44100, 4, 88200), 120.0);
  EXPECT_DOUBLE_EQ(NU::FramesToBpm(44100, 4, 0), 0.0);
  EXPECT_DOUBLE_EQ(NU::BpmToFrames(44100, 4, 120.0), 88200.0);
  EXPECT_DOUBLE_EQ(NU::BpmToFrames(44100, 4, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(NU::BpmToFrames(44100, 4, -10.0), 0.0);
  EXPECT_DOUBLE_EQ(NU::BpmToFrames(44100, 4, std::nan("")), 0.0);

  EXPECT_DOUBLE_EQ(NU::FramesToMSec(44100.0, 44100.0), 1000.0);
  EXPECT_DOUBLE_EQ(NU::FramesToMSec(44100.0, 0.0), 0.0);
  EXPECT_DOUBLE_EQ(NU::FramesToMSec(44100.0, std::nan("")), 0.0);
  // The last argument asks for a whole result: 1000 / 3 is 333.333 without it and 333 with it.
  EXPECT_NEAR(NU::FramesToMSec(1.0, 3.0, false), 333.333, 0.001);
  EXPECT_DOUBLE_EQ(NU::FramesToMSec(1.0, 3.0, true), 333.0);
  EXPECT_DOUBLE_EQ(NU::FramesToMSec(1.0, 0.0, true), 0.0);
  EXPECT_DOUBLE_EQ(NU::MSecToFrames(1000.0, 44100.0), 44100.0);
  EXPECT_DOUBLE_EQ(NU::MSecToFrames(0.5, 3000.0, false), 1.5);
  // 0.5 ms at 3000 frames a second is 1.5 frames. Rounding takes halves away from zero, so this
  // gives 2 and its negative gives -2.
  EXPECT_DOUBLE_EQ(NU::MSecToFrames(0.5, 3000.0, true), 2.0);
  EXPECT_DOUBLE_EQ(NU::MSecToFrames(-0.5, 3000.0, true), -2.0);
  // Twenty hours of frames: beyond the 32-bit signed range, not cut to it.
  EXPECT_DOUBLE_EQ(NU::MSecToFrames(72000000.0, 44100.0, true), 3175200000.0);

  // An octave is twelve semitones, so the ratio is 2 to the power of semitones / 12 and -12 gives
  // one half.
  EXPECT_DOUBLE_EQ(NU::RatioToSemitones(2.0), 12.0);
  EXPECT_DOUBLE_EQ(NU::SemitonesToRatio(-12.0), 0.5);
}

TEST(CNumericalUtilitiesUnits, RoundHalvesAwayFromZeroAndSaturates) {
  struct Case {
    double value;
    SInt32 rounded;
  };
  // 2.5 giving 3 rules out rounding halves to even, and -2.5 giving -3 rules out adding 0.5 and
  // taking the floor, which would give -2. Values outside the 32-bit range stop at its ends, and
  // NaN has the defined result 0.
  const Case cases[] = {
      {0.5, 1},
      {-0.5, -1},
      {1.5, 2},
      {2.5, 3},
      {-2.5, -3},
      {2.4999, 2},
      {-2.4999, -2},
      {0.0, 0},
      {std::nan(""), 0},
      {1e12, std::numeric_limits<SInt32>::max()},
      {-1e12, std::numeric_limits<SInt32>::min()},
      {std::numeric_limits<double>::infinity(), std::numeric_limits<SInt32>::max()},
      {-std::numeric_limits<double>::infinity(), std::numeric_limits<SInt32>::min()},
  };
  for (const Case& c : cases) EXPECT_EQ(NU::Round(c.value), c.rounded) << c.value;
}

TEST(CNumericalUtilitiesUnits, BitsToBytes) {
  struct Case {
    UInt32 bits, bytes;
  };
  // A started byte counts as a whole one, so 12 bits take 2 bytes. The last case guards the
  // rounding: adding 7 to 0xFFFFFFFF in 32 bits would wrap to 6 and give 0 bytes.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{12, 2}, Case{16, 2}, Case{24, 3}, Case{32, 4},
                        Case{0xFFFFFFFFu, 0x20000000u}})
    EXPECT_EQ(NU::Bits2Bytes(c.bits), c.bytes) << c.bits;
}

// ---------------------------------------------------------------------------------------------------
// Sample conversion

TEST(CNumericalUtilitiesConversion, IntegersToFloats) {
  const SInt8 s8[] = {-128, 0, 127};
  const SInt16 s16[] = {-32768, 0, 16384};
  // Packed samples of three bytes, the most significant byte first: 80 00 00 is -8388608, 40 00 00
  // is 4194304 and FF FF FF is -1. The last one shows that the sign is extended from the top byte.
  const UInt8 s24[] = {0x80, 0x00, 0x00, 0x40, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
  const SInt32 s32[] = {std::numeric_limits<SInt32>::min(), 0, 1 << 30};
  float out[3];
  NU::Int8ToFloat32(s8, out, 3);
  EXPECT_EQ(out[0], -1.0f);
  // The divisor is the size of the negative range, so the lowest integer maps to exactly -1 and
  // the highest stays just below 1. All expected values here are exact in a float, hence the plain
  // comparisons.
  EXPECT_EQ(out[2], 127.0f / 128.0f);
  NU::Int16ToFloat32(s16, out, 3);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[2], 0.5f);
  NU::Int24ToFloat32(s24, out, 3);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[1], 0.5f);
  EXPECT_EQ(out[2], -1.0f / 8388608.0f);
  NU::Int32ToFloat32(s32, out, 3);
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(out[2], 0.5f);
}

TEST(CNumericalUtilitiesConversion, InterleavedBlocksSplitIntoChannels) {
  float left[2], right[2], third[2];
  float* two[] = {left, right};
  float* three[] = {left, right, third};

  // Each frame holds one sample for every channel in turn, so left takes elements 0 and 2 and
  // right takes 1 and 3. The opposite signs make swapped channels visible.
  const SInt16 s16[] = {100, -100, 200, -200};
  EXPECT_EQ(NU::Interleaved16ToFloat32(s16, two, 2, 2), 0);
  EXPECT_EQ(left[0], 100.0f / 32768.0f);
  EXPECT_EQ(left[1], 200.0f / 32768.0f);
  EXPECT_EQ(right[0], -100.0f / 32768.0f);
  EXPECT_EQ(right[1], -200.0f / 32768.0f);

  const SInt8 s8[] = {64, -64, 32, -32};
  EXPECT_EQ(NU::Interleaved8ToFloat32(s8, two, 2, 2), 0);
  EXPECT_EQ(left[1], 0.25f);
  EXPECT_EQ(right[1], -0.25f);

  // C0 00 00 is -4194304 as a signed 24-bit value, which over 8388608 gives -0.5.
  const UInt8 s24[] = {0x40, 0, 0, 0xC0, 0, 0, 0x20, 0, 0, 0xE0, 0, 0};
  EXPECT_EQ(NU::Interleaved24ToFloat32(s24, two, 2, 2), 0);
  EXPECT_EQ(left[0], 0.5f);
  EXPECT_EQ(right[0], -0.5f);
  EXPECT_EQ(left[1], 0.25f);
  EXPECT_EQ(right[1], -0.25f);

  // Two frames of three channels. The final sample of 1 becomes 2 to the power of -31, which a
  // float holds exactly, so the smallest step of the format survives.
  const SInt32 s32[] = {1 << 30, -(1 << 30), 1 << 29, -(1 << 29), 0, 1};
  EXPECT_EQ(NU::Interleaved32ToFloat32(s32, three, 3, 2), 0);
  EXPECT_EQ(left[0], 0.5f);
  EXPECT_EQ(right[0], -0.5f);
  EXPECT_EQ(third[0], 0.25f);
  EXPECT_EQ(left[1], -0.25f);
  EXPECT_EQ(third[1], 1.0f / 2147483648.0f);

  // Three channels of 24 bits are refused and nothing is written.
  left[0] = right[0] = third[0] = 9.0f;
  EXPECT_EQ(NU::Interleaved24ToFloat32(s24, three, 3, 1), kResultNotImplemented);
  EXPECT_EQ(left[0], 9.0f);
  EXPECT_EQ(third[0], 9.0f);
}

TEST(CNumericalUtilitiesConversion, FloatToInt16TruncatesAndClips) {
  struct Case {
    float value;
    SInt16 sample;
  };
  // The scale is 32767 and the fraction is cut off: 0.99999 * 32767 is about 32766.67 and gives
  // 32766. Clipping is symmetric, so -32768 is never expected, and NaN becomes 0.
  const Case cases[] = {{1.0f, 32767},  {-1.0f, -32767}, {0.99999f, 32766}, {-0.99999f, -32766},
                        {0.0f, 0},      {1.5f, 32767},   {-1.5f, -32767},   {kInf, 32767},
                        {-kInf, -32767}, {kNaN, 0}};
  for (const Case& c : cases) {
    // Starts from a value no case expects, so a sample left unwritten fails even where 0 is due.
    SInt16 out = 1234;
    NU::Float32ToInt16(&c.value, &out, 1);
    EXPECT_EQ(out, c.sample) << c.value;
  }
  float left[] = {0.5f, 2.0f};
  float right[] = {-0.5f, kNaN};
  float* buffers[] = {left, right};
  SInt16 block[4];
  // The interleaved form follows the same rules: 0.5 * 32767 is 16383.5, cut to 16383, while 2.0
  // clips and NaN turns into 0 within the same block.
  EXPECT_EQ(NU::Float32ToInterleaved16(buffers, block, 2, 2), 0);
  EXPECT_EQ(block[0], 16383);
  EXPECT_EQ(block[1], -16383);
  EXPECT_EQ(block[2], 32767);
  EXPECT_EQ(block[3], 0);
}

TEST(CNumericalUtilitiesConversion, FloatInterleaveRoundTrip) {
  // Mono, stereo, three and six channels, since the methods take the channel count as an argument
  // and may be handed any of these layouts.
  for (UInt32 channels : {1u, 2u, 3u, 6u}) {
    const SInt32 frames = 37;
    std::vector<float> block(size_t(frames) * channels);
    // The ramp gives every element its own value, so a sample moved to a wrong channel or frame
    // cannot match by chance.
    for (size_t i = 0; i < block.size(); ++i) block[i] = float(i) * 0.01f - 1.0f;
    std::vector<std::vector<float>> split(channels, std::vector<float>(frames));
    std::vector<float*> pointers;
    for (auto& c : split) pointers.push_back(c.data());
    EXPECT_EQ(NU::InterleavedFloat32ToFloat32(block.data(), pointers.data(), channels, frames), 0);
    for (UInt32 c = 0; c < channels; ++c)
      for (SInt32 f = 0; f < frames; ++f) ASSERT_EQ(split[c][f], block[size_t(f) * channels + c]);
    std::vector<float> back(block.size(), 0.0f);
    EXPECT_EQ(NU::Float32ToFloat32Interleaved(pointers.data(), back.data(), channels, frames), 0);
    // The samples are only moved, without arithmetic on them, so the round trip must be exact.
    EXPECT_EQ(back, block) << channels;
  }
}

// Stereo goes through vector loops: on every vector unit of the processor, blocks of every length
// around the vector widths split and join exactly, touching nothing beyond the frames.
TEST(CNumericalUtilitiesConversion, StereoInterleaveOnEveryVectorUnit) {
  using platform::vector::VectorUnit;
  for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
    // The comparison relies on the units being ordered from the least to the most capable. A unit
    // above the detected one is skipped, because its instructions could not run here.
    if (unit > platform::vector::DetectedVectorUnit()) continue;
    SystemTesting::LimitVectorUnit(unit);
    // 7, 8 and 9 lie around a width of eight floats, and 15, 16 and 17 around sixteen. 1001 is 125
    // groups of eight with one frame left over, so a long main loop also hands over to a tail.
    for (SInt32 frames : {1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 33, 63, 64, 65, 256, 1001}) {
      std::vector<float> block(2 * size_t(frames));
      for (size_t i = 0; i < block.size(); ++i) block[i] = float(i) * 0.25f - 7.0f;
      // One element more than the frames, filled with NaN. The block holds no NaN, so a sample
      // written past the end would replace it and be seen.
      std::vector<float> left(size_t(frames) + 1, kNaN), right(size_t(frames) + 1, kNaN);
      float* pointers[] = {left.data(), right.data()};
      EXPECT_EQ(NU::InterleavedFloat32ToFloat32(block.data(), pointers, 2, frames), 0);
      for (SInt32 f = 0; f < frames; ++f) {
        ASSERT_EQ(left[f], block[2 * size_t(f)]) << int(unit) << " " << frames << " frame " << f;
        ASSERT_EQ(right[f], block[2 * size_t(f) + 1]) << int(unit) << " " << frames << " frame " << f;
      }
      EXPECT_TRUE(std::isnan(left[frames]) && std::isnan(right[frames])) << int(unit) << " " << frames;
      // The same guard stands behind the joined block, where a store of one vector too many would
      // land.
      std::vector<float> back(block.size() + 1, kNaN);
      EXPECT_EQ(NU::Float32ToFloat32Interleaved(pointers, back.data(), 2, frames), 0);
      EXPECT_TRUE(std::equal(block.begin(), block.end(), back.begin())) << int(unit) << " " << frames;
      EXPECT_TRUE(std::isnan(back.back())) << int(unit) << " " << frames;
    }
  }
  // The limit outlives the calls it is set for, so it goes back to the highest unit named here for
  // the tests that follow.
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
}

// ---------------------------------------------------------------------------------------------------
// Buffers and gains

TEST(CNumericalUtilitiesBuffers, CopyOrAddBufferArrays) {
  float a[] = {1, 2}, b[] = {3, 4}, c[] = {10, 10}, d[] = {20, 20};
  float* src[] = {a, b};
  float* dst[] = {c, d};
  // With the flag set the sources are added, 10 + 2 and 20 + 3. The second call then overwrites,
  // so c[1] is 2 and not 14.
  NU::CopyBufferArray(src, dst, 2, 2, true);
  EXPECT_EQ(c[1], 12.0f);
  EXPECT_EQ(d[0], 23.0f);
  NU::CopyBufferArray(src, dst, 2, 2, false);
  EXPECT_EQ(c[1], 2.0f);
  EXPECT_EQ(d[0], 3.0f);
}

TEST(CNumericalUtilitiesBuffers, MixBufferArrayCases) {
  float s0[] = {0.3f, 1.0f}, s1[] = {0.6f, 0.0f}, s2[] = {0.9f, -1.0f};
  float d0[2], d1[2], d2[2];
  float* src[] = {s0, s1, s2};
  float* dst[] = {d0, d1, d2};

  // Channel code 2 with one destination sums the sources, and the last argument divides by their
  // number: (0.3 + 0.6 + 0.9) / 3 is 0.6. The second frame, 1 + 0 - 1, cancels out.
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 3, 1, 2, true), 0);
  EXPECT_NEAR(d0[0], 0.6f, 1e-6f);
  EXPECT_NEAR(d0[1], 0.0f, 1e-6f);
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 3, 1, 2, false), 0);
  // The plain sum replaces the earlier result of 0.6. Adding to it would give 2.4.
  EXPECT_NEAR(d0[0], 1.8f, 1e-6f);
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 2, 1, 2, true), 0);
  // The divisor follows the source count passed in, not the size of the pointer array: (0.3 + 0.6)
  // / 2 is 0.45.
  EXPECT_NEAR(d0[0], 0.45f, 1e-6f);
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 2, 1, 2, false), 0);
  EXPECT_NEAR(d0[0], 0.9f, 1e-6f);

  // One source to every destination, and the second channel to every destination.
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 1, 3, 2, false), 0);
  EXPECT_EQ(d2[1], 1.0f);
  EXPECT_EQ(NU::MixBufferArray(src, dst, 2, 2, 3, 1, false), 0);
  // Channel code 1 picks the second source alone, so each destination receives 0.6 from s1 and
  // nothing of s0's 0.3.
  EXPECT_EQ(d0[0], 0.6f);
  EXPECT_EQ(d2[0], 0.6f);

  // Channel code 0 to several destinations skips the very source buffer.
  float* inPlace[] = {s0, d1};
  EXPECT_EQ(NU::MixBufferArray(src, inPlace, 2, 1, 2, 0, false), 0);
  EXPECT_EQ(d1[0], 0.3f);
  EXPECT_EQ(s0[0], 0.3f);

  struct Refusal {
    UInt32 frames, srcChannels, dstChannels;
    SInt32 code;
    bool nullBuffers;
    SInt16 result;
  };
  // Each refused row breaks one rule, and the null row has otherwise valid counts. The last row
  // combines null buffers with 2 to 3 channels and still succeeds, which shows that zero frames
  // are dealt with before both checks.
  const Refusal refusals[] = {
      {2, 2, 3, 2, false, kResultBadValue},  // several to several in different numbers
      {2, 1, 2, 1, false, kResultBadValue},  // the second channel of a mono source
      {2, 2, 2, 3, false, kResultBadValue},  // no such channel code
      {2, 0, 2, 2, false, kResultBadValue},  //
      {2, 2, 0, 2, false, kResultBadValue},  //
      {2, 2, 2, 2, true, kNilPointer16},     //
      {0, 2, 3, 2, true, 0},                 // zero frames touch nothing
  };
  for (const Refusal& r : refusals) {
    tph::test::TraceRecorder trace;
    EXPECT_EQ(NU::MixBufferArray(r.nullBuffers ? nullptr : src, r.nullBuffers ? nullptr : dst, r.frames,
                                 r.srcChannels, r.dstChannels, r.code, false),
              r.result)
        << r.srcChannels << " -> " << r.dstChannels << " code " << r.code;
    // The trace is looked at only where the build has it enabled. It holds the code at full width,
    // so the null case is compared with the whole 'nilP' and not with the 16-bit result.
    if (tph::test::kTraceEnabled && r.result != 0) {
      EXPECT_TRUE(trace.Has("CAudioFile::MixBufferArray() failed",
                            r.result == kResultBadValue ? SInt32{kResultBadValue} : SInt32('nilP')));
    }
  }
}

TEST(CNumericalUtilitiesBuffers, Gains) {
  // The NaN matters for the gain of zero below: NaN times 0 is still NaN, so multiplying could not
  // silence this sample.
  float mono[] = {0.5f, kNaN, -1.0f};
  NU::ApplyGainToMonoBuffer(mono, 3, 2.0f);
  EXPECT_EQ(mono[0], 1.0f);
  EXPECT_EQ(mono[2], -2.0f);
  NU::ApplyGainToMonoBuffer(mono, 3, 1.0f);
  EXPECT_EQ(mono[0], 1.0f);
  NU::ApplyGainToMonoBuffer(mono, 3, 0.0f);  // fills with zeros, whatever the samples held
  for (float v : mono) EXPECT_EQ(v, 0.0f);

  struct Case {
    float leftGain, rightGain, left, right;
  };
  // The pairs put a gain of 1, a gain of 0 and other gains on either side, so that a shortcut for
  // one channel cannot be applied to both. The last pair has a negative gain, which flips -0.5 to
  // 0.5.
  for (const Case& c : {Case{1, 1, 0.5f, -0.5f}, Case{1, 2, 0.5f, -1.0f}, Case{0.5f, 1, 0.25f, -0.5f},
                        Case{0, 2, 0.0f, -1.0f}, Case{2, 0, 1.0f, 0.0f}, Case{0, 0, 0.0f, 0.0f},
                        Case{3, -1, 1.5f, 0.5f}}) {
    float l[] = {0.5f}, r[] = {-0.5f};
    NU::ApplyGainToStereoBuffer(l, r, 1, c.leftGain, c.rightGain);
    EXPECT_EQ(l[0], c.left) << c.leftGain << "/" << c.rightGain;
    EXPECT_EQ(r[0], c.right) << c.leftGain << "/" << c.rightGain;
  }

  // With an odd length the middle element has no partner and stays in place. A count of 0 must
  // leave the array as it is.
  float odd[] = {1, 2, 3, 4, 5};
  NU::ReverseArray(odd, 5);
  EXPECT_EQ(std::vector<float>(odd, odd + 5), (std::vector<float>{5, 4, 3, 2, 1}));
  NU::ReverseArray(odd, 0);
  EXPECT_EQ(odd[0], 5.0f);
}

// ---------------------------------------------------------------------------------------------------
// Levels and analysis

TEST(CNumericalUtilitiesLevels, ExtremesOfBlocks) {
  const SInt16 shorts[] = {3, -7, 12, 0};
  EXPECT_EQ(NU::GetMaxSVett(shorts, 4), 12);
  EXPECT_EQ(NU::GetMinSVett(shorts, 4), -7);
  // An empty or negative count gives 0 and reads no sample, so 0 alone does not tell an empty
  // block from a silent one.
  EXPECT_EQ(NU::GetMaxSVett(shorts, 0), 0);
  EXPECT_EQ(NU::GetMinSVett(shorts, -3), 0);
  EXPECT_EQ(NU::CalcMax(shorts, 4), 12.0f);
  EXPECT_EQ(NU::CalcMin(shorts, 4), -7.0f);
  EXPECT_EQ(NU::CalcMax(shorts, 0), 0.0f);

  const float floats[] = {0.25f, -0.5f, 0.75f, kNaN};
  // Both results start at 9, above every sample, so a search that took the old contents into
  // account would show. The call with no samples must still write them, as zeros.
  float maxValue = 9, minValue = 9;
  NU::CalcMaxMin(floats, 4, &maxValue, &minValue);
  EXPECT_EQ(maxValue, 0.75f);
  EXPECT_EQ(minValue, -0.5f);
  NU::CalcMaxMin(floats, 0, &maxValue, &minValue);
  EXPECT_EQ(maxValue, 0.0f);
  EXPECT_EQ(minValue, 0.0f);
  EXPECT_EQ(NU::GetMaxAbsFVett(floats, 4), 0.75f);
  EXPECT_EQ(NU::GetMaxAbsFVett(floats, 0), 0.0f);
}

TEST(CNumericalUtilitiesLevels, LargestAbsoluteValueAtEveryLengthAndPlace) {
  // The vector loops, their folds and their tails, on every vector unit of the processor: the peak at
  // every position of buffers of every length up to 100, a NaN passed over wherever it lies, and an
  // unaligned start. The two-channel form gives each channel its own peak (the other channel holds the
  // peak one place on, so that a fold mixing the channels or their lanes up shows).
  using platform::vector::VectorUnit;
  for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
    if (unit > platform::vector::DetectedVectorUnit()) continue;
    SystemTesting::LimitVectorUnit(unit);
    // One element more than the longest count, so that the sample behind the block can be compared
    // after an in-place operation.
    std::vector<float> samples(101), other(101);
    const auto stereo = [&](SInt32 count) {
      // A largest absolute value is never negative, so a result still at -1 was not written.
      float left = -1, right = -1;
      NU::GetMaxAbsFVett(samples.data(), other.data(), count, &left, &right);
      return std::make_pair(left, right);
    };
    // The samples added into a mix of 0.5s as their peak is found: every sum the plain addition's, nothing
    // past the block touched.
    const auto addedPeak = [&](SInt32 count) {
      std::vector<float> mix(size_t(count) + 1, 0.5f);
      const float peak = NU::AddSamplesGetMaxAbs(samples.data(), mix.data(), count);
      for (SInt32 i = 0; i < count; ++i) {
        const float sum = 0.5f + samples[size_t(i)];
        // The bits are compared, because this also runs on samples that contain NaN, and NaN is
        // not equal to itself.
        EXPECT_EQ(std::memcmp(&mix[size_t(i)], &sum, sizeof sum), 0) << i;
      }
      EXPECT_EQ(mix[size_t(count)], 0.5f);
      return peak;
    };
    // The samples times gains of 0.5 and 1 in turn, kept and added into a mix of 0.5s (or written in its
    // place) as the products' peak is found: every product and sum the plain ones, nothing past the block
    // touched; both ways give the same peak.
    const auto fadedPeak = [&](SInt32 count) {
      // Indexed by the flag: entry 0 keeps the peak of the copying form and entry 1 that of the
      // adding form.
      float peaks[2] = {};
      for (const bool add : {true, false}) {
        // The products are written over the samples, so each form works on a fresh copy and the
        // originals remain for computing what is expected.
        std::vector<float> mix(size_t(count) + 1, 0.5f), gains(static_cast<size_t>(count), 0.0f), faded = samples;
        for (SInt32 i = 0; i < count; ++i) gains[size_t(i)] = i % 2 ? 1.0f : 0.5f;
        peaks[add] = add ? NU::MultiplyAddSamplesGetMaxAbs(gains.data(), faded.data(), mix.data(), count)
                         : NU::MultiplyCopySamplesGetMaxAbs(gains.data(), faded.data(), mix.data(), count);
        for (SInt32 i = 0; i < count; ++i) {
          const float product = samples[size_t(i)] * gains[size_t(i)];
          const float sum = add ? 0.5f + product : product;
          EXPECT_EQ(std::memcmp(&faded[size_t(i)], &product, sizeof product), 0) << i;
          EXPECT_EQ(std::memcmp(&mix[size_t(i)], &sum, sizeof sum), 0) << add << " " << i;
        }
        EXPECT_EQ(mix[size_t(count)], 0.5f);
        // The multiplication in place must stop at the count too, so the next sample has to keep
        // its bits.
        EXPECT_EQ(std::memcmp(&faded[size_t(count)], &samples[size_t(count)], sizeof(float)), 0);
      }
      EXPECT_EQ(std::memcmp(&peaks[0], &peaks[1], sizeof(float)), 0);
      return peaks[1];
    };
    // An even position is multiplied by 0.5 and an odd one by 1, so the peak of 0.9 comes out as
    // 0.45 or 0.9. Both stay above the background, which is at most 0.25 in size.
    const auto fadedPeakOf = [](SInt32 at) { return at % 2 ? 0.9f : 0.9f * 0.5f; };
    // That is 100 * 101 / 2 = 5050 pairs of length and position for each vector unit.
    for (SInt32 count = 1; count <= 100; ++count) {
      for (SInt32 at = 0; at < count; ++at) {
        // Refills the whole block for every position, which also clears the NaNs left by the
        // previous one.
        for (SInt32 i = 0; i < count; ++i) samples[size_t(i)] = other[size_t(i)] = 0.25f * std::sin(float(i));
        // The sign changes with the position, so both a positive and a negative peak are met in
        // turn.
        samples[size_t(at)] = at % 2 ? -0.9f : 0.9f;
        // The remainder wraps the neighbour of the last position round to 0. With a count of 1
        // both peaks fall on element 0 of their own channel.
        other[size_t((at + 1) % count)] = count > 1 ? -0.8f : 0.8f;
        const std::pair<float, float> peaks{0.9f, 0.8f};
        ASSERT_EQ(NU::GetMaxAbsFVett(samples.data(), count), 0.9f) << int(unit) << " " << count << " " << at;
        ASSERT_EQ(stereo(count), peaks) << int(unit) << " " << count << " " << at;
        ASSERT_EQ(addedPeak(count), 0.9f) << int(unit) << " " << count << " " << at;
        ASSERT_EQ(fadedPeak(count), fadedPeakOf(at)) << int(unit) << " " << count << " " << at;
        samples[size_t((at + 1) % count)] = kNaN;
        other[size_t(at)] = kNaN;
        // With a single sample the neighbour is the peak itself, so the NaN has just replaced it
        // and no peak of 0.9 is left to find.
        if (count > 1) {
          ASSERT_EQ(NU::GetMaxAbsFVett(samples.data(), count), 0.9f) << int(unit) << " " << count << " " << at;
          ASSERT_EQ(stereo(count), peaks) << int(unit) << " " << count << " " << at;
          ASSERT_EQ(addedPeak(count), 0.9f) << int(unit) << " " << count << " " << at;
        }
      }
    }
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = other[i] = float(i) / 100.0f;
    // The 99 samples from index 1 end at index 99, which holds 0.99. Reading one further would
    // return the 1.0 at index 100.
    EXPECT_EQ(NU::GetMaxAbsFVett(samples.data() + 1, 99), 0.99f);
    EXPECT_EQ(NU::GetMaxAbsFVett(samples.data(), -5), 0.0f);
    EXPECT_EQ(NU::AddSamplesGetMaxAbs(samples.data(), other.data(), 0), 0.0f);
    EXPECT_EQ(stereo(-5), std::make_pair(0.0f, 0.0f));
    float left = -1, right = -1;
    // The channels start at different offsets: left covers 1 to 97 and right 3 to 99. An alignment
    // worked out for one pointer therefore does not hold for the other.
    NU::GetMaxAbsFVett(samples.data() + 1, other.data() + 3, 97, &left, &right);
    EXPECT_EQ(left, 0.97f);
    EXPECT_EQ(right, 0.99f);
  }
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
}

TEST(CNumericalUtilitiesLevels, ContiguousPeaks) {
  const float samples[] = {1.0f, 1.0f, 0.2f, -1.0f, -1.0f, -1.0f, 0.0f, 1.0f};
  // The longest run is the three samples of -1 at indices 3 to 5. The flag lets a sample equal to
  // the limit count, and without it only samples beyond the limit do, so limits of exactly 1 and
  // -1 then find none.
  EXPECT_EQ(NU::GetNumOfContiguePeaks(samples, 8, 1.0f, -1.0f, true), 3);
  EXPECT_EQ(NU::GetNumOfContiguePeaks(samples, 8, 1.0f, -1.0f, false), 0);
  EXPECT_EQ(NU::GetNumOfContiguePeaks(samples, 8, 0.9f, -0.9f, false), 3);
  EXPECT_EQ(NU::GetNumOfContiguePeaks(samples, 2, 0.9f, -0.9f, false), 2);
  EXPECT_EQ(NU::GetNumOfContiguePeaks(samples, 0, 0.9f, -0.9f, true), 0);
}

TEST(CNumericalUtilitiesLevels, ZeroCrossings) {
  struct Case {
    std::vector<float> samples;
    bool found;
    UInt32 index;
  };
  // The index is that of the first sample whose sign differs from the one before it. Where there
  // is no crossing it is the number of samples, so a block of three gives 3 and an empty one gives
  // 0.
  const Case cases[] = {
      {{0.1f, 0.2f, 0.3f}, false, 3},
      {{0.0f, 0.5f, -0.1f}, true, 2},
      {{-0.2f, -0.1f, 0.0f}, true, 2},  // 0.0 counts as positive
      {{-0.2f}, false, 1},
      {{}, false, 0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, because the index must be written even when the answer is
    // false.
    UInt32 index = 99;
    EXPECT_EQ(NU::GetZeroCrossing(c.samples.data(), UInt32(c.samples.size()), &index), c.found);
    EXPECT_EQ(index, c.index);
  }
}

TEST(CNumericalUtilitiesLevels, RangesAndSmallFunctions) {
  EXPECT_TRUE(NU::IsValueInsideRange(0.5f, 0.0f, 1.0f));
  EXPECT_TRUE(NU::IsValueInsideRange(1.0f, 0.0f, 1.0f));
  EXPECT_FALSE(NU::IsValueInsideRange(1.5f, 0.0f, 1.0f));
  EXPECT_EQ(NU::ClipSignal(1.5f, -1.0f, 1.0f), 1.0f);
  EXPECT_EQ(NU::ClipSignal(-1.5f, -1.0f, 1.0f), -1.0f);
  EXPECT_EQ(NU::ClipSignal(0.5f, -1.0f, 1.0f), 0.5f);
  EXPECT_EQ(NU::GetMax(1.0f, 2.0f), 2.0f);
  EXPECT_EQ(NU::GetMin(1.0f, 2.0f), 1.0f);
  EXPECT_EQ(NU::Abs(-2.5), 2.5);
  EXPECT_EQ(NU::Abs(-2.5f), 2.5f);
  EXPECT_EQ(NU::Abs(SInt32(-7)), 7);
  // The lowest 32-bit integer has no positive counterpart, since 2147483648 does not fit, so the
  // result stops at 2147483647.
  EXPECT_EQ(NU::Abs(std::numeric_limits<SInt32>::min()), std::numeric_limits<SInt32>::max());
  EXPECT_EQ(NU::Sqr(-3.0f), 9.0f);
}

// ---------------------------------------------------------------------------------------------------
// Mathematics

TEST(CNumericalUtilitiesMaths, SincAndBessel) {
  // This is sin(x) / x without a factor of pi: it vanishes at pi, and at 1 it equals sin(1). At 0
  // the quotient is undefined, so the limit 1 has to be returned separately.
  EXPECT_EQ(NU::Sinc(0.0f), 1.0f);
  EXPECT_NEAR(NU::Sinc(std::numbers::pi_v<float>), 0.0f, 1e-6f);
  EXPECT_NEAR(NU::Sinc(1.0f), std::sin(1.0f), 1e-7f);
  EXPECT_EQ(NU::BesselI0(0.0f), 1.0f);
  EXPECT_NEAR(NU::BesselI0(1.0f), 1.2660659f, 1e-5f);
  EXPECT_NEAR(NU::BesselI0(5.0f), 27.239872f, 1e-3f);
  // The function is even, so the sign of the input must not change the result.
  EXPECT_NEAR(NU::BesselI0(-5.0f), 27.239872f, 1e-3f);
  // Every input ends the series. A term that overflows makes the sum infinite, and once the factorial
  // overflows too the terms are NaN: infinity, a huge input and one whose power overflows give NaN.
  EXPECT_TRUE(std::isnan(NU::BesselI0(kNaN)));
  EXPECT_TRUE(std::isnan(NU::BesselI0(kInf)));
  EXPECT_TRUE(std::isnan(NU::BesselI0(-kInf)));
  EXPECT_TRUE(std::isnan(NU::BesselI0(1e30f)));
  EXPECT_TRUE(std::isnan(NU::BesselI0(100.0f)));
}

TEST(CNumericalUtilitiesMaths, GreatestCommonDivisor) {
  struct Case {
    int a, b, gcd;
  };
  // 44100 is 147 * 300 and 48000 is 160 * 300, and 147 and 160 share no factor. If one number is
  // zero the other is the result, and negative inputs still give a positive divisor.
  for (const Case& c : {Case{12, 18, 6}, Case{18, 12, 6}, Case{44100, 48000, 300}, Case{7, 13, 1}, Case{0, 5, 5},
                        Case{5, 0, 5}, Case{0, 0, 0}, Case{-12, 18, 6}, Case{12, -18, 6}})
    EXPECT_EQ(NU::GCD(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(CNumericalUtilitiesMaths, PrimeTables) {
  UInt32 table[6];
  EXPECT_EQ(NU::FillPrimeNumberArray(table, 6), 6u);
  EXPECT_EQ(std::vector<UInt32>(table, table + 6), (std::vector<UInt32>{1, 2, 3, 5, 7, 11}));
  // The search returns the first entry greater than the given number: 5 is in the table, yet the
  // answer is 7. Past the end it settles for the last entry, and an empty table gives 0.
  EXPECT_EQ(NU::SearchForPrimeNumber(table, 6, 5), 7u);
  EXPECT_EQ(NU::SearchForPrimeNumber(table, 6, 100), 11u);
  EXPECT_EQ(NU::SearchForPrimeNumber(table, 6, 0), 1u);
  EXPECT_EQ(NU::SearchForPrimeNumber(table, 0, 5), 0u);

  UInt32 big[100];
  // Entry 0 holds 1, which is not a prime, so entry n holds the nth prime and a table of 100
  // reaches the 99th.
  NU::FillPrimeNumberArray(big, 100);
  EXPECT_EQ(big[99], 523u);  // the 99th prime

  // A table of one entry has no room for the first prime: only entry 0 is written.
  UInt32 one[2] = {0, 77};
  EXPECT_EQ(NU::FillPrimeNumberArray(one, 1), 1u);
  EXPECT_EQ(one[0], 1u);
  EXPECT_EQ(one[1], 77u);
  EXPECT_EQ(NU::FillPrimeNumberArray(one, 0), 0u);
}

TEST(CNumericalUtilitiesMaths, ByteSwaps) {
  UInt16 word = 0x1234;
  NU::SwapWord(&word);
  EXPECT_EQ(word, 0x3412);
  UInt32 longWord = 0x12345678;
  NU::SwapLongWord(&longWord);
  EXPECT_EQ(longWord, 0x78563412u);
  UInt32 value = 0x12345678;
  NU::SwapFromMSBToLSB(&value);
  // The result is read as bytes in memory, because the order there is what is promised. On a
  // little-endian host the number itself is then unchanged.
  const UInt8* bytes = reinterpret_cast<const UInt8*>(&value);
  EXPECT_EQ(bytes[0], 0x78);  // least significant byte first in memory
  EXPECT_EQ(bytes[3], 0x12);
}

TEST(CNumericalUtilitiesMaths, RecordSwaps) {
  // Each of the three components is swapped by itself: 0x1234 becomes 0x3412, and the components
  // keep their places.
  RGBColor big{0x1234, 0xABCD, 0x00FF};
  RGBColor host{};
  EXPECT_EQ(NU::SwapRGBColorBigToHost(&big, &host), &host);
  EXPECT_EQ(host.red, 0x3412);
  EXPECT_EQ(host.green, 0xCDAB);
  EXPECT_EQ(host.blue, 0xFF00);
  EXPECT_EQ(big.red, 0x1234);  // the source is left alone
  // A null destination means that the source record is swapped where it lies, and the returned
  // pointer tells where the result is. A null source gives null even if a destination is passed.
  EXPECT_EQ(NU::SwapRGBColorHostToBig(&host, nullptr), &host);  // in place
  EXPECT_EQ(host.red, 0x1234);
  EXPECT_EQ(NU::SwapRGBColorBigToHost(nullptr, &host), nullptr);

  FSSpec spec{};
  spec.vRefNum = 0x0102;
  spec.parID = 0x0A0B0C0D;
  // The name is a counted string whose first byte is its length, here 3. It consists of single
  // bytes, so the swap must copy it as it is and reverse only the two numbers.
  spec.name[0] = 3;
  spec.name[1] = 'a';
  spec.name[2] = 'b';
  spec.name[3] = 'c';
  FSSpec swapped{};
  EXPECT_EQ(NU::SwapFSSpecHostToBig(&spec, &swapped), &swapped);
  EXPECT_EQ(SInt16{swapped.vRefNum}, 0x0201);
  EXPECT_EQ(SInt32{swapped.parID}, 0x0D0C0B0A);
  EXPECT_EQ(std::memcmp(swapped.name, spec.name, 4), 0);
  // Swapping a second time, now in place, restores the first values, so the two directions undo
  // each other.
  EXPECT_EQ(NU::SwapFSSpecBigToHost(&swapped, nullptr), &swapped);
  EXPECT_EQ(SInt16{swapped.vRefNum}, 0x0102);
  EXPECT_EQ(SInt32{swapped.parID}, 0x0A0B0C0D);
  EXPECT_EQ(NU::SwapFSSpecBigToHost(nullptr, nullptr), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Positions and IDs

TEST(CNumericalUtilitiesPositions, NewPositionAfterAnEdit) {
  struct Case {
    UInt32 pos, newLength, start, end;
    bool scale, moveAtInsert;
    UInt32 result;
  };
  // Scaling maps the old span onto the new length: 50 is halfway through 40 to 60, so with a new
  // length of 40 it moves to 40 + 10 * 40 / 20 = 60. Positions behind the span shift by the change
  // in length, 70 - 20 + 40 = 90. A position at the insert point moves only for a pure insertion
  // and only if asked to.
  const Case cases[] = {
      {50, 0, 40, 60, false, false, 40},   // inside a removed span
      {60, 0, 40, 60, false, false, 40},   //
      {70, 0, 40, 60, false, false, 50},   // after a removed span
      {50, 40, 40, 60, true, false, 60},   // scaled into the new span
      {50, 40, 40, 60, false, false, 50},  // not scaled: stays
      {60, 5, 40, 60, true, false, 45},    // scaled, capped at start + new length
      {70, 40, 40, 60, false, false, 90},  // after a replaced span
      {70, 10, 40, 40, false, false, 80},  // after a pure insertion
      {40, 10, 40, 40, false, true, 50},   // at the insert point
      {40, 10, 40, 40, false, false, 40},  //
      {30, 10, 40, 60, true, true, 30},    // before the edit
      {40, 10, 40, 60, true, true, 40},    //
      {50, 7, 60, 40, true, true, 50},     // reversed span: unchanged
      {4294967290u, 100, 10, 10, false, false, 4294967295u},  // saturates instead of wrapping
      {4294967290u, 100, 4294967290u, 4294967290u, false, true, 4294967295u},
  };
  for (const Case& c : cases) {
    tph::test::TraceRecorder trace;
    EXPECT_EQ(NU::GetNewPosition(c.pos, c.newLength, c.start, c.end, c.scale, c.moveAtInsert), c.result)
        << c.pos << " " << c.newLength << " [" << c.start << ", " << c.end << "]";
    // A reversed span is reported to the debug trace only.
    if (tph::test::kTraceEnabled) {
      // Compares both ways: a reversed span must leave the message, and every other case must not.
      EXPECT_EQ(trace.Has(" ERROR into CNumericalUtilities::GetNewPosition", kResultBadValue), c.end < c.start);
    }
  }
}

TEST(CNumericalUtilitiesPositions, UniqueIDsCountFromZero) {
  // The counter is shared by all callers in the process, so this expects that no ID was drawn
  // before the test. Each call hands out the next number.
  EXPECT_EQ(NU::GetUniqueID(), 0u);
  EXPECT_EQ(NU::GetUniqueID(), 1u);
  EXPECT_EQ(NU::GetUniqueID(), 2u);
  EXPECT_EQ(NU::GetMixUseNormalization(), 1);
}

// ---------------------------------------------------------------------------------------------------
// Autoregressive modelling

namespace {
std::vector<float> Sine(UInt32 n, double omega, double amplitude) {
  std::vector<float> x(n);
  // The phase of 0.3 keeps the first sample from being zero.
  for (UInt32 i = 0; i < n; ++i) x[i] = float(amplitude * std::sin(omega * i + 0.3));
  return x;
}
}  // namespace

TEST(CNumericalUtilitiesModel, LPCOfAPureSine) {
  // A sampled sine satisfies x[t] = 2 * cos(omega) * x[t-1] - x[t-2], so two coefficients predict
  // it exactly. For 0.2 they are about 1.960 and -1, which is what the estimate has to find.
  const double omega = 0.2;
  const std::vector<float> x = Sine(400, omega, 0.8);
  UInt32 order = 0;
  // Starts negative, so the later check for at least 0 also shows that the error was written.
  float error = -1;
  float a[8] = {};
  ASSERT_EQ(NU::LPCEstimate(x.data(), 400, 2, 2, &order, &error, a, 0.0f), 0);
  EXPECT_EQ(order, 2u);
  EXPECT_NEAR(a[0], 2.0 * std::cos(omega), 1e-3);
  EXPECT_NEAR(a[1], -1.0, 1e-3);
  EXPECT_GE(error, 0.0f);
  EXPECT_LT(error, 1e-3f);

  // With noise the model is still close.
  ASSERT_EQ(NU::LPCEstimate(x.data(), 400, 2, 2, &order, &error, a, 1e-4f), 0);
  EXPECT_NEAR(a[0], 2.0 * std::cos(omega), 1e-2);
  EXPECT_NEAR(a[1], -1.0, 1e-2);
}

TEST(CNumericalUtilitiesModel, LPCRefusals) {
  std::vector<float> x = Sine(5000, 0.2, 0.5);
  // Large enough for the 513 coefficients asked for below, so that case is about the order alone
  // and not about the room for the result.
  std::vector<float> a(600);
  UInt32 order = 0;
  float error = 0;
  EXPECT_EQ(NU::LPCEstimate(x.data(), 100, 0, 0, &order, &error, a.data(), 0.0f), -1);     // order 0
  EXPECT_EQ(NU::LPCEstimate(x.data(), 5000, 2, 2, &order, &error, a.data(), 0.0f), -1);    // beyond 4096 samples
  EXPECT_EQ(NU::LPCEstimate(x.data(), 4096, 2, 513, &order, &error, a.data(), 0.0f), -1);  // beyond order 512
  EXPECT_EQ(NU::LPCEstimate(x.data(), 1, 1, 1, &order, &error, a.data(), 0.0f), -1);
  // Silence has no energy, so there is nothing to fit a prediction to, and the call must fail
  // rather than divide by zero.
  std::vector<float> silence(100, 0.0f);
  EXPECT_EQ(NU::LPCEstimate(silence.data(), 100, 1, 4, &order, &error, a.data(), 0.0f), -1);
  // An order the block cannot support.
  EXPECT_EQ(NU::LPCEstimate(x.data(), 4, 4, 4, &order, &error, a.data(), 0.0f), -1);
}

TEST(CNumericalUtilitiesModel, CholeskySolvesAndRefusesNonPositivePivots) {
  // A symmetric matrix with positive pivots. The method takes row pointers rather than a block,
  // hence the separate array of pointers below.
  float rows[3][3] = {{4, 2, 0.4f}, {2, 5, 1}, {0.4f, 1, 3}};
  float* m[] = {rows[0], rows[1], rows[2]};
  float d[3];
  // The factor is left in the rows and in d, and the solver needs both, so it may be called only
  // after this has succeeded.
  ASSERT_EQ(NU::CholeskyDecompose(m, 3, d), 0);
  const float rhs[] = {1, 2, 3};
  float y[3];
  NU::CholeskySolve(m, 3, d, rhs, y);
  // The decomposition works in the rows it is given, so the solution is checked against a second
  // copy of the matrix: multiplied by y it must give back the right-hand side.
  const float original[3][3] = {{4, 2, 0.4f}, {2, 5, 1}, {0.4f, 1, 3}};
  for (int i = 0; i < 3; ++i) {
    float s = 0;
    for (int j = 0; j < 3; ++j) s += original[i][j] * y[j];
    EXPECT_NEAR(s, rhs[i], 1e-5f);
  }
  // The first diagonal element is the first pivot, so zero and a negative number are both refused
  // at the first step.
  for (float pivot : {0.0f, -1.0f}) {
    float bad[2][2] = {{pivot, 1}, {1, 2}};
    float* b[] = {bad[0], bad[1]};
    EXPECT_EQ(NU::CholeskyDecompose(b, 2, d), -1) << pivot;
  }
  // Here the first pivot is 1 and the second is 1 - 1 * 1 = 0, so the refusal comes only after one
  // step of elimination.
  float singular[2][2] = {{1, 1}, {1, 1}};
  float* s[] = {singular[0], singular[1]};
  EXPECT_EQ(NU::CholeskyDecompose(s, 2, d), -1);
}

namespace {
// A square work matrix in the form the interpolation takes, an array of row pointers into one
// block. A copy would have its own block but pointers into the old one, so it should be used in
// place.
struct Matrix {
  explicit Matrix(UInt32 m) : storage(size_t(m) * m), rows(m) {
    for (UInt32 i = 0; i < m; ++i) rows[i] = storage.data() + size_t(i) * m;
  }
  std::vector<float> storage;
  std::vector<float*> rows;
};
}  // namespace

TEST(CNumericalUtilitiesModel, LSARRestoresAGapInASine) {
  const double omega = 0.15;
  const std::vector<float> original = Sine(200, omega, 0.7);
  std::vector<float> x = original;
  // Collects the ten neighbouring samples 96 to 105 out of order: 100 down to 96, then 101 up to
  // 105.
  std::vector<UInt32> missing;
  for (UInt32 t = 100; t > 95; --t) missing.push_back(t);  // any order
  for (UInt32 t = 101; t < 106; ++t) missing.push_back(t);
  // The sine reaches only 0.7, so each of these samples is clearly wrong and one that was not
  // restored fails the tolerance.
  for (UInt32 t : missing) x[t] = 0.9f;  // damaged
  // The exact coefficients of the sine, about 1.978 and -1, rather than estimated ones, so the
  // error left over is that of the interpolation alone.
  const float a[] = {float(2.0 * std::cos(omega)), -1.0f};
  // One row and one column for each missing sample, as each of them is an unknown in the equations
  // to be solved.
  Matrix m(10);
  ASSERT_EQ(NU::LSARInterpolate(x.data(), 200, missing.data(), 10, 2, a, m.rows.data(), true), 0);
  for (UInt32 t = 0; t < 200; ++t) EXPECT_NEAR(x[t], original[t], 1e-5f) << t;
}

TEST(CNumericalUtilitiesModel, LSARRefusals) {
  const std::vector<float> original = Sine(200, 0.15, 0.7);
  const float a[] = {float(2.0 * std::cos(0.15)), -1.0f};
  // The cases below have at most three missing samples, so one matrix of four rows serves them
  // all.
  Matrix m(4);
  {
    std::vector<float> x = original;
    // Index 200 is one past the last sample of the block. The valid index beside it must not be
    // restored either, so the block is compared as a whole.
    const UInt32 missing[] = {10, 200};  // beyond the block
    EXPECT_EQ(NU::LSARInterpolate(x.data(), 200, missing, 2, 2, a, m.rows.data(), false), -1);
    EXPECT_EQ(x, original);
  }
  {
    std::vector<float> x = original;
    // The same unknown entered twice makes two equal equations, so a pivot becomes zero and the
    // solution fails.
    const UInt32 missing[] = {10, 10};  // twice the same sample: singular
    EXPECT_EQ(NU::LSARInterpolate(x.data(), 200, missing, 2, 2, a, m.rows.data(), false), -1);
    EXPECT_EQ(x, original);
  }
  {
    // A loud model restores values beyond full scale: refused with the range check, the gap left silent.
    std::vector<float> x(200);
    // At indices 10, 11 and 12 this gives about 1.496, 1.495 and 1.461, so a correct restoration
    // lies beyond the range of -1 to 1 that the last argument has checked.
    for (UInt32 i = 0; i < 200; ++i) x[i] = float(1.5 * std::sin(0.15 * i));
    const UInt32 peak[] = {10, 11, 12};  // around a crest of the loud sine, where it is above 1.4
    EXPECT_EQ(NU::LSARInterpolate(x.data(), 200, peak, 3, 2, a, m.rows.data(), true), -1);
    // Unlike the refusals above, this one changes the block: the missing samples are zeroed
    // instead of keeping the old or the rejected values.
    EXPECT_EQ(x[10], 0.0f);
    EXPECT_EQ(x[12], 0.0f);
  }
  std::vector<float> big(5000);
  const UInt32 missing[] = {1};
  // The length of the block alone is enough for a refusal, with a single valid missing index and a
  // matrix that is large enough.
  EXPECT_EQ(NU::LSARInterpolate(big.data(), 5000, missing, 1, 2, a, m.rows.data(), false), -1);
}
