// What the plug-in interfaces' fuzzer runs on one input, shared with the suite that replays the seeds
// (VSTStringBufferTest.cpp): the bytes a plug-in wrote into a text buffer, as far as the buffer holds them.
// Whatever they are, the text read is valid UTF-8 of at most the bytes asked for, taken from the first 255
// bytes only, and a text that was valid UTF-8 comes back as its own bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "PlugIns/VST/VSTHost.h"
#include "Support/FuzzCheck.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

inline void ReadVSTStringBuffer(const uint8_t* inData, size_t inSize, const std::string&) {
  VSTStringBuffer buffer;
  const size_t size = std::min<size_t>(inSize, VSTStringBuffer::kSize);
  if (size > 0) std::memcpy(buffer.Data(), inData, size);
  const auto* written = reinterpret_cast<const UInt8*>(buffer.Data());
  const void* zero = std::memchr(written, 0, VSTStringBuffer::kMaxText);
  const UInt32 length = zero != nullptr ? UInt32(static_cast<const UInt8*>(zero) - written) : VSTStringBuffer::kMaxText;
  for (const UInt32 maxBytes : {255u, 24u, 1u, 0u}) {
    Str255 text;
    buffer.GetText(text, maxBytes);
    TPH_FUZZ_CHECK(text[0] <= maxBytes);
    TPH_FUZZ_CHECK(platform::system::IsValidUTF8(text + 1, text[0]));
    TPH_FUZZ_CHECK(std::memchr(text + 1, 0, text[0]) == nullptr);
    if (platform::system::IsValidUTF8(written, length)) {
      TPH_FUZZ_CHECK(text[0] <= length && std::memcmp(text + 1, written, text[0]) == 0);
      TPH_FUZZ_CHECK(length <= maxBytes ? text[0] == length : UInt32(text[0]) + 4 > maxBytes);
    }
  }
}

}  // namespace tph::fuzz
