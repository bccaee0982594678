// Strings: creation in the layer's encodings, strict and cutting conversions, search, compare, editing.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "CFInternal.h"
#include "CFStringObject.h"
#include "System/TextFolding.h"
#include "TextCodec.h"

using namespace platform::cf;

namespace {

// Pairs with the new in NewString. Running the destructor frees mText, which the plain operator
// delete fallback in CFRelease would leave allocated.
void FinalizeString(CFTypeRef cf) { delete static_cast<const __CFString*>(cf); }

// CFEqual has already checked that both objects have the same type, so the casts need no test.
// Mutability and maximum length take no part: a mutable "ab" equals an immutable "ab".
Boolean EqualStrings(CFTypeRef a, CFTypeRef b) {
  return static_cast<const __CFString*>(a)->mText == static_cast<const __CFString*>(b)->mText;
}

CFHashCode HashString(CFTypeRef cf) {
  CFHashCode hash = 2166136261u;  // FNV-1a over the UTF-16 units
  for (char16_t unit : static_cast<const __CFString*>(cf)->mText) {
    // Both bytes of a unit are mixed in, low byte first. Only the text counts, as in EqualStrings,
    // so equal strings hash alike. Editing a mutable string changes its hash, so a table that
    // filed it under the old value would no longer find it.
    hash = (hash ^ (unit & 0xFF)) * 16777619u;
    hash = (hash ^ (unit >> 8)) * 16777619u;
  }
  return hash;
}

// For an immutable string this is the same object with one more reference; a mutable one gives an
// independent snapshot. The caller releases the result either way.
CFStringRef DescribeString(CFTypeRef cf) { return CFStringCreateCopy(nullptr, static_cast<CFStringRef>(cf)); }

const std::u16string kEmptyText;

// Cuts the text to the maximum length without leaving half a surrogate pair.
void EnforceMaxLength(__CFString* s) {
  if (s->mMaxLength <= 0 || s->mText.size() <= static_cast<size_t>(s->mMaxLength)) return;
  size_t keep = static_cast<size_t>(s->mMaxLength);
  // With a limit of 3 and the units a, b, high, low, the cut would fall inside the pair, so keep
  // drops to 2 and the result ends one unit below the limit. Both indices are valid because the
  // early return has ruled out a limit of zero and a text that already fits.
  if (IsHighSurrogate(s->mText[keep - 1]) && IsLowSurrogate(s->mText[keep])) --keep;
  s->mText.resize(keep);
}

// Returns a string with one reference, owned by the caller. A maxLength of zero or less is stored
// as 0, which EnforceMaxLength reads as no limit. With a positive one the initial text is cut as
// well, so that call must come after both the text and the limit are set.
__CFString* NewString(std::u16string text, bool isMutable, CFIndex maxLength) {
  auto* s = new __CFString;
  InitRuntimeBase(s, CFStringGetTypeID());
  s->mText = std::move(text);
  s->mMutable = isMutable;
  s->mMaxLength = maxLength > 0 ? maxLength : 0;
  EnforceMaxLength(s);
  return s;
}

// Gate for the string arguments of the public functions: null or an object of another type is
// reported with the text in what and becomes null. Callers test for that and return a neutral
// result such as 0, false or null.
const __CFString* Str(CFStringRef s, const char* what) {
  if (s == nullptr || !IsType(s, CFStringGetTypeID())) {
    ReportAssertion(what);
    return nullptr;
  }
  return s;
}

// Like Str, but it also refuses immutable strings. CFStringCreateCopy hands the same immutable
// object to several owners, so its text must not change under them.
__CFString* Mut(CFMutableStringRef s, const char* what) {
  if (s == nullptr || !IsType(s, CFStringGetTypeID()) || !s->mMutable) {
    ReportAssertion(what);
    return nullptr;
  }
  return s;
}

bool DecodeCString(const char* cStr, size_t count, CFStringEncoding encoding, std::u16string& out) {
  return DecodeBytes(reinterpret_cast<const UInt8*>(cStr), count, encoding, false, out);
}

// Converts units [start, start + length) character by character while they fit; returns the units
// converted and stores the byte count. maxBytes < 0: no limit.
CFIndex EncodeUnits(const std::u16string& text, CFIndex start, CFIndex length, CFStringEncoding encoding,
                    UInt8 lossByte, bool external, UInt8* buffer, CFIndex maxBytes, CFIndex* usedBytes) {
  CFIndex used = 0;
  CFIndex converted = 0;
  if (!IsSupportedEncoding(encoding)) {
    if (usedBytes) *usedBytes = 0;
    return 0;
  }
  UInt8 scratch[16];
  int bom = ByteOrderMark(encoding, external, scratch);
  // The mark takes room in the buffer but counts as no converted unit. An empty range gets no
  // mark, and when the mark alone does not fit, nothing is written at all.
  if (bom > 0 && length > 0) {
    if (maxBytes >= 0 && bom > maxBytes) {
      if (usedBytes) *usedBytes = 0;
      return 0;
    }
    if (buffer) std::memcpy(buffer, scratch, bom);
    used = bom;
  }
  // The encodings that write a character below 0x80 as its own byte.
  const bool asciiAsIs = encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingUTF8 ||
                         encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingISOLatin1 ||
                         encoding == kCFStringEncodingWindowsLatin1;
  const CFIndex end = start + length;
  CFIndex i = start;
  while (i < end) {
    if (asciiAsIs && text[i] < 0x80) {
      if (maxBytes >= 0 && used + 1 > maxBytes) break;
      if (buffer) buffer[used] = static_cast<UInt8>(text[i]);
      ++used;
      ++i;
      ++converted;
      continue;
    }
    int units = 1;
    // A pair is recognised only when both halves lie inside the range. If the range ends between
    // them, the high half goes to EncodeCharacter alone.
    if (IsHighSurrogate(text[i]) && i + 1 < end && IsLowSurrogate(text[i + 1])) units = 2;
    int bytes = EncodeCharacter(&text[i], units, encoding, scratch);
    if (bytes < 0) {
      // One loss byte stands for a whole character, so a surrogate pair shrinks to a single byte
      // while converted still grows by 2. With a lossByte of 0 the loop stops here, which the
      // caller sees as a return value below length.
      if (lossByte == 0) break;
      scratch[0] = lossByte;
      bytes = 1;
    }
    // Tested before the copy, so a character is written whole or not at all: a three-byte
    // character with two bytes left ends the loop, and those two bytes stay unused.
    if (maxBytes >= 0 && used + bytes > maxBytes) break;
    if (buffer) std::memcpy(buffer + used, scratch, bytes);
    used += bytes;
    i += units;
    converted += units;
  }
  if (usedBytes) *usedBytes = used;
  return converted;
}

// Converts the whole text with no loss byte; false when a character does not convert.
bool EncodeAll(const std::u16string& text, CFStringEncoding encoding, std::string& out) {
  CFIndex needed = 0;
  CFIndex length = static_cast<CFIndex>(text.size());
  // The first pass has no buffer and no limit, so it only measures, and a count below length means
  // that some character failed. The second pass then fills exactly the measured number of bytes.
  if (EncodeUnits(text, 0, length, encoding, 0, false, nullptr, -1, &needed) != length) return false;
  out.resize(static_cast<size_t>(needed));
  EncodeUnits(text, 0, length, encoding, 0, false, reinterpret_cast<UInt8*>(out.data()), needed, &needed);
  return true;
}

// A fixed table, so trimming and number parsing do not depend on the process locale. It includes
// the no-break space 0xA0, while the range from 0x2000 ends at 0x200A, so the zero-width space
// 0x200B is kept as text.
bool IsWhitespace(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The text prepared for a comparison: units folded as the options ask, each with its original index.
struct FoldedText {
  std::u16string units;
  // Runs parallel to units. Dropped marks shift positions, so a match found in units can be
  // reported in the original string only through this table.
  std::vector<CFIndex> origin;
};

bool NeedsFolding(CFOptionFlags options) {
  return (options & (kCFCompareCaseInsensitive | kCFCompareDiacriticInsensitive)) != 0;
}

FoldedText Fold(const std::u16string& text, CFIndex start, CFIndex length, CFOptionFlags options) {
  FoldedText folded;
  folded.units.reserve(length);
  folded.origin.reserve(length);
  const bool caseless = (options & kCFCompareCaseInsensitive) != 0;
  const bool diacriticless = (options & kCFCompareDiacriticInsensitive) != 0;
  for (CFIndex i = start; i < start + length; ++i) {
    char16_t c = text[i];
    if (diacriticless) {
      // A dropped mark leaves no entry in either array: the units e, U+0301, x fold to e, x with
      // the origins 0 and 2.
      if (platform::system::IsCombiningMark(c)) continue;
      c = static_cast<char16_t>(platform::system::StripDiacritic(c));
    }
    // Folding stays inside the Basic Multilingual Plane, so a unit folds to a unit.
    if (caseless) c = static_cast<char16_t>(platform::system::FoldCase(c));
    folded.units.push_back(c);
    folded.origin.push_back(i);
  }
  return folded;
}

int CompareUnits(const std::u16string& a, const std::u16string& b, bool numerically) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // Digit runs compare by value without being converted, so their length has no limit. Leading
    // zeros are skipped, then the longer run is the larger, then the first differing digit
    // decides. "file10" against "file9" has runs of 2 and 1 digits and returns 1; "007" and "7"
    // tie, and the comparison goes on behind both runs.
    if (numerically && a[i] >= '0' && a[i] <= '9' && b[j] >= '0' && b[j] <= '9') {
      size_t si = i, sj = j;
      while (si < a.size() && a[si] == '0') ++si;
      while (sj < b.size() && b[sj] == '0') ++sj;
      size_t ei = si, ej = sj;
      while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
      while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
      if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
      for (size_t k = 0; k < ei - si; ++k) {
        if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
      }
      i = ei, j = ej;
      continue;
    }
    // The order is that of UTF-16 units, neither linguistic nor by code point: a character stored
    // as a surrogate pair sorts before U+FF5E.
    if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
    ++i, ++j;
  }
  // One text has run out without a difference, so the one with units left is the greater: "ab"
  // sorts before "abc".
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

// Created on first use and kept for the life of the process. It makes strtod_l read '.' as the
// decimal point, whatever locale the program has set.
locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// Keyed by the bytes of the C string as passed in, before decoding. Entries are never removed,
// since callers keep the returned pointers.
struct ConstantTable {
  std::mutex mutex;
  std::unordered_map<std::string, __CFString*> strings;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Layer-private helpers

namespace platform::cf {

// The reference points into the string itself, so it holds only while that string lives and is not
// edited. Null or an object of another type quietly gives the shared empty text, where Str would
// report it.
const std::u16string& StringText(CFStringRef s) {
  if (s == nullptr || !IsType(s, CFStringGetTypeID())) return kEmptyText;
  return s->mText;
}

CFStringRef CreateStringFromText(std::u16string text) { return NewString(std::move(text), false, 0); }

std::u16string DecodeProgramText(std::string_view bytes) {
  std::u16string text;
  DecodeBytes(reinterpret_cast<const UInt8*>(bytes.data()), bytes.size(), kCFStringEncodingMacRoman, false, text);
  return text;
}

std::string UTF16ToUTF8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  UInt8 scratch[16];
  for (size_t i = 0; i < text.size();) {
    int units = (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) ? 2 : 1;
    int bytes = EncodeCharacter(&text[i], units, kCFStringEncodingUTF8, scratch);
    if (bytes < 0) {
      // A unit that does not encode, such as half of a surrogate pair, is replaced and the loop
      // goes on, so the conversion always reaches the end of the text. EncodeUnits with a zero
      // loss byte would stop instead.
      out += "\xEF\xBF\xBD";
    } else {
      out.append(reinterpret_cast<const char*>(scratch), bytes);
    }
    i += units;
  }
  return out;
}

std::string StringToUTF8(CFStringRef s) { return UTF16ToUTF8(StringText(s)); }

// Answers false for null or another type without reporting, so it can be asked about an arbitrary
// reference, unlike Mut.
bool IsMutableString(CFStringRef s) { return s != nullptr && IsType(s, CFStringGetTypeID()) && s->mMutable; }

}  // namespace platform::cf

// ---------------------------------------------------------------------------------------------------
// Type and constants

const ClassSpec platform::cf::kStringClass = {"CFString", FinalizeString, EqualStrings, HashString, DescribeString};

// The registry numbers classes by position, so this constant has to match the place of
// kStringClass in the list in MakeRegistry.
CFTypeID CFStringGetTypeID() { return kStringTypeID; }

CFStringRef __CFStringMakeConstantString(const char* cStr) {
  static ConstantTable* table = new ConstantTable;  // immortal, like the strings it holds
  if (cStr == nullptr) cStr = "";
  // Held from the lookup to the insertion, so two threads asking for the same literal get one
  // object, and the same bytes always give the same address. InitImmortalBase takes the registry
  // lock inside this one, so code that holds the registry lock must not call this function.
  std::lock_guard<std::mutex> lock(table->mutex);
  auto found = table->strings.find(cStr);
  if (found != table->strings.end()) return found->second;
  auto* s = new __CFString;
  InitImmortalBase(s, CFStringGetTypeID());
  s->mText = DecodeProgramText(cStr);
  table->strings.emplace(cStr, s);
  return s;
}

// ---------------------------------------------------------------------------------------------------
// Creation

CFStringRef CFStringCreateWithPascalString(CFAllocatorRef, ConstStr255Param pStr, CFStringEncoding encoding) {
  if (pStr == nullptr) return nullptr;
  std::u16string text;
  // The first byte is the length, so at most 255 bytes follow and no terminator is looked for.
  // Bytes that fail to decode give null, not a partial string.
  if (!DecodeBytes(pStr + 1, pStr[0], encoding, false, text)) return nullptr;
  return NewString(std::move(text), false, 0);
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* cStr, CFStringEncoding encoding) {
  if (cStr == nullptr) return nullptr;
  std::u16string text;
  if (!DecodeCString(cStr, std::strlen(cStr), encoding, text)) return nullptr;
  return NewString(std::move(text), false, 0);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8* bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation) {
  // A null pointer is accepted only together with a count of 0; a negative count is refused before
  // the cast to size_t could turn it into a huge one.
  if (numBytes < 0 || (bytes == nullptr && numBytes > 0)) return nullptr;
  std::u16string text;
  if (!DecodeBytes(bytes, static_cast<size_t>(numBytes), encoding, isExternalRepresentation, text)) return nullptr;
  return NewString(std::move(text), false, 0);
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar* chars, CFIndex numChars) {
  if (numChars < 0 || (chars == nullptr && numChars > 0)) return nullptr;
  // The units are copied as they are, with no check that surrogates come in pairs.
  std::u16string text(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(numChars));
  return NewString(std::move(text), false, 0);
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
  const __CFString* s = Str(theString, "CFStringCreateCopy of no string");
  if (s == nullptr) return nullptr;
  // An immutable string can be shared, so copying it costs one retain. A mutable source needs a
  // new object, or later edits would show through the copy. The caller owes one release in both
  // cases.
  if (!s->mMutable) return static_cast<CFStringRef>(CFRetain(s));
  return NewString(s->mText, false, 0);
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range) {
  const __CFString* s = Str(str, "CFStringCreateWithSubstring of no string");
  if (s == nullptr) return nullptr;
  // substr throws for a location beyond the end, so the range goes through ClampRange first.
  ClampRange(range, s->mText.size());
  return NewString(s->mText.substr(range.location, range.length), false, 0);
}

CFStringRef CFStringCreateWithFormat(CFAllocatorRef alloc, CFDictionaryRef formatOptions, CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // A variable argument list can be passed on only as a va_list, hence the second function. The
  // result is held in a variable because va_end must run before the return.
  CFStringRef result = CFStringCreateWithFormatAndArguments(alloc, formatOptions, format, arguments);
  va_end(arguments);
  return result;
}

// The allocator and the format options are ignored. The caller should treat its va_list as used up
// afterwards and take a va_copy beforehand if it needs the arguments again.
CFStringRef CFStringCreateWithFormatAndArguments(CFAllocatorRef, CFDictionaryRef, CFStringRef format,
                                                 va_list arguments) {
  const __CFString* f = Str(format, "CFStringCreateWithFormat without a format");
  if (f == nullptr) return nullptr;
  std::u16string text;
  FormatText(f->mText, arguments, text);
  return NewString(std::move(text), false, 0);
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength) {
  return NewString(std::u16string(), true, maxLength);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength, CFStringRef theString) {
  const __CFString* s = Str(theString, "CFStringCreateMutableCopy of no string");
  if (s == nullptr) return nullptr;
  // Always a new object, even for an immutable source, because the caller is going to edit it. A
  // positive maxLength below the source's length cuts the copy: "abcdef" with 4 gives "abcd".
  return NewString(s->mText, true, maxLength);
}

// ---------------------------------------------------------------------------------------------------
// Reading

CFIndex CFStringGetLength(CFStringRef theString) {
  const __CFString* s = Str(theString, "CFStringGetLength of no string");
  // Counts UTF-16 units, not characters: one stored as a surrogate pair adds 2. Indices and ranges
  // in the other functions use the same unit.
  return s != nullptr ? static_cast<CFIndex>(s->mText.size()) : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
  const __CFString* s = Str(theString, "CFStringGetCharacterAtIndex of no string");
  if (s == nullptr) return 0;
  if (idx < 0 || static_cast<size_t>(idx) >= s->mText.size()) {
    ReportAssertion("CFStringGetCharacterAtIndex out of range");
    return 0;
  }
  return s->mText[idx];
}

void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar* buffer) {
  const __CFString* s = Str(theString, "CFStringGetCharacters of no string");
  if (s == nullptr || buffer == nullptr) return;
  ClampRange(range, s->mText.size());
  // The copy has no bounds check of its own and relies on ClampRange. The buffer needs room for
  // range.length units, and no terminator is written.
  std::memcpy(buffer, s->mText.data() + range.location, static_cast<size_t>(range.length) * sizeof(UniChar));
}

Boolean CFStringGetPascalString(CFStringRef theString, StringPtr buffer, CFIndex bufferSize,
                                CFStringEncoding encoding) {
  if (buffer == nullptr || bufferSize <= 0) return false;
  // Set before anything can fail, so that each later return of false leaves a valid empty string
  // in the buffer.
  buffer[0] = 0;
  const __CFString* s = Str(theString, "CFStringGetPascalString of no string");
  if (s == nullptr) return false;
  std::string bytes;
  if (!EncodeAll(s->mText, encoding, bytes)) return false;
  // 255 is the most a length byte can hold, and the + 1 is that byte itself: a text of 10 bytes
  // needs a bufferSize of 11. A text that is too long fails as a whole and is not cut.
  if (bytes.size() > 255 || static_cast<CFIndex>(bytes.size()) + 1 > bufferSize) return false;
  buffer[0] = static_cast<UInt8>(bytes.size());
  std::memcpy(buffer + 1, bytes.data(), bytes.size());
  return true;
}

Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  if (buffer == nullptr || bufferSize <= 0) return false;
  // As in CFStringGetPascalString, a failure leaves an empty string behind, never a shortened one.
  buffer[0] = 0;
  const __CFString* s = Str(theString, "CFStringGetCString of no string");
  if (s == nullptr) return false;
  std::string bytes;
  if (!EncodeAll(s->mText, encoding, bytes)) return false;
  if (static_cast<CFIndex>(bytes.size()) + 1 > bufferSize) return false;
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
  return true;
}

CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8* buffer, CFIndex maxBufLen, CFIndex* usedBufLen) {
  const __CFString* s = Str(theString, "CFStringGetBytes of no string");
  if (s == nullptr) {
    if (usedBufLen) *usedBufLen = 0;
    return 0;
  }
  ClampRange(range, s->mText.size());
  // A negative maxBufLen becomes 0 here, because EncodeUnits takes a negative limit to mean no
  // limit and would write past the buffer.
  CFIndex limit = buffer != nullptr ? std::max<CFIndex>(maxBufLen, 0) : -1;  // a null buffer only counts
  return EncodeUnits(s->mText, range.location, range.length, encoding, lossByte, isExternalRepresentation, buffer,
                     limit, usedBufLen);
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (length < 0 || !IsSupportedEncoding(encoding)) return kCFNotFound;
  // Bytes per UTF-16 unit in the worst case. In UTF-8 a single unit needs at most 3, and a
  // surrogate pair needs 4 for its two units, well within 6. No room is added for a terminator or
  // a byte order mark.
  SInt64 factor = 1;
  if (encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingUTF8) factor = 3;
  else if (IsUTF16Encoding(encoding)) factor = 2;
  else if (encoding == kCFStringEncodingNonLossyASCII) factor = 6;
  // Multiplied in 64 bits so the product cannot wrap before it is tested: 800,000,000 units in
  // UTF-8 make 2,400,000,000, which is above INT32_MAX and gives kCFNotFound.
  SInt64 size = static_cast<SInt64>(length) * factor;
  return size > INT32_MAX ? kCFNotFound : static_cast<CFIndex>(size);
}

CFStringEncoding CFStringGetSystemEncoding() { return kCFStringEncodingMacRoman; }
CFStringEncoding GetApplicationTextEncoding() { return kCFStringEncodingMacRoman; }
// The text is held as UTF-16, so there is no C string to point to. Callers have to take null as
// the cue to use CFStringGetCString.
const char* CFStringGetCStringPtr(CFStringRef, CFStringEncoding) { return nullptr; }

// ---------------------------------------------------------------------------------------------------
// Search and compare

Boolean CFStringFindWithOptions(CFStringRef theString, CFStringRef stringToFind, CFRange rangeToSearch,
                                CFStringCompareFlags searchOptions, CFRange* result) {
  const __CFString* s = Str(theString, "CFStringFind in no string");
  const __CFString* f = Str(stringToFind, "CFStringFind of no string");
  if (s == nullptr || f == nullptr) return false;
  ClampRange(rangeToSearch, s->mText.size());
  // Both sides are folded with the same options. From here on positions refer to hay.units and
  // become string indices only through origin.
  FoldedText hay = Fold(s->mText, rangeToSearch.location, rangeToSearch.length, searchOptions);
  FoldedText needle = Fold(f->mText, 0, static_cast<CFIndex>(f->mText.size()), searchOptions);
  const size_t n = hay.units.size();
  const size_t m = needle.units.size();
  // An empty search string, or one that folding leaves empty, is never found. CFStringHasPrefix
  // and CFStringHasSuffix therefore return false for an empty argument.
  if (m == 0 || m > n) return false;
  const bool backwards = (searchOptions & kCFCompareBackwards) != 0;
  const bool anchored = (searchOptions & kCFCompareAnchored) != 0;
  auto matchesAt = [&](size_t p) { return hay.units.compare(p, m, needle.units) == 0; };
  // n serves as the mark for not found: a match is at least one unit long, so it starts at n - m
  // or earlier.
  size_t found = n;
  if (anchored) {
    size_t p = backwards ? n - m : 0;
    if (matchesAt(p)) found = p;
  } else if (backwards) {
    // Visits n - m down to 0. Testing before the decrement lets the unsigned p reach 0 and still
    // stop: with n = 5 and m = 2 it takes the values 3, 2, 1, 0.
    for (size_t p = n - m + 1; p-- > 0;) {
      if (matchesAt(p)) {
        found = p;
        break;
      }
    }
  } else {
    size_t p = hay.units.find(needle.units);
    if (p != std::u16string::npos) found = p;
  }
  if (found == n) return false;
  if (result != nullptr) {
    CFIndex start = hay.origin[found];
    // The match extends to the origin of the next kept unit, so marks dropped behind its last unit
    // belong to it. Finding e in e, U+0301, x while ignoring diacritics gives location 0 and
    // length 2, and replacing that range leaves no stray mark.
    CFIndex end = found + m < n ? hay.origin[found + m] : rangeToSearch.location + rangeToSearch.length;
    *result = CFRangeMake(start, end - start);
  }
  return true;
}

CFRange CFStringFind(CFStringRef theString, CFStringRef stringToFind, CFStringCompareFlags compareOptions) {
  CFRange result = CFRangeMake(kCFNotFound, 0);
  if (!CFStringFindWithOptions(theString, stringToFind, CFRangeMake(0, CFStringGetLength(theString)), compareOptions,
                               &result)) {
    return CFRangeMake(kCFNotFound, 0);
  }
  return result;
}

Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix) {
  return CFStringFindWithOptions(theString, prefix, CFRangeMake(0, CFStringGetLength(theString)), kCFCompareAnchored,
                                 nullptr);
}

Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix) {
  // Anchored together with backwards tests the single position n - m, so an earlier occurrence
  // does not count as a suffix.
  return CFStringFindWithOptions(theString, suffix, CFRangeMake(0, CFStringGetLength(theString)),
                                 kCFCompareAnchored | kCFCompareBackwards, nullptr);
}

CFComparisonResult CFStringCompare(CFStringRef a, CFStringRef b, CFStringCompareFlags compareOptions) {
  const __CFString* sa = Str(a, "CFStringCompare of no string");
  const __CFString* sb = Str(b, "CFStringCompare with no string");
  // Str has turned an invalid argument into null: two of them compare as equal, and a single one
  // sorts before a real string.
  if (sa == nullptr || sb == nullptr) return sa == sb ? kCFCompareEqualTo : (sa == nullptr ? kCFCompareLessThan : kCFCompareGreaterThan);
  const bool numerically = (compareOptions & kCFCompareNumerically) != 0;
  // Without folding, the stored texts are compared in place; the path below has to build a folded
  // copy of each.
  if (!NeedsFolding(compareOptions)) return CompareUnits(sa->mText, sb->mText, numerically);
  FoldedText fa = Fold(sa->mText, 0, static_cast<CFIndex>(sa->mText.size()), compareOptions);
  FoldedText fb = Fold(sb->mText, 0, static_cast<CFIndex>(sb->mText.size()), compareOptions);
  return CompareUnits(fa.units, fb.units, numerically);
}

// ---------------------------------------------------------------------------------------------------
// Editing

namespace {

void InsertText(__CFString* s, CFIndex idx, const std::u16string& text) {
  if (idx < 0 || static_cast<size_t>(idx) > s->mText.size()) {
    ReportAssertion("CFString insertion index out of range");
    // The text is still inserted after the report, at the nearer end: -3 becomes 0, and an index
    // beyond the end becomes an append.
    idx = std::clamp<CFIndex>(idx, 0, static_cast<CFIndex>(s->mText.size()));
  }
  s->mText.insert(static_cast<size_t>(idx), text);
  // The limit cuts the tail, whichever part is new: with a limit of 5, inserting "XY" at 0 into
  // "abcde" leaves "XYabc".
  EnforceMaxLength(s);
}

void AppendText(__CFString* s, const std::u16string& text) { InsertText(s, static_cast<CFIndex>(s->mText.size()), text); }

}  // namespace

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
  __CFString* s = Mut(theString, "CFStringAppend to no mutable string");
  const __CFString* a = Str(appendedString, "CFStringAppend of no string");
  if (s == nullptr || a == nullptr) return;
  std::u16string text = a->mText;  // the appended string may be the target itself
  AppendText(s, text);
}

void CFStringAppendPascalString(CFMutableStringRef theString, ConstStr255Param pStr, CFStringEncoding encoding) {
  __CFString* s = Mut(theString, "CFStringAppendPascalString to no mutable string");
  if (s == nullptr || pStr == nullptr) return;
  std::u16string text;
  // Decoding goes into a separate text first, so bytes that do not convert leave the target
  // unchanged. The function returns nothing, so only the length tells the caller.
  if (DecodeBytes(pStr + 1, pStr[0], encoding, false, text)) AppendText(s, text);
}

void CFStringAppendCString(CFMutableStringRef theString, const char* cStr, CFStringEncoding encoding) {
  __CFString* s = Mut(theString, "CFStringAppendCString to no mutable string");
  if (s == nullptr || cStr == nullptr) return;
  std::u16string text;
  if (DecodeCString(cStr, std::strlen(cStr), encoding, text)) AppendText(s, text);
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar* chars, CFIndex numChars) {
  __CFString* s = Mut(theString, "CFStringAppendCharacters to no mutable string");
  if (s == nullptr || chars == nullptr || numChars <= 0) return;
  AppendText(s, std::u16string(reinterpret_cast<const char16_t*>(chars), static_cast<size_t>(numChars)));
}

void CFStringAppendFormat(CFMutableStringRef theString, CFDictionaryRef formatOptions, CFStringRef format, ...) {
  va_list arguments;
  va_start(arguments, format);
  CFStringAppendFormatAndArguments(theString, formatOptions, format, arguments);
  va_end(arguments);
}

void CFStringAppendFormatAndArguments(CFMutableStringRef theString, CFDictionaryRef, CFStringRef format,
                                      va_list arguments) {
  __CFString* s = Mut(theString, "CFStringAppendFormat to no mutable string");
  const __CFString* f = Str(format, "CFStringAppendFormat without a format");
  if (s == nullptr || f == nullptr) return;
  std::u16string text;
  // The target is changed only after FormatText has finished reading, so it may itself be the
  // format string.
  FormatText(f->mText, arguments, text);
  AppendText(s, text);
}

void CFStringInsert(CFMutableStringRef str, CFIndex idx, CFStringRef insertedStr) {
  __CFString* s = Mut(str, "CFStringInsert into no mutable string");
  const __CFString* a = Str(insertedStr, "CFStringInsert of no string");
  if (s == nullptr || a == nullptr) return;
  // Copied first, so a string can be inserted into itself.
  std::u16string text = a->mText;
  InsertText(s, idx, text);
}

void CFStringDelete(CFMutableStringRef theString, CFRange range) {
  __CFString* s = Mut(theString, "CFStringDelete in no mutable string");
  if (s == nullptr) return;
  ClampRange(range, s->mText.size());
  // Deleting only shortens the text, so the maximum length needs no check here.
  s->mText.erase(static_cast<size_t>(range.location), static_cast<size_t>(range.length));
}

void CFStringReplace(CFMutableStringRef theString, CFRange range, CFStringRef replacement) {
  __CFString* s = Mut(theString, "CFStringReplace in no mutable string");
  const __CFString* r = Str(replacement, "CFStringReplace with no string");
  if (s == nullptr || r == nullptr) return;
  // Taken before the edit because the replacement may be the target itself. The limit is applied
  // to the combined text, so a long replacement can push the old tail out.
  std::u16string text = r->mText;
  ClampRange(range, s->mText.size());
  s->mText.replace(static_cast<size_t>(range.location), static_cast<size_t>(range.length), text);
  EnforceMaxLength(s);
}

void CFStringReplaceAll(CFMutableStringRef theString, CFStringRef replacement) {
  __CFString* s = Mut(theString, "CFStringReplaceAll in no mutable string");
  const __CFString* r = Str(replacement, "CFStringReplaceAll with no string");
  if (s == nullptr || r == nullptr) return;
  s->mText = std::u16string(r->mText);
  EnforceMaxLength(s);
}

void CFStringTrim(CFMutableStringRef theString, CFStringRef trimString) {
  __CFString* s = Mut(theString, "CFStringTrim of no mutable string");
  const __CFString* t = Str(trimString, "CFStringTrim with no string");
  // An empty trim string would match at each position without moving begin, and the loop below
  // would not end.
  if (s == nullptr || t == nullptr || t->mText.empty()) return;
  const std::u16string trim = t->mText;
  std::u16string& text = s->mText;
  // Whole copies of trim are removed, front first: "ababcab" with "ab" leaves "c", and "aaa" with
  // "aa" leaves "a". The second loop measures from begin, so the two cuts cannot overlap.
  size_t begin = 0;
  while (text.size() - begin >= trim.size() && text.compare(begin, trim.size(), trim) == 0) begin += trim.size();
  size_t end = text.size();
  while (end - begin >= trim.size() && text.compare(end - trim.size(), trim.size(), trim) == 0) end -= trim.size();
  text = text.substr(begin, end - begin);
}

void CFStringTrimWhitespace(CFMutableStringRef theString) {
  __CFString* s = Mut(theString, "CFStringTrimWhitespace of no mutable string");
  if (s == nullptr) return;
  std::u16string& text = s->mText;
  size_t begin = 0;
  while (begin < text.size() && IsWhitespace(text[begin])) ++begin;
  // The loop from the back stops at begin, so a text of nothing but whitespace ends up empty and
  // end - begin cannot wrap.
  size_t end = text.size();
  while (end > begin && IsWhitespace(text[end - 1])) --end;
  text = text.substr(begin, end - begin);
}

// ---------------------------------------------------------------------------------------------------
// Numbers

SInt32 CFStringGetIntValue(CFStringRef str) {
  // Str reports a bad argument and StringText turns the resulting null into empty text, so the
  // parsing below runs into no digits and gives 0.
  const std::u16string& text = StringText(Str(str, "CFStringGetIntValue of no string"));
  size_t i = 0;
  while (i < text.size() && IsWhitespace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  SInt64 value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Held at 2147483648, one above INT32_MAX, so that the negative side can still reach
    // INT32_MIN; value * 10 also stays far inside 64 bits however many digits follow. "2147483648"
    // is clamped to 2147483647, while "-2147483648" comes out exact.
    if (value > static_cast<SInt64>(INT32_MAX) + 1) value = static_cast<SInt64>(INT32_MAX) + 1;  // saturated
  }
  if (negative) value = -value;
  return static_cast<SInt32>(std::clamp<SInt64>(value, INT32_MIN, INT32_MAX));
}

double CFStringGetDoubleValue(CFStringRef str) {
  const std::u16string& text = StringText(Str(str, "CFStringGetDoubleValue of no string"));
  size_t i = 0;
  while (i < text.size() && IsWhitespace(text[i])) ++i;
  // The longest prefix of the form [sign] digits [. digits] [e [sign] digits], in ASCII.
  std::string number;
  auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number.push_back(char(text[i++]));
  // Counts the digits on both sides of the point together, so ".5" and "5." each pass with one.
  size_t digits = 0;
  while (isDigit(i)) number.push_back(char(text[i++])), ++digits;
  if (i < text.size() && text[i] == '.') {
    number.push_back('.');
    ++i;
    while (isDigit(i)) number.push_back(char(text[i++])), ++digits;
  }
  // A sign or a point alone, as in "-" or ".", is not a number.
  if (digits == 0) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t k = i + 1;
    std::string exponent = "e";
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) exponent.push_back(char(text[k++]));
    // The exponent is added only if at least one digit follows: "12e+" stays 12, while "12e+2"
    // gives 1200.
    if (isDigit(k)) {
      while (isDigit(k)) exponent.push_back(char(text[k++]));
      number += exponent;
    }
  }
  // number contains only what the steps above accepted, so forms that strtod_l would take by
  // itself never reach it: "0x10" stops after the first 0 and "inf" has no digits, and both give
  // 0.
  return strtod_l(number.c_str(), nullptr, CLocale());
}
