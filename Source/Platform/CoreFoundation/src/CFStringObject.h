// The string object: UTF-16 text, a maximum length (0 = none) and whether it may change.
#pragma once

#include <string>

#include "CoreFoundation/CFString.h"

struct __CFString : CFRuntimeBase {
  std::u16string mText;
  CFIndex mMaxLength = 0;
  bool mMutable = false;
};

namespace platform::cf {

// Formats into out; the format engine of CFStringCreateWithFormat and CFStringAppendFormat.
void FormatText(const std::u16string& format, va_list arguments, std::u16string& out);

}  // namespace platform::cf
