/*
 * Checks the texts that the clock and decimal number strings build, comparing whole strings
 * through one helper that reads a string's counted characters. The cases run from ordinary values
 * to negative, largest and non-finite ones.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Text/CClockStr255.h"
#include "Core/Text/CDoubleStr255.h"

namespace {
std::string Text(LStr255& s) { return std::string(reinterpret_cast<const char*>(s.TextPtr()), s.Length()); }
}  // namespace

TEST(CClockStr255, FormatsMilliseconds) {
  struct Case {
    SInt32 ms;
    const char* text;
  };
  // 3723004 ms is 1 h, 2 min, 3 s and 4 ms. The text stops at twelve characters, so three-digit
  // hours cost the last millisecond digit: 0x7FFFFFFF ends in 647 ms but shows 64.
  for (const Case& c : {Case{3723004, "01:02:03:004"}, Case{-5, "00:00:00:000"}, Case{0, "00:00:00:000"},
                        Case{360000000, "100:00:00:00"}, Case{59999, "00:00:59:999"},
                        Case{0x7FFFFFFF, "596:31:23:64"}}) {
    CClockStr255 clock(c.ms);
    EXPECT_EQ(Text(clock), c.text) << c.ms;
  }
  CClockStr255 byDefault;
  EXPECT_EQ(Text(byDefault), "00:00:00:000");
}

TEST(CDoubleStr255, FormatsDigitsAndDecimals) {
  struct Case {
    double value;
    UInt32 intDigits, decimals;
    bool plus, spaces;
    const char* text;
  };
  // The integer digits are a minimum: -12.5 is padded to -012.5, while 123 keeps its three digits
  // when two are asked for.
  const Case cases[] = {
      {3.14159, 1, 2, false, false, "3.14"},
      {2.0625, 1, 2, false, false, "2.06"},
      {0.5, 1, 1, false, false, "0.5"},
      {0.5, 1, 1, false, true, " .5"},
      {-12.5, 3, 1, false, false, "-012.5"},
      {7.0, 1, 0, true, false, "+7"},
      {7.0, 1, 3, false, false, "7.000"},
      {123.0, 2, 0, false, false, "123"},
      {4.1, 1, 2, false, false, "4.10"},
      {0.0, 2, 0, false, false, "00"},
  };
  for (const Case& c : cases) {
    CDoubleStr255 s;
    s.Assign(c.value, c.intDigits, c.decimals, c.plus, c.spaces);
    EXPECT_EQ(Text(s), c.text) << c.value << " " << c.intDigits << " " << c.decimals;
  }
}

TEST(CDoubleStr255, NonFiniteValuesShowZero) {
  CDoubleStr255 s;
  s.Assign(std::numeric_limits<double>::infinity(), 1, 1, false, false);
  EXPECT_EQ(Text(s), "0.0");
  s.Assign(std::numeric_limits<double>::quiet_NaN(), 1, 0, false, false);
  EXPECT_EQ(Text(s), "0");
}
