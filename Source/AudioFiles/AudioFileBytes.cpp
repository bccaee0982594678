/*
 * Converts name bytes of unknown encoding to a length-prefixed UTF-8 name.
 */
#include "AudioFiles/AudioFileBytes.h"

#include "System/TextFolding.h"
#include "System/TextUtils.h"

namespace tph::audiofiles {

namespace {

void AppendUTF8(std::vector<UInt8>& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(UInt8(c));
  } else if (c < 0x800) {
    // Two-byte form: U+00E9 gives 0xC3 0xA9.
    out.push_back(UInt8(0xC0 | (c >> 6)));
    out.push_back(UInt8(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(UInt8(0xE0 | (c >> 12)));
    out.push_back(UInt8(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(UInt8(0x80 | (c & 0x3F)));
  } else {
    out.push_back(UInt8(0xF0 | (c >> 18)));
    out.push_back(UInt8(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(UInt8(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(UInt8(0x80 | (c & 0x3F)));
  }
}

}  // namespace

void DecodeFileText(const UInt8* inText, UInt32 inLength, unsigned char* outName) {
  outName[0] = 0;
  if (inText == nullptr || inLength == 0) return;
  std::vector<UInt8> text;
  // Validity is tested on the whole name, so one bad sequence makes all of it Mac OS Roman.
  if (platform::system::IsValidUTF8(inText, inLength)) {
    text.assign(inText, inText + inLength);
  } else {
    // Mac OS Roman characters need at most three bytes each in UTF-8.
    text.reserve(inLength * 3);
    for (UInt32 i = 0; i < inLength; ++i) AppendUTF8(text, platform::system::MacRomanToUnicode(inText[i]));
  }
  // The cut is made after conversion, which can lengthen the name; outName needs room for 256
  // bytes.
  const UInt32 length = TextCutLength(text.data(), UInt32(text.size()), 255);
  outName[0] = UInt8(length);
  std::memcpy(outName + 1, text.data(), length);
}

}  // namespace tph::audiofiles
