// Copying, joining, comparing and converting length-prefixed strings (Str255), C strings and Core
// Foundation strings. A Str255 holds UTF-8 text; every cut to a maximum length falls on a character
// boundary. Destination sizes are the caller's responsibility, as the lengths given say.
#pragma once

#include "CoreFoundation/CFBase.h"
#include "Files/HFSUniStr255.h"
#include "System/MacTypes.h"

class CStrUtilities {
public:
  CStrUtilities() = delete;

  // The C string's characters up to its zero byte, at most min(max, 255) bytes.
  static unsigned char* C2PStrCpy(const char* inSrc, unsigned char* outDst, SInt16 inMax);
  // min(length, max) bytes and a zero byte (dst holds max + 1 bytes).
  static char* P2CStrCpy(const unsigned char* inSrc, char* outDst, SInt16 inMax);
  static unsigned char* Pstrcpy(const unsigned char* inSrc, unsigned char* outDst, SInt16 inMax);
  static unsigned char* Pstrcpy(const unsigned char* inSrc, unsigned char* outDst);
  // Appends src to dst; the result is never longer than max.
  static unsigned char* Pstrcat(unsigned char* ioDst, const unsigned char* inSrc, SInt16 inMax);
  // Length bytes and all characters equal (case matters).
  static Boolean Pstrcompare(const unsigned char* inA, const unsigned char* inB);
  // The last min(length, n) bytes of src (starting on a character boundary).
  static unsigned char* GetLastNChars(const unsigned char* inSrc, unsigned char* outDst, UInt32 inN);
  // Replaces every "(" and ")" by a space.
  static void CheckMenuName(unsigned char* ioText);

  // The string's first 8 (4) characters as hexadecimal digits, the first the most significant; a
  // character that is not a hexadecimal digit counts as 0.
  static UInt32 HexToLong(const unsigned char* inText);
  static UInt16 HexToShort(const unsigned char* inText);
  // 'abcd' with the apostrophes: six characters.
  static unsigned char* OSType2Str(UInt32 inCode, unsigned char* outDst);
  static unsigned char* Float2String(float inValue, unsigned char* outDst);
  // New mutable strings ("%d", "%f"); the caller releases them. Null when they cannot be made.
  static CFMutableStringRef Num2String(SInt32 inValue);
  static CFMutableStringRef Double2String(double inValue);
  static SInt32 String2Num(CFStringRef inText);
  static double String2Double(CFStringRef inText);
  // The first min(length, 255) UTF-16 units of src (never half a surrogate pair); 0 or "nilP".
  static SInt16 CFStringRefToHFSUniStr255(CFStringRef inSrc, HFSUniStr255* outDst);
};
