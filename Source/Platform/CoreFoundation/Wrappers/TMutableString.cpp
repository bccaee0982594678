/*
 * Creates or takes over a mutable string and forwards edits to it. The constructors settle what
 * the holder owns; each edit then checks for an empty holder and, where it takes text, for null
 * text, and does nothing in either case.
 */
#include "CoreFoundation/Wrappers/TMutableString.h"

TMutableString::TMutableString(SInt32 maxLength) {
  SetCFRef(CFStringCreateMutable(nullptr, maxLength), kCFOwnershipAdopt);
}

TMutableString::TMutableString(unsigned char const* text, SInt32 maxLength, UInt32 encoding)
    : TMutableString(maxLength) {
  // The delegated constructor has to run first, because Append does nothing while no string is
  // held.
  Append(text, encoding);
}

TMutableString::TMutableString(char const* text, SInt32 maxLength, UInt32 encoding) : TMutableString(maxLength) {
  Append(text, encoding);
}

TMutableString::TMutableString(CFStringRef string, SInt32 maxLength, CFOwnership ownership) {
  if (ownership == kCFOwnershipCopy) {
    // A null source leaves the holder empty rather than holding an empty string, so later edits
    // have no effect.
    if (string != nullptr) SetCFRef(CFStringCreateMutableCopy(nullptr, maxLength, string), kCFOwnershipAdopt);
  } else {
    SetCFRef(string, ownership);
  }
}

TMutableString::~TMutableString() = default;

void TMutableString::Append(CFStringRef text) {
  if (GetMutableStringRef() != nullptr && text != nullptr) CFStringAppend(GetMutableStringRef(), text);
}

void TMutableString::Append(unsigned char const* text, UInt32 encoding) {
  if (GetMutableStringRef() != nullptr && text != nullptr) {
    // The first byte of text is its length: the bytes 3, 'a', 'b', 'c' append "abc" without
    // needing a terminating zero.
    CFStringAppendPascalString(GetMutableStringRef(), text, encoding);
  }
}

void TMutableString::Append(char const* text, UInt32 encoding) {
  if (GetMutableStringRef() != nullptr && text != nullptr) CFStringAppendCString(GetMutableStringRef(), text, encoding);
}

void TMutableString::Delete(SInt32 start, SInt32 length) {
  // Start 2 with length 3 removes units 2, 3 and 4.
  if (GetMutableStringRef() != nullptr) CFStringDelete(GetMutableStringRef(), CFRangeMake(start, length));
}

void TMutableString::Replace(CFStringRef text) {
  if (GetMutableStringRef() != nullptr && text != nullptr) CFStringReplaceAll(GetMutableStringRef(), text);
}

void TMutableString::Trim(CFStringRef characters) {
  if (GetMutableStringRef() != nullptr && characters != nullptr) CFStringTrim(GetMutableStringRef(), characters);
}
