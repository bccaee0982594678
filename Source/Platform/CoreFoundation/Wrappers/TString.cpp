/*
 * Gives null-tolerant access to a Core Foundation string kept in the base class's reference. The
 * constructors hand SetCFRef either a string they have just created, with adopt so that its
 * creation reference is taken over, or the caller's string with the caller's ownership. The
 * queries test the reference first and answer for an empty holder themselves, so no CFString
 * function is called on a null string.
 */
#include "CoreFoundation/Wrappers/TString.h"

TString::TString() = default;

TString::TString(unsigned char const* text, UInt32 encoding) {
  if (text != nullptr) SetCFRef(CFStringCreateWithPascalString(nullptr, text, encoding), kCFOwnershipAdopt);
}

TString::TString(CFStringRef string, CFOwnership ownership) {
  if (ownership == kCFOwnershipCopy) {
    if (string != nullptr) SetCFRef(CFStringCreateCopy(nullptr, string), kCFOwnershipAdopt);
  } else {
    SetCFRef(string, ownership);
  }
}

TString::~TString() = default;

CFIndex TString::GetLength() const { return GetStringRef() != nullptr ? CFStringGetLength(GetStringRef()) : 0; }

void TString::GetCharacters(SInt32 start, SInt32 length, UniChar* buffer) const {
  if (GetStringRef() != nullptr) CFStringGetCharacters(GetStringRef(), CFRangeMake(start, length), buffer);
}

Boolean TString::GetString(unsigned char* buffer, SInt32 size, UInt32 encoding) const {
  if (buffer == nullptr || size <= 0) return false;
  if (GetStringRef() == nullptr) {
    // A zero length byte makes the buffer a valid empty Pascal string.
    buffer[0] = 0;
    return false;
  }
  return CFStringGetPascalString(GetStringRef(), buffer, size, encoding);
}

CFRange TString::Find(CFStringRef text, UInt32 options) const {
  if (GetStringRef() == nullptr || text == nullptr) return CFRangeMake(kCFNotFound, 0);
  return CFStringFind(GetStringRef(), text, options);
}

Boolean TString::HasSuffix(CFStringRef text) const {
  return GetStringRef() != nullptr && text != nullptr && CFStringHasSuffix(GetStringRef(), text);
}
