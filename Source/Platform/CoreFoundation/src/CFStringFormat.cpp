// The printf-style format engine of CFStringCreateWithFormat and CFStringAppendFormat.
// Length modifier 'l' reads 32 bits (the program's long); 'll' and 'q' read 64 bits; '%lf' is '%f'.
// Numeric conversions go through snprintf in the C locale, whatever the process locale.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "CFInternal.h"
#include "CFStringObject.h"
#include "TextCodec.h"

namespace platform::cf {
namespace {

// Expands a printf-style format into UTF-16 text in two passes. FormatText first has ParseSpec cut
// out each conversion and records, by argument index, the type it needs. It then reads the
// variadic arguments in index order, because va_arg can only go forward and must be told the right
// type at each step. The second pass copies the literal text between conversions and calls Render
// for each one whose arguments were read. Numbers go through snprintf with a rebuilt format, while
// texts and characters are padded here, in UTF-16 units.
constexpr int kMaxArguments = 64;
constexpr int kMaxWidth = 1 << 20;  // wider fields are clamped (nothing of the program comes near)

enum class Length { None, HH, H, L, LL, BigL, Z };
enum class ArgType { None, Int32, Int64, Double, LongDouble, Pointer };

// One parsed conversion. A width or precision of -1 means none was written, which differs from 0:
// "%.0f" has precision 0, "%f" has -1. A '*' leaves the number at -1 and sets the matching
// argument index instead, and Render fetches the value later.
struct Spec {
  size_t begin = 0, end = 0;  // the conversion's text in the format, '%' included
  std::string flags;
  int width = -1;
  int widthArg = 0;  // argument index of a '*' width (1-based), 0 if none
  int precision = -1;
  int precisionArg = 0;
  Length length = Length::None;
  char conversion = 0;
  int valueArg = 0;  // argument index of the value, 0 if none
};

// One argument as read from the list. Only the member that belongs to the type is filled; None
// means the argument was not read, and FormatText uses that to skip conversions that depend on it.
struct Argument {
  ArgType type = ArgType::None;
  long long i = 0;
  double d = 0;
  long double ld = 0;
  const void* p = nullptr;
};

// Decides what va_arg takes from the list, so a wrong answer here shifts every later argument. The
// h and hh lengths still read an int, since C promotes smaller integers in variadic calls; Render
// narrows them afterwards. None marks an unknown conversion letter.
ArgType TypeOf(const Spec& spec) {
  switch (spec.conversion) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'D': case 'U': case 'O':
      return (spec.length == Length::LL || spec.length == Length::Z) ? ArgType::Int64 : ArgType::Int32;
    case 'c': case 'C':
      return ArgType::Int32;
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return spec.length == Length::BigL ? ArgType::LongDouble : ArgType::Double;
    case 's': case 'S': case '@': case 'p': case 'n':
      return ArgType::Pointer;
    default:
      return ArgType::None;
  }
}

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }

int ReadNumber(const std::u16string& f, size_t& i) {
  long value = 0;
  while (i < f.size() && IsDigit(f[i])) {
    // Clamping at each step keeps the product small however many digits follow, so the number
    // cannot overflow.
    value = std::min<long>(value * 10 + (f[i] - '0'), kMaxWidth);
    ++i;
  }
  return static_cast<int>(value);
}

// Reads "n$" after a number when present; returns n or 0.
int ReadPosition(const std::u16string& f, size_t& i) {
  size_t k = i;
  // A leading zero is left for the flag loop, so "%05d" is zero padding with width 5 and not a
  // position.
  if (k >= f.size() || !IsDigit(f[k]) || f[k] == '0') return 0;
  int n = ReadNumber(f, k);
  if (k < f.size() && f[k] == '$') {
    i = k + 1;
    return n;
  }
  // Without a '$' the digits were a width: i has not moved, so the caller reads them again. "%12d"
  // gives 0 here and then width 12.
  return 0;
}

// Parses one spec at f[i] == '%'; false when the text is not a complete spec.
bool ParseSpec(const std::u16string& f, size_t i, Spec& spec, int& nextArg) {
  spec.begin = i++;
  int position = ReadPosition(f, i);
  auto isFlag = [](char16_t c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0' || c == '\''; };
  while (i < f.size() && isFlag(f[i])) spec.flags.push_back(char(f[i++]));
  if (i < f.size() && f[i] == '*') {
    ++i;
    int p = ReadPosition(f, i);
    spec.widthArg = p > 0 ? p : nextArg++;
  } else if (i < f.size() && IsDigit(f[i])) {
    spec.width = ReadNumber(f, i);
  }
  if (i < f.size() && f[i] == '.') {
    ++i;
    if (i < f.size() && f[i] == '*') {
      ++i;
      int p = ReadPosition(f, i);
      spec.precisionArg = p > 0 ? p : nextArg++;
    } else {
      // With no digits after the dot this gives 0, so "%.f" means precision 0, as in C.
      spec.precision = ReadNumber(f, i);
    }
  }
  if (i < f.size()) {
    switch (f[i]) {
      case 'h':
        ++i;
        spec.length = Length::H;
        if (i < f.size() && f[i] == 'h') ++i, spec.length = Length::HH;
        break;
      case 'l':
        ++i;
        spec.length = Length::L;
        if (i < f.size() && f[i] == 'l') ++i, spec.length = Length::LL;
        break;
      case 'q': ++i, spec.length = Length::LL; break;
      case 'L': ++i, spec.length = Length::BigL; break;
      case 'z': case 'j': case 't': ++i, spec.length = Length::Z; break;
      default: break;
    }
  }
  // The unit is about to be narrowed to a char, and without this test U+0164 would become 0x64,
  // the letter 'd'.
  if (i >= f.size() || f[i] >= 0x80) return false;
  spec.conversion = char(f[i]);
  spec.end = i + 1;
  // A percent sign takes no value, so valueArg stays 0 and no index is used up for it.
  if (spec.conversion == '%') return true;
  if (TypeOf(spec) == ArgType::None) return false;
  spec.valueArg = position > 0 ? position : nextArg++;
  return true;
}

// The type of value must match the length text and conversion in the format: long long with "ll",
// long double with "L". A failing snprintf gives an empty string.
std::string FormatWithSnprintf(const std::string& format, auto value) {
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  // uselocale changes the calling thread only, so other threads keep their locale. The previous
  // one must be put back before returning.
  locale_t previous = uselocale(cLocale);
  char small[128];
  int needed = std::snprintf(small, sizeof small, format.c_str(), value);
  std::string result;
  if (needed >= 0 && static_cast<size_t>(needed) < sizeof small) {
    result.assign(small, static_cast<size_t>(needed));
  } else if (needed >= 0) {
    // The text did not fit in 127 characters plus the terminator. The second call needs room for
    // the terminator too, which the last resize drops again.
    result.resize(static_cast<size_t>(needed) + 1);
    std::snprintf(result.data(), result.size(), format.c_str(), value);
    result.resize(static_cast<size_t>(needed));
  }
  uselocale(previous);
  return result;
}

// A precision counts bytes: a UTF-8 character that the cut splits is left out whole. Text that is not
// UTF-8 (Mac OS Roman) has one character per byte and is kept as cut.
std::string_view CutAtCharacterBoundary(std::string_view bytes) {
  size_t n = bytes.size();
  // Three steps back are enough, since a cut four-byte character leaves at most three of its
  // bytes. For "aé" cut to two bytes (61 C3), the last byte C3 needs 2 bytes but only 1 is there,
  // so "a" is returned.
  for (size_t back = 1; back <= 3 && back <= n; ++back) {
    UInt8 b = static_cast<UInt8>(bytes[n - back]);
    if ((b & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    if (need > back) {
      std::string_view shorter = bytes.substr(0, n - back);
      // When the rest is not UTF-8 either, the last byte only looked like the start of a longer
      // character, and the cut stands.
      if (IsValidUTF8(shorter)) return shorter;
    }
    break;
  }
  return bytes;
}

// Pads a text (UTF-16) to the width with spaces, on the left unless the '-' flag is given.
void AppendPadded(std::u16string& out, const std::u16string& text, const Spec& spec, int width) {
  // The comparison comes first because the subtraction is unsigned and would wrap for a text
  // longer than the width. The width counts UTF-16 units, so a surrogate pair counts as two.
  size_t pad = width > 0 && static_cast<size_t>(width) > text.size() ? width - text.size() : 0;
  bool left = spec.flags.find('-') != std::string::npos;
  if (!left) out.append(pad, u' ');
  out += text;
  if (left) out.append(pad, u' ');
}

// Builds a format for exactly one value, so positions, '*' and the program's own length modifiers
// never reach snprintf. "%2$*1$hd" with a width argument of 5 becomes "%5lld".
std::string NumericFormat(const Spec& spec, int width, int precision, const char* lengthText) {
  std::string format = "%" + spec.flags;
  if (width >= 0) format += std::to_string(width);
  if (precision >= 0) {
    format += '.';
    format += std::to_string(precision);
  }
  format += lengthText;
  format.push_back(spec.conversion);
  return format;
}

void Render(const Spec& spec, const std::vector<Argument>& args, std::u16string& out) {
  Spec s = spec;
  int width = s.width;
  int precision = s.precision;
  if (s.widthArg > 0) {
    long long w = args[s.widthArg].i;
    // As in C, a negative '*' width means left alignment: -5 becomes the '-' flag and width 5. The
    // value is held in 64 bits, so negating the smallest int does not overflow.
    if (w < 0) {
      s.flags.push_back('-');
      w = -w;
    }
    width = static_cast<int>(std::min<long long>(w, kMaxWidth));
  }
  if (s.precisionArg > 0) {
    long long p = args[s.precisionArg].i;
    // A negative '*' precision counts as none given, as in C.
    precision = p < 0 ? -1 : static_cast<int>(std::min<long long>(p, kMaxWidth));
  }
  const Argument& value = args[s.valueArg];
  switch (s.conversion) {
    case 'd': case 'i': case 'D': {
      if (s.conversion == 'D') s.conversion = 'd';
      long long v = value.i;
      // Narrowing happens here because the argument was read as an int and is printed as long
      // long: "%hhd" of 300 prints 44.
      if (s.length == Length::HH) v = static_cast<signed char>(v);
      else if (s.length == Length::H) v = static_cast<short>(v);
      else if (value.type == ArgType::Int32) v = static_cast<SInt32>(v);
      out += DecodeProgramText(FormatWithSnprintf(NumericFormat(s, width, precision, "ll"), v));
      return;
    }
    case 'u': case 'x': case 'X': case 'o': case 'U': case 'O': {
      if (s.conversion == 'U') s.conversion = 'u';
      if (s.conversion == 'O') s.conversion = 'o';
      unsigned long long v = static_cast<unsigned long long>(value.i);
      if (s.length == Length::HH) v = static_cast<unsigned char>(v);
      else if (s.length == Length::H) v = static_cast<unsigned short>(v);
      else if (value.type == ArgType::Int32) v = static_cast<UInt32>(v);
      out += DecodeProgramText(FormatWithSnprintf(NumericFormat(s, width, precision, "ll"), v));
      return;
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      if (value.type == ArgType::LongDouble) {
        out += DecodeProgramText(FormatWithSnprintf(NumericFormat(s, width, precision, "L"), value.ld));
      } else {
        out += DecodeProgramText(FormatWithSnprintf(NumericFormat(s, width, precision, ""), value.d));
      }
      return;
    case 'c': {
      char byte = static_cast<char>(value.i);
      AppendPadded(out, DecodeProgramText(std::string_view(&byte, 1)), s, width);
      return;
    }
    case 'C':
      AppendPadded(out, std::u16string(1, static_cast<char16_t>(value.i)), s, width);
      return;
    case 's': {
      const char* text = static_cast<const char*>(value.p);
      if (text == nullptr) {
        AppendPadded(out, u"(null)", s, width);
        return;
      }
      // With a precision the text need not be terminated, so strnlen stops at that many bytes;
      // strlen would run past them.
      size_t length = precision >= 0 ? strnlen(text, static_cast<size_t>(precision)) : std::strlen(text);
      std::string_view bytes(text, length);
      if (precision >= 0) bytes = CutAtCharacterBoundary(bytes);
      AppendPadded(out, DecodeProgramText(bytes), s, width);
      return;
    }
    case 'S': {
      const char16_t* text = static_cast<const char16_t*>(value.p);
      if (text == nullptr) {
        AppendPadded(out, u"(null)", s, width);
        return;
      }
      std::u16string units;
      for (size_t k = 0; text[k] != 0 && (precision < 0 || k < static_cast<size_t>(precision)); ++k) {
        units.push_back(text[k]);
      }
      AppendPadded(out, units, s, width);
      return;
    }
    case '@': {
      CFTypeRef object = value.p;
      if (object == nullptr) {
        AppendPadded(out, u"(null)", s, width);
        return;
      }
      // The description is a copy owned here, so it is released once its text has been appended. A
      // precision has no effect on this conversion.
      CFStringRef description = CFCopyDescription(object);
      AppendPadded(out, StringText(description), s, width);
      if (description != nullptr) CFRelease(description);
      return;
    }
    case 'p':
      out += DecodeProgramText(FormatWithSnprintf(NumericFormat(s, width, -1, ""), value.p));
      return;
    case 'n':
      // The pointer was still taken from the list, so the arguments after it stay in step.
      return;  // never writes through the argument
    default:
      return;
  }
}

}  // namespace

// Appends to out and leaves what it already holds. The caller's va_list is read through a copy and
// is not advanced.
void FormatText(const std::u16string& format, va_list arguments, std::u16string& out) {
  std::vector<Spec> specs;
  // Indexed from 1 like the arguments themselves; slot 0 stands for "no argument" and is not used.
  std::vector<ArgType> types(kMaxArguments + 1, ArgType::None);
  int nextArg = 1;
  int maxArg = 0;
  bool valid = true;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    Spec spec;
    int next = nextArg;
    if (!ParseSpec(format, i, spec, next) || next - 1 > kMaxArguments || spec.valueArg > kMaxArguments ||
        spec.widthArg > kMaxArguments || spec.precisionArg > kMaxArguments) {
      // nextArg is untouched, so the rejected text takes no argument. Scanning goes on right after
      // the '%', and the second pass copies the text as literal. "%99$d" is above the limit and
      // comes out unchanged.
      continue;  // not a spec: the text stays as it is
    }
    nextArg = next;
    if (spec.widthArg > 0) types[spec.widthArg] = ArgType::Int32;
    if (spec.precisionArg > 0) types[spec.precisionArg] = ArgType::Int32;
    if (spec.valueArg > 0) {
      ArgType type = TypeOf(spec);
      // An index may be used again as long as the types agree: "%1$d %1$x" is fine, "%1$d %1$s" is
      // a conflict. A conflict stops the reading loop before its first step, so no value is
      // printed at all.
      if (types[spec.valueArg] != ArgType::None && types[spec.valueArg] != type) valid = false;
      types[spec.valueArg] = type;
    }
    maxArg = std::max({maxArg, spec.valueArg, spec.widthArg, spec.precisionArg});
    specs.push_back(spec);
    // One less than the end, because the loop's own increment follows.
    i = spec.end - 1;
  }
  // Arguments are read in order of their index, so positional specs ("%2$d %1$@") work.
  std::vector<Argument> args(static_cast<size_t>(maxArg) + 1);
  va_list list;
  va_copy(list, arguments);
  for (int k = 1; k <= maxArg && valid; ++k) {
    Argument& a = args[k];
    a.type = types[k];
    switch (a.type) {
      case ArgType::None:  // an index no spec names: the caller's arguments cannot be read further
        // The size of an unnamed argument is unknown, so nothing after it can be found. In "%1$d
        // %3$d" the first value is read and printed, the third is left out.
        valid = false;
        break;
      case ArgType::Int32: a.i = va_arg(list, int); break;
      case ArgType::Int64: a.i = va_arg(list, long long); break;
      case ArgType::Double: a.d = va_arg(list, double); break;
      case ArgType::LongDouble: a.ld = va_arg(list, long double); break;
      case ArgType::Pointer: a.p = va_arg(list, const void*); break;
    }
  }
  va_end(list);
  if (!valid) ReportAssertion("format arguments with gaps or conflicting types");

  // The end of the format text handled so far; what lies between it and the next conversion is
  // literal text.
  size_t copied = 0;
  for (const Spec& spec : specs) {
    out.append(format, copied, spec.begin - copied);
    copied = spec.end;
    if (spec.conversion == '%') {
      out.push_back(u'%');
      continue;
    }
    // After an invalid format the arguments read before the gap are still good, so each conversion
    // is judged by its own value, width and precision.
    bool readable = valid || (spec.valueArg > 0 && args[spec.valueArg].type != ArgType::None &&
                              (spec.widthArg == 0 || args[spec.widthArg].type != ArgType::None) &&
                              (spec.precisionArg == 0 || args[spec.precisionArg].type != ArgType::None));
    if (readable) Render(spec, args, out);
  }
  out.append(format, copied, std::u16string::npos);
}

}  // namespace platform::cf
