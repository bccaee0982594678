#include "Core/Text/CStrUtilities.h"

#include <algorithm>
#include <cstring>

#include "ClassLib/LException.h"
#include "CoreFoundation/CFString.h"
#include "System/ByteOrder.h"
#include "System/TextUtils.h"

namespace {

UInt32 sCut(const unsigned char* inText, UInt32 inLength, SInt32 inMax) {
  if (inMax <= 0) return 0;
  return TextCutLength(inText, inLength, static_cast<UInt32>(inMax));
}

int sHexDigit(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

// Reads at most inDigits characters of the string; a shorter string gives the value of the characters
// it has (the bytes beyond its length are not the string's).
UInt32 sHexValue(const unsigned char* inText, int inDigits) {
  if (inText == nullptr) return 0;
  int count = std::min<int>(inDigits, inText[0]);
  UInt32 value = 0;
  for (int i = 1; i <= count; ++i) value = (value << 4) | static_cast<UInt32>(sHexDigit(inText[i]));
  return value;
}

}  // namespace

unsigned char* CStrUtilities::C2PStrCpy(const char* inSrc, unsigned char* outDst, SInt16 inMax) {
  const size_t length = inSrc ? std::strlen(inSrc) : 0;
  const UInt32 cut = sCut(reinterpret_cast<const unsigned char*>(inSrc), static_cast<UInt32>(std::min<size_t>(length, 1024)),
                          std::min<SInt32>(inMax, 255));
  if (cut) std::memmove(outDst + 1, inSrc, cut);
  outDst[0] = static_cast<unsigned char>(cut);
  return outDst;
}

char* CStrUtilities::P2CStrCpy(const unsigned char* inSrc, char* outDst, SInt16 inMax) {
  const UInt32 cut = sCut(inSrc + 1, inSrc[0], inMax);
  if (cut) std::memmove(outDst, inSrc + 1, cut);
  outDst[cut] = 0;
  return outDst;
}

unsigned char* CStrUtilities::Pstrcpy(const unsigned char* inSrc, unsigned char* outDst, SInt16 inMax) {
  const UInt32 cut = sCut(inSrc + 1, inSrc[0], std::min<SInt32>(inMax, 255));
  if (cut) std::memmove(outDst + 1, inSrc + 1, cut);
  outDst[0] = static_cast<unsigned char>(cut);
  return outDst;
}

unsigned char* CStrUtilities::Pstrcpy(const unsigned char* inSrc, unsigned char* outDst) {
  std::memmove(outDst, inSrc, static_cast<size_t>(inSrc[0]) + 1);
  return outDst;
}

unsigned char* CStrUtilities::Pstrcat(unsigned char* ioDst, const unsigned char* inSrc, SInt16 inMax) {
  const SInt32 room = std::min<SInt32>(inMax, 255) - ioDst[0];
  const UInt32 cut = sCut(inSrc + 1, inSrc[0], room);
  if (cut) std::memmove(ioDst + 1 + ioDst[0], inSrc + 1, cut);
  ioDst[0] = static_cast<unsigned char>(ioDst[0] + cut);
  return ioDst;
}

Boolean CStrUtilities::Pstrcompare(const unsigned char* inA, const unsigned char* inB) {
  return inA[0] == inB[0] && std::memcmp(inA + 1, inB + 1, inA[0]) == 0;
}

unsigned char* CStrUtilities::GetLastNChars(const unsigned char* inSrc, unsigned char* outDst, UInt32 inN) {
  UInt32 length = inSrc[0];
  UInt32 start = length > inN ? length - inN : 0;
  // Begin on a character boundary: skip UTF-8 continuation bytes.
  while (start < length && (inSrc[1 + start] & 0xC0) == 0x80) ++start;
  const UInt32 count = length - start;
  std::memmove(outDst + 1, inSrc + 1 + start, count);
  outDst[0] = static_cast<unsigned char>(count);
  return outDst;
}

void CStrUtilities::CheckMenuName(unsigned char* ioText) {
  for (UInt32 i = 1; i <= ioText[0]; ++i) {
    if (ioText[i] == '(' || ioText[i] == ')') ioText[i] = ' ';
  }
}

UInt32 CStrUtilities::HexToLong(const unsigned char* inText) { return sHexValue(inText, 8); }

UInt16 CStrUtilities::HexToShort(const unsigned char* inText) { return static_cast<UInt16>(sHexValue(inText, 4)); }

unsigned char* CStrUtilities::OSType2Str(UInt32 inCode, unsigned char* outDst) {
  outDst[0] = 6;
  outDst[1] = '\'';
  platform::byteorder::StoreBE32(outDst + 2, inCode);  // first character first
  outDst[6] = '\'';
  return outDst;
}

unsigned char* CStrUtilities::Float2String(float inValue, unsigned char* outDst) {
  outDst[0] = 0;
  CFStringRef text = CFStringCreateWithFormat(kCFAllocatorDefault, nullptr, CFSTR("%1.2f"), static_cast<double>(inValue));
  if (text) {
    CFIndex used = 0;
    CFStringGetBytes(text, CFRangeMake(0, CFStringGetLength(text)), kCFStringEncodingUTF8, 0, false, outDst + 1, 255,
                     &used);
    outDst[0] = static_cast<unsigned char>(used);
    CFRelease(text);
  }
  return outDst;
}

CFMutableStringRef CStrUtilities::Num2String(SInt32 inValue) {
  CFMutableStringRef text = CFStringCreateMutable(kCFAllocatorDefault, 0);
  if (text) CFStringAppendFormat(text, nullptr, CFSTR("%d"), inValue);
  return text;
}

CFMutableStringRef CStrUtilities::Double2String(double inValue) {
  CFMutableStringRef text = CFStringCreateMutable(kCFAllocatorDefault, 0);
  if (text) CFStringAppendFormat(text, nullptr, CFSTR("%f"), inValue);
  return text;
}

SInt32 CStrUtilities::String2Num(CFStringRef inText) { return inText ? CFStringGetIntValue(inText) : 0; }

double CStrUtilities::String2Double(CFStringRef inText) { return inText ? CFStringGetDoubleValue(inText) : 0.0; }

SInt16 CStrUtilities::CFStringRefToHFSUniStr255(CFStringRef inSrc, HFSUniStr255* outDst) {
  try {
    ThrowIfNil_(inSrc);
    ThrowIfNil_(outDst);
    CFIndex length = std::min<CFIndex>(CFStringGetLength(inSrc), 255);
    // Never end on the first half of a surrogate pair.
    if (length == 255 && CFStringGetLength(inSrc) > 255) {
      UniChar last = CFStringGetCharacterAtIndex(inSrc, 254);
      if (last >= 0xD800 && last <= 0xDBFF) length = 254;
    }
    if (length > 0) CFStringGetCharacters(inSrc, CFRangeMake(0, length), outDst->unicode);
    outDst->length = static_cast<UInt16>(length);
    return 0;
  } catch (const LException& e) {
    return static_cast<SInt16>(e.GetErrorCode());
  }
}
