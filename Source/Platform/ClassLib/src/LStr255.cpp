/*
 * Holds a string as a length byte followed by its text in a fixed buffer. The Assign and Append
 * overloads for other kinds of input turn it into a pointer and a length and end in one Append,
 * which limits the text to the room left. Assigning that way is appending after the length is set
 * to 0. A null pointer given to Assign or Append counts as empty text.
 */
#include "ClassLib/LStr255.h"

#include <cstdio>
#include <cstring>

#include "System/TextUtils.h"

LStr255::LStr255() { mString[0] = 0; }

LStr255::LStr255(const LStr255& inOther) { std::memcpy(mString, inOther.mString, inOther.Length() + 1u); }

LStr255::LStr255(ConstStringPtr inString) {
  mString[0] = 0;
  Assign(inString);
}

LStr255::LStr255(const char* inCString) {
  mString[0] = 0;
  Assign(inCString);
}

LStr255::LStr255(const void* inText, UInt32 inLength) {
  mString[0] = 0;
  Assign(inText, inLength);
}

LStr255::LStr255(SInt32 inNumber) {
  mString[0] = 0;
  Assign(inNumber);
}

LStr255::LStr255(char inChar) {
  mString[0] = 0;
  Assign(inChar);
}

LStr255::~LStr255() = default;

LStr255& LStr255::Assign(const LStr255& inOther) {
  if (this != &inOther) std::memcpy(mString, inOther.mString, inOther.Length() + 1u);
  return *this;
}

LStr255& LStr255::Assign(ConstStringPtr inString) {
  if (inString == nullptr) {
    mString[0] = 0;
    return *this;
  }
  // The length is passed by value before the other Assign clears it, so this string's own bytes
  // can be assigned to itself.
  return Assign(inString + 1, inString[0]);
}

LStr255& LStr255::Assign(const char* inCString) {
  return Assign(inCString, inCString ? static_cast<UInt32>(std::strlen(inCString)) : 0);
}

LStr255& LStr255::Assign(const void* inText, UInt32 inLength) {
  // The text may be a part of this string: Append reads it before moving it into place.
  mString[0] = 0;
  return Append(inText, inLength);
}

LStr255& LStr255::Assign(SInt32 inNumber) {
  // Room for the longest value, -2147483648, with 11 characters and the closing zero.
  char text[16];
  std::snprintf(text, sizeof(text), "%d", static_cast<int>(inNumber));
  return Assign(text);
}

LStr255& LStr255::Assign(char inChar) { return Assign(&inChar, 1); }

LStr255& LStr255::Append(const LStr255& inOther) {
  const LStr255 copy(inOther);  // appending the string to itself
  return Append(copy.TextPtr(), copy.Length());
}

LStr255& LStr255::Append(ConstStringPtr inString) {
  if (inString == nullptr) return *this;
  if (inString == mString) return Append(LStr255(*this));
  return Append(inString + 1, inString[0]);
}

LStr255& LStr255::Append(const char* inCString) {
  return Append(inCString, inCString ? static_cast<UInt32>(std::strlen(inCString)) : 0);
}

LStr255& LStr255::Append(const void* inText, UInt32 inLength) {
  if (inText == nullptr || inLength == 0) return *this;
  const UInt32 room = kMaxLength - Length();
  // Text beyond this count is dropped without an error.
  const UInt32 count = TextCutLength(static_cast<const UInt8*>(inText), inLength, room);
  // memmove, since the text may overlap the target in this same buffer. The length byte changes
  // last because the target is worked out from it.
  std::memmove(mString + 1 + Length(), inText, count);
  mString[0] = static_cast<UInt8>(Length() + count);
  return *this;
}

LStr255& LStr255::Append(char inChar) { return Append(&inChar, 1); }

bool LStr255::Equal(ConstStringPtr inA, ConstStringPtr inB) {
  // Only inB may be null, and then counts as empty; inA is read at once.
  if (inB == nullptr) return inA[0] == 0;
  return inA[0] == inB[0] && std::memcmp(inA + 1, inB + 1, inA[0]) == 0;
}

bool operator==(const LStr255& inA, const char* inB) {
  const size_t length = inB ? std::strlen(inB) : 0;
  // Comparing lengths first keeps memcmp within both texts.
  return length == inA.Length() && std::memcmp(inA.TextPtr(), inB ? inB : "", length) == 0;
}
