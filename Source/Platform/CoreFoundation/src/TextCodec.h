// Conversions between byte encodings and UTF-16, character by character where text must be cut to fit.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "CoreFoundation/CFString.h"

namespace platform::cf {

bool IsValidUTF8(std::string_view bytes);
bool IsSupportedEncoding(CFStringEncoding encoding);
bool IsUTF16Encoding(CFStringEncoding encoding);

// Decodes the whole byte text; false when the bytes are not valid in the encoding or the encoding is
// not one of the layer's. The program encoding (Mac OS Roman, 0) never fails: valid UTF-8 is read as
// UTF-8, anything else as Mac OS Roman.
bool DecodeBytes(const UInt8* bytes, size_t count, CFStringEncoding encoding, bool externalRepresentation,
                 std::u16string& out);

// Encodes one character (one UTF-16 unit, or a surrogate pair when units holds two) into out (room for
// at least 12 bytes); returns the byte count, or -1 when the encoding cannot hold the character.
int EncodeCharacter(const char16_t* units, int unitCount, CFStringEncoding encoding, UInt8* out);

// The byte-order mark written in front of an external UTF-16 representation (host order).
int ByteOrderMark(CFStringEncoding encoding, bool externalRepresentation, UInt8* out);

inline bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
inline bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Appends the code point as UTF-16.
void AppendCodePoint(std::u16string& out, char32_t cp);

}  // namespace platform::cf
