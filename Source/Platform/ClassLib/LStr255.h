// A length-prefixed string object of 256 bytes (length byte and up to 255 bytes of UTF-8). Every assign
// and append cuts the text at 255 bytes on a character boundary.
#pragma once

#include <concepts>

#include "System/MacTypes.h"

class LStr255 {
public:
  enum { kMaxLength = 255 };

  LStr255();
  LStr255(const LStr255& inOther);
  LStr255(ConstStringPtr inString);
  LStr255(const char* inCString);
  LStr255(const void* inText, UInt32 inLength);
  explicit LStr255(SInt32 inNumber);
  explicit LStr255(char inChar);
  virtual ~LStr255();

  LStr255& operator=(const LStr255& inOther) { return Assign(inOther); }
  LStr255& operator=(ConstStringPtr inString) { return Assign(inString); }
  LStr255& operator=(const char* inCString) { return Assign(inCString); }
  LStr255& operator=(char inChar) { return Assign(inChar); }

  LStr255& Assign(const LStr255& inOther);
  LStr255& Assign(ConstStringPtr inString);
  LStr255& Assign(const char* inCString);
  LStr255& Assign(const void* inText, UInt32 inLength);
  LStr255& Assign(SInt32 inNumber);
  LStr255& Assign(char inChar);

  LStr255& Append(const LStr255& inOther);
  LStr255& Append(ConstStringPtr inString);
  LStr255& Append(const char* inCString);
  LStr255& Append(const void* inText, UInt32 inLength);
  LStr255& Append(char inChar);

  LStr255& operator+=(const LStr255& inOther) { return Append(inOther); }
  LStr255& operator+=(ConstStringPtr inString) { return Append(inString); }
  LStr255& operator+=(const char* inCString) { return Append(inCString); }
  LStr255& operator+=(char inChar) { return Append(inChar); }

  UInt8 Length() const { return mString[0]; }
  static UInt8 GetMaxLength() { return kMaxLength; }
  // The text bytes (after the length byte).
  UInt8* TextPtr() { return mString + 1; }
  const UInt8* TextPtr() const { return mString + 1; }

  operator StringPtr() { return mString; }
  operator ConstStringPtr() const { return mString; }

  // The byte at a 1-based position (0 is the length byte).
  template <std::integral I>
  unsigned char& operator[](I inIndex) {
    return mString[static_cast<UInt8>(inIndex)];
  }
  template <std::integral I>
  const unsigned char& operator[](I inIndex) const {
    return mString[static_cast<UInt8>(inIndex)];
  }

  friend bool operator==(const LStr255& inA, const LStr255& inB) { return Equal(inA.mString, inB.mString); }
  friend bool operator==(const LStr255& inA, ConstStringPtr inB) { return Equal(inA.mString, inB); }
  friend bool operator==(const LStr255& inA, const char* inB);

private:
  static bool Equal(ConstStringPtr inA, ConstStringPtr inB);

  Str255 mString;
};
