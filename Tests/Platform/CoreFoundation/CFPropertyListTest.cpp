// Property lists in XML: the writer's layout, round trips of every kind of value, and what the reader refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "CoreFoundation/CFArray.h"
#include "CoreFoundation/CFData.h"
#include "CoreFoundation/CFDictionary.h"
#include "CoreFoundation/CFNumber.h"
#include "CoreFoundation/CFPropertyList.h"
#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Testing/CFTesting.h"
#include "Support/CFTestSupport.h"
#include "Support/CaseName.h"

using cftest::Make;
using cftest::Own;
using cftest::UTF8;

namespace {

// Checks the XML property list reader and writer against each other and against fixed text. Parse
// wraps its text in a data object, calls the reader and turns the error object into a std::string,
// while Text unwraps what the writer returns. EveryKind is the shared sample for the layout and
// round-trip tests, and a parameterised suite feeds malformed documents to Parse. Two tests
// compare the live object count before and after, so a leak in the helpers would fail them too.
CFDataRef Bytes(const std::string& inText) {
  return CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(inText.data()), static_cast<CFIndex>(inText.size()));
}

// Null becomes a readable marker, so a failed write shows as a text mismatch, not a null
// dereference.
std::string Text(CFDataRef inData) {
  if (inData == nullptr) return "<null>";
  return std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(inData)), static_cast<size_t>(CFDataGetLength(inData)));
}

// Returns a reference the caller must release, or null on refusal. outError is overwritten on
// success as well, with the empty string, so no message survives from an earlier call.
CFPropertyListRef Parse(const std::string& inXML, std::string* outError = nullptr) {
  auto data = Own(Bytes(inXML));
  CFStringRef error = nullptr;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(nullptr, data.get(), kCFPropertyListImmutable, &error);
  if (outError != nullptr) *outError = error != nullptr ? UTF8(error) : std::string();
  // The text has been copied by now; without this release the live object count in the refusal
  // test would not return to its start.
  if (error != nullptr) CFRelease(error);
  return list;
}

// A dictionary of one of each kind: the keys out of order, so that the writer's sorting shows.
CFDictionaryRef EveryKind() {
  SInt64 integer = -42;
  double real = 0.1;
  // Four bytes are one full base64 group and one byte over, so the text form AP8QIA== shows the
  // padding as well.
  const UInt8 bytes[] = {0x00, 0xFF, 0x10, 0x20};
  auto i = Own(CFNumberCreate(nullptr, kCFNumberSInt64Type, &integer));
  auto r = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &real));
  auto d = Own(CFDataCreate(nullptr, bytes, 4));
  auto s = Own(Make("a < b & c"));
  // 366 days after 2001-01-01 is 2002-01-02, since 2001 has 365 days, and 3661 seconds are 1 h, 1
  // min and 1 s.
  auto date = Own(CFDateCreate(nullptr, 86400.0 * 366 + 3661.0));  // 2002-01-02T01:01:01Z
  const void* inner[] = {s.get(), kCFBooleanTrue};
  auto array = Own(CFArrayCreate(nullptr, inner, 2, &kCFTypeArrayCallBacks));
  auto empty = Own(CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                      &kCFTypeDictionaryValueCallBacks));
  auto k1 = Own(Make("real")), k2 = Own(Make("data")), k3 = Own(Make("int")), k4 = Own(Make("list")),
       k5 = Own(Make("empty")), k6 = Own(Make("when")), k7 = Own(Make("no"));
  const void* keys[] = {k1.get(), k2.get(), k3.get(), k4.get(), k5.get(), k6.get(), k7.get()};
  const void* values[] = {r.get(), d.get(), i.get(), array.get(), empty.get(), date.get(), kCFBooleanFalse};
  // The type callbacks make the dictionary retain its keys and values, so they outlive the holders
  // released on return. The count must match both parallel arrays.
  return CFDictionaryCreate(nullptr, keys, values, 7, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

// Compares the whole output, so key sorting, tab depth, escaping and the short form of an empty
// dictionary are all pinned; a change of layout must change this text too.
TEST(PropertyListXML, WriterLayoutIsFixed) {
  auto list = Own(EveryKind());
  auto xml = Own(CFPropertyListCreateXMLData(nullptr, list.get()));
  EXPECT_EQ(Text(xml.get()),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
            "\t<key>data</key>\n\t<data>AP8QIA==</data>\n"
            "\t<key>empty</key>\n\t<dict/>\n"
            "\t<key>int</key>\n\t<integer>-42</integer>\n"
            "\t<key>list</key>\n\t<array>\n\t\t<string>a &lt; b &amp; c</string>\n\t\t<true/>\n\t</array>\n"
            "\t<key>no</key>\n\t<false/>\n"
            "\t<key>real</key>\n\t<real>0.1</real>\n"
            "\t<key>when</key>\n\t<date>2002-01-02T01:01:01Z</date>\n"
            "</dict>\n</plist>\n");
}

TEST(PropertyListXML, EveryKindRoundTripsEqual) {
  // Taken outside the inner block, so that the holders have released the sample, the XML and the
  // copy before the count is read again.
  const SInt32 live = CFTesting::LiveObjectCount();
  {
    auto list = Own(EveryKind());
    auto xml = Own(CFPropertyListCreateXMLData(nullptr, list.get()));
    auto back = Own(Parse(Text(xml.get())));
    ASSERT_NE(back.get(), nullptr);
    EXPECT_TRUE(CFEqual(list.get(), back.get()));
  }
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);
}

// The input uses forms absent from the writer's output above: a byte order mark, a DOCTYPE, a
// comment, CDATA, character references and a signed integer between spaces.
TEST(PropertyListXML, ReaderTakesOtherWritersForms) {
  std::string error;
  auto list = Own(Parse("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"x.dtd\">\n<!-- made by hand -->\n"
                        "<plist version=\"1.0\"><dict><key>k</key><string><![CDATA[<raw> &]]>&#233;&#x4E2D;</string>"
                        "<key>n</key><integer> +7 </integer><key>s</key><string/></dict></plist>",
                        &error));
  ASSERT_NE(list.get(), nullptr) << error;
  auto k = Own(Make("k")), n = Own(Make("n")), s = Own(Make("s"));
  auto dict = static_cast<CFDictionaryRef>(list.get());
  // CDATA keeps its markup characters literally, and the references decode to U+00E9 (C3 A9) and
  // U+4E2D (E4 B8 AD), joined into one string.
  EXPECT_EQ(UTF8(static_cast<CFStringRef>(CFDictionaryGetValue(dict, k.get()))), "<raw> &\xC3\xA9\xE4\xB8\xAD");
  SInt32 seven = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(dict, n.get())), kCFNumberSInt32Type, &seven);
  EXPECT_EQ(seven, 7);
  EXPECT_EQ(UTF8(static_cast<CFStringRef>(CFDictionaryGetValue(dict, s.get()))), "");
  // a bare value without the plist element
  auto bare = Own(Parse("<real>2.5</real>"));
  ASSERT_NE(bare.get(), nullptr);
  EXPECT_EQ(CFGetTypeID(bare.get()), CFNumberGetTypeID());
}

// Nested(2) gives two opening and two closing tags, one empty array inside another, so the
// argument is the number of open elements at the deepest point.
std::string Nested(int inDepth) {
  std::string xml;
  for (int i = 0; i < inDepth; ++i) xml += "<array>";
  for (int i = 0; i < inDepth; ++i) xml += "</array>";
  return xml;
}

struct Refusal {
  const char* what;
  std::string xml;
};
void PrintTo(const Refusal& inRefusal, std::ostream* outStream) { *outStream << inRefusal.what; }

class PropertyListRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(PropertyListRefusals, AnswerNullAndSaySo) {
  const SInt32 live = CFTesting::LiveObjectCount();
  std::string error;
  EXPECT_EQ(Parse(GetParam().xml, &error), nullptr);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(CFTesting::LiveObjectCount(), live);  // what was read before the fault is freed
}

// Several cases sit just past an edge: 33 arrays against the 32 accepted below,
// 9223372036854775808 is 2^63, one above the largest signed 64-bit value, 1e999 overflows a
// double, and 2001 was no leap year.
INSTANTIATE_TEST_SUITE_P(
    Reader, PropertyListRefusals,
    testing::Values(Refusal{"nesting over 32", Nested(33)},
                    Refusal{"unknown element", "<plist><dict><key>a</key><uid>1</uid></dict></plist>"},
                    Refusal{"unknown entity", "<string>&nbsp;</string>"},
                    Refusal{"real nan", "<real>nan</real>"}, Refusal{"real infinite", "<real>1e999</real>"},
                    Refusal{"real inf text", "<real>inf</real>"},
                    Refusal{"integer beyond 64 bits", "<integer>9223372036854775808</integer>"},
                    Refusal{"integer with letters", "<integer>12a</integer>"},
                    Refusal{"base64 with other characters", "<data>AP8*</data>"},
                    Refusal{"impossible date", "<date>2001-02-29T00:00:00Z</date>"},
                    Refusal{"key without value", "<dict><key>a</key></dict>"},
                    Refusal{"value without key", "<dict><string>a</string></dict>"},
                    Refusal{"mismatched close", "<array></dict>"},
                    Refusal{"unterminated", "<plist><array><string>a"},
                    Refusal{"text after the root", "<true/>junk"},
                    Refusal{"two values in plist", "<plist><true/><false/></plist>"},
                    Refusal{"not UTF-8", "<string>\xFF\xFE</string>"}, Refusal{"empty", ""},
                    Refusal{"element inside string", "<string>a<b/></string>"}),
    [](const testing::TestParamInfo<Refusal>& info) { return tph::test::CaseName(info.param.what); });

TEST(PropertyListXML, DepthAndSizeLimits) {
  auto deepest = Own(Parse(Nested(32)));
  EXPECT_NE(deepest.get(), nullptr);
  // over 16 MiB is refused before it is read
  std::string big = "<string>" + std::string(size_t(kCFPropertyListMaxXMLBytes), 'a') + "</string>";
  std::string error;
  // The payload alone is as long as the limit and the two tags add 17 bytes, so the text is over
  // it by that much.
  EXPECT_EQ(Parse(big, &error), nullptr);
  EXPECT_NE(error.find("16 MiB"), std::string::npos);
  // Null data is answered with null, and the error pointer may be null too.
  EXPECT_EQ(CFPropertyListCreateFromXMLData(nullptr, nullptr, 0, nullptr), nullptr);
}

TEST(PropertyListXML, WriterRefusesWhatTheFormCannotHold) {
  double nan = std::numeric_limits<double>::quiet_NaN();
  auto real = Own(CFNumberCreate(nullptr, kCFNumberFloat64Type, &nan));
  EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, real.get()), nullptr);
  SInt32 one = 1;
  auto number = Own(CFNumberCreate(nullptr, kCFNumberSInt32Type, &one));
  const void* keys[] = {number.get()};
  const void* values[] = {number.get()};
  // The dictionary itself accepts a number as key. The same number would be a valid value, so the
  // key alone makes the writer refuse.
  auto dict = Own(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                     &kCFTypeDictionaryValueCallBacks));
  EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, dict.get()), nullptr);  // a key that is not a string
  EXPECT_EQ(CFPropertyListCreateXMLData(nullptr, nullptr), nullptr);
}

}  // namespace
