// The file name of a received sample: one safe component, valid UTF-8, within NAME_MAX with its suffix.
#include <gtest/gtest.h>

#include <string>

#include "Samplers/Transfer/CSampleFileName.h"

namespace {

// Stem gets the sampler's name and a number that only shows in the fallback: the 7 passed here
// returns as "Sample 7" when nothing usable remains. The cases pin the order of the work. Controls
// are dropped and outer spaces trimmed before the check for an empty name, "." or "..", so a name
// of three control characters also falls back.
TEST(CSampleFileNameTest, NamesBecomeOneSafeComponent) {
  struct Case {
    // Names with a NUL inside are built with an explicit length, since a plain literal would end
    // at the NUL.
    std::string sampler, stem;
  };
  const Case cases[] = {
      {"PIANO", "PIANO"},
      {"PIANO        -L ", "PIANO        -L"},
      {"  STRINGS  ", "STRINGS"},
      {"../../etc/passwd", "..-..-etc-passwd"},
      {"/", "-"},
      {"..", "Sample 7"},
      {".", "Sample 7"},
      {"", "Sample 7"},
      {"      ", "Sample 7"},
      {std::string("\x01\x1F\x7F", 3), "Sample 7"},
      {std::string("A\0B", 3), "AB"},
      {std::string(". \x01.", 4), ". ."},       // the control dropped; not "." or ".."
      {"\x8A" "BC", "\xC3\xA4" "BC"},           // Mac Roman
      {"caf\xC3\xA9", "caf\xC3\xA9"},           // UTF-8 kept
      {"\xC0\xAF", "\xC2\xBF\xC3\x98"},         // an overlong form is no UTF-8: Mac Roman
      {"\xFF", "\xCB\x87"},
      {"A\xC2\x85" "B", "AB"},                  // a C1 control
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sampler);
    const std::string stem = CSampleFileName::Stem(c.sampler, 7);
    EXPECT_EQ(stem, c.stem);
    EXPECT_TRUE(CSampleFileName::IsValidUTF8(stem));
  }
}

// The cut may not split a character. Both multi-byte names are 400 bytes long and 245 would fall
// inside a character, so they stop at 244: 122 characters of two bytes, or 61 of four.
TEST(CSampleFileNameTest, LongNamesAreCutOnACharacterBoundaryWithinNameMax) {
  struct Case {
    std::string sampler;
    size_t bytes;
  };
  std::string twoByte, fourByte;
  for (int i = 0; i < 200; ++i) twoByte += "\xC3\xA9";
  for (int i = 0; i < 100; ++i) fourByte += "\xF0\x9F\x8E\xB9";
  // The last case is exactly at the limit and must come back whole.
  const Case cases[] = {{std::string(255, 'x'), 245}, {twoByte, 244}, {fourByte, 244}, {std::string(245, 'y'), 245}};
  for (const Case& c : cases) {
    const std::string stem = CSampleFileName::Stem(c.sampler, 1);
    EXPECT_EQ(stem.size(), c.bytes);
    EXPECT_TRUE(CSampleFileName::IsValidUTF8(stem));
    EXPECT_LE(stem.size() + CSampleFileName::kSuffixRoom, CSampleFileName::kNameMax);
  }
}

// The refused forms are sequences cut short, overlong encodings (C0 80, E0 80 AF), a surrogate (ED
// A0 80 is U+D800), a value past U+10FFFF (F4 90 80 80 is U+110000), a lone continuation byte and
// a lead byte followed by a plain character.
TEST(CSampleFileNameTest, ValidUTF8) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain", true},          {"\xC3\xA9", true},          {"\xE2\x82\xAC", true},     {"\xF0\x9F\x8E\xB9", true},
      {"\xC3", false},          {"\xE2\x82", false},         {"\xC0\x80", false},        {"\xE0\x80\xAF", false},
      {"\xED\xA0\x80", false},  {"\xF4\x90\x80\x80", false}, {"\x80", false},            {"\xC3\x28", false},
  };
  for (const Case& c : cases) EXPECT_EQ(CSampleFileName::IsValidUTF8(c.bytes), c.valid) << c.bytes;
}

}  // namespace
