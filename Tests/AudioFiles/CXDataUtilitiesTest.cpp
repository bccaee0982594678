/*
 * Checks the conversion of coded samples to and from float buffers, the minimum and maximum points
 * taken from such samples, and a read that fades and mixes in one pass. A code from 1 to 5 and a
 * byte order name the format, and GetData, PutData and GetMinMaxData choose the routine by them.
 * Expected results come from tables worked out by hand, from round trips, or from a plainer way to
 * the same result, such as single frames, the base vector unit or a simple loop. Guard values next
 * to the outputs show writes outside the requested frames. The limit on the vector unit outlasts a
 * call, so the tests that lower it raise it again at their end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "AudioFiles/CXDataUtilities.h"
#include "Core/Text/CNumericalUtilities.h"
#include "System/Testing/SystemTesting.h"

namespace {

constexpr SInt32 kLE = 1;  // order argument: little-endian data
constexpr SInt32 kBE = 2;  // any other value: big-endian data
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Takes ints because a value such as 0x80 does not fit a signed char, and braces would refuse to
// narrow it. The cast keeps the low eight bits.
std::vector<char> Bytes(std::initializer_list<int> inBytes) {
  std::vector<char> v;
  for (int b : inBytes) v.push_back(char(b));
  return v;
}

// Goes through UInt8 so that a byte FF compares as 255 and not as -1 where char is signed; as
// ints, the bytes also print as numbers when a test fails.
std::vector<int> AsInts(const char* inData, size_t inCount) {
  std::vector<int> v;
  for (size_t i = 0; i < inCount; ++i) v.push_back(UInt8(inData[i]));
  return v;
}

}  // namespace

TEST(CXDataUtilitiesDecode, SamplesOfEveryCodeAndOrder) {
  struct Case {
    SInt32 code, order;
    std::vector<char> bytes;
    float value;
  };
  // Integers are divided by half their range, so the lowest code gives exactly -1 and the highest
  // stays just below 1: 7F FF is 32767 / 32768. The unsigned byte first loses its centre of 128,
  // so FF gives 127 / 128. The 24-bit FF FF FF must come out as -1 step, which fails if the sign
  // is not extended from the third byte.
  const Case cases[] = {
      {2, kBE, Bytes({0x80, 0x00}), -1.0f},
      {2, kBE, Bytes({0x7F, 0xFF}), 32767.0f / 32768.0f},
      {2, kLE, Bytes({0xFF, 0x7F}), 32767.0f / 32768.0f},
      {2, kLE, Bytes({0x00, 0x40}), 0.5f},
      {2, 0, Bytes({0x40, 0x00}), 0.5f},  // any order other than 1 is big-endian
      {1, kLE, Bytes({0x80}), 0.0f},      // little-endian bytes are unsigned
      {1, kLE, Bytes({0x00}), -1.0f},
      {1, kLE, Bytes({0xFF}), 127.0f / 128.0f},
      {1, kBE, Bytes({0x00}), 0.0f},  // big-endian bytes are signed
      {1, kBE, Bytes({0x80}), -1.0f},
      {1, kBE, Bytes({0x7F}), 127.0f / 128.0f},
      {3, kBE, Bytes({0x40, 0x00, 0x00}), 0.5f},
      {3, kLE, Bytes({0x00, 0x00, 0x40}), 0.5f},
      {3, kBE, Bytes({0x80, 0x00, 0x00}), -1.0f},
      {3, kBE, Bytes({0x00, 0x00, 0x01}), 1.0f / 8388608.0f},
      {3, kLE, Bytes({0xFF, 0xFF, 0xFF}), -1.0f / 8388608.0f},
      {4, kBE, Bytes({0x80, 0x00, 0x00, 0x00}), -1.0f},
      {4, kLE, Bytes({0x00, 0x00, 0x00, 0xC0}), -0.5f},
      {5, kBE, Bytes({0x3F, 0x80, 0x00, 0x00}), 1.0f},
      {5, kLE, Bytes({0x00, 0x00, 0xC0, 0xBF}), -1.5f},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so the first read has to replace it and not add to it.
    float out = 7.0f;
    float* buffers[] = {&out};
    CXDataUtilities::GetData(c.bytes.data(), 1, 1, buffers, 0, c.code, c.order, false);
    EXPECT_EQ(out, c.value) << "code " << c.code << " order " << c.order;
    // The second read adds the same sample to the first result. Doubling a float of this size is
    // exact, so plain equality is enough.
    CXDataUtilities::GetData(c.bytes.data(), 1, 1, buffers, 0, c.code, c.order, true);  // add
    EXPECT_EQ(out, 2.0f * c.value) << "code " << c.code << " order " << c.order;
  }
}

TEST(CXDataUtilitiesEncode, ClippingTruncationAndNaN) {
  struct Case {
    SInt32 code, order;
    float value;
    std::vector<int> bytes;
  };
  // Values are scaled by half the range and then clipped, since 1.0 would give 32768, one more
  // than 16 bits can hold. Truncation shows with -0.00001: it scales to about -0.33 and becomes 0,
  // where rounding down would store FF FF. NaN is coded as silence, which for unsigned bytes is
  // the centre 128, while 0.5 is coded there as 64 + 128 = 192.
  const Case cases[] = {
      {2, kBE, 1.0f, {0x7F, 0xFF}},
      {2, kBE, -1.0f, {0x80, 0x00}},
      {2, kBE, 1.5f, {0x7F, 0xFF}},  // 32767
      {2, kBE, -1.5f, {0x80, 0x00}},
      {2, kBE, -0.00001f, {0x00, 0x00}},  // truncated toward zero
      {2, kLE, 0.5f, {0x00, 0x40}},
      {2, kLE, kNaN, {0x00, 0x00}},
      {2, kLE, kInf, {0xFF, 0x7F}},
      {4, kBE, 1.0f, {0x7F, 0xFF, 0xFF, 0xFF}},  // 2147483647
      {4, kBE, 1.5f, {0x7F, 0xFF, 0xFF, 0xFF}},
      {4, kBE, -1.0f, {0x80, 0x00, 0x00, 0x00}},
      {4, kBE, -kInf, {0x80, 0x00, 0x00, 0x00}},
      {4, kLE, 0.5f, {0x00, 0x00, 0x00, 0x40}},
      {4, kLE, kNaN, {0x00, 0x00, 0x00, 0x00}},
      {1, kLE, 0.5f, {192}},
      {1, kBE, 0.5f, {64}},
      {1, kLE, 1.0f, {255}},
      {1, kLE, -1.0f, {0}},
      {1, kBE, -2.0f, {0x80}},
      {1, kLE, kNaN, {128}},
      {3, kLE, 0.5f, {0x00, 0x00, 0x40}},
      {3, kBE, 0.5f, {0x40, 0x00, 0x00}},
      {3, kBE, 1.0f, {0x7F, 0xFF, 0xFF}},
      {3, kBE, -1.0f, {0x80, 0x00, 0x00}},
      {3, kLE, -3.0f, {0x00, 0x00, 0x80}},
      {3, kBE, kNaN, {0x00, 0x00, 0x00}},
      {5, kBE, 1.0f, {0x3F, 0x80, 0x00, 0x00}},
      {5, kLE, 1.0f, {0x00, 0x00, 0x80, 0x3F}},
  };
  for (const Case& c : cases) {
    // One byte more than the longest sample, so that even a 4-byte code leaves a guard byte behind
    // it.
    char out[5] = {0x55, 0x55, 0x55, 0x55, 0x55};
    const float* buffers[] = {&c.value};
    CXDataUtilities::PutData(buffers, 1, 1, 0, out, c.code, c.order);
    EXPECT_EQ(AsInts(out, c.bytes.size()), c.bytes) << "code " << c.code << " order " << c.order << " " << c.value;
    // The guard sits directly behind the sample, so a 24-bit writer that stores four bytes at once
    // is caught here.
    EXPECT_EQ(UInt8(out[c.bytes.size()]), 0x55u) << "wrote past the sample";
  }
}

TEST(CXDataUtilitiesEncode, FloatBitsSurviveARoundTrip) {
  // Values that arithmetic could alter: a negative zero, a number too small for the normal range,
  // and a NaN with its own payload bits. The float code has to move the bits and at most swap
  // their bytes.
  const float values[] = {0.0f, -0.0f, 1.0f, -3.5f, 1e-40f, kInf, std::bit_cast<float>(0x7FC01234u), 123456.7f};
  for (SInt32 order : {kLE, kBE}) {
    char data[sizeof(values)];
    const float* in[] = {values};
    CXDataUtilities::PutData(in, 1, 8, 0, data, 5, order);
    float back[8];
    float* out[] = {back};
    CXDataUtilities::GetData(data, 1, 8, out, 0, 5, order, false);
    // Bits are compared because == would call the two zeros equal and a NaN different from itself.
    for (int i = 0; i < 8; ++i)
      EXPECT_EQ(std::bit_cast<UInt32>(back[i]), std::bit_cast<UInt32>(values[i])) << order << " " << i;
  }
}

// Every code, order and layout: exactly representable samples come back unchanged, the two channels are
// interleaved left first, and the buffer offset is honoured.
TEST(CXDataUtilitiesEncode, RoundTripOfEveryCodeOrderAndLayout) {
  struct Code {
    SInt32 code;
    UInt32 bytes;
    float step;
  };
  // The step makes each sample exact in its code. For 32-bit integers it is 1 / 65536 and not the
  // smallest step of the code, because a float carries only 24 significant bits. The float code
  // keeps any value, so a third will do.
  const Code codes[] = {{1, 1, 1.0f / 128}, {2, 2, 1.0f / 32768}, {3, 3, 1.0f / 8388608}, {4, 4, 1.0f / 65536},
                        {5, 4, 1.0f / 3}};
  constexpr UInt32 kFrames = 300, kOffset = 5;
  for (const Code& c : codes) {
    for (SInt32 order : {kLE, kBE}) {
      for (UInt32 channels : {1u, 2u}) {
        std::vector<float> left(kFrames + kOffset), right(kFrames + kOffset);
        for (UInt32 i = 0; i < kFrames; ++i) {
          left[kOffset + i] = std::fmod(float(i) * 37.0f * c.step, 1.0f) - 0.5f;
          // The right channel runs from 0 down to -99 steps, unlike the left, so swapped channels
          // show. For floats that reaches about -33, far beyond full scale, and must come back
          // without clipping.
          right[kOffset + i] = -float(i % 100) * c.step;
        }
        // The one byte more than the frames need is a guard, checked right after the write.
        std::vector<char> data(kFrames * channels * c.bytes + 1, char(0x5A));
        const float* in[] = {left.data(), right.data()};
        CXDataUtilities::PutData(in, channels, kFrames, kOffset, data.data(), c.code, order);
        ASSERT_EQ(data.back(), char(0x5A));

        // The samples are read back to offset 2 although they were written from offset 5, so a
        // routine that ignores its offset cannot pass by chance. The 9.0 fill marks places that
        // must stay untouched.
        std::vector<float> l(kFrames + 2, 9.0f), r(kFrames + 2, 9.0f);
        float* out[] = {l.data(), r.data()};
        CXDataUtilities::GetData(data.data(), channels, kFrames, out, 2, c.code, order, false);
        for (UInt32 i = 0; i < kFrames; ++i) {
          ASSERT_EQ(l[2 + i], left[kOffset + i]) << c.code << "/" << order << "/" << channels << " frame " << i;
          if (channels == 2) {
            ASSERT_EQ(r[2 + i], right[kOffset + i]) << c.code << "/" << order << " frame " << i;
          }
        }
        EXPECT_EQ(l[0], 9.0f);
        // With one channel the second buffer is passed all the same and must not be written.
        if (channels == 1) {
          EXPECT_EQ(r[2], 9.0f);
        }
        // Read again, adding: every sample doubles.
        CXDataUtilities::GetData(data.data(), channels, kFrames, out, 2, c.code, order, true);
        for (UInt32 i = 0; i < kFrames; ++i) {
          ASSERT_EQ(l[2 + i], 2.0f * left[kOffset + i]) << c.code << "/" << order << "/" << channels << " frame " << i;
          if (channels == 2) {
            ASSERT_EQ(r[2 + i], 2.0f * right[kOffset + i]) << c.code << "/" << order << " frame " << i;
          }
        }
      }
    }
  }
}

// Long blocks go through the block conversion, single frames one sample at a time: both must code the
// awkward values (NaN, infinities, beyond full scale, the edges of each range) the same way.
TEST(CXDataUtilitiesEncode, BlocksAndSingleFramesCodeAlike) {
  const float awkward[] = {kNaN,
                           kInf,
                           -kInf,
                           1.5f,
                           -1.5f,
                           1.0f,
                           -1.0f,
                           std::nextafter(1.0f, 0.0f),
                           0.99999f,
                           -0.99999f,
                           -0.00001f,
                           0.0f,
                           -0.0f,
                           1e-40f,
                           0.5f,
                           127.5f / 128.0f,
                           -128.5f / 128.0f,
                           32767.5f / 32768.0f,
                           -32768.5f / 32768.0f,
                           8388607.5f / 8388608.0f,
                           -8388608.5f / 8388608.0f,
                           -std::numeric_limits<float>::max(),
                           3e38f};
  // An odd length, so that whole vectors leave a remainder for the code that finishes the block.
  // The 23 values share no factor with 8, so within 184 frames every value meets every place in a
  // group of eight.
  constexpr UInt32 kFrames = 301;
  std::vector<float> left(kFrames), right(kFrames);
  for (UInt32 i = 0; i < kFrames; ++i) {
    left[i] = awkward[i % std::size(awkward)];
    // Steps of 7 also visit all 23 values, but in another order than the left channel, so the two
    // channels of a frame hold mostly different values and mixing them up shows.
    right[i] = awkward[(i * 7 + 3) % std::size(awkward)];
  }
  const float* buffers[] = {left.data(), right.data()};
  for (SInt32 code : {1, 2, 3, 4, 5}) {
    const UInt32 bytes = code == 1 ? 1 : code == 2 ? 2 : code == 3 ? 3 : 4;
    for (SInt32 order : {kLE, kBE}) {
      for (UInt32 channels : {1u, 2u}) {
        const size_t frameBytes = size_t(bytes) * channels;
        std::vector<char> block(kFrames * frameBytes), single(kFrames * frameBytes);
        CXDataUtilities::PutData(buffers, channels, kFrames, 0, block.data(), code, order);
        // The frame number is passed as the buffer offset and the output pointer moves on by one
        // frame, so the calls together fill the same layout as the block above.
        for (UInt32 i = 0; i < kFrames; ++i)
          CXDataUtilities::PutData(buffers, channels, 1, i, single.data() + i * frameBytes, code, order);
        // Coded bytes are compared frame by frame, so a difference is reported with the two floats
        // that caused it.
        for (UInt32 i = 0; i < kFrames; ++i)
          ASSERT_EQ(std::memcmp(&block[i * frameBytes], &single[i * frameBytes], frameBytes), 0)
              << "code " << code << " order " << order << " channels " << channels << " frame " << i << " ("
              << left[i] << ", " << right[i] << ")";
      }
    }
  }
}

TEST(CXDataUtilitiesEncode, StereoLayoutAndTheNamedRoutines) {
  const float left[] = {0.5f, -0.5f};
  const float right[] = {0.25f, -1.0f};
  char data[8];
  CXDataUtilities::FloatToInt16Interleaved2(left, right, 2, data, kBE);
  // In big-endian 16 bits, 0.5 is 40 00, 0.25 is 20 00, -0.5 is C0 00 and -1 is 80 00; the left
  // sample comes first in each frame.
  EXPECT_EQ(AsInts(data, 8), (std::vector<int>{0x40, 0x00, 0x20, 0x00, 0xC0, 0x00, 0x80, 0x00}));
  float l[2], r[2];
  CXDataUtilities::Int16Interleaved2ToFloat(data, 2, l, r, kBE, false);
  EXPECT_EQ(l[1], -0.5f);
  EXPECT_EQ(r[0], 0.25f);
  // Adding -1 to the -1 already read gives -2: sums of floats are not clipped to full scale.
  CXDataUtilities::Int16Interleaved2ToFloat(data, 2, l, r, kBE, true);
  EXPECT_EQ(r[1], -2.0f);

  // Only one frame is written, 3 bytes for each channel, so the check below looks at 6 bytes and
  // ignores the rest of the array.
  CXDataUtilities::FloatToInt24Interleaved2(left, right, 1, data, kLE);
  EXPECT_EQ(AsInts(data, 6), (std::vector<int>{0x00, 0x00, 0x40, 0x00, 0x00, 0x20}));
  CXDataUtilities::FloatToInt8(left, 2, data, kLE);
  EXPECT_EQ(AsInts(data, 2), (std::vector<int>{192, 64}));
}

// The readers and writers run vector loops built for each vector unit of the processor: every unit codes
// every sample bit for bit as the base unit does (arbitrary data read, awkward floats written, stored and
// added), for lengths around the vector widths, reading and writing nothing beyond the frames (the data
// blocks have their exact size).
TEST(CXDataUtilitiesUnits, EveryVectorUnitCodesAsTheBaseUnit) {
  using platform::vector::VectorUnit;
  const float awkward[] = {kNaN, kInf, -kInf, 1.5f, -1.5f, 1.0f, -1.0f, 0.99999f, -0.00001f, 0.0f, -0.0f, 1e-40f,
                           0.5f, 127.5f / 128.0f, -32768.5f / 32768.0f, 8388607.5f / 8388608.0f, 3e38f};
  // The fixed seed gives the same data on each run, so a failing combination can be repeated.
  std::mt19937 random(12345);
  struct Result {
    std::vector<UInt32> left, right;  // float bits: read (stored, then added)
    std::vector<char> data;           // written
  };
  // Does the same work under one vector unit and returns all it produced, so that two units can be
  // compared as a whole. The floats start at 0.25 in every run, which makes an element that was
  // left alone compare equal as well.
  auto run = [&](VectorUnit inUnit, SInt32 inCode, SInt32 inOrder, UInt32 inChannels, UInt32 inFrames,
                 const std::vector<char>& inData, const std::vector<float>& inLeft, const std::vector<float>& inRight) {
    SystemTesting::LimitVectorUnit(inUnit);
    Result r;
    std::vector<float> left(inFrames + 1, 0.25f), right(inFrames + 1, 0.25f);
    float* out[] = {left.data(), right.data()};
    std::vector<char> data(inData);  // exact size
    CXDataUtilities::GetData(data.data(), inChannels, inFrames, out, 0, inCode, inOrder, false);
    for (float v : left) r.left.push_back(std::bit_cast<UInt32>(v));
    for (float v : right) r.right.push_back(std::bit_cast<UInt32>(v));
    // The second read adds at offset 1. That shifts the buffers by one float against any vector
    // alignment and reaches the last element, which the first read had to leave at 0.25.
    CXDataUtilities::GetData(data.data(), inChannels, inFrames, out, 1, inCode, inOrder, true);
    for (float v : left) r.left.push_back(std::bit_cast<UInt32>(v));
    for (float v : right) r.right.push_back(std::bit_cast<UInt32>(v));
    const float* in[] = {inLeft.data(), inRight.data()};
    // Filled with a known byte so that a byte one unit leaves unwritten does not match by accident
    // what another unit has written there.
    r.data.assign(inData.size(), char(0x5A));
    CXDataUtilities::PutData(in, inChannels, inFrames, 0, r.data.data(), inCode, inOrder);
    return r;
  };
  for (VectorUnit unit : {VectorUnit::AVX2, VectorUnit::AVX512}) {
    // A unit the processor lacks cannot be run. The comparison relies on the units being ordered
    // from the weakest to the strongest.
    if (unit > platform::vector::DetectedVectorUnit()) continue;
    for (SInt32 code : {1, 2, 3, 4, 5}) {
      const UInt32 bytes = code == 1 ? 1 : code == 2 ? 2 : code == 3 ? 3 : 4;
      for (SInt32 order : {kLE, kBE}) {
        for (UInt32 channels : {1u, 2u}) {
          // The lengths lie just below, at and just above multiples of 8 and 16, so both the whole
          // vectors and the left-over frames are exercised, as well as blocks too short for any
          // vector.
          for (UInt32 frames : {1u, 2u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 18u, 19u, 31u, 33u, 34u, 63u, 64u, 65u, 66u,
                                130u, 301u}) {
            std::vector<char> data(size_t(frames) * channels * bytes);
            for (char& b : data) b = char(random());
            std::vector<float> left(frames), right(frames);
            for (UInt32 i = 0; i < frames; ++i) {
              left[i] = awkward[random() % std::size(awkward)];
              // A random 32-bit integer times 1e-9 lies between about -2.15 and 2.15, so many
              // right samples are beyond full scale and have to be clipped.
              right[i] = float(SInt32(random())) * 1e-9f;
            }
            const Result base = run(VectorUnit::Base, code, order, channels, frames, data, left, right);
            const Result other = run(unit, code, order, channels, frames, data, left, right);
            // The results hold bits and not floats, so NaNs found in the arbitrary data compare as
            // equal when their bits agree.
            ASSERT_EQ(other.left, base.left) << int(unit) << " code " << code << " order " << order << " channels "
                                             << channels << " frames " << frames;
            ASSERT_EQ(other.right, base.right) << int(unit) << " code " << code << " order " << order << " frames "
                                               << frames;
            ASSERT_EQ(other.data, base.data) << int(unit) << " code " << code << " order " << order << " channels "
                                             << channels << " frames " << frames;
          }
        }
      }
    }
  }
  // Leaves the limit at the widest unit named here, so that tests run later in the same process
  // are not held to a lower one.
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
}

// Decoded and faded in one pass: the floats of the decode, then the product with the frame's gain kept in
// faded, added into the mix or written there, the products' largest magnitudes raised into the peaks and
// the mix's as stored into its peaks; nothing past the frames touched, on every vector unit, in both byte
// orders.
TEST(CXDataUtilitiesFade, FadedReadsAreTheDecodeTheMultiplyAndTheAdd) {
  using platform::vector::VectorUnit;
  std::mt19937 random(2024);
  // Fills the element behind the last frame of each buffer. It is an exact float, so an untouched
  // place compares bit for bit.
  constexpr float kSentinel = 0.125f;
  for (VectorUnit unit : {VectorUnit::Base, VectorUnit::AVX2, VectorUnit::AVX512}) {
    if (unit > platform::vector::DetectedVectorUnit()) continue;
    SystemTesting::LimitVectorUnit(unit);
    for (SInt32 order : {kLE, kBE}) {
      for (bool write : {false, true}) {
        // A length of 0 belongs to the list: the call still has to answer true, leave the buffers
        // alone and keep the peaks at 0.
        for (UInt32 frames : {0u, 1u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 64u, 65u, 130u, 301u}) {
          std::vector<char> data(size_t(frames) * 4);
          for (char& b : data) b = char(random());
          if (frames > 1) {  // full scale both ways
            // The position of the low byte within a sample depends on the order. Frame 0 gets
            // -32768 on the left and 32767 on the right: in little-endian order the bytes are 00
            // 80 FF 7F, in big-endian order 80 00 7F FF.
            const int low = order == kLE ? 0 : 1;
            data[size_t(low)] = 0, data[size_t(1 - low)] = char(0x80);
            data[size_t(2 + low)] = char(0xFF), data[size_t(3 - low)] = char(0x7F);
          }
          std::vector<float> gains(frames + 1);
          // Gains are multiples of 1 / 4096 from 0 to 1, both ends possible, so silence and the
          // unchanged sample can occur too.
          for (float& g : gains) g = float(random() % 4097) / 4096.0f;
          std::vector<float> mixLeft(frames + 1), mixRight(frames + 1);
          for (UInt32 i = 0; i < frames; ++i) {
            // Divided by 997, the mix values are mostly not exact in binary, so the sums get
            // rounded. A combined multiply and add, which rounds once instead of twice, could then
            // give other bits than the two separate steps expected here.
            mixLeft[i] = float(SInt32(random() % 2001) - 1000) / 997.0f;
            mixRight[i] = float(SInt32(random() % 2001) - 1000) / 991.0f;
          }
          mixLeft[frames] = mixRight[frames] = kSentinel;
          // The starting mix is kept because the calls below change the buffers, and the later
          // calls with one output missing have to begin from the same values.
          const std::vector<float> startLeft(mixLeft), startRight(mixRight);
          // what the decode, the multiply and the add give one after the other
          std::vector<float> wantLeft(frames + 1, kSentinel), wantRight(frames + 1, kSentinel);
          float* decoded[] = {wantLeft.data(), wantRight.data()};
          // The expected floats come from the ordinary decode of code 2 under the same vector
          // unit, so this test only vouches for the fade and the mix; the decode has its own
          // tests.
          CXDataUtilities::GetData(data.data(), 2, frames, decoded, 0, 2, order, false);
          std::vector<float> wantMixLeft(mixLeft), wantMixRight(mixRight);
          float wantPeaks[2] = {0.0f, 0.0f};
          for (UInt32 i = 0; i < frames; ++i) {
            wantLeft[i] *= gains[i];
            wantRight[i] *= gains[i];
            // When writing, the old mix is dropped and the product stored; otherwise the product
            // is added to it. The peaks below are taken from the products in both cases, before
            // any mixing.
            wantMixLeft[i] = write ? wantLeft[i] : wantMixLeft[i] + wantLeft[i];
            wantMixRight[i] = write ? wantRight[i] : wantMixRight[i] + wantRight[i];
            wantPeaks[0] = std::max(wantPeaks[0], std::fabs(wantLeft[i]));
            wantPeaks[1] = std::max(wantPeaks[1], std::fabs(wantRight[i]));
          }
          std::vector<float> fadedLeft(frames + 1, kSentinel), fadedRight(frames + 1, kSentinel);
          float* faded[] = {fadedLeft.data(), fadedRight.data()};
          float* mix[] = {mixLeft.data(), mixRight.data()};
          float peaks[2] = {0.0f, 0.0f}, mixPeaks[2] = {0.0f, 0.0f};
          ASSERT_TRUE(CXDataUtilities::GetFadedData(data.data(), frames, gains.data(), faded, mix, 2, order, write, peaks,
                                                    mixPeaks));
          // the mix's peaks are those the meters' measure gives over the frames as stored
          const float wantMixPeaks[2] = {CNumericalUtilities::GetMaxAbsFVett(wantMixLeft.data(), SInt32(frames)),
                                         CNumericalUtilities::GetMaxAbsFVett(wantMixRight.data(), SInt32(frames))};
          const auto bits = [](const std::vector<float>& inV) {
            std::vector<UInt32> b;
            for (float v : inV) b.push_back(std::bit_cast<UInt32>(v));
            return b;
          };
          const auto where = [&] {
            return ::testing::Message() << "unit " << int(unit) << " order " << order << " write " << write
                                        << " frames " << frames;
          };
          EXPECT_EQ(bits(fadedLeft), bits(wantLeft)) << where();
          EXPECT_EQ(bits(fadedRight), bits(wantRight)) << where();
          EXPECT_EQ(bits(mixLeft), bits(wantMixLeft)) << where();
          EXPECT_EQ(bits(mixRight), bits(wantMixRight)) << where();
          EXPECT_EQ(peaks[0], wantPeaks[0]) << where();
          EXPECT_EQ(peaks[1], wantPeaks[1]) << where();
          EXPECT_EQ(mixPeaks[0], wantMixPeaks[0]) << where();
          EXPECT_EQ(mixPeaks[1], wantMixPeaks[1]) << where();
          // the products only into the mix, or only kept: the other left alone
          for (bool keep : {false, true}) {
            // Either output may be null. With faded missing the products only go into the mix,
            // with mix missing they are only kept, and the buffer that was not passed must hold
            // its old content.
            std::vector<float> aloneLeft(frames + 1, kSentinel), aloneRight(frames + 1, kSentinel);
            std::vector<float> intoLeft(startLeft), intoRight(startRight);
            float* alone[] = {aloneLeft.data(), aloneRight.data()};
            float* into[] = {intoLeft.data(), intoRight.data()};
            float onlyPeaks[2] = {0.0f, 0.0f}, onlyMixPeaks[2] = {0.0f, 0.0f};
            ASSERT_TRUE(CXDataUtilities::GetFadedData(data.data(), frames, gains.data(), keep ? alone : nullptr,
                                                      keep ? nullptr : into, 2, order, write, onlyPeaks, onlyMixPeaks));
            // Without a mix there is nothing stored to measure, so its peaks keep their 0. The
            // peaks of the products are due in both cases, as checked further down.
            EXPECT_EQ(onlyMixPeaks[0], keep ? 0.0f : wantMixPeaks[0]) << where();
            EXPECT_EQ(onlyMixPeaks[1], keep ? 0.0f : wantMixPeaks[1]) << where();
            EXPECT_EQ(bits(aloneLeft), bits(keep ? wantLeft : std::vector<float>(frames + 1, kSentinel))) << where();
            EXPECT_EQ(bits(aloneRight), bits(keep ? wantRight : std::vector<float>(frames + 1, kSentinel))) << where();
            EXPECT_EQ(bits(intoLeft), bits(keep ? startLeft : wantMixLeft)) << where();
            EXPECT_EQ(bits(intoRight), bits(keep ? startRight : wantMixRight)) << where();
            EXPECT_EQ(onlyPeaks[0], wantPeaks[0]) << where();
            EXPECT_EQ(onlyPeaks[1], wantPeaks[1]) << where();
          }
          // raised, never lowered
          float high[2] = {4.0f, 0.0f}, mixHigh[2] = {0.0f, 4.0f};
          CXDataUtilities::GetFadedData(data.data(), frames, gains.data(), faded, mix, 2, order, true, high, mixHigh);
          EXPECT_EQ(high[0], 4.0f) << where();
          EXPECT_EQ(high[1], wantPeaks[1]) << where();
          // This call writes and does not add, so the mix holds just the products and its peak on
          // the left equals theirs.
          EXPECT_EQ(mixHigh[0], wantPeaks[0]) << where();
          EXPECT_EQ(mixHigh[1], 4.0f) << where();
        }
      }
    }
  }
  SystemTesting::LimitVectorUnit(VectorUnit::AVX512);
  // Other codes are not faded here: nothing is touched.
  char data[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  float gain = 1.0f, sample = 0.5f, into = 0.25f, peaks[2] = {0.0f, 0.0f};
  float* faded[] = {&sample, &sample};
  float* mix[] = {&into, &into};
  // Code 2 is the one missing from this list. For the others the answer is false, which tells the
  // caller that it still has to decode and fade the frame in another way.
  for (SInt32 code : {0, 1, 3, 4, 5, 6}) {
    EXPECT_FALSE(CXDataUtilities::GetFadedData(data, 1, &gain, faded, mix, code, kLE, false, peaks)) << code;
    EXPECT_EQ(sample, 0.5f);
    EXPECT_EQ(into, 0.25f);
    EXPECT_EQ(peaks[0], 0.0f);
  }
}

TEST(CXDataUtilitiesDispatch, UnknownCodesDoNothing) {
  char data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  float sample = 0.5f;
  // Both channels point at the same float, so one check covers a write to either of them.
  float* buffers[] = {&sample, &sample};
  // Codes just below and above the range from 1 to 5, and a negative one. Neither direction may
  // touch its output, since the size of a sample is unknown.
  for (SInt32 code : {0, 6, -1}) {
    CXDataUtilities::GetData(data, 2, 1, buffers, 0, code, kLE, false);
    EXPECT_EQ(sample, 0.5f);
    const float* in[] = {&sample, &sample};
    CXDataUtilities::PutData(in, 2, 1, 0, data, code, kLE);
    EXPECT_EQ(data[0], 1);
  }
}

TEST(CXDataUtilities24Bit, Packing) {
  const char big[] = {char(0x12), char(0x34), char(0x56)};
  // The three bytes go into the upper 24 bits and the lowest byte is 0. The sign thus lands in the
  // top bit, and the result has the scale of a 32-bit sample: C0 00 00 becomes -2^30, and divided
  // by 2^31 that is -0.5.
  EXPECT_EQ(CXDataUtilities::Int24BigEndianToInt32(big), SInt32(0x12345600));
  EXPECT_EQ(CXDataUtilities::Int24LittleEndianToInt32(big), SInt32(0x56341200));
  const char negative[] = {char(0xC0), char(0x00), char(0x00)};
  EXPECT_EQ(CXDataUtilities::Int24BigEndianToFloat(negative), -0.5f);
  EXPECT_EQ(CXDataUtilities::Int24LittleEndianToFloat(big), float(0x56341200) / 2147483648.0f);
  char out[3];
  // Packing takes the lower 24 bits, so it does not simply undo the unpacking above: a value in
  // 32-bit scale has to be shifted down by 8 bits first. The top byte is dropped, as with -2,
  // which keeps FE FF FF.
  CXDataUtilities::Int32ToInt24BigEndian(0x00ABCDEF, out);
  EXPECT_EQ(AsInts(out, 3), (std::vector<int>{0xAB, 0xCD, 0xEF}));
  CXDataUtilities::Int32ToInt24LittleEndian(-2, out);
  EXPECT_EQ(AsInts(out, 3), (std::vector<int>{0xFE, 0xFF, 0xFF}));
}

// ---------------------------------------------------------------------------------------------------
// Peaks

TEST(CXDataUtilitiesPeaks, PointsFromCodedSamples) {
  struct Case {
    SInt32 code, order;
    UInt32 channels, frames;
    std::vector<char> bytes;
    std::vector<SInt16> point;
  };
  // Casting to UInt16 before the shift keeps the sign of a negative sample out of the high byte.
  auto be16 = [](std::initializer_list<SInt16> values) {
    std::vector<char> v;
    for (SInt16 s : values) {
      v.push_back(char(UInt16(s) >> 8));
      v.push_back(char(UInt16(s) & 0xFF));
    }
    return v;
  };
  auto floats = [](std::initializer_list<float> values) {
    std::vector<char> v;
    for (float f : values) {
      const UInt32 u = std::bit_cast<UInt32>(f);
      for (int i = 0; i < 4; ++i) v.push_back(char(u >> (8 * i)));  // little-endian
    }
    return v;
  };
  // A point holds minimum and maximum of the left channel, then those of the right, in 16-bit
  // scale. The stereo samples 1, -1, 5, -7 give 1 and 5 on the left, -7 and -1 on the right. Bytes
  // are multiplied by 256, so 127 becomes 32512; wider integers keep their upper 16 bits. Floats
  // are scaled by 32768 and clipped, so 1.5 gives 32767, and a NaN counts as 0.
  const Case cases[] = {
      {2, kBE, 1, 3, be16({100, -300, 250}), {-300, 250}},
      {2, kBE, 2, 2, be16({1, -1, 5, -7}), {1, 5, -7, -1}},
      {2, kBE, 2, 1, be16({3, 4}), {3, 3, 4, 4}},  // one frame: its values are minimum and maximum
      {1, kLE, 1, 3, Bytes({0x80, 0x00, 0xFF}), {-32768, 32512}},
      {1, kBE, 1, 3, Bytes({0x00, 0x80, 0x7F}), {-32768, 32512}},
      {1, kLE, 2, 2, Bytes({0x80, 0x00, 0xFF, 0x81}), {0, 32512, -32768, 256}},
      {3, kBE, 1, 1, Bytes({0x7F, 0xFF, 0xFF}), {32767, 32767}},
      {3, kBE, 1, 1, Bytes({0x80, 0x00, 0x00}), {-32768, -32768}},
      {3, kLE, 1, 2, Bytes({0x00, 0x00, 0x40, 0xFF, 0xFF, 0xFF}), {-1, 16384}},
      {4, kLE, 1, 2, Bytes({0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0x7F}), {-32768, 32767}},
      {4, kBE, 2, 1, Bytes({0x40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {16384, 16384, -1, -1}},
      {5, kLE, 1, 2, floats({1.5f, -2.0f}), {-32768, 32767}},
      {5, kLE, 1, 2, floats({0.5f, -0.5f}), {-16384, 16384}},
      {5, kLE, 2, 2, floats({0.5f, -0.25f, -0.5f, 0.75f}), {-16384, 16384, -8192, 24576}},
      {5, kLE, 1, 1, floats({kNaN}), {0, 0}},
      {5, kLE, 1, 3, floats({0.25f, kNaN, -0.25f}), {-8192, 8192}},
  };
  for (const Case& c : cases) {
    // The largest point has four values, so the fifth element stays free as a guard; a mono point
    // must leave the third one alone.
    SInt16 peaks[5] = {111, 111, 111, 111, 111};
    CXDataUtilities::GetMinMaxData(c.bytes.data(), c.frames, c.channels, peaks, c.code, c.order);
    EXPECT_EQ(std::vector<SInt16>(peaks, peaks + c.point.size()), c.point)
        << "code " << c.code << " order " << c.order << " channels " << c.channels;
    EXPECT_EQ(peaks[c.point.size()], 111);
  }
}

TEST(CXDataUtilitiesPeaks, NothingWrittenForNoFramesOrNoCode) {
  const char data[4] = {1, 2, 3, 4};
  SInt16 peaks[4] = {9, 9, 9, 9};
  // Without frames there is no minimum or maximum, so the point keeps what it held. A caller that
  // needs a defined point for an empty block has to fill it in beforehand.
  CXDataUtilities::GetMinMaxData(data, 0, 1, peaks, 2, kLE);
  CXDataUtilities::GetMinMaxData(data, 2, 1, peaks, 0, kLE);
  CXDataUtilities::GetMinMaxData(data, 2, 1, peaks, 7, kLE);
  // The routine for 16-bit samples checks for no frames itself and does not depend on the
  // dispatching call to do it.
  CXDataUtilities::Int16ToInt16MinMax(data, 0, peaks, kLE);
  EXPECT_EQ(std::vector<SInt16>(peaks, peaks + 4), (std::vector<SInt16>{9, 9, 9, 9}));
}

TEST(CXDataUtilitiesPeaks, ReducingPoints) {
  // This overload takes no code: its input is already points. Here these are the pairs (-5, 7),
  // (-9, 3) and (0, 12), and the result is the smallest first value and the largest second value,
  // -9 and 12.
  const SInt16 mono[] = {-5, 7, -9, 3, 0, 12};
  SInt16 peaks[4] = {1, 1, 1, 1};
  CXDataUtilities::GetMinMaxData(mono, 3, 1, peaks);
  EXPECT_EQ(peaks[0], -9);
  EXPECT_EQ(peaks[1], 12);
  EXPECT_EQ(peaks[2], 1);

  // A stereo point is four values long, so the left channel sees (-5, 7), (-9, 3), (0, 12) and the
  // right one (-1, 1), (-20, 0), (4, 30).
  const SInt16 stereo[] = {-5, 7, -1, 1, -9, 3, -20, 0, 0, 12, 4, 30};
  CXDataUtilities::GetMinMaxData(stereo, 3, 2, peaks);
  EXPECT_EQ(std::vector<SInt16>(peaks, peaks + 4), (std::vector<SInt16>{-9, 12, -20, 30}));

  SInt16 untouched[2] = {42, 42};
  CXDataUtilities::GetMinMaxData(mono, 0, 1, untouched);
  CXDataUtilities::GetMinMaxData(stereo, 0, 2, untouched);
  EXPECT_EQ(untouched[0], 42);
  EXPECT_EQ(untouched[1], 42);
}

// The 16-bit peaks and the reduction of points run on whole vectors and then one by one: every length
// from one frame to past several vectors, with the extremes at the first, a middle and the last place, in
// both orders, against the plain minimum and maximum.
TEST(CXDataUtilitiesPeaks, VectorPathsAgreeWithThePlainExtremesAtEveryLength) {
  std::mt19937 random(17);
  // The random values stay within 30000, so the extremes planted below are the only places where
  // the full range is reached.
  std::uniform_int_distribution<int> value(-30000, 30000);
  for (UInt32 channels : {1u, 2u})
    for (UInt32 frames = 1; frames <= 70; ++frames)
      for (UInt32 place : {0u, frames / 2, frames - 1}) {
        SCOPED_TRACE(testing::Message() << channels << " channels, " << frames << " frames, extremes at " << place);
        std::vector<SInt16> samples(size_t(frames) * channels);
        for (SInt16& v : samples) v = SInt16(value(random));
        for (UInt32 c = 0; c < channels; ++c) {
          // One channel gets its minimum at the chosen place and its maximum at the mirrored one,
          // the other channel the reverse. In the middle of an odd length both places are the same
          // and the second value replaces the first, so the expected extremes are computed below
          // and not assumed.
          samples[size_t(place) * channels + c] = c == 0 ? SInt16(-32768) : SInt16(32767);
          samples[size_t(frames - 1 - place) * channels + c] = c == 0 ? SInt16(32767) : SInt16(-32768);
        }
        std::vector<SInt16> expected;
        for (UInt32 c = 0; c < channels; ++c) {
          // Starts from the first sample and not from 0, which would be wrong for a block whose
          // samples all have the same sign.
          SInt16 lo = samples[c], hi = samples[c];
          for (UInt32 i = 0; i < frames; ++i) {
            lo = std::min(lo, samples[size_t(i) * channels + c]);
            hi = std::max(hi, samples[size_t(i) * channels + c]);
          }
          expected.push_back(lo);
          expected.push_back(hi);
        }
        for (SInt32 order : {kLE, kBE}) {
          std::vector<char> data(samples.size() * 2);
          for (size_t i = 0; i < samples.size(); ++i) {
            const UInt16 u = UInt16(samples[i]);
            // The bytes are laid out by hand from the value, so the data has the wanted order
            // whatever the order of the machine.
            data[2 * i] = char(order == kLE ? u : u >> 8);
            data[2 * i + 1] = char(order == kLE ? u >> 8 : u);
          }
          SInt16 peaks[4] = {};
          CXDataUtilities::GetMinMaxData(data.data(), frames, channels, peaks, 2, order);
          EXPECT_EQ(std::vector<SInt16>(peaks, peaks + 2 * channels), expected) << "order " << order;
        }
        // The samples read as points: per channel the pairs of values reduced.
        if (frames % 2 == 0) {
          // Needs an even number of frames, since two values make one pair; there are half as many
          // points as frames. The pairs are random and may have the first value above the second,
          // so the reduction must take minima from first values and maxima from second values
          // without sorting them.
          SInt16 reduced[4] = {};
          CXDataUtilities::GetMinMaxData(samples.data(), frames / 2, channels, reduced);
          for (UInt32 c = 0; c < channels; ++c) {
            SInt16 lo = samples[2 * c], hi = samples[2 * c + 1];
            for (UInt32 k = 0; k < frames / 2; ++k) {
              // Point k starts at k * 2 * channels, and channel c has its pair at 2 * c within it.
              // In stereo, the right minimum of point 3 is thus value 12 + 2 = 14.
              lo = std::min(lo, samples[size_t(k) * 2 * channels + 2 * c]);
              hi = std::max(hi, samples[size_t(k) * 2 * channels + 2 * c + 1]);
            }
            EXPECT_EQ(reduced[2 * c], lo);
            EXPECT_EQ(reduced[2 * c + 1], hi);
          }
        }
      }
}

TEST(CXDataUtilitiesPeaks, SetMinMax) {
  SInt32 lo = 0, hi = 10;
  // Each call widens the range just as far as the value requires: -3 lowers the minimum, 12 raises
  // the maximum, and 5 lies inside and changes nothing. The casts give the value the same type as
  // its two bounds.
  CXDataUtilities::SetMinMax(SInt32(-3), lo, hi);
  CXDataUtilities::SetMinMax(SInt32(12), lo, hi);
  CXDataUtilities::SetMinMax(SInt32(5), lo, hi);
  EXPECT_EQ(lo, -3);
  EXPECT_EQ(hi, 12);
  // Both bounds begin at 0, so a positive value moves only the upper one. A range started this way
  // includes 0 even if no sample had that value.
  float flo = 0.0f, fhi = 0.0f;
  CXDataUtilities::SetMinMax(0.5f, flo, fhi);
  EXPECT_EQ(fhi, 0.5f);
  SInt8 clo = 0, chi = 0;
  CXDataUtilities::SetMinMax(SInt8(-7), clo, chi);
  EXPECT_EQ(clo, -7);
  SInt16 slo = 0, shi = 0;
  CXDataUtilities::SetMinMax(SInt16(300), slo, shi);
  EXPECT_EQ(shi, 300);
}
