// Image files for the tests of image readers: a PNG whose header claims a size, with no pixels behind it
// (a reader learns the size from the header and must refuse an image past its limit before decoding).
#pragma once

#include <cstdint>
#include <string>

namespace tph::test {

inline std::string PNGClaimingSize(std::uint32_t inWidth, std::uint32_t inHeight) {
  auto crc = [](const std::string& inBytes) {
    std::uint32_t value = 0xFFFFFFFF;
    for (char byte : inBytes) {
      value ^= static_cast<std::uint8_t>(byte);
      for (int bit = 0; bit < 8; ++bit) value = (value >> 1) ^ (0xEDB88320u & (0u - (value & 1)));
    }
    return ~value;
  };
  auto big = [](std::uint32_t inValue) {
    return std::string{static_cast<char>(inValue >> 24), static_cast<char>(inValue >> 16),
                       static_cast<char>(inValue >> 8), static_cast<char>(inValue)};
  };
  const std::string header = "IHDR" + big(inWidth) + big(inHeight) + std::string("\x08\x06\x00\x00\x00", 5);
  const std::string data = "IDAT";
  const std::string end = "IEND";
  return std::string("\x89PNG\r\n\x1A\n", 8) + big(13) + header + big(crc(header)) + big(0) + data + big(crc(data)) +
         big(0) + end + big(crc(end));
}

}  // namespace tph::test
