// A text held as a Pascal string (a length byte, then up to 255 bytes), for the calls that take one.
#pragma once

#include <algorithm>
#include <string>

#include "System/MacTypes.h"

namespace tph::test {

class PascalString {
public:
  explicit PascalString(const std::string& inText) {
    const size_t length = std::min<size_t>(inText.size(), 255);
    bytes[0] = static_cast<unsigned char>(length);
    std::copy_n(inText.begin(), length, bytes + 1);
  }
  operator const unsigned char*() const { return bytes; }

  Str255 bytes = {};
};

}  // namespace tph::test
