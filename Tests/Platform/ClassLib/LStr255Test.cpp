#include "ClassLib/LStr255.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

std::string Text(const LStr255& s) { return std::string(reinterpret_cast<const char*>(s.TextPtr()), s.Length()); }

TEST(LStr255, BuildsFromTheUsualSources) {
  const unsigned char pascal[] = "\x03"
                                 "abc";
  EXPECT_EQ(Text(LStr255(pascal)), "abc");
  EXPECT_EQ(Text(LStr255("hello")), "hello");
  EXPECT_EQ(Text(LStr255(SInt32{-2048})), "-2048");
  EXPECT_EQ(Text(LStr255('x')), "x");
  EXPECT_EQ(Text(LStr255(static_cast<const char*>(nullptr))), "");

  LStr255 s("ab");
  s += "cd";
  s += 'e';
  s += pascal;
  s.Append(LStr255("!"));
  EXPECT_EQ(Text(s), "abcdeabc!");
  EXPECT_EQ(s[1], 'a');
  EXPECT_EQ(s[0], 9);
  EXPECT_TRUE(s == "abcdeabc!");
  EXPECT_TRUE(LStr255("abc") == pascal);
  EXPECT_FALSE(LStr255("abd") == LStr255("abc"));

  ConstStringPtr asPascal = s;
  EXPECT_EQ(asPascal[0], 9);
}

TEST(LStr255, AppendingToItselfDoublesTheText) {
  LStr255 s("ab");
  s += s;
  EXPECT_EQ(Text(s), "abab");
  s.Append(static_cast<ConstStringPtr>(s));
  EXPECT_EQ(Text(s), "abababab");
  s.Assign(s.TextPtr() + 2, 3);
  EXPECT_EQ(Text(s), "aba");
}

TEST(LStr255, CutsAt255BytesOnACharacterBoundary) {
  // 254 ASCII bytes and then "é" (2 bytes): the accent does not fit and is dropped whole.
  std::string text(254, 'a');
  text += "\xC3\xA9";
  EXPECT_EQ(Text(LStr255(text.c_str())), std::string(254, 'a'));

  // Appending "€" (3 bytes) to 253 bytes leaves 253; "é" to 253 fits exactly.
  LStr255 s(std::string(253, 'b').c_str());
  s += "\xE2\x82\xAC";
  EXPECT_EQ(s.Length(), 253);
  s += "\xC3\xA9";
  EXPECT_EQ(s.Length(), 255);
  s += 'c';
  EXPECT_EQ(s.Length(), 255);

  // A long text of two-byte characters: 127 of them fit (254 bytes).
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";
  EXPECT_EQ(LStr255(accents.c_str()).Length(), 254);
}

}  // namespace
