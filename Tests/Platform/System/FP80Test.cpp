#include "System/FP80.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace {

extended80 Bytes(std::vector<int> b) {
  extended80 x{};
  for (size_t i = 0; i < 10; ++i) x.bytes[i] = static_cast<UInt8>(b[i]);
  return x;
}

double Decode(std::vector<int> b) {
  const extended80 x = Bytes(std::move(b));
  return x80tod(&x);
}

TEST(FP80, EncodesTheUsualRatesAsAIFFStoresThem) {
  struct Case {
    double value;
    std::vector<int> bytes;
  } cases[] = {
      {44100.0, {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
      {48000.0, {0x40, 0x0E, 0xBB, 0x80, 0, 0, 0, 0, 0, 0}},
      {22050.0, {0x40, 0x0D, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}},
      {8000.0, {0x40, 0x0B, 0xFA, 0x00, 0, 0, 0, 0, 0, 0}},
      {1.0, {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-2.5, {0xC0, 0x00, 0xA0, 0, 0, 0, 0, 0, 0, 0}},
      {std::numeric_limits<double>::infinity(), {0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    extended80 encoded{};
    dtox80(&c.value, &encoded);
    const extended80 expected = Bytes(c.bytes);
    EXPECT_EQ(std::memcmp(encoded.bytes, expected.bytes, 10), 0) << c.value;
    const double decoded = x80tod(&expected);
    EXPECT_EQ(decoded, c.value);
    EXPECT_EQ(std::signbit(decoded), std::signbit(c.value));
  }
}

TEST(FP80, EveryDoubleRoundTrips) {
  std::mt19937_64 random(1234);
  std::vector<double> values = {std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                                std::numeric_limits<double>::max(), 1e-310, -3e-320};
  for (int i = 0; i < 2000; ++i) {
    double d = 0;
    const UInt64 bits = random();
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) values.push_back(d);
  }
  for (double d : values) {
    extended80 x{};
    dtox80(&d, &x);
    EXPECT_EQ(x80tod(&x), d);
  }
}

TEST(FP80, DecodingRoundsToNearestEvenAndHandlesTheEdges) {
  // 1 + 2^-53 lies halfway between 1 and the next double: the tie goes to the even 1.
  EXPECT_EQ(Decode({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 0}), 1.0);
  // A little above halfway rounds up.
  EXPECT_EQ(Decode({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x04, 1}), 1.0 + 0x1p-52);
  // Halfway with an odd last bit rounds up to even.
  EXPECT_EQ(Decode({0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0x0C, 0}), 1.0 + 0x1p-51);
  // All ones round up to the next power of two.
  EXPECT_EQ(Decode({0x3F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}), 2.0);
  // Beyond the double range: infinite; below it: zero, keeping the sign.
  EXPECT_EQ(Decode({0x7F, 0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0}),
            std::numeric_limits<double>::infinity());
  const double tiny = Decode({0x80, 0x01, 0x80, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(tiny, 0.0);
  EXPECT_TRUE(std::signbit(tiny));
  EXPECT_EQ(Decode({0x00, 0x00, 0x40, 0, 0, 0, 0, 0, 0, 0}), 0.0);  // 80-bit denormal
  // A NaN stays a NaN.
  EXPECT_TRUE(std::isnan(Decode({0x7F, 0xFF, 0xC0, 0, 0, 0, 0, 0, 0, 0})));
  // An unnormal (integer bit clear) is read by its value: 44100 with the exponent two higher.
  EXPECT_EQ(Decode({0x40, 0x10, 0x2B, 0x11, 0, 0, 0, 0, 0, 0}), 44100.0);
}

}  // namespace
