// The format engine with the formats the program uses.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdarg>
#include <string>

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"

using cftest::Own;
using cftest::UTF8;

namespace {

// Renders printf-style formats through the CFString format engine and compares the result with
// expected UTF-8 text. Format passes its variadic arguments on as a va_list and copies the created
// string into a std::string before Own lets it go. Variadic arguments carry no type, so a test
// must pass exactly what the specifier reads: SInt32 for %ld, long long for %lld. The last two
// tests also reach past that helper, one appending to a mutable string, the other switching the
// process locale and putting it back.
std::string Format(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  auto s = Own(CFStringCreateWithFormatAndArguments(nullptr, nullptr, __CFStringMakeConstantString(format), arguments));
  va_end(arguments);
  return UTF8(s.get());
}

TEST(Format, IntegerWidthsOfTheProgram) {
  const SInt32 seven = 7;
  EXPECT_EQ(Format("%ld", seven), "7");
  EXPECT_EQ(Format("%02ld", seven), "07");
  EXPECT_EQ(Format("%03ld", seven), "007");
  EXPECT_EQ(Format("%04ld", seven), "0007");
  EXPECT_EQ(Format("%04ld", SInt32(12345)), "12345") << "never cut";
  EXPECT_EQ(Format("%02ld", SInt32(-5)), "-5") << "the minus sign counts in the width";
  EXPECT_EQ(Format("%03ld", SInt32(-5)), "-05");
  EXPECT_EQ(Format("%ld", SInt32(-108)), "-108");
  // The magnitude 2147483648 does not fit in SInt32, so negating the value in 32 bits before
  // printing would overflow.
  EXPECT_EQ(Format("%ld", INT32_MIN), "-2147483648");
  EXPECT_EQ(Format("%d", 42), "42");
  EXPECT_EQ(Format("%i", -42), "-42");
}

TEST(Format, LongIsThirtyTwoBitsAndLongLongSixtyFour) {
  EXPECT_EQ(Format("%lx", SInt32(-1)), "ffffffff");
  EXPECT_EQ(Format("%lu", SInt32(-1)), "4294967295");
  EXPECT_EQ(Format("%u", -1), "4294967295");
  EXPECT_EQ(Format("%llx", -1LL), "ffffffffffffffff");
  EXPECT_EQ(Format("%lld", 1LL << 40), "1099511627776");
  EXPECT_EQ(Format("%qd", -(1LL << 40)), "-1099511627776");
  EXPECT_EQ(Format("%ld and %lld then %ld", SInt32(1), 2LL, SInt32(3)), "1 and 2 then 3")
      << "arguments after a 64-bit one are read from the right place";
  // Variadic arguments arrive as int, so the engine does the narrowing: 70000 - 65536 = 4464, and
  // below 257 - 256 = 1.
  EXPECT_EQ(Format("%hd", 70000), "4464");
  EXPECT_EQ(Format("%hhu", 257), "1");
}

TEST(Format, DecimalsOfTheProgram) {
  EXPECT_EQ(Format("%0.1lf", 2.71828), "2.7");
  EXPECT_EQ(Format("%0.2lf", 2.71828), "2.72");
  EXPECT_EQ(Format("%0.3lf", 2.71828), "2.718");
  EXPECT_EQ(Format("%0.4lf", 2.71828), "2.7183");
  EXPECT_EQ(Format("%lf", 2.5), "2.500000");
  EXPECT_EQ(Format("%f", 1.0), "1.000000");
  EXPECT_EQ(Format("%1.2f", static_cast<double>(3.14159f)), "3.14");
  // The value rounds to zero but keeps its sign.
  EXPECT_EQ(Format("%0.2lf", -0.004), "-0.00");
  EXPECT_EQ(Format("%e", 12345.678), "1.234568e+04");
  // The exponent -4 is the smallest that %g still writes in fixed notation; 1e-10 is below it and
  // switches to an exponent.
  EXPECT_EQ(Format("%g", 0.0001), "0.0001");
  EXPECT_EQ(Format("%G", 1e-10), "1E-10");
}

TEST(Format, TimeOfTheProgram) {
  EXPECT_EQ(Format("%02d:%02d:%02d:%03d", 1, 2, 3, 4), "01:02:03:004");
  EXPECT_EQ(Format("%02d:%02d:%02d:%03d", 100, 0, 0, 0), "100:00:00:000");
  EXPECT_EQ(Format("%02d:%02d:%02d:%03d", 0, 0, 0, 0), "00:00:00:000");
}

TEST(Format, ObjectsAndCStrings) {
  EXPECT_EQ(Format("%@", CFSTR("text")), "text");
  EXPECT_EQ(Format("%@ %@", CFSTR("Disc"), CFSTR("burning")), "Disc burning");
  EXPECT_EQ(Format("[%@]", static_cast<CFTypeRef>(nullptr)), "[(null)]");
  EXPECT_EQ(Format("%s", "abc"), "abc");
  EXPECT_EQ(Format("%s", "caf\xC3\xA9"), "caf\xC3\xA9") << "UTF-8 C strings";
  // 0x8E cannot start a UTF-8 character, so the text is read as Mac OS Roman, where that byte is
  // é, and comes back as C3 A9.
  EXPECT_EQ(Format("%s", "caf\x8E"), "caf\xC3\xA9") << "C strings that are not UTF-8 are Mac OS Roman";
  EXPECT_EQ(Format("%s", static_cast<const char*>(nullptr)), "(null)");
  // The precision counts bytes: é fills both and the a is dropped. The literal is split because
  // \xA9a would read as one hex escape.
  EXPECT_EQ(Format("%.2s", "\xC3\xA9" "a"), "\xC3\xA9");
  EXPECT_EQ(Format("%.1s", "\xC3\xA9"), "") << "a precision never splits a character";
  EXPECT_EQ(Format("%5s|%-5s|", "ab", "cd"), "   ab|cd   |");
  EXPECT_EQ(Format("%c%c", 'O', 'K'), "OK");
  auto mutableText = Own(CFStringCreateMutable(nullptr, 0));
  CFStringAppendCString(mutableText.get(), "grown", kCFStringEncodingUTF8);
  EXPECT_EQ(Format("%@!", mutableText.get()), "grown!");
}

TEST(Format, FlagsWidthsAndStars) {
  EXPECT_EQ(Format("%+d", 5), "+5");
  EXPECT_EQ(Format("% d", 5), " 5");
  EXPECT_EQ(Format("%-4d|", 5), "5   |");
  EXPECT_EQ(Format("%*d", 4, 7), "   7");
  EXPECT_EQ(Format("%*d", -4, 7), "7   ") << "a negative star width left-aligns";
  EXPECT_EQ(Format("%.*f", 2, 3.14159), "3.14");
  EXPECT_EQ(Format("%#x %X %o", 255, 255, 8), "0xff FF 10");
  EXPECT_EQ(Format("100%%"), "100%");
  EXPECT_EQ(Format("%.3d", 7), "007");
}

TEST(Format, PositionalArguments) {
  EXPECT_EQ(Format("%2$@ %1$@", CFSTR("world"), CFSTR("hello")), "hello world");
  // The int is printed first but passed second, so the engine has to know that argument 1 is a
  // pointer before it can step over it.
  EXPECT_EQ(Format("%2$d-%1$s", "x", 3), "3-x");
}

TEST(Format, TextThatIsNoSpecStays) {
  EXPECT_EQ(Format("end %"), "end %");
  // The unknown %y is copied as text and takes no argument, which leaves the 3 for %d.
  EXPECT_EQ(Format("%y%d", 3), "%y3");
}

TEST(Format, AppendFormatAddsToTheText) {
  auto s = Own(CFStringCreateMutable(nullptr, 0));
  CFStringAppendCString(s.get(), "[ Error ID =", kCFStringEncodingMacRoman);
  CFStringAppendFormat(s.get(), nullptr, CFSTR("%ld"), SInt32(-108));
  EXPECT_EQ(UTF8(s.get()), "[ Error ID =-108");
}

// The numeric conversions ignore the process locale. The test needs a locale with a decimal comma;
// it is skipped on machines that have none installed.
TEST(Format, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the returned text, so the name is copied before the loop.
  std::string saved = previous != nullptr ? previous : "C";
  const char* chosen = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"}) {
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  // Under a decimal comma, plain printf would write 2,72 and strtod would stop at the point in 2.5
  // and give 2.
  std::string formatted = Format("%0.2lf", 2.71828);
  auto number = Own(CFStringCreateWithCString(nullptr, "2.5", kCFStringEncodingUTF8));
  double value = CFStringGetDoubleValue(number.get());
  // Restored before the checks, so later tests run in the old locale whatever the outcome.
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(formatted, "2.72") << chosen;
  EXPECT_DOUBLE_EQ(value, 2.5) << chosen;
}

}  // namespace
