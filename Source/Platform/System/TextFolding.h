// The folding table of the text utilities: simple case folding of Basic Latin, Latin-1, Latin
// Extended-A, Greek and Cyrillic, and the Latin letters without their diacritics. Also the decoding of the
// program's text (valid UTF-8 as UTF-8, anything else as Mac OS Roman).
#pragma once

#include <string>

#include "System/MacTypes.h"

namespace platform::system {

// The code points of a text in the program encoding: UTF-8 when the whole text is valid UTF-8, else
// Mac OS Roman.
std::u32string DecodeProgramText(const UInt8* text, UInt32 length);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUTF8(const UInt8* text, UInt32 length);

// The code point of a Mac OS Roman byte.
char32_t MacRomanToUnicode(UInt8 byte);

// The simple case folding (lower case) of c, or c itself.
char32_t FoldCase(char32_t c);

// The Latin letter without its diacritic (same case), or c itself.
char32_t StripDiacritic(char32_t c);

// Combining diacritical marks (U+0300..U+036F), which comparisons without diacritics drop.
inline bool IsCombiningMark(char32_t c) { return c >= 0x0300 && c <= 0x036F; }

// The text folded as the comparisons need it: case folded unless caseSensitive, diacritics stripped and
// combining marks dropped unless diacriticSensitive.
std::u32string FoldText(const std::u32string& text, bool caseSensitive, bool diacriticSensitive);

}  // namespace platform::system
