// Property lists in their XML form, and the date objects they may hold.
#include "CoreFoundation/CFPropertyList.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "CFInternal.h"
#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFString.h"

using namespace platform::cf;

struct __CFDate : CFRuntimeBase {
  CFAbsoluteTime mAt = 0.0;
};

namespace {

void FinalizeDate(CFTypeRef cf) { delete static_cast<const __CFDate*>(cf); }
Boolean EqualDate(CFTypeRef a, CFTypeRef b) {
  return static_cast<const __CFDate*>(a)->mAt == static_cast<const __CFDate*>(b)->mAt;
}
CFHashCode HashDate(CFTypeRef cf) { return static_cast<CFHashCode>(static_cast<SInt64>(static_cast<const __CFDate*>(cf)->mAt)); }

CFTypeID DateTypeID() {
  static const CFTypeID sTypeID = [] {
    ClassSpec spec{};
    spec.name = "CFDate";
    spec.finalize = &FinalizeDate;
    spec.equal = &EqualDate;
    spec.hash = &HashDate;
    return RegisterClass(spec);
  }();
  return sTypeID;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
SInt64 DaysFromCivil(SInt64 y, unsigned m, unsigned d) {
  y -= m <= 2;
  const SInt64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<SInt64>(doe) - 719468;
}
void CivilFromDays(SInt64 z, SInt64* y, unsigned* m, unsigned* d) {
  z += 719468;
  const SInt64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<SInt64>(yoe) + era * 400 + (*m <= 2);
}
constexpr SInt64 kDays1970To2001 = 11323;

// ---------------------------------------------------------------------------------------------------
// Writing

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void AppendEscaped(std::string& out, const std::string& text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
}

bool WriteValue(std::string& out, CFTypeRef value, int depth) {
  if (value == nullptr || depth > kCFPropertyListMaxDepth) return false;
  const std::string indent(static_cast<size_t>(depth), '\t');
  const CFTypeID type = CFGetTypeID(value);
  if (type == CFStringGetTypeID()) {
    out += indent + "<string>";
    AppendEscaped(out, StringToUTF8(static_cast<CFStringRef>(value)));
    out += "</string>\n";
    return true;
  }
  if (type == CFBooleanGetTypeID()) {
    out += indent + (CFBooleanGetValue(static_cast<CFBooleanRef>(value)) ? "<true/>\n" : "<false/>\n");
    return true;
  }
  if (type == CFNumberGetTypeID()) {
    const auto number = static_cast<CFNumberRef>(value);
    char text[64];
    if (CFNumberIsFloatType(number)) {
      double real = 0.0;
      CFNumberGetValue(number, kCFNumberFloat64Type, &real);
      if (!std::isfinite(real)) return false;
      const auto end = std::to_chars(text, text + sizeof text, real).ptr;
      out += indent + "<real>" + std::string(text, end) + "</real>\n";
    } else {
      SInt64 integer = 0;
      CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
      const auto end = std::to_chars(text, text + sizeof text, integer).ptr;
      out += indent + "<integer>" + std::string(text, end) + "</integer>\n";
    }
    return true;
  }
  if (type == CFDataGetTypeID()) {
    const auto data = static_cast<CFDataRef>(value);
    const UInt8* bytes = CFDataGetBytePtr(data);
    const size_t n = static_cast<size_t>(CFDataGetLength(data));
    out += indent + "<data>";
    for (size_t i = 0; i < n; i += 3) {
      const UInt32 chunk = (UInt32(bytes[i]) << 16) | (i + 1 < n ? UInt32(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < n ? UInt32(bytes[i + 2]) : 0);
      out += kBase64[(chunk >> 18) & 63];
      out += kBase64[(chunk >> 12) & 63];
      out += i + 1 < n ? kBase64[(chunk >> 6) & 63] : '=';
      out += i + 2 < n ? kBase64[chunk & 63] : '=';
    }
    out += "</data>\n";
    return true;
  }
  if (type == CFDateGetTypeID()) {
    const double at = CFDateGetAbsoluteTime(static_cast<CFDateRef>(value));
    if (!std::isfinite(at) || std::fabs(at) > 1e14) return false;
    const SInt64 seconds = static_cast<SInt64>(std::floor(at));
    const SInt64 days = (seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400);
    const SInt64 inDay = seconds - days * 86400;
    SInt64 y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(days + kDays1970To2001, &y, &m, &d);
    if (y < 0 || y > 9999) return false;
    char text[96];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lldZ", static_cast<long long>(y), m, d,
                  static_cast<long long>(inDay / 3600), static_cast<long long>(inDay / 60 % 60),
                  static_cast<long long>(inDay % 60));
    out += indent + "<date>" + text + "</date>\n";
    return true;
  }
  if (type == CFArrayGetTypeID()) {
    const auto array = static_cast<CFArrayRef>(value);
    const CFIndex count = CFArrayGetCount(array);
    if (count == 0) {
      out += indent + "<array/>\n";
      return true;
    }
    out += indent + "<array>\n";
    for (CFIndex i = 0; i < count; ++i)
      if (!WriteValue(out, CFArrayGetValueAtIndex(array, i), depth + 1)) return false;
    out += indent + "</array>\n";
    return true;
  }
  if (type == CFDictionaryGetTypeID()) {
    const auto dictionary = static_cast<CFDictionaryRef>(value);
    const CFIndex count = CFDictionaryGetCount(dictionary);
    if (count == 0) {
      out += indent + "<dict/>\n";
      return true;
    }
    std::vector<const void*> keys(static_cast<size_t>(count)), values(static_cast<size_t>(count));
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i) {
      order[i] = i;
      if (keys[i] == nullptr || CFGetTypeID(keys[i]) != CFStringGetTypeID()) return false;
    }
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      return StringText(static_cast<CFStringRef>(keys[a])) < StringText(static_cast<CFStringRef>(keys[b]));
    });
    out += indent + "<dict>\n";
    for (const size_t i : order) {
      out += indent + "\t<key>";
      AppendEscaped(out, StringToUTF8(static_cast<CFStringRef>(keys[i])));
      out += "</key>\n";
      if (!WriteValue(out, values[i], depth + 1)) return false;
    }
    out += indent + "</dict>\n";
    return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Reading

// A reference held for the reader until it is handed on.
class Held {
public:
  Held() = default;
  explicit Held(CFTypeRef inObject) : mObject(inObject) {}
  ~Held() {
    if (mObject != nullptr) CFRelease(mObject);
  }
  Held(Held&& other) noexcept : mObject(other.mObject) { other.mObject = nullptr; }
  Held& operator=(Held&& other) noexcept {
    std::swap(mObject, other.mObject);
    return *this;
  }
  CFTypeRef Get() const { return mObject; }
  CFTypeRef Release() {
    CFTypeRef object = mObject;
    mObject = nullptr;
    return object;
  }

private:
  CFTypeRef mObject = nullptr;
};

class Reader {
public:
  Reader(const char* inBytes, size_t inSize) : mText(inBytes, inSize) {}

  CFTypeRef Read() {
    if (mText.size() >= 3 && std::memcmp(mText.data(), "\xEF\xBB\xBF", 3) == 0) mAt = 3;
    SkipMisc();
    Tag tag;
    if (!ReadTag(tag)) return nullptr;
    Held root;
    if (tag.name == "plist" && !tag.closing) {
      if (tag.empty) return Fail("an empty plist element");
      SkipMisc();
      Tag inner;
      if (!ReadTag(inner)) return nullptr;
      root = Held(ReadValue(inner, 0));
      if (root.Get() == nullptr) return nullptr;
      SkipMisc();
      Tag end;
      if (!ReadTag(end)) return nullptr;
      if (!end.closing || end.name != "plist") return Fail("more than one value in the plist element");
    } else {
      root = Held(ReadValue(tag, 0));
      if (root.Get() == nullptr) return nullptr;
    }
    SkipMisc();
    if (mAt != mText.size()) return Fail("text after the property list");
    return root.Release();
  }

  const std::string& Error() const { return mError; }

private:
  struct Tag {
    std::string_view name;
    bool closing = false;
    bool empty = false;
  };

  CFTypeRef Fail(const std::string& inWhat) {
    if (mError.empty()) mError = inWhat + " (at byte " + std::to_string(mAt) + ")";
    return nullptr;
  }
  bool FailBool(const std::string& inWhat) {
    Fail(inWhat);
    return false;
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
  void SkipSpace() {
    while (mAt < mText.size() && IsSpace(mText[mAt])) ++mAt;
  }
  bool StartsWith(std::string_view s) const { return mText.substr(mAt, s.size()) == s; }

  // Spaces, comments, processing instructions and the document type line.
  void SkipMisc() {
    for (;;) {
      SkipSpace();
      size_t end = std::string_view::npos;
      if (StartsWith("<!--"))
        end = mText.find("-->", mAt + 4), end = end == std::string_view::npos ? end : end + 3;
      else if (StartsWith("<?"))
        end = mText.find("?>", mAt + 2), end = end == std::string_view::npos ? end : end + 2;
      else if (StartsWith("<!DOCTYPE"))
        end = mText.find('>', mAt), end = end == std::string_view::npos ? end : end + 1;
      else
        return;
      if (end == std::string_view::npos) {
        mAt = mText.size() + 1;  // unterminated: nothing can follow
        return;
      }
      mAt = end;
    }
  }

  bool ReadTag(Tag& outTag) {
    if (mAt >= mText.size() || mText[mAt] != '<') return FailBool("an element was expected");
    ++mAt;
    outTag = Tag{};
    if (mAt < mText.size() && mText[mAt] == '/') {
      outTag.closing = true;
      ++mAt;
    }
    const size_t start = mAt;
    while (mAt < mText.size() && (std::isalnum(static_cast<unsigned char>(mText[mAt])) != 0)) ++mAt;
    outTag.name = mText.substr(start, mAt - start);
    if (outTag.name.empty()) return FailBool("an element without a name");
    // attributes are passed over (plist's version); quoted values may hold '>'
    while (mAt < mText.size() && mText[mAt] != '>') {
      const char c = mText[mAt];
      if (c == '"' || c == '\'') {
        const size_t close = mText.find(c, mAt + 1);
        if (close == std::string_view::npos) return FailBool("an unterminated attribute");
        mAt = close + 1;
        continue;
      }
      if (c == '<') return FailBool("a malformed element");
      if (c == '/' && mAt + 1 < mText.size() && mText[mAt + 1] == '>') {
        if (outTag.closing) return FailBool("a malformed closing element");
        outTag.empty = true;
      } else if (!IsSpace(c) && outTag.closing) {
        return FailBool("a malformed closing element");
      }
      ++mAt;
    }
    if (mAt >= mText.size()) return FailBool("an unterminated element");
    ++mAt;
    return true;
  }

  // The text of a leaf element up to its closing tag, entities and CDATA resolved.
  bool ReadText(std::string_view inName, std::string& outText) {
    outText.clear();
    for (;;) {
      if (mAt >= mText.size()) return FailBool("an unterminated element");
      const char c = mText[mAt];
      if (c == '<') {
        if (StartsWith("<![CDATA[")) {
          const size_t end = mText.find("]]>", mAt + 9);
          if (end == std::string_view::npos) return FailBool("an unterminated CDATA section");
          outText.append(mText.substr(mAt + 9, end - mAt - 9));
          mAt = end + 3;
          continue;
        }
        if (StartsWith("<!--")) {
          const size_t end = mText.find("-->", mAt + 4);
          if (end == std::string_view::npos) return FailBool("an unterminated comment");
          mAt = end + 3;
          continue;
        }
        Tag tag;
        if (!ReadTag(tag)) return false;
        if (!tag.closing || tag.name != inName) return FailBool("an element inside a " + std::string(inName));
        return true;
      }
      if (c == '&') {
        const size_t end = mText.find(';', mAt);
        if (end == std::string_view::npos || end - mAt > 12) return FailBool("a malformed entity");
        const std::string_view entity = mText.substr(mAt + 1, end - mAt - 1);
        mAt = end + 1;
        if (entity == "amp") outText += '&';
        else if (entity == "lt") outText += '<';
        else if (entity == "gt") outText += '>';
        else if (entity == "quot") outText += '"';
        else if (entity == "apos") outText += '\'';
        else if (!entity.empty() && entity[0] == '#') {
          UInt32 code = 0;
          const bool hex = entity.size() > 1 && (entity[1] == 'x' || entity[1] == 'X');
          const char* first = entity.data() + (hex ? 2 : 1);
          const char* last = entity.data() + entity.size();
          const auto parsed = std::from_chars(first, last, code, hex ? 16 : 10);
          if (first == last || parsed.ec != std::errc() || parsed.ptr != last || code == 0 || code > 0x10FFFF ||
              (code >= 0xD800 && code <= 0xDFFF))
            return FailBool("a malformed character reference");
          AppendUTF8(outText, code);
        } else {
          return FailBool("an unknown entity");
        }
        continue;
      }
      outText += c;
      ++mAt;
    }
  }

  static void AppendUTF8(std::string& out, UInt32 code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  static std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
  }

  CFTypeRef MakeString(const std::string& inText) {
    CFStringRef s = CFStringCreateWithBytes(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(inText.data()),
                                            static_cast<CFIndex>(inText.size()), kCFStringEncodingUTF8, false);
    if (s == nullptr) return Fail("text that is not UTF-8");
    return s;
  }

  // A leaf's text, or the empty text of its empty form.
  bool LeafText(const Tag& inTag, std::string& outText) {
    if (inTag.empty) {
      outText.clear();
      return true;
    }
    return ReadText(inTag.name, outText);
  }

  CFTypeRef ReadValue(const Tag& inTag, int inDepth) {
    if (inTag.closing) return Fail("a closing element where a value was expected");
    const std::string_view name = inTag.name;
    std::string text;
    if (name == "string") {
      if (!LeafText(inTag, text)) return nullptr;
      return MakeString(text);
    }
    if (name == "true" || name == "false") {
      if (!LeafText(inTag, text)) return nullptr;
      if (!Trimmed(text).empty()) return Fail("text in a boolean");
      return name == "true" ? kCFBooleanTrue : kCFBooleanFalse;
    }
    if (name == "integer") {
      if (!LeafText(inTag, text)) return nullptr;
      const std::string_view digits = Trimmed(text);
      SInt64 value = 0;
      const char* first = digits.data();
      const char* last = digits.data() + digits.size();
      if (first != last && *first == '+') ++first;
      const auto parsed = std::from_chars(first, last, value);
      if (first == last || parsed.ec != std::errc() || parsed.ptr != last) return Fail("a malformed integer");
      return CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt64Type, &value);
    }
    if (name == "real") {
      if (!LeafText(inTag, text)) return nullptr;
      const std::string_view digits = Trimmed(text);
      double value = 0.0;
      const char* first = digits.data();
      const char* last = digits.data() + digits.size();
      if (first != last && *first == '+') ++first;
      const auto parsed = std::from_chars(first, last, value);
      if (first == last || parsed.ec != std::errc() || parsed.ptr != last) return Fail("a malformed real");
      if (!std::isfinite(value)) return Fail("a real that is not finite");
      return CFNumberCreate(kCFAllocatorDefault, kCFNumberFloat64Type, &value);
    }
    if (name == "data") {
      if (!LeafText(inTag, text)) return nullptr;
      std::vector<UInt8> bytes;
      UInt32 bits = 0;
      int count = 0, padding = 0;
      for (const char c : text) {
        if (IsSpace(c)) continue;
        if (c == '=') {
          ++padding;
          continue;
        }
        const char* at = std::strchr(kBase64, c);
        if (c == '\0' || at == nullptr || padding > 0) return Fail("malformed base64 data");
        bits = (bits << 6) | static_cast<UInt32>(at - kBase64);
        if (++count == 4) {
          bytes.push_back(static_cast<UInt8>(bits >> 16));
          bytes.push_back(static_cast<UInt8>(bits >> 8));
          bytes.push_back(static_cast<UInt8>(bits));
          bits = 0;
          count = 0;
        }
      }
      if (count == 1 || padding > 2) return Fail("malformed base64 data");
      if (count == 2) bytes.push_back(static_cast<UInt8>(bits >> 4));
      if (count == 3) {
        bytes.push_back(static_cast<UInt8>(bits >> 10));
        bytes.push_back(static_cast<UInt8>(bits >> 2));
      }
      return CFDataCreate(kCFAllocatorDefault, bytes.data(), static_cast<CFIndex>(bytes.size()));
    }
    if (name == "date") {
      if (!LeafText(inTag, text)) return nullptr;
      const std::string_view t = Trimmed(text);
      // YYYY-MM-DDTHH:MM:SSZ, every digit in its place
      static constexpr char kForm[] = "dddd-dd-ddTdd:dd:ddZ";
      bool formed = t.size() == sizeof kForm - 1;
      for (size_t i = 0; formed && i < t.size(); ++i)
        formed = kForm[i] == 'd' ? (t[i] >= '0' && t[i] <= '9') : t[i] == kForm[i];
      const auto field = [&](size_t at, size_t n) {
        unsigned v = 0;
        for (size_t i = at; i < at + n; ++i) v = v * 10 + unsigned(t[i] - '0');
        return v;
      };
      if (!formed) return Fail("a malformed date");
      const unsigned y = field(0, 4), mo = field(5, 2), d = field(8, 2), h = field(11, 2), mi = field(14, 2),
                     s = field(17, 2);
      if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59) return Fail("a malformed date");
      const SInt64 days = DaysFromCivil(y, mo, d);
      SInt64 cy = 0;
      unsigned cm = 0, cd = 0;
      CivilFromDays(days, &cy, &cm, &cd);
      if (cm != mo || cd != d) return Fail("an impossible date");
      const double at = static_cast<double>((days - kDays1970To2001) * 86400 + h * 3600 + mi * 60 + s);
      return CFDateCreate(kCFAllocatorDefault, at);
    }
    if (name == "array" || name == "dict") {
      if (inDepth + 1 > kCFPropertyListMaxDepth) return Fail("containers nested deeper than 32");
      const bool isDict = name == "dict";
      std::vector<Held> keys, values;
      if (!inTag.empty) {
        for (;;) {
          SkipMisc();
          Tag tag;
          if (!ReadTag(tag)) return nullptr;
          if (tag.closing) {
            if (tag.name != name) return Fail("a mismatched closing element");
            break;
          }
          if (isDict) {
            if (tag.name != "key") return Fail("a dictionary value without its key");
            std::string key;
            if (!LeafText(tag, key)) return nullptr;
            Held keyString(MakeString(key));
            if (keyString.Get() == nullptr) return nullptr;
            SkipMisc();
            Tag valueTag;
            if (!ReadTag(valueTag)) return nullptr;
            if (valueTag.closing) return Fail("a key without its value");
            Held value(ReadValue(valueTag, inDepth + 1));
            if (value.Get() == nullptr) return nullptr;
            keys.push_back(std::move(keyString));
            values.push_back(std::move(value));
          } else {
            Held value(ReadValue(tag, inDepth + 1));
            if (value.Get() == nullptr) return nullptr;
            values.push_back(std::move(value));
          }
        }
      }
      std::vector<const void*> valuePointers, keyPointers;
      for (const Held& v : values) valuePointers.push_back(v.Get());
      for (const Held& k : keys) keyPointers.push_back(k.Get());
      if (isDict)
        return CFDictionaryCreate(kCFAllocatorDefault, keyPointers.data(), valuePointers.data(),
                                  static_cast<CFIndex>(valuePointers.size()), &kCFTypeDictionaryKeyCallBacks,
                                  &kCFTypeDictionaryValueCallBacks);
      return CFArrayCreate(kCFAllocatorDefault, valuePointers.data(), static_cast<CFIndex>(valuePointers.size()),
                           &kCFTypeArrayCallBacks);
    }
    return Fail("an unknown element <" + std::string(name) + ">");
  }

  std::string_view mText;
  size_t mAt = 0;
  std::string mError;
};

}  // namespace

CFTypeID CFDateGetTypeID() { return DateTypeID(); }

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
  auto* date = new __CFDate;
  InitRuntimeBase(date, DateTypeID());
  date->mAt = at;
  return date;
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef date) {
  if (date == nullptr || !IsType(date, DateTypeID())) {
    ReportAssertion("CFDateGetAbsoluteTime: not a date");
    return 0.0;
  }
  return date->mAt;
}

CFDataRef CFPropertyListCreateXMLData(CFAllocatorRef, CFPropertyListRef propertyList) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  if (!WriteValue(out, propertyList, 0)) return nullptr;
  out += "</plist>\n";
  return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(out.data()), static_cast<CFIndex>(out.size()));
}

CFPropertyListRef CFPropertyListCreateFromXMLData(CFAllocatorRef, CFDataRef xmlData, CFOptionFlags,
                                                  CFStringRef* errorString) {
  if (errorString != nullptr) *errorString = nullptr;
  std::string error;
  CFPropertyListRef result = nullptr;
  if (xmlData == nullptr || !IsType(xmlData, kDataTypeID)) {
    error = "no XML data";
  } else if (CFDataGetLength(xmlData) > kCFPropertyListMaxXMLBytes) {
    error = "XML data over 16 MiB";
  } else {
    Reader reader(reinterpret_cast<const char*>(CFDataGetBytePtr(xmlData)), static_cast<size_t>(CFDataGetLength(xmlData)));
    result = reader.Read();
    if (result == nullptr) error = reader.Error().empty() ? "malformed property list" : reader.Error();
  }
  if (result == nullptr && errorString != nullptr)
    *errorString = CFStringCreateWithCString(kCFAllocatorDefault, error.c_str(), kCFStringEncodingUTF8);
  return result;
}
