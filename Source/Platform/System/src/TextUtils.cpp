#include "System/TextUtils.h"

#include <cstdio>
#include <cstring>

#include "System/TextFolding.h"

using platform::system::DecodeProgramText;
using platform::system::FoldText;

void StringToNum(ConstStr255Param theString, SInt32* theNum) {
  if (theNum == nullptr) return;
  *theNum = 0;
  if (theString == nullptr) return;
  const UInt32 length = theString[0];
  UInt32 i = 1;
  bool negative = false;
  if (i <= length && (theString[i] == '-' || theString[i] == '+')) {
    negative = theString[i] == '-';
    ++i;
  }
  // Accumulated as a negative number so that the SInt32 minimum is reachable.
  constexpr SInt64 kFloor = -(SInt64{1} << 32);
  SInt64 value = 0;
  for (; i <= length && theString[i] >= '0' && theString[i] <= '9'; ++i) {
    value = value * 10 - (theString[i] - '0');
    if (value < kFloor) value = kFloor;  // already beyond either limit
  }
  if (!negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  *theNum = static_cast<SInt32>(value);
}

void NumToString(SInt32 theNum, Str255 theString) {
  if (theString == nullptr) return;
  char text[16];
  const int n = std::snprintf(text, sizeof(text), "%d", static_cast<int>(theNum));
  theString[0] = static_cast<UInt8>(n);
  std::memcpy(theString + 1, text, static_cast<size_t>(n));
}

Boolean EqualString(ConstStr255Param str1, ConstStr255Param str2, Boolean caseSens, Boolean diacSens) {
  static const UInt8 kEmpty[1] = {0};
  if (str1 == nullptr) str1 = kEmpty;
  if (str2 == nullptr) str2 = kEmpty;
  if (caseSens && diacSens) return str1[0] == str2[0] && std::memcmp(str1 + 1, str2 + 1, str1[0]) == 0;
  const std::u32string a = FoldText(DecodeProgramText(str1 + 1, str1[0]), caseSens, diacSens);
  const std::u32string b = FoldText(DecodeProgramText(str2 + 1, str2[0]), caseSens, diacSens);
  return a == b;
}

SInt16 CompareText(const void* aPtr, const void* bPtr, SInt16 aLen, SInt16 bLen, Handle /*itl2Handle*/) {
  const UInt32 lengthA = (aPtr != nullptr && aLen > 0) ? static_cast<UInt32>(aLen) : 0;
  const UInt32 lengthB = (bPtr != nullptr && bLen > 0) ? static_cast<UInt32>(bLen) : 0;
  const std::u32string a = DecodeProgramText(static_cast<const UInt8*>(aPtr), lengthA);
  const std::u32string b = DecodeProgramText(static_cast<const UInt8*>(bPtr), lengthB);
  const int primary = FoldText(a, false, false).compare(FoldText(b, false, false));
  if (primary != 0) return primary < 0 ? -1 : 1;
  const int tie = a.compare(b);
  return tie < 0 ? -1 : (tie > 0 ? 1 : 0);
}

UInt32 TextCutLength(const UInt8* text, UInt32 length, UInt32 maxBytes) {
  if (text == nullptr) return 0;
  if (length <= maxBytes) return length;
  // text[maxBytes] is the first byte left out. When it continues a character, back up to that character's
  // lead byte, provided the bytes form a UTF-8 sequence (text that is not UTF-8 is cut where asked).
  UInt32 cut = maxBytes;
  UInt32 back = 0;
  while (back < 3 && cut > 0 && (text[cut] & 0xC0) == 0x80) {
    --cut;
    ++back;
  }
  if (back == 0) return maxBytes;
  const UInt8 lead = text[cut];
  UInt32 sequence = 0;
  if ((lead & 0xE0) == 0xC0) sequence = 2;
  else if ((lead & 0xF0) == 0xE0) sequence = 3;
  else if ((lead & 0xF8) == 0xF0) sequence = 4;
  if (sequence > back) return cut;  // the character at cut would end beyond maxBytes
  return maxBytes;
}
