#include "Folding.h"

namespace platform::cf {
namespace {

// Base letters of U+00C0..U+00FF and U+0100..U+017F; '.' marks a letter without a diacritic to strip.
constexpr char kLatin1Base[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
constexpr char kLatinExtABase[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKk.LlLlLlLlLlNnNnNnn..OoOoOo..RrRrRrSsSsSsSsTtTtTtUuUuUuUu"
    "UuUuWwYyYZzZzZz.";
static_assert(sizeof(kLatin1Base) == 64 + 1);
static_assert(sizeof(kLatinExtABase) == 128 + 1);

}  // namespace

char16_t FoldCase(char16_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char16_t(c + 0x20) : c;
  if (c < 0x100) {
    if (c == 0x00B5) return 0x03BC;  // micro sign folds to Greek mu
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return char16_t(c + 0x20);
    return c;
  }
  if (c < 0x180) {
    if (c == 0x0130 || c == 0x0131 || c == 0x0138 || c == 0x0149) return c;  // no simple folding
    if (c == 0x0178) return 0x00FF;
    if (c == 0x017F) return 's';
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? char16_t(c + 1) : c;
    return (c & 1) ? c : char16_t(c + 1);
  }
  if (c == 0x0345) return 0x03B9;  // combining iota subscript
  if (c >= 0x0370 && c < 0x0400) {  // Greek
    switch (c) {
      case 0x0370:
      case 0x0372:
      case 0x0376: return char16_t(c + 1);
      case 0x037F: return 0x03F3;
      case 0x0386: return 0x03AC;
      case 0x038C: return 0x03CC;
      case 0x038E: return 0x03CD;
      case 0x038F: return 0x03CE;
      case 0x03C2: return 0x03C3;
      case 0x03CF: return 0x03D7;
      case 0x03D0: return 0x03B2;
      case 0x03D1: return 0x03B8;
      case 0x03D5: return 0x03C6;
      case 0x03D6: return 0x03C0;
      case 0x03F0: return 0x03BA;
      case 0x03F1: return 0x03C1;
      case 0x03F4: return 0x03B8;
      case 0x03F5: return 0x03B5;
      case 0x03F7: return 0x03F8;
      case 0x03F9: return 0x03F2;
      case 0x03FA: return 0x03FB;
      case 0x03FD: return 0x037B;
      case 0x03FE: return 0x037C;
      case 0x03FF: return 0x037D;
      default: break;
    }
    if (c >= 0x0388 && c <= 0x038A) return char16_t(c + 0x25);
    if ((c >= 0x0391 && c <= 0x03A1) || (c >= 0x03A3 && c <= 0x03AB)) return char16_t(c + 0x20);
    if (c >= 0x03D8 && c <= 0x03EF) return (c & 1) ? c : char16_t(c + 1);
    return c;
  }
  if (c >= 0x0400 && c < 0x0530) {  // Cyrillic and its supplement
    if (c <= 0x040F) return char16_t(c + 0x50);
    if (c <= 0x042F) return char16_t(c + 0x20);
    if (c >= 0x0460 && c <= 0x0481) return (c & 1) ? c : char16_t(c + 1);
    if (c >= 0x048A && c <= 0x04BF) return (c & 1) ? c : char16_t(c + 1);
    if (c == 0x04C0) return 0x04CF;
    if (c >= 0x04C1 && c <= 0x04CE) return (c & 1) ? char16_t(c + 1) : c;
    if (c >= 0x04D0 && c <= 0x052F) return (c & 1) ? c : char16_t(c + 1);
    return c;
  }
  return c;
}

char16_t StripDiacritic(char16_t c) {
  char base = '.';
  if (c >= 0x00C0 && c <= 0x00FF) base = kLatin1Base[c - 0x00C0];
  else if (c >= 0x0100 && c <= 0x017F) base = kLatinExtABase[c - 0x0100];
  return base == '.' ? c : char16_t(base);
}

}  // namespace platform::cf
