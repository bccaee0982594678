// The Batch Processor's conversions between the program's strings and UTF-8 text.
#pragma once

#include <string>

#include "CoreFoundation/CFString.h"

namespace tph::batch {
// The string's UTF-8 bytes; empty for null.
std::string UTF8Of(CFStringRef inText);
// A new string the caller releases; null when the bytes are not UTF-8.
CFStringRef NewCFString(const std::string& inText);
}  // namespace tph::batch
