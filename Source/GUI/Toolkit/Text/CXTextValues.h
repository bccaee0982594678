// What the text views share: their creation event's parameters read by tag, a Core Foundation text as a
// length-prefixed string cut at a character boundary, a view's bounds as a QuickDraw rectangle, and
// decimal numbers read from and written to texts without overflow.
#pragma once

#include <cstdint>
#include <string>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"
#include "Toolbox/HIFramework/TCarbonEvent.h"
#include "Toolbox/HIGeometry.h"
#include "Toolbox/QuickDraw.h"

namespace cx_text {

inline bool HasParameter(const TCarbonEvent& inEvent, OSType inTag) { return inEvent.GetParameterSize(inTag) != 0; }

// The long of the tag; the value kept when the event has none.
inline void ReadLong(const TCarbonEvent& inEvent, OSType inTag, SInt32& ioValue) {
  SInt32 value = 0;
  if (inEvent.GetParameter(inTag, typeSInt32, &value) == noErr) ioValue = value;
}

// The text as UTF-8 into a Str255, cut to 255 bytes at a character boundary.
void CopyToStr255(CFStringRef inText, Str255 outText);
// A new string of the length-prefixed text (the caller releases it); null for none.
CFStringRef CreateString(const unsigned char* inText);
// A rectangle in the 16-bit range of QuickDraw, its edges truncated.
Rect ToRect(const CGRect& inRect);
// The leading decimal integer of the text (an optional sign, then digits), held in the 32-bit range; 0
// without one.
SInt32 LeadingInteger(const unsigned char* inText);
// The value in decimal, a leading "-" for negatives.
std::string Decimal(SInt64 inValue);
// A sum held in the 32-bit range.
inline SInt32 Clamp32(SInt64 inValue) {
  return static_cast<SInt32>(inValue < INT32_MIN ? INT32_MIN : inValue > INT32_MAX ? INT32_MAX : inValue);
}
// A double held in the range [inMinimum, inMaximum] and truncated towards zero; not a number gives the
// minimum.
SInt32 TruncateInto(double inValue, SInt32 inMinimum, SInt32 inMaximum);

}  // namespace cx_text
