// Numbers from strings, search and comparison, editing.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

// Checks CFString number parsing, comparison, search, editing and copying, mostly with tables of
// cases run in one loop that streams the inputs into the failure message. Make turns a UTF-8
// literal into an immutable string and Own holds the created reference; in Own(Make(x)).get() the
// temporary lives until the end of the full expression, long enough for the call and no longer.
// Locations and lengths count UTF-16 units, so they can differ from the byte counts of the
// literals. Tests of refused calls compare the assertion count before and after, so they do not
// depend on its starting value.
TEST(StringNumbers, IntValue) {
  // Leading white space and one sign are accepted, and parsing stops at the first character that
  // does not fit, so "22050.5" gives 22050. The sign must touch its digits: "- 5" is 0, the same
  // answer as for text without a number. Values beyond 32 bits are clamped, so 99999999999 gives
  // INT32_MAX.
  const struct {
    const char* text;
    SInt32 value;
  } cases[] = {
      {"42", 42},           {"  -17abc", -17},          {"+8", 8},
      {"abc", 0},           {"", 0},                    {"22050.5", 22050},
      {"\t 12", 12},        {"- 5", 0},                 {"2147483647", INT32_MAX},
      {"99999999999", INT32_MAX}, {"-2147483648", INT32_MIN}, {"-99999999999999999999", INT32_MIN},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFStringGetIntValue(Own(Make(c.text)).get()), c.value) << '"' << c.text << '"';
  }
}

TEST(StringNumbers, DoubleValue) {
  // An exponent without digits is ignored, so "1e" is 1. The comma is no decimal separator: "2,5"
  // stops after the 2. "-." holds no digit and gives 0.
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"3.5", 3.5}, {" -0.25x", -0.25}, {"1e3", 1000.0}, {"1e", 1.0},  {".5", 0.5},   {"5.", 5.0},
      {"abc", 0.0}, {"", 0.0},          {"2,5", 2.0},    {"+7", 7.0},  {"-.", 0.0},   {"1.5E-2", 0.015},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(CFStringGetDoubleValue(Own(Make(c.text)).get()), c.value) << '"' << c.text << '"';
  }
}

TEST(StringCompare, OptionsFoldCaseAndDiacritics) {
  // Without options the characters decide: 'A' (0x41) sorts before 'a' (0x61), and "file2" after
  // "file10" because '2' is greater than '1'. The numeric option compares digit runs as numbers,
  // so 2 is less than 10 and 010 equals 10. Case folding also has to match the final sigma ς with
  // Σ.
  const struct {
    const char* a;
    const char* b;
    CFStringCompareFlags options;
    CFComparisonResult result;
  } cases[] = {
      {"abc", "abc", 0, kCFCompareEqualTo},
      {"ABC", "abc", 0, kCFCompareLessThan},
      {"ABC", "abc", kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"\xC3\x84rger", "\xC3\xA4rger", kCFCompareCaseInsensitive, kCFCompareEqualTo},        // Ärger, ärger
      {"\xCE\xA3\xCE\x91\xCE\xA3", "\xCF\x83\xCE\xB1\xCF\x82", kCFCompareCaseInsensitive, kCFCompareEqualTo},  // ΣΑΣ σας
      {"\xD0\x96", "\xD0\xB6", kCFCompareCaseInsensitive, kCFCompareEqualTo},                // Ж ж
      {"caf\xC3\xA9", "cafe", 0, kCFCompareGreaterThan},
      {"caf\xC3\xA9", "cafe", kCFCompareDiacriticInsensitive, kCFCompareEqualTo},
      {"CAF\xC3\x89", "cafe", kCFCompareDiacriticInsensitive | kCFCompareCaseInsensitive, kCFCompareEqualTo},
      {"cafe\xCC\x81", "cafe", kCFCompareDiacriticInsensitive, kCFCompareEqualTo},  // combining acute
      {"a", "b", kCFCompareCaseInsensitive, kCFCompareLessThan},
      {"ab", "a", 0, kCFCompareGreaterThan},
      {"file2", "file10", 0, kCFCompareGreaterThan},
      {"file2", "file10", kCFCompareNumerically, kCFCompareLessThan},
      {"file010", "file10", kCFCompareNumerically, kCFCompareEqualTo},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CFStringCompare(Own(Make(c.a)).get(), Own(Make(c.b)).get(), c.options), c.result)
        << c.a << " / " << c.b << " options " << c.options;
  }
}

TEST(StringFind, RangesWithOptions) {
  auto s = Own(Make("Hello World, hello"));
  // The text has 18 units and the second hello starts at 13. Searching backwards changes which
  // match is found, not how it is reported: the last o is at 17. Anchored means a match at the
  // start of the range, or at its end when combined with backwards. An empty search string is not
  // found.
  const struct {
    const char* find;
    CFStringCompareFlags options;
    CFIndex location;
    CFIndex length;
  } cases[] = {
      {"World", 0, 6, 5},
      {"world", 0, kCFNotFound, 0},
      {"world", kCFCompareCaseInsensitive, 6, 5},
      {"hello", 0, 13, 5},
      {"hello", kCFCompareCaseInsensitive, 0, 5},
      {"o", kCFCompareBackwards, 17, 1},
      {"Hello", kCFCompareAnchored, 0, 5},
      {"World", kCFCompareAnchored, kCFNotFound, 0},
      {"hello", kCFCompareAnchored | kCFCompareBackwards, 13, 5},
      {"", 0, kCFNotFound, 0},
      {"Hello World, hello!", 0, kCFNotFound, 0},
  };
  for (const auto& c : cases) {
    CFRange r = CFStringFind(s.get(), Own(Make(c.find)).get(), c.options);
    EXPECT_EQ(r.location, c.location) << c.find;
    EXPECT_EQ(r.length, c.length) << c.find;
  }
}

TEST(StringFind, DiacriticInsensitiveRangeCoversTheMarks) {
  auto s = Own(Make("cafe\xCC\x81 noir"));  // e + combining acute
  CFRange r = CFStringFind(s.get(), CFSTR("cafe"), kCFCompareDiacriticInsensitive);
  EXPECT_EQ(r.location, 0);
  // Four letters match, but the range is 5 long because it takes in the combining mark at index 4;
  // otherwise deleting the range would leave a stray accent.
  EXPECT_EQ(r.length, 5);
  CFRange within;
  // The location is counted from the start of the string, not of the range: o is at 7, where the
  // range begins.
  EXPECT_TRUE(CFStringFindWithOptions(s.get(), CFSTR("o"), CFRangeMake(7, 3), 0, &within));
  EXPECT_EQ(within.location, 7);
  // The c at index 0 lies before the range. Its length of 100 runs past the ten units of the text
  // and is tolerated.
  EXPECT_FALSE(CFStringFindWithOptions(s.get(), CFSTR("c"), CFRangeMake(1, 100), 0, &within))
      << "the search stays inside its range";
}

TEST(StringFind, PrefixAndSuffixAreLiteralAndCaseSensitive) {
  auto name = Own(Make("Take 1.wav"));
  EXPECT_TRUE(CFStringHasSuffix(name.get(), CFSTR(".wav")));
  EXPECT_FALSE(CFStringHasSuffix(name.get(), CFSTR(".WAV")));
  // A suffix longer than the text must give false without comparing units before its start.
  EXPECT_FALSE(CFStringHasSuffix(name.get(), CFSTR("x.Take 1.wav")));
  EXPECT_TRUE(CFStringHasPrefix(name.get(), CFSTR("Take")));
  EXPECT_FALSE(CFStringHasPrefix(name.get(), CFSTR("take")));
}

TEST(StringEdit, AppendInsertDeleteReplace) {
  auto s = Own(CFStringCreateMutable(nullptr, 0));
  CFStringAppend(s.get(), CFSTR("world"));
  CFStringInsert(s.get(), 0, CFSTR("hello "));
  EXPECT_EQ(UTF8(s.get()), "hello world");
  // Source and target are the same object, so the text to append must survive the growth of its
  // own buffer.
  CFStringAppend(s.get(), s.get());
  EXPECT_EQ(UTF8(s.get()), "hello worldhello world") << "appending a string to itself";
  CFStringDelete(s.get(), CFRangeMake(11, 100));
  EXPECT_EQ(UTF8(s.get()), "hello world") << "the range is clamped";
  CFStringReplace(s.get(), CFRangeMake(0, 5), CFSTR("HELLO"));
  EXPECT_EQ(UTF8(s.get()), "HELLO world");
  CFStringReplaceAll(s.get(), CFSTR("new"));
  EXPECT_EQ(UTF8(s.get()), "new");
  // The first byte is the length, 3. The literal is split because \x03abc would read as a single
  // hex escape.
  const unsigned char pascal[] = "\x03" "abc";
  CFStringAppendPascalString(s.get(), pascal, kCFStringEncodingMacRoman);
  const UniChar units[] = {'!', '?'};
  CFStringAppendCharacters(s.get(), units, 2);
  EXPECT_EQ(UTF8(s.get()), "newabc!?");
}

TEST(StringEdit, TrimRemovesWholeOccurrencesAtBothEnds) {
  // The trim string is removed as a whole, not as a set of characters: "aaa" loses one "aa" and
  // keeps the "a" that is too short to match again. An empty trim string changes nothing.
  const struct {
    const char* text;
    const char* trim;
    const char* result;
  } cases[] = {
      {"  ab  ", " ", "ab"},   {"xyxyabxy", "xy", "ab"}, {"aaa", "aa", "a"},    {"abc", "", "abc"},
      {"....", ".", ""},       {"a.b", ".", "a.b"},      {"xyx", "xy", "x"},
  };
  for (const auto& c : cases) {
    auto s = Own(CFStringCreateMutableCopy(nullptr, 0, Own(Make(c.text)).get()));
    CFStringTrim(s.get(), Own(Make(c.trim)).get());
    EXPECT_EQ(UTF8(s.get()), c.result) << '"' << c.text << "\" trim \"" << c.trim << '"';
  }
  // The bytes C2 A0 are a no-break space, which counts as white space here; the space between a
  // and b stays.
  auto ws = Own(CFStringCreateMutableCopy(nullptr, 0, Own(Make("\t a b \n\xC2\xA0")).get()));
  CFStringTrimWhitespace(ws.get());
  EXPECT_EQ(UTF8(ws.get()), "a b");
}

TEST(StringEdit, ImmutableStringsRefuseChanges) {
  auto s = Own(Make("fixed"));
  UInt32 before = CFTesting::AssertionCount();
  // The cast gets past the compiler, so mutability has to be checked at run time: the text stays
  // as it was and one assertion is counted.
  CFStringAppend(const_cast<CFMutableStringRef>(s.get()), CFSTR("!"));
  EXPECT_EQ(UTF8(s.get()), "fixed");
  EXPECT_EQ(CFTesting::AssertionCount(), before + 1);
  CFStringAppend(const_cast<CFMutableStringRef>(CFSTR("constant")), CFSTR("!"));
  EXPECT_EQ(UTF8(CFSTR("constant")), "constant");
}

TEST(StringCreate, CopiesAndSubstrings) {
  auto m = Own(CFStringCreateMutable(nullptr, 0));
  CFStringAppendCString(m.get(), "abcdef", kCFStringEncodingUTF8);
  auto copy = Own(CFStringCreateCopy(nullptr, m.get()));
  CFStringAppendCString(m.get(), "g", kCFStringEncodingUTF8);
  EXPECT_EQ(UTF8(copy.get()), "abcdef") << "an immutable copy does not follow later changes";
  EXPECT_FALSE(platform::cf::IsMutableString(copy.get()));
  EXPECT_TRUE(platform::cf::IsMutableString(m.get()));
  // Taken from the grown text "abcdefg": three units from index 2.
  auto sub = Own(CFStringCreateWithSubstring(nullptr, m.get(), CFRangeMake(2, 3)));
  EXPECT_EQ(UTF8(sub.get()), "cde");
  EXPECT_EQ(CFStringGetCharacterAtIndex(m.get(), 0), 'a');
  UInt32 before = CFTesting::AssertionCount();
  // An index past the end gives 0 and counts one assertion.
  EXPECT_EQ(CFStringGetCharacterAtIndex(m.get(), 99), 0);
  EXPECT_EQ(CFTesting::AssertionCount(), before + 1);
}

}  // namespace
