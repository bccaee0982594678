/*
 * Turns the byte strings of effects into CFStrings and back, and makes and checks file names.
 * CXCopyEffectText tries encodings from the strictest to the most lenient, relying on string
 * creation giving null for bytes that do not fit. Functions that return a string pass its
 * ownership to the caller; temporary strings are released here.
 */
#include "GUI/Effects/CXEffectText.h"

#include "ClassLib/LException.h"

#include <string>

namespace {

CFStringRef FromBytes(const std::string& inBytes, CFStringEncoding inEncoding) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(inBytes.data()), CFIndex(inBytes.size()),
                                 inEncoding, false);
}

// The bytes without a UTF-8 sequence that the end cut short (its lead byte and the continuations after it).
std::string WithoutCutCharacter(const std::string& inBytes) {
  size_t end = inBytes.size();
  size_t continuations = 0;
  // Steps back over trailing continuation bytes (binary 10xxxxxx), at most three, since a UTF-8
  // sequence has no more after its lead byte.
  while (end > 0 && continuations < 3 && (static_cast<unsigned char>(inBytes[end - 1]) & 0xC0) == 0x80) {
    --end;
    ++continuations;
  }
  if (end == 0) return inBytes;
  const auto lead = static_cast<unsigned char>(inBytes[end - 1]);
  if (lead < 0xC2 || lead > 0xF4) return inBytes;  // no lead byte: not a cut character
  // The lead byte tells the full length. A text ending in E2 82 has one continuation where three
  // bytes are due, so both are dropped; E2 82 AC is complete and stays.
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length > 1 && continuations + 1 < length) return inBytes.substr(0, end - 1);
  return inBytes;
}

}  // namespace

CFStringRef CXCopyEffectText(ConstStr255Param inText) {
  std::string kept;
  if (inText != nullptr) {
    kept.reserve(inText[0]);
    // The length byte is at most 255, so the 8-bit index stops there without wrapping.
    for (UInt8 i = 0; i < inText[0]; ++i) {
      const char c = static_cast<char>(inText[1 + i]);
      // Filtering single bytes cannot split a UTF-8 character, as all bytes of a multi-byte
      // sequence are 0x80 or above.
      if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept.push_back(c);
    }
  }
  CFStringRef text = FromBytes(kept, kCFStringEncodingUTF8);
  if (text == nullptr) text = FromBytes(WithoutCutCharacter(kept), kCFStringEncodingUTF8);
  // Uses the uncut bytes, because in a one-byte encoding the last byte is a character of its own.
  if (text == nullptr) text = FromBytes(kept, kCFStringEncodingMacRoman);
  return text != nullptr ? text : CFStringCreateWithCString(nullptr, "", kCFStringEncodingUTF8);
}

void CXEffectTextToName(CFStringRef inText, Str255 outName) {
  CFIndex used = 0;
  // Only whole characters are written: with 254 bytes used, a two-byte character is left out and
  // the length becomes 254.
  CFStringGetBytes(inText, CFRangeMake(0, CFStringGetLength(inText)), kCFStringEncodingUTF8, '?', false, outName + 1,
                   255, &used);
  outName[0] = static_cast<unsigned char>(used);
}

CFStringRef CXCopyEffectFileName(CFStringRef inText, const char* inExtension) {
  CFMutableStringRef name = CFStringCreateMutableCopy(nullptr, 0, inText);
  ThrowIfNil_(name);
  for (CFIndex i = 0; i < CFStringGetLength(name); ++i) {
    const UniChar c = CFStringGetCharacterAtIndex(name, i);
    if (c == '/' || c < 0x20 || c == 0x7F) {
      const UniChar dash = '-';
      CFStringRef replacement = CFStringCreateWithCharacters(nullptr, &dash, 1);
      // One character replaces one, so the index and length stay right: "A/B" with ".prg" becomes
      // "A-B.prg".
      CFStringReplace(name, CFRangeMake(i, 1), replacement);
      CFRelease(replacement);
    }
  }
  CFStringAppendCString(name, inExtension, kCFStringEncodingUTF8);
  return name;
}

bool CXEffectNameEndsWith(CFStringRef inName, const char* inSuffix) {
  if (inName == nullptr) return false;
  CFStringRef suffix = CFStringCreateWithCString(nullptr, inSuffix, kCFStringEncodingUTF8);
  // The comparison is case-sensitive, so ".PRG" does not match ".prg".
  const bool ends = CFStringHasSuffix(inName, suffix);
  CFRelease(suffix);
  return ends;
}
