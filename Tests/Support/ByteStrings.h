// Byte strings for the tests of records and files: from hex, to hex, joined, texts, zeros, and numbers and
// four-character codes in big- and little-endian order.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "System/MacTypes.h"

namespace tph::test {

using ByteString = std::vector<UInt8>;

// "46 4F 52 4D ..." (spaces and line breaks ignored).
inline ByteString Hex(const std::string& inText) {
  ByteString out;
  int high = -1;
  for (char c : inText) {
    int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(UInt8(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const ByteString& inBytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < inBytes.size(); ++i) {
    if (i > 0) out += (i % 16 == 0) ? '\n' : ' ';
    out += digits[inBytes[i] >> 4];
    out += digits[inBytes[i] & 15];
  }
  return out;
}

inline ByteString Cat(std::initializer_list<ByteString> inParts) {
  ByteString out;
  for (const ByteString& p : inParts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

inline ByteString Text(const std::string& inText) { return ByteString(inText.begin(), inText.end()); }
inline ByteString Zeros(size_t inCount) { return ByteString(inCount, 0); }
inline ByteString BE16(UInt32 v) { return {UInt8(v >> 8), UInt8(v)}; }
inline ByteString BE32(UInt32 v) { return {UInt8(v >> 24), UInt8(v >> 16), UInt8(v >> 8), UInt8(v)}; }
inline ByteString LE16(UInt32 v) { return {UInt8(v), UInt8(v >> 8)}; }
inline ByteString LE32(UInt32 v) { return {UInt8(v), UInt8(v >> 8), UInt8(v >> 16), UInt8(v >> 24)}; }
inline ByteString Code(UInt32 c) { return BE32(c); }

}  // namespace tph::test
