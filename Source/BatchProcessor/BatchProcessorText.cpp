/*
 * Converts between CFString and std::string by way of UTF-8, giving an empty std::string where no
 * text can be read.
 */
#include "BatchProcessor/BatchProcessorText.h"

#include <cstring>

namespace tph::batch {

std::string UTF8Of(CFStringRef inText) {
  if (inText == nullptr) return {};
  // The maximum size leaves out the terminating zero, hence the extra byte.
  const CFIndex size = CFStringGetMaximumSizeForEncoding(CFStringGetLength(inText), kCFStringEncodingUTF8) + 1;
  std::string text(size_t(size), '\0');
  if (!CFStringGetCString(inText, text.data(), size, kCFStringEncodingUTF8)) return {};
  // Cuts the worst-case buffer down to the bytes written: "abc" keeps 3.
  text.resize(std::strlen(text.c_str()));
  return text;
}

CFStringRef NewCFString(const std::string& inText) {
  return CFStringCreateWithCString(nullptr, inText.c_str(), kCFStringEncodingUTF8);
}

}  // namespace tph::batch
