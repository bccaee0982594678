#include "System/TextFolding.h"

namespace platform::system {
namespace {

// Mac OS Roman 0x80..0xFF.
constexpr char16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The base letters of U+00C0..U+00FF and U+0100..U+017F; '.' marks a character that stays as it is.
constexpr char kLatin1Base[] = "AAAAAA.CEEEEIIII.NOOOOO.OUUUUY..aaaaaa.ceeeeiiii.nooooo.ouuuuy.y";
constexpr char kLatinExtABase[] =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi..JjKk.LlLlLlLlLlNnNnNnn..OoOoOo..RrRrRrSsSsSsSsTtTtTt"
    "UuUuUuUuUuUuWwYyYZzZzZz.";
static_assert(sizeof(kLatin1Base) == 64 + 1);
static_assert(sizeof(kLatinExtABase) == 128 + 1);

// The length of the UTF-8 sequence at text[i], or 0 when it is not a valid one.
UInt32 SequenceLength(const UInt8* text, UInt32 length, UInt32 i, char32_t* out) {
  const UInt8 b = text[i];
  if (b < 0x80) {
    *out = b;
    return 1;
  }
  UInt32 n = 0;
  char32_t c = 0;
  char32_t min = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, c = b & 0x1F, min = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, c = b & 0x0F, min = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, c = b & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (length - i < n) return 0;
  for (UInt32 k = 1; k < n; ++k) {
    const UInt8 t = text[i + k];
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *out = c;
  return n;
}

}  // namespace

bool IsValidUTF8(const UInt8* text, UInt32 length) {
  char32_t c = 0;
  for (UInt32 i = 0; i < length;) {
    const UInt32 n = SequenceLength(text, length, i, &c);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

char32_t MacRomanToUnicode(UInt8 byte) { return byte < 0x80 ? char32_t(byte) : char32_t(kMacRomanHigh[byte - 0x80]); }

std::u32string DecodeProgramText(const UInt8* text, UInt32 length) {
  std::u32string result;
  if (text == nullptr || length == 0) return result;
  result.reserve(length);
  if (IsValidUTF8(text, length)) {
    char32_t c = 0;
    for (UInt32 i = 0; i < length;) {
      i += SequenceLength(text, length, i, &c);
      result.push_back(c);
    }
  } else {
    for (UInt32 i = 0; i < length; ++i) result.push_back(MacRomanToUnicode(text[i]));
  }
  return result;
}

char32_t FoldCase(char32_t c) {
  if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
  if (c < 0x100) {
    if (c == 0x00B5) return 0x03BC;  // the micro sign folds to Greek mu
    if (c >= 0x00C0 && c <= 0x00DE && c != 0x00D7) return c + 0x20;
    return c;
  }
  if (c < 0x180) {
    if (c == 0x0130 || c == 0x0131 || c == 0x0138 || c == 0x0149) return c;  // no simple folding
    if (c == 0x0178) return 0x00FF;
    if (c == 0x017F) return 's';
    if ((c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E)) return (c & 1) ? c + 1 : c;
    return (c & 1) ? c : c + 1;
  }
  if (c == 0x0345) return 0x03B9;
  if (c >= 0x0370 && c < 0x0400) {  // Greek and Coptic
    switch (c) {
      case 0x0370:
      case 0x0372:
      case 0x0376: return c + 1;
      case 0x037F: return 0x03F3;
      case 0x0386: return 0x03AC;
      case 0x0388:
      case 0x0389:
      case 0x038A: return c + 0x25;
      case 0x038C: return 0x03CC;
      case 0x038E:
      case 0x038F: return c + 0x3F;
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
      default: break;
    }
    if ((c >= 0x0391 && c <= 0x03A1) || (c >= 0x03A3 && c <= 0x03AB)) return c + 0x20;
    if (c >= 0x03D8 && c <= 0x03EF) return (c & 1) ? c : c + 1;
    if (c >= 0x03FD && c <= 0x03FF) return c - 0x82;
    return c;
  }
  if (c >= 0x0400 && c < 0x0530) {  // Cyrillic and its supplement
    if (c <= 0x040F) return c + 0x50;
    if (c <= 0x042F) return c + 0x20;
    if (c >= 0x0460 && c <= 0x0481) return (c & 1) ? c : c + 1;
    if (c >= 0x048A && c <= 0x04BF) return (c & 1) ? c : c + 1;
    if (c == 0x04C0) return 0x04CF;
    if (c >= 0x04C1 && c <= 0x04CE) return (c & 1) ? c + 1 : c;
    if (c >= 0x04D0 && c <= 0x052F) return (c & 1) ? c : c + 1;
    return c;
  }
  return c;
}

char32_t StripDiacritic(char32_t c) {
  char base = '.';
  if (c >= 0x00C0 && c <= 0x00FF) {
    base = kLatin1Base[c - 0x00C0];
  } else if (c >= 0x0100 && c <= 0x017F) {
    base = kLatinExtABase[c - 0x0100];
  }
  return base == '.' ? c : char32_t(static_cast<unsigned char>(base));
}

std::u32string FoldText(const std::u32string& text, bool caseSensitive, bool diacriticSensitive) {
  std::u32string result;
  result.reserve(text.size());
  for (char32_t c : text) {
    if (!diacriticSensitive) {
      if (IsCombiningMark(c)) continue;
      c = StripDiacritic(c);
    }
    if (!caseSensitive) c = FoldCase(c);
    result.push_back(c);
  }
  return result;
}

}  // namespace platform::system
