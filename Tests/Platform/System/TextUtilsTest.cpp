#include "System/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "System/TextFolding.h"

namespace {

// A length-prefixed copy of a C++ string (at most 255 bytes).
struct P {
  explicit P(const std::string& s) {
    bytes[0] = static_cast<unsigned char>(s.size());
    s.copy(reinterpret_cast<char*>(bytes + 1), s.size());
  }
  operator const unsigned char*() const { return bytes; }
  unsigned char bytes[256] = {};
};

TEST(StringToNum, ReadsTheLeadingNumber) {
  struct Case {
    const char* text;
    SInt32 expected;
  } cases[] = {
      {"22050.5", 22050},      {"44100", 44100},        {"-12", -12},           {"+7", 7},
      {"", 0},                 {"abc", 0},              {"-", 0},               {" 5", 0},
      {"12abc", 12},           {"2147483647", INT32_MAX}, {"2147483648", INT32_MAX},
      {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN}, {"99999999999999999999999", INT32_MAX},
  };
  for (const Case& c : cases) {
    SInt32 value = 1234;
    StringToNum(P(c.text), &value);
    EXPECT_EQ(value, c.expected) << '"' << c.text << '"';
  }
}

TEST(NumToString, WritesDecimalText) {
  Str255 text;
  NumToString(INT32_MIN, text);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(text + 1), text[0]), "-2147483648");
}

TEST(TextCutLength, CutsOnlyAtCharacterBoundaries) {
  // "aé€😀" = 61 | C3 A9 | E2 82 AC | F0 9F 98 80: boundaries at 0, 1, 3, 6, 10.
  const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  const auto* bytes = reinterpret_cast<const UInt8*>(text.data());
  const UInt32 expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 10};
  for (UInt32 max = 0; max <= 11; ++max)
    EXPECT_EQ(TextCutLength(bytes, static_cast<UInt32>(text.size()), max), expected[max]) << "max " << max;
}

TEST(TextCutLength, TextThatIsNotUTF8IsCutWhereAsked) {
  // Mac OS Roman bytes: 0x8E is a continuation byte in UTF-8, but no lead byte precedes it.
  const UInt8 roman[] = {'c', 'a', 'f', 0x8E, 0x8E, 0x8E};
  EXPECT_EQ(TextCutLength(roman, 6, 4), 4u);
  EXPECT_EQ(TextCutLength(nullptr, 6, 4), 0u);
}

TEST(EqualString, FoldsCaseAndDiacriticsOnRequest) {
  struct Case {
    const char* a;
    const char* b;
    bool caseSens, diacSens, equal;
  } cases[] = {
      {"Name", "name", false, true, true},
      {"Name", "name", true, true, false},
      {"Caf\xC3\xA9", "CAFE", false, false, true},
      {"Caf\xC3\xA9", "CAFE", false, true, false},
      {"Caf\xC3\xA9", "Cafe\xCC\x81", false, false, true},  // a combining acute accent is dropped too
      {"\xCE\xA3\xCE\xBF\xCF\x86", "\xCF\x83\xCE\xBF\xCF\x86", false, true, true},  // Greek
      {"\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80", false, true, true},  // Cyrillic
      {"Caf\x8E", "caf\xC3\xA9", false, true, true},  // not UTF-8: read as Mac OS Roman
      {"abc", "abcd", false, false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EqualString(P(c.a), P(c.b), c.caseSens, c.diacSens), c.equal) << c.a << " / " << c.b;
}

TEST(CompareText, LettersDecideFirstCaseAndAccentsOnlyBreakTies) {
  auto compare = [](const std::string& a, const std::string& b) {
    return CompareText(a.data(), b.data(), static_cast<SInt16>(a.size()), static_cast<SInt16>(b.size()), nil);
  };
  EXPECT_EQ(compare("apple", "Banana"), -1);
  EXPECT_EQ(compare("Banana", "apple"), 1);
  EXPECT_EQ(compare("\xC3\xA9t\xC3\xA9", "ete"), 1);  // equal letters; the accent breaks the tie
  EXPECT_EQ(compare("\xC3\xA9z", "eta"), 1);          // the letters decide before the accent
  EXPECT_EQ(compare("Reverb", "reverb"), -1);         // 'R' before 'r' as a tie-break only
  EXPECT_EQ(compare("Reverb", "Reverb"), 0);
  EXPECT_EQ(compare("", "a"), -1);
}

TEST(TextFolding, DecodesInvalidUTF8AsMacRoman) {
  const UInt8 overlong[] = {0xC0, 0xAF};
  EXPECT_FALSE(platform::system::IsValidUTF8(overlong, 2));
  const std::u32string decoded = platform::system::DecodeProgramText(overlong, 2);
  EXPECT_EQ(decoded, (std::u32string{0x00BF, 0x00D8}));
  const UInt8 surrogate[] = {0xED, 0xA0, 0x80};
  EXPECT_FALSE(platform::system::IsValidUTF8(surrogate, 3));
}

}  // namespace
