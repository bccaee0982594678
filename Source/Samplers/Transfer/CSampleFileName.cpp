/*
 * Turns the raw bytes of a sampler's name into a file name stem. Stem decodes the bytes into code
 * points, filters and trims them in that form, and encodes them again one at a time while they
 * fit, so no step can split a character. IsValidUTF8 decides which of the two decodings applies,
 * and Decode depends on its full check to read continuation bytes without testing bounds itself.
 * Nothing is kept between calls.
 */
#include "Samplers/Transfer/CSampleFileName.h"

#include <vector>

#include "System/TextFolding.h"

namespace {

// The code points of the bytes: UTF-8 when valid, else Mac Roman.
std::vector<char32_t> Decode(std::string_view inBytes) {
  std::vector<char32_t> points;
  if (CSampleFileName::IsValidUTF8(inBytes)) {
    for (size_t i = 0; i < inBytes.size();) {
      const UInt8 lead = UInt8(inBytes[i]);
      // Three comparisons are enough because the validity check has already refused stray
      // continuation bytes and the leads 0xC0, 0xC1 and above 0xF4.
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
      char32_t point = length == 1 ? lead : length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
      for (size_t k = 1; k < length; ++k) point = (point << 6) | (UInt8(inBytes[i + k]) & 0x3F);
      points.push_back(point);
      i += length;
    }
    return points;
  }
  for (char byte : inBytes) points.push_back(UInt8(byte) < 0x80 ? char32_t(UInt8(byte)) : platform::system::MacRomanToUnicode(UInt8(byte)));
  return points;
}

void Append(std::string& ioText, char32_t inPoint) {
  if (inPoint < 0x80) {
    ioText += char(inPoint);
  } else if (inPoint < 0x800) {
    ioText += char(0xC0 | (inPoint >> 6));
    ioText += char(0x80 | (inPoint & 0x3F));
  } else if (inPoint < 0x10000) {
    ioText += char(0xE0 | (inPoint >> 12));
    ioText += char(0x80 | ((inPoint >> 6) & 0x3F));
    ioText += char(0x80 | (inPoint & 0x3F));
  } else {
    ioText += char(0xF0 | (inPoint >> 18));
    ioText += char(0x80 | ((inPoint >> 12) & 0x3F));
    ioText += char(0x80 | ((inPoint >> 6) & 0x3F));
    ioText += char(0x80 | (inPoint & 0x3F));
  }
}

size_t EncodedLength(char32_t inPoint) {
  return inPoint < 0x80 ? 1 : inPoint < 0x800 ? 2 : inPoint < 0x10000 ? 3 : 4;
}

// Takes code points, not bytes: 0x80 to 0x9F are controls in Unicode but ordinary characters in
// Mac Roman, so the test must follow decoding.
bool IsControl(char32_t inPoint) { return inPoint < 0x20 || (inPoint >= 0x7F && inPoint < 0xA0); }

}  // namespace

bool CSampleFileName::IsValidUTF8(std::string_view inBytes) {
  for (size_t i = 0; i < inBytes.size();) {
    const UInt8 lead = UInt8(inBytes[i]);
    size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      least = 0x10000;
    } else {
      return false;
    }
    // Must come before the loop below, which reads up to length - 1 bytes past the lead.
    if (i + length > inBytes.size()) return false;
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    char32_t point = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      const UInt8 next = UInt8(inBytes[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      point = (point << 6) | (next & 0x3F);
    }
    // The least value catches overlong forms: E0 80 AF decodes to 0x2F, below the 0x800 that three
    // bytes require.
    if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

std::string CSampleFileName::Stem(std::string_view inSamplerName, UInt32 inNumber) {
  std::vector<char32_t> points;
  for (char32_t point : Decode(inSamplerName)) {
    // Dropped before the trimming, so a space that stood in front of a trailing NUL counts as an
    // end space.
    if (IsControl(point)) continue;
    points.push_back(point == U'/' ? U'-' : point);
  }
  size_t first = 0, last = points.size();
  while (first < last && points[first] == U' ') ++first;
  while (last > first && points[last - 1] == U' ') --last;
  std::string stem;
  const size_t room = kNameMax - kSuffixRoom;
  for (size_t i = first; i < last; ++i) {
    // Stops at the first character that does not fit: with room for 245 bytes and 243 used, a
    // three-byte character ends the stem even if a shorter one follows.
    if (stem.size() + EncodedLength(points[i]) > room) break;
    Append(stem, points[i]);
  }
  while (!stem.empty() && stem.back() == ' ') stem.pop_back();
  // Tested after trimming and cutting, so a name of only spaces or controls is empty by now;
  // number 7 then gives "Sample 7".
  if (stem.empty() || stem == "." || stem == "..") stem = "Sample " + std::to_string(inNumber);
  return stem;
}
