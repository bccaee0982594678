// Holds one immutable Core Foundation string.
#pragma once

#include "CoreFoundation/CFString.h"
#include "CoreFoundation/Wrappers/TCFType.h"

class TString : public TCFType {
public:
  TString();
  // A new string made from the Str255 text in the encoding (0: the program's text).
  TString(unsigned char const* text, UInt32 encoding);
  // kCFOwnershipCopy makes an immutable copy and adopts it; adopt and retain as in SetCFRef.
  TString(CFStringRef string, CFOwnership ownership);
  virtual ~TString();

  CFStringRef GetStringRef() const { return static_cast<CFStringRef>(mCFRef); }
  operator CFStringRef() const { return GetStringRef(); }

  // The length in UTF-16 units (0 when empty).
  CFIndex GetLength() const;
  // Copies the units [start, start + length) into buffer (kept within the string).
  void GetCharacters(SInt32 start, SInt32 length, UniChar* buffer) const;
  // The text as a Str255 in the buffer of size bytes; false (and the empty text) when it does not fit
  // or does not convert, or when the holder is empty.
  Boolean GetString(unsigned char* buffer, SInt32 size, UInt32 encoding) const;
  // The first occurrence of text with the compare options; {kCFNotFound, 0} when absent.
  CFRange Find(CFStringRef text, UInt32 options) const;
  // Whether the string ends with text (case-sensitive).
  Boolean HasSuffix(CFStringRef text) const;
};
