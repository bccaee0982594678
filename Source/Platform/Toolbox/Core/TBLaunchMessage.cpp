/*
 * Turns a list of paths into one block of bytes and back. Both directions share the magic, the
 * version and the limits, so a change to the layout has to be made in both functions. The encoder
 * measures first and then fills a buffer of that exact size; the parser walks the bytes with a
 * running offset and hands over its result only after the last check.
 */
#include "Toolbox/Core/TBLaunchMessage.h"

#include <cstring>

#include "System/ByteOrder.h"

namespace platform::toolbox {
namespace {

constexpr UInt8 kMagic[4] = {'T', 'p', 'h', 'L'};
constexpr size_t kHeaderBytes = 12;

bool UsablePath(const std::string& inPath) {
  return !inPath.empty() && inPath.size() <= kLaunchMessageMaxPathBytes && inPath.find('\0') == std::string::npos;
}

}  // namespace

std::vector<UInt8> EncodeLaunchMessage(const std::vector<std::string>& inPaths) {
  using namespace platform::byteorder;
  if (inPaths.size() > kLaunchMessageMaxPaths) return {};
  // Measured in full before anything is written: "/a" and "/bc" need 12 + (4 + 2) + (4 + 3) = 25
  // bytes. An empty list still gives the 12-byte header, which tells it from the empty result of a
  // refusal.
  size_t size = kHeaderBytes;
  for (const std::string& path : inPaths) {
    if (!UsablePath(path)) return {};
    size += 4 + path.size();
  }
  if (size > kLaunchMessageMaxBytes) return {};
  std::vector<UInt8> message(size);
  std::memcpy(message.data(), kMagic, sizeof(kMagic));
  Store32<std::endian::big>(message.data() + 4, kLaunchMessageVersion);
  Store32<std::endian::big>(message.data() + 8, static_cast<UInt32>(inPaths.size()));
  size_t at = kHeaderBytes;
  for (const std::string& path : inPaths) {
    Store32<std::endian::big>(message.data() + at, static_cast<UInt32>(path.size()));
    std::memcpy(message.data() + at + 4, path.data(), path.size());
    at += 4 + path.size();
  }
  return message;
}

bool ParseLaunchMessage(const UInt8* inBytes, size_t inSize, std::vector<std::string>* outPaths) {
  using namespace platform::byteorder;
  outPaths->clear();
  if (inBytes == nullptr || inSize < kHeaderBytes || inSize > kLaunchMessageMaxBytes) return false;
  if (std::memcmp(inBytes, kMagic, sizeof(kMagic)) != 0) return false;
  if (Load32<std::endian::big>(inBytes + 4) != kLaunchMessageVersion) return false;
  const UInt32 count = Load32<std::endian::big>(inBytes + 8);
  // Each path takes at least five bytes: a count beyond what the message can hold is refused before
  // anything is reserved for it.
  if (count > kLaunchMessageMaxPaths || count > (inSize - kHeaderBytes) / 5) return false;
  // Gathered locally, so a message that fails halfway leaves outPaths empty.
  std::vector<std::string> paths;
  paths.reserve(count);
  size_t at = kHeaderBytes;
  for (UInt32 i = 0; i < count; ++i) {
    if (inSize - at < 4) return false;
    const UInt32 length = Load32<std::endian::big>(inBytes + at);
    at += 4;
    // The length is compared with what is left, not added to the offset, so a huge value cannot
    // overflow the sum. As the offset never passes inSize, the subtraction cannot wrap either.
    if (length == 0 || length > kLaunchMessageMaxPathBytes || length > inSize - at) return false;
    std::string path(reinterpret_cast<const char*>(inBytes + at), length);
    if (path.find('\0') != std::string::npos) return false;
    paths.push_back(std::move(path));
    at += length;
  }
  if (at != inSize) return false;
  *outPaths = std::move(paths);
  return true;
}

}  // namespace platform::toolbox
