// Holds one mutable Core Foundation string. A maximum length above 0 is kept by the string itself:
// text beyond it is cut at a character boundary.
#pragma once

#include "CoreFoundation/Wrappers/TString.h"

class TMutableString : public TString {
public:
  // A new empty string (maxLength 0: unlimited).
  explicit TMutableString(SInt32 maxLength);
  // A new string, then the Str255 text appended in the encoding.
  TMutableString(unsigned char const* text, SInt32 maxLength, UInt32 encoding);
  // A new string, then the C string appended in the encoding.
  TMutableString(char const* text, SInt32 maxLength, UInt32 encoding);
  // kCFOwnershipCopy makes a mutable copy with maxLength and adopts it; adopt and retain as in
  // SetCFRef (the string must then be mutable).
  TMutableString(CFStringRef string, SInt32 maxLength, CFOwnership ownership);
  virtual ~TMutableString();

  CFMutableStringRef GetMutableStringRef() const { return const_cast<CFMutableStringRef>(GetStringRef()); }

  void Append(CFStringRef text);
  void Append(unsigned char const* text, UInt32 encoding);
  void Append(char const* text, UInt32 encoding);
  // Removes the units [start, start + length).
  void Delete(SInt32 start, SInt32 length);
  // Replaces the whole contents.
  void Replace(CFStringRef text);
  // Removes repeated occurrences of characters from both ends.
  void Trim(CFStringRef characters);
};
