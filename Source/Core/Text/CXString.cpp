#include "Core/Text/CXString.h"

#include <cmath>
#include <limits>

#include "CoreFoundation/CFString.h"

CXString::CXString(SInt32 inMaxLength) : TMutableString(inMaxLength) {}

CXString::CXString(ConstStr255Param inText, SInt32 inMaxLength, UInt32 inEncoding)
    : TMutableString(inText, inMaxLength, inEncoding) {}

CXString::CXString(const char* inText, SInt32 inMaxLength, UInt32 inEncoding)
    : TMutableString(inText, inMaxLength, inEncoding) {}

CXString::CXString(CFStringRef inString, SInt32 inMaxLength, CFOwnership inOwnership)
    : TMutableString(inString, inMaxLength, inOwnership) {}

CXString::CXString(const CXString& inOther) : TMutableString(inOther.GetStringRef(), 0, kCFOwnershipCopy) {}

CXString& CXString::operator=(const CXString& inOther) {
  if (this != &inOther) Assign(inOther.GetStringRef());
  return *this;
}

CXString::~CXString() = default;

void CXString::Clear() {
  CFMutableStringRef text = GetMutableStringRef();
  if (text) CFStringDelete(text, CFRangeMake(0, CFStringGetLength(text)));
}

void CXString::Assign(CFStringRef inText) {
  Clear();
  if (inText && GetMutableStringRef()) CFStringAppend(GetMutableStringRef(), inText);
}

void CXString::Assign(const unsigned char* inText) {
  Clear();
  if (inText && GetMutableStringRef()) CFStringAppendPascalString(GetMutableStringRef(), inText, kCFStringEncodingMacRoman);
}

void CXString::Assign(const char* inText) {
  Clear();
  if (inText && GetMutableStringRef()) CFStringAppendCString(GetMutableStringRef(), inText, kCFStringEncodingMacRoman);
}

void CXString::Assign(SInt32 inValue, SInt32 inWidth) {
  Clear();
  CFStringRef format = CFSTR("%ld");
  switch (inWidth) {
    case 2:
      format = CFSTR("%02ld");
      break;
    case 3:
      format = CFSTR("%03ld");
      break;
    case 4:
      format = CFSTR("%04ld");
      break;
    default:
      break;
  }
  if (GetMutableStringRef()) CFStringAppendFormat(GetMutableStringRef(), nullptr, format, inValue);
}

void CXString::Assign(SInt16 inValue, SInt32 inWidth) { Assign(static_cast<SInt32>(inValue), inWidth); }

void CXString::Assign(double inValue, SInt32 inDecimals) {
  Clear();
  CFMutableStringRef text = GetMutableStringRef();
  if (text == nullptr) return;
  switch (inDecimals) {
    case 0: {
      // Truncated toward zero, held within the 32-bit range; not-a-number shows 0.
      double truncated = std::isnan(inValue) ? 0.0 : std::trunc(inValue);
      if (truncated > std::numeric_limits<SInt32>::max()) truncated = std::numeric_limits<SInt32>::max();
      if (truncated < std::numeric_limits<SInt32>::min()) truncated = std::numeric_limits<SInt32>::min();
      CFStringAppendFormat(text, nullptr, CFSTR("%ld"), static_cast<SInt32>(truncated));
      break;
    }
    case 1:
      CFStringAppendFormat(text, nullptr, CFSTR("%0.1lf"), inValue);
      break;
    case 2:
      CFStringAppendFormat(text, nullptr, CFSTR("%0.2lf"), inValue);
      break;
    case 3:
      CFStringAppendFormat(text, nullptr, CFSTR("%0.3lf"), inValue);
      break;
    case 4:
      CFStringAppendFormat(text, nullptr, CFSTR("%0.4lf"), inValue);
      break;
    default:
      CFStringAppendFormat(text, nullptr, CFSTR("%lf"), inValue);
      break;
  }
}

void CXString::AssignTime(SInt32 inHours, SInt32 inMinutes, SInt32 inSeconds, SInt32 inMilliseconds) {
  Clear();
  if (inHours < 0 || inMinutes < 0 || inSeconds < 0 || inMilliseconds < 0)
    inHours = inMinutes = inSeconds = inMilliseconds = 0;
  if (GetMutableStringRef())
    CFStringAppendFormat(GetMutableStringRef(), nullptr, CFSTR("%02d:%02d:%02d:%03d"), inHours, inMinutes, inSeconds,
                         inMilliseconds);
}

void CXString::AssignTime(SInt32 inMilliseconds) {
  if (inMilliseconds < 0) {
    AssignTime(0, 0, 0, 0);
    return;
  }
  AssignTime(inMilliseconds / 3600000, (inMilliseconds / 60000) % 60, (inMilliseconds / 1000) % 60,
             inMilliseconds % 1000);
}

void CXString::AppendSInt32(SInt32 inValue) {
  if (GetMutableStringRef()) CFStringAppendFormat(GetMutableStringRef(), nullptr, CFSTR("%ld"), inValue);
}

CXString& CXString::operator=(CFStringRef inText) {
  Assign(inText);
  return *this;
}

CXString& CXString::operator=(const unsigned char* inText) {
  Assign(inText);
  return *this;
}

CXString& CXString::operator=(const char* inText) {
  Assign(inText);
  return *this;
}

CXString& CXString::operator=(SInt32 inValue) {
  Assign(inValue, SInt32{1});
  return *this;
}

CXString& CXString::operator+=(const char* inText) {
  if (inText && GetMutableStringRef()) CFStringAppendCString(GetMutableStringRef(), inText, kCFStringEncodingMacRoman);
  return *this;
}

CXString& CXString::operator+=(const unsigned char* inText) {
  if (inText && GetMutableStringRef()) CFStringAppendPascalString(GetMutableStringRef(), inText, kCFStringEncodingMacRoman);
  return *this;
}

CXString& CXString::operator+=(CFStringRef inText) {
  if (inText && GetMutableStringRef()) CFStringAppend(GetMutableStringRef(), inText);
  return *this;
}

CXString& CXString::operator+=(const CXString& inText) { return *this += inText.GetStringRef(); }

CXString& CXString::operator+=(SInt32 inValue) {
  AppendSInt32(inValue);
  return *this;
}
