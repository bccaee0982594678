// Conversions between the layer's encodings and its UTF-16 strings, strict and cutting; the texts the
// decoders' fuzzer keeps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"
#include "Support/FuzzInputs.h"
#include "Support/TestEnvironment.h"

// Checks text conversion both ways: bytes to UTF-16 strings, and strings to byte buffers, C
// strings and Pascal strings. Two case tables carry the breadth, one for decoding or refusing, one
// for output cut at a byte limit. The program encoding, named by the Mac OS Roman constant, reads
// UTF-8 with a fallback to Mac OS Roman and writes UTF-8. The last test replays stored fuzz
// inputs; the macro, defined ahead of the fuzz header, turns a check made through it into a
// non-fatal expectation that prints the condition.
#define TPH_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition
#include "Platform/CoreFoundation/Fuzz/FuzzEntries.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

struct DecodeCase {
  const char* name;
  // A std::string with its own length, since UTF-16 cases hold zero bytes that would end a C
  // string.
  std::string bytes;
  CFStringEncoding encoding;
  // Set for text that may start with a byte order mark: the mark is dropped and, for UTF-16, picks
  // the byte order.
  bool external;
  const char* expectedUTF8;  // null: the conversion must fail
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTest, DecodesOrRefuses) {
  const DecodeCase& c = GetParam();
  auto s = Own(CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(c.bytes.data()),
                                       static_cast<CFIndex>(c.bytes.size()), c.encoding, c.external));
  if (c.expectedUTF8 == nullptr) {
    EXPECT_EQ(s.get(), nullptr);
  } else {
    ASSERT_NE(s.get(), nullptr);
    EXPECT_EQ(UTF8(s.get()), c.expectedUTF8);
  }
}

// The fallback of the program encoding covers the whole text: in C3 A9 8E the last byte is not
// valid UTF-8, so even the good pair C3 A9 is read as two Mac OS Roman characters, giving √©é.
// Plain UTF-8 refuses instead, also for F4 90 80 80, which would be U+110000, one past the last
// code point. Without a mark, external UTF-16 is read as big-endian.
INSTANTIATE_TEST_SUITE_P(
    Encodings, DecodeTest,
    ::testing::Values(
        DecodeCase{"ProgramValidUTF8", "caf\xC3\xA9", kCFStringEncodingMacRoman, false, "caf\xC3\xA9"},
        DecodeCase{"ProgramInvalidUTF8IsMacRoman", "caf\x8E", kCFStringEncodingMacRoman, false, "caf\xC3\xA9"},
        DecodeCase{"ProgramLoneLeadByte", "\xC3", kCFStringEncodingMacRoman, false, "\xE2\x88\x9A"},
        DecodeCase{"ProgramOverlongIsMacRoman", "\xC0\xAF", kCFStringEncodingMacRoman, false, "\xC2\xBF\xC3\x98"},
        DecodeCase{"ProgramTruncatedSequence", "ab\xE2\x82", kCFStringEncodingMacRoman, false,
                   "ab\xE2\x80\x9A\xC3\x87"},
        DecodeCase{"ProgramMixedTextIsMacRomanWhole", "\xC3\xA9\x8E", kCFStringEncodingMacRoman, false,
                   "\xE2\x88\x9A\xC2\xA9\xC3\xA9"},
        DecodeCase{"UTF8Valid", "\xE2\x82\xAC 5", kCFStringEncodingUTF8, false, "\xE2\x82\xAC 5"},
        DecodeCase{"UTF8FourBytes", "\xF0\x9F\x98\x80", kCFStringEncodingUTF8, false, "\xF0\x9F\x98\x80"},
        DecodeCase{"UTF8Invalid", "caf\x8E", kCFStringEncodingUTF8, false, nullptr},
        DecodeCase{"UTF8Overlong", "\xC0\xAF", kCFStringEncodingUTF8, false, nullptr},
        DecodeCase{"UTF8EncodedSurrogate", "\xED\xA0\x80", kCFStringEncodingUTF8, false, nullptr},
        DecodeCase{"UTF8BeyondUnicode", "\xF4\x90\x80\x80", kCFStringEncodingUTF8, false, nullptr},
        DecodeCase{"UTF8ExternalSkipsMark", "\xEF\xBB\xBFok", kCFStringEncodingUTF8, true, "ok"},
        DecodeCase{"ASCII", "plain", kCFStringEncodingASCII, false, "plain"},
        DecodeCase{"ASCIIRefusesHighBytes", "pl\xE4in", kCFStringEncodingASCII, false, nullptr},
        DecodeCase{"Latin1", "\xE4", kCFStringEncodingISOLatin1, false, "\xC3\xA4"},
        DecodeCase{"WindowsLatin1Euro", "\x80", kCFStringEncodingWindowsLatin1, false, "\xE2\x82\xAC"},
        DecodeCase{"UTF16BE", std::string("\x00\x41\x00\xE9", 4), kCFStringEncodingUTF16BE, false, "A\xC3\xA9"},
        DecodeCase{"UTF16LE", std::string("\x41\x00\xE9\x00", 4), kCFStringEncodingUTF16LE, false, "A\xC3\xA9"},
        DecodeCase{"UTF16ExternalLittleMark", std::string("\xFF\xFE\x41\x00", 4), kCFStringEncodingUTF16, true, "A"},
        DecodeCase{"UTF16ExternalBigMark", std::string("\xFE\xFF\x00\x41", 4), kCFStringEncodingUTF16, true, "A"},
        DecodeCase{"UTF16ExternalNoMarkIsBigEndian", std::string("\x00\x41", 2), kCFStringEncodingUTF16, true, "A"},
        DecodeCase{"UTF16OddLength", std::string("\x00\x41\x00", 3), kCFStringEncodingUTF16BE, false, nullptr},
        DecodeCase{"Encoding65535", "abc", 65535u, false, nullptr},
        DecodeCase{"InvalidId", "abc", kCFStringEncodingInvalidId, false, nullptr},
        DecodeCase{"UnknownEncoding", "abc", 0x0A01u, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacRomanTable, EveryByteRoundTrips) {
  // An int counter can reach 256 and end the loop; a UInt8 would wrap to 0. The round trip also
  // shows that no two bytes share a character.
  for (int b = 0; b < 256; ++b) {
    UniChar ch = platform::cf::MacRomanToUnicode(static_cast<UInt8>(b));
    UInt8 back = 0;
    ASSERT_TRUE(platform::cf::UnicodeToMacRoman(ch, &back)) << "byte " << b;
    EXPECT_EQ(back, b) << "byte " << b;
  }
}

TEST(MacRomanTable, KnownCharacters) {
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0x41), 0x41);
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0x80), 0x00C4);  // Ä
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0x8E), 0x00E9);  // é
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xA5), 0x2022);  // •
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xBD), 0x03A9);  // Ω
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xCA), 0x00A0);  // no-break space
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xDB), 0x20AC);  // €
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xF0), 0xF8FF);
  EXPECT_EQ(platform::cf::MacRomanToUnicode(0xFF), 0x02C7);  // ˇ
  UInt8 byte = 0;
  EXPECT_FALSE(platform::cf::UnicodeToMacRoman(0x0416, &byte));  // Cyrillic Ж has no Mac OS Roman byte
}

TEST(MacRomanTable, InvalidUTF8TextDecodesThroughTheTable) {
  std::vector<UInt8> bytes;
  // The run begins with 0x80, a continuation byte with no lead, so the text is not UTF-8 and falls
  // back to the table, one unit for each of the 128 bytes.
  for (int b = 0x80; b < 0x100; ++b) bytes.push_back(static_cast<UInt8>(b));
  auto s = Own(CFStringCreateWithBytes(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size()),
                                       kCFStringEncodingMacRoman, false));
  ASSERT_EQ(CFStringGetLength(s.get()), 128);
  for (int k = 0; k < 128; ++k) {
    EXPECT_EQ(CFStringGetCharacterAtIndex(s.get(), k), platform::cf::MacRomanToUnicode(static_cast<UInt8>(0x80 + k)));
  }
}

TEST(PascalStrings, CreateDecodesTheLengthPrefixedText) {
  // The first byte is the length, 4 here and 5 for the UTF-8 form. The literal is split because a
  // hex escape takes as many hex digits as follow, and c, a and f are hex digits.
  const unsigned char macRoman[] = "\x04" "caf\x8E";
  const unsigned char utf8[] = "\x05" "caf\xC3\xA9";
  const unsigned char empty[] = "\x00";
  EXPECT_EQ(UTF8(Own(CFStringCreateWithPascalString(nullptr, macRoman, kCFStringEncodingMacRoman)).get()),
            "caf\xC3\xA9");
  EXPECT_EQ(UTF8(Own(CFStringCreateWithPascalString(nullptr, utf8, kCFStringEncodingMacRoman)).get()), "caf\xC3\xA9");
  EXPECT_EQ(CFStringGetLength(Own(CFStringCreateWithPascalString(nullptr, empty, 0)).get()), 0);
  EXPECT_EQ(CFStringCreateWithPascalString(nullptr, nullptr, 0), nullptr);
}

TEST(PascalStrings, GetIsStrict) {
  auto s = Own(Make("caf\xC3\xA9"));  // 5 bytes in the program encoding
  Str255 buffer;
  // The size counts the length byte: 1 + 5 = 6 just fits, and 5 below does not.
  ASSERT_TRUE(CFStringGetPascalString(s.get(), buffer, 6, kCFStringEncodingMacRoman));
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(std::memcmp(buffer + 1, "caf\xC3\xA9", 5), 0);

  // A stale length, so that the zero afterwards must have been written by the failed call.
  buffer[0] = 3;
  EXPECT_FALSE(CFStringGetPascalString(s.get(), buffer, 5, kCFStringEncodingMacRoman));
  EXPECT_EQ(buffer[0], 0) << "a failed conversion leaves the empty text";
  EXPECT_FALSE(CFStringGetPascalString(s.get(), buffer, sizeof buffer, kCFStringEncodingASCII));
  EXPECT_FALSE(CFStringGetPascalString(s.get(), buffer, sizeof buffer, 65535u));
}


TEST(PascalStrings, HoldAtMost255BytesWhateverTheBuffer) {
  unsigned char buffer[512];
  auto exact = Own(Make(std::string(255, 'a').c_str()));
  EXPECT_TRUE(CFStringGetPascalString(exact.get(), buffer, sizeof buffer, kCFStringEncodingMacRoman));
  EXPECT_EQ(buffer[0], 255);
  auto longer = Own(Make(std::string(256, 'a').c_str()));
  // The buffer has room for the 257 bytes needed, so what refuses is the length byte, which cannot
  // hold 256.
  EXPECT_FALSE(CFStringGetPascalString(longer.get(), buffer, sizeof buffer, kCFStringEncodingMacRoman));
}

TEST(CStrings, GetIsStrict) {
  auto s = Own(Make("abc"));
  char buffer[8];
  // Three characters and the terminator need 4 bytes; with 3 the call fails and leaves an empty
  // string, not a shortened one.
  EXPECT_TRUE(CFStringGetCString(s.get(), buffer, 4, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "abc");
  EXPECT_FALSE(CFStringGetCString(s.get(), buffer, 3, kCFStringEncodingUTF8));
  EXPECT_STREQ(buffer, "");
  auto euro = Own(Make("5 \xE2\x82\xAC"));
  EXPECT_FALSE(CFStringGetCString(euro.get(), buffer, sizeof buffer, kCFStringEncodingASCII));
  EXPECT_TRUE(CFStringGetCString(euro.get(), buffer, sizeof buffer, kCFStringEncodingMacRoman));
  EXPECT_STREQ(buffer, "5 \xE2\x82\xAC") << "the program encoding writes UTF-8";
}

TEST(CStrings, UnpairedSurrogateDoesNotConvert) {
  // 0xD800 opens a surrogate pair but b does not close it, so there is no code point to write as
  // UTF-8.
  const UniChar units[] = {'a', 0xD800, 'b'};
  auto s = Own(CFStringCreateWithCharacters(nullptr, units, 3));
  char buffer[16];
  EXPECT_FALSE(CFStringGetCString(s.get(), buffer, sizeof buffer, kCFStringEncodingUTF8));
  UInt8 bytes[16];
  CFIndex used = 0;
  EXPECT_EQ(CFStringGetBytes(s.get(), CFRangeMake(0, 3), kCFStringEncodingUTF16LE, 0, false, bytes, 16, &used), 3)
      << "UTF-16 carries any unit";
}

// "At most N bytes" conversions: whole characters while they fit, never half of one.
struct CutCase {
  const char* name;
  std::string textUTF8;
  CFStringEncoding encoding;
  // Zero stops the conversion at the first character the encoding lacks; another value is written
  // in its place, once for a whole surrogate pair.
  UInt8 lossByte;
  CFIndex maxBytes;
  // Counts UTF-16 units consumed, not characters or bytes, so a surrogate pair adds 2.
  CFIndex expectedUnits;
  std::string expectedBytes;
};

void PrintTo(const CutCase& c, std::ostream* os) { *os << c.name; }

class GetBytesCutTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(GetBytesCutTest, ConvertsWholeCharactersThatFit) {
  const CutCase& c = GetParam();
  auto s = Own(Make(c.textUTF8.c_str()));
  // Eight spare bytes hold a known value, so a write just past the limit shows without leaving the
  // allocation.
  std::vector<UInt8> buffer(static_cast<size_t>(c.maxBytes) + 8, 0xEE);
  CFIndex used = -1;
  CFIndex units = CFStringGetBytes(s.get(), CFRangeMake(0, CFStringGetLength(s.get())), c.encoding, c.lossByte, false,
                                   buffer.data(), c.maxBytes, &used);
  EXPECT_EQ(units, c.expectedUnits);
  ASSERT_EQ(used, static_cast<CFIndex>(c.expectedBytes.size()));
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + used), c.expectedBytes);
  EXPECT_EQ(buffer[static_cast<size_t>(c.maxBytes)], 0xEE) << "nothing written past the limit";
}

// The emoji after a needs 1 + 4 = 5 bytes: a limit of 5 gives 3 units, a limit of 4 leaves just a.
// In UTF16LE a limit of 3 holds one 2-byte unit. With a loss byte, a, the pair and b are 4 units
// but 3 bytes. Str255OfLongName would need 254 + 2 = 256 bytes, one too many.
INSTANTIATE_TEST_SUITE_P(
    Cuts, GetBytesCutTest,
    ::testing::Values(
        CutCase{"FitsWhole", "abc", kCFStringEncodingMacRoman, 0, 10, 3, "abc"},
        CutCase{"CutBeforeTwoByteCharacter", "ab\xC3\xA9", kCFStringEncodingMacRoman, 0, 3, 2, "ab"},
        CutCase{"CutBeforeThreeByteCharacter", "a\xE2\x82\xAC", kCFStringEncodingUTF8, 0, 3, 1, "a"},
        CutCase{"CutBeforeSurrogatePair", "a\xF0\x9F\x98\x80", kCFStringEncodingUTF8, 0, 4, 1, "a"},
        CutCase{"SurrogatePairWhole", "a\xF0\x9F\x98\x80", kCFStringEncodingUTF8, 0, 5, 3, "a\xF0\x9F\x98\x80"},
        CutCase{"Str255OfLongName", std::string(254, 'x') + "\xC3\xA9", kCFStringEncodingMacRoman, 0, 255, 254,
                std::string(254, 'x')},
        CutCase{"ASCIIStopsWithoutLossByte", "ab\xC3\xA9" "cd", kCFStringEncodingASCII, 0, 10, 2, "ab"},
        CutCase{"ASCIILossByte", "ab\xC3\xA9" "cd", kCFStringEncodingASCII, '.', 10, 5, "ab.cd"},
        CutCase{"ASCIILossByteForAPair", "a\xF0\x9F\x98\x80" "b", kCFStringEncodingASCII, '?', 10, 4, "a?b"},
        CutCase{"CutInsideASCIIRun", "abcdef", kCFStringEncodingUTF8, 0, 3, 3, "abc"},
        CutCase{"Latin1AfterASCII", "ab\xC3\xA9", kCFStringEncodingISOLatin1, 0, 10, 3, "ab\xE9"},
        CutCase{"WindowsLatin1EuroAfterASCII", "a\xE2\x82\xAC", kCFStringEncodingWindowsLatin1, 0, 10, 2, "a\x80"},
        CutCase{"NonLossyASCIIEscapesBackslash", "a\\b", kCFStringEncodingNonLossyASCII, 0, 10, 3, "a\\\\b"},
        CutCase{"UTF16LE", "A\xC3\xA9", kCFStringEncodingUTF16LE, 0, 3, 1, std::string("A\x00", 2)},
        CutCase{"UTF16BEWhole", "A\xC3\xA9", kCFStringEncodingUTF16BE, 0, 4, 2, std::string("\x00\x41\x00\xE9", 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GetBytes, NullBufferCountsEverything) {
  auto s = Own(Make("\xC3\xA9\xE2\x82\xAC"));
  CFIndex used = 0;
  // A null buffer turns off the limit, so the zero size does not stop the count: 2 bytes for é and
  // 3 for €.
  EXPECT_EQ(CFStringGetBytes(s.get(), CFRangeMake(0, 2), kCFStringEncodingUTF8, 0, false, nullptr, 0, &used), 2);
  EXPECT_EQ(used, 5);
}

TEST(GetBytes, RangeIsClampedToTheString) {
  auto s = Own(Make("abc"));
  UInt8 buffer[16] = {};
  CFIndex used = 0;
  // The range is cut to the two units from index 1 on, and the result counts those, not the 100
  // asked for.
  EXPECT_EQ(CFStringGetBytes(s.get(), CFRangeMake(1, 100), kCFStringEncodingUTF8, 0, false, buffer, 16, &used), 2);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(buffer[0], 'b');
}

TEST(GetBytes, ExternalUTF16StartsWithAByteOrderMark) {
  auto s = Own(Make("A"));
  UInt8 buffer[8] = {};
  CFIndex used = 0;
  // The 2-byte mark adds to the bytes used but not to the units returned: 2 + 2 = 4 bytes for 1
  // unit. Reading back as external drops it again.
  EXPECT_EQ(CFStringGetBytes(s.get(), CFRangeMake(0, 1), kCFStringEncodingUTF16, 0, true, buffer, 8, &used), 1);
  ASSERT_EQ(used, 4);
  auto back = Own(CFStringCreateWithBytes(nullptr, buffer, used, kCFStringEncodingUTF16, true));
  EXPECT_EQ(UTF8(back.get()), "A");
}

TEST(GetCharacters, RangeIsClampedToTheString) {
  auto s = Own(Make("abc"));
  UniChar buffer[6] = {9, 9, 9, 9, 9, 9};
  CFStringGetCharacters(s.get(), CFRangeMake(1, 5), buffer);
  EXPECT_EQ(buffer[0], 'b');
  EXPECT_EQ(buffer[1], 'c');
  EXPECT_EQ(buffer[2], 9) << "nothing written beyond the string's units";
}

TEST(MaximumSize, PerEncoding) {
  // The factor is the worst case for one UTF-16 unit: 3 bytes in UTF-8, as a surrogate pair takes
  // 4 for its 2 units. The program encoding has the same bound because it writes UTF-8, and an
  // unknown encoding answers kCFNotFound.
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF8), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingMacRoman), 30);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingUTF16), 20);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, kCFStringEncodingASCII), 10);
  EXPECT_EQ(CFStringGetMaximumSizeForEncoding(10, 65535u), kCFNotFound);
  EXPECT_EQ(CFStringGetSystemEncoding(), kCFStringEncodingMacRoman);
  EXPECT_EQ(GetApplicationTextEncoding(), kCFStringEncodingMacRoman);
}

TEST(MaximumLength, TextBeyondItIsCutAtACharacterBoundary) {
  // The limit counts UTF-16 units, and text beyond it is cut, not refused; once the string is
  // full, a further append adds nothing.
  auto s = Own(CFStringCreateMutable(nullptr, 5));
  CFStringAppendCString(s.get(), "abcdefg", kCFStringEncodingUTF8);
  EXPECT_EQ(UTF8(s.get()), "abcde");
  CFStringAppendCString(s.get(), "x", kCFStringEncodingUTF8);
  EXPECT_EQ(UTF8(s.get()), "abcde");

  // After ab one unit is left, but the emoji needs 2, so it is dropped whole.
  auto pair = Own(CFStringCreateMutable(nullptr, 3));
  CFStringAppendCString(pair.get(), "ab\xF0\x9F\x98\x80", kCFStringEncodingUTF8);
  EXPECT_EQ(UTF8(pair.get()), "ab") << "never half a surrogate pair";

  auto source = Own(Make("0123456789"));
  auto copy = Own(CFStringCreateMutableCopy(nullptr, 4, source.get()));
  EXPECT_EQ(UTF8(copy.get()), "0123");

  // A maximum of zero means no limit.
  auto unlimited = Own(CFStringCreateMutable(nullptr, 0));
  std::string big(100000, 'z');
  CFStringAppendCString(unlimited.get(), big.c_str(), kCFStringEncodingUTF8);
  EXPECT_EQ(CFStringGetLength(unlimited.get()), 100000);
}

TEST(TextDecoders, KeptFuzzInputsAreReadWithoutFault) {
  // Runs ReadText over the stored inputs; a check made through the macro fails this test without
  // ending the replay.
  tph::test::ReplayFuzzInputs(tph::test::SourceDir() + "/Tests/Platform/CoreFoundation/Fixtures/Fuzz",
                              {{"text", tph::fuzz::ReadText}}, std::string());
}

}  // namespace
