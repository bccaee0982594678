/*
 * Converts between Core Foundation texts, length-prefixed strings, rectangles and numbers, holding
 * results within the range of the target type. The functions keep no state and can be called in
 * any order.
 */
#include "GUI/Toolkit/Text/CXTextValues.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cx_text {

void CopyToStr255(CFStringRef inText, Str255 outText) {
  outText[0] = 0;
  if (inText == nullptr) return;
  CFIndex used = 0;
  // The text goes in after the length byte, with room for 255 bytes. Two hundred two-byte
  // characters stop at 127 whole ones, so the length is 254.
  CFStringGetBytes(inText, CFRangeMake(0, CFStringGetLength(inText)), kCFStringEncodingUTF8, '?', false, outText + 1,
                   255, &used);
  outText[0] = static_cast<UInt8>(std::clamp<CFIndex>(used, 0, 255));
}

CFStringRef CreateString(const unsigned char* inText) {
  if (inText == nullptr) return nullptr;
  return CFStringCreateWithPascalString(kCFAllocatorDefault, inText, kCFStringEncodingMacRoman);
}

Rect ToRect(const CGRect& inRect) {
  auto edge = [](double inValue) {
    // Infinity and not a number become 0 before the cast. Other edges are cut and clamped one by
    // one: -3.7 gives -3, 40000 gives 32767.
    if (!std::isfinite(inValue)) return SInt16{0};
    return static_cast<SInt16>(std::clamp<double>(std::trunc(inValue), INT16_MIN, INT16_MAX));
  };
  return Rect{edge(inRect.origin.y), edge(inRect.origin.x), edge(inRect.origin.y + inRect.size.height),
              edge(inRect.origin.x + inRect.size.width)};
}

SInt32 LeadingInteger(const unsigned char* inText) {
  if (inText == nullptr) return 0;
  const size_t length = inText[0];
  size_t i = 1;
  while (i <= length && (inText[i] == ' ' || inText[i] == '\t')) ++i;
  bool negative = false;
  if (i <= length && (inText[i] == '-' || inText[i] == '+')) negative = inText[i++] == '-';
  SInt64 value = 0;
  for (; i <= length && inText[i] >= '0' && inText[i] <= '9'; ++i) {
    // The cap stops long digit runs from overflowing 64 bits yet stays beyond the 32-bit range, so
    // Clamp32 still sees an overflow: 9999999999 ends as 2147483647.
    value = std::min<SInt64>(value * 10 + (inText[i] - '0'), SInt64{1} << 32);
  }
  return Clamp32(negative ? -value : value);
}

std::string Decimal(SInt64 inValue) { return std::to_string(inValue); }

SInt32 TruncateInto(double inValue, SInt32 inMinimum, SInt32 inMaximum) {
  if (std::isnan(inValue)) return inMinimum;
  // A maximum below the minimum is raised to it, since clamp needs ordered bounds: 7.9 in 5 to 3
  // gives 5.
  const double held = std::clamp(std::trunc(inValue), static_cast<double>(inMinimum),
                                 static_cast<double>(std::max(inMinimum, inMaximum)));
  return static_cast<SInt32>(held);
}

}  // namespace cx_text
