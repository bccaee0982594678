/*
 * Checks conversions between C strings, Pascal strings (a length byte, then the characters),
 * CFStrings and HFS names. The Pascal cases fill their inputs with SetP and read most results back
 * through Text, so both helpers must agree on that layout. The CFString cases own the strings they
 * create and release them.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Text/CStrUtilities.h"
#include "CoreFoundation/CFString.h"

namespace {

std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Callers keep s within 255 bytes, the room a Str255 has after its length byte. No terminator is
// written, and bytes past the copy keep their old values.
void SetP(Str255 out, const std::string& s) {
  out[0] = static_cast<unsigned char>(s.size());
  std::copy(s.begin(), s.end(), out + 1);
}

}  // namespace

TEST(CStrUtilities, CopyingCutsToTheMaximum) {
  Str255 dst;
  std::string longText(300, 'x');
  // A limit of 1000 exceeds what the length byte can hold, so the copy stops at 255.
  CStrUtilities::C2PStrCpy(longText.c_str(), dst, 1000);
  EXPECT_EQ(dst[0], 255);
  CStrUtilities::C2PStrCpy(longText.c_str(), dst, 10);
  EXPECT_EQ(Text(dst), std::string(10, 'x'));

  Str255 src;
  SetP(src, "abcdef");
  char c[8];
  // The limit counts characters without the terminator: 3 fills four bytes of c.
  CStrUtilities::P2CStrCpy(src, c, 3);
  EXPECT_STREQ(c, "abc");
  CStrUtilities::Pstrcpy(src, dst, 4);
  EXPECT_EQ(Text(dst), "abcd");
  CStrUtilities::Pstrcpy(src, dst);
  EXPECT_EQ(Text(dst), "abcdef");
}

TEST(CStrUtilities, CutsNeverSplitACharacter) {
  // "é" is two bytes in UTF-8: a cut through it keeps the whole character out.
  Str255 dst;
  CStrUtilities::C2PStrCpy("a\xC3\xA9z", dst, 2);
  EXPECT_EQ(Text(dst), "a");
  Str255 a, b;
  SetP(a, "ab");
  SetP(b, "\xC3\xA9\xC3\xA9");
  // The limit covers the joined string: 2 + 2 bytes fit in 5, a second "é" would need 6, so the
  // result has 4.
  CStrUtilities::Pstrcat(a, b, 5);
  EXPECT_EQ(Text(a), "ab\xC3\xA9");
}

TEST(CStrUtilities, JoiningAndComparing) {
  Str255 a, b;
  SetP(a, "abc");
  SetP(b, "defgh");
  CStrUtilities::Pstrcat(a, b, 5);
  EXPECT_EQ(Text(a), "abcde");

  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  for (const Case& c : {Case{"abc", "abd", false}, Case{"abc", "abc", true}, Case{"ab", "abc", false},
                        Case{"ABC", "abc", false}}) {
    SetP(a, c.a);
    SetP(b, c.b);
    EXPECT_EQ(bool(CStrUtilities::Pstrcompare(a, b)), c.equal) << c.a << " / " << c.b;
  }
}

TEST(CStrUtilities, LastCharactersAndMenuNames) {
  Str255 src, dst;
  SetP(src, "Reverb.vst");
  CStrUtilities::GetLastNChars(src, dst, 4);
  EXPECT_EQ(Text(dst), ".vst");
  CStrUtilities::GetLastNChars(src, dst, 20);
  EXPECT_EQ(Text(dst), "Reverb.vst");

  SetP(src, "Delay (Stereo)");
  // Each parenthesis becomes one space, in place, so the length stays 14 and the space already
  // before "(" makes two.
  CStrUtilities::CheckMenuName(src);
  EXPECT_EQ(Text(src), "Delay  Stereo ");
}

TEST(CStrUtilities, HexadecimalReaders) {
  Str255 s;
  SetP(s, "1A2b3C4d");
  EXPECT_EQ(CStrUtilities::HexToLong(s), 0x1A2B3C4Du);
  SetP(s, "00FF");
  EXPECT_EQ(CStrUtilities::HexToShort(s), 255);
  // 'G' is no hexadecimal digit: it counts as zero and reading goes on to the final 1.
  SetP(s, "G0000001");
  EXPECT_EQ(CStrUtilities::HexToLong(s), 1u);
  // Only the string's own characters are read.
  SetP(s, "FF");
  // The length byte is 2, so this character lies past the end; reading it would give 0xFFF.
  s[3] = 'F';
  EXPECT_EQ(CStrUtilities::HexToLong(s), 0xFFu);
}

TEST(CStrUtilities, NumberTexts) {
  Str255 s;
  CStrUtilities::OSType2Str('lpcm', s);
  EXPECT_EQ(Text(s), "'lpcm'");
  CStrUtilities::Float2String(3.14159f, s);
  EXPECT_EQ(Text(s), "3.14");

  CFMutableStringRef n = CStrUtilities::Num2String(-42);
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(CStrUtilities::String2Num(n), -42);
  CFRelease(n);
  CFMutableStringRef d = CStrUtilities::Double2String(2.5);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(CFStringCompare(d, CFSTR("2.500000"), 0), kCFCompareEqualTo);
  EXPECT_DOUBLE_EQ(CStrUtilities::String2Double(d), 2.5);
  CFRelease(d);
  EXPECT_EQ(CStrUtilities::String2Num(CFSTR("x12")), 0);
}

TEST(CStrUtilities, CFStringToHFSUniStr255) {
  HFSUniStr255 name;
  EXPECT_EQ(CStrUtilities::CFStringRefToHFSUniStr255(CFSTR(""), &name), 0);
  EXPECT_EQ(name.length, 0);

  std::string longName(300, 'n');
  CFStringRef s = CFStringCreateWithCString(nullptr, longName.c_str(), kCFStringEncodingUTF8);
  EXPECT_EQ(CStrUtilities::CFStringRefToHFSUniStr255(s, &name), 0);
  EXPECT_EQ(name.length, 255);
  EXPECT_EQ(name.unicode[254], u'n');
  CFRelease(s);

  // The four-character code is wider than the result, so the cast keeps its low 16 bits, 'lP'.
  EXPECT_EQ(CStrUtilities::CFStringRefToHFSUniStr255(nullptr, &name), static_cast<SInt16>('nilP'));
  EXPECT_EQ(CStrUtilities::CFStringRefToHFSUniStr255(CFSTR("a"), nullptr), static_cast<SInt16>('nilP'));
}
