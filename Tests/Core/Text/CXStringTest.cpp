/*
 * Checks CXString by the text it holds, which Utf8 extracts for comparison after numbers, times
 * and strings are assigned or appended. The last test also counts CF references, to pin down who
 * releases a string handed to the constructor.
 */
#include <gtest/gtest.h>

#include <string>

#include "Core/Text/CXString.h"
#include "CoreFoundation/CFString.h"

namespace {
std::string Utf8(const CXString& s) {
  char buffer[512] = "";
  CFStringGetCString(s.GetStringRef(), buffer, sizeof(buffer), kCFStringEncodingUTF8);
  return buffer;
}
}  // namespace

TEST(CXString, IntegerWidths) {
  struct Case {
    SInt32 value, width;
    const char* text;
  };
  // The width includes the sign, so -7 at 3 gives "-07". Width 5 adds no zeros, and a number
  // longer than its width is not cut.
  for (const Case& c : {Case{7, 2, "07"}, Case{7, 3, "007"}, Case{7, 5, "7"}, Case{12345, 4, "12345"},
                        Case{-7, 3, "-07"}, Case{0, 4, "0000"}, Case{-2147483647 - 1, 1, "-2147483648"}}) {
    CXString s;
    s.Assign(c.value, c.width);
    EXPECT_EQ(Utf8(s), c.text) << c.value << " width " << c.width;
  }
  CXString s;
  s = SInt32{42};
  EXPECT_EQ(Utf8(s), "42");
  s.Assign(SInt16{-3}, 2);
  EXPECT_EQ(Utf8(s), "-3");
}

TEST(CXString, Decimals) {
  struct Case {
    double value;
    SInt32 decimals;
    const char* text;
  };
  // Zero decimals truncate toward zero and clamp 1e12 to the largest SInt32; 9 decimals come out
  // as six. 1.25 is exact in binary, and its tie goes to the even digit.
  for (const Case& c : {Case{2.71828, 0, "2"}, Case{2.71828, 2, "2.72"}, Case{-2.7, 0, "-2"}, Case{2.5, 9, "2.500000"},
                        Case{1.25, 1, "1.2"}, Case{0.5, 4, "0.5000"}, Case{1e12, 0, "2147483647"}}) {
    CXString s;
    s.Assign(c.value, c.decimals);
    EXPECT_EQ(Utf8(s), c.text) << c.value << " decimals " << c.decimals;
  }
}

TEST(CXString, Times) {
  struct Case {
    SInt32 ms;
    const char* text;
  };
  // 3723004 is 3600000 + 2 * 60000 + 3 * 1000 + 4. Hours may outgrow two digits.
  for (const Case& c : {Case{3723004, "01:02:03:004"}, Case{-1, "00:00:00:000"}, Case{360000000, "100:00:00:000"},
                        Case{59999, "00:00:59:999"}}) {
    CXString s;
    s.AssignTime(c.ms);
    EXPECT_EQ(Utf8(s), c.text) << c.ms;
  }
  CXString s;
  // One negative part zeroes the whole time, not just its own field.
  s.AssignTime(1, -2, 3, 4);
  EXPECT_EQ(Utf8(s), "00:00:00:000");
}

TEST(CXString, AssignAndAppend) {
  CXString s("[ Error ID =");
  s += SInt32{-108};
  EXPECT_EQ(Utf8(s), "[ Error ID =-108");
  const unsigned char pascal[] = {3, 'a', 'b', 'c'};
  s = pascal;
  s += " and ";
  s += CFSTR("\xC3\xA9");  // UTF-8 literal
  EXPECT_EQ(Utf8(s), "abc and \xC3\xA9");
  CXString other(CFSTR("!"), 0, kCFOwnershipRetain);
  s += other;
  EXPECT_EQ(Utf8(s), "abc and \xC3\xA9!");
  // Length counts UTF-16 units, so "é" is one here although it takes two bytes in UTF-8.
  EXPECT_EQ(s.GetLength(), 10);
  s.Clear();
  EXPECT_EQ(s.GetLength(), 0);
  CXString copy(s);
  copy += "x";
  EXPECT_EQ(Utf8(s), "");
  EXPECT_EQ(Utf8(copy), "x");
}

TEST(CXString, MaximumLengthAndOwnership) {
  CXString limited(4);
  limited.Assign("abcdef");
  EXPECT_EQ(Utf8(limited), "abcd");

  CFMutableStringRef mine = CFStringCreateMutable(nullptr, 0);
  CFStringAppend(mine, CFSTR("kept"));
  {
    CXString retained(mine, 0, kCFOwnershipRetain);
    EXPECT_EQ(CFGetRetainCount(mine), 2);
  }
  EXPECT_EQ(CFGetRetainCount(mine), 1);  // the caller's reference is still valid
  {
    // This extra reference is the one the adopting object gives up. Without it, the destructor
    // would release the caller's only reference and the count below would read a freed string.
    CFRetain(mine);
    CXString adopted(mine, 0, kCFOwnershipAdopt);
    EXPECT_EQ(CFGetRetainCount(mine), 2);
  }
  EXPECT_EQ(CFGetRetainCount(mine), 1);  // the adopted reference was released at destruction
  CFRelease(mine);
}
