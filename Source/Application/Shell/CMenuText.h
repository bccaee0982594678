// A Core Foundation string released when its holder goes, and a length-prefixed name made a menu text.
#pragma once

#include <memory>
#include <type_traits>

#include "CoreFoundation/CFString.h"
#include "System/MacTypes.h"

using CFStringHold = std::unique_ptr<std::remove_pointer_t<CFStringRef>, decltype(&CFRelease)>;

// A length-prefixed name as a menu text: UTF-8, else read as Mac Roman; an empty holder when neither reads it.
inline CFStringHold MenuText(ConstStr255Param inName) {
  CFStringRef text = CFStringCreateWithPascalString(kCFAllocatorDefault, inName, kCFStringEncodingUTF8);
  if (text == nullptr) text = CFStringCreateWithPascalString(kCFAllocatorDefault, inName, kCFStringEncodingMacRoman);
  return CFStringHold(text, &CFRelease);
}
