// The texts plug-ins write: decoded with the program's text rules (System/TextFolding.h) and encoded
// again as UTF-8.
#include <cstring>

#include "PlugIns/VST/VSTHost.h"
#include "System/TextFolding.h"
#include "System/TextUtils.h"

namespace {

// The UTF-8 bytes of a code point (a Unicode scalar value) into out; their count.
UInt32 EncodeUTF8(char32_t inCode, UInt8 outBytes[4]) {
  if (inCode < 0x80) {
    outBytes[0] = static_cast<UInt8>(inCode);
    return 1;
  }
  if (inCode < 0x800) {
    outBytes[0] = static_cast<UInt8>(0xC0 | (inCode >> 6));
    outBytes[1] = static_cast<UInt8>(0x80 | (inCode & 0x3F));
    return 2;
  }
  if (inCode < 0x10000) {
    outBytes[0] = static_cast<UInt8>(0xE0 | (inCode >> 12));
    outBytes[1] = static_cast<UInt8>(0x80 | ((inCode >> 6) & 0x3F));
    outBytes[2] = static_cast<UInt8>(0x80 | (inCode & 0x3F));
    return 3;
  }
  outBytes[0] = static_cast<UInt8>(0xF0 | (inCode >> 18));
  outBytes[1] = static_cast<UInt8>(0x80 | ((inCode >> 12) & 0x3F));
  outBytes[2] = static_cast<UInt8>(0x80 | ((inCode >> 6) & 0x3F));
  outBytes[3] = static_cast<UInt8>(0x80 | (inCode & 0x3F));
  return 4;
}

}  // namespace

void VSTStringBuffer::Clear() noexcept { std::memset(mBytes, 0, sizeof mBytes); }

void VSTStringBuffer::GetText(StringPtr outText, UInt32 inMaxBytes) const {
  if (outText == nullptr) return;
  outText[0] = 0;
  if (inMaxBytes > kMaxText) inMaxBytes = kMaxText;
  const auto* bytes = reinterpret_cast<const UInt8*>(mBytes);
  const void* end = std::memchr(bytes, 0, kMaxText);
  UInt32 length = end != nullptr ? static_cast<UInt32>(static_cast<const UInt8*>(end) - bytes) : kMaxText;
  // A longer UTF-8 text is cut at its last whole character within the 255 bytes.
  if (end == nullptr) {
    const UInt32 cut = TextCutLength(bytes, kMaxText + 1, kMaxText);
    if (cut < kMaxText && platform::system::IsValidUTF8(bytes, cut)) length = cut;
  }
  if (platform::system::IsValidUTF8(bytes, length)) {
    const UInt32 kept = TextCutLength(bytes, length, inMaxBytes);
    std::memcpy(outText + 1, bytes, kept);
    outText[0] = static_cast<UInt8>(kept);
    return;
  }
  UInt32 used = 0;
  for (UInt32 index = 0; index < length; ++index) {
    UInt8 encoded[4];
    const UInt32 count = EncodeUTF8(platform::system::MacRomanToUnicode(bytes[index]), encoded);
    if (used + count > inMaxBytes) break;
    std::memcpy(outText + 1 + used, encoded, count);
    used += count;
  }
  outText[0] = static_cast<UInt8>(used);
}
