// Helpers of the Core Foundation tests: owned references and UTF-8 views of strings.
#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "CoreFoundation/CFString.h"

namespace cftest {

struct Releaser {
  void operator()(const void* cf) const {
    if (cf != nullptr) CFRelease(cf);
  }
};
// Holds one reference (the create rule's) and releases it at the end of the scope.
template <class Ref>
using Owned = std::unique_ptr<std::remove_pointer_t<Ref>, Releaser>;
template <class Ref>
Owned<Ref> Own(Ref ref) {
  return Owned<Ref>(ref);
}

// The string's text as UTF-8 (the test's own conversion through CFStringGetBytes).
inline std::string UTF8(CFStringRef s) {
  if (s == nullptr) return "<null>";
  CFIndex length = CFStringGetLength(s);
  CFIndex used = 0;
  CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &used);
  std::string out(static_cast<size_t>(used), '\0');
  CFStringGetBytes(s, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, reinterpret_cast<UInt8*>(out.data()),
                   used, &used);
  return out;
}

inline CFStringRef Make(const char* utf8) { return CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8); }

}  // namespace cftest
