// What the effects' user interface's fuzzer runs on one input, shared with the suite that replays the seeds
// (EffectTextFuzzSeedsTest.cpp):
//   ReadEffectText: the input's first 255 bytes as a text an effect hands the program (a name, a label, a
//     value). Whatever they are, the text shown holds no control character; the bytes kept (the control
//     characters left out) come back as they are when they are UTF-8, less only a character the end cut
//     short when that makes them UTF-8, and else one character a byte (Mac OS Roman). Markup is text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CoreFoundation/CFString.h"
#include "GUI/Effects/CXEffectText.h"
#include "Support/FuzzCheck.h"
#include "System/TextFolding.h"

namespace tph::fuzz {

inline bool IsUTF8(const std::string& inBytes) {
  return platform::system::IsValidUTF8(reinterpret_cast<const UInt8*>(inBytes.data()), UInt32(inBytes.size()));
}

inline void ReadEffectText(const uint8_t* inData, size_t inSize, const std::string&) {
  Str255 given{};
  given[0] = UInt8(std::min<size_t>(inSize, 255));
  if (given[0] > 0) std::memcpy(given + 1, inData, given[0]);
  std::string kept;
  for (UInt8 i = 0; i < given[0]; ++i)
    if (given[1 + i] >= 0x20 && given[1 + i] != 0x7F) kept.push_back(char(given[1 + i]));

  CFStringRef text = CXCopyEffectText(given);
  TPH_FUZZ_CHECK(text != nullptr);
  if (text == nullptr) return;
  const CFIndex length = CFStringGetLength(text);
  std::vector<char> utf8(size_t(CFStringGetMaximumSizeForEncoding(length, kCFStringEncodingUTF8)) + 1);
  TPH_FUZZ_CHECK(CFStringGetCString(text, utf8.data(), CFIndex(utf8.size()), kCFStringEncodingUTF8));
  CFRelease(text);
  const std::string shown(utf8.data());
  for (const char c : shown) TPH_FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F);

  if (IsUTF8(kept)) {
    TPH_FUZZ_CHECK(shown == kept);
    return;
  }
  // A cut character: a lead byte at the end announcing more continuations than follow it.
  size_t lead = kept.size();
  while (lead > 0 && kept.size() - lead < 3 && (static_cast<unsigned char>(kept[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead > 0) {
    const auto first = static_cast<unsigned char>(kept[lead - 1]);
    const size_t announced = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : 2;
    const std::string whole = kept.substr(0, lead - 1);
    if (first >= 0xC2 && first <= 0xF4 && kept.size() - lead + 1 < announced && IsUTF8(whole)) {
      TPH_FUZZ_CHECK(shown == whole);
      return;
    }
  }
  TPH_FUZZ_CHECK(length == CFIndex(kept.size()));  // Mac OS Roman: one character a byte
}

}  // namespace tph::fuzz
