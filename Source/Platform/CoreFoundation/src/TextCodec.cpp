/*
 * Turns bytes in the supported encodings into UTF-16 and back. Decoding takes a whole text:
 * DecodeBytes picks the decoder by encoding, and after a false result out may hold the part read
 * so far. Encoding goes one character at a time through EncodeCharacter, so a caller can stop
 * before one that no longer fits, with ByteOrderMark supplying the prefix. The program encoding is
 * written as UTF-8, and reading tries UTF-8 before Mac OS Roman, so written text comes back
 * unchanged. The functions keep no state between calls.
 */
#include "TextCodec.h"

#include <cstring>

#include "System/ByteOrder.h"
#include "System/TextFolding.h"

namespace platform::cf {
namespace {

// Windows Latin 1 bytes 0x80..0x9F; the five unassigned bytes keep their C1 control characters.
constexpr char16_t kWindowsLatin1C1[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

using byteorder::kHostIsLittle;

// Strict decoder: overlong forms, surrogates, values past 0x10FFFF and cut-off sequences all fail.
// The reserve is enough because no sequence yields more units than it has bytes (four bytes give
// two units).
bool DecodeUTF8(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    UInt8 b0 = static_cast<UInt8>(bytes[i]);
    if (b0 < 0x80) {
      // A run of ASCII bytes, each its own unit.
      size_t end = i + 1;
      while (end < n && static_cast<UInt8>(bytes[end]) < 0x80) ++end;
      // Growing once for the whole run and filling by index avoids a push_back per ASCII byte.
      const size_t at = out.size();
      out.resize(at + (end - i));
      for (size_t k = i; k < end; ++k) out[at + (k - i)] = static_cast<char16_t>(static_cast<UInt8>(bytes[k]));
      i = end;
      continue;
    }
    // minimum is the smallest code point that needs this length; anything below it was encoded
    // overlong.
    int extra;
    char32_t cp;
    char32_t minimum;
    // Lead bytes 0xC0 and 0xC1 are left out because they could only begin overlong forms of ASCII.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
      extra = 1, cp = b0 & 0x1F, minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      extra = 2, cp = b0 & 0x0F, minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      extra = 3, cp = b0 & 0x07, minimum = 0x10000;
    } else {
      return false;
    }
    // At least extra + 1 bytes must remain, or the loop below would read past the end of the text.
    if (n - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      UInt8 b = static_cast<UInt8>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) return false;
      // E2 82 AC: cp starts as 2, becomes 0x82 after the second byte and 0x20AC after the third.
      cp = (cp << 6) | (b & 0x3F);
    }
    // The lead byte alone does not settle the range: E0 80 80 gives 0, below 0x800, and F4 90 80
    // 80 gives 0x110000.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    AppendCodePoint(out, cp);
    i += extra + 1;
  }
  return true;
}

// Cannot fail, as each of the 256 byte values maps to one unit. It clears out first, which matters
// when DecodeUTF8 gave up halfway and left a partial text there.
void DecodeMacRoman(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  for (char c : bytes) {
    UInt8 b = static_cast<UInt8>(c);
    out.push_back(static_cast<char16_t>(platform::system::MacRomanToUnicode(b)));  // the table is in the BMP
  }
}

// Copies units without checking surrogate pairing, so an unpaired half passes through. An odd
// count is refused before out is touched.
bool DecodeUTF16(const UInt8* bytes, size_t count, bool littleEndian, std::u16string& out) {
  if (count % 2 != 0) return false;
  out.clear();
  out.reserve(count / 2);
  for (size_t i = 0; i < count; i += 2) {
    out.push_back(char16_t(littleEndian ? byteorder::LoadLE16(bytes + i) : byteorder::LoadBE16(bytes + i)));
  }
  return true;
}

bool DecodeNonLossyASCII(std::string_view bytes, std::u16string& out) {
  out.clear();
  for (size_t i = 0; i < bytes.size(); ++i) {
    UInt8 b = static_cast<UInt8>(bytes[i]);
    if (b >= 0x80) return false;
    if (b == '\\' && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
      out.push_back(u'\\');
      // Skips the second backslash, so that it cannot start an escape with the characters after
      // it.
      ++i;
    } else if (b == '\\' && i + 5 < bytes.size() && bytes[i + 1] == 'u') {
      char16_t unit = 0;
      bool ok = true;
      for (int k = 2; k < 6; ++k) {
        char h = bytes[i + k];
        int v = (h >= '0' && h <= '9') ? h - '0' : (h >= 'a' && h <= 'f') ? h - 'a' + 10 : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
        if (v < 0) ok = false;
        unit = char16_t((unit << 4) | (v & 0xF));
      }
      if (!ok) return false;
      out.push_back(unit);
      i += 5;
    } else {
      out.push_back(b);
    }
  }
  return true;
}

}  // namespace

// U+1F600 leaves 0xF600 after the subtraction, giving the pair D83D DE00. The caller must pass a
// cp of at most 0x10FFFF.
void AppendCodePoint(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(char16_t(cp));
  } else {
    cp -= 0x10000;
    out.push_back(char16_t(0xD800 | (cp >> 10)));
    out.push_back(char16_t(0xDC00 | (cp & 0x3FF)));
  }
}

bool IsValidUTF8(std::string_view bytes) {
  std::u16string scratch;
  return DecodeUTF8(bytes, scratch);
}

bool IsSupportedEncoding(CFStringEncoding encoding) {
  switch (encoding) {
    case kCFStringEncodingMacRoman:
    case kCFStringEncodingUTF8:
    case kCFStringEncodingASCII:
    case kCFStringEncodingISOLatin1:
    case kCFStringEncodingWindowsLatin1:
    case kCFStringEncodingNonLossyASCII:
    case kCFStringEncodingUTF16:
    case kCFStringEncodingUTF16BE:
    case kCFStringEncodingUTF16LE:
      return true;
    default:
      return false;
  }
}

bool IsUTF16Encoding(CFStringEncoding encoding) {
  return encoding == kCFStringEncodingUTF16 || encoding == kCFStringEncodingUTF16BE ||
         encoding == kCFStringEncodingUTF16LE;
}

// A byte-order mark is dropped only for an external representation; otherwise it is decoded like
// other text.
bool DecodeBytes(const UInt8* bytes, size_t count, CFStringEncoding encoding, bool externalRepresentation,
                 std::u16string& out) {
  std::string_view text(reinterpret_cast<const char*>(bytes), count);
  switch (encoding) {
    case kCFStringEncodingMacRoman:
      if (externalRepresentation && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      // The fallback decides for the whole text: a single invalid sequence makes all of it Mac OS
      // Roman, including parts that were valid UTF-8.
      if (!DecodeUTF8(text, out)) DecodeMacRoman(text, out);
      return true;
    case kCFStringEncodingUTF8:
      if (externalRepresentation && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
      return DecodeUTF8(text, out);
    case kCFStringEncodingASCII:
      out.clear();
      for (char c : text) {
        if (static_cast<UInt8>(c) >= 0x80) return false;
        out.push_back(char16_t(c));
      }
      return true;
    case kCFStringEncodingISOLatin1:
      out.clear();
      for (char c : text) out.push_back(char16_t(static_cast<UInt8>(c)));
      return true;
    case kCFStringEncodingWindowsLatin1:
      out.clear();
      for (char c : text) {
        UInt8 b = static_cast<UInt8>(c);
        out.push_back((b >= 0x80 && b < 0xA0) ? kWindowsLatin1C1[b - 0x80] : char16_t(b));
      }
      return true;
    case kCFStringEncodingNonLossyASCII:
      return DecodeNonLossyASCII(text, out);
    case kCFStringEncodingUTF16: {
      // Internal text is taken in host order, with no look for a mark.
      bool little = kHostIsLittle;
      if (externalRepresentation) {
        little = false;  // an external text without a byte-order mark is big-endian
        if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
          little = true, bytes += 2, count -= 2;
        } else if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) {
          bytes += 2, count -= 2;
        }
      }
      return DecodeUTF16(bytes, count, little, out);
    }
    case kCFStringEncodingUTF16BE:
      return DecodeUTF16(bytes, count, false, out);
    case kCFStringEncodingUTF16LE:
      return DecodeUTF16(bytes, count, true, out);
    default:
      return false;
  }
}

// UTF-16 units are stored as they are, unpaired halves included. For the other encodings the units
// are first joined into a code point. On -1 nothing has been written to out.
int EncodeCharacter(const char16_t* units, int unitCount, CFStringEncoding encoding, UInt8* out) {
  char16_t u0 = units[0];
  if (IsUTF16Encoding(encoding)) {
    bool little = encoding == kCFStringEncodingUTF16LE || (encoding == kCFStringEncodingUTF16 && kHostIsLittle);
    for (int k = 0; k < unitCount; ++k) {
      little ? byteorder::StoreLE16(out + 2 * k, units[k]) : byteorder::StoreBE16(out + 2 * k, units[k]);
    }
    return 2 * unitCount;
  }
  char32_t cp;
  if (unitCount == 2) {
    // D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The two units must already be a valid
    // pair, as this is not checked here.
    cp = 0x10000 + ((char32_t(u0) - 0xD800) << 10) + (char32_t(units[1]) - 0xDC00);
  } else {
    if (IsHighSurrogate(u0) || IsLowSurrogate(u0)) {
      if (encoding != kCFStringEncodingNonLossyASCII) return -1;  // an unpaired half has no encoding
    }
    cp = u0;
  }
  switch (encoding) {
    case kCFStringEncodingMacRoman:
    // Shares the UTF-8 branch to match DecodeBytes, which tries UTF-8 first for this encoding.
    case kCFStringEncodingUTF8:
      if (cp < 0x80) {
        out[0] = UInt8(cp);
        return 1;
      }
      if (cp < 0x800) {
        out[0] = UInt8(0xC0 | (cp >> 6));
        out[1] = UInt8(0x80 | (cp & 0x3F));
        return 2;
      }
      if (cp < 0x10000) {
        out[0] = UInt8(0xE0 | (cp >> 12));
        out[1] = UInt8(0x80 | ((cp >> 6) & 0x3F));
        out[2] = UInt8(0x80 | (cp & 0x3F));
        return 3;
      }
      out[0] = UInt8(0xF0 | (cp >> 18));
      out[1] = UInt8(0x80 | ((cp >> 12) & 0x3F));
      out[2] = UInt8(0x80 | ((cp >> 6) & 0x3F));
      out[3] = UInt8(0x80 | (cp & 0x3F));
      return 4;
    case kCFStringEncodingASCII:
      if (cp >= 0x80) return -1;
      out[0] = UInt8(cp);
      return 1;
    case kCFStringEncodingISOLatin1:
      if (cp >= 0x100) return -1;
      out[0] = UInt8(cp);
      return 1;
    case kCFStringEncodingWindowsLatin1:
      // Code points 0x80 to 0x9F must go through the table, because those byte values stand for
      // other characters there: U+20AC is found at index 0 and becomes byte 0x80, while U+0080 is
      // not in the table and gives -1.
      if (cp < 0x80 || (cp >= 0xA0 && cp < 0x100)) {
        out[0] = UInt8(cp);
        return 1;
      }
      for (int k = 0; k < 32; ++k) {
        if (kWindowsLatin1C1[k] == cp) {
          out[0] = UInt8(0x80 + k);
          return 1;
        }
      }
      return -1;
    case kCFStringEncodingNonLossyASCII: {
      if (cp < 0x80 && cp != '\\') {
        out[0] = UInt8(cp);
        return 1;
      }
      if (cp == '\\') {
        // Doubled so that the decoder can tell a real backslash from the start of an escape.
        out[0] = out[1] = '\\';
        return 2;
      }
      static const char kHex[] = "0123456789abcdef";
      int bytes = 0;
      for (int k = 0; k < unitCount; ++k) {
        char16_t u = units[k];
        out[bytes++] = '\\';
        out[bytes++] = 'u';
        for (int shift = 12; shift >= 0; shift -= 4) out[bytes++] = UInt8(kHex[(u >> shift) & 0xF]);
      }
      return bytes;
    }
    default:
      return -1;
  }
}

// Returns 0 and leaves out alone unless the encoding is plain UTF-16 in an external
// representation; the variants with a fixed byte order get no mark.
int ByteOrderMark(CFStringEncoding encoding, bool externalRepresentation, UInt8* out) {
  if (!externalRepresentation || encoding != kCFStringEncodingUTF16) return 0;
  out[0] = kHostIsLittle ? 0xFF : 0xFE;
  out[1] = kHostIsLittle ? 0xFE : 0xFF;
  return 2;
}

}  // namespace platform::cf

UniChar platform::cf::MacRomanToUnicode(UInt8 byte) {
  return static_cast<UniChar>(platform::system::MacRomanToUnicode(byte));
}

// Searches the upper half of the table byte by byte, as ASCII maps to itself. When no byte matches
// it returns false and leaves *byte unchanged.
bool platform::cf::UnicodeToMacRoman(UniChar ch, UInt8* byte) {
  if (ch < 0x80) {
    *byte = UInt8(ch);
    return true;
  }
  for (int b = 0x80; b < 0x100; ++b) {
    if (platform::system::MacRomanToUnicode(static_cast<UInt8>(b)) == ch) {
      *byte = static_cast<UInt8>(b);
      return true;
    }
  }
  return false;
}
