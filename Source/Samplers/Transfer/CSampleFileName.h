// The file name a received sample gets: one safe component made from the sampler's name. The bytes are
// read as UTF-8 when they are valid UTF-8, otherwise as Mac Roman (the samplers' 8-bit characters); "/"
// becomes "-", NUL and control characters are dropped, spaces at either end trimmed; "." and ".." and a
// name left empty become "Sample <number>". The stem is cut on a character boundary so that with
// " - 001" and the extension the name stays within NAME_MAX (255 bytes).
#pragma once

#include <string>
#include <string_view>

#include "System/MacTypes.h"

class CSampleFileName {
public:
  static constexpr size_t kNameMax = 255;
  static constexpr size_t kSuffixRoom = 6 + 4;  // " - 001" and ".aif"

  // The stem (without extension), valid UTF-8.
  static std::string Stem(std::string_view inSamplerName, UInt32 inNumber);
  // Whether the bytes are valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
  static bool IsValidUTF8(std::string_view inBytes);
};
