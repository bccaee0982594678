// Case and diacritic folding for comparisons: simple case folding of Basic Latin, Latin-1, Latin
// Extended-A, Greek and Cyrillic; diacritics stripped from Latin letters. No locale is consulted.
#pragma once

namespace platform::cf {

char16_t FoldCase(char16_t c);
// The Latin letter without its diacritic (the same case), or c itself.
char16_t StripDiacritic(char16_t c);
// Combining diacritical marks (U+0300..U+036F), dropped by diacritic-insensitive comparisons.
inline bool IsCombiningMark(char16_t c) { return c >= 0x0300 && c <= 0x036F; }

}  // namespace platform::cf
