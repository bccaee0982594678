// The program's mutable text: alert messages and detail lines, window and field texts, numbers with a
// fixed number of digits or decimals, and clock times. Holds one mutable Core Foundation string.
#pragma once

#include "CoreFoundation/Wrappers/TMutableString.h"

class CXString : public TMutableString {
public:
  explicit CXString(SInt32 inMaxLength = 0);
  explicit CXString(ConstStr255Param inText, SInt32 inMaxLength = 0, UInt32 inEncoding = 0);
  explicit CXString(const char* inText, SInt32 inMaxLength = 0, UInt32 inEncoding = 0);
  CXString(CFStringRef inString, SInt32 inMaxLength, CFOwnership inOwnership);
  CXString(const CXString& inOther);
  CXString& operator=(const CXString& inOther);
  ~CXString() override;

  virtual void Assign(CFStringRef inText);
  virtual void Assign(const unsigned char* inText);
  virtual void Assign(const char* inText);
  // The decimal value, zero-padded for widths 2 to 4; any other width prints the value as it is.
  virtual void Assign(SInt32 inValue, SInt32 inWidth);
  virtual void Assign(SInt16 inValue, SInt32 inWidth);
  // 0 decimals: the value truncated toward zero; 1 to 4 decimals as asked; any other count six decimals.
  virtual void Assign(double inValue, SInt32 inDecimals);
  // "hh:mm:ss:mmm"; all zeros when any part is negative.
  virtual void AssignTime(SInt32 inHours, SInt32 inMinutes, SInt32 inSeconds, SInt32 inMilliseconds);
  virtual void AssignTime(SInt32 inMilliseconds);
  virtual void AppendSInt32(SInt32 inValue);

  void Clear();

  CXString& operator=(CFStringRef inText);
  CXString& operator=(const unsigned char* inText);
  CXString& operator=(const char* inText);
  CXString& operator=(SInt32 inValue);

  CXString& operator+=(const char* inText);
  CXString& operator+=(const unsigned char* inText);
  CXString& operator+=(CFStringRef inText);
  CXString& operator+=(const CXString& inText);
  CXString& operator+=(SInt32 inValue);
};
